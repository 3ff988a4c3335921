/*
 * Builds a modal window with one grid of the HISTORICO lines that VehicleLogic returns for a
 * plate, with the formatted plate in the title; the grid is filled once in the constructor and
 * reached afterwards through grid().
 */
#include "vehicles/tfrm_veiculo_historico.h"

#include "common/plates.h"
#include "ui/app_context.h"
#include "ui/grid.h"
#include "vehicles/vehicle.h"

#include <QtWidgets/QHeaderView>
#include <QtWidgets/QVBoxLayout>

namespace zol::vehicles {

Tfrm_veiculo_historico::Tfrm_veiculo_historico(ui::AppContext &ctx, const QString &plate, QWidget *parent)
    : ui::Tfrm_modelo3(parent)
{
    setObjectName(QStringLiteral("Tfrm_veiculo_historico"));
    setTitle(QStringLiteral("Histórico do veículo ") + formatPlate(plate));
    setModal(true);
    auto *layout = new QVBoxLayout(content());
    grid_ = new ui::Grid(content());
    grid_->setObjectName(QStringLiteral("sgHistorico"));
    grid_->setColumns({{QStringLiteral("Ficha"), 50},
                       {QStringLiteral("Data"), 80},
                       {QStringLiteral("E/S"), 70},
                       {QStringLiteral("Descrição"), 460}});
    grid_->setWordWrap(true);
    grid_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(grid_, 1);
    // history returns an optional list; when it holds no value the grid keeps its headers and no
    // rows. Each line becomes ficha, a dd/MM/yyyy date, direction and description.
    if (const auto lines = VehicleLogic(ctx).history(plate))
        for (const auto &l : *lines)
            grid_->addRow({QString::number(l.ficha), l.date.toString(QStringLiteral("dd/MM/yyyy")), l.direction, l.description});
    grid_->resizeRowsToContents();
    resize(720, 360);
}

} // namespace zol::vehicles
