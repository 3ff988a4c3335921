// The payable, its installments and items on the real registry and store.

#include "tests/payables/payables_fixture.h"

#include "common/money_text.h"

using namespace zol;
using namespace zol::payables;
using zol::test::AppFixture;
using zol::test::PayablesTest;

namespace {

// Parses dd/MM/yyyy; a text that is not a real date gives an invalid QDate.
QDate d(const char *text) { return QDate::fromString(QString::fromLatin1(text), QStringLiteral("dd/MM/yyyy")); }

} // namespace

// dueDates(issue, day, count, firstInIssueMonth) gives count dates on the given day of successive
// months, starting in the issue month when the flag is set and in the next month otherwise.
TEST(PayablesRules, DueDatesKeepTheDayOfTheMonth)
{
    struct Case {
        const char *issue;
        int day, count;
        bool firstInIssueMonth;
        QStringList expected;
    } const cases[] = {
        {"15/01/2025", 10, 3, false, {"10/02/2025", "10/03/2025", "10/04/2025"}},
        {"15/01/2025", 10, 3, true, {"10/01/2025", "10/02/2025", "10/03/2025"}},
        // the last day of January: no month is skipped
        {"31/01/2025", 10, 3, false, {"10/02/2025", "10/03/2025", "10/04/2025"}},
        // a day the month does not have falls on its last day
        {"15/01/2025", 31, 4, false, {"28/02/2025", "31/03/2025", "30/04/2025", "31/05/2025"}},
        {"10/11/2024", 29, 4, true, {"29/11/2024", "29/12/2024", "29/01/2025", "28/02/2025"}},
    };
    // With the flag set, the first date may fall before the issue date: issue 15/01 with day 10
    // starts at 10/01.
    for (const Case &c : cases) {
        QStringList got;
        // A day clamped for a short month comes back in the next one: day 31 gives 28/02 and then
        // 31/03, not 28/03.
        for (const QDate &date : dueDates(d(c.issue), c.day, c.count, c.firstInIssueMonth))
            got << date.toString(QStringLiteral("dd/MM/yyyy"));
        EXPECT_EQ(got, c.expected) << c.issue << " dia " << c.day;
    }
}

// itemTotal multiplies quantity by unit price and rounds to cents, a half going up in these
// positive cases: 1.5 × 0.01 = 0.015 gives 0.02, 0.5 × 0.01 = 0.005 gives 0.01, and 2.25 × 10.10 =
// 22.725 gives 22.73.
TEST(PayablesRules, ItemTotalIsRoundedHalfAwayFromZeroToCents)
{
    struct Case {
        const char *quantity, *unit, *total;
    } const cases[] = {
        {"3", "33.33", "99.99"}, {"1.5", "0.01", "0.02"}, {"0.5", "0.01", "0.01"}, {"2.25", "10.10", "22.73"},
        {"1000", "1234.56", "1234560.00"},
    };
    // Every input is a valid decimal with a point, so the dereferenced results are always set.
    for (const Case &c : cases)
        EXPECT_EQ(itemTotal(*Money::fromDecimalString(QString::fromLatin1(c.quantity)),
                            *Money::fromDecimalString(QString::fromLatin1(c.unit)))
                      .toDecimalString(2),
                  QString::fromLatin1(c.total));
}

// itemClosingMessages(registered, entered, flag) returns the OK line when the two totals match. On
// a difference it returns the balance line, and with the flag true it adds a line saying whether
// the entered sum is below or above the registered total.
TEST(PayablesRules, ItemClosingMessagesCompareWithTheRegisteredTotal)
{
    const Money hundred = Money::fromUnits(100);
    EXPECT_EQ(itemClosingMessages(hundred, hundred, true), QStringList{QStringLiteral("OK TUDO CERTO !")});
    EXPECT_EQ(itemClosingMessages(hundred, Money::fromUnits(90), true),
              (QStringList{QStringLiteral("Favor conferir o(s) lançamento(s), diferença no saldo !"),
                           QStringLiteral("ATENÇÃO o valor lançado esta a menor do valor total registrado !")}));
    EXPECT_EQ(itemClosingMessages(hundred, Money::fromUnits(110), true).last(),
              QStringLiteral("ATENÇÃO o valor lançado esta a maior do valor total registrado !"));
    EXPECT_EQ(itemClosingMessages(hundred, Money(), false),
              QStringList{QStringLiteral("Favor conferir o(s) lançamento(s), diferença no saldo !")});
}

// completeForm gives a form that saves; each case spoils one thing and expects the message and the
// widget to focus. The first case also clears the title yet expects the account message, so the
// account is checked before the title.
TEST_F(PayablesTest, ChecksComeInOrderAndNothingIsWrittenWhenOneFails)
{
    struct Case {
        // Lambdas without captures convert to these plain function pointers.
        void (*spoil)(PayableForm &);
        const char *message, *focus;
    } const cases[] = {
        {[](PayableForm &p) { p.account.clear(); p.title.clear(); }, "Favor informar a conta !", "cbConta"},
        {[](PayableForm &p) { p.category = QStringLiteral("  "); }, "Favor informar a categoria !", "cbCategoria"},
        {[](PayableForm &p) { p.creditor.clear(); }, "Favor informar o credor !", "cbCredor"},
        {[](PayableForm &p) { p.issueDate = QStringLiteral("  /  /    "); }, "Favor informar a data !", "edtDataEmissao"},
        {[](PayableForm &p) { p.issueDate = QStringLiteral("31/02/2025"); }, "Favor informar a data !", "edtDataEmissao"},
        {[](PayableForm &p) { p.total.clear(); }, "Favor informar a valor !", "edtValorTotal"},
        {[](PayableForm &p) { p.total = QStringLiteral("12,3,4"); }, "Favor informar a valor !", "edtValorTotal"},
        {[](PayableForm &p) { p.title.clear(); }, "Favor informar o título !", "cbTitulo"},
    };
    for (const Case &c : cases) {
        // A fresh form for each case keeps one spoiled field per run.
        PayableForm form = completeForm();
        c.spoil(form);
        QString focus;
        // An impossible date such as 31/02/2025 is rejected like the blank mask, and a total such
        // as "12,3,4" like an empty one.
        EXPECT_FALSE(logic.save(form, &focus));
        EXPECT_EQ(f.messages.last(), QString::fromUtf8(c.message));
        EXPECT_EQ(focus, QString::fromLatin1(c.focus));
    }
    // Not one of the failing saves left a row behind.
    EXPECT_EQ(count(*f.ctx.registry, QStringLiteral("select count(*) from Contas_Pagar")), 0);
}

// The first save inserts and reports created; setting form.id makes the next save update that row.
TEST_F(PayablesTest, SaveInsertsThenUpdatesOnlyTheStoresOwnPayable)
{
    PayableForm form = completeForm();
    const auto saved = logic.save(form);
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->created);
    form.id = QString::number(saved->id);
    // The total is read in Brazilian form, point for thousands and comma for decimals: "1.234,56"
    // is stored as 1234.56.
    form.total = QStringLiteral("1.234,56");
    form.ficha = QStringLiteral("12");
    ASSERT_TRUE(logic.save(form));
    const auto p = logic.load(saved->id);
    ASSERT_TRUE(p);
    // The creditor and the 15/01/2025 issue date come from completeForm and survive the update.
    EXPECT_EQ(p->creditor, QStringLiteral("AUTO PEÇAS D'ÁVILA"));
    EXPECT_EQ(p->total.toDecimalString(2), QStringLiteral("1234.56"));
    EXPECT_EQ(p->issued, QDate(2025, 1, 15));
    EXPECT_EQ(p->ficha, 12);

    // another store's payable can be neither read nor changed nor deleted
    const qint64 other = addPayable(kOtherCnpj, QStringLiteral("OUTRA LOJA"), QDate(2025, 1, 1));
    const QString notFound = QStringLiteral("Este lançamento não foi identificado !");
    EXPECT_FALSE(logic.load(other));
    EXPECT_EQ(f.messages.last(), notFound);
    form.id = QString::number(other);
    // Saving with another store's id is refused with the same not-found message as loading it.
    EXPECT_FALSE(logic.save(form));
    EXPECT_EQ(f.messages.last(), notFound);
    // The unchanged creditor below confirms that the failed remove and save left the other store's
    // row as it was.
    EXPECT_FALSE(logic.remove(form));
    EXPECT_EQ(value(*f.ctx.registry, QStringLiteral("select cpg_credor from Contas_Pagar where cpg_id = :id"),
                    {{QStringLiteral("id"), other}}),
              QStringLiteral("OUTRA LOJA"));
}

// addLookup trims the text, rejects a blank one and rejects a duplicate, moving focus to the next
// widget: account to cbCategoria, creditor to edtDataEmissao, category to cbCredor.
TEST_F(PayablesTest, LookupsAreRegisteredOncePerStoreAndCategoriesForAll)
{
    EXPECT_FALSE(logic.addLookup(Lookup::Account, QStringLiteral("  ")));
    EXPECT_EQ(f.messages.last(), QStringLiteral("Campo sem conteúdo, favor preencher o campo !"));
    EXPECT_TRUE(logic.addLookup(Lookup::Account, QStringLiteral(" ALUGUEL ")));
    QString focus;
    // " ALUGUEL " was stored trimmed, so the plain text now counts as a duplicate.
    EXPECT_FALSE(logic.addLookup(Lookup::Account, QStringLiteral("ALUGUEL"), &focus));
    EXPECT_EQ(f.messages.last(), QStringLiteral("Esta conta já esta cadastrada !"));
    EXPECT_EQ(focus, QStringLiteral("cbCategoria"));
    EXPECT_TRUE(logic.addLookup(Lookup::Creditor, QStringLiteral("D'ÁVILA")));
    EXPECT_FALSE(logic.addLookup(Lookup::Creditor, QStringLiteral("D'ÁVILA"), &focus));
    EXPECT_EQ(f.messages.last(), QStringLiteral("Esta credor já esta cadastrado !"));
    EXPECT_EQ(focus, QStringLiteral("edtDataEmissao"));

    // a category registered by another store is there for everyone
    f.sql(*f.ctx.registry, QStringLiteral("insert into Contas_Categoria (tcc_categoria) values ('MECÂNICA')"));
    f.sql(*f.ctx.registry, QStringLiteral("insert into Contas_Conta (tcc_cnpj_empresa, tcc_decricao) values (:c, 'ZELADORIA')"),
          {{QStringLiteral("c"), kOtherCnpj}});
    EXPECT_FALSE(logic.addLookup(Lookup::Category, QStringLiteral("MECÂNICA"), &focus));
    EXPECT_EQ(f.messages.last(), QStringLiteral("Esta categoria já esta cadastrada !"));
    EXPECT_EQ(focus, QStringLiteral("cbCredor"));
    // The other store's ZELADORIA account is left out of this store's list, while the shared
    // category is listed.
    EXPECT_EQ(*logic.lookup(Lookup::Account), QStringList{QStringLiteral("ALUGUEL")});
    EXPECT_EQ(*logic.lookup(Lookup::Category), QStringList{QStringLiteral("MECÂNICA")});
    EXPECT_EQ(*logic.lookup(Lookup::Creditor), QStringList{QStringLiteral("D'ÁVILA")});
}

// generate splits the total into count installments in whole cents, rounding each share down and
// giving the leftover to the last: 100,00 / 3 gives 33.33, 33.33 and 33.34, and 0,02 / 3 gives
// 0.00, 0.00 and 0.02.
TEST_F(PayablesTest, GeneratedInstallmentsAreWholeCentsAddingUpToTheTotal)
{
    struct Case {
        const char *total;
        int count;
        QStringList expected;
    } const cases[] = {
        {"100,00", 3, {"10/02/2025 33.33", "10/03/2025 33.33", "10/04/2025 33.34"}},
        {"0,02", 3, {"10/02/2025 0.00", "10/03/2025 0.00", "10/04/2025 0.02"}},
        {"1.000,00", 4, {"10/02/2025 250.00", "10/03/2025 250.00", "10/04/2025 250.00", "10/05/2025 250.00"}},
    };
    for (const Case &c : cases) {
        PayableForm form = completeForm();
        form.total = QString::fromLatin1(c.total);
        const auto saved = logic.save(form);
        ASSERT_TRUE(saved);
        form.id = QString::number(saved->id);
        // Day and count are passed as the texts typed; false starts the dates in the month after
        // the issue.
        ASSERT_TRUE(logic.generate(form, QStringLiteral("10"), QString::number(c.count), false));
        EXPECT_EQ(installmentLines(saved->id), c.expected) << c.total;
        // The stored installments add up exactly to the total as the money text parser reads it.
        EXPECT_EQ(Money::fromDecimalString(value(*f.ctx.registry,
                                                 QStringLiteral("select sum(cpp_valor) from Contas_Pagar_Pgto where cpp_cod_cpgto = :p"),
                                                 {{QStringLiteral("p"), saved->id}}))
                      ->toDecimalString(2),
                  parseMoneyText(QString::fromLatin1(c.total))->toDecimalString(2));
    }
}

// generate checks its fields before writing: blank issue date, blank total, a day outside 1 to 31
// (blank, 0 or 32), a count that is blank or 0, and an issue date that is not a real date. Each
// gets its own message.
TEST_F(PayablesTest, GenerationChecksComeFirstAndABadValueWritesNothing)
{
    PayableForm form = completeForm();
    const auto saved = logic.save(form);
    ASSERT_TRUE(saved);
    form.id = QString::number(saved->id);
    struct Case {
        const char *issue, *total, *day, *count, *message;
    } const cases[] = {
        {"", "100,00", "10", "3", "Favor informar o vencimento !"},
        {"15/01/2025", "", "10", "3", "Favor informar o valor !"},
        {"15/01/2025", "100,00", "", "3", "Favor informar o dia do vencimento !"},
        {"15/01/2025", "100,00", "32", "3", "Favor informar o dia do vencimento !"},
        {"15/01/2025", "100,00", "0", "3", "Favor informar o dia do vencimento !"},
        {"15/01/2025", "100,00", "10", "", "Favor informar a quantidade !"},
        {"15/01/2025", "100,00", "10", "0", "Favor informar a quantidade !"},
        {"99/01/2025", "100,00", "10", "3", "Favor informar a data !"},
    };
    for (const Case &c : cases) {
        // A copy of the saved form, so every case keeps the id and changes only issue date and
        // total.
        PayableForm f2 = form;
        f2.issueDate = QString::fromLatin1(c.issue);
        f2.total = QString::fromLatin1(c.total);
        EXPECT_FALSE(logic.generate(f2, QString::fromLatin1(c.day), QString::fromLatin1(c.count), false));
        EXPECT_EQ(f.messages.last(), QString::fromUtf8(c.message));
    }
    // not saved yet
    PayableForm unsaved = completeForm();
    // A form without an id is refused: installments need a saved payable.
    EXPECT_FALSE(logic.generate(unsaved, QStringLiteral("10"), QStringLiteral("3"), false));
    EXPECT_EQ(f.messages.last(), QStringLiteral("Favor salvar as informações primeiro !"));
    // No case, and not the unsaved form, wrote an installment row.
    EXPECT_EQ(count(*f.ctx.registry, QStringLiteral("select count(*) from Contas_Pagar_Pgto")), 0);
}

// remove deletes the payable with its installments (cpp_cod_cpgto) and its items (cpgd_cod_cp),
// leaving the other store's payable and installment alone.
TEST_F(PayablesTest, DeleteRemovesThePayableWithItsInstallmentsAndItems)
{
    PayableForm form = completeForm();
    const auto saved = logic.save(form);
    ASSERT_TRUE(saved);
    form.id = QString::number(saved->id);
    // true puts the first of the two due dates in the issue month.
    ASSERT_TRUE(logic.generate(form, QStringLiteral("10"), QStringLiteral("2"), true));
    // An empty first member, quantity 2, unit 50,00 and total 100,00, matching 2 × 50.
    ASSERT_TRUE(logic.saveItem(saved->id, {QString(), QStringLiteral("2"), QStringLiteral("PNEU"), QStringLiteral("50,00"),
                                           QStringLiteral("100,00")}));
    // another store's rows stay
    const qint64 other = addPayable(kOtherCnpj, QStringLiteral("OUTRA"), QDate(2025, 1, 1));
    addInstallment(other, kOtherCnpj, QDate(2025, 2, 1), QStringLiteral("300"));

    ASSERT_TRUE(logic.remove(form));
    auto &reg = *f.ctx.registry;
    const QVariantMap id{{QStringLiteral("id"), saved->id}};
    EXPECT_EQ(count(reg, QStringLiteral("select count(*) from Contas_Pagar where cpg_id = :id"), id), 0);
    EXPECT_EQ(count(reg, QStringLiteral("select count(*) from Contas_Pagar_Pgto where cpp_cod_cpgto = :id"), id), 0);
    EXPECT_EQ(count(reg, QStringLiteral("select count(*) from Contas_Pagar_Det where cpgd_cod_cp = :id"), id), 0);
    // The single installment left is the other store's.
    EXPECT_EQ(count(reg, QStringLiteral("select count(*) from Contas_Pagar_Pgto")), 1);
    // the due-today alert no longer sees the installments of the deleted payable
    EXPECT_EQ(count(reg, QStringLiteral("select count(*) from Contas_Pagar")), 1);
}

// With postToFicha, save first looks the ficha up in the store database; empty, absent ("8") or
// out-of-range fichas stop it with focus on edtCodFicha.
TEST_F(PayablesTest, FichaPostWritesTheExpenseAndTheFichasTotal)
{
    addFicha(7, QStringLiteral("ABC1234"), QStringLiteral("ARGO"), QStringLiteral("LIBERADO"));
    // A seeded expense row of 50, so the later counts include it.
    f.sql(*f.ctx.store, QStringLiteral("insert into DESPESA_AUTO (TDP_ID, TDP_N_FICHA, TDP_VALOR) values (900, 7, 50)"));
    PayableForm form = completeForm();
    form.postToFicha = true;

    // an unknown or empty ficha stops the save before anything is written
    for (const char *ficha : {"", "8", "99999"}) {
        form.ficha = QString::fromLatin1(ficha);
        QString focus;
        EXPECT_FALSE(logic.save(form, &focus));
        EXPECT_EQ(f.messages.last(), QStringLiteral("Ficha não encontrada !"));
        EXPECT_EQ(focus, QStringLiteral("edtCodFicha"));
    }
    // The refused fichas left no payable in the registry.
    EXPECT_EQ(count(*f.ctx.registry, QStringLiteral("select count(*) from Contas_Pagar")), 0);

    form.ficha = QStringLiteral("7");
    const auto saved = logic.save(form);
    ASSERT_TRUE(saved);
    EXPECT_EQ(f.messages.last(), QStringLiteral("Ficha despesa do veículo atualizada !"));
    // The posted expense takes the creditor as description and the user's name as employee; TDP_ID
    // 900 is the seeded row, left out.
    EXPECT_EQ(value(*f.ctx.store, QStringLiteral("select TDP_DESCRICAO || '|' || TDP_FUNCIONARIO from DESPESA_AUTO where TDP_ID "
                                                 "<> 900")),
              QStringLiteral("AUTO PEÇAS D'ÁVILA|ana"));
    // The ficha's expense total is rewritten, 150 here, with the seeded row of 50 in place.
    EXPECT_EQ(value(*f.ctx.store, QStringLiteral("select TFA_TT_DESPESA from FICHA_AUTOMOVEL where TFA_ID = 7")).toDouble(), 150.0);

    // later saves do not post again
    form.id = QString::number(saved->id);
    // A save with an id does not post again: the store still holds only the seeded and the first
    // posted rows.
    ASSERT_TRUE(logic.save(form));
    EXPECT_EQ(count(*f.ctx.store, QStringLiteral("select count(*) from DESPESA_AUTO")), 2);
}

// checkInstallment needs a due date and an amount. A payment date also needs a method, and CHEQUE
// further needs bank, agency, account and document number, in that order. A document of "0" is
// accepted.
TEST_F(PayablesTest, InstallmentChecksDependOnThePaymentMethod)
{
    InstallmentForm ok;
    ok.due = QStringLiteral("10/02/2025");
    ok.amount = QStringLiteral("33,33");
    struct Case {
        void (*fill)(InstallmentForm &);
        const char *message;   // empty: passes
    } const cases[] = {
        {[](InstallmentForm &i) { i.due.clear(); }, "Favor informar o vencimento !"},
        {[](InstallmentForm &i) { i.amount.clear(); }, "Favor informar o valor !"},
        {[](InstallmentForm &) {}, ""},   // open installment: nothing more
        {[](InstallmentForm &i) { i.paidOn = QStringLiteral("10/02/2025"); }, "Favor informar a forma de pagamento !"},
        {[](InstallmentForm &i) { i.paidOn = QStringLiteral("10/02/2025"); i.method = QStringLiteral("DINHEIRO"); }, ""},
        {[](InstallmentForm &i) { i.paidOn = QStringLiteral("10/02/2025"); i.method = QStringLiteral("CHEQUE"); },
         "Favor informar o banco !"},
        {[](InstallmentForm &i) {
             i.paidOn = QStringLiteral("10/02/2025");
             i.method = QStringLiteral("CHEQUE");
             i.bank = QStringLiteral("341");
         },
         "Favor informar a agencia !"},
        {[](InstallmentForm &i) {
             i.paidOn = QStringLiteral("10/02/2025");
             i.method = QStringLiteral("CHEQUE");
             i.bank = QStringLiteral("341");
             i.agency = QStringLiteral("0001");
         },
         "Favor informar a conta !"},
        {[](InstallmentForm &i) {
             i.paidOn = QStringLiteral("10/02/2025");
             i.method = QStringLiteral("CHEQUE");
             i.bank = QStringLiteral("341");
             i.agency = QStringLiteral("0001");
             i.account = QStringLiteral("12345-6");
         },
         "Favor informar o número do documento, se não tiver coloca zero (0) !"},
        {[](InstallmentForm &i) {
             i.paidOn = QStringLiteral("10/02/2025");
             i.method = QStringLiteral("CHEQUE");
             i.bank = QStringLiteral("341");
             i.agency = QStringLiteral("0001");
             i.account = QStringLiteral("12345-6");
             i.document = QStringLiteral("0");
         },
         ""},
        {[](InstallmentForm &i) { i.paidOn = QStringLiteral("30/02/2025"); }, "Favor informar a data do pagamento !"},
    };
    for (const Case &c : cases) {
        InstallmentForm form = ok;
        c.fill(form);
        // With nothing shown, last() is an empty text, which the passing cases expect.
        f.messages.shown.clear();
        // The last case has no method, yet gets the date message, so a payment date that is not a
        // real date is reported before the missing method.
        const bool passed = logic.checkInstallment(form).has_value();
        EXPECT_EQ(passed, QByteArray(c.message).isEmpty()) << c.message;
        EXPECT_EQ(f.messages.last(), QString::fromUtf8(c.message));
    }
}

// saveInstallment without an id inserts and returns the new id; the payable's paid total follows
// its installments: 60 + 40 = 100, editing the first to 10 gives 50, deleting it leaves 40.
TEST_F(PayablesTest, InstallmentWritesKeepThePaidTotal)
{
    PayableForm form = completeForm();
    const auto saved = logic.save(form);
    ASSERT_TRUE(saved);
    InstallmentForm i;
    i.due = QStringLiteral("10/02/2025");
    i.amount = QStringLiteral("60,00");
    i.paidOn = QStringLiteral("11/02/2025");
    i.paid = QStringLiteral("60,00");
    i.method = QStringLiteral("DINHEIRO");
    const auto first = logic.saveInstallment(saved->id, i);
    ASSERT_TRUE(first);
    i.paid = QStringLiteral("40,00");
    ASSERT_TRUE(logic.saveInstallment(saved->id, i));
    EXPECT_EQ(logic.load(saved->id)->paid.toDecimalString(2), QStringLiteral("100.00"));
    // With the first id set, the next save updates that row.
    i.id = QString::number(*first);
    i.paid = QStringLiteral("10,00");
    ASSERT_TRUE(logic.saveInstallment(saved->id, i));
    EXPECT_EQ(logic.load(saved->id)->paid.toDecimalString(2), QStringLiteral("50.00"));
    ASSERT_TRUE(logic.deleteInstallment(saved->id, i));
    EXPECT_EQ(logic.load(saved->id)->paid.toDecimalString(2), QStringLiteral("40.00"));
    // an empty payment date is stored as NULL
    InstallmentForm open;
    open.due = QStringLiteral("10/03/2025");
    open.amount = QStringLiteral("10,00");
    const auto openId = logic.saveInstallment(saved->id, open);
    ASSERT_TRUE(openId);
    // Read back, the open installment has an invalid paidOn and no paid value.
    EXPECT_FALSE(logic.installment(*openId)->paidOn.isValid());
    EXPECT_FALSE(logic.installment(*openId)->paid.has_value());
}

// duplicate writes count installments starting from the one given, month by month on its day,
// numbering documents one up each time; a blank count is refused.
TEST_F(PayablesTest, DuplicateCopiesMonthByMonthWithTheNextDocumentNumbers)
{
    PayableForm form = completeForm();
    const auto saved = logic.save(form);
    ASSERT_TRUE(saved);
    InstallmentForm i;
    i.due = QStringLiteral("31/01/2025");
    i.amount = QStringLiteral("25,00");
    i.document = QStringLiteral("1001");
    EXPECT_FALSE(logic.duplicate(saved->id, i, QStringLiteral("")));
    EXPECT_EQ(f.messages.last(), QStringLiteral("Favor informar a quantidade !"));
    ASSERT_TRUE(logic.duplicate(saved->id, i, QStringLiteral("4")));
    const auto rows = logic.installments(saved->id);
    ASSERT_TRUE(rows);
    QStringList got;
    // -1 would mark an installment stored without a document number.
    for (const Installment &r : *rows) got << dateText(r.due) + u' ' + QString::number(r.document.value_or(-1));
    // Day 31 clamps to 28/02 and 30/04 yet returns to 31/03.
    EXPECT_EQ(got, (QStringList{QStringLiteral("31/01/2025 1001"), QStringLiteral("28/02/2025 1002"),
                                QStringLiteral("31/03/2025 1003"), QStringLiteral("30/04/2025 1004")}));
}

// settle writes payment date, amount, method and note onto an existing installment by id and
// raises the payable's paid total: 150 on a 150 installment gives 150.
TEST_F(PayablesTest, SettlementWritesThePaymentAndThePaidTotalOfTheStoresInstallment)
{
    const qint64 payable = addPayable(AppFixture::kCnpj, QStringLiteral("CREDOR"), QDate(2025, 1, 10));
    const qint64 id = addInstallment(payable, AppFixture::kCnpj, QDate(2025, 2, 10), QStringLiteral("150"));
    const auto row = logic.installment(id);
    ASSERT_TRUE(row);
    InstallmentForm form;
    form.id = QString::number(id);
    form.paidOn = QStringLiteral("12/02/2025");
    form.paid = QStringLiteral("150,00");
    form.method = QStringLiteral("TED");
    form.note = QStringLiteral("PAGO NO BANCO");
    ASSERT_TRUE(logic.settle(form));
    EXPECT_EQ(logic.load(payable)->paid.toDecimalString(2), QStringLiteral("150.00"));
    const auto settled = logic.installment(id);
    EXPECT_EQ(settled->paidOn, QDate(2025, 2, 12));
    EXPECT_EQ(settled->method, QStringLiteral("TED"));

    // an unreadable date writes nothing; another store's installment is not found
    form.paidOn = QStringLiteral("45/02/2025");
    form.paid = QStringLiteral("1,00");
    EXPECT_FALSE(logic.settle(form));
    EXPECT_EQ(f.messages.last(), QStringLiteral("Favor informar a data do pagamento !"));
    EXPECT_EQ(logic.installment(id)->paid->toDecimalString(2), QStringLiteral("150.00"));
    const qint64 foreign = addInstallment(addPayable(kOtherCnpj, QStringLiteral("X"), QDate(2025, 1, 1)), kOtherCnpj,
                                          QDate(2025, 2, 1), QStringLiteral("10"));
    EXPECT_FALSE(logic.installment(foreign));
    form.id = QString::number(foreign);
    // With a readable date again, the failure can only be the store check.
    form.paidOn = QStringLiteral("12/02/2025");
    EXPECT_FALSE(logic.settle(form));
    EXPECT_EQ(f.messages.last(), QStringLiteral("Este lançamento não foi identificado !"));
}

// saveItem refuses a zero quantity and a blank total, each with its own message, and stores a
// total worked out from quantity and unit price.
TEST_F(PayablesTest, ItemsAreCheckedAndTotalledFromQuantityAndUnitPrice)
{
    const auto saved = logic.save(completeForm());
    ASSERT_TRUE(saved);
    ItemForm item{QString(), QStringLiteral("0"), QStringLiteral("PNEU"), QStringLiteral("10,00"), QStringLiteral("0,00")};
    EXPECT_FALSE(logic.saveItem(saved->id, item));
    EXPECT_EQ(f.messages.last(), QStringLiteral("Favor informar a quantidade !"));
    item.quantity = QStringLiteral("3");
    item.total.clear();
    EXPECT_FALSE(logic.saveItem(saved->id, item));
    EXPECT_EQ(f.messages.last(), QStringLiteral("Favor rever os valores, campo valor total esta em branco !"));
    item.unit = QStringLiteral("33,333");
    item.total = QStringLiteral("1,00");   // recomputed from the boxes it comes from
    // The stored total is 99.99, not the typed 1,00.
    ASSERT_TRUE(logic.saveItem(saved->id, item));
    const auto items = logic.items(saved->id);
    ASSERT_EQ(items->size(), 1);
    EXPECT_EQ(items->first().total.toDecimalString(2), QStringLiteral("99.99"));
    // another store's payable takes no items
    EXPECT_FALSE(logic.saveItem(addPayable(kOtherCnpj, QStringLiteral("X"), QDate(2025, 1, 1)), item));
}
