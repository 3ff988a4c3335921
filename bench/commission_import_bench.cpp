// "Importar Venda" of a year: 30,000 fichas of which 3,000 were sold in the
// year (two expenses each, 60 % financed through one of three banks, ten
// sellers), imported into COMISSAO one transaction per ficha; then the list
// of the year and "Efetuar Calculos" on it. bench/run-commission-import
// times isql-fb running the set-based INSERT … SELECT and UPDATE on a copy.
//
//   zol_bench_commission_import --fill PATH   creates PATH with the stock, sales, receipts and banks
//   ZOL_BENCH_DB=PATH zol_bench_commission_import
//   zol_bench_commission_import --sql         prints the set-based import

#include "bench/stock_fill.h"
#include "commission/commission_closing.h"
#include "commission/commission_import.h"
#include "ui/app_context.h"

#include <benchmark/benchmark.h>

#include <cstring>

using namespace zol;

namespace {

// the sales of the year: 2025-06-01 to 2026-05-31 (stock_fill.h sells from 2025-06-01 on)
const QDate kFrom(2025, 6, 1);
const QDate kTo(2026, 5, 31);

int fill(const QString &path)
{
    bench::fillStock(path);
    data::Database db(bench::storeSettings(path));
    data::Transaction t(db);
    // 3,000 of the 5,000 sold fichas stay sold; the others were written off after the sale
    data::Query off(t, QStringLiteral("update FICHA_AUTOMOVEL set TFA_STATUS_FICHA = 'BAIXADO' where TFA_STATUS_FICHA = 'VENDIDO' "
                                      "and mod(TFA_ID + 15001, 30) in (21, 27)"));
    off.exec();
    // Seller ids come out as 1 to 10, matching the ten FUNCIONARIO rows inserted below. The fixed
    // purchase value of 30000 also reaches the written-off fichas, since only TFA_DATA_VENDA is
    // tested.
    data::Query sellers(t, QStringLiteral("update FICHA_AUTOMOVEL set TFA_ID_VENDEDOR = mod(TFA_ID + 15001, 10) + 1, "
                                          "TFA_VLR_COMPRA = 30000 where TFA_DATA_VENDA is not null"));
    sellers.exec();
    data::Query v(t, QStringLiteral("insert into FUNCIONARIO (TFC_ID, TFC_NOME, TFC_CARGO, TFC_ATIVO, TFC_COMISSAO, TFC_META_VENDA, "
                                    "TFC_BONUS) values (:id, :nome, 'VENDEDOR', 'SIM', :comissao, 40, 150)"));
    // id % 4 picks a spelling. Seller 1 gets "350.00", 2 gets "350", 3 gets "A COMBINAR" and 4
    // gets "350,00". The --sql pattern '[0-9]+([,.][0-9]+)?' reads the first three as 350 and
    // gives "A COMBINAR" (sellers 3 and 7) a commission of 0.
    const char *commissions[] = {"350,00", "350.00", "350", "A COMBINAR"};
    for (int id = 1; id <= 10; ++id)
        v.bind(QStringLiteral("id"), id)
            .bind(QStringLiteral("nome"), QStringLiteral("VENDEDOR %1").arg(id))
            .bind(QStringLiteral("comissao"), QString::fromLatin1(commissions[id % 4]))
            .exec();
    // The names must equal the text put into TFR_DET_TIPO_REBTO below, because the set-based
    // import joins BANCO on TBC_NOME = TFR_DET_TIPO_REBTO. The quote in "BANCO D'OESTE" goes
    // through a bound value, not into SQL text.
    const char *banks[][2] = {{"001", "BANCO DO BRASIL"}, {"341", "ITAU"}, {"707", "BANCO D'OESTE"}};
    data::Query b(t, QStringLiteral("insert into BANCO (TBC_ID, TBC_NOME, TBC_PLUS_ATO, TBC_PLUS_FINAL, TBC_BASE_CAL_RET, "
                                    "TBC_DEDUCAO, TBC_PERC_R_VENDEDOR, TBC_ILA) values (:id, :nome, 1.5, 0.5, 10, 5, 40, 1.25)"));
    // There are six return codes per bank, with rates 0.5 × code, that is 0.5 to 3.0. returnId
    // keeps counting across banks, so the ids run from 1 to 18.
    data::Query r(t, QStringLiteral("insert into RETORNO_BANCO (TRB_ID, TRB_COD_BANCO, TRB_CODIGO, TRB_TAXA) values (:id, :banco, "
                                    ":codigo, :taxa)"));
    int returnId = 0;
    for (const auto &bank : banks) {
        b.bind(QStringLiteral("id"), QString::fromLatin1(bank[0])).bind(QStringLiteral("nome"), QString::fromUtf8(bank[1])).exec();
        for (int code = 1; code <= 6; ++code)
            r.bind(QStringLiteral("id"), ++returnId)
                .bind(QStringLiteral("banco"), QString::fromLatin1(bank[0]))
                .bind(QStringLiteral("codigo"), code)
                .bind(QStringLiteral("taxa"), 0.5 * code)
                .exec();
    }
    // every sale: two expenses; 60 % a financing receipt (and a down payment)
    data::Query sold(t, QStringLiteral("select TFA_ID from FICHA_AUTOMOVEL where TFA_DATA_VENDA is not null order by TFA_ID"));
    sold.exec();
    // The sold fichas are read fully, ordered by TFA_ID. This keeps the ids, amounts and bank
    // choices below the same on every fill.
    QList<qint64> fichas;
    while (sold.next()) fichas << sold.integer(QStringLiteral("TFA_ID"));
    data::Query e(t, QStringLiteral("insert into DESPESA_AUTO (TDP_ID, TDP_N_FICHA, TDP_DATA, TDP_FUNCIONARIO, TDP_DESCRICAO, "
                                    "TDP_VALOR) values (:id, :ficha, '2025-05-01', 'ADMIN', :desc, :valor)"));
    data::Query p(t, QStringLiteral("insert into FORMA_RECEBIMENTO (TFR_ID, TFR_N_FICHA, TFR_TIPO_REBTO, TFR_DET_TIPO_REBTO, "
                                    "TFR_VLR_RECTO) values (:id, :ficha, :tipo, :det, :valor)"));
    int expenseId = 0, receiptId = 0, n = 0;
    for (qint64 ficha : std::as_const(fichas)) {
        // Each expense is 25000 + 1370·k + ficha % 100 cents. Ficha 1203 gets 250.03 (LAVAGEM) and
        // 263.73 (REVISÃO). A negative ficha id gives a negative remainder and so up to 0.99 less.
        for (int k = 0; k < 2; ++k)
            e.bind(QStringLiteral("id"), ++expenseId)
                .bind(QStringLiteral("ficha"), ficha)
                .bind(QStringLiteral("desc"), k ? QStringLiteral("REVISÃO") : QStringLiteral("LAVAGEM"))
                .bind(QStringLiteral("valor"), Money::fromCents(25000 + 1370 * k + ficha % 100))
                .exec();
        // Every sold ficha gets one cash down payment of 5000, whether or not it is financed.
        p.bind(QStringLiteral("id"), ++receiptId)
            .bind(QStringLiteral("ficha"), ficha)
            .bind(QStringLiteral("tipo"), QStringLiteral("DINHEIRO"))
            .bind(QStringLiteral("det"), QStringLiteral("ENTRADA"))
            .bind(QStringLiteral("valor"), Money::fromUnits(5000))
            .exec();
        // n runs 0–4, 5–9 and 10–14 in groups 0, 1 and 2, which are financed; groups 3 and 4
        // (15–24) are not. That is 15 of every 25 sales. The bank is picked with the already
        // incremented n, so the first sale (n = 1) goes to ITAU.
        if ((n++ / 5) % 5 < 3)   // three groups of five sales in five
            p.bind(QStringLiteral("id"), ++receiptId)
                .bind(QStringLiteral("ficha"), ficha)
                .bind(QStringLiteral("tipo"), QStringLiteral("FINANCIAMENTO"))
                .bind(QStringLiteral("det"), QString::fromUtf8(banks[n % 3][1]))
                .bind(QStringLiteral("valor"), Money::fromUnits(30000))
                .exec();
    }
    t.commit();
    // receiptId counts both the down payments and the financing receipts.
    std::printf("%s: %lld fichas com venda, %d despesas, %d recebimentos\n", path.toUtf8().constData(), qint64(fichas.size()),
                expenseId, receiptId);
    return 0;
}

// Owns what the AppContext points to. messages and clock are declared before ctx, so they are
// destroyed after it and the pointers stay valid for ctx's whole life.
struct Context {
    ui::RecordingMessages messages;
    // The clock is pinned to the day after kTo, so the results do not depend on when the benchmark
    // runs.
    ui::FixedClock clock{QDateTime(QDate(2026, 6, 1), QTime(9, 0))};
    ui::AppContext ctx;
    // Stays false when ZOL_BENCH_DB is unset; the benchmark has then already been skipped and
    // returns at once.
    bool ok = false;

    explicit Context(benchmark::State &state)
    {
        const char *path = std::getenv("ZOL_BENCH_DB");
        if (!path) {
            state.SkipWithError("ZOL_BENCH_DB não definido");
            return;
        }
        ctx.store = std::make_unique<data::Database>(bench::storeSettings(QString::fromLocal8Bit(path)));
        ctx.messages = &messages;
        ctx.clock = &clock;
        ok = true;
    }
    // Undoes an import by emptying COMISSAO and clearing the 'T' closing marks, so each run
    // imports the same fichas again. The --sql version also skips fichas already present in
    // COMISSAO.
    void reset()
    {
        data::Transaction t(*ctx.store);
        data::Query d(t, QStringLiteral("delete from COMISSAO"));
        d.exec();
        data::Query u(t, QStringLiteral("update FICHA_AUTOMOVEL set TFA_FECHAMENTO = null where TFA_FECHAMENTO = 'T'"));
        u.exec();
        t.commit();
    }
};

void BM_ImportYear(benchmark::State &state)
{
    Context c(state);
    if (!c.ok) return;
    commission::ImportResult last;
    for (auto _ : state) {
        // Timing is paused so that the reset's delete and update are not counted in the import.
        state.PauseTiming();
        c.reset();
        state.ResumeTiming();
        last = commission::CommissionImport(c.ctx).run(kFrom, kTo);
    }
    // Only the last iteration's result is kept: its inserted count becomes the counter, and its
    // first failure, if any, marks the run as an error.
    state.counters["linhas"] = benchmark::Counter(double(last.inserted));
    if (!last.failures.isEmpty()) state.SkipWithError(last.failures.first().toUtf8().constData());
}
// A fixed count of full-year imports, since each iteration is a whole import; quick runs do one.
BENCHMARK(BM_ImportYear)->Unit(benchmark::kMillisecond)->Iterations(bench::quickRun() ? 1 : 3);

// the list of the year ("Buscar") and "Efetuar Calculos" with the bonuses
void BM_ListAndTotals(benchmark::State &state)
{
    Context c(state);
    if (!c.ok) return;
    // A fresh import outside the timed loop gives the list a year of COMISSAO rows to read.
    c.reset();
    commission::CommissionImport(c.ctx).run(kFrom, kTo);
    commission::CommissionClosing closing(c.ctx);
    commission::ClosingSearch search;
    search.company = QStringLiteral("1");
    // The search takes dates as dd/MM/yyyy text, here "01/06/2025" to "31/05/2026".
    search.from = kFrom.toString(QStringLiteral("dd/MM/yyyy"));
    search.to = kTo.toString(QStringLiteral("dd/MM/yyyy"));
    qint64 rows = 0;
    for (auto _ : state) {
        // Each iteration builds the query, opens the list and computes the totals, so "Buscar" and
        // "Efetuar Calculos" are timed together.
        const auto query = closing.searchQuery(search);
        const commission::CommissionList list = closing.open(*query);
        const auto totals = closing.totals(search, list.rows, QStringLiteral("5"));
        benchmark::DoNotOptimize(totals);
        rows = list.rows.size();
    }
    state.counters["linhas"] = benchmark::Counter(double(rows));
}
BENCHMARK(BM_ListAndTotals)->Unit(benchmark::kMillisecond)->MinTime(bench::minSeconds(2.0));

} // namespace

int main(int argc, char **argv)
{
    // Prints the two statements without touching any database.
    if (argc == 2 && std::strcmp(argv[1], "--sql") == 0) {
        // the same rows in two statements: the first financing receipt by
        // TFR_ID, its bank by name, the expense sum, the seller's commission
        const char *sold = "F.TFA_DATA_VENDA >= '2025-06-01' and F.TFA_DATA_VENDA < '2026-06-01' and F.TFA_STATUS_FICHA = 'VENDIDO'";
        std::printf(
            "insert into COMISSAO (TCM_ID_FICHA, TCM_VEICULO, TCM_VLR_COMPRA, TCM_DATA_VENDA, TCM_VLR_VENDA, TCM_ID_VENDEDOR, "
            "TCM_COMISSAO_VENDEDOR, TCM_BANCO, TCM_VLR_FINANCIADO, TCM_R_LOJA, TCM_VLR_R_BRUTO_LOJA, TCM_VLR_R_LIQ_LOJA, TCM_PLUS_ATO, "
            "TCM_VLR_PLUS_ATO, TCM_PLUS_FINAL, TCM_VLR_PLUS_FIM, TCM_R_VENDEDOR, TCM_VLR_R_BRUTO_VENDEDOR, TCM_VLR_R_LIQ_VENDEDOR, "
            "TCM_PERC_COM_VEND, TCM_TTCR_VEND, TCM_DESPESA_VEICULO, TCM_COD_EMPRESA, TCM_ILA)\n"
            "select F.TFA_ID, substring(trim(F.TFA_PLACA) || ' - ' || A.TAT_MODELO || ' ' || A.TAT_ANO_FABRICACAO || '/' || "
            "A.TAT_ANO_MODELO || ' ' || A.TAT_COR from 1 for 150), coalesce(F.TFA_VLR_COMPRA, 0), F.TFA_DATA_VENDA, F.TFA_VLR_VENDA, "
            "F.TFA_ID_VENDEDOR, case when V.TFC_COMISSAO similar to '[0-9]+([,.][0-9]+)?' then cast(replace(V.TFC_COMISSAO, ',', '.') "
            "as numeric(15,4)) else 0 end, B.TBC_ID, coalesce(R.TFR_VLR_RECTO, 0), 0, 0, 0, coalesce(B.TBC_PLUS_ATO, 0), "
            "coalesce(R.TFR_VLR_RECTO * B.TBC_PLUS_ATO / 100, 0), coalesce(B.TBC_PLUS_FINAL, 0), coalesce(R.TFR_VLR_RECTO * "
            "B.TBC_PLUS_FINAL / 100, 0), 0, 0, 0, coalesce(B.TBC_PERC_R_VENDEDOR, 0), 0, coalesce((select sum(TDP_VALOR) from "
            "DESPESA_AUTO where TDP_N_FICHA = F.TFA_ID), 0), F.TFA_COD_EMPRESA, coalesce(B.TBC_ILA, 0)\n"
            "from FICHA_AUTOMOVEL F left join AUTOMOVEL A on A.TAT_PLACA = F.TFA_PLACA left join FUNCIONARIO V on V.TFC_ID = "
            "F.TFA_ID_VENDEDOR left join FORMA_RECEBIMENTO R on R.TFR_ID = (select min(TFR_ID) from FORMA_RECEBIMENTO where "
            "TFR_N_FICHA = F.TFA_ID and TFR_TIPO_REBTO = 'FINANCIAMENTO') left join BANCO B on B.TBC_NOME = R.TFR_DET_TIPO_REBTO\n"
            "where %s and not exists (select 1 from COMISSAO where TCM_ID_FICHA = F.TFA_ID);\n"
            "update FICHA_AUTOMOVEL F set TFA_FECHAMENTO = 'T' where %s;\ncommit;\n",
            sold, sold);
        return 0;
    }
    // Only "--fill PATH" with exactly one path fills; any other arguments go on to Google
    // Benchmark.
    if (argc == 3 && std::strcmp(argv[1], "--fill") == 0) {
        try {
            return fill(QString::fromLocal8Bit(argv[2]));
        } catch (const data::DbError &e) {
            std::fprintf(stderr, "%s\n", e.text().toUtf8().constData());
            return 1;
        }
    }
    // Initialize consumes the benchmark flags; the rest are left in argv.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
