/*
 * Edits the transfer log of one ficha. TransferLogic does all the store work, and this window lays
 * out a date and description entry line, a grid of ID, date, description and employee, and a
 * record count. Saving passes the typed text to the logic, moves focus to the field it rejects,
 * and relists after success. A double-click records the row's ID from column 0 and enables
 * "Excluir", and removal deletes that ID and relists. Store calls go through guarded.
 */
#include "vehicles/tfrm_translado.h"

#include "ui/column_limits.h"
#include "ui/grid.h"
#include "ui/guarded.h"
#include "ui/key_filters.h"
#include "vehicles/window_helpers.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace zol::vehicles {

using ui::guarded;

Tfrm_translado::Tfrm_translado(ui::AppContext &ctx, qint64 ficha, QWidget *parent)
    : ui::Tfrm_modelo_janela(parent), ctx_(ctx), logic_(ctx, ficha)
{
    setObjectName(QStringLiteral("Tfrm_translado"));
    setTitle(QStringLiteral("Translado do Veículo"));
    setModal(true);
    auto *layout = new QVBoxLayout(content());
    auto *line = new QGridLayout;
    date_ = new QLineEdit(content());
    date_->setObjectName(QStringLiteral("edtData"));
    date_->setMaximumWidth(110);
    // Date typing is handled by the date key filter installed on this box.
    ui::DateKeyFilter::install(date_);
    description_ = new QLineEdit(content());
    description_->setObjectName(QStringLiteral("edtDescricao"));
    // The description box cannot exceed the length of TRANSLADO.DESCRICAO.
    ui::limitToStoreColumn(description_, QStringLiteral("TRANSLADO"), QStringLiteral("DESCRICAO"));
    auto *saveButton = detail::button(content(), QStringLiteral("sbSalvar"), QStringLiteral("Salvar"));
    delete_ = detail::button(content(), QStringLiteral("sbExcluir"), QStringLiteral("Excluir"));
    // Stays disabled until a double-click picks a row with a nonzero ID.
    delete_->setEnabled(false);
    line->addWidget(new QLabel(QStringLiteral("Data"), content()), 0, 0);
    line->addWidget(new QLabel(QStringLiteral("Descrição"), content()), 0, 1);
    line->addWidget(date_, 1, 0);
    line->addWidget(description_, 1, 1);
    line->addWidget(saveButton, 1, 2);
    line->addWidget(delete_, 1, 3);
    layout->addLayout(line);

    auto *box = new QGroupBox(QStringLiteral(" Histórico do translado (para excluir primeiro duplo click na linha) "), content());
    auto *bl = new QVBoxLayout(box);
    grid_ = new ui::Grid(box);
    grid_->setObjectName(QStringLiteral("sgTranslado"));
    grid_->setColumns({{QStringLiteral("ID"), 50}, {QStringLiteral("Data"), 80}, {QStringLiteral("Descrição"), 300},
                       {QStringLiteral("Funcionário"), 100}});
    bl->addWidget(grid_);
    total_ = new QLabel(box);
    total_->setObjectName(QStringLiteral("lbTotal"));
    bl->addWidget(total_);
    layout->addWidget(box, 1);

    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(delete_, &QPushButton::clicked, this, &Tfrm_translado::removeChosen);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row) { chooseRow(row); });

    // The table is ensured before the first list so that listing has a table to read.
    guarded(ctx_, [&] { logic_.ensureTable(); });
    list();
    resize(600, 420);
}

void Tfrm_translado::list()
{
    // The grid is emptied first. If the guarded list call fails, lines stays empty and the label
    // reads "Total de Registros: 0".
    grid_->clearRows();
    QList<TransferLine> lines;
    guarded(ctx_, [&] { lines = logic_.list(); });
    for (const TransferLine &l : lines)
        grid_->addRow({QString::number(l.id), l.date.isValid() ? l.date.toString(QStringLiteral("dd/MM/yyyy")) : QString(),
                       l.description, l.user});
    total_->setText(QStringLiteral("Total de Registros: ") + QString::number(lines.size()));
}

bool Tfrm_translado::save()
{
    // focus stays None unless the logic names a field to correct. The field is focused whether or
    // not the save went through.
    TransferLogic::Field focus = TransferLogic::Field::None;
    bool saved = false;
    guarded(ctx_, [&] { saved = logic_.save(date_->text(), description_->text(), &focus); });
    if (focus == TransferLogic::Field::Date) date_->setFocus();
    if (focus == TransferLogic::Field::Description) description_->setFocus();
    // On failure, both boxes keep their text so the user can correct it.
    if (!saved) return false;
    list();
    date_->clear();
    description_->clear();
    date_->setFocus();
    return true;
}

void Tfrm_translado::chooseRow(int row)
{
    if (row < 0 || row >= grid_->rowCount()) return;
    // The ID is parsed from the text in column 0. Text that is not a number gives 0, which keeps
    // "Excluir" disabled.
    chosenId_ = grid_->cell(row, 0).toLongLong();
    delete_->setEnabled(chosenId_ != 0);
}

void Tfrm_translado::removeChosen()
{
    // Without a chosen row there is nothing to delete.
    if (chosenId_ == 0) return;
    guarded(ctx_, [&] { logic_.remove(chosenId_); });
    // The choice is cleared even if the guarded removal failed, so a second click never repeats
    // it.
    chosenId_ = 0;
    list();
    delete_->setEnabled(false);
}

} // namespace zol::vehicles
