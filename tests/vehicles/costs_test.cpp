// Vehicle costs: the estimate, the expense window and the ficha total, the
// cost totals window, the simulator and the two printouts, on real databases.

#include "app/tfrm_principal.h"
#include "common/money_text.h"
#include "data/generators.h"
#include "tests/app/app_fixture.h"
#include "tests/fixtures/qt_application.h"
#include "tests/fixtures/report_output.h"
#include "ui/grid.h"
#include "vehicles/costs.h"
#include "ui/report_environment.h"
#include "vehicles/stock_list.h"
#include "vehicles/tfrm_despesa_veiculo.h"
#include "vehicles/tfrm_ficha_auto.h"
#include "vehicles/tfrm_impostos_custo.h"
#include "vehicles/trel_custos_veiculo.h"
#include "vehicles/trel_despesa_automovel.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

using namespace zol;
using namespace zol::vehicles;

namespace {
Money reais(const char *text) { return *parseMoneyText(QString::fromLatin1(text)); }
} // namespace

// Each case traces to one rule. For "sale", ICMS 657,00 is 1,8 % of the 36.500,00 sale. PIS 42,25,
// COFINS 195,00 and CSLL 187,20 are 0,65 %, 3 % and 2,88 % of the 6.500,00 between sale and
// purchase; the 1.250,00 expenses do not lower that base. The total 1.081,45 added to 31.250,00
// gives the cost 32.331,45 and leaves 4.168,55 profit.
TEST(VehicleCostsEstimate, TaxesCostAndProfit)
{
    // The two dates straddle the ICMS change: 30/01/2017 halves ICMS to 328,50, while 31/01/2017
    // already gives the full 657,00.
    const QDate after(2026, 12, 12), before(2017, 1, 30);
    struct Case {
        const char *name, *c, *d, *v;
        bool irpj;
        QDate today;
        // Amounts are written as the boxes show them and turned into Money by reais, so each
        // expected value reads the way a window would display it.
        const char *icms, *pis, *cofins, *cs, *ir, *total, *cost, *profit;
    } cases[] = {
        {"sale", "30.000,00", "1.250,00", "36.500,00", false, after, "657,00", "42,25", "195,00", "187,20", "0,00", "1.081,45",
         "32.331,45", "4.168,55"},
        {"with IRPJ", "30.000,00", "1.250,00", "36.500,00", true, after, "657,00", "42,25", "195,00", "187,20", "312,00", "1.393,45",
         "32.643,45", "3.856,55"},
        {"below purchase: only ICMS", "40.000,00", "500,00", "36.500,00", true, after, "657,00", "0,00", "0,00", "0,00", "0,00",
         "657,00", "41.157,00", "-4.657,00"},
        {"30/01/2017: half the ICMS", "30.000,00", "1.250,00", "36.500,00", false, before, "328,50", "42,25", "195,00", "187,20",
         "0,00", "752,95", "32.002,95", "4.497,05"},
        {"31/01/2017", "30.000,00", "1.250,00", "36.500,00", false, QDate(2017, 1, 31), "657,00", "42,25", "195,00", "187,20",
         "0,00", "1.081,45", "32.331,45", "4.168,55"},
    };
    // The below-purchase case keeps only ICMS even with IRPJ ticked, so its cost is 40.000,00 +
    // 500,00 + 657,00 = 41.157,00 and its profit is negative. With IRPJ the "sale" case gains
    // 312,00, 4,8 % of the 6.500,00 margin.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The day is passed in rather than read from a clock, so the date rule is tested on fixed
        // days.
        const CostEstimate e = estimateCosts(reais(c.c), reais(c.d), reais(c.v), c.irpj, c.today);
        EXPECT_EQ(e.icms, reais(c.icms));
        EXPECT_EQ(e.pis, reais(c.pis));
        EXPECT_EQ(e.cofins, reais(c.cofins));
        EXPECT_EQ(e.csll, reais(c.cs));
        EXPECT_EQ(e.irpj, reais(c.ir));
        EXPECT_EQ(e.totalTax, reais(c.total));
        EXPECT_EQ(e.totalCost, reais(c.cost));
        EXPECT_EQ(e.profit, reais(c.profit));
        EXPECT_EQ(e.costWithoutTax, reais(c.c) + reais(c.d));
    }
    // four decimals kept inside: 0,65 % of 1,01 is 0,006565
    EXPECT_EQ(estimateCosts(Money(), Money(), reais("1,01"), false, after).pis, Money::fromRaw(66));
    // boxes: "R$ " ignored, empty or unreadable text is 0
    EXPECT_EQ(amountInBox(QStringLiteral("R$ 1.234,56")), reais("1.234,56"));
    EXPECT_EQ(amountInBox(QString()), Money());
    EXPECT_EQ(amountInBox(QStringLiteral("1,2,3")), Money());
}

// Fixture: a store with one company, vehicle ABC1234 and ficha 5 (purchase 30.000,00, sale
// 36.500,00) carrying three expense rows. Its stored expense total starts at 0, so a test can tell
// when a window rewrites it.
class VehicleCosts : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Called before any widget is built; the DealSheet fixture, which builds no widgets,
        // leaves it out.
        test::application();
        f.ctx.store = std::make_unique<data::Database>(f.storeDb.settings());
        f.addCompanyRow();
        f.ctx.session.companyId = 1;
        f.ctx.session.companyName = QStringLiteral("LOJA TESTE LTDA");
        // This login is what the expense window and the posted taxes write as employee, as the
        // tests below expect.
        f.ctx.session.userName = QStringLiteral("ana");
        f.ctx.session.levelName = QStringLiteral("ADMINISTRADOR");
        // The cost report looks for Logo_contrato.jpg in this folder; without it the report shows
        // the logo message, as one test expects and the last test avoids by writing the file.
        f.ctx.config.programFolder = f.folder.path();
        f.sql(*f.ctx.store, QStringLiteral("update EMPRESA set TEP_NOME_FANTASIA = 'AUTO CENTRO'"));
        f.sql(*f.ctx.store, QStringLiteral("insert into AUTOMOVEL (TAT_PLACA, TAT_MARCA, TAT_MODELO, TAT_ANO_FABRICACAO, "
                                           "TAT_ANO_MODELO, TAT_COR, TAT_COMBUSTIVEL) values ('ABC1234', 'FIAT', 'UNO MILLE', "
                                           "'2019', '2020', 'PRATA', 'FLEX')"));
        f.sql(*f.ctx.store, QStringLiteral("insert into FICHA_AUTOMOVEL (TFA_ID, TFA_COD_EMPRESA, TFA_PLACA, TFA_STATUS_FICHA, "
                                           "TFA_GRUPO, TFA_VLR_COMPRA, TFA_VLR_VENDA, TFA_DATA_COMPRA, TFA_TT_DESPESA) values "
                                           "(5, 1, 'ABC1234', 'VENDIDO', 'VENDA', 30000, 36500, '2026-11-02', 0)"));
        // The rows sum to 350,00 + 1.081,45 − 129,90 = 1.301,55, and the windows split that total
        // by description: the IMPOSTOS row is the taxes and the other two make 220,10.
        addExpense("LAVAGEM E POLIMENTO", "350.00");
        addExpense("IMPOSTOS", "1081.45");
        addExpense("CREDITO DE ICMS", "-129.90");
    }
    void TearDown() override
    {
        // Closing every top-level window, running queued events and then delivering DeferredDelete
        // destroys windows a test left behind, including ones scheduled with deleteLater, before
        // the next test starts.
        for (QWidget *w : QApplication::topLevelWidgets()) w->close();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void addExpense(const char *description, const char *value, int ficha = 5)
    {
        // Ids come from the store's generator, so repeated calls never reuse an id.
        const qint64 id = data::nextGeneratorValue(*f.ctx.store, QStringLiteral("DESPESA_AUTO_TDP_ID_GEN"));
        f.sql(*f.ctx.store, QStringLiteral("insert into DESPESA_AUTO (TDP_ID, TDP_N_FICHA, TDP_DATA, TDP_FUNCIONARIO, TDP_DESCRICAO, "
                                           "TDP_VALOR) values (:id, :ficha, '2026-11-05', 'ADMIN', :d, :v)"),
              {{QStringLiteral("id"), id}, {QStringLiteral("ficha"), ficha}, {QStringLiteral("d"), QString::fromUtf8(description)},
               {QStringLiteral("v"), QString::fromLatin1(value).toDouble()}});
    }
    // Returns the first column of the first row as text, or "<nenhuma linha>" when nothing
    // matches, so a missing row fails a comparison instead of matching an empty string.
    QString value(const QString &sql)
    {
        data::Transaction t(*f.ctx.store);
        data::Query q(t, sql);
        q.exec();
        const QString v = q.next() ? q.text(0) : QStringLiteral("<nenhuma linha>");
        t.commit();
        return v;
    }
    // A missing ficha row yields -999 units, so that case can never pass for a zero total.
    Money fichaTotal(int ficha = 5)
    {
        data::Transaction t(*f.ctx.store);
        data::Query q(t, QStringLiteral("select TFA_TT_DESPESA from FICHA_AUTOMOVEL where TFA_ID = :id"));
        q.bind(QStringLiteral("id"), ficha).exec();
        const Money m = q.next() ? q.money(QStringLiteral("TFA_TT_DESPESA")) : Money::fromUnits(-999);
        t.commit();
        return m;
    }
    // Built by hand with the same plate and vehicle data as the inserted AUTOMOVEL row rather than
    // loaded; the four trailing VehicleInfo members stay empty.
    static CostContext ficha5()
    {
        return CostContext{5, QStringLiteral("ABC1234"),
                           VehicleInfo{QStringLiteral("FIAT"), QStringLiteral("UNO MILLE"), QStringLiteral("2019"), QStringLiteral("2020"),
                                       QStringLiteral("PRATA"), QStringLiteral("FLEX"), {}, {}, {}, {}}};
    }
    // Because w has the dependent type W, findChild must be marked as a template for the call to
    // parse. It returns null when no line edit has that object name, which the simulator test
    // relies on.
    template <class W>
    static QLineEdit *box(W &w, const char *name)
    {
        return w.template findChild<QLineEdit *>(QLatin1String(name));
    }
    test::AppFixture f;
};

TEST_F(VehicleCosts, ExpenseWindowSplitsTheTotalsAndKeepsTheFichaTotal)
{
    Tfrm_despesa_veiculo w(f.ctx, ficha5());
    EXPECT_EQ(w.title(), QStringLiteral("Despesas do Veículo"));
    ASSERT_EQ(w.grid()->rowCount(), 3);
    // The credit is listed with its minus sign, in the third row, matching the order the rows were
    // inserted.
    EXPECT_EQ(w.grid()->cell(2, 4), QStringLiteral("-129,90"));
    // 1.301,55 is all three rows; the taxes box holds only the IMPOSTOS row and the expenses box
    // the other two.
    EXPECT_EQ(box(w, "edtTotalGeral")->text(), QStringLiteral("1.301,55"));
    EXPECT_EQ(box(w, "edtTotalImpostos")->text(), QStringLiteral("1.081,45"));
    EXPECT_EQ(box(w, "edtTotalDespesas")->text(), QStringLiteral("220,10"));
    EXPECT_EQ(box(w, "edtDescricao")->maxLength(), 100);

    // adding: today, the session's login, upper case; the ficha total follows
    box(w, "edtDescricao")->setText(QStringLiteral("pintura do para-choque"));
    box(w, "edtValor")->setText(QStringLiteral("500,00"));
    // Saving adds the row and writes 1.301,55 + 500,00 = 1.801,55 to the ficha, then empties the
    // description box for the next entry.
    ASSERT_TRUE(w.save());
    ASSERT_EQ(w.grid()->rowCount(), 4);
    EXPECT_EQ(w.grid()->cell(3, 1), QStringLiteral("12/12/2026"));
    EXPECT_EQ(w.grid()->cell(3, 2), QStringLiteral("ana"));
    EXPECT_EQ(w.grid()->cell(3, 3), QStringLiteral("PINTURA DO PARA-CHOQUE"));
    EXPECT_TRUE(box(w, "edtDescricao")->text().isEmpty());
    EXPECT_EQ(fichaTotal(), reais("1.801,55"));

    // correcting: the same checks as adding, then the new value
    w.editRow(3);
    EXPECT_NE(w.editingId(), 0);
    EXPECT_EQ(box(w, "edtValor")->text(), QStringLiteral("500,00"));
    box(w, "edtValor")->clear();
    // An emptied value is refused before anything is written, and a description of blanks counts
    // as empty; the ficha total stays 1.801,55 through both refusals.
    EXPECT_FALSE(w.save());
    EXPECT_EQ(f.messages.last(), QStringLiteral("Favor preencher o campo Valor !"));
    box(w, "edtValor")->setText(QStringLiteral("450,00"));
    box(w, "edtDescricao")->setText(QStringLiteral("  "));
    EXPECT_FALSE(w.save());
    EXPECT_EQ(f.messages.last(), QStringLiteral("Favor preencher o campo Descrição !"));
    EXPECT_EQ(fichaTotal(), reais("1.801,55"));
    box(w, "edtDescricao")->setText(QStringLiteral("PINTURA"));
    // The correction replaces the row rather than adding one: still four rows, the editing id back
    // to 0, and the total 50,00 lower at 1.751,55.
    ASSERT_TRUE(w.save());
    EXPECT_EQ(w.editingId(), 0);
    EXPECT_EQ(w.grid()->rowCount(), 4);
    EXPECT_EQ(w.grid()->cell(3, 4), QStringLiteral("450,00"));
    EXPECT_EQ(fichaTotal(), reais("1.751,55"));

    // a credit corrected keeps its sign
    w.editRow(2);
    // Saving the credit row unchanged must leave 1.751,55; had the -129,90 lost its sign, the
    // total would rise by 259,80 to 2.011,35.
    ASSERT_TRUE(w.save());
    EXPECT_EQ(fichaTotal(), reais("1.751,55"));
}

TEST_F(VehicleCosts, DeletingTakesTheSelectedRowOnlyAndRecomputes)
{
    Tfrm_despesa_veiculo w(f.ctx, ficha5());
    w.removeSelected();   // nothing selected: no question, nothing deleted
    EXPECT_TRUE(f.messages.shown.isEmpty());
    EXPECT_EQ(w.grid()->rowCount(), 3);

    w.editRow(0);          // the row in edit mode is deleted: edit mode ends
    w.grid()->selectRow(0);
    f.messages.confirmAnswers = {false};
    // Answered No: the question is asked but all three rows stay.
    w.removeSelected();
    EXPECT_EQ(f.messages.last(), QStringLiteral("Você tem certeza que deseja excluir o registro?"));
    EXPECT_EQ(w.grid()->rowCount(), 3);
    w.grid()->selectRow(0);
    f.messages.confirmAnswers = {true};
    // Confirmed: the first row, the 350,00 washing, goes. That leaves 1.301,55 − 350,00 = 951,55
    // on the ficha and only the -129,90 credit in the expenses box.
    w.removeSelected();
    EXPECT_EQ(w.grid()->rowCount(), 2);
    EXPECT_EQ(w.editingId(), 0);
    EXPECT_TRUE(box(w, "edtDescricao")->text().isEmpty());
    EXPECT_EQ(fichaTotal(), reais("951,55"));
    EXPECT_EQ(box(w, "edtTotalDespesas")->text(), QStringLiteral("-129,90"));

    // the list was read again: the selection does not survive it
    f.messages.shown.clear();
    w.removeSelected();
    EXPECT_TRUE(f.messages.shown.isEmpty());
    // the last rows gone: zero totals, and 0 on the ficha
    for (int i = 0; i < 2; ++i) {
        w.grid()->selectRow(0);
        f.messages.confirmAnswers = {true};
        w.removeSelected();
    }
    EXPECT_EQ(w.grid()->rowCount(), 0);
    // A zero total is shown as ",00", with no digit before the comma. The ficha reads 0 rather
    // than -999, so its row still exists and was rewritten.
    EXPECT_EQ(box(w, "edtTotalGeral")->text(), QStringLiteral(",00"));
    EXPECT_EQ(fichaTotal(), Money());
}

TEST_F(VehicleCosts, CostTotalsEstimateAndPostTheTaxes)
{
    f.sql(*f.ctx.store, QStringLiteral("delete from DESPESA_AUTO"));
    // Only a 1.250,00 expense remains, so the window's figures match the "sale" estimate case.
    addExpense("LAVAGEM E POLIMENTO", "1250.00");
    {
        Tfrm_impostos_custo w(f.ctx, ficha5());
        EXPECT_EQ(box(w, "edtValorCompra")->text(), QStringLiteral("30.000,00"));
        EXPECT_TRUE(box(w, "edtValorCompra")->isReadOnly());
        EXPECT_EQ(box(w, "edtDespesas")->text(), QStringLiteral("1.250,00"));
        EXPECT_EQ(box(w, "edtValorVenda")->text(), QStringLiteral("36.500,00"));
        EXPECT_TRUE(w.checkSaleValue());
        w.calculate();
        EXPECT_EQ(box(w, "edtIcms")->text(), QStringLiteral("R$ 657,00"));
        EXPECT_EQ(box(w, "edtTotalImpostos")->text(), QStringLiteral("R$ 1.081,45"));
        EXPECT_EQ(box(w, "edtCustoSemImpostos")->text(), QStringLiteral("R$ 31.250,00"));
        EXPECT_EQ(box(w, "edtTotalCusto")->text(), QStringLiteral("R$ 32.331,45"));
        EXPECT_EQ(box(w, "edtLucro")->text(), QStringLiteral("R$ 4.168,55"));
        // an emptied box counts as 0; the purchase stays the ficha's
        box(w, "edtDespesas")->clear();
        w.findChild<QCheckBox *>(QStringLiteral("cbIrpj"))->setChecked(true);
        // With expenses emptied and IRPJ ticked, taxes are 1.081,45 + 312,00 = 1.393,45 and cost
        // is 30.000,00 + 0 + 1.393,45 = 31.393,45.
        w.calculate();
        EXPECT_EQ(box(w, "edtTotalImpostos")->text(), QStringLiteral("R$ 1.393,45"));
        EXPECT_EQ(box(w, "edtTotalCusto")->text(), QStringLiteral("R$ 31.393,45"));
        // Posting writes an IMPOSTOS expense row in the session user's name and accepts the
        // dialog.
        w.postTaxes();
        EXPECT_EQ(w.result(), QDialog::Accepted);
    }
    EXPECT_EQ(value(QStringLiteral("select TDP_VALOR from DESPESA_AUTO where TDP_DESCRICAO = 'IMPOSTOS'")), QStringLiteral("1393.45"));
    EXPECT_EQ(value(QStringLiteral("select TDP_FUNCIONARIO from DESPESA_AUTO where TDP_DESCRICAO = 'IMPOSTOS'")), QStringLiteral("ana"));
    // The ficha sums its rows, 1.250,00 + 1.393,45 = 2.643,45; the box emptied in the window does
    // not affect it.
    EXPECT_EQ(fichaTotal(), reais("2.643,45"));

    // before "Calcular" the posted taxes are 0
    {
        Tfrm_impostos_custo w(f.ctx, ficha5());
        w.postTaxes();
    }
    EXPECT_EQ(value(QStringLiteral("select count(*) from DESPESA_AUTO where TDP_DESCRICAO = 'IMPOSTOS' and TDP_VALOR = 0")),
              QStringLiteral("1"));
    // The total is still 2.643,45, so the earlier 1.393,45 row was kept beside the new zero row
    // rather than replaced by it.
    EXPECT_EQ(fichaTotal(), reais("2.643,45"));
}

TEST_F(VehicleCosts, CostTotalsCloseWithoutASaleValue)
{
    f.sql(*f.ctx.store, QStringLiteral("update FICHA_AUTOMOVEL set TFA_VLR_VENDA = null"));
    Tfrm_impostos_custo w(f.ctx, ficha5());
    w.show();
    // Events are processed twice, so whatever the window queues on being shown, and the closing
    // that follows, has run before the checks.
    QApplication::processEvents();
    QApplication::processEvents();
    // Exactly one message is shown, and the dialog ends hidden and rejected.
    EXPECT_EQ(f.messages.shown, QStringList{QStringLiteral("Opa, veículo sem valor de venda !")});
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Rejected);
}

TEST_F(VehicleCosts, SimulatorUsesTheTypedValuesOnly)
{
    Tfrm_simulador_despesa w(f.ctx);
    EXPECT_EQ(w.title(), QStringLiteral("Simulador de Custos"));
    // The simulator has no cost-without-tax box, so box() returns null.
    EXPECT_EQ(box(w, "edtCustoSemImpostos"), nullptr);
    box(w, "edtValorCompra")->setText(QStringLiteral("30.000,00"));
    box(w, "edtDespesas")->setText(QStringLiteral("1.250,00"));
    box(w, "edtValorVenda")->setText(QStringLiteral("36.500,00"));
    // Nothing is read from the store: purchase, expenses and sale come only from the typed boxes,
    // giving the same figures as ficha 5.
    w.calculate();
    EXPECT_EQ(box(w, "edtTotalImpostos")->text(), QStringLiteral("R$ 1.081,45"));
    EXPECT_EQ(box(w, "edtLucro")->text(), QStringLiteral("R$ 4.168,55"));
    box(w, "edtValorVenda")->setText(QStringLiteral("abc"));   // unreadable: 0
    w.calculate();
    // A sale read as 0 is below the purchase, so only ICMS on 0 remains and the profit is 0 −
    // 31.250,00, with no message shown.
    EXPECT_EQ(box(w, "edtLucro")->text(), QStringLiteral("R$ -31.250,00"));
    EXPECT_TRUE(f.messages.shown.isEmpty());
}

TEST_F(VehicleCosts, MenuEntryOpensTheSimulator)
{
    f.ctx.session.companyCnpj = test::AppFixture::kCnpj;
    app::Tfrm_principal main(f.ctx);
    auto openers = app::menuOpeners();
    ASSERT_TRUE(openers.count(43));   // "Simulador de Imposto"
    // The opener returns without blocking, and the simulator is then found among the main window's
    // children and already visible.
    openers[43](f.ctx, main);
    QApplication::processEvents();
    auto *simulator = main.findChild<Tfrm_simulador_despesa *>();
    ASSERT_NE(simulator, nullptr);
    EXPECT_TRUE(simulator->isVisible());
    simulator->close();
}

TEST_F(VehicleCosts, DealSheetOpensBothWindowsWithItsCloseBoxGreen)
{
    StockSelection s;
    s.ficha = 5;
    s.plate = QStringLiteral("ABC1234");
    Tfrm_ficha_auto sheet(f.ctx, s);
    sheet.show();
    for (const char *button : {"sbDespesa", "sbCusto"}) {
        SCOPED_TRACE(button);
        QString seen, sheetClose;
        // Each window opens modally inside click(), so this zero-delay timer fires from the
        // modal's own event loop. It records which window is on top and the sheet's close-box
        // style while it is open, then rejects it so that click() returns.
        QTimer::singleShot(0, [&] {
            if (auto *modal = qobject_cast<ui::FramedWindow *>(QApplication::activeModalWidget())) {
                seen = modal->objectName();
                sheetClose = sheet.closeBox()->styleSheet();
                modal->reject();
            }
        });
        sheet.findChild<QPushButton *>(QLatin1String(button))->click();
        EXPECT_EQ(seen, QLatin1String(button) == QLatin1String("sbDespesa") ? QStringLiteral("Tfrm_despesa_veiculo")
                                                                             : QStringLiteral("Tfrm_impostos_custo"));
        // The close box is green (#008000) while the child window is open and red (#ff0000) once
        // it has closed.
        EXPECT_TRUE(sheetClose.contains(QStringLiteral("#008000")));
        EXPECT_TRUE(sheet.closeBox()->styleSheet().contains(QStringLiteral("#ff0000")));
    }
    EXPECT_FALSE(f.messages.shown.contains(QStringLiteral("Janela em construção.")));
}

TEST_F(VehicleCosts, ExpenseSheetPrintsRowsAndTotals)
{
    Trel_despesa_automovel report(*f.ctx.store, ficha5(), ui::reportEnvironment(f.ctx));
    const auto printed = test::printToPdf(report);
    ASSERT_EQ(printed.pdfPageCount(), 1);
    const QString text = printed.text();
    // The plate prints with a dash. Total Geral 31.301,55 is the 30.000,00 purchase plus all
    // 1.301,55 of expenses, the taxes row and the credit included.
    for (const char *expected : {"Relatório de Despesas do Automóvel", "Ficha: 5", "Placa: ABC-1234", "Modelo: UNO MILLE",
                                 "Combustível: FLEX", "05/11/2026", "CREDITO DE ICMS", "-129,90", "Total das Despesas R$ 1.301,55",
                                 "Valor da Compra R$ 30.000,00", "Total Geral R$ 31.301,55"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
}

TEST_F(VehicleCosts, CostReportShowsProfitForSoldListsOnly)
{
    // The stored expense total is set directly because no window ran to compute it, and the sale
    // date puts ficha 5 inside the December range.
    f.sql(*f.ctx.store, QStringLiteral("update FICHA_AUTOMOVEL set TFA_TT_DESPESA = 1301.55, TFA_DATA_VENDA = '2026-12-01'"));
    f.sql(*f.ctx.store, QStringLiteral("insert into AUTOMOVEL (TAT_PLACA, TAT_MODELO, TAT_ANO_FABRICACAO, TAT_ANO_MODELO) values "
                                       "('DEF5678', 'ONIX LT', '2021', '2021')"));
    // Ficha 6 has no sale date and no sale value, so the sold query leaves it out.
    f.sql(*f.ctx.store, QStringLiteral("insert into FICHA_AUTOMOVEL (TFA_ID, TFA_COD_EMPRESA, TFA_PLACA, TFA_STATUS_FICHA, TFA_GRUPO, "
                                       "TFA_VLR_COMPRA, TFA_TT_DESPESA) values (6, 1, 'DEF5678', 'LIBERADO', 'CONSIGNADO', "
                                       "50000, 200)"));
    StockListLogic logic(f.ctx);
    const auto sold = logic.soldQuery(QDate(2026, 12, 1), QDate(2026, 12, 31));
    ASSERT_TRUE(sold.has_value());
    {
        Trel_custos_veiculo report(*f.ctx.store, *sold, QStringLiteral("VENDIDOS DE 01/12/2026 A 31/12/2026"),
                                   ui::reportEnvironment(f.ctx));
        const QString text = test::printToPdf(report).text();
        // Profit 5.198,45 is the 36.500,00 sale minus 30.000,00 + 1.301,55; with one row the
        // average equals it. The years 2019 and 2020 print as 19/20.
        for (const char *expected : {"Custo do Veículo", "Estoque / Frota", "Relatorio de: VENDIDOS DE 01/12/2026 A 31/12/2026",
                                     "02/11/2026", "UNO MILLE", "19/20", "R$ 30.000,00", "R$ 1.301,55", "R$ 31.301,55",
                                     "R$ 36.500,00", "R$ 5.198,45", "AUTO CENTRO", "Total das Despesas: R$ 1.301,55",
                                     "Total das Compras: R$ 30.000,00", "Custo Total: R$ 31.301,55", "Total do Lucro: R$ 5.198,45",
                                     "Media de Lucro por veiculo : R$ 5.198,45", "Total de registros: 1"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
        EXPECT_FALSE(text.contains(QStringLiteral("ONIX")));
    }
    // No Logo_contrato.jpg is in the program folder, so the report shows this message, and only
    // this one.
    EXPECT_EQ(f.messages.shown, QStringList{QStringLiteral("Logomarca não encontrada, contacte o suporte do ZOL !")});

    StockQuery all;   // every ficha, as a stock list: no profit
    Trel_custos_veiculo stock(*f.ctx.store, all, QStringLiteral("ESTOQUE"), ui::reportEnvironment(f.ctx));
    const QString text = test::printToPdf(stock).text();
    // The stock list covers both fichas: expenses 1.301,55 + 200,00 = 1.501,55 and cost 30.000,00
    // + 50.000,00 + 1.501,55 = 81.501,55. The profit lines are left out for a list that is not of
    // sold vehicles.
    for (const char *expected : {"ONIX LT", "21/21", "CONSIGNADO", "Total das Despesas: R$ 1.501,55", "Custo Total: R$ 81.501,55",
                                 "Total de registros: 2"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_FALSE(text.contains(QStringLiteral("Total do Lucro")));
    EXPECT_FALSE(text.contains(QStringLiteral("R$ 5.198,45")));
}

TEST_F(VehicleCosts, CostReportOfAnEmptyListPrints)
{
    // An 80×40 JPG written under this name into the program folder keeps the logo message from
    // appearing.
    QFile logo(QDir(f.folder.path()).filePath(QStringLiteral("Logo_contrato.jpg")));
    QImage picture(80, 40, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(logo.fileName(), "JPG"));
    StockQuery none;
    // No ficha has id -1, so the list is empty. The average over zero rows prints as 0,00 and the
    // report still fills one page.
    none.conditions << QStringLiteral("F.TFA_ID = -1");
    none.kind = StockQuery::Kind::Bought;
    Trel_custos_veiculo report(*f.ctx.store, none, QStringLiteral("COMPRADOS"), ui::reportEnvironment(f.ctx));
    const auto printed = test::printToPdf(report);
    ASSERT_EQ(printed.pdfPageCount(), 1);
    EXPECT_TRUE(printed.text().contains(QStringLiteral("Media de Lucro por veiculo : R$ 0,00")));
    EXPECT_TRUE(printed.text().contains(QStringLiteral("Total de registros: 0")));
    EXPECT_TRUE(f.messages.shown.isEmpty());   // the logo was found
}
