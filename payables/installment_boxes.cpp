/*
 * Builds the installment box panel and moves one installment between its boxes and the plain texts
 * the logic checks. The constructor creates the boxes under their object names and lays them out
 * as label and box pairs on a four-row grid. display fills the boxes from a stored Installment,
 * form reads them back as typed text for checking, clear empties them and lockDue makes the due
 * date and the amount read-only.
 */
#include "payables/installment_boxes.h"

#include "common/money_text.h"
#include "payables/window_parts.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>

namespace zol::payables {

InstallmentBoxes::InstallmentBoxes(QWidget *parent) : QWidget(parent)
{
    id_ = detail::readOnlyEdit(this, "edtID");
    payable_ = detail::readOnlyEdit(this, "edtIDC");
    due_ = detail::dateEdit(this, "edtVencimento");
    amount_ = detail::amountEdit(this, "edtValor");
    method_ = new QComboBox(this);
    method_->setObjectName(QStringLiteral("cbFormaPagamento"));
    // A blank first entry means index 0 stands for no payment method; clear and display rely on
    // it.
    method_->addItem(QString());
    method_->addItems(paymentMethods());
    paidOn_ = detail::dateEdit(this, "edtDataPagamento");
    paid_ = detail::amountEdit(this, "edtValorPago");
    bank_ = detail::edit(this, "edtBanco");
    agency_ = detail::edit(this, "edtAgencia");
    account_ = detail::edit(this, "edtConta");
    document_ = detail::digitsEdit(this, "edtNumDoc", 10);
    note_ = detail::edit(this, "edtObservacao");
    // The free-text boxes are tied to their Contas_Pagar_Pgto columns through ui::limitToColumn.
    const std::pair<QLineEdit *, const char *> limited[] = {
        {bank_, "cpp_banco"}, {agency_, "cpp_agencia"}, {account_, "cpp_conta"}, {note_, "cpp_observacao"}};
    for (const auto &[box, column] : limited)
        ui::limitToColumn(box, data::SchemaKind::Registry, QStringLiteral("Contas_Pagar_Pgto"), QLatin1String(column));

    auto *g = new QGridLayout(this);
    g->setContentsMargins(0, 0, 0, 0);
    // Each label goes in column col and its box in col + 1, so one row holds up to four pairs; the
    // note box spans 7 columns to reach the grid's right edge.
    auto add = [&](int row, int col, const char *label, QWidget *w, int span = 1) {
        g->addWidget(new QLabel(QString::fromUtf8(label), this), row, col);
        g->addWidget(w, row, col + 1, 1, span);
    };
    add(0, 0, "ID", id_);
    add(0, 2, "IDC", payable_);
    add(0, 4, "Vencimento", due_);
    add(0, 6, "Valor", amount_);
    add(1, 0, "Forma de Pagamento", method_, 3);
    add(1, 4, "Data Pagamento", paidOn_);
    add(1, 6, "Valor Pago", paid_);
    add(2, 0, "Banco", bank_);
    add(2, 2, "Agencia", agency_);
    add(2, 4, "Conta", account_);
    add(2, 6, "Número Doc.", document_);
    add(3, 0, "Observações", note_, 7);
}

InstallmentForm InstallmentBoxes::form() const
{
    InstallmentForm f;
    f.id = id_->text();
    f.due = due_->text();
    f.amount = amount_->text();
    f.paidOn = paidOn_->text();
    f.paid = paid_->text();
    f.method = method_->currentText();
    f.bank = bank_->text();
    f.agency = agency_->text();
    f.account = account_->text();
    f.document = document_->text();
    f.note = note_->text();
    return f;
}

void InstallmentBoxes::display(const Installment &row)
{
    id_->setText(QString::number(row.id));
    payable_->setText(QString::number(row.payable));
    due_->setText(dateText(row.due));
    amount_->setText(formatMoney(row.amount));
    const int m = method_->findText(row.method);
    // A stored method missing from the list is appended, so the following findText finds it and
    // the stored text still shows.
    if (m < 0 && !row.method.isEmpty()) method_->addItem(row.method);
    method_->setCurrentIndex(row.method.isEmpty() ? 0 : method_->findText(row.method));
    paidOn_->setText(dateText(row.paidOn));
    // An unset amount paid or document number leaves its box empty rather than showing zero.
    paid_->setText(row.paid ? formatMoney(*row.paid) : QString());
    bank_->setText(row.bank);
    agency_->setText(row.agency);
    account_->setText(row.account);
    document_->setText(row.document ? QString::number(*row.document) : QString());
    note_->setText(row.note);
}

void InstallmentBoxes::clear()
{
    // The IDC box is left as it is, so the panel stays tied to the same account after clearing.
    for (QLineEdit *e : {id_, due_, amount_, paidOn_, paid_, bank_, agency_, account_, document_, note_}) e->clear();
    method_->setCurrentIndex(0);
}

void InstallmentBoxes::lockDue()
{
    for (QLineEdit *e : {due_, amount_}) {
        e->setReadOnly(true);
        // The grey background marks the two boxes as locked.
        e->setStyleSheet(QStringLiteral("QLineEdit { background: #F0F0F0; }"));
    }
}

} // namespace zol::payables
