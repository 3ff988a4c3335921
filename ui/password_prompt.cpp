/*
 * Builds the modal password dialog with absolute positions in dialog units derived from its font,
 * and hands back the typed text once exec() returns.
 */
#include "ui/password_prompt.h"

#include <QtGui/QFontMetrics>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace zol::ui {

PasswordPrompt::PasswordPrompt(const QString &caption, const QString &prompt, const QString &initial, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(caption);
    setModal(true);
    const QFontMetrics fm(font());
    // dialog units: the average width of the 52 letters and the font height
    const int w = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52;
    const int h = fm.height();
    // Horizontal units are a quarter of the average letter width and vertical ones an eighth of
    // the font height; e.g. w = 7, h = 16 gives 315 by 126 pixels.
    setFixedSize(180 * w / 4, 63 * h / 8);
    auto *label = new QLabel(prompt, this);
    label->move(8 * w / 4, 8 * h / 8);
    label->adjustSize();
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("edtSenha"));
    edit_->setEchoMode(QLineEdit::Password);
    edit_->setMaxLength(20);
    edit_->setStyleSheet(QStringLiteral("color: blue;"));
    edit_->setGeometry(8 * w / 4, 19 * h / 8, 164 * w / 4, edit_->sizeHint().height());
    edit_->setText(initial);
    // Selecting the initial text lets the first keystroke replace it.
    edit_->selectAll();
    auto *ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setDefault(true);
    ok->setGeometry(38 * w / 4, 41 * h / 8, 50 * w / 4, 14 * h / 8);
    auto *cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    cancel->setGeometry(92 * w / 4, 41 * h / 8, 50 * w / 4, 14 * h / 8);
    // Ok is the default button, so Enter accepts the dialog as well.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString PasswordPrompt::text() const { return edit_->text(); }

} // namespace zol::ui
