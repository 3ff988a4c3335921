#pragma once
// The one way windows talk to the user in message boxes: information, errors,
// yes/no questions and the password prompt. The program uses WidgetMessages;
// tests use RecordingMessages, which records every message and answers from
// a script.

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <deque>
#include <optional>

class QWidget;

namespace zol::ui {

class Messages {
public:
    enum class Icon { None, Information, Warning, Error };
    virtual ~Messages() = default;

    // A message box with an OK button.
    virtual void show(const QString &text, Icon icon = Icon::Information, const QString &caption = {}) = 0;
    void info(const QString &text) { show(text, Icon::Information); }
    void warning(const QString &text) { show(text, Icon::Warning); }
    void error(const QString &text) { show(text, Icon::Error); }
    // A confirmation with the buttons Yes and No; true on Yes.
    virtual bool confirm(const QString &text, const QString &caption = {}) = 0;
    // The password prompt: a masked edit of at most 20 characters pre-filled
    // with initial; nullopt when cancelled.
    virtual std::optional<QString> askPassword(const QString &caption, const QString &prompt,
                                               const QString &initial = {}) = 0;
    // A one-line text question; nullopt when cancelled.
    virtual std::optional<QString> askText(const QString &caption, const QString &prompt, const QString &initial = {}) = 0;
};

class WidgetMessages : public Messages {
public:
    explicit WidgetMessages(QWidget *parent = nullptr) : parent_(parent) {}
    void setParent(QWidget *parent) { parent_ = parent; }
    void show(const QString &text, Icon icon, const QString &caption) override;
    bool confirm(const QString &text, const QString &caption) override;
    std::optional<QString> askPassword(const QString &caption, const QString &prompt, const QString &initial) override;
    std::optional<QString> askText(const QString &caption, const QString &prompt, const QString &initial) override;

private:
    QWidget *parent_;
};

class RecordingMessages : public Messages {
public:
    QStringList shown;                                // every text shown, confirmations and prompts included
    std::deque<bool> confirmAnswers;                  // next answers to confirm(); No when empty
    std::deque<QString> passwordAnswers;              // next answers to askPassword(); a null QString (or none) cancels

    void show(const QString &text, Icon icon, const QString &caption) override;
    bool confirm(const QString &text, const QString &caption) override;
    std::optional<QString> askPassword(const QString &caption, const QString &prompt, const QString &initial) override;
    std::deque<QString> textAnswers;                  // next answers to askText(); a null QString (or none) cancels
    std::optional<QString> askText(const QString &caption, const QString &prompt, const QString &initial) override;
    QString last() const { return shown.isEmpty() ? QString() : shown.last(); }
};

} // namespace zol::ui
