#pragma once
// What date, time and amount boxes do with each key the user types, apart
// from any widget: the Qt filters in ui/ feed them the typed character and the
// box's text and caret, then apply the changed text and let the key through or
// drop it.

#include <QtCore/QChar>
#include <QtCore/QDate>
#include <QtCore/QString>

#include <optional>

namespace zol {

// Typed characters that are not printable.
inline constexpr QChar kBackspaceKey = u'\b';
inline constexpr QChar kEnterKey = u'\r';

// The text of an edit box and its caret (0 = before the first character).
struct EditText {
    QString text;
    qsizetype cursor = 0;
};

// Dates "dd/mm/yyyy" built as they are typed: only digits, backspace and
// Enter get through (key is set to a null QChar otherwise); "/" is added
// after the day and the month; a digit typed into a full date starts a new
// one.
void dateKeyFilter(QChar &key, EditText &edit);

// What a date box holds, read back: an empty (or blank) text is no date
// (a null QDate); "dd/mm/yyyy" (also "d/m/yyyy") naming a real day is that
// day; anything else (half typed, 31/02/2026) is nullopt, which the window
// reports instead of writing a null over the stored date.
std::optional<QDate> parseTypedDate(QStringView text);

// Times "hh:mm", the same way.
void timeKeyFilter(QChar &key, EditText &edit);

enum class KeyStroke { Press, Release };

// Money boxes: on press only digits and backspace get through; on the
// release of a digit the box is regrouped from the right with "." and ","
// ("1234567" → "12.345,67") and the caret goes to the end.
void amountKeyFilter(KeyStroke stroke, QChar &key, EditText &edit);

// The regrouping itself: separators are dropped and put back for 3 to 14
// characters; 1, 2 and 15 or more are left as they are.
QString regroupAmountText(const QString &text);

} // namespace zol
