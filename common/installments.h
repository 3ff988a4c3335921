#pragma once
// Installments of an amount: whole cents that add up to it, due monthly on
// one day of the month. The sale cashier's promissory notes and slips and the
// payables' invoices use the same rule.

#include "common/money.h"

#include <QtCore/QDate>
#include <QtCore/QList>

namespace zol {

// Splits total into count installments of whole cents; every installment is
// total ÷ count cut to cents and the last takes what remains, so the sum is
// exactly the total (100,00 / 3 → 33,33 33,33 33,34). The total is rounded to
// cents first. count < 1 gives an empty list.
QList<Money> splitInstallments(Money total, int count);

// The date on the given day of the month, clamped to the month's last day
// (31 in February → 28 or 29). Invalid when year or month are invalid or day < 1.
QDate clampedDate(int year, int month, int day);

// Installment k (0 = the first) of a series due monthly from first: on
// first's day of the month, k months later, clamped to the month's end
// (31/01 → 28/02 → 31/03).
QDate monthlyDueDate(const QDate &first, int k);

// Day `day` of the month that is `months` months after base's month, clamped.
QDate dayOfMonthAfter(const QDate &base, int months, int day);

} // namespace zol
