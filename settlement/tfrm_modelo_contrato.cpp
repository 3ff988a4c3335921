/*
 * Maintains contract models and their numbered articles, in two windows over ContractLogic. The
 * models window lists the models with an icon cell in column 2. Clicking that cell, or pressing
 * Enter, opens the articles window for the current row through openWindow; Delete removes the
 * model after confirmation. The articles window holds one model at a time and lists its articles.
 * A double click loads one article into the boxes, and save either updates it, tracked in
 * editing_, or adds a new one. After each change both windows rebuild their grid from the logic
 * and put the cursor on the affected id.
 */
#include "settlement/tfrm_modelo_contrato.h"

#include "data/row_checks.h"
#include "ui/app_context.h"
#include "ui/column_limits.h"
#include "ui/grid.h"
#include "ui/guarded.h"
#include "ui/input_edits.h"
#include "ui/open_window.h"
#include "vehicles/window_helpers.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QVBoxLayout>

namespace zol::settlement {

using ui::guarded;

namespace {

// A yes/no question shared by both windows before any removal.
bool confirmDelete(ui::AppContext &ctx)
{
    return ctx.messages->confirm(QStringLiteral("Você tem certeza que deseja excluir o registro?"));
}

// The row whose first column holds id, or -1.
int rowOf(ui::Grid *grid, qint64 id)
{
    // Linear scan that returns the first match. Cells are compared as numbers, so a cell that is
    // not numeric reads as 0.
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->cell(r, 0).toLongLong() == id) return r;
    return -1;
}

void moveTo(ui::Grid *grid, qint64 id)
{
    const int row = rowOf(grid, id);
    // When the id is not listed, the current cell is left where the rebuild put it.
    if (row >= 0) grid->setCurrentCell(row, 0);
}

bool isKey(QEvent *event, std::initializer_list<int> keys)
{
    // Only key presses count. The result is true when the key is any one of those given.
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    for (int k : keys)
        if (key == k) return true;
    return false;
}

} // namespace

// ---- models

Tfrm_ModeloContrato::Tfrm_ModeloContrato(ui::AppContext &ctx, QWidget *parent)
    : ui::Tfrm_modelo_janela(parent), ctx_(ctx), logic_(ctx)
{
    setObjectName(QStringLiteral("Tfrm_ModeloContrato"));
    setWindowTitle(QStringLiteral("Modelo de Contrato"));
    setTitle(QStringLiteral("ZOL System - Modelo de Contrato"));
    auto *layout = new QVBoxLayout(content());
    auto *line = new QGridLayout;
    title_ = new ui::UpperCaseEdit(content());
    title_->setObjectName(QStringLiteral("edtContrato"));
    // The title's length is capped by CONTRATO.TBC_TITULO.
    ui::limitToStoreColumn(title_, QStringLiteral("CONTRATO"), QStringLiteral("TBC_TITULO"));
    auto *saveButton = vehicles::detail::button(content(), QStringLiteral("sbSalvar"), QStringLiteral("Salvar"));
    line->addWidget(new QLabel(QStringLiteral("Informe o nome do contrato"), content()), 0, 0);
    line->addWidget(title_, 1, 0);
    line->addWidget(saveButton, 1, 1);
    layout->addLayout(line);

    grid_ = new ui::Grid(content());
    grid_->setObjectName(QStringLiteral("sgModelo"));
    grid_->setColumns({{QStringLiteral("Modelo:"), 60}, {QStringLiteral("Título"), 380}, {QStringLiteral("Artigos"), 60}});
    grid_->setToolTip(QStringLiteral("Enter ou click na figura abre os artigos; Delete exclui o modelo"));
    // The window filters the grid's events, so eventFilter sees Delete and Enter before the grid
    // does.
    grid_->installEventFilter(this);
    layout->addWidget(grid_, 1);

    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(title_, &QLineEdit::returnPressed, this, [this] { save(); });
    connect(grid_, &QTableWidget::cellClicked, this, [this](int, int column) {
        // Only the icon column opens the articles; clicks elsewhere just move the current cell.
        if (column == 2) openArticles();
    });

    // The tables are ensured before the first list reads from them.
    guarded(ctx_, [&] { logic_.ensureTables(); });
    list();
    resize(560, 420);
}

void Tfrm_ModeloContrato::list(qint64 current)
{
    grid_->clearRows();
    guarded(ctx_, [&] {
        // Each row gets an empty third cell that shows this icon, the target of the click above.
        const QIcon picture = style()->standardIcon(QStyle::SP_FileDialogContentsView);
        for (const ContractModel &m : logic_.models(true)) {
            const int row = grid_->addRow({QString::number(m.id), m.title, QString()});
            grid_->item(row, 2)->setIcon(picture);
        }
    });
    // A zero id leaves the cursor where the rebuild put it. Otherwise the cursor goes to that id
    // if it is listed.
    if (current) moveTo(grid_, current);
}

qint64 Tfrm_ModeloContrato::currentId() const
{
    const int row = grid_->currentRow();
    // Returns 0 when there is no current row, and callers treat 0 as nothing chosen.
    return row >= 0 ? grid_->cell(row, 0).toLongLong() : 0;
}

bool Tfrm_ModeloContrato::save()
{
    const QString title = title_->text().trimmed();
    if (title.isEmpty()) {
        ctx_.messages->warning(QStringLiteral("Antes de Salvar, digite o nome ou titulo do contrato !"));
        title_->setFocus();
        return false;
    }
    qint64 id = 0;
    // On failure the title stays in the box and the list is not rebuilt.
    if (!guarded(ctx_, [&] { id = logic_.addModel(title); })) return false;
    // The new model is listed and made current before the box is cleared.
    list(id);
    title_->clear();
    grid_->setFocus();
    return true;
}

void Tfrm_ModeloContrato::removeCurrent()
{
    const qint64 id = currentId();
    // With no current row, or a declined confirmation, nothing reaches the logic.
    if (!id || !confirmDelete(ctx_)) return;
    guarded(ctx_, [&] {
        // A model that is already gone is reported as a warning, and other failures are left to
        // guarded. The list is rebuilt either way.
        try {
            logic_.removeModel(id);
        } catch (const data::RowNotFound &) {
            ctx_.messages->warning(QStringLiteral("Modelo de contrato não encontrado, já foi excluído !"));
        }
    });
    list();
}

void Tfrm_ModeloContrato::openArticles()
{
    const int row = grid_->currentRow();
    if (row < 0) return;
    // The model is taken from the grid's id and title cells, not read again from the logic.
    const ContractModel model{grid_->cell(row, 0).toLongLong(), grid_->cell(row, 1)};
    Tfrm_artigo *w = ui::openWindow<Tfrm_artigo>([&] { return new Tfrm_artigo(ctx_, model, this); });
    // An articles window already showing this model is left as it is, with any article still being
    // typed. Another model resets it through setModel.
    if (w->model() != model.id) w->setModel(model);
}

bool Tfrm_ModeloContrato::eventFilter(QObject *watched, QEvent *event)
{
    // Delete and Enter on the grid are consumed here, so the grid does not handle them as well.
    // All other events go to the base class.
    if (watched == grid_ && isKey(event, {Qt::Key_Delete})) {
        removeCurrent();
        return true;
    }
    if (watched == grid_ && isKey(event, {Qt::Key_Return, Qt::Key_Enter})) {
        openArticles();
        return true;
    }
    return ui::Tfrm_modelo_janela::eventFilter(watched, event);
}

// ---- articles

Tfrm_artigo::Tfrm_artigo(ui::AppContext &ctx, const ContractModel &model, QWidget *parent)
    : ui::Tfrm_modelo_simples_azul(parent), ctx_(ctx), logic_(ctx)
{
    setObjectName(QStringLiteral("Tfrm_artigo"));
    setTitle(QStringLiteral("ZOL System - Artigos do Comtrado"));
    auto *layout = new QVBoxLayout(content());
    auto *line = new QGridLayout;
    clause_ = new QLineEdit(content());
    clause_->setObjectName(QStringLiteral("edtClausula"));
    // Digits only, up to nine; an empty box passes the validator, but save refuses it.
    clause_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), clause_));
    clause_->setMaxLength(9);
    clause_->setMaximumWidth(80);
    ui::noTextColumn(clause_);
    text_ = new QPlainTextEdit(content());
    text_->setObjectName(QStringLiteral("mmArtigo"));
    text_->setPlaceholderText(QStringLiteral("Digite o texto do artigo"));
    ui::noTextColumn(text_);
    auto *saveButton = vehicles::detail::button(content(), QStringLiteral("sbSalvar"), QStringLiteral("Salvar"));
    line->addWidget(new QLabel(QStringLiteral("CLáusula"), content()), 0, 0);
    line->addWidget(new QLabel(QStringLiteral("Digite o texto do artigo"), content()), 0, 1);
    line->addWidget(clause_, 1, 0, Qt::AlignTop);
    line->addWidget(text_, 1, 1);
    line->addWidget(saveButton, 1, 2, Qt::AlignTop);
    layout->addLayout(line);

    grid_ = new ui::Grid(content());
    grid_->setObjectName(QStringLiteral("sgArtigo"));
    grid_->setColumns({{QStringLiteral("ID"), 50}, {QStringLiteral("Cláusula"), 60}, {QStringLiteral("Artigo"), 520}});
    grid_->setToolTip(QStringLiteral("Duplo click no artigo para alterar; Delete exclui o artigo"));
    grid_->installEventFilter(this);
    layout->addWidget(grid_, 1);

    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row) { edit(row); });

    // setModel runs last, because it needs the boxes and the grid created above.
    setModel(model);
    resize(720, 480);
}

// Switching models drops any article being edited, so the next save adds to the new model.
void Tfrm_artigo::setModel(const ContractModel &model)
{
    model_ = model;
    editing_ = 0;
    clause_->clear();
    text_->clear();
    setWindowTitle(QStringLiteral("Artigos do Contrato - ") + model.title);
    list();
}

void Tfrm_artigo::list(qint64 current)
{
    grid_->clearRows();
    guarded(ctx_, [&] {
        // The grid shows each text squeezed onto one line with simplified(). edit reads the full
        // text again from the logic.
        for (const ContractArticle &a : logic_.articles(model_.id))
            grid_->addRow({QString::number(a.id), QString::number(a.clause), a.text.simplified()});
    });
    if (current) moveTo(grid_, current);
}

void Tfrm_artigo::edit(int row)
{
    if (row < 0 || row >= grid_->rowCount()) return;
    const qint64 id = grid_->cell(row, 0).toLongLong();
    guarded(ctx_, [&] {
        // The model's articles are read again, and the one with this id is loaded. If none
        // matches, editing_ and the boxes stay as they were.
        for (const ContractArticle &a : logic_.articles(model_.id)) {
            if (a.id != id) continue;
            editing_ = id;
            clause_->setText(QString::number(a.clause));
            text_->setPlainText(a.text);
            text_->setFocus();
        }
    });
}

bool Tfrm_artigo::save()
{
    const QString clause = clause_->text().trimmed();
    const QString text = text_->toPlainText().trimmed();
    // An empty clause or text is refused before any logic call, and focus goes to the box that
    // needs input.
    if (clause.isEmpty()) {
        ctx_.messages->warning(QStringLiteral("Antes de Salvar, digite o nome ou titulo do contrato !"));
        clause_->setFocus();
        return false;
    }
    if (text.isEmpty()) {
        ctx_.messages->warning(QStringLiteral("Antes de Salvar, digite o artigo do contrato !"));
        text_->setFocus();
        return false;
    }
    // id starts as editing_, so after an update the cursor returns to the edited article.
    qint64 id = editing_;
    // ok is false when the article had been deleted meanwhile, or when guarded reports that the
    // call failed.
    const bool ok = guarded(ctx_, [&] {
        try {
            // The clause is digits only, so toLongLong reads it directly.
            if (editing_)
                logic_.updateArticle(editing_, clause.toLongLong(), text);
            else
                id = logic_.addArticle(model_.id, clause.toLongLong(), text);
        } catch (const data::RowNotFound &) {
            ctx_.messages->warning(QStringLiteral("Artigo não encontrado, já foi excluído !"));
            return false;
        }
        return true;
    });
    // editing_ is cleared even when the save fails, so a save after a failed update adds a new
    // article instead.
    editing_ = 0;
    list(ok ? id : 0);
    // After a failure the typed clause and text stay in the boxes.
    if (!ok) return false;
    clause_->clear();
    text_->clear();
    clause_->setFocus();
    return true;
}

void Tfrm_artigo::removeCurrent()
{
    const int row = grid_->currentRow();
    if (row < 0 || !confirmDelete(ctx_)) return;
    const qint64 id = grid_->cell(row, 0).toLongLong();
    guarded(ctx_, [&] {
        try {
            logic_.removeArticle(id);
        } catch (const data::RowNotFound &) {
            ctx_.messages->warning(QStringLiteral("Artigo não encontrado, já foi excluído !"));
        }
    });
    // Removing the article being edited clears editing_, so the next save adds a new article. The
    // boxes keep their text.
    if (editing_ == id) editing_ = 0;
    list();
}

bool Tfrm_artigo::eventFilter(QObject *watched, QEvent *event)
{
    // Only Delete is handled here; editing comes from the double click.
    if (watched == grid_ && isKey(event, {Qt::Key_Delete})) {
        removeCurrent();
        return true;
    }
    return ui::Tfrm_modelo_simples_azul::eventFilter(watched, event);
}

} // namespace zol::settlement
