// The stock list and deal sheet windows (offscreen): who may open a ficha,
// the one-row rule, creating from "Nova Ficha", and the seller's printout.

#include "tests/app/app_fixture.h"
#include "tests/fixtures/qt_application.h"
#include "tests/fixtures/report_output.h"
#include "vehicles/stock_model.h"
#include "vehicles/tfrm_estoque_local.h"
#include "vehicles/tfrm_ficha_auto.h"
#include "vehicles/tfrm_veiculo.h"

#include <gtest/gtest.h>

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTableView>

using namespace zol;
using namespace zol::vehicles;

class StockWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::application();
        f.ctx.store = std::make_unique<data::Database>(f.storeDb.settings());
        f.addCompanyRow();
        f.ctx.session.companyId = 1;
        f.ctx.session.companyName = QStringLiteral("LOJA TESTE LTDA");
        f.ctx.config.programFolder = f.folder.path();
        f.sql(*f.ctx.store, QStringLiteral("insert into AUTOMOVEL (TAT_PLACA, TAT_MODELO) values ('ABC1234', 'GOL')"));
        f.sql(*f.ctx.store, QStringLiteral("insert into FICHA_AUTOMOVEL (TFA_ID, TFA_COD_EMPRESA, TFA_PLACA, TFA_STATUS_FICHA, "
                                           "TFA_GRUPO) values (7, 1, 'ABC1234', 'LIBERADO', 'VENDA')"));
    }
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets()) w->close();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    Tfrm_ficha_auto *openDealSheet()
    {
        QApplication::processEvents();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<Tfrm_ficha_auto *>(w); d && d->isVisible()) return d;
        return nullptr;
    }
    test::AppFixture f;
};

TEST_F(StockWindows, VisitorsOpenNoFichaFromAnyPath)
{
    f.ctx.session.levelName = QStringLiteral("VISITANTE");
    Tfrm_estoque_local list(f.ctx);
    list.findChild<QLineEdit *>(QStringLiteral("edtPalavraChave"))->setText(QStringLiteral("ABC1234"));
    list.findChild<QComboBox *>(QStringLiteral("cbObjeto"))->setCurrentText(QStringLiteral("PLACA"));
    list.searchKeyword();   // one row: the deal sheet would open at once
    EXPECT_EQ(list.model()->rowCount(), 1);
    EXPECT_EQ(openDealSheet(), nullptr);
    EXPECT_EQ(f.messages.last(), QStringLiteral("Sinto muito, você não tem permissão para acessar esta tela !"));
    f.messages.shown.clear();
    list.openSelected();    // a double-click
    list.newFicha();
    EXPECT_EQ(f.messages.shown.size(), 2);
    EXPECT_EQ(openDealSheet(), nullptr);
}

TEST_F(StockWindows, OneRowOpensTheDealSheetForCollaborators)
{
    f.ctx.session.levelName = QStringLiteral("COLABORADOR");
    Tfrm_estoque_local list(f.ctx);
    list.findChild<QLineEdit *>(QStringLiteral("edtPalavraChave"))->setText(QStringLiteral("ABC1234"));
    list.findChild<QComboBox *>(QStringLiteral("cbObjeto"))->setCurrentText(QStringLiteral("PLACA"));
    list.searchKeyword();
    Tfrm_ficha_auto *sheet = openDealSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->fichaNumber(), 7);
    EXPECT_EQ(sheet->plate(), QStringLiteral("ABC1234"));
    EXPECT_TRUE(sheet->findChild<QLineEdit *>(QStringLiteral("edtPlaca"))->isReadOnly());
    EXPECT_EQ(list.totalText(), QStringLiteral("Total de registros: 1"));
    // the list's close box stays green while the deal sheet is open
    EXPECT_TRUE(list.closeBox()->styleSheet().contains(QStringLiteral("#008000")));
    sheet->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(list.closeBox()->styleSheet().contains(QStringLiteral("#ff0000")));
}

TEST_F(StockWindows, NewFichaFromTheDealSheetAndThePlateCorrection)
{
    f.ctx.session.levelName = QStringLiteral("ADMINISTRADOR");
    StockSelection s;
    s.newFicha = true;
    Tfrm_ficha_auto sheet(f.ctx, s);
    EXPECT_FALSE(sheet.findChild<QWidget *>(QStringLiteral("sbVenda"))->isEnabled());
    sheet.findChild<QLineEdit *>(QStringLiteral("edtPlaca"))->setText(QStringLiteral("ABC1234"));
    sheet.lookUpPlate();
    EXPECT_EQ(sheet.findChild<QLineEdit *>(QStringLiteral("edtModelo"))->text(), QStringLiteral("GOL"));
    ASSERT_TRUE(sheet.save());   // no KM: warned, created
    EXPECT_EQ(f.messages.last(), QStringLiteral("Favor informar o Km, se não tiver informe depois !"));
    EXPECT_GT(sheet.fichaNumber(), 0);
    EXPECT_TRUE(sheet.findChild<QWidget *>(QStringLiteral("sbVenda"))->isEnabled());

    f.messages.textAnswers = {QStringLiteral(" xyz9876 ")};
    sheet.correctPlate();
    // an unknown plate opens the vehicle register on it
    QApplication::processEvents();
    bool registerOpen = false;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("Tfrm_veiculo") && w->isVisible()) registerOpen = true;
    EXPECT_TRUE(registerOpen);
    ASSERT_TRUE(sheet.save());
    DealSheetLogic logic(f.ctx);
    EXPECT_EQ(logic.load(sheet.fichaNumber())->plate, QStringLiteral("XYZ9876"));
}

TEST_F(StockWindows, SellersListPrintsItsRows)
{
    f.ctx.session.levelName = QStringLiteral("COLABORADOR");
    Tfrm_estoque_vendedor seller(f.ctx);
    StockListLogic logic(f.ctx);
    seller.showList(logic.sellerStockQuery());
    ASSERT_EQ(seller.model()->rowCount(), 1);
    EXPECT_EQ(seller.model()->header(1), QStringLiteral("Renavam"));
    const QString pdf = f.folder.filePath(QStringLiteral("lista.pdf"));
    EXPECT_EQ(seller.exportPdf(pdf), 1);
    const QString text = test::pdfPages(pdf).join(u'\f');
    EXPECT_TRUE(text.contains(QStringLiteral("GOL")));
    EXPECT_TRUE(text.contains(QStringLiteral("Total de registros: 1")));
    EXPECT_EQ(f.messages.last(), QStringLiteral("Logomarca não encontrada, contacte o suporte do ZOL !"));
}

namespace {
QDate storedReservation(test::AppFixture &f, qint64 ficha)
{
    data::Transaction t(*f.ctx.store);
    data::Query q(t, QStringLiteral("select TFA_DATA_RESERVA from FICHA_AUTOMOVEL where TFA_ID = :id"));
    q.bind(QStringLiteral("id"), ficha).exec();
    const QDate d = q.next() ? q.date(QStringLiteral("TFA_DATA_RESERVA")) : QDate();
    t.commit();
    return d;
}
} // namespace

// "Reservado até" typed wrong is reported with the focus on the box and
// nothing is written; an empty box clears the reservation.
TEST_F(StockWindows, ADateTypedWrongIsReportedAndNothingIsWritten)
{
    f.sql(*f.ctx.store, QStringLiteral("update FICHA_AUTOMOVEL set TFA_DATA_RESERVA = '2026-12-25' where TFA_ID = 7"));
    const struct {
        const char *typed;
        bool saved;
        QDate stored;
    } cases[] = {{"31/02/2026", false, QDate(2026, 12, 25)}, {"12/1", false, QDate(2026, 12, 25)},
                 {"99/99/9999", false, QDate(2026, 12, 25)}, {"20/12/2026", true, QDate(2026, 12, 20)},
                 {"", true, QDate()}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        StockSelection s;
        s.ficha = 7;
        Tfrm_ficha_auto sheet(f.ctx, s);
        sheet.show();
        sheet.activateWindow();
        auto *box = sheet.findChild<QLineEdit *>(QStringLiteral("edtReservado"));
        box->setText(QLatin1String(c.typed));
        f.messages.shown.clear();
        EXPECT_EQ(sheet.save(), c.saved);
        if (!c.saved) {
            EXPECT_EQ(f.messages.last(), QStringLiteral("Data inválida !"));
            EXPECT_TRUE(box->hasFocus() || QApplication::focusWidget() == box || !sheet.isActiveWindow());
        }
        EXPECT_EQ(storedReservation(f, 7), c.stored);
        if (c.saved) f.sql(*f.ctx.store, QStringLiteral("update FICHA_AUTOMOVEL set TFA_DATA_RESERVA = '2026-12-25' where TFA_ID = 7"));
    }
}

// A ficha deleted on another workstation: opening it, saving it or deleting
// it says "Ficha não encontrada !" and the window closes; nothing is written.
TEST_F(StockWindows, AFichaDeletedElsewhereIsReportedAndTheWindowCloses)
{
    StockSelection s;
    s.ficha = 7;
    {
        Tfrm_ficha_auto sheet(f.ctx, s);
        sheet.show();
        f.sql(*f.ctx.store, QStringLiteral("delete from FICHA_AUTOMOVEL where TFA_ID = 7"));
        EXPECT_FALSE(sheet.save());
        EXPECT_EQ(f.messages.last(), QStringLiteral("Ficha não encontrada !"));
        QApplication::processEvents();
        EXPECT_FALSE(sheet.isVisible());
        EXPECT_FALSE(DealSheetLogic(f.ctx).load(7).has_value());   // no row came back by the update
    }
    f.messages.shown.clear();
    Tfrm_ficha_auto opened(f.ctx, s);
    opened.show();
    EXPECT_EQ(f.messages.shown, QStringList{QStringLiteral("Ficha não encontrada !")});
    QApplication::processEvents();
    EXPECT_FALSE(opened.isVisible());
    EXPECT_FALSE(opened.save());   // the blank form writes nothing

    // deleting a ficha already gone
    DealSheetLogic logic(f.ctx);
    f.messages.confirmAnswers = {true};
    bool gone = false;
    EXPECT_FALSE(logic.remove(7, &gone));
    EXPECT_TRUE(gone);
    EXPECT_EQ(f.messages.last(), QStringLiteral("Ficha não encontrada !"));
}

// The plate box is the vehicle register's: both shapes, hyphen removed; the
// correction prompt refuses anything else with the register's message.
TEST_F(StockWindows, PlatesTakeBothShapesAndRefuseTheRest)
{
    StockSelection s;
    s.ficha = 7;
    Tfrm_ficha_auto sheet(f.ctx, s);
    const struct {
        const char *answer;
        const char *plate;   // what the ficha holds afterwards
        bool refused;
    } cases[] = {{"ABC12345", "ABC1234", true}, {"AB-12345", "ABC1234", true}, {"1234ABC", "ABC1234", true},
                 {"abc1d23", "ABC1D23", false}, {" xyz-9876 ", "XYZ9876", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        f.messages.textAnswers = {QLatin1String(c.answer)};
        f.messages.shown.clear();
        sheet.correctPlate();
        EXPECT_EQ(sheet.plate(), QLatin1String(c.plate));
        if (c.refused) EXPECT_EQ(f.messages.shown.value(1), QStringLiteral("Placa inválida ! Use o formato ABC-1234 ou ABC1D23."));
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("Tfrm_veiculo")) w->close();
    }
    ASSERT_TRUE(sheet.save());
    EXPECT_EQ(DealSheetLogic(f.ctx).load(7)->plate, QStringLiteral("XYZ9876"));

    // a new ficha with no valid plate is refused with the same message
    StockSelection n;
    n.newFicha = true;
    Tfrm_ficha_auto fresh(f.ctx, n);
    fresh.findChild<QLineEdit *>(QStringLiteral("edtPlaca"))->setText(QStringLiteral("ABC12"));
    EXPECT_FALSE(fresh.save());
    EXPECT_EQ(f.messages.last(), QStringLiteral("Placa inválida ! Use o formato ABC-1234 ou ABC1D23."));
}

// The vehicle register already open (from the menu) with a vehicle being
// typed: the deal sheet's unknown plate brings it forward without clearing
// it, and closing it hands the vehicle, plate included, to the deal sheet.
TEST_F(StockWindows, TheRegisterAlreadyOpenHandsItsVehicleBackToTheDealSheet)
{
    Tfrm_veiculo *reg = openVehicleWindow(f.ctx);
    auto *regPlate = reg->findChild<QLineEdit *>(QStringLiteral("edtPlaca"));
    regPlate->setText(QStringLiteral("XYZ-9876"));
    reg->loadPlate();
    auto *model = reg->findChild<QLineEdit *>(QStringLiteral("edtModelo"));
    model->setText(QStringLiteral("FUSCA 1300"));
    emit model->textEdited(model->text());   // as the user types it

    StockSelection n;
    n.newFicha = true;
    Tfrm_ficha_auto sheet(f.ctx, n);
    sheet.findChild<QLineEdit *>(QStringLiteral("edtPlaca"))->setText(QStringLiteral("DEF-5678"));
    sheet.lookUpPlate();
    int registers = 0;   // the same window, brought forward
    for (QWidget *w : QApplication::topLevelWidgets()) registers += w->objectName() == QLatin1String("Tfrm_veiculo");
    EXPECT_EQ(registers, 1);
    EXPECT_EQ(regPlate->text(), QStringLiteral("XYZ-9876"));
    EXPECT_EQ(reg->findChild<QLineEdit *>(QStringLiteral("edtModelo"))->text(), QStringLiteral("FUSCA 1300"));
    reg->close();
    EXPECT_EQ(sheet.plate(), QStringLiteral("XYZ9876"));
    EXPECT_EQ(sheet.findChild<QLineEdit *>(QStringLiteral("edtModelo"))->text(), QStringLiteral("FUSCA 1300"));

    // a registered vehicle comes back as stored
    sheet.findChild<QLineEdit *>(QStringLiteral("edtPlaca"))->setText(QStringLiteral("ABC-1234"));
    sheet.lookUpPlate();
    EXPECT_EQ(sheet.findChild<QLineEdit *>(QStringLiteral("edtModelo"))->text(), QStringLiteral("GOL"));
}

// A long list arrives in batches: the first rows are in the grid while the
// rest is read, and meanwhile nothing but the grid's scrolling takes input.
// Once every row is in, the list, its order and its count are the whole
// list's; a list that fails keeps the one shown before.
TEST_F(StockWindows, ALongListArrivesInBatchesAndOnlyTheGridScrollsMeanwhile)
{
    {
        data::Transaction t(*f.ctx.store);
        data::Query q(t, QStringLiteral("insert into FICHA_AUTOMOVEL (TFA_ID, TFA_COD_EMPRESA, TFA_PLACA, TFA_STATUS_FICHA, "
                                        "TFA_GRUPO) values (:id, 1, :placa, 'LIBERADO', 'VENDA')"));
        for (int i = 100; i < 100 + StockListLogic::kFirstBatch + 86; ++i)
            q.bind(QStringLiteral("id"), i).bind(QStringLiteral("placa"), QStringLiteral("QQQ%1").arg(i, 4, 10, QLatin1Char('0'))).exec();
        t.commit();
    }
    const int total = StockListLogic::kFirstBatch + 86 + 1;
    Tfrm_estoque_local list(f.ctx);
    list.show();
    auto *keyword = list.findChild<QLineEdit *>(QStringLiteral("edtPalavraChave"));
    QList<int> batches;
    QString labelMeanwhile;
    QObject::connect(list.model(), &QAbstractItemModel::rowsInserted, &list, [&](const QModelIndex &, int first, int last) {
        batches << last - first + 1;
        if (batches.size() > 1) return;
        labelMeanwhile = list.totalText();
        QKeyEvent typed(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("X"));
        QCoreApplication::sendEvent(keyword, &typed);   // eaten while the list loads
    });
    StockQuery byFicha;
    byFicha.orderKey = QStringLiteral("Ficha");
    list.showList(byFicha);
    EXPECT_EQ(batches, (QList<int>{StockListLogic::kFirstBatch, total - StockListLogic::kFirstBatch}));
    EXPECT_EQ(labelMeanwhile, QStringLiteral("Carregando fichas..."));
    EXPECT_TRUE(keyword->text().isEmpty());
    ASSERT_EQ(list.model()->rowCount(), total);
    EXPECT_EQ(list.model()->row(0)->ficha, 7);
    EXPECT_EQ(list.model()->row(total - 1)->ficha, 100 + total - 2);
    EXPECT_EQ(list.totalText(), QStringLiteral("Total de registros: %1").arg(total));
    // input works again once the list is in
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("X"));
    QCoreApplication::sendEvent(keyword, &typed);
    EXPECT_EQ(keyword->text(), QStringLiteral("X"));

    StockQuery broken;
    broken.conditions << QStringLiteral("NO_SUCH_COLUMN = 1");
    list.showList(broken);
    EXPECT_FALSE(f.messages.shown.isEmpty());
    EXPECT_EQ(list.model()->rowCount(), total);
    EXPECT_EQ(list.totalText(), QStringLiteral("Total de registros: %1").arg(total));
}
