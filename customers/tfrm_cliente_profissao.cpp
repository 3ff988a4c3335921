/*
 * Modal picker over the profession list. The search box refilters the grid on every change of its
 * text, starting from the full list. A double-click hands the profession in that row to the
 * callback and closes the dialog as accepted.
 */
#include "customers/tfrm_cliente_profissao.h"
#include "ui/column_limits.h"

#include "customers/searches.h"
#include "ui/app_context.h"
#include "ui/grid.h"
#include "ui/input_edits.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace zol::customers {

Tfrm_cliente_profissao::Tfrm_cliente_profissao(ui::AppContext &ctx, std::function<void(const QString &)> onPick, QWidget *parent)
    : ui::Tfrm_modelo3(parent), ctx_(ctx), onPick_(std::move(onPick))
{
    setObjectName(QStringLiteral("Tfrm_cliente_profissao"));
    setTitle(QStringLiteral("Buscar a profissão do cliente"));
    setModal(true);
    auto *layout = new QVBoxLayout(content());
    layout->addWidget(new QLabel(QStringLiteral("Profissão"), content()));
    text_ = new ui::UpperCaseEdit(content());
    ui::noTextColumn(text_);   // a search box
    text_->setObjectName(QStringLiteral("edtBusca"));
    text_->setMaxLength(20);
    layout->addWidget(text_);
    grid_ = new ui::Grid(content());
    grid_->setObjectName(QStringLiteral("sgProfissao"));
    grid_->setColumns({{QStringLiteral("Descrição da Profissão"), 400}});
    layout->addWidget(grid_, 1);

    // a short list: it follows the typing
    connect(text_, &QLineEdit::textChanged, this, &Tfrm_cliente_profissao::search);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { pick(row); });
    // Runs once with the box still empty, so the list opens full before any typing.
    search();
    text_->setFocus();
    resize(440, 400);
}

void Tfrm_cliente_profissao::search()
{
    const auto rows = searchProfessions(ctx_, text_->text());
    // A failed lookup keeps whatever the grid showed before.
    if (!rows) return;
    grid_->clearRows();
    for (const QString &p : *rows) grid_->addRow({p});
}

void Tfrm_cliente_profissao::pick(int row)
{
    if (row < 0 || row >= grid_->rowCount()) return;
    // The profession is read from the grid's own cell, since no separate list of rows is kept.
    if (onPick_) onPick_(grid_->cell(row, 0));
    accept();
}

} // namespace zol::customers
