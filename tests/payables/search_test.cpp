// The payables search over two stores, and the ficha picker's search.

#include "tests/payables/payables_fixture.h"

#include "common/money_text.h"
#include "payables/search.h"

using namespace zol;
using namespace zol::payables;
using zol::test::AppFixture;
using zol::test::PayablesTest;

namespace {

class PayablesSearchTest : public PayablesTest {
protected:
    // Ids of this store's payables, filled in SetUp. The other store's payable id stays local
    // because no expectation names it.
    qint64 rent = 0, parts = 0, empty = 0;

    void SetUp() override
    {
        PayablesTest::SetUp();
        const QString us = AppFixture::kCnpj;
        // this store: rent paid in January (cheque), parts half paid, a
        // payable of ficha 7 without installments
        rent = addPayable(us, QStringLiteral("IMOBILIÁRIA CENTRAL"), QDate(2025, 1, 2), {}, QStringLiteral("ALUGUEL"));
        addInstallment(rent, us, QDate(2025, 1, 10), QStringLiteral("1500.00"), QStringLiteral("1500.00"), QStringLiteral("341"),
                       QStringLiteral("0001"), 1001);
        addInstallment(rent, us, QDate(2025, 2, 10), QStringLiteral("1500.00"));
        parts = addPayable(us, QStringLiteral("AUTO PEÇAS D'ÁVILA"), QDate(2025, 1, 20), 7);
        // A paid value of "0" still sets a payment date in addInstallment, yet the cases below
        // count this installment as pending and its paid amount as ",00".
        addInstallment(parts, us, QDate(2025, 1, 25), QStringLiteral("100.00"), QStringLiteral("0"));
        addInstallment(parts, us, QDate(2025, 1, 30), QStringLiteral("200.00"), QStringLiteral("200.00"), QStringLiteral("341"),
                       QStringLiteral("0002"), 77);
        empty = addPayable(us, QStringLiteral("DESPACHANTE"), QDate(2025, 1, 5), 7);
        // the other store has the same kinds of rows, in the same months,
        // the same bank and ficha
        const qint64 other = addPayable(kOtherCnpj, QStringLiteral("AUTO PEÇAS D'ÁVILA"), QDate(2025, 1, 20), 7);
        addInstallment(other, kOtherCnpj, QDate(2025, 1, 25), QStringLiteral("999.00"), QStringLiteral("999.00"),
                       QStringLiteral("341"), QStringLiteral("0001"), 1001);
        addInstallment(other, kOtherCnpj, QDate(2025, 1, 26), QStringLiteral("999.00"));
    }

    // Only the date range is set, as dd/MM/yyyy text; mode and every other filter keep their
    // SearchParams defaults.
    SearchParams period(const char *from, const char *to)
    {
        SearchParams p;
        p.from = QString::fromLatin1(from);
        p.to = QString::fromLatin1(to);
        return p;
    }

    // "payable/installment" of each row
    static QStringList keys(const SearchResult &r)
    {
        QStringList out;
        // A row without an installment has an empty ColIdPgto cell, which gives a key such as
        // "12/".
        for (const SearchRow &row : r.rows) out << row.cells[ColId] + u'/' + row.cells[ColIdPgto];
        return out;
    }
    // Finds the installment's id through logic.installments, taking the index-th entry in the
    // order that call returns. The optional result is dereferenced without a check, so the payable
    // must exist.
    QString key(qint64 payable, int installmentIndex)
    {
        const auto rows = logic.installments(payable);
        return QString::number(payable) + u'/' + QString::number(rows->at(installmentIndex).id);
    }
};

} // namespace

TEST_F(PayablesSearchTest, EachModeFindsOnlyThisStoresRows)
{
    struct Case {
        const char *name;
        SearchParams params;
        QStringList expected;
        const char *launched, *paid;
    };
    // With no mode set, the range filters installments by due date: January picks rent's 10/01
    // installment and both of parts', but not rent's February one.
    SearchParams byDue = period("01/01/2025", "31/01/2025");
    SearchParams pending = byDue;
    pending.status = QStringLiteral("PENDENTE");
    SearchParams paidOnes = byDue;
    paidOnes.status = QStringLiteral("PAGO");
    SearchParams byCreditor = period("01/01/2025", "28/02/2025");
    byCreditor.creditor = QStringLiteral("AUTO PEÇAS D'ÁVILA");
    SearchParams byAccount = period("01/01/2025", "28/02/2025");
    byAccount.account = QStringLiteral("ALUGUEL");
    SearchParams byIssue = period("01/01/2025", "10/01/2025");
    byIssue.byIssueDate = true;
    SearchParams ficha;
    ficha.mode = SearchMode::Ficha;
    // The ficha is typed with spaces around it, and the case still expects it to match ficha 7.
    ficha.ficha = QStringLiteral(" 7 ");
    SearchParams bank;
    bank.mode = SearchMode::Bank;
    bank.bank = QStringLiteral("341");
    // Copies the bank filter and narrows it by agency and document. The other store's installment
    // carries the same three values, so only the company filter keeps it out.
    SearchParams cheque = bank;
    cheque.agency = QStringLiteral("0001");
    cheque.document = QStringLiteral("1001");
    // The totals are sums over the rows found. By due date, launched is 1500 + 100 + 200 =
    // 1.800,00 and paid is 1500 + 0 + 200 = 1.700,00. By issue date (01 to 10 January), rent's two
    // installments give 3.000,00 launched and 1.500,00 paid, and the installment-less payable adds
    // nothing. The other store's 999,00 rows count in no case.
    const Case cases[] = {
        {"vencimento", byDue, {key(rent, 0), key(parts, 0), key(parts, 1)}, "1.800,00", "1.700,00"},
        {"pendente", pending, {key(parts, 0)}, "100,00", ",00"},
        {"pago", paidOnes, {key(rent, 0), key(parts, 1)}, "1.700,00", "1.700,00"},
        {"credor", byCreditor, {key(parts, 0), key(parts, 1)}, "300,00", "200,00"},
        {"conta", byAccount, {key(rent, 0), key(rent, 1)}, "3.000,00", "1.500,00"},
        // by issue date a payable without installments shows once
        {"emissão", byIssue, {key(rent, 0), key(rent, 1), QString::number(empty) + u'/'}, "3.000,00", "1.500,00"},
        {"ficha", ficha, {key(parts, 0), key(parts, 1), QString::number(empty) + u'/'}, "300,00", "200,00"},
        {"banco", bank, {key(rent, 0), key(parts, 1)}, "1.700,00", "1.700,00"},
        {"cheque", cheque, {key(rent, 0)}, "1.500,00", "1.500,00"},
    };
    for (const Case &c : cases) {
        const auto r = searchPayables(f.ctx, c.params);
        // An ASSERT inside the loop ends the whole test at the first search that fails, and c.name
        // tells which case it was.
        ASSERT_TRUE(r) << c.name;
        EXPECT_EQ(keys(*r), c.expected) << c.name;
        EXPECT_EQ(formatMoney(r->launched), QString::fromLatin1(c.launched)) << c.name;
        EXPECT_EQ(formatMoney(r->paid), QString::fromLatin1(c.paid)) << c.name;
    }
}

TEST_F(PayablesSearchTest, RowsShowTheGridsTextsAndColours)
{
    const auto r = searchPayables(f.ctx, period("01/01/2025", "31/01/2025"));
    ASSERT_TRUE(r);
    ASSERT_EQ(r->rows.size(), 3);
    // Rows come ordered by due date: rent's 10/01 installment first, then parts' 25/01 and 30/01.
    const QStringList &paidRow = r->rows[0].cells;
    // The last expected cell is copied from the row's own ColIdPgto, because the installment id
    // differs between runs.
    EXPECT_EQ(paidRow.mid(ColConta, 7), (QStringList{QStringLiteral("ALUGUEL"), QString(), QStringLiteral("OFICINA"),
                                                     QStringLiteral("IMOBILIÁRIA CENTRAL"), QStringLiteral("02/01/2025"),
                                                     QStringLiteral("NOTA"), paidRow[ColIdPgto]}));
    // Nine cells from ColVencimento: due date, value, payment date, paid value, payment type,
    // bank, agency, an empty cell, then the document.
    EXPECT_EQ(paidRow.mid(ColVencimento, 9),
              (QStringList{QStringLiteral("10/01/2025"), QStringLiteral("1.500,00"), QStringLiteral("10/01/2025"),
                           QStringLiteral("1.500,00"), QStringLiteral("CHEQUE"), QStringLiteral("341"), QStringLiteral("0001"),
                           QString(), QStringLiteral("1001")}));
    EXPECT_EQ(r->rows[1].cells[ColCredor], QStringLiteral("AUTO PEÇAS D'ÁVILA"));
    EXPECT_EQ(r->rows[1].cells[ColFicha], QStringLiteral("7"));

    SearchModel model;
    model.setRows(r->rows);
    // Row 0 is paid in full and its value cell is expected green. Row 1 is parts' installment with
    // ",00" paid, and its creditor cell is expected pink.
    const QColor green(0xB0, 0xFC, 0x9A), pink(0xF2, 0xC6, 0xCC);
    EXPECT_EQ(model.data(model.index(0, ColValor), Qt::BackgroundRole).value<QColor>(), green);
    EXPECT_EQ(model.data(model.index(1, ColCredor), Qt::BackgroundRole).value<QColor>(), pink);
    EXPECT_FALSE(model.data(model.index(0, ColId), Qt::BackgroundRole).isValid());   // the first column keeps its colour
    // The header text is compared exactly as the model spells it.
    EXPECT_EQ(model.headerData(ColVencimento, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Vencimeto"));

    // an installment never paid shows ",00" and is pink; empty text leaves the row alone
    EXPECT_EQ(paymentColour(QStringLiteral(",00")), pink);
    EXPECT_FALSE(paymentColour(QString()).isValid());

    // nothing found: no rows and ",00" totals
    const auto none = searchPayables(f.ctx, period("01/01/2030", "31/01/2030"));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->rows.isEmpty());
    EXPECT_EQ(formatMoney(none->launched), QStringLiteral(",00"));
}

TEST_F(PayablesSearchTest, ChecksStopTheSearchBeforeAnyQuery)
{
    struct Case {
        SearchParams params;
        const char *message, *focus;
    };
    SearchParams noEnd = period("01/01/2025", "");
    SearchParams badDate = period("01/01/2025", "31/13/2025");
    SearchParams noFicha;
    noFicha.mode = SearchMode::Ficha;
    SearchParams noBank;
    noBank.mode = SearchMode::Bank;
    noBank.agency = QStringLiteral("0001");
    // Each failed check shows a message and reports through the out-parameter which widget should
    // take focus. A missing or invalid end date points to edtAoDia, ficha mode without a ficha to
    // edtFicha, and bank mode with only an agency to edtBanco.
    const Case cases[] = {
        {noEnd, "Por genileza preencha pelo menos os campos períodos !", "edtAoDia"},
        {badDate, "Por genileza preencha pelo menos os campos períodos !", "edtAoDia"},
        {noFicha, "Favor informar o número da ficha !", "edtFicha"},
        {noBank, "Favor informar o banco !", "edtBanco"},
    };
    for (const Case &c : cases) {
        QString focus;
        // A failed check returns an empty optional, which the cases treat as stopping the search
        // before any query runs.
        EXPECT_FALSE(searchPayables(f.ctx, c.params, &focus));
        EXPECT_EQ(f.messages.last(), QString::fromUtf8(c.message));
        EXPECT_EQ(focus, QString::fromLatin1(c.focus));
    }
    // quotes and wildcards typed are plain values
    SearchParams quoted = period("01/01/2025", "31/12/2025");
    quoted.creditor = QStringLiteral("X') OR ('1'='1");
    const auto r = searchPayables(f.ctx, quoted);
    ASSERT_TRUE(r);
    // The typed text is compared as a creditor value, so no row matches even though the range
    // covers all of 2025.
    EXPECT_TRUE(r->rows.isEmpty());
}

TEST_F(PayablesTest, FichaPickerFindsByTheStartOfPlateOrModel)
{
    // Plates ABC1234 and ABD5678 start with AB, while XAB9999 only contains it. Models ARGO DRIVE
    // and ARGO_TREKKING both start with ARGO.
    addFicha(1, QStringLiteral("ABC1234"), QStringLiteral("ARGO DRIVE"), QStringLiteral("LIBERADO"));
    addFicha(2, QStringLiteral("ABD5678"), QStringLiteral("ONIX LT"), QStringLiteral("VENDIDO"));
    addFicha(3, QStringLiteral("XAB9999"), QStringLiteral("ARGO_TREKKING"), QStringLiteral("RESERVADO"));
    auto fichas = [](const std::optional<QList<PickedVehicle>> &found) {
        QList<int> out;
        if (found)
            for (const PickedVehicle &v : *found) out << v.ficha;
        return out;
    };
    // The second argument picks the model (true) or the plate (false). Lower-case "ab" still finds
    // plates 1 and 2, but not plate 3, where AB is not at the start.
    EXPECT_EQ(fichas(searchFichaVehicles(f.ctx, false, QStringLiteral("ab"))), (QList<int>{1, 2}));
    // "ABC-1" still finds ABC1234, so the dash does not block the match.
    EXPECT_EQ(fichas(searchFichaVehicles(f.ctx, false, QStringLiteral("ABC-1"))), QList<int>{1});
    EXPECT_EQ(fichas(searchFichaVehicles(f.ctx, true, QStringLiteral("ARGO"))), (QList<int>{1, 3}));
    // a typed wildcard matches itself only
    EXPECT_EQ(fichas(searchFichaVehicles(f.ctx, true, QStringLiteral("ARGO_"))), QList<int>{3});
    // "%" is taken as a plain character and matches no plate.
    EXPECT_EQ(fichas(searchFichaVehicles(f.ctx, false, QStringLiteral("%"))), QList<int>{});
    // Text of only spaces fails the check and returns no list at all, unlike a search that finds
    // nothing, which returns an empty list.
    EXPECT_FALSE(searchFichaVehicles(f.ctx, false, QStringLiteral("  ")));
    EXPECT_EQ(f.messages.last(), QStringLiteral("Favor preencher o campo parâmetro !"));
}
