// The deal sheet's rules on a real store database.

#include "common/money_text.h"
#include "tests/app/app_fixture.h"
#include "vehicles/costs.h"
#include "vehicles/deal_sheet.h"
#include "vehicles/vehicle.h"

#include <gtest/gtest.h>

using namespace zol;
using vehicles::CostInputs;
using vehicles::DealSheetLogic;
using Field = DealSheetLogic::Field;

// Fixture: the store with the test company and vehicle ABC1234 (brand, model and colour only) and
// no fichas. No application object is set up, since these tests drive the logic classes without
// widgets.
class DealSheet : public ::testing::Test {
protected:
    void SetUp() override
    {
        f.ctx.store = std::make_unique<data::Database>(f.storeDb.settings());
        f.addCompanyRow();
        f.ctx.session.companyId = 1;
        f.ctx.session.companyName = QStringLiteral("LOJA TESTE LTDA");
        f.ctx.session.levelName = QStringLiteral("ADMINISTRADOR");
        f.sql(*f.ctx.store, QStringLiteral("insert into AUTOMOVEL (TAT_PLACA, TAT_MARCA, TAT_MODELO, TAT_COR) values "
                                           "('ABC1234', 'FIAT', 'UNO MILLE', 'PRATA')"));
    }
    test::AppFixture f;
};

TEST_F(DealSheet, CreateChecksInOrderAndWarnsAboutAnEmptyKm)
{
    DealSheetLogic logic(f.ctx);
    // newFicha only fills defaults; nothing is written until save, which assigns the id.
    vehicles::FichaHeader h = logic.newFicha();
    EXPECT_EQ(h.status, QStringLiteral("LIBERADO"));
    EXPECT_EQ(h.group, QStringLiteral("VENDA"));
    EXPECT_EQ(h.companyId, 1);

    Field focus = Field::None;
    // The checks run in a fixed order and stop at the first failure: company, plate, group,
    // status. Each failure names the field to correct through focus, so this copy fails on its
    // company although its plate is empty too.
    vehicles::FichaHeader bad = h;
    bad.companyName.clear();
    EXPECT_FALSE(logic.save(bad, &focus));
    EXPECT_EQ(f.messages.last(), QStringLiteral("Favor selecionara a empresa !"));
    EXPECT_EQ(focus, Field::Company);
    // The original has a company but no plate, so the plate message comes next.
    EXPECT_FALSE(logic.save(h, &focus));
    EXPECT_EQ(f.messages.last(), QStringLiteral("Favor selecionara a placa !"));
    // A lower-case plate is accepted; the load below returns it upper-cased.
    h.plate = QStringLiteral("abc1234");
    h.group.clear();
    EXPECT_FALSE(logic.save(h, &focus));
    EXPECT_EQ(f.messages.last(), QStringLiteral("Favor selecionara o grupo !"));
    h.group = QStringLiteral("VENDA");
    h.status.clear();
    EXPECT_FALSE(logic.save(h, &focus));
    EXPECT_EQ(f.messages.last(), QStringLiteral("Favor selecionara o status da ficha !"));
    h.status = QStringLiteral("LIBERADO");
    ASSERT_TRUE(logic.save(h, &focus));   // created although KM is empty
    // The Km warning comes after the save succeeds, so it is the last message while save returns
    // true.
    EXPECT_EQ(f.messages.last(), QStringLiteral("Favor informar o Km, se não tiver informe depois !"));
    EXPECT_GT(h.id, 0);

    const auto loaded = logic.load(h.id);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->plate, QStringLiteral("ABC1234"));
    EXPECT_EQ(loaded->vehicle.model, QStringLiteral("UNO MILLE"));
    EXPECT_EQ(loaded->companyName, QString());   // the test company has no trade name

    // the status typed here is written as it is; a new plate only through the correction
    vehicles::FichaHeader u = *loaded;
    u.status = QStringLiteral("RESERVADO");
    u.reservedUntil = QDate(2026, 12, 20);
    u.plate = QStringLiteral("XYZ9876");
    // The focus pointer is optional. Each changed field is read back as typed from a fresh load.
    ASSERT_TRUE(logic.save(u));
    EXPECT_EQ(logic.load(h.id)->status, QStringLiteral("RESERVADO"));
    EXPECT_EQ(logic.load(h.id)->reservedUntil, QDate(2026, 12, 20));
    EXPECT_EQ(logic.load(h.id)->plate, QStringLiteral("XYZ9876"));
}

TEST_F(DealSheet, DeleteAsksAndLeavesTheLogs)
{
    DealSheetLogic logic(f.ctx);
    vehicles::FichaHeader h = logic.newFicha();
    h.plate = QStringLiteral("ABC1234");
    h.km = QStringLiteral("1000");
    ASSERT_TRUE(logic.save(h));
    f.sql(*f.ctx.store, QStringLiteral("insert into DESPESA_AUTO (TDP_ID, TDP_N_FICHA, TDP_VALOR) values (1, :f, 10)"),
          {{QStringLiteral("f"), h.id}});
    EXPECT_FALSE(logic.remove(h.id));   // answered No
    EXPECT_EQ(f.messages.last(), QStringLiteral("Deseja excluir a ficha?"));
    f.messages.confirmAnswers = {true};
    EXPECT_TRUE(logic.remove(h.id));
    // The ficha is gone, but its expense row, tied to it by TDP_N_FICHA, is still counted.
    EXPECT_FALSE(logic.load(h.id).has_value());
    data::Transaction t(*f.ctx.store);
    data::Query q(t, QStringLiteral("select count(*) as N from DESPESA_AUTO"));
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(QStringLiteral("N")), 1);
}

TEST_F(DealSheet, CostEstimate)
{
    DealSheetLogic logic(f.ctx);
    CostInputs in;
    in.invoiceEntry = QStringLiteral("10.000,00");
    in.invoiceExit = QStringLiteral("15.000,00");
    in.purchase = QStringLiteral("10.000,00");
    in.sale = QStringLiteral("15.000,00");
    in.expenses = QStringLiteral("1.000,00");
    // The margin is 15.000,00 − 10.000,00 = 5.000,00. ICMS debit 270,00 is 1,8 % of the sale; PIS,
    // COFINS and CSLL are 0,65 %, 3 % and 2,88 % of the margin, so the invoice tax is 596,50. Cost
    // is 10.000,00 + 1.000,00 + 596,50 = 11.596,50 and profit 3.403,50.
    auto r = logic.calculate(in);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->icmsDebit, Money::fromCents(27000));
    EXPECT_EQ(r->pis, Money::fromCents(3250));
    EXPECT_EQ(r->cofins, Money::fromCents(15000));
    EXPECT_EQ(r->csll, Money::fromCents(14400));
    EXPECT_EQ(r->irpj, Money());
    EXPECT_EQ(r->invoiceTax, Money::fromCents(59650));
    EXPECT_EQ(r->icmsCredit, Money());
    EXPECT_EQ(r->cost, Money::fromCents(1159650));
    EXPECT_EQ(r->profit, Money::fromCents(340350));

    in.addIrpj = true;   // + 240,00
    r = logic.calculate(in);
    EXPECT_EQ(r->irpj, Money::fromCents(24000));
    // IRPJ is 4,8 % of the 5.000,00 margin, so profit falls to 3.403,50 − 240,00 = 3.163,50.
    EXPECT_EQ(r->profit, Money::fromCents(316350));

    in.addIrpj = false;
    in.creditOnEntry = true;   // 15.000 × 10 % × 18 % = 270,00 off the taxes
    r = logic.calculate(in);
    EXPECT_EQ(r->icmsCredit, Money::fromCents(27000));
    // The credit comes off the 596,50 invoice tax, leaving 326,50, and raises profit by the same
    // 270,00.
    EXPECT_EQ(r->totalTax, Money::fromCents(32650));
    EXPECT_EQ(r->profit, Money::fromCents(367350));

    in.creditOnEntry = false;  // a credit loaded from the invoice is kept and subtracted
    in.icmsCredit = QStringLiteral("100,00");
    r = logic.calculate(in);
    EXPECT_EQ(r->icmsCredit, Money::fromCents(10000));
    // 596,50 − 100,00 = 496,50.
    EXPECT_EQ(r->totalTax, Money::fromCents(49650));

    in.icmsCredit.clear();     // a sale below the purchase leaves only the ICMS debit
    in.sale = QStringLiteral("9.000,00");
    r = logic.calculate(in);
    EXPECT_EQ(r->pis, Money());
    // 162,00 is 1,8 % of the 9.000,00 sale.
    EXPECT_EQ(r->invoiceTax, Money::fromCents(16200));

    Field focus = Field::None;
    in.invoiceExit.clear();
    // An empty exit value is refused with its message and focus, while empty expenses or credit
    // count as 0 in the cases above.
    EXPECT_FALSE(logic.calculate(in, &focus).has_value());
    EXPECT_EQ(f.messages.last(), QStringLiteral("Favor preencher o campo Valor da Saída !"));
    EXPECT_EQ(focus, Field::InvoiceExit);
}

TEST_F(DealSheet, CostTabIgnoresCancelledInvoices)
{
    DealSheetLogic logic(f.ctx);
    f.sql(*f.ctx.store, QStringLiteral("insert into FICHA_AUTOMOVEL (TFA_ID, TFA_PLACA, TFA_VLR_COMPRA, TFA_VLR_VENDA) values "
                                       "(5, 'ABC1234', 10000, 15000)"));
    // The only invoice with code 1102 is marked cancelled, so loadCost finds no entry invoice: it
    // shows the message and leaves invoiceEntry empty.
    f.sql(*f.ctx.store, QStringLiteral("insert into NOTA_FISCAL (TNF_ID, TNF_N_FICHA, TNF_COD_CFOP, TNF_VLR_UNITARIO, TNF_VLR_ICMS, "
                                       "TNF_CANCELADA) values (1, 5, 1102, 9000, 180, 'X')"));
    // The uncancelled invoice supplies the exit value 15.500,00, independent of the 15.000,00 sale
    // on the ficha.
    f.sql(*f.ctx.store, QStringLiteral("insert into NOTA_FISCAL (TNF_ID, TNF_N_FICHA, TNF_COD_CFOP, TNF_VLR_UNITARIO) values "
                                       "(2, 5, 5102, 15500)"));
    f.sql(*f.ctx.store, QStringLiteral("insert into DESPESA_AUTO (TDP_ID, TDP_N_FICHA, TDP_VALOR) values (1, 5, 350.5)"));
    const CostInputs in = logic.loadCost(5);
    EXPECT_EQ(f.messages.shown,
              QStringList{QStringLiteral("Não localizei NFe de entrada para esta Ficha ! \nDigite os dados manualmente.")});
    EXPECT_TRUE(in.invoiceEntry.isEmpty());
    EXPECT_EQ(in.invoiceExit, QStringLiteral("15.500,00"));
    EXPECT_EQ(in.purchase, QStringLiteral("10.000,00"));
    EXPECT_EQ(in.sale, QStringLiteral("15.000,00"));
    // The expenses come from the ficha's DESPESA_AUTO rows, since the ficha has no stored total,
    // and 350.5 shows as 350,50.
    EXPECT_EQ(in.expenses, QStringLiteral("350,50"));
}

TEST_F(DealSheet, ExpenseTotalIsTheSumOfTheRows)
{
    data::Database &db = *f.ctx.store;
    // The stored 999 must be overwritten by the recompute, not added to.
    f.sql(db, QStringLiteral("insert into FICHA_AUTOMOVEL (TFA_ID, TFA_PLACA, TFA_TT_DESPESA) values (5, 'ABC1234', 999)"));
    auto total = [&] {
        data::Transaction t(db);
        const Money m = vehicles::recomputeExpenseTotal(t, 5);
        t.commit();
        return m;
    };
    EXPECT_EQ(total(), Money());   // no rows: 0, not null
    f.sql(db, QStringLiteral("insert into DESPESA_AUTO (TDP_ID, TDP_N_FICHA, TDP_VALOR) values (1, 5, 350.00)"));
    f.sql(db, QStringLiteral("insert into DESPESA_AUTO (TDP_ID, TDP_N_FICHA, TDP_VALOR) values (2, 5, -129.90)"));
    f.sql(db, QStringLiteral("insert into DESPESA_AUTO (TDP_ID, TDP_N_FICHA, TDP_VALOR) values (3, 6, 1000)"));
    // 350,00 − 129,90 = 220,10; the 1.000,00 row belongs to ficha 6 and is left out.
    EXPECT_EQ(total(), Money::fromCents(22010));
    data::Transaction t(db);
    data::Query q(t, QStringLiteral("select TFA_TT_DESPESA from FICHA_AUTOMOVEL where TFA_ID = 5"));
    q.exec();
    ASSERT_TRUE(q.next());
    // The same 220,10 was written to TFA_TT_DESPESA in the transaction that total() commits.
    EXPECT_EQ(q.money(QStringLiteral("TFA_TT_DESPESA")), Money::fromCents(22010));
}

// Each step of "Calcular" uses the values as their boxes show them (whole
// cents): the ICMS credit subtracted in step 6 is the one its box shows.
TEST_F(DealSheet, TheEstimateUsesTheValuesAsShown)
{
    DealSheetLogic logic(f.ctx);
    CostInputs in;
    in.invoiceEntry = QStringLiteral("1.000,30");
    in.invoiceExit = QStringLiteral("1.000,30");
    in.purchase = QStringLiteral("15.000,00");
    in.sale = QStringLiteral("20.000,25");
    in.creditOnEntry = true;   // 1.000,30 × 1,8 % = 18,0054: the box shows 18,01
    // The margin is 20.000,25 − 15.000,00 = 5.000,25. PIS 32,501625 shows as 32,50, COFINS
    // 150,0075 as 150,01, CSLL 144,0072 as 144,01 and the ICMS debit 360,0045 as 360,00, so the
    // invoice tax is 686,52. Cost is 15.000,00 + 668,51, the empty expenses counted as 0, and
    // profit is 20.000,25 − 15.668,51 = 4.331,74.
    const auto r = logic.calculate(in);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->icmsCreditText, QStringLiteral("18,01"));
    EXPECT_EQ(formatMoney(r->icmsDebit), QStringLiteral("360,00"));
    EXPECT_EQ(formatMoney(r->pis), QStringLiteral("32,50"));
    EXPECT_EQ(formatMoney(r->cofins), QStringLiteral("150,01"));
    EXPECT_EQ(formatMoney(r->csll), QStringLiteral("144,01"));
    EXPECT_EQ(formatMoney(r->invoiceTax), QStringLiteral("686,52"));
    EXPECT_EQ(formatMoney(r->totalTax), QStringLiteral("668,51"));   // 686,52 − 18,01, not the unrounded 668,52
    EXPECT_EQ(formatMoney(r->cost), QStringLiteral("15.668,51"));
    EXPECT_EQ(formatMoney(r->profit), QStringLiteral("4.331,74"));

    // an empty, unticked credit shows "0,00"
    in.creditOnEntry = false;
    EXPECT_EQ(logic.calculate(in)->icmsCreditText, QStringLiteral("0,00"));
}

// Text that is no amount gives the box's message instead of counting as 0.
TEST_F(DealSheet, UnreadableAmountsGiveTheFieldsMessage)
{
    DealSheetLogic logic(f.ctx);
    // Each case points at one CostInputs member, so the loop spoils one box at a time while the
    // other required boxes hold valid amounts.
    const struct {
        QString CostInputs::*box;
        const char *message;
        Field field;
    } cases[] = {
        {&CostInputs::invoiceEntry, "Favor preencher o campo Valor da Entrada !", Field::InvoiceEntry},
        {&CostInputs::invoiceExit, "Favor preencher o campo Valor da Saída !", Field::InvoiceExit},
        {&CostInputs::purchase, "Favor preencher o campo Valor da Entrada !", Field::Purchase},
        {&CostInputs::sale, "Favor preencher o campo Valor da Saída !", Field::Sale},
        {&CostInputs::icmsCredit, "Favor preencher o campo Crédito ICMS !", Field::Credit},
        {&CostInputs::expenses, "Favor preencher o campo Despesas !", Field::Expenses},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        CostInputs in;
        in.invoiceEntry = in.invoiceExit = in.purchase = in.sale = QStringLiteral("10.000,00");
        // Two commas make this no amount.
        in.*c.box = QStringLiteral("12,3,4");
        Field focus = Field::None;
        EXPECT_FALSE(logic.calculate(in, &focus).has_value());
        EXPECT_EQ(f.messages.last(), QString::fromUtf8(c.message));
        // Purchase shares its message with the invoice entry and sale with the invoice exit; only
        // the focus field tells them apart.
        EXPECT_EQ(focus, c.field);
    }
}

// An update of a ficha deleted meanwhile is a failure, never a silent success.
TEST_F(DealSheet, UpdatingAFichaDeletedElsewhereFails)
{
    DealSheetLogic logic(f.ctx);
    vehicles::FichaHeader h = logic.newFicha();
    h.plate = QStringLiteral("ABC1234");
    h.km = QStringLiteral("10");
    ASSERT_TRUE(logic.save(h));
    // The row is deleted through plain SQL behind the logic's back, so only the update itself can
    // notice.
    f.sql(*f.ctx.store, QStringLiteral("delete from FICHA_AUTOMOVEL where TFA_ID = :id"), {{QStringLiteral("id"), h.id}});
    h.status = QStringLiteral("BAIXADO");
    Field focus = Field::None;
    EXPECT_FALSE(logic.save(h, &focus));
    // Gone names no box to correct, since the ficha itself is missing.
    EXPECT_EQ(focus, Field::Gone);
    EXPECT_EQ(f.messages.last(), QStringLiteral("Ficha não encontrada !"));
    EXPECT_FALSE(logic.load(h.id).has_value());
}

// An NCM stored with its dots (an older store's wider column) is shown and
// carried as its eight digits.
TEST_F(DealSheet, AnNcmWithDotsIsShownAndCarriedAsDigits)
{
    // The column is widened so that the dotted ten-character form fits.
    f.sql(*f.ctx.store, QStringLiteral("ALTER TABLE AUTOMOVEL ALTER TAT_NCM TYPE CHAR(10)"));
    f.sql(*f.ctx.store, QStringLiteral("update AUTOMOVEL set TAT_NCM = '8703.23.10' where TAT_PLACA = 'ABC1234'"));
    // The deal sheet's vehicle lookup and VehicleLogic::load both drop the dots.
    EXPECT_EQ(DealSheetLogic(f.ctx).vehicle(QStringLiteral("ABC1234"))->ncm, QStringLiteral("87032310"));
    EXPECT_EQ(vehicles::VehicleLogic(f.ctx).load(QStringLiteral("ABC1234"))->ncm, QStringLiteral("87032310"));
}
