/*
 * Answers elements' questions about the row, page and totals by reading the engine's RunState
 * through a pointer, so one PrintContext sees each change the engine makes as it moves through
 * rows and pages. Field readers convert stored values to text, Money or QDate using dd/MM/yyyy
 * dates and comma decimals; totals are found by name among the report's declarations.
 */
#include "reports/print_context.h"

#include "reports/data_source.h"
#include "reports/detail/run_state.h"
#include "reports/report.h"

namespace zol::reports {

namespace {

// Text of amounts as a grid shows them ("1.234,56") or plain ("1234.56").
Money moneyFromText(QString text)
{
    text = text.trimmed();
    text.remove(QStringLiteral("R$")).remove(u' ');
    // With a comma present, the comma is the decimal mark and dots are thousands separators: "R$
    // 1.234,56" becomes "1234.56". Without a comma the dot stays decimal.
    if (text.contains(u',')) text.remove(u'.').replace(u',', u'.');
    // Text that does not parse counts as zero.
    return Money::fromDecimalString(text).value_or(Money());
}

} // namespace

int PrintContext::row() const { return s_->row; }
int PrintContext::rowNumber() const { return s_->rowNumber; }

QVariant PrintContext::value(const QString &field) const
{
    // No data, or no current row, reads as null rather than an error.
    if (!s_->data || s_->row < 0) return {};
    return s_->data->value(s_->row, field);
}

QString PrintContext::text(const QString &field) const
{
    const QVariant v = value(field);
    if (v.isNull()) return {};
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // A midnight time prints as a date alone; any other time adds hh:mm:ss.
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("dd/MM/yyyy"))
                                        : dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    default:
        // Money is tested in default because its type id is not a constant usable as a case label.
        if (v.typeId() == qMetaTypeId<Money>()) return v.value<Money>().toDecimalString(2);
        return v.toString();
    }
}

Money PrintContext::money(const QString &field) const
{
    const QVariant v = value(field);
    if (v.isNull()) return {};
    if (v.typeId() == qMetaTypeId<Money>()) return v.value<Money>();
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return Money::fromDouble(v.toDouble());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        // Integer types go through fromUnits; every other type, strings included, goes through the
        // text parser.
        return Money::fromUnits(v.toLongLong());
    default:
        return moneyFromText(v.toString());
    }
}

QDate PrintContext::date(const QString &field) const
{
    const QVariant v = value(field);
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate();
    case QMetaType::QDateTime:
        return v.toDateTime().date();
    case QMetaType::QString:
        // Strings are read only as dd/MM/yyyy; any other form, or any other type, gives a null
        // QDate.
        return QDate::fromString(v.toString().trimmed(), QStringLiteral("dd/MM/yyyy"));
    default:
        return {};
    }
}

int PrintContext::pageNumber() const { return s_->page; }
int PrintContext::pageCount() const { return s_->pageCount; }
bool PrintContext::isLayoutPass() const { return s_->layoutPass; }

QString PrintContext::pageText(const QString &format) const
{
    // %1 takes the page, %2 the count, which is 0 during the layout pass.
    return format.arg(s_->page).arg(s_->pageCount);
}

namespace {

std::size_t totalIndex(const detail::RunState &s, const QString &name)
{
    const auto &defs = s.report->totals();
    // Exact, case-sensitive name match.
    for (std::size_t i = 0; i < defs.size(); ++i)
        if (defs[i].name == name) return i;
    throw ReportError(QStringLiteral("O relatório não tem o total \"%1\".").arg(name));
}

} // namespace

Money PrintContext::sum(const QString &total) const { return s_->totals[totalIndex(*s_, total)].sum; }
qint64 PrintContext::count(const QString &total) const { return s_->totals[totalIndex(*s_, total)].count; }

QVariant PrintContext::groupKey(int level) const
{
    // Out-of-range levels read as null rather than throwing.
    if (level < 0 || std::size_t(level) >= s_->groupKeys.size()) return {};
    return s_->groupKeys[std::size_t(level)];
}

QDateTime PrintContext::printedAt() const { return s_->printedAt; }

} // namespace zol::reports
