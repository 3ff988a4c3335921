#pragma once
#include <QtWidgets/QDialog>

class QLineEdit;

namespace zol::ui {

// The password prompt: a small dialog laid out in dialog units of its font,
// a masked edit of at most 20 characters in blue, "Ok" and "Cancelar".
class PasswordPrompt : public QDialog {
    Q_OBJECT
public:
    PasswordPrompt(const QString &caption, const QString &prompt, const QString &initial, QWidget *parent = nullptr);
    QString text() const;

private:
    QLineEdit *edit_;
};

} // namespace zol::ui
