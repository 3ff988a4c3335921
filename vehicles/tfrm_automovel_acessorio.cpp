/*
 * Edits a vehicle's accessory flags, asking price, headline, mileage and notes, and manages its
 * pictures and web catalogue posting. load normalises the plate and reads the record through
 * AccessoriesLogic. display copies the record into the widgets and keeps it as loaded_, and record
 * rebuilds it from loaded_ plus the editable widgets for saving, printing and posting. Chosen
 * picture files live in files_ by side and are sent by post. An empty loaded_ plate means no
 * vehicle is shown, and save, print, post and picture choice then do nothing.
 */
#include "vehicles/tfrm_automovel_acessorio.h"

#include "common/plates.h"
#include "data/db_error.h"
#include "ui/app_context.h"
#include "ui/column_limits.h"
#include "ui/enter_as_tab.h"
#include "ui/input_edits.h"
#include "ui/key_filters.h"
#include "ui/open_window.h"
#include "vehicles/fipe.h"
#include "vehicles/trel_flamula.h"
#include "ui/report_environment.h"
#include "vehicles/window_helpers.h"
#include "vehicles/vehicle.h"

#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

namespace zol::vehicles {

using detail::button;
using detail::selectOrAdd;

namespace {

// Used for the vehicle facts; when the record is rebuilt, their values come from loaded_, not from
// these boxes.
QLineEdit *readOnlyBox(QWidget *parent, const QString &name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    return e;
}



} // namespace

Tfrm_automovel_acessorio::Tfrm_automovel_acessorio(ui::AppContext &ctx, const QString &plate, QWidget *parent)
    : ui::Tfrm_modelo_janela(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("Tfrm_automovel_acessorio"));
    setTitle(QStringLiteral("Acessorios e Valor de Venda"));
    QWidget *c = content();
    auto *outer = new QHBoxLayout(c);
    auto *left = new QVBoxLayout;
    outer->addLayout(left, 3);
    auto label = [c](const QString &text) { return new QLabel(text, c); };

    // the vehicle, read-only, and what this window edits
    auto *g = new QGridLayout;
    plateBox_ = readOnlyBox(c, QStringLiteral("edtPlaca"));
    make_ = readOnlyBox(c, QStringLiteral("edtMarca"));
    yearMade_ = readOnlyBox(c, QStringLiteral("edtAnoFabricacao"));
    yearModel_ = readOnlyBox(c, QStringLiteral("edtAnoModelo"));
    colour_ = readOnlyBox(c, QStringLiteral("edtCor"));
    fuel_ = readOnlyBox(c, QStringLiteral("edtCombustivel"));
    model_ = readOnlyBox(c, QStringLiteral("edtModelo"));
    g->addWidget(label(QStringLiteral("Placa")), 0, 0);
    g->addWidget(plateBox_, 0, 1);
    g->addWidget(label(QStringLiteral("Marca")), 0, 2);
    g->addWidget(make_, 0, 3);
    g->addWidget(label(QStringLiteral("Ano F")), 0, 4);
    g->addWidget(yearMade_, 0, 5);
    g->addWidget(label(QStringLiteral("Ano M")), 0, 6);
    g->addWidget(yearModel_, 0, 7);
    g->addWidget(label(QStringLiteral("Cor")), 1, 0);
    g->addWidget(colour_, 1, 1);
    g->addWidget(label(QStringLiteral("Combustível")), 1, 2);
    g->addWidget(fuel_, 1, 3);
    g->addWidget(label(QStringLiteral("Modelo")), 1, 4);
    g->addWidget(model_, 1, 5, 1, 3);

    fipeModel_ = new QComboBox(c);
    fipeModel_->setObjectName(QStringLiteral("cbModeloFipe"));
    gearbox_ = new QComboBox(c);
    gearbox_->setObjectName(QStringLiteral("cbCambio"));
    gearbox_->addItems(vehicleGearboxes());
    km_ = new ui::UpperCaseEdit(c);
    km_->setObjectName(QStringLiteral("edtKm"));
    ui::limitToStoreColumn(km_, QStringLiteral("AUTOMOVEL"), QStringLiteral("TAT_KM"));
    price_ = new QLineEdit(c);
    price_->setObjectName(QStringLiteral("edtPreco"));
    price_->setAlignment(Qt::AlignRight);
    ui::AmountKeyFilter::install(price_);
    headline_ = new ui::UpperCaseEdit(c);
    headline_->setObjectName(QStringLiteral("edtMensagem"));
    ui::limitToStoreColumn(headline_, QStringLiteral("AUTOMOVEL"), QStringLiteral("TAT_MENSAGEM"));
    accessoryNote_ = new ui::UpperCaseEdit(c);
    accessoryNote_->setObjectName(QStringLiteral("edtDescAcessorio"));
    ui::limitToStoreColumn(accessoryNote_, QStringLiteral("AUTOMOVEL"), QStringLiteral("TAT_DESC_ACESSORIO"));
    g->addWidget(label(QStringLiteral("Modelo FIPE")), 2, 0);
    g->addWidget(fipeModel_, 2, 1, 1, 5);
    g->addWidget(label(QStringLiteral("Câmbio")), 2, 6);
    g->addWidget(gearbox_, 2, 7);
    g->addWidget(label(QStringLiteral("Preço Sugerido")), 3, 0);
    g->addWidget(price_, 3, 1);
    g->addWidget(label(QStringLiteral("KM")), 3, 2);
    g->addWidget(km_, 3, 3);
    g->addWidget(label(QStringLiteral("Mensagem de impácto")), 4, 0);
    g->addWidget(headline_, 4, 1, 1, 7);
    g->addWidget(label(QStringLiteral("Desc. Acessório")), 5, 0);
    g->addWidget(accessoryNote_, 5, 1, 1, 7);
    left->addLayout(g);

    // the check boxes in window order: the first 19 on the left, the rest on the right
    auto *group = new QGroupBox(QStringLiteral("Acessórios"), c);
    group->setObjectName(QStringLiteral("gbAcessorios"));
    auto *boxes = new QGridLayout(group);
    boxes->setVerticalSpacing(1);
    // Boxes are placed by window order i but stored by accessory number, so checkBox(n) and the
    // flags stay keyed by number; i = 25 lands in row 6 of the right column.
    for (int i = 0; i < kAccessoryCount; ++i) {
        const Accessory &a = kAccessories[std::size_t(i)];
        auto *box = new QCheckBox(QString::fromUtf8(a.caption), group);
        box->setObjectName(QStringLiteral("CheckBox") + QString::number(a.number));
        boxes_[std::size_t(a.number - 1)] = box;
        boxes->addWidget(box, i < 19 ? i : i - 19, i < 19 ? 0 : 1);
    }
    left->addWidget(group);

    description_ = new QPlainTextEdit(c);
    description_->setObjectName(QStringLiteral("mmDescAcesNet"));
    description_->setReadOnly(true);
    description_->setMaximumHeight(70);
    left->addWidget(description_);

    auto *bar = new QHBoxLayout;
    auto *saveButton = button(c, QStringLiteral("sbSalvar"), QStringLiteral("Salvar"));
    auto *printButton = button(c, QStringLiteral("sbImprimir"), QStringLiteral("Imprimir"));
    auto *seeButton = button(c, QStringLiteral("sbVerImagens"), QStringLiteral("Ver Imagens"));
    auto *postButton = button(c, QStringLiteral("sbPostar"), QStringLiteral("Postar"));
    sendPictures_ = new QComboBox(c);
    sendPictures_->setObjectName(QStringLiteral("cbEnviarFotos"));
    sendPictures_->addItems({QStringLiteral("SIM"), QStringLiteral("NÃO")});
    // Index 1 is "NÃO", so posting sends no pictures unless the user picks SIM.
    sendPictures_->setCurrentIndex(1);
    bar->addWidget(saveButton);
    bar->addWidget(printButton);
    bar->addStretch();
    bar->addWidget(seeButton);
    bar->addWidget(label(QStringLiteral("Site - enviar fotos")));
    bar->addWidget(sendPictures_);
    bar->addWidget(postButton);
    left->addLayout(bar);

    // the pictures: a button over each picture box
    auto *photos = new QGridLayout;
    outer->addLayout(photos, 2);
    // Each side gets a button above its picture, two sides per row pair: side 5 puts its button in
    // row 4 and its picture in row 5, column 1.
    for (const PictureSlot &s : pictureSlots()) {
        const int i = int(s.side);
        auto *b = button(c, QStringLiteral("sb") + QString::fromLatin1(s.name), QString::fromUtf8(s.caption));
        auto *img = new QLabel(c);
        img->setObjectName(QStringLiteral("img") + QString::fromLatin1(s.name));
        // The labels show half-size previews and scale whatever image they get to fit.
        img->setFixedSize(kPictureWidth / 2, kPictureHeight / 2);
        img->setScaledContents(true);
        img->setFrameShape(QFrame::Box);
        img->setStyleSheet(QStringLiteral("background: white;"));
        pictures_[std::size_t(i)] = img;
        photos->addWidget(b, (i / 2) * 2, i % 2);
        photos->addWidget(img, (i / 2) * 2 + 1, i % 2);
        connect(b, &QPushButton::clicked, this, [this, side = s.side] { choosePicture(side); });
    }
    // Row 8, below the picture rows of sides 0 to 7, takes the spare height.
    photos->setRowStretch(8, 1);

    new ui::EnterAsTab(this);
    connect(saveButton, &QPushButton::clicked, this, &Tfrm_automovel_acessorio::save);
    connect(printButton, &QPushButton::clicked, this, [this] {
        if (loaded_.plate.isEmpty()) return;   // no vehicle shown
        // A DbError shows its own text; any other exception shows the generic support message.
        try {
            pennantPrintout()->preview(this);
        } catch (const data::DbError &e) {
            ctx_.messages->error(e.text());
        } catch (const std::exception &) {
            ctx_.messages->error(QStringLiteral("Problemas com o relatório, contacte suporte ZOL !"));
        }
    });
    connect(seeButton, &QPushButton::clicked, this, &Tfrm_automovel_acessorio::showCataloguePictures);
    connect(postButton, &QPushButton::clicked, this, &Tfrm_automovel_acessorio::post);

    // load runs after all widgets exist, since display writes into each of them.
    load(plate);
    resize(1180, 720);
}

QCheckBox *Tfrm_automovel_acessorio::checkBox(int number) const
{
    // Numbers are 1-based; anything outside 1..kAccessoryCount gives nullptr.
    if (number < 1 || number > kAccessoryCount) return nullptr;
    return boxes_[std::size_t(number - 1)];
}

void Tfrm_automovel_acessorio::load(const QString &plate)
{
    const QString key = normalizePlate(plate);
    // Only a different plate forgets the chosen files and clears the previews; reloading the same
    // plate keeps them.
    if (key != plate_) {
        files_.clear();
        for (QLabel *l : pictures_) l->clear();
    }
    plate_ = key;
    const auto r = AccessoriesLogic(ctx_).load(key);
    // With no record for the plate, a default-constructed record is displayed and kept as loaded_.
    display(r.value_or(AccessoryRecord{}));
}

void Tfrm_automovel_acessorio::display(const AccessoryRecord &r)
{
    loaded_ = r;
    plateBox_->setText(formatPlate(r.plate));
    make_->setText(r.make);
    yearMade_->setText(r.yearMade);
    yearModel_->setText(r.yearModel);
    colour_->setText(r.colour);
    fuel_->setText(r.fuel);
    model_->setText(r.model);
    km_->setText(r.km);
    price_->setText(r.price);
    headline_->setText(r.headline);
    accessoryNote_->setText(r.accessoryNote);
    selectOrAdd(gearbox_, r.gearbox);
    fipeModel_->clear();
    // The FIPE list is rebuilt on each display and queried only when make and model year are both
    // known; it is filled before selectOrAdd, so the stored model is looked up in the current
    // list.
    if (!r.make.isEmpty() && !r.yearModel.isEmpty())
        if (const auto models = FipeCatalog(ctx_).models(r.make, r.yearModel)) fipeModel_->addItems(*models);
    selectOrAdd(fipeModel_, r.fipeModel);
    for (int n = 1; n <= kAccessoryCount; ++n) boxes_[std::size_t(n - 1)]->setChecked(r.flags[std::size_t(n - 1)]);
    description_->setPlainText(r.descriptionNet);
    // Keeps a new description from opening at the previous scroll position.
    description_->verticalScrollBar()->setValue(0);
}

AccessoryRecord Tfrm_automovel_acessorio::record() const
{
    // Starting from loaded_ carries over the read-only facts and the net description, which no
    // widget here edits.
    AccessoryRecord r = loaded_;
    // plate_ holds the normalised plate from load.
    r.plate = plate_;
    r.fipeModel = fipeModel_->currentText();
    r.gearbox = gearbox_->currentText();
    r.km = km_->text();
    r.price = price_->text();
    r.headline = headline_->text();
    r.accessoryNote = accessoryNote_->text();
    for (int n = 1; n <= kAccessoryCount; ++n) r.flags[std::size_t(n - 1)] = boxes_[std::size_t(n - 1)]->isChecked();
    return r;
}

// The possessor is read from the store for plate_ on every call.
std::unique_ptr<reports::Report> Tfrm_automovel_acessorio::pennantPrintout() const
{
    // what the boxes show, ticked or not, saved or not
    return std::make_unique<Trel_flamula>(record(), Trel_flamula::possessorOf(*ctx_.store, plate_), ui::reportEnvironment(ctx_));
}

void Tfrm_automovel_acessorio::save()
{
    if (loaded_.plate.isEmpty()) return;   // no vehicle shown
    // A failed save leaves the widgets as typed; a successful one reloads, so the window shows
    // what the store now holds.
    if (!AccessoriesLogic(ctx_).save(record())) return;
    if (const auto r = AccessoriesLogic(ctx_).load(plate_)) display(*r);
}

void Tfrm_automovel_acessorio::choosePicture(PictureSide side)
{
    // With no file service or no vehicle shown, there is nothing to pick a picture for.
    if (!ctx_.files || loaded_.plate.isEmpty()) return;
    const QString file = ctx_.files->openFile(QStringLiteral("Abrir imagem"), QStringLiteral("Arquivo de Imagem JPEG (*.jpg)|*.jpg;*.JPG;*.jpeg;*.JPEG"));
    // An empty name ends here and leaves the current picture in place.
    if (file.isEmpty()) return;
    QImage fitted;
    // storePicture returns the saved file's name, empty on failure, and fills fitted with the
    // image shown in the preview.
    const QString saved = storePicture(file, plate_, picturesFolder(ctx_.config.writableFolder()), &fitted);
    if (saved.isEmpty()) {
        ctx_.messages->error(QStringLiteral("Erro ao carregar imagem"));
        return;
    }
    // A new choice for a side replaces the previous one.
    files_[side] = saved;
    showPicture(side, fitted);
}

QString Tfrm_automovel_acessorio::pictureFile(PictureSide side) const
{
    const auto it = files_.find(side);
    // Empty when no file was chosen for that side since the plate was loaded.
    return it == files_.end() ? QString() : it->second;
}

QImage Tfrm_automovel_acessorio::shownPicture(PictureSide side) const
{
    // A cleared label gives a null image.
    return pictures_[std::size_t(side)]->pixmap().toImage();
}

void Tfrm_automovel_acessorio::showPicture(PictureSide side, const QImage &image)
{
    QLabel *l = pictures_[std::size_t(side)];
    // A null image clears the label instead of showing an empty pixmap.
    if (image.isNull()) l->clear();
    else l->setPixmap(QPixmap::fromImage(image));
}

void Tfrm_automovel_acessorio::showCataloguePictures()
{
    const auto stored = WebCatalogue(ctx_).pictures(plate_);
    // No result ends silently; an empty map means the site has no pictures for this plate.
    if (!stored) return;
    if (stored->empty()) {
        ctx_.messages->info(QStringLiteral("Não há imagens deste veículo no site."));
        return;
    }
    for (const PictureSlot &s : pictureSlots()) {
        const auto it = stored->find(s.side);
        // Sides missing from the catalogue, or whose bytes don't decode, are cleared; files_ is
        // left alone, so posting still sends the locally chosen files.
        showPicture(s.side, it == stored->end() ? QImage() : QImage::fromData(it->second));
    }
}

void Tfrm_automovel_acessorio::post()
{
    if (loaded_.plate.isEmpty()) return;
    // Pictures go with the post only when the combo reads SIM.
    WebCatalogue(ctx_).post(record(), sendPictures_->currentText() == QLatin1String("SIM"), files_);
}

Tfrm_automovel_acessorio *openAccessoriesWindow(ui::AppContext &ctx, const QString &plate)
{
    bool created = false;
    auto *w = ui::openWindow<Tfrm_automovel_acessorio>([&] {
        created = true;
        return new Tfrm_automovel_acessorio(ctx, plate);
    });
    // An open window is reused and reloads only for a different plate, so the same plate keeps its
    // unsaved edits and chosen pictures.
    if (!created && normalizePlate(plate) != w->plate()) w->load(plate);
    return w;
}

} // namespace zol::vehicles
