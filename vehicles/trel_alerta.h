#pragma once
// The two printouts of the alert list, one line per alerted record in the
// grid's order: "Pendência de Recibo" and "Pendência de Documento".

#include "reports/report.h"
#include "vehicles/alerts.h"

namespace zol::vehicles {

class Trel_alerta_recibo : public reports::Report {
public:
    Trel_alerta_recibo(const QList<AlertLine> &lines, reports::ReportEnvironment env);
};

class Trel_alerta_hist_doc : public reports::Report {
public:
    Trel_alerta_hist_doc(const QList<AlertLine> &lines, reports::ReportEnvironment env);
};

} // namespace zol::vehicles
