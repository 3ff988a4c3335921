#include "nfe/access_key.h"

namespace NFe_Util_2G::access_key {

namespace {

bool allDigits(QStringView s)
{
    for (QChar c : s)
        if (c < u'0' || c > u'9') return false;
    return true;
}

} // namespace

int checkDigit(QStringView digits43)
{
    if (digits43.size() != 43 || !allDigits(digits43)) return -1;
    int sum = 0;
    int weight = 2;
    for (qsizetype i = digits43.size() - 1; i >= 0; --i) {
        sum += (digits43[i].unicode() - u'0') * weight;
        weight = weight == 9 ? 2 : weight + 1;
    }
    const int dv = 11 - sum % 11;
    return dv > 9 ? 0 : dv;
}

bool isValid(QStringView key44)
{
    if (key44.size() != 44 || !allDigits(key44)) return false;
    return checkDigit(key44.first(43)) == key44[43].unicode() - u'0';
}

QString drawRandomCode(std::int64_t invoiceNumber,
                       const std::function<std::uint32_t(std::uint32_t bound)> &random)
{
    constexpr std::uint32_t kCodes = 100000000;   // 8 digits
    std::uint32_t code = random(kCodes);
    while (std::int64_t(code) == invoiceNumber) code = random(kCodes);
    return QStringLiteral("%1").arg(code, 8, 10, QLatin1Char('0'));
}

} // namespace NFe_Util_2G::access_key
