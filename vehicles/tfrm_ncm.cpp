/*
 * Builds the modal NCM code picker: it fills a two-column grid from ncmList, if one is available.
 * A double-click takes the selected row's trimmed code and hands it to the deliver function that
 * the opening window supplied, then closes.
 */
#include "vehicles/tfrm_ncm.h"

#include "ui/app_context.h"
#include "ui/grid.h"
#include "vehicles/window_helpers.h"
#include "vehicles/ncm.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace zol::vehicles {

Tfrm_ncm::Tfrm_ncm(ui::AppContext &ctx, Deliver deliver, QWidget *parent)
    : ui::Tfrm_modelo3(parent), deliver_(std::move(deliver))
{
    setObjectName(QStringLiteral("Tfrm_ncm"));
    setTitle(QStringLiteral("Código NCM"));
    setModal(true);
    auto *layout = new QVBoxLayout(content());
    grid_ = new ui::Grid(content());
    grid_->setObjectName(QStringLiteral("sgNCM"));
    grid_->setColumns({{QStringLiteral("Código"), 60}, {QStringLiteral("Descrição"), 1000}});
    layout->addWidget(grid_, 1);
    auto *hint = new QLabel(QStringLiteral("Duplo click para transferir"), content());
    hint->setObjectName(QStringLiteral("lblDuploClick"));
    layout->addWidget(hint);
    // The double-click's row and column are ignored; transfer reads the grid's current row.
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this] { transfer(); });
    // When no list comes back, the grid stays empty and the window still opens.
    if (const auto list = ncmList(ctx))
        for (const NcmEntry &e : *list) grid_->addRow({e.code, e.description});
    detail::widenColumnsToContents(grid_);
    resize(640, 420);
}

void Tfrm_ncm::transfer()
{
    const int row = grid_->currentRow();
    // With no selected row or a blank code, nothing is delivered, but the window still closes as
    // accepted.
    const QString code = row >= 0 ? grid_->cell(row, 0).trimmed() : QString();
    if (!code.isEmpty() && deliver_) deliver_(code);
    accept();
}

} // namespace zol::vehicles
