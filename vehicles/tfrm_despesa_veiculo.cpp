/*
 * Modal expenses window for one ficha. logic_ does the store work, and the window itself holds
 * only the grid, the totals and the edit line. list rebuilds the grid and the three totals.
 * editRow loads a grid row into the edit line and remembers its id in editingId_, and save sends
 * that id, 0 for a new row, together with the raw texts. The logic reports which field should take
 * focus. After each successful change, list runs again so the grid and the totals follow the
 * store.
 */
#include "vehicles/tfrm_despesa_veiculo.h"

#include "common/money_text.h"
#include "ui/column_limits.h"
#include "ui/grid.h"
#include "ui/guarded.h"
#include "ui/input_edits.h"
#include "ui/key_filters.h"
#include "ui/report_environment.h"
#include "vehicles/trel_despesa_automovel.h"
#include "vehicles/window_helpers.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

namespace zol::vehicles {

using ui::guarded;

namespace {
// Read-only, right-aligned output box for one of the three totals.
QLineEdit *totalBox(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(130);
    return e;
}
} // namespace

Tfrm_despesa_veiculo::Tfrm_despesa_veiculo(ui::AppContext &ctx, const CostContext &ficha, QWidget *parent)
    : ui::Tfrm_modelo_janela(parent), ctx_(ctx), ficha_(ficha), logic_(ctx, ficha.ficha)
{
    setObjectName(QStringLiteral("Tfrm_despesa_veiculo"));
    setTitle(QStringLiteral("Despesas do Veículo"));
    setModal(true);
    auto *layout = new QVBoxLayout(content());

    auto *box = new QGroupBox(QStringLiteral("Relação das Despesas "), content());
    auto *bl = new QVBoxLayout(box);
    grid_ = new ui::Grid(box);
    grid_->setObjectName(QStringLiteral("sgDespesas"));
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    grid_->setColumns({{QStringLiteral("ID"), 40},
                       {QStringLiteral("Data"), 60},
                       {QStringLiteral("Usuário"), 70},
                       {QStringLiteral("Descrição"), 495},
                       {QStringLiteral("Valor"), 70, right}});
    bl->addWidget(grid_);
    layout->addWidget(box, 1);

    auto *totals = new QHBoxLayout;
    total_ = totalBox(content(), "edtTotalGeral");
    taxes_ = totalBox(content(), "edtTotalImpostos");
    others_ = totalBox(content(), "edtTotalDespesas");
    totals->addStretch();
    // The caption and box pairs are laid out in this order after a stretch, so the totals sit at
    // the right edge.
    const std::pair<const char *, QLineEdit *> boxes[] = {{"Total Geral", total_}, {"Total Impostos", taxes_}, {"Total Despesas", others_}};
    for (const auto &[caption, edit] : boxes) {
        totals->addWidget(new QLabel(QString::fromUtf8(caption), content()));
        totals->addWidget(edit);
    }
    layout->addLayout(totals);

    auto *line = new QGridLayout;
    description_ = new ui::UpperCaseEdit(content());
    description_->setObjectName(QStringLiteral("edtDescricao"));
    ui::limitToStoreColumn(description_, QStringLiteral("DESPESA_AUTO"), QStringLiteral("TDP_DESCRICAO"));
    value_ = new QLineEdit(content());
    value_->setObjectName(QStringLiteral("edtValor"));
    value_->setAlignment(Qt::AlignRight);
    value_->setMaximumWidth(130);
    // value_ is handed to logic_.save as raw text; no parsing happens in this window.
    ui::AmountKeyFilter::install(value_);
    line->addWidget(new QLabel(QStringLiteral("Descrição"), content()), 0, 0);
    line->addWidget(new QLabel(QStringLiteral("Valor"), content()), 0, 1);
    line->addWidget(description_, 1, 0);
    line->addWidget(value_, 1, 1);
    layout->addLayout(line);

    auto *buttons = new QHBoxLayout;
    auto *saveButton = detail::button(content(), QStringLiteral("sbSalvar"), QStringLiteral("Salvar Despesa"));
    auto *deleteButton = detail::button(content(), QStringLiteral("sbDeletar"), QStringLiteral("Deletar Despesa"));
    auto *printButton = detail::button(content(), QStringLiteral("sbImprimir"), QStringLiteral("Imprimir"));
    buttons->addWidget(saveButton);
    buttons->addWidget(deleteButton);
    buttons->addStretch();
    buttons->addWidget(printButton);
    layout->addLayout(buttons);

    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row) { editRow(row); });
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(deleteButton, &QPushButton::clicked, this, &Tfrm_despesa_veiculo::removeSelected);
    connect(printButton, &QPushButton::clicked, this, &Tfrm_despesa_veiculo::print);

    list();
    resize(820, 560);
}

void Tfrm_despesa_veiculo::list()
{
    grid_->clearRows();
    ExpenseList expenses;
    // If guarded reports failure, expenses stays default-constructed, so no rows are added.
    guarded(ctx_, [&] { expenses = logic_.list(); });
    for (const ExpenseRow &r : expenses.rows)
        grid_->addRow({QString::number(r.id), r.date.isValid() ? r.date.toString(QStringLiteral("dd/MM/yyyy")) : QString(), r.user,
                       r.description, formatMoney(r.value)});
    detail::widenColumnsToContents(grid_);
    // After a refill there is no current cell and no selection, so removeSelected does nothing
    // until the user picks a row.
    grid_->setCurrentCell(-1, -1);
    grid_->clearSelection();
    // an empty list shows zero totals, never the sums of rows no longer there
    total_->setText(formatMoney(expenses.total));
    taxes_->setText(formatMoney(expenses.taxes));
    others_->setText(formatMoney(expenses.others));
}

// The value is read back from the grid's formatMoney text, so save receives formatted money when a
// row is being corrected.
void Tfrm_despesa_veiculo::editRow(int row)
{
    if (row < 0 || row >= grid_->rowCount()) return;
    editingId_ = grid_->cell(row, 0).toLongLong();
    description_->setText(grid_->cell(row, 3));
    value_->setText(grid_->cell(row, 4));
}

// A failure that the logic pins on a field keeps the edit line and moves focus there, so the user
// can correct it.
bool Tfrm_despesa_veiculo::save()
{
    ExpenseLogic::Field focus = ExpenseLogic::Field::None;
    bool saved = false;
    // guarded's own result is not checked here; if the call fails, saved stays false and the
    // failure path below handles it.
    guarded(ctx_, [&] { saved = logic_.save(editingId_, description_->text(), value_->text(), &focus); });
    if (focus == ExpenseLogic::Field::Description) description_->setFocus();
    if (focus == ExpenseLogic::Field::Value) value_->setFocus();
    if (!saved) {
        // a correction of a row deleted elsewhere leaves the list as it now is
        if (focus == ExpenseLogic::Field::None && editingId_ != 0) {
            clearEditLine();
            list();
        }
        return false;
    }
    clearEditLine();
    list();
    return true;
}

// Only the first selected row is removed. The grid is refreshed when the row was removed or when
// guarded reported failure; a plain false from remove leaves everything as it was. The edit line
// is cleared only if it held that row.
void Tfrm_despesa_veiculo::removeSelected()
{
    const QModelIndexList selected = grid_->selectionModel()->selectedRows();
    if (selected.isEmpty()) return;
    const qint64 id = grid_->cell(selected.first().row(), 0).toLongLong();
    bool removed = false;
    const bool ok = guarded(ctx_, [&] { removed = logic_.remove(id); });
    if (!ok || removed) {
        if (id == editingId_) clearEditLine();
        list();
    }
}

// Builds the expense report from the store, the ficha context and the report environment, then
// previews it with this window as parent; errors go through guarded.
void Tfrm_despesa_veiculo::print()
{
    guarded(ctx_, [&] {
        Trel_despesa_automovel report(*ctx_.store, ficha_, ui::reportEnvironment(ctx_));
        report.preview(this);
    });
}

// Resetting editingId_ to 0 makes the next save insert a new row.
void Tfrm_despesa_veiculo::clearEditLine()
{
    editingId_ = 0;
    description_->clear();
    value_->clear();
}

} // namespace zol::vehicles
