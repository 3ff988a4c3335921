/*
 * Turns Enter into Tab for one window by filtering key presses across the whole application and
 * acting only on the focused widget inside that window. Because the filter is a child of the
 * window, it is destroyed with the window.
 */
#include "ui/enter_as_tab.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QWidget>

#include <algorithm>

namespace zol::ui {

EnterAsTab::EnterAsTab(QWidget *window) : QObject(window), window_(window)
{
    qApp->installEventFilter(this);
}

void EnterAsTab::keepEnter(QWidget *widget)
{
    // QPointer entries turn null when a kept widget is deleted, so they never match a live widget.
    keepEnter_.emplace_back(widget);
}

void EnterAsTab::focusNext(QWidget *from)
{
    if (!from) return;
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    // A synthetic Tab lets the widget's own focus-chain handling pick the next control; the filter
    // lets it through because it is not Enter.
    QCoreApplication::sendEvent(from, &tab);
}

bool EnterAsTab::handlesEnter(QWidget *widget) const
{
    if (qobject_cast<QAbstractButton *>(widget) || qobject_cast<QPlainTextEdit *>(widget)
        || qobject_cast<QTextEdit *>(widget))
        return false;
    // A combo box's own line edit counts as the combo box.
    for (QWidget *w = widget; w && w != window_; w = w->parentWidget()) {
        if (std::find(keepEnter_.begin(), keepEnter_.end(), w) != keepEnter_.end()) return false;
    }
    return true;
}

bool EnterAsTab::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    auto *keyEvent = static_cast<QKeyEvent *>(event);
    if (keyEvent->key() != Qt::Key_Return && keyEvent->key() != Qt::Key_Enter)
        return QObject::eventFilter(watched, event);
    // Any modifier other than the keypad flag, such as Shift+Enter or Ctrl+Enter, leaves Enter to
    // the widget.
    if (keyEvent->modifiers() & ~Qt::KeypadModifier) return QObject::eventFilter(watched, event);

    auto *widget = static_cast<QWidget *>(watched);
    // Key events travel up to the parents when ignored: act on the widget
    // that has the focus only, and only inside this window.
    if (widget != QApplication::focusWidget() || !window_->isAncestorOf(widget))
        return QObject::eventFilter(watched, event);
    if (!handlesEnter(widget)) return QObject::eventFilter(watched, event);

    focusNext(widget);
    // Consuming the event keeps Enter away from default buttons and from the box itself.
    return true;
}

} // namespace zol::ui
