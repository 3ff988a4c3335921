/*
 * Lists financed sales through FinancingReturns, either for a period and bank or for one plate
 * alone; showList puts each result into the grid and the totals boxes. The first showEvent
 * upgrades the table and fills the bank box once. A double click opens Tfrm_zuzodo_lancamentos
 * modally for the row's ficha and then repeats the period search. report copies the grid's titles
 * and cells as they stand, so printing shows whatever list was last displayed.
 */
#include "commission/tfrm_zuzodo_financiamento.h"

#include "commission/tfrm_zuzodo_lancamentos.h"
#include "commission/trel_zuzodo_proprio.h"
#include "common/money_text.h"
#include "ui/app_context.h"
#include "ui/grid.h"
#include "ui/guarded.h"
#include "ui/input_edits.h"
#include "ui/report_environment.h"
#include "vehicles/window_helpers.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace zol::commission {

using vehicles::detail::button;

namespace {

// Date picker with a calendar popup in day/month/year form, used for both bounds of the period.
QDateEdit *picker(QWidget *parent, const char *name)
{
    auto *d = new QDateEdit(parent);
    d->setObjectName(QLatin1String(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return d;
}

// Read-only, right-aligned box for a total; only showList writes to these boxes.
QLineEdit *totalBox(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(130);
    return e;
}

} // namespace

Tfrm_zuzodo_financiamento::Tfrm_zuzodo_financiamento(ui::AppContext &ctx, QWidget *parent)
    : ui::Tfrm_modelo_janela(parent), ctx_(ctx), logic_(ctx)
{
    setObjectName(QStringLiteral("Tfrm_zuzodo_financiamento"));
    setWindowTitle(QStringLiteral("Zuzodo"));
    setTitle(QStringLiteral("Zuzodo - Financiamentos"));
    auto *layout = new QVBoxLayout(content());

    auto *parameters = new QGroupBox(QStringLiteral(" Parâmetros "), content());
    parameters->setObjectName(QStringLiteral("gbParametros"));
    auto *pl = new QHBoxLayout(parameters);
    from_ = picker(parameters, "dtpInicio");
    to_ = picker(parameters, "dtpFim");
    bank_ = new QComboBox(parameters);
    bank_->setObjectName(QStringLiteral("cbBanco"));
    bank_->setMinimumWidth(160);
    plate_ = new ui::PlateEdit(parameters);
    plate_->setObjectName(QStringLiteral("edtPlaca"));
    plate_->setMaximumWidth(100);
    auto *find = button(parameters, QStringLiteral("sbPesquisar"), QStringLiteral("Pesquisar"));
    find->setToolTip(QStringLiteral("Pesquisar o período"));
    auto *findPlate = button(parameters, QStringLiteral("sbPesquisarPlaca"), QStringLiteral("Pesquisar Placa"));
    findPlate->setToolTip(QStringLiteral("Pesquisar a placa"));
    auto *printButton = button(parameters, QStringLiteral("sbImprimir"), QStringLiteral("Imprimir"));
    printButton->setToolTip(QStringLiteral("Imprimir"));
    pl->addWidget(new QLabel(QStringLiteral("Filtrar à partir da data"), parameters));
    pl->addWidget(from_);
    pl->addWidget(new QLabel(QStringLiteral("até a data"), parameters));
    pl->addWidget(to_);
    pl->addWidget(new QLabel(QStringLiteral("Banco"), parameters));
    pl->addWidget(bank_);
    pl->addWidget(find);
    pl->addSpacing(12);
    pl->addWidget(new QLabel(QStringLiteral("Placa"), parameters));
    pl->addWidget(plate_);
    pl->addWidget(findPlate);
    pl->addStretch();
    pl->addWidget(printButton);
    layout->addWidget(parameters);

    auto *listBox = new QGroupBox(QStringLiteral(" Lista de Financiamentos (Duplo click para abrir) "), content());
    listBox->setObjectName(QStringLiteral("gbLista"));
    auto *ll = new QVBoxLayout(listBox);
    grid_ = new ui::Grid(listBox);
    grid_->setObjectName(QStringLiteral("sgFinanciamentos"));
    // Column order matters: openRow reads the ficha from column 0 and passes column 19 ("TT
    // Recebido", the twentieth entry) to the entry window. Reordering these columns changes what
    // openRow reads and what the entry window receives.
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    grid_->setColumns({{QStringLiteral("ID da ficha"), 60, right},
                       {QStringLiteral("Cliente"), 200},
                       {QStringLiteral("Data da Venda"), 80},
                       {QStringLiteral("Placa"), 80},
                       {QStringLiteral("Banco"), 100},
                       {QStringLiteral("Data do Financ."), 100},
                       {QStringLiteral("Vlr. Financiado"), 100, right},
                       {QStringLiteral("Prazo"), 50},
                       {QStringLiteral("Qtde."), 50, right},
                       {QStringLiteral("Valor"), 80, right},
                       {QStringLiteral("Data 1ª Parcela"), 100},
                       {QStringLiteral("Tabela Banco"), 80},
                       {QStringLiteral("R"), 30, right},
                       {QStringLiteral("R Bruto"), 80, right},
                       {QStringLiteral("R Liquido"), 80, right},
                       {QStringLiteral("Plus"), 40, right},
                       {QStringLiteral("Plus Bruto"), 80, right},
                       {QStringLiteral("Plus Liquido"), 80, right},
                       {QStringLiteral("ILA"), 50, right},
                       {QStringLiteral("TT Recebido"), 80, right}});
    ll->addWidget(grid_, 1);
    layout->addWidget(listBox, 1);

    auto *totals = new QHBoxLayout;
    count_ = new QLabel(QStringLiteral("Total de Registros: "), content());
    count_->setObjectName(QStringLiteral("lblTotalRegistros"));
    totalFinanced_ = totalBox(content(), "edtTotalFinanciado");
    totalPlus_ = totalBox(content(), "edtTotalPlusLiquido");
    totalReturn_ = totalBox(content(), "edtTotalRetornoLiquido");
    totals->addWidget(count_);
    totals->addStretch();
    totals->addWidget(new QLabel(QStringLiteral("Total Financiado"), content()));
    totals->addWidget(totalFinanced_);
    totals->addWidget(new QLabel(QStringLiteral("Total Plus Líquido"), content()));
    totals->addWidget(totalPlus_);
    totals->addWidget(new QLabel(QStringLiteral("Total Retorno Líquido"), content()));
    totals->addWidget(totalReturn_);
    layout->addLayout(totals);

    connect(find, &QPushButton::clicked, this, &Tfrm_zuzodo_financiamento::search);
    connect(findPlate, &QPushButton::clicked, this, &Tfrm_zuzodo_financiamento::searchPlate);
    connect(printButton, &QPushButton::clicked, this, &Tfrm_zuzodo_financiamento::print);
    // cellDoubleClicked also carries the column, but only the row is used, so a double click
    // anywhere on a row opens it.
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row) { openRow(row); });
    resize(1180, 600);
}

QLineEdit *Tfrm_zuzodo_financiamento::plateBox() const { return plate_; }

void Tfrm_zuzodo_financiamento::showEvent(QShowEvent *event)
{
    ui::Tfrm_modelo_janela::showEvent(event);
    // shown_ makes the setup below run on the first show only, so hiding and reshowing the window
    // keeps the chosen dates and bank.
    if (shown_) return;
    shown_ = true;
    // The table upgrade runs before the bank names are read from it.
    ui::guarded(ctx_, [&] { logic_.upgradeTable(); });
    const QDate today = ctx_.clock->today();
    from_->setDate(today);
    to_->setDate(today);
    bank_->clear();
    // The all-banks item is index 0 and is selected at the end of this method. Until the user
    // picks a bank, search therefore passes kAllBanks as the bank text.
    bank_->addItem(kAllBanks);
    ui::guarded(ctx_, [&] { bank_->addItems(logic_.bankNames()); });
    bank_->setCurrentIndex(0);
}

void Tfrm_zuzodo_financiamento::showList(const FinancingList &list, bool allTotals)
{
    grid_->clearRows();
    for (const QStringList &row : list.rows) grid_->addRow(row);
    // The count is the number of rows returned, e.g. 14 rows give "Total de Registros: 14".
    count_->setText(QStringLiteral("Total de Registros: ") + QString::number(list.rows.size()));
    totalFinanced_->setText(formatMoney(list.financed));
    // A plate search passes allTotals false, which blanks the plus and return totals while the
    // financed total is still shown.
    totalPlus_->setText(allTotals ? formatMoney(list.plusNet) : QString());
    totalReturn_->setText(allTotals ? formatMoney(list.returnNet) : QString());
}

void Tfrm_zuzodo_financiamento::search()
{
    // Dates, bank and the plate box's contents all go to FinancingReturns::search, and every total
    // is shown.
    ui::guarded(ctx_, [&] { showList(logic_.search(from_->date(), to_->date(), bank_->currentText(), plate_->plate()), true); });
}

void Tfrm_zuzodo_financiamento::searchPlate()
{
    ui::guarded(ctx_, [&] {
        // When searchPlate yields nothing, showList is not called and the grid keeps its previous
        // list unchanged.
        if (const auto list = logic_.searchPlate(plate_->plate())) showList(*list, false);
    });
}

void Tfrm_zuzodo_financiamento::openRow(int row)
{
    // An out-of-range row and a blank ficha cell both give an empty ficha, which shows the warning
    // instead of opening. For example, row 3 of a two-row grid ends up here.
    const QString ficha = row >= 0 && row < grid_->rowCount() ? grid_->cell(row, 0).trimmed() : QString();
    if (ficha.isEmpty()) {
        ctx_.messages->warning(QStringLiteral("Execute a pesquisa primeiro, depois de duplo click no registro desejado !"));
        return;
    }
    {
        // The inner block destroys the entry window as soon as exec returns, before the list is
        // searched again. toLongLong gives 0 for a ficha cell that is not a number.
        Tfrm_zuzodo_lancamentos entry(ctx_, ficha.toLongLong(), grid_->cell(row, 19), this);
        entry.exec();
    }
    // the entry closed: the list shows what it saved
    search();
}

QString Tfrm_zuzodo_financiamento::countText() const { return count_->text(); }

QStringList Tfrm_zuzodo_financiamento::totals() const
{
    return {totalFinanced_->text(), totalPlus_->text(), totalReturn_->text()};
}

// Every header title and every cell is copied as text, empty ones included. totals() supplies
// financed, plus and return in that order; the last two are blank after a plate search.
std::unique_ptr<Trel_zuzodo_proprio> Tfrm_zuzodo_financiamento::report() const
{
    QStringList titles;
    for (int c = 0; c < grid_->columnCount(); ++c) titles << grid_->horizontalHeaderItem(c)->text();
    QList<QStringList> rows;
    for (int r = 0; r < grid_->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid_->columnCount(); ++c) cells << grid_->cell(r, c);
        rows << cells;
    }
    return std::make_unique<Trel_zuzodo_proprio>(from_->date(), to_->date(), titles, rows, totals(), ui::reportEnvironment(ctx_));
}

// The report exists only while preview runs; the unique_ptr frees it when print returns.
void Tfrm_zuzodo_financiamento::print() { report()->preview(this); }

} // namespace zol::commission
