/*
 * Modal list of the fichas recorded for one plate. The constructor asks VehicleLogic for them once
 * and fills each grid row with the ficha number, the formatted plate and the status; the grid
 * keeps total_ as its total label. When fichasOfPlate yields nothing the grid stays empty. A
 * double-click calls choose, which passes column 0 as a qint64 to deliver_ and accepts the dialog.
 */
#include "vehicles/tfrm_busca_placa.h"

#include "common/plates.h"
#include "ui/app_context.h"
#include "ui/grid.h"
#include "vehicles/window_helpers.h"
#include "vehicles/vehicle.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace zol::vehicles {

Tfrm_busca_placa::Tfrm_busca_placa(ui::AppContext &ctx, const QString &plate, Deliver deliver, QWidget *parent)
    : ui::Tfrm_modelo3(parent), deliver_(std::move(deliver))
{
    setObjectName(QStringLiteral("Tfrm_busca_placa"));
    setTitle(QStringLiteral("Busca Placa"));
    setModal(true);
    auto *layout = new QVBoxLayout(content());
    grid_ = new ui::Grid(content());
    grid_->setObjectName(QStringLiteral("sgPlaca"));
    grid_->setColumns({{QStringLiteral("Ficha"), 100}, {QStringLiteral("Placa"), 100}, {QStringLiteral("Status"), 100}});
    layout->addWidget(grid_, 1);
    total_ = new QLabel(content());
    total_->setObjectName(QStringLiteral("lblTotal"));
    layout->addWidget(total_);
    grid_->setTotalLabel(total_);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row) { choose(row); });
    if (const auto fichas = VehicleLogic(ctx).fichasOfPlate(plate))
        for (const auto &f : *fichas) grid_->addRow({QString::number(f.id), formatPlate(f.plate), f.status});
    detail::widenColumnsToContents(grid_);
    resize(340, 300);
}

QString Tfrm_busca_placa::totalText() const { return total_->text(); }

// Out-of-range rows are ignored and the dialog stays open; with no deliver_ set, the dialog still
// closes.
void Tfrm_busca_placa::choose(int row)
{
    if (row < 0 || row >= grid_->rowCount()) return;
    if (deliver_) deliver_(grid_->cell(row, 0).toLongLong());
    accept();
}

} // namespace zol::vehicles
