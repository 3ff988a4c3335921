/*
 * Runs the steps that follow the login against the databases held in the context. It opens the
 * store database chosen at login and loads the company row into the session. It compares the
 * registry's published version with the program's and offers the updater, and it probes the store
 * for the status text. Database errors are caught here and turned into messages or return values.
 */
#include "app/startup.h"

#include "data/connection_failure.h"
#include "ui/app_context.h"

namespace zol::app {

using data::Query;
using data::Transaction;

bool connectStore(ui::AppContext &ctx)
{
    const data::ConnectionSettings settings = ctx.config.storeDatabase(ctx.session.storeDatabasePath);
    try {
        // ctx.store is set before open(), so after a failed open it still holds a database that is
        // not open, which heartbeat reports as "Conectando".
        ctx.store = std::make_unique<data::Database>(settings);
        ctx.store->open();
        return true;
    } catch (const data::DbError &e) {
        // the cause on a second line: in use elsewhere, missing file, wrong password, server away
        ctx.messages->error(QStringLiteral("Erro na conexão com o Banco de Dados !\n") +
                            data::connectionFailureCause(e, settings));
        return false;
    }
}

bool LoadCompany(ui::AppContext &ctx, const QString &cnpj)
{
    try {
        // Needs ctx.store set; main calls this only after connectStore has succeeded.
        Transaction t(*ctx.store);
        Query q(t, QStringLiteral("Select * from empresa where TEP_CNPJ = :cnpj"), QStringLiteral("dados da empresa"));
        q.bind(QStringLiteral("cnpj"), cnpj).exec();
        if (!q.next()) {
            ctx.messages->error(QStringLiteral("Erro no CNPJ, empresa não localizada !"));
            return false;
        }
        data::SessionContext &s = ctx.session;
        s.companyId = int(q.integer(QStringLiteral("TEP_ID")));
        // Cleared first so that no column from an earlier company stays behind.
        s.companyRecord.clear();
        for (const QString &column : data::SessionContext::companyRecordColumns())
            s.companyRecord.insert(column, q.text(column));
        s.companyName = q.text(QStringLiteral("TEP_RAZAOSOCIAL"));
        t.commit();
        return true;
    } catch (const data::DbError &) {
        ctx.messages->error(QStringLiteral("Erro ao pegar dados da Empresa !"));
        return false;
    }
}

bool checkVersion(ui::AppContext &ctx)
{
    try {
        {
            Transaction t(*ctx.registry);
            Query q(t, QStringLiteral("select tcf_versao_zol from Configuracao"), QStringLiteral("versão publicada"));
            q.exec();
            // No row gives 0.0, which is never newer than the program.
            ctx.session.publishedVersion = q.next() ? q.number(QStringLiteral("tcf_versao_zol")) : 0.0;
            t.commit();
        }
        // versions carry two decimals: compare them in hundredths
        if (qRound64(ctx.session.publishedVersion * 100) <= qRound64(ctx.session.programVersion * 100)) return false;
        if (!ctx.messages->confirm(QStringLiteral("O ZOL está desatualizado, deseja atualizar?"))) return true;
        const QString updater = ctx.config.updaterProgram;
        // An updater that is already running is not started again. An empty name skips this check
        // and goes straight to start.
        if (!updater.isEmpty() && ctx.launcher->isRunning(updater)) return true;
        if (!ctx.launcher->start(updater, {}))
            throw data::DbError(data::DbError::Kind::Usage, QStringLiteral("atualizador não iniciado"));
        return true;
    } catch (const data::DbError &) {
        // the last line names the program and the setting that points to it
        ctx.messages->error(QStringLiteral("Erro na atualização!\n\rInforme o suporte ZOL.\n\r") + ctx.config.supportPhone +
                            QStringLiteral("\n\rPrograma de atualização: %1 (Path.ini, [Programas] Atualizador)")
                                .arg(ctx.config.updaterProgram));
        return true;
    }
}

QString heartbeat(ui::AppContext &ctx)
{
    if (!ctx.store || !ctx.store->isOpen()) return QStringLiteral("Conectando");
    try {
        Transaction t(*ctx.store);
        // Only executes the query and reads no row, so an empty FUNCIONARIO table still reads as
        // connected.
        Query q(t, QStringLiteral("select TFC_LOGIN from FUNCIONARIO "), QStringLiteral("verificação da conexão"));
        q.exec();
        t.commit();
        return QStringLiteral("Conectado");
    } catch (const data::DbError &) {
        return QStringLiteral("Desconectado");
    }
}

} // namespace zol::app
