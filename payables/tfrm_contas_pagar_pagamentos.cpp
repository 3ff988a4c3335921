/*
 * Shows the installments of one payable in a grid, with a form of boxes above it for typing,
 * changing, deleting or duplicating one installment. setPayable picks the payable and its total,
 * and refresh reloads the grid and the five total boxes through PayablesLogic. Save, delete and
 * duplicate hand the form to the logic. On failure the box that the logic names gets the focus. On
 * success changed() clears the form, reloads and emits installmentsChanged. The delete button is
 * enabled only after an installment is loaded into the boxes, and both closing the window and
 * every change emit installmentsChanged.
 */
#include "payables/tfrm_contas_pagar_pagamentos.h"

#include "common/money_text.h"
#include "payables/installment_boxes.h"
#include "payables/window_parts.h"
#include "ui/app_context.h"
#include "ui/grid.h"
#include "vehicles/window_helpers.h"

#include <QtGui/QCloseEvent>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace zol::payables {

namespace {

// A difference shown as a plain number: "-33,33".
QString plainNumber(Money m) { return m.roundedToCents().toDecimalString(2).replace(u'.', u','); }

} // namespace

Tfrm_contas_pagar_pagamentos::Tfrm_contas_pagar_pagamentos(ui::AppContext &ctx, QWidget *parent)
    : ui::Tfrm_modelo_janela(parent), ctx_(ctx), logic_(ctx)
{
    using vehicles::detail::button;
    setObjectName(QStringLiteral("Tfrm_contas_pagar_pagamentos"));
    setTitle(QStringLiteral("Pagamentos"));
    setWindowTitle(QStringLiteral("Pagamentos"));
    QWidget *c = content();
    auto *layout = new QVBoxLayout(c);
    boxes_ = new InstallmentBoxes(c);
    layout->addWidget(boxes_);
    auto *buttons = new QHBoxLayout;
    auto *saveButton = button(c, QStringLiteral("sbSalvarRegistro"), QStringLiteral("Salvar Registro"));
    auto *newButton = button(c, QStringLiteral("sbNovoRegistro"), QStringLiteral("Novo Registro"));
    delete_ = button(c, QStringLiteral("sbApagarRegistro"), QStringLiteral("Apagar Registro"));
    // Delete stays disabled until loadInstallment puts an existing installment into the boxes;
    // clearing the boxes disables it again.
    delete_->setEnabled(false);
    buttons->addWidget(saveButton);
    buttons->addWidget(newButton);
    buttons->addWidget(delete_);
    buttons->addStretch();
    auto *dup = new QGroupBox(QStringLiteral("Duplicar Pagamento"), c);
    auto *dl = new QHBoxLayout(dup);
    // The count is passed as typed to logic_.duplicate; this window never converts it to a number.
    copies_ = detail::digitsEdit(dup, "edtQuantidadeDuplicar", 3);
    copies_->setFixedWidth(50);
    auto *dupButton = button(dup, QStringLiteral("sbDuplicar"), QStringLiteral("Duplicar"));
    dl->addWidget(new QLabel(QStringLiteral("Quantidade"), dup));
    dl->addWidget(copies_);
    dl->addWidget(dupButton);
    buttons->addWidget(dup);
    layout->addLayout(buttons);

    layout->addWidget(new QLabel(
        QStringLiteral("Detalhe do Pagamento (duplo click na linha, reabre o registro para alterar ou excluir)"), c));
    grid_ = new ui::Grid(c);
    grid_->setObjectName(QStringLiteral("sgPagamentos"));
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    // loadRow reads column 0 as the installment id, so "ID" must stay the first column.
    grid_->setColumns({{QStringLiteral("ID"), 55},
                       {QStringLiteral("IDC"), 55},
                       {QStringLiteral("Vencimento"), 80},
                       {QStringLiteral("Valor"), 100, right},
                       {QStringLiteral("Forma de Pgto."), 100},
                       {QStringLiteral("Data Pagamento"), 100},
                       {QStringLiteral("Valor Pago"), 100, right},
                       {QStringLiteral("Banco"), 50},
                       {QStringLiteral("Agencia"), 50},
                       {QStringLiteral("Conta"), 60},
                       {QStringLiteral("Número Doc."), 100},
                       {QStringLiteral("Observações"), 200}});
    layout->addWidget(grid_, 1);
    auto *totals = new QHBoxLayout;
    records_ = new QLabel(c);
    records_->setObjectName(QStringLiteral("lblTotalRegistros"));
    grid_->setTotalLabel(records_);
    totals->addWidget(records_);
    totals->addStretch();
    // Builds one read-only, right-aligned total box with its caption and adds both to the totals
    // row in call order; it captures locals by reference and is used only inside the constructor.
    auto total = [&](const char *label, const char *name) {
        auto *e = detail::readOnlyEdit(c, name);
        e->setAlignment(Qt::AlignRight);
        e->setFixedWidth(100);
        totals->addWidget(new QLabel(QString::fromUtf8(label), c));
        totals->addWidget(e);
        return e;
    };
    registered_ = total("Valor Empenhado", "edtValorEmpenhado");
    launched_ = total("Total Lançado", "edtTotalLancado");
    difference_ = total("Diferença", "edtDiferenca");
    paid_ = total("Total Pago", "edtTotalPago");
    rest_ = total("Resto à Pagar", "edtRestoPagar");
    layout->addLayout(totals);

    connect(saveButton, &QPushButton::clicked, this, &Tfrm_contas_pagar_pagamentos::save);
    connect(newButton, &QPushButton::clicked, this, &Tfrm_contas_pagar_pagamentos::clearBoxes);
    connect(delete_, &QPushButton::clicked, this, &Tfrm_contas_pagar_pagamentos::remove);
    connect(dupButton, &QPushButton::clicked, this, &Tfrm_contas_pagar_pagamentos::duplicate);
    // cellDoubleClicked passes (row, column); the lambda takes only the row, which Qt allows for a
    // slot with fewer arguments.
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row) { loadRow(row); });
    resize(1100, 560);
}

void Tfrm_contas_pagar_pagamentos::setPayable(qint64 id, Money total)
{
    // Switching to another payable clears the form, so an installment of the previous payable is
    // not saved or deleted under the new id; passing the same id again keeps what is being typed.
    if (id != payable_) {
        boxes_->clear();
        delete_->setEnabled(false);
    }
    payable_ = id;
    total_ = total;
    boxes_->payableBox()->setText(QString::number(id));
    refresh();
}

void Tfrm_contas_pagar_pagamentos::refresh()
{
    grid_->clearRows();
    // When the logic returns no value, the grid stays empty and the five total boxes keep their
    // previous text.
    const auto rows = logic_.installments(payable_);
    if (!rows) return;
    for (const Installment &i : *rows)
        grid_->addRow({QString::number(i.id), QString::number(i.payable), dateText(i.due), formatMoney(i.amount), i.method,
                       dateText(i.paidOn), i.paid ? formatMoney(*i.paid) : QString(), i.bank, i.agency, i.account,
                       i.document ? QString::number(*i.document) : QString(), i.note});
    const InstallmentTotals t = totalsOf(*rows);
    registered_->setText(formatMoney(total_));
    launched_->setText(formatMoney(t.due));
    // The difference is the launched total minus the registered total, shown without currency
    // text: installments due 966,67 against a total of 1000,00 show "-33,33".
    difference_->setText(plainNumber(t.due - total_));
    paid_->setText(formatMoney(t.paid));
    rest_->setText(formatMoney(t.rest()));
}

QString Tfrm_contas_pagar_pagamentos::totalText(const char *box) const
{
    const auto *e = findChild<QLineEdit *>(QLatin1String(box));
    return e ? e->text() : QString();
}

void Tfrm_contas_pagar_pagamentos::loadRow(int row)
{
    // Rows outside the grid are ignored.
    if (row < 0 || row >= grid_->rowCount()) return;
    loadInstallment(grid_->cell(row, 0).toLongLong());
}

void Tfrm_contas_pagar_pagamentos::loadInstallment(qint64 id)
{
    const auto row = logic_.installment(id);
    // Ids that are not found or that belong to another payable are ignored, so the boxes only show
    // installments of the current payable.
    if (!row || row->payable != payable_) return;
    boxes_->display(*row);
    delete_->setEnabled(true);
}

void Tfrm_contas_pagar_pagamentos::changed()
{
    boxes_->clear();
    delete_->setEnabled(false);
    refresh();
    emit installmentsChanged(payable_);
}

bool Tfrm_contas_pagar_pagamentos::save()
{
    QString focus;
    // On failure the logic fills focus with the object name of the box to correct, and focusBox
    // moves the focus there.
    if (!logic_.saveInstallment(payable_, boxes_->form(), &focus)) {
        detail::focusBox(this, focus);
        return false;
    }
    changed();
    return true;
}

void Tfrm_contas_pagar_pagamentos::clearBoxes()
{
    boxes_->clear();
    delete_->setEnabled(false);
}

bool Tfrm_contas_pagar_pagamentos::remove()
{
    QString focus;
    if (!logic_.deleteInstallment(payable_, boxes_->form(), &focus)) {
        detail::focusBox(this, focus);
        return false;
    }
    changed();
    return true;
}

bool Tfrm_contas_pagar_pagamentos::duplicate()
{
    QString focus;
    if (!logic_.duplicate(payable_, boxes_->form(), copies_->text(), &focus)) {
        detail::focusBox(this, focus);
        return false;
    }
    copies_->clear();
    changed();
    return true;
}

void Tfrm_contas_pagar_pagamentos::closeEvent(QCloseEvent *event)
{
    // Emitted on every close, even without changes, so the listening window can reread the
    // payable.
    emit installmentsChanged(payable_);
    ui::Tfrm_modelo_janela::closeEvent(event);
}

} // namespace zol::payables
