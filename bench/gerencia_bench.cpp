// "Gerencia" of the report chooser on the whole stock: 30,000 fichas with
// three expenses each, every ficha's expense total recomputed in one
// transaction. bench/run-gerencia times isql-fb on one equivalent update.
//
//   zol_bench_gerencia --fill PATH         creates PATH with the stock and its expenses
//   ZOL_BENCH_DB=PATH zol_bench_gerencia   runs the benchmark
//   zol_bench_gerencia --sql               prints the equivalent update

#include "bench/stock_fill.h"
#include "ui/app_context.h"
#include "vehicles/stock_list.h"
#include "vehicles/tfrm_relatorios.h"

#include <benchmark/benchmark.h>

#include <cstring>

using namespace zol;

namespace {

// Relies on bench::fillStock to create the store, then adds three DESPESA_AUTO rows for each i in
// a single transaction. Ids run consecutively from 1.
int fill(const QString &path)
{
    bench::fillStock(path);
    data::Database db(bench::storeSettings(path));
    data::Transaction t(db);
    data::Query e(t, QStringLiteral("insert into DESPESA_AUTO (TDP_ID, TDP_N_FICHA, TDP_DATA, TDP_FUNCIONARIO, TDP_DESCRICAO, "
                                    "TDP_VALOR) values (:id, :ficha, '2024-02-01', 'ADMIN', :desc, :valor)"));
    const char *descriptions[] = {"LAVAGEM", "REVISÃO", "IMPOSTOS"};
    int id = 0;
    for (int i = 1; i <= bench::sized(30000); ++i)
        for (int k = 0; k < 3; ++k)
            e.bind(QStringLiteral("id"), ++id)
                .bind(QStringLiteral("ficha"), i - 15001)
                .bind(QStringLiteral("desc"), QString::fromUtf8(descriptions[k]))
                .bind(QStringLiteral("valor"), Money::fromCents(10000 + 137 * k + i % 100))
                .exec();
    t.commit();
    // id ends at three times the loop count, for example 90,000.
    std::printf("%s: %d despesas\n", path.toUtf8().constData(), id);
    return 0;
}

// The stock list is read once, outside the timed loop, with January 1, 2026 as its reference date.
// Each timed pass recomputes the expense totals of those same rows, and the fichas counter reports
// how many rows were recomputed.
void BM_Gerencia(benchmark::State &state)
{
    const char *path = std::getenv("ZOL_BENCH_DB");
    if (!path) {
        state.SkipWithError("ZOL_BENCH_DB não definido");
        return;
    }
    data::Database store(bench::storeSettings(QString::fromLocal8Bit(path)));
    store.open();
    const QList<vehicles::StockRow> rows = vehicles::StockListLogic::runOn(store, vehicles::StockQuery(), QDate(2026, 1, 1));
    for (auto _ : state) vehicles::recomputeListedExpenses(store, rows);
    state.counters["fichas"] = benchmark::Counter(double(rows.size()));
}
BENCHMARK(BM_Gerencia)->Unit(benchmark::kMillisecond)->MinTime(bench::minSeconds(3.0));

} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--sql") == 0) {
        // One update covers every ficha, and coalesce writes 0 for fichas that have no expense.
        std::printf("update FICHA_AUTOMOVEL set TFA_TT_DESPESA = (select coalesce(sum(TDP_VALOR), 0) from DESPESA_AUTO where "
                    "TDP_N_FICHA = FICHA_AUTOMOVEL.TFA_ID);\ncommit;\n");
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--fill") == 0) {
        try {
            return fill(QString::fromLocal8Bit(argv[2]));
        } catch (const data::DbError &e) {
            std::fprintf(stderr, "%s\n", e.text().toUtf8().constData());
            return 1;
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
