// Accessories, pictures and the web catalogue on real databases, and the
// NCM list.

#include "common/money.h"
#include "tests/vehicles/vehicles_fixture.h"
#include "vehicles/automovel_acessorio.h"
#include "vehicles/ncm.h"
#include "vehicles/pictures.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>

using namespace zol;
using namespace zol::vehicles;
using zol::test::VehiclesTest;

namespace {

// Solid bands of colour, top to bottom, each `rows` high.
QImage bands(int width, const QList<QPair<int, QColor>> &rows)
{
    // Height is the sum of the band heights: bands 5, 300 and 5 high give 310.
    int height = 0;
    for (const auto &r : rows) height += r.first;
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    int y = 0;
    for (const auto &r : rows) {
        p.fillRect(0, y, width, r.first, r.second);
        y += r.first;
    }
    return image;
}

// Compares each channel within a tolerance, because JPEG compression and scaling shift colours
// slightly.
bool near(QRgb a, QColor b, int tolerance = 24)
{
    return std::abs(qRed(a) - b.red()) <= tolerance && std::abs(qGreen(a) - b.green()) <= tolerance &&
           std::abs(qBlue(a) - b.blue()) <= tolerance;
}

QString saveJpeg(const QString &folder, const QString &name, const QImage &image)
{
    const QString path = QDir(folder).filePath(name);
    // A failed save is recorded as a test failure, but the path is still returned so the test goes
    // on.
    EXPECT_TRUE(image.save(path, "JPG"));
    return path;
}

// Accessory numbers start at 1 while the flags start at 0: ticked({14, 20, 26}) sets indices 13,
// 19 and 25.
AccessoryFlags ticked(std::initializer_list<int> numbers)
{
    AccessoryFlags flags{};
    for (int n : numbers) flags[std::size_t(n - 1)] = true;
    return flags;
}

} // namespace

TEST_F(VehiclesTest, AccessoryFlagsAndDescriptionAreSaved)
{
    // The accessory data is kept on the vehicle row, so the vehicle must be saved first.
    ASSERT_EQ(VehicleLogic(f.ctx).save(gol()), VehicleLogic::Saved::Inserted);
    AccessoriesLogic logic(f.ctx);
    // The plate is looked up here with a hyphen and later without one; both forms find the same
    // vehicle.
    auto r = logic.load(QStringLiteral("ABC-1234"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->descriptionNet, QString());   // never saved yet

    struct Case {
        AccessoryFlags flags;
        QString description;
    } const cases[] = {
        {ticked({}), QStringLiteral(".")},
        {ticked({14, 20, 26}), QStringLiteral("PILOTO AUTOMATICO, FAROL DE NEBLINA, CONTROLE AUTOMATICO DE VELOCIDADE.")},
        {ticked({5, 1}), QStringLiteral("AIR BAG DO MOTORISTA, AR CONDICIONADO  DIGITAL.")},
    };
    for (const Case &c : cases) {
        r->flags = c.flags;
        ASSERT_TRUE(logic.save(*r));
        const auto back = logic.load(QStringLiteral("ABC1234"));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->descriptionNet, c.description);
        EXPECT_EQ(back->flags, c.flags);
        QString stored;
        // Reads each accessory column on its own and joins them; each must hold '1' or '0' as
        // ticked.
        for (int n = 1; n <= kAccessoryCount; ++n)
            stored += value(*f.ctx.store, QStringLiteral("select %1 from AUTOMOVEL").arg(accessoryColumn(n)));
        QString expected;
        for (int n = 1; n <= kAccessoryCount; ++n) expected += c.flags[std::size_t(n - 1)] ? u'1' : u'0';
        EXPECT_EQ(stored, expected);
    }

    // every accessory: the whole description fits its column
    r->flags.fill(true);
    ASSERT_TRUE(logic.save(*r));
    const QString all = logic.load(QStringLiteral("ABC1234"))->descriptionNet;
    EXPECT_TRUE(all.startsWith(QStringLiteral("AIR BAG DO MOTORISTA, AIR BAG DUPLO, ")));
    EXPECT_TRUE(all.endsWith(QStringLiteral("VIDROS ELÉTRICOS, VOLANTE COM REGULAGEM DE ALTURA.")));
    EXPECT_EQ(all.count(QStringLiteral(", ")), kAccessoryCount - 1);
}

TEST_F(VehiclesTest, AccessoriesWindowDataRoundTripsAndFailuresChangeNothing)
{
    ASSERT_EQ(VehicleLogic(f.ctx).save(gol()), VehicleLogic::Saved::Inserted);
    // flags written elsewhere: anything but "0" ticks
    f.sql(*f.ctx.store, QStringLiteral("update AUTOMOVEL set TAT_ACESSORIO1 = '1', TAT_ACESSORIO2 = 'S', TAT_ACESSORIO3 = '0', "
                                       "TAT_ACESSORIO4 = null, TAT_ACESSORIO5 = '2'"));
    AccessoriesLogic logic(f.ctx);
    auto r = logic.load(QStringLiteral("ABC1234"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->flags, ticked({1, 2, 5}));
    // A vehicle with no price loads an empty price.
    EXPECT_EQ(r->price, QString());

    r->price = QStringLiteral("45.900,50");
    r->headline = QStringLiteral("REVISADO NA CONCESSIONÁRIA");
    r->km = QStringLiteral("35.000");
    r->gearbox = QStringLiteral("AUTOMÁTICO");
    r->accessoryNote = QStringLiteral("COMPLETO");
    ASSERT_TRUE(logic.save(*r));
    auto back = logic.load(QStringLiteral("ABC1234"));
    EXPECT_EQ(back->price, QStringLiteral("45.900,50"));
    EXPECT_EQ(back->headline, QStringLiteral("REVISADO NA CONCESSIONÁRIA"));
    EXPECT_EQ(back->km, QStringLiteral("35.000"));
    EXPECT_EQ(back->gearbox, QStringLiteral("AUTOMÁTICO"));
    EXPECT_EQ(back->accessoryNote, QStringLiteral("COMPLETO"));
    EXPECT_EQ(back->model, QStringLiteral("GOL CITY 1.0 MPI"));
    // The 'S' written directly comes back as '1' after a save through the logic.
    EXPECT_EQ(value(*f.ctx.store, QStringLiteral("select TAT_ACESSORIO2 from AUTOMOVEL")), QStringLiteral("1"));

    // Each failure changes one field and names the message the failed save must show.
    struct Failure {
        const char *what;
        std::function<void(AccessoryRecord &)> change;
        QString message;
    } const failures[] = {
        {"price", [](AccessoryRecord &x) { x.price = QStringLiteral("12,3,4"); }, QStringLiteral("Favor corrigir o Preço Sugerido !")},
        {"headline", [](AccessoryRecord &x) { x.headline = QString(51, u'X'); }, QStringLiteral("Erro no procedimento salvar acessórios !")},
        {"plate", [](AccessoryRecord &x) { x.plate = QStringLiteral("XYZ9876"); }, QStringLiteral("Veículo não localizado no cadastro !")},
    };
    for (const Failure &c : failures) {
        AccessoryRecord x = *back;
        // Ticks accessory 30 so a partial write would be visible in the flags checked after the
        // failure.
        x.flags = ticked({30});
        c.change(x);
        EXPECT_FALSE(logic.save(x)) << c.what;
        EXPECT_TRUE(f.messages.last().startsWith(c.message)) << c.what << ": " << f.messages.last().toStdString();
        // After every failed save the stored flags and price are still those of the last good
        // save.
        const auto now = logic.load(QStringLiteral("ABC1234"));
        EXPECT_EQ(now->flags, back->flags) << c.what;
        EXPECT_EQ(now->price, QStringLiteral("45.900,50")) << c.what;
    }
    // Clearing the price and saving must read back as an empty price, not as zero.
    r->price.clear();   // no price is stored as none
    ASSERT_TRUE(logic.save(*r));
    EXPECT_EQ(logic.load(QStringLiteral("ABC1234"))->price, QString());
}

TEST_F(VehiclesTest, PicturesAreDrawnInto400By300)
{
    const QColor red(255, 0, 0), green(0, 160, 0), blue(0, 0, 255);
    // 390 × 310: drawn unscaled at (5, -5), so 5 rows go at the top and 5 at the bottom
    const QImage small = fitPicture(bands(390, {{5, red}, {300, green}, {5, blue}}));
    ASSERT_EQ(small.size(), QSize(400, 300));
    // Columns 5 to 394 hold the drawing; its first and last rows are green because the red and
    // blue bands were cut off.
    for (int x = 5; x < 395; x += 7) {
        EXPECT_TRUE(near(small.pixel(x, 0), green)) << x;
        EXPECT_TRUE(near(small.pixel(x, 299), green)) << x;
    }
    // Columns 4 and 395 lie outside the 390-wide drawing and keep the white background.
    for (int y = 0; y < 300; y += 10) {
        EXPECT_TRUE(near(small.pixel(4, y), Qt::white)) << y;
        EXPECT_TRUE(near(small.pixel(395, y), Qt::white)) << y;
    }
    // 350 × 350: stretched over the whole bitmap
    const QImage square = fitPicture(bands(350, {{175, red}, {175, blue}}));
    EXPECT_TRUE(near(square.pixel(0, 0), red));
    EXPECT_TRUE(near(square.pixel(399, 140), red));
    EXPECT_TRUE(near(square.pixel(0, 160), blue));
    EXPECT_TRUE(near(square.pixel(399, 299), blue));

    // which pictures are stretched and which are centred
    struct Case {
        int w, h;
        bool stretched;
    } const cases[] = {{400, 100, true}, {100, 300, true}, {500, 600, true}, {399, 299, false}, {200, 100, false}, {390, 310, false}};
    for (const Case &c : cases) {
        const QImage fitted = fitPicture(bands(c.w, {{c.h, green}}));
        EXPECT_EQ(near(fitted.pixel(0, 0), green) && near(fitted.pixel(399, 299), green), c.stretched) << c.w << "x" << c.h;
        // Whatever the case, the centre pixel is always part of the picture.
        EXPECT_TRUE(near(fitted.pixel(200, 150), green)) << c.w << "x" << c.h;
    }
}

TEST_F(VehiclesTest, PictureFilesTakeTheSanitisedPlate)
{
    QTemporaryDir source;
    const QString folder = picturesFolder(f.ctx.config.writableFolder());
    const QString file = saveJpeg(source.path(), QStringLiteral("frente.carro.jpg"), bands(800, {{600, Qt::darkGreen}}));
    QImage fitted;
    // The stored name is the source name up to its last dot, an underscore, the plate in capitals
    // with all but letters and digits removed, and ".JPG"; fitted receives the 400 × 300 image.
    const QString saved = storePicture(file, QStringLiteral("abc-1d23"), folder, &fitted);
    EXPECT_EQ(saved, QDir(folder).filePath(QStringLiteral("frente.carro_ABC1D23.JPG")));
    EXPECT_EQ(QImage(saved).size(), QSize(400, 300));
    EXPECT_EQ(fitted.size(), QSize(400, 300));
    // whatever the plate holds, the file stays in the folder
    EXPECT_EQ(storePicture(file, QStringLiteral("../../x y"), folder), QDir(folder).filePath(QStringLiteral("frente.carro_XY.JPG")));
    // A plate that leaves no letters or digits gives no file and an empty path.
    EXPECT_EQ(storePicture(file, QStringLiteral("../"), folder), QString());
    // a file that is no picture
    QFile text(QDir(source.path()).filePath(QStringLiteral("texto.jpg")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("nada");
    text.close();
    // A file that cannot be read as an image is refused with an empty path.
    EXPECT_EQ(storePicture(text.fileName(), QStringLiteral("ABC1234"), folder), QString());
    // Only the two successful calls left files: the ABC1D23 and XY pictures.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);
}

TEST_F(VehiclesTest, PostingInsertsThenUpdatesTheStoresRow)
{
    ASSERT_EQ(VehicleLogic(f.ctx).save(gol(QStringLiteral("ABC1D23"))), VehicleLogic::Saved::Inserted);
    AccessoriesLogic logic(f.ctx);
    AccessoryRecord r = *logic.load(QStringLiteral("ABC1D23"));
    r.flags = ticked({4, 17});
    r.price = QStringLiteral("39.900,00");
    r.headline = QStringLiteral("OPORTUNIDADE");

    QTemporaryDir source;
    const QString folder = picturesFolder(f.ctx.config.writableFolder());
    // Saves a solid 400 × 300 JPEG under the given name and stores it in the pictures folder under
    // the plate, returning the stored path.
    auto picture = [&](const QString &name, QColor colour) {
        return storePicture(saveJpeg(source.path(), name, bands(400, {{300, colour}})), r.plate, folder);
    };
    const QString right = picture(QStringLiteral("direita.jpg"), Qt::red);
    const QString front = picture(QStringLiteral("frente.jpg"), Qt::blue);
    auto fileBytes = [](const QString &path) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    };
    auto &reg = *f.ctx.registry;
    // Reads one column of the catalogue row for this plate and one store's CNPJ, by default the
    // fixture's own store.
    auto site = [&](const QString &column, const QString &cnpj = test::AppFixture::kCnpj) {
        return value(reg, QStringLiteral("select %1 from Site_Veiculos where TAT_PLACA = 'ABC1D23' and TAT_CNPJ_CPF = :c").arg(column),
                     {{QStringLiteral("c"), cnpj}});
    };

    WebCatalogue catalogue(f.ctx);
    // true lets the chosen pictures go with the posting; two sides are given here.
    EXPECT_EQ(catalogue.post(r, true, {{PictureSide::Direita, right}, {PictureSide::Frente, front}}), WebCatalogue::Posted::Inserted);
    EXPECT_EQ(f.messages.last(), QStringLiteral("Dados inseridos com sucesso no site !"));
    EXPECT_EQ(site(QStringLiteral("TAT_EXIBIR")), QStringLiteral("S"));
    EXPECT_EQ(site(QStringLiteral("TAT_EMAIL")), QStringLiteral("loja@teste.com"));
    // Flags 4 and 17 give this description, in accessory-number order.
    EXPECT_EQ(site(QStringLiteral("TAT_DESC_ACES_NET")), QStringLiteral("AR CONDICIONADO, DIREÇÃO HIDRAULICA."));
    EXPECT_EQ(site(QStringLiteral("TAT_ACESSORIO17")), QStringLiteral("1"));
    EXPECT_EQ(site(QStringLiteral("TAT_ACESSORIO1")), QStringLiteral("0"));
    // The price typed as "39.900,00" is stored as the number 39900.00.
    EXPECT_EQ(site(QStringLiteral("cast(TAT_PRECO as char)")), QStringLiteral("39900.00"));
    EXPECT_EQ(site(QStringLiteral("TAT_MARCA")), QStringLiteral("VOLKSWAGEN"));
    // The comparison yields 1 when true, so the rear side, not posted, is still null.
    EXPECT_EQ(site(QStringLiteral("TAT_FOTO_TRASEIRA is null")), QStringLiteral("1"));

    // the next posting updates the same row; only the sides given are replaced
    r.price = QStringLiteral("37.500,00");
    r.gearbox = QStringLiteral("AUTOMÁTICO");
    r.flags = ticked({4});
    const QString back = picture(QStringLiteral("traseira.jpg"), Qt::green);
    EXPECT_EQ(catalogue.post(r, true, {{PictureSide::Traseira, back}}), WebCatalogue::Posted::Updated);
    EXPECT_EQ(f.messages.last(), QStringLiteral("Site atualizado com sucesso !"));
    // without "SIM" no picture goes, whatever was chosen
    const QString other = picture(QStringLiteral("outra.jpg"), Qt::yellow);
    // Passing false sends no picture, so the right side keeps the red picture from the first
    // posting.
    EXPECT_EQ(catalogue.post(r, false, {{PictureSide::Direita, other}}), WebCatalogue::Posted::Updated);

    // Both later postings updated the one row instead of adding rows.
    EXPECT_EQ(value(reg, QStringLiteral("select count(*) from Site_Veiculos")), QStringLiteral("1"));
    EXPECT_EQ(site(QStringLiteral("cast(TAT_PRECO as char)")), QStringLiteral("37500.00"));
    EXPECT_EQ(site(QStringLiteral("TAT_CAMBIO")), QStringLiteral("AUTOMÁTICO"));
    EXPECT_EQ(site(QStringLiteral("TAT_DESC_ACES_NET")), QStringLiteral("AR CONDICIONADO."));
    const auto stored = catalogue.pictures(QStringLiteral("ABC1D23"));
    ASSERT_TRUE(stored);
    // Three sides are stored: right and front from the first posting, rear from the second.
    ASSERT_EQ(stored->size(), 3u);
    EXPECT_EQ(stored->at(PictureSide::Direita), fileBytes(right));
    EXPECT_EQ(stored->at(PictureSide::Frente), fileBytes(front));
    EXPECT_EQ(stored->at(PictureSide::Traseira), fileBytes(back));

    // another store posting the same plate keeps a row of its own
    const QString otherStore = QStringLiteral("45312897000168");
    // Changing the session's company makes the next posting belong to another store.
    f.ctx.session.companyCnpj = otherStore;
    EXPECT_EQ(catalogue.post(r, false, {}), WebCatalogue::Posted::Inserted);
    EXPECT_EQ(value(reg, QStringLiteral("select count(*) from Site_Veiculos")), QStringLiteral("2"));
    // The new store's row has no pictures, so pictures are looked up per store as well as per
    // plate.
    EXPECT_TRUE(catalogue.pictures(QStringLiteral("ABC1D23"))->empty());
    EXPECT_EQ(site(QStringLiteral("cast(TAT_PRECO as char)"), otherStore), QStringLiteral("37500.00"));
}

TEST_F(VehiclesTest, PostingFailuresWriteNothing)
{
    ASSERT_EQ(VehicleLogic(f.ctx).save(gol()), VehicleLogic::Saved::Inserted);
    const AccessoryRecord r = *AccessoriesLogic(f.ctx).load(QStringLiteral("ABC1234"));
    WebCatalogue catalogue(f.ctx);
    // a remembered picture that is gone
    EXPECT_EQ(catalogue.post(r, true, {{PictureSide::Motor, QStringLiteral("/nao/existe/motor_ABC1234.JPG")}}), WebCatalogue::Posted::No);
    EXPECT_TRUE(f.messages.last().startsWith(QStringLiteral("Erro no procedimento postar no site !")));
    EXPECT_EQ(value(*f.ctx.registry, QStringLiteral("select count(*) from Site_Veiculos")), QStringLiteral("0"));

    // With the registry database broken, posting, pictures and the NCM list each fail with their
    // own message.
    breakRegistry();
    EXPECT_EQ(catalogue.post(r, false, {}), WebCatalogue::Posted::No);
    EXPECT_TRUE(f.messages.last().startsWith(QStringLiteral("Erro no procedimento postar no site !")));
    // A failure gives no result at all, unlike a store with no pictures, which gives an empty set.
    EXPECT_FALSE(catalogue.pictures(QStringLiteral("ABC1234")));
    EXPECT_EQ(f.messages.last(), QStringLiteral("Erro no procedimento ver imagens !"));
    EXPECT_FALSE(ncmList(f.ctx));
    EXPECT_EQ(f.messages.last(), QStringLiteral("Erro no procedimento carregar NCM !"));
}

TEST_F(VehiclesTest, NcmListIsOrderedByCode)
{
    // With no NCM rows the list exists but is empty.
    EXPECT_TRUE(ncmList(f.ctx)->isEmpty());
    f.sql(*f.ctx.registry, QStringLiteral("insert into NCM (TMC_CODIGO, TMC_DESCRICAO) values ('87032310', 'ATÉ 3.000 CM3'), "
                                          "('87032100', 'ATÉ 1.000 CM3')"));
    const auto list = ncmList(f.ctx);
    ASSERT_EQ(list->size(), 2);
    // The rows come back by ascending code even though the larger code was inserted first.
    EXPECT_EQ((*list)[0].code, QStringLiteral("87032100"));
    EXPECT_EQ((*list)[1].description, QStringLiteral("ATÉ 3.000 CM3"));
}
