// The receivables follow-up over 200,000 receipts of five years: a search of
// one year without a kind (about 40,000 rows) from the statement to a filled
// grid. bench/run-receivables times isql-fb on the same select.
//
//   zol_bench_receivables --fill PATH         creates PATH with the receipts
//   ZOL_BENCH_DB=PATH zol_bench_receivables   runs the benchmark
//   zol_bench_receivables --sql               prints the select (year 2024)

#include "bench/bench_size.h"
#include "data/database.h"
#include "data/schema.h"
#include "settlement/receivables_follow_up.h"
#include "settlement/tfrm_contas_receber_vendas.h"
#include "ui/app_context.h"
#include "ui/grid.h"
#include "ui/messages.h"

#include <benchmark/benchmark.h>

#include <QtCore/QFile>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include <cstdio>
#include <cstring>

using namespace zol;

namespace {

// Builds the connection for the Firebird file at path as SYSDBA with dialect 1. Both fill and the
// benchmark use it, so the benchmark opens the file the same way fill made it.
data::ConnectionSettings settingsFor(const QString &path)
{
    data::ConnectionSettings s;
    s.database = path;
    s.user = QStringLiteral("SYSDBA");
    s.dialect = 1;
    return s;
}

// Fill makes one client and one ficha for every ten receipts, so 200,000 receipts give 20,000 of
// each.
const int kReceipts = bench::sized(200000);

// Deletes any file at path and creates the database with WIN1252 and 8192-byte pages. It applies
// the store schema, then inserts every row in one transaction. A DbError thrown here reaches main,
// which prints it and returns 1.
int fill(const QString &path)
{
    QFile::remove(path);
    const auto s = settingsFor(path);
    data::Database::createFirebirdDatabase(s, QStringLiteral("WIN1252"), 8192, false);
    data::Database db(s);
    data::applySchema(db, data::SchemaKind::Store);
    data::Transaction t(db);
    data::Query c(t, QStringLiteral("insert into CLIENTE (TCL_CPF_CNPJ, TCL_NOME) values (:doc, :nome)"));
    data::Query f(t, QStringLiteral("insert into FICHA_AUTOMOVEL (TFA_ID, TFA_COD_EMPRESA, TFA_PLACA, TFA_STATUS_FICHA, TFA_GRUPO, "
                                    "TFA_CPF_CHPJ_COMPRADOR) values (:id, 1, :placa, 'VENDIDO', 'VENDA', :doc)"));
    const int fichas = kReceipts / 10;
    for (int i = 1; i <= fichas; ++i) {
        // The client document is i padded with zeros to 11 digits, so 7 becomes "00000000007". The
        // same text is the client's key and the ficha's buyer.
        const QString doc = QStringLiteral("%1").arg(i, 11, 10, QLatin1Char('0'));
        c.bind(QStringLiteral("doc"), doc).bind(QStringLiteral("nome"), QStringLiteral("CLIENTE NÚMERO %1").arg(i)).exec();
        // The plate is "ABC" followed by i mod 10000 in four digits. Ficha 12345 gets ABC2345, so
        // plates repeat every 10,000 fichas.
        f.bind(QStringLiteral("id"), i)
            .bind(QStringLiteral("placa"), QStringLiteral("ABC%1").arg(i % 10000, 4, 10, QLatin1Char('0')))
            .bind(QStringLiteral("doc"), doc)
            .exec();
    }
    data::Query r(t, QStringLiteral("insert into FORMA_RECEBIMENTO (TFR_ID, TFR_N_FICHA, TFR_PLACA, TFR_TIPO_REBTO, "
                                    "TFR_DESCRICAO_REBTO, TFR_VLR_RECTO, TFR_QTDE_PARCELA_REBTO, TFR_BANCO, TFR_AGENCIA, TFR_CONTA, "
                                    "TFR_N_CHQ, TFR_DATA, TFR_VENCIMENTO, TFR_STATUS) values (:id, :ficha, :placa, :tipo, :descr, "
                                    ":valor, :parcela, '341', '0101', '12345-6', :chq, :data, :venc, :status)"));
    const char *kinds[] = {"CHEQUE", "PROMISSORIA", "BOLETO", "CARTAO", "FINANCIAMENTO"};
    const char *statuses[] = {"", "PAGO", "PENDENTE", "DEVOLVIDO"};
    const QDate first(2021, 1, 1);
    for (int i = 1; i <= kReceipts; ++i) {
        // Each run of ten consecutive receipts shares one ficha: receipts 1–10 go to ficha 1 and
        // 11–20 to ficha 2. The plate is worked out the same way as in the ficha loop, so it
        // matches that ficha's plate.
        const int ficha = (i - 1) / 10 + 1;
        // The due date spreads receipts over 1826 days from 2021-01-01. For i = 1, 7919 mod 1826 =
        // 615 days. The LL keeps the product in 64 bits.
        const QDate due = first.addDays((i * 7919LL) % 1826);   // five years, spread
        // The kind cycles over five values with i mod 5. The amount runs from 1000,00 to 1499,99.
        // The status cycles with i mod 4, and its empty entry binds a null, so a quarter of the
        // rows have no status.
        r.bind(QStringLiteral("id"), i)
            .bind(QStringLiteral("ficha"), ficha)
            .bind(QStringLiteral("placa"), QStringLiteral("ABC%1").arg(ficha % 10000, 4, 10, QLatin1Char('0')))
            .bind(QStringLiteral("tipo"), QString::fromLatin1(kinds[i % 5]))
            .bind(QStringLiteral("descr"), QStringLiteral("PARCELA %1 DE 10 - CHEQUE Nº %2 BANCO 341 AG. 0101").arg(i % 10 + 1).arg(i))
            .bind(QStringLiteral("valor"), Money::fromCents(100000 + i % 50000))
            .bind(QStringLiteral("parcela"), i % 10 + 1)
            .bind(QStringLiteral("chq"), QString::number(i))
            .bind(QStringLiteral("data"), due.addDays(-30))
            .bind(QStringLiteral("venc"), due)
            .bind(QStringLiteral("status"), *statuses[i % 4] ? QVariant(QString::fromLatin1(statuses[i % 4])) : QVariant())
            .exec();
    }
    // A single commit at the end: every client, ficha and receipt goes in together.
    t.commit();
    std::printf("%s: %d recebimentos\n", path.toUtf8().constData(), kReceipts);
    return 0;
}

// Each iteration repeats the same search and adds the grid's row count. Any message recorded by
// the end turns the run into an error, so a failed search is not reported as a timing.
void BM_ReceivablesYear(benchmark::State &state)
{
    const char *path = std::getenv("ZOL_BENCH_DB");
    if (!path) {
        state.SkipWithError("ZOL_BENCH_DB não definido");
        return;
    }
    ui::RecordingMessages messages;
    ui::AppContext ctx;
    ctx.messages = &messages;
    ctx.store = std::make_unique<data::Database>(settingsFor(QString::fromLocal8Bit(path)));
    ctx.store->open();
    settlement::Tfrm_contas_receber_vendas window(ctx);
    // The date boxes take dd/MM/yyyy text and are set once, so every iteration searches the same
    // year.
    window.startBox()->setText(QStringLiteral("01/01/2024"));
    window.endBox()->setText(QStringLiteral("31/12/2024"));
    std::int64_t rows = 0;
    for (auto _ : state) {
        window.search();
        rows += window.grid()->rowCount();
    }
    if (!messages.shown.isEmpty()) state.SkipWithError(messages.last().toUtf8().constData());
    // kAvgIterations divides the summed rows by the number of iterations, giving rows per search.
    state.counters["rows"] = benchmark::Counter(double(rows), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ReceivablesYear)->Unit(benchmark::kMillisecond)->MinTime(bench::minSeconds(3.0));

} // namespace

int main(int argc, char **argv)
{
    // The :INICIO and :FINAL parameters are replaced by quoted literals, so the printed select
    // runs on its own.
    if (argc == 2 && std::strcmp(argv[1], "--sql") == 0) {
        QString sql = settlement::ReceivablesFollowUp::searchSql({}, false);
        sql.replace(QStringLiteral(":INICIO"), QStringLiteral("'2024-01-01'")).replace(QStringLiteral(":FINAL"), QStringLiteral("'2024-12-31'"));
        std::printf("%s;\n", sql.toUtf8().constData());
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
    // The offscreen platform is set only when none is given, and before QApplication is built, so
    // the window works without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
