#include "common/documents.h"

namespace zol {

namespace {

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
int digit(QChar c) { return c.unicode() - u'0'; }

bool cnhCheckDigitsMatch(const QString &padded)
{
    if (padded == QStringLiteral("00000000000")) return false;
    for (qsizetype i = 0; i < 9; ++i)
        if (!isDigit(padded[i])) return false;

    int sum = 0;
    for (int i = 1; i <= 9; ++i) sum += digit(padded[i - 1]) * (10 - i);
    int d1 = sum % 11;
    int correction = 0;
    if (d1 >= 10) {
        d1 = 0;
        correction = 2;
    }
    sum = 0;
    for (int i = 1; i <= 9; ++i) sum += digit(padded[i - 1]) * i;
    int d2 = sum % 11;
    if (d2 >= 10) d2 = 0;
    d2 -= correction;
    if (d2 < 0) return false;   // no digit can match
    return padded[9] == QChar(u'0' + d1) && padded[10] == QChar(u'0' + d2);
}

} // namespace

bool isValidCpf(QStringView text)
{
    if (text.isEmpty()) return false;
    const QChar first = text[0];
    // Take the mask off: the first two full stops and the first hyphen.
    QString digits = text.toString();
    for (int n = 0; n < 2; ++n) {
        const qsizetype dot = digits.indexOf(u'.');
        if (dot >= 0) digits.remove(dot, 1);
    }
    const qsizetype hyphen = digits.indexOf(u'-');
    if (hyphen >= 0) digits.remove(hyphen, 1);

    if (digits.size() != 11) return false;
    for (QChar c : std::as_const(digits))
        if (!isDigit(c)) return false;
    bool allSame = true;
    for (QChar c : std::as_const(digits))
        if (c != first) allSame = false;
    if (allSame) return false;

    int sum = 0;
    for (int k = 1; k <= 9; ++k) sum += digit(digits[10 - k - 1]) * (k + 1);
    const int d1 = ((11 - sum % 11) % 11) % 10;
    if (digit(digits[9]) != d1) return false;
    sum = 0;
    for (int k = 1; k <= 10; ++k) sum += digit(digits[11 - k - 1]) * (k + 1);
    const int d2 = ((11 - sum % 11) % 11) % 10;
    return digit(digits[10]) == d2;
}

bool isValidCnpj(QStringView text)
{
    if (text.size() < 2) return false;
    int sum1 = 0, sum2 = 0, i = 0;
    for (QChar c : text.first(text.size() - 2)) {
        if (c == u'/' || c == u'-' || c == u'.') continue;
        if (!isDigit(c)) return false;
        ++i;
        sum1 += digit(c) * (i <= 4 ? 6 - i : 14 - i);
        sum2 += digit(c) * (i <= 5 ? 7 - i : 15 - i);
    }
    if (i != 12) return false;
    int r = sum1 % 11;
    const int d1 = r <= 1 ? 0 : 11 - r;
    sum2 += 2 * d1;
    r = sum2 % 11;
    const int d2 = r <= 1 ? 0 : 11 - r;
    return text[text.size() - 2] == QChar(u'0' + d1) && text[text.size() - 1] == QChar(u'0' + d2);
}

bool isValidCnh(QStringView text, bool showMessage, const WarningBox &warn)
{
    QString padded = text.trimmed().toString();
    padded = padded.size() > 11 ? padded.right(11) : padded.rightJustified(11, u'0');
    const bool valid = cnhCheckDigitsMatch(padded);
    if (!valid && showMessage && warn)
        warn(QStringLiteral("Atenção"), QStringLiteral("Número de CNH inválido!"));
    return valid;
}

} // namespace zol
