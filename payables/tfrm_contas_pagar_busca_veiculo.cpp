/*
 * Vehicle picker for a ficha number. A pair of radio buttons chooses between plate and model
 * search, and search() fills the grid from searchFichaVehicles, colouring each row by its status.
 * A double click on a row passes that row's ficha to the deliver callback and closes the window.
 * The legend under the grid uses the same statusColour as the rows, so its colours match theirs.
 */
#include "payables/tfrm_contas_pagar_busca_veiculo.h"

#include "common/plates.h"
#include "payables/window_parts.h"
#include "ui/app_context.h"
#include "ui/grid.h"
#include "vehicles/stock_list.h"
#include "vehicles/window_helpers.h"

#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

namespace zol::payables {

Tfrm_contas_pagar_busca_veiculo::Tfrm_contas_pagar_busca_veiculo(ui::AppContext &ctx, QWidget *parent)
    : ui::Tfrm_modelo3(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("Tfrm_contas_pagar_busca_veiculo"));
    setTitle(QStringLiteral("Busca ficha do veículo"));
    setWindowTitle(QStringLiteral("Busca Veículo"));
    auto *layout = new QVBoxLayout(content());
    auto *line = new QHBoxLayout;
    auto *kind = new QGroupBox(QStringLiteral(" Selecione o parâmetro "), content());
    auto *kl = new QHBoxLayout(kind);
    plate_ = new QRadioButton(QStringLiteral("Placa"), kind);
    plate_->setObjectName(QStringLiteral("rbPlaca"));
    // Plate search is the default until the user or setByModel picks model.
    plate_->setChecked(true);
    model_ = new QRadioButton(QStringLiteral("Modelo"), kind);
    model_->setObjectName(QStringLiteral("rbModelo"));
    kl->addWidget(plate_);
    kl->addWidget(model_);
    line->addWidget(kind);
    auto *typed = new QGroupBox(QStringLiteral("Digite o parâmetro para busca"), content());
    auto *tl = new QHBoxLayout(typed);
    text_ = detail::edit(typed, "edtParametro");
    text_->setMaxLength(50);
    tl->addWidget(text_);
    auto *find = vehicles::detail::button(typed, QStringLiteral("sbBuscar"), QStringLiteral("Buscar"));
    tl->addWidget(find);
    line->addWidget(typed, 1);
    layout->addLayout(line);

    grid_ = new ui::Grid(content());
    grid_->setObjectName(QStringLiteral("sgVeiculo"));
    grid_->setColumns({{QStringLiteral("Ficha"), 55},
                       {QStringLiteral("Placa"), 55},
                       {QStringLiteral("Marca"), 100},
                       {QStringLiteral("Modelo"), 230},
                       {QStringLiteral("Ano F"), 40},
                       {QStringLiteral("Ano M"), 40},
                       {QStringLiteral("Cor"), 80},
                       {QStringLiteral("Combustível"), 80},
                       {QStringLiteral("Status"), 75}});
    layout->addWidget(grid_, 1);
    auto *legend = new QHBoxLayout;
    // The legend shows these four statuses, each painted with the colour its rows get in the grid.
    for (const char *status : {"LIBERADO", "RESERVADO", "VENDIDO", "BAIXADO"}) {
        auto *l = new QLabel(QString::fromLatin1(status), content());
        l->setAlignment(Qt::AlignCenter);
        l->setFixedWidth(90);
        l->setStyleSheet(QStringLiteral("QLabel { background: %1; border: 1px solid #A0A0A0; }")
                             .arg(vehicles::statusColour(QString::fromLatin1(status)).name()));
        legend->addWidget(l);
    }
    legend->addStretch();
    layout->addLayout(legend);

    connect(find, &QPushButton::clicked, this, &Tfrm_contas_pagar_busca_veiculo::search);
    connect(text_, &QLineEdit::returnPressed, this, &Tfrm_contas_pagar_busca_veiculo::search);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row) { choose(row); });
    resize(820, 420);
}

// Checking one radio unchecks the other, since both sit in the same group box and Qt radio buttons
// are auto-exclusive by default.
void Tfrm_contas_pagar_busca_veiculo::setByModel(bool byModel) { (byModel ? model_ : plate_)->setChecked(true); }

void Tfrm_contas_pagar_busca_veiculo::search()
{
    // The model radio decides the search field, and the text is passed untrimmed.
    const auto found = searchFichaVehicles(ctx_, model_->isChecked(), text_->text());
    // When the search gives nothing back, the previous rows stay on screen and focus returns to
    // the search box; the grid is cleared only after a successful search.
    if (!found) {
        text_->setFocus();
        return;
    }
    grid_->clearRows();
    for (const PickedVehicle &v : *found)
        grid_->addRow({QString::number(v.ficha), formatPlate(v.plate), v.make, v.model, v.yearMade, v.yearModel, v.colour, v.fuel,
                       v.status},
                      vehicles::statusColour(v.status));
    // The columns widen after the rows are added so the widths fit the new contents.
    vehicles::detail::widenColumnsToContents(grid_);
}

// An out-of-range row does nothing. The ficha comes from column 0, and the window closes even when
// no callback is set.
void Tfrm_contas_pagar_busca_veiculo::choose(int row)
{
    if (row < 0 || row >= grid_->rowCount()) return;
    const int ficha = grid_->cell(row, 0).toInt();
    if (deliver_) deliver_(ficha);
    close();
}

} // namespace zol::payables
