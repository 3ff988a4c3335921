#pragma once
// "Balanço - Nota Fiscal de Saída": the stays closed in a period, the margin
// and ICMS of each, and the taxes on the positive margins.

#include "fiscal/balance_reports.h"
#include "reports/report.h"

namespace zol::fiscal {

class Trel_rel_balanco_nf : public reports::Report {
public:
    Trel_rel_balanco_nf(data::Database &store, const ReportPeriod &period, const PossessorFilter &filter,
                        reports::ReportEnvironment env);
    Trel_rel_balanco_nf(reports::TableData rows, const ReportPeriod &period, reports::ReportEnvironment env);

    const ExitBalanceTaxes &taxes() const { return taxes_; }

private:
    ExitBalanceTaxes taxes_;
};

} // namespace zol::fiscal
