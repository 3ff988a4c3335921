/*
 * Display shapes for phones, CEP, CPF and CNPJ, plus edit masks, zero padding and month names.
 * Most formatters cut fixed positions with QString::mid, so a short input gives a shorter result
 * rather than an error. formatTypedPhone filters the text down to digits and reuses formatPhone.
 * formatDocument uses documentKind and bareDocument to choose between the CPF and CNPJ shapes.
 */
#include "common/formatting.h"

#include "common/documents.h"

namespace zol {

QString formatPhone(QStringView text)
{
    const QString t = text.trimmed().toString();
    switch (t.size()) {
    case 8:
        // Example: "12345678" becomes "1234-5678".
        return t.mid(0, 4) + u'-' + t.mid(4, 4);
    case 10:
        return u'(' + t.mid(0, 2) + u')' + t.mid(2, 4) + u'-' + t.mid(6, 4);
    case 11:
        return u'(' + t.mid(0, 2) + u')' + t.mid(2, 5) + u'-' + t.mid(7, 4);
    case 12:
        return u'+' + t.mid(0, 2) + u'(' + t.mid(2, 2) + u')' + t.mid(4, 4) + u'-' + t.mid(8, 4);
    default:
        // The original text is returned untrimmed, not t.
        return text.toString();
    }
}

QString formatTypedPhone(QStringView text)
{
    QString digits;
    for (QChar c : text) {
        // QChar::isDigit also accepts digits from other scripts, so the code code below 128 keeps
        // only ASCII digits.
        if (c.isDigit() && c.unicode() < 128) digits += c;
        else if (!QStringView(u"()+- .").contains(c)) return text.toString();
    }
    const QString formatted = formatPhone(digits);
    // formatPhone returns unhandled lengths unchanged, so equality means an unknown length, and
    // the user's own punctuation is kept.
    return formatted == digits ? text.toString() : formatted;
}

QString phoneEditMask(QStringView text)
{
    const QStringView t = text.trimmed();
    switch (t.size()) {
    case 8: return QStringLiteral("0000\\-0000;0;_");
    case 10: return QStringLiteral("!\\(99\\)0000-0000;0;_");
    case 11: return QStringLiteral("!\\(99\\)00000-0000;0;_");
    case 12: return QStringLiteral("00!\\(99\\)0000-0000;0;_");
    // Unknown lengths return the trimmed text rather than a mask.
    default: return t.toString();
    }
}

QString formatPhoneDotted(QStringView text)
{
    const QString digits = text.toString();
    // mid(6, 8) takes whatever is left, up to eight characters, so "1133334444" becomes "(11)
    // 3333.4444".
    return u'(' + digits.mid(0, 2) + QStringLiteral(") ") + digits.mid(2, 4) + u'.' + digits.mid(6, 8);
}

QString formatCep(QStringView text)
{
    const QString digits = text.toString();
    return digits.mid(0, 2) + u'.' + digits.mid(2, 3) + u'-' + digits.mid(5, 3);
}

QString formatCpf(QStringView text)
{
    const QString digits = text.toString();
    return digits.mid(0, 3) + u'.' + digits.mid(3, 3) + u'.' + digits.mid(6, 3) + u'-'
           + digits.mid(9, 2);
}

QString formatCnpj(QStringView text)
{
    const QString bare = bareDocument(text);
    return bare.mid(0, 2) + u'.' + bare.mid(2, 3) + u'.' + bare.mid(5, 3) + u'/' + bare.mid(8, 4) + u'-'
           + bare.mid(12, 2);
}

QString formatDocument(QStringView text)
{
    switch (documentKind(text)) {
    case DocumentKind::Cpf: return formatCpf(bareDocument(text));
    // The raw text is passed here because formatCnpj builds the bare form itself; the CPF branch
    // is given the bare form.
    case DocumentKind::Cnpj: return formatCnpj(text);
    case DocumentKind::None: break;
    }
    return text.toString();
}

QString cnpjEditMask()
{
    return QStringLiteral(">nn.nnn.nnn/nnnn-00;_");
}

QString zeroPad(QStringView text, int width)
{
    const QStringView t = text.trimmed();
    // A width of zero or less gives an empty text. Example: zeroPad(" 42 ", 5) gives "00042", and
    // zeroPad("123456", 4) gives "3456".
    if (width <= 0) return QString();
    if (t.size() > width) return t.right(width).toString();
    return t.toString().rightJustified(width, u'0');
}

QString digitsOnly(QStringView text)
{
    QString s;
    s.reserve(text.size());
    for (QChar c : text)
        if (!QStringView(u"-./,:").contains(c)) s += c;
    return s;
}

qsizetype textLength(QStringView text)
{
    return text.size();
}

QString monthName(QStringView month)
{
    static const char16_t *const names[] = {u"JANEIRO", u"FEVEREIRO", u"MARÇO",    u"ABRIL",
                                            u"MAIO",    u"JUNHO",     u"JULHO",    u"AGOSTO",
                                            u"SETEMBRO", u"OUTUBRO",  u"NOVEMBRO", u"DEZEMBRO"};
    // "1" to "12", and "01" to "09"
    if (month.isEmpty() || month.size() > 2) return QString();
    for (QChar c : month)
        if (c < u'0' || c > u'9') return QString();
    // The digit check runs first, so "00" reaches here as 0 and is rejected by the range test.
    const int n = month.toInt();
    if (n < 1 || n > 12) return QString();
    return QString::fromUtf16(names[n - 1]);
}

} // namespace zol
