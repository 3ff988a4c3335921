/*
 * Checks the document validators against tables of typed text: CPF and CNPJ check digits, the CNPJ
 * form with letters, the choice between the two by bare length, CNH numbers, and the warning
 * callback that isValidCnh may raise. Each row pairs an input with the expected answer and streams
 * the input on failure, so the failing row is named.
 */
#include "common/documents.h"

#include "tests/fixtures/qt_printers.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// One table row: the text handed to a validator and whether it must be accepted. The CPF, CNPJ and
// CNH tables all use it.
struct Case {
    const char *text;
    bool valid;
};

} // namespace

TEST(Documents, Cpf)
{
    // The rows follow the mod-11 check digits. For 529982247, weights 10 down to 2 sum to 295; 295
    // mod 11 is 9 and 11 - 9 = 2. With that 2 added, weights 11 down to 2 sum to 347, remainder 6,
    // giving 5. So -25 passes and -24 fails. Masked and bare forms both pass, but a trailing
    // space, a letter or ten digits fail.
    const Case cases[] = {
        {"529.982.247-25", true}, {"52998224725", true},     {"111.444.777-35", true},
        {"529.982.247-24", false},   // wrong check digit
        {"111.111.111-11", false},   // all the same, although the check digits agree
        {"00000000000", false},
        {"529.982.247-2_", false},   // typed halfway into the masked box
        {"529.982.2  -  ", false},  {"5299822472", false},    {"", false},
        {"529.982.247-25 ", false}, {"A29.982.247-25", false},
    };
    // fromLatin1 is enough because every CPF row is ASCII.
    for (const Case &c : cases) EXPECT_EQ(zol::isValidCpf(QString::fromLatin1(c.text)), c.valid) << c.text;
}

TEST(Documents, Cnpj)
{
    // Letters count as their code minus 48, so A = 17 and E = 21. For 12ABC34501DE, weights 5..2
    // then 9..2 sum to 459, remainder 8, giving 3. The thirteen characters with weights 6..2 then
    // 9..2 sum to 424, remainder 6, giving 5, hence 35. Lower case passes like upper case, but the
    // last two places take only digits.
    const Case cases[] = {
        {"11.222.333/0001-81", true}, {"11222333000181", true},     {"04.252.011/0001-10", true},
        {"11.222.333/0001-82", false},   // wrong check digit
        {"11.222.333/0001-8_", false},   // typed halfway
        {"11.222.333/000_-81", false},  {"1122233300181", false}, {"11.222.333/0001-", false},
        {"AB.222.333/0001-81", false},  {"", false},             {"81", false},
        // letters in the first twelve places, counted as ASCII - 48
        {"12.ABC.345/01DE-35", true},  {"12ABC34501DE35", true},
        {"12.ABC.345/01DE-36", false},   // the Receita's example with its last digit changed
        {"12.abc.345/01de-35", true},    // typed in lower case
        {"AB.222.333/0001-36", true},   {"ZZZZZZZZZZZZ62", true},
        {"12.ABC.345/01DE-3A", false},   // a letter where a check digit stands
        {"12ABC34501D35", false},       {"12ABC34501DEX35", false}, // one character short, one too many
        {"12ABC34501DÉ35", false},       // only ASCII letters
        {"12.ABC.345/01DE-3", false},
    };
    // fromUtf8 rather than fromLatin1, so that the É row reaches the validator as one non-ASCII
    // character.
    for (const Case &c : cases) EXPECT_EQ(zol::isValidCnpj(QString::fromUtf8(c.text)), c.valid) << c.text;
    // cnpjCheckDigits computes the pair from a twelve-character base. A base of another length, or
    // one holding a character that is neither a letter nor a digit, gives an empty string.
    EXPECT_EQ(zol::cnpjCheckDigits(u"12ABC34501DE"), QStringLiteral("35"));
    EXPECT_EQ(zol::cnpjCheckDigits(u"112223330001"), QStringLiteral("81"));
    EXPECT_EQ(zol::cnpjCheckDigits(u"12ABC34501D"), QString());
    EXPECT_EQ(zol::cnpjCheckDigits(u"12ABC3450-DE"), QString());
}

TEST(Documents, CpfOrCnpjByLengthAndContent)
{
    using zol::DocumentKind;
    // documentKind decides by the bare text: eleven characters make a CPF and fourteen a CNPJ. The
    // kind holds even when the check digits fail, as 52998224724 shows. A letter in a CPF or in a
    // check-digit place gives None. bareDocument drops mask marks and surrounding spaces and
    // upper-cases the text, but keeps letters.
    const struct {
        const char *text;
        DocumentKind kind;
        bool valid;
        const char *bare;
    } cases[] = {
        {"529.982.247-25", DocumentKind::Cpf, true, "52998224725"},
        {"52998224724", DocumentKind::Cpf, false, "52998224724"},
        {"11.222.333/0001-81", DocumentKind::Cnpj, true, "11222333000181"},
        {"12.abc.345/01de-35", DocumentKind::Cnpj, true, "12ABC34501DE35"},
        {" 12ABC34501DE35 ", DocumentKind::Cnpj, true, "12ABC34501DE35"},
        {"12ABC34501DE36", DocumentKind::Cnpj, false, "12ABC34501DE36"},
        {"12ABC34501DE3A", DocumentKind::None, false, "12ABC34501DE3A"},
        {"5299822472A", DocumentKind::None, false, "5299822472A"},   // a letter makes no CPF
        {"1122233300018", DocumentKind::None, false, "1122233300018"},
        {"", DocumentKind::None, false, ""},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(zol::documentKind(text), c.kind) << c.text;
        EXPECT_EQ(zol::isValidDocument(text), c.valid) << c.text;
        EXPECT_EQ(zol::bareDocument(text), QLatin1String(c.bare)) << c.text;
    }
}

TEST(Documents, Cnh)
{
    // Shorter numbers are padded with leading zeros to eleven, and longer ones are cut to their
    // last eleven characters, before the check digits are tested. Surrounding spaces are ignored,
    // and any letter fails.
    const Case cases[] = {
        {"02650306461", true},
        {" 02650306461 ", true},
        {"35103499306", true},     // first check digit 10 → 0, second corrected by 2
        {"119", true},             // taken as 00000000119
        {"9902650306461", true},   // its last eleven characters
        {"02650306462", false},
        {"26218508200", false},    // the corrected second digit would be negative
        {"00000000000", false},
        {"", false},
        {"0265030646A", false},
        {"02650A06461", false},
    };
    for (const Case &c : cases) EXPECT_EQ(zol::isValidCnh(QString::fromLatin1(c.text)), c.valid) << c.text;
}

TEST(Documents, CnhWarnsOnlyWhenAskedAndInvalid)
{
    // Collects each caption and text given to the warning box, so the test can count the calls.
    std::vector<std::pair<QString, QString>> shown;
    const zol::WarningBox warn = [&](const QString &caption, const QString &text) {
        shown.emplace_back(caption, text);
    };
    EXPECT_FALSE(zol::isValidCnh(u"", true, warn));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, QStringLiteral("Atenção"));
    EXPECT_EQ(shown[0].second, QStringLiteral("Número de CNH inválido!"));

    // No warning when not asked, and none for a valid number when asked, so the count stays at
    // one.
    EXPECT_FALSE(zol::isValidCnh(u"02650306462", false, warn));
    EXPECT_TRUE(zol::isValidCnh(u"02650306461", true, warn));
    EXPECT_EQ(shown.size(), 1u);
}
