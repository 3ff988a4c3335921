#pragma once
// Writing NF-e XML text: escaping, value formats of the layout and a small
// writer that leaves out optional elements without a value.

#include "common/money.h"

#include <QtCore/QString>

namespace NFe_Util_2G::xml {

// The layout's text form: trimmed, inner runs of blanks and line breaks
// turned into one blank.
QString clean(const QString &text);
// Only the digits of the text ("01.234-567" -> "01234567").
QString digits(const QString &text);
// Only the letters and digits, letters upper case: a CNPJ, which may hold
// letters ("12.abc.345/01de-35" -> "12ABC34501DE35"), and the access key
// that carries it.
QString lettersAndDigits(const QString &text);
// Characters with a meaning in XML (& < > ") as references.
QString escape(const QString &text);

// Amount with two decimals ("1234.50", "0.00").
QString amount(zol::Money value);
// Rate or percentage with two to four decimals ("18.00", "0.65", "1.6543").
QString rate(zol::Money value);
// Decimal with minDecimals..maxDecimals decimals.
QString decimal(double value, int minDecimals, int maxDecimals);
// A decimal text ("1", "1,5", " 2.25 ") written with `decimals` decimals;
// text that is no number comes back cleaned, for the schema to report.
QString decimalText(const QString &text, int decimals);

class Writer {
public:
    Writer &open(const char *tag);
    Writer &open(const char *tag, const char *attribute, const QString &value);
    Writer &close(const char *tag);
    // <tag>value</tag> with the value cleaned and escaped.
    Writer &el(const char *tag, const QString &value);
    // The same, left out when the cleaned value is empty.
    Writer &opt(const char *tag, const QString &value);
    // An XML fragment inserted as it is.
    Writer &raw(const QString &fragment);
    QString take() { return std::move(text_); }

private:
    QString text_;
};

// <tag>inner</tag>, or empty when inner is empty.
QString wrapIfAny(const char *tag, const QString &inner);

} // namespace NFe_Util_2G::xml
