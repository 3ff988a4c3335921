/*
 * Runs a modal customer search window with a choice of name or document, an upper-case text box
 * and a three-column grid that keeps its own total label. The Buscar button and Enter in the text
 * box both call search, which asks searchCustomers and refills the grid. A double-click on a row
 * passes that row's first column, the document, to the callback and then closes the window.
 */
#include "customers/tfrm_busca_cliente.h"
#include "ui/column_limits.h"

#include "ui/app_context.h"
#include "ui/grid.h"
#include "ui/input_edits.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

namespace zol::customers {

Tfrm_busca_cliente::Tfrm_busca_cliente(ui::AppContext &ctx, std::function<void(const QString &)> onPick, QWidget *parent)
    : ui::Tfrm_modelo3(parent), ctx_(ctx), onPick_(std::move(onPick))
{
    setObjectName(QStringLiteral("Tfrm_busca_cliente"));
    setTitle(QStringLiteral("Busca Cliente"));
    setModal(true);
    auto *layout = new QVBoxLayout(content());
    auto *by = new QHBoxLayout;
    byName_ = new QRadioButton(QStringLiteral("Nome"), content());
    byName_->setObjectName(QStringLiteral("rbNome"));
    byName_->setChecked(true);
    byDocument_ = new QRadioButton(QStringLiteral("CPF/CNPJ"), content());
    byDocument_->setObjectName(QStringLiteral("rbCpfCnpj"));
    by->addWidget(byName_);
    by->addWidget(byDocument_);
    by->addStretch();
    layout->addLayout(by);
    auto *line = new QHBoxLayout;
    text_ = new ui::UpperCaseEdit(content());
    ui::noTextColumn(text_);   // a search box
    text_->setObjectName(QStringLiteral("edtBusca"));
    auto *find = new QPushButton(QStringLiteral("Buscar"), content());
    find->setObjectName(QStringLiteral("sbBuscar"));
    // Not auto-default, so Enter in the text box is left to returnPressed instead of also pressing
    // this button.
    find->setAutoDefault(false);
    line->addWidget(text_, 1);
    line->addWidget(find);
    layout->addLayout(line);
    grid_ = new ui::Grid(content());
    grid_->setObjectName(QStringLiteral("sgCliente"));
    grid_->setColumns({{QStringLiteral("CPF/CNPJ"), 110}, {QStringLiteral("Nome"), 300}, {QStringLiteral("Fone"), 110}});
    layout->addWidget(grid_, 1);
    total_ = new QLabel(content());
    total_->setObjectName(QStringLiteral("lblTotal"));
    grid_->setTotalLabel(total_);
    layout->addWidget(total_);

    connect(find, &QPushButton::clicked, this, &Tfrm_busca_cliente::search);
    connect(text_, &QLineEdit::returnPressed, this, &Tfrm_busca_cliente::search);
    // The column argument is ignored, so a double-click anywhere on a row picks that row.
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { pick(row); });
    text_->setFocus();
    resize(560, 420);
}

void Tfrm_busca_cliente::search()
{
    const auto rows = searchCustomers(ctx_, byDocument_->isChecked() ? CustomerSearchBy::Document : CustomerSearchBy::Name,
                                      text_->text());
    // On a database failure searchCustomers has already shown the message, and the grid keeps the
    // rows it had.
    if (!rows) return;
    grid_->clearRows();
    for (const CustomerListRow &r : *rows) grid_->addRow({r.document, r.name, r.phone});
}

void Tfrm_busca_cliente::pick(int row)
{
    // pick is public, so rows outside the grid, such as -1 or rowCount(), are ignored.
    if (row < 0 || row >= grid_->rowCount()) return;
    const QString document = grid_->cell(row, 0);
    // Column 0 holds the document. An empty callback is skipped, but the window still closes.
    if (onPick_) onPick_(document);
    // Accepting after the callback means the caller's handler runs while this modal window is
    // still open.
    accept();
}

} // namespace zol::customers
