/*
 * Searches the payables' installments in three ways. Each of the three buttons calls
 * searchPayables with the same parameters read from every box, differing only in SearchMode. The
 * result fills a SearchModel behind the table, the record count and three totals. The account,
 * category and creditor lists are filled from the logic the first time the window is shown. A
 * double click opens the settlement window on that row's payment id. "Abrir Conta à Pagar" opens
 * the payable window on the selected row's payable, and print builds a report from the model's
 * rows. A file-level QPointer lets openInstance find the most recently constructed window.
 */
#include "payables/tfrm_contas_pagar_pesquisa.h"

#include "common/money_text.h"
#include "payables/payables.h"
#include "payables/tfrm_contas_pagar.h"
#include "payables/tfrm_contas_pagar_baixa.h"
#include "payables/tfrm_contas_pagar_busca_veiculo.h"
#include "payables/window_parts.h"
#include "ui/app_context.h"
#include "ui/open_window.h"
#include "vehicles/window_helpers.h"

#include <QtCore/QPointer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace zol::payables {

namespace {

// QPointer turns null when the window object is destroyed, so openInstance then returns null.
QPointer<Tfrm_contas_pagar_pesquisa> g_open;

// Makes a tool button showing the parent style's standard icon at 22x22 pixels, with the hint as
// its tooltip.
QToolButton *iconButton(QWidget *parent, const char *name, QStyle::StandardPixmap icon, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setIcon(parent->style()->standardIcon(icon));
    b->setIconSize(QSize(22, 22));
    b->setToolTip(hint);
    return b;
}

QComboBox *list(QWidget *parent, const char *name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setMinimumWidth(160);
    return c;
}

} // namespace

Tfrm_contas_pagar_pesquisa *Tfrm_contas_pagar_pesquisa::openInstance() { return g_open.data(); }

Tfrm_contas_pagar_pesquisa::~Tfrm_contas_pagar_pesquisa() = default;

Tfrm_contas_pagar_pesquisa::Tfrm_contas_pagar_pesquisa(ui::AppContext &ctx, QWidget *parent)
    : ui::Tfrm_modelo_janela(parent), ctx_(ctx)
{
    using vehicles::detail::button;
    // A second window replaces the first as the one openInstance returns.
    g_open = this;
    setObjectName(QStringLiteral("Tfrm_contas_pagar_pesquisa"));
    setTitle(QStringLiteral("Contas à Pagar - Pesquisas"));
    setWindowTitle(QStringLiteral("Contas a Pagar Pesquisa"));
    QWidget *c = content();
    auto *layout = new QVBoxLayout(c);
    auto *top = new QHBoxLayout;

    auto *period = new QGroupBox(QStringLiteral("Parâmetros para pesquisas diversas "), c);
    auto *pg = new QGridLayout(period);
    from_ = detail::dateEdit(period, "edtDoDia");
    to_ = detail::dateEdit(period, "edtAoDia");
    byIssue_ = new QCheckBox(QStringLiteral("Por Data de Emissão"), period);
    byIssue_->setObjectName(QStringLiteral("chkPorDataEmissao"));
    status_ = list(period, "cbStatus");
    // The empty first item is the entry that clearPeriod returns to with index 0.
    status_->addItems({QString(), QStringLiteral("PAGO"), QStringLiteral("PENDENTE")});
    account_ = list(period, "cbConta");
    category_ = list(period, "cbCategoria");
    creditor_ = list(period, "cbCredor");
    auto *filter = iconButton(period, "sbFiltrar", QStyle::SP_FileDialogContentsView, QStringLiteral("Filtrar Pesquisa"));
    auto *clear = iconButton(period, "sbLimpar", QStyle::SP_DialogResetButton, QStringLiteral("Limpar Pesquisa"));
    pg->addWidget(new QLabel(QStringLiteral("Do dia"), period), 0, 0);
    pg->addWidget(from_, 0, 1);
    pg->addWidget(new QLabel(QStringLiteral("ao dia"), period), 0, 2);
    pg->addWidget(to_, 0, 3);
    pg->addWidget(byIssue_, 0, 4, 1, 2);
    pg->addWidget(new QLabel(QStringLiteral("Status"), period), 1, 0);
    pg->addWidget(status_, 1, 1, 1, 3);
    pg->addWidget(new QLabel(QStringLiteral("Conta"), period), 1, 4);
    pg->addWidget(account_, 1, 5);
    pg->addWidget(new QLabel(QStringLiteral("Categoria"), period), 2, 0);
    pg->addWidget(category_, 2, 1, 1, 3);
    pg->addWidget(new QLabel(QStringLiteral("Credor"), period), 2, 4);
    pg->addWidget(creditor_, 2, 5);
    auto *pb = new QHBoxLayout;
    pb->addWidget(filter);
    pb->addWidget(clear);
    pb->addStretch();
    pg->addLayout(pb, 3, 0, 1, 6);
    top->addWidget(period);

    auto *right = new QVBoxLayout;
    auto *bankGroup = new QGroupBox(QStringLiteral(" Pesquisa por dados bancario "), c);
    auto *bg = new QGridLayout(bankGroup);
    bank_ = detail::edit(bankGroup, "edtBanco");
    agency_ = detail::edit(bankGroup, "edtAgencia");
    bankAccount_ = detail::edit(bankGroup, "edtConta");
    const std::pair<QLineEdit *, const char *> limited[] = {
        {bank_, "cpp_banco"}, {agency_, "cpp_agencia"}, {bankAccount_, "cpp_conta"}};
    // Each bank box is tied by ui::limitToColumn to its own column of the registry table
    // Contas_Pagar_Pgto.
    for (const auto &[box, column] : limited)
        ui::limitToColumn(box, data::SchemaKind::Registry, QStringLiteral("Contas_Pagar_Pgto"), QLatin1String(column));
    document_ = detail::digitsEdit(bankGroup, "edtNumDoc", 10);
    auto *findCheque = button(bankGroup, QStringLiteral("sbBuscarCheque"), QStringLiteral("Buscar Cheque"));
    auto *clearBankButton = button(bankGroup, QStringLiteral("sbLimparBanco"), QStringLiteral("Limpar Pesquisa"));
    bg->addWidget(new QLabel(QStringLiteral("* Banco"), bankGroup), 0, 0);
    bg->addWidget(new QLabel(QStringLiteral("Agencia"), bankGroup), 0, 1);
    bg->addWidget(new QLabel(QStringLiteral("Conta"), bankGroup), 0, 2);
    bg->addWidget(new QLabel(QStringLiteral("N. Chq/Doc"), bankGroup), 0, 3);
    bg->addWidget(bank_, 1, 0);
    bg->addWidget(agency_, 1, 1);
    bg->addWidget(bankAccount_, 1, 2);
    bg->addWidget(document_, 1, 3);
    bg->addWidget(findCheque, 2, 0, 1, 2);
    bg->addWidget(clearBankButton, 2, 2, 1, 2);
    right->addWidget(bankGroup);
    auto *fichaGroup = new QGroupBox(QStringLiteral(" Pesquisa por ficha do veículo "), c);
    auto *fl = new QHBoxLayout(fichaGroup);
    ficha_ = detail::digitsEdit(fichaGroup, "edtFicha", 5);
    ficha_->setFixedWidth(70);
    auto *locate = button(fichaGroup, QStringLiteral("sbLocalizarVeiculo"), QStringLiteral("Localizar o veículo"));
    auto *findFicha = iconButton(fichaGroup, "sbBuscarFicha", QStyle::SP_FileDialogContentsView,
                                 QStringLiteral("Buscar por ficha de veículo"));
    fl->addWidget(new QLabel(QStringLiteral("Ficha"), fichaGroup));
    fl->addWidget(ficha_);
    fl->addWidget(locate);
    fl->addWidget(findFicha);
    fl->addStretch();
    right->addWidget(fichaGroup);
    auto *actions = new QHBoxLayout;
    auto *openButton = button(c, QStringLiteral("sbAbrirConta"), QStringLiteral("Abrir Conta à Pagar"));
    auto *printButton = iconButton(c, "sbImprimir", QStyle::SP_FileDialogDetailedView, QStringLiteral("Imprimir"));
    actions->addWidget(openButton);
    actions->addWidget(printButton);
    actions->addStretch();
    right->addLayout(actions);
    top->addLayout(right);
    layout->addLayout(top);

    layout->addWidget(new QLabel(QStringLiteral(" Lista de contas (Duplo click para abrir) "), c));
    model_ = new SearchModel(this);
    view_ = new QTableView(c);
    view_->setObjectName(QStringLiteral("sgContas"));
    view_->setModel(model_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->verticalHeader()->setVisible(false);
    view_->verticalHeader()->setDefaultSectionSize(20);
    // Column widths come from searchColumns(), indexed up to SearchColumnCount.
    for (int i = 0; i < SearchColumnCount; ++i) view_->setColumnWidth(i, searchColumns()[i].width);
    layout->addWidget(view_, 1);
    auto *totals = new QHBoxLayout;
    records_ = new QLabel(QStringLiteral("Total de Registros: 0"), c);
    records_->setObjectName(QStringLiteral("lblTotalRegistros"));
    totals->addWidget(records_);
    totals->addStretch();
    auto total = [&](const char *label, const char *name) {
        auto *e = detail::readOnlyEdit(c, name);
        e->setAlignment(Qt::AlignRight);
        e->setFixedWidth(110);
        e->setText(formatMoney(Money()));
        totals->addWidget(new QLabel(QString::fromUtf8(label), c));
        totals->addWidget(e);
        return e;
    };
    launched_ = total("Total Lancado", "edtTotalLancado");
    paid_ = total("Total Pago", "edtTotalPago");
    rest_ = total("Resto a Pagar", "edtRestoPagar");
    layout->addLayout(totals);

    // All three searches read the same params(); only the mode differs, so boxes of the other
    // groups are sent as well.
    connect(filter, &QToolButton::clicked, this, [this] { search(SearchMode::Period); });
    connect(findFicha, &QToolButton::clicked, this, [this] { search(SearchMode::Ficha); });
    connect(findCheque, &QPushButton::clicked, this, [this] { search(SearchMode::Bank); });
    connect(clear, &QToolButton::clicked, this, &Tfrm_contas_pagar_pesquisa::clearPeriod);
    connect(clearBankButton, &QPushButton::clicked, this, &Tfrm_contas_pagar_pesquisa::clearBank);
    connect(locate, &QPushButton::clicked, this, &Tfrm_contas_pagar_pesquisa::locateVehicle);
    connect(openButton, &QPushButton::clicked, this, &Tfrm_contas_pagar_pesquisa::openPayable);
    connect(printButton, &QToolButton::clicked, this, &Tfrm_contas_pagar_pesquisa::print);
    connect(view_, &QTableView::doubleClicked, this, [this](const QModelIndex &index) { openSettlement(index.row()); });
    resize(1280, 700);
}

void Tfrm_contas_pagar_pesquisa::showEvent(QShowEvent *event)
{
    ui::Tfrm_modelo_janela::showEvent(event);
    // The lists are filled after the base show handling; filled_ makes this happen only on the
    // first show.
    fillLists();
}

void Tfrm_contas_pagar_pesquisa::fillLists()
{
    if (filled_) return;
    // filled_ is set before the queries, so a failed lookup is not retried on later shows.
    filled_ = true;
    PayablesLogic logic(ctx_);
    const std::pair<QComboBox *, Lookup> lists[] = {
        {account_, Lookup::Account}, {category_, Lookup::Category}, {creditor_, Lookup::Creditor}};
    for (const auto &[combo, kind] : lists) {
        const auto values = logic.lookup(kind);
        // A failed lookup stops the loop, leaving the remaining lists as they were.
        if (!values) return;
        if (values->isEmpty()) continue;   // a list without rows stays as it was
        combo->clear();
        // An empty first item lets index 0 mean "no choice", which clearPeriod relies on.
        combo->addItem(QString());
        combo->addItems(*values);
    }
}

SearchParams Tfrm_contas_pagar_pesquisa::params() const
{
    SearchParams p;
    p.from = from_->text();
    p.to = to_->text();
    p.byIssueDate = byIssue_->isChecked();
    p.status = status_->currentText();
    p.account = account_->currentText();
    p.category = category_->currentText();
    p.creditor = creditor_->currentText();
    p.ficha = ficha_->text();
    p.bank = bank_->text();
    p.agency = agency_->text();
    p.bankAccount = bankAccount_->text();
    p.document = document_->text();
    return p;
}

bool Tfrm_contas_pagar_pesquisa::search(SearchMode mode)
{
    SearchParams p = params();
    p.mode = mode;
    QString focus;
    const auto result = searchPayables(ctx_, p, &focus);
    // On failure the previous rows, count and totals stay on screen.
    if (!result) {
        detail::focusBox(this, focus);
        return false;
    }
    model_->setRows(result->rows);
    records_->setText(QStringLiteral("Total de Registros: ") + QString::number(result->rows.size()));
    launched_->setText(formatMoney(result->launched));
    paid_->setText(formatMoney(result->paid));
    rest_->setText(formatMoney(result->rest()));
    // A new non-empty result selects its first row.
    if (!result->rows.isEmpty()) selectRow(0);
    return true;
}

QString Tfrm_contas_pagar_pesquisa::totalText(const char *box) const
{
    const auto *e = findChild<QLineEdit *>(QLatin1String(box));
    return e ? e->text() : QString();
}

void Tfrm_contas_pagar_pesquisa::clearPeriod()
{
    // The "Por Data de Emissão" box is left as it is.
    from_->clear();
    to_->clear();
    ficha_->clear();
    for (QComboBox *c : {status_, account_, category_, creditor_}) c->setCurrentIndex(0);
}

void Tfrm_contas_pagar_pesquisa::clearBank()
{
    for (QLineEdit *e : {bank_, agency_, bankAccount_, document_}) e->clear();
}

void Tfrm_contas_pagar_pesquisa::selectRow(int row)
{
    // Rows outside the model are ignored.
    if (row >= 0 && row < model_->rowCount()) view_->selectRow(row);
}

std::optional<qint64> Tfrm_contas_pagar_pesquisa::currentPayableId() const
{
    const QModelIndex current = view_->currentIndex();
    if (!current.isValid()) return std::nullopt;
    bool ok = false;
    // A cell that is empty, non-numeric or zero or below gives no id. For example, an empty ID
    // cell gives nullopt.
    const qint64 id = model_->cell(current.row(), ColId).toLongLong(&ok);
    if (!ok || id <= 0) return std::nullopt;
    return id;
}

// Passes the optional id as it is, so the payable window is also opened when no row is selected.
void Tfrm_contas_pagar_pesquisa::openPayable() { openPayableWindow(ctx_, parentWidget(), currentPayableId()); }

void Tfrm_contas_pagar_pesquisa::openSettlement(int row)
{
    bool ok = false;
    // Uses the payment's id (ColIdPgto), not the payable's id, because the settlement window loads
    // a single installment.
    const qint64 id = model_->cell(row, ColIdPgto).toLongLong(&ok);
    if (!ok || id <= 0) {
        ctx_.messages->warning(QStringLiteral("Este lançamento não foi identificado !"));
        return;
    }
    // The factory passed to ui::openWindow builds the settlement window with this window's parent
    // as its parent.
    auto *w = ui::openWindow<Tfrm_contas_pagar_baixa>([&] { return new Tfrm_contas_pagar_baixa(ctx_, parentWidget()); });
    w->loadInstallment(id);
}

void Tfrm_contas_pagar_pesquisa::locateVehicle()
{
    // The picker keeps the callback. Through self, the callback does nothing once this search
    // window is destroyed.
    QPointer<Tfrm_contas_pagar_pesquisa> self(this);
    auto *w = ui::openWindow<Tfrm_contas_pagar_busca_veiculo>([&] { return new Tfrm_contas_pagar_busca_veiculo(ctx_, this); });
    w->setDeliver([self](int ficha) {
        if (self) self->ficha_->setText(QString::number(ficha));
    });
}

std::unique_ptr<Tfrm_contas_pagar_relatorio> Tfrm_contas_pagar_pesquisa::report() const
{
    // The heading is read from the boxes as they are now, which can differ from the entries used
    // by the last search.
    PayablesReportHeading h{from_->text(), to_->text(), status_->currentText(), account_->currentText(),
                            category_->currentText(), creditor_->currentText()};
    QList<QStringList> rows;
    rows.reserve(model_->rows().size());
    for (const SearchRow &r : model_->rows()) {
        QStringList cells = r.cells;
        // The payment id column is dropped, so each row lines up with the report's fields() list.
        cells.removeAt(ColIdPgto);
        rows << cells;
    }
    reports::ReportEnvironment env;
    // The report reaches the clock and the message service through lambdas that capture this
    // window.
    env.clock = [this] { return ctx_.clock->now(); };
    env.showMessage = [this](const QString &message) { ctx_.messages->warning(message); };
    return std::make_unique<Tfrm_contas_pagar_relatorio>(h, rows, env);
}

void Tfrm_contas_pagar_pesquisa::print()
{
    // The report built here is a temporary. An exception while building or previewing it ends in
    // the error message below.
    try {
        report()->preview(this);
    } catch (const std::exception &) {
        ctx_.messages->error(QStringLiteral("Problemas com o relatório contas a pagar, reporte o suporte ZOL !"));
    }
}

} // namespace zol::payables
