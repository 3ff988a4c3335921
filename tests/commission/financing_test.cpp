// Financing returns: the calculation, the entry's save, the period list,
// its report and the sale places, on real store and registry databases.

#include "commission/financing.h"
#include "commission/tfrm_local_venda.h"
#include "commission/tfrm_zuzodo_financiamento.h"
#include "commission/trel_zuzodo_proprio.h"
#include "common/money_text.h"
#include "tests/fixtures/report_output.h"
#include "tests/vehicles/vehicles_fixture.h"
#include "ui/grid.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLineEdit>

using namespace zol;
using namespace zol::commission;

namespace {

// Shorthand for a rate given in millionths: r(60000) is 0.06, r(15000) is 0.015, r(100000) is
// 0.10.
Rate r(std::int64_t micro) { return Rate::fromMicro(micro); }

class Financing : public test::VehiclesTest {
protected:
    // Four customers, four sold fichas and five receipts: ficha 1 has two financing receipts
    // (30000 and 5000), ficha 3 is paid in cash, and ficha 4 falls in May. Fichas 1 and 2 get a
    // bank, a financed amount and net values, which the list totals use.
    void SetUp() override
    {
        VehiclesTest::SetUp();
        auto &store = *f.ctx.store;
        f.sql(store, QStringLiteral("insert into CLIENTE (TCL_CPF_CNPJ, TCL_NOME, TCL_CIDADE, TCL_BAIRRO) values "
                                    "('52998224725', 'MARIA DA SILVA', 'SÃO PAULO', 'MOOCA')"));
        f.sql(store, QStringLiteral("insert into CLIENTE (TCL_CPF_CNPJ, TCL_NOME, TCL_CIDADE, TCL_BAIRRO) values "
                                    "('11144477735', 'JOÃO D''ÁVILA', 'SÃO PAULO', 'CENTRO')"));
        f.sql(store, QStringLiteral("insert into CLIENTE (TCL_CPF_CNPJ, TCL_NOME, TCL_CIDADE, TCL_BAIRRO) values "
                                    "('39053344705', 'ANA SOUZA', 'CAMPINAS', 'CAMBUÍ')"));
        // a customer who bought nothing
        f.sql(store, QStringLiteral("insert into CLIENTE (TCL_CPF_CNPJ, TCL_NOME, TCL_CIDADE, TCL_BAIRRO) values "
                                    "('12345678909', 'SEM COMPRA', 'SANTOS', 'GONZAGA')"));
        ficha(1, "ABC1234", QDate(2026, 3, 5), "52998224725");
        ficha(2, "DEF5678", QDate(2026, 3, 10), "11144477735");
        ficha(3, "GHI9012", QDate(2026, 3, 12), "39053344705");   // paid in cash
        ficha(4, "JKL3456", QDate(2026, 5, 2), "52998224725");    // another month
        receipt(1, 1, "FINANCIAMENTO", 30000);
        receipt(2, 1, "FINANCIAMENTO", 5000);                     // a second financing of the same sale
        receipt(3, 2, "FINANCIAMENTO", 20000);
        receipt(4, 3, "DINHEIRO", 40000);
        receipt(5, 4, "FINANCIAMENTO", 15000);
        f.sql(store, QStringLiteral("update FICHA_AUTOMOVEL set TFA_BANCO = 'ITAU', TFA_VLR_FINANCIADO = 30000, "
                                    "TFA_VLR_PLUS_LIQUIDO = 540, TFA_VLR_R_LIQUIDO = 1659.09 where TFA_ID = 1"));
        f.sql(store, QStringLiteral("update FICHA_AUTOMOVEL set TFA_BANCO = 'BANCO D''OESTE', TFA_VLR_FINANCIADO = 20000, "
                                    "TFA_VLR_PLUS_LIQUIDO = 360, TFA_VLR_R_LIQUIDO = 1106.06 where TFA_ID = 2"));
    }

    void ficha(int id, const char *plate, const QDate &sold, const char *buyer)
    {
        // Named placeholders are bound, so the sale date goes in as a QDate and the plate and
        // buyer as text; every ficha is marked VENDIDO.
        f.sql(*f.ctx.store,
              QStringLiteral("insert into FICHA_AUTOMOVEL (TFA_ID, TFA_PLACA, TFA_DATA_VENDA, TFA_CPF_CHPJ_COMPRADOR, "
                             "TFA_STATUS_FICHA) values (:id, :placa, :venda, :comprador, 'VENDIDO')"),
              {{QStringLiteral("id"), id}, {QStringLiteral("placa"), QLatin1String(plate)}, {QStringLiteral("venda"), sold},
               {QStringLiteral("comprador"), QLatin1String(buyer)}});
    }
    void receipt(int id, int ficha, const char *kind, int amount)
    {
        f.sql(*f.ctx.store,
              QStringLiteral("insert into FORMA_RECEBIMENTO (TFR_ID, TFR_N_FICHA, TFR_TIPO_REBTO, TFR_VLR_RECTO) values "
                             "(:id, :ficha, :tipo, :valor)"),
              {{QStringLiteral("id"), id}, {QStringLiteral("ficha"), ficha}, {QStringLiteral("tipo"), QLatin1String(kind)},
               {QStringLiteral("valor"), amount}});
    }
    // The registry rates of the worked example: bank ITAU, return index 6.
    void registryRates()
    {
        auto &reg = *f.ctx.registry;
        // BANCO D'OESTE has every rate at 0, and return index 3 is an extra row that the example
        // does not use.
        f.sql(reg, QStringLiteral("insert into Banco (tbc_banco, tbc_iss, tbc_imposto_renda, tbc_iptu_nf, tbc_plus, tbc_plus_desc) "
                                  "values ('ITAU', 0.05, 0.015, 0.10, 0.02, 0.10), ('BANCO D''OESTE', 0, 0, 0, 0, 0)"));
        f.sql(reg, QStringLiteral("insert into Banco_Retorno (Indice_Retorno, Valor_Retorno) values (6, 0.06), (3, 0.03)"));
        // The only ILA row is for March 2026, at 1.25.
        f.sql(reg, QStringLiteral("insert into Banco_Ila (Ano_Ila, Mes_Ila, Alicota_Ila) values (2026, 3, 1.25)"));
    }
    // A complete, valid entry typed as the form shows it: Brazilian decimals, return index 6 and
    // ILA 1,5, so the ILA typed here is used instead of the month's 1.25.
    static FinancingEntry example()
    {
        FinancingEntry e;
        e.bank = QStringLiteral("ITAU");
        e.date = QStringLiteral("05/03/2026");
        e.financed = QStringLiteral("20.000,00");
        e.installments = QStringLiteral("36");
        e.installmentValue = QStringLiteral("750,00");
        e.firstDue = QStringLiteral("05/04/2026");
        e.bankTable = QStringLiteral("TX 1,99");
        e.returnIndex = QStringLiteral("6");
        e.plus = QStringLiteral("2,00");
        e.ila = QStringLiteral("1,5");
        return e;
    }
    // The financing columns of a ficha: amounts to cents, NULL as "-".
    QString columns(int ficha, const QStringList &names)
    {
        // The read runs in its own transaction, committed once the row is read; if the ficha has
        // no row, the result is an empty string.
        data::Transaction t(*f.ctx.store);
        // The column names are joined into the SQL text, so only the fixed names from these tests
        // go here.
        data::Query q(t, QStringLiteral("select %1 from FICHA_AUTOMOVEL where TFA_ID = :id").arg(names.join(u',')));
        q.bind(QStringLiteral("id"), ficha).exec();
        QStringList out;
        if (q.next())
            for (const QString &n : names) out << (q.isNull(n) ? QStringLiteral("-") : q.money(n).toDecimalString(2));
        t.commit();
        return out.join(u'|');
    }
    // The order matches the expected strings of the save test: R gross, R net, plus gross, plus
    // net, tax, R taxed, store rate, store amount, seller rate, seller amount.
    static QStringList derived()
    {
        return {QStringLiteral("TFA_VLR_R_BRUTO"),   QStringLiteral("TFA_VLR_R_LIQUIDO"),   QStringLiteral("TFA_PLUS_BRUTO"),
                QStringLiteral("TFA_VLR_PLUS_LIQUIDO"), QStringLiteral("TFA_TRIBUTO_R"),    QStringLiteral("TFA_R_TRIBUTADO"),
                QStringLiteral("TFA_ALIC_ZUZODO"),   QStringLiteral("TFA_VLR_ALIC_ZUZODO"), QStringLiteral("TFA_ALIC_VENDEDOR"),
                QStringLiteral("TFA_VLR_ALIC_VENDEDOR")};
    }
};

} // namespace

// calculateFinancingReturn runs on 20000 financed under four rate sets, and the expected strings
// are checked to four decimals.
TEST(FinancingCalculation, WorkedExampleAndMissingRates)
{
    struct Case {
        const char *name;
        FinancingRates rates;
        const char *expected;   // R bruto, R líquido, plus bruto, plus líquido, tributo, R tributado, loja, vendedor
    } cases[] = {
        {"exemplo", {r(60000), r(15000), r(15000), r(50000), r(100000), r(20000), r(100000)},
         "1200.0000|1106.0565|400.0000|360.0000|116.4270|1047.8430|995.4508|838.2744"},
        // no Banco_Retorno row: R = 0, the plus stays
        {"sem retorno", {r(0), r(15000), r(15000), r(50000), r(100000), r(20000), r(100000)},
         "0.0000|0.0000|400.0000|360.0000|0.0000|0.0000|0.0000|0.0000"},
        // no Banco row: nothing is deducted
        {"sem banco", {r(60000), r(0), r(15000), r(0), r(0), r(20000), r(0)},
         "1200.0000|1182.0000|400.0000|400.0000|0.0000|1182.0000|1122.9000|945.6000"},
        // no ILA for the month
        {"sem ILA", {r(60000), r(15000), r(0), r(50000), r(100000), r(20000), r(100000)},
         "1200.0000|1122.9000|400.0000|360.0000|118.2000|1063.8000|1010.6100|851.0400"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const FinancingReturn x = calculateFinancingReturn(Money::fromUnits(20000), c.rates);
        const QStringList got = {x.returnGross.toDecimalString(4), x.returnNet.toDecimalString(4), x.plusGross.toDecimalString(4),
                                 x.plusNet.toDecimalString(4),     x.taxOnReturn.toDecimalString(4), x.returnTaxed.toDecimalString(4),
                                 x.storeShare.toDecimalString(4),  x.sellerShare.toDecimalString(4)};
        EXPECT_EQ(got.join(u'|').toStdString(), c.expected);
    }
}

TEST_F(Financing, SaveWorksOutTheReturnFromTheRegistryAndWritesCents)
{
    // The rates must be in the registry before the save, which looks them up by bank and return
    // index.
    registryRates();
    FinancingReturns logic(f.ctx);
    logic.upgradeTable();
    FinancingEntry e = example();
    // The entry is passed as a non-const lvalue, and after the call its display fields hold the
    // figures worked out.
    ASSERT_TRUE(logic.save(1, e, false)) << f.messages.last().toStdString();
    EXPECT_TRUE(f.messages.shown.isEmpty());   // no message
    EXPECT_EQ(e.returnGross, QStringLiteral("1.200,00"));
    EXPECT_EQ(e.returnNet, QStringLiteral("1.106,06"));
    EXPECT_EQ(e.plusGross, QStringLiteral("400,00"));
    EXPECT_EQ(e.plusNet, QStringLiteral("360,00"));
    // Stored to cents: 116.427 becomes 116.43, 995.4508 becomes 995.45 and 838.2744 becomes
    // 838.27; the store and seller rates are saved as 0.05 and 0.20.
    EXPECT_EQ(columns(1, derived()), QStringLiteral("1200.00|1106.06|400.00|360.00|116.43|1047.84|0.05|995.45|0.20|838.27"));
    EXPECT_EQ(columns(1, {QStringLiteral("TFA_VLR_FINANCIADO"), QStringLiteral("TFA_VLR_PARCELA"), QStringLiteral("TFA_R"),
                          QStringLiteral("TFA_PLUS"), QStringLiteral("TFA_ILA")}),
              QStringLiteral("20000.00|750.00|6.00|2.00|1.50"));
    EXPECT_EQ(value(*f.ctx.store, QStringLiteral("select TFA_BANCO || '|' || TFA_QTDE_PARCELA || '|' || TFA_TABELA_BANCO from "
                                                 "FICHA_AUTOMOVEL where TFA_ID = 1")),
              QStringLiteral("ITAU|36|TX 1,99"));

    // read back as the entry shows it
    const auto loaded = logic.load(1, QStringLiteral("30.000,00"));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->financed, QStringLiteral("20.000,00"));
    EXPECT_EQ(loaded->date, QStringLiteral("05/03/2026"));
    EXPECT_EQ(loaded->returnIndex, QStringLiteral("6"));
    EXPECT_EQ(loaded->plus, QStringLiteral("2,00"));
    EXPECT_EQ(loaded->ila, QStringLiteral("1,50"));

    // an unknown return index and bank: rates 0, no message
    FinancingEntry other = example();
    other.bank = QStringLiteral("BANCO D'OESTE");
    other.returnIndex = QStringLiteral("99");
    other.ila = QStringLiteral("1.5");   // typed with a point
    ASSERT_TRUE(logic.save(2, other, false));
    // Index 99 has no Banco_Retorno row, so every R column is 0; the plus is not reduced because
    // that bank's discount rate is 0.
    EXPECT_EQ(columns(2, derived()), QStringLiteral("0.00|0.00|400.00|400.00|0.00|0.00|0.05|0.00|0.20|0.00"));
    EXPECT_EQ(columns(2, {QStringLiteral("TFA_ILA")}), QStringLiteral("1.50"));
}

// Each case spoils one field of a valid entry; the save must stop with that field's message and
// focus, and ficha 3 must stay untouched.
TEST_F(Financing, ChecksStopTheSaveWithNothingWritten)
{
    FinancingReturns logic(f.ctx);
    logic.upgradeTable();
    struct Case {
        void (*spoil)(FinancingEntry &);
        const char *message;
        FinancingReturns::Field field;
    } cases[] = {
        {[](FinancingEntry &e) { e.bank.clear(); }, "Favor informar o banco !", FinancingReturns::Field::Bank},
        {[](FinancingEntry &e) { e.date.clear(); }, "Favor informar a data do financiamento !", FinancingReturns::Field::Date},
        {[](FinancingEntry &e) { e.date = QStringLiteral("31/02/2026"); }, "Favor informar a data do financiamento !",
         FinancingReturns::Field::Date},
        {[](FinancingEntry &e) { e.financed.clear(); }, "Favor informar o valor financiado !", FinancingReturns::Field::Financed},
        {[](FinancingEntry &e) { e.installments.clear(); }, "Favor informar a quantidade de parcelas !",
         FinancingReturns::Field::Installments},
        {[](FinancingEntry &e) { e.installmentValue.clear(); }, "Favor informar o valor da parcela !",
         FinancingReturns::Field::InstallmentValue},
        {[](FinancingEntry &e) { e.firstDue.clear(); }, "Favor informar o vencimento da primeira parcela !",
         FinancingReturns::Field::FirstDue},
        {[](FinancingEntry &e) { e.returnIndex.clear(); }, "Favor informar o retorno !", FinancingReturns::Field::ReturnIndex},
        {[](FinancingEntry &e) { e.plus.clear(); }, "Favor informar a alicota do plus !", FinancingReturns::Field::Plus},
        {[](FinancingEntry &e) { e.ila.clear(); }, "Favor informar a alicota do ILA !", FinancingReturns::Field::Ila},
        {[](FinancingEntry &e) { e.ila = QStringLiteral("1,5%"); }, "Favor informar a alicota do ILA !", FinancingReturns::Field::Ila},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        FinancingEntry e = example();
        c.spoil(e);
        FinancingReturns::Field focus = FinancingReturns::Field::None;
        EXPECT_FALSE(logic.save(3, e, false, &focus));
        EXPECT_EQ(f.messages.last(), QLatin1String(c.message));
        EXPECT_EQ(focus, c.field);
    }
    // "-" stands for NULL here, which shows nothing was written to ficha 3 by any failed case.
    EXPECT_EQ(columns(3, {QStringLiteral("TFA_VLR_FINANCIADO"), QStringLiteral("TFA_VLR_R_BRUTO")}), QStringLiteral("-|-"));
}

TEST_F(Financing, EmptyIlaTakesTheMonthsRateAndClearedFieldsEraseTheFinancing)
{
    registryRates();
    FinancingReturns logic(f.ctx);
    logic.upgradeTable();
    FinancingEntry e = example();
    e.ila.clear();
    // With the ILA empty, lookupIla takes the March 2026 row: 1.25 is 12500 millionths of the
    // percent rate 0.0125, and the entry is filled with "1,25".
    EXPECT_EQ(logic.lookupIla(e).micro(), 12500);
    EXPECT_EQ(e.ila, QStringLiteral("1,25"));
    // a month without a row: 0, shown so that it reads back
    e.ila.clear();
    e.date = QStringLiteral("10/04/2026");
    EXPECT_TRUE(logic.lookupIla(e).isZero());
    EXPECT_EQ(e.ila, QStringLiteral("0,00"));
    ASSERT_TRUE(logic.save(1, e, false));
    // R net 1122.90 is 1200×0.95×0.985, the same as the case without ILA.
    EXPECT_EQ(columns(1, {QStringLiteral("TFA_ILA"), QStringLiteral("TFA_VLR_R_LIQUIDO")}), QStringLiteral("0.00|1122.90"));

    // "Limpar Campos" then "Salvar": every column empty, derived ones too
    ASSERT_TRUE(logic.save(1, e = FinancingEntry{}, true));
    QStringList all = derived();
    all << QStringLiteral("TFA_VLR_FINANCIADO") << QStringLiteral("TFA_ILA") << QStringLiteral("TFA_PLUS") << QStringLiteral("TFA_R");
    EXPECT_EQ(columns(1, all), QStringList(all.size(), QStringLiteral("-")).join(u'|'));
    EXPECT_EQ(value(*f.ctx.store, QStringLiteral("select count(*) from FICHA_AUTOMOVEL where TFA_ID = 1 and TFA_BANCO is null and "
                                                 "TFA_DATA_FINANCIAMENTO is null and TFA_VENC_PRIMEIRA is null")),
              QStringLiteral("1"));
    // never saved: the entry starts with the receipt's amount
    EXPECT_EQ(logic.load(1, QStringLiteral("35.000,00"))->financed, QStringLiteral("35.000,00"));
}

// The search covers March with all banks and no plate; each financing receipt gives one row.
TEST_F(Financing, ListFiltersPeriodBankAndPlateAndCountsEachFichaOnce)
{
    FinancingReturns logic(f.ctx);
    const QDate from(2026, 3, 1), to(2026, 3, 31);
    FinancingList all = logic.search(from, to, kAllBanks, {});
    ASSERT_EQ(all.rows.size(), 3);   // ficha 1 twice (two financing receipts), ficha 2; not the cash sale nor May
    EXPECT_EQ(all.rows[0][0], QStringLiteral("1"));
    EXPECT_EQ(all.rows[1][0], QStringLiteral("1"));
    EXPECT_EQ(all.rows[2][0], QStringLiteral("2"));
    EXPECT_EQ(all.rows[0].size(), 20);
    EXPECT_EQ(all.rows[0][1], QStringLiteral("MARIA DA SILVA"));
    EXPECT_EQ(all.rows[0][2], QStringLiteral("05/03/2026"));
    EXPECT_EQ(all.rows[0][6], QStringLiteral("30.000,00"));
    // Column 19 holds each receipt's own amount, 30000 and then 5000, while column 6 repeats
    // 30.000,00 on both ficha 1 rows.
    EXPECT_EQ(all.rows[0][19], QStringLiteral("30.000,00"));
    EXPECT_EQ(all.rows[1][19], QStringLiteral("5.000,00"));
    // Totals count each ficha once: 30000+20000=50000 rather than 55000 over the three receipts,
    // plus net 540+360=900, and R net 1659.09+1106.06=2765.15.
    EXPECT_EQ(formatMoney(all.financed), QStringLiteral("50.000,00"));
    EXPECT_EQ(formatMoney(all.plusNet), QStringLiteral("900,00"));
    EXPECT_EQ(formatMoney(all.returnNet), QStringLiteral("2.765,15"));

    EXPECT_EQ(logic.search(from, to, QStringLiteral("BANCO D'OESTE"), {}).rows.size(), 1);
    // The plate is given with a dash and still matches ABC1234.
    EXPECT_EQ(logic.search(from, to, kAllBanks, QStringLiteral("ABC-1234")).rows.size(), 2);
    EXPECT_EQ(logic.search(from, QDate(2026, 3, 5), kAllBanks, {}).rows.size(), 2);   // the last day counts whole
    // "%" is taken as a bank name, not as a pattern, so nothing matches.
    EXPECT_TRUE(logic.search(from, to, QStringLiteral("%"), {}).rows.isEmpty());

    // An empty plate gives no result and a message.
    EXPECT_FALSE(logic.searchPlate({}));
    EXPECT_EQ(f.messages.last(), QStringLiteral("Favor digitar a placa do veículo !"));
    // The plate search finds ficha 4, sold in May, so it does not use the March period.
    const auto plate = logic.searchPlate(QStringLiteral("JKL3456"));
    ASSERT_TRUE(plate);
    ASSERT_EQ(plate->rows.size(), 1);
    EXPECT_EQ(plate->rows[0][0], QStringLiteral("4"));
}

TEST_F(Financing, ListWindowReportAndTotals)
{
    registryRates();
    Tfrm_zuzodo_financiamento w(f.ctx);
    w.show();
    EXPECT_EQ(w.bankBox()->itemText(0), kAllBanks);
    // The first entry of the bank box is the all-banks choice, followed by the two banks in the
    // registry.
    EXPECT_EQ(w.bankBox()->count(), 3);
    w.fromDate()->setDate(QDate(2026, 3, 1));
    w.toDate()->setDate(QDate(2026, 3, 31));
    w.search();
    ASSERT_EQ(w.grid()->rowCount(), 3);
    EXPECT_EQ(w.countText(), QStringLiteral("Total de Registros: 3"));
    // The totals shown are the same as the list totals worked out above.
    EXPECT_EQ(w.totals(), (QStringList{QStringLiteral("50.000,00"), QStringLiteral("900,00"), QStringLiteral("2.765,15")}));

    const test::PrintedReport printed = test::printToPdf(*w.report());
    // The PDF text may carry the single "fi" ligature character, so it is turned back into two
    // letters before matching.
    const QString text = printed.text().replace(QChar(0xFB01), QStringLiteral("fi"));   // the "fi" ligature
    EXPECT_TRUE(text.contains(QStringLiteral("Zuzodo - Relatório de Retornos")));
    EXPECT_TRUE(text.contains(QStringLiteral("Perído de: 01/03/2026 à 31/03/2026")));
    EXPECT_EQ(text.count(QStringLiteral("ID da ficha")), 1);
    EXPECT_EQ(text.count(QStringLiteral("MARIA DA SILVA")), 2);
    EXPECT_EQ(text.count(QStringLiteral("JOÃO D'ÁVILA")), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("Total Financiado: 50.000,00")));
    EXPECT_TRUE(text.contains(QStringLiteral("Total Plus Líquido: 900,00")));
    EXPECT_TRUE(text.contains(QStringLiteral("Total R Líquido: 2.765,15")));
    // one line per row under the titles: no empty line printed after the rows
    QStringList lines = printed.pages.value(0).replace(QChar(0xFB01), QStringLiteral("fi")).split(u'\n', Qt::SkipEmptyParts);
    const qsizetype heading = lines.indexOf(lines.filter(QStringLiteral("ID da ficha")).value(0));
    ASSERT_GE(heading, 0);
    // The two MARIA rows come right after the heading line, so JOÃO is the third line below it.
    EXPECT_TRUE(lines.value(heading + 3).contains(QStringLiteral("JOÃO")));
    EXPECT_TRUE(lines.value(heading + 4).contains(QStringLiteral("Total Financiado")));

    // a row without a ficha
    w.grid()->clearRows();
    // After the grid is emptied, opening row 0 finds no ficha and only shows the message.
    w.openRow(0);
    EXPECT_EQ(f.messages.last(), QStringLiteral("Execute a pesquisa primeiro, depois de duplo click no registro desejado !"));
}

TEST_F(Financing, SalePlacesCountSalesByCityAndDistrict)
{
    const QList<PlaceCount> cities = salesByCity(f.ctx);
    ASSERT_EQ(cities.size(), 2);   // the customer who bought nothing is no sale
    EXPECT_EQ(cities[0].place, QStringLiteral("SÃO PAULO"));
    // SÃO PAULO counts sales, not customers: fichas 1 and 4 of MARIA plus ficha 2 of JOÃO make 3.
    EXPECT_EQ(cities[0].count, 3);
    EXPECT_EQ(cities[1].place, QStringLiteral("CAMPINAS"));
    EXPECT_EQ(cities[1].count, 1);
    // The city is given with a trailing space and still finds its two districts; MOOCA has MARIA's
    // two sales.
    const QList<PlaceCount> districts = salesByDistrict(f.ctx, QStringLiteral("SÃO PAULO "));
    ASSERT_EQ(districts.size(), 2);
    EXPECT_EQ(districts[0].place, QStringLiteral("MOOCA"));
    EXPECT_EQ(districts[0].count, 2);

    Tfrm_local_venda w(f.ctx);
    EXPECT_EQ(w.width(), 407);
    w.showCities();
    ASSERT_EQ(w.cities()->rowCount(), 2);
    EXPECT_FALSE(w.districtsShown());
    // Showing the districts of the first city widens the window from 407 to 859.
    w.showDistricts(0);
    EXPECT_TRUE(w.districtsShown());
    EXPECT_EQ(w.width(), 859);
    EXPECT_EQ(w.districts()->rowCount(), 2);
}
