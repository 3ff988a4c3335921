// Plates of both shapes: what is a plate, how it is stored and shown.

#include "common/plates.h"

#include <gtest/gtest.h>

using namespace zol;

TEST(Plates, BothShapesAreValidatedStoredAndShown)
{
    // Two shapes pass. One is three letters and four digits, shown with a hyphen after the
    // letters. The other is three letters, a digit, a letter and two digits, shown bare.
    // normalizePlate upper-cases and drops spaces and hyphens whether or not the plate is valid,
    // and formatPlate shows invalid text in that normalized form.
    struct Case {
        const char *typed;
        bool valid;
        bool mercosul;
        const char *stored;
        const char *shown;
    } const cases[] = {
        {"ABC-1234", true, false, "ABC1234", "ABC-1234"},
        {"abc1234", true, false, "ABC1234", "ABC-1234"},
        {" ABC 1234 ", true, false, "ABC1234", "ABC-1234"},
        {"ABC1D23", true, true, "ABC1D23", "ABC1D23"},
        {"abc-1d23", true, true, "ABC1D23", "ABC1D23"},
        {"AB-12345", false, false, "AB12345", "AB12345"},
        {"ABCD123", false, false, "ABCD123", "ABCD123"},
        {"ABC12D3", false, false, "ABC12D3", "ABC12D3"},
        {"ABC123", false, false, "ABC123", "ABC123"},
        {"ABC12345", false, false, "ABC12345", "ABC12345"},
        {"ÁBC1234", false, false, "ÁBC1234", "ÁBC1234"},
        {"", false, false, "", ""},
    };
    for (const Case &c : cases) {
        // fromUtf8 so that the Á row arrives as one non-ASCII letter, which neither shape accepts.
        const QString typed = QString::fromUtf8(c.typed);
        EXPECT_EQ(isValidPlate(typed), c.valid) << c.typed;
        EXPECT_EQ(isMercosulPlate(typed), c.mercosul) << c.typed;
        EXPECT_EQ(normalizePlate(typed), QString::fromUtf8(c.stored)) << c.typed;
        EXPECT_EQ(formatPlate(typed), QString::fromUtf8(c.shown)) << c.typed;
    }
}

TEST(Plates, FileTokenKeepsOnlyLettersAndDigits)
{
    // plateFileToken keeps only ASCII letters and digits, upper-cased. Path marks such as slashes
    // and dots vanish, and an all-accented text leaves nothing.
    EXPECT_EQ(plateFileToken(u"abc-1d23"), QStringLiteral("ABC1D23"));
    EXPECT_EQ(plateFileToken(u"../..\\ABC/1234."), QStringLiteral("ABC1234"));
    EXPECT_EQ(plateFileToken(u"ÇÃ-"), QString());
}
