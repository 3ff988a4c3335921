// Start-up steps and the main window on real databases (offscreen).

#include "app/startup.h"
#include "app/tfrm_principal.h"
#include "tests/app/app_fixture.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <csignal>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/fixtures/qt_application.h"

#include <QtCore/QProcess>
#include <QtCore/QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace zol;

// Drives the start-up functions and the main window against the fixture's real store and registry
// databases, checking return values and the texts the fixture's message recorder keeps. Each test
// first calls login to fill the session the way a successful login would. Tests that need the
// store then call connectStore before LoadCompany or before building Tfrm_principal. gtest builds
// a new Shell, and so a new AppFixture f, for every test, so recorded messages, queued answers,
// launcher calls and the clock are per test.
class Shell : public ::testing::Test {
protected:
    // Windows and QApplication::exec need a Qt application object, so SetUp gets the shared one
    // from the test fixtures before any test body runs.
    void SetUp() override { test::application(); }
    // Fills the session with fixed company, user and workstation values, so the status-panel
    // checks can compare against literals. The mask defaults to an empty string, which
    // acessarEnabled treats as open for every entry that is not a folder.
    void login(const QString &level, const QString &mask = {})
    {
        data::SessionContext &s = f.ctx.session;
        s.companyCnpj = test::AppFixture::kCnpj;
        s.companyName = QStringLiteral("LOJA TESTE");
        s.userName = QStringLiteral("ana");
        s.levelName = level;
        s.permissionMask = mask;
        // Points the session at the fixture's own store file, so connectStore opens the test
        // database unless a test overrides this path.
        s.storeDatabasePath = f.storeDb.settings().database;
        s.workstationName = QStringLiteral("CAIXA01");
        // Set last, once every other session field holds a value.
        s.loginOk = true;
    }
    // Holds the context under test plus the databases, message recorder, launcher stub and clock
    // that the assertions read.
    test::AppFixture f;
};

// LoadCompany fails on a CNPJ with no company row and reports it. After addCompanyRow, the same
// call fills the id, the name and the company fields from that row.
TEST_F(Shell, MissingCompanyRowEndsTheStart)
{
    login(QStringLiteral("ADMINISTRADOR"));
    ASSERT_TRUE(app::connectStore(f.ctx));
    EXPECT_FALSE(app::LoadCompany(f.ctx, f.ctx.session.companyCnpj));
    EXPECT_EQ(f.messages.last(), QStringLiteral("Erro no CNPJ, empresa não localizada !"));

    f.addCompanyRow();
    EXPECT_TRUE(app::LoadCompany(f.ctx, f.ctx.session.companyCnpj));
    EXPECT_EQ(f.ctx.session.companyId, 1);
    // The row's name replaces the "LOJA TESTE" that login put into the session.
    EXPECT_EQ(f.ctx.session.companyName, QStringLiteral("LOJA TESTE LTDA"));
    EXPECT_EQ(f.ctx.session.company(QStringLiteral("TEP_EMAIL")), QStringLiteral("loja@teste.com"));
    EXPECT_EQ(app::heartbeat(f.ctx), QStringLiteral("Conectado"));
}

// Each case breaks the connection in a different way and expects the common error line followed by
// its own cause. The typed password must never appear in the message.
TEST_F(Shell, UnreachableStoreDatabaseEndsTheStartWithItsCause)
{
    login(QStringLiteral("ADMINISTRADOR"));
    const QString file = f.storeDb.filePath();
    const QString rightPassword = f.ctx.config.storePasswordCloud;
    struct Case {
        const char *what;
        QString path, password, cause;
    } const cases[] = {
        {"missing file", QStringLiteral("/nao/existe/loja.fdb"), rightPassword,
         QStringLiteral("O arquivo do banco não foi encontrado: /nao/existe/loja.fdb")},
        {"wrong password", test::firebirdServerSettings(file).database, QStringLiteral("senha-errada"),
         QStringLiteral("O servidor recusou o usuário ou a senha do banco.")},
        {"server away", QStringLiteral("127.0.0.1/1:/dados/loja.fdb"), rightPassword,
         QStringLiteral("O servidor do banco (127.0.0.1/1) não responde.")},
        {"in use by another program", file, rightPassword,
         QStringLiteral("O banco está aberto por outro programa neste computador; para usar a loja em mais de uma "
                        "estação ou programa, use um servidor Firebird.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // another program with the store open through its own embedded engine
        QProcess other;
        // Only the "in use" case reuses the real file path. For it, isql-fb opens the same file
        // through its own engine before the store is tried.
        if (c.path == file) {
            other.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), file});
            ASSERT_TRUE(other.waitForStarted());
            bool held = false;
            // Polls up to 100 times at 100 ms, about 10 s in all. A non-blocking shared flock that
            // fails means the other process already holds the file, so held turns true.
            for (int i = 0; i < 100 && !held; ++i) {
                QThread::msleep(100);
                const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY);
                held = flock(fd, LOCK_SH | LOCK_NB) != 0;
                ::close(fd);
            }
            // Without the other process holding the file, this case would test nothing, so the
            // test stops here.
            ASSERT_TRUE(held);
        }
        f.ctx.session.storeDatabasePath = c.path;
        f.ctx.config.storePasswordCloud = c.password;
        EXPECT_FALSE(app::connectStore(f.ctx));
        EXPECT_EQ(f.messages.last(), QStringLiteral("Erro na conexão com o Banco de Dados !\n") + c.cause);
        if (!c.password.isEmpty()) EXPECT_FALSE(f.messages.last().contains(c.password));
        // Closing isql's input lets it quit on its own. If it has not quit within 10 s it is
        // killed, then reaped, so the next case and the final connect find the file free.
        if (other.state() != QProcess::NotRunning) {
            other.closeWriteChannel();
            if (!other.waitForFinished(10000)) other.kill();
            other.waitForFinished();
        }
    }
    // once the other program is gone the store opens
    f.ctx.session.storeDatabasePath = file;
    f.ctx.config.storePasswordCloud = rightPassword;
    EXPECT_TRUE(app::connectStore(f.ctx));
}

// Publishing 1.52 in the registry is not treated as newer: checkVersion returns false and shows
// nothing. 1.53 prompts, and a Yes launches the configured updater.
TEST_F(Shell, VersionCheckAsksOnlyForANewerVersion)
{
    login(QStringLiteral("ADMINISTRADOR"));
    f.ctx.config.updaterProgram = QStringLiteral("/opt/zol/atualizar_zol");
    admin::publishVersion(f.registryDb.settings(), 1.52);
    EXPECT_FALSE(app::checkVersion(f.ctx));
    EXPECT_TRUE(f.messages.shown.isEmpty());

    admin::publishVersion(f.registryDb.settings(), 1.53);
    // Queued answer for the next confirmation prompt, here Yes to updating.
    f.messages.confirmAnswers = {true};
    EXPECT_TRUE(app::checkVersion(f.ctx));
    EXPECT_EQ(f.messages.last(), QStringLiteral("O ZOL está desatualizado, deseja atualizar?"));
    // Exactly one launch, and it uses the program path from the configuration.
    ASSERT_EQ(f.launcher.started.size(), 1);
    EXPECT_EQ(f.launcher.started[0].first, QStringLiteral("/opt/zol/atualizar_zol"));

    // the updater cannot start: the session goes on after the message
    f.launcher.succeed = false;
    f.ctx.config.supportPhone = QStringLiteral("0800 000 0000");
    f.messages.confirmAnswers = {true};
    app::checkVersion(f.ctx);
    // The failure text joins its parts with "\n\r". It ends with the support phone and the updater
    // path together with where that path is configured.
    EXPECT_EQ(f.messages.last(), QStringLiteral("Erro na atualização!\n\rInforme o suporte ZOL.\n\r0800 000 0000\n\rPrograma de "
                                                "atualização: /opt/zol/atualizar_zol (Path.ini, [Programas] Atualizador)"));
}

// A RECIBO row flagged 'T' and an appointment for "ana" on the clock's day produce the two notice
// lines. The status panels show the session fields at fixed indexes.
TEST_F(Shell, MainWindowStatusGreetingAndAlerts)
{
    login(QStringLiteral("ADMINISTRADOR"));
    ASSERT_TRUE(app::connectStore(f.ctx));
    f.sql(*f.ctx.store, QStringLiteral("insert into RECIBO (TRC_ID, TRC_N_FICHA, TRC_ALERTA) values (1, 1, 'T')"));
    f.sql(*f.ctx.registry,
          QStringLiteral("insert into Agenda_Compromisso (tag_empresa, tag_funcionario, tag_data) values (:c, 'ana', :d)"),
          {{QStringLiteral("c"), test::AppFixture::kCnpj}, {QStringLiteral("d"), QDate(2026, 12, 12)}});
    // Set before the window is built, because the greeting and today's appointment notice are
    // checked right after construction with no refresh.
    f.clock.set(QDateTime(QDate(2026, 12, 12), QTime(13, 0)));
    app::Tfrm_principal w(f.ctx);
    EXPECT_EQ(w.statusPanel(0), test::AppFixture::kCnpj);
    EXPECT_EQ(w.statusPanel(1), QStringLiteral("LOJA TESTE"));
    EXPECT_EQ(w.statusPanel(3), QStringLiteral("ana"));
    EXPECT_EQ(w.statusPanel(5), QStringLiteral("ADMINISTRADOR"));
    EXPECT_EQ(w.statusPanel(7), QStringLiteral("CAIXA01"));
    EXPECT_EQ(w.statusPanel(10), QStringLiteral("Status"));
    // At 13:00 the greeting is the afternoon one, the same boundary that GreetingByHour checks.
    EXPECT_EQ(w.greetingText(), QStringLiteral("boa tarde."));
    EXPECT_EQ(w.noticeTitleText(), QStringLiteral("Tenho alguns avisos para você!"));
    EXPECT_EQ(w.noticeText(), QStringLiteral("\n- Ha pendência(s) de recibo(s). \n- Você tem compromissos agendados para hoje.\n"));
    // The connection panel is filled only by this call, so index 11 is checked after it.
    w.refreshHeartbeat();
    EXPECT_EQ(w.statusPanel(11), QStringLiteral("Conectado"));
    // Enabled for ADMINISTRADOR, unlike for the collaborator in the next test.
    EXPECT_TRUE(w.findChild<QWidget *>(QStringLiteral("sbUsuario"))->isEnabled());
}

// For a COLABORADOR with 48 zeros, even top-level entries are closed. With a 10-character mask, an
// index past its end counts as open: index 10 is enabled, while index 5 reads '0' and is disabled.
TEST_F(Shell, PermissionsGovernAcessar)
{
    login(QStringLiteral("COLABORADOR"), QString(48, u'0'));
    app::Tfrm_principal w(f.ctx);
    for (int i : {0, 2, 46, 47}) {
        w.selectIndex(i);
        EXPECT_FALSE(w.acessarIsEnabled()) << i;
    }
    // With Acessar disabled the call does nothing and shows no message at all.
    w.acessar();   // refused silently
    EXPECT_TRUE(f.messages.shown.isEmpty());
    EXPECT_FALSE(w.findChild<QWidget *>(QStringLiteral("sbUsuario"))->isEnabled());

    f.ctx.session.permissionMask = QStringLiteral("0000000000");
    // A second window is needed because the new mask is read when the window is built.
    app::Tfrm_principal w2(f.ctx);
    w2.selectIndex(9);
    EXPECT_FALSE(w2.acessarIsEnabled());   // a folder
    w2.selectIndex(10);
    EXPECT_TRUE(w2.acessarIsEnabled());
    w2.selectIndex(5);
    EXPECT_FALSE(w2.acessarIsEnabled());
}

// Index 5 needs the ADMINISTRADOR level and then the access password. A collaborator is refused at
// once. An administrator sees the prompt and is refused on a wrong answer or on a cancel.
TEST_F(Shell, CompanyRegisterNeedsAnAdministratorAndThePassword)
{
    login(QStringLiteral("COLABORADOR"));
    {
        app::Tfrm_principal w(f.ctx);
        w.selectIndex(5);
        w.acessar();
        EXPECT_EQ(f.messages.shown, QStringList{QStringLiteral("Acesso Negado, você não tem permissão para abrir esta tela !")});
    }
    f.messages.shown.clear();
    f.ctx.session.levelName = QStringLiteral("ADMINISTRADOR");
    app::Tfrm_principal w(f.ctx);
    w.selectIndex(5);
    f.messages.passwordAnswers = {QStringLiteral("errada")};
    w.acessar();
    EXPECT_EQ(f.messages.shown, (QStringList{QStringLiteral("Digite a senha de acesso"), QStringLiteral("Acesso negado !")}));
    f.messages.shown.clear();
    // passwordAnswers is now empty, which the fixture treats as a cancelled prompt.
    w.acessar();   // cancelled prompt
    EXPECT_EQ(f.messages.last(), QStringLiteral("Acesso negado !"));
}

// Entry 0 starts the maintenance program with user, password and level as separate list items. A
// password holding a space and a semicolon must arrive as one item, unchanged.
TEST_F(Shell, SalesAssistantGetsItsArgumentsAsAList)
{
    login(QStringLiteral("ADMINISTRADOR"));
    f.ctx.session.loginPassword = QStringLiteral("se nha;rm -rf");
    f.ctx.config.maintenanceProgram = QStringLiteral("/opt/zol/manutencao");
    app::Tfrm_principal w(f.ctx);
    w.selectIndex(0);
    w.acessar();
    ASSERT_EQ(f.launcher.started.size(), 1);
    EXPECT_EQ(f.launcher.started[0].second,
              (QStringList{QStringLiteral("ana"), QStringLiteral("se nha;rm -rf"), QStringLiteral("ADMINISTRADOR")}));
}

namespace {

// Runs the program's event loop until it ends (or 20 s pass: a failure).
int runUntilTheProgramEnds()
{
    // Single-shot guard: if the loop has not ended within 20 s, exec returns 99 instead of the 0
    // the test expects.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(20000);
    return QApplication::exec();
}

// Collects visible top-level widgets other than the main window, which are the windows acessar
// opened.
QList<QWidget *> otherOpenWindows(const QWidget *main)
{
    QList<QWidget *> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != main && w->isVisible()) out << w;
    return out;
}

} // namespace

// "Veículo", "Fichário" and "Lista de Veículos" have no parent: closing the
// main window (its close box, "Sair", or a logout's SIGTERM/SIGINT) closes
// them and ends the program.
TEST_F(Shell, EndingTheProgramClosesTheParentlessWindows)
{
    // Entries 8, 41 and 45 each open one of the parentless windows. The cases cover the four ways
    // the program can end.
    login(QStringLiteral("ADMINISTRADOR"));
    f.addCompanyRow();
    ASSERT_TRUE(app::connectStore(f.ctx));
    ASSERT_TRUE(app::LoadCompany(f.ctx, f.ctx.session.companyCnpj));
    enum class How { CloseBox, Sair, Sigterm, Sigint };
    const struct {
        int entry;
        How how;
    } cases[] = {{8, How::CloseBox}, {41, How::Sair}, {45, How::Sigterm}, {8, How::Sigint}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.entry);
        // Heap-allocated with WA_DeleteOnClose, so a normal close frees it. The QPointer then
        // reads null, so the later delete does nothing.
        auto *w = new app::Tfrm_principal(f.ctx);
        w->setAttribute(Qt::WA_DeleteOnClose);
        // The handlers are installed before the show, so the SIGTERM and SIGINT cases reach the
        // window instead of killing the test process.
        w->catchTerminationSignals();
        QPointer<app::Tfrm_principal> main(w);
        w->show();
        w->selectIndex(c.entry);
        w->acessar();
        QList<QPointer<QWidget>> opened;
        // Kept as QPointers, so windows freed during shutdown read as null instead of dangling.
        for (QWidget *o : otherOpenWindows(w)) opened << o;
        ASSERT_FALSE(opened.isEmpty());
        // Queued with a zero delay so it runs only after exec has started the loop that the
        // closing must end.
        QTimer::singleShot(0, w, [w, how = c.how] {
            switch (how) {
            case How::CloseBox: {
                // A left-button release inside the close box widget is what clicking it sends.
                QMouseEvent release(QEvent::MouseButtonRelease, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton, Qt::NoButton,
                                    Qt::NoModifier);
                QCoreApplication::sendEvent(w->closeBox(), &release);
                break;
            }
            case How::Sair:
                w->selectIndex(47);
                w->acessar();
                break;
            case How::Sigterm: ::kill(::getpid(), SIGTERM); break;
            case How::Sigint: ::kill(::getpid(), SIGINT); break;
            }
        });
        EXPECT_EQ(runUntilTheProgramEnds(), 0);
        // After a close box click or "Sair" each opened window is gone or hidden. After a signal
        // they may still be up.
        for (const QPointer<QWidget> &o : opened) EXPECT_TRUE(!o || !o->isVisible() || c.how == How::Sigterm || c.how == How::Sigint);
        // what a signal leaves open is freed as the program unwinds
        for (const QPointer<QWidget> &o : opened) delete o.data();
        delete main.data();   // unless closing freed it already
    }
}

// "Recolher" hides the entries: the one selected gives way to its folder,
// and "Acessar" is disabled with it.
TEST_F(Shell, CollapsingTheMenuSelectsTheFolderOfTheHiddenEntry)
{
    login(QStringLiteral("ADMINISTRADOR"));
    app::Tfrm_principal w(f.ctx);
    w.selectIndex(41);
    ASSERT_TRUE(w.acessarIsEnabled());
    w.findChild<QPushButton *>(QStringLiteral("sbRecolher"))->click();
    EXPECT_EQ(w.selectedIndex(), 38);   // "Movimento"
    EXPECT_FALSE(w.acessarIsEnabled());
    w.findChild<QPushButton *>(QStringLiteral("sbExpandir"))->click();
    w.selectIndex(47);   // a top-level entry stays selected
    w.findChild<QPushButton *>(QStringLiteral("sbRecolher"))->click();
    EXPECT_EQ(w.selectedIndex(), 47);
}
