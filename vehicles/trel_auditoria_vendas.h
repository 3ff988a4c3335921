#pragma once
// "Relatório das Vendas ": the vehicles of the stock list's current list,
// read again from its statement, with where they are and their group
// ("Impressões" → "Diretoria").

#include "reports/report.h"
#include "vehicles/stock_query.h"

namespace zol::data {
class Database;
}

namespace zol::vehicles {

class Trel_auditoria_vendas : public reports::Report {
public:
    Trel_auditoria_vendas(data::Database &store, const StockQuery &list, const QString &companyName,
                          reports::ReportEnvironment env = {});
    Trel_auditoria_vendas(reports::TableData rows, const QString &companyName, reports::ReportEnvironment env = {});
    // TAT_MARCA, TAT_MODELO, TFA_PLACA, TAT_COR, TAT_CHASSI, TFA_LOCAL, TFA_GRUPO.
    static const QStringList &columns();
};

} // namespace zol::vehicles
