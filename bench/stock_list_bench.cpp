// The stock list of 30,000 fichas (the most a store can hold): the base
// select read and turned into grid rows, then handed to the grid's model.
// bench/run-stock-list times isql-fb on the same select. The stock list window
// over the same list: the time to its first rows painted in the grid (the
// rest still arriving in batches) and to the whole list in.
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
#include "ui/messages.h"
#include "vehicles/stock_list.h"
#include "vehicles/stock_model.h"
#include "vehicles/tfrm_estoque_local.h"

#include <benchmark/benchmark.h>

#include <QtCore/QDeadlineTimer>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTableView>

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

// Notes when the grid first paints with rows in it.
class FirstRowsWatch : public QObject {
public:
    FirstRowsWatch(QTableView *grid, const QElapsedTimer &timer) : grid_(grid), timer_(timer)
    {
        grid->viewport()->installEventFilter(this);
    }
    double firstMs = -1;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && firstMs < 0 && grid_->model()->rowCount() > 0)
            firstMs = double(timer_.nsecsElapsed()) / 1e6;
        return false;
    }

private:
    QTableView *grid_;
    const QElapsedTimer &timer_;
};

// The stock list window shown, then every ficha listed: firstRows times the
// first rows painted, else the whole list in the grid.
void stockWindow(benchmark::State &state, bool firstRows)
{
    const char *path = std::getenv("ZOL_BENCH_DB");
    if (!path) {
        state.SkipWithError("ZOL_BENCH_DB não definido");
        return;
    }
    ui::RecordingMessages messages;
    ui::AppContext ctx;
    ctx.messages = &messages;
    ctx.store = std::make_unique<data::Database>(bench::storeSettings(QString::fromLocal8Bit(path)));
    ctx.store->open();
    vehicles::Tfrm_estoque_local window(ctx);
    window.show();
    QDeadlineTimer shown(2000);
    while (!shown.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QElapsedTimer timer;
    FirstRowsWatch watch(window.grid(), timer);
    const vehicles::StockQuery all;
    std::int64_t rows = 0;
    for (auto _ : state) {
        watch.firstMs = -1;
        timer.start();
        window.showList(all);
        const double allMs = double(timer.nsecsElapsed()) / 1e6;
        if (firstRows && watch.firstMs < 0) {
            state.SkipWithError("a grade não foi pintada com linhas");
            break;
        }
        state.SetIterationTime((firstRows ? watch.firstMs : allMs) / 1000.0);
        rows += window.model()->rowCount();
    }
    if (!messages.shown.isEmpty()) state.SkipWithError(messages.last().toUtf8().constData());
    state.counters["rows"] = benchmark::Counter(double(rows), benchmark::Counter::kAvgIterations);
}
void BM_StockWindowFirstRows(benchmark::State &state) { stockWindow(state, true); }
void BM_StockWindowAllRows(benchmark::State &state) { stockWindow(state, false); }
BENCHMARK(BM_StockWindowFirstRows)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(bench::minSeconds(3.0));
BENCHMARK(BM_StockWindowAllRows)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(bench::minSeconds(3.0));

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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
