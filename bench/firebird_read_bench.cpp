// Reading a whole FICHA_AUTOMOVEL table of 30,000 rows, every column, through
// the data layer and through the engine's own loop (bench/engine_loop.h).
// bench/run-firebird-read times isql-fb on the same SELECT.
//
//   zol_bench_firebird_read --fill PATH         creates PATH with 30,000 fichas
//   ZOL_BENCH_DB=PATH zol_bench_firebird_read   runs the benchmark

#include "bench/bench_size.h"
#include "bench/bench_store.h"
#include "bench/engine_loop.h"
#include "common/money.h"

#include <benchmark/benchmark.h>

#include <QtCore/QFile>

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace zol::data;

namespace {

int fill(const QString &path)
{
    zol::bench::createStore(path);
    Database db(zol::bench::storeSettings(path));
    Transaction t(db);
    Query q(t, QStringLiteral(
                   "insert into FICHA_AUTOMOVEL (TFA_ID, TFA_COD_EMPRESA, TFA_PLACA, TFA_STATUS_FICHA, TFA_GRUPO, TFA_NOME, "
                   "TFA_CIDADE, TFA_UF, TFA_CPF_CNPJ, TFA_POSSUI_NFE, TFA_CNPJ_CPF_VENDEDOR, TFA_VLR_COMPRA, TFA_SALDO_COMPRA, "
                   "TFA_DATA_COMPRA, TFA_HORA_COMPRA, TFA_FUNCIONARIO_COMPRA, TFA_MANUAL_ENTREGUE_COMPRA, TFA_VLR_VENDA, "
                   "TFA_DATA_VENDA, TFA_TT_DESPESA, TFA_IPVA, TFA_LINHA_ANUNCIO, TFA_PRECO_SUGERIDO, TFA_KM_COMPRA) "
                   "values (:id, 1, :placa, :status, 'VENDA', :nome, 'SÃO JOSÉ DOS CAMPOS', 'SP', '12345678909', 'SIM', "
                   "'98765432100', :compra, 0, :data, '10:30', 'VENDEDOR', 'T', :venda, :venda_data, :despesa, "
                   "'COTA UNICA COM DESCONTO', :anuncio, :sugerido, '45000')"));
    const char *statuses[] = {"LIBERADO", "PREPARANDO", "RESERVADO", "VENDIDO", "BAIXADO", "DEVOLVIDO"};
    for (int i = 1; i <= zol::bench::sized(30000); ++i) {
        // The id runs from -15000 to 14999 at full size.
        const int id = i - 15001;   // SMALLINT spans -32768..32767
        q.bind(QStringLiteral("id"), id)
            .bind(QStringLiteral("placa"), QStringLiteral("ABC%1").arg(i % 10000, 4, 10, QLatin1Char('0')))
            .bind(QStringLiteral("status"), QString::fromLatin1(statuses[i % 6]))
            .bind(QStringLiteral("nome"), QStringLiteral("CLIENTE NÚMERO %1").arg(i))
            .bind(QStringLiteral("compra"), zol::Money::fromCents(2500000 + i))
            .bind(QStringLiteral("data"), QDate(2024, 1, 1).addDays(i % 700))
            .bind(QStringLiteral("venda"), zol::Money::fromCents(3100000 + i))
            .bind(QStringLiteral("venda_data"), i % 3 ? QVariant(QDate(2025, 6, 1).addDays(i % 300)) : QVariant())
            .bind(QStringLiteral("despesa"), zol::Money::fromCents(15075))
            .bind(QStringLiteral("anuncio"), QStringLiteral("ÚNICO DONO, REVISADO, IPVA PAGO"))
            .bind(QStringLiteral("sugerido"), 31999.9)
            .exec();
    }
    t.commit();
    std::printf("%s: %d fichas\n", path.toUtf8().constData(), zol::bench::sized(30000));
    return 0;
}

void BM_ReadAllFichas(benchmark::State &state)
{
    const char *path = std::getenv("ZOL_BENCH_DB");
    if (!path) {
        state.SkipWithError("ZOL_BENCH_DB não definido");
        return;
    }
    // The connection is opened once, outside the timed loop. Each iteration starts its own
    // transaction and prepares the select, as EngineLoop::run does.
    Database db(zol::bench::storeSettings(QString::fromLocal8Bit(path)));
    db.open();
    std::int64_t rows = 0;
    for (auto _ : state) {
        Transaction t(db);
        Query q(t, QStringLiteral("select * from FICHA_AUTOMOVEL"));
        q.exec();
        const int n = q.columnCount();
        while (q.next()) {
            // Every column of every row is converted through q.value, so the data layer's
            // conversion cost is included.
            for (int c = 0; c < n; ++c) benchmark::DoNotOptimize(q.value(c));
            ++rows;
        }
        t.commit();
    }
    // kIsRate turns the summed rows into rows per second.
    state.counters["rows"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadAllFichas)->Unit(benchmark::kMillisecond)->MinTime(zol::bench::minSeconds(3.0));

// the same select, fetched by the engine's own loop (the data layer's floor)
void BM_EngineLoop(benchmark::State &state)
{
    const char *path = std::getenv("ZOL_BENCH_DB");
    if (!path) {
        state.SkipWithError("ZOL_BENCH_DB não definido");
        return;
    }
    std::int64_t rows = 0;
    try {
        // The constructor throws std::runtime_error when the attachment fails; so does run() on
        // any engine error.
        zol::bench::EngineLoop engine(path);
        for (auto _ : state) rows += engine.run("select * from FICHA_AUTOMOVEL");
    } catch (const std::exception &e) {
        // The catch ends the loop early; the counter is still set from the rows fetched so far.
        state.SkipWithError(e.what());
    }
    state.counters["rows"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EngineLoop)->Unit(benchmark::kMillisecond)->MinTime(zol::bench::minSeconds(3.0));

} // namespace

int main(int argc, char **argv)
{
    // Only "--fill PATH" fills; other arguments go to Google Benchmark.
    if (argc == 3 && std::strcmp(argv[1], "--fill") == 0) {
        try {
            return fill(QString::fromLocal8Bit(argv[2]));
        } catch (const DbError &e) {
            std::fprintf(stderr, "%s\n", e.text().toUtf8().constData());
            return 1;
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
