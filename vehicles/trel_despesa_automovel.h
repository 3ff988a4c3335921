#pragma once
// "Relatório de Despesas do Automóvel": the expense sheet of a ficha, printed
// from the expense window.

#include "reports/report.h"
#include "vehicles/expenses.h"

namespace zol::data {
class Database;
}

namespace zol::vehicles {

class Trel_despesa_automovel : public reports::Report {
public:
    // Reads the ficha's expenses and purchase value.
    Trel_despesa_automovel(data::Database &store, const CostContext &ficha, reports::ReportEnvironment env);

private:
    void build(const CostContext &ficha, Money purchase);
};

} // namespace zol::vehicles
