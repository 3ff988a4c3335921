// The cost report ("Custo do Veículo") of 30,000 fichas (the most a store can
// hold), each with two expenses: the stock list's select read into the
// report's rows, and the whole report written as a PDF.
// bench/run-cost-report times isql-fb on the same select.
//
//   zol_bench_cost_report --fill PATH         creates PATH with 30,000 fichas, vehicles and expenses
//   ZOL_BENCH_DB=PATH zol_bench_cost_report   runs the benchmarks
//   zol_bench_cost_report --sql               prints the select

#include "bench/bench_size.h"
#include "bench/bench_store.h"
#include "common/money.h"
#include "reports/report.h"
#include "vehicles/stock_query.h"
#include "vehicles/trel_custos_veiculo.h"

#include <benchmark/benchmark.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <cstring>

using namespace zol;

namespace {

int fill(const QString &path)
{
    // createStore deletes any existing file first, so a fill always starts from an empty store.
    bench::createStore(path);
    data::Database db(bench::storeSettings(path));
    data::Transaction t(db);
    // A single company, 1, which every ficha below refers to.
    data::Query e(t, QStringLiteral("insert into EMPRESA (TEP_ID, TEP_CNPJ, TEP_NOME_FANTASIA) values (1, '1', 'MATRIZ')"));
    e.exec();
    data::Query a(t, QStringLiteral("insert into AUTOMOVEL (TAT_PLACA, TAT_MARCA, TAT_MODELO, TAT_ANO_FABRICACAO, TAT_ANO_MODELO, "
                                    "TAT_COR, TAT_COMBUSTIVEL, TAT_CAMBIO, TAT_RENAVAN, TAT_PRECO) values (:placa, 'VOLKSWAGEN', "
                                    ":modelo, '2020', '2021', 'PRATA', 'FLEX', 'MANUAL', :renavam, :preco)"));
    data::Query f(t, QStringLiteral("insert into FICHA_AUTOMOVEL (TFA_ID, TFA_COD_EMPRESA, TFA_PLACA, TFA_STATUS_FICHA, TFA_GRUPO, "
                                    "TFA_DATA_COMPRA, TFA_VLR_COMPRA, TFA_DATA_VENDA, TFA_VLR_VENDA, TFA_TT_DESPESA) values (:id, 1, "
                                    ":placa, :status, 'VENDA', :compra, :vlr_compra, :venda, :vlr_venda, :despesa)"));
    data::Query d(t, QStringLiteral("insert into DESPESA_AUTO (TDP_ID, TDP_N_FICHA, TDP_DATA, TDP_FUNCIONARIO, TDP_DESCRICAO, "
                                    "TDP_VALOR) values (:id, :ficha, :data, 'ADMIN', :desc, :valor)"));
    for (int i = 1; i <= bench::sized(30000); ++i) {
        const QString plate = bench::plateOf(i);
        a.bind(QStringLiteral("placa"), plate)
            .bind(QStringLiteral("modelo"), QStringLiteral("GOL 1.0 MPI %1").arg(i % 97))
            .bind(QStringLiteral("renavam"), QStringLiteral("%1").arg(i, 11, 10, QLatin1Char('0')))
            .bind(QStringLiteral("preco"), Money::fromUnits(30000 + i % 5000))
            .exec();
        // One vehicle in six is sold (i = 3, 9, 15, …), 5,000 of the full 30,000.
        const bool sold = i % 6 == 3;
        // Full size gives ficha ids -15000 to 14999.
        const int ficha = i - 15001;
        // Washing is always 350.00. Repair is 10000 + i % 90000 cents, so from 100.01 (i = 1) to
        // 400.00 (i = 30000) at full size.
        const Money washing = Money::fromCents(35000), repair = Money::fromCents(10000 + i % 90000);
        const QDate bought = QDate(2024, 1, 1).addDays(i % 700);
        f.bind(QStringLiteral("id"), ficha)
            .bind(QStringLiteral("placa"), plate)
            .bind(QStringLiteral("status"), QString::fromLatin1(sold ? "VENDIDO" : "LIBERADO"))
            .bind(QStringLiteral("compra"), bought)
            .bind(QStringLiteral("vlr_compra"), Money::fromUnits(25000 + i % 4000))
            .bind(QStringLiteral("venda"), sold ? QVariant(QDate(2025, 6, 1).addDays(i % 300)) : QVariant())
            .bind(QStringLiteral("vlr_venda"), sold ? QVariant::fromValue(Money::fromUnits(35000)) : QVariant())
            .bind(QStringLiteral("despesa"), washing + repair)
            .exec();
        // Expense ids 2i and 2i + 1 (2 and 3 for i = 1) never collide across vehicles.
        for (int k = 0; k < 2; ++k)
            d.bind(QStringLiteral("id"), 2 * i + k)
                .bind(QStringLiteral("ficha"), ficha)
                .bind(QStringLiteral("data"), bought.addDays(2 + k))
                .bind(QStringLiteral("desc"), QString::fromLatin1(k ? "FUNILARIA" : "LAVAGEM"))
                .bind(QStringLiteral("valor"), k ? repair : washing)
                .exec();
    }
    t.commit();
    std::printf("%s: %d fichas, %d despesas\n", path.toUtf8().constData(), bench::sized(30000), 2 * bench::sized(30000));
    return 0;
}

// The connection is opened once and shared by both benchmarks until the program exits. It stays
// null, and is tried again on the next call, while ZOL_BENCH_DB is unset.
data::Database *benchDatabase()
{
    static std::unique_ptr<data::Database> db;
    if (!db) {
        const char *path = std::getenv("ZOL_BENCH_DB");
        if (!path) return nullptr;
        db = std::make_unique<data::Database>(bench::storeSettings(QString::fromLocal8Bit(path)));
        db->open();
    }
    return db.get();
}

// The data part: the list's select read into the report's rows.
void BM_CostReportRows(benchmark::State &state)
{
    data::Database *db = benchDatabase();
    if (!db) {
        state.SkipWithError("ZOL_BENCH_DB não definido");
        return;
    }
    const vehicles::StockQuery all;   // every ficha
    std::int64_t rows = 0;
    for (auto _ : state) rows += vehicles::Trel_custos_veiculo::readRows(*db, all).rowCount();
    // kIsRate reports the summed rows per second of run time.
    state.counters["rows"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CostReportRows)->Unit(benchmark::kMillisecond)->MinTime(bench::minSeconds(3.0));

// The whole printout: select, rows and the PDF file.
void BM_CostReportPdf(benchmark::State &state)
{
    data::Database *db = benchDatabase();
    if (!db) {
        state.SkipWithError("ZOL_BENCH_DB não definido");
        return;
    }
    // The temporary folder and the PDF are removed when dir goes out of scope, so the file size is
    // read before this function returns.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("custos.pdf"));
    reports::ReportEnvironment env;
    env.programFolder = dir.path();
    env.showMessage = [](const QString &) {};   // no logo in the scratch folder
    int pages = 0;
    for (auto _ : state) {
        // The report is built inside the loop, so every iteration includes the select as well as
        // the PDF.
        vehicles::Trel_custos_veiculo report(*db, vehicles::StockQuery(), QStringLiteral("TODAS AS FICHAS"), env);
        pages = report.exportPdf(file);
    }
    state.counters["pages"] = pages;
    state.counters["pdf_kb"] = double(QFile(file).size()) / 1024.0;
}
// A single iteration, since one run writes the whole PDF.
BENCHMARK(BM_CostReportPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    // --sql is handled before QApplication is created, so it needs no display.
    if (argc == 2 && std::strcmp(argv[1], "--sql") == 0) {
        std::printf("%s;\n", vehicles::StockQuery().sql().toUtf8().constData());
        return 0;
    }
    // Without a display the PDF is drawn offscreen, unless the caller chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The QApplication is created before --fill too, though filling only writes rows.
    QApplication app(argc, argv);   // fonts for the PDF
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
