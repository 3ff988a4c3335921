/*
 * Keeps rows from a query or a grid in memory and reads them by row index and field name. The
 * constructor builds an upper-case name index once. columnIndex tries the name as given, then
 * upper-cased, and throws ReportError when neither matches, so a misspelt field stops the report.
 */
#include "reports/data_source.h"

#include "data/database.h"
#include "reports/report_error.h"

namespace zol::reports {

DataSource::~DataSource() = default;

TableData::TableData(const QStringList &columns) : columns_(columns)
{
    // When two columns share a name, the later one overwrites the earlier in the index.
    for (int i = 0; i < columns_.size(); ++i) index_.insert(columns_[i].toUpper(), i);
}

void TableData::addRow(const QVariantList &values)
{
    rows_.append(values);
}

int TableData::columnIndex(const QString &field) const
{
    auto it = index_.constFind(field);
    if (it == index_.constEnd()) it = index_.constFind(field.toUpper());
    if (it == index_.constEnd())
        throw ReportError(QStringLiteral("O relatório não tem o campo \"%1\".").arg(field));
    return *it;
}

QVariant TableData::value(int row, const QString &field) const
{
    const int column = columnIndex(field);
    // The field is checked before the row, so an unknown field throws even for an out-of-range
    // row; an out-of-range row reads as null.
    if (row < 0 || row >= rows_.size()) return {};
    const QVariantList &values = rows_[row];
    return column < values.size() ? values[column] : QVariant();
}

TableData TableData::fromQuery(data::Query &query)
{
    QStringList columns;
    const int count = query.columnCount();
    for (int i = 0; i < count; ++i) columns << query.columnName(i);
    TableData table(columns);
    while (query.next()) {
        QVariantList values;
        values.reserve(count);
        for (int i = 0; i < count; ++i) values << query.value(i);
        table.addRow(values);
    }
    return table;
}

} // namespace zol::reports
