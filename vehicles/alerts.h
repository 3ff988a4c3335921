#pragma once
// The alert list: every receipt and document line whose alert is still on,
// across all fichas, in the order the user chose by clicking a column title.

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace zol::data {
class Database;
}

namespace zol::vehicles {

enum class AlertGrid { Receipt, Document };

struct AlertLine {
    qint64 id = 0;
    qint64 ficha = 0;
    QString plate;
    QDate date;
    int order = 0;      // documents only
    QString text;
    QString user;
    bool alert = false;
    QDate agenda;       // documents only
};

// The grids' columns, in the order they are shown.
QStringList alertColumnTitles(AlertGrid grid);

// The field a click on a column title sorts by; nothing for a column that
// cannot be sorted (the receipts' plate, which comes from another table) or
// an index outside the grid.
std::optional<QString> alertSortField(AlertGrid grid, int column);

// The grid's cells of one line, in column order (the alert column is empty:
// it is drawn as a check box).
QStringList alertCells(AlertGrid grid, const AlertLine &line);
int alertFlagColumn(AlertGrid grid);

// The lines whose alert is on, ordered by the given column (nullopt: the
// grid's own order — receipts by ficha and date, documents by ficha and
// order). A column that cannot be sorted keeps the grid's own order.
QList<AlertLine> listAlerts(data::Database &store, AlertGrid grid, std::optional<int> sortColumn = std::nullopt);

} // namespace zol::vehicles
