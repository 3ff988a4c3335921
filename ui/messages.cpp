/*
 * Implements the message boxes twice. WidgetMessages shows real modal Qt dialogs parented to a
 * window. RecordingMessages appends each text or prompt to shown and takes answers from the front
 * of its queues, so tests can script a dialogue in order.
 */
#include "ui/messages.h"

#include "ui/password_prompt.h"

#include <QtWidgets/QPushButton>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QMessageBox>

namespace zol::ui {

void WidgetMessages::show(const QString &text, Icon icon, const QString &caption)
{
    QMessageBox box(parent_);
    // Only a null caption gets the default title; an empty but non-null one leaves the title
    // blank.
    box.setWindowTitle(caption.isNull() ? QStringLiteral("ZOL System") : caption);
    box.setText(text);
    switch (icon) {
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    case Icon::Error: box.setIcon(QMessageBox::Critical); break;
    case Icon::None: break;
    }
    box.exec();
}

bool WidgetMessages::confirm(const QString &text, const QString &caption)
{
    QMessageBox box(QMessageBox::Question, caption.isNull() ? QStringLiteral("Confirmação") : caption, text,
                    QMessageBox::NoButton, parent_);
    QPushButton *yes = box.addButton(QStringLiteral("Sim"), QMessageBox::YesRole);
    box.addButton(QStringLiteral("Não"), QMessageBox::NoRole);
    box.exec();
    // Any way out other than the Sim button, such as closing the box, counts as No.
    return box.clickedButton() == yes;
}

std::optional<QString> WidgetMessages::askPassword(const QString &caption, const QString &prompt, const QString &initial)
{
    PasswordPrompt dialog(caption, prompt, initial, parent_);
    // Cancel or closing the dialog gives nullopt; Ok gives the text, possibly empty.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.text();
}

std::optional<QString> WidgetMessages::askText(const QString &caption, const QString &prompt, const QString &initial)
{
    bool ok = false;
    const QString text = QInputDialog::getText(parent_, caption, prompt, QLineEdit::Normal, initial, &ok);
    if (!ok) return std::nullopt;
    return text;
}

void RecordingMessages::show(const QString &text, Icon, const QString &) { shown << text; }

bool RecordingMessages::confirm(const QString &text, const QString &)
{
    shown << text;
    // An exhausted script answers No, so a test that forgets an answer still finishes.
    if (confirmAnswers.empty()) return false;
    const bool a = confirmAnswers.front();
    confirmAnswers.pop_front();
    return a;
}

std::optional<QString> RecordingMessages::askPassword(const QString &, const QString &prompt, const QString &)
{
    shown << prompt;
    if (passwordAnswers.empty()) return std::nullopt;
    const QString answer = passwordAnswers.front();
    passwordAnswers.pop_front();
    // A null entry scripts a cancel; an empty non-null string is returned as a real empty answer.
    if (answer.isNull()) return std::nullopt;
    return answer;
}

std::optional<QString> RecordingMessages::askText(const QString &, const QString &prompt, const QString &)
{
    shown << prompt;
    if (textAnswers.empty()) return std::nullopt;
    const QString answer = textAnswers.front();
    textAnswers.pop_front();
    if (answer.isNull()) return std::nullopt;
    return answer;
}

} // namespace zol::ui
