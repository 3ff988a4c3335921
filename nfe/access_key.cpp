/*
 * Checks the shape and modulo-11 check digit of 44-character NF-e access keys and draws their
 * 8-digit random code. isWellFormed is the shared gate: checkDigit applies it to the 43-character
 * prefix and isValid to the full key. checkDigit then weights from the right, and isValid compares
 * the result with the last digit.
 */
#include "nfe/access_key.h"

namespace NFe_Util_2G::access_key {

namespace {

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isUpperLetter(QChar c) { return c >= u'A' && c <= u'Z'; }

// The issuer's CNPJ takes positions 7 to 20; its first twelve may be letters.
constexpr qsizetype kCnpjStart = 6, kCnpjLetters = 12;

} // namespace

bool isWellFormed(QStringView key)
{
    // 43 characters are accepted so that checkDigit can validate the prefix with this same
    // routine.
    if (key.size() != 44 && key.size() != 43) return false;
    for (qsizetype i = 0; i < key.size(); ++i) {
        const bool letterAllowed = i >= kCnpjStart && i < kCnpjStart + kCnpjLetters;
        if (!isDigit(key[i]) && !(letterAllowed && isUpperLetter(key[i]))) return false;
    }
    return true;
}

int checkDigit(QStringView first43)
{
    if (first43.size() != 43 || !isWellFormed(first43)) return -1;
    int sum = 0;
    int weight = 2;
    // The weight for the k-th character from the right is 2 + k mod 8, so the cycle 2..9 restarts
    // after every eight characters.
    for (qsizetype i = first43.size() - 1; i >= 0; --i) {
        sum += (first43[i].unicode() - u'0') * weight;
        weight = weight == 9 ? 2 : weight + 1;
    }
    // Remainders 0 and 1 would give 11 and 10, so both map to 0. A remainder of 5 gives 6.
    const int dv = 11 - sum % 11;
    return dv > 9 ? 0 : dv;
}

bool isValid(QStringView key44)
{
    if (key44.size() != 44 || !isWellFormed(key44)) return false;
    // Position 43 must already be a digit for isWellFormed to pass, so the subtraction gives 0–9.
    return checkDigit(key44.first(43)) == key44[43].unicode() - u'0';
}

QString drawRandomCode(std::int64_t invoiceNumber,
                       const std::function<std::uint32_t(std::uint32_t bound)> &random)
{
    constexpr std::uint32_t kCodes = 100000000;   // 8 digits
    // Draws from [0, 100000000), so every code fits in 8 digits. A draw equal to the invoice
    // number is repeated. Numbers outside that range never match, so there is a single draw.
    // Padding turns 42 into "00000042".
    std::uint32_t code = random(kCodes);
    while (std::int64_t(code) == invoiceNumber) code = random(kCodes);
    return QStringLiteral("%1").arg(code, 8, 10, QLatin1Char('0'));
}

} // namespace NFe_Util_2G::access_key
