// The figures of a commission row, without a database.

#include "commission/commission_calc.h"

#include <gtest/gtest.h>

using namespace zol;
using namespace zol::commission;

namespace {

// Parses a decimal text with a dot as separator into Money; the text must parse, because the
// result is taken with value().
Money m(const char *decimal) { return Money::fromDecimalString(QString::fromLatin1(decimal)).value(); }

// financed 30.000,00, return rate 2 %, base 10 %, deduction 5 %, bank ILA 1 %, seller's share 40 %
BankReturnRates bank()
{
    BankReturnRates b;
    b.rate = m("2");
    b.calculationBase = m("10");
    b.deduction = m("5");
    b.ila = m("1");
    b.sellerShare = m("40");
    // The two plus rates give plus amounts of 450 and 150 on the 30.000 financed.
    b.plusAtSale = m("1.5");
    b.plusAtEnd = m("0.5");
    return b;
}

// A sale of 60.000 bought for 50.000, so 10.000 of gross profit, with 30.000 financed, a flat
// seller's commission of 350 and 1.200 of expenses.
CommissionRow row()
{
    CommissionRow r;
    r.financed = m("30000");
    r.saleValue = m("60000");
    r.purchaseValue = m("50000");
    r.sellerCommission = m("350");
    r.expenses = m("1200");
    return r;
}

} // namespace

TEST(CommissionCalc, ReturnsOfTheStoreAndTheSeller)
{
    // Each case sets the row's ILA and then changes either "R Loja" or "ILA (%)". A default
    // BankReturnRates stands for a code the bank has no rate for.
    struct Case {
        const char *name;
        const char *rowIla;
        bool byIlaBox;            // "ILA (%)" changed instead of "R Loja"
        bool knownCode;           // the bank has the return code
        const char *gross, *net;
    } cases[] = {
        {"exemplo", "1.5", false, true, "600.0000", "505.3050"},
        {"ILA da linha 0: a do banco", "0", false, true, "600.0000", "507.8700"},
        {"ILA (%) mudado para 0: sem ILA", "0", true, true, "600.0000", "513.0000"},
        {"código sem taxa: zeros", "1.5", false, false, "0.0000", "0.0000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CommissionRow r = row();
        r.ila = m(c.rowIla);
        const BankReturnRates rates = c.knownCode ? bank() : BankReturnRates{};
        if (c.byIlaBox) ilaChanged(r, rates);
        else storeReturnChanged(r, rates);
        // The figures work out as 600 = 30.000 × 2 % and 513 = 600 × 0,90 × 0,95. The ILA is then
        // taken off: 1,5 % leaves 505,305 and the bank's 1 % leaves 507,87.
        EXPECT_EQ(r.storeGross.toDecimalString(4), QLatin1String(c.gross));
        EXPECT_EQ(r.storeNet.toDecimalString(4), QLatin1String(c.net));
    }

    // the plus amounts follow the bank's rates, and the store's total return
    CommissionRow r = row();
    r.ila = m("1.5");
    storeReturnChanged(r, bank());
    EXPECT_EQ(r.plusAtSaleValue, m("450"));
    EXPECT_EQ(r.plusAtEndValue, m("150"));
    // 505,305 net plus the two plus amounts, 450 and 150.
    EXPECT_EQ(r.storeReturnTotal(), m("1105.305"));

    // the seller's return, share and amount, then the share typed over
    sellerReturnChanged(r, bank());
    EXPECT_EQ(r.sellerNet, m("505.305"));
    EXPECT_EQ(r.sellerPercent, m("40"));
    // 40 % of the net 505,305.
    EXPECT_EQ(r.sellerReturn, m("202.122"));
    r.sellerPercent = m("25");
    sellerPercentChanged(r);
    EXPECT_EQ(r.sellerReturn, m("126.3263"));   // 126,32625 half away from zero
    r.plusAtSale = m("2");
    plusAtSaleChanged(r);
    // 2 % of the 30.000 financed.
    EXPECT_EQ(r.plusAtSaleValue, m("600"));

    // The flat 350 plus the retyped 126,3263.
    EXPECT_EQ(r.sellerTotal(), m("476.3263"));
    EXPECT_EQ(r.grossProfit(), m("10000"));
    // Gross profit 10.000 less the seller's total 476,3263 and the 1.200 of expenses.
    EXPECT_EQ(r.balance(), m("8323.6737"));
}

TEST(CommissionCalc, BonusAndStoredCommission)
{
    // No bonus at exactly the goal. One sale over it pays the bonus for every sale: 11 × 100.
    EXPECT_EQ(sellerBonus(10, 10, m("100")), Money());
    EXPECT_EQ(sellerBonus(11, 10, m("100")), m("1100"));
    EXPECT_EQ(sellerBonus(0, 0, m("100")), Money());
    // A comma or a dot as decimal separator and surrounding spaces all read as the same amount.
    for (const char *text : {"350,00", "350.00", "350", " 350 "}) EXPECT_EQ(storedCommission(QLatin1String(text)), m("350")) << text;
    EXPECT_EQ(storedCommission(QStringLiteral("1.350,50")), m("1350.5"));
    // Text that is not a number gives a zero Money instead of an error.
    for (const char *text : {"", "TREZENTOS", "35O"}) EXPECT_EQ(storedCommission(QLatin1String(text)), Money()) << text;
}

TEST(CommissionCalc, TotalsOfTheListedRows)
{
    // three sales: one financed with its returns, two plain
    CommissionRow a = row();
    a.ila = m("1.5");
    storeReturnChanged(a, bank());
    sellerReturnChanged(a, bank());
    CommissionRow b = row();
    b.financed = Money();
    b.saleValue = m("45000");
    b.purchaseValue = m("41000");
    b.expenses = m("500");
    CommissionRow c = b;
    c.sellerCommission = m("0");
    // 300 is the bonus and 2,5 % the admin rate, both taken off the net total.
    const CommissionTotals t = commissionTotals({a, b, c}, m("300"), m("2.5"));
    // 50.000 + 41.000 + 41.000. Sales are 60.000 + 45.000 + 45.000, and expenses are 1.200 + 500 +
    // 500.
    EXPECT_EQ(t.purchase, m("132000"));
    EXPECT_EQ(t.sale, m("150000"));
    EXPECT_EQ(t.expenses, m("2200"));
    EXPECT_EQ(t.grossProfit, m("18000"));
    EXPECT_EQ(t.commission, m("902.122"));      // 350 + 202,122 + 350 + 0
    // Only the financed row has returns, its store total of 1.105,305.
    EXPECT_EQ(t.returns, m("1105.305"));
    EXPECT_EQ(t.admin, m("395"));                // (150.000 − 132.000 − 2.200) × 2,5 %
    // Σ saldo = 18.000 − 902,122 − 2.200 = 14.897,878; + returns − (admin + bonus)
    EXPECT_EQ(t.net, m("15308.183"));
}
