// The vehicle windows, offscreen: what the boxes show, what the buttons do
// and what the pickers hand back.

#include "app/tfrm_principal.h"
#include "tests/vehicles/vehicles_fixture.h"
#include "ui/grid.h"
#include "ui/input_edits.h"
#include "vehicles/tfrm_automovel_acessorio.h"
#include "vehicles/tfrm_busca_placa.h"
#include "vehicles/tfrm_busca_veiculo.h"
#include "vehicles/tfrm_ncm.h"
#include "vehicles/tfrm_veiculo.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

using namespace zol;
using namespace zol::vehicles;
using zol::test::VehiclesTest;

namespace {
// EXPECT rather than ASSERT: a missing child is recorded with its object name, and the test goes
// on with the null pointer it returns.
template <class T>
T *child(QWidget &w, const char *name)
{
    T *c = w.findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}
} // namespace

// Two vehicles are saved. The second one's make, FORD, has no row in fp_marca, which the second
// window below runs into.
TEST_F(VehiclesTest, VehicleWindowLoadsCorrectsAndHandsTheVehicleBack)
{
    addFipeRows();
    VehicleLogic logic(f.ctx);
    ASSERT_EQ(logic.save(gol()), VehicleLogic::Saved::Inserted);
    VehicleRecord ford = gol(QStringLiteral("XYZ9876"));
    ford.make = QStringLiteral("FORD");
    ASSERT_EQ(logic.save(ford), VehicleLogic::Saved::Inserted);

    std::optional<VehicleRecord> handedBack;
    // The plate is given without its hyphen; the box shows it with one, and the record handed back
    // has it without.
    auto *w = new Tfrm_veiculo(f.ctx, QStringLiteral("ABC1234"), [&](const VehicleRecord &v) { handedBack = v; });
    // WA_DeleteOnClose frees the window when sbSalvar closes it; processEvents below lets the
    // close and the handback happen.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    EXPECT_TRUE(w->isRegistered());
    EXPECT_EQ(child<QComboBox>(*w, "cbMarca")->currentText(), QStringLiteral("VOLKSWAGEN"));
    EXPECT_EQ(child<QLineEdit>(*w, "edtPlaca")->text(), QStringLiteral("ABC-1234"));
    auto *fipeModel = child<QComboBox>(*w, "cbModeloFipe");
    EXPECT_EQ(fipeModel->currentText(), QStringLiteral("GOL 1.0"));
    // gol() has model year 2020, and among make 1's models only GOL 1.0 and POLO TSI have 2020
    // rows (UP! 1.0 has only 2019), hence 2.
    EXPECT_EQ(fipeModel->count(), 2);   // the 2020 models of the make
    EXPECT_TRUE(child<QPushButton>(*w, "sbAcessorios")->isEnabled());
    child<QPushButton>(*w, "sbVerFipe")->click();
    EXPECT_EQ(child<QLineEdit>(*w, "edtCodFipe")->text(), QStringLiteral("005340-6"));
    // The 2020 FLEX row of model 10 is 45678, shown in Brazilian format.
    EXPECT_EQ(child<QLineEdit>(*w, "edtValorFipe")->text(), QStringLiteral("45.678,00"));

    child<QComboBox>(*w, "cbCor")->setCurrentText(QStringLiteral("AZUL"));
    child<QPushButton>(*w, "sbSalvar")->click();   // saves and closes
    QCoreApplication::processEvents();
    ASSERT_TRUE(handedBack);
    EXPECT_EQ(handedBack->colour, QStringLiteral("AZUL"));
    EXPECT_EQ(handedBack->plate, QStringLiteral("ABC1234"));
    EXPECT_EQ(logic.load(QStringLiteral("ABC1234"))->colour, QStringLiteral("AZUL"));
    // A successful save shows no message; any message that did appear is printed with the failure.
    EXPECT_TRUE(f.messages.shown.isEmpty()) << f.messages.last().toStdString();

    // a make missing from the price table; then a plate that is new
    Tfrm_veiculo other(f.ctx, QStringLiteral("xyz9876"));
    // The plate is given in lower case; FORD is missing from the price table, so the make is
    // reported and left unselected.
    EXPECT_EQ(f.messages.last(), QStringLiteral("Favor corrigir a marca do veículo !"));
    EXPECT_EQ(child<QComboBox>(other, "cbMarca")->currentIndex(), -1);
    // The other fields still load from the record stored for that plate.
    EXPECT_EQ(child<QLineEdit>(other, "edtChassi")->text(), QStringLiteral("9BWAB45U0KT123456"));
    // A plate with no record clears the loaded fields and disables the accessories button.
    other.setPlate(QStringLiteral("ABC1D23"));
    EXPECT_FALSE(other.isRegistered());
    EXPECT_TRUE(child<QLineEdit>(other, "edtChassi")->text().isEmpty());
    EXPECT_FALSE(child<QPushButton>(other, "sbAcessorios")->isEnabled());
}

TEST_F(VehiclesTest, PickersHandBackWhatWasChosen)
{
    QStringList codes;
    {
        // With the NCM table empty, transfer has no row to hand over and the callback is never
        // called.
        Tfrm_ncm empty(f.ctx, [&](const QString &code) { codes << code; });
        empty.transfer();   // nothing to hand over
    }
    EXPECT_TRUE(codes.isEmpty());
    f.sql(*f.ctx.registry, QStringLiteral("insert into NCM (TMC_CODIGO, TMC_DESCRICAO) values ('87032100', 'A'), ('87032310', 'B')"));
    Tfrm_ncm picker(f.ctx, [&](const QString &code) { codes << code; });
    ASSERT_EQ(picker.grid()->rowCount(), 2);
    // Row 1 is the second code, 87032310.
    picker.grid()->selectRow(1);
    picker.transfer();
    EXPECT_EQ(codes, QStringList{QStringLiteral("87032310")});

    VehicleLogic logic(f.ctx);
    ASSERT_EQ(logic.save(gol(QStringLiteral("ABC1234"))), VehicleLogic::Saved::Inserted);
    ASSERT_EQ(logic.save(gol(QStringLiteral("ABC1D23"))), VehicleLogic::Saved::Inserted);
    QString plate;
    Tfrm_busca_veiculo search(f.ctx, [&](const QString &p) { plate = p; });
    EXPECT_EQ(search.grid()->rowCount(), 2);
    EXPECT_EQ(search.grid()->cell(0, 0), QStringLiteral("ABC-1234"));
    // The filter ignores case and matches part of the plate: "abc1d" leaves only ABC1D23.
    search.searchBox()->setText(QStringLiteral("abc1d"));
    ASSERT_EQ(search.grid()->rowCount(), 1);
    search.choose(0);
    EXPECT_EQ(plate, QStringLiteral("ABC1D23"));

    // The fichas are inserted as 9 and then 4.
    for (int id : {9, 4})
        f.sql(*f.ctx.store, QStringLiteral("insert into FICHA_AUTOMOVEL (TFA_ID, TFA_PLACA, TFA_STATUS_FICHA) values (:id, 'ABC1D23', "
                                           "'LIBERADO')"),
              {{QStringLiteral("id"), id}});
    qint64 ficha = 0;
    Tfrm_busca_placa fichas(f.ctx, QStringLiteral("ABC1D23"), [&](qint64 id) { ficha = id; });
    EXPECT_EQ(fichas.totalText(), QStringLiteral("Total de Registros: 2"));
    // Row 1 is ficha 9, so the list comes ordered by number (4, 9), not by order of insertion.
    fichas.choose(1);
    EXPECT_EQ(ficha, 9);
}

TEST_F(VehiclesTest, AccessoriesWindowTakesPicturesAndPostsThem)
{
    ASSERT_EQ(VehicleLogic(f.ctx).save(gol(QStringLiteral("ABC1D23"))), VehicleLogic::Saved::Inserted);
    QTemporaryDir source;
    const QString photo = QDir(source.path()).filePath(QStringLiteral("frente.jpg"));
    // A 640 × 480 JPEG to load into the frente slot.
    QImage(640, 480, QImage::Format_RGB32).save(photo, "JPG");

    Tfrm_automovel_acessorio w(f.ctx, QStringLiteral("ABC1D23"));
    for (const Accessory &a : kAccessories) {
        auto *box = w.findChild<QCheckBox *>(QStringLiteral("CheckBox%1").arg(a.number));
        ASSERT_NE(box, nullptr) << a.number;
        EXPECT_EQ(box->text(), QString::fromUtf8(a.caption));
    }
    EXPECT_EQ(w.checkBox(5)->text(), QStringLiteral("AR CONDICIONADO  DIGITAL"));
    // Checking 14, 20 and 26 and saving builds the web accessory text checked below.
    for (int n : {14, 20, 26}) w.checkBox(n)->setChecked(true);
    child<QLineEdit>(w, "edtPreco")->setText(QStringLiteral("52.000,00"));
    child<QPushButton>(w, "sbSalvar")->click();
    EXPECT_EQ(child<QPlainTextEdit>(w, "mmDescAcesNet")->toPlainText(),
              QStringLiteral("PILOTO AUTOMATICO, FAROL DE NEBLINA, CONTROLE AUTOMATICO DE VELOCIDADE."));

    // Three answers, one per button below: the photo, a cancel (empty) and a file that does not
    // exist.
    files.answers = {{photo}, {}, {source.path() + QStringLiteral("/nao_existe.jpg")}};
    child<QPushButton>(w, "sbFrente")->click();
    EXPECT_EQ(w.pictureFile(PictureSide::Frente),
              QDir(f.ctx.config.writableFolder()).filePath(QStringLiteral("Fotos/frente_ABC1D23.JPG")));
    // The 4:3 photo is shown at 400 × 300, the size of the stored pictures.
    EXPECT_EQ(w.shownPicture(PictureSide::Frente).size(), QSize(400, 300));
    child<QPushButton>(w, "sbMotor")->click();   // cancelled
    EXPECT_TRUE(w.pictureFile(PictureSide::Motor).isEmpty());
    child<QPushButton>(w, "sbPainel")->click();
    EXPECT_EQ(f.messages.last(), QStringLiteral("Erro ao carregar imagem"));
    // Each button asked once, including the cancelled and the failed one.
    EXPECT_EQ(files.questions.size(), 3);
    EXPECT_TRUE(files.questions[0].filter.startsWith(QStringLiteral("Arquivo de Imagem JPEG (*.jpg")));

    child<QComboBox>(w, "cbEnviarFotos")->setCurrentText(QStringLiteral("SIM"));
    child<QPushButton>(w, "sbPostar")->click();
    EXPECT_EQ(f.messages.last(), QStringLiteral("Dados inseridos com sucesso no site !"));
    // Posted with pictures: frente is stored, motor stays null because it was cancelled, and
    // accessory 26 is '1'.
    EXPECT_EQ(value(*f.ctx.registry, QStringLiteral("select count(*) from Site_Veiculos where TAT_FOTO_FRENTE is not null and "
                                                    "TAT_FOTO_MOTOR is null and TAT_ACESSORIO26 = '1'")),
              QStringLiteral("1"));

    Tfrm_automovel_acessorio again(f.ctx, QStringLiteral("ABC1D23"));
    // A window reopened on the same plate shows no pictures until sbVerImagens loads them.
    EXPECT_TRUE(again.shownPicture(PictureSide::Frente).isNull());
    child<QPushButton>(again, "sbVerImagens")->click();
    EXPECT_EQ(again.shownPicture(PictureSide::Frente).size(), QSize(400, 300));
    EXPECT_TRUE(again.shownPicture(PictureSide::Motor).isNull());
    EXPECT_EQ(child<QLineEdit>(again, "edtPreco")->text(), QStringLiteral("52.000,00"));
}

TEST_F(VehiclesTest, MenuEntryVeiculoOpensTheVehicleRegister)
{
    app::Tfrm_principal main(f.ctx);
    // Index 8 of the main menu is the Veículo entry.
    main.selectIndex(8);
    ASSERT_TRUE(main.acessarIsEnabled());
    main.acessar();
    QWidget *opened = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("Tfrm_veiculo") && w->isVisible()) opened = w;
    ASSERT_NE(opened, nullptr);
    // Found among the top-level windows by object name, then cast to read its title.
    EXPECT_EQ(static_cast<Tfrm_veiculo *>(opened)->title(), QStringLiteral("Cadastro de veículo"));
    opened->close();
    // the window frees itself on close: let it go while its context still exists
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
