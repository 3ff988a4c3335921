#pragma once
// "Lista": the vehicles of the seller's list, one block per vehicle.

#include "reports/report.h"
#include "vehicles/stock_list.h"

namespace zol::vehicles {

class Tfrm_estoque_lista_vendedor : public reports::Report {
public:
    Tfrm_estoque_lista_vendedor(const QList<StockRow> &rows, const QString &storeName, reports::ReportEnvironment env);
};

} // namespace zol::vehicles
