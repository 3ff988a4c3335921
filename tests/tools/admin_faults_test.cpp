// zol-admin under faults, each injected the cheap way: a file-size limit for
// a full disk, a kill in the middle of a creation, half-made databases, a
// umask of 022, a registry server not in strict mode, bytes that are not
// UTF-8, a server that never answers, an embedded engine not in Super mode.

#include "data/app_config.h"
#include "tests/fixtures/test_databases.h"
#include "tests/tools/admin_test_helpers.h"
#include "tools/admin.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QThread>
#include <QtCore/QUuid>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zol;
using namespace zol::data;
using namespace zol::test;

namespace {

// The company document used by every store these tests create.
const QString kCnpj = QStringLiteral("11222333000181");

// The outcome of one run. Whole seconds are enough to prove that nothing hung.
struct AdminRun {
    int code = -1;   // -1: killed by a signal or never ended
    QString out, err;
    qint64 seconds = 0;
};

// Closing standard input lets a tool that reads it see its end. After 120 s the process is killed.
// A crash or kill reports code -1, and all output is read after the process ends.
AdminRun finish(QProcess &p, const QElapsedTimer &clock)
{
    p.closeWriteChannel();
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError()), clock.elapsed() / 1000};
}

// zol-admin with args; fileSizeLimitKb > 0 stands for a disk that fills up.
AdminRun runAdmin(const QStringList &args, int fileSizeLimitKb = 0,
          const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QElapsedTimer clock;
    clock.start();
    QProcess p;
    p.setProcessEnvironment(env);
    // bash sets the file-size limit in KB and then execs the tool in its own place, with $0 as the
    // executable and $@ as the arguments. The limit binds the tool alone, and writing past it
    // fails as on a full disk.
    if (fileSizeLimitKb > 0)
        p.start(QStringLiteral("bash"), QStringList{QStringLiteral("-c"),
                                                   QStringLiteral("ulimit -f %1; exec \"$0\" \"$@\"").arg(fileSizeLimitKb),
                                                   QStringLiteral(ZOL_ADMIN_EXE)} +
                                            args);
    else
        p.start(QStringLiteral(ZOL_ADMIN_EXE), args);
    return finish(p, clock);
}

// The partial files of a final path left in its folder.
QStringList leftovers(const QString &finalPath)
{
    // Partial files start with a dot, so Hidden is needed to list them.
    const QFileInfo info(finalPath);
    return QDir(info.absolutePath())
        .entryList({QStringLiteral(".%1.parcial-*").arg(info.fileName())}, QDir::Files | QDir::Hidden | QDir::System);
}

int mode(const QString &path)
{
    // The stat result is not checked, but st starts zeroed, so a missing file reads as mode 0 and
    // fails any comparison.
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    // Only the permission bits are kept, so results compare directly with 0600 or 0700.
    return int(st.st_mode & 0777);
}

QStringList storeArgs(const QString &path)
{
    return {QStringLiteral("create-store"), QStringLiteral("--banco"), path, QStringLiteral("--cnpj"), kCnpj,
            QStringLiteral("--razao-social"), QStringLiteral("LOJA")};
}

// The count is never negative once the query runs, so the result really says whether a new
// connection could open the store and query it without a DbError.
bool opens(const ConnectionSettings &s)
{
    try {
        Database db(s);
        return count(db, QStringLiteral("select count(*) as N from EMPRESA")) >= 0;
    } catch (const DbError &) {
        return false;
    }
}

} // namespace

TEST(AdminFaults, FailedBackupsKeepThePreviousFileLeaveNoPartOneAndFreeTheStore)
{
    TempStoreDb store;
    {
        // some megabytes that do not compress, so that the backup outgrows the limit
        Database db(store.settings());
        db.execute(QStringLiteral("create table LASTRO (TXT varchar(1000))"));
        Transaction t(db);
        Query q(t, QStringLiteral("insert into LASTRO (TXT) values (:t)"));
        // 4000 rows of 990 characters is about 3.96 million characters, near twice the 2048 KB
        // limit used below.
        for (int i = 0; i < 4000; ++i) {
            QString text;
            while (text.size() < 990) text += QUuid::createUuid().toString(QUuid::Id128);
            q.bind(QStringLiteral("t"), text.left(990)).exec();
        }
        t.commit();
    }
    const QString file = scratchPath(QStringLiteral(".fbk"));
    // This first backup runs with no limit or fault. Every failed run must leave its hash
    // unchanged.
    admin::backupStore(store.settings(), file);
    const QByteArray previous = fileHash(file);
    EXPECT_EQ(mode(file), 0600);

    // a gbak that never writes a byte
    const QString bin = scratchPath(QStringLiteral("-bin"));
    QDir().mkpath(bin);
    {
        QFile fake(bin + QStringLiteral("/gbak"));
        ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
        // The script only sleeps, so a backup through it never writes a byte.
        fake.write("#!/bin/sh\nexec sleep 600\n");
        fake.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QProcessEnvironment hanging = QProcessEnvironment::systemEnvironment();
    // The bin folder comes first in PATH, so a lookup of gbak through PATH finds the fake.
    hanging.insert(QStringLiteral("PATH"), bin + u':' + hanging.value(QStringLiteral("PATH")));

    struct Case {
        const char *what;
        int fileSizeLimitKb;
        bool storeOpenHere;
        QProcessEnvironment env;
        int stallSeconds;
        QString cause;
    } const cases[] = {
        {"full disk", 2048, false, QProcessEnvironment::systemEnvironment(), 0, QStringLiteral("o disco ficou cheio")},
        {"store open in another program", 0, true, QProcessEnvironment::systemEnvironment(), 0,
         QStringLiteral("O banco está aberto por outro programa")},
        {"gbak that stops writing", 0, false, hanging, 2, QStringLiteral("o gbak ficou 2 s sem gravar nada")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Only the second case keeps a connection open during the run. It is dropped right after,
        // so the final check shows the store free again.
        std::unique_ptr<Database> holder;
        if (c.storeOpenHere) {
            holder = std::make_unique<Database>(store.settings());
            holder->open();
        }
        // --sobrescrever targets the existing backup, so an unchanged hash proves a failed
        // overwrite keeps the old file.
        QStringList args{QStringLiteral("backup"), QStringLiteral("--banco"), store.filePath(), QStringLiteral("--arquivo"), file,
                         QStringLiteral("--sobrescrever")};
        // a short deadline only where nothing is ever written (a busy
        // machine may take a while before the first byte)
        if (c.stallSeconds > 0) args << QStringLiteral("--tempo-limite") << QString::number(c.stallSeconds);
        const AdminRun r = runAdmin(args, c.fileSizeLimitKb, c.env);
        holder.reset();
        EXPECT_EQ(r.code, 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("erro: Falha no backup de "))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.cause)) << r.err.toStdString();
        // Well under finish's 120 s kill, so each failure is reported rather than waited out.
        EXPECT_LT(r.seconds, 60);
        EXPECT_EQ(fileHash(file), previous);
        EXPECT_EQ(leftovers(file), QStringList());
        EXPECT_TRUE(opens(store.settings()));   // free at once
    }
    QFile::remove(file);
    QDir(bin).removeRecursively();
}

TEST(AdminFaults, AnInterruptedCreationNeverBlocksTheNextRun)
{
    for (const int signal : {SIGINT, SIGKILL}) {
        SCOPED_TRACE(signal);
        const QString path = scratchPath(QStringLiteral(".fdb"));
        QProcess p;
        p.start(QStringLiteral(ZOL_ADMIN_EXE), storeArgs(path));
        ASSERT_TRUE(p.waitForStarted());
        // Polls every 10 ms for up to 30 s until a partial file appears, so the signal lands
        // mid-creation.
        for (int i = 0; i < 3000 && leftovers(path).isEmpty() && p.state() == QProcess::Running; ++i) QThread::msleep(10);
        ASSERT_FALSE(leftovers(path).isEmpty()) << "the creation ended before it could be interrupted";
        ::kill(pid_t(p.processId()), signal);
        p.waitForFinished(30000);
        // Whichever signal arrives, the final path is never left behind.
        EXPECT_FALSE(QFileInfo::exists(path));
        // Ctrl-C removes the file being built; after a kill the next run does
        if (signal == SIGINT) {
            EXPECT_EQ(leftovers(path), QStringList());
        }

        // The next run must succeed and leave no partial file, including the one a SIGKILL left.
        const AdminRun again = runAdmin(storeArgs(path));
        EXPECT_EQ(again.code, 0) << again.err.toStdString();
        EXPECT_EQ(leftovers(path), QStringList());
        Database db(embedded(path));
        EXPECT_EQ(count(db, QStringLiteral("select count(*) as N from EMPRESA")), 1);
        db.close();
        QFile::remove(path);
    }
}

TEST(AdminFaults, HalfMadeDatabasesAreReplacedRealOnesNever)
{
    struct Case {
        const char *what;
        const char *sql;   // what the database holds before the run
        bool replaced;
    } const cases[] = {
        {"marker of an interrupted run", "create table ZOL_CRIACAO_EM_ANDAMENTO (X integer)", true},
        {"database with no table", nullptr, true},
        {"someone's real database", "create table CONTAS (X integer)", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const ConnectionSettings server = firebirdServerSettings(scratchPath(QStringLiteral(".fdb")));
        // Each case starts from a fresh server database that createStore then finds already
        // present.
        Database::createFirebirdDatabase(server, QStringLiteral("WIN1252"), 8192, false);
        // The temporary Database runs the statement and is closed before createStore connects.
        if (c.sql) Database(server).execute(QString::fromLatin1(c.sql));
        if (c.replaced) {
            // The marker and the empty database are both replaced. The marker table is gone
            // afterwards.
            admin::createStore(server, {kCnpj, QStringLiteral("LOJA"), {}, {}});
            Database db(server);
            EXPECT_EQ(count(db, QStringLiteral("select count(*) as N from EMPRESA")), 1);
            EXPECT_EQ(count(db, QStringLiteral("select count(*) as N from RDB$RELATIONS where RDB$RELATION_NAME = "
                                               "'ZOL_CRIACAO_EM_ANDAMENTO'")),
                      0);
        } else {
            // createStore refuses, and a count of 0 rather than a DbError shows the CONTAS table
            // survived.
            EXPECT_THROW(admin::createStore(server, {kCnpj, QStringLiteral("LOJA"), {}, {}}), admin::AdminError);
            Database db(server);
            EXPECT_EQ(count(db, QStringLiteral("select count(*) as N from CONTAS")), 0);
        }
        Database::dropFirebirdDatabase(server);
    }

    // an empty reference database of an interrupted init-reference gets its table and cities
    const QString ref = scratchPath(QStringLiteral("-ref.fdb"));
    Database::createFirebirdDatabase(embedded(ref), QStringLiteral("WIN1252"), 8192, false);
    // initReference returns the number of cities it wrote, which must match CIDADE's rows.
    const int n = admin::initReference(embedded(ref));
    Database db(embedded(ref));
    EXPECT_EQ(count(db, QStringLiteral("select count(*) as N from CIDADE")), n);
    db.close();
    QFile::remove(ref);
}

TEST(AdminFaults, DemoRerunsReplaceTheirOwnAndAFailureLeavesNothingRegistered)
{
    TempMariaDb registry;
    const QString folder = scratchPath(QStringLiteral("-demo"));
    const admin::DemoResult first = admin::createDemo(folder, registry.settings());
    Database reg(registry.settings());
    const QVariantMap cnpj{{QStringLiteral("c"), first.cnpj}};
    // Counts registry rows of the demo's company in a given table and column.
    const auto rows = [&](const char *table, const char *column) {
        return count(reg, QStringLiteral("select count(*) as N from %1 where %2 = :c").arg(QLatin1String(table), QLatin1String(column)),
                     cnpj);
    };

    // a demo that did not finish (no Path.ini) is built again in its folder
    QFile::remove(first.iniFile);
    const admin::DemoResult second = admin::createDemo(folder, registry.settings());
    EXPECT_TRUE(QFileInfo::exists(second.iniFile));
    EXPECT_EQ(rows("Empresa", "emp_cpf_cnpj"), 1);
    // Exactly one company row, two user links and one agenda row, so the rerun left no duplicates
    // of the first.
    EXPECT_EQ(rows("Empresa_Usuario", "tus_cnpj_empresa"), 2);
    EXPECT_EQ(rows("Agenda_Compromisso", "tag_empresa"), 1);
    EXPECT_THROW(admin::createDemo(folder, registry.settings()), admin::AdminError);   // a finished one stays

    // a folder whose store is not the demo's is left alone
    const QString other = scratchPath(QStringLiteral("-outra"));
    QDir().mkpath(other);
    admin::createStore(embedded(other + QStringLiteral("/loja.fdb")),
                       {admin::cnpjWithCheckDigits(QStringLiteral("453128970001")), QStringLiteral("OUTRA"), {}, {}});
    EXPECT_THROW(admin::createDemo(other, registry.settings()), admin::AdminError);
    {
        Database kept(embedded(other + QStringLiteral("/loja.fdb")));
        EXPECT_EQ(count(kept, QStringLiteral("select count(*) as N from EMPRESA where TEP_RAZAOSOCIAL = 'OUTRA'")), 1);
    }

    // a registry step failing after the store was registered: nothing stays
    // registered and the new folder is empty
    reg.execute(QStringLiteral("alter table Agenda_Compromisso add zz_falha int not null"));
    const QString failing = scratchPath(QStringLiteral("-falha"));
    EXPECT_ANY_THROW(admin::createDemo(failing, registry.settings()));
    // The company and user rows written before that failure are gone too.
    EXPECT_EQ(rows("Empresa", "emp_cpf_cnpj"), 0);
    EXPECT_EQ(rows("Empresa_Usuario", "tus_cnpj_empresa"), 0);
    // The failed demo leaves no file in its new folder.
    EXPECT_EQ(QDir(failing).entryList(QDir::Files | QDir::Hidden), QStringList());
    QDir(folder).removeRecursively();
    QDir(other).removeRecursively();
    QDir(failing).removeRecursively();
}

TEST(AdminFaults, SecretsAndStoreDataAreOwnerOnlyWhateverTheUmask)
{
    // A umask of 022 would leave new files at 0644, so 0600 and 0700 prove the modes are set
    // explicitly. The old umask is put back at the end.
    const mode_t saved = ::umask(022);
    TempMariaDb registry;
    const QString folder = scratchPath(QStringLiteral("-demo"));
    const admin::DemoResult r = admin::createDemo(folder, registry.settings());
    EXPECT_EQ(mode(r.folder), 0700);
    for (const QString &file : {r.iniFile, r.storeDatabase, r.referenceDatabase}) EXPECT_EQ(mode(file), 0600) << file.toStdString();

    // the command line too (zol-admin inherits the umask of 022)
    const QString backup = folder + QStringLiteral("/loja.fbk");
    // The child process inherits the 022 umask, so the command line is held to the same modes.
    const AdminRun b = runAdmin({QStringLiteral("backup"), QStringLiteral("--banco"), r.storeDatabase, QStringLiteral("--arquivo"), backup});
    EXPECT_EQ(b.code, 0) << b.err.toStdString();
    EXPECT_EQ(mode(backup), 0600);
    const QString store = scratchPath(QStringLiteral(".fdb"));
    EXPECT_EQ(runAdmin(storeArgs(store)).code, 0);
    EXPECT_EQ(mode(store), 0600);
    ::umask(saved);
    QFile::remove(store);
    QDir(folder).removeRecursively();
}

TEST(AdminFaults, TooLongRegistryValuesAreRefusedEvenOnANonStrictServer)
{
    TempMariaDb registry;
    admin::initRegistry(registry.settings());
    Database db(registry.settings());
    QString serverMode;
    {
        Transaction t(db);
        // The global mode is read so it can be put back afterwards.
        Query q(t, QStringLiteral("select @@GLOBAL.sql_mode as M"));
        q.exec();
        q.next();
        serverMode = q.text(QStringLiteral("M"));
        t.commit();
    }
    // a server configured without strict mode
    db.execute(QStringLiteral("SET GLOBAL sql_mode = ''"));
    // The destructor puts the global mode back even when FAIL() returns from the test early.
    struct Restore {
        Database &db;
        QString mode;
        ~Restore()
        {
            Transaction t(db);
            Query q(t, QStringLiteral("SET GLOBAL sql_mode = :m"));
            q.bind(QStringLiteral("m"), mode).exec();
            t.commit();
        }
    } restore{db, serverMode};

    // The 21-character prefix plus 279 characters gives the 300 the message reports.
    const QString longPath = QStringLiteral("servidor/3050:/dados/") + QString(279, u'x');
    try {
        admin::addStore(registry.settings(), kCnpj, QStringLiteral("LOJA"), longPath);
        FAIL() << "a 300-character path was accepted";
    } catch (const admin::AdminError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("O caminho do banco da loja tem 300 caracteres; o registro aceita até 255."));
    }
    // below the tool's own check the session itself refuses the cut
    Database fresh(registry.settings());
    Transaction t(fresh);
    Query mode(t, QStringLiteral("select @@SESSION.sql_mode as M"));
    mode.exec();
    ASSERT_TRUE(mode.next());
    EXPECT_TRUE(mode.text(QStringLiteral("M")).contains(QStringLiteral("STRICT_ALL_TABLES")));
    Query insert(t, QStringLiteral("insert into Empresa (emp_cpf_cnpj, emp_nome_banco) values (:c, :b)"));
    try {
        // Writing the 300 characters straight into the column raises a DbError naming
        // emp_nome_banco instead of truncating.
        insert.bind(QStringLiteral("c"), kCnpj).bind(QStringLiteral("b"), longPath).exec();
        FAIL() << "the registry cut the value";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.databaseMessage().contains(QStringLiteral("emp_nome_banco"))) << e.text().toStdString();
    }
    // After the rollback the table must hold no row.
    t.rollback();
    EXPECT_EQ(count(fresh, QStringLiteral("select count(*) as N from Empresa")), 0);
}

TEST(AdminFaults, BadInputIsRefusedWithAClearMessage)
{
    // a server that takes connections (the kernel does) and never answers
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(silent, 16), 0);
    ::getsockname(silent, reinterpret_cast<sockaddr *>(&address), &length);
    const int silentPort = ntohs(address.sin_port);
    const QString badIni = scratchPath(QStringLiteral("-Path.ini"));
    {
        QFile f(badIni);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Registro]\nSenha=abc\x81\n");
    }
    struct Case {
        const char *what;
        QStringList args;
        int code;
        QString message;   // in standard error, or output for nfe-check
        int maxSeconds;
    } const cases[] = {
        {"version that is no version", {QStringLiteral("publish-version"), QStringLiteral("--versao"), QStringLiteral("1e308")}, 1,
         QStringLiteral("erro: Versão inválida: 1e308"), 30},
        {"version with three decimals", {QStringLiteral("publish-version"), QStringLiteral("--versao"), QStringLiteral("1.523")}, 1,
         QStringLiteral("erro: Versão inválida: 1.523"), 30},
        {"nfe-check of a file without end", {QStringLiteral("nfe-check"), QStringLiteral("/dev/zero")}, 2,
         QStringLiteral("erro: o arquivo passa de 5 MB"), 30},
        {"server that never answers",
         storeArgs(QStringLiteral("127.0.0.1/%1:/dados/loja.fdb").arg(silentPort)) +
             QStringList{QStringLiteral("--tempo-conexao"), QStringLiteral("2")},
         1, QStringLiteral("não responde"), 30},
        {"Path.ini that is not text", {QStringLiteral("init-registry"), QStringLiteral("--config"), badIni}, 1,
         QStringLiteral("erro: O arquivo de configuração tem texto inválido na linha 2"), 30},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const AdminRun r = runAdmin(c.args);
        EXPECT_EQ(r.code, c.code) << r.err.toStdString();
        // Standard error and output are searched together, since nfe-check writes its message to
        // output.
        EXPECT_TRUE((r.err + r.out).contains(c.message)) << (r.err + r.out).toStdString();
        EXPECT_LT(r.seconds, c.maxSeconds);
    }

    // an argument that is not UTF-8 never becomes a replacement character
    const QString path = scratchPath(QStringLiteral(".fdb"));
    QElapsedTimer clock;
    clock.start();
    QProcess p;
    // bash's $'…' passes a raw byte that is not UTF-8, with $0 as the executable and $1 as the
    // path.
    p.start(QStringLiteral("bash"), {QStringLiteral("-c"),
                                     QStringLiteral("exec \"$0\" create-store --banco \"$1\" --cnpj %1 --razao-social $'LOJA \\xff'").arg(kCnpj),
                                     QStringLiteral(ZOL_ADMIN_EXE), path});
    const AdminRun r = finish(p, clock);
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("não é texto UTF-8 válido: LOJA \\xff"))) << r.err.toStdString();
    // The argument is refused before any file is created.
    EXPECT_FALSE(QFileInfo::exists(path));
    QFile::remove(badIni);
    ::close(silent);
}

TEST(AdminFaults, AnEmbeddedEngineNotInSuperModeIsRefused)
{
    // a Firebird configuration like the machine's, in Classic mode
    const QString root = QFileInfo(TestServers::get().firebirdDataDir).absolutePath();
    const QString classic = scratchPath(QStringLiteral("-classic"));
    QDir().mkpath(classic + QStringLiteral("/lock"));
    // Every entry of the Firebird root is linked except configuration, data, lock, tmp and logs.
    // The copy shares the machine's files but gets its own configuration and lock folder.
    for (const QFileInfo &entry : QDir(root).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        const QString name = entry.fileName();
        if (name == QLatin1String("firebird.conf") || name == QLatin1String("data") || name == QLatin1String("lock") ||
            name == QLatin1String("tmp") || name.endsWith(QLatin1String(".log")))
            continue;
        QFile::link(entry.absoluteFilePath(), classic + u'/' + name);
    }
    {
        QFile conf(classic + QStringLiteral("/firebird.conf"));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        // The configuration holds only the Classic server mode.
        conf.write("ServerMode = Classic\n");
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // FIREBIRD and FIREBIRD_LOCK point the embedded engine of the child process at the copy.
    env.insert(QStringLiteral("FIREBIRD"), classic);
    env.insert(QStringLiteral("FIREBIRD_LOCK"), classic + QStringLiteral("/lock"));
    const QString path = scratchPath(QStringLiteral(".fdb"));
    const AdminRun r = runAdmin(storeArgs(path), 0, env);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("não está no modo Super"))) << r.err.toStdString();
    // The refusal happens before anything is written, so neither the final path nor a partial file
    // is left.
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(leftovers(path), QStringList());
    QDir(classic).removeRecursively();
}
