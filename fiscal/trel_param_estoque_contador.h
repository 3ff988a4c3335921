#pragma once
// "Relatório do Estoque por Período": the vehicles in stock on a day by
// their entry notes, with the store logo, the total and the count.

#include "reports/data_source.h"
#include "reports/report.h"

#include <QtCore/QDate>

namespace zol::data {
class Database;
}

namespace zol::fiscal {

class Trel_param_estoque_contador : public reports::Report {
public:
    Trel_param_estoque_contador(data::Database &store, const QDate &day, const QString &dayText, reports::ReportEnvironment env);
    Trel_param_estoque_contador(reports::TableData rows, const QString &dayText, reports::ReportEnvironment env);
};

} // namespace zol::fiscal
