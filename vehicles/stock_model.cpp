/*
 * Presents stock rows to a table view through a column map, where each view column names a cell
 * index of a StockRow that supplies its text, header and width. Rows are replaced whole or
 * appended in batches. Cells outside the ficha column take the row's status colour as background.
 */
#include "vehicles/stock_model.h"

namespace zol::vehicles {

StockModel::StockModel(QList<int> columns, QObject *parent) : QAbstractTableModel(parent), columns_(std::move(columns))
{
    // No columns given means every stock column, in source order.
    if (columns_.isEmpty())
        for (int i = 0; i < StockColumnCount; ++i) columns_ << i;
}

void StockModel::setRows(QList<StockRow> rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

void StockModel::appendRows(QList<StockRow> rows)
{
    if (rows.isEmpty()) return;
    // New rows take the indexes after the current last: 10 rows plus a batch of 5 are announced as
    // rows 10 to 14.
    beginInsertRows({}, int(rows_.size()), int(rows_.size() + rows.size()) - 1);
    if (rows_.isEmpty()) rows_ = std::move(rows);
    else rows_.append(std::move(rows));
    endInsertRows();
}

QString StockModel::header(int column) const { return stockColumns().at(columns_.at(column)).header; }
int StockModel::width(int column) const { return stockColumns().at(columns_.at(column)).width; }

int StockModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(rows_.size()); }
int StockModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

QVariant StockModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid()) return {};
    const StockRow &r = rows_.at(index.row());
    const int source = columns_.at(index.column());
    // value() gives an empty text when a row has fewer cells than the column index.
    if (role == Qt::DisplayRole) return r.cells.value(source);
    if (role == Qt::BackgroundRole && source != ColFicha) {
        const QColor c = statusColour(r.status);
        if (c.isValid()) return c;
    }
    return {};
}

QVariant StockModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) return header(section);
    return {};
}

} // namespace zol::vehicles
