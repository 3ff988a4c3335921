/*
 * Check-digit tests for CPF, CNPJ and CNH, plus the bare form and kind detection used by the "CPF
 * ou CNPJ" boxes. isValidDocument calls documentKind to choose a rule, then passes the bare form
 * to isValidCpf or isValidCnpj. The formatting code also uses bareDocument and documentKind. Every
 * digit test accepts only ASCII '0' to '9'.
 */
#include "common/documents.h"

namespace zol {

namespace {

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
int digit(QChar c) { return c.unicode() - u'0'; }

// padded is expected to have eleven characters, which isValidCnh guarantees.
bool cnhCheckDigitsMatch(const QString &padded)
{
    // The all-zero number would otherwise pass the arithmetic.
    if (padded == QStringLiteral("00000000000")) return false;
    for (qsizetype i = 0; i < 9; ++i)
        if (!isDigit(padded[i])) return false;

    int sum = 0;
    // First check digit: the nine digits weighted 9 down to 1, mod 11. A remainder of 10 becomes 0
    // and takes 2 off the second digit.
    for (int i = 1; i <= 9; ++i) sum += digit(padded[i - 1]) * (10 - i);
    int d1 = sum % 11;
    int correction = 0;
    if (d1 >= 10) {
        d1 = 0;
        correction = 2;
    }
    sum = 0;
    // Second check digit: the same nine digits weighted 1 up to 9, mod 11, with 10 becoming 0.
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
    // Only the first two '.' and the first '-' are removed, so any other punctuation leaves the
    // length wrong and fails the next check.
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
    // digits[9-k] with weight k+1 weights the first nine digits 10 down to 2.
    for (int k = 1; k <= 9; ++k) sum += digit(digits[10 - k - 1]) * (k + 1);
    // Remainders 0 and 1 both give 0: 11%11 = 0, and 10%11 = 10, which %10 turns into 0.
    const int d1 = ((11 - sum % 11) % 11) % 10;
    if (digit(digits[9]) != d1) return false;
    sum = 0;
    // The second digit weights the first ten digits 11 down to 2, with the same reduction.
    for (int k = 1; k <= 10; ++k) sum += digit(digits[11 - k - 1]) * (k + 1);
    const int d2 = ((11 - sum % 11) % 11) % 10;
    return digit(digits[10]) == d2;
}

namespace {

bool isAsciiLetter(QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

// A CNPJ character's weight value: ASCII code minus 48, letters upper-cased;
// -1 for anything else.
int cnpjValue(QChar c)
{
    if (isDigit(c)) return digit(c);
    // Letters become upper case before the subtraction, so 'a' and 'A' both give 65 - 48 = 17.
    if (isAsciiLetter(c)) return c.toUpper().unicode() - u'0';
    return -1;
}

} // namespace

QString cnpjCheckDigits(QStringView first12)
{
    if (first12.size() != 12) return {};
    int sum1 = 0, sum2 = 0;
    for (int i = 1; i <= 12; ++i) {
        const int v = cnpjValue(first12[i - 1]);
        if (v < 0) return {};
        // First-digit weights are 5,4,3,2 and then 9 down to 2. Second-digit weights are 6 down to
        // 2 and then 9 down to 3, and d1 is later added with weight 2.
        sum1 += v * (i <= 4 ? 6 - i : 14 - i);
        sum2 += v * (i <= 5 ? 7 - i : 15 - i);
    }
    int r = sum1 % 11;
    // Remainders 0 and 1 give check digit 0; otherwise the digit is 11 minus the remainder.
    const int d1 = r <= 1 ? 0 : 11 - r;
    sum2 += 2 * d1;
    r = sum2 % 11;
    const int d2 = r <= 1 ? 0 : 11 - r;
    return QString(QChar(u'0' + d1)) + QChar(u'0' + d2);
}

bool isValidCnpj(QStringView text)
{
    if (text.size() < 2) return false;
    // the mask's signs are skipped before the check digits, which are the
    // last two characters
    QString first12;
    // Everything but the last two characters is scanned. Mask signs are skipped and any other
    // non-letter, non-digit fails; cnpjCheckDigits then rejects anything not exactly twelve long.
    for (QChar c : text.first(text.size() - 2)) {
        if (c == u'/' || c == u'-' || c == u'.') continue;
        if (cnpjValue(c) < 0) return false;
        first12 += c;
    }
    const QString expected = cnpjCheckDigits(first12);
    // An empty expected value means the body was not twelve valid characters.
    return !expected.isEmpty() && text.last(2) == expected;
}

QString bareDocument(QStringView text)
{
    QString bare;
    bare.reserve(text.size());
    for (QChar c : text)
        if (isDigit(c) || isAsciiLetter(c)) bare += c.toUpper();
    return bare;
}

DocumentKind documentKind(QStringView text)
{
    const QString bare = bareDocument(text);
    const auto allDigits = [](QStringView s) {
        for (QChar c : s)
            if (!isDigit(c)) return false;
        return true;
    };
    if (bare.size() == 11 && allDigits(bare)) return DocumentKind::Cpf;
    // Only the last two characters need to be digits; bareDocument has already limited the other
    // twelve to letters and digits.
    if (bare.size() == 14 && allDigits(QStringView(bare).last(2))) return DocumentKind::Cnpj;
    return DocumentKind::None;
}

bool isValidDocument(QStringView text)
{
    switch (documentKind(text)) {
    // The bare form is passed on, so mask characters never reach the check-digit routines.
    case DocumentKind::Cpf: return isValidCpf(bareDocument(text));
    case DocumentKind::Cnpj: return isValidCnpj(bareDocument(text));
    case DocumentKind::None: return false;
    }
    return false;
}

bool isValidCnh(QStringView text, bool showMessage, const WarningBox &warn)
{
    QString padded = text.trimmed().toString();
    // Longer text keeps its last eleven characters; shorter text is left-padded with zeros, so
    // "123" becomes "00000000123".
    padded = padded.size() > 11 ? padded.right(11) : padded.rightJustified(11, u'0');
    const bool valid = cnhCheckDigitsMatch(padded);
    // No warning is shown without both showMessage and a callable warn.
    if (!valid && showMessage && warn)
        warn(QStringLiteral("Atenção"), QStringLiteral("Número de CNH inválido!"));
    return valid;
}

} // namespace zol
