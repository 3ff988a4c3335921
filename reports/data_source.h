#pragma once
// The rows a report prints: one detail line per row, read by field name.

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

namespace zol::data {
class Query;
}

namespace zol::reports {

// Rows read by index, so that the engine can read them twice ("Página n de
// N" needs a layout pass) and a group footer can read the last row of its
// group.
class DataSource {
public:
    virtual ~DataSource();
    virtual int rowCount() const = 0;
    // Field names are case-insensitive. An unknown field throws ReportError:
    // a misspelt name must not print as an empty column.
    virtual QVariant value(int row, const QString &field) const = 0;
};

// Rows held in memory: what a window's grid shows, or the result of a query.
class TableData : public DataSource {
public:
    TableData() = default;
    explicit TableData(const QStringList &columns);

    // Values in column order; missing trailing values read as null.
    void addRow(const QVariantList &values);

    const QStringList &columns() const { return columns_; }
    int rowCount() const override { return int(rows_.size()); }
    QVariant value(int row, const QString &field) const override;

    // Reads every remaining row of an executed select, all its columns.
    static TableData fromQuery(data::Query &query);

private:
    int columnIndex(const QString &field) const;

    QStringList columns_;
    QHash<QString, int> index_;   // upper-case name → column
    QList<QVariantList> rows_;
};

} // namespace zol::reports
