/*
 * The list window asks OrderLogic for the wishes of one kind (Procura or Oferta), filtered by
 * vehicle text and top value, and shows them in a grid coloured by status. It keeps the returned
 * rows so that a grid row index maps back to an OrderRow. A double-click opens the modal
 * Tfrm_pedido for that row's id, and closing the form re-runs the search. Tfrm_pedido loads one
 * order by id into its boxes. order() lays the boxes over the loaded order, save() hands it to
 * OrderLogic, and remove() deletes a stored order or empties an unsaved form.
 */
#include "customers/tfrm_pedido.h"

#include "ui/app_context.h"
#include "ui/column_limits.h"
#include "ui/grid.h"
#include "ui/input_edits.h"
#include "ui/key_filters.h"
#include "vehicles/window_helpers.h"

#include <QtCore/QLocale>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

namespace zol::customers {

using vehicles::detail::button;

namespace {

// Each of the three known statuses gets a fixed colour. Any other status gets a
// default-constructed QColor, which is passed on to addRow as it is.
QColor orderColour(const QString &status)
{
    if (status == QStringLiteral("PENDENTE")) return QColor(50, 205, 50);
    if (status == QStringLiteral("AGENDADO")) return QColor(255, 144, 30);
    if (status == QStringLiteral("DESCARTADO")) return QColor(192, 192, 192);
    return {};
}

} // namespace

Tfrm_pedido_listagem::Tfrm_pedido_listagem(ui::AppContext &ctx, QWidget *parent)
    : ui::Tfrm_modelo_janela(parent), ctx_(ctx), logic_(ctx)
{
    setObjectName(QStringLiteral("Tfrm_pedido_listagem"));
    setTitle(QStringLiteral("Listagem de Pedidos"));
    auto *layout = new QVBoxLayout(content());
    auto *top = new QHBoxLayout;

    auto *params = new QGroupBox(QStringLiteral(" Parâmetros "), content());
    auto *pl = new QHBoxLayout(params);
    wanted_ = new QRadioButton(QStringLiteral("Procura"), params);
    wanted_->setObjectName(QStringLiteral("rbProcura"));
    // Procura starts checked, so kind() gives Wanted until Oferta is picked. This matches the
    // initial value of listed_.
    wanted_->setChecked(true);
    offered_ = new QRadioButton(QStringLiteral("Oferta"), params);
    offered_->setObjectName(QStringLiteral("rbOferta"));
    vehicle_ = new ui::UpperCaseEdit(params);
    vehicle_->setObjectName(QStringLiteral("edtVeiculo"));
    ui::noTextColumn(vehicle_);   // a search box
    value_ = new QLineEdit(params);
    value_->setObjectName(QStringLiteral("edtValor"));
    // The value box is shaped only by the key filter, and its text goes unchanged to
    // OrderLogic::list.
    ui::AmountKeyFilter::install(value_);
    value_->setFixedWidth(100);
    auto *find = button(params, QStringLiteral("sbPesquisar"), QStringLiteral("Pesquisar"));
    find->setToolTip(QStringLiteral("Pesquisar"));
    pl->addWidget(wanted_);
    pl->addWidget(offered_);
    pl->addWidget(new QLabel(QStringLiteral("Veículo"), params));
    pl->addWidget(vehicle_, 1);
    pl->addWidget(new QLabel(QStringLiteral("Até que Valor"), params));
    pl->addWidget(value_);
    pl->addWidget(find);
    top->addWidget(params, 1);

    auto *newGroup = new QGroupBox(QStringLiteral("Novo pedido"), content());
    auto *nl = new QHBoxLayout(newGroup);
    auto *newButton = button(newGroup, QStringLiteral("sbNovoPedido"), QStringLiteral("Novo"));
    newButton->setToolTip(QStringLiteral("Novo Pedido"));
    nl->addWidget(newButton);
    top->addWidget(newGroup);

    auto *agendaGroup = new QGroupBox(QStringLiteral("Agendar contato para "), content());
    auto *al = new QHBoxLayout(agendaGroup);
    // The agenda starts at the date given by the context's clock, not by the system date.
    agenda_ = new QDateEdit(ctx_.clock->today(), agendaGroup);
    agenda_->setObjectName(QStringLiteral("dtpAgenda"));
    agenda_->setCalendarPopup(true);
    agenda_->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    auto *scheduleButton = button(agendaGroup, QStringLiteral("sbAgendar"), QStringLiteral("Agendar"));
    scheduleButton->setToolTip(QStringLiteral("Agendar Contato"));
    al->addWidget(agenda_);
    al->addWidget(scheduleButton);
    top->addWidget(agendaGroup);
    layout->addLayout(top);

    // This title matches the Procura default, and search() rewrites it for whichever kind is
    // listed.
    results_ = new QGroupBox(QStringLiteral("Lista de Procura (duplo click para agendar contato)"), content());
    auto *rl = new QVBoxLayout(results_);
    grid_ = new ui::Grid(results_);
    grid_->setObjectName(QStringLiteral("sgPedidos"));
    grid_->setColumns({{QStringLiteral("ID"), 60},
                       {QStringLiteral("Data"), 150},
                       {QStringLiteral("Cliente"), 200},
                       {QStringLiteral("Telefone"), 100},
                       {QStringLiteral("Veículo"), 200},
                       {QStringLiteral("Valor"), 100, Qt::AlignRight | Qt::AlignVCenter},
                       {QStringLiteral("Status"), 100}});
    rl->addWidget(grid_, 1);
    total_ = new QLabel(QStringLiteral("Total de Registros: "), results_);
    total_->setObjectName(QStringLiteral("lblTotal"));
    rl->addWidget(total_);
    layout->addWidget(results_, 2);

    auto *bridge = new QGroupBox(QStringLiteral("Dados para fazer ponte de venda"), content());
    auto *bl = new QHBoxLayout(bridge);
    memo_ = new QPlainTextEdit(bridge);
    memo_->setObjectName(QStringLiteral("mmCruzar"));
    memo_->setReadOnly(true);
    auto *cross = button(bridge, QStringLiteral("sbCruzarDados"), QStringLiteral("Cruzar Dados"));
    cross->setToolTip(QStringLiteral("Click para buscar procura na oferta "));
    bl->addWidget(memo_, 1);
    bl->addWidget(cross, 0, Qt::AlignTop);
    layout->addWidget(bridge, 1);

    connect(find, &QPushButton::clicked, this, &Tfrm_pedido_listagem::search);
    connect(vehicle_, &QLineEdit::returnPressed, this, &Tfrm_pedido_listagem::search);
    connect(newButton, &QPushButton::clicked, this, &Tfrm_pedido_listagem::newOrder);
    connect(scheduleButton, &QPushButton::clicked, this, &Tfrm_pedido_listagem::schedule);
    connect(cross, &QPushButton::clicked, this, &Tfrm_pedido_listagem::crossMatch);
    // A single click only records the row. A double click records it first, so openSelected works
    // on the row that was clicked.
    connect(grid_, &QTableWidget::cellClicked, this, [this](int row, int) { selectRow(row); });
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        selectRow(row);
        openSelected();
    });
    resize(1000, 640);
}

// Only the Oferta button is read. The two radio buttons share one group box and are exclusive, so
// an unchecked Oferta means Procura.
OrderKind Tfrm_pedido_listagem::kind() const { return offered_->isChecked() ? OrderKind::Offered : OrderKind::Wanted; }

void Tfrm_pedido_listagem::search()
{
    const OrderKind k = kind();
    const auto rows = logic_.list(k, vehicle_->text(), value_->text());
    // When list gives no result, the method returns before changing anything, so the grid, the
    // title and the picked row stay as they were after the previous search.
    if (!rows) return;
    // a new list forgets the row picked in the previous one
    chosen_.reset();
    // The kind is stored apart from the radio buttons, so schedule() uses the kind the grid shows
    // even if the user switches the radio afterwards.
    listed_ = k;
    // rows_ is kept in the same order as the grid rows, so selectRow(row) picks the OrderRow shown
    // on that grid row.
    rows_ = *rows;
    grid_->clearRows();
    results_->setTitle(k == OrderKind::Wanted ? QStringLiteral("Lista de Procura (duplo click para agendar contato)")
                                              : QStringLiteral("Lista de Oferta (duplo click para agendar contato)"));
    // After a search with 5 rows, an empty result leaves the grid cleared but the label still
    // reading "Total de Registros: 5".
    if (rows->isEmpty()) return;   // the total keeps its text
    for (const OrderRow &r : *rows)
        grid_->addRow({QString::number(r.id), r.registered, r.name, r.phone, r.vehicle, r.value, r.status}, orderColour(r.status));
    // the "ID" column keeps the window colour
    for (int row = 0; row < grid_->rowCount(); ++row)
        if (auto *item = grid_->item(row, 0)) item->setBackground(QBrush());
    total_->setText(QStringLiteral("Total de Registros: ") + QString::number(rows->size()));
}

void Tfrm_pedido_listagem::selectRow(int row)
{
    // A row outside rows_, such as -1, is ignored and the earlier choice stays.
    if (row >= 0 && row < rows_.size()) chosen_ = rows_[row];
}

void Tfrm_pedido_listagem::newOrder()
{
    // With no id the form starts empty, and exec blocks until it closes. The search that follows
    // refreshes the list and drops the picked row.
    Tfrm_pedido form(ctx_, std::nullopt, this);
    form.exec();
    search();
}

void Tfrm_pedido_listagem::openSelected()
{
    if (!chosen_) {
        ctx_.messages->warning(QStringLiteral("Execute a pesquisa primeiro, depois de duplo click no registro desejado !"));
        return;
    }
    // Only the id is passed on, and the form loads the order again through its own OrderLogic.
    Tfrm_pedido form(ctx_, chosen_->id, this);
    form.exec();
    search();
}

// chosen_ is passed as it is, so it is empty when no row was clicked since the last search.
void Tfrm_pedido_listagem::schedule() { logic_.schedule(listed_, chosen_, agenda_->date()); }

void Tfrm_pedido_listagem::crossMatch()
{
    const auto lines = logic_.crossMatch();
    // When nothing comes back, the memo keeps its earlier text; otherwise each returned line
    // becomes one memo line.
    if (!lines) return;
    memo_->setPlainText(lines->join(u'\n'));
}

// ---------------------------------------------------------------------------

Tfrm_pedido::Tfrm_pedido(ui::AppContext &ctx, std::optional<qint64> id, QWidget *parent)
    : ui::Tfrm_modelo_barra_botoes(parent), ctx_(ctx), logic_(ctx)
{
    setObjectName(QStringLiteral("Tfrm_pedido"));
    setTitle(QStringLiteral("Procura e Oferta de Veículo"));
    setModal(true);
    auto *layout = new QGridLayout(content());
    // Each text box created here is upper-case unless upper is false, and is tied through
    // limitToColumn to its column of the registry table Pedido.
    auto text = [&](const char *name, const char *column, bool upper = true) {
        QLineEdit *e = upper ? new ui::UpperCaseEdit(content()) : new QLineEdit(content());
        e->setObjectName(QLatin1String(name));
        ui::limitToColumn(e, data::SchemaKind::Registry, QStringLiteral("Pedido"), QLatin1String(column));
        return e;
    };
    date_ = new QLineEdit(content());
    date_->setObjectName(QStringLiteral("edtData"));
    // The date box only shows when the stored order was registered, and order() never reads it.
    date_->setEnabled(false);
    ui::noTextColumn(date_);   // given by the registry
    name_ = text("edtNome", "tbp_nome");
    phone_ = new ui::PhoneEdit(content());
    phone_->setObjectName(QStringLiteral("edtTelefone"));
    ui::limitToColumn(phone_, data::SchemaKind::Registry, QStringLiteral("Pedido"), QStringLiteral("tbp_telefone"));
    // The phone box accepts only digits, parentheses, hyphens and spaces, in any order.
    phone_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9()\\- ]*")), phone_));
    email_ = text("edtEmail", "tbp_email", false);
    // The email is lower-cased on every user edit. The caret is saved first because setText moves
    // it to the end. setText does not emit textEdited, so this handler does not call itself again.
    connect(email_, &QLineEdit::textEdited, this, [this](const QString &t) {
        const int caret = email_->cursorPosition();
        email_->setText(t.toLower());
        email_->setCursorPosition(caret);
    });
    notes_ = text("edtObservacao", "tbp_observacao");
    wanted_ = text("edtProcura", "tbp_procura");
    wantedValue_ = new QLineEdit(content());
    wantedValue_->setObjectName(QStringLiteral("edtProcuraValor"));
    ui::AmountKeyFilter::install(wantedValue_);
    offered_ = text("edtOferta", "tbp_oferta");
    offeredValue_ = new QLineEdit(content());
    offeredValue_->setObjectName(QStringLiteral("edtOfertaValor"));
    ui::AmountKeyFilter::install(offeredValue_);
    closed_ = new QCheckBox(QStringLiteral("Finalizar Pedido, motivo: "), content());
    closed_->setObjectName(QStringLiteral("ckFinalizar"));
    reason_ = text("edtMotivo", "tbp_motivo");
    putOnOffer_ = new QCheckBox(QStringLiteral("Colocar em Oferta o Veículo da Troca"), content());
    putOnOffer_->setObjectName(QStringLiteral("ckPorOferta"));
    int r = 0;
    const std::pair<const char16_t *, QWidget *> fields[] = {
        {u"Data", date_},       {u"Nome", name_},         {u"Telefone", phone_},
        {u"email", email_},     {u"Observações", notes_}, {u"Procura", wanted_},
        {u"Até que Valor", wantedValue_}, {u"Veículo da Troca", offered_}, {u" Valor Pedido", offeredValue_}};
    // Each caption and its box take one grid row, in the order of fields. The Finalizar checkbox
    // and its reason share the next row, and putOnOffer goes below them.
    for (const auto &[caption, box] : fields) {
        layout->addWidget(new QLabel(QString::fromUtf16(caption), content()), r, 0);
        layout->addWidget(box, r++, 1);
    }
    layout->addWidget(closed_, r, 0);
    layout->addWidget(reason_, r++, 1);
    layout->addWidget(putOnOffer_, r++, 1);
    layout->setColumnStretch(1, 1);

    // The result of save() is dropped here. A failure shows only through the box it focuses.
    connect(this, &ui::FramedWindow::saveClicked, this, [this] { save(); });
    connect(this, &ui::FramedWindow::deleteClicked, this, &Tfrm_pedido::remove);
    resize(620, 420);

    // With no id, or when load fails, the form stays blank. order_ then keeps its default, and
    // remove() just clears the boxes.
    if (!id) return;
    const auto o = logic_.load(*id);
    if (!o) return;
    order_ = *o;
    // The date is shown as the short date followed by the long time, both in the default locale.
    date_->setText(QLocale().toString(o->registered.date(), QLocale::ShortFormat) + u' ' +
                   QLocale().toString(o->registered.time(), QLocale::LongFormat));
    name_->setText(o->name);
    phone_->setText(o->phone);
    email_->setText(o->email);
    notes_->setText(o->notes);
    wanted_->setText(o->wanted);
    wantedValue_->setText(o->wantedValue);
    offered_->setText(o->offered);
    offeredValue_->setText(o->offeredValue);
    closed_->setChecked(o->closed);
    reason_->setText(o->reason);
    putOnOffer_->setChecked(o->putOnOffer);
}

Order Tfrm_pedido::order() const
{
    // Building on the loaded order carries over the id, the registration time and every field that
    // has no box.
    Order o = order_;
    o.name = name_->text();
    o.phone = phone_->text();
    o.email = email_->text();
    o.notes = notes_->text();
    o.wanted = wanted_->text();
    o.wantedValue = wantedValue_->text();
    o.offered = offered_->text();
    o.offeredValue = offeredValue_->text();
    o.closed = closed_->isChecked();
    o.reason = reason_->text();
    o.putOnOffer = putOnOffer_->isChecked();
    return o;
}

bool Tfrm_pedido::save()
{
    Order o = order();
    // If save fails without naming a field, focus stays None. None is not in the table below, so
    // no box takes focus.
    OrderLogic::Field focus = OrderLogic::Field::None;
    if (!logic_.save(o, &focus)) {
        const std::pair<OrderLogic::Field, QLineEdit *> boxes[] = {{OrderLogic::Field::Name, name_},
                                                                  {OrderLogic::Field::Phone, phone_},
                                                                  {OrderLogic::Field::Wanted, wanted_},
                                                                  {OrderLogic::Field::WantedValue, wantedValue_},
                                                                  {OrderLogic::Field::OfferedValue, offeredValue_}};
        for (const auto &[f, b] : boxes)
            if (f == focus) b->setFocus();
        return false;
    }
    // order_ changes only after a successful save, so a failed save leaves the loaded order as the
    // base for the next order() call.
    order_ = o;
    return true;
}

void Tfrm_pedido::clear()
{
    for (QLineEdit *e : {date_, name_, phone_, email_, notes_, wanted_, wantedValue_, offered_, offeredValue_, reason_}) e->clear();
    closed_->setChecked(false);
    putOnOffer_->setChecked(false);
}

void Tfrm_pedido::remove()
{
    // For an order never saved, delete only empties the boxes and the window stays open.
    if (!order_.id) {
        clear();
        return;
    }
    // The window closes only when the removal succeeds.
    if (logic_.remove(*order_.id)) close();
}

} // namespace zol::customers
