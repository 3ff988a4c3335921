// "Todas as NF-e" on 30,000 invoices, each with a signed and an unsigned XML
// of about 10 KB: the list read into its model (the XML columns as an
// excerpt). bench/run-invoice-list times isql-fb on "select * from
// NOTA_FISCAL" to /dev/null.
//
//   zol_bench_invoice_list --fill PATH         creates PATH with 30,000 invoices
//   ZOL_BENCH_DB=PATH zol_bench_invoice_list   runs the benchmark

#include "app/invoice_list.h"
#include "bench/bench_size.h"
#include "bench/bench_store.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>

#include <cstdio>
#include <cstring>

using namespace zol;

namespace {

// Creates the store and inserts the invoices in one transaction, committed after the last row.
int fill(const QString &path)
{
    bench::createStore(path);
    data::Database db(bench::storeSettings(path));
    data::Transaction t(db);
    data::Query q(t, QStringLiteral("insert into NOTA_FISCAL (TNF_ID, TNF_N_NOTA, TNF_TIPO_NF, TNF_COD_CFOP, TNF_DATA_EMISSAO, "
                                    "TNF_DATA_SAIDA_ENTRADA, TNF_NOME_RSOCIAL, TNF_CIDADE, TNF_UF, TNF_COD_PRODUTO, "
                                    "TNF_VLR_TT_NOTA, TNF_XML_SEM_ASSINAR, TNF_XML_ASSINADO) values (:id, :n, '1', 5102, :dia, :dia, "
                                    ":nome, 'SÃO PAULO', 'SP', :placa, :valor, :xml, :xml)"));
    // Each fragment is 62 characters, so 160 repeats make 9,920 characters, about 10 KB. The
    // printed size is this body only, without the wrapper around it.
    const QString body = QStringLiteral("<det nItem=\"1\"><prod><xProd>VEICULO USADO</xProd></prod></det>").repeated(160);
    const int count = bench::sized(30000);
    for (int i = 1; i <= count; ++i) {
        q.bind(QStringLiteral("id"), i)
            .bind(QStringLiteral("n"), QString::number(i))
            .bind(QStringLiteral("dia"), QDate(2025, 1, 1).addDays(i % 365))
            .bind(QStringLiteral("nome"), QStringLiteral("CLIENTE NUMERO %1").arg(i))
            .bind(QStringLiteral("placa"), bench::plateOf(i))
            .bind(QStringLiteral("valor"), 20000.0 + i)
            .bind(QStringLiteral("xml"), QStringLiteral("<NFe><infNFe Id=\"NFe%1\">").arg(i) + body + QStringLiteral("</infNFe></NFe>"))
            .exec();
    }
    t.commit();
    std::printf("%s: %d notas fiscais com XML de %lld caracteres\n", path.toUtf8().constData(), count,
                static_cast<long long>(body.size()));
    return 0;
}

// The database is opened once. Each timed pass builds a new model, loads every row and destroys
// the model, so construction and teardown are timed too. The rows counter comes from the last
// pass.
void BM_InvoiceListOpen(benchmark::State &state)
{
    const char *path = std::getenv("ZOL_BENCH_DB");
    if (!path) {
        state.SkipWithError("ZOL_BENCH_DB não definido");
        return;
    }
    data::Database db(bench::storeSettings(QString::fromLocal8Bit(path)));
    db.open();
    int rows = 0;
    for (auto _ : state) {
        app::InvoiceListModel model(db);
        model.loadAll();
        rows = model.rowCount();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_InvoiceListOpen)->Unit(benchmark::kMillisecond)->MinTime(bench::minSeconds(3.0));

} // namespace

int main(int argc, char **argv)
{
    // The application object exists before fill and the benchmarks.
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
