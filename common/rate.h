#pragma once
// Rates (fractions such as 0.015 for 1,5 %) as a signed count of millionths,
// and an amount times a rate worked out in integers: the exact product of
// the amount's ten-thousandths and the rate's millionths (128 bits), rounded
// half away from zero to four decimals. No double takes part in the product,
// so 1.182,00 × 1,5 % is 17,73 exactly.
//
// The registry keeps rates as fractions with six decimals (0.060000); the
// store keeps percentages with four decimals (1,5000 %): both fit a Rate
// without loss.

#include "common/money.h"

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <compare>
#include <cstdint>
#include <optional>

namespace zol {

class Rate {
public:
    static constexpr std::int64_t kScale = 1000000;   // six decimals

    constexpr Rate() = default;
    static constexpr Rate fromMicro(std::int64_t micro) { Rate r; r.micro_ = micro; return r; }
    // A fraction read from a database column, rounded half away from zero to
    // `decimals` decimals (at most six): DECIMAL(9,6) columns give 6, older
    // single-precision columns are read with the decimals they were meant to
    // have (1,1 stored as 1.10000002 reads 1,1).
    static Rate fromDouble(double fraction, int decimals = 6);
    // A percentage with four decimals (1,5 % → 0.015): exact.
    static constexpr Rate fromPercent(Money percent) { return fromMicro(percent.raw()); }
    // A percentage read from a database column (FLOAT or NUMERIC), rounded to
    // four decimals first.
    static Rate fromPercentDouble(double percent) { return fromPercent(Money::fromDouble(percent)); }

    constexpr std::int64_t micro() const { return micro_; }
    constexpr bool isZero() const { return micro_ == 0; }
    // The rate as a percentage with four decimals (0.015 → 1,5), rounded half
    // away from zero.
    Money percent() const;
    // The fraction itself as an amount with four decimals (0.05 → 0,05), rounded
    // half away from zero: for columns that keep a rate as a plain number.
    Money fraction() const;
    // "0.060000" (six decimals, "." as the decimal point).
    QString toDecimalString() const;

    constexpr auto operator<=>(const Rate &) const = default;

private:
    std::int64_t micro_ = 0;
};

// A percentage as the boxes show it: "," for decimals, two to four of them
// ("1,50", "1,2345", "0,75").
QString formatPercent(Money percent);
// A typed percentage: "1,5" or "1.5" (a lone "." is the decimal point, as a
// workstation in either format types it), "1.234,5"; nullopt for text that
// is not a number.
std::optional<Money> parsePercentText(QStringView text);

// amount × rate, rounded half away from zero to four decimals.
Money applyRate(Money amount, Rate rate);
// amount − amount × rate (the amount less that share).
inline Money lessRate(Money amount, Rate rate) { return amount - applyRate(amount, rate); }

} // namespace zol
