#pragma once
// "Listagem de Veículos": the stock list's rows for the salesmen, in the
// grid's order ("Impressões" → "Vendedor").

#include "reports/report.h"
#include "vehicles/stock_list.h"

namespace zol::vehicles {

class Trel_listagem_veiculos : public reports::Report {
public:
    Trel_listagem_veiculos(const QList<StockRow> &rows, reports::ReportEnvironment env = {});
};

} // namespace zol::vehicles
