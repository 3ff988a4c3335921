#pragma once
// "Relatório das Contas a Pagar": the rows of the last payables search on A4
// landscape, under the search's entries, with the row count at the end.

#include "reports/report.h"

#include <QtCore/QList>
#include <QtCore/QStringList>

namespace zol::payables {

// The search window's entries printed in the heading.
struct PayablesReportHeading {
    QString from, to, status, account, category, creditor;
};

class Tfrm_contas_pagar_relatorio : public reports::Report {
public:
    // rows: the grid's rows without the "ID Pgto" column (17 cells each).
    Tfrm_contas_pagar_relatorio(const PayablesReportHeading &heading, const QList<QStringList> &rows,
                                reports::ReportEnvironment environment = {});

    // The 17 fields of the report's data set, in the grid's order.
    static const QStringList &fields();
};

} // namespace zol::payables
