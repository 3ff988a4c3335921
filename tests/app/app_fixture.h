#pragma once
// A logged-in-ready application context on real databases: a fresh registry
// with one store and its users, a fresh store database with its EMPRESA row,
// recorded messages and a fixed clock.

#include "data/password.h"
#include "tests/fixtures/test_databases.h"
#include "tools/admin.h"
#include "ui/app_context.h"

#include <QtCore/QTemporaryDir>

namespace zol::test {

class RecordingLauncher : public ui::Launcher {
public:
    QList<QPair<QString, QStringList>> started;
    bool succeed = true;
    bool start(const QString &program, const QStringList &arguments) override
    {
        started.append({program, arguments});
        return succeed;
    }
    bool isRunning(const QString &) override { return false; }
    QStringList opened;             // documents given to the desktop
    bool opens = true;
    bool openDocument(const QString &path) override
    {
        opened.append(path);
        return opens;
    }
};

struct AppFixture {
    static inline const QString kCnpj = QStringLiteral("11222333000181");

    TempMariaDb registryDb;
    TempStoreDb storeDb;
    QTemporaryDir folder;
    ui::RecordingMessages messages;
    ui::FixedClock clock{QDateTime(QDate(2026, 12, 12), QTime(10, 0))};
    RecordingLauncher launcher;
    ui::AppContext ctx;

    AppFixture()
    {
        admin::initRegistry(registryDb.settings());
        admin::addStore(registryDb.settings(), kCnpj, QStringLiteral("LOJA TESTE"), storeDb.settings().database);
        ctx.config.filesFolder = folder.path();
        ctx.config.cloud = true;   // the store database comes from the registry row
        ctx.config.storeUser = storeDb.settings().user;
        ctx.config.storePasswordCloud = storeDb.settings().password;
        ctx.messages = &messages;
        ctx.clock = &clock;
        ctx.launcher = &launcher;
        ctx.workstationName = [] { return QStringLiteral("CAIXA01"); };
        ctx.hardwareAddress = [] { return QStringLiteral("00-11-22-33-44-55"); };
        ctx.registry = std::make_unique<data::Database>(registryDb.settings());
    }

    qint64 addUser(const QString &name, const QString &password, const QString &level)
    {
        return admin::addUser(registryDb.settings(), kCnpj, name, {}, password, level);
    }

    void sql(data::Database &db, const QString &statement, const QVariantMap &binds = {})
    {
        data::Transaction t(db);
        data::Query q(t, statement);
        for (auto it = binds.begin(); it != binds.end(); ++it) q.bind(it.key(), it.value());
        q.exec();
        t.commit();
    }

    // EMPRESA row of the store, as create-store writes it.
    void addCompanyRow()
    {
        data::Database db(storeDb.settings());
        sql(db, QStringLiteral("insert into EMPRESA (TEP_ID, TEP_CNPJ, TEP_RAZAOSOCIAL, TEP_CIDADE, TEP_UF, TEP_EMAIL) values "
                               "(1, :c, 'LOJA TESTE LTDA', 'SÃO PAULO', 'SP', 'loja@teste.com')"),
            {{QStringLiteral("c"), kCnpj}});
    }
};

} // namespace zol::test
