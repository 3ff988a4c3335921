#pragma once
// "Relatório - Ficha de Compra": the purchase sheet of a ficha, printed from
// the entry window with what it shows and the deal sheet's vehicle.

#include "reports/report.h"
#include "vehicles/deal_side.h"

#include <QtCore/QStringList>

namespace zol::vehicles {

struct PurchaseSheet {
    FichaContext ficha;
    DealSide side;
    QStringList lines;   // the detail memo (DealSideLogic::purchaseSheetLines)
};

class Trel_ficha_compra : public reports::Report {
public:
    Trel_ficha_compra(const PurchaseSheet &sheet, reports::ReportEnvironment env = {});
};

} // namespace zol::vehicles
