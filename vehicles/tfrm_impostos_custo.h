#pragma once
// The estimate of a sale's taxes, cost and profit: "Totalizando Custos do
// Veículo" on the deal sheet's ficha (which can post the taxes as an
// expense) and the "Simulador de Custos" on typed values.

#include "vehicles/costs.h"
#include "vehicles/expenses.h"
#include "ui/window_templates.h"

#include <optional>

class QCheckBox;
class QFormLayout;
class QLineEdit;

namespace zol::vehicles {

// The boxes and "Calcular" both windows share.
class CostEstimateWindow : public ui::Tfrm_modelo3 {
    Q_OBJECT
public:
    // "Calcular": the estimate of the boxes, shown in the result boxes.
    void calculate();
    const std::optional<CostEstimate> &estimate() const { return estimate_; }

protected:
    CostEstimateWindow(ui::AppContext &ctx, const QString &expensesCaption, bool withCostWithoutTax, QWidget *parent);
    // The purchase value the estimate uses.
    virtual Money purchase() const = 0;
    QFormLayout *form() const { return form_; }

    ui::AppContext &ctx_;
    QLineEdit *purchase_, *expenses_, *sale_;

private:
    QFormLayout *form_;
    QCheckBox *irpj_;
    QLineEdit *icms_, *pis_, *cofins_, *csll_, *irpjValue_, *totalTax_, *costWithoutTax_ = nullptr, *totalCost_, *profit_;
    std::optional<CostEstimate> estimate_;
};

class Tfrm_impostos_custo : public CostEstimateWindow {
    Q_OBJECT
public:
    Tfrm_impostos_custo(ui::AppContext &ctx, const CostContext &ficha, QWidget *parent = nullptr);
    // A ficha without a sale value has nothing to estimate: the message, and
    // the window closes. False then.
    bool checkSaleValue();
    // "Lança em Despesas": the taxes as an "IMPOSTOS" expense (0 before
    // "Calcular"), then the window closes.
    void postTaxes();

protected:
    Money purchase() const override { return basis_.purchase; }
    void showEvent(QShowEvent *event) override;

private:
    ExpenseLogic logic_;
    CostBasis basis_;
    bool checked_ = false;
};

class Tfrm_simulador_despesa : public CostEstimateWindow {
    Q_OBJECT
public:
    explicit Tfrm_simulador_despesa(ui::AppContext &ctx, QWidget *parent = nullptr);

protected:
    Money purchase() const override;
};

} // namespace zol::vehicles
