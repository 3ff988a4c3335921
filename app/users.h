#pragma once
// The store's users and their menu permissions, on the registry. Every
// statement carries the session's store CNPJ, so users of other stores are
// never listed, read, changed or deleted.

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace zol::ui {
struct AppContext;
}

namespace zol::app {

class UsersLogic {
public:
    struct Entry {
        qint64 id;
        QString name;
        QString level;   // tna_nome
        QString text() const;   // "id<TAB>name<TAB>level"
    };
    struct User {
        qint64 id = 0;          // 0 for a new user
        QString cnpj;
        QString name;
        QString email;
        QString level;          // "ADMINISTRADOR", "COLABORADOR", "VISITANTE" or empty
        bool disabled = false;
    };
    enum class Field { None, Name, Email, Password, Confirmation, Level };

    explicit UsersLogic(ui::AppContext &ctx) : ctx_(ctx) {}

    QList<Entry> list();
    // The user of the store with this id; shows "Desculpe não consegui
    // localizar o cadastro !" when there is none.
    std::optional<User> load(qint64 id);
    // Checks the form. The password boxes are required for a new user and
    // when a new password is typed; an existing user keeps his password
    // while both stay empty.
    bool validate(const User &user, const QString &password, const QString &confirmation, Field *focus = nullptr);
    // Inserts (id 0) or updates after validate(); fills id and cnpj of a new user.
    bool save(User &user, const QString &password, const QString &confirmation, Field *focus = nullptr);
    // Asks for confirmation; refuses the last active administrator of the
    // store and the user who is logged in.
    bool remove(qint64 id);

    QString permissions(qint64 id);
    void savePermissions(qint64 id, const QString &mask);
    // The mask with one menu node switched: a shorter mask is first
    // extended with '1' up to the node; then '0' becomes '1' and anything
    // else '0'.
    static QString togglePermission(const QString &mask, int index);
    static QString allDenied();

private:
    ui::AppContext &ctx_;
};

int levelNumberFor(const QString &levelName);

} // namespace zol::app
