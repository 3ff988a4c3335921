#pragma once
// The login rules: three attempts, the store found in the registry, the
// service login, users checked against their stored password hash, the
// remembered CNPJ in "temp.txt". Also the administrator authorisation that
// unlocks the payment part of the purchase and sale windows.

#include <QtCore/QString>

namespace zol::ui {
struct AppContext;
}

namespace zol::app {

QString levelNameFor(int level);

class LoginLogic {
public:
    enum class Outcome { Retry, LoggedIn, Abort };
    enum class Field { None, Cnpj, User, Password };

    explicit LoginLogic(ui::AppContext &ctx);

    int attemptsLeft() const { return attempts_; }
    // The CNPJ of the last successful login, or empty.
    QString rememberedCnpj() const;
    // Confirm: fills the session on success. On Retry, focus says which
    // field to put the focus on (None when the field is unchanged).
    Outcome confirm(const QString &cnpjText, const QString &userText, const QString &passwordText, Field *focus = nullptr);
    // Close without logging in.
    void cancel();

    QString rememberFile() const;

private:
    void remember(const QString &cnpjText);
    ui::AppContext &ctx_;
    int attempts_ = 3;
};

class AuthorizationLogic {
public:
    enum class Result { Unlocked, NotAdministrator, NoSuchUser, ClosedWithoutCheck };
    explicit AuthorizationLogic(ui::AppContext &ctx) : ctx_(ctx) {}
    // One press of "Autorizar". Presses are counted for the whole run: the
    // press made when three presses have been counted closes without
    // checking; the presses after it check again.
    Result authorize(const QString &userText, const QString &passwordText);
    static void resetPressCount();   // tests

private:
    ui::AppContext &ctx_;
};

} // namespace zol::app
