#pragma once
// "Relatório de vendas simplificado": the stock list's rows with entry and
// sale dates, sale value and days in stock, and the total of the sales
// ("Impressões" → "Vendas Simplificado").

#include "reports/report.h"
#include "vehicles/stock_list.h"

namespace zol::vehicles {

class Trel_vendas_simplificado : public reports::Report {
public:
    // from and to: the stock list's period boxes as typed.
    Trel_vendas_simplificado(const QList<StockRow> &rows, const QString &from, const QString &to, reports::ReportEnvironment env = {});
    // "DPP": whole days from the entry date to the sale date ("dd/mm/yyyy");
    // 0 when either is missing or no date.
    static int daysToSale(const QString &entry, const QString &sale);
};

} // namespace zol::vehicles
