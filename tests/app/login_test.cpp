// The login and the administrator authorisation on a real registry.

#include "app/login.h"
#include "tests/app/app_fixture.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>

using namespace zol;
using app::LoginLogic;
using Outcome = LoginLogic::Outcome;
using Field = LoginLogic::Field;

// Each test gets a fresh fixture. Its CNPJ belongs to the store already present in the registry.
class Login : public ::testing::Test {
protected:
    test::AppFixture f;
    const QString cnpj = test::AppFixture::kCnpj;
};

// Fields are checked in the order CNPJ, user, password. The first empty one gives its message, the
// focus field and Retry.
TEST_F(Login, EmptyFieldsAreReportedInOrder)
{
    LoginLogic login(f.ctx);
    struct Case {
        QString cnpj, user, password, message;
        Field focus;
    } cases[] = {
        {QString(), QString(), QString(), QStringLiteral("Favor digitar o CNPJ da Empresa !"), Field::Cnpj},
        {cnpj, QString(), QString(), QStringLiteral("Favor digitar o usuário !"), Field::User},
        {cnpj, QStringLiteral("ana"), QString(), QStringLiteral("Favor digitar a senha !"), Field::Password},
    };
    for (const Case &c : cases) {
        Field focus = Field::None;
        // The focus out-parameter is optional; later calls leave it out.
        EXPECT_EQ(login.confirm(c.cnpj, c.user, c.password, &focus), Outcome::Retry);
        EXPECT_EQ(f.messages.last(), c.message);
        EXPECT_EQ(focus, c.focus);
    }
    // Empty fields do not use up any of the three attempts.
    EXPECT_EQ(login.attemptsLeft(), 3);
}

TEST_F(Login, UnknownStoreEndsTheProgram)
{
    // The support phone is added to the message shown when the store cannot be found.
    f.ctx.config.supportPhone = QStringLiteral("(11) 4000-0000");
    LoginLogic login(f.ctx);
    // A CNPJ that is not in the registry ends the program at once with Abort, not Retry, and the
    // login is not marked as done.
    EXPECT_EQ(login.confirm(QStringLiteral("45312897000168"), QStringLiteral("ana"), QStringLiteral("x")), Outcome::Abort);
    EXPECT_TRUE(f.messages.last().startsWith(QStringLiteral("Desculpe, não consegui localizar BD !\n\r")));
    EXPECT_TRUE(f.messages.last().contains(QStringLiteral("(11) 4000-0000")));
    EXPECT_FALSE(f.ctx.session.loginOk);
}

TEST_F(Login, ThreeWrongPasswordsEndTheProgramAndDisabledUsersNeverGetIn)
{
    f.addUser(QStringLiteral("ana"), QStringLiteral("certa123"), QStringLiteral("ADMINISTRADOR"));
    f.addUser(QStringLiteral("rui"), QStringLiteral("senha123"), QStringLiteral("COLABORADOR"));
    // This disables rui, although his password is correct.
    f.sql(*f.ctx.registry, QStringLiteral("update Empresa_Usuario set tus_ativo = 'N' where tus_nome = 'rui'"));
    LoginLogic login(f.ctx);
    // Each failure counts down from three, and the message shows what is left: 2, 1, 0.
    EXPECT_EQ(login.confirm(cnpj, QStringLiteral("ana"), QStringLiteral("errada")), Outcome::Retry);
    EXPECT_EQ(f.messages.last(), QStringLiteral("Usuário ou senha não confere !\n\rVocê tem mais 2 tentativa(s)."));
    // A disabled user gets the same message as a wrong password and uses up an attempt.
    EXPECT_EQ(login.confirm(cnpj, QStringLiteral("rui"), QStringLiteral("senha123")), Outcome::Retry);   // disabled
    EXPECT_EQ(f.messages.last(), QStringLiteral("Usuário ou senha não confere !\n\rVocê tem mais 1 tentativa(s)."));
    // The password check is case-sensitive, so "CERTA123" fails. This third failure gives Abort.
    EXPECT_EQ(login.confirm(cnpj, QStringLiteral("ana"), QStringLiteral("CERTA123")), Outcome::Abort);
    EXPECT_EQ(f.messages.last(), QStringLiteral("Usuário ou senha não confere !\n\rVocê tem mais 0 tentativa(s)."));
    EXPECT_FALSE(f.ctx.session.loginOk);
}

TEST_F(Login, SuccessFillsTheSessionAndRemembersTheCnpj)
{
    f.addUser(QStringLiteral("Vendas"), QStringLiteral("senha123"), QStringLiteral("COLABORADOR"));
    // Every user row gets this permission mask.
    f.sql(*f.ctx.registry, QStringLiteral("update Empresa_Usuario set tus_permissao = '0101'"));
    {
        LoginLogic login(f.ctx);
        EXPECT_TRUE(login.rememberedCnpj().isEmpty());
        // The leading space of the CNPJ and the lower case and trailing space of the user name are
        // accepted. The session still keeps the user name as stored.
        EXPECT_EQ(login.confirm(QStringLiteral(" ") + cnpj, QStringLiteral("vendas "), QStringLiteral("senha123")),
                  Outcome::LoggedIn);
    }
    const data::SessionContext &s = f.ctx.session;
    EXPECT_TRUE(s.loginOk);
    EXPECT_EQ(s.companyCnpj, cnpj);
    EXPECT_EQ(s.companyName, QStringLiteral("LOJA TESTE"));
    EXPECT_EQ(s.userName, QStringLiteral("Vendas"));   // as stored
    EXPECT_EQ(s.levelName, QStringLiteral("COLABORADOR"));
    EXPECT_EQ(s.permissionMask, QStringLiteral("0101"));
    EXPECT_EQ(s.loginPassword, QStringLiteral("senha123"));
    EXPECT_EQ(s.workstationName, QStringLiteral("CAIXA01"));
    EXPECT_EQ(s.hardwareAddress, QStringLiteral("00-11-22-33-44-55"));
    EXPECT_EQ(s.storeDatabasePath, f.storeDb.settings().database);

    data::Transaction t(*f.ctx.registry);
    // A successful login marks the user as logged in on the registry row.
    data::Query q(t, QStringLiteral("select tus_logado, tus_ultimo_acesso from Empresa_Usuario where tus_nome = 'Vendas'"));
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(QStringLiteral("tus_logado")), QStringLiteral("S"));
    EXPECT_EQ(q.date(QStringLiteral("tus_ultimo_acesso")), QDate(2026, 12, 12));
    // The read transaction is closed before the next LoginLogic is built.
    t.commit();

    // the next start shows the CNPJ exactly as it was typed
    LoginLogic next(f.ctx);
    // The remembered CNPJ keeps the typed leading space, while the session holds the trimmed CNPJ.
    EXPECT_EQ(next.rememberedCnpj(), QStringLiteral(" ") + cnpj);
}

TEST_F(Login, LevelsServiceLoginAndPlainTextPasswords)
{
    f.addUser(QStringLiteral("quarto"), QStringLiteral("senha123"), QStringLiteral("VISITANTE"));
    // Level 4 has no name, so the login succeeds with an empty level name.
    f.sql(*f.ctx.registry, QStringLiteral("update Empresa_Usuario set tus_nivel = 4"));
    LoginLogic a(f.ctx);
    EXPECT_EQ(a.confirm(cnpj, QStringLiteral("quarto"), QStringLiteral("senha123")), Outcome::LoggedIn);
    EXPECT_EQ(f.ctx.session.levelName, QString());

    // The session is cleared between logins so each check sees only the values of the latest
    // login.
    f.ctx.session = {};
    LoginLogic b(f.ctx);
    // "zol" was never added to the registry, yet it logs in as ADMINISTRADOR with an empty
    // permission mask.
    EXPECT_EQ(b.confirm(cnpj, QStringLiteral("zol"), QStringLiteral("qux@borel")), Outcome::LoggedIn);
    EXPECT_EQ(f.ctx.session.levelName, QStringLiteral("ADMINISTRADOR"));
    EXPECT_TRUE(f.ctx.session.permissionMask.isEmpty());
    f.ctx.session = {};
    LoginLogic b2(f.ctx);
    // This name is compared exactly, so a trailing space gives Retry, unlike the ordinary user
    // above.
    EXPECT_EQ(b2.confirm(cnpj, QStringLiteral("zol "), QStringLiteral("qux@borel")), Outcome::Retry);   // never trimmed

    // a password written in clear outside the program works once and is hashed on the spot
    f.sql(*f.ctx.registry, QStringLiteral("insert into Empresa_Usuario (tus_cnpj_empresa, tus_nome, tus_senha, tus_nivel, tus_ativo) "
                                          "values (:c, 'antigo', 'abc123', 2, 'S')"),
          {{QStringLiteral("c"), cnpj}});
    f.ctx.session = {};
    LoginLogic c(f.ctx);
    EXPECT_EQ(c.confirm(cnpj, QStringLiteral("antigo"), QStringLiteral("abc123")), Outcome::LoggedIn);
    data::Transaction t(*f.ctx.registry);
    data::Query q(t, QStringLiteral("select tus_senha from Empresa_Usuario where tus_nome = 'antigo'"));
    q.exec();
    ASSERT_TRUE(q.next());
    // The stored value now verifies against the password through verifyPassword.
    EXPECT_TRUE(data::verifyPassword(q.text(QStringLiteral("tus_senha")), QStringLiteral("abc123")));
}

// A store whose CNPJ has letters logs in whatever mask and case it is typed
// in; the registry holds it bare and upper case.
TEST_F(Login, CnpjWithLettersTypedMaskedOrInLowerCase)
{
    const QString letters = QStringLiteral("12ABC34501DE35");
    admin::addStore(f.registryDb.settings(), letters, QStringLiteral("FROTA"), f.storeDb.settings().database);
    admin::addUser(f.registryDb.settings(), letters, QStringLiteral("ana"), {}, QStringLiteral("senha123"),
                   QStringLiteral("COLABORADOR"));
    // Bare, masked lower-case and space-prefixed masked spellings all map to the bare upper-case
    // CNPJ in the session.
    for (const char *typed : {"12ABC34501DE35", "12.abc.345/01de-35", " 12.ABC.345/01DE-35"}) {
        SCOPED_TRACE(typed);
        f.ctx.session = {};
        LoginLogic login(f.ctx);
        EXPECT_EQ(login.confirm(QString::fromLatin1(typed), QStringLiteral("ana"), QStringLiteral("senha123")),
                  Outcome::LoggedIn);
        EXPECT_EQ(f.ctx.session.companyCnpj, letters);
        EXPECT_EQ(f.ctx.session.companyName, QStringLiteral("FROTA"));
    }
}

TEST_F(Login, OnlyAdministratorsAuthorise)
{
    f.addUser(QStringLiteral("chefe"), QStringLiteral("chefe123"), QStringLiteral("ADMINISTRADOR"));
    f.addUser(QStringLiteral("vendas"), QStringLiteral("vendas123"), QStringLiteral("COLABORADOR"));
    f.ctx.session.companyCnpj = cnpj;
    using R = app::AuthorizationLogic::Result;
    // The press count is shared by every AuthorizationLogic in the run. It is reset here and at
    // the end so no other test sees it.
    app::AuthorizationLogic::resetPressCount();
    app::AuthorizationLogic auth(f.ctx);
    // A non-administrator is refused with a message, and the press still counts.
    EXPECT_EQ(auth.authorize(QStringLiteral("vendas"), QStringLiteral("vendas123")), R::NotAdministrator);
    EXPECT_EQ(f.messages.last(), QStringLiteral("Usuário sem permissão para liberação de janela !"));
    const qsizetype shown = f.messages.shown.size();
    // A wrong password shows nothing and reports NoSuchUser.
    EXPECT_EQ(auth.authorize(QStringLiteral("chefe"), QStringLiteral("errada")), R::NoSuchUser);
    EXPECT_EQ(f.messages.shown.size(), shown);   // nothing shown
    EXPECT_EQ(auth.authorize(QStringLiteral("chefe"), QStringLiteral("chefe123")), R::Unlocked);
    // the press after three counted presses closes without checking, in any window of the run
    app::AuthorizationLogic other(f.ctx);
    // This is a new instance, yet it sees the three presses above and closes without checking.
    EXPECT_EQ(other.authorize(QStringLiteral("chefe"), QStringLiteral("chefe123")), R::ClosedWithoutCheck);
    // every later press checks again, for the rest of the run
    const struct {
        const char *user, *password;
        R expected;
    } later[] = {{"vendas", "vendas123", R::NotAdministrator}, {"chefe", "errada", R::NoSuchUser},
                 {"chefe", "chefe123", R::Unlocked}, {"ninguem", "x", R::NoSuchUser}};
    // Once past that press, each one is checked normally, and an unknown user gives NoSuchUser.
    for (const auto &press : later)
        EXPECT_EQ(other.authorize(QLatin1String(press.user), QLatin1String(press.password)), press.expected) << press.user;
    app::AuthorizationLogic::resetPressCount();
}
