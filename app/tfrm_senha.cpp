/*
 * Builds the login dialog and the administrator authorisation dialog on a modal window template,
 * leaving every decision to LoginLogic or AuthorizationLogic and acting only on the outcome they
 * return. Tfrm_senha passes the three typed values to LoginLogic::confirm and then accepts,
 * rejects or moves focus to the field to fix. Its finished_ flag records that an outcome was
 * already handled, so closeEvent calls logic_.cancel() only when the window is closed without one.
 * Tfrm_senha_autorizacao checks the typed administrator on each click and runs the unlock callback
 * before accepting.
 */
#include "app/tfrm_senha.h"

#include "ui/app_context.h"
#include "ui/input_edits.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace zol::app {

Tfrm_senha::Tfrm_senha(ui::AppContext &ctx, QWidget *parent) : ui::Tfrm_modelo3(parent), ctx_(ctx), logic_(ctx)
{
    setObjectName(QStringLiteral("Tfrm_senha"));
    setWindowTitle(QStringLiteral("Acesso ao Sistema"));
    setTitle(QStringLiteral("Login"));
    setModal(true);
    auto *layout = new QVBoxLayout(content());
    auto *line = new QLabel(QStringLiteral("Entre com seus dados corretamente para acessar o sistema."), content());
    layout->addWidget(line);
    auto *form = new QFormLayout;
    // a CNPJ may hold letters (upper case as typed); the mask's signs are taken too
    cnpj_ = new ui::DocumentEdit(content());
    cnpj_->setObjectName(QStringLiteral("mkeCNPJ"));
    user_ = new QLineEdit(content());
    user_->setObjectName(QStringLiteral("Edit_usuario"));
    password_ = new QLineEdit(content());
    password_->setObjectName(QStringLiteral("Edit_senha"));
    password_->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("CNPJ ou CPF"), cnpj_);
    form->addRow(QStringLiteral("Usuário"), user_);
    form->addRow(QStringLiteral("Senha"), password_);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("Confirmar"), content());
    ok->setObjectName(QStringLiteral("sbConfirmar"));
    auto *close = new QPushButton(QStringLiteral("Fechar"), content());
    close->setObjectName(QStringLiteral("sbFechar"));
    // Neither button may become the default, so Return is not turned into a click by the dialog;
    // keyPressEvent decides what Return does.
    ok->setAutoDefault(false);
    close->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &Tfrm_senha::confirm);
    // Fechar cancels the login itself and sets finished_ first, so a close event that follows does
    // not cancel a second time.
    connect(close, &QPushButton::clicked, this, [this] {
        logic_.cancel();
        finished_ = true;
        reject();
    });
    // When no CNPJ is remembered the box stays empty and focus starts there; otherwise focus
    // starts on the user box.
    cnpj_->setText(logic_.rememberedCnpj());
    (cnpj_->text().isEmpty() ? cnpj_ : user_)->setFocus();
    resize(420, 200);
}

void Tfrm_senha::keyPressEvent(QKeyEvent *event)
{
    // Enter moves to the next control, as Tab does
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Return on the Confirmar button confirms; on any other control it only moves focus
        // forward.
        if (focusWidget() && focusWidget()->objectName() == QLatin1String("sbConfirmar")) {
            confirm();
            return;
        }
        focusNextChild();
        return;
    }
    // Escape is dropped before the base class sees it, so the dialog cannot be left by that key.
    if (event->key() == Qt::Key_Escape) return;
    ui::Tfrm_modelo3::keyPressEvent(event);
}

void Tfrm_senha::closeEvent(QCloseEvent *event)
{
    // Reached through the close box; the cancel is skipped when a confirmation or Fechar already
    // ended the dialog.
    if (!finished_) logic_.cancel();
    ui::Tfrm_modelo3::closeEvent(event);
}

void Tfrm_senha::confirm()
{
    LoginLogic::Field focus = LoginLogic::Field::None;
    // focus is filled only for a retry; a Retry that leaves it at Field::None moves no focus and
    // the dialog stays as it is.
    switch (logic_.confirm(cnpj_->text(), user_->text(), password_->text(), &focus)) {
    case LoginLogic::Outcome::LoggedIn:
        finished_ = true;
        accept();
        return;
    case LoginLogic::Outcome::Abort:
        finished_ = true;
        reject();
        return;
    case LoginLogic::Outcome::Retry:
        if (focus == LoginLogic::Field::Cnpj) cnpj_->setFocus();
        if (focus == LoginLogic::Field::User) user_->setFocus();
        if (focus == LoginLogic::Field::Password) password_->setFocus();
        return;
    }
}

Tfrm_senha_autorizacao::Tfrm_senha_autorizacao(ui::AppContext &ctx, const QString &purpose, std::function<void()> unlock,
                                               QWidget *parent)
    : ui::Tfrm_modelo3(parent), ctx_(ctx), purpose_(purpose), unlock_(std::move(unlock))
{
    setObjectName(QStringLiteral("Tfrm_senha_autorizacao"));
    setWindowTitle(QStringLiteral("Autorização para Alteração"));
    setTitle(QStringLiteral("Autorização de Administração"));
    setModal(true);
    auto *layout = new QVBoxLayout(content());
    auto *form = new QFormLayout;
    user_ = new QLineEdit(content());
    user_->setObjectName(QStringLiteral("Edit_usuario"));
    password_ = new QLineEdit(content());
    password_->setObjectName(QStringLiteral("Edit_senha"));
    password_->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Usuário"), user_);
    form->addRow(QStringLiteral("Senha"), password_);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("Somente usuários Administradores podém autorizar\na edição desta janela."),
                                 content()));
    auto *button = new QPushButton(QStringLiteral("Autorizar"), content());
    button->setObjectName(QStringLiteral("sbAutorizar"));
    layout->addWidget(button, 0, Qt::AlignRight);
    connect(button, &QPushButton::clicked, this, &Tfrm_senha_autorizacao::authorize);
    resize(360, 180);
}

void Tfrm_senha_autorizacao::authorize()
{
    // A new AuthorizationLogic is made for each click; the dialog keeps no logic object between
    // attempts.
    AuthorizationLogic logic(ctx_);
    switch (logic.authorize(user_->text(), password_->text())) {
    case AuthorizationLogic::Result::Unlocked:
        // unlock_ may be empty; the dialog is accepted in either case once the user is confirmed
        // as an administrator.
        if (unlock_) unlock_();
        accept();
        break;
    // ClosedWithoutCheck rejects without calling unlock_; NotAdministrator and NoSuchUser leave
    // the dialog open so another name and password can be typed.
    case AuthorizationLogic::Result::ClosedWithoutCheck: reject(); break;
    case AuthorizationLogic::Result::NotAdministrator:
    case AuthorizationLogic::Result::NoSuchUser: break;
    }
}

} // namespace zol::app
