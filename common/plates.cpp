/*
 * Every public function normalizes its input first, so typed and stored plates are judged alike.
 * shapeOf then classifies the normalized text by the letter or digit at each position.
 */
#include "common/plates.h"

namespace zol {

namespace {
// Only ASCII A to Z count, so lower case passes only after normalizePlate upper-cases it.
bool isLetter(QChar c) { return c >= u'A' && c <= u'Z'; }
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// 0 = no plate, 1 = old shape, 2 = Mercosul shape (of a normalized text)
int shapeOf(const QString &p)
{
    if (p.size() != 7) return 0;
    for (int i = 0; i < 3; ++i)
        if (!isLetter(p[i])) return 0;
    if (!isDigit(p[3]) || !isDigit(p[5]) || !isDigit(p[6])) return 0;
    // Position 4 alone tells the shapes apart: "ABC1234" gives 1 and "ABC1D23" gives 2.
    if (isDigit(p[4])) return 1;
    if (isLetter(p[4])) return 2;
    return 0;
}
} // namespace

QString normalizePlate(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        // Hyphens and blanks are dropped anywhere in the text: "abc 12-34" becomes "ABC1234".
        if (c == u'-' || c.isSpace()) continue;
        out += c.toUpper();
    }
    return out;
}

bool isValidPlate(QStringView text) { return shapeOf(normalizePlate(text)) != 0; }

bool isMercosulPlate(QStringView text) { return shapeOf(normalizePlate(text)) == 2; }

QString formatPlate(QStringView text)
{
    const QString p = normalizePlate(text);
    if (shapeOf(p) == 1) return p.left(3) + u'-' + p.mid(3);
    return p;
}

QString plateFileToken(QStringView text)
{
    QString out;
    // The filter also runs on text that is no plate.
    for (QChar c : normalizePlate(text))
        if (isLetter(c) || isDigit(c)) out += c;
    return out;
}

} // namespace zol
