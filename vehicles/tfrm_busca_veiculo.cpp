/*
 * Modal vehicle search by plate. Every text change in the PlateEdit re-runs search, which rebuilds
 * the grid from VehicleLogic::search using the edit's plate(); the constructor runs it once so the
 * dialog opens already filled. A double-click calls choose, which turns the displayed plate back
 * into its stored form, hands it to deliver_ and accepts the dialog.
 */
#include "vehicles/tfrm_busca_veiculo.h"

#include "common/plates.h"
#include "ui/app_context.h"
#include "ui/grid.h"
#include "vehicles/window_helpers.h"
#include "ui/input_edits.h"
#include "vehicles/vehicle.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace zol::vehicles {

Tfrm_busca_veiculo::Tfrm_busca_veiculo(ui::AppContext &ctx, Deliver deliver, QWidget *parent)
    : ui::Tfrm_modelo3(parent), ctx_(ctx), deliver_(std::move(deliver))
{
    setObjectName(QStringLiteral("Tfrm_busca_veiculo"));
    setTitle(QStringLiteral("Busca Veículo"));
    setModal(true);
    auto *layout = new QVBoxLayout(content());
    auto *line = new QHBoxLayout;
    line->addWidget(new QLabel(QStringLiteral("Placa"), content()));
    search_ = new ui::PlateEdit(content());
    search_->setObjectName(QStringLiteral("edtBusca"));
    line->addWidget(search_);
    line->addStretch();
    layout->addLayout(line);
    grid_ = new ui::Grid(content());
    grid_->setObjectName(QStringLiteral("sgVeiculo"));
    grid_->setColumns({{QStringLiteral("Placa"), 55},
                       {QStringLiteral("Marca"), 100},
                       {QStringLiteral("Modelo"), 250},
                       {QStringLiteral("Ano F"), 40},
                       {QStringLiteral("Ano M"), 40},
                       {QStringLiteral("Cor"), 80},
                       {QStringLiteral("Combustível"), 100},
                       {QStringLiteral("Renavam"), 70},
                       {QStringLiteral("Chassi"), 120},
                       {QStringLiteral("Câmbio"), 100},
                       {QStringLiteral("NCM"), 70}});
    layout->addWidget(grid_, 1);
    connect(search_, &QLineEdit::textChanged, this, [this] { search(); });
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row) { choose(row); });
    search();
    resize(1000, 420);
}

// The grid is cleared before the query, so a search that yields nothing leaves an empty grid, not
// the previous results.
void Tfrm_busca_veiculo::search()
{
    grid_->clearRows();
    const auto found = VehicleLogic(ctx_).search(search_->plate());
    if (!found) return;
    for (const VehicleRecord &v : *found)
        grid_->addRow({formatPlate(v.plate), v.make, v.model, v.yearMade, v.yearModel, v.colour, v.fuel, v.renavam, v.chassis,
                       v.gearbox, v.ncm});
    detail::widenColumnsToContents(grid_);
}

// Out-of-range rows are ignored without closing; with no deliver_ set, the dialog still accepts.
void Tfrm_busca_veiculo::choose(int row)
{
    if (row < 0 || row >= grid_->rowCount()) return;
    // Column 0 holds formatPlate's display text, so normalizePlate converts it back before it is
    // handed over.
    const QString plate = normalizePlate(grid_->cell(row, 0));
    if (deliver_) deliver_(plate);
    accept();
}

} // namespace zol::vehicles
