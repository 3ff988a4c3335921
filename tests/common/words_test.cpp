/*
 * Checks the two writers of amounts in Portuguese words. amountInWords handles any size in lower
 * case with accents, joins groups with commas, and puts de before reais after whole millions.
 * amountInWordsUpper writes upper case without accents, can drop the currency or use the feminine,
 * and answers amounts from a million up with a message.
 */
#include "common/words.h"

#include "tests/fixtures/qt_printers.h"

#include <gtest/gtest.h>

using zol::Money;

namespace {

// Shorthand that builds Money from cents for the rows below.
Money cents(std::int64_t c) { return Money::fromCents(c); }

} // namespace

TEST(AmountInWords, WritesReaisAndCentavos)
{
    // Amounts are first rounded half to even to cents. Raw 1250 is 0.125, a tie that goes to 12
    // centavos, while 1350 goes to 14. Raw 19999960, which is 1999.996, carries to 2000.00. Raw 40
    // rounds to nothing and is written zero.
    struct Case {
        Money amount;
        const char *words;
    } cases[] = {
        {Money(), "zero"},
        {cents(100), "um real"},
        {cents(200), "dois reais"},
        {cents(10000), "cem reais"},
        {cents(10100), "cento e um reais"},
        {cents(12345), "cento e vinte e três reais e quarenta e cinco centavos"},
        {cents(100000), "um mil reais"},
        {cents(100100), "um mil, um real"},
        {cents(110000), "um mil, cem reais"},
        {cents(250050), "dois mil, quinhentos reais e cinquenta centavos"},
        {cents(100000000), "um milhão de reais"},
        {cents(100000100), "um milhão, um real"},
        {cents(200000010), "dois milhões de reais e dez centavos"},
        {cents(200100000), "dois milhões, um mil reais"},
        {cents(300000000000), "três bilhões de reais"},
        {cents(100000000000000), "um trilhão de reais"},
        {cents(1), "um centavo"},
        {cents(15), "quinze centavos"},
        {cents(35), "trinta e cinco centavos"},
        {cents(90), "noventa centavos"},
        // fractions of a cent: ties to even, and 99,996 carries into the reais
        {Money::fromRaw(1250), "doze centavos"},
        {Money::fromRaw(1350), "quatorze centavos"},
        {Money::fromRaw(19999960), "dois mil reais"},
        {Money::fromRaw(40), "zero"},
        // no caller passes a negative amount: it is written as its magnitude
        {cents(-200), "dois reais"},
    };
    // The amount is streamed with four decimals, so a failing fractional row can be told apart.
    for (const Case &c : cases)
        EXPECT_EQ(zol::amountInWords(c.amount), QString::fromUtf8(c.words))
            << c.amount.toDecimalString(4).toStdString();
}

TEST(AmountInWordsUpper, WritesUpperCaseUnderAMillion)
{
    // A remainder under a hundred after the thousands is joined with E, as in UM MIL E DEZ, and a
    // larger one with a comma. Zero alone is written Zero in mixed case. Raw 9999999950, which is
    // 999999.995, rounds up to a million and so gets the range message, as a negative amount does.
    struct Case {
        const char *gender;
        bool currency;
        Money amount;
        const char *words;
    } cases[] = {
        {"M", true, cents(100), "UM REAL"},
        {"M", true, cents(1), "UM CENTAVO"},
        {"M", true, cents(10), "DEZ CENTAVOS"},
        {"M", true, cents(10100), "CENTO E UM REAIS"},
        {"M", true, cents(10000), "CEM REAIS"},
        {"M", true, cents(11500), "CENTO E QUINZE REAIS"},
        {"M", true, cents(2300), "VINTE E TRES REAIS"},
        {"M", true, cents(100000), "UM MIL REAIS"},
        {"M", true, cents(101000), "UM MIL E DEZ REAIS"},
        {"M", true, cents(110000), "UM MIL, CEM REAIS"},
        {"M", true, cents(250), "DOIS REAIS E CINQUENTA CENTAVOS"},
        {"M", true, cents(99999999),
         "NOVECENTOS E NOVENTA E NOVE MIL, NOVECENTOS E NOVENTA E NOVE REAIS E NOVENTA E NOVE CENTAVOS"},
        {"M", false, cents(150), "UM E CINQUENTA"},
        {"F", false, cents(100), "UMA"},
        {"F", false, cents(200), "DUAS"},
        {"F", false, cents(2100000), "VINTE E UMA MIL"},
        {"M", true, Money(), "Zero"},
        {"M", true, cents(100000000), "O número deve ser maior ou igual a zero e menor que 999.999,99."},
        {"M", true, Money::fromRaw(9999999950), "O número deve ser maior ou igual a zero e menor que 999.999,99."},
        {"M", true, cents(-1), "O número deve ser maior ou igual a zero e menor que 999.999,99."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(zol::amountInWordsUpper(QString::fromLatin1(c.gender), c.currency, c.amount),
                  QString::fromUtf8(c.words))
            << c.gender << ' ' << c.amount.toDecimalString(4).toStdString();
}
