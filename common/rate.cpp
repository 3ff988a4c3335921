/*
 * Rate keeps millionths. Conversions to Money and the product with an amount go through
 * divRoundHalfAway, which rounds the magnitude and then restores the sign, so rounding is
 * symmetric around zero.
 */
#include "common/rate.h"

#include "common/money_text.h"

#include <algorithm>
#include <cmath>

namespace zol {

namespace {

// a / b rounded half away from zero (b > 0)
std::int64_t divRoundHalfAway(__int128 a, __int128 b)
{
    const bool negative = a < 0;
    const __int128 m = negative ? -a : a;
    __int128 q = m / b;
    if (2 * (m % b) >= b) ++q;
    return std::int64_t(negative ? -q : q);
}

} // namespace

Rate Rate::fromDouble(double fraction, int decimals)
{
    if (!std::isfinite(fraction)) return {};
    decimals = std::clamp(decimals, 0, 6);
    std::int64_t unit = 1;
    for (int i = decimals; i < 6; ++i) unit *= 10;
    // 1.10000002 with 4 decimals gives unit 100 and scaled 11000.0002, which rounds to 11000, so
    // 1100000 micro, that is 1,1.
    const double scaled = fraction * double(kScale / unit);
    return fromMicro(std::int64_t(std::llround(scaled)) * unit);
}

Money Rate::percent() const
{
    // Millionths of the fraction equal ten-thousandths of the percentage, so 15000 is both 0.015
    // and 1,5 %.
    return Money::fromRaw(micro_);
}

Money Rate::fraction() const
{
    return Money::fromRaw(divRoundHalfAway(micro_, 100));
}

QString Rate::toDecimalString() const
{
    const std::int64_t a = micro_ < 0 ? -micro_ : micro_;
    return QStringLiteral("%1%2.%3")
        .arg(micro_ < 0 ? QStringLiteral("-") : QString())
        .arg(a / kScale)
        .arg(a % kScale, 6, 10, QLatin1Char('0'));
}

QString formatPercent(Money percent)
{
    // The loop below trims trailing zeros while more than two decimals remain: "1.5000" becomes
    // "1.50".
    QString text = percent.toDecimalString(4);
    while (text.endsWith(u'0') && text.size() - text.indexOf(u'.') > 3) text.chop(1);
    return text.replace(u'.', u',');
}

std::optional<Money> parsePercentText(QStringView text)
{
    const QString t = text.trimmed().toString();
    if (t.contains(u',') || t.count(u'.') > 1) return parseMoneyText(t);
    return Money::fromDecimalString(t);
}

Money applyRate(Money amount, Rate rate)
{
    // Four plus six decimals are divided by 10^6: 11820000 × 15000 / 10^6 = 177300, so 17,73.
    return Money::fromRaw(divRoundHalfAway(__int128(amount.raw()) * rate.micro(), Rate::kScale));
}

} // namespace zol
