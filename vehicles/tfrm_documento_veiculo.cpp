/*
 * One window serves two logs, chosen by kind. The Document kind gets its own object name and title
 * and an extra Ação column showing the line's order; the receipt kind has neither. logic_ holds
 * the kind, ficha and plate. list fills the grid and records in listed_ how many lines it showed,
 * and save passes that count to logic_.save along with editingId_ (0 for a new line). editRow
 * finds the text and alert cells at column positions that depend on the kind.
 */
#include "vehicles/tfrm_documento_veiculo.h"

#include "ui/grid.h"
#include "ui/guarded.h"
#include "ui/input_edits.h"
#include "vehicles/window_helpers.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace zol::vehicles {

using ui::guarded;

Tfrm_documento_veiculo::Tfrm_documento_veiculo(ui::AppContext &ctx, PaperLogKind kind, qint64 ficha, const QString &plate,
                                               QWidget *parent)
    : ui::Tfrm_modelo_janela(parent), ctx_(ctx), logic_(ctx, kind, ficha, plate)
{
    const bool doc = kind == PaperLogKind::Document;
    setObjectName(doc ? QStringLiteral("Tfrm_documento_veiculo") : QStringLiteral("Tfrm_recibo_veiculo"));
    setTitle(doc ? QStringLiteral("Informações sobre o Documento") : QStringLiteral("Informações sobre o Recibo"));
    setModal(true);
    auto *layout = new QVBoxLayout(content());

    auto *caption = new QLabel(doc ? QStringLiteral("Informação do Documento (Para editar a informação de um click duplo na linha, ela "
                                                    "aparecerá na caixa de texto, altere e depois salve)")
                                   : QStringLiteral("Informação do Recibo (Para alterar a informação de um click duplo na linha, ela "
                                                    "aparecerá na caixa de texto, altere e depois salve)"),
                               content());
    caption->setWordWrap(true);
    layout->addWidget(caption);
    auto *line = new QHBoxLayout;
    text_ = new ui::UpperCaseEdit(content());
    text_->setObjectName(QStringLiteral("edtInformacao"));
    // Caps typed information at 150 characters.
    text_->setMaxLength(150);
    alert_ = new QCheckBox(QStringLiteral("Alertar"), content());
    alert_->setObjectName(QStringLiteral("cbAlertar"));
    line->addWidget(text_, 1);
    line->addWidget(alert_);
    layout->addLayout(line);

    auto *buttons = new QHBoxLayout;
    auto *saveButton = detail::button(content(), QStringLiteral("sbSalvar"), QStringLiteral("Salvar Registro"));
    auto *deleteButton = detail::button(content(), QStringLiteral("sbExcluir"), QStringLiteral("Excluir Registro"));
    buttons->addWidget(saveButton);
    buttons->addWidget(deleteButton);
    buttons->addStretch();
    layout->addLayout(buttons);

    auto *box = new QGroupBox(QStringLiteral("Lista de Informações"), content());
    auto *bl = new QVBoxLayout(box);
    bl->addWidget(new QLabel(QStringLiteral("Duplo click na linha para colocar  a informação em modo de edição"), box));
    grid_ = new ui::Grid(box);
    grid_->setObjectName(QStringLiteral("sgInformacoes"));
    // Document has six columns and receipt has five; editRow's textColumn and the cells built in
    // list must follow this layout.
    if (doc)
        grid_->setColumns({{QStringLiteral("ID"), 50},
                           {QStringLiteral("Ação"), 50},
                           {QStringLiteral("Data"), 70},
                           {QStringLiteral("Informação"), 678},
                           {QStringLiteral("Alertar"), 40},
                           {QStringLiteral("Funcionário"), 80}});
    else
        grid_->setColumns({{QStringLiteral("ID"), 50},
                           {QStringLiteral("Data"), 70},
                           {QStringLiteral("Informação"), 728},
                           {QStringLiteral("Alertar"), 40},
                           {QStringLiteral("Funcionário"), 80}});
    grid_->setWordWrap(true);
    bl->addWidget(grid_);
    layout->addWidget(box, 1);

    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row) { editRow(row); });
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(deleteButton, &QPushButton::clicked, this, &Tfrm_documento_veiculo::removeSelected);

    list();
    resize(1040, 520);
}

void Tfrm_documento_veiculo::list()
{
    grid_->clearRows();
    QList<PaperLine> lines;
    guarded(ctx_, [&] { lines = logic_.list(); });
    // The order cell is added only for documents, which shifts every later column one place to the
    // right.
    const bool doc = logic_.kind() == PaperLogKind::Document;
    for (const PaperLine &l : lines) {
        QStringList cells{QString::number(l.id)};
        if (doc) cells << QString::number(l.order);
        cells << (l.date.isValid() ? l.date.toString(QStringLiteral("dd/MM/yyyy")) : QString()) << l.text
              << (l.alert ? QStringLiteral("SIM") : QStringLiteral("NÃO")) << l.user;
        grid_->addRow(cells);
    }
    // Rows grow to fit wrapped information text.
    grid_->resizeRowsToContents();
    grid_->setCurrentCell(-1, -1);
    grid_->clearSelection();
    // The count of lines shown, passed to save; it is 0 when the read failed.
    listed_ = int(lines.size());
}

void Tfrm_documento_veiculo::editRow(int row)
{
    if (row < 0 || row >= grid_->rowCount()) return;
    // Document columns are ID, Ação, Data, Informação, so the text is at 3; receipts lack Ação, so
    // it is at 2. The alert cell is always the next column and counts as checked only when it
    // reads "SIM".
    const int textColumn = logic_.kind() == PaperLogKind::Document ? 3 : 2;
    editingId_ = grid_->cell(row, 0).toLongLong();
    text_->setText(grid_->cell(row, textColumn));
    alert_->setChecked(grid_->cell(row, textColumn + 1) == QLatin1String("SIM"));
}

// On a plain false from logic_.save, the edit line keeps its text and focus returns to it, so the
// entry can be corrected.
bool Tfrm_documento_veiculo::save()
{
    bool saved = false;
    const bool ok = guarded(ctx_, [&] { saved = logic_.save(editingId_, text_->text(), alert_->isChecked(), listed_); });
    if (!saved) {
        // a line deleted elsewhere while being edited: show the log as it now is
        if (!ok && editingId_ != 0) {
            clearEditLine();
            list();
        }
        text_->setFocus();
        return false;
    }
    clearEditLine();
    text_->setFocus();
    list();
    return true;
}

// With no selection, id 0 is still passed to logic_.remove. The grid and edit line are reset only
// when remove reports a removal.
void Tfrm_documento_veiculo::removeSelected()
{
    const QModelIndexList selected = grid_->selectionModel()->selectedRows();
    const qint64 id = selected.isEmpty() ? 0 : grid_->cell(selected.first().row(), 0).toLongLong();
    bool removed = false;
    guarded(ctx_, [&] { removed = logic_.remove(id); });
    if (!removed) return;
    clearEditLine();
    list();
}

// Resetting editingId_ to 0 makes the next save add a new line.
void Tfrm_documento_veiculo::clearEditLine()
{
    editingId_ = 0;
    text_->clear();
    alert_->setChecked(false);
}

} // namespace zol::vehicles
