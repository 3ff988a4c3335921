#pragma once
// The login window and the administrator authorisation dialog.

#include "app/login.h"
#include "ui/window_templates.h"

#include <functional>

class QLineEdit;
class QToolButton;

namespace zol::app {

class Tfrm_senha : public ui::Tfrm_modelo3 {
    Q_OBJECT
public:
    explicit Tfrm_senha(ui::AppContext &ctx, QWidget *parent = nullptr);
    LoginLogic &logic() { return logic_; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void confirm();
    ui::AppContext &ctx_;
    LoginLogic logic_;
    QLineEdit *cnpj_;
    QLineEdit *user_;
    QLineEdit *password_;
    bool finished_ = false;
};

// "Autorização para Alteração": an administrator of the store types his name
// and password to unlock the payment part of the purchase ("compra") or sale
// ("venda") window; unlock is called on success.
class Tfrm_senha_autorizacao : public ui::Tfrm_modelo3 {
    Q_OBJECT
public:
    Tfrm_senha_autorizacao(ui::AppContext &ctx, const QString &purpose, std::function<void()> unlock,
                           QWidget *parent = nullptr);
    const QString &purpose() const { return purpose_; }

private:
    void authorize();
    ui::AppContext &ctx_;
    QString purpose_;
    std::function<void()> unlock_;
    QLineEdit *user_;
    QLineEdit *password_;
};

} // namespace zol::app
