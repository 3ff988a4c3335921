// The cashiers: rows, totals, balance or change, reversal, the balance
// written with every change and on closing, the windows and the promissory
// notes.

#include "settlement/tfrm_caixa.h"
#include "settlement/trel_receber_promissoria_boleto.h"
#include "tests/fixtures/report_output.h"
#include "tests/settlement/settlement_fixture.h"
#include "ui/grid.h"

#include <QtWidgets/QComboBox>

using namespace zol;
using namespace zol::settlement;
using zol::test::SettlementTest;

namespace {

// Builds a cash entry of whole reais through Money::fromUnits. The description is kept exactly as
// given, leading space included.
Entry cash(qint64 reais)
{
    Entry e;
    e.type = QStringLiteral("DINHEIRO");
    e.description = QStringLiteral(" importância em dinheiro e de contado.");
    e.value = Money::fromUnits(reais);
    return e;
}

} // namespace

TEST_F(SettlementTest, SaleWithChangeThenReversedToNothing)
{
    // The sale context carries an operation value of 30.000,00, which load() reports as the
    // balance while nothing has been paid.
    SettlementContext sc = context(Side::Sale);
    Cashier cashier(f.ctx, sc);

    // no row: total 0,00 and the operation value as the balance
    auto st = cashier.load();
    ASSERT_TRUE(st);
    EXPECT_TRUE(st->rows.isEmpty());
    EXPECT_EQ(amountText(st->total), QStringLiteral("0,00"));
    EXPECT_EQ(st->balance, reais(30000));
    EXPECT_EQ(st->balanceLabel(), QStringLiteral("Saldo"));

    // every write stores the balance and tells the caller
    const auto first = cashier.insert(cash(10000));
    ASSERT_TRUE(first);
    // 30.000,00 − 10.000,00 leaves 20.000,00 still owed.
    EXPECT_EQ(saleBalance(), reais(20000));
    // 10.000,00 + 25.000,00 = 35.000,00 paid against 30.000,00, so the 5.000,00 over the operation
    // value becomes change.
    const auto second = cashier.insert(cash(25000));
    ASSERT_TRUE(second);
    // Ids grow with each insert, so ordering by id follows insertion order.
    EXPECT_GT(*second, *first);
    EXPECT_EQ(balances, (QStringList{QStringLiteral("20.000,00"), QStringLiteral("5.000,00")}));
    EXPECT_EQ(saleBalance(), reais(5000));

    st = cashier.load();
    ASSERT_EQ(st->rows.size(), 2);
    // Rows come back ordered by id, so the first insert is row 0.
    EXPECT_EQ(st->rows[0].id, *first);   // by id
    EXPECT_EQ(amountText(st->total), QStringLiteral("35.000,00"));
    EXPECT_TRUE(st->change);
    EXPECT_EQ(st->balanceLabel(), QStringLiteral("Troco"));
    EXPECT_EQ(amountText(st->balance), QStringLiteral("5.000,00"));

    // closing with the balance the caller shows writes nothing
    f.sql(*f.ctx.store, QStringLiteral("update FICHA_AUTOMOVEL set TFA_SALDO_VENDA = 1 where TFA_ID = :id"), {{"id", ficha}});
    EXPECT_FALSE(cashier.saveBalanceOnClose());
    EXPECT_EQ(saleBalance(), reais(1));
    // ...and the cashier's balance when the caller shows another
    sc.callerBalance = QStringLiteral("7,00");
    EXPECT_TRUE(cashier.saveBalanceOnClose());
    EXPECT_EQ(saleBalance(), reais(5000));
    EXPECT_EQ(sc.callerBalance, QStringLiteral("5.000,00"));

    // reversing: a row must be chosen, the question answered Yes
    EXPECT_FALSE(cashier.reverse(0));
    EXPECT_EQ(f.messages.last(), QStringLiteral("Favor selecionar o registro a estornar !"));
    // With no queued answer the confirmation returns No, so both rows stay.
    EXPECT_FALSE(cashier.reverse(*first));   // answered No
    EXPECT_EQ(f.messages.last(), QStringLiteral("Você tem certeza que deseja excluir o registro?"));
    EXPECT_EQ(count(QStringLiteral("FORMA_RECEBIMENTO")), 2);
    // One Yes for each of the two reversals that follow.
    f.messages.confirmAnswers = {true, true};
    EXPECT_TRUE(cashier.reverse(*first));
    EXPECT_TRUE(cashier.reverse(*second));
    st = cashier.load();
    EXPECT_TRUE(st->rows.isEmpty());
    EXPECT_EQ(amountText(st->total), QStringLiteral("0,00"));
    // With every row reversed, the balance is the full operation value again and is no longer
    // change.
    EXPECT_EQ(st->balance, reais(30000));
    EXPECT_FALSE(st->change);
    EXPECT_EQ(saleBalance(), reais(30000));
    EXPECT_EQ(balances.last(), QStringLiteral("30.000,00"));

    // a row reversed on another workstation is reported, nothing changes
    f.messages.confirmAnswers = {true};
    // This row was already reversed above, so the reversal finds nothing and returns false.
    EXPECT_FALSE(cashier.reverse(*second));
}

TEST_F(SettlementTest, PurchaseSideWritesItsOwnTableAndBalance)
{
    // The purchase side has an operation value of 20.000,00. Its rows go to FORMA_PAGTO and its
    // balance to the purchase column, leaving the sale side untouched.
    SettlementContext sc = context(Side::Purchase);
    Cashier cashier(f.ctx, sc);
    Entry e = cash(15000);
    e.type = QStringLiteral("TED");
    e.description = QStringLiteral("TED - Banco 341");
    ASSERT_TRUE(cashier.insert(e));
    EXPECT_EQ(count(QStringLiteral("FORMA_PAGTO")), 1);
    EXPECT_EQ(count(QStringLiteral("FORMA_RECEBIMENTO")), 0);
    // 20.000,00 − 15.000,00 = 5.000,00 left to pay.
    EXPECT_EQ(purchaseBalance(), reais(5000));
    EXPECT_EQ(saleBalance(), reais(30000));

    // an empty purchase "Saldo" counts as 0: a settled purchase writes nothing on closing
    ASSERT_TRUE(cashier.insert(cash(5000)));
    ASSERT_TRUE(cashier.load());
    sc.callerBalance.clear();
    EXPECT_FALSE(cashier.saveBalanceOnClose());

    // a ficha deleted meanwhile: nothing is written
    f.sql(*f.ctx.store, QStringLiteral("delete from FICHA_AUTOMOVEL where TFA_ID = :id"), {{"id", ficha}});
    // With the ficha gone, insert returns nothing, yet the table already holds the two earlier
    // payments.
    EXPECT_FALSE(cashier.insert(cash(1)));
    EXPECT_EQ(count(QStringLiteral("FORMA_PAGTO")), 2);
}

TEST_F(SettlementTest, CashierWindowShowsRowsAndKeepsTheCallerInStep)
{
    SettlementContext sc = context(Side::Sale);
    {
        // A scoped cashier writes two rows and is destroyed. Clearing balances afterwards leaves
        // only the window's own writes to count.
        Cashier cashier(f.ctx, sc);
        cashier.insert(cash(10000));
        cashier.insert(cash(25000));
    }
    balances.clear();
    {
        // The window loads the cashier state when built, so its texts and grid reflect the two
        // rows at once.
        Tfrm_receber_venda w(f.ctx, sc);
        EXPECT_EQ(w.title(), QStringLiteral("Caixa - Recebimento"));
        EXPECT_EQ(w.operationText(), QStringLiteral("30.000,00"));
        EXPECT_EQ(w.totalText(), QStringLiteral("35.000,00"));
        EXPECT_EQ(w.balanceLabel(), QStringLiteral("Troco"));
        EXPECT_EQ(w.balanceText(), QStringLiteral("5.000,00"));
        EXPECT_EQ(w.grid()->rowCount(), 2);
        // Row 1, column 2 is the value of the second row, the 25.000,00 payment.
        EXPECT_EQ(w.grid()->cell(1, 2), QStringLiteral("25.000,00"));
        // The sale window offers 13 kinds. The purchase window, below, offers 9 and has no window
        // for FINANCIAMENTO.
        EXPECT_EQ(w.kinds()->count(), 13);

        f.messages.confirmAnswers = {true};
        // Reversing row 0, the 10.000,00 payment, leaves 25.000,00 against 30.000,00: a balance of
        // 5.000,00 instead of change. That single write is the only entry in balances.
        w.selectRow(0);
        w.reverse();
        EXPECT_EQ(w.grid()->rowCount(), 1);
        EXPECT_EQ(w.balanceLabel(), QStringLiteral("Saldo"));
        EXPECT_EQ(w.balanceText(), QStringLiteral("5.000,00"));
        EXPECT_EQ(balances, QStringList{QStringLiteral("5.000,00")});
        // The caller already shows 5.000,00, so closing adds no second write, as the size check
        // after the block confirms.
        w.reject();   // closing: the caller already shows this balance
    }
    EXPECT_EQ(balances.size(), 1);

    // the purchase twin lists the purchase side's kinds only
    Tfrm_pagar_compra p(f.ctx, context(Side::Purchase));
    EXPECT_EQ(p.title(), QStringLiteral("Caixa - Pagamento"));
    EXPECT_EQ(p.kinds()->count(), 9);
    EXPECT_EQ(p.kindWindow(QStringLiteral("FINANCIAMENTO")), nullptr);
    EXPECT_EQ(p.totalText(), QStringLiteral("0,00"));
    EXPECT_EQ(p.balanceText(), QStringLiteral("20.000,00"));

    // the callers' entry points refuse a missing operation value
    SettlementContext empty = context(Side::Sale);
    // A value of only ",00" counts as missing, just like an empty one, and each side names its own
    // field in the message.
    empty.operationValue = QStringLiteral(",00");
    EXPECT_FALSE(openSaleCashier(f.ctx, empty, nullptr));
    EXPECT_EQ(f.messages.last(), QStringLiteral("Favor informar o Valor da Venda !"));
    empty.operationValue.clear();
    EXPECT_FALSE(openPurchaseCashier(f.ctx, empty, nullptr));
    EXPECT_EQ(f.messages.last(), QStringLiteral("Favor informar o Valor da Compra !"));
}

TEST_F(SettlementTest, PromissoryNotesPrintOnlyPromissoryRows)
{
    SettlementContext sc = context(Side::Sale);
    Cashier cashier(f.ctx, sc);
    // The window is built before the rows are inserted; printNotes is called on it after the first
    // insert.
    Tfrm_receber_venda w(f.ctx, sc);
    Entry slip;
    slip.type = QStringLiteral("BOLETO");
    slip.description = QStringLiteral("BOLETO - Vencimento 10/01/2027");
    slip.value = Money::fromCents(50000);
    slip.due = QDate(2027, 1, 10);
    ASSERT_TRUE(cashier.insert(slip));
    // Only a boleto exists, so there is no promissory note to print and the user is told so.
    w.printNotes();
    EXPECT_EQ(f.messages.last(), QStringLiteral("Nenhuma promissória para esta ficha."));

    Entry note = slip;
    note.type = QStringLiteral("PROMISSORIA");
    // 123456 cents is 1.234,56, printed both in figures and in words on the note.
    note.value = Money::fromCents(123456);
    note.due = QDate(2025, 3, 5);
    ASSERT_TRUE(cashier.insert(note));
    // The report takes the store, the company's document, the ficha and an issue date, and selects
    // only promissory rows: one here.
    Trel_receber_promissoria_boleto report(*f.ctx.store, f.ctx.session.companyCnpj, ficha, QDate(2026, 12, 12));
    EXPECT_EQ(report.noteCount(), 1);
    const QString text = test::printToPdf(report).text().simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("NOTA PROMISSÓRIA"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("R$ 1.234,56")));
    EXPECT_TRUE(text.contains(QStringLiteral("Vencimento: 05/03/2025")));
    EXPECT_TRUE(text.contains(QStringLiteral("Aos 05 de março de 2025, pagarei por esta NOTA PROMISSÓRIA à LOJA TESTE LTDA - "
                                             "CNPJ: 11.222.333/0001-81 ou à sua ordem, a quantia de:")));
    EXPECT_TRUE(text.contains(QStringLiteral("(UM MIL, DUZENTOS E TRINTA E QUATRO REAIS E CINQUENTA E SEIS CENTAVOS)")));
    EXPECT_TRUE(text.contains(QStringLiteral("em moeda corrente nacional.")));
    EXPECT_TRUE(text.contains(QStringLiteral("Pagável em: SÃO PAULO - SP")));
    EXPECT_TRUE(text.contains(QStringLiteral("Emitente : MARIA DA SILVA")));
    EXPECT_TRUE(text.contains(QStringLiteral("CPF: 529.982.247-25")));
    EXPECT_TRUE(text.contains(QStringLiteral("12 de dezembro de 2026 .")));
    EXPECT_TRUE(text.contains(QStringLiteral("Parcela:")));
    // The 500,00 boleto must not appear among the notes.
    EXPECT_FALSE(text.contains(QStringLiteral("500,00")));
}
