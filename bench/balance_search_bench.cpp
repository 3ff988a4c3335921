// "Impantação de Nota Fiscal", tab "Pesquisar": a year-long period search over
// 32,767 balance rows (TBN_ID is a SMALLINT: a store holds no more) from the
// statement to the filled grid with its ICMS totals.
// bench/run-balance-search times isql-fb on the same select.
//
//   zol_bench_balance_search --fill PATH         creates PATH with the rows
//   ZOL_BENCH_DB=PATH zol_bench_balance_search   runs the benchmark
//   zol_bench_balance_search --sql               prints the select (entries of 2025)

#include "bench/bench_size.h"
#include "bench/bench_store.h"
#include "fiscal/balance_rows.h"
#include "fiscal/tfrm_nota_fiscal_implantacao.h"
#include "ui/app_context.h"
#include "ui/grid.h"
#include "ui/messages.h"

#include <benchmark/benchmark.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include <cstdio>
#include <cstring>

using namespace zol;

namespace {

// The number of rows fill inserts, with ids running from 1 to kRows. The limit comes from the last
// balance id passed through bench::sized.
const int kRows = bench::sized(int(fiscal::kLastBalanceId));

// a 44-digit access key of the i-th note
QString keyOf(int i, int model)
{
    // QString::arg replaces the lowest remaining marker each time: %1 takes the model, %2 takes i
    // padded with zeros to 9 digits, and %3 takes i mod 100000000 padded to 12 digits. left(44)
    // then cuts the result to 44 characters.
    return QStringLiteral("3525011234567800019%1001%2%3").arg(model).arg(i, 9, 10, QLatin1Char('0')).arg(i % 100000000, 12, 10, QLatin1Char('0')).left(44);
}

// Creates the store and then rebinds and runs one prepared insert per row inside a single
// transaction, committed once. A DbError thrown here is caught by main.
int fill(const QString &path)
{
    bench::createStore(path);
    data::Database db(bench::storeSettings(path));
    data::Transaction t(db);
    data::Query q(t, QStringLiteral(
        "insert into BALANCO_NOTA_FISCAL (TBN_ID, TBN_PLACA, TBN_PROPRIETARIO, TBN_N_NOTA_ENTRADA, TBN_N_NOTA_SAIDA, "
        "TBN_DATA_ENTRADA, TBN_DATA_SAIDA, TBN_VLR_ENTRADA, TBN_VLR_SAIDA, TBN_ICMS_ENTRADA, TBN_ICMS_SAIDA, TBN_CFOP_E, "
        "TBN_CFOP_S, TBN_FICHA, TBN_CHAVE_NF_E, TBN_CHAVE_NF_S) values (:id, :placa, :dono, :ne, :ns, :de, :ds, :ve, :vs, "
        ":ie, :is, 1102, :cfops, :ficha, :ke, :ks)"));
    for (int i = 1; i <= kRows; ++i) {
        // Entry dates cycle through 2025, so every row falls inside the searched year: i=364 gives
        // 31 Dec and i=366 gives 2 Jan.
        const QDate entry = QDate(2025, 1, 1).addDays(i % 365);
        const bool sold = i % 3 != 0;   // a third still in stock: no exit note
        // For unsold rows (i divisible by 3, such as 3 or 6), every exit column is bound to an
        // empty QVariant. Every seventh row gets one of 50 consignor owners instead of the
        // company.
        q.bind(QStringLiteral("id"), i)
            .bind(QStringLiteral("placa"), bench::plateOf(i))
            .bind(QStringLiteral("dono"), i % 7 == 0 ? QStringLiteral("CONSIGNADOR %1").arg(i % 50) : QStringLiteral("EMPRESA"))
            .bind(QStringLiteral("ne"), QString::number(100000 + i % 900000))
            .bind(QStringLiteral("ns"), sold ? QVariant(QString::number(200000 + i % 800000)) : QVariant())
            .bind(QStringLiteral("de"), entry)
            .bind(QStringLiteral("ds"), sold ? QVariant(entry.addDays(20 + i % 60)) : QVariant())
            .bind(QStringLiteral("ve"), 30000.0 + i % 5000)
            .bind(QStringLiteral("vs"), sold ? QVariant(36000.0 + i % 5000) : QVariant())
            .bind(QStringLiteral("ie"), 360.0 + i % 100)
            .bind(QStringLiteral("is"), sold ? QVariant(432.5 + i % 100) : QVariant())
            .bind(QStringLiteral("cfops"), sold ? QVariant(5102) : QVariant())
            .bind(QStringLiteral("ficha"), i)
            .bind(QStringLiteral("ke"), keyOf(i, 55))
            .bind(QStringLiteral("ks"), sold ? QVariant(keyOf(i + 1, 55)) : QVariant())
            .exec();
    }
    t.commit();
    std::printf("%s: %d linhas do balanço de notas\n", path.toUtf8().constData(), kRows);
    return 0;
}

void BM_BalanceYearSearch(benchmark::State &state)
{
    // Without the database path, the benchmark is reported as skipped with an error and does not
    // run.
    const char *path = std::getenv("ZOL_BENCH_DB");
    if (!path) {
        state.SkipWithError("ZOL_BENCH_DB não definido");
        return;
    }
    // Messages the window shows are recorded in messages.shown. Any message found after the loop
    // turns the run into an error carrying the last one.
    ui::RecordingMessages messages;
    ui::AppContext ctx;
    ctx.messages = &messages;
    // The store is opened before the window is built, because the window receives ctx when it is
    // constructed.
    ctx.store = std::make_unique<data::Database>(bench::storeSettings(QString::fromLocal8Bit(path)));
    ctx.store->open();
    fiscal::Tfrm_nota_fiscal_implantacao window(ctx);
    // The period boxes are set once, so every iteration repeats the same search over the whole
    // year.
    window.box(QStringLiteral("edtDoDia"))->setText(QStringLiteral("01/01/2025"));
    window.box(QStringLiteral("edtAoDia"))->setText(QStringLiteral("31/12/2025"));
    std::int64_t rows = 0;
    for (auto _ : state) {
        window.searchPeriod();
        // Rows are summed over all iterations; kAvgIterations divides the sum by the iteration
        // count, so the counter reports rows per search.
        rows += window.grid()->rowCount();
    }
    if (!messages.shown.isEmpty()) state.SkipWithError(messages.last().toUtf8().constData());
    state.counters["rows"] = benchmark::Counter(double(rows), benchmark::Counter::kAvgIterations);
}
// Times are reported in milliseconds, with the minimum run time taken from bench::minSeconds(3.0).
BENCHMARK(BM_BalanceYearSearch)->Unit(benchmark::kMillisecond)->MinTime(bench::minSeconds(3.0));

} // namespace

int main(int argc, char **argv)
{
    // Prints the select for external timing and exits before any QApplication is created.
    if (argc == 2 && std::strcmp(argv[1], "--sql") == 0) {
        // the window's period search of entries (BalanceRows::byPeriod), dates in place of its parameters
        std::printf("select * from BALANCO_NOTA_FISCAL where TBN_DATA_ENTRADA >= '2025-01-01' and "
                    "TBN_DATA_ENTRADA < '2026-01-01' order by TBN_DATA_ENTRADA;\n");
        return 0;
    }
    // Fills the file and returns fill's exit code. A database error is printed to stderr and the
    // exit code is 1.
    if (argc == 3 && std::strcmp(argv[1], "--fill") == 0) {
        try {
            return fill(QString::fromLocal8Bit(argv[2]));
        } catch (const data::DbError &e) {
            std::fprintf(stderr, "%s\n", e.text().toUtf8().constData());
            return 1;
        }
    }
    // Falls back to the offscreen platform when none is set, so the window can be built without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
