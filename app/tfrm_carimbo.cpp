/*
 * Keeps the store's list of stamps and lets the user stamp an invoice's observation with one of
 * them. The constructor builds the grid, the description and help fields and the buttons, then
 * loads the list. Its mode is fixed at construction: without an invoice the stamps can be created,
 * edited and deleted; with one, only "&Carimbar NF" and the row moves act on it. Moving in the
 * grid shows that stamp in the fields and ends any pending insert, and every write reloads the
 * list and reselects the row.
 */
#include "app/tfrm_carimbo.h"

#include "data/database.h"
#include "data/row_checks.h"
#include "ui/app_context.h"
#include "ui/column_limits.h"
#include "ui/grid.h"
#include "ui/guarded.h"
#include "vehicles/window_helpers.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace zol::app {

using vehicles::detail::button;

Tfrm_carimbo::Tfrm_carimbo(ui::AppContext &ctx, InvoiceStampTarget *invoice, QWidget *parent)
    : ui::Tfrm_modelo_janela(parent), ctx_(ctx), invoice_(invoice)
{
    setObjectName(QStringLiteral("Tfrm_carimbo"));
    setTitle(QStringLiteral("ZOL - Carimbo para Nota Fiscal"));
    auto *layout = new QVBoxLayout(content());
    grid_ = new ui::Grid(content());
    grid_->setObjectName(QStringLiteral("dbgCarimbo"));
    // The grid columns follow Stamp's description and help, the same two fields the edits below
    // show for the current row.
    grid_->setColumns({{QStringLiteral("Descrição"), 420}, {QStringLiteral("Ajuda"), 260}});
    layout->addWidget(grid_, 1);
    layout->addWidget(new QLabel(QStringLiteral("Digite a Descrição do Carimbo"), content()));
    description_ = new QPlainTextEdit(content());
    description_->setObjectName(QStringLiteral("mmDescricao"));
    description_->setMaximumHeight(80);
    ui::limitToStoreColumn(description_, QStringLiteral("CARIMBO"), QStringLiteral("CRB_DESCRICAO"));
    layout->addWidget(description_);
    layout->addWidget(new QLabel(QStringLiteral("Digite a Ajuda do Carimbo"), content()));
    help_ = new QLineEdit(content());
    help_->setObjectName(QStringLiteral("edtAjuda"));
    ui::limitToStoreColumn(help_, QStringLiteral("CARIMBO"), QStringLiteral("CRB_HELP"));
    layout->addWidget(help_);

    auto *buttons = new QHBoxLayout;
    struct Def {
        const char *name, *caption;
        void (Tfrm_carimbo::*slot)();
        bool editing;   // off while stamping an invoice
    };
    // The editing flag decides which buttons follow the invoice: flagged ones work only without an
    // invoice. "&Carimbar NF" is handled apart below, and "&Subir" and "&Descer" stay on in both
    // modes.
    const Def defs[] = {{"sbCriarCarimbo", "C&riar Carimbo", &Tfrm_carimbo::criar, true},
                        {"sbCarimbarNF", "&Carimbar NF", &Tfrm_carimbo::carimbar, false},
                        {"sbSalvar", "&Salvar", &Tfrm_carimbo::salvar, true},
                        {"sbCancelar", "&Cancelar", &Tfrm_carimbo::cancelar, true},
                        {"sbSubir", "&Subir", &Tfrm_carimbo::subir, false},
                        {"sbDescer", "&Descer", &Tfrm_carimbo::descer, false},
                        {"sbDeletar", "&Deletar", &Tfrm_carimbo::deletar, true}};
    for (const Def &d : defs) {
        QPushButton *b = button(content(), QLatin1String(d.name), QString::fromUtf8(d.caption));
        connect(b, &QPushButton::clicked, this, d.slot);
        if (d.editing) b->setEnabled(invoice_ == nullptr);
        // The stamping button is the reverse of the editing ones: it is on only when an invoice
        // was given.
        if (d.slot == &Tfrm_carimbo::carimbar) b->setEnabled(invoice_ != nullptr);
        buttons->addWidget(b);
    }
    QPushButton *fechar = button(content(), QStringLiteral("sbFechar"), QStringLiteral("&Fechar"));
    connect(fechar, &QPushButton::clicked, this, &QWidget::close);
    buttons->addWidget(fechar);
    layout->addLayout(buttons);

    // Any row change, whether from a click, a key, "&Subir" or "&Descer", leaves insert mode and
    // refills the fields from the new row.
    connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row) {
        inserting_ = false;
        showRow(row);
    });
    // Both steps share one guarded call, so a failure while preparing the stamp table also skips
    // the first load.
    ui::guarded(ctx_, [&] {
        ensureStampTable(*ctx_.store);
        reload();
    });
    resize(760, 480);
}

int Tfrm_carimbo::currentRow() const { return grid_->currentRow(); }

// Reloads the list from the store and selects the stamp whose id is keep, or the first row when
// none matches. For example, ids 5, 9 and 12 with keep 9 select row 1.
void Tfrm_carimbo::reload(qint64 keep)
{
    stamps_ = loadStamps(*ctx_.store);
    // While the grid's signals are blocked, the row-change handler does not run, so the fields are
    // filled by the explicit showRow at the end instead.
    const QSignalBlocker block(grid_);
    grid_->clearRows();
    int at = stamps_.isEmpty() ? -1 : 0;
    for (int i = 0; i < stamps_.size(); ++i) {
        grid_->addRow({stamps_[i].description, stamps_[i].help});
        if (stamps_[i].id == keep) at = i;
    }
    // With an empty list, at stays -1, nothing is selected, and showRow clears both fields.
    if (at >= 0) grid_->setCurrentCell(at, 0);
    inserting_ = false;
    showRow(at);
}

void Tfrm_carimbo::showRow(int row)
{
    // An out-of-range row, such as -1 for no selection, clears the fields instead of indexing
    // stamps_.
    const bool valid = row >= 0 && row < stamps_.size();
    description_->setPlainText(valid ? stamps_[row].description : QString());
    help_->setText(valid ? stamps_[row].help : QString());
}

void Tfrm_carimbo::criar()
{
    inserting_ = true;
    description_->clear();
    help_->clear();
    description_->setFocus();
}

void Tfrm_carimbo::salvar()
{
    const QString description = description_->toPlainText();
    if (description.trimmed().isEmpty()) {
        ctx_.messages->warning(QStringLiteral("Favor preencher o campo Descrição do Carimbo !"));
        description_->setFocus();
        return;
    }
    const int row = currentRow();
    bool done = false;
    ui::guarded(ctx_, [&] {
        try {
            qint64 id = 0;
            // An insert happens in insert mode or when no row is selected, so the first save on an
            // empty list always creates a stamp.
            if (inserting_ || row < 0) {
                id = insertStamp(*ctx_.store, description, help_->text());
            } else {
                id = stamps_[row].id;
                updateStamp(*ctx_.store, {id, description, help_->text()});
            }
            // Reloading with the saved id keeps the saved stamp selected.
            reload(id);
            done = true;
        } catch (const data::RowNotFound &) {
            ctx_.messages->warning(QStringLiteral("Este carimbo foi excluído por outro usuário !"));
            // The row vanished from the store, so the list is reloaded without keeping a
            // selection, and done stays false so no success message follows.
            reload();
        }
    });
    if (done) ctx_.messages->info(QStringLiteral("Dados inseridos com sucesso !"));
}

void Tfrm_carimbo::cancelar()
{
    inserting_ = false;
    // The fields go back to the selected stamp, which drops whatever was typed.
    showRow(currentRow());
    ctx_.messages->info(QStringLiteral("Cancelamento efetuado com sucesso !"));
}

void Tfrm_carimbo::subir()
{
    // Changing the current cell fires the row-change handler, so the fields follow the move.
    if (currentRow() > 0) grid_->setCurrentCell(currentRow() - 1, 0);
}

void Tfrm_carimbo::descer()
{
    if (currentRow() + 1 < grid_->rowCount()) grid_->setCurrentCell(currentRow() + 1, 0);
}

void Tfrm_carimbo::deletar()
{
    const int row = currentRow();
    // With no valid selection, the method returns without a message.
    if (row < 0 || row >= stamps_.size()) return;
    // committed at once
    if (!ui::guarded(ctx_, [&] {
            deleteStamp(*ctx_.store, stamps_[row].id);
            reload();
        }))
        return;
    // This runs only when the guarded delete and reload both finished.
    ctx_.messages->info(QStringLiteral("Dados excluidos com sucesso !"));
}

void Tfrm_carimbo::carimbar()
{
    const int row = currentRow();
    if (!invoice_ || row < 0 || row >= stamps_.size()) return;
    // Only a Done result shows the success message and closes the window; a finalized invoice or
    // an observation that would pass its limit leaves the window open.
    switch (stampInvoice(*invoice_, stamps_[row].description)) {
    case StampResult::Finalized:
        ctx_.messages->warning(QStringLiteral("Carimbo cancelado, esta Nota Fiscal já foi finalizada !"));
        return;
    case StampResult::TooLong:
        ctx_.messages->warning(QStringLiteral("Carimbo cancelado, a Observação da Nota Fiscal ficaria com mais de %1 caracteres !")
                                   .arg(invoice_->observationLimit()));
        return;
    case StampResult::Done: break;
    }
    ctx_.messages->info(QStringLiteral("Nota Fiscal Carimbada com sucesso !"));
    close();
}

} // namespace zol::app
