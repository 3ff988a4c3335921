#pragma once
// "Balanço - Nota Fiscal de Entrada": the stays opened in a period (all of
// them, or only those still in stock) and the total of their entry values.

#include "fiscal/balance_reports.h"
#include "reports/report.h"

namespace zol::fiscal {

class Trel_balanco_nf_entrada : public reports::Report {
public:
    Trel_balanco_nf_entrada(data::Database &store, const ReportPeriod &period, const PossessorFilter &filter, bool pendingOnly,
                            reports::ReportEnvironment env);
    Trel_balanco_nf_entrada(reports::TableData rows, const ReportPeriod &period, bool pendingOnly,
                            reports::ReportEnvironment env);
};

} // namespace zol::fiscal
