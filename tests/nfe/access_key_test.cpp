/*
 * Checks the NF-e access key helpers and util's key builder: the check digit over a key's first 43
 * characters, which characters a key may hold, the key CriaChaveNFe2G lays out from invoice
 * fields, the eight-digit random code, and refusals that name the bad field. Published keys are
 * the known-good input, and an altered copy of each must fail. The random-code test injects its
 * own draw function, so the redraw path runs the same way every time.
 */
#include "nfe/access_key.h"
#include "nfe/nfe_util.h"

#include "xml_probe.h"

#include <gtest/gtest.h>

#include <QtCore/QStringList>

using namespace NFe_Util_2G;

// Real keys of published documents, with the remainder-0 case.
TEST(AccessKey, CheckDigitOfPublishedKeys)
{
    for (const char *key : {"35180834128745000152550010000474281920007498",
                            "41170706117473000150550010000463202612756525",
                            "53181011028793000173550010000066701204276800",
                            "35150300822602000124550010009923461099234656"}) {
        SCOPED_TRACE(key);
        const QString k = QString::fromLatin1(key);
        // checkDigit sees only the 43-character body, and its result must equal the digit the
        // published key carries in its 44th place.
        EXPECT_EQ(access_key::checkDigit(QStringView(k).first(43)), k.back().digitValue());
        EXPECT_TRUE(access_key::isValid(k));
        QString changed = k;
        // Raising one digit, with 9 wrapping to 0, keeps the key 44 digits long, so only the check
        // digit can refuse it.
        changed[20] = changed[20] == u'9' ? u'0' : QChar(changed[20].unicode() + 1);
        EXPECT_FALSE(access_key::isValid(changed));
    }
    // Input too short to be a key body yields -1 rather than a digit.
    EXPECT_EQ(access_key::checkDigit(u"123"), -1);
    EXPECT_FALSE(access_key::isValid(u"3518083412874500015255001000047428192000749A"));
}

// The issuer's CNPJ may hold letters; the check digit counts each character
// as ASCII - 48 (worked out by hand: the weighted sum is 862, 862 mod 11 = 4).
TEST(AccessKey, CnpjWithLetters)
{
    const QString key = QStringLiteral("35260712ABC34501DE35550010000001231123456787");
    // The expected 7 is 11 minus the remainder 4 given in the comment above.
    EXPECT_EQ(access_key::checkDigit(QStringView(key).first(43)), 7);
    EXPECT_TRUE(access_key::isValid(key));
    // Each refused key differs from the valid one in a single respect. Letters pass only in upper
    // case and only in the twelve leading CNPJ characters, positions 7 to 18.
    const struct {
        const char *key;
        const char *why;
    } refused[] = {
        {"35260712ABC34501DE35550010000001231123456788", "wrong check digit"},
        {"35260712abc34501de35550010000001231123456787", "lower case"},
        {"3526071ABC34501DE355500100000012311234567870", "a letter before the CNPJ"},
        {"35260712ABC34501DEA5550010000001231123456787", "a letter in the CNPJ's check digits"},
        {"35260712ABC34501DE3555001000000123112345678A", "a letter after the CNPJ"},
    };
    for (const auto &r : refused) EXPECT_FALSE(access_key::isValid(QString::fromLatin1(r.key))) << r.why;
}

TEST(AccessKey, CreatedKeyCarriesTheInvoiceFields)
{
    util nfe;
    // Punctuation is dropped, an eleven-digit CPF is left-padded with zeros to fourteen, and
    // lower-case letters are raised.
    struct Case {
        const char *cnpj;
        const char *issuerInKey;
    } cases[] = {{"34128745000152", "34128745000152"}, {"341.287.450/0015-2", "34128745000152"},
                 {"12345678909", "00012345678909"}, {"12.abc.345/01de-35", "12ABC34501DE35"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cnpj);
        QString msg, cNF, cDV, key;
        ASSERT_EQ(nfe.CriaChaveNFe2G("35", "18", "8", c.cnpj, "55", "1", "47428", "1", "abcdefg", msg, cNF, cDV, key),
                  KeyCreated)
            << msg.toStdString();
        // Worked layout: "35", "18", "8" padded to "08", the 14-character issuer, "55", series 1
        // as "001", number 47428 as "000047428" and emission type "1" make the first 35
        // characters.
        EXPECT_EQ(key.left(35), "351808" + QLatin1String(c.issuerInKey) + "550010000474281");
        EXPECT_EQ(key.mid(35, 8), cNF);
        EXPECT_EQ(cNF.size(), 8);
        EXPECT_EQ(key.right(1), cDV);
        EXPECT_TRUE(access_key::isValid(key));
    }
}

TEST(AccessKey, RandomCodeNeverEqualsTheInvoiceNumber)
{
    // The fake draw returns the invoice number twice before 1234, so drawRandomCode must reject a
    // draw equal to it and try again. The empty list afterwards shows exactly three draws were
    // taken.
    QList<std::uint32_t> draws{47428, 47428, 1234};
    const QString code = access_key::drawRandomCode(47428, [&](std::uint32_t bound) {
        // A bound of 100000000 keeps each draw within eight digits, and 1234 comes back
        // zero-padded as "00001234".
        EXPECT_EQ(bound, 100000000u);
        return draws.takeFirst();
    });
    EXPECT_EQ(code, QStringLiteral("00001234"));
    EXPECT_TRUE(draws.isEmpty());
}

TEST(AccessKey, InvalidArgumentsAreRefusedWithTheirName)
{
    // Each case breaks one argument of an otherwise valid set, and the message must name that
    // field.
    struct Case {
        QStringList args;   // uf, year, month, cnpj, model, series, number, emission type
        const char *field;
    } cases[] = {
        {{"99", "24", "05", "12345678000195", "55", "1", "10", "1"}, "UF"},
        {{"35", "2024", "05", "12345678000195", "55", "1", "10", "1"}, "ano"},
        {{"35", "24", "13", "12345678000195", "55", "1", "10", "1"}, "mês"},
        {{"35", "24", "05", "1234567800019", "55", "1", "10", "1"}, "CNPJ"},
        {{"35", "24", "05", "12ABC34501DEX5", "55", "1", "10", "1"}, "CNPJ"},   // a letter in a check digit
        {{"35", "24", "05", "12345678000195", "01", "1", "10", "1"}, "modelo"},
        {{"35", "24", "05", "12345678000195", "55", "1000", "10", "1"}, "série"},
        {{"35", "24", "05", "12345678000195", "55", "1", "0", "1"}, "número"},
        {{"35", "24", "05", "12345678000195", "55", "1", "1234567890", "1"}, "número"},
        {{"35", "24", "05", "12345678000195", "55", "1", "10", "8"}, "emissão"},
    };
    util nfe;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        // The outputs start as "x" so the test can see that a refusal clears them rather than
        // leaving stale values.
        QString msg, cNF = "x", cDV = "x", key = "x";
        EXPECT_EQ(nfe.CriaChaveNFe2G(c.args[0], c.args[1], c.args[2], c.args[3], c.args[4], c.args[5], c.args[6],
                                     c.args[7], "abcdefg", msg, cNF, cDV, key),
                  KeyArgumentInvalid);
        EXPECT_TRUE(msg.contains(QString::fromUtf8(c.field))) << msg.toStdString();
        EXPECT_TRUE(cNF.isEmpty() && cDV.isEmpty() && key.isEmpty());
    }
}
