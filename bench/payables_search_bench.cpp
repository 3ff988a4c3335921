// The payables search of one store over a year, on a registry holding 20
// stores × 10,000 installments: the select read and turned into grid rows,
// then handed to the grid's model. bench/run-payables-search times the
// mariadb client on the same select.
//
//   zol_bench_payables_search --fill          fills the database (see below)
//   zol_bench_payables_search                 runs the benchmark
//   zol_bench_payables_search --sql           prints the select with its values
//
// The MariaDB server comes from ZOL_BENCH_MARIADB_PORT and
// ZOL_BENCH_MARIADB_PASSWORD (user root on 127.0.0.1); the database is
// zol_bench_payables.

#include "bench/bench_size.h"
#include "common/money.h"
#include "data/database.h"
#include "data/schema.h"
#include "payables/search.h"
#include "ui/app_context.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

using namespace zol;

namespace {

// kInstallments is counted per store. fill makes half as many payables, each with two
// installments.
constexpr int kStores = 20;
const int kInstallments = bench::sized(10000);   // per store, two per payable
const QString kDatabase = QStringLiteral("zol_bench_payables");

// The CNPJ is 11222000 + store followed by "000100", so store 0 gives "11222000000100" and store
// 19 gives "11222019000100".
QString cnpjOf(int store) { return QStringLiteral("%1000100").arg(11222000 + store); }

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
        // The admin connection is scoped to this block and is gone before the connection to the
        // new database opens.
        data::Database admin(server(false));
        // Dropping and recreating the database makes every fill start from empty tables.
        admin.execute(QStringLiteral("DROP DATABASE IF EXISTS zol_bench_payables"));
        admin.execute(QStringLiteral("CREATE DATABASE zol_bench_payables CHARACTER SET utf8mb4"));
    }
    data::Database db(server());
    data::applySchema(db, data::SchemaKind::Registry);
    const char *creditors[] = {"AUTO PEÇAS D'ÁVILA", "IMOBILIÁRIA CENTRAL", "ENERGIA VALE DO SOL", "DESPACHANTE SÃO JOSÉ"};
    // Each store gets its own transaction, committed after its last installment.
    for (int store = 0; store < kStores; ++store) {
        data::Transaction t(db);
        data::Query p(t, QStringLiteral("insert into Contas_Pagar (cpg_cod_empr, cpg_conta_despesa, cpg_cod_ficha, cpg_categoria, "
                                        "cpg_credor, cpg_data_despesa, cpg_valor_despesa, cpg_titulo, cpg_tt_pago) values (:c, "
                                        "'DESPESAS GERAIS', :f, 'OFICINA', :cr, :d, 200, 'BOLETO', :pago)"));
        data::Query i(t, QStringLiteral("insert into Contas_Pagar_Pgto (cpp_cod_cpgto, cpp_cnpj_empresa, cpp_data_vencimento, "
                                        "cpp_valor, cpp_data_pgto, cpp_valor_pago, cpp_tipo_pgto, cpp_banco, cpp_agencia, cpp_conta, "
                                        "cpp_num_documento, cpp_observacao) values (:p, :c, :d, 100, :dp, :vp, :t, :b, '0001', "
                                        "'12345-6', :n, 'PARCELA')"));
        for (int k = 0; k < kInstallments / 2; ++k) {
            // The issue day is k % 330 days into 2025, so at most November 26. For k = 329 the
            // dues are December 11 and January 10, 2026, and the second falls outside the searched
            // year.
            const QDate issued = QDate(2025, 1, 1).addDays(k % 330);
            // Every third payable is paid: cpg_tt_pago is 100, and only its first installment is
            // settled, on its due date, by CHEQUE through bank 341. The other installments get
            // nulls and empty strings.
            const bool paid = k % 3 == 0;
            p.bind(QStringLiteral("c"), cnpjOf(store))
                .bind(QStringLiteral("f"), k % 500 + 1)
                .bind(QStringLiteral("cr"), QString::fromUtf8(creditors[k % 4]))
                .bind(QStringLiteral("d"), issued)
                .bind(QStringLiteral("pago"), paid ? 100 : 0)
                .exec();
            // Read right after the payable's insert, before the installment inserts, so both
            // installments point to this payable through cpp_cod_cpgto.
            const qint64 id = t.lastInsertId();
            for (int n = 0; n < 2; ++n) {
                const QDate due = issued.addDays(15 + 30 * n);
                const bool settled = paid && n == 0;
                i.bind(QStringLiteral("p"), id)
                    .bind(QStringLiteral("c"), cnpjOf(store))
                    .bind(QStringLiteral("d"), due)
                    .bind(QStringLiteral("dp"), settled ? QVariant(due) : QVariant())
                    .bind(QStringLiteral("vp"), settled ? QVariant(100) : QVariant())
                    .bind(QStringLiteral("t"), settled ? QStringLiteral("CHEQUE") : QString())
                    .bind(QStringLiteral("b"), settled ? QStringLiteral("341") : QString())
                    .bind(QStringLiteral("n"), k)
                    .exec();
            }
        }
        t.commit();
    }
    std::printf("%s: %d lojas, %d faturas cada\n", kDatabase.toUtf8().constData(), kStores, kInstallments);
    return 0;
}

// The dates are passed as dd/MM/yyyy text, as the form enters them. The store is not set here; it
// comes from the context's session.
payables::SearchParams yearOfStore()
{
    payables::SearchParams p;
    p.from = QStringLiteral("01/01/2025");
    p.to = QStringLiteral("31/12/2025");
    return p;
}

// The statement the search runs, with its values written in, for the client.
void printSql()
{
    // Both placeholders receive store 0's CNPJ, which filters the installment and the payable by
    // the same store.
    std::printf("SELECT C.cpg_id, C.cpg_conta_despesa, C.cpg_cod_ficha, C.cpg_categoria, C.cpg_credor, C.cpg_data_despesa, "
                "C.cpg_titulo, P.cpp_id, P.cpp_cod_cpgto, P.cpp_data_vencimento, P.cpp_valor, P.cpp_data_pgto, P.cpp_valor_pago, "
                "P.cpp_tipo_pgto, P.cpp_banco, P.cpp_agencia, P.cpp_conta, P.cpp_num_documento, P.cpp_observacao FROM "
                "Contas_Pagar C LEFT JOIN Contas_Pagar_Pgto P ON (P.cpp_cod_cpgto = C.cpg_id) WHERE (P.cpp_data_vencimento "
                "BETWEEN '2025-01-01' AND '2025-12-31') AND (P.cpp_cnpj_empresa = '%s') AND (C.cpg_cod_empr = '%s') order by "
                "C.cpg_id, P.cpp_data_vencimento, P.cpp_id;\n",
                cnpjOf(0).toUtf8().constData(), cnpjOf(0).toUtf8().constData());
}

// Builds a context whose registry connection targets the benchmark database and whose session is
// store 0. Each pass searches and hands the rows to one reused model. On failure, the last
// recorded message becomes the error.
void BM_YearOfOneStore(benchmark::State &state)
{
    ui::RecordingMessages messages;
    ui::AppContext ctx;
    ctx.messages = &messages;
    ctx.registry = std::make_unique<data::Database>(server());
    ctx.session.companyCnpj = cnpjOf(0);
    payables::SearchModel model;
    std::int64_t rows = 0;
    for (auto _ : state) {
        const auto result = payables::searchPayables(ctx, yearOfStore());
        if (!result) {
            state.SkipWithError(messages.last().toUtf8().constData());
            return;
        }
        rows = result->rows.size();
        model.setRows(result->rows);
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.counters["rows"] = double(rows);
}
// Runs a fixed five passes.
BENCHMARK(BM_YearOfOneStore)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    // Only the first argument is compared, so any further arguments after --fill or --sql are
    // ignored.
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
