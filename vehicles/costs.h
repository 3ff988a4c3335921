#pragma once
// A vehicle's costs: the ficha's expense total, kept equal to the sum of its
// expense rows by every writer of DESPESA_AUTO, and the store's estimate of a
// sale's taxes, cost and profit.

#include "common/money.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

namespace zol::data {
class Transaction;
}

namespace zol::vehicles {

// TFA_TT_DESPESA of the ficha = the sum of its DESPESA_AUTO rows (0 when it
// has none), written in the caller's transaction so that the expense change
// and the total commit together. Returns the new total. A ficha that does not
// exist is left alone (nothing to update) and gives the sum all the same.
Money recomputeExpenseTotal(data::Transaction &t, int ficha);
// The same for many fichas, the statements prepared once.
void recomputeExpenseTotals(data::Transaction &t, const QList<int> &fichas);

// Expense rows with exactly this description are the sale's taxes.
inline const QString kTaxExpense = QStringLiteral("IMPOSTOS");

// The estimate of a sale: every value rounded to four decimals.
struct CostEstimate {
    Money icms, pis, cofins, csll, irpj;
    Money totalTax;          // "Total dos Impostos"
    Money costWithoutTax;    // "Custo sem Impostos": purchase + expenses
    Money totalCost;         // "Total do Custo": purchase + expenses + taxes
    Money profit;            // "Lucro": sale − total cost
};

// The store's estimate for a used-vehicle sale of `sale` bought for
// `purchase` with `expenses` spent on it: ICMS 18 % of a reduced base (10 %
// of the sale from 31/01/2017 on, 5 % before `today`), and on the margin
// (sale − purchase) PIS 0.65 %, COFINS 3 %, CSLL 2.88 % and, when asked,
// IRPJ 4.8 %; a tax never goes below zero. No ICMS credit is taken.
CostEstimate estimateCosts(Money purchase, Money expenses, Money sale, bool withIrpj, const QDate &today);

// An amount box's value: "R$ " and blanks are ignored; empty or unreadable
// text counts as 0.
Money amountInBox(const QString &text);

} // namespace zol::vehicles
