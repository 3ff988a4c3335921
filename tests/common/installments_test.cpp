/*
 * Checks splitting a Money total into equal installments and placing monthly due dates. Each split
 * is compared part by part and then summed back, so every row also proves that its parts add up to
 * the total.
 */
#include "common/installments.h"

#include <gtest/gtest.h>

using zol::Money;

TEST(Installments, CentsAddUpToTheTotal)
{
    // Each part is the total divided by the count, truncated toward zero, and the last part takes
    // what is left. 20000 / 3 gives 6666 twice, then 20000 - 13332 = 6668. Below zero the same
    // truncation makes the last part -3334.
    struct Case {
        std::int64_t totalCents;
        int count;
        std::vector<std::int64_t> cents;
    } cases[] = {
        {10000, 3, {3333, 3333, 3334}},
        {20000, 3, {6666, 6666, 6668}},
        {2, 3, {0, 0, 2}},
        {100000, 4, {25000, 25000, 25000, 25000}},
        {-10000, 3, {-3333, -3333, -3334}},
        {12345, 1, {12345}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.totalCents);
        const auto parts = zol::splitInstallments(Money::fromCents(c.totalCents), c.count);
        ASSERT_EQ(parts.size(), qsizetype(c.cents.size()));
        Money sum;
        for (int i = 0; i < parts.size(); ++i) {
            EXPECT_EQ(parts[i], Money::fromCents(c.cents[size_t(i)]));
            sum += parts[i];
        }
        EXPECT_EQ(sum, Money::fromCents(c.totalCents));
    }
    // A count of zero yields an empty list.
    EXPECT_TRUE(zol::splitInstallments(Money::fromCents(100), 0).isEmpty());
}

TEST(Installments, MonthlyDueDatesKeepTheDayAndClampToTheMonthEnd)
{
    // Each month counts from the first date's day, not from the previous due date. January 31
    // gives February 28 and then March 31 again.
    const QDate first(2025, 1, 31);
    EXPECT_EQ(zol::monthlyDueDate(first, 0), QDate(2025, 1, 31));
    EXPECT_EQ(zol::monthlyDueDate(first, 1), QDate(2025, 2, 28));
    EXPECT_EQ(zol::monthlyDueDate(first, 2), QDate(2025, 3, 31));
    EXPECT_EQ(zol::monthlyDueDate(QDate(2023, 12, 30), 2), QDate(2024, 2, 29));
    // dayOfMonthAfter moves the given number of months and then takes the given day, clamped the
    // same way. Day 31, three months after November 15, is February 28.
    EXPECT_EQ(zol::dayOfMonthAfter(QDate(2025, 1, 15), 1, 10), QDate(2025, 2, 10));
    EXPECT_EQ(zol::dayOfMonthAfter(QDate(2025, 1, 15), 0, 31), QDate(2025, 1, 31));
    EXPECT_EQ(zol::dayOfMonthAfter(QDate(2025, 11, 15), 3, 31), QDate(2026, 2, 28));
    // clampedDate gives an invalid date for month 13 or day 0 rather than clamping them.
    EXPECT_FALSE(zol::clampedDate(2025, 13, 1).isValid());
    EXPECT_FALSE(zol::clampedDate(2025, 2, 0).isValid());
}
