#pragma once
// "Balanço de Vendas": the rows of the commission list on A4 landscape, one
// line per sale with its purchase, sale, expenses, seller's total, store's
// return, gross profit and balance, and the totals of the window's panel.

#include "commission/commission_closing.h"
#include "reports/report.h"

namespace zol::commission {

// The totals panel as shown ("1.234,56"; empty boxes print empty).
struct BalanceTotals {
    QString purchase, sale, commission, bonus, expenses, returns, adminPercent, admin, net;
};

class Trel_total_comissoes : public reports::Report {
public:
    Trel_total_comissoes(const QString &companyCode, const QString &companyName, const QList<CommissionRecord> &rows,
                         const BalanceTotals &totals, reports::ReportEnvironment environment = {});
};

// "R$ 1.234,56" of a panel box's text; empty for an empty box.
QString currencyOfBox(const QString &text);

} // namespace zol::commission
