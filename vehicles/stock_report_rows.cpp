/*
 * Reads a list's rows straight from the database into report table data, and shortens year pairs
 * for display.
 */
#include "vehicles/stock_report_rows.h"

#include "common/money.h"
#include "data/database.h"
#include "reports/report_error.h"

namespace zol::vehicles {

QString shortYears(const QString &made, const QString &model)
{
    // Each year is trimmed first; "2019" and "2020" give "19/20", and a value shorter than two
    // characters is kept whole.
    return made.trimmed().right(2) + u'/' + model.trimmed().right(2);
}

reports::TableData stockQueryRows(data::Database &store, const StockQuery &list, const QStringList &columns)
{
    data::Transaction t(store);
    data::Query q(t, list.sql(), QStringLiteral("lista de fichas"));
    for (auto it = list.binds.begin(); it != list.binds.end(); ++it) q.bind(it.key(), it.value());
    q.exec();
    QList<int> index;
    // Every requested column is resolved before any row is read; an unknown name aborts with
    // ReportError.
    for (const QString &c : columns) {
        index << q.columnIndex(c);
        if (index.last() < 0) throw reports::ReportError(QStringLiteral("Coluna desconhecida na lista: ") + c);
    }
    const int plateColumn = q.columnIndex(QStringLiteral("TFA_PLACA"));
    reports::TableData rows(columns);
    while (q.next()) {
        // The plate digit filter runs on the fetched rows: with digit 7, plate "ABC1237 " is kept
        // after trimming.
        if (!list.plateFinalDigit.isEmpty() && !q.text(plateColumn).trimmed().endsWith(list.plateFinalDigit)) continue;
        QVariantList values;
        for (int i = 0; i < columns.size(); ++i) {
            const int c = index[i];
            if (columns[i] == QLatin1String("TFA_PRECO_SUGERIDO")) {
                values << QVariant::fromValue(Money::fromDouble(q.value(c).toDouble()));
            } else {
                values << q.text(c).trimmed();
            }
        }
        rows.addRow(values);
    }
    t.commit();
    return rows;
}

} // namespace zol::vehicles
