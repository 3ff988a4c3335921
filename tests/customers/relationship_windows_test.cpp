// The follow-up windows offscreen: the contact list's opening search and
// counters, the contact record, the last-purchase list keeping its rows when
// a search finds nothing, the origin chart and its printing, the order list
// and the customer history handing a deal to the stock list.

#include "customers/tfrm_cliente_relacionamento.h"
#include "customers/tfrm_contatos.h"
#include "customers/tfrm_contatos_estatistica.h"
#include "customers/tfrm_historico_cliente_busca.h"
#include "customers/tfrm_origem_cliente.h"
#include "customers/tfrm_pedido.h"
#include "tests/customers/relationship_fixture.h"
#include "tests/fixtures/report_output.h"
#include "ui/grid.h"
#include "vehicles/tfrm_ultima_compra.h"

#include <gtest/gtest.h>

#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QRadioButton>

using namespace zol;
using namespace zol::customers;

namespace {

// Drives each follow-up window without showing it, against a RelationshipFixture that seeds
// customers, deals, receipts and contacts, records each message a window shows and answers
// confirmations from a list the test fills. Each test builds a window on the fixture's context and
// calls its search, select, schedule, save, remove or print methods in the order a user would. It
// then checks grid cells, labels, stored rows and the last message shown. Several checks depend on
// state a window keeps between calls: counters and rows kept from an earlier search, a picked row
// that a new search forgets, and a save that makes the next save an update. Reports are printed
// through a PDF helper so their text can be searched.
const QString kAna = QStringLiteral("52998224725");
const QString kBeto = QStringLiteral("11144477735");

// Looks a widget up by object name among the window's descendants. A missing name records a
// non-fatal failure, so the test goes on, and the lookup returns null.
template <class T>
T *child(QWidget &w, const char *name)
{
    T *c = w.findChild<T *>(QLatin1String(name));
    if (!c) ADD_FAILURE() << "no " << name;
    return c;
}

} // namespace

TEST(ContactListWindow, OpensOnTodayAndKeepsCountersWhenNothingIsFound)
{
    test::RelationshipFixture f;
    const QDate today(2026, 12, 12);
    // Both contacts are dated on the day the list's start box opens on, so the opening search
    // includes them.
    f.addContact(kOriginRelationship, kAna, QStringLiteral("ANA"), today);
    // An order contact with no document and the negotiating status. It is the row checked in
    // status column 6, painted green and counted as negotiating.
    f.addContact(kOriginOrder, {}, QStringLiteral("BETO"), today, kStatusNegotiating);
    Tfrm_contatos_listagem w(f.ctx);
    EXPECT_EQ(w.fromEdit()->text(), QStringLiteral("12/12/2026"));
    ASSERT_EQ(w.grid()->rowCount(), 2);
    EXPECT_EQ(w.grid()->cell(1, 6), kStatusNegotiating);
    EXPECT_EQ(w.grid()->item(1, 0)->background().color(), QColor(50, 205, 50));
    // One pending plus one negotiating: the contact added without a status counts as pending.
    EXPECT_EQ(w.shownCounts().pending, 1);
    EXPECT_EQ(w.shownCounts().negotiating, 1);

    // Filtering on closed contacts matches neither row, so the grid empties.
    w.closedButton()->setChecked(true);
    w.search();
    EXPECT_EQ(w.grid()->rowCount(), 0);
    EXPECT_EQ(w.shownCounts().pending, 1);   // kept from the previous search
    // With an empty grid, opening row 0 shows a prompt instead of opening a record.
    w.openRow(0);
    EXPECT_EQ(f.messages.shown.last(), QStringLiteral("Execute a pesquisa primeiro, depois de duplo click no registro desejado !"));

    // A blank start date stops the search with a message.
    w.fromEdit()->clear();
    w.search();
    EXPECT_EQ(f.messages.shown.last(), QStringLiteral("Favor informar a data inicial !"));

    // The report still carries the earlier counters: 1 negotiating out of 2 contacts prints as
    // 50%.
    const auto printed = test::printToPdf(*w.report());
    EXPECT_TRUE(printed.text().simplified().contains(QStringLiteral("1 Em Negociação: = 50%")));
}

TEST(ContactRecordWindow, LogsSavesAndDeletesAfterConfirmation)
{
    test::RelationshipFixture f;
    f.addCustomerWith(kAna, QStringLiteral("ANA"), QStringLiteral("AMIGO"));
    // A deal on the customer's document gives the record one row in its vehicle grid.
    f.addDeal(1, QStringLiteral("AAA1111"), QStringLiteral("GOL"), kAna, QDate(2026, 4, 2));
    const qint64 id = f.addContact(kOriginRelationship, kAna, QStringLiteral("ANA"), QDate(2026, 12, 12));
    int changed = 0;
    {
        // The callback counts the changes the record reports. Each window lives in its own block,
        // so it is gone before the stored contact is reloaded.
        Tfrm_contatos w(f.ctx, id, [&] { ++changed; });
        ASSERT_TRUE(w.loaded());
        ASSERT_EQ(child<ui::Grid>(w, "sgVeiculos")->rowCount(), 1);
        EXPECT_EQ(child<ui::Grid>(w, "sgVeiculos")->cell(0, 3), QStringLiteral("GOL 2019/2020 - PRATA - FLEX - "));
        child<QLineEdit>(w, "edtNovaMensagem")->setText(QStringLiteral("ligar à tarde"));
        // Recording appends the typed text, prefixed with the day and a colon, to the log, as the
        // reloaded log below shows.
        w.recordMessage();
        EXPECT_TRUE(child<QLineEdit>(w, "edtNovaMensagem")->text().isEmpty());
        w.pickDate(QDate(2026, 12, 30));
        child<QComboBox>(w, "cbStatus")->setCurrentText(kStatusNotApproved);
        ASSERT_TRUE(w.save());
    }
    // Read back from storage, so the checks see what save wrote rather than what the window holds.
    const auto back = loadContact(f.ctx, id);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->log, QStringLiteral("12/12/2026: ligar à tarde"));
    EXPECT_EQ(back->agenda, QDate(2026, 12, 30));
    EXPECT_EQ(back->status, kStatusNotApproved);
    {
        Tfrm_contatos w(f.ctx, id, [&] { ++changed; });
        // The first confirmation is answered No, so nothing is deleted. The second answer is Yes.
        f.messages.confirmAnswers.push_back(false);
        w.remove();
        EXPECT_EQ(f.contacts(), 1);
        f.messages.confirmAnswers.push_back(true);
        w.remove();
        EXPECT_EQ(f.contacts(), 0);
        EXPECT_EQ(changed, 1);
    }
}

TEST(LastPurchaseWindow, KeepsTheListWhenNothingIsFoundAndForgetsTheRowOnANewSearch)
{
    test::RelationshipFixture f;
    f.addCustomerWith(kAna, QStringLiteral("ANA"), QStringLiteral("AMIGO"), QStringLiteral("1239210000"));
    f.addDeal(1, QStringLiteral("AAA1111"), QStringLiteral("GOL"), kAna, QDate(2016, 4, 2));
    // One receipt on deal 1, which the detail window later reports as its single payment.
    f.addReceipt(1, 1, QStringLiteral("DINHEIRO"), 30000);
    vehicles::Tfrm_ultima_compra w(f.ctx);
    w.yearBox()->setText(QStringLiteral("2016"));
    w.search();
    ASSERT_EQ(w.grid()->rowCount(), 1);
    EXPECT_EQ(w.totalLabel()->text(), QStringLiteral("Total de registros: 1"));

    // A year with no purchases shows a message but leaves the earlier row and total in place.
    w.yearBox()->setText(QStringLiteral("2015"));
    w.search();
    EXPECT_EQ(f.messages.shown.last(), QStringLiteral("Não encontrei nenhum registro, tente outra data !"));
    EXPECT_EQ(w.grid()->rowCount(), 1);
    EXPECT_EQ(w.totalLabel()->text(), QStringLiteral("Total de registros: 1"));

    // the row must be picked before anything acts on it
    w.pickDate(QDate(2027, 1, 10));
    // No row is picked yet, so scheduling stores no contact.
    w.schedule();
    EXPECT_EQ(f.contacts(), 0);
    w.selectRow(0);
    w.schedule();
    EXPECT_EQ(f.contacts(), 1);
    // The fresh search drops the picked row, so the next schedule neither stores a contact nor
    // shows any message.
    w.yearBox()->setText(QStringLiteral("2016"));
    w.search();
    f.messages.shown.clear();
    w.schedule();
    EXPECT_TRUE(f.messages.shown.isEmpty());

    const auto printed = test::printToPdf(*w.report());
    const QString text = printed.text();
    EXPECT_TRUE(text.contains(QStringLiteral("Relatório de Venda")));
    EXPECT_TRUE(text.contains(QStringLiteral("Última compra efetuada em: 2016")));
    // The column heading is printed before the customer's row.
    EXPECT_LT(text.indexOf(QStringLiteral("Nome")), text.indexOf(QStringLiteral("ANA")));
    EXPECT_TRUE(text.contains(QStringLiteral("Total de registros: 1")));

    vehicles::Tfrm_ultima_compra_det detail(f.ctx, 1);
    EXPECT_EQ(detail.group()->title(), QStringLiteral("Forma de Pagamento - Total de ações: 1 - Ficha : 1"));
    EXPECT_EQ(detail.memo()->toPlainText().split(u'\n').size(), 7);
}

TEST(OriginWindow, ChartLabelsAndPrinting)
{
    test::RelationshipFixture f;
    f.addCustomerWith(kAna, QStringLiteral("ANA"), QStringLiteral("AMIGO"));
    // A customer with an empty origin falls into the last bucket, the one for missing information.
    f.addCustomerWith(kBeto, QStringLiteral("BETO"), QString());
    f.addDeal(1, QStringLiteral("AAA1111"), QStringLiteral("GOL"), kAna, QDate(2026, 4, 2));
    f.addDeal(2, QStringLiteral("AAA2222"), QStringLiteral("FOX"), kAna, QDate(2026, 4, 3));
    f.addDeal(3, QStringLiteral("AAA3333"), QStringLiteral("UP"), kBeto, QDate(2026, 4, 4));
    Tfrm_origem_cliente w(f.ctx);
    w.search();
    // Without a period, the search stops on a message.
    EXPECT_EQ(f.messages.shown.last(), QStringLiteral("Favor digitar o período !"));
    w.fromEdit()->setText(QStringLiteral("01/04/2026"));
    w.toEdit()->setText(QStringLiteral("30/04/2026"));
    w.search();
    EXPECT_EQ(w.grid()->rowCount(), 3);
    // One customer with two deals gives a count of 2, so the labels count deals, not customers.
    EXPECT_EQ(w.originLabel(0)->text(), QStringLiteral("Amigo: 2"));
    EXPECT_FALSE(w.originLabel(0)->isHidden());
    // Origins with no deals have their labels hidden.
    EXPECT_TRUE(w.originLabel(1)->isHidden());
    EXPECT_EQ(w.originLabel(14)->text(), QStringLiteral("Sem informação no cadastro: 1"));
    auto *series = qobject_cast<QBarSeries *>(w.chart()->series().value(0));
    ASSERT_TRUE(series);
    // Fifteen bar sets, one per origin in label order, with index 14 kept for the missing origin.
    ASSERT_EQ(series->count(), 15);
    EXPECT_EQ(series->barSets()[0]->label(), QStringLiteral("Amigo"));
    EXPECT_EQ(series->barSets()[0]->at(0), 2);
    EXPECT_EQ(series->barSets()[14]->label(), QStringLiteral("Sem Inf."));
    EXPECT_EQ(series->barSets()[14]->at(0), 1);
    // Colours are fixed per index, so index 2 keeps its colour even with no deals.
    EXPECT_EQ(series->barSets()[2]->color(), QColor(0, 0, 128));

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("origem.pdf"));
    int asked = 0;
    // The hook receives the printer before printing. Returning false cancels the print, so the
    // first call writes no file.
    w.askPrinter = [&](QPrinter &printer) {
        ++asked;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return asked > 1;   // cancelled the first time
    };
    w.print();
    EXPECT_FALSE(QFile::exists(pdf));
    w.print();
    EXPECT_TRUE(QFile::exists(pdf));
    // A size above 1000 bytes shows more than an empty file was written.
    EXPECT_GT(QFile(pdf).size(), 1000);
}

TEST(OrderWindows, FormSavesOnceThenUpdatesAndTheListSchedulesThePickedRow)
{
    test::RelationshipFixture f;
    {
        Tfrm_pedido form(f.ctx, std::nullopt);
        child<QLineEdit>(form, "edtNome")->setText(QStringLiteral("ANA"));
        child<QLineEdit>(form, "edtTelefone")->setText(QStringLiteral("11999990000"));
        child<QLineEdit>(form, "edtProcura")->setText(QStringLiteral("ONIX LT"));
        // The second save on the same form updates the row the first one inserted, leaving one
        // order.
        ASSERT_TRUE(form.save());
        ASSERT_TRUE(form.save());
        EXPECT_EQ(f.count(*f.ctx.registry, QStringLiteral("select count(*) from Pedido")), 1);
        // A form built without an id has nothing stored, so remove has no row to delete.
        Tfrm_pedido empty(f.ctx, std::nullopt);
        child<QLineEdit>(empty, "edtNome")->setText(QStringLiteral("X"));
        empty.remove();   // only clears
        EXPECT_TRUE(child<QLineEdit>(empty, "edtNome")->text().isEmpty());
    }
    Tfrm_pedido_listagem list(f.ctx);
    // Scheduling before any search or pick only shows the prompt.
    list.schedule();
    EXPECT_EQ(f.messages.shown.last(), QStringLiteral("Favor clicar na linha do cliente !"));
    list.search();
    ASSERT_EQ(list.grid()->rowCount(), 1);
    EXPECT_EQ(list.grid()->cell(0, 4), QStringLiteral("ONIX LT"));
    // Column 6 of a new order is painted green.
    EXPECT_EQ(list.grid()->item(0, 6)->background().color(), QColor(50, 205, 50));
    list.selectRow(0);
    list.schedule();
    EXPECT_EQ(f.messages.shown.last(), QStringLiteral("Contato agendado com sucesso !"));
    list.search();   // forgets the row
    list.schedule();
    EXPECT_EQ(f.messages.shown.last(), QStringLiteral("Favor clicar na linha do cliente !"));
    // The reloaded row shows the scheduled order's new status.
    EXPECT_EQ(list.grid()->cell(0, 6), QStringLiteral("AGENDADO"));
    const auto shown = f.messages.shown.size();
    list.crossMatch();   // a wish without a matching offer: an empty memo, no message
    EXPECT_EQ(f.messages.shown.size(), shown);
    EXPECT_TRUE(list.memo()->toPlainText().isEmpty());
}

TEST(HistoryWindow, HandsThePickedDealBack)
{
    test::RelationshipFixture f;
    f.addCustomerWith(kAna, QStringLiteral("ANA"), QStringLiteral("AMIGO"));
    // The customer appears in both deals, in different argument positions, so the history lists
    // one deal as COMPROU and the other as VENDEU.
    f.addDeal(1, QStringLiteral("AAA1111"), QStringLiteral("GOL"), kBeto, QDate(2026, 4, 2), 30000, kAna, QDate(2026, 3, 1));
    f.addDeal(2, QStringLiteral("AAA2222"), QStringLiteral("FOX"), kAna, QDate(2026, 5, 2));
    qint64 picked = 0;
    Tfrm_historico_cliente_busca w(f.ctx, [&](qint64 ficha) { picked = ficha; });
    // A partial name finds the one customer.
    w.searchBox()->setText(QStringLiteral("AN"));
    w.search();
    ASSERT_EQ(w.customers()->rowCount(), 1);
    w.showDeals(0);
    ASSERT_EQ(w.deals()->rowCount(), 2);
    EXPECT_EQ(w.deals()->cell(0, 3), QStringLiteral("COMPROU"));
    EXPECT_EQ(w.deals()->cell(1, 3), QStringLiteral("VENDEU"));
    EXPECT_EQ(w.deals()->cell(1, 2), QStringLiteral("FOX 2019/2020"));
    // Picking row 1 hands that row's deal number, 2, to the callback.
    w.pickDeal(1);
    EXPECT_EQ(picked, 2);
}

TEST(RelationshipWindow, SchedulesOnlyForAPickedCustomer)
{
    test::RelationshipFixture f;
    f.addCustomerWith(kAna, QStringLiteral("ANA"), QStringLiteral("AMIGO"));
    Tfrm_cliente_relacionamento w(f.ctx);
    child<QLineEdit>(w, "edtNome")->setText(QStringLiteral("ANA"));
    w.searchByName();
    ASSERT_EQ(w.customers()->rowCount(), 1);
    EXPECT_EQ(w.totalLabel()->text(), QStringLiteral("Total de Registros: 1"));
    // The customer listed by the name search does not count as picked yet.
    w.schedule();
    EXPECT_EQ(f.messages.shown.last(), QStringLiteral("Favor clicar na linha do cliente !"));
    // Opening row 0's purchases picks the customer even though none are found.
    w.showPurchases(0);
    EXPECT_EQ(f.messages.shown.last(), QStringLiteral("Não encontrei nenhum registro !"));
    // A picked customer still needs a message before a contact is stored.
    w.schedule();
    EXPECT_EQ(f.messages.shown.last(), QStringLiteral("Favor preencher o campo mensagem !"));
    child<QLineEdit>(w, "edtMensagem")->setText(QStringLiteral("LIGAR"));
    w.schedule();
    EXPECT_EQ(f.messages.shown.last(), QStringLiteral("Contato agendado com sucesso !"));
    EXPECT_EQ(f.contacts(), 1);
}
