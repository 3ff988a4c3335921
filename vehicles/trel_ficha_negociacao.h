#pragma once
// "FICHA DE NEGOCIAÇÃO": the proposal's customer and vehicle with the
// deal's figures (purchase, sale, expenses, taxes and the result), printed
// from the sale window ("Negociação").

#include "reports/report.h"
#include "vehicles/deal_print_data.h"

namespace zol::vehicles {

class Trel_ficha_negociacao : public reports::Report {
public:
    explicit Trel_ficha_negociacao(const DealPrintData &data, reports::ReportEnvironment env = {});
};

} // namespace zol::vehicles
