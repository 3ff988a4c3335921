// The stock list of 30,000 fichas (the most a store can hold): the base
// select read and turned into grid rows, then handed to the grid's model.
// bench/run-stock-list times isql-fb on the same select.
//
//   zol_bench_stock_list --fill PATH         creates PATH with 30,000 fichas and their vehicles
//   ZOL_BENCH_DB=PATH zol_bench_stock_list   runs the benchmark
//   zol_bench_stock_list --sql               prints the select

#include "bench/bench_size.h"
#include "bench/bench_store.h"
#include "bench/engine_loop.h"
#include "bench/stock_fill.h"
#include "common/money.h"
#include "ui/app_context.h"
#include "vehicles/stock_list.h"
#include "vehicles/stock_model.h"

#include <benchmark/benchmark.h>

#include <QtCore/QFile>

#include <cstdio>
#include <cstring>

using namespace zol;

namespace {

void BM_StockList(benchmark::State &state)
{
    const char *path = std::getenv("ZOL_BENCH_DB");
    if (!path) {
        state.SkipWithError("ZOL_BENCH_DB não definido");
        return;
    }
    ui::AppContext ctx;
    ctx.store = std::make_unique<data::Database>(bench::storeSettings(QString::fromLocal8Bit(path)));
    ctx.store->open();
    vehicles::StockListLogic logic(ctx);
    vehicles::StockModel model;
    vehicles::StockQuery all;   // every ficha, sold or not
    std::int64_t rows = 0;
    for (auto _ : state) {
        model.setRows(logic.run(all));
        rows += model.rowCount();
    }
    state.counters["rows"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StockList)->Unit(benchmark::kMillisecond)->MinTime(bench::minSeconds(3.0));

// the list's select fetched by the engine's own loop, converting nothing
void BM_StockListEngineLoop(benchmark::State &state)
{
    const char *path = std::getenv("ZOL_BENCH_DB");
    if (!path) {
        state.SkipWithError("ZOL_BENCH_DB não definido");
        return;
    }
    const std::string sql = vehicles::StockQuery().sql().toStdString();
    std::int64_t rows = 0;
    try {
        bench::EngineLoop engine(path);
        for (auto _ : state) rows += engine.run(sql);
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
    }
    state.counters["rows"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StockListEngineLoop)->Unit(benchmark::kMillisecond)->MinTime(bench::minSeconds(3.0));

} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--sql") == 0) {
        std::printf("%s;\n", vehicles::StockQuery().sql().toUtf8().constData());
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--fill") == 0) {
        try {
            return bench::fillStock(QString::fromLocal8Bit(argv[2]));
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
