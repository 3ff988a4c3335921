#pragma once
// "Relação de Funcionários": the store's employees grouped by position, with
// the bonus of each position and of the store. The small, complete example
// of a report built on the engine (see docs/reports.md).

#include "reports/report.h"

namespace zol::data {
class Database;
}

namespace zol::reports {

class Trel_funcionarios : public Report {
public:
    // Reads FUNCIONARIO from the store database (one transaction) and builds
    // the report. Throws DbError when the database cannot be read.
    Trel_funcionarios(data::Database &store, const QString &storeName, ReportEnvironment environment = {});
    // The same report over rows already read (columns as readEmployees).
    Trel_funcionarios(TableData employees, const QString &storeName, ReportEnvironment environment = {});

    static TableData readEmployees(data::Database &store);

private:
    void build(const QString &storeName);
};

} // namespace zol::reports
