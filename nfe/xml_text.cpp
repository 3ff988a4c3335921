/*
 * Turns values into the text forms NF-e XML expects and builds XML text by appending to a QString.
 * The free functions clean text, escape it and format numbers. Writer chains open, close and value
 * elements into text_, and take moves the text out, leaving the writer empty.
 */
#include "nfe/xml_text.h"

#include "common/documents.h"

#include <cmath>

namespace NFe_Util_2G::xml {

QString clean(const QString &text)
{
    return text.simplified();
}

QString lettersAndDigits(const QString &text)
{
    return zol::bareDocument(text);
}

QString digits(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (c >= u'0' && c <= u'9') out += c;
    return out;
}

// Escapes only the four characters listed; an apostrophe passes through. That is enough for
// element text and double-quoted attribute values, which are the only forms Writer writes.
QString escape(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'&': out += QLatin1String("&amp;"); break;
        case u'<': out += QLatin1String("&lt;"); break;
        case u'>': out += QLatin1String("&gt;"); break;
        case u'"': out += QLatin1String("&quot;"); break;
        default: out += c;
        }
    }
    return out;
}

QString amount(zol::Money value)
{
    return value.toDecimalString(2);
}

namespace {

// Drops trailing zeros of a fixed-point text down to minDecimals.
QString trimDecimals(QString text, int minDecimals)
{
    // With minDecimals 2: "1.6500" becomes "1.65" and "18.0000" becomes "18.00". With minDecimals
    // 0: "5.000" becomes "5".
    const qsizetype dot = text.indexOf(u'.');
    if (dot < 0) return text;
    qsizetype keep = text.size();
    while (keep > dot + 1 + minDecimals && text[keep - 1] == u'0') --keep;
    if (keep == dot + 1) --keep;   // no decimals left: drop the point
    text.truncate(keep);
    return text;
}

} // namespace

QString rate(zol::Money value)
{
    return trimDecimals(value.toDecimalString(4), 2);
}

QString decimal(double value, int minDecimals, int maxDecimals)
{
    // Anything that rounds to zero at maxDecimals becomes 0. For example, -0.001 with 2 decimals
    // gives round(-0.1) = -0, which equals 0, so "0.00" is written. NaN and infinity also become
    // 0.
    if (!std::isfinite(value) || std::round(value * std::pow(10.0, maxDecimals)) == 0) value = 0;   // no "-0.00"
    return trimDecimals(QString::number(value, 'f', maxDecimals), minDecimals);
}

QString decimalText(const QString &text, int decimals)
{
    QString t = clean(text);
    t.replace(u',', u'.');
    // Accepts a comma as the decimal separator: "1,5" with 3 decimals gives "1.500".
    if (const auto value = zol::Money::fromDecimalString(t)) return value->toDecimalString(decimals);
    return clean(text);
}

Writer &Writer::open(const char *tag)
{
    text_ += u'<';
    text_ += QLatin1String(tag);
    text_ += u'>';
    return *this;
}

Writer &Writer::open(const char *tag, const char *attribute, const QString &value)
{
    text_ += u'<';
    text_ += QLatin1String(tag);
    text_ += u' ';
    text_ += QLatin1String(attribute);
    text_ += QLatin1String("=\"");
    text_ += escape(value);
    text_ += QLatin1String("\">");
    return *this;
}

Writer &Writer::close(const char *tag)
{
    text_ += QLatin1String("</");
    text_ += QLatin1String(tag);
    text_ += u'>';
    return *this;
}

Writer &Writer::el(const char *tag, const QString &value)
{
    open(tag);
    text_ += escape(clean(value));
    return close(tag);
}

Writer &Writer::opt(const char *tag, const QString &value)
{
    const QString v = clean(value);
    if (v.isEmpty()) return *this;
    open(tag);
    text_ += escape(v);
    return close(tag);
}

Writer &Writer::raw(const QString &fragment)
{
    // Removes only surrounding whitespace; the fragment is neither cleaned nor escaped.
    text_ += fragment.trimmed();
    return *this;
}

QString wrapIfAny(const char *tag, const QString &inner)
{
    if (inner.isEmpty()) return {};
    return Writer().open(tag).raw(inner).close(tag).take();
}

} // namespace NFe_Util_2G::xml
