// Rates in millionths and amount × rate in integers.

#include "common/rate.h"

#include <gtest/gtest.h>

using zol::Money;
using zol::Rate;

TEST(Rate, AmountTimesRateRoundsHalfAwayFromZeroToFourDecimals)
{
    // applyRate multiplies the raw amount by the millionths and divides by a million, rounding
    // half away from zero. 10478430 × 50000 = 523921500000, and dividing by 1000000 gives
    // 523921.5, so 523922 raw. One raw unit at 0.499999 rounds to 0.
    struct Case {
        std::int64_t amountRaw;
        std::int64_t micro;
        std::int64_t expectedRaw;
    } cases[] = {
        {200000000, 60000, 12000000},     // 20.000,00 × 0.06 = 1.200,00
        {11820000, 15000, 177300},        // 1.182,00 × 1,5 % = 17,73 exactly
        {10478430, 50000, 523922},        // 1.047,843 × 0.05 = 52,39215 → 52,3922 (half away)
        {-10478430, 50000, -523922},      // and the same below zero
        {1, 500000, 1},                   // 0,0001 × 0.5 = 0,00005 → 0,0001
        {1, 499999, 0},
        {999999999999990000, 1000000, 999999999999990000},   // no overflow: the product is 128-bit
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.amountRaw);
        EXPECT_EQ(zol::applyRate(Money::fromRaw(c.amountRaw), Rate::fromMicro(c.micro)).raw(), c.expectedRaw);
    }
    // lessRate subtracts the applied rate: 1200 less 1.5 % (18) is 1182.
    EXPECT_EQ(zol::lessRate(Money::fromUnits(1200), Rate::fromMicro(15000)), Money::fromUnits(1182));
}

TEST(Rate, ReadsColumnsAndTypedText)
{
    // an older single-precision column: 1,1 % is stored as 1.10000002
    EXPECT_EQ(Rate::fromPercentDouble(double(1.1f)).micro(), 11000);
    EXPECT_EQ(Rate::fromDouble(0.015).micro(), 15000);
    // A double taken from a float column still comes out at exactly 50000.
    EXPECT_EQ(Rate::fromDouble(double(0.05f), 4).micro(), 50000);
    EXPECT_EQ(Rate::fromPercent(Money::fromDecimalString(u"1.5").value()).micro(), 15000);
    EXPECT_EQ(Rate::fromMicro(60000).toDecimalString(), QStringLiteral("0.060000"));
    // fraction turns the rate into Money: 50000 millionths is 0.05, five cents.
    EXPECT_EQ(Rate::fromMicro(50000).fraction(), Money::fromCents(5));

    struct Case {
        const char *typed;
        const char *decimal;   // nullptr: not a number
    } cases[] = {{"1,5", "1.5000"}, {"1.5", "1.5000"}, {" 2 ", "2.0000"}, {"1.234,5", "1234.5000"}, {"0,0125", "0.0125"},
                 {"0.00", "0.0000"}, {"abc", nullptr}, {"1,5x", nullptr}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        const auto p = zol::parsePercentText(QString::fromLatin1(c.typed));
        if (!c.decimal) {
            EXPECT_FALSE(p);
            continue;
        }
        ASSERT_TRUE(p);
        EXPECT_EQ(p->toDecimalString(4), QLatin1String(c.decimal));
    }
    // formatPercent writes a decimal comma and at least two decimals, more only when the value has
    // them.
    EXPECT_EQ(zol::formatPercent(Money::fromDecimalString(u"1.5").value()), QStringLiteral("1,50"));
    EXPECT_EQ(zol::formatPercent(Money::fromDecimalString(u"1.2345").value()), QStringLiteral("1,2345"));
    EXPECT_EQ(zol::formatPercent(Money()), QStringLiteral("0,00"));
}
