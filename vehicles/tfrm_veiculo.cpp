/*
 * Registers a vehicle by plate. When focus leaves the plate box, VehicleLogic loads the stored
 * vehicle into the boxes. typed_ records whether the user has edited since the last load, so that
 * openVehicleWindow, when it reuses an open window, replaces the plate only when that would not
 * discard typed work. The FIPE makes are read at construction, the FIPE models follow the make and
 * model year, and the FIPE value is fetched on demand. Saving checks through VehicleLogic and
 * focuses any field it names. On success the window closes, and the finished signal hands record()
 * to the close handler. Accessories open only for a registered vehicle.
 */
#include "vehicles/tfrm_veiculo.h"

#include "common/formatting.h"
#include "common/plates.h"
#include "ui/app_context.h"
#include "ui/column_limits.h"
#include "ui/enter_as_tab.h"
#include "ui/input_edits.h"
#include "ui/open_window.h"
#include "vehicles/fipe.h"
#include "vehicles/window_helpers.h"
#include "vehicles/tfrm_automovel_acessorio.h"
#include "vehicles/tfrm_busca_veiculo.h"
#include "vehicles/tfrm_ncm.h"
#include "vehicles/tfrm_veiculo_historico.h"

#include <QtGui/QFocusEvent>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace zol::vehicles {

using detail::button;
using detail::selectOrAdd;

namespace {



QLineEdit *yearBox(QWidget *parent, const QString &name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    // The validator below accepts at most four digits, and nothing else.
    ui::noTextColumn(e);   // four digits by the year rule, narrower than either year column
    e->setMaxLength(4);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), e));
    e->setMaximumWidth(60);
    return e;
}

ui::UpperCaseEdit *upperBox(QWidget *parent, const QString &name, const char *column)
{
    // Each text box built here is bounded by the length of its AUTOMOVEL column.
    auto *e = new ui::UpperCaseEdit(parent);
    e->setObjectName(name);
    ui::limitToStoreColumn(e, QStringLiteral("AUTOMOVEL"), QLatin1String(column));
    return e;
}


} // namespace

Tfrm_veiculo::Tfrm_veiculo(ui::AppContext &ctx, const QString &plate, CloseHandler onClose, QWidget *parent)
    : ui::Tfrm_modelo_janela(parent), ctx_(ctx), onClose_(std::move(onClose))
{
    setObjectName(QStringLiteral("Tfrm_veiculo"));
    setTitle(QStringLiteral("Cadastro de veículo"));
    QWidget *c = content();
    auto *outer = new QVBoxLayout(c);
    auto *g = new QGridLayout;
    outer->addLayout(g);
    auto label = [c](const QString &text) { return new QLabel(text, c); };

    plate_ = new ui::PlateEdit(c);
    plate_->setObjectName(QStringLiteral("edtPlaca"));
    plate_->setMaximumWidth(100);
    auto *search = button(c, QStringLiteral("sbBuscaVeiculo"), QStringLiteral("Buscar"));
    search->setToolTip(QStringLiteral("Busca Veículo"));
    auto *history = button(c, QStringLiteral("sbHistorico"), QStringLiteral("Histórico"));
    history->setToolTip(QStringLiteral("Histórico do veículo"));
    auto *plateLine = new QHBoxLayout;
    plateLine->addWidget(plate_);
    plateLine->addWidget(search);
    plateLine->addWidget(history);
    plateLine->addStretch();
    g->addWidget(label(QStringLiteral("Placa")), 0, 0);
    g->addLayout(plateLine, 0, 1, 1, 3);

    make_ = new QComboBox(c);
    make_->setObjectName(QStringLiteral("cbMarca"));
    g->addWidget(label(QStringLiteral("Marca")), 1, 0);
    g->addWidget(make_, 1, 1, 1, 3);

    yearMade_ = yearBox(c, QStringLiteral("edtAnoFabricacao"));
    yearModel_ = yearBox(c, QStringLiteral("edtAnoModelo"));
    auto *years = new QHBoxLayout;
    years->addWidget(yearMade_);
    years->addWidget(label(QStringLiteral("Ano M")));
    years->addWidget(yearModel_);
    years->addStretch();
    g->addWidget(label(QStringLiteral("Ano F")), 2, 0);
    g->addLayout(years, 2, 1, 1, 3);

    model_ = upperBox(c, QStringLiteral("edtModelo"), "TAT_MODELO");
    g->addWidget(label(QStringLiteral("Modelo")), 3, 0);
    g->addWidget(model_, 3, 1, 1, 3);

    fipeModel_ = new QComboBox(c);
    fipeModel_->setObjectName(QStringLiteral("cbModeloFipe"));
    g->addWidget(label(QStringLiteral("Modelo FIPE")), 4, 0);
    g->addWidget(fipeModel_, 4, 1, 1, 3);

    auto *seeFipe = button(c, QStringLiteral("sbVerFipe"), QStringLiteral("Ver valor da FIPE"));
    fipeCode_ = new QLineEdit(c);
    fipeCode_->setObjectName(QStringLiteral("edtCodFipe"));
    fipeCode_->setReadOnly(true);
    fipeValue_ = new QLineEdit(c);
    fipeValue_->setObjectName(QStringLiteral("edtValorFipe"));
    fipeValue_->setReadOnly(true);
    fipeValue_->setAlignment(Qt::AlignRight);
    auto *fipe = new QHBoxLayout;
    fipe->addWidget(seeFipe);
    fipe->addWidget(label(QStringLiteral("Cod. FIPE")));
    fipe->addWidget(fipeCode_);
    fipe->addWidget(label(QStringLiteral("Valor FIPE")));
    fipe->addWidget(fipeValue_);
    g->addLayout(fipe, 5, 1, 1, 3);

    fuel_ = detail::fixedCombo(c, QStringLiteral("cbCombustivel"), vehicleFuels());
    gearbox_ = detail::fixedCombo(c, QStringLiteral("cbCambio"), vehicleGearboxes());
    colour_ = detail::fixedCombo(c, QStringLiteral("cbCor"), vehicleColours());
    g->addWidget(label(QStringLiteral("Combustível")), 6, 0);
    g->addWidget(fuel_, 6, 1);
    g->addWidget(label(QStringLiteral("Câmbio")), 6, 2);
    g->addWidget(gearbox_, 6, 3);
    g->addWidget(label(QStringLiteral("Cor")), 7, 0);
    g->addWidget(colour_, 7, 1);

    chassis_ = upperBox(c, QStringLiteral("edtChassi"), "TAT_CHASSI");
    renavam_ = upperBox(c, QStringLiteral("edtRenavam"), "TAT_RENAVAN");
    g->addWidget(label(QStringLiteral("Chassi")), 8, 0);
    g->addWidget(chassis_, 8, 1);
    g->addWidget(label(QStringLiteral("Renavam")), 8, 2);
    g->addWidget(renavam_, 8, 3);

    // an NCM code is eight digits: nothing else is taken, nothing is cut
    ncm_ = new QLineEdit(c);
    ncm_->setObjectName(QStringLiteral("edtNCM"));
    ui::limitToStoreColumn(ncm_, QStringLiteral("AUTOMOVEL"), QStringLiteral("TAT_NCM"));
    // The store column bounds the length, and the validator rejects anything that is not a digit.
    ncm_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), ncm_));
    auto *ncmButton = button(c, QStringLiteral("sbBuscarNCM"), QStringLiteral("Buscar Código NCM"));
    g->addWidget(label(QStringLiteral("NCM")), 9, 0);
    g->addWidget(ncm_, 9, 1);
    g->addWidget(ncmButton, 9, 2, 1, 2, Qt::AlignLeft);

    accessoryNote_ = upperBox(c, QStringLiteral("edtDescAcessorio"), "TAT_DESC_ACESSORIO");
    g->addWidget(label(QStringLiteral("Desc. Acessório")), 10, 0);
    g->addWidget(accessoryNote_, 10, 1, 1, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);

    auto *bottom = new QHBoxLayout;
    accessories_ = button(c, QStringLiteral("sbAcessorios"), QStringLiteral("Acessórios e Valor de Venda"));
    // Enabled only once a load finds the vehicle, and otherwise kept off until a save succeeds.
    accessories_->setEnabled(false);
    auto *saveButton = button(c, QStringLiteral("sbSalvar"), QStringLiteral("Salvar"));
    bottom->addWidget(accessories_);
    bottom->addStretch();
    bottom->addWidget(saveButton);
    outer->addStretch();
    outer->addLayout(bottom);

    // These four boxes act on losing focus: the plate loads, the years are checked, and the model
    // may reload the FIPE models (see eventFilter).
    for (QWidget *w : {static_cast<QWidget *>(plate_), static_cast<QWidget *>(yearMade_), static_cast<QWidget *>(yearModel_),
                       static_cast<QWidget *>(model_)})
        w->installEventFilter(this);
    new ui::EnterAsTab(this);

    connect(search, &QPushButton::clicked, this, &Tfrm_veiculo::openSearch);
    connect(history, &QPushButton::clicked, this, &Tfrm_veiculo::openHistory);
    connect(seeFipe, &QPushButton::clicked, this, &Tfrm_veiculo::showFipeValue);
    connect(ncmButton, &QPushButton::clicked, this, &Tfrm_veiculo::openNcmPicker);
    connect(accessories_, &QPushButton::clicked, this, &Tfrm_veiculo::openAccessories);
    connect(saveButton, &QPushButton::clicked, this, &Tfrm_veiculo::save);
    // finished fires on every close, including the one after a successful save. The handler gets
    // the boxes as they stand at that moment.
    connect(this, &QDialog::finished, this, [this] {
        if (onClose_) onClose_(record());
    });
    // what the user types (not what a load fills in) is his work in progress
    for (QLineEdit *e : {yearMade_, yearModel_, model_, chassis_, renavam_, ncm_, accessoryNote_})
        connect(e, &QLineEdit::textEdited, this, [this] { typed_ = true; });
    for (QComboBox *cb : {make_, fipeModel_, fuel_, gearbox_, colour_})
        connect(cb, &QComboBox::activated, this, [this] { typed_ = true; });

    // If the catalogue gives no makes, the combo stays empty. Index -1 leaves no make chosen until
    // a load or the user picks one.
    if (const auto makes = FipeCatalog(ctx_).makes()) make_->addItems(*makes);
    make_->setCurrentIndex(-1);
    // A plate given at construction is loaded at once rather than waiting for a focus-out.
    if (!plate.isEmpty()) setPlate(plate);
    resize(620, 420);
}

bool Tfrm_veiculo::mayTakePlate(const QString &plate) const
{
    const QString shown = plate_->plate();
    // The same plate is compared after normalizePlate, so a differently written form of the shown
    // plate is accepted.
    if (shown.isEmpty() || shown == normalizePlate(plate)) return true;
    // boxes the user typed in are his work; what a load filled in is stored or empty
    return !typed_;
}

VehicleRecord Tfrm_veiculo::record() const
{
    VehicleRecord v;
    v.plate = plate_->plate();
    v.make = make_->currentText();
    v.model = model_->text();
    v.fipeModel = fipeModel_->currentText();
    v.yearMade = yearMade_->text();
    v.yearModel = yearModel_->text();
    v.colour = colour_->currentText();
    v.fuel = fuel_->currentText();
    v.gearbox = gearbox_->currentText();
    v.chassis = chassis_->text();
    v.renavam = renavam_->text();
    v.ncm = ncm_->text();
    v.accessoryNote = accessoryNote_->text();
    return v;
}

void Tfrm_veiculo::setPlate(const QString &plate)
{
    // The plate is set before loadPlate because loadPlate reads it back from the box.
    plate_->setPlate(plate);
    loadPlate();
    plate_->setFocus();
}

void Tfrm_veiculo::clearBoxes()
{
    make_->setCurrentIndex(-1);
    // The read-only FIPE code and value are cleared too, so nothing from the previous vehicle
    // remains.
    for (QLineEdit *e : {yearMade_, yearModel_, model_, fipeCode_, fipeValue_, chassis_, renavam_, ncm_, accessoryNote_}) e->clear();
    for (QComboBox *cb : {fuel_, gearbox_, colour_}) cb->setCurrentIndex(-1);
    // The FIPE models are removed entirely, since they belong to the previous make and year.
    fipeModel_->clear();
}

void Tfrm_veiculo::loadPlate()
{
    const QString plate = plate_->plate();
    // Repeated focus-outs on the same plate do not reload, which would wipe typed boxes.
    if (loadedOnce_ && plate == loadedPlate_) return;   // boxes typed for this plate stay
    bool failed = false;
    const auto v = VehicleLogic(ctx_).load(plate, &failed);
    // A failed load changes nothing and does not mark the plate loaded, so the next focus-out
    // tries again.
    if (failed) return;
    loadedOnce_ = true;
    loadedPlate_ = plate;
    typed_ = false;
    clearBoxes();
    // For an unregistered plate, the boxes stay cleared, the plate keeps what was typed, and
    // accessories stay off.
    registered_ = v.has_value();
    accessories_->setEnabled(registered_);
    if (!v) return;
    // The plate box takes the stored form of the plate.
    plate_->setPlate(v->plate);
    const int make = make_->findText(v->make);
    if (make < 0) ctx_.messages->warning(QStringLiteral("Favor corrigir a marca do veículo !"));
    // A stored make missing from the list gives index -1, so the combo shows blank after the
    // warning.
    make_->setCurrentIndex(make);
    yearMade_->setText(v->yearMade);
    yearModel_->setText(v->yearModel);
    model_->setText(v->model);
    accessoryNote_->setText(v->accessoryNote);
    selectOrAdd(fuel_, v->fuel);
    selectOrAdd(gearbox_, v->gearbox);
    selectOrAdd(colour_, v->colour);
    chassis_->setText(v->chassis);
    renavam_->setText(v->renavam);
    ncm_->setText(digitsOnly(v->ncm));   // a stored "8703.23.10" is shown and carried as "87032310"
    // The models depend on the make and model year, so they are fetched only after both are
    // filled. The stored FIPE model is then picked from the new list.
    reloadFipeModels();
    selectOrAdd(fipeModel_, v->fipeModel);
}

void Tfrm_veiculo::reloadFipeModels()
{
    const QString previous = fipeModel_->currentText();
    const auto models = FipeCatalog(ctx_).models(make_->currentText(), yearModel_->text());
    // If the catalogue fails, the old list and its choice stay.
    if (!models) return;
    fipeModel_->clear();
    fipeModel_->addItems(*models);
    // The previous choice stays selected only if the new list still has it. Otherwise the index is
    // -1.
    fipeModel_->setCurrentIndex(fipeModel_->findText(previous));
}

void Tfrm_veiculo::showFipeValue()
{
    // Clearing first means a failed lookup leaves blanks rather than the previous vehicle's value.
    fipeCode_->clear();
    fipeValue_->clear();
    const auto v = FipeCatalog(ctx_).value(make_->currentText(), yearModel_->text(), fipeModel_->currentText());
    if (!v) return;
    fipeCode_->setText(v->code);
    fipeValue_->setText(v->value);
}

void Tfrm_veiculo::focusField(VehicleLogic::Field field)
{
    using F = VehicleLogic::Field;
    QWidget *w = nullptr;
    switch (field) {
    case F::Plate: w = plate_; break;
    case F::Make: w = make_; break;
    case F::YearMade: w = yearMade_; break;
    case F::YearModel: w = yearModel_; break;
    case F::Model: w = model_; break;
    case F::Fuel: w = fuel_; break;
    case F::Gearbox: w = gearbox_; break;
    case F::Colour: w = colour_; break;
    case F::Chassis: w = chassis_; break;
    case F::Renavam: w = renavam_; break;
    case F::Ncm: w = ncm_; break;
    case F::None: break;
    }
    // None, or any field without a box here, leaves focus where it is.
    if (w) w->setFocus();
}

void Tfrm_veiculo::save()
{
    VehicleLogic::Field focus = VehicleLogic::Field::None;
    // record() is built from the boxes as shown, so whatever the user typed is what is checked and
    // stored.
    if (VehicleLogic(ctx_).save(record(), &focus) == VehicleLogic::Saved::No) {
        focusField(focus);
        return;
    }
    // registered_ is set before close so that the window's state agrees with the store while the
    // close handler runs.
    registered_ = true;
    close();
}

void Tfrm_veiculo::openNcmPicker()
{
    // Only the code's digits are kept, at most eight. For example, "8703.23.10" becomes
    // "87032310".
    Tfrm_ncm picker(ctx_, [this](const QString &code) { ncm_->setText(digitsOnly(code).left(8)); }, this);
    picker.exec();
}

void Tfrm_veiculo::openHistory()
{
    // The history is looked up by plate, so an empty box gets a warning instead of a search.
    if (plate_->plate().isEmpty()) {
        ctx_.messages->warning(QStringLiteral("Favor informar a Placa !"));
        plate_->setFocus();
        return;
    }
    Tfrm_veiculo_historico history(ctx_, plate_->plate(), this);
    history.exec();
}

void Tfrm_veiculo::openSearch()
{
    // A picked plate goes through setPlate, so it loads at once as if it had been typed and left.
    Tfrm_busca_veiculo search(ctx_, [this](const QString &plate) { setPlate(plate); }, this);
    search.exec();
}

void Tfrm_veiculo::openAccessories()
{
    // The accessories are stored against a registered plate, so nothing opens before that.
    if (registered_) openAccessoriesWindow(ctx_, plate_->plate());
}

bool Tfrm_veiculo::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        // Only real moves of focus within the window count. Switching windows or opening the
        // combo's popup does not load or check anything.
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // switching to another window or opening a popup is no leaving
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (watched == plate_) loadPlate();
            else if (watched == yearMade_ || watched == yearModel_) VehicleLogic(ctx_).checkYear(static_cast<QLineEdit *>(watched)->text());
            else if (watched == model_ && !make_->currentText().isEmpty() && !yearModel_->text().isEmpty() &&
                     fipeModel_->currentText().isEmpty())
                reloadFipeModels();
        }
    }
    // The event always goes on to the base class, so the boxes still lose focus normally.
    return ui::Tfrm_modelo_janela::eventFilter(watched, event);
}

Tfrm_veiculo *openVehicleWindow(ui::AppContext &ctx, const QString &plate, Tfrm_veiculo::CloseHandler onClose)
{
    bool created = false;
    // openWindow calls the factory only when no such window exists, so created tells a new window
    // from one being reused.
    Tfrm_veiculo *w = ui::openWindow<Tfrm_veiculo>([&] {
        created = true;
        return new Tfrm_veiculo(ctx, plate, std::move(onClose));
    });
    if (created) return w;
    // Already open: the hand-back goes to whoever asked last, and what the
    // user typed there stays unless the register only shows a stored vehicle.
    w->setCloseHandler(std::move(onClose));
    // An empty plate leaves the open window's vehicle as it is. Otherwise the plate is taken only
    // when mayTakePlate allows it.
    if (!plate.isEmpty() && w->mayTakePlate(plate)) w->setPlate(plate);
    return w;
}

} // namespace zol::vehicles
