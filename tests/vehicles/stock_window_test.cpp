// The stock list and deal sheet windows (offscreen): who may open a ficha,
// the one-row rule, creating from "Nova Ficha", and the seller's printout.

#include "tests/app/app_fixture.h"
#include "tests/fixtures/qt_application.h"
#include "tests/fixtures/report_output.h"
#include "vehicles/stock_model.h"
#include "vehicles/tfrm_estoque_local.h"
#include "vehicles/tfrm_ficha_auto.h"

#include <gtest/gtest.h>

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
