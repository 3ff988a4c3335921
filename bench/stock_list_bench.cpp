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

int fill(const QString &path)
{
    bench::createStore(path);
    data::Database db(bench::storeSettings(path));
    data::Transaction t(db);
    data::Query e(t, QStringLiteral("insert into EMPRESA (TEP_ID, TEP_CNPJ, TEP_NOME_FANTASIA) values (1, '1', 'MATRIZ')"));
    e.exec();
    data::Query a(t, QStringLiteral("insert into AUTOMOVEL (TAT_PLACA, TAT_MARCA, TAT_MODELO, TAT_ANO_FABRICACAO, TAT_ANO_MODELO, "
                                    "TAT_COR, TAT_COMBUSTIVEL, TAT_CAMBIO, TAT_RENAVAN, TAT_PRECO, TAT_DESC_ACESSORIO) values "
                                    "(:placa, 'VOLKSWAGEN', :modelo, '2020', '2021', 'PRATA', 'FLEX', 'MANUAL', :renavam, :preco, "
                                    "'AR, DIREÇÃO, VIDROS')"));
    data::Query f(t, QStringLiteral("insert into FICHA_AUTOMOVEL (TFA_ID, TFA_COD_EMPRESA, TFA_PLACA, TFA_STATUS_FICHA, TFA_GRUPO, "
                                    "TFA_TUTOR, TFA_KM_COMPRA, TFA_DATA_COMPRA, TFA_DATA_VENDA, TFA_VLR_VENDA, TFA_IPVA, TFA_LOCAL) "
                                    "values (:id, 1, :placa, :status, 'VENDA', 'JOSÉ', '45000', :compra, :venda, :vlr, :ipva, "
                                    "'PÁTIO')"));
    const char *statuses[] = {"LIBERADO", "PREPARANDO", "RESERVADO", "VENDIDO", "BAIXADO", "DEVOLVIDO"};
    for (int i = 1; i <= bench::sized(30000); ++i) {
        const QString plate = bench::plateOf(i);
        a.bind(QStringLiteral("placa"), plate)
            .bind(QStringLiteral("modelo"), QStringLiteral("GOL 1.0 MPI %1").arg(i % 97))
            .bind(QStringLiteral("renavam"), QStringLiteral("%1").arg(i, 11, 10, QLatin1Char('0')))
            .bind(QStringLiteral("preco"), Money::fromUnits(30000 + i % 5000))
            .exec();
        const bool sold = i % 6 == 3;
        f.bind(QStringLiteral("id"), i - 15001)
            .bind(QStringLiteral("placa"), plate)
            .bind(QStringLiteral("status"), QString::fromLatin1(statuses[i % 6]))
            .bind(QStringLiteral("compra"), QDate(2024, 1, 1).addDays(i % 700))
            .bind(QStringLiteral("venda"), sold ? QVariant(QDate(2025, 6, 1).addDays(i % 300)) : QVariant())
            .bind(QStringLiteral("vlr"), sold ? QVariant::fromValue(Money::fromUnits(35000)) : QVariant())
            .bind(QStringLiteral("ipva"), i % 2 ? QVariant(QStringLiteral("PRIMEIRA PARCELA")) : QVariant())
            .exec();
    }
    t.commit();
    std::printf("%s: %d fichas\n", path.toUtf8().constData(), bench::sized(30000));
    return 0;
}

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
