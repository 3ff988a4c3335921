#pragma once
// "Relatório de Nota Fiscal Paulista": the invoices of the NFP file of a
// period, with their count and totals.

#include "fiscal/balance_reports.h"
#include "reports/report.h"

namespace zol::fiscal {

class Trel_lista_nfp : public reports::Report {
public:
    Trel_lista_nfp(data::Database &store, const ReportPeriod &period, reports::ReportEnvironment env);
    Trel_lista_nfp(reports::TableData rows, const ReportPeriod &period, reports::ReportEnvironment env);
};

} // namespace zol::fiscal
