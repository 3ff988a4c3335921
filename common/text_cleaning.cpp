/*
 * Both functions map text character by character through paired strings: a character found in from
 * becomes the one at the same index in to.
 */
#include "common/text_cleaning.h"

namespace zol {

QString removeAccents(QStringView text)
{
    static constexpr QStringView from = u"áàãâäÁÀÃÂÄéèÉÈíìÍÌóòöõôÓÒÖÕÔúùüÚÙÜçÇñÑ";
    static constexpr QStringView to   = u"aaaaaAAAAAeeEEiiIIoooooOOOOOuuuUUUcCnN";
    static constexpr QStringView deleted =
        u"<>!@#$%¨&*()_+={}[]?;:,|\"~^´`æÆø£Øƒªº¿®½¼ßµþýÝ";
    // Pairing by index needs the two strings to have equal lengths.
    static_assert(from.size() == to.size());

    QString result;
    result.reserve(text.size());
    for (QChar c : text) {
        const qsizetype i = from.indexOf(c);
        // Replacement is checked before deletion; all other characters are kept.
        if (i >= 0) result += to[i];
        else if (!deleted.contains(c)) result += c;
    }
    return result;
}

QString sanitizeInvoiceText(QStringView text)
{
    static constexpr QStringView from = u"àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜ<&>-,~^%`'";
    static constexpr QStringView to   = u"aaeouaoaeioucuAAEOUAOAEIOUCU E        ";
    static constexpr QStringView blanked = u"'\"./,:";
    static_assert(from.size() == to.size());

    QString result = text.toString();
    for (QChar &c : result) {
        const qsizetype i = from.indexOf(c);
        if (i >= 0) c = to[i];
        // The blank check runs on the already replaced character, and the length of the text never
        // changes.
        if (blanked.contains(c)) c = u' ';
    }
    return result;
}

} // namespace zol
