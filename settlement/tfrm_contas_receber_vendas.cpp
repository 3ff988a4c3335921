/*
 * Builds the sales receivables follow-up window and its editing window, both of which leave the
 * data work to ReceivablesFollowUp. search sends the two date boxes and the two pick lists to the
 * logic, replaces rows_ with the result, refills the grid and shows the total and the count. rows_
 * is the only copy the window keeps, and its indexes match the grid rows, so selectRow, baixar and
 * edit all index into it. A click stores the row index and puts the receipt's id in the document
 * box, which baixar passes to the logic with the chosen status. A double click hands a copy of the
 * row to the editing window, which sends its eight editable boxes to update and keeps the row
 * returned.
 */
#include "settlement/tfrm_contas_receber_vendas.h"

#include "common/money_text.h"
#include "ui/app_context.h"
#include "ui/column_limits.h"
#include "ui/enter_as_tab.h"
#include "ui/grid.h"
#include "ui/input_edits.h"
#include "ui/key_filters.h"
#include "ui/open_window.h"
#include "vehicles/window_helpers.h"

#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace zol::settlement {

namespace {

// The table whose columns cap the length of the editing window's free-text boxes, through
// limitToStoreColumn.
const QString kTable = QStringLiteral("FORMA_RECEBIMENTO");

// At most ten characters, with the date key filter installed. Used for the two period bounds here
// and for the due date of the editing window.
QLineEdit *dateBox(QWidget *parent, const QString &name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(10);
    e->setMaximumWidth(100);
    ui::DateKeyFilter::install(e);
    return e;
}

// Fills the combo from the given list and shows fifteen entries before the drop-down scrolls. The
// first item becomes the initial current text.
QComboBox *pickList(QWidget *parent, const QString &name, const QStringList &items)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(items);
    c->setMaxVisibleItems(15);
    c->setMinimumWidth(150);
    return c;
}

// Holds values that only the window writes: the id of the clicked row, the total, and the fields
// of the editing window that can't be changed.
QLineEdit *readOnlyBox(QWidget *parent, const QString &name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    return e;
}

} // namespace

Tfrm_contas_receber_vendas::Tfrm_contas_receber_vendas(ui::AppContext &ctx, QWidget *parent)
    : ui::Tfrm_modelo_janela(parent), ctx_(ctx), logic_(ctx)
{
    setObjectName(QStringLiteral("Tfrm_contas_receber_vendas"));
    setTitle(QStringLiteral("Pendências - Contas a receber"));
    setWindowTitle(QStringLiteral("Contas a Receber de Vendas"));   // the caption; the strip shows the header
    QWidget *c = content();
    auto *outer = new QVBoxLayout(c);

    auto *top = new QGridLayout;
    start_ = dateBox(c, QStringLiteral("edtDataInicial"));
    end_ = dateBox(c, QStringLiteral("edtDataFinal"));
    kind_ = pickList(c, QStringLiteral("cbTipoRecebimento"), ReceivablesFollowUp::kinds());
    status_ = pickList(c, QStringLiteral("cbStatus"), ReceivablesFollowUp::statusFilters());
    auto *find = new QToolButton(c);
    find->setObjectName(QStringLiteral("sbBuscar"));
    find->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    find->setToolTip(QStringLiteral("Busca a Ficha"));
    find->setIconSize(QSize(24, 24));
    top->addWidget(new QLabel(QStringLiteral("Data Inicial"), c), 0, 0);
    top->addWidget(new QLabel(QStringLiteral("Data Final"), c), 0, 1);
    top->addWidget(new QLabel(QStringLiteral("Tipo de Recebimento"), c), 0, 2);
    top->addWidget(new QLabel(QStringLiteral("Status"), c), 0, 3);
    top->addWidget(start_, 1, 0);
    top->addWidget(end_, 1, 1);
    top->addWidget(kind_, 1, 2);
    top->addWidget(status_, 1, 3);
    top->addWidget(find, 1, 4);

    auto *group = new QGroupBox(QStringLiteral(" Baixar Pendências "), c);
    group->setObjectName(QStringLiteral("gbBaixar"));
    auto *g = new QGridLayout(group);
    document_ = readOnlyBox(group, QStringLiteral("edtDocumento"));
    document_->setMaximumWidth(100);
    baixa_ = pickList(group, QStringLiteral("cbBaixa"), ReceivablesFollowUp::statuses());
    auto *baixarButton = vehicles::detail::button(group, QStringLiteral("sbBaixar"), QStringLiteral("Baixar"));
    g->addWidget(new QLabel(QStringLiteral("N.º do Documento"), group), 0, 0);
    g->addWidget(new QLabel(QStringLiteral("Selecione a baixa"), group), 0, 1);
    g->addWidget(document_, 1, 0);
    g->addWidget(baixa_, 1, 1);
    g->addWidget(baixarButton, 1, 2);
    // The Baixar group sits in column 5 and spans both the label row and the box row. Column 6 is
    // empty and takes the spare width, so the filters keep their size.
    top->addWidget(group, 0, 5, 2, 1);
    top->setColumnStretch(6, 1);
    outer->addLayout(top);

    outer->addWidget(new QLabel(QStringLiteral("Recebimentos (Um click na linha para selecionar, duplo click para editar)"), c));
    grid_ = new ui::Grid(c);
    grid_->setObjectName(QStringLiteral("sgRecebimentos"));
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    // The grid rows come from Receivable::cells() by position, so this order must stay in step
    // with it. baixar also writes the new status into index 13, which is "Status" here (ID is 0,
    // Cliente is 14).
    grid_->setColumns({{QStringLiteral("ID"), 60},
                       {QStringLiteral("Ficha"), 60},
                       {QStringLiteral("Placa"), 70},
                       {QStringLiteral("Tipo"), 100},
                       {QStringLiteral("Descrição"), 500},
                       {QStringLiteral("Valor"), 90, right},
                       {QStringLiteral("Parcela"), 50},
                       {QStringLiteral("Banco"), 50},
                       {QStringLiteral("Agencia"), 50},
                       {QStringLiteral("Conta"), 70},
                       {QStringLiteral("Documento"), 70},
                       {QStringLiteral("Data"), 70},
                       {QStringLiteral("Vencimento"), 75},
                       {QStringLiteral("Status"), 70},
                       {QStringLiteral("Cliente"), 300}});
    // Stretch factor 1, so the grid takes the window's extra height.
    outer->addWidget(grid_, 1);

    auto *bottom = new QHBoxLayout;
    count_ = new QLabel(QStringLiteral("Total de Registros: 0"), c);
    count_->setObjectName(QStringLiteral("lblTotalRegistros"));
    total_ = readOnlyBox(c, QStringLiteral("edtTotalReceber"));
    total_->setAlignment(Qt::AlignRight);
    total_->setMaximumWidth(140);
    bottom->addWidget(count_);
    bottom->addStretch();
    bottom->addWidget(new QLabel(QStringLiteral("Total a Receber"), c));
    bottom->addWidget(total_);
    outer->addLayout(bottom);

    connect(find, &QToolButton::clicked, this, &Tfrm_contas_receber_vendas::search);
    // Enter in either date box runs the same search as the button.
    for (QLineEdit *e : {start_, end_}) connect(e, &QLineEdit::returnPressed, this, &Tfrm_contas_receber_vendas::search);
    connect(baixarButton, &QPushButton::clicked, this, &Tfrm_contas_receber_vendas::baixar);
    // Only the row is passed on; the clicked column makes no difference.
    connect(grid_, &QTableWidget::cellClicked, this, [this](int row) { selectRow(row); });
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row) { edit(row); });
    resize(1100, 560);
}

void Tfrm_contas_receber_vendas::search()
{
    const auto result = logic_.search(start_->text(), end_->text(), kind_->currentText(), status_->currentText());
    // An empty result leaves the list, the selection, the total and the count as they were. No
    // message is shown here.
    if (!result) return;
    rows_ = result->rows;
    // The old index would point into the new list, so it is dropped. The document box is cleared
    // with it, so no receipt stays picked after a search.
    selected_ = -1;
    document_->clear();
    // Repaints are held off while the rows are added one at a time, then turned back on once.
    grid_->setUpdatesEnabled(false);
    grid_->clearRows();
    for (const Receivable &r : rows_) grid_->addRow(r.cells());
    grid_->setUpdatesEnabled(true);
    // The total is rounded to cents before formatMoney turns it into text.
    total_->setText(formatMoney(result->total.roundedToCents()));
    count_->setText(QStringLiteral("Total de Registros: ") + QString::number(rows_.size()));
}

void Tfrm_contas_receber_vendas::selectRow(int row)
{
    // A row outside rows_ (negative or past the end) leaves the selection and the document box
    // unchanged.
    if (row < 0 || row >= rows_.size()) return;
    selected_ = row;
    document_->setText(QString::number(rows_[row].id));
}

void Tfrm_contas_receber_vendas::baixar()
{
    // A blank choice is refused before anything reaches the logic, and focus goes back to the
    // grid.
    if (baixa_->currentText().trimmed().isEmpty()) {
        ctx_.messages->warning(QStringLiteral("Favor selecionar o tipo de baixa !"));
        grid_->setFocus();
        return;
    }
    const QString status = baixa_->currentText().trimmed();
    // The logic gets the read-only document box as it stands: the id from the last click, or empty
    // after a search. A false return leaves the grid untouched.
    if (!logic_.baixa(document_->text(), status)) return;
    // the clicked row shows its new status; the rest waits for the next search
    if (selected_ >= 0 && selected_ < rows_.size() && QString::number(rows_[selected_].id) == document_->text().trimmed()) {
        // The row is updated only while the remembered index still holds the receipt whose id is
        // in the box. For example, with selected_ 2, rows_[2].id 57 and the box reading "57", row
        // 2 shows the new status.
        rows_[selected_].status = status;
        // item() may return null for a cell with no item, hence the check.
        if (QTableWidgetItem *item = grid_->item(selected_, 13)) item->setText(status);
    }
}

Tfrm_contas_receber_vendas_editar *Tfrm_contas_receber_vendas::edit(int row)
{
    // A row outside the list opens nothing, and the caller gets null.
    if (row < 0 || row >= rows_.size()) return nullptr;
    const Receivable r = rows_[row];
    // The factory lambda builds a window from the copied row r. setRow then runs in every case, so
    // an editor that is already open switches to the clicked receipt; a new one loads it a second
    // time.
    auto *w = ui::openWindow<Tfrm_contas_receber_vendas_editar>(
        [&] { return new Tfrm_contas_receber_vendas_editar(ctx_, r, this); });
    w->setRow(r);
    return w;
}

// ------------------------------------------------------------------ editing

Tfrm_contas_receber_vendas_editar::Tfrm_contas_receber_vendas_editar(ui::AppContext &ctx, const Receivable &row, QWidget *parent)
    : ui::Tfrm_modelo3(parent), ctx_(ctx), logic_(ctx)
{
    setObjectName(QStringLiteral("Tfrm_contas_receber_vendas_editar"));
    setTitle(QStringLiteral("Contas a receber vendas - Editar"));
    new ui::EnterAsTab(this);
    QWidget *c = content();
    auto *form = new QFormLayout(c);
    // Each editable text box is an upper-case edit whose maximum length follows the named
    // FORMA_RECEBIMENTO column.
    auto text = [&](const QString &name, const char *column) {
        QLineEdit *e = new ui::UpperCaseEdit(c);
        e->setObjectName(name);
        ui::limitToStoreColumn(e, kTable, QString::fromLatin1(column));
        return e;
    };
    // ID, Ficha, plate, type, date, status and customer are shown but never sent to update.
    id_ = readOnlyBox(c, QStringLiteral("edtID"));
    ficha_ = readOnlyBox(c, QStringLiteral("edtFicha"));
    plate_ = readOnlyBox(c, QStringLiteral("edtPlaca"));
    type_ = readOnlyBox(c, QStringLiteral("edtTipo"));
    date_ = readOnlyBox(c, QStringLiteral("edtData"));
    status_ = readOnlyBox(c, QStringLiteral("edtStatus"));
    customer_ = readOnlyBox(c, QStringLiteral("edtCliente"));
    description_ = text(QStringLiteral("edtDescricao"), "TFR_DESCRICAO_REBTO");
    description_->setMinimumWidth(420);
    installment_ = new QLineEdit(c);
    installment_->setObjectName(QStringLiteral("edtParcela"));
    installment_->setMaxLength(9);
    // Digits only, up to nine, and an empty box is accepted.
    installment_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), installment_));
    due_ = dateBox(c, QStringLiteral("edtVencimento"));
    value_ = new QLineEdit(c);
    value_->setObjectName(QStringLiteral("edtValor"));
    value_->setAlignment(Qt::AlignRight);
    value_->setMaxLength(18);
    value_->setMaximumWidth(140);
    // The value box uses the amount key filter and takes at most 18 characters.
    ui::AmountKeyFilter::install(value_);
    bank_ = text(QStringLiteral("edtBanco"), "TFR_BANCO");
    branch_ = text(QStringLiteral("edtAgencia"), "TFR_AGENCIA");
    account_ = text(QStringLiteral("edtConta"), "TFR_CONTA");
    document_ = text(QStringLiteral("edtDocumento"), "TFR_N_CHQ");

    form->addRow(QStringLiteral("ID"), id_);
    form->addRow(QStringLiteral("Ficha"), ficha_);
    form->addRow(QStringLiteral("Placa"), plate_);
    form->addRow(QStringLiteral("Tipo"), type_);
    form->addRow(QStringLiteral("Descrição"), description_);
    form->addRow(QStringLiteral("Valor"), value_);
    form->addRow(QStringLiteral("Parcela"), installment_);
    form->addRow(QStringLiteral("Banco"), bank_);
    form->addRow(QStringLiteral("Agencia"), branch_);
    form->addRow(QStringLiteral("Conta"), account_);
    form->addRow(QStringLiteral("Documento"), document_);
    form->addRow(QStringLiteral("Data"), date_);
    form->addRow(QStringLiteral("Vencimento"), due_);
    form->addRow(QStringLiteral("Status"), status_);
    form->addRow(QStringLiteral("Cliente"), customer_);
    auto *saveButton = new QToolButton(c);
    saveButton->setObjectName(QStringLiteral("sbSalvar"));
    saveButton->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    saveButton->setToolTip(QStringLiteral("Salvar"));
    saveButton->setIconSize(QSize(24, 24));
    form->addRow(QString(), saveButton);
    connect(saveButton, &QToolButton::clicked, this, [this] { save(); });
    // setRow runs last, because it writes into every box created above.
    setRow(row);
    resize(560, 520);
}

void Tfrm_contas_receber_vendas_editar::setRow(const Receivable &row)
{
    row_ = row;
    const QStringList cells = row.cells();
    // The boxes are listed in the follow-up grid's column order, so cells[i] fills the matching
    // box. cells() must give at least 15 entries.
    QLineEdit *boxes[] = {id_,    ficha_,   plate_,    type_, description_, value_,  installment_, bank_,
                          branch_, account_, document_, date_, due_,         status_, customer_};
    for (int i = 0; i < 15; ++i) boxes[i]->setText(cells[i]);
    // Focus goes to the first box that can be edited.
    description_->setFocus();
}

bool Tfrm_contas_receber_vendas_editar::save()
{
    // Only the eight editable boxes go to the logic, in this order: description, installment, due
    // date, value, bank, branch, account, document. row_ carries the rest.
    const auto updated = logic_.update(row_, {description_->text(), installment_->text(), due_->text(), value_->text(),
                                              bank_->text(), branch_->text(), account_->text(), document_->text()});
    // If update gives no row, row_ keeps the old receipt and the boxes keep what was typed.
    if (!updated) return false;
    // The returned row becomes the base of the next save. The boxes are not reloaded from it.
    row_ = *updated;
    return true;
}

// Finds a box by its object name, for example "edtValor". Returns null when no QLineEdit child has
// that name.
QLineEdit *Tfrm_contas_receber_vendas_editar::box(const QString &objectName) const
{
    return findChild<QLineEdit *>(objectName);
}

} // namespace zol::settlement
