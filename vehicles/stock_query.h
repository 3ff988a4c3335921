#pragma once
// A list of fichas described as data: the conditions (fixed SQL fragments of
// this program with :named parameters), the values bound to them, and an
// order chosen from a fixed list. The statement is always built from the
// description, never by editing SQL text, so typed values cannot change it.

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>

namespace zol::vehicles {

struct StockQuery {
    enum class Kind { Stock, Sold, Bought };

    QStringList conditions;   // joined with " and "
    QVariantMap binds;
    QString orderKey;         // a key of orderColumns(), or empty
    Kind kind = Kind::Stock;
    // IPVA lists keep only the rows whose trimmed plate ends with this digit.
    QString plateFinalDigit;

    // The columns sorting may use, by the header of the list column.
    static const QList<QPair<QString, QString>> &orderColumns();
    static bool isSortable(const QString &header);
    // The base select of every list.
    static QString baseSelect();
    // The whole statement.
    QString sql() const;

    // Adds "(col = :p0 or col = :p1 ...)" for a list of values.
    void addAnyOf(const QString &column, const QString &paramPrefix, const QStringList &values);
};

} // namespace zol::vehicles
