/*
 * Reads and writes amounts with "." grouping thousands and "," marking decimals. Parsing rewrites
 * the marks and hands the text to Money::fromDecimalString. Formatting builds the text from whole
 * cents, and formatCurrency adds a leading zero and the currency sign to formatMoney's output.
 */
#include "common/money_text.h"

#include <cstdint>

namespace zol {

std::optional<Money> parseMoneyText(QStringView text)
{
    QString plain = text.trimmed().toString();
    // Every dot is dropped as a grouping mark before the comma becomes the decimal point, so "1.5"
    // reads as 15.
    plain.remove(u'.');
    plain.replace(u',', u'.');
    return Money::fromDecimalString(plain);
}

QString formatMoney(Money amount)
{
    const std::int64_t cents = amount.toScaled(-2);   // half away from zero
    const bool negative = cents < 0;
    const std::uint64_t magnitude = negative ? std::uint64_t(0) - std::uint64_t(cents)
                                             : std::uint64_t(cents);
    const std::uint64_t integer = magnitude / 100;

    QString result = QString::number(magnitude % 100).rightJustified(2, u'0');
    result.prepend(u',');
    if (integer > 0) {
        const QString digits = QString::number(integer);
        QString grouped;
        for (qsizetype i = 0; i < digits.size(); ++i) {
            // A dot goes before each digit that leaves a multiple of three digits to its end:
            // "1234567" becomes "1.234.567".
            if (i > 0 && (digits.size() - i) % 3 == 0) grouped += u'.';
            grouped += digits[i];
        }
        result.prepend(grouped);
    }
    if (negative) result.prepend(u'-');
    return result;
}

QString formatCurrency(Money amount)
{
    QString text = formatMoney(amount);
    const qsizetype comma = text.indexOf(u',');
    // ",50" becomes "0,50" and "-,50" becomes "-0,50".
    if (comma == 0 || (comma == 1 && text.startsWith(u'-'))) text.insert(comma, u'0');
    return QStringLiteral("R$ ") + text;
}

QString moneyTextToSql(QStringView text)
{
    QString s = text.toString();
    s.remove(u'.');
    s.replace(u',', u'.');
    return s;
}

QString swapDecimalMarks(QStringView text)
{
    QString s = text.toString();
    for (QChar &c : s) {
        if (c == u'.') c = u',';
        else if (c == u',') c = u'.';
    }
    return s;
}

} // namespace zol
