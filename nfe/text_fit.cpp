/*
 * Rewrites free text into what the NF-e layout accepts, one character at a time, and checks
 * required fields after fitting. fitFields runs fitText on each field in place and keeps only the
 * first length problem it finds.
 */
#include "nfe/text_fit.h"

namespace nfe {

namespace {

bool isTypographicQuote(char16_t c)
{
    switch (c) {
    case u'\u2018': case u'\u2019': case u'\u201A': case u'\u201B':   // ‘ ’ ‚ ‛
    case u'\u201C': case u'\u201D': case u'\u201E': case u'\u201F':   // “ ” „ ‟
    case u'\u2032': case u'\u2033':                                   // ′ ″
    case u'\u00AB': case u'\u00BB': case u'\u2039': case u'\u203A':   // « » ‹ ›
    case u'\u00B4': case u'`':                                        // ´ `
        return true;
    default:
        return false;
    }
}

// Characters of the layout: Latin-1 without control characters.
bool inLayout(char16_t c)
{
    return (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xFF);
}

} // namespace

QString fitText(const QString &text, int maxLength)
{
    QString out;
    out.reserve(text.size());
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        // Quotes are tested before inLayout because the backtick, ´, « and » lie inside the kept
        // range and would otherwise pass through. Whitespace, including the no-break space 0xA0,
        // also becomes a blank here.
        if (isTypographicQuote(c) || ch.isSpace()) {
            out += u' ';
        } else if (inLayout(c)) {
            out += ch;
        } else if (c == u'\u2013' || c == u'\u2014') {   // – —
            out += u'-';
        } else if (ch.category() == QChar::Mark_NonSpacing || ch.category() == QChar::Other_Control
                   || ch.category() == QChar::Other_Format) {
            // combining accents of a decomposed letter drop out; controls become blanks
            if (ch.category() != QChar::Mark_NonSpacing) out += u' ';
        } else {
            // a letter beyond Latin-1: its base letter when it has one
            const QString base = ch.decomposition();
            // For example ő decomposes to o plus a combining mark, so o is kept. A character with
            // no decomposition, or with a base outside the layout, becomes a blank.
            if (!base.isEmpty() && inLayout(base.at(0).unicode()))
                out += base.at(0);
            else
                out += u' ';
        }
    }
    out = out.simplified();
    // Cutting can leave a blank at the end, hence the second trim, so the result may be shorter
    // than maxLength. A maxLength of 0 or less never cuts, and lengths count UTF-16 units.
    if (maxLength > 0 && out.size() > maxLength) out = out.left(maxLength).trimmed();
    return out;
}

bool fitFields(const QList<FittedField> &fields, QString *error)
{
    QString problem;
    for (const FittedField &f : fields) {
        if (!f.value) continue;
        *f.value = fitText(*f.value, f.maxLength);
        // Once a problem is recorded, later fields are still fitted but no longer checked;
        // optional fields are never checked.
        if (!problem.isEmpty() || f.minLength <= 0) continue;
        if (f.value->isEmpty())
            problem = QStringLiteral("O campo \"%1\" está vazio: preencha-o antes de gerar a NF-e.").arg(f.label);
        else if (f.value->size() < f.minLength)
            problem = QStringLiteral("O campo \"%1\" (\"%2\") precisa ter ao menos %3 caracteres: corrija-o antes de "
                                     "gerar a NF-e.").arg(f.label, *f.value).arg(f.minLength);
    }
    if (error) *error = problem;
    return problem.isEmpty();
}

} // namespace nfe
