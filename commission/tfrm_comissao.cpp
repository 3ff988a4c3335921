/*
 * Commission control window: the search panel gathers company, period, search type and the code of
 * that type into a ClosingSearch; logic_ turns it into a ListQuery, and reopen loads the resulting
 * CommissionList into CommissionModel, shown in an editable QTableView. A cell edit goes from the
 * model's editor callback into logic_.editCell, and Salvar posts the current record. The other
 * buttons apply a commission or ILA, compute the totals boxes, delete a ficha, import a period on
 * a worker thread, and preview receipt and balance reports. The last query is kept in query_, so
 * sorting, saving, deleting and ILA reload the same list.
 */
#include "commission/tfrm_comissao.h"

#include "commission/commission_import.h"
#include "commission/tfrm_par_import_comissao.h"
#include "commission/trel_comissao_vendedor1.h"
#include "commission/trel_total_comissoes.h"
#include "common/key_filters.h"
#include "common/money_text.h"
#include "payables/window_parts.h"
#include "ui/app_context.h"
#include "ui/background_call.h"
#include "ui/guarded.h"
#include "ui/radio_group.h"
#include "ui/report_environment.h"
#include "vehicles/window_helpers.h"

#include <QtCore/QPointer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>
#include <QtWidgets/QVBoxLayout>


namespace zol::commission {

using payables::detail::amountEdit;
using payables::detail::dateEdit;
using payables::detail::digitsEdit;
using payables::detail::edit;
using payables::detail::readOnlyEdit;
using vehicles::detail::button;

// ------------------------------------------------------------------ model

void CommissionModel::setList(CommissionList list)
{
    // The reset brackets the swap so attached views drop their indexes and read every row again.
    beginResetModel();
    list_ = std::move(list);
    endResetModel();
}

QString CommissionModel::cell(int row, int column) const
{
    // A row out of range gives empty text; the column goes to cellText together with the list's
    // sellers and banks, unchecked here.
    if (row < 0 || row >= list_.rows.size()) return {};
    return cellText(list_.rows[row], column, list_.sellers, list_.banks);
}

// A flat table: a valid parent stands for a child lookup, which has no rows or columns.
int CommissionModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(list_.rows.size()); }
int CommissionModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : CommissionColumnCount; }

QVariant CommissionModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid()) return {};
    // Display and edit give the same text, so an editor opens on the shown value and setData can
    // compare against it.
    if (role == Qt::DisplayRole || role == Qt::EditRole) return cell(index.row(), index.column());
    if (role == Qt::TextAlignmentRole) {
        const int c = index.column();
        // Only these columns are left-aligned; every other column is right-aligned.
        const bool text = c == CVeiculo || c == CVendedor || c == CBanco || c == CIdBanco || c == CConta || c == CDataVenda ||
                          c == CDataFinanciamento || c == CDataCredito;
        return int(Qt::AlignVCenter | (text ? Qt::AlignLeft : Qt::AlignRight));
    }
    // commissionColumns() is indexed without a range check, relying on the index being valid,
    // which the first test guarantees.
    if (role == Qt::BackgroundRole && commissionColumns()[index.column()].readOnly) return QColor(0xF0, 0xF0, 0xF0);
    return {};
}

bool CommissionModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Without an editor callback no cell can be written.
    if (!index.isValid() || role != Qt::EditRole || !editor_) return false;
    const QString text = value.toString();
    // Committing text equal to the shown cell, for example leaving an editor without typing, calls
    // no editor and signals nothing.
    if (text == cell(index.row(), index.column())) return false;   // left as it was
    CommissionRecord &rec = list_.rows[index.row()];
    // The editor works on the record in place; on success the whole row is signalled, so every
    // column of the row repaints, not only the edited one.
    if (!editor_(rec, index.column(), text)) return false;
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), CommissionColumnCount - 1));
    return true;
}

Qt::ItemFlags CommissionModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // A cell is editable only where the column table does not mark it readOnly.
    if (index.isValid() && !commissionColumns()[index.column()].readOnly) f |= Qt::ItemIsEditable;
    return f;
}

QVariant CommissionModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Horizontal display titles come from the column table; vertical headers and other roles fall
    // back to the base class.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < CommissionColumnCount)
        return commissionColumns()[section].title;
    return QAbstractTableModel::headerData(section, orientation, role);
}

// ------------------------------------------------------------------ window

namespace {

// Escape clears the focused period box.
class EscapeClears : public QObject {
public:
    using QObject::QObject;

protected:
    // The cast assumes the watched object is a QLineEdit, which holds because only from_ and to_
    // install this filter; the Escape press is consumed.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            static_cast<QLineEdit *>(watched)->clear();
            return true;
        }
        return false;
    }
};

} // namespace

Tfrm_comissao::Tfrm_comissao(ui::AppContext &ctx, QWidget *parent)
    : ui::Tfrm_modelo_janela(parent), ctx_(ctx), logic_(ctx)
{
    setObjectName(QStringLiteral("Tfrm_comissao"));
    setWindowTitle(QStringLiteral("Controle de Comissões"));
    setTitle(QStringLiteral("-   Controle de Comissões"));
    QWidget *c = content();
    auto *layout = new QVBoxLayout(c);

    // search area
    auto *top = new QHBoxLayout;
    auto *params = new QGroupBox(QStringLiteral("Parâmetros para Pesquisa (Prenchimento Obrigatório)"), c);
    params->setObjectName(QStringLiteral("gbParametros"));
    auto *pg = new QGridLayout(params);
    company_ = digitsEdit(params, "edtCodEmpresa", 9);
    company_->setFixedWidth(60);
    companyName_ = readOnlyEdit(params, "edtNomeEmpresa");
    from_ = dateEdit(params, "edtDataInicial");
    to_ = dateEdit(params, "edtDataFinal");
    auto *escape = new EscapeClears(this);
    from_->installEventFilter(escape);
    to_->installEventFilter(escape);
    pg->addWidget(new QLabel(QStringLiteral("Código da Empresa"), params), 0, 0);
    pg->addWidget(company_, 1, 0);
    pg->addWidget(companyName_, 1, 1, 1, 2);
    pg->addWidget(new QLabel(QStringLiteral("Período"), params), 2, 0);
    pg->addWidget(from_, 3, 0);
    pg->addWidget(new QLabel(QStringLiteral("a"), params), 3, 1, Qt::AlignCenter);
    pg->addWidget(to_, 3, 2);
    auto *typeBox = new QGroupBox(QStringLiteral("Tipo de Pesquisa"), params);
    typeBox->setObjectName(QStringLiteral("rgTipoPesquisa"));
    // The buttons take ids 0, 1 and 2 in this order, the same order as the boxes arrays in
    // typeChanged and setSearchType and the SearchType values read by searchParams.
    type_ = ui::radioGroup(typeBox, {QStringLiteral("Banco"), QStringLiteral("Veículo"), QStringLiteral("Vendedor")},
                           QStringLiteral("rbTipo"), 1);
    pg->addWidget(typeBox, 0, 3, 4, 1);
    bankCode_ = edit(params, "edtCodBanco");
    bankCode_->setMaxLength(20);
    vehicleText_ = edit(params, "edtDadosVeiculo");
    vehicleText_->setMaxLength(150);
    sellerCode_ = digitsEdit(params, "edtCodVendedor", 9);
    pg->addWidget(new QLabel(QStringLiteral("Código do Banco"), params), 0, 4);
    pg->addWidget(bankCode_, 0, 5);
    pg->addWidget(new QLabel(QStringLiteral("Dados do Veículo"), params), 1, 4);
    pg->addWidget(vehicleText_, 1, 5);
    pg->addWidget(new QLabel(QStringLiteral("Código do Vendedor"), params), 2, 4);
    pg->addWidget(sellerCode_, 2, 5);
    auto *find = button(params, QStringLiteral("sbBuscar"), QStringLiteral("Buscar"));
    pg->addWidget(find, 3, 5);
    top->addWidget(params);

    auto *side = new QGridLayout;
    count_ = readOnlyEdit(c, "edtTotalVendido");
    count_->setFixedWidth(70);
    commission_ = amountEdit(c, "edtValorComissao");
    commission_->setFixedWidth(110);
    auto *apply = button(c, QStringLiteral("sbAplicarComissao"), QStringLiteral("Aplicar Comissão"));
    side->addWidget(new QLabel(QStringLiteral("Total Vendido"), c), 0, 0);
    side->addWidget(count_, 1, 0);
    side->addWidget(new QLabel(QStringLiteral("Valor da Comissão"), c), 2, 0);
    side->addWidget(commission_, 3, 0);
    side->addWidget(apply, 4, 0);
    top->addLayout(side);
    top->addStretch();
    layout->addLayout(top);

    // the list
    model_ = new CommissionModel(this);
    // An exception caught by guarded makes the editor return false, so setData leaves the row
    // unsignalled.
    model_->setEditor([this](CommissionRecord &rec, int column, const QString &text) {
        bool ok = false;
        if (!ui::guarded(ctx_, [&] { ok = logic_.editCell(rec, column, text); })) return false;
        return ok;
    });
    view_ = new QTableView(c);
    view_->setObjectName(QStringLiteral("dbgComissao"));
    view_->setModel(model_);
    view_->setSelectionBehavior(QAbstractItemView::SelectItems);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    // AnyKeyPressed lets typing over a selected cell start editing it.
    view_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    view_->verticalHeader()->setDefaultSectionSize(20);
    view_->horizontalHeader()->setSectionsClickable(true);
    // the given widths are the least: a title wider than its column widens it
    for (int i = 0; i < CommissionColumnCount; ++i)
        view_->setColumnWidth(i, qMax(commissionColumns()[i].width, view_->horizontalHeader()->sectionSizeHint(i)));
    // Hidden here; setView may show it again if the column table marks it closingOnly.
    view_->setColumnHidden(CDataFinanciamento, true);
    layout->addWidget(view_, 1);

    // buttons and totals
    auto *buttons = new QHBoxLayout;
    auto *receipt = button(c, QStringLiteral("sbComissoesVenda"), QStringLiteral("Comissões de Venda"));
    auto *import = button(c, QStringLiteral("sbImportarVenda"), QStringLiteral("Importar Venda"));
    calculate_ = button(c, QStringLiteral("sbEfetuarCalculos"), QStringLiteral("Efetuar Calculos"));
    balance_ = button(c, QStringLiteral("sbBalancoVenda"), QStringLiteral("Balanço Venda"));
    auto *ila = button(c, QStringLiteral("sbAplicarIla"), QStringLiteral("Aplicar ILA"));
    auto *remove = button(c, QStringLiteral("sbExcluir"), QStringLiteral("Excluir"));
    auto *saveButton = button(c, QStringLiteral("sbSalvar"), QStringLiteral("  &Salvar"));
    for (QPushButton *b : {receipt, import, calculate_, balance_, ila, remove, saveButton}) buttons->addWidget(b);
    buttons->addStretch();
    layout->addLayout(buttons);

    totals_ = new QGroupBox(QStringLiteral("Totais"), c);
    totals_->setObjectName(QStringLiteral("pnlTotais"));
    auto *tg = new QGridLayout(totals_);
    const std::pair<const char *, const char *> boxes[] = {
        {"Total de Compra", "edtTotalCompra"},          {"Total de Venda", "edtTotalVenda"},
        {"Lucro Bruto (TTV - TTC)", "edtLucroBruto"},   {"Total de Comissão", "edtTotalComissao"},
        {"Total de Bonus", "edtTotalBonus"},            {"Total de Despesa", "edtTotalDespesa"},
        {"Total de Retorno", "edtTotalRetorno"},        {"Digite % Com. Admin.", "edtPercAdmin"},
        {"Total Comissão Admin.", "edtTotalAdmin"},     {"Total Líquido", "edtTotalLiquido"},
    };
    int i = 0;
    for (const auto &[label, name] : boxes) {
        // Only the admin percent box can be typed in; every other totals box is read-only and is
        // later reached by object name through setBoxText and boxText.
        QLineEdit *e = QLatin1String(name) == QLatin1String("edtPercAdmin") ? edit(totals_, name, false) : readOnlyEdit(totals_, name);
        e->setAlignment(Qt::AlignRight);
        e->setFixedWidth(115);
        tg->addWidget(new QLabel(QString::fromUtf8(label), totals_), 0, i);
        tg->addWidget(e, 1, i);
        ++i;
    }
    adminPercent_ = totals_->findChild<QLineEdit *>(QStringLiteral("edtPercAdmin"));
    // Digits and commas only, so the percent is typed with a decimal comma; it starts at "0".
    adminPercent_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]*")), adminPercent_));
    adminPercent_->setText(QStringLiteral("0"));
    layout->addWidget(totals_);

    progress_ = new QProgressBar(c);
    progress_->setObjectName(QStringLiteral("pbProgresso"));
    // A 0..1 range with value 0 is the resting state; importPeriod switches to 0..0 (a busy bar)
    // until the first progress step.
    progress_->setRange(0, 1);
    progress_->setValue(0);
    progress_->setMaximumHeight(14);
    progress_->setTextVisible(false);
    layout->addWidget(progress_);

    connect(type_, &QButtonGroup::idClicked, this, &Tfrm_comissao::typeChanged);
    connect(company_, &QLineEdit::editingFinished, this, &Tfrm_comissao::companyLeft);
    connect(find, &QPushButton::clicked, this, &Tfrm_comissao::search);
    connect(apply, &QPushButton::clicked, this, &Tfrm_comissao::applyCommission);
    connect(receipt, &QPushButton::clicked, this, &Tfrm_comissao::printReceipt);
    connect(import, &QPushButton::clicked, this, &Tfrm_comissao::importSales);
    connect(calculate_, &QPushButton::clicked, this, &Tfrm_comissao::calculate);
    connect(balance_, &QPushButton::clicked, this, &Tfrm_comissao::printBalance);
    connect(ila, &QPushButton::clicked, this, &Tfrm_comissao::applyIla);
    connect(remove, &QPushButton::clicked, this, &Tfrm_comissao::remove);
    connect(saveButton, &QPushButton::clicked, this, &Tfrm_comissao::save);
    // Header clicks reload the list through logic_.sortedBy instead of sorting the view locally.
    connect(view_->horizontalHeader(), &QHeaderView::sectionClicked, this, &Tfrm_comissao::sortByColumn);

    // Company "1" and type 1 make the vehicle box the only enabled code box at start; the company
    // name is looked up on first show.
    company_->setText(QStringLiteral("1"));
    typeChanged(1);
    setView(ctx_.session.commissionMode);
    resize(1280, 720);
}

// shown_ limits the table upgrade and company lookup to the first show; later shows only run the
// base handler.
void Tfrm_comissao::showEvent(QShowEvent *event)
{
    ui::Tfrm_modelo_janela::showEvent(event);
    if (shown_) return;
    shown_ = true;
    logic_.upgradeTable();
    companyLeft();
}

void Tfrm_comissao::setView(const QString &mode)
{
    // Every mode other than "2" is the closing view, which shows closingOnly columns, the totals
    // panel and the calculate and balance buttons.
    closing_ = mode != QLatin1String("2");
    for (int col = 0; col < CommissionColumnCount; ++col)
        if (commissionColumns()[col].closingOnly) view_->setColumnHidden(col, !closing_);
    totals_->setVisible(closing_);
    calculate_->setVisible(closing_);
    balance_->setVisible(closing_);
}

void Tfrm_comissao::typeChanged(int id)
{
    QLineEdit *const boxes[] = {bankCode_, vehicleText_, sellerCode_};
    for (int i = 0; i < 3; ++i) {
        // Only the box of the checked type stays enabled; the others are cleared, so switching
        // type drops their codes.
        boxes[i]->setEnabled(i == id);
        if (i != id) boxes[i]->clear();
    }
}

void Tfrm_comissao::setSearchType(SearchType type, const QString &code)
{
    // int(type) must be 0..2 to match the button ids and the boxes array; another value indexes
    // out of range.
    const int id = int(type);
    type_->button(id)->setChecked(true);
    typeChanged(id);
    QLineEdit *const boxes[] = {bankCode_, vehicleText_, sellerCode_};
    boxes[id]->setText(code);
}

void Tfrm_comissao::companyLeft()
{
    ui::guarded(ctx_, [&] { companyName_->setText(logic_.companyName(company_->text())); });
}

void Tfrm_comissao::setPeriod(const QString &from, const QString &to)
{
    from_->setText(from);
    to_->setText(to);
}

ClosingSearch Tfrm_comissao::searchParams() const
{
    ClosingSearch s;
    s.company = company_->text();
    s.from = from_->text();
    s.to = to_->text();
    // checkedId is -1 when no button is checked, which qMax turns into 0, a bank search.
    s.type = SearchType(qMax(0, type_->checkedId()));
    // Only the code box of the chosen type is sent; the other two are ignored even if filled.
    s.code = s.type == SearchType::Banco ? bankCode_->text() : s.type == SearchType::Veiculo ? vehicleText_->text() : sellerCode_->text();
    return s;
}

QString Tfrm_comissao::boxText(const char *name) const
{
    // Searches descendants by object name; an unknown name gives empty text.
    const auto *e = findChild<QLineEdit *>(QLatin1String(name));
    return e ? e->text() : QString();
}

void Tfrm_comissao::setBoxText(const char *name, const QString &text)
{
    if (auto *e = findChild<QLineEdit *>(QLatin1String(name))) e->setText(text);
}

bool Tfrm_comissao::reopen(const ListQuery &query, qint64 ficha)
{
    // On a database error the message is shown and false returned, leaving the previous list,
    // query_ and count untouched.
    try {
        CommissionList list = logic_.open(query);
        model_->setList(std::move(list));
    } catch (const data::DbError &) {
        ctx_.messages->error(QStringLiteral("Erro na function abrir_comissao - linha 400 frm_comissao !"));
        return false;
    }
    query_ = query;
    hasQuery_ = true;
    count_->setText(QString::number(model_->rowCount()));
    int row = 0;
    // ficha 0 asks for no particular row; with a ficha the last matching row wins, and when none
    // matches the selection goes to row 0.
    if (ficha)
        for (int r = 0; r < model_->rowCount(); ++r)
            if (model_->list().rows[r].row.ficha == ficha) row = r;
    if (model_->rowCount() > 0) view_->setCurrentIndex(model_->index(row, 0));
    return true;
}

bool Tfrm_comissao::search()
{
    std::optional<ListQuery> q;
    // A guarded failure or a nullopt query (searchQuery gave no query) stops before any reload.
    if (!ui::guarded(ctx_, [&] { q = logic_.searchQuery(searchParams()); }) || !q) return false;
    return reopen(*q);
}

void Tfrm_comissao::sortByColumn(int column)
{
    if (!hasQuery_) return;
    // On success query_ becomes the sorted query, so later reloads keep the order; if the sorted
    // reload fails, the previous query is loaded again.
    const auto sorted = logic_.sortedBy(query_, column);
    if (!sorted) return;   // the list stays in its order
    if (!reopen(*sorted, currentFicha())) reopen(query_);
}

qint64 Tfrm_comissao::currentFicha() const
{
    const QModelIndex i = view_->currentIndex();
    // 0 means no current row, and callers treat 0 as nothing selected.
    if (!i.isValid() || i.row() >= model_->rowCount()) return 0;
    return model_->list().rows[i.row()].row.ficha;
}

// Goes through setData just as typing does, so unchanged text returns false and nothing is
// written.
bool Tfrm_comissao::typeCell(int row, int column, const QString &text)
{
    return model_->setData(model_->index(row, column), text, Qt::EditRole);
}

void Tfrm_comissao::importSales()
{
    Tfrm_par_import_comissao dialog(*ctx_.messages, this);
    // A cancelled parameters dialog imports nothing.
    if (dialog.exec() != QDialog::Accepted) return;
    importPeriod(dialog.from(), dialog.to());
}

void Tfrm_comissao::importPeriod(const QDate &from, const QDate &to)
{
    // the import reads and writes on a connection of its own in a worker
    // thread; the bar advances one step per ficha
    ImportResult result;
    // The worker context gets its own Database built from the same settings and shares the clock;
    // its other members stay default.
    ui::AppContext worker;
    worker.store = std::make_unique<data::Database>(ctx_.store->settings());
    worker.clock = ctx_.clock;
    progress_->setRange(0, 0);
    progress_->setValue(0);
    // The QPointer makes a queued step do nothing if the bar has been destroyed; progress goes
    // through onUi instead of the worker touching the widget.
    QPointer<QProgressBar> bar(progress_);
    const QString failure = ui::runAndWait(content(), [&](const ui::UiStep &onUi) {
        result = CommissionImport(worker).run(from, to, [&](int done, int total) {
            onUi([bar, done, total] {
                if (!bar) return;
                bar->setRange(0, total);
                bar->setValue(done);
            });
        });
    });
    // A failure text resets the bar and reports it; the list is not reloaded.
    if (!failure.isEmpty()) {
        progress_->setRange(0, 1);
        progress_->setValue(0);
        ctx_.messages->error(failure);
        return;
    }
    // Each ficha failure is its own error message and the log lines form one warning; then the
    // period boxes take the import range and the list reloads with that period's query before the
    // success message.
    for (const QString &f : std::as_const(result.failures)) ctx_.messages->error(f);
    if (!result.log.isEmpty()) ctx_.messages->warning(result.log.join(u'\n'));
    setPeriod(from.toString(QStringLiteral("dd/MM/yyyy")), to.toString(QStringLiteral("dd/MM/yyyy")));
    reopen(CommissionClosing::periodQuery(from, to));
    ctx_.messages->info(QStringLiteral("Importação feita com sucesso."));
}

void Tfrm_comissao::applyCommission()
{
    bool done = false;
    // logic_ decides and gives its own messages; only on success is the amount box cleared and the
    // search run again.
    if (!ui::guarded(ctx_, [&] { done = logic_.applyCommission(searchParams(), sellerCode_->text(), commission_->text()); }) ||
        !done)
        return;
    commission_->clear();
    search();
}

void Tfrm_comissao::applyIla()
{
    std::optional<int> changed;
    // nullopt means nothing was applied; otherwise the list reloads keeping the current ficha
    // selected.
    if (!ui::guarded(ctx_, [&] { changed = logic_.applyIla(searchParams(), model_->list().rows); }) || !changed) return;
    if (hasQuery_) reopen(query_, currentFicha());
}

bool Tfrm_comissao::calculate()
{
    std::optional<CommissionTotals> t;
    const int rows = model_->rowCount();
    // qMax(1, rows) keeps an empty list from a 0..0 busy bar; the bar jumps straight to full when
    // the totals arrive.
    progress_->setRange(0, qMax(1, rows));
    progress_->setValue(0);
    // The admin percent goes to totals as typed, with its decimal comma.
    if (!ui::guarded(ctx_, [&] { t = logic_.totals(searchParams(), model_->list().rows, adminPercent_->text()); }) || !t) return false;
    progress_->setValue(qMax(1, rows));
    // Each total is written formatted with formatMoney into its box, found by object name.
    setBoxText("edtTotalCompra", formatMoney(t->purchase));
    setBoxText("edtTotalVenda", formatMoney(t->sale));
    setBoxText("edtTotalDespesa", formatMoney(t->expenses));
    setBoxText("edtTotalComissao", formatMoney(t->commission));
    setBoxText("edtTotalRetorno", formatMoney(t->returns));
    setBoxText("edtLucroBruto", formatMoney(t->grossProfit));
    setBoxText("edtTotalBonus", formatMoney(t->bonus));
    setBoxText("edtTotalAdmin", formatMoney(t->admin));
    setBoxText("edtTotalLiquido", formatMoney(t->net));
    return true;
}

void Tfrm_comissao::remove()
{
    const qint64 ficha = currentFicha();
    // With no current row nothing is deleted and no message shown.
    if (!ficha) return;
    bool removed = false;
    if (!ui::guarded(ctx_, [&] { removed = logic_.remove(ficha); }) || !removed) return;
    // A current ficha means a list was loaded, so query_ is already set here.
    reopen(query_);
    ctx_.messages->info(QStringLiteral("Dados deletados com sucesso !"));
}

void Tfrm_comissao::save()
{
    // Moving focus to the view commits an open cell editor before the record is read.
    view_->setFocus();   // a cell being typed goes in first
    const qint64 ficha = currentFicha();
    // With no current row nothing is posted, but the list is still reloaded and the success
    // message shown.
    if (ficha) {
        const CommissionRecord &rec = model_->list().rows[view_->currentIndex().row()];
        if (!ui::guarded(ctx_, [&] { logic_.post(rec); })) return;
    }
    // The reload keeps the same ficha selected; a failed reload skips the success message.
    if (hasQuery_ && !reopen(query_, ficha)) return;
    ctx_.messages->info(QStringLiteral("Dados salvos com sucesso !"));
}

std::unique_ptr<Trel_total_comissoes> Tfrm_comissao::balanceReport() const
{
    // The report takes the boxes' shown text, so it reflects the last calculate, or whatever the
    // boxes hold before one.
    BalanceTotals t{boxText("edtTotalCompra"),  boxText("edtTotalVenda"),   boxText("edtTotalComissao"),
                    boxText("edtTotalBonus"),   boxText("edtTotalDespesa"), boxText("edtTotalRetorno"),
                    boxText("edtPercAdmin"),    boxText("edtTotalAdmin"),   boxText("edtTotalLiquido")};
    return std::make_unique<Trel_total_comissoes>(company_->text(), companyName_->text(), model_->list().rows, t,
                                                  ui::reportEnvironment(ctx_));
}

void Tfrm_comissao::printBalance()
{
    try {
        // Any std::exception from building or previewing the report becomes a message instead of
        // leaving the slot.
        balanceReport()->preview(this);
    } catch (const std::exception &) {
        ctx_.messages->error(QStringLiteral("Problemas com abertura deste relatório, informe ao Varno !"));
    }
}

std::unique_ptr<Trel_comissao_vendedor1> Tfrm_comissao::receiptReport()
{
    QDate from, to;
    // readPeriod gives the message passed here when the period cannot be read, and the receipt is
    // dropped.
    if (!logic_.readPeriod(searchParams(), &from, &to, QStringLiteral("Favor preencher o período para gerar este relatório !")))
        return nullptr;
    // A receipt needs a seller code; the trimmed code is read as a number below.
    if (sellerCode_->text().trimmed().isEmpty()) {
        ctx_.messages->warning(QStringLiteral("Favor preencher o código do vendedor !"));
        return nullptr;
    }
    std::unique_ptr<Trel_comissao_vendedor1> report;
    // A failure inside guarded leaves report null, so printReceipt returns without previewing.
    ui::guarded(ctx_, [&] {
        const SellerReceipt r = loadSellerReceipt(*ctx_.store, sellerCode_->text().trimmed().toLongLong(), from, to,
                                                  ctx_.clock->today(), model_->list().rows);
        report = std::make_unique<Trel_comissao_vendedor1>(r, ui::reportEnvironment(ctx_));
    });
    return report;
}

void Tfrm_comissao::printReceipt()
{
    auto report = receiptReport();
    if (!report) return;
    try {
        report->preview(this);
    } catch (const std::exception &) {
        ctx_.messages->error(QStringLiteral("Problemas com abertura deste relatório, informe ao Varno !"));
    }
}

} // namespace zol::commission
