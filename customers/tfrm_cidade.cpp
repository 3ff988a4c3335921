/*
 * Looks a city or district up by name and hands the chosen row back through the callback given at
 * construction. The radio pair picks which column is searched. Buscar or Enter in the text box
 * runs search, which fills the grid and the rows_ list in the same order. A double-click passes
 * the row index to pick, which takes that City from rows_, calls the callback and closes the
 * dialog as accepted.
 */
#include "customers/tfrm_cidade.h"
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

Tfrm_cidade::Tfrm_cidade(ui::AppContext &ctx, std::function<void(const City &)> onPick, QWidget *parent)
    : ui::Tfrm_modelo3(parent), ctx_(ctx), onPick_(std::move(onPick))
{
    setObjectName(QStringLiteral("Tfrm_cidade"));
    setTitle(QStringLiteral("Busca Cidade - observe se não é um distrito"));
    setModal(true);
    auto *layout = new QVBoxLayout(content());
    auto *by = new QHBoxLayout;
    byCity_ = new QRadioButton(QStringLiteral("Cidade"), content());
    byCity_->setObjectName(QStringLiteral("rbCidade"));
    byCity_->setChecked(true);
    byDistrict_ = new QRadioButton(QStringLiteral("Distrito"), content());
    byDistrict_->setObjectName(QStringLiteral("rbDistrito"));
    by->addWidget(byCity_);
    by->addWidget(byDistrict_);
    by->addStretch();
    layout->addLayout(by);
    auto *line = new QHBoxLayout;
    text_ = new ui::UpperCaseEdit(content());
    ui::noTextColumn(text_);   // a search box
    text_->setObjectName(QStringLiteral("edtBusca"));
    auto *find = new QPushButton(QStringLiteral("Buscar"), content());
    find->setObjectName(QStringLiteral("sbBuscar"));
    // Kept off auto-default, so Enter in the search box runs the search through returnPressed
    // alone and does not also press this button.
    find->setAutoDefault(false);
    line->addWidget(text_, 1);
    line->addWidget(find);
    layout->addLayout(line);
    grid_ = new ui::Grid(content());
    grid_->setObjectName(QStringLiteral("sgCidade"));
    grid_->setColumns({{QStringLiteral("Cidade"), 300},
                       {QStringLiteral("Distrito"), 300},
                       {QStringLiteral("UF"), 40},
                       {QStringLiteral("CEP"), 60},
                       {QStringLiteral("CUF"), 40},
                       {QStringLiteral("IBGE"), 60}});
    layout->addWidget(grid_, 1);
    auto *total = new QLabel(content());
    total->setObjectName(QStringLiteral("lblTotal"));
    grid_->setTotalLabel(total);
    layout->addWidget(total);

    connect(find, &QPushButton::clicked, this, &Tfrm_cidade::search);
    connect(text_, &QLineEdit::returnPressed, this, &Tfrm_cidade::search);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { pick(row); });
    text_->setFocus();
    resize(840, 460);
}

void Tfrm_cidade::search()
{
    auto rows = searchCities(ctx_, byDistrict_->isChecked() ? CitySearchBy::District : CitySearchBy::City, text_->text());
    // A failed search changes neither rows_ nor the grid, so the two stay in step.
    if (!rows) return;
    rows_ = std::move(*rows);
    grid_->clearRows();
    // Grid row i shows rows_[i]. That lets pick hand over the whole City value rather than
    // re-reading the cell texts.
    for (const City &c : rows_) grid_->addRow({c.city, c.district, c.state, c.cep, c.stateCode, c.ibge});
}

void Tfrm_cidade::pick(int row)
{
    // A row outside the loaded list, such as -1, does nothing and leaves the dialog open.
    if (row < 0 || row >= rows_.size()) return;
    if (onPick_) onPick_(rows_.at(row));
    accept();
}

} // namespace zol::customers
