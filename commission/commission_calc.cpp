/*
 * Works out a commission row's figures. percentage turns a percentage into a Rate and applies it,
 * and returnOf chains three such steps from the financed amount. The change handlers write their
 * results into the row, then call the handlers that depend on them, so amounts follow their rates.
 * commissionTotals sums a period's rows.
 */
#include "commission/commission_calc.h"

#include "common/rate.h"

namespace zol::commission {

Money percentage(Money amount, Money percent) { return applyRate(amount, Rate::fromPercent(percent)); }

// Example: financed 10000 at rate 2 gives gross 200. A calculation base of 10 leaves 180, and a
// deduction of 5 leaves net 171. An ILA of 1 then gives 169.29.
ReturnFigures returnOf(Money financed, const BankReturnRates &bank, Money ila)
{
    ReturnFigures f;
    f.gross = percentage(financed, bank.rate);
    const Money base = f.gross - percentage(f.gross, bank.calculationBase);
    f.net = base - percentage(base, bank.deduction);
    if (!ila.isZero()) f.net = discounted(f.net, ila);
    return f;
}

namespace {

// Copies the bank's plus rates into the row before the plus handlers run, because those handlers
// read the row's rates.
void storeReturn(CommissionRow &row, const BankReturnRates &bank, Money ila)
{
    const ReturnFigures f = returnOf(row.financed, bank, ila);
    row.storeGross = f.gross;
    row.storeNet = f.net;
    row.plusAtSale = bank.plusAtSale;
    row.plusAtEnd = bank.plusAtEnd;
    plusAtSaleChanged(row);
    plusAtEndChanged(row);
}

} // namespace

void storeReturnChanged(CommissionRow &row, const BankReturnRates &bank)
{
    // A row ILA of zero falls back to the bank's ILA. ilaChanged passes the row's value even when
    // it is zero, which drops the ILA.
    storeReturn(row, bank, row.ila.isZero() ? bank.ila : row.ila);
}

void ilaChanged(CommissionRow &row, const BankReturnRates &bank) { storeReturn(row, bank, row.ila); }

void sellerReturnChanged(CommissionRow &row, const BankReturnRates &bank)
{
    const ReturnFigures f = returnOf(row.financed, bank, row.ila.isZero() ? bank.ila : row.ila);
    row.sellerGross = f.gross;
    row.sellerNet = f.net;
    row.sellerPercent = bank.sellerShare;
    sellerPercentChanged(row);
}

void sellerPercentChanged(CommissionRow &row) { row.sellerReturn = percentage(row.sellerNet, row.sellerPercent); }
void plusAtSaleChanged(CommissionRow &row) { row.plusAtSaleValue = percentage(row.financed, row.plusAtSale); }
void plusAtEndChanged(CommissionRow &row) { row.plusAtEndValue = percentage(row.financed, row.plusAtEnd); }

CommissionTotals commissionTotals(const QList<CommissionRow> &rows, Money bonusTotal, Money adminPercent)
{
    CommissionTotals t;
    Money balance;
    for (const CommissionRow &r : rows) {
        t.purchase += r.purchaseValue;
        t.sale += r.saleValue;
        t.expenses += r.expenses;
        t.commission += r.sellerTotal();
        t.returns += r.storeReturnTotal();
        balance += r.balance();
    }
    t.grossProfit = t.sale - t.purchase;
    t.bonus = bonusTotal;
    // Example: sale 100000, purchase 80000 and expenses 5000 at 2 % give an admin amount of 300.
    t.admin = percentage(t.sale - t.purchase - t.expenses, adminPercent);
    t.net = balance + t.returns - (t.admin + t.bonus);
    return t;
}

Money sellerBonus(qint64 sales, qint64 goal, Money bonusPerSale)
{
    // The comparison is strict: with a goal of 10, ten sales earn nothing and eleven earn eleven
    // times the bonus.
    return goal < sales ? bonusPerSale * sales : Money();
}

Money storedCommission(const QString &text)
{
    // Text that parsePercentText cannot read becomes zero.
    return parsePercentText(text).value_or(Money());
}

} // namespace zol::commission
