#pragma once
// "Controle de IPVA": the stock list's current rows, in grid order, with each
// vehicle's IPVA state and RENAVAM.

#include "reports/report.h"
#include "vehicles/stock_list.h"

namespace zol::vehicles {

class Tfrm_ipva_rel_controle : public reports::Report {
public:
    Tfrm_ipva_rel_controle(const QList<StockRow> &rows, reports::ReportEnvironment env);

    // "2019" and "2020" → "19/20".
    static QString shortYears(const QString &made, const QString &model);
};

} // namespace zol::vehicles
