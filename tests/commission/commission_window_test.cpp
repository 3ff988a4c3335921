// The commission window on real store and registry databases: list, sort,
// views, cell edits, "Aplicar ILA", "Efetuar Calculos", the other buttons and
// both printouts read back from their PDFs.

#include "app/tfrm_principal.h"
#include "commission/commission_closing.h"
#include "commission/tfrm_comissao.h"
#include "commission/tfrm_par_import_comissao.h"
#include "commission/trel_comissao_vendedor1.h"
#include "commission/trel_total_comissoes.h"
#include "tests/fixtures/report_output.h"
#include "tests/vehicles/vehicles_fixture.h"

#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>

using namespace zol;
using namespace zol::commission;

namespace {

class ClosingWindow : public test::VehiclesTest {
protected:
    void SetUp() override
    {
        VehiclesTest::SetUp();
        // The company row named AUTO TESTE is company 1, the code the window shows and filters on.
        f.addCompanyRow();
        auto &db = *f.ctx.store;
        f.sql(db, QStringLiteral("update EMPRESA set TEP_NOME_FANTASIA = 'AUTO TESTE', TEP_ENDERECO = 'RUA A', TEP_NUMERO = '10', "
                                 "TEP_BAIRRO = 'CENTRO', TEP_FONE1 = '1133334444' where TEP_ID = 1"));
        // CARLOS has a sales goal of 1 and a bonus of 100, so two sales earn him 200. His RG and
        // CPF appear in the receipt. BETO's goal of 10 earns him nothing.
        f.sql(db, QStringLiteral("insert into FUNCIONARIO (TFC_ID, TFC_NOME, TFC_COMISSAO, TFC_META_VENDA, TFC_BONUS, TFC_RG, TFC_CPF) "
                                 "values (7, 'CARLOS PEREIRA', '350,00', 1, 100, '12.345.678-9', '52998224725')"));
        f.sql(db, QStringLiteral("insert into FUNCIONARIO (TFC_ID, TFC_NOME, TFC_COMISSAO, TFC_META_VENDA, TFC_BONUS) "
                                 "values (8, 'BETO SOUZA', '350', 10, 50)"));
        f.sql(db, QStringLiteral("insert into BANCO (TBC_ID, TBC_NOME, TBC_PLUS_ATO, TBC_PLUS_FINAL, TBC_BASE_CAL_RET, TBC_DEDUCAO, "
                                 "TBC_PERC_R_VENDEDOR, TBC_ILA) values ('707', 'BANCO D''OESTE', 1.5, 0.5, 10, 5, 40, 1.25)"));
        // Return code 2 of bank 707 has a rate of 2 %. The cell tests type it into "R Loja" and "R
        // Vendedor".
        f.sql(db, QStringLiteral("insert into RETORNO_BANCO (TRB_ID, TRB_COD_BANCO, TRB_CODIGO, TRB_TAXA) values (1, '707', 2, 2)"));
        // the three sales of March: two by CARLOS (one financed), one by BETO
        sale(1, 7);
        sale(2, 7);
        sale(3, 8);
        // Only ficha 1 is financed, with bank 707. Its balance is 60.000 − 50.000 − 350 − 100 −
        // 1.000 = 8.550.
        row(1, "ABC1234 - GOL 1.0 2019/2020 PRATA", 7, "'707'", 30000, 50000, 60000, 350, 100, 1000, 450, 513, 150);
        row(2, "DEF5678 - UNO 1.0 2015/2015 BRANCO", 7, "null", 0, 30000, 36000, 350, 0, 500, 0, 0, 0);
        row(3, "GHI9012 - PALIO 1.4 2016/2017 AZUL", 8, "null", 0, 20000, 21000, 200, 0, 0, 0, 0, 0);
    }
    void sale(int id, int seller)
    {
        f.sql(*f.ctx.store,
              QStringLiteral("insert into FICHA_AUTOMOVEL (TFA_ID, TFA_ID_VENDEDOR, TFA_STATUS_FICHA, TFA_DATA_VENDA) values "
                             "(:id, :v, 'VENDIDO', :d)"),
              {{QStringLiteral("id"), id}, {QStringLiteral("v"), seller}, {QStringLiteral("d"), QDate(2026, 3, id)}});
    }
    void row(int ficha, const char *vehicle, int seller, const char *bank, int financed, int purchase, int saleValue, int commission,
             int sellerReturn, int expenses, int plusAto, int storeNet, int plusFim)
    {
        // The bank goes into the SQL as literal text through %1, so the "null" argument stores SQL
        // null. Every row starts with R Loja 0 and ILA 1,5.
        f.sql(*f.ctx.store,
              QStringLiteral("insert into COMISSAO (TCM_ID_FICHA, TCM_VEICULO, TCM_DATA_VENDA, TCM_ID_VENDEDOR, TCM_BANCO, "
                             "TCM_VLR_FINANCIADO, TCM_VLR_COMPRA, TCM_VLR_VENDA, TCM_COMISSAO_VENDEDOR, TCM_TTCR_VEND, "
                             "TCM_DESPESA_VEICULO, TCM_VLR_PLUS_ATO, TCM_VLR_R_LIQ_LOJA, TCM_VLR_PLUS_FIM, TCM_R_LOJA, TCM_ILA, "
                             "TCM_COD_EMPRESA) values (:f, :v, :d, :s, %1, :fin, :c, :sv, :com, :ret, :desp, :pa, :liq, :pf, 0, 1.5, 1)")
                  .arg(QLatin1String(bank)),
              {{QStringLiteral("f"), ficha}, {QStringLiteral("v"), QLatin1String(vehicle)}, {QStringLiteral("d"), QDate(2026, 3, ficha)},
               {QStringLiteral("s"), seller}, {QStringLiteral("fin"), financed}, {QStringLiteral("c"), purchase},
               {QStringLiteral("sv"), saleValue}, {QStringLiteral("com"), commission}, {QStringLiteral("ret"), sellerReturn},
               {QStringLiteral("desp"), expenses}, {QStringLiteral("pa"), plusAto}, {QStringLiteral("liq"), storeNet},
               {QStringLiteral("pf"), plusFim}});
    }
    // The window on March, listed by vehicle.
    std::unique_ptr<Tfrm_comissao> listed(const QString &mode = QStringLiteral("1"))
    {
        // The session's commission mode must be set before the window is built. Mode "1" opens the
        // closing view and "2" the commissions view.
        f.ctx.session.commissionMode = mode;
        auto w = std::make_unique<Tfrm_comissao>(f.ctx);
        w->show();
        w->setPeriod(QStringLiteral("01/03/2026"), QStringLiteral("31/03/2026"));
        EXPECT_TRUE(w->search());
        return w;
    }
    QStringList fichas(const Tfrm_comissao &w)
    {
        QStringList out;
        // The ficha column of each listed row, in the model's order.
        for (int r = 0; r < w.model()->rowCount(); ++r) out << w.model()->cell(r, CFicha);
        return out;
    }
    // Columns of a ficha's row, "|"-joined: amounts and rates with four
    // decimals, other columns as text.
    QString stored(int ficha, const char *columns)
    {
        data::Transaction t(*f.ctx.store);
        // The column list is spliced into the SQL and then split on commas to read each column
        // back by name.
        data::Query q(t, QStringLiteral("select %1 from COMISSAO where TCM_ID_FICHA = :f").arg(QLatin1String(columns)));
        q.bind(QStringLiteral("f"), ficha).exec();
        QStringList out;
        if (q.next())
            for (const QString &c : QString::fromLatin1(columns).split(u',', Qt::SkipEmptyParts)) {
                const QVariant v = q.value(c.trimmed());
                // Double columns go through Money with four decimals, so 505,305 reads "505.3050".
                // A missing row gives an empty string.
                out << (v.typeId() == QMetaType::Double ? q.money(c.trimmed()).toDecimalString(4) : q.text(c.trimmed()));
            }
        t.commit();
        return out.join(u'|');
    }
    QString amount(const QString &sql)
    {
        data::Transaction t(*f.ctx.store);
        data::Query q(t, sql);
        q.exec();
        // The query must name its single figure N. An empty string means no row.
        const QString out = q.next() ? q.money(QStringLiteral("N")).toDecimalString(2) : QString();
        t.commit();
        return out;
    }
};

} // namespace

TEST_F(ClosingWindow, SearchChecksTypesAndCompany)
{
    Tfrm_comissao w(f.ctx);
    w.show();
    // The company box starts on company 1 and shows its trade name.
    EXPECT_EQ(w.boxText("edtCodEmpresa"), QStringLiteral("1"));
    EXPECT_EQ(w.boxText("edtNomeEmpresa"), QStringLiteral("AUTO TESTE"));
    // only the box of the chosen type takes text
    EXPECT_TRUE(w.findChild<QLineEdit *>(QStringLiteral("edtDadosVeiculo"))->isEnabled());
    EXPECT_FALSE(w.findChild<QLineEdit *>(QStringLiteral("edtCodBanco"))->isEnabled());

    struct Case {
        const char *company, *from, *to;
        SearchType type;
        const char *code;
        QStringList messages;
        const char *fichas;   // nullptr: no search
    } cases[] = {
        {"1", "", "", SearchType::Veiculo, "", {QStringLiteral("Favor digitar o período !")}, nullptr},
        {"1", "", "31/03/2026", SearchType::Veiculo, "", {QStringLiteral("Favor digitar a data inicial do período !")}, nullptr},
        {"1", "01/03/2026", "", SearchType::Veiculo, "", {QStringLiteral("Favor digitar a data final do período !")}, nullptr},
        {"", "01/03/2026", "31/03/2026", SearchType::Veiculo, "",
         {QStringLiteral("Quando não é informado o código da empresa \n\ro sistema busca todas as vendas de todas as filiais !")}, "1,2,3"},
        {"1", "01/03/2026", "02/03/2026", SearchType::Veiculo, "", {}, "1,2"},   // the last day whole
        {"1", "01/03/2026", "31/03/2026", SearchType::Veiculo, "uno", {}, "2"},
        {"1", "01/03/2026", "31/03/2026", SearchType::Veiculo, "%", {}, ""},
        {"1", "01/03/2026", "31/03/2026", SearchType::Banco, "", {}, "1"},
        {"1", "01/03/2026", "31/03/2026", SearchType::Banco, "70", {}, "1"},
        {"1", "01/03/2026", "31/03/2026", SearchType::Vendedor, "8", {}, "3"},
        {"1", "01/03/2026", "31/03/2026", SearchType::Vendedor, "", {}, "1,2,3"},
        {"2", "01/03/2026", "31/03/2026", SearchType::Vendedor, "", {}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.from) + "|" + c.to + "|" + c.code);
        f.messages.shown.clear();
        w.setBoxText("edtCodEmpresa", QLatin1String(c.company));
        w.setPeriod(QLatin1String(c.from), QLatin1String(c.to));
        w.setSearchType(c.type, QString::fromUtf8(c.code));
        const bool ran = w.search();
        EXPECT_EQ(f.messages.shown, c.messages);
        EXPECT_EQ(ran, c.fichas != nullptr);
        if (c.fichas) {
            EXPECT_EQ(fichas(w).join(u','), QLatin1String(c.fichas));
            // The sold total equals the number of listed rows.
            EXPECT_EQ(w.boxText("edtTotalVendido"), QString::number(w.model()->rowCount()));
        }
    }
}

TEST_F(ClosingWindow, TitleClickSortsByStoredColumnsOnly)
{
    auto w = listed();
    EXPECT_EQ(fichas(*w).join(u','), QStringLiteral("1,2,3"));
    // Purchase values 20.000, 30.000 and 50.000 give the order 3, 2, 1. The column's stored name
    // becomes the query's order.
    w->sortByColumn(CCompra);
    EXPECT_EQ(w->currentQuery().order, QStringLiteral("TCM_VLR_COMPRA"));
    EXPECT_EQ(fichas(*w).join(u','), QStringLiteral("3,2,1"));
    // lookups and calculated columns: the message, the order kept
    for (int column : {int(CVendedor), int(CBanco), int(CLucroBruto), int(CSomaLinha), int(CRetornoLoja), int(CSaldo)}) {
        f.messages.shown.clear();
        w->sortByColumn(column);
        EXPECT_EQ(f.messages.shown, QStringList{QStringLiteral("Este campo não pode ser ordenado !")}) << column;
        EXPECT_EQ(w->currentQuery().order, QStringLiteral("TCM_VLR_COMPRA"));
        EXPECT_EQ(fichas(*w).join(u','), QStringLiteral("3,2,1"));
    }
    w->sortByColumn(CVeiculo);
    // Vehicle texts ABC…, DEF… and GHI… sort back to 1, 2, 3.
    EXPECT_EQ(fichas(*w).join(u','), QStringLiteral("1,2,3"));
}

TEST_F(ClosingWindow, CommissionsViewHidesTheStoresFiguresAndSwitches)
{
    auto w = listed(QStringLiteral("2"));
    // Counts the hidden columns among all CommissionColumnCount columns.
    auto hidden = [&] {
        int n = 0;
        for (int c = 0; c < CommissionColumnCount; ++c) n += w->view()->isColumnHidden(c);
        return n;
    };
    auto *panel = w->findChild<QGroupBox *>(QStringLiteral("pnlTotais"));
    auto *calc = w->findChild<QPushButton *>(QStringLiteral("sbEfetuarCalculos"));
    auto *balance = w->findChild<QPushButton *>(QStringLiteral("sbBalancoVenda"));
    EXPECT_FALSE(w->closingView());
    // The commissions view hides the store's figures, such as CSaldo, but keeps the store's net.
    // The totals panel and the two closing buttons are hidden too.
    EXPECT_EQ(hidden(), 14);   // 13 and "Data do Financiamento", hidden in both
    EXPECT_TRUE(w->view()->isColumnHidden(CSaldo));
    EXPECT_FALSE(w->view()->isColumnHidden(CLiquidoLoja));
    EXPECT_FALSE(panel->isVisible() || calc->isVisible() || balance->isVisible());
    w->setView(QStringLiteral("1"));
    EXPECT_EQ(hidden(), 1);
    EXPECT_TRUE(panel->isVisible() && calc->isVisible() && balance->isVisible());
    w->setView(QStringLiteral("2"));
    EXPECT_EQ(hidden(), 14);
    // Switching views only hides columns: the model keeps all 32.
    EXPECT_EQ(w->model()->columnCount(), 32);
    EXPECT_EQ(w->model()->headerData(CSomaLinha, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("soma_linha"));
}

TEST_F(ClosingWindow, TheOtherMenuEntrySwitchesTheOpenWindow)
{
    // A mask of 48 ones enables every menu entry.
    f.ctx.session.permissionMask = QString(48, u'1');
    app::Tfrm_principal main(f.ctx);
    main.selectIndex(22);   // "Comissões"
    main.acessar();
    // Lets the events posted by acessar() run before the windows are counted.
    QApplication::processEvents();
    auto windows = main.findChildren<Tfrm_comissao *>();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_FALSE(windows.first()->closingView());
    // The closing entry does not open a second window. It turns the open one to the closing view.
    main.selectIndex(26);   // "Fechamento": the same window, now the closing view
    main.acessar();
    QApplication::processEvents();
    ASSERT_EQ(main.findChildren<Tfrm_comissao *>().size(), 1);
    EXPECT_TRUE(windows.first()->closingView());
    EXPECT_TRUE(windows.first()->findChild<QGroupBox *>(QStringLiteral("pnlTotais"))->isVisible());
    windows.first()->close();
}

TEST_F(ClosingWindow, CellEditsRecomputeAndPostByFicha)
{
    auto w = listed();
    // "R Loja" 2 with the row's ILA 1,5: the worked example
    ASSERT_TRUE(w->typeCell(0, CRLoja, QStringLiteral("2")));
    EXPECT_EQ(stored(1, "TCM_VLR_R_BRUTO_LOJA, TCM_VLR_R_LIQ_LOJA, TCM_VLR_PLUS_ATO, TCM_VLR_PLUS_FIM"),
              QStringLiteral("600.0000|505.3050|450.0000|150.0000"));
    // "ILA (%)" 0: no ILA at all (no fall-back to the bank's)
    ASSERT_TRUE(w->typeCell(0, CIla, QStringLiteral("0")));
    // 513 with nothing taken off, since a typed ILA of 0 is used as it stands.
    EXPECT_EQ(stored(1, "TCM_VLR_R_LIQ_LOJA"), QStringLiteral("513.0000"));
    // "R Loja" again with ILA 0: the bank's 1,25
    ASSERT_TRUE(w->typeCell(0, CRLoja, QStringLiteral("0")));
    ASSERT_TRUE(w->typeCell(0, CRLoja, QStringLiteral("2")));
    // Retyping R Loja after the ILA is 0 uses the bank's 1,25 %: 513 × 0,9875 = 506,5875.
    EXPECT_EQ(stored(1, "TCM_VLR_R_LIQ_LOJA"), QStringLiteral("506.5875"));
    // "R Vendedor" 2: the seller's return and 40 % of it
    ASSERT_TRUE(w->typeCell(0, CRVendedor, QStringLiteral("2")));
    EXPECT_EQ(w->model()->cell(0, CReceber), QStringLiteral("202,64"));
    // 40 % of 506,5875 is 202,635. The list shows it rounded to 202,64.
    EXPECT_EQ(stored(1, "TCM_PERC_COM_VEND, TCM_TTCR_VEND"), QStringLiteral("40.0000|202.6350"));
    // a code the bank lacks: zeros, no message
    f.messages.shown.clear();
    // Return code 9 is not in RETORNO_BANCO for bank 707.
    ASSERT_TRUE(w->typeCell(0, CRVendedor, QStringLiteral("9")));
    EXPECT_EQ(stored(1, "TCM_VLR_R_LIQ_VENDEDOR, TCM_TTCR_VEND"), QStringLiteral("0.0000|0.0000"));
    EXPECT_TRUE(f.messages.shown.isEmpty());
    // a wrong date writes nothing; read-only columns take no typing
    EXPECT_FALSE(w->typeCell(0, CDataCredito, QStringLiteral("31/02/2026")));
    EXPECT_EQ(f.messages.last(), QStringLiteral("Data inválida !"));
    // The date column stays empty after the refused date.
    EXPECT_EQ(stored(1, "TCM_DATA_CREDITO"), QString());
    EXPECT_FALSE(w->model()->flags(w->model()->index(0, CFinanciado)) & Qt::ItemIsEditable);
    ASSERT_TRUE(w->typeCell(0, CConta, QStringLiteral("cc 123")));
    // Typed account text is stored in upper case.
    EXPECT_EQ(stored(1, "TCM_CONTA"), QStringLiteral("CC 123"));

    // "Salvar": the list again on the same ficha
    w->sortByColumn(CCompra);
    // After sorting by purchase (3, 2, 1), row 1 is ficha 2. The save lists again and must keep
    // the cursor on that ficha.
    w->view()->setCurrentIndex(w->model()->index(1, 0));
    w->save();
    EXPECT_EQ(f.messages.last(), QStringLiteral("Dados salvos com sucesso !"));
    EXPECT_EQ(w->model()->cell(w->view()->currentIndex().row(), CFicha), QStringLiteral("2"));
    // a row deleted elsewhere: an error, not a silent success
    f.sql(*f.ctx.store, QStringLiteral("delete from COMISSAO where TCM_ID_FICHA = 3"));
    // Row 0 is now ficha 3, deleted beneath the window, so the edit reports failure.
    EXPECT_FALSE(w->typeCell(0, CConta, QStringLiteral("X")));
}

TEST_F(ClosingWindow, TotalsWithBonusesAndAdminCommission)
{
    auto w = listed();
    // checks first
    w->setPeriod({}, QStringLiteral("31/03/2026"));
    // An empty start date stops the calculation with a message.
    EXPECT_FALSE(w->calculate());
    EXPECT_EQ(f.messages.last(), QStringLiteral("Favor preencher o período para gerar este relatório !"));
    w->setPeriod(QStringLiteral("01/03/2026"), QStringLiteral("31/03/2026"));
    w->setBoxText("edtPercAdmin", QStringLiteral("10"));
    ASSERT_TRUE(w->calculate());
    // CARLOS (goal 1) sold 2: 2 × 100; BETO (goal 10) sold 1: nothing
    const std::pair<const char *, const char *> expected[] = {
        {"edtTotalCompra", "100.000,00"}, {"edtTotalVenda", "117.000,00"}, {"edtTotalDespesa", "1.500,00"},
        {"edtTotalComissao", "1.000,00"},  {"edtTotalRetorno", "1.113,00"}, {"edtLucroBruto", "17.000,00"},
        {"edtTotalBonus", "200,00"},       {"edtTotalAdmin", "1.550,00"},   {"edtTotalLiquido", "13.863,00"},
    };
    for (const auto &[box, text] : expected) EXPECT_EQ(w->boxText(box), QLatin1String(text)) << box;
    // The progress bar ends full after the calculation.
    EXPECT_EQ(w->progress()->value(), w->progress()->maximum());

    // an empty list
    w->setSearchType(SearchType::Vendedor, QStringLiteral("99"));
    w->search();
    // Seller 99 lists no rows, so there is nothing to calculate.
    EXPECT_FALSE(w->calculate());
    EXPECT_EQ(f.messages.last(), QStringLiteral("Calculos cancelados, execute primeiro os filtros !"));
}

TEST_F(ClosingWindow, BonusOnlyWhenTheGoalIsBeatenCountingEveryStatus)
{
    CommissionClosing logic(f.ctx);
    // DANI has a goal of 10 and a bonus of 30 per sale.
    f.sql(*f.ctx.store, QStringLiteral("insert into FUNCIONARIO (TFC_ID, TFC_NOME, TFC_META_VENDA, TFC_BONUS) values (9, 'DANI', 10, 30)"));
    const QDate from(2026, 4, 1), to(2026, 4, 30);
    struct Case {
        int sales;
        const char *bonus;
    } cases[] = {{10, "0.00"}, {11, "330.00"}};
    int id = 100;
    int made = 0;
    for (const Case &c : cases) {
        // Sales are added cumulatively across cases. The eleventh sale has status DEVOLVIDO yet
        // still counts, so 11 × 30 = 330.
        for (; made < c.sales; ++made, ++id)
            f.sql(*f.ctx.store,
                  QStringLiteral("insert into FICHA_AUTOMOVEL (TFA_ID, TFA_ID_VENDEDOR, TFA_STATUS_FICHA, TFA_DATA_VENDA) values "
                                 "(:id, 9, :s, :d)"),
                  {{QStringLiteral("id"), id}, {QStringLiteral("s"), made == 10 ? QStringLiteral("DEVOLVIDO") : QStringLiteral("VENDIDO")},
                   {QStringLiteral("d"), QDate(2026, 4, 1 + made)}});
        EXPECT_EQ(logic.bonusTotal(from, to).toDecimalString(2), QLatin1String(c.bonus)) << c.sales;
    }
}

TEST_F(ClosingWindow, ApplyIlaSkipsRowsWithoutBankInOneGo)
{
    auto w = listed();
    // R Loja 2 gives ficha 1 its gross of 600, the base the ILA is applied to.
    ASSERT_TRUE(w->typeCell(0, CRLoja, QStringLiteral("2")));
    // a month without a rate: the message, nothing changed
    w->setPeriod(QStringLiteral("01/03/2026"), QStringLiteral("31/03/2026"));
    w->applyIla();
    // The ILA rate is looked up by year and month in the registry. March has none yet.
    EXPECT_EQ(f.messages.last(), QStringLiteral("Desculpe, não localizei em nosso arquivos a alícota ILA !"));
    EXPECT_EQ(stored(1, "TCM_ILA"), QStringLiteral("1.5000"));

    f.sql(*f.ctx.registry, QStringLiteral("insert into Banco_Ila (Ano_Ila, Mes_Ila, Alicota_Ila) values (2026, 3, 2)"));
    w->applyIla();
    // 513 × 0,98 = 502,74.
    EXPECT_EQ(stored(1, "TCM_ILA, TCM_VLR_R_LIQ_LOJA"), QStringLiteral("2.0000|502.7400"));
    EXPECT_EQ(stored(2, "TCM_ILA"), QStringLiteral("1.5000"));   // no bank: left alone
    EXPECT_EQ(stored(3, "TCM_ILA"), QStringLiteral("1.5000"));
    // The list shows the new ILA with a comma decimal.
    EXPECT_EQ(w->model()->cell(0, CIla), QStringLiteral("2,00"));
}

TEST_F(ClosingWindow, FlatCommissionDeleteAndImport)
{
    auto w = listed();
    struct Case {
        const char *seller, *amount, *message;
    } checks[] = {{"", "400,00", "Favor preencher o código do vendedor !"}, {"7", "", "Favor informar o valor da comissão !"}};
    for (const Case &c : checks) {
        w->setSearchType(SearchType::Vendedor, QLatin1String(c.seller));
        w->setBoxText("edtValorComissao", QLatin1String(c.amount));
        w->applyCommission();
        EXPECT_EQ(f.messages.last(), QString::fromUtf8(c.message));
    }
    w->setSearchType(SearchType::Vendedor, QStringLiteral("7"));
    w->setBoxText("edtValorComissao", QStringLiteral("400,00"));
    w->applyCommission();
    // Both of CARLOS's rows now carry 400, and BETO's 200 stays: 400 + 400 + 200.
    EXPECT_EQ(amount(QStringLiteral("select sum(TCM_COMISSAO_VENDEDOR) as N from COMISSAO")), QStringLiteral("1000.00"));
    EXPECT_EQ(fichas(*w).join(u','), QStringLiteral("1,2"));   // searched again

    // "Excluir": No keeps the row, Yes deletes it
    w->view()->setCurrentIndex(w->model()->index(1, 0));
    f.messages.confirmAnswers = {false};
    w->remove();
    EXPECT_EQ(f.messages.last(), QStringLiteral("Exclusão Cancelada !"));
    f.messages.confirmAnswers = {true};
    w->remove();
    EXPECT_EQ(f.messages.last(), QStringLiteral("Dados deletados com sucesso !"));
    EXPECT_EQ(fichas(*w).join(u','), QStringLiteral("1"));

    // the import brings the deleted row back (worker thread, progress)
    f.sql(*f.ctx.store, QStringLiteral("update FICHA_AUTOMOVEL set TFA_PLACA = 'DEF5678' where TFA_ID = 2"));
    f.messages.shown.clear();
    w->importPeriod(QDate(2026, 3, 1), QDate(2026, 3, 31));
    EXPECT_EQ(f.messages.shown, QStringList{QStringLiteral("Importação feita com sucesso.")});
    EXPECT_EQ(fichas(*w).join(u','), QStringLiteral("1,2,3"));
    // The progress bar's value ends at 3, the number of sold March fichas.
    EXPECT_EQ(w->progress()->value(), 3);
    // The re-imported ficha 2 takes CARLOS's registered 350 again, not the 400 applied before.
    EXPECT_EQ(stored(2, "TCM_COMISSAO_VENDEDOR"), QStringLiteral("350.0000"));

    // the period dialog
    Tfrm_par_import_comissao dialog(f.messages);
    EXPECT_EQ(dialog.title(), QStringLiteral("-   Parâmetros para Importação"));
    dialog.fromBox()->setText(QStringLiteral("01/03/2026"));
    // With only the start date filled, the dialog refuses.
    EXPECT_FALSE(dialog.confirmImport());
    EXPECT_EQ(f.messages.last(), QStringLiteral("Favor digitar os parâmetros !"));
    dialog.toBox()->setText(QStringLiteral("31/03/2026"));
    EXPECT_TRUE(dialog.confirmImport());
    EXPECT_EQ(dialog.to(), QDate(2026, 3, 31));
}

TEST_F(ClosingWindow, ReceiptTotalsOnlyThatSellersRows)
{
    auto w = listed();
    // The program folder is an empty temp folder, so the logo is missing and its message is shown
    // once.
    f.ctx.config.programFolder = f.folder.path();   // no logo there
    w->setSearchType(SearchType::Banco);
    // A receipt needs a seller search. A bank search type is refused.
    EXPECT_FALSE(w->receiptReport());
    EXPECT_EQ(f.messages.last(), QStringLiteral("Favor preencher o código do vendedor !"));
    // the list holds all three sales; the receipt takes CARLOS's two
    w->setSearchType(SearchType::Vendedor, QStringLiteral("7"));
    auto report = w->receiptReport();
    ASSERT_TRUE(report);
    // PDF text can hold the single ligature character for "fi", so it is spelled out again, and
    // whitespace is collapsed before matching.
    const QString text = test::printToPdf(*report).text().replace(QChar(0xFB01), QStringLiteral("fi")).simplified();
    EXPECT_TRUE(QString(text).remove(u' ').contains(QStringLiteral("RECIBO")));   // "R E C I B O", its letters spaced
    EXPECT_TRUE(text.contains(QStringLiteral("Total das Comissões de Venda: R$ 1.000,00"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Total de veículos vendidos: 2")));
    EXPECT_TRUE(text.contains(QStringLiteral("Bonus por veículo vendido acima da meta: R$ 100,00")));
    // The CPF is stored as digits and printed with its dots and dash.
    EXPECT_TRUE(text.contains(QStringLiteral(
        "Eu CARLOS PEREIRA portador do RG 12.345.678-9 e CPF 529.982.247-25 declaro para os devidos fins que RECEBI de LOJA TESTE "
        "LTDA, inscrito no CNPJ")));
    EXPECT_TRUE(text.contains(QStringLiteral("a importância de R$ 1.000,00 (UM MIL REAIS), referente a pagamento das comissões de "
                                             "vendas referênte ao período de 01/03/2026 a 31/03/2026")));
    EXPECT_TRUE(text.contains(QStringLiteral("SÃO PAULO/SP, 12 de dezembro de 2026")));
    EXPECT_TRUE(text.contains(QStringLiteral("GOL 1.0")));
    // Only the receipt's seller's rows are printed, although the window lists all three sales.
    EXPECT_FALSE(text.contains(QStringLiteral("PALIO")));   // BETO's sale
    EXPECT_EQ(f.messages.shown.count(QStringLiteral("Logomarca não encontrada, contacte o Varno !")), 1);
}

TEST_F(ClosingWindow, SalesBalancePrintsTheListAndThePanel)
{
    auto w = listed();
    f.ctx.config.programFolder = f.folder.path();
    w->setBoxText("edtPercAdmin", QStringLiteral("10"));
    // The totals panel must be calculated before the balance printout, which repeats its sale
    // total and net.
    ASSERT_TRUE(w->calculate());
    const QString text = test::printToPdf(*w->balanceReport()).text().replace(QChar(0xFB01), QStringLiteral("fi")).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("Balanço de Vendas da Loja: 1 - AUTO TESTE")));
    EXPECT_TRUE(text.contains(QStringLiteral("Página 1 de 1")));
    EXPECT_TRUE(text.contains(QStringLiteral("PALIO 1.4")));
    // Ficha 1's balance, as in the totals example.
    EXPECT_TRUE(text.contains(QStringLiteral("8.550,00")));   // ficha 1's balance
    EXPECT_TRUE(text.contains(QStringLiteral("R$ 117.000,00")));
    EXPECT_TRUE(text.contains(QStringLiteral("R$ 13.863,00")));
    // All three listed rows are printed, across one page.
    EXPECT_TRUE(text.contains(QStringLiteral("Total de Itens: 3")));
}
