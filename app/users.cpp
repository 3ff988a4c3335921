/*
 * Implements UsersLogic against the Empresa_Usuario table of the registry database. Every method
 * opens its own Transaction, binds the session's store CNPJ next to the user id, and commits only
 * once its checks pass. Level names map to the numbers 1 to 3, and 0 marks an unknown name. save
 * runs validate first and then inserts or updates, keeping at least one active administrator.
 * remove reads and checks the user, asks for confirmation and then deletes in a second
 * transaction. Permission masks are strings of '0' and '1' with one character per menu entry: they
 * are toggled in memory and written back by savePermissions.
 */
#include "app/users.h"

#include "app/login.h"
#include "app/main_menu.h"
#include "data/password.h"
#include "data/row_checks.h"
#include "ui/app_context.h"

namespace zol::app {

using data::Query;
using data::Transaction;

// The match is exact and case-sensitive: "administrador" or an empty string gives 0, which
// validate reports as a missing account type.
int levelNumberFor(const QString &levelName)
{
    if (levelName == QLatin1String("ADMINISTRADOR")) return 1;
    if (levelName == QLatin1String("COLABORADOR")) return 2;
    if (levelName == QLatin1String("VISITANTE")) return 3;
    return 0;
}

// Fields are joined with tabs. For example, id 7, name "ANA" and level "COLABORADOR" give
// "7\tANA\tCOLABORADOR".
QString UsersLogic::Entry::text() const
{
    return QString::number(id) + u'\t' + name + u'\t' + level;
}

// One '0' per menu entry, so with 12 entries the result is twelve '0' characters. The int cast
// converts the size type for the QString constructor.
QString UsersLogic::allDenied() { return QString(int(menuEntries().size()), u'0'); }

QList<UsersLogic::Entry> UsersLogic::list()
{
    Transaction t(*ctx_.registry);
    // The LEFT JOIN keeps users whose tus_nivel matches no access level. Rows are ordered by name,
    // which is the order the list shows.
    Query q(t, QStringLiteral("SELECT tus_id, tus_nome, tna_nome FROM Empresa_Usuario LEFT JOIN Empresa_Nivel_Acesso ON "
                              "(tna_id = tus_nivel) WHERE tus_cnpj_empresa = :tus_cnpj_empresa ORDER BY tus_nome"),
            QStringLiteral("lista de usuários"));
    q.bind(QStringLiteral("tus_cnpj_empresa"), ctx_.session.companyCnpj).exec();
    QList<Entry> out;
    while (q.next())
        out.append(Entry{q.integer(QStringLiteral("tus_id")), q.text(QStringLiteral("tus_nome")),
                         q.text(QStringLiteral("tna_nome"))});
    t.commit();
    return out;
}

std::optional<UsersLogic::User> UsersLogic::load(qint64 id)
{
    Transaction t(*ctx_.registry);
    Query q(t, QStringLiteral("SELECT tus_id, tus_cnpj_empresa, tus_nome, tus_email, tus_nivel, tus_ativo FROM Empresa_Usuario "
                              "WHERE tus_id = :tus_id AND tus_cnpj_empresa = :tus_cnpj_empresa"),
            QStringLiteral("cadastro do usuário"));
    q.bind(QStringLiteral("tus_id"), id).bind(QStringLiteral("tus_cnpj_empresa"), ctx_.session.companyCnpj).exec();
    // When there is no row, the read transaction is still committed before the message is shown,
    // and the caller receives no user.
    if (!q.next()) {
        t.commit();
        ctx_.messages->info(QStringLiteral("Desculpe não consegui localizar o cadastro !"));
        return std::nullopt;
    }
    User u;
    u.id = q.integer(QStringLiteral("tus_id"));
    u.cnpj = q.text(QStringLiteral("tus_cnpj_empresa"));
    u.name = q.text(QStringLiteral("tus_nome"));
    u.email = q.text(QStringLiteral("tus_email"));
    u.level = levelNameFor(int(q.integer(QStringLiteral("tus_nivel"))));
    // Any stored value other than "S" counts as disabled.
    u.disabled = q.text(QStringLiteral("tus_ativo")) != QLatin1String("S");
    t.commit();
    return u;
}

bool UsersLogic::validate(const User &user, const QString &password, const QString &confirmation, Field *focus)
{
    // Shows the warning, reports which field should take focus and returns false, so each check
    // below ends in a single return. Only the first failing check gives a message.
    auto fail = [&](const char *message, Field f) {
        ctx_.messages->warning(QString::fromUtf8(message));
        if (focus) *focus = f;
        return false;
    };
    // Reset first, so the caller sees None when validation succeeds.
    if (focus) *focus = Field::None;
    // For a new user the password is always required. For an existing user (say id 5) it is
    // required only when either box has text. With both boxes empty the later comparison also
    // passes, because an empty string equals an empty string.
    const bool passwordNeeded = user.id == 0 || !password.isEmpty() || !confirmation.isEmpty();
    if (user.name.trimmed().isEmpty()) return fail("Favor informar o usuário !", Field::Name);
    if (user.email.trimmed().isEmpty()) return fail("Favor informar o e-mail !", Field::Email);
    if (passwordNeeded && password.isEmpty()) return fail("Favor informar a senha !", Field::Password);
    if (passwordNeeded && confirmation.isEmpty()) return fail("Favor confirmar a senha !", Field::Confirmation);
    if (levelNumberFor(user.level) == 0) return fail("Favor o tipo de conta do usuário !", Field::Level);
    // The mismatch check comes after the level check and sends focus to Password. For example,
    // "abc" against "abd" fails here.
    if (password != confirmation) return fail("As senhas estão diferentes, favor corrigir !", Field::Password);
    return true;
}

bool UsersLogic::save(User &user, const QString &password, const QString &confirmation, Field *focus)
{
    // When validation fails, the focus is already set and nothing has been written.
    if (!validate(user, password, confirmation, focus)) return false;
    const QString cnpj = ctx_.session.companyCnpj;
    const int level = levelNumberFor(user.level);
    // saving anyone but an administrator closes every menu entry until the
    // permissions are set again
    const QString mask = level == 1 ? QString(QLatin1String("")) : allDenied();
    Transaction t(*ctx_.registry);
    if (user.id == 0) {
        Query q(t, QStringLiteral("INSERT INTO Empresa_Usuario(tus_cnpj_empresa, tus_nome, tus_email, tus_senha, tus_nivel, tus_ativo, "
                                  "tus_permissao) VALUES(:tus_cnpj_empresa, :tus_nome, :tus_email, :tus_senha, :tus_nivel, :tus_ativo, "
                                  ":tus_permissao)"),
                QStringLiteral("novo usuário"));
        q.bind(QStringLiteral("tus_cnpj_empresa"), cnpj)
            .bind(QStringLiteral("tus_nome"), user.name.trimmed())
            .bind(QStringLiteral("tus_email"), user.email.trimmed())
            .bind(QStringLiteral("tus_senha"), data::hashPassword(password.trimmed()))
            .bind(QStringLiteral("tus_nivel"), level)
            .bind(QStringLiteral("tus_ativo"), QString::fromLatin1(user.disabled ? "N" : "S"))
            .bind(QStringLiteral("tus_permissao"), mask)
            .exec();
        // The new id is read inside the same transaction, before the commit, and is handed back
        // through user together with the session CNPJ.
        user.id = t.lastInsertId();
        user.cnpj = cnpj;
    } else {
        // the store keeps at least one active administrator: the last one
        // cannot be demoted or disabled (nor deleted, see remove)
        Query admins(t, QStringLiteral("SELECT tus_nivel, tus_ativo, (SELECT count(*) FROM Empresa_Usuario a WHERE "
                                       "a.tus_cnpj_empresa = :tus_cnpj_empresa AND a.tus_nivel = 1 AND a.tus_ativo = 'S' AND "
                                       "a.tus_id <> :tus_id) AS others FROM Empresa_Usuario WHERE tus_id = :tus_id AND "
                                       "tus_cnpj_empresa = :tus_cnpj_empresa"),
                     QStringLiteral("administradores da loja"));
        // The subquery counts the store's other active administrators, leaving out this user. The
        // :tus_id and :tus_cnpj_empresa parameters each appear twice in the statement and are
        // bound once.
        admins.bind(QStringLiteral("tus_id"), user.id).bind(QStringLiteral("tus_cnpj_empresa"), cnpj).exec();
        if (!admins.next()) {
            ctx_.messages->info(QStringLiteral("Desculpe não consegui localizar o cadastro !"));
            return false;
        }
        const bool wasActiveAdmin = admins.integer(QStringLiteral("tus_nivel")) == 1 &&
                                    admins.text(QStringLiteral("tus_ativo")) == QLatin1String("S");
        const bool staysActiveAdmin = level == 1 && !user.disabled;
        // Example: user 3 is the only active administrator, so others is 0. Changing their level
        // to COLABORADOR or disabling them is refused here, with focus on Level. If one more
        // active administrator exists, others is 1 and the change goes through.
        if (wasActiveAdmin && !staysActiveAdmin && admins.integer(QStringLiteral("others")) == 0) {
            ctx_.messages->warning(QStringLiteral("Não é possível rebaixar ou desativar o único administrador da loja !"));
            if (focus) *focus = Field::Level;
            return false;
        }
        // With an empty password box the %1 slot stays empty, so the stored hash is kept.
        // tus_senha is bound only when its assignment has been added to the statement.
        const bool newPassword = !password.isEmpty();
        Query q(t, QStringLiteral("UPDATE Empresa_Usuario SET tus_nome = :tus_nome, tus_email = :tus_email, %1tus_nivel = :tus_nivel, "
                                  "tus_ativo = :tus_ativo, tus_permissao = :tus_permissao WHERE tus_id = :tus_id AND "
                                  "tus_cnpj_empresa = :tus_cnpj_empresa")
                       .arg(newPassword ? QStringLiteral("tus_senha = :tus_senha, ") : QString()),
                QStringLiteral("alteração do usuário"));
        q.bind(QStringLiteral("tus_nome"), user.name.trimmed())
            .bind(QStringLiteral("tus_email"), user.email.trimmed())
            .bind(QStringLiteral("tus_nivel"), level)
            .bind(QStringLiteral("tus_ativo"), QString::fromLatin1(user.disabled ? "N" : "S"))
            .bind(QStringLiteral("tus_permissao"), mask)
            .bind(QStringLiteral("tus_id"), user.id)
            .bind(QStringLiteral("tus_cnpj_empresa"), cnpj);
        if (newPassword) q.bind(QStringLiteral("tus_senha"), data::hashPassword(password.trimmed()));
        q.exec();
        try {
            // A RowNotFound from expectOneRow becomes the not-found message and false, and the
            // commit is skipped.
            data::expectOneRow(q);
        } catch (const data::RowNotFound &) {
            ctx_.messages->info(QStringLiteral("Desculpe não consegui localizar o cadastro !"));
            return false;
        }
    }
    // Both the insert path and the update path reach the commit only after every check has passed.
    t.commit();
    return true;
}

bool UsersLogic::remove(qint64 id)
{
    const QString cnpj = ctx_.session.companyCnpj;
    Transaction t(*ctx_.registry);
    // Unlike the count in save, this one includes the user being removed, so a single remaining
    // active administrator shows up as admins equal to 1.
    Query q(t, QStringLiteral("SELECT tus_nome, tus_nivel, tus_ativo, (SELECT count(*) FROM Empresa_Usuario a WHERE "
                              "a.tus_cnpj_empresa = :tus_cnpj_empresa AND a.tus_nivel = 1 AND a.tus_ativo = 'S') AS admins "
                              "FROM Empresa_Usuario WHERE tus_id = :tus_id AND tus_cnpj_empresa = :tus_cnpj_empresa"),
            QStringLiteral("exclusão de usuário"));
    q.bind(QStringLiteral("tus_id"), id).bind(QStringLiteral("tus_cnpj_empresa"), cnpj).exec();
    if (!q.next()) {
        t.commit();
        ctx_.messages->info(QStringLiteral("Desculpe não consegui localizar o cadastro !"));
        return false;
    }
    const QString name = q.text(QStringLiteral("tus_nome"));
    const bool activeAdmin = q.integer(QStringLiteral("tus_nivel")) == 1 && q.text(QStringLiteral("tus_ativo")) == QLatin1String("S");
    const qint64 admins = q.integer(QStringLiteral("admins"));
    // The read is committed before the checks and the confirmation dialog, so no transaction is
    // held while the dialog waits. The delete runs in the new transaction d.
    t.commit();
    // The comparison is by name, case-insensitive, against the session user: "Ana" and "ANA" count
    // as the same person.
    if (name.compare(ctx_.session.userName, Qt::CaseInsensitive) == 0) {
        ctx_.messages->warning(QStringLiteral("Não é possível excluir o usuário que está conectado !"));
        return false;
    }
    // Example: an active administrator with admins equal to 1 is refused; with admins equal to 2
    // the delete continues to the confirmation.
    if (activeAdmin && admins <= 1) {
        ctx_.messages->warning(QStringLiteral("Não é possível excluir o único administrador da loja !"));
        return false;
    }
    if (!ctx_.messages->confirm(QStringLiteral("Deseja excluir o usuário %1 ?").arg(name))) return false;
    Transaction d(*ctx_.registry);
    Query del(d, QStringLiteral("DELETE FROM Empresa_Usuario WHERE tus_id = :tus_id AND tus_cnpj_empresa = :tus_cnpj_empresa"),
              QStringLiteral("exclusão de usuário"));
    del.bind(QStringLiteral("tus_id"), id).bind(QStringLiteral("tus_cnpj_empresa"), cnpj).exec();
    try {
        data::expectOneRow(del);
    } catch (const data::RowNotFound &) {
        ctx_.messages->info(QStringLiteral("Desculpe não consegui localizar o cadastro !"));
        return false;
    }
    d.commit();
    return true;
}

QString UsersLogic::permissions(qint64 id)
{
    Transaction t(*ctx_.registry);
    // The parameter is named :ptus_id, so the bind below must use that same name.
    Query q(t, QStringLiteral("SELECT tus_permissao FROM Empresa_Usuario WHERE tus_id = :ptus_id AND tus_cnpj_empresa = "
                              ":tus_cnpj_empresa"),
            QStringLiteral("permissões do usuário"));
    q.bind(QStringLiteral("ptus_id"), id).bind(QStringLiteral("tus_cnpj_empresa"), ctx_.session.companyCnpj).exec();
    // When no row exists, the result is a null QString.
    const QString mask = q.next() ? q.text(QStringLiteral("tus_permissao")) : QString();
    t.commit();
    return mask;
}

void UsersLogic::savePermissions(qint64 id, const QString &mask)
{
    Transaction t(*ctx_.registry);
    Query q(t, QStringLiteral("UPDATE Empresa_Usuario SET tus_permissao = :ptus_permissao WHERE tus_id = :ptus_id AND "
                              "tus_cnpj_empresa = :tus_cnpj_empresa"),
            QStringLiteral("permissões do usuário"));
    q.bind(QStringLiteral("ptus_permissao"), mask)
        .bind(QStringLiteral("ptus_id"), id)
        .bind(QStringLiteral("tus_cnpj_empresa"), ctx_.session.companyCnpj)
        .exec();
    data::expectOneRow(q);   // a user deleted meanwhile: the editor keeps the toggles and says so
    // The commit is reached only when expectOneRow does not throw; otherwise the exception passes
    // to the caller.
    t.commit();
}

// Example: mask "01" with index 4 is first padded to "01111", then position 4 turns from '1' to
// '0', giving "01110".
QString UsersLogic::togglePermission(const QString &mask, int index)
{
    QString m = mask;
    if (m.size() < index + 1) m += QString(index + 1 - m.size(), u'1');
    m[index] = m[index] == u'0' ? u'1' : u'0';
    return m;
}

} // namespace zol::app
