/*
 * Converts amounts held as counts of ten-thousandths to and from doubles, scaled database integers
 * and plain decimal text, and rounds or scales them. divRound rounds half away from zero in 64
 * bits. divRoundHalfEven rounds ties to even in 128 bits, so the product of two 64-bit values
 * fits.
 */
#include "common/money.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zol {

namespace {

// 10^0 to 10^18, indexed by a count of decimals.
constexpr std::int64_t kPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000,
                                   100000000, 1000000000, 10000000000LL, 100000000000LL,
                                   1000000000000LL, 10000000000000LL, 100000000000000LL,
                                   1000000000000000LL, 10000000000000000LL,
                                   100000000000000000LL, 1000000000000000000LL};

// a / b rounded half away from zero (b > 0)
std::int64_t divRound(std::int64_t a, std::int64_t b)
{
    // Division truncates toward zero, so -15 / 10 gives q = -1 and |r| = 5; since 10 >= 10, q
    // becomes -2.
    std::int64_t q = a / b;
    std::int64_t r = a % b;
    if (r < 0) r = -r;
    if (2 * r >= b) q += (a < 0 ? -1 : 1);
    return q;
}

} // namespace

Money Money::fromDouble(double value)
{
    // NaN and infinities give zero.
    if (!std::isfinite(value)) return Money();
    // Decimal values such as 1234.56 are stored in binary as 1234.5599999...;
    // rounding the scaled value to the nearest integer restores them exactly.
    return fromRaw(static_cast<std::int64_t>(std::llround(value * double(kScale))));
}

Money Money::fromScaled(std::int64_t value, int scale)
{
    if (scale >= 0) {
        std::int64_t m = value;
        for (int i = 0; i < scale; ++i) m *= 10;
        return fromUnits(m);
    }
    const int decimals = -scale;
    // 123456 at scale -2 (1234.56) becomes raw 12345600.
    if (decimals <= 4) return fromRaw(value * kPow10[4 - decimals]);
    if (decimals > 18) return Money();
    // 123455 at scale -6 gives divRound(123455, 100) = 1235, that is 0.1235.
    return fromRaw(divRound(value, kPow10[decimals - 4]));
}

std::optional<Money> Money::fromDecimalString(QStringView text)
{
    text = text.trimmed();
    if (text.isEmpty()) return std::nullopt;
    bool negative = false;
    qsizetype i = 0;
    if (text[0] == u'-' || text[0] == u'+') {
        negative = text[0] == u'-';
        ++i;
    }
    std::int64_t units = 0;
    int intDigits = 0;
    for (; i < text.size() && text[i].isDigit(); ++i) {
        // Fourteen integer digits keep units * kScale below 10^18, inside int64.
        if (++intDigits > 14) return std::nullopt;   // beyond any NUMERIC(18,4)
        units = units * 10 + text[i].digitValue();
    }
    std::int64_t frac = 0;
    int fracDigits = 0;
    bool roundUp = false;
    if (i < text.size() && text[i] == u'.') {
        ++i;
        for (; i < text.size() && text[i].isDigit(); ++i) {
            if (fracDigits < 4) {
                frac = frac * 10 + text[i].digitValue();
                ++fracDigits;
            } else if (fracDigits == 4) {
                // Only the fifth decimal decides rounding; later digits are read but ignored.
                roundUp = text[i].digitValue() >= 5;
                ++fracDigits;
            }
        }
    }
    if (i != text.size() || (intDigits == 0 && fracDigits == 0)) return std::nullopt;
    for (int d = std::min(fracDigits, 4); d < 4; ++d) frac *= 10;
    // The sign is applied last, so ties go away from zero: "-1.23455" gives raw -12346.
    std::int64_t raw = units * kScale + frac + (roundUp ? 1 : 0);
    return fromRaw(negative ? -raw : raw);
}

std::int64_t Money::toScaled(int scale) const
{
    if (scale >= 0) {
        // raw is divided by 10^(4+scale); capping the index keeps kScale times the power within
        // 10^18.
        return divRound(raw_, kScale * kPow10[std::min(scale, 14)]);
    }
    const int decimals = -scale;
    if (decimals >= 4) return raw_ * kPow10[std::min(decimals - 4, 14)];
    // Raw 12345 (1.2345) at two decimals gives 123.
    return divRound(raw_, kPow10[4 - decimals]);
}

QString Money::toDecimalString(int decimals) const
{
    decimals = std::clamp(decimals, 0, 4);
    std::int64_t v = toScaled(-decimals);
    const bool negative = v < 0;
    // Negating in unsigned arithmetic keeps the most negative value from overflowing.
    std::uint64_t a = negative ? std::uint64_t(0) - std::uint64_t(v) : std::uint64_t(v);
    const std::uint64_t p = std::uint64_t(kPow10[decimals]);
    // -0.1 at two decimals is v = -10, which gives "0", then ".10", then "-0.10".
    QString s = QString::number(a / p);
    if (decimals > 0) {
        s += QLatin1Char('.');
        s += QString::number(a % p).rightJustified(decimals, QLatin1Char('0'));
    }
    if (negative) s.prepend(QLatin1Char('-'));
    return s;
}

Money Money::roundedToCents() const
{
    // Raw 12350 gives divRound = 124, so 1.24.
    return fromRaw(divRound(raw_, 100) * 100);
}

Money Money::multipliedBy(double factor) const
{
    return fromRaw(static_cast<std::int64_t>(std::llround(double(raw_) * factor)));
}

namespace {

// a / b rounded to the nearest integer, ties to even (b > 0)
__int128 divRoundHalfEven(__int128 a, __int128 b)
{
    __int128 q = a / b;
    __int128 r = a % b;
    if (r < 0) r = -r;
    const __int128 twice = 2 * r;
    // A tie moves q only when it is odd: 125 / 10 stays 12, 135 / 10 becomes 14, and -135 / 10
    // becomes -14.
    if (twice > b || (twice == b && (q % 2 != 0))) q += (a < 0 ? -1 : 1);
    return q;
}

} // namespace

Money Money::roundedHalfEven(int decimals) const
{
    decimals = std::clamp(decimals, 0, 4);
    // Two decimals give unit 100, so raw 12350 becomes 12400 and raw 12250 stays 12250.
    const std::int64_t unit = kPow10[4 - decimals];
    return fromRaw(static_cast<std::int64_t>(divRoundHalfEven(raw_, unit) * unit));
}

Money Money::multipliedHalfEven(double factor, int decimals) const
{
    // A non-finite factor gives zero.
    if (!std::isfinite(factor)) return Money();
    decimals = std::clamp(decimals, 0, 4);
    // the factor as a count of 10^-10: rates are written with a few decimals
    constexpr std::int64_t kFactorScale = 10000000000LL;
    const __int128 f = std::llround(factor * double(kFactorScale));
    const std::int64_t unit = kPow10[4 - decimals];
    // raw × f carries 14 decimals: 1000.10 × 0.0065 is 10001000 × 65000000 / 10^10 = 65006.5, a
    // tie that rounds to the even 65006.
    const __int128 q = divRoundHalfEven(__int128(raw_) * f, __int128(kFactorScale) * unit);
    return fromRaw(static_cast<std::int64_t>(q * unit));
}

Money Money::percentHalfEven(double percent, int decimals) const
{
    return multipliedHalfEven(percent / 100.0, decimals);
}

} // namespace zol
