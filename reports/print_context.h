#pragma once
// What an element sees while it is laid out or drawn: the current row, the
// page, the totals.

#include "common/money.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <functional>

namespace zol::reports {

namespace detail {
struct RunState;
}

class PrintContext {
public:
    explicit PrintContext(const detail::RunState &state) : s_(&state) {}

    // The current row: the detail row being printed; in a group footer the
    // last row of the group; in the summary the last row; -1 when there is
    // none (before the first row, or no data).
    int row() const;
    // 1 for the first detail row of the report, 2 for the next...
    int rowNumber() const;

    // Fields of the current row (null when there is no row).
    QVariant value(const QString &field) const;
    QString text(const QString &field) const;     // null → ""
    Money money(const QString &field) const;      // null → 0
    QDate date(const QString &field) const;       // from a date or date-time

    int pageNumber() const;
    // Total number of pages; 0 while the engine lays the report out to count
    // them.
    int pageCount() const;
    bool isLayoutPass() const;
    // "Página 3 de 7" from "Página %1 de %2".
    QString pageText(const QString &format = QStringLiteral("Página %1 de %2")) const;

    // A total declared with Report::addSum / addCount, at this point of the
    // report (a group footer sees its group's total).
    Money sum(const QString &total) const;
    qint64 count(const QString &total) const;

    // Key of the group at a level (0 = outermost) for the current row.
    QVariant groupKey(int level) const;

    // The moment printing started, the same on every page.
    QDateTime printedAt() const;

private:
    const detail::RunState *s_;
};

using TextFn = std::function<QString(const PrintContext &)>;
using ValueFn = std::function<Money(const PrintContext &)>;
using KeyFn = std::function<QVariant(const PrintContext &)>;
using ConditionFn = std::function<bool(const PrintContext &)>;

} // namespace zol::reports
