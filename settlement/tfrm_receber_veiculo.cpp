/*
 * Modal window for a vehicle taken in as part of a payment. Leaving the plate box loads a stored
 * vehicle into the boxes, and leaving a year box checks the year and enables or disables the make.
 * Choosing a make, with a manufacture year above 1900, loads the FIPE models from FipeCatalog, and
 * choosing a FIPE model fills its code and value. Save gathers every box into a TradeInForm and
 * passes it to logic_, which is built on the cashier; on success saved() is emitted and the dialog
 * closes, on failure the focus goes to the box it names.
 */
#include "settlement/tfrm_receber_veiculo.h"

#include "ui/app_context.h"
#include "ui/column_limits.h"
#include "ui/enter_as_tab.h"
#include "ui/input_edits.h"
#include "ui/key_filters.h"
#include "vehicles/fipe.h"
#include "vehicles/tfrm_ncm.h"
#include "vehicles/window_helpers.h"

#include <QtGui/QFocusEvent>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace zol::settlement {

using vehicles::detail::button;
using vehicles::detail::selectOrAdd;

namespace {

// The colours offered for a trade-in.
const QStringList &tradeInColours()
{
    // Built once on first call and shared by every window; its order is the order shown in the
    // colour combo.
    static const QStringList list = {
        QStringLiteral("AMARELA"), QStringLiteral("AZUL"),    QStringLiteral("BEGE"),     QStringLiteral("BRANCA"),
        QStringLiteral("CINZA"),   QStringLiteral("DOURADA"), QStringLiteral("FANTASIA"), QStringLiteral("LARANJA"),
        QStringLiteral("MARROM"),  QStringLiteral("PRATA"),   QStringLiteral("PRETA"),    QStringLiteral("ROXA"),
        QStringLiteral("VERDE"),   QStringLiteral("VERMELHA")};
    return list;
}


QLineEdit *year(QWidget *parent, const QString &name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(4);
    e->setMaximumWidth(60);
    // Up to four digits, empty allowed, so a partly typed year is accepted while typing and judged
    // on leaving the box.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), e));
    return e;
}

QLineEdit *upper(QWidget *parent, const QString &name, const char *table, const char *column)
{
    auto *e = new ui::UpperCaseEdit(parent);
    e->setObjectName(name);
    // The box's length follows the given store table and column.
    ui::limitToStoreColumn(e, QString::fromLatin1(table), QString::fromLatin1(column));
    return e;
}

QLineEdit *readOnly(QWidget *parent, const QString &name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    return e;
}

} // namespace

Tfrm_receber_veiculo::Tfrm_receber_veiculo(Cashier &cashier, QWidget *parent)
    : ui::Tfrm_modelo3(parent), cashier_(cashier), logic_(cashier)
{
    setObjectName(QStringLiteral("Tfrm_receber_veiculo"));
    setTitle(QStringLiteral("Veículo que entra como parte de pagamento"));
    setModal(true);
    QWidget *c = content();
    auto *outer = new QVBoxLayout(c);
    auto *g = new QGridLayout;
    outer->addLayout(g);
    auto label = [c](const QString &text) { return new QLabel(text, c); };

    plate_ = new ui::PlateEdit(c);
    plate_->setObjectName(QStringLiteral("edtPlaca"));
    plate_->setMaximumWidth(100);
    make_ = new QComboBox(c);
    make_->setObjectName(QStringLiteral("cbMarca"));
    yearMade_ = year(c, QStringLiteral("edtAnoF"));
    yearModel_ = year(c, QStringLiteral("edtAnoM"));
    model_ = upper(c, QStringLiteral("edtModelo"), "AUTOMOVEL", "TAT_MODELO");
    accessories_ = upper(c, QStringLiteral("edtAcessorio"), "AUTOMOVEL", "TAT_DESC_ACESSORIO");
    fipeModel_ = new QComboBox(c);
    fipeModel_->setObjectName(QStringLiteral("cbModeloFipe"));
    // Stays disabled until makeChosen finds a make and a manufacture year above 1900.
    fipeModel_->setEnabled(false);
    fuel_ = vehicles::detail::fixedCombo(c, QStringLiteral("cbCombustivel"), vehicles::vehicleFuels());
    gearbox_ = vehicles::detail::fixedCombo(c, QStringLiteral("cbCambio"), vehicles::vehicleGearboxes());
    colour_ = vehicles::detail::fixedCombo(c, QStringLiteral("cbCor"), tradeInColours());
    km_ = upper(c, QStringLiteral("edtKm"), "FICHA_AUTOMOVEL", "TFA_KM_VENDA");
    chassis_ = upper(c, QStringLiteral("edtChassi"), "AUTOMOVEL", "TAT_CHASSI");
    renavam_ = upper(c, QStringLiteral("edtRenavam"), "AUTOMOVEL", "TAT_RENAVAN");
    value_ = new QLineEdit(c);
    value_->setObjectName(QStringLiteral("edtValorEntrada"));
    value_->setAlignment(Qt::AlignRight);
    value_->setMaxLength(18);
    ui::AmountKeyFilter::install(value_);
    // NCM, FIPE code and FIPE value are read-only: the NCM picker and the FIPE lookup fill them.
    ncm_ = readOnly(c, QStringLiteral("edtNCM"));
    fipeCode_ = readOnly(c, QStringLiteral("edtCodFipe"));
    fipeValue_ = readOnly(c, QStringLiteral("edtValorFipe"));
    fipeValue_->setAlignment(Qt::AlignRight);
    auto *ncmButton = button(c, QStringLiteral("sbBuscarNCM"), QStringLiteral("Buscar Código NCM"));
    auto *saveButton = button(c, QStringLiteral("sbSalvar"), QStringLiteral("Salvar"));

    int r = 0;
    g->addWidget(label(QStringLiteral("Placa")), r, 0);
    g->addWidget(plate_, r, 1);
    g->addWidget(label(QStringLiteral("Marca")), r, 2);
    g->addWidget(make_, r++, 3);
    auto *years = new QHBoxLayout;
    years->addWidget(yearMade_);
    years->addWidget(label(QStringLiteral("Ano M.")));
    years->addWidget(yearModel_);
    years->addStretch();
    g->addWidget(label(QStringLiteral("Ano F.")), r, 0);
    g->addLayout(years, r++, 1);
    g->addWidget(label(QStringLiteral("Modelo do Veículo conforme documento")), r++, 0, 1, 4);
    g->addWidget(model_, r++, 0, 1, 4);
    g->addWidget(label(QStringLiteral("Breve descrição de acessórios (se souber)")), r++, 0, 1, 4);
    g->addWidget(accessories_, r++, 0, 1, 4);
    g->addWidget(label(QStringLiteral("Modelo do veículo conforme tabela FIPE")), r++, 0, 1, 4);
    g->addWidget(fipeModel_, r++, 0, 1, 4);
    g->addWidget(label(QStringLiteral("Cod. FIPE")), r, 0);
    g->addWidget(fipeCode_, r, 1);
    g->addWidget(label(QStringLiteral("Valor FIPE")), r, 2);
    g->addWidget(fipeValue_, r++, 3);
    g->addWidget(label(QStringLiteral("Combustível")), r, 0);
    g->addWidget(fuel_, r, 1);
    g->addWidget(label(QStringLiteral("Câmbio")), r, 2);
    g->addWidget(gearbox_, r++, 3);
    g->addWidget(label(QStringLiteral("Cor")), r, 0);
    g->addWidget(colour_, r, 1);
    g->addWidget(label(QStringLiteral("Km")), r, 2);
    g->addWidget(km_, r++, 3);
    g->addWidget(label(QStringLiteral("Chassi")), r, 0);
    g->addWidget(chassis_, r, 1);
    g->addWidget(label(QStringLiteral("Renavam")), r, 2);
    g->addWidget(renavam_, r++, 3);
    g->addWidget(label(QStringLiteral("Cod. NCM")), r, 0);
    g->addWidget(ncm_, r, 1);
    g->addWidget(ncmButton, r++, 2, 1, 2, Qt::AlignLeft);
    g->addWidget(label(QStringLiteral("Valor de Entrada")), r, 0);
    g->addWidget(value_, r, 1);
    g->addWidget(saveButton, r++, 3, Qt::AlignRight);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);

    // The window filters focus events of the plate and both year boxes; eventFilter turns their
    // focus-out into a plate load or a year check.
    for (QWidget *w : {static_cast<QWidget *>(plate_), static_cast<QWidget *>(yearMade_), static_cast<QWidget *>(yearModel_)})
        w->installEventFilter(this);
    new ui::EnterAsTab(this);
    // activated fires only on a user's choice, not on setCurrentIndex, which is why loadPlate
    // calls makeChosen and fipeModelChosen itself.
    connect(make_, &QComboBox::activated, this, &Tfrm_receber_veiculo::makeChosen);
    connect(fipeModel_, &QComboBox::activated, this, &Tfrm_receber_veiculo::fipeModelChosen);
    connect(ncmButton, &QPushButton::clicked, this, &Tfrm_receber_veiculo::openNcmPicker);
    connect(saveButton, &QPushButton::clicked, this, &Tfrm_receber_veiculo::save);

    logic_.widenModelColumn();
    // If the makes cannot be loaded the combo stays empty.
    if (const auto makes = vehicles::FipeCatalog(cashier_.app()).makes()) make_->addItems(*makes);
    make_->setCurrentIndex(-1);
    resize(620, 520);
}

TradeInForm Tfrm_receber_veiculo::form() const
{
    TradeInForm f;
    vehicles::VehicleRecord &v = f.vehicle;
    v.plate = plate_->plate();
    // Combos with nothing selected yield empty text here.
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
    v.accessoryNote = accessories_->text();
    f.km = km_->text();
    f.value = value_->text();
    return f;
}

void Tfrm_receber_veiculo::loadPlate()
{
    // leaving the box again without a new plate keeps what was typed since
    if (plate_->plate() == loadedPlate_) return;
    bool failed = false;
    const auto v = vehicles::VehicleLogic(cashier_.app()).load(plate_->plate(), &failed);
    // On a failed lookup loadedPlate_ keeps its old value, so leaving the box again retries the
    // load.
    if (failed) return;
    // Recorded before the empty check, so an unknown plate is also not looked up again.
    loadedPlate_ = plate_->plate();
    if (!v) return;   // a new vehicle: what was typed stays
    // selectOrAdd puts the stored value in the combo even when the fixed list or the catalogue
    // lacks it.
    selectOrAdd(make_, v->make);
    yearMade_->setText(v->yearMade);
    yearModel_->setText(v->yearModel);
    model_->setText(v->model);
    accessories_->setText(v->accessoryNote);
    selectOrAdd(fuel_, v->fuel);
    selectOrAdd(gearbox_, v->gearbox);
    selectOrAdd(colour_, v->colour);
    chassis_->setText(v->chassis);
    renavam_->setText(v->renavam);
    ncm_->setText(v->ncm);
    // The FIPE models must be loaded for the stored make and year before the stored FIPE model can
    // be selected, and only then are its code and value looked up.
    makeChosen();
    selectOrAdd(fipeModel_, v->fipeModel);
    fipeModelChosen();
}

bool Tfrm_receber_veiculo::leaveYear(QLineEdit *year)
{
    // A rejected year disables the make and pulls the focus back, so a make cannot be chosen until
    // the year passes.
    if (!logic_.checkYear(year->text())) {
        make_->setEnabled(false);
        year->setFocus();
        return false;
    }
    make_->setEnabled(true);
    return true;
}

void Tfrm_receber_veiculo::makeChosen()
{
    // An empty or non-numeric year converts to 0, which falls under the 1900 bound and disables
    // the FIPE model.
    if (make_->currentText().isEmpty() || yearMade_->text().trimmed().toInt() <= 1900) {
        fipeModel_->setEnabled(false);
        return;
    }
    const auto models = vehicles::FipeCatalog(cashier_.app()).models(make_->currentText(), yearMade_->text());
    // A failed lookup keeps the old list and the current enabled state.
    if (!models) return;
    const QString previous = fipeModel_->currentText();
    fipeModel_->clear();
    fipeModel_->addItems(*models);
    // findText returns -1 when the previous model is not in the new list, leaving nothing
    // selected.
    fipeModel_->setCurrentIndex(fipeModel_->findText(previous));
    fipeModel_->setEnabled(true);
}

void Tfrm_receber_veiculo::fipeModelChosen()
{
    // Cleared first so a failed lookup never leaves the previous model's code and value on screen.
    fipeCode_->clear();
    fipeValue_->clear();
    const auto v = vehicles::FipeCatalog(cashier_.app()).value(make_->currentText(), yearMade_->text(), fipeModel_->currentText());
    if (!v) return;
    fipeCode_->setText(v->code);
    fipeValue_->setText(v->value);
}

void Tfrm_receber_veiculo::openNcmPicker()
{
    // The picker writes the chosen code into the NCM box through the callback; it lives on the
    // stack and is destroyed after exec returns.
    vehicles::Tfrm_ncm picker(cashier_.app(), [this](const QString &code) { ncm_->setText(code); }, this);
    picker.exec();
}

void Tfrm_receber_veiculo::save()
{
    QString focus;
    if (!logic_.save(form(), &focus)) {
        // An empty name means the failure names no box, so the focus is left as it is.
        if (!focus.isEmpty())
            if (auto *w = findChild<QWidget *>(focus)) w->setFocus();
        return;
    }
    emit saved();
    accept();
}

bool Tfrm_receber_veiculo::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Focus lost because another window became active or a popup opened is ignored, so
        // switching applications or opening a combo list neither loads the plate nor checks the
        // year.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (watched == plate_) loadPlate();
            else if (watched == yearMade_ || watched == yearModel_) leaveYear(static_cast<QLineEdit *>(watched));
        }
    }
    // The event is always passed on to the base class and never consumed here.
    return ui::Tfrm_modelo3::eventFilter(watched, event);
}

} // namespace zol::settlement
