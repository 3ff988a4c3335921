#pragma once
// Money: every amount of the system, as a signed 64-bit count of
// ten-thousandths (four decimals). Doubles appear only at the database
// boundary and for rates.

#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtCore/QStringView>

#include <compare>
#include <cstdint>
#include <optional>

namespace zol {

class Money {
public:
    static constexpr std::int64_t kScale = 10000;   // four decimals

    constexpr Money() = default;

    static constexpr Money fromRaw(std::int64_t raw) { Money m; m.raw_ = raw; return m; }
    static constexpr Money fromUnits(std::int64_t units) { return fromRaw(units * kScale); }
    static constexpr Money fromCents(std::int64_t cents) { return fromRaw(cents * 100); }
    // Rounds half away from zero to four decimals.
    static Money fromDouble(double value);
    // value × 10^scale (scale ≤ 0, as databases report NUMERIC columns);
    // exact down to four decimals, rounded half away from zero beyond.
    static Money fromScaled(std::int64_t value, int scale);
    // Plain decimal text with "." as the decimal point and an optional sign
    // ("1234.56", "-0.1", "7"); blanks around are ignored. Digits past the
    // fourth decimal are rounded. Empty or malformed text gives nullopt.
    static std::optional<Money> fromDecimalString(QStringView text);

    constexpr std::int64_t raw() const { return raw_; }
    double toDouble() const { return double(raw_) / double(kScale); }
    // value × 10^-scale as an integer, rounded half away from zero (scale ≤ 0).
    std::int64_t toScaled(int scale) const;
    // Plain decimal text with "." and the given number of decimals (0–4),
    // rounded half away from zero: "1234.56", "-0.10".
    QString toDecimalString(int decimals = 2) const;

    Money roundedToCents() const;
    // Multiplies by a rate (percentages, quotas), rounding to four decimals.
    Money multipliedBy(double factor) const;

    // Rounding of the invoice's computed amounts (taxes, bases, totals):
    // decimals 0-4, the nearest value, ties to the even last digit
    // (0.00125 → 0.0012, 0.00135 → 0.0014).
    Money roundedHalfEven(int decimals) const;
    // This amount times a factor given with up to ten decimals (a rate of
    // 0.65 % is the factor 0.0065), worked out exactly in decimal and rounded
    // to `decimals` decimals with ties to even. The factor is read as the
    // decimal it was written as, so 1000.10 × 0.0065 = 6.50065 is an exact
    // tie (→ 6.5006), which a product of doubles would miss.
    Money multipliedHalfEven(double factor, int decimals = 4) const;
    // percent % of this amount: multipliedHalfEven(percent / 100, decimals).
    Money percentHalfEven(double percent, int decimals = 4) const;

    constexpr bool isZero() const { return raw_ == 0; }
    constexpr bool isNegative() const { return raw_ < 0; }

    constexpr Money operator-() const { return fromRaw(-raw_); }
    constexpr Money operator+(Money o) const { return fromRaw(raw_ + o.raw_); }
    constexpr Money operator-(Money o) const { return fromRaw(raw_ - o.raw_); }
    constexpr Money operator*(std::int64_t n) const { return fromRaw(raw_ * n); }
    constexpr Money &operator+=(Money o) { raw_ += o.raw_; return *this; }
    constexpr Money &operator-=(Money o) { raw_ -= o.raw_; return *this; }
    constexpr auto operator<=>(const Money &) const = default;

private:
    std::int64_t raw_ = 0;
};

} // namespace zol

Q_DECLARE_METATYPE(zol::Money)
