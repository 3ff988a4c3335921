/*
 * Splits an amount into whole-cent installments and works out monthly due dates clamped to the end
 * of the month. monthlyDueDate goes through dayOfMonthAfter, which goes through clampedDate.
 */
#include "common/installments.h"

namespace zol {

QList<Money> splitInstallments(Money total, int count)
{
    QList<Money> out;
    if (count < 1) return out;
    const std::int64_t cents = total.roundedToCents().raw() / 100;
    const std::int64_t each = cents / count;   // truncates toward zero, sign kept
    for (int i = 0; i < count - 1; ++i) out << Money::fromCents(each);
    // The last installment takes the remainder. For 10000 cents in 3 parts: 3333, 3333 and 3334.
    // For -100 in 3 parts: -33, -33 and -34.
    out << Money::fromCents(cents - each * (count - 1));
    return out;
}

QDate clampedDate(int year, int month, int day)
{
    if (day < 1 || month < 1 || month > 12) return {};
    // Day 1 is always valid, so building it tests the year and month alone before the day is
    // clamped.
    const QDate first(year, month, 1);
    if (!first.isValid()) return {};
    return QDate(year, month, std::min(day, first.daysInMonth()));
}

QDate dayOfMonthAfter(const QDate &base, int months, int day)
{
    if (!base.isValid()) return {};
    // Moving from day 1 keeps addMonths from clamping base's own day; for 31/01 plus one month
    // this gives 01/02.
    const QDate month = QDate(base.year(), base.month(), 1).addMonths(months);
    return clampedDate(month.year(), month.month(), day);
}

QDate monthlyDueDate(const QDate &first, int k)
{
    if (!first.isValid()) return {};
    // Each date uses first's day, not the previous due date, so 31/01 leads to 28/02 and then
    // 31/03 instead of staying on the 28th.
    return dayOfMonthAfter(first, k, first.day());
}

} // namespace zol
