// The follow-up of customers on real databases: the contact scheduler and
// its limits per origin, the contact list, record and statistics, the
// relationship centre's searches, the origin statistics, the wanted and
// offered vehicles and the last-purchase list.

#include "customers/contacts.h"
#include "customers/orders.h"
#include "customers/origin_stats.h"
#include "customers/relationship.h"
#include "customers/tfrm_contatos_estatistica.h"
#include "tests/customers/relationship_fixture.h"
#include "tests/fixtures/report_output.h"
#include "vehicles/last_purchase.h"

#include <gtest/gtest.h>

using namespace zol;
using namespace zol::customers;

namespace {

// Customer documents shared by the tests; kCida is also the buyer of a deal whose customer is
// never registered.
const QString kAna = QStringLiteral("52998224725");
const QString kBeto = QStringLiteral("11144477735");
const QString kCida = QStringLiteral("12345678909");

// Returns an empty string when nothing was shown, so a check after clearing messages fails visibly
// instead of reading a stale message.
QString lastMessage(const test::RelationshipFixture &f) { return f.messages.shown.isEmpty() ? QString() : f.messages.shown.last(); }

} // namespace

// Ana's latest deal is ficha 2 in 2016, which hides ficha 1 from 2014. Beto's two deals share the
// same latest day, so both are listed. Cida has a deal but no customer row, so it is dropped.
TEST(LastPurchase, ListsTheBuyersWhoseLatestPurchaseFellInTheYear)
{
    test::RelationshipFixture f;
    f.addCustomerWith(kAna, QStringLiteral("ANA"), QStringLiteral("AMIGO"));
    f.addCustomerWith(kBeto, QStringLiteral("BETO"), QStringLiteral("AMIGO"));
    f.addDeal(1, QStringLiteral("AAA1111"), QStringLiteral("GOL"), kAna, QDate(2014, 3, 10));
    f.addDeal(2, QStringLiteral("AAA2222"), QStringLiteral("FOX"), kAna, QDate(2016, 5, 20));
    f.addDeal(3, QStringLiteral("BBB1111"), QStringLiteral("UP"), kBeto, QDate(2016, 8, 1));
    f.addDeal(4, QStringLiteral("BBB2222"), QStringLiteral("UP"), kBeto, QDate(2016, 8, 1));   // same latest day
    f.addDeal(5, QStringLiteral("CCC1111"), QStringLiteral("POLO"), kCida, QDate(2016, 9, 1));  // buyer not registered
    vehicles::LastPurchaseLogic logic(f.ctx);

    // Because only each buyer's latest purchase counts, 2014 is empty even though Ana bought that
    // year, and 2015 has no deals at all.
    const struct {
        QString year;
        QStringList fichas;
    } cases[] = {
        {QStringLiteral("2016"), {QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}},
        {QStringLiteral("2014"), {}},
        {QStringLiteral("2015"), {}},
    };
    for (const auto &c : cases) {
        f.messages.shown.clear();
        const auto rows = logic.search(c.year);
        QStringList fichas;
        // An empty optional stands for no rows, so the collected list stays empty and matches the
        // expected empty case.
        if (rows)
            for (const auto &r : *rows) fichas << r.ficha;
        EXPECT_EQ(fichas, c.fichas) << c.year.toStdString();
        // Empty years must also show the "try another date" message.
        if (c.fichas.isEmpty()) {
            EXPECT_EQ(lastMessage(f), QStringLiteral("Não encontrei nenhum registro, tente outra data !"));
        }
    }
    // The rows are checked in the shown formats: the sale date as dd/MM/yyyy, the vehicle as
    // model, years, colour and fuel joined by two spaces, and the value with a dot for thousands
    // and a comma for decimals.
    const auto rows = logic.search(QStringLiteral("2016"));
    ASSERT_TRUE(rows);
    EXPECT_EQ((*rows)[0].name, QStringLiteral("ANA"));
    EXPECT_EQ((*rows)[0].saleDate, QStringLiteral("20/05/2016"));
    EXPECT_EQ((*rows)[0].vehicle, QStringLiteral("FOX  2019/2020  PRATA  FLEX"));
    EXPECT_EQ((*rows)[0].value, QStringLiteral("30.000,00"));

    // An empty year, two digits, a letter O in place of zero, and a quoted string are all refused
    // with the same message and give no rows.
    for (const QString &bad : {QString(), QStringLiteral("16"), QStringLiteral("2O16"), QStringLiteral("2016' or '1'='1")}) {
        f.messages.shown.clear();
        EXPECT_FALSE(logic.search(bad));
        EXPECT_EQ(lastMessage(f), QStringLiteral("Favor informar o ano para a pesquisa !"));
    }
}

TEST(LastPurchase, SchedulesOneContactPerCustomerWithTheYearTypedAtThatMoment)
{
    test::RelationshipFixture f;
    vehicles::LastPurchaseLogic logic(f.ctx);
    vehicles::LastPurchaseRow row;
    row.name = QStringLiteral("ANA");
    row.document = kAna;
    row.phone1 = QStringLiteral("1239210000");

    // no row chosen, or no date picked on the calendar: nothing is stored
    EXPECT_FALSE(logic.schedule(std::nullopt, QDate(2027, 1, 5), QStringLiteral("2016")));
    // An empty date is refused with the calendar message, and no contact is written.
    EXPECT_FALSE(logic.schedule(row, QDate(), QStringLiteral("2016")));
    EXPECT_EQ(lastMessage(f), QStringLiteral("Favor escolher a data do contato no calendário !"));
    EXPECT_EQ(f.contacts(), 0);

    // a relationship contact of the same customer does not block this origin
    f.addContact(kOriginRelationship, kAna, QStringLiteral("ANA"), QDate(2026, 12, 1));
    // The existing contact has the relationship origin, so it does not count against the
    // last-purchase limit and this first schedule succeeds.
    EXPECT_TRUE(logic.schedule(row, QDate(2027, 1, 5), QStringLiteral("2017")));
    EXPECT_EQ(lastMessage(f), QStringLiteral("Contato agendado com sucesso !"));
    // A second last-purchase contact for the same customer is refused even with a different date
    // and year.
    EXPECT_FALSE(logic.schedule(row, QDate(2027, 1, 6), QStringLiteral("2016")));
    EXPECT_EQ(lastMessage(f), QStringLiteral("Já existe contato agendado para este cliente !"));
    // The two rows are the relationship contact and the one last-purchase contact.
    EXPECT_EQ(f.contacts(), 2);

    // Only January 2027 is listed, which leaves out the relationship contact dated December 2026.
    const auto list = listContacts(f.ctx, QDate(2027, 1, 1), QDate(2027, 1, 31), false);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 1);
    // The description keeps the year typed at the first schedule, 2017, and not the year of the
    // refused attempt.
    EXPECT_EQ(list->at(0).description, QStringLiteral("A ULTIMA COMPRA FOI NO ANO DE 2017"));
    EXPECT_EQ(list->at(0).origin, QStringLiteral("ULTIMA COMPRA"));
    // The start date differs from the agenda day of 05/01/2027 that was passed in.
    EXPECT_EQ(list->at(0).start, QDate(2026, 12, 12));
    EXPECT_EQ(list->at(0).status, QString());   // new contacts are pending and open
    EXPECT_FALSE(list->at(0).closed);
}

TEST(LastPurchase, DetailHasSevenLinesPerReceipt)
{
    test::RelationshipFixture f;
    // A single cash receipt of 1234567.5, so its installment value equals the total.
    f.addReceipt(1, 7, QStringLiteral("DINHEIRO"), 1234567.5);
    // A financing receipt of 24000 in 24 installments, so each installment is 1000.
    f.addReceipt(2, 7, QStringLiteral("FINANCIAMENTO"), 24000, 24);
    int count = 0;
    const auto lines = vehicles::LastPurchaseLogic(f.ctx).detail(7, &count);
    ASSERT_TRUE(lines);
    EXPECT_EQ(count, 2);
    // Each receipt yields seven lines, so the second block starts at index 7. Its quantity and
    // installment value land at 10 and 11, matching 3 and 4 in the first block.
    ASSERT_EQ(lines->size(), 14);
    EXPECT_EQ(lines->at(0), QStringLiteral("Tipo de Recebimento : DINHEIRO"));
    // Amounts in the detail use a comma for thousands and a dot for decimals, unlike the
    // last-purchase list.
    EXPECT_EQ(lines->at(4), QStringLiteral("Valor da Parcela : R$ 1,234,567.50"));
    EXPECT_EQ(lines->at(11), QStringLiteral("Valor da Parcela : R$ 1,000.00"));
    EXPECT_EQ(lines->at(10), QStringLiteral("Quantidade de Parcelas : 24"));
    // The seventh line of each block is a separator of 124 dashes.
    EXPECT_EQ(lines->at(6), QString(124, u'-'));
    // Values below one come out without a leading zero.
    EXPECT_EQ(vehicles::LastPurchaseLogic::amountText(0.5), QStringLiteral(".50"));
}

TEST(Contacts, ListCountsStatusesAndKeepsOpenAndClosedApart)
{
    test::RelationshipFixture f;
    const QDate day(2026, 12, 12);
    // Ana's contact has an empty status, which counts as pending.
    f.addContact(kOriginRelationship, kAna, QStringLiteral("ANA"), day);
    f.addContact(kOriginLastPurchase, kBeto, QStringLiteral("BETO"), day, kStatusNegotiating);
    f.addContact(kOriginOrder, {}, QStringLiteral("CIDA"), day, kStatusLost);
    f.addContact(kOriginOrder, {}, QStringLiteral("DITO"), day, kStatusSold, true);
    f.addContact(kOriginRelationship, kCida, QStringLiteral("ELA"), day.addDays(1));   // outside the period

    // Open contacts on the day are Ana, Beto and Cida. Dito is left out because it is closed, and
    // Ela because her agenda is the next day.
    const auto open = listContacts(f.ctx, day, day, false);
    ASSERT_TRUE(open);
    ASSERT_EQ(open->size(), 3);
    ContactCounts counts;
    for (const Contact &c : *open) counts.add(c.status);
    EXPECT_EQ(counts.pending, 1);
    EXPECT_EQ(counts.negotiating, 1);
    EXPECT_EQ(counts.lost, 1);
    // A pending status gives an invalid colour, so the row keeps the window's own colour.
    EXPECT_FALSE(contactColour(open->at(0).status).isValid());   // pending: the window colour
    EXPECT_EQ(contactColour(kStatusNegotiating), QColor(50, 205, 50));
    EXPECT_EQ(contactColour(kStatusSold), QColor(32, 165, 218));
    EXPECT_EQ(contactColour(kStatusNotApproved), QColor(255, 191, 0));

    // Asking for closed contacts gives only Dito.
    const auto closed = listContacts(f.ctx, day, day, true);
    ASSERT_TRUE(closed);
    ASSERT_EQ(closed->size(), 1);
    EXPECT_EQ(closed->at(0).name, QStringLiteral("DITO"));
    // The status filter over two days keeps Cida and drops Ela, whose pending contact falls in the
    // wider period.
    const auto lost = listContacts(f.ctx, day, day.addDays(1), false, kStatusLost);
    ASSERT_TRUE(lost);
    ASSERT_EQ(lost->size(), 1);
    EXPECT_EQ(lost->at(0).name, QStringLiteral("CIDA"));
}

TEST(Contacts, RecordSavesTheLogAndStatusAndDeletes)
{
    test::RelationshipFixture f;
    const qint64 id = f.addContact(kOriginRelationship, kAna, QStringLiteral("ANA"), QDate(2026, 12, 12));
    // The text is trimmed and prefixed with the day as dd/MM/yyyy and a colon.
    EXPECT_EQ(appendToLog({}, QDate(2026, 12, 12), QStringLiteral("  ligou  ")), QStringLiteral("12/12/2026: ligou"));
    // A later entry goes on a new line after the existing log.
    EXPECT_EQ(appendToLog(QStringLiteral("12/12/2026: ligou"), QDate(2026, 12, 13), QStringLiteral("voltou")),
              QStringLiteral("12/12/2026: ligou\n13/12/2026: voltou"));

    auto c = loadContact(f.ctx, id);
    ASSERT_TRUE(c);
    // The contact was stored with no log, so the saved log holds only this entry.
    c->log = appendToLog(c->log, QDate(2026, 12, 12), QStringLiteral("quer troca"));
    c->status = kStatusNegotiating;
    c->agenda = QDate(2026, 12, 20);
    c->closed = true;
    ASSERT_TRUE(saveContact(f.ctx, *c));
    const auto back = loadContact(f.ctx, id);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->log, QStringLiteral("12/12/2026: quer troca"));
    EXPECT_EQ(back->status, kStatusNegotiating);
    EXPECT_EQ(back->agenda, QDate(2026, 12, 20));
    EXPECT_TRUE(back->closed);

    // After deletion the registry is empty. The unchanged copy in back is then used to show that
    // saving a missing contact fails.
    ASSERT_TRUE(deleteContact(f.ctx, id));
    EXPECT_EQ(f.contacts(), 0);
    // a contact deleted elsewhere is not saved as if it were there
    EXPECT_FALSE(saveContact(f.ctx, *back));
}

TEST(Contacts, StatisticsShareAndBars)
{
    ContactCounts counts;
    counts.pending = 3;
    counts.lost = 1;
    // There are always five bars; the labels place pending at index 0, concluded sale at 3 and
    // lost sale at 4.
    const QList<ContactBar> bars = contactBars(counts);
    ASSERT_EQ(bars.size(), 5);
    // With 3 pending out of 4, the share is 75%, the height is 75 and the top is 100 - 75 = 25.
    EXPECT_EQ(bars[0].label, QStringLiteral("3 Pendente:  = 75%"));
    EXPECT_EQ(bars[0].height, 75);
    EXPECT_EQ(bars[0].top, 25);
    // One lost out of 4 gives 25%, so the height is 25 and the top is 75.
    EXPECT_EQ(bars[4].label, QStringLiteral("1 Venda Perdida:  = 25%"));
    EXPECT_EQ(bars[4].height, 25);
    EXPECT_EQ(bars[4].top, 75);
    EXPECT_EQ(bars[1].height, 0);

    ContactCounts thirds;
    thirds.pending = 1;
    thirds.sold = 2;
    // One third shows as 33,33% and two thirds as 66,66%, so the label cuts to two decimals with a
    // comma.
    EXPECT_EQ(contactBars(thirds)[0].label, QStringLiteral("1 Pendente:  = 33,33%"));
    EXPECT_EQ(contactBars(thirds)[3].label, QStringLiteral("2 Venda Concluída:  = 66,66%"));
    // The height for 66.66% is 67, so heights are rounded while labels are cut.
    EXPECT_EQ(contactBars(thirds)[3].height, 67);

    // With no contacts at all, every bar is 0% and height 0 rather than failing on a zero total.
    for (const ContactBar &b : contactBars(ContactCounts{})) {
        EXPECT_EQ(b.percent, 0);
        EXPECT_EQ(b.height, 0);
        EXPECT_TRUE(b.label.endsWith(QStringLiteral(" = 0%")));
    }

    // The period text is printed as given.
    const auto printed = test::printToPdf(Tfrm_contatos_estatistica(QStringLiteral("01/12/2026"), QStringLiteral("12/12/2026"), counts));
    EXPECT_TRUE(printed.text().contains(QStringLiteral("Período de: 01/12/2026 à 12/12/2026")));
    EXPECT_TRUE(printed.text().simplified().contains(QStringLiteral("3 Pendente: = 75%")));   // the PDF text folds the double blank
}

TEST(Relationship, SearchesAndOneRelationshipContactPerCustomer)
{
    test::RelationshipFixture f;
    // Ana's name contains a percent sign, used to test how searches treat it.
    f.addCustomerWith(kAna, QStringLiteral("ANA 100%"), QStringLiteral("AMIGO"), {}, QStringLiteral("MEDICO"), QDate(2026, 3, 1));
    f.addCustomerWith(kBeto, QStringLiteral("BETO"), QStringLiteral("AMIGO"), {}, QStringLiteral("MEDICO"), QDate(2026, 6, 1));
    f.addCustomerWith(kCida, QStringLiteral("CIDA"), QString(), {}, QStringLiteral("ADVOGADO"));
    f.addDeal(1, QStringLiteral("AAA1111"), QStringLiteral("GOL"), kAna, QDate(2026, 4, 2), 30000, {}, QDate(2026, 4, 1));
    f.addReceipt(1, 1, QStringLiteral("DINHEIRO"), 30000);
    RelationshipLogic logic(f.ctx);
    auto names = [](const std::optional<QList<RelationshipCustomer>> &rows) {
        QStringList out;
        if (rows)
            for (const auto &r : *rows) out << r.name;
        return out;
    };
    RelationshipLogic::Field focus;
    // Both "100%" and a lone "%" find only Ana, so the percent sign is matched literally and not
    // as a wildcard.
    EXPECT_EQ(names(logic.byName(QStringLiteral("100%"))), QStringList{QStringLiteral("ANA 100%")});
    EXPECT_EQ(names(logic.byName(QStringLiteral("%"))), QStringList{QStringLiteral("ANA 100%")});
    // An empty name is refused, and the focus is pointed back at the name field.
    EXPECT_FALSE(logic.byName(QString(), &focus));
    EXPECT_EQ(focus, RelationshipLogic::Field::Name);
    EXPECT_EQ(lastMessage(f), QStringLiteral("Favor preencher o campo nome !"));
    // The period runs over the last-update date. Beto's 01/06 falls inside, Ana's 01/03 falls
    // outside, and Cida has no date.
    EXPECT_EQ(names(logic.byPeriod(QStringLiteral("01/05/2026"), QStringLiteral("30/06/2026"))), QStringList{QStringLiteral("BETO")});
    EXPECT_EQ(names(logic.byProfession(QStringLiteral("MEDICO"))), (QStringList{QStringLiteral("ANA 100%"), QStringLiteral("BETO")}));
    EXPECT_EQ(names(logic.byRange(QStringLiteral("2"), QString())), (QStringList{QStringLiteral("ANA 100%"), QStringLiteral("BETO")}));
    EXPECT_EQ(names(logic.byRange(QStringLiteral("5"), QStringLiteral("2"))), QStringList{QStringLiteral("CIDA")});
    // Ana bought ficha 1 on 01/04/2026 and sold it on 02/04/2026, and it has one receipt; these
    // arguments return only that ficha.
    const auto sales = logic.bySales(QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("2026"));
    ASSERT_TRUE(sales);
    ASSERT_EQ(sales->size(), 1);
    EXPECT_EQ(sales->at(0).ficha, 1);
    // A missing year is refused with its own message.
    EXPECT_FALSE(logic.bySales(QStringLiteral("3"), QStringLiteral("4"), QString()));
    EXPECT_EQ(lastMessage(f), QStringLiteral("Favor preencher o campo ano !"));

    // Ana's purchases show the vehicle in the same model, years, colour and fuel format as the
    // last-purchase list.
    const auto bought = logic.purchases(kAna);
    ASSERT_TRUE(bought);
    ASSERT_EQ(bought->size(), 1);
    EXPECT_EQ(bought->at(0).description, QStringLiteral("GOL  2019/2020  PRATA  FLEX"));
    EXPECT_EQ(logic.receipts(1)->size(), 1);

    NewContact c;
    c.origin = kOriginRelationship;
    c.document = kAna;
    c.name = QStringLiteral("ANA 100%");
    c.description = QStringLiteral("OFERECER TROCA");
    c.agenda = QDate(2026, 12, 20);
    EXPECT_TRUE(scheduleContact(f.ctx, c));
    f.sql(*f.ctx.registry, QStringLiteral("update Contato set tct_finaliza = 'S'"));   // closed still counts
    // The second relationship contact is refused even though the first is now closed, so the limit
    // counts closed contacts too.
    EXPECT_FALSE(scheduleContact(f.ctx, c));
    EXPECT_EQ(lastMessage(f), QStringLiteral("Já existe contato agendado para este cliente !"));
    EXPECT_EQ(f.contacts(), 1);

    // Ana's only deal is ficha 1, and its role reads back as VENDEU.
    const auto deals = readCustomerDeals(f.ctx, kAna);
    ASSERT_EQ(deals.size(), 1);
    EXPECT_EQ(deals[0].role, QStringLiteral("VENDEU"));
}

TEST(OriginStatistics, PeriodIsBoundAsDatesAndOriginsAreCounted)
{
    test::RelationshipFixture f;
    f.addCustomerWith(kAna, QStringLiteral("ANA"), QStringLiteral("INTERNET"));
    f.addCustomerWith(kBeto, QStringLiteral("BETO"), QString());
    f.addCustomerWith(kCida, QStringLiteral("CIDA"), QStringLiteral("FUNCIONARIO"));   // stored without the accent
    f.addDeal(1, QStringLiteral("AAA1111"), QStringLiteral("GOL"), kAna, QDate(2026, 4, 10));
    f.addDeal(2, QStringLiteral("AAA2222"), QStringLiteral("FOX"), kBeto, QDate(2026, 3, 5));
    f.addDeal(3, QStringLiteral("AAA3333"), QStringLiteral("UP"), kCida, QDate(2026, 5, 3));
    f.addDeal(4, QStringLiteral("AAA4444"), QStringLiteral("POLO"), kAna, QDate(2026, 5, 4));   // after the period
    f.addDeal(5, QStringLiteral("AAA5555"), QStringLiteral("JETTA"), kBeto, QDate());           // not sold

    // 05/03 to 03/05: day first, so March 5th to May 3rd
    const auto sales = originSales(f.ctx, QDate(2026, 3, 5), QDate(2026, 5, 3));
    ASSERT_TRUE(sales);
    ASSERT_EQ(sales->size(), 3);
    const QList<OriginCount> counts = countOrigins(*sales);
    // There is one entry for each known origin, 15 in all, whether or not it has sales.
    ASSERT_EQ(counts.size(), 15);
    // The label and the caption are separate texts, and the caption is spelled as shown.
    EXPECT_EQ(counts[4].label, QStringLiteral("Internet: "));
    EXPECT_EQ(counts[4].caption, QStringLiteral("Intenet"));
    EXPECT_EQ(counts[4].count, 1);
    // With Ana under Internet and Beto under no information, this count of 1 must be Cida's
    // FUNCIONARIO sale, matched despite the missing accent.
    EXPECT_EQ(counts[3].count, 1);
    EXPECT_EQ(counts[14].label, QStringLiteral("Sem informação no cadastro: "));
    EXPECT_EQ(counts[14].count, 1);
    int total = 0;
    for (const OriginCount &c : counts) total += c.count;
    // The totals add up to the three sales, so each sale lands in exactly one entry.
    EXPECT_EQ(total, 3);
}

TEST(Orders, ChecksInOrderAndSavingTwiceKeepsOneRow)
{
    test::RelationshipFixture f;
    OrderLogic logic(f.ctx);
    auto order = [](const QString &name, const QString &phone, const QString &wanted) {
        Order o;
        o.name = name;
        o.phone = phone;
        o.wanted = wanted;
        return o;
    };
    // Each refused order lacks exactly one field, checked in the order name, phone, then wanted
    // vehicle, with the matching message and focus.
    const struct {
        Order order;
        QString message;
        OrderLogic::Field field;
    } refused[] = {
        {order({}, QStringLiteral("11999990000"), QStringLiteral("GOL")), QStringLiteral("Favor informar o nome do cliente !"),
         OrderLogic::Field::Name},
        {order(QStringLiteral("ANA"), {}, QStringLiteral("GOL")), QStringLiteral("Favor informar o telefone do cliente !"),
         OrderLogic::Field::Phone},
        {order(QStringLiteral("ANA"), QStringLiteral("11999990000"), {}), QStringLiteral("Favor informar o veículo que procura !"),
         OrderLogic::Field::Wanted},
    };
    for (const auto &c : refused) {
        Order o = c.order;
        OrderLogic::Field focus;
        EXPECT_FALSE(logic.save(o, &focus));
        EXPECT_EQ(lastMessage(f), c.message);
        EXPECT_EQ(focus, c.field);
    }
    // None of the refused orders left a row behind.
    EXPECT_EQ(f.count(*f.ctx.registry, QStringLiteral("select count(*) from Pedido")), 0);

    Order o;
    o.name = QStringLiteral("ANA");
    o.phone = QStringLiteral("(11)99999-0000");
    o.offered = QStringLiteral("ONIX 2018");   // only the trade-in: accepted
    // A successful first save fills o.id; the second save reuses it.
    ASSERT_TRUE(logic.save(o));
    ASSERT_TRUE(o.id);
    o.wanted = QStringLiteral("GOL G5 2010");
    o.wantedValue = QStringLiteral("30.000,00");
    // Saving again with the id set updates the same row, so there is still only one order.
    ASSERT_TRUE(logic.save(o));
    EXPECT_EQ(f.count(*f.ctx.registry, QStringLiteral("select count(*) from Pedido")), 1);
    // The offered value was never set, so its column stays NULL.
    EXPECT_EQ(f.count(*f.ctx.registry, QStringLiteral("select count(*) from Pedido where tbp_oferta_vlr is null")), 1);
    const auto back = logic.load(*o.id);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->wantedValue, QStringLiteral("30.000,00"));
    EXPECT_EQ(back->offeredValue, QString());
    // A new order starts as PENDENTE and gets a registration date.
    EXPECT_EQ(back->status, QStringLiteral("PENDENTE"));
    EXPECT_TRUE(back->registered.isValid());
}

TEST(Orders, ListsFilterSchedulesAndMatch)
{
    test::RelationshipFixture f;
    OrderLogic logic(f.ctx);
    auto add = [&](const QString &name, const QString &phone, const QString &wanted, const QString &value, const QString &offered,
                   bool onOffer = true, bool closed = false) {
        Order o;
        o.name = name;
        o.phone = phone;
        o.wanted = wanted;
        o.wantedValue = value;
        o.offered = offered;
        o.putOnOffer = onOffer;
        o.closed = closed;
        EXPECT_TRUE(logic.save(o));
        return *o.id;
    };
    // Ana both wants a GOL and offers a GOL G4, so the cross match can pair her with herself.
    add(QStringLiteral("ANA"), QStringLiteral("1111"), QStringLiteral("GOL G5 2010"), QStringLiteral("30.000,00"), QStringLiteral("GOL G4"));
    add(QStringLiteral("BETO"), QStringLiteral("2222"), QStringLiteral("ONIX LT"), QStringLiteral("45.000,00"), {});
    // Cida's wanted vehicle has an apostrophe and a percent sign, and her offer is not put on
    // offer.
    add(QStringLiteral("CIDA"), QStringLiteral("3333"), QStringLiteral("D'AGOSTINO 100%"), {}, QStringLiteral("ONIX 2019"), false);
    add(QStringLiteral("DITO"), QStringLiteral("4444"), QStringLiteral("GOL"), {}, QStringLiteral("GOL 2015"), true, true);   // closed

    auto names = [&](OrderKind kind, const QString &vehicle, const QString &value) {
        QStringList out;
        if (const auto rows = logic.list(kind, vehicle, value))
            for (const auto &r : *rows) out << r.name;
        return out;
    };
    // Filtering by value matches only Ana's 30.000,00.
    EXPECT_EQ(names(OrderKind::Wanted, {}, QStringLiteral("30.000,00")), QStringList{QStringLiteral("ANA")});
    // A vehicle filter with an apostrophe still finds Cida.
    EXPECT_EQ(names(OrderKind::Wanted, QStringLiteral("D'AGOSTINO"), {}), QStringList{QStringLiteral("CIDA")});
    // Both "100%" and "%" find only Cida, so the percent sign is matched literally.
    EXPECT_EQ(names(OrderKind::Wanted, QStringLiteral("100%"), {}), QStringList{QStringLiteral("CIDA")});
    EXPECT_EQ(names(OrderKind::Wanted, QStringLiteral("%"), {}), QStringList{QStringLiteral("CIDA")});
    EXPECT_EQ(names(OrderKind::Offered, {}, {}), QStringList{QStringLiteral("ANA")});   // CIDA's offer is not on the list

    // "GOL" finds only Ana, because Dito's matching order is closed.
    const auto rows = logic.list(OrderKind::Wanted, QStringLiteral("GOL"), {});
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1);
    // No chosen row is refused before anything is written.
    EXPECT_FALSE(logic.schedule(OrderKind::Wanted, std::nullopt, QDate(2026, 12, 20)));
    EXPECT_EQ(lastMessage(f), QStringLiteral("Favor clicar na linha do cliente !"));
    EXPECT_EQ(f.contacts(), 0);
    // The same order customer may have two scheduled contacts; the third is refused, and the
    // message shows the count.
    EXPECT_TRUE(logic.schedule(OrderKind::Wanted, rows->at(0), QDate(2026, 12, 20)));
    EXPECT_TRUE(logic.schedule(OrderKind::Wanted, rows->at(0), QDate(2026, 12, 21)));
    EXPECT_FALSE(logic.schedule(OrderKind::Wanted, rows->at(0), QDate(2026, 12, 22)));
    EXPECT_EQ(lastMessage(f), QStringLiteral("Já existe 2 contato agendado para este cliente, verifique !"));
    EXPECT_EQ(f.contacts(), 2);
    // Only the contact for 20/12 falls on that day, and its description carries the wanted vehicle
    // and value.
    const auto listed = listContacts(f.ctx, QDate(2026, 12, 20), QDate(2026, 12, 20), false);
    ASSERT_TRUE(listed && listed->size() == 1);
    EXPECT_EQ(listed->at(0).description, QStringLiteral("Cliente PROCURA:  GOL G5 2010: 30.000,00"));
    // After scheduling, the order's status reads AGENDADO.
    EXPECT_EQ(logic.list(OrderKind::Wanted, QStringLiteral("GOL"), {})->at(0).status, QStringLiteral("AGENDADO"));

    // Each wanted vehicle is followed by the offers that match its first word, then a blank line.
    // Ana's GOL finds her own GOL G4 but not Dito's closed order. Beto's ONIX finds Cida's offer
    // even though it is not put on offer, and Cida's own search finds nothing, so she gets no
    // block.
    const auto lines = logic.crossMatch();
    ASSERT_TRUE(lines);
    const QStringList expected = {
        QStringLiteral("Suposto Comprador: ANA Fone: 1111 Veículo Desejado: GOL G5 2010"),
        QStringLiteral("---> Oferta: ANA Fone: 1111 Veículo Ofertado: GOL G4"),   // a person may match their own offer
        QString(),
        QStringLiteral("Suposto Comprador: BETO Fone: 2222 Veículo Desejado: ONIX LT"),
        QStringLiteral("---> Oferta: CIDA Fone: 3333 Veículo Ofertado: ONIX 2019"),
        QString(),
    };
    EXPECT_EQ(*lines, expected);
    // The key word is the text before the first space, or the whole text when there is no space.
    EXPECT_EQ(OrderLogic::keyWord(QStringLiteral("GOL G5 2010")), QStringLiteral("GOL"));
    EXPECT_EQ(OrderLogic::keyWord(QStringLiteral("ONIX")), QStringLiteral("ONIX"));
}
