/*
 * Key handling for date, time and amount boxes, working on a plain EditText. A dropped key is
 * signalled by setting key to a null QChar, and text changes are written into edit for the widget
 * to apply. Dates and times share fixedShapeKeyFilter; amounts are regrouped by regroupAmountText
 * when a digit key is released.
 */
#include "common/key_filters.h"

#include <initializer_list>

namespace zol {

namespace {

bool isDigitKey(QChar key) { return key >= u'0' && key <= u'9'; }

// Fixed-shape text typed digit by digit: separator appended after the
// lengths in separatorAt, full at fullLength.
void fixedShapeKeyFilter(QChar &key, EditText &edit, QChar separator,
                         std::initializer_list<qsizetype> separatorAt, qsizetype fullLength)
{
    // Any other key is blanked. Backspace then returns without touching the text.
    if (!isDigitKey(key) && key != kBackspaceKey && key != kEnterKey) key = QChar();
    if (key == kBackspaceKey) return;

    // Typing on a full box starts over.
    if (key != kEnterKey && edit.text.size() == fullLength) {
        edit.text.clear();
        edit.cursor = 0;
    }
    for (qsizetype at : separatorAt) {
        // The separator is appended before the typed key lands: at length 2, "12" becomes "12/"
        // and the digit follows. Enter at these lengths also adds it.
        if (edit.text.size() == at) {
            edit.text += separator;
            edit.cursor = edit.text.size();
            break;
        }
    }
}

} // namespace

void dateKeyFilter(QChar &key, EditText &edit)
{
    fixedShapeKeyFilter(key, edit, u'/', {2, 5}, 10);
}

void timeKeyFilter(QChar &key, EditText &edit)
{
    fixedShapeKeyFilter(key, edit, u':', {2}, 5);
}

QString regroupAmountText(const QString &text)
{
    QString digits = text;
    digits.remove(u',');
    digits.remove(u'.');
    const qsizetype n = digits.size();
    // Texts of one or two characters, or longer than fourteen, are returned with their separators
    // intact.
    if (n < 3 || n > 14) return text;

    // Example: for "1234567", ",67" is taken first with end = 5. The loop prepends ".345" and
    // leaves end = 2, then "12" gives "12.345,67".
    QString result = u',' + digits.right(2);
    qsizetype end = n - 2;   // integer part is digits[0, end)
    while (end > 3) {
        result.prepend(u'.' + digits.mid(end - 3, 3));
        end -= 3;
    }
    result.prepend(digits.left(end));
    return result;
}

void amountKeyFilter(KeyStroke stroke, QChar &key, EditText &edit)
{
    if (stroke == KeyStroke::Press) {
        // On key press only digits and backspace get through. Regrouping waits for the release of
        // a digit, so a backspace leaves the old grouping until the next digit.
        if (!isDigitKey(key) && key != kBackspaceKey) key = QChar();
        return;
    }
    if (!isDigitKey(key)) return;
    edit.text = regroupAmountText(edit.text);
    edit.cursor = edit.text.size();
}

std::optional<QDate> parseTypedDate(QStringView text)
{
    const QString t = text.trimmed().toString();
    // A blank box gives a present but null QDate, unlike the nullopt returned for unreadable text.
    if (t.isEmpty()) return QDate();
    QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid()) d = QDate::fromString(t, QStringLiteral("d/M/yyyy"));
    if (!d.isValid()) return std::nullopt;
    return d;
}

} // namespace zol
