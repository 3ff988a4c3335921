/*
 * Checks Money, a fixed-point amount whose raw value counts ten-thousandths, so 1234.56 is
 * 12345600. It covers decimal text in both directions, exact conversion from and to database
 * doubles and scaled integers, plain arithmetic, and two roundings: half away from zero and half
 * to even.
 */
#include "common/money.h"

#include <gtest/gtest.h>

using zol::Money;

TEST(Money, DecimalTextRoundTrips)
{
    // Text beyond four decimals rounds half away from zero: 1.23456 is 12345.6 raw and is stored
    // as 12346. toDecimalString(2) likewise turns 0.005 into 0.01 and -0.005 into -0.01.
    struct Case {
        const char *text;
        std::int64_t raw;
        const char *twoDecimals;
    } cases[] = {
        {"1234.56", 12345600, "1234.56"}, {"0.10", 1000, "0.10"},       {"-0.1", -1000, "-0.10"},
        {"7", 70000, "7.00"},            {".5", 5000, "0.50"},         {"0.005", 50, "0.01"},
        {"-0.005", -50, "-0.01"},        {"1.23456", 12346, "1.23"},   {" 12.3 ", 123000, "12.30"},
        {"99999999999.99", 999999999999900, "99999999999.99"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto m = Money::fromDecimalString(QString::fromLatin1(c.text));
        ASSERT_TRUE(m.has_value());
        EXPECT_EQ(m->raw(), c.raw);
        EXPECT_EQ(m->toDecimalString(2), QString::fromLatin1(c.twoDecimals));
    }
    // Only a dot separates decimals. A comma, an exponent, a lone sign or empty text give no
    // value.
    for (const char *bad : {"", "abc", "1,5", "1.2.3", "-", "1e5"})
        EXPECT_FALSE(Money::fromDecimalString(QString::fromLatin1(bad)).has_value()) << bad;
}

TEST(Money, DatabaseConversionsAreExact)
{
    // doubles as NUMERIC(15,2) columns deliver them in dialect 1
    EXPECT_EQ(Money::fromDouble(1234.56).raw(), 12345600);
    // 0.1 has no exact binary double, yet it comes out at exactly 1000 raw.
    EXPECT_EQ(Money::fromDouble(0.1).raw(), 1000);
    EXPECT_EQ(Money::fromDouble(-19.99).raw(), -199900);
    EXPECT_DOUBLE_EQ(Money::fromCents(123456).toDouble(), 1234.56);
    // scaled integers as NUMERIC(9,2) and NUMERIC(18,4) deliver them
    EXPECT_EQ(Money::fromScaled(123456, -2).raw(), 12345600);
    EXPECT_EQ(Money::fromScaled(-5, -4).raw(), -5);
    EXPECT_EQ(Money::fromScaled(123456789, -6).raw(), 1234568);   // 123.456789
    EXPECT_EQ(Money::fromCents(123456).toScaled(-2), 123456);
    EXPECT_EQ(Money::fromRaw(12345).toScaled(-2), 123);   // 1.2345 → 1.23
    EXPECT_EQ(Money::fromRaw(-12350).toScaled(-2), -124); // half away from zero
}

TEST(Money, Arithmetic)
{
    const Money a = Money::fromCents(1050), b = Money::fromCents(-25);
    EXPECT_EQ((a + b).toDecimalString(), QStringLiteral("10.25"));
    EXPECT_EQ((a - b).toDecimalString(), QStringLiteral("10.75"));
    EXPECT_EQ((a * 3).toDecimalString(), QStringLiteral("31.50"));
    // Ten reais times 0.015 is exactly 0.15, shown here with four decimals.
    EXPECT_EQ(Money::fromCents(1000).multipliedBy(0.015).toDecimalString(4), QStringLiteral("0.1500"));
    // Raw 12350 is 1.235, which goes up to 1.24.
    EXPECT_EQ(Money::fromRaw(12350).roundedToCents().raw(), 12400);
    EXPECT_LT(b, a);
}

TEST(Money, HalfEvenRoundingOfComputedAmounts)
{
    // multipliedHalfEven keeps the given number of decimals and sends exact ties to the even
    // digit. 1000.10 × 0.0065 = 6.50065 keeps an even 6, so 6.5006. 1000.30 gives 6.50195, whose 9
    // is odd, so 6.5020.
    struct Case {
        const char *amount;
        double factor;
        int decimals;
        const char *expected;   // four decimals
    } cases[] = {
        // exact ties at the fifth decimal go to the even digit
        {"1000.10", 0.0065, 4, "6.5006"},    // 6.50065
        {"1000.30", 0.0065, 4, "6.5020"},    // 6.50195
        {"0.10", 0.0065, 4, "0.0006"},       // 0.00065
        {"-1000.10", 0.0065, 4, "-6.5006"},
        // beyond a tie: the nearest
        {"1000.11", 0.0065, 4, "6.5007"},    // 6.500715
        {"45678.55", 0.10, 4, "4567.8550"},
        {"4567.855", 0.12, 4, "548.1426"},   // 548.1426
        // to cents: the approximate-taxes sentence
        {"10.05", 0.5, 2, "5.0200"},         // 5.025
        {"10.15", 0.5, 2, "5.0800"},         // 5.075
        {"50000.00", 0.1913, 2, "9565.0000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.amount);
        const Money m = *Money::fromDecimalString(QString::fromLatin1(c.amount));
        EXPECT_EQ(m.multipliedHalfEven(c.factor, c.decimals).toDecimalString(4), QString::fromLatin1(c.expected));
    }
    // percentHalfEven takes its factor as a percent, so 0.65 here matches the 0.0065 above.
    EXPECT_EQ(Money::fromDecimalString(u"1000.10")->percentHalfEven(0.65).toDecimalString(4), QStringLiteral("6.5006"));
    // to cents: 0.015 → 0.02, 0.025 → 0.02, -0.015 → -0.02, 0.0051 → 0.01
    EXPECT_EQ(Money::fromRaw(150).roundedHalfEven(2).raw(), 200);
    EXPECT_EQ(Money::fromRaw(250).roundedHalfEven(2).raw(), 200);
    EXPECT_EQ(Money::fromRaw(-150).roundedHalfEven(2).raw(), -200);
    EXPECT_EQ(Money::fromRaw(51).roundedHalfEven(2).raw(), 100);
}
