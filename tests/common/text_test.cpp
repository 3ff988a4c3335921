/*
 * Checks the text helpers used on screens and invoices: money with a decimal comma and dot groups,
 * currency text, phone, CEP, CPF and CNPJ masks, zero padding, month names, user levels, and two
 * ways of stripping accents. Where a parser exists, each row is checked both ways, so formatting
 * and parsing stay inverse.
 */
#include "common/formatting.h"
#include "common/levels.h"
#include "common/money_text.h"
#include "common/text_cleaning.h"

#include "tests/fixtures/qt_printers.h"

#include <gtest/gtest.h>

using zol::Money;

namespace {

// Shorthand for rows with accented literals, which must be read as UTF-8.
QString u8(const char *s) { return QString::fromUtf8(s); }

} // namespace

TEST(MoneyText, FormatsAndParsesBack)
{
    // formatMoney writes no zero before the comma, so 50 cents is ,50 and -50 cents is -,50.
    // parseMoneyText reads each of these back to the same cents.
    struct Case {
        std::int64_t cents;
        const char *text;
    } cases[] = {
        {0, ",00"},          {50, ",50"},           {5, ",05"},
        {10000, "100,00"},   {123450, "1.234,50"},  {12345600, "123.456,00"},
        {123456789, "1.234.567,89"},                {-123450, "-1.234,50"},
        {-50, "-,50"},       {99999999999900, "999.999.999.999,00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(zol::formatMoney(Money::fromCents(c.cents)), QString::fromLatin1(c.text));
        const auto back = zol::parseMoneyText(QString::fromLatin1(c.text));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, Money::fromCents(c.cents));
    }
    // four decimals are rounded to the cent, half away from zero
    EXPECT_EQ(zol::formatMoney(Money::fromRaw(9999950)), QStringLiteral("1.000,00"));
    // 1.2344 drops to 1,23, while 999.995 above carries into a new group as 1.000,00.
    EXPECT_EQ(zol::formatMoney(Money::fromRaw(12344)), QStringLiteral("1,23"));
}

TEST(MoneyText, CurrencyKeepsTheLeadingZero)
{
    // formatCurrency prefixes R$ and a space, keeps a zero before the comma, and puts the minus
    // after the prefix.
    const std::pair<std::int64_t, const char *> cases[] = {
        {0, "R$ 0,00"}, {50, "R$ 0,50"}, {-50, "R$ -0,50"}, {123450, "R$ 1.234,50"}, {-300, "R$ -3,00"}};
    for (const auto &[cents, text] : cases) EXPECT_EQ(zol::formatCurrency(Money::fromCents(cents)), QString::fromLatin1(text));
}

TEST(MoneyText, ParsesTypedText)
{
    // parseMoneyText reads the comma as the decimal mark and dots as groups, so 12,5 is 12.50.
    // Blank text, a second comma, a currency sign or any other character gives no value.
    EXPECT_EQ(zol::parseMoneyText(u"1.234,56"), Money::fromCents(123456));
    EXPECT_EQ(zol::parseMoneyText(u"12,5"), Money::fromCents(1250));
    EXPECT_EQ(zol::parseMoneyText(u" 7 "), Money::fromCents(700));
    EXPECT_EQ(zol::parseMoneyText(u"1.234"), Money::fromCents(123400));   // "." only groups
    for (const char *bad : {"", " ", "abc", "1,2,3", "12a", "R$ 5,00"})
        EXPECT_FALSE(zol::parseMoneyText(QString::fromLatin1(bad)).has_value()) << bad;
}

TEST(MoneyText, SqlTextAndSwappedMarks)
{
    // moneyTextToSql drops the group dots and turns the comma into a dot. swapDecimalMarks
    // exchanges the two marks in either direction.
    EXPECT_EQ(zol::moneyTextToSql(u"1.234,56"), QStringLiteral("1234.56"));
    EXPECT_EQ(zol::moneyTextToSql(u"12.345.678,90"), QStringLiteral("12345678.90"));
    EXPECT_EQ(zol::moneyTextToSql(u",50"), QStringLiteral(".50"));
    EXPECT_EQ(zol::swapDecimalMarks(u"1.234,56"), QStringLiteral("1,234.56"));
    EXPECT_EQ(zol::swapDecimalMarks(u"1,234.56"), QStringLiteral("1.234,56"));
}

TEST(Formatting, Phones)
{
    struct Case {
        // Each row gives the shown phone, the retyped phone, and the edit mask for the box. Digits
        // are counted after trimming: 8 give 1234-5678, 10 and 11 add a bracketed area code, and
        // 12 add a leading country code. Other counts come back unchanged, spaces included. A text
        // already shown with marks serves as its own mask, and formatTypedPhone drops the space
        // typed after the area code.
        const char *text, *phone, *typed, *mask;
    } cases[] = {
        {"12345678", "1234-5678", "1234-5678", "0000\\-0000;0;_"},
        {" 1134567890 ", "(11)3456-7890", "(11)3456-7890", "!\\(99\\)0000-0000;0;_"},
        {"11987654321", "(11)98765-4321", "(11)98765-4321", "!\\(99\\)00000-0000;0;_"},
        {"551134567890", "+55(11)3456-7890", "+55(11)3456-7890", "00!\\(99\\)0000-0000;0;_"},
        {" 123 ", " 123 ", " 123 ", "123"},
        // already shown, or shown and then edited in the box
        {"(11)3456-7890", "(11)3456-7890", "(11)3456-7890", "(11)3456-7890"},
        {"(11) 3456-7890", "(11) 3456-7890", "(11)3456-7890", "(11) 3456-7890"},
        {"(11)3456-789", "+(1(1))3456--789", "(11)3456-789", "00!\\(99\\)0000-0000;0;_"},
        {"ramal 12345678", "ramal 12345678", "ramal 12345678", "ramal 12345678"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(zol::formatPhone(text), QString::fromLatin1(c.phone));
        EXPECT_EQ(zol::formatTypedPhone(text), QString::fromLatin1(c.typed));
        EXPECT_EQ(zol::phoneEditMask(text), QString::fromLatin1(c.mask));
    }
}

TEST(Formatting, DocumentsAndPadding)
{
    // formatPhoneDotted puts a space after the area code and a dot where the hyphen would be.
    EXPECT_EQ(zol::formatPhoneDotted(u"1134567890"), QStringLiteral("(11) 3456.7890"));
    EXPECT_EQ(zol::formatCep(u"01310100"), QStringLiteral("01.310-100"));
    EXPECT_EQ(zol::formatCpf(u"52998224725"), QStringLiteral("529.982.247-25"));
    EXPECT_EQ(zol::formatCnpj(u"11222333000181"), QStringLiteral("11.222.333/0001-81"));
    // formatCnpj upper-cases letters and gives the same result for text already masked.
    // formatDocument picks the CPF or CNPJ mask and leaves other text, such as ISENTO, as it is.
    EXPECT_EQ(zol::formatCnpj(u"12ABC34501DE35"), QStringLiteral("12.ABC.345/01DE-35"));
    EXPECT_EQ(zol::formatCnpj(u"12abc34501de35"), QStringLiteral("12.ABC.345/01DE-35"));
    EXPECT_EQ(zol::formatCnpj(u"12.ABC.345/01DE-35"), QStringLiteral("12.ABC.345/01DE-35"));
    EXPECT_EQ(zol::formatDocument(u"52998224725"), QStringLiteral("529.982.247-25"));
    EXPECT_EQ(zol::formatDocument(u"12abc34501de35"), QStringLiteral("12.ABC.345/01DE-35"));
    EXPECT_EQ(zol::formatDocument(u"ISENTO"), QStringLiteral("ISENTO"));
    EXPECT_EQ(zol::formatCpf(u"5299"), QStringLiteral("529.9.-"));   // short text, short pieces

    // zeroPad trims, pads on the left, and keeps the last digits when the text is too long:
    // 1234567 to four is 4567.
    EXPECT_EQ(zol::zeroPad(u" 123 ", 6), QStringLiteral("000123"));
    EXPECT_EQ(zol::zeroPad(u"1234567", 4), QStringLiteral("4567"));
    EXPECT_EQ(zol::zeroPad(u"12", 2), QStringLiteral("12"));
    // digitsOnly removes dots, slashes, hyphens, colons and commas, but the second case shows it
    // keeps spaces and parentheses.
    EXPECT_EQ(zol::digitsOnly(u"11.222.333/0001-81"), QStringLiteral("11222333000181"));
    EXPECT_EQ(zol::digitsOnly(u"12:30, (11) 3456"), QStringLiteral("1230 (11) 3456"));
    // textLength counts characters, not UTF-8 bytes, so SÃO JOSÉ is 8.
    EXPECT_EQ(zol::textLength(u8("SÃO JOSÉ")), 8);
}

TEST(Formatting, MonthNames)
{
    // Only 1 to 12, with or without one leading zero, have a name. A third digit, a space, zero or
    // 13 give an empty string.
    const std::pair<const char *, const char *> cases[] = {
        {"1", "JANEIRO"}, {"01", "JANEIRO"},  {"2", "FEVEREIRO"}, {"03", "MARÇO"},
        {"9", "SETEMBRO"}, {"10", "OUTUBRO"}, {"11", "NOVEMBRO"}, {"12", "DEZEMBRO"},
        {"0", ""},        {"00", ""},         {"13", ""},         {"001", ""},
        {" 1", ""},       {"", ""},           {"AB", ""},
    };
    for (const auto &[month, name] : cases) EXPECT_EQ(zol::monthName(QString::fromLatin1(month)), u8(name)) << month;
}

TEST(Levels, PrivilegedAreAdministratorsAndCollaborators)
{
    // The level name matches in any case but must otherwise match exactly, so a trailing space
    // fails.
    EXPECT_TRUE(zol::isPrivilegedLevel(u"ADMINISTRADOR"));
    EXPECT_TRUE(zol::isPrivilegedLevel(u"Colaborador"));
    EXPECT_FALSE(zol::isPrivilegedLevel(u"VISITANTE"));
    EXPECT_FALSE(zol::isPrivilegedLevel(u""));
    EXPECT_FALSE(zol::isPrivilegedLevel(u"ADMINISTRADOR "));
}

TEST(TextCleaning, RemoveAccents)
{
    // removeAccents maps accented vowels, Ñ and Ü to plain letters. It keeps letters, digits,
    // spaces, dots and apostrophes, and drops other marks and any letter outside its table, such
    // as Ý or æ.
    const std::pair<const char *, const char *> cases[] = {
        {"SÃO JOSÉ", "SAO JOSE"},
        {"ÚNICA", "UNICA"},
        {"Ação Conceição Müller Ñandú Ítalo Óbidos", "Acao Conceicao Muller Nandu Italo Obidos"},
        {"àèìòù ÀÈÌÒÙ âô äöü", "aeiou AEIOU ao aou"},
        {"João D'Ávila & Cia. (Matriz)", "Joao D'Avila  Cia. Matriz"},
        {"R$ 1.500,00!", "R 1.50000"},
        {"a<b>c_d{e}[f]?g;h:i|j\"k~l^m´n`o", "abcdefghijklmno"},
        {"Ýýæßµ®½ºªx", "x"},
    };
    for (const auto &[text, clean] : cases) EXPECT_EQ(zol::removeAccents(u8(text)), u8(clean)) << text;
}

TEST(TextCleaning, SanitizeInvoiceText)
{
    // sanitizeInvoiceText maps each character to exactly one, so the length is kept. & becomes E,
    // marks such as dots, commas, slashes and apostrophes become spaces, and only the accents on
    // its own list are replaced.
    const std::pair<const char *, const char *> cases[] = {
        {"JOSÉ D'ÁVILA & CIA. LTDA.", "JOSE D AVILA E CIA  LTDA "},
        {"São Paulo/SP - Av. Paulista, 1.000", "Sao Paulo SP   Av  Paulista  1 000"},
        {"Conceição Ênio Ãngelo Üeda", "Conceicao Enio Angelo Ueda"},
        {"50%<10> \"x\":~^`", "50  10   x     "},
        {"è ì ò Ñ", "è ì ò Ñ"},   // not in the invoice's list
    };
    for (const auto &[text, clean] : cases) EXPECT_EQ(zol::sanitizeInvoiceText(u8(text)), u8(clean)) << text;
}
