/*
 * Builds the two windows that estimate a sale's taxes, cost and profit. CostEstimateWindow lays
 * out the purchase, expenses and sale boxes, the IRPJ check box with "Calcular", and the read-only
 * result boxes. Its calculate takes the purchase value from the subclass's purchase(), reads the
 * typed expenses and sale, passes them with the IRPJ choice and today's date to estimateCosts,
 * keeps the result and fills the result boxes. Tfrm_impostos_custo fills the inputs from the
 * ficha's cost basis, checks once after it is first shown that there is a sale value, and can post
 * the kept total tax as an expense. Tfrm_simulador_despesa reads the purchase value typed in its
 * box.
 */
#include "vehicles/tfrm_impostos_custo.h"

#include "common/money_text.h"
#include "ui/guarded.h"
#include "ui/key_filters.h"
#include "vehicles/window_helpers.h"

#include <QtCore/QTimer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

namespace zol::vehicles {

namespace {
// Makes a right-aligned amount box; only the editable boxes get the amount key filter, since the
// read-only result boxes are filled by code.
QLineEdit *amountBox(QWidget *parent, const char *name, bool readOnly)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setAlignment(Qt::AlignRight);
    e->setReadOnly(readOnly);
    e->setMinimumWidth(150);
    if (!readOnly) ui::AmountKeyFilter::install(e);
    return e;
}
} // namespace

// The form runs inputs, then the IRPJ row with "Calcular", then results; subclasses append their
// own rows through form(), so those rows land below "Lucro". costWithoutTax_ stays null unless
// withCostWithoutTax is set.
CostEstimateWindow::CostEstimateWindow(ui::AppContext &ctx, const QString &expensesCaption, bool withCostWithoutTax, QWidget *parent)
    : ui::Tfrm_modelo3(parent), ctx_(ctx)
{
    auto *layout = new QVBoxLayout(content());
    form_ = new QFormLayout;
    purchase_ = amountBox(content(), "edtValorCompra", false);
    expenses_ = amountBox(content(), "edtDespesas", false);
    sale_ = amountBox(content(), "edtValorVenda", false);
    form_->addRow(QStringLiteral("Valor da Compra"), purchase_);
    form_->addRow(expensesCaption, expenses_);
    form_->addRow(QStringLiteral("Valor da Venda"), sale_);
    irpj_ = new QCheckBox(QStringLiteral("Calcular IRPJ"), content());
    irpj_->setObjectName(QStringLiteral("cbIrpj"));
    auto *calc = detail::button(content(), QStringLiteral("sbCalcular"), QStringLiteral("Calcular"));
    auto *row = new QHBoxLayout;
    row->addWidget(irpj_);
    row->addStretch();
    row->addWidget(calc);
    form_->addRow(row);
    icms_ = amountBox(content(), "edtIcms", true);
    pis_ = amountBox(content(), "edtPis", true);
    cofins_ = amountBox(content(), "edtCofins", true);
    csll_ = amountBox(content(), "edtContribuicaoSocial", true);
    irpjValue_ = amountBox(content(), "edtIrpj", true);
    totalTax_ = amountBox(content(), "edtTotalImpostos", true);
    totalCost_ = amountBox(content(), "edtTotalCusto", true);
    profit_ = amountBox(content(), "edtLucro", true);
    form_->addRow(QStringLiteral("ICMS"), icms_);
    form_->addRow(QStringLiteral("PIS"), pis_);
    form_->addRow(QStringLiteral("Cofins"), cofins_);
    form_->addRow(QStringLiteral("Contribuição Social"), csll_);
    form_->addRow(QStringLiteral("IRPJ"), irpjValue_);
    form_->addRow(QStringLiteral("Total dos Impostos"), totalTax_);
    if (withCostWithoutTax) {
        costWithoutTax_ = amountBox(content(), "edtCustoSemImpostos", true);
        form_->addRow(QStringLiteral("Custo sem Impostos"), costWithoutTax_);
    }
    form_->addRow(QStringLiteral("Total do Custo"), totalCost_);
    form_->addRow(QStringLiteral("Lucro"), profit_);
    layout->addLayout(form_);
    connect(calc, &QPushButton::clicked, this, &CostEstimateWindow::calculate);
}

void CostEstimateWindow::calculate()
{
    // purchase() goes to the subclass: the ficha window's stored basis or the simulator's typed
    // box. The result is kept in estimate_, which stays empty until the first "Calcular", so
    // postTaxes can tell whether an estimate exists.
    const CostEstimate e = estimateCosts(purchase(), amountInBox(expenses_->text()), amountInBox(sale_->text()), irpj_->isChecked(),
                                         ctx_.clock->today());
    estimate_ = e;
    icms_->setText(formatCurrency(e.icms));
    pis_->setText(formatCurrency(e.pis));
    cofins_->setText(formatCurrency(e.cofins));
    csll_->setText(formatCurrency(e.csll));
    irpjValue_->setText(formatCurrency(e.irpj));
    totalTax_->setText(formatCurrency(e.totalTax));
    // The box exists only when the window was built with withCostWithoutTax, as the ficha window
    // is and the simulator is not.
    if (costWithoutTax_) costWithoutTax_->setText(formatCurrency(e.costWithoutTax));
    totalCost_->setText(formatCurrency(e.totalCost));
    profit_->setText(formatCurrency(e.profit));
}

// ------------------------------------------------------------------ cost totals

Tfrm_impostos_custo::Tfrm_impostos_custo(ui::AppContext &ctx, const CostContext &ficha, QWidget *parent)
    : CostEstimateWindow(ctx, QStringLiteral(" Despesas"), true, parent), logic_(ctx, ficha.ficha)
{
    setObjectName(QStringLiteral("Tfrm_impostos_custo"));
    setTitle(QStringLiteral("Totalizando Custos do Veículo"));
    setModal(true);
    auto *post = detail::button(content(), QStringLiteral("sbLancar"), QStringLiteral("Lança em Despesas"));
    form()->addRow(post);
    connect(post, &QPushButton::clicked, this, &Tfrm_impostos_custo::postTaxes);
    // purchase() returns basis_.purchase and ignores this box anyway, so it is locked to keep the
    // shown value equal to the one used.
    purchase_->setReadOnly(true);   // the ficha's purchase value is not open to estimates
    // If costBasis fails, the guard handles the error and basis_ keeps whatever it held before the
    // call, which the three boxes then show.
    ui::guarded(ctx_, [&] { basis_ = logic_.costBasis(); });
    purchase_->setText(formatMoney(basis_.purchase));
    expenses_->setText(formatMoney(basis_.expenses));
    sale_->setText(formatMoney(basis_.sale));
}

void Tfrm_impostos_custo::showEvent(QShowEvent *event)
{
    CostEstimateWindow::showEvent(event);
    // checked_ limits the sale check to the first show. The zero-delay timer runs it only after
    // the show has finished, so the warning and reject() happen on a window that is already on
    // screen rather than inside showEvent.
    if (!checked_) {
        checked_ = true;
        QTimer::singleShot(0, this, [this] { checkSaleValue(); });
    }
}

bool Tfrm_impostos_custo::checkSaleValue()
{
    // A zero sale value gives the warning and closes the window as rejected.
    if (!basis_.sale.isZero()) return true;
    ctx_.messages->warning(QStringLiteral("Opa, veículo sem valor de venda !"));
    reject();
    return false;
}

void Tfrm_impostos_custo::postTaxes()
{
    // Without a prior "Calcular" there is no estimate, and a default Money is posted.
    const Money taxes = estimate() ? estimate()->totalTax : Money();
    // The window closes only when the guarded post succeeds; on failure it stays open with its
    // values.
    if (ui::guarded(ctx_, [&] { logic_.postTaxes(taxes); })) accept();
}

// ------------------------------------------------------------------ simulator

Tfrm_simulador_despesa::Tfrm_simulador_despesa(ui::AppContext &ctx, QWidget *parent)
    : CostEstimateWindow(ctx, QStringLiteral("Total das Despesas"), false, parent)
{
    setObjectName(QStringLiteral("Tfrm_simulador_despesa"));
    setTitle(QStringLiteral("Simulador de Custos"));
}

// Read again on each "Calcular", so whatever was typed last is what gets estimated.
Money Tfrm_simulador_despesa::purchase() const { return amountInBox(purchase_->text()); }

} // namespace zol::vehicles
