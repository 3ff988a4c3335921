#pragma once
// "Custo do Veículo": purchase, expenses, cost, sale and profit of every ficha
// of the stock list's current list.

#include "reports/report.h"
#include "vehicles/stock_query.h"

namespace zol::data {
class Database;
}

namespace zol::vehicles {

class Trel_custos_veiculo : public reports::Report {
public:
    // Runs the list's statement; caption names the list ("Relatorio de: ").
    Trel_custos_veiculo(data::Database &store, const StockQuery &list, const QString &caption, reports::ReportEnvironment env);
    // The rows already read.
    Trel_custos_veiculo(reports::TableData rows, StockQuery::Kind kind, const QString &caption, reports::ReportEnvironment env);

    // One row per ficha of the list: ENTRADA (purchase date), MODELO, PLACA,
    // ANO ("19/20"), COR, COMPRA, DESPESA, VENDA (Money), ORIGEM, GRUPO.
    static reports::TableData readRows(data::Database &store, const StockQuery &list);
    // Profit is shown for lists of sold or bought vehicles only.
    static bool showsProfit(StockQuery::Kind kind) { return kind != StockQuery::Kind::Stock; }
};

} // namespace zol::vehicles
