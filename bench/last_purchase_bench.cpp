// The follow-up searches over 10,000 customers and 30,000 sold fichas of ten
// years: the last-purchase list of one year and the relationship centre's
// buyers of a year, each from the statement to its rows.
// bench/run-last-purchase times isql-fb on the same selects.
//
//   zol_bench_last_purchase --fill PATH         creates PATH with the deals
//   ZOL_BENCH_DB=PATH zol_bench_last_purchase   runs the benchmarks
//   zol_bench_last_purchase --sql               prints the last-purchase select (year 2022)
//   zol_bench_last_purchase --sql-sales         prints the sales search (year 2022)

#include "bench/bench_size.h"
#include "bench/bench_store.h"
#include "customers/relationship.h"
#include "ui/app_context.h"
#include "ui/messages.h"
#include "vehicles/last_purchase.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>

#include <cstdio>
#include <cstring>

using namespace zol;

namespace {

// Both counts are computed at static initialization. fill and its summary line use them.
const int kCustomers = bench::sized(10000);
const int kFichas = bench::sized(30000);

int fill(const QString &path)
{
    bench::createStore(path);
    data::Database db(bench::storeSettings(path));
    data::Transaction t(db);
    // Each customer document is i padded with zeros to 11 digits, for example i = 42 gives
    // "00000000042".
    data::Query c(t, QStringLiteral("insert into CLIENTE (TCL_CPF_CNPJ, TCL_NOME, TCL_FONE1, TCL_FONE2, TCL_PROFISSAO) values (:doc, "
                                    ":nome, '12988887777', '1239210000', 'ENGENHEIRO')"));
    for (int i = 1; i <= kCustomers; ++i)
        c.bind(QStringLiteral("doc"), QStringLiteral("%1").arg(i, 11, 10, QLatin1Char('0')))
            .bind(QStringLiteral("nome"), QStringLiteral("CLIENTE NÚMERO %1").arg(i))
            .exec();
    // One AUTOMOVEL row is inserted per ficha under the same plate, so the left join from
    // FICHA_AUTOMOVEL finds each vehicle.
    data::Query a(t, QStringLiteral("insert into AUTOMOVEL (TAT_PLACA, TAT_MARCA, TAT_MODELO, TAT_ANO_FABRICACAO, TAT_ANO_MODELO, "
                                    "TAT_COR, TAT_COMBUSTIVEL) values (:placa, 'VOLKSWAGEN', 'GOL 1.0 MPI', '2019', '2020', 'PRATA', "
                                    "'FLEX')"));
    data::Query f(t, QStringLiteral("insert into FICHA_AUTOMOVEL (TFA_ID, TFA_COD_EMPRESA, TFA_PLACA, TFA_STATUS_FICHA, TFA_GRUPO, "
                                    "TFA_CPF_CHPJ_COMPRADOR, TFA_DATA_COMPRA, TFA_DATA_VENDA, TFA_VLR_VENDA) values (:id, 1, :placa, "
                                    "'VENDIDO', 'VENDA', :doc, :compra, :venda, 45000)"));
    const QDate first(2016, 1, 1);
    for (int i = 1; i <= kFichas; ++i) {
        const QString plate = bench::plateOf(i);
        // The sale day is (i × 7919) mod 3650 days after January 1, 2016. For i = 1 that is 619
        // days. The 64-bit product cannot overflow for larger counts, and the purchase is dated 20
        // days before the sale.
        const QDate sold = first.addDays((i * 7919LL) % 3650);   // ten years, spread
        a.bind(QStringLiteral("placa"), plate).exec();
        f.bind(QStringLiteral("id"), i)
            .bind(QStringLiteral("placa"), plate)
            .bind(QStringLiteral("doc"), QStringLiteral("%1").arg((i * 37) % kCustomers + 1, 11, 10, QLatin1Char('0')))
            .bind(QStringLiteral("compra"), sold.addDays(-20))
            .bind(QStringLiteral("venda"), sold)
            .exec();
    }
    t.commit();
    std::printf("%s: %d clientes, %d fichas\n", path.toUtf8().constData(), kCustomers, kFichas);
    return 0;
}

// Bundles what the searches need: a connection opened on construction and a RecordingMessages
// wired into the context. messages is declared before ctx, so it is destroyed after the context
// that points to it.
struct Context {
    ui::RecordingMessages messages;
    ui::AppContext ctx;
    explicit Context(const char *path)
    {
        ctx.messages = &messages;
        ctx.store = std::make_unique<data::Database>(bench::storeSettings(QString::fromLocal8Bit(path)));
        ctx.store->open();
    }
};

// Searches year "2022" on each pass. rows sums the results across passes, and kAvgIterations
// reports the sum divided by the pass count. Any message recorded during the run marks the
// benchmark as an error carrying the last message.
void BM_LastPurchaseYear(benchmark::State &state)
{
    const char *path = std::getenv("ZOL_BENCH_DB");
    if (!path) {
        state.SkipWithError("ZOL_BENCH_DB não definido");
        return;
    }
    Context c(path);
    vehicles::LastPurchaseLogic logic(c.ctx);
    std::int64_t rows = 0;
    for (auto _ : state) {
        const auto found = logic.search(QStringLiteral("2022"));
        rows += found ? found->size() : 0;
    }
    if (!c.messages.shown.isEmpty()) state.SkipWithError(c.messages.last().toUtf8().constData());
    state.counters["rows"] = benchmark::Counter(double(rows), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LastPurchaseYear)->Unit(benchmark::kMillisecond)->MinTime(bench::minSeconds(3.0));

void BM_SalesOfAYear(benchmark::State &state)
{
    const char *path = std::getenv("ZOL_BENCH_DB");
    if (!path) {
        state.SkipWithError("ZOL_BENCH_DB não definido");
        return;
    }
    Context c(path);
    customers::RelationshipLogic logic(c.ctx);
    std::int64_t rows = 0;
    for (auto _ : state) {
        // Months "1" to "12" of "2022" are passed as strings, as a form's fields would be.
        const auto found = logic.bySales(QStringLiteral("1"), QStringLiteral("12"), QStringLiteral("2022"));
        rows += found ? found->size() : 0;
    }
    if (!c.messages.shown.isEmpty()) state.SkipWithError(c.messages.last().toUtf8().constData());
    state.counters["rows"] = benchmark::Counter(double(rows), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SalesOfAYear)->Unit(benchmark::kMillisecond)->MinTime(bench::minSeconds(3.0));

} // namespace

int main(int argc, char **argv)
{
    // Both print modes return before any Qt object or database is touched. --sql-sales prints the
    // relationship search and --sql prints the last-purchase select.
    if (argc == 2 && (std::strcmp(argv[1], "--sql") == 0 || std::strcmp(argv[1], "--sql-sales") == 0)) {
        const bool sales = std::strcmp(argv[1], "--sql-sales") == 0;
        std::printf("%s", !sales ?
                    "Select F.TFA_ID, F.TFA_CPF_CHPJ_COMPRADOR, F.TFA_PLACA, F.TFA_DATA_VENDA, F.TFA_VLR_VENDA, C.TCL_CPF_CNPJ, "
                    "C.TCL_NOME, C.TCL_FONE1, C.TCL_FONE2, C.TCL_FONE3, C.TCL_EMAIL, V.TAT_MARCA, V.TAT_MODELO, "
                    "V.TAT_ANO_FABRICACAO, V.TAT_ANO_MODELO, V.TAT_COR, V.TAT_COMBUSTIVEL from FICHA_AUTOMOVEL F LEFT JOIN "
                    "AUTOMOVEL V ON (F.TFA_PLACA = V.TAT_PLACA) LEFT JOIN CLIENTE C ON (F.TFA_CPF_CHPJ_COMPRADOR = "
                    "C.TCL_CPF_CNPJ) where F.TFA_DATA_VENDA = (Select Max(F2.TFA_DATA_VENDA) from FICHA_AUTOMOVEL F2 "
                    "where F2.TFA_CPF_CHPJ_COMPRADOR = C.TCL_CPF_CNPJ) and extract(year from F.TFA_DATA_VENDA) = 2022 "
                    "order by C.TCL_NOME, F.TFA_ID;\n" :
                    "SELECT TCL_CPF_CNPJ, TCL_NOME, TCL_FONE1, TCL_DESCFONEA, TCL_FONE2, TCL_DESCFONEB, TCL_FONE3, TCL_DESCFONEC, "
                    "TCL_PROFISSAO, TCL_ULTIMA_ATUAL, TFA_DATA_COMPRA, TFA_CPF_CHPJ_COMPRADOR, TFA_ID FROM CLIENTE LEFT JOIN "
                    "FICHA_AUTOMOVEL ON (TFA_CPF_CHPJ_COMPRADOR = TCL_CPF_CNPJ) WHERE extract(MONTH from TFA_DATA_COMPRA) "
                    "BETWEEN 1 AND 12  AND extract(YEAR from TFA_DATA_COMPRA) = 2022 ORDER BY TCL_NOME, TFA_DATA_COMPRA DESC;\n");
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
    // Only the benchmark path builds the application object; --fill runs without one.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
