/*
 * Checks logins and window authorisations against the registry database. confirm validates the
 * typed fields and finds the active store by its CPF or CNPJ to fill the session. It then accepts
 * either the configured service login or an active user whose password matches, records the access
 * and saves the typed CNPJ for the next start. findUser is shared by login and authorisation.
 * authorize lets only level 1 users unlock a window and counts presses in a counter shared by all
 * instances.
 */
#include "app/login.h"

#include "common/documents.h"

#include "data/password.h"
#include "ui/app_context.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTextStream>

namespace zol::app {

using data::Query;
using data::Transaction;

// Any other level, including 0, gives an empty name.
QString levelNameFor(int level)
{
    switch (level) {
    case 1: return QStringLiteral("ADMINISTRADOR");
    case 2: return QStringLiteral("COLABORADOR");
    case 3: return QStringLiteral("VISITANTE");
    default: return QString(QLatin1String(""));
    }
}

namespace {

struct UserRow {
    qint64 id = 0;
    QString name;
    int level = 0;
    QString permissions;
};

// The active user of the store whose stored password matches. A password
// still kept in clear (written outside the program) is accepted once and
// replaced by its hash on the spot.
std::optional<UserRow> findUser(data::Database &registry, const QString &cnpj, const QString &user, const QString &password)
{
    Transaction t(registry);
    Query q(t, QStringLiteral("Select * from Empresa_Usuario where tus_CNPJ_Empresa = :tus_CNPJ_Empresa and tus_nome = :tus_nome "
                              "and tus_ativo = :tus_ativo"),
            QStringLiteral("login"));
    q.bind(QStringLiteral("tus_CNPJ_Empresa"), cnpj)
        .bind(QStringLiteral("tus_nome"), user)
        .bind(QStringLiteral("tus_ativo"), QStringLiteral("S"))
        .exec();
    std::optional<UserRow> found;
    bool rehash = false;
    // Several active rows may share the name. The first whose password matches wins, and the rest
    // are not read.
    while (q.next()) {
        const QString stored = q.text(QStringLiteral("tus_senha"));
        const bool ok = data::isPasswordHash(stored) ? data::verifyPassword(stored, password)
                                                     : (!stored.isEmpty() && stored == password);
        if (!ok) continue;
        rehash = !data::isPasswordHash(stored);
        found = UserRow{q.integer(QStringLiteral("tus_id")), q.text(QStringLiteral("tus_nome")),
                        int(q.integer(QStringLiteral("tus_nivel"))), q.text(QStringLiteral("tus_permissao"))};
        break;
    }
    // The rehash runs in the read's transaction and commits with it. It stores the hash of the
    // password as passed in, which both callers have trimmed.
    if (found && rehash) {
        Query u(t, QStringLiteral("UPDATE Empresa_Usuario SET tus_senha = :tus_senha WHERE tus_id = :tus_id"),
                QStringLiteral("proteção da senha"));
        u.bind(QStringLiteral("tus_senha"), data::hashPassword(password)).bind(QStringLiteral("tus_id"), found->id).exec();
    }
    t.commit();
    return found;
}

} // namespace

LoginLogic::LoginLogic(ui::AppContext &ctx) : ctx_(ctx) {}

// The remembered CNPJ lives in temp.txt in the writable folder. rememberedCnpj reads only its
// first line and returns empty when the file cannot be opened.
QString LoginLogic::rememberFile() const
{
    return QDir(ctx_.config.writableFolder()).filePath(QStringLiteral("temp.txt"));
}

QString LoginLogic::rememberedCnpj() const
{
    QFile f(rememberFile());
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return QString();
    QTextStream in(&f);
    return in.readLine();
}

void LoginLogic::remember(const QString &cnpjText)
{
    QFile f(rememberFile());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        ctx_.messages->error(QStringLiteral("Erro ao criar o arquivo temporario !"));
        return;
    }
    QTextStream out(&f);
    // The CNPJ is saved as typed, mask included, not in the stored form used for the lookup.
    out << cnpjText << "\n";
    out.flush();
    if (f.error() != QFile::NoError) ctx_.messages->error(QStringLiteral("Erro ao criar o arquivo temporario !"));
}

void LoginLogic::cancel() { ctx_.session.loginOk = false; }

LoginLogic::Outcome LoginLogic::confirm(const QString &cnpjText, const QString &userText, const QString &passwordText,
                                        Field *focus)
{
    auto setFocus = [&](Field f) {
        if (focus) *focus = f;
    };
    setFocus(Field::None);
    data::SessionContext &s = ctx_.session;
    if (cnpjText.trimmed().isEmpty()) {
        ctx_.messages->warning(QStringLiteral("Favor digitar o CNPJ da Empresa !"));
        setFocus(Field::Cnpj);
        return Outcome::Retry;
    }
    if (userText.trimmed().isEmpty()) {
        ctx_.messages->warning(QStringLiteral("Favor digitar o usuário !"));
        setFocus(Field::User);
        return Outcome::Retry;
    }
    // Unlike the other fields, the password is not trimmed for this check, so spaces alone pass
    // it. The user lookup trims it later.
    if (passwordText.isEmpty()) {
        ctx_.messages->warning(QStringLiteral("Favor digitar a senha !"));
        setFocus(Field::Password);
        return Outcome::Retry;
    }
    // a CPF or CNPJ is looked up in its stored form, whatever mask or case it
    // was typed in
    const QString typedCnpj = cnpjText.trimmed();
    s.companyCnpj = documentKind(typedCnpj) == DocumentKind::None ? typedCnpj : bareDocument(typedCnpj);
    // The workstation name and hardware address come from optional callbacks; without them the
    // fields stay empty.
    s.hardwareAddress = ctx_.hardwareAddress ? ctx_.hardwareAddress() : QString();

    try {
        {
            Transaction t(*ctx_.registry);
            Query q(t, QStringLiteral("SELECT emp_cpf_cnpj,emp_nome, emp_nome_banco, emp_ativo FROM Empresa WHERE emp_cpf_cnpj = "
                                      ":emp_cpf_cnpj and emp_ativo = :emp_ativo"),
                    QStringLiteral("localização da loja"));
            q.bind(QStringLiteral("emp_cpf_cnpj"), s.companyCnpj).bind(QStringLiteral("emp_ativo"), QStringLiteral("S")).exec();
            // A store that is not found or not active ends the login without using up an attempt.
            if (!q.next()) {
                t.commit();
                ctx_.messages->error(QStringLiteral("Desculpe, não consegui localizar BD !\n\r") + ctx_.supportLine());
                s.loginOk = false;
                return Outcome::Abort;
            }
            s.storeDatabasePath = q.text(QStringLiteral("emp_nome_banco"));
            // The registry's own key replaces the typed form, so later queries use it.
            s.companyCnpj = q.text(QStringLiteral("emp_cpf_cnpj"));
            s.companyName = q.text(QStringLiteral("emp_nome"));
            t.commit();
        }
        const QString workstation = ctx_.workstationName ? ctx_.workstationName() : QString();

        // the service login: compared exactly, without trimming
        if (!ctx_.config.serviceUser.isEmpty() && userText == ctx_.config.serviceUser &&
            passwordText == ctx_.config.servicePassword) {
            s.userName = userText;
            s.levelName = QStringLiteral("ADMINISTRADOR");
            s.permissionMask.clear();
            s.loginPassword = passwordText;
            s.workstationName = workstation;
            s.loginOk = true;
            remember(cnpjText);
            return Outcome::LoggedIn;
        }

        // The name and password are trimmed here, unlike in the service check above.
        const auto user = findUser(*ctx_.registry, s.companyCnpj, userText.trimmed(), passwordText.trimmed());
        if (user) {
            s.userName = user->name;
            s.levelName = levelNameFor(user->level);
            s.permissionMask = user->permissions;
            Transaction t(*ctx_.registry);
            Query u(t, QStringLiteral("UPDATE Empresa_Usuario SET tus_logado = :tus_logado, tus_ultimo_acesso = :tus_ultimo_acesso "
                                      "WHERE tus_id = :tus_id AND tus_CNPJ_Empresa = :tus_CNPJ_Empresa"),
                    QStringLiteral("registro do acesso"));
            // The access date comes from the context clock when one is set, otherwise from the
            // system date.
            u.bind(QStringLiteral("tus_logado"), QStringLiteral("S"))
                .bind(QStringLiteral("tus_ultimo_acesso"), ctx_.clock ? ctx_.clock->today() : QDate::currentDate())
                .bind(QStringLiteral("tus_id"), user->id)
                .bind(QStringLiteral("tus_CNPJ_Empresa"), s.companyCnpj)
                .exec();
            t.commit();
            remember(cnpjText);
            s.loginPassword = passwordText;
            s.workstationName = workstation;
            s.loginOk = true;
            return Outcome::LoggedIn;
        }
    } catch (const data::DbError &e) {
        // registry unreachable: the window stays open
        ctx_.messages->error(e.text());
        return Outcome::Retry;
    }

    // Only a failed match gets here. Empty fields, a missing store and database errors return
    // earlier and leave the count unchanged. The message shows the count after this decrement.
    --attempts_;
    ctx_.messages->warning(QStringLiteral("Usuário ou senha não confere !\n\rVocê tem mais %1 tentativa(s).").arg(attempts_));
    if (attempts_ <= 0) {
        s.loginOk = false;
        return Outcome::Abort;
    }
    return Outcome::Retry;
}

// ------------------------------------------------------------------ authorisation

namespace {
// Shared by every AuthorizationLogic and reset only by resetPressCount.
int pressCount = 0;
}

void AuthorizationLogic::resetPressCount() { pressCount = 0; }

AuthorizationLogic::Result AuthorizationLogic::authorize(const QString &userText, const QString &passwordText)
{
    // only the press made when exactly three have been counted closes
    // unchecked; every later press checks again
    if (pressCount++ == 3) return Result::ClosedWithoutCheck;
    std::optional<UserRow> user;
    try {
        // The store is the session's company. A database error is reported and treated as no such
        // user.
        user = findUser(*ctx_.registry, ctx_.session.companyCnpj.trimmed(), userText.trimmed(), passwordText.trimmed());
    } catch (const data::DbError &e) {
        ctx_.messages->error(e.text());
        return Result::NoSuchUser;
    }
    if (!user) return Result::NoSuchUser;
    // Only level 1, named ADMINISTRADOR by levelNameFor, unlocks. Any other matched user gets a
    // warning.
    if (user->level != 1) {
        ctx_.messages->warning(QStringLiteral("Usuário sem permissão para liberação de janela !"));
        return Result::NotAdministrator;
    }
    return Result::Unlocked;
}

} // namespace zol::app
