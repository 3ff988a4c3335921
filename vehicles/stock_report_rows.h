#pragma once
// The rows of the stock list's current list, read again from the database
// for the printouts that work on the list's statement rather than its grid.

#include "reports/data_source.h"
#include "vehicles/stock_query.h"

namespace zol::data {
class Database;
}

namespace zol::vehicles {

// Runs the list's statement and keeps the named columns, trimmed text
// (TFA_PRECO_SUGERIDO as Money). The IPVA lists' plate digit
// applies as in the grid.
reports::TableData stockQueryRows(data::Database &store, const StockQuery &list, const QStringList &columns);

// The last two digits of both years: "19/20".
QString shortYears(const QString &made, const QString &model);

} // namespace zol::vehicles
