// The payables windows offscreen: the payable with its installments, the
// installment and settlement windows, the items, the picker, the search with
// its report, and the menu entries.

#include "tests/payables/payables_fixture.h"

#include "app/main_menu.h"
#include "app/tfrm_principal.h"
#include "payables/installment_boxes.h"
#include "payables/tfrm_contas_pagar.h"
#include "payables/tfrm_contas_pagar_baixa.h"
#include "payables/tfrm_contas_pagar_busca_veiculo.h"
#include "payables/tfrm_contas_pagar_det.h"
#include "payables/tfrm_contas_pagar_pagamentos.h"
#include "payables/tfrm_contas_pagar_pesquisa.h"
#include "tests/fixtures/report_output.h"
#include "ui/grid.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>

using namespace zol;
using namespace zol::payables;
using zol::test::AppFixture;
using zol::test::PayablesTest;

namespace {

class PayablesWindowsTest : public PayablesTest {
protected:
    void TearDown() override
    {
        // windows opened through openWindow free themselves when closed
        for (QWidget *w : QApplication::topLevelWidgets()) w->close();
        // processEvents runs the deletions queued by close, so the second loop deletes only the
        // windows that are still alive.
        QApplication::processEvents();
        for (QWidget *w : QApplication::topLevelWidgets()) delete w;
    }

    // Returns the first visible top-level window of type W, or nullptr when none is visible.
    template <class W>
    static W *open()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *found = qobject_cast<W *>(w); found && found->isVisible()) return found;
        return nullptr;
    }

    // Looks for a line edit first and falls back to a combo box's edit text. A missing widget
    // fails the test, though the ASSERT returns only from this helper, not from the calling test.
    static void type(QWidget *window, const char *box, const QString &text)
    {
        if (auto *e = window->findChild<QLineEdit *>(QLatin1String(box))) {
            e->setText(text);
            return;
        }
        auto *c = window->findChild<QComboBox *>(QLatin1String(box));
        ASSERT_TRUE(c) << box;
        c->setEditText(text);
    }
    static QString text(QWidget *window, const char *box)
    {
        auto *e = window->findChild<QLineEdit *>(QLatin1String(box));
        // box must name a line edit or a combo box, because the combo lookup result is used
        // without a check.
        return e ? e->text() : window->findChild<QComboBox *>(QLatin1String(box))->currentText();
    }

    // Types the same values as completeForm into the window, except the title, which is chosen
    // with setCurrentText.
    void fill(Tfrm_contas_pagar &w)
    {
        type(&w, "cbConta", QStringLiteral("DESPESAS GERAIS"));
        type(&w, "cbCategoria", QStringLiteral("OFICINA"));
        type(&w, "cbCredor", QStringLiteral("AUTO PEÇAS D'ÁVILA"));
        type(&w, "edtDataEmissao", QStringLiteral("15/01/2025"));
        type(&w, "edtValorTotal", QStringLiteral("100,00"));
        w.findChild<QComboBox *>(QStringLiteral("cbTitulo"))->setCurrentText(QStringLiteral("BOLETO"));
    }
};

} // namespace

TEST_F(PayablesWindowsTest, SavingEnablesGenerationWhichFillsTheListOnce)
{
    Tfrm_contas_pagar w(f.ctx);
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Contas a Pagar"));
    EXPECT_EQ(w.title(), QStringLiteral("Contas a Pagar - Empenho"));
    // The items window cannot open before the payable has been saved and has an id.
    w.openItems();
    EXPECT_EQ(f.messages.last(), QStringLiteral("Favor salvar as informações primeiro !"));
    EXPECT_FALSE(w.generateButton()->isEnabled());
    fill(w);
    ASSERT_TRUE(w.save());
    EXPECT_FALSE(text(&w, "edtID").isEmpty());
    EXPECT_TRUE(w.generateButton()->isEnabled());

    // Day 10, three installments, starting in the current month: for issue date 15/01/2025 the
    // first comes due 10/01/2025, and the last takes 33,34 so the three add up to 100,00.
    type(&w, "edtDiaVencimento", QStringLiteral("10"));
    type(&w, "edtQuantidade", QStringLiteral("3"));
    w.findChild<QCheckBox *>(QStringLiteral("chkMesVigente"))->setChecked(true);
    ASSERT_TRUE(w.generate());
    ui::Grid *grid = w.installmentGrid();
    ASSERT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(grid->cell(0, 2), QStringLiteral("10/01/2025"));
    EXPECT_EQ(grid->cell(2, 3), QStringLiteral("33,34"));
    EXPECT_EQ(text(&w, "edtValorPagar"), QStringLiteral("100,00"));
    // Generation clears its inputs and disables its button, so the list cannot be generated twice
    // for the payable.
    EXPECT_TRUE(text(&w, "edtDiaVencimento").isEmpty());
    EXPECT_TRUE(text(&w, "edtQuantidade").isEmpty());
    EXPECT_FALSE(w.findChild<QCheckBox *>(QStringLiteral("chkMesVigente"))->isChecked());
    EXPECT_FALSE(w.generateButton()->isEnabled());

    // "Novo" empties everything; the payable loads back with its installments
    const qint64 id = w.payableId();
    w.newPayable();
    EXPECT_TRUE(text(&w, "edtID").isEmpty());
    EXPECT_EQ(grid->rowCount(), 0);
    ASSERT_TRUE(w.loadPayable(id));
    EXPECT_EQ(text(&w, "cbCredor"), QStringLiteral("AUTO PEÇAS D'ÁVILA"));
    EXPECT_EQ(text(&w, "edtValorTotal"), QStringLiteral("100,00"));
    EXPECT_EQ(grid->rowCount(), 3);
    // A payable loaded back with its installments keeps generation disabled.
    EXPECT_FALSE(w.generateButton()->isEnabled());

    // Removing the payable also deletes its installments, leaving none in the registry.
    ASSERT_TRUE(w.remove());
    EXPECT_TRUE(text(&w, "edtID").isEmpty());
    EXPECT_EQ(count(*f.ctx.registry, QStringLiteral("select count(*) from Contas_Pagar_Pgto")), 0);
}

TEST_F(PayablesWindowsTest, InstallmentWindowSettlesAndTellsThePayableWindow)
{
    Tfrm_contas_pagar w(f.ctx);
    w.show();
    fill(w);
    ASSERT_TRUE(w.save());
    type(&w, "edtDiaVencimento", QStringLiteral("10"));
    type(&w, "edtQuantidade", QStringLiteral("2"));
    // Without the current-month box, day 10 and two installments start after the issue month:
    // 10/02/2025, then 10/03/2025 for row 1, which is opened next.
    ASSERT_TRUE(w.generate());

    w.openInstallments(1);
    auto *pay = open<Tfrm_contas_pagar_pagamentos>();
    ASSERT_TRUE(pay);
    EXPECT_EQ(pay->grid()->rowCount(), 2);
    EXPECT_EQ(pay->grid()->columnCount(), 12);
    EXPECT_EQ(text(pay, "edtVencimento"), QStringLiteral("10/03/2025"));
    type(pay, "edtDataPagamento", QStringLiteral("10/03/2025"));
    type(pay, "edtValorPago", QStringLiteral("50,00"));
    pay->findChild<QComboBox *>(QStringLiteral("cbFormaPagamento"))->setCurrentText(QStringLiteral("CHEQUE"));
    // With CHEQUE chosen the bank becomes required, so the save fails until the payment type
    // changes to DINHEIRO.
    EXPECT_FALSE(pay->save());
    EXPECT_EQ(f.messages.last(), QStringLiteral("Favor informar o banco !"));
    pay->findChild<QComboBox *>(QStringLiteral("cbFormaPagamento"))->setCurrentText(QStringLiteral("DINHEIRO"));
    ASSERT_TRUE(pay->save());
    EXPECT_EQ(pay->totalText("edtTotalPago"), QStringLiteral("50,00"));
    EXPECT_EQ(pay->totalText("edtRestoPagar"), QStringLiteral("50,00"));
    // Paying 50,00 of the 100,00 total leaves 50,00 to pay. The installments still add up to the
    // total, so the difference is 0,00.
    EXPECT_EQ(pay->totalText("edtDiferenca"), QStringLiteral("0,00"));
    // the payable window follows at once
    EXPECT_EQ(text(&w, "edtValorPago"), QStringLiteral("50,00"));
    // Column 5 of the payable window's grid holds row 1's paid amount.
    EXPECT_EQ(w.installmentGrid()->cell(1, 5), QStringLiteral("50,00"));

    // two copies of the first installment: the list and the difference grow
    pay->loadRow(0);
    type(pay, "edtNumDoc", QStringLiteral("7"));
    type(pay, "edtQuantidadeDuplicar", QStringLiteral("2"));
    // Two copies of the 50,00 first installment raise the installments' sum to 200,00 against the
    // 100,00 total, so the difference becomes 100,00.
    ASSERT_TRUE(pay->duplicate());
    EXPECT_EQ(pay->grid()->rowCount(), 4);
    EXPECT_EQ(pay->totalText("edtDiferenca"), QStringLiteral("100,00"));
    pay->close();
    // Closing the installment window brings the payable window's list up to the four rows.
    EXPECT_EQ(w.installmentGrid()->rowCount(), 4);
}

TEST_F(PayablesWindowsTest, ItemWindowTotalsTheItemsAndSaysSoOnClosing)
{
    // The payable is saved through the logic first, because the items window needs a saved
    // payable.
    const auto saved = logic.save(completeForm());
    ASSERT_TRUE(saved);
    Tfrm_contas_pagar w(f.ctx);
    w.show();
    ASSERT_TRUE(w.loadPayable(saved->id));
    w.openItems();
    auto *items = open<Tfrm_contas_pagar_det>();
    ASSERT_TRUE(items);
    EXPECT_EQ(items->windowTitle(), QStringLiteral("Detalhes das Despesas"));
    type(items, "edtValorUnitario", QStringLiteral("25,00"));
    // The total needs a quantity: with 4 × 25,00 it becomes the 100,00 checked below.
    EXPECT_FALSE(items->computeTotal());
    EXPECT_EQ(f.messages.last(), QStringLiteral("Favor informar o campo quantidade !"));
    type(items, "edtQtde", QStringLiteral("4"));
    type(items, "edtDescricao", QStringLiteral("PASTILHA DE FREIO"));
    ASSERT_TRUE(items->computeTotal());
    EXPECT_EQ(text(items, "edtValorTotal"), QStringLiteral("100,00"));
    ASSERT_TRUE(items->save());
    EXPECT_EQ(items->grid()->rowCount(), 1);
    EXPECT_EQ(items->totalText("edtTotalLancado"), QStringLiteral("100,00"));
    EXPECT_EQ(items->totalText("edtSaldo"), QStringLiteral("0,00"));
    // Earlier messages are cleared so that the check after closing sees only the closing message.
    f.messages.shown.clear();
    items->close();
    // The items match the payable's 100,00 and leave a zero balance, and closing shows just this
    // message.
    EXPECT_EQ(f.messages.shown, QStringList{QStringLiteral("OK TUDO CERTO !")});
}

TEST_F(PayablesWindowsTest, PickerHandsTheFichaToItsOpener)
{
    addFicha(5, QStringLiteral("GHI9012"), QStringLiteral("ARGO DRIVE"), QStringLiteral("RESERVADO"));
    Tfrm_contas_pagar w(f.ctx);
    w.show();
    // Opens the picker with this window as its opener, which is where choose sends the ficha.
    w.pickFicha();
    auto *picker = open<Tfrm_contas_pagar_busca_veiculo>();
    ASSERT_TRUE(picker);
    picker->search();
    EXPECT_EQ(f.messages.last(), QStringLiteral("Favor preencher o campo parâmetro !"));
    picker->searchBox()->setText(QStringLiteral("ghi"));
    picker->search();
    ASSERT_EQ(picker->grid()->rowCount(), 1);
    // Column 3 of the RESERVADO ficha's row carries a fixed background colour.
    EXPECT_EQ(picker->grid()->item(0, 3)->background().color(), QColor(0xFF, 0xFF, 0x97));
    // choose writes the chosen row's ficha number into the opener's edtCodFicha.
    picker->choose(0);
    EXPECT_EQ(text(&w, "edtCodFicha"), QStringLiteral("5"));
}

TEST_F(PayablesWindowsTest, SearchOpensSettlementAndPayableAndPrintsItsRows)
{
    const qint64 payable = addPayable(AppFixture::kCnpj, QStringLiteral("AUTO PEÇAS D'ÁVILA"), QDate(2025, 1, 20), 7);
    addInstallment(payable, AppFixture::kCnpj, QDate(2025, 1, 25), QStringLiteral("120.00"));
    addInstallment(payable, AppFixture::kCnpj, QDate(2025, 2, 25), QStringLiteral("180.00"));
    const qint64 bare = addPayable(AppFixture::kCnpj, QStringLiteral("SEM PARCELAS"), QDate(2025, 1, 21), 7);
    // The other store's payable of ficha 7 must stay out of both the search and the report.
    addPayable(kOtherCnpj, QStringLiteral("OUTRA LOJA"), QDate(2025, 1, 20), 7);

    // Menu entries are checked by position, so openers.at(23) and openers.at(27) must line up with
    // these captions.
    EXPECT_EQ(app::menuEntries()[23].caption, QStringLiteral("Contas a Pagar"));
    EXPECT_EQ(app::menuEntries()[27].caption, QStringLiteral("Pesquisa Contas a Pagar"));
    app::Tfrm_principal main(f.ctx);
    const auto openers = app::menuOpeners();
    openers.at(27)(f.ctx, main);
    auto *search = open<Tfrm_contas_pagar_pesquisa>();
    ASSERT_TRUE(search);
    EXPECT_EQ(search->windowTitle(), QStringLiteral("Contas a Pagar Pesquisa"));
    type(search, "edtFicha", QStringLiteral("7"));
    // Ficha 7 finds both installments and the bare payable: 120,00 + 180,00 give 300,00 launched,
    // with nothing paid yet.
    ASSERT_TRUE(search->search(SearchMode::Ficha));
    EXPECT_EQ(search->model()->rowCount(), 3);
    EXPECT_EQ(search->recordsLabel()->text(), QStringLiteral("Total de Registros: 3"));
    EXPECT_EQ(search->totalText("edtTotalLancado"), QStringLiteral("300,00"));
    EXPECT_EQ(search->totalText("edtRestoPagar"), QStringLiteral("300,00"));

    // the row without installment has nothing to settle
    search->openSettlement(2);
    EXPECT_EQ(f.messages.last(), QStringLiteral("Este lançamento não foi identificado !"));
    search->openSettlement(0);
    auto *settle = open<Tfrm_contas_pagar_baixa>();
    ASSERT_TRUE(settle);
    EXPECT_EQ(settle->windowTitle(), QStringLiteral("Contas à Pagar -  Baixa"));
    EXPECT_TRUE(settle->findChild<QLineEdit *>(QStringLiteral("edtValor"))->isReadOnly());
    type(settle, "edtDataPagamento", QStringLiteral("25/01/2025"));
    type(settle, "edtValorPago", QStringLiteral("120,00"));
    ASSERT_TRUE(settle->save());
    // Saving settles the installment but leaves the settlement window open.
    EXPECT_TRUE(settle->isVisible());

    // the menu's "Contas a Pagar" opens the payable of the search's current row
    search->selectRow(0);
    openers.at(23)(f.ctx, main);
    auto *payableWindow = open<Tfrm_contas_pagar>();
    ASSERT_TRUE(payableWindow);
    EXPECT_EQ(payableWindow->payableId(), payable);
    EXPECT_EQ(text(payableWindow, "edtValorPago"), QStringLiteral("120,00"));
    search->selectRow(2);
    // The payable window already open is reused: it now holds the bare payable instead of a second
    // window opening.
    search->openPayable();
    EXPECT_EQ(payableWindow->payableId(), bare);

    // the report prints the last search's rows under the window's entries
    type(search, "edtDoDia", QStringLiteral("01/01/2025"));
    type(search, "edtAoDia", QStringLiteral("28/02/2025"));
    // By due date in January and February the bare payable drops out, leaving only the two
    // installments.
    ASSERT_TRUE(search->search(SearchMode::Period));
    ASSERT_EQ(search->model()->rowCount(), 2);
    const auto report = search->report();
    // Printing to PDF lets the test search the page text for the header, filters, rows and count.
    const test::PrintedReport printed = test::printToPdf(*report);
    const QString pdf = printed.text();
    for (const char *expected : {"Contas a Pagar", "Período de 01/01/2025 a 28/02/2025", "Status:", "Credor:", "página 1",
                                 "Vencto", "AUTO PEÇAS D'ÁVILA", "25/01/2025", "120,00", "180,00", "Total de registros: 2"})
        EXPECT_TRUE(pdf.contains(QString::fromUtf8(expected))) << expected << "\n" << pdf.toStdString();
    EXPECT_FALSE(pdf.contains(QStringLiteral("OUTRA LOJA")));
    // Both rows fit on a single landscape page.
    EXPECT_EQ(printed.pdfPageCount(), 1);
    EXPECT_EQ(report->pageSetup().orientation, reports::Orientation::Landscape);
}
