// The contact list of one store over a quarter, on a registry holding 10
// stores × 10,000 follow-up contacts: the select read into the list's rows.
// bench/run-contacts times the mariadb client on the same select.
//
//   zol_bench_contacts --fill          fills the database
//   zol_bench_contacts                 runs the benchmark
//   zol_bench_contacts --sql           prints the select with its values
//
// The MariaDB server comes from ZOL_BENCH_MARIADB_PORT and
// ZOL_BENCH_MARIADB_PASSWORD (user root on 127.0.0.1); the database is
// zol_bench_contacts.

#include "bench/bench_size.h"
#include "customers/contacts.h"
#include "data/database.h"
#include "data/schema.h"
#include "ui/app_context.h"
#include "ui/messages.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

using namespace zol;

namespace {

constexpr int kStores = 10;
// This is 10,000 contacts per store, or 100 in quick runs.
const int kContacts = bench::sized(10000);   // per store
const QString kDatabase = QStringLiteral("zol_bench_contacts");
const QDate kFrom(2026, 1, 1), kTo(2026, 3, 31);

// A 14-digit CNPJ per store; store 3 gives "11222003000100".
QString cnpjOf(int store) { return QStringLiteral("%1000100").arg(11222000 + store); }

// withDatabase = false connects to the server alone, for dropping and creating the database. An
// unset or non-numeric ZOL_BENCH_MARIADB_PORT gives port 0.
data::ConnectionSettings server(bool withDatabase = true)
{
    data::ConnectionSettings s;
    s.backend = data::Backend::MariaDB;
    s.host = QStringLiteral("127.0.0.1");
    s.port = qEnvironmentVariableIntValue("ZOL_BENCH_MARIADB_PORT");
    s.user = QStringLiteral("root");
    s.password = qEnvironmentVariable("ZOL_BENCH_MARIADB_PASSWORD");
    if (withDatabase) s.database = kDatabase;
    return s;
}

int fill()
{
    {
        // The admin connection lives only in this block and is closed before the schema is
        // applied.
        data::Database admin(server(false));
        admin.execute(QStringLiteral("DROP DATABASE IF EXISTS zol_bench_contacts"));
        admin.execute(QStringLiteral("CREATE DATABASE zol_bench_contacts CHARACTER SET utf8mb4"));
    }
    data::Database db(server());
    data::applySchema(db, data::SchemaKind::Registry);
    const QStringList statuses = {QString(), customers::kStatusNegotiating, customers::kStatusNotApproved, customers::kStatusSold,
                                  customers::kStatusLost};
    const QStringList origins = {customers::kOriginRelationship, customers::kOriginLastPurchase, customers::kOriginOrder};
    for (int store = 0; store < kStores; ++store) {
        // One transaction per store, committed after its contacts.
        data::Transaction t(db);
        data::Query q(t, QStringLiteral("insert into Contato (tct_cnpj_empresa, tct_data_inicio, tct_data_agenda, tct_origem, "
                                        "tct_finaliza, tct_cod_cliente, tct_nome_cliente, tct_fone1, tct_descricao, tct_conversa, "
                                        "tct_status) values (:c, :i, :a, :o, :f, :d, :n, '(12)99134-5678', 'OFERECER TROCA PELO "
                                        "MODELO NOVO', :log, :s)"));
        for (int k = 0; k < kContacts; ++k) {
            // 7919 ≡ 619 (mod 730), and 619 shares no factor with 730. So k = 0…729 hits each of
            // the 730 days once before repeating; k = 1 lands 619 days after 2025-01-01.
            const QDate agenda = QDate(2025, 1, 1).addDays((k * 7919LL) % 730);   // two years, spread
            q.bind(QStringLiteral("c"), cnpjOf(store))
                .bind(QStringLiteral("i"), agenda.addDays(-10))
                .bind(QStringLiteral("a"), agenda)
                .bind(QStringLiteral("o"), origins[k % 3])
                .bind(QStringLiteral("f"), k % 4 == 0 ? QStringLiteral("S") : QStringLiteral("N"))
                .bind(QStringLiteral("d"), QStringLiteral("%1").arg(k, 11, 10, QLatin1Char('0')))
                .bind(QStringLiteral("n"), QStringLiteral("CLIENTE NÚMERO %1").arg(k))
                .bind(QStringLiteral("log"), QStringLiteral("10/01/2026: LIGOU\n12/01/2026: VOLTA SÁBADO"))
                .bind(QStringLiteral("s"), statuses[k % 5])
                .exec();
        }
        t.commit();
    }
    std::printf("%s: %d lojas, %d contatos cada\n", kDatabase.toUtf8().constData(), kStores, kContacts);
    return 0;
}

void BM_OpenContactsOfAQuarter(benchmark::State &state)
{
    ui::RecordingMessages messages;
    ui::AppContext ctx;
    ctx.messages = &messages;
    // The benchmark lists store 3 only, one tenth of the table.
    ctx.session.companyCnpj = cnpjOf(3);
    ctx.registry = std::make_unique<data::Database>(server());
    std::int64_t rows = 0;
    for (auto _ : state) {
        const auto found = customers::listContacts(ctx, kFrom, kTo, false);
        // Rows are summed over all iterations; an empty result adds nothing.
        rows += found ? found->size() : 0;
    }
    // Any message shown during the runs marks the benchmark as an error with the last message.
    if (!messages.shown.isEmpty()) state.SkipWithError(messages.last().toUtf8().constData());
    // kAvgIterations divides the sum, so the counter reads as rows per run.
    state.counters["rows"] = benchmark::Counter(double(rows), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OpenContactsOfAQuarter)->Unit(benchmark::kMillisecond)->MinTime(bench::minSeconds(3.0));

void printSql()
{
    // The quarter and the 'N' filter are written out as the values kFrom, kTo and the false flag
    // stand for in the benchmark.
    std::printf("SELECT tct_id, tct_cnpj_empresa, tct_data_inicio, tct_data_agenda, tct_origem, tct_finaliza, tct_cod_cliente, "
                "tct_nome_cliente, tct_fone1, tct_fone2, tct_fone3, tct_descricao, tct_conversa, tct_status FROM Contato WHERE "
                "tct_cnpj_empresa = '%s' AND tct_finaliza = 'N' AND tct_data_agenda BETWEEN '2026-01-01' AND '2026-03-31' ORDER BY "
                "tct_data_agenda, tct_id;\n",
                cnpjOf(3).toUtf8().constData());
}

} // namespace

int main(int argc, char **argv)
{
    // --fill takes no path here; the database name is fixed.
    if (argc > 1 && std::strcmp(argv[1], "--fill") == 0) return fill();
    if (argc > 1 && std::strcmp(argv[1], "--sql") == 0) {
        printSql();
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
