// Users and permissions on a real registry, through the logic and the windows.

#include "app/login.h"
#include "app/main_menu.h"
#include "app/tfrm_usuarios.h"
#include "data/row_checks.h"
#include "tests/app/app_fixture.h"

#include <gtest/gtest.h>

#include "tests/fixtures/qt_application.h"
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTreeWidget>

using namespace zol;
using app::UsersLogic;

// Exercises UsersLogic and the user windows (list, form and permission editor) on the fixture's
// registry database. Results are checked through direct selects and the messages the fixture
// records. SetUp puts the session on the fixture company as user "chefe" and adds chefe as an
// administrator, so each test starts with one administrator who is also the logged-in user. column
// reads one column of Empresa_Usuario by tus_id, which lets tests see stored hashes, masks and
// levels and tell when a row is gone.
class Users : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::application();
        f.ctx.session.companyCnpj = test::AppFixture::kCnpj;
        f.ctx.session.userName = QStringLiteral("chefe");
        chefe = f.addUser(QStringLiteral("chefe"), QStringLiteral("chefe123"), QStringLiteral("ADMINISTRADOR"));
    }
    // The column name is placed into the query text; only the id is bound. It returns "<nenhum>"
    // when no row has that id.
    QString column(qint64 id, const char *col)
    {
        data::Transaction t(*f.ctx.registry);
        data::Query q(t, QStringLiteral("select %1 from Empresa_Usuario where tus_id = :id").arg(QLatin1String(col)));
        q.bind(QStringLiteral("id"), id).exec();
        return q.next() ? q.text(QString::fromLatin1(col)) : QStringLiteral("<nenhum>");
    }
    test::AppFixture f;
    // Id of the administrator added in SetUp, used by tests that edit or try to delete him.
    qint64 chefe = 0;
};

// Each case leaves one field wrong, so the messages show the order of checks: name, e-mail,
// password, confirmation, level, then mismatch. A mismatch puts focus on Password, not on
// Confirmation.
TEST_F(Users, ValidationMessagesInOrder)
{
    UsersLogic logic(f.ctx);
    UsersLogic::User u;
    struct Case {
        QString name, email, password, confirmation, level, message;
        UsersLogic::Field focus;
    } cases[] = {
        {"", "a@b", "x", "x", "COLABORADOR", "Favor informar o usuário !", UsersLogic::Field::Name},
        {"ana", "", "x", "x", "COLABORADOR", "Favor informar o e-mail !", UsersLogic::Field::Email},
        {"ana", "a@b", "", "x", "COLABORADOR", "Favor informar a senha !", UsersLogic::Field::Password},
        {"ana", "a@b", "x", "", "COLABORADOR", "Favor confirmar a senha !", UsersLogic::Field::Confirmation},
        {"ana", "a@b", "x", "x", "", "Favor o tipo de conta do usuário !", UsersLogic::Field::Level},
        {"ana", "a@b", "x", "X", "COLABORADOR", "As senhas estão diferentes, favor corrigir !", UsersLogic::Field::Password},
    };
    for (const Case &c : cases) {
        u.name = c.name;
        u.email = c.email;
        u.level = c.level;
        // Reset on every case, so a focus left over from an earlier case cannot pass.
        UsersLogic::Field focus = UsersLogic::Field::None;
        EXPECT_FALSE(logic.save(u, c.password, c.confirmation, &focus));
        EXPECT_EQ(f.messages.last(), c.message);
        EXPECT_EQ(focus, c.focus);
    }
    // Only chefe is listed, so no failed save wrote a row.
    EXPECT_EQ(logic.list().size(), 1);   // nothing was written
}

TEST_F(Users, NewCollaboratorIsClosedAndAdministratorsOpen)
{
    UsersLogic logic(f.ctx);
    // An id of 0 makes this an insert. The name's surrounding spaces are trimmed before storing.
    UsersLogic::User u{0, {}, QStringLiteral(" vendas "), QStringLiteral("v@loja"), QStringLiteral("COLABORADOR"), false};
    ASSERT_TRUE(logic.save(u, QStringLiteral("senha1"), QStringLiteral("senha1")));
    EXPECT_GT(u.id, 0);
    EXPECT_EQ(u.cnpj, test::AppFixture::kCnpj);
    EXPECT_EQ(column(u.id, "tus_nome"), QStringLiteral("vendas"));
    // A new collaborator starts with every one of the 48 entries closed.
    EXPECT_EQ(column(u.id, "tus_permissao"), QString(48, u'0'));
    EXPECT_TRUE(data::verifyPassword(column(u.id, "tus_senha"), QStringLiteral("senha1")));

    // editing without typing a password keeps it; a non-administrator is closed again
    logic.savePermissions(u.id, QStringLiteral("1111"));
    u.email = QStringLiteral("novo@loja");
    // An empty password and confirmation keep the stored hash instead of failing validation.
    ASSERT_TRUE(logic.save(u, QString(), QString()));
    EXPECT_TRUE(data::verifyPassword(column(u.id, "tus_senha"), QStringLiteral("senha1")));
    EXPECT_EQ(column(u.id, "tus_permissao"), QString(48, u'0'));

    u.level = QStringLiteral("ADMINISTRADOR");
    ASSERT_TRUE(logic.save(u, QStringLiteral("outra2"), QStringLiteral("outra2")));
    // An administrator's mask is stored empty, which acessarEnabled treats as fully open.
    EXPECT_EQ(column(u.id, "tus_permissao"), QString());
    EXPECT_TRUE(data::verifyPassword(column(u.id, "tus_senha"), QStringLiteral("outra2")));
}

// Toggling past the end pads with '1', matching how acessarEnabled reads missing positions. Ten
// zeros toggled at 47 gives ten '0', 37 '1', then '0'. A character other than '0' becomes '0', so
// "0x0"@1 gives "000", and an empty mask at 0 gives "0".
TEST_F(Users, TogglingExtendsShortStrings)
{
    const QString ten(10, u'0');
    const QString toggled = UsersLogic::togglePermission(ten, 47);
    EXPECT_EQ(toggled.size(), 48);
    EXPECT_EQ(toggled, ten + QString(37, u'1') + u'0');
    EXPECT_EQ(UsersLogic::togglePermission(toggled, 47).right(1), QStringLiteral("1"));
    EXPECT_EQ(UsersLogic::togglePermission(QStringLiteral("0x0"), 1), QStringLiteral("000"));
    EXPECT_EQ(UsersLogic::togglePermission(QString(), 0), QStringLiteral("0"));
}

TEST_F(Users, OtherStoresAreInvisibleAndDeletesAreGuarded)
{
    // a user of another store with the same name
    admin::addStore(f.registryDb.settings(), admin::cnpjWithCheckDigits(QStringLiteral("453128970001")), QStringLiteral("OUTRA"), {});
    const qint64 other = admin::addUser(f.registryDb.settings(), admin::cnpjWithCheckDigits(QStringLiteral("453128970001")), QStringLiteral("vendas"), {},
                                        QStringLiteral("x12345"), QStringLiteral("COLABORADOR"));
    const qint64 mine = f.addUser(QStringLiteral("vendas"), QStringLiteral("y12345"), QStringLiteral("COLABORADOR"));
    UsersLogic logic(f.ctx);
    const auto list = logic.list();
    ASSERT_EQ(list.size(), 2);
    // Each list line is id, name and level separated by tabs.
    EXPECT_EQ(list[0].text(), QString::number(chefe) + QStringLiteral("\tchefe\tADMINISTRADOR"));
    EXPECT_FALSE(logic.load(other).has_value());
    EXPECT_EQ(f.messages.last(), QStringLiteral("Desculpe não consegui localizar o cadastro !"));
    EXPECT_FALSE(logic.remove(other));
    // another store's user is not found here: the change fails and writes nothing
    EXPECT_THROW(logic.savePermissions(other, QStringLiteral("1")), data::RowNotFound);
    EXPECT_EQ(column(other, "tus_permissao"), QString(48, u'0'));

    // Checked first: chefe is the logged-in user. Once the session user changes, the
    // only-administrator check refuses next.
    EXPECT_FALSE(logic.remove(chefe));   // the logged-in user, and the only administrator
    EXPECT_EQ(f.messages.last(), QStringLiteral("Não é possível excluir o usuário que está conectado !"));
    f.ctx.session.userName = QStringLiteral("zol");
    EXPECT_FALSE(logic.remove(chefe));
    EXPECT_EQ(f.messages.last(), QStringLiteral("Não é possível excluir o único administrador da loja !"));
    // No confirmation answer is queued, which counts as No.
    EXPECT_FALSE(logic.remove(mine));    // confirmation answered No
    f.messages.confirmAnswers = {true};
    EXPECT_TRUE(logic.remove(mine));
    EXPECT_EQ(column(mine, "tus_id"), QStringLiteral("<nenhum>"));
    // The other store's user with the same name is untouched by the delete.
    EXPECT_EQ(column(other, "tus_nome"), QStringLiteral("vendas"));
}

TEST_F(Users, ListWindowForgetsADeletedLastUser)
{
    app::Tfrm_usuarios_controle window(f.ctx);
    EXPECT_EQ(window.entries().size(), 1);
    EXPECT_EQ(window.status(), QStringLiteral("1 Usuário(s)"));
    f.sql(*f.ctx.registry, QStringLiteral("delete from Empresa_Usuario"));
    // After every row is deleted, the reload empties the list and leaves no selection, shown as id
    // 0.
    window.reload();
    EXPECT_TRUE(window.entries().isEmpty());
    EXPECT_EQ(window.selectedId(), 0);
}

// While the editor has unsaved toggles, close is refused and the window stays open. After a save
// it closes. The next login then reads the saved mask: only entry 41 was toggled to '1'.
TEST_F(Users, PermissionEditorRefusesToCloseUnsavedAndGovernsTheNextLogin)
{
    const qint64 id = f.addUser(QStringLiteral("vendas"), QStringLiteral("vendas1"), QStringLiteral("COLABORADOR"));
    {
        app::Tfrm_usuarios_permissoes editor(f.ctx, id, QStringLiteral("x"));
        editor.show();
        editor.selectIndex(41);   // "Fichário"
        editor.toggleSelected();
        EXPECT_TRUE(editor.isDirty());
        editor.close();
        EXPECT_TRUE(editor.isVisible());
        EXPECT_EQ(f.messages.last(),
                  QStringLiteral("Configurações ainda não foram salvas. Salve ou cancele as novas configurações."));
        editor.saveChanges();
        EXPECT_FALSE(editor.isDirty());
        editor.close();
        EXPECT_FALSE(editor.isVisible());
    }
    // Cleared so the login fills a fresh session, mask included.
    f.ctx.session = {};
    app::LoginLogic login(f.ctx);
    ASSERT_EQ(login.confirm(test::AppFixture::kCnpj, QStringLiteral("vendas"), QStringLiteral("vendas1")),
              app::LoginLogic::Outcome::LoggedIn);
    EXPECT_TRUE(app::acessarEnabled(f.ctx.session.permissionMask, 41));
    EXPECT_FALSE(app::acessarEnabled(f.ctx.session.permissionMask, 40));
    EXPECT_FALSE(app::acessarEnabled(f.ctx.session.permissionMask, 47));
}

// The form loads the user but leaves the password field empty. Saving without typing one keeps the
// stored hash.
TEST_F(Users, FormNeverShowsTheStoredPassword)
{
    app::Tfrm_usuarios form(f.ctx, chefe);
    EXPECT_EQ(form.findChild<QLineEdit *>(QStringLiteral("edtUsuario"))->text(), QStringLiteral("chefe"));
    EXPECT_TRUE(form.findChild<QLineEdit *>(QStringLiteral("edtSenha"))->text().isEmpty());
    EXPECT_EQ(form.findChild<QComboBox *>(QStringLiteral("cbTipoUsuario"))->currentText(), QStringLiteral("ADMINISTRADOR"));
    form.findChild<QLineEdit *>(QStringLiteral("edtEmail"))->setText(QStringLiteral("chefe@loja"));
    EXPECT_TRUE(form.save());
    EXPECT_TRUE(data::verifyPassword(column(chefe, "tus_senha"), QStringLiteral("chefe123")));
}

// The only active administrator cannot be demoted or disabled through the
// form; with a second one he can.
TEST_F(Users, TheLastActiveAdministratorIsKept)
{
    UsersLogic logic(f.ctx);
    const struct {
        const char *level;
        bool disabled;
    } changes[] = {{"COLABORADOR", false}, {"VISITANTE", false}, {"ADMINISTRADOR", true}};
    for (const auto &c : changes) {
        SCOPED_TRACE(c.level);
        UsersLogic::User u = *logic.load(chefe);
        u.email = QStringLiteral("chefe@loja.com");
        u.level = QLatin1String(c.level);
        u.disabled = c.disabled;
        UsersLogic::Field focus = UsersLogic::Field::None;
        EXPECT_FALSE(logic.save(u, {}, {}, &focus));
        EXPECT_EQ(f.messages.last(), QStringLiteral("Não é possível rebaixar ou desativar o único administrador da loja !"));
        EXPECT_EQ(focus, UsersLogic::Field::Level);
        EXPECT_EQ(column(chefe, "tus_nivel"), QStringLiteral("1"));
        EXPECT_EQ(column(chefe, "tus_ativo"), QStringLiteral("S"));
    }
    f.addUser(QStringLiteral("gerente"), QStringLiteral("gerente1"), QStringLiteral("ADMINISTRADOR"));
    UsersLogic::User u = *logic.load(chefe);
    u.email = QStringLiteral("chefe@loja.com");
    u.level = QStringLiteral("COLABORADOR");
    EXPECT_TRUE(logic.save(u, {}, {}));
    EXPECT_EQ(column(chefe, "tus_nivel"), QStringLiteral("2"));

    // a user deleted on another workstation is not "saved"
    const qint64 gone = f.addUser(QStringLiteral("temp"), QStringLiteral("temp123"), QStringLiteral("VISITANTE"));
    UsersLogic::User t = *logic.load(gone);
    t.email = QStringLiteral("temp@loja.com");
    f.sql(*f.ctx.registry, QStringLiteral("delete from Empresa_Usuario where tus_id = :id"), {{QStringLiteral("id"), gone}});
    EXPECT_FALSE(logic.save(t, {}, {}));
    EXPECT_EQ(f.messages.last(), QStringLiteral("Desculpe não consegui localizar o cadastro !"));
}

// A failed save of the permissions keeps the toggles for another try.
TEST_F(Users, PermissionEditorKeepsTheTogglesAfterAFailedSave)
{
    const qint64 id = f.addUser(QStringLiteral("vendas"), QStringLiteral("vendas1"), QStringLiteral("COLABORADOR"));
    app::Tfrm_usuarios_permissoes editor(f.ctx, id, QStringLiteral("x"));
    editor.show();
    editor.selectIndex(41);
    editor.toggleSelected();
    f.sql(*f.ctx.registry, QStringLiteral("delete from Empresa_Usuario where tus_id = :id"), {{QStringLiteral("id"), id}});
    const qsizetype before = f.messages.shown.size();
    editor.saveChanges();
    EXPECT_GT(f.messages.shown.size(), before);   // the failure is shown
    EXPECT_TRUE(editor.isDirty());                // "Salvar" stays, with the toggles
    EXPECT_EQ(editor.findChild<QTreeWidget *>()->currentItem()->icon(0).isNull(), false);
}

// zol-admin stores the password trimmed, as the login checks it.
TEST_F(Users, AnAddedUsersPasswordIsTrimmedLikeTheLogins)
{
    f.addUser(QStringLiteral("caixa"), QStringLiteral("  caixa123 "), QStringLiteral("COLABORADOR"));
    f.ctx.session = {};
    app::LoginLogic login(f.ctx);
    EXPECT_EQ(login.confirm(test::AppFixture::kCnpj, QStringLiteral("caixa"), QStringLiteral(" caixa123  ")),
              app::LoginLogic::Outcome::LoggedIn);
}
