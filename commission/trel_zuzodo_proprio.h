#pragma once
// "Zuzodo - Relatório de Retornos": the financed sales of the list window on
// A4 landscape, the grid's titles heading fourteen of its columns, one line
// per row, and the three totals.

#include "reports/report.h"

#include <QtCore/QList>
#include <QtCore/QStringList>

namespace zol::commission {

class Trel_zuzodo_proprio : public reports::Report {
public:
    // titles and rows: the list grid's twenty columns; totals: "Total
    // Financiado", "Total Plus Líquido", "Total Retorno Líquido" as shown.
    Trel_zuzodo_proprio(const QDate &from, const QDate &to, const QStringList &titles, const QList<QStringList> &rows,
                        const QStringList &totals, reports::ReportEnvironment environment = {});
};

} // namespace zol::commission
