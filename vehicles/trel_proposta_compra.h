#pragma once
// "Proposta de Compra de Veículo": what the buyer signs before the sale,
// printed from the sale window ("Propósta") with what it shows.

#include "reports/report.h"
#include "vehicles/deal_print_data.h"

namespace zol::vehicles {

class Trel_proposta_compra : public reports::Report {
public:
    explicit Trel_proposta_compra(const DealPrintData &data, reports::ReportEnvironment env = {});
};

} // namespace zol::vehicles
