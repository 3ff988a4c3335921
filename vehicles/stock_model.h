#pragma once
// The rows of a stock list for a table view: texts, status colours and the
// columns to show. A model keeps 30,000 fichas light: nothing per cell.

#include "vehicles/stock_list.h"

#include <QtCore/QAbstractTableModel>

namespace zol::vehicles {

class StockModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // columns: indexes into the stock row's cells (all 23 when empty).
    explicit StockModel(QList<int> columns = {}, QObject *parent = nullptr);

    void setRows(QList<StockRow> rows);
    // Adds rows after the last (a list arriving in batches).
    void appendRows(QList<StockRow> rows);
    const QList<StockRow> &rows() const { return rows_; }
    const StockRow *row(int r) const { return r >= 0 && r < rows_.size() ? &rows_[r] : nullptr; }
    QString header(int column) const;
    int width(int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<int> columns_;
    QList<StockRow> rows_;
};

} // namespace zol::vehicles
