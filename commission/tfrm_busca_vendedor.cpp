/*
 * Builds a modal seller search: the grid gets one row per seller returned by
 * EmployeeRegister(ctx).sellers(), with the ID as text in column 0 and the name in column 1, and a
 * double click on a row goes to choose, which reads both cells back, hands them to the pick
 * callback and accepts the dialog.
 */
#include "commission/tfrm_busca_vendedor.h"

#include "commission/employees.h"
#include "ui/app_context.h"
#include "ui/grid.h"
#include "ui/guarded.h"

#include <QtWidgets/QGroupBox>
#include <QtWidgets/QVBoxLayout>

namespace zol::commission {

Tfrm_busca_vendedor::Tfrm_busca_vendedor(ui::AppContext &ctx, PickFn onPick, QWidget *parent)
    : ui::Tfrm_modelo3(parent), onPick_(std::move(onPick))
{
    setObjectName(QStringLiteral("Tfrm_busca_vendedor"));
    setTitle(QStringLiteral("Busca Vendedor"));
    setModal(true);
    auto *layout = new QVBoxLayout(content());
    auto *box = new QGroupBox(QStringLiteral("Duplo click na linha desejada para seleciona-la"), content());
    auto *bl = new QVBoxLayout(box);
    grid_ = new ui::Grid(box);
    grid_->setObjectName(QStringLiteral("sgVendedor"));
    grid_->setColumns({{QStringLiteral("ID"), 50}, {QStringLiteral("Vendedor(es)"), 300}});
    bl->addWidget(grid_);
    layout->addWidget(box);
    ui::guarded(ctx, [&] {
        for (const EmployeeLine &s : EmployeeRegister(ctx).sellers()) grid_->addRow({QString::number(s.id), s.name});
    });
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row) { choose(row); });
    resize(420, 360);
}

void Tfrm_busca_vendedor::choose(int row)
{
    // choose is public, so a row outside the grid returns without calling the callback and leaves
    // the dialog open.
    if (row < 0 || row >= grid_->rowCount()) return;
    // An empty PickFn still closes the dialog; the ID cell is turned back into a number with
    // toLongLong, which gives 0 for text that is not a number.
    if (onPick_) onPick_(grid_->cell(row, 0).toLongLong(), grid_->cell(row, 1));
    accept();
}

} // namespace zol::commission
