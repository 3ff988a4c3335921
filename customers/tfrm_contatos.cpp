/*
 * Two windows over scheduled contacts. Tfrm_contatos_listagem lists the contacts in a date range,
 * open or finished and optionally of one status. It colours each row by status, counts the rows
 * per status into read-only boxes and prints those counts as a report; a double-click opens the
 * row in Tfrm_contatos. Tfrm_contatos loads one contact by id, shows the vehicles its customer
 * bought and lets the user edit it, add dated messages, save or delete. Saving or deleting calls
 * back to the list, which reruns its last search.
 */
#include "customers/tfrm_contatos.h"

#include "common/formatting.h"
#include "common/key_filters.h"
#include "customers/tfrm_contatos_estatistica.h"
#include "data/database.h"
#include "ui/app_context.h"
#include "ui/column_limits.h"
#include "ui/grid.h"
#include "ui/input_edits.h"
#include "ui/key_filters.h"
#include "ui/report_environment.h"
#include "vehicles/window_helpers.h"

#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

namespace zol::customers {

using vehicles::detail::button;

namespace {

// A fixed-width box for typed dates. run reads it back through ui::readDateBox.
QLineEdit *dateBox(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    ui::DateKeyFilter::install(e);
    e->setFixedWidth(90);
    return e;
}

// A read-only count box that starts at "0". shownCounts reads the number back from its text, so
// these boxes are where the counts are kept.
QLineEdit *counterBox(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(QStringLiteral("0"), parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    ui::noTextColumn(e);   // a count shown
    e->setFixedWidth(50);
    e->setAlignment(Qt::AlignRight);
    return e;
}

// Formats as dd/MM/yyyy. An invalid date, such as an unset agenda, gives an empty cell.
QString dateText(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

} // namespace

Tfrm_contatos_listagem::Tfrm_contatos_listagem(ui::AppContext &ctx, QWidget *parent)
    : ui::Tfrm_modelo_janela(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("Tfrm_contatos_listagem"));
    setTitle(QStringLiteral("Lista de Contatos Agendados"));
    auto *layout = new QVBoxLayout(content());
    auto *top = new QHBoxLayout;

    auto *period = new QGroupBox(QStringLiteral(" Período "), content());
    auto *pl = new QHBoxLayout(period);
    from_ = dateBox(period, "edtDataInicial");
    to_ = dateBox(period, "edtDataFinal");
    open_ = new QRadioButton(QStringLiteral("Abertos"), period);
    open_->setObjectName(QStringLiteral("rbAbertos"));
    open_->setChecked(true);
    closed_ = new QRadioButton(QStringLiteral("Finalizados"), period);
    closed_->setObjectName(QStringLiteral("rbFinalizados"));
    auto *find = button(period, QStringLiteral("sbPesquisar"), QStringLiteral("Pesquisar"));
    pl->addWidget(from_);
    pl->addWidget(new QLabel(QStringLiteral("à"), period));
    pl->addWidget(to_);
    pl->addWidget(open_);
    pl->addWidget(closed_);
    pl->addWidget(find);
    top->addWidget(period);

    auto *statusGroup = new QGroupBox(QStringLiteral(" Selecione o Status "), content());
    auto *sl = new QHBoxLayout(statusGroup);
    // searchByStatus passes this combo's current text as the status.
    status_ = vehicles::detail::fixedCombo(statusGroup, QStringLiteral("cbStatus"), contactStatuses());
    auto *findStatus = button(statusGroup, QStringLiteral("sbPesquisarStatus"), QStringLiteral("Pesquisar"));
    sl->addWidget(status_);
    sl->addWidget(findStatus);
    top->addWidget(statusGroup);
    top->addStretch();
    auto *printButton = button(content(), QStringLiteral("sbImprimir"), QStringLiteral("Imprimir"));
    top->addWidget(printButton);
    layout->addLayout(top);

    grid_ = new ui::Grid(content());
    grid_->setObjectName(QStringLiteral("sgContatos"));
    grid_->setColumns({{QStringLiteral("ID"), 60},
                       {QStringLiteral("Data Inicio"), 80},
                       {QStringLiteral("Data Agenda"), 80},
                       {QStringLiteral("Origem"), 100},
                       {QStringLiteral("Produto"), 200},
                       {QStringLiteral("Cliente"), 210},
                       {QStringLiteral("Status"), 100}});
    layout->addWidget(grid_, 1);

    auto *bottom = new QHBoxLayout;
    total_ = new QLabel(QStringLiteral("Total de Registros: "), content());
    total_->setObjectName(QStringLiteral("lblTotal"));
    bottom->addWidget(total_);
    bottom->addStretch();
    negotiating_ = counterBox(content(), "edtEmNegociacao");
    notApproved_ = counterBox(content(), "edtNaoAprovado");
    sold_ = counterBox(content(), "edtVendaConcluida");
    lost_ = counterBox(content(), "edtVendaPerdida");
    pending_ = counterBox(content(), "edtPendente");
    const std::pair<const char16_t *, QLineEdit *> counters[] = {{u"Em Negociação", negotiating_},
                                                                 {u"Não Aprovado", notApproved_},
                                                                 {u"Venda Concluída", sold_},
                                                                 {u"Venda Perdida", lost_},
                                                                 {u"Pendente", pending_}};
    for (const auto &[caption, box] : counters) {
        bottom->addWidget(new QLabel(QString::fromUtf16(caption), content()));
        bottom->addWidget(box);
    }
    layout->addLayout(bottom);

    // Both date boxes start at today, so the opening search covers only today.
    const QString today = dateText(ctx_.clock->today());
    from_->setText(today);
    to_->setText(today);

    connect(find, &QPushButton::clicked, this, &Tfrm_contatos_listagem::search);
    connect(findStatus, &QPushButton::clicked, this, &Tfrm_contatos_listagem::searchByStatus);
    connect(printButton, &QPushButton::clicked, this, &Tfrm_contatos_listagem::print);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { openRow(row); });
    resize(1000, 560);
    // the opening search: today's open contacts
    search();
}

// search passes an empty status and searchByStatus the combo's text; run does the rest for both.
void Tfrm_contatos_listagem::search() { run({}); }

void Tfrm_contatos_listagem::searchByStatus() { run(status_->currentText()); }

void Tfrm_contatos_listagem::run(const QString &status)
{
    // The start date is checked before the end date, and whichever box is empty gets the focus.
    if (from_->text().trimmed().isEmpty()) {
        ctx_.messages->warning(QStringLiteral("Favor informar a data inicial !"));
        from_->setFocus();
        return;
    }
    if (to_->text().trimmed().isEmpty()) {
        ctx_.messages->warning(QStringLiteral("Favor informar a data final !"));
        to_->setFocus();
        return;
    }
    QDate from, to;
    // If either date does not read, the method stops before querying and the grid is untouched.
    if (!ui::readDateBox(*ctx_.messages, from_, &from) || !ui::readDateBox(*ctx_.messages, to_, &to)) return;
    // The Finalizados radio asks for finished contacts; otherwise open ones are listed.
    const auto rows = listContacts(ctx_, from, to, closed_->isChecked(), status);
    if (!rows) return;
    // Stored only after a query succeeds. A contact window's callback therefore reruns the last
    // search that actually ran with the same status; dates and radio are read afresh from the
    // boxes.
    lastStatus_ = status;
    searched_ = true;
    grid_->clearRows();
    total_->setText(QStringLiteral("Total de Registros: ") + QString::number(rows->size()));
    if (rows->isEmpty()) return;   // the counters keep the previous search's values
    // Counts start from zero on each search, one tally per row by its status.
    ContactCounts counts;
    for (const Contact &c : *rows) {
        counts.add(c.status);
        grid_->addRow({QString::number(c.id), dateText(c.start), dateText(c.agenda), c.origin, c.description, c.name, c.status},
                      contactColour(c.status));
    }
    negotiating_->setText(QString::number(counts.negotiating));
    notApproved_->setText(QString::number(counts.notApproved));
    sold_->setText(QString::number(counts.sold));
    lost_->setText(QString::number(counts.lost));
    pending_->setText(QString::number(counts.pending));
}

// Reads the counts back from the boxes rather than recomputing them. The report thus shows exactly
// the figures on screen, including values kept from an earlier search when the last one was empty.
// Text that is not a number reads as 0.
ContactCounts Tfrm_contatos_listagem::shownCounts() const
{
    ContactCounts c;
    c.pending = pending_->text().toInt();
    c.negotiating = negotiating_->text().toInt();
    c.notApproved = notApproved_->text().toInt();
    c.sold = sold_->text().toInt();
    c.lost = lost_->text().toInt();
    return c;
}

void Tfrm_contatos_listagem::openRow(int row)
{
    // Rejects a row outside the grid or one with no id, such as before any search.
    if (row < 0 || row >= grid_->rowCount() || grid_->cell(row, 0).isEmpty()) {
        ctx_.messages->warning(QStringLiteral("Execute a pesquisa primeiro, depois de duplo click no registro desejado !"));
        return;
    }
    // Opened modally with the list as parent. Its callback reruns run(lastStatus_), so a save or a
    // delete refreshes the list with the same filter.
    Tfrm_contatos record(ctx_, grid_->cell(row, 0).toLongLong(), [this] { run(lastStatus_); }, this);
    // If the contact could not be loaded, the window is destroyed without being shown.
    if (record.loaded()) record.exec();
}

std::unique_ptr<Tfrm_contatos_estatistica> Tfrm_contatos_listagem::report() const
{
    // The report gets the date boxes' raw text, not parsed dates, together with the counts on
    // screen.
    return std::make_unique<Tfrm_contatos_estatistica>(from_->text(), to_->text(), shownCounts(), ui::reportEnvironment(ctx_));
}

// The report object lives only for this preview call and is destroyed when it returns.
void Tfrm_contatos_listagem::print() { report()->preview(this); }

// ---------------------------------------------------------------------------

Tfrm_contatos::Tfrm_contatos(ui::AppContext &ctx, qint64 id, std::function<void()> onChanged, QWidget *parent)
    : ui::Tfrm_modelo_barra_botoes(parent), ctx_(ctx), onChanged_(std::move(onChanged))
{
    setObjectName(QStringLiteral("Tfrm_contatos"));
    setTitle(QStringLiteral("Contatos"));
    setModal(true);
    auto *layout = new QHBoxLayout(content());
    auto *left = new QGridLayout;
    auto readOnly = [&](const char *name) {
        auto *e = new QLineEdit(content());
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(true);
        ui::noTextColumn(e);   // shown, never written
        return e;
    };
    id_ = readOnly("edtId");
    start_ = readOnly("edtDataInicio");
    agenda_ = readOnly("edtAgendarPara");
    origin_ = readOnly("edtOrigem");
    document_ = readOnly("edtCpfCnpj");
    name_ = readOnly("edtCliente");
    auto phone = [&](const char *name, const char *column) {
        auto *e = new ui::PhoneEdit(content());
        e->setObjectName(QLatin1String(name));
        ui::limitToColumn(e, data::SchemaKind::Registry, QStringLiteral("Contato"), QLatin1String(column));
        return e;
    };
    phone1_ = phone("edtFone1", "tct_fone1");
    phone2_ = phone("edtFone2", "tct_fone2");
    phone3_ = phone("edtFone3", "tct_fone3");
    description_ = new ui::UpperCaseEdit(content());
    description_->setObjectName(QStringLiteral("edtDescricao"));
    ui::limitToColumn(description_, data::SchemaKind::Registry, QStringLiteral("Contato"), QStringLiteral("tct_descricao"));
    status_ = new QComboBox(content());
    status_->setObjectName(QStringLiteral("cbStatus"));
    // A blank first item gives a contact whose status is not in the list somewhere to land,
    // through the findText fallback below.
    status_->addItem(QString());
    status_->addItems(contactStatuses());
    closed_ = new QCheckBox(QStringLiteral("Encerrar Contato"), content());
    closed_->setObjectName(QStringLiteral("ckEncerrar"));
    // r counts grid rows, so the label/box pairs, the checkbox and the calendar stack one under
    // another.
    int r = 0;
    const std::pair<const char16_t *, QWidget *> fields[] = {
        {u"ID Contato", id_},     {u"Data Início ", start_}, {u"Agendar para", agenda_}, {u"Origem", origin_},
        {u"CPF/CNPJ", document_}, {u"Cliente", name_},       {u"Telefone", phone1_},     {u"Telefone", phone2_},
        {u"Telefone", phone3_},   {u"Descrição", description_}, {u"Status", status_}};
    for (const auto &[caption, box] : fields) {
        left->addWidget(new QLabel(QString::fromUtf16(caption), content()), r, 0);
        left->addWidget(box, r++, 1);
    }
    left->addWidget(closed_, r++, 1);
    left->addWidget(new QLabel(QStringLiteral("Próximo Contato"), content()), r++, 0, 1, 2);
    calendar_ = new QCalendarWidget(content());
    calendar_->setObjectName(QStringLiteral("mcCalendario"));
    // The calendar starts at today. Activating a date copies it into the read-only agenda box
    // through pickDate, which is the only way that box changes.
    calendar_->setSelectedDate(ctx_.clock->today());
    left->addWidget(calendar_, r++, 0, 1, 2);
    layout->addLayout(left);

    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Mensagens"), content()));
    log_ = new QPlainTextEdit(content());
    log_->setObjectName(QStringLiteral("mmMensagens"));
    log_->setReadOnly(true);
    right->addWidget(log_, 1);
    right->addWidget(new QLabel(QStringLiteral("Digite a nova mensagem"), content()));
    auto *line = new QHBoxLayout;
    newMessage_ = new QLineEdit(content());
    newMessage_->setObjectName(QStringLiteral("edtNovaMensagem"));
    ui::noTextColumn(newMessage_);   // appended to the log
    auto *record = button(content(), QStringLiteral("sbGravarMensagem"), QStringLiteral("Gravar Mensagem"));
    line->addWidget(newMessage_, 1);
    line->addWidget(record);
    right->addLayout(line);
    auto *group = new QGroupBox(QStringLiteral(" Veículos Adquiridos "), content());
    auto *gl = new QVBoxLayout(group);
    vehicles_ = new ui::Grid(group);
    vehicles_->setObjectName(QStringLiteral("sgVeiculos"));
    vehicles_->setColumns({{QStringLiteral("Ficha"), 50},
                           {QStringLiteral("Data da Compra"), 100},
                           {QStringLiteral("Placa"), 60},
                           {QStringLiteral("Veículo"), 530}});
    gl->addWidget(vehicles_);
    right->addWidget(group, 1);
    layout->addLayout(right, 1);

    connect(record, &QPushButton::clicked, this, &Tfrm_contatos::recordMessage);
    connect(calendar_, &QCalendarWidget::activated, this, &Tfrm_contatos::pickDate);
    // The list is called back only when the save succeeds.
    connect(this, &ui::FramedWindow::saveClicked, this, [this] {
        if (save() && onChanged_) onChanged_();
    });
    connect(this, &ui::FramedWindow::deleteClicked, this, &Tfrm_contatos::remove);
    resize(1100, 600);

    // If loading fails, loaded_ stays false. The window is built but empty, save and remove do
    // nothing, and the list never shows it.
    const auto c = loadContact(ctx_, id);
    if (!c) return;
    loaded_ = true;
    // Kept as the base for contact(), so the fields this window does not edit (id, start, origin,
    // document, name) are saved unchanged.
    loaded_contact_ = *c;
    id_->setText(QString::number(c->id));
    start_->setText(dateText(c->start));
    agenda_->setText(dateText(c->agenda));
    origin_->setText(c->origin);
    document_->setText(c->document);
    name_->setText(c->name);
    // Phones are formatted for display. contact() saves whatever trimmed text the boxes hold at
    // save time.
    phone1_->setText(formatPhone(c->phone1));
    phone2_->setText(formatPhone(c->phone2));
    phone3_->setText(formatPhone(c->phone3));
    description_->setText(c->description);
    // findText gives -1 for an unknown status. std::max turns that into 0, the blank item.
    status_->setCurrentIndex(std::max(0, int(status_->findText(c->status))));
    closed_->setChecked(c->closed);
    log_->setPlainText(c->log);
    // With no document there is nothing to match, so the vehicle grid stays empty.
    if (c->document.isEmpty()) return;
    try {
        data::Transaction t(*ctx_.store);
        // Lists the car sales whose buyer document matches, newest sale first. The left join keeps
        // a sale even when no car row matches its plate, leaving the car fields empty.
        data::Query q(t,
                      QStringLiteral("select TFA_ID, TFA_DATA_VENDA, TFA_PLACA, TAT_MARCA, TAT_MODELO, TAT_ANO_FABRICACAO, "
                                     "TAT_ANO_MODELO, TAT_COR, TAT_COMBUSTIVEL, TAT_CAMBIO from FICHA_AUTOMOVEL left join automovel "
                                     "on (tat_placa = tfa_placa) where TFA_CPF_CHPJ_COMPRADOR = :DOC ORDER BY TFA_DATA_VENDA DESC"),
                      QStringLiteral("veiculos adquiridos"));
        q.bind(QStringLiteral("DOC"), c->document).exec();
        // The vehicle cell joins model, years and details. For example GOL, 2010, 2011, PRATA,
        // FLEX and MANUAL give "GOL 2010/2011 - PRATA - FLEX - MANUAL".
        while (q.next())
            vehicles_->addRow({QString::number(q.integer(QStringLiteral("TFA_ID"))), dateText(q.date(QStringLiteral("TFA_DATA_VENDA"))),
                               q.text(QStringLiteral("TFA_PLACA")),
                               q.text(QStringLiteral("TAT_MODELO")) + u' ' + q.text(QStringLiteral("TAT_ANO_FABRICACAO")) + u'/' +
                                   q.text(QStringLiteral("TAT_ANO_MODELO")) + QStringLiteral(" - ") + q.text(QStringLiteral("TAT_COR")) +
                                   QStringLiteral(" - ") + q.text(QStringLiteral("TAT_COMBUSTIVEL")) + QStringLiteral(" - ") +
                                   q.text(QStringLiteral("TAT_CAMBIO"))});
        t.commit();
    } catch (const data::DbError &e) {
        // A read error is only reported. The window stays usable, and rows added before the error
        // stay in the grid.
        ctx_.messages->error(QStringLiteral("Não foi possível ler os veículos do cliente.\n") + e.text());
    }
}

void Tfrm_contatos::recordMessage()
{
    // Adds the typed text under today's date to the log box only. It reaches the database when the
    // contact is saved, because contact() takes the log from this box.
    log_->setPlainText(appendToLog(log_->toPlainText(), ctx_.clock->today(), newMessage_->text()));
    newMessage_->clear();
}

void Tfrm_contatos::pickDate(const QDate &date) { agenda_->setText(dateText(date)); }

Contact Tfrm_contatos::contact() const
{
    Contact c = loaded_contact_;
    // An agenda that does not parse, such as an empty box, becomes an invalid QDate instead of
    // keeping the loaded date.
    c.agenda = parseTypedDate(agenda_->text().trimmed()).value_or(QDate());
    c.closed = closed_->isChecked();
    c.phone1 = phone1_->text().trimmed();
    c.phone2 = phone2_->text().trimmed();
    c.phone3 = phone3_->text().trimmed();
    c.description = description_->text().trimmed();
    c.log = log_->toPlainText();
    c.status = status_->currentText();
    return c;
}

bool Tfrm_contatos::save()
{
    if (!loaded_) return false;
    if (!saveContact(ctx_, contact())) return false;
    // After a successful save the saved values become the new base, so later saves start from
    // them.
    loaded_contact_ = contact();
    return true;
}

void Tfrm_contatos::remove()
{
    if (!loaded_) return;
    // Nothing is deleted unless the user confirms.
    if (!ctx_.messages->confirm(QStringLiteral("Tem certeza que deseja excluir o registro?"))) return;
    if (!deleteContact(ctx_, loaded_contact_.id)) return;
    // The list is refreshed before this window closes.
    if (onChanged_) onChanged_();
    close();
}

} // namespace zol::customers
