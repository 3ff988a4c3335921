/*
 * Lists and edits the line items of one payable. setPayable records the payable id and its total,
 * then refresh lists the items, adds their totals into launched_, and shows the declared total,
 * the launched sum and the balance. Save and delete go through PayablesLogic; on success they
 * clear the boxes and refresh, and on failure they focus the box the logic names. A double click
 * copies a row back into the boxes for editing. Closing shows the messages itemClosingMessages
 * derives from the total, the launched sum and whether any items exist.
 */
#include "payables/tfrm_contas_pagar_det.h"

#include "common/money_text.h"
#include "payables/window_parts.h"
#include "ui/app_context.h"
#include "ui/grid.h"
#include "vehicles/window_helpers.h"

#include <QtGui/QCloseEvent>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace zol::payables {

Tfrm_contas_pagar_det::Tfrm_contas_pagar_det(ui::AppContext &ctx, QWidget *parent)
    : ui::Tfrm_modelo_janela(parent), ctx_(ctx), logic_(ctx)
{
    using vehicles::detail::button;
    setObjectName(QStringLiteral("Tfrm_contas_pagar_det"));
    setTitle(QStringLiteral("Lançamento das despesas"));
    setWindowTitle(QStringLiteral("Detalhes das Despesas"));
    QWidget *c = content();
    auto *layout = new QVBoxLayout(c);
    auto *g = new QGridLayout;
    idd_ = detail::readOnlyEdit(c, "edtIDD");
    payableBox_ = detail::readOnlyEdit(c, "edtCodID");
    quantity_ = detail::amountEdit(c, "edtQtde");
    description_ = detail::edit(c, "edtDescricao");
    ui::limitToColumn(description_, data::SchemaKind::Registry, QStringLiteral("Contas_Pagar_Det"), QStringLiteral("cpgd_decricao"));
    unit_ = detail::amountEdit(c, "edtValorUnitario");
    itemTotal_ = detail::readOnlyEdit(c, "edtValorTotal");
    itemTotal_->setAlignment(Qt::AlignRight);
    // Each pair puts its label in row 0 and its box in row 1 of the same column; column 3, the
    // description, takes the spare width.
    const std::pair<const char *, QLineEdit *> boxes[] = {{"IDD", idd_},           {"Cod. ID", payableBox_},
                                                          {"Qtde.", quantity_},    {"Descrição", description_},
                                                          {"Valor Unitário", unit_}, {"Valor Total", itemTotal_}};
    int col = 0;
    for (const auto &[label, box] : boxes) {
        g->addWidget(new QLabel(QString::fromUtf8(label), c), 0, col);
        g->addWidget(box, 1, col);
        ++col;
    }
    g->setColumnStretch(3, 1);
    layout->addLayout(g);
    auto *buttons = new QHBoxLayout;
    auto *saveButton = button(c, QStringLiteral("sbSalvar"), QStringLiteral("Salvar"));
    auto *newButton = button(c, QStringLiteral("sbNovo"), QStringLiteral("Novo"));
    auto *deleteButton = button(c, QStringLiteral("sbExcluir"), QStringLiteral("Excluir"));
    buttons->addWidget(saveButton);
    buttons->addWidget(newButton);
    buttons->addWidget(deleteButton);
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addWidget(
        new QLabel(QStringLiteral("Detalhes da Despesa (duplo click na linha, reabre o registro para alterar)"), c));
    grid_ = new ui::Grid(c);
    grid_->setObjectName(QStringLiteral("sgItens"));
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    grid_->setColumns({{QStringLiteral("IDD"), 55},
                       {QStringLiteral("Cod.ID"), 55},
                       {QStringLiteral("Qtde"), 60, right},
                       {QStringLiteral("descrição"), 300},
                       {QStringLiteral("Vlr. Unitário"), 100, right},
                       {QStringLiteral("Vlr. Total"), 100, right}});
    layout->addWidget(grid_, 1);
    auto *totals = new QHBoxLayout;
    records_ = new QLabel(c);
    records_->setObjectName(QStringLiteral("lblTotalRegistros"));
    grid_->setTotalLabel(records_);
    totals->addWidget(records_);
    totals->addStretch();
    // Builds one read-only, right-aligned total box, adds it with its label to the totals line,
    // and returns it for the member that keeps it.
    auto total = [&](const char *label, const char *name) {
        auto *e = detail::readOnlyEdit(c, name);
        e->setAlignment(Qt::AlignRight);
        e->setFixedWidth(100);
        totals->addWidget(new QLabel(QString::fromUtf8(label), c));
        totals->addWidget(e);
        return e;
    };
    registered_ = total("Valor Empenhado", "edtValorEmpenhado");
    launchedBox_ = total("Total Lançado", "edtTotalLancado");
    balance_ = total("Saldo", "edtSaldo");
    layout->addLayout(totals);

    // The total is computed only when a unit price has been typed, so tabbing through an empty box
    // shows no warning.
    connect(unit_, &QLineEdit::editingFinished, this, [this] {
        if (!unit_->text().trimmed().isEmpty()) computeTotal();
    });
    connect(saveButton, &QPushButton::clicked, this, &Tfrm_contas_pagar_det::save);
    connect(newButton, &QPushButton::clicked, this, &Tfrm_contas_pagar_det::clearBoxes);
    connect(deleteButton, &QPushButton::clicked, this, &Tfrm_contas_pagar_det::remove);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row) { loadRow(row); });
    resize(820, 480);
}

// The boxes are cleared only when the payable changes, so reopening on the same payable keeps an
// item that was half typed. The total is replaced on every call.
void Tfrm_contas_pagar_det::setPayable(qint64 id, Money total)
{
    if (id != payable_) clearBoxes();
    payable_ = id;
    total_ = total;
    payableBox_->setText(QString::number(id));
    refresh();
}

// ItemForm's field order is id, quantity, description, unit, total, the same order setForm and
// loadRow use.
ItemForm Tfrm_contas_pagar_det::form() const
{
    return {idd_->text(), quantity_->text(), description_->text(), unit_->text(), itemTotal_->text()};
}

void Tfrm_contas_pagar_det::setForm(const ItemForm &f)
{
    idd_->setText(f.id);
    quantity_->setText(f.quantity);
    description_->setText(f.description);
    unit_->setText(f.unit);
    itemTotal_->setText(f.total);
}

// An empty box counts as missing just like text that does not parse, and each case warns and
// focuses its own box. Quantity is checked first, so when both are missing only the quantity
// warning shows.
bool Tfrm_contas_pagar_det::computeTotal()
{
    const auto quantity = quantity_->text().trimmed().isEmpty() ? std::nullopt : parseMoneyText(quantity_->text());
    if (!quantity) {
        ctx_.messages->warning(QStringLiteral("Favor informar o campo quantidade !"));
        quantity_->setFocus();
        return false;
    }
    const auto unit = unit_->text().trimmed().isEmpty() ? std::nullopt : parseMoneyText(unit_->text());
    if (!unit) {
        ctx_.messages->warning(QStringLiteral("Favor informar o campo valor unitário !"));
        unit_->setFocus();
        return false;
    }
    itemTotal_->setText(formatMoney(itemTotal(*quantity, *unit)));
    return true;
}

void Tfrm_contas_pagar_det::refresh()
{
    grid_->clearRows();
    // The sum and count reset before the query, so if the query fails the grid is empty, the
    // launched sum is zero, and the totals boxes are still rewritten.
    launched_ = Money();
    count_ = 0;
    const auto rows = logic_.items(payable_);
    if (rows) {
        for (const Item &i : *rows) {
            grid_->addRow({QString::number(i.id), QString::number(i.payable), formatMoney(i.quantity), i.description,
                           formatMoney(i.unit), formatMoney(i.total)});
            launched_ += i.total;
        }
        count_ = int(rows->size());
    }
    registered_->setText(formatMoney(total_));
    launchedBox_->setText(formatMoney(launched_));
    // The balance is the launched sum minus the payable total, rounded to cents, with a comma as
    // decimal separator. For example, a total of 100 with 80 launched gives "-20,00".
    balance_->setText((launched_ - total_).roundedToCents().toDecimalString(2).replace(u'.', u','));
}

// Looks up a box by its object name, for example "edtSaldo"; "edtValorTotal" finds the item total
// box. An unknown name gives an empty string.
QString Tfrm_contas_pagar_det::totalText(const char *box) const
{
    const auto *e = findChild<QLineEdit *>(QLatin1String(box));
    return e ? e->text() : QString();
}

void Tfrm_contas_pagar_det::loadRow(int row)
{
    if (row < 0 || row >= grid_->rowCount()) return;
    // Column 1, the payable id, is skipped because the form has no field for it; the other cells
    // go in ItemForm order.
    setForm({grid_->cell(row, 0), grid_->cell(row, 2), grid_->cell(row, 3), grid_->cell(row, 4), grid_->cell(row, 5)});
}

void Tfrm_contas_pagar_det::clearBoxes()
{
    for (QLineEdit *e : {idd_, quantity_, description_, unit_, itemTotal_}) e->clear();
}

bool Tfrm_contas_pagar_det::save()
{
    QString focus;
    // The form is tied to the current payable_, which stays 0 until setPayable has been called.
    if (!logic_.saveItem(payable_, form(), &focus)) {
        detail::focusBox(this, focus);
        return false;
    }
    clearBoxes();
    refresh();
    return true;
}

bool Tfrm_contas_pagar_det::remove()
{
    QString focus;
    if (!logic_.deleteItem(payable_, form(), &focus)) {
        detail::focusBox(this, focus);
        return false;
    }
    clearBoxes();
    refresh();
    return true;
}

// Having items is judged from count_, the number of rows the last refresh loaded.
QStringList Tfrm_contas_pagar_det::closingMessages() const { return itemClosingMessages(total_, launched_, count_ > 0); }

void Tfrm_contas_pagar_det::closeEvent(QCloseEvent *event)
{
    // Every message is shown as information before the base close handling runs.
    for (const QString &m : closingMessages()) ctx_.messages->info(m);
    ui::Tfrm_modelo_janela::closeEvent(event);
}

} // namespace zol::payables
