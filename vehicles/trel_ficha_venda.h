#pragma once
// "Relatório - Ficha de Venda": the sale sheet of a ficha, the twin of the
// purchase sheet, printed from the sale window with what it shows.

#include "reports/report.h"
#include "vehicles/deal_print_data.h"

namespace zol::vehicles {

class Trel_ficha_venda : public reports::Report {
public:
    explicit Trel_ficha_venda(const DealPrintData &data, reports::ReportEnvironment env = {});
};

} // namespace zol::vehicles
