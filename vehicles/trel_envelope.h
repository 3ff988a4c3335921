#pragma once
// The envelope of a ficha's papers: number, plate, group, the vehicle and
// its possessor, as the deal sheet shows them ("Envelope").

#include "reports/report.h"
#include "vehicles/deal_side.h"

namespace zol::vehicles {

class Trel_envelope : public reports::Report {
public:
    Trel_envelope(const FichaContext &ficha, const QString &group, const QString &possessor, reports::ReportEnvironment env = {});
};

} // namespace zol::vehicles
