/*
 * Spells amounts in Portuguese words. amountInWords rounds to whole cents with ties to even,
 * spells the reais in groups of three digits from the lowest up, each with its scale name, and
 * then adds the centavos. amountInWordsUpper handles amounts below a million in upper case,
 * rounding half away from zero. It splits eight zero-padded digits into thousands, units and
 * cents, and picks masculine or feminine forms of one and two.
 */
#include "common/words.h"

#include <array>
#include <cstdint>

namespace zol {

namespace {

// ---- lower case, with the real's names -------------------------------------

constexpr std::array<const char16_t *, 20> kUnitsLower = {
    u"", u"um", u"dois", u"três", u"quatro", u"cinco", u"seis", u"sete", u"oito", u"nove",
    u"dez", u"onze", u"doze", u"treze", u"quatorze", u"quinze", u"dezesseis", u"dezessete",
    u"dezoito", u"dezenove"};
// Indexed by the tens digit; entries 0 and 1 stay empty because numbers below twenty come whole
// from kUnitsLower.
constexpr std::array<const char16_t *, 10> kTensLower = {
    u"", u"", u"vinte", u"trinta", u"quarenta", u"cinquenta", u"sessenta", u"setenta",
    u"oitenta", u"noventa"};
constexpr std::array<const char16_t *, 10> kHundredsLower = {
    u"", u"cento", u"duzentos", u"trezentos", u"quatrocentos", u"quinhentos", u"seiscentos",
    u"setecentos", u"oitocentos", u"novecentos"};
// Indexed by the position of a three-digit group; position 0 names nothing.
constexpr std::array<const char16_t *, 5> kScaleSingular = {u"", u"mil", u"milhão", u"bilhão",
                                                            u"trilhão"};
constexpr std::array<const char16_t *, 5> kScalePlural = {u"", u"mil", u"milhões", u"bilhões",
                                                          u"trilhões"};

QString word(const char16_t *w) { return QString::fromUtf16(w); }

// 0 < n < 100: "vinte e três", "quinze"
QString belowHundredLower(int n)
{
    if (n < 20) return word(kUnitsLower[n]);
    QString s = word(kTensLower[n / 10]);
    // 23 gives "vinte" + " e " + "três".
    if (n % 10 != 0) s += QStringLiteral(" e ") + word(kUnitsLower[n % 10]);
    return s;
}

// 0 < n < 1000: "cem", "cento e um", "novecentos e noventa e nove"
QString groupLower(int n)
{
    // Only exactly 100 is "cem"; 101 takes "cento" and becomes "cento e um".
    if (n == 100) return QStringLiteral("cem");
    QString s;
    if (n / 100 > 0) s = word(kHundredsLower[n / 100]);
    if (n % 100 > 0) {
        if (!s.isEmpty()) s += u" e ";
        s += belowHundredLower(n % 100);
    }
    return s;
}

// ---- upper case, for amounts below a million --------------------------------

constexpr std::array<const char *, 10> kUnitsUpper = {"", "UM", "DOIS", "TRES", "QUATRO",
                                                      "CINCO", "SEIS", "SETE", "OITO", "NOVE"};
constexpr std::array<const char *, 10> kTeensUpper = {"", "ONZE", "DOZE", "TREZE", "QUATORZE",
                                                      "QUINZE", "DEZESSEIS", "DEZESSETE",
                                                      "DEZOITO", "DEZENOVE"};
constexpr std::array<const char *, 10> kTensUpper = {"", "DEZ", "VINTE", "TRINTA", "QUARENTA",
                                                     "CINQUENTA", "SESSENTA", "SETENTA",
                                                     "OITENTA", "NOVENTA"};
constexpr std::array<const char *, 10> kHundredsUpper = {
    "", "CENTO", "DUZENTOS", "TREZENTOS", "QUATROCENTOS", "QUINHENTOS", "SEISCENTOS",
    "SETECENTOS", "OITOCENTOS", "NOVECENTOS"};

// Three digits "abc" of the zero-padded amount.
QString groupUpper(QStringView digits, bool masculine)
{
    const int a = digits[0].digitValue(), b = digits[1].digitValue(), c = digits[2].digitValue();
    QString tens, unit;
    // Eleven to nineteen use the teens table. Ten has c = 0 and falls to kTensUpper as "DEZ".
    if (b == 1 && c != 0) {
        unit = QLatin1String(kTeensUpper[c]);
    } else {
        if (b != 0) tens = QLatin1String(kTensUpper[b]);
        // Only the units digit changes with gender, and any gender other than "M" is feminine: 21
        // gives "VINTE E UMA".
        if (c == 1 && !masculine) unit = QStringLiteral("UMA");
        else if (c == 2 && !masculine) unit = QStringLiteral("DUAS");
        else if (c != 0) unit = QLatin1String(kUnitsUpper[c]);
    }
    QString hundreds;
    // "CEM" is used only when nothing follows the hundred. "000" gives an empty string, which
    // callers treat as an absent group.
    if (a == 1 && tens.isEmpty() && unit.isEmpty()) hundreds = QStringLiteral("CEM");
    else if (a != 0) hundreds = QLatin1String(kHundredsUpper[a]);

    QString s = hundreds;
    if (!hundreds.isEmpty() && (!tens.isEmpty() || !unit.isEmpty())) s += u" E ";
    s += tens;
    if (!tens.isEmpty() && !unit.isEmpty()) s += u" E ";
    s += unit;
    return s;
}

} // namespace

QString amountInWords(Money amount)
{
    // Whole cents, ties to even, so that a fraction that rounds up to a whole
    // real carries into the reais instead of giving "cem centavos".
    const std::uint64_t raw = amount.isNegative() ? std::uint64_t(0) - std::uint64_t(amount.raw())
                                                  : std::uint64_t(amount.raw());
    std::uint64_t totalCents = raw / 100;
    const std::uint64_t rest = raw % 100;
    // Raw 12350 gives 123 cents with rest 50; 123 is odd, so it becomes 124.
    if (rest > 50 || (rest == 50 && totalCents % 2 == 1)) ++totalCents;
    // "zero" carries no currency word.
    if (totalCents == 0) return QStringLiteral("zero");

    std::uint64_t integer = totalCents / 100;
    const int cents = int(totalCents % 100);
    // Below 10^15 at most five groups occur, which matches the five scale names.
    if (integer >= 1000000000000000ULL) return QStringLiteral("Erro: valor superior a 999 trilhões.");

    QString result;
    bool unitsIsOne = false;
    bool plural = false;
    for (int i = 0; integer > 0; ++i) {
        const int group = int(integer % 1000);
        integer /= 1000;
        if (group != 0) {
            QString words = groupLower(group);
            if (group == 1) {
                if (i > 0) words += u' ' + word(kScaleSingular[i]);   // "um mil", "um milhão"
                else unitsIsOne = true;
            } else if (i > 0) {
                words += u' ' + word(kScalePlural[i]);
            }
            // Each higher group is put in front, joined by ", ": 1002003 reads "um milhão, dois
            // mil, três reais".
            result = result.isEmpty() ? words : words + QStringLiteral(", ") + result;
        }
        // Units or thousands present: "reais"; only millions and above: "de reais".
        if (i <= 1 && !result.isEmpty()) plural = true;
    }
    if (!result.isEmpty()) {
        if (unitsIsOne) result += u" real";
        else if (plural) result += u" reais";
        else result += u" de reais";
    }

    // Cents alone, as in 0.50, give "cinquenta centavos" with no currency part.
    if (cents != 0) {
        if (!result.isEmpty()) result += u" e ";
        if (cents == 1) result += u"um centavo";
        else result += belowHundredLower(cents) + QStringLiteral(" centavos");
    }
    return result;
}

QString amountInWordsUpper(QStringView gender, bool withCurrency, Money amount)
{
    // Negative amounts and amounts above 999.999,99 return the message as the result.
    if (amount > Money::fromCents(99999999) || amount.isNegative())
        return QStringLiteral("O número deve ser maior ou igual a zero e menor que 999.999,99.");
    // Rounds half away from zero here, unlike amountInWords.
    const std::int64_t cents = amount.toScaled(-2);
    if (cents == 0) return QStringLiteral("Zero");

    // "000000.00" without the decimal mark: thousands, units, cents.
    const QString digits = QString::number(cents).rightJustified(8, u'0');
    const bool masculine = gender == u"M";
    const QString thousands = groupUpper(QStringView(digits).mid(0, 3), masculine);
    const QString units = groupUpper(QStringView(digits).mid(3, 3), masculine);
    // A leading '0' turns the two cent digits into a three-digit group.
    const QString centsWords = groupUpper(QString(u'0' + digits.mid(6, 2)), masculine);

    QString result;
    if (!thousands.isEmpty()) result = thousands + QStringLiteral(" MIL");
    if (!units.isEmpty()) {
        // " E " joins a units group below one hundred and ", " joins any other: 1050 gives "UM MIL
        // E CINQUENTA", and 1234 gives "UM MIL, DUZENTOS E TRINTA E QUATRO".
        if (!thousands.isEmpty())
            result += digits[3] == u'0' ? QStringLiteral(" E ") : QStringLiteral(", ");
        result += units;
    }
    if (withCurrency) {
        if (result.size() == 2) result += u" REAL";   // "UM"
        else if (!result.isEmpty()) result += u" REAIS";
    }
    if (!centsWords.isEmpty()) {
        // Without a whole part the cents stand alone; centavo is singular only for "UM".
        result = result.isEmpty() ? centsWords : result + QStringLiteral(" E ") + centsWords;
        if (withCurrency)
            result += centsWords.size() == 2 ? QStringLiteral(" CENTAVO") : QStringLiteral(" CENTAVOS");
    }
    return result;
}

} // namespace zol
