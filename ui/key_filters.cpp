#include "ui/key_filters.h"

#include "common/key_filters.h"
#include "ui/messages.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QLineEdit>

#include <optional>

namespace zol::ui {

namespace {

// The character a key press types, as the filters of common/ expect it;
// nullopt for keys that type nothing (navigation, function keys, shortcuts,
// Tab, Escape).
std::optional<QChar> typedKey(const QKeyEvent *event)
{
    if (event->key() == Qt::Key_Backspace) return kBackspaceKey;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return kEnterKey;
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return std::nullopt;
    const QString text = event->text();
    if (text.size() != 1 || !text[0].isPrint()) return std::nullopt;
    return text[0];
}

using TypingFilter = void (*)(QChar &, EditText &);

// Runs a typing filter on a key press into a line edit; true when the key is
// dropped.
bool filterKeyPress(QLineEdit *edit, QKeyEvent *event, TypingFilter filter)
{
    const std::optional<QChar> typed = typedKey(event);
    if (!typed) return false;
    QChar key = *typed;
    EditText state{edit->text(), edit->cursorPosition()};
    filter(key, state);
    if (state.text != edit->text()) edit->setText(state.text);
    if (state.cursor != edit->cursorPosition()) edit->setCursorPosition(int(state.cursor));
    return key.isNull();
}

template <typename Filter>
Filter *installOn(QLineEdit *edit)
{
    auto *filter = new Filter(edit);
    edit->installEventFilter(filter);
    return filter;
}

} // namespace

DateKeyFilter *DateKeyFilter::install(QLineEdit *edit) { return installOn<DateKeyFilter>(edit); }
TimeKeyFilter *TimeKeyFilter::install(QLineEdit *edit) { return installOn<TimeKeyFilter>(edit); }
AmountKeyFilter *AmountKeyFilter::install(QLineEdit *edit) { return installOn<AmountKeyFilter>(edit); }

bool DateKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (edit && event->type() == QEvent::KeyPress)
        return filterKeyPress(edit, static_cast<QKeyEvent *>(event), &zol::dateKeyFilter);
    return QObject::eventFilter(watched, event);
}

bool TimeKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (edit && event->type() == QEvent::KeyPress)
        return filterKeyPress(edit, static_cast<QKeyEvent *>(event), &zol::timeKeyFilter);
    return QObject::eventFilter(watched, event);
}

bool AmountKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (!edit) return QObject::eventFilter(watched, event);
    auto *keyEvent = static_cast<QKeyEvent *>(event);

    if (event->type() == QEvent::KeyPress) {
        // Enter types nothing into the box; it goes on to default buttons
        // and to whoever listens for returnPressed.
        if (keyEvent->key() == Qt::Key_Return || keyEvent->key() == Qt::Key_Enter) return false;
        return filterKeyPress(edit, keyEvent, [](QChar &key, EditText &state) {
            amountKeyFilter(KeyStroke::Press, key, state);
        });
    }
    if (event->type() == QEvent::KeyRelease) {
        // Digit keys of the main row and of the keypad alike.
        if (keyEvent->key() < Qt::Key_0 || keyEvent->key() > Qt::Key_9) return false;
        QChar key(u'0' + (keyEvent->key() - Qt::Key_0));
        EditText state{edit->text(), edit->cursorPosition()};
        amountKeyFilter(KeyStroke::Release, key, state);
        if (state.text != edit->text()) edit->setText(state.text);
        edit->setCursorPosition(int(state.cursor));
    }
    return QObject::eventFilter(watched, event);
}

bool readDateBox(Messages &messages, QLineEdit *box, QDate *date, const QString &message)
{
    const std::optional<QDate> d = parseTypedDate(box->text());
    if (!d) {
        messages.warning(message.isEmpty() ? QStringLiteral("Data inválida !") : message);
        box->setFocus();
        box->selectAll();
        return false;
    }
    *date = *d;
    return true;
}

} // namespace zol::ui
