// The three fiscal files of a year of 30,000 invoices (TNF_ID is a
// SMALLINT, so a store holds at most 32,767): the invoices read and the
// SINTEGRA, fiscal book and NFP bytes written, as the fiscal files window's
// worker does. bench/run-fiscal-files times isql-fb on the same select.
//
//   zol_bench_fiscal_files --fill PATH         creates PATH with 30,000 invoices of 2025
//   ZOL_BENCH_DB=PATH zol_bench_fiscal_files   runs the benchmarks
//   zol_bench_fiscal_files --sql               prints the select

#include "bench/bench_size.h"
#include "bench/bench_store.h"
#include "fiscal/fiscal_files.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>

#include <cstdio>
#include <cstring>

using namespace zol;

namespace {

// Both fill's date spread and every read and writer call use this range, so every filled invoice
// falls inside the benchmarked period.
const QDate kFrom(2025, 1, 1), kTo(2025, 12, 31);

// Creates the store at PATH and fills it in one transaction, committed only after the last
// invoice. It inserts the EMPRESA row whose CNPJ runFile later loads, the two CFOP rows the
// invoices reference, and then the invoices. A DbError is not caught here and reaches main.
int fill(const QString &path)
{
    bench::createStore(path);
    data::Database db(bench::storeSettings(path));
    data::Transaction t(db);
    data::Query(t, QStringLiteral("insert into EMPRESA (TEP_ID, TEP_CNPJ, TEP_RAZAOSOCIAL, TEP_APELIDO, TEP_IE, TEP_MODELO_NF, "
                                  "TEP_SERIE_NF) values (1, '11222333000181', 'LOJA DE BANCADA LTDA', 'BANCADA', '110042490114', "
                                  "'55', '1')"))
        .exec();
    data::Query(t, QStringLiteral("insert into CFOP (TNO_CFOP, TNO_NATUREZA_OP, TNO_DESTACA_ICMS, TNO_ENTRADA) values "
                                  "(5102, 'VENDA DE MERCADORIA', 'S', 'S')"))
        .exec();
    data::Query(t, QStringLiteral("insert into CFOP (TNO_CFOP, TNO_NATUREZA_OP, TNO_DESTACA_ICMS, TNO_ENTRADA) values "
                                  "(1102, 'COMPRA PARA COMERCIALIZACAO', 'S', 'E')"))
        .exec();
    // The insert is prepared once and rebound on each pass. :dia fills both the emission and the
    // exit date. :valor fills the unit, item, product and invoice totals, so each invoice is a
    // single item of quantity 1.
    data::Query q(t, QStringLiteral(
                         "insert into NOTA_FISCAL (TNF_ID, TNF_N_NOTA, TNF_SERIE, TNF_CNPJ_FORNECEDOR, TNF_TIPO_NF, TNF_COD_CFOP, "
                         "TNF_DATA_EMISSAO, TNF_DATA_SAIDA_ENTRADA, TNF_HORA_SAIDA, TNF_CPF_CNPJ, TNF_IE, TNF_NOME_RSOCIAL, "
                         "TNF_ENDERECO, TNF_NUMERO, TNF_BAIRRO, TNF_CEP, TNF_CIDADE, TNF_UF, TNF_COD_PRODUTO, "
                         "TNF_DESCRICAO_PRODUTO, TNF_UNIDADE, TNF_QUANTIDADE, TNF_VLR_UNITARIO, TNF_VLR_TOTAL, TNF_ALIQ_ICMS, "
                         "TNF_BC_ICMS, TNF_VLR_ICMS, TNF_VLR_TT_PRODUTO, TNF_VLR_TT_NOTA, TNF_FUNCAO_REGISTRO) values (:id, :n, "
                         "'1', '11222333000181', :tipo, :cfop, :dia, :dia, '10:30:00', '12345678909', '', :nome, "
                         "'RUA DAS FLORES', '100', 'CENTRO', '01310100', 'SÃO PAULO', 'SP', :placa, "
                         "'VW GOL 1.0 2020 PRATA FLEX', 'UN', 1, :valor, :valor, 12, :base, :icms, :valor, :valor, 'N')"));
    const int count = bench::sized(30000);
    for (int i = 1; i <= count; ++i) {
        // Odd i are entries (type "0", CFOP 1102) and even i are exits (type "1", CFOP 5102), so
        // the store splits evenly between the two.
        const bool entry = i % 2 == 1;
        // While i stays below 50,000 the modulo never wraps, so the value is 20000 + i. For i = 7
        // the value is 20007, the base is 1000.35 and the ICMS is 120.042.
        const double value = 20000 + i % 50000;
        q.bind(QStringLiteral("id"), i)
            .bind(QStringLiteral("n"), QString::number(i))
            .bind(QStringLiteral("tipo"), QString::fromLatin1(entry ? "0" : "1"))
            .bind(QStringLiteral("cfop"), entry ? 1102 : 5102)
            .bind(QStringLiteral("dia"), kFrom.addDays(i * 365 / (count + 1)))
            .bind(QStringLiteral("nome"), QStringLiteral("CLIENTE NUMERO %1").arg(i))
            .bind(QStringLiteral("placa"), bench::plateOf(i))
            .bind(QStringLiteral("valor"), value)
            .bind(QStringLiteral("base"), value * 0.05)
            .bind(QStringLiteral("icms"), value * 0.006)
            .exec();
    }
    t.commit();
    std::printf("%s: %d notas fiscais de 2025\n", path.toUtf8().constData(), count);
    return 0;
}

// Opens the database on the first call and keeps it in a function-local static for the life of the
// process, so all three benchmarks share one connection. If ZOL_BENCH_DB is unset it returns
// nullptr and leaves the pointer empty, so the next call checks again.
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

// Each timed pass opens a transaction, loads the store record by the CNPJ that fill inserts, and
// reads the year's invoices for the given selection. It commits before calling the writer, so the
// writer runs outside the transaction but still inside the timing.
template <class Write>
void runFile(benchmark::State &state, fiscal::InvoiceSelection which, Write write)
{
    data::Database *db = benchDatabase();
    if (!db) {
        state.SkipWithError("ZOL_BENCH_DB não definido");
        return;
    }
    qint64 bytes = 0;
    for (auto _ : state) {
        data::Transaction t(*db);
        const auto store = fiscal::loadStoreRecord(t, QStringLiteral("11222333000181"));
        const auto invoices = fiscal::readInvoices(t, kFrom, kTo, which);
        t.commit();
        bytes = write(*store, invoices).bytes.size();
        benchmark::DoNotOptimize(bytes);
    }
    // kb is the size of the last pass's output only. For example, 51,200 bytes give 50.0.
    state.counters["kb"] = double(bytes) / 1024.0;
}

void BM_Sintegra(benchmark::State &state)
{
    // SINTEGRA gets every invoice together with the period as a pair.
    runFile(state, fiscal::InvoiceSelection::All, [](const fiscal::StoreRecord &s, const QList<fiscal::FiscalInvoice> &n) {
        return fiscal::sintegraFile(s, n, {kFrom, kTo});
    });
}
BENCHMARK(BM_Sintegra)->Unit(benchmark::kMillisecond)->MinTime(bench::minSeconds(3.0));

void BM_Book(benchmark::State &state)
{
    // The book writer takes only the invoices and ignores the store record.
    runFile(state, fiscal::InvoiceSelection::Book,
            [](const fiscal::StoreRecord &, const QList<fiscal::FiscalInvoice> &n) { return fiscal::bookFile(n); });
}
BENCHMARK(BM_Book)->Unit(benchmark::kMillisecond)->MinTime(bench::minSeconds(3.0));

void BM_Nfp(benchmark::State &state)
{
    // The NFP writer gets the store and the two period bounds as separate arguments.
    runFile(state, fiscal::InvoiceSelection::Nfp, [](const fiscal::StoreRecord &s, const QList<fiscal::FiscalInvoice> &n) {
        return fiscal::nfpFile(s, n, kFrom, kTo);
    });
}
BENCHMARK(BM_Nfp)->Unit(benchmark::kMillisecond)->MinTime(bench::minSeconds(3.0));

} // namespace

// The first argument chooses the mode. --sql prints and exits before any Qt object exists, --fill
// turns a DbError into a message and exit code 1, and anything else is left to Google Benchmark's
// argument parsing.
int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--sql") == 0) {
        // the SINTEGRA select of the year, with the period written in
        std::printf("select N.*, C.TNO_NATUREZA_OP from NOTA_FISCAL N left join CFOP C on C.TNO_CFOP = N.TNF_COD_CFOP "
                    "where N.TNF_DATA_SAIDA_ENTRADA >= '01.01.2025' and N.TNF_DATA_SAIDA_ENTRADA < '01.01.2026' "
                    "order by N.TNF_DATA_SAIDA_ENTRADA, N.TNF_ID;\n");
        return 0;
    }
    // The application object is built before both fill and the benchmarks and lives until main
    // returns.
    QCoreApplication app(argc, argv);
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
