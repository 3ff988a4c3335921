/*
 * Builds the modal entry windows for each kind of receipt or payment: cash, cheque,
 * deposit/DOC/TED/transfer, financing, others and installments. KindWindow supplies the shared box
 * factories (upper-case, amount, date, digits-only, limited to a store column) and a "Salvar"
 * button wired to the subclass's save(). Each save() hands the box texts to KindForms, which
 * either returns what to write or names, through the focus string, the box whose check failed. On
 * failure the focus goes to that box; on success the cashier inserts the row(s), saved() is
 * emitted and, in every window but the cheque one, the dialog closes. Titles and the description
 * column switch on whether the cashier's side is Side::Sale.
 */
#include "settlement/tfrm_receber_kinds.h"

#include "data/database.h"
#include "ui/app_context.h"
#include "ui/column_limits.h"
#include "ui/enter_as_tab.h"
#include "ui/input_edits.h"
#include "ui/key_filters.h"
#include "vehicles/window_helpers.h"

#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace zol::settlement {

namespace {

// Titles and group captions pick their "Recebimento" or "Pagamento" wording by this test.
bool sale(const Cashier &c) { return c.side() == Side::Sale; }

// The form sits above a stretch so its rows stay at the top when the window is taller than they
// need; the caller only fills the returned form.
QFormLayout *form(QWidget *content)
{
    auto *outer = new QVBoxLayout(content);
    auto *f = new QFormLayout;
    outer->addLayout(f);
    outer->addStretch();
    return f;
}

} // namespace

// forms_ is given the app's message service and the cashier's side, the same side that tableOf and
// columnOf use below for column limits.
KindWindow::KindWindow(Cashier &cashier, QWidget *parent)
    : ui::Tfrm_modelo3(parent), cashier_(cashier), forms_(*cashier.app().messages, cashier.side())
{
    setModal(true);
    // Parented to the window, so it lives and dies with it.
    new ui::EnterAsTab(this);
}

void KindWindow::focusBox(const QString &objectName)
{
    // An empty name means the check named no box, so the focus stays where it is.
    if (objectName.isEmpty()) return;
    // findChild searches all descendants by object name, so the name must match one given by
    // setObjectName below; an unknown name does nothing.
    if (auto *w = findChild<QWidget *>(objectName)) w->setFocus();
}

QLineEdit *KindWindow::edit(const QString &name, int maxLength)
{
    auto *e = new ui::UpperCaseEdit(content());
    e->setObjectName(name);
    // A length of zero or less keeps Qt's default limit, leaving any limit to the caller (textEdit
    // applies the store column's).
    if (maxLength > 0) e->setMaxLength(maxLength);
    return e;
}

QLineEdit *KindWindow::amountEdit(const QString &name)
{
    auto *e = new QLineEdit(content());
    e->setObjectName(name);
    e->setAlignment(Qt::AlignRight);
    // 18 characters caps the typed amount; the key filter governs which keys the box accepts.
    e->setMaxLength(18);
    ui::AmountKeyFilter::install(e);
    return e;
}

QLineEdit *KindWindow::dateEdit(const QString &name)
{
    auto *e = new QLineEdit(content());
    e->setObjectName(name);
    // Ten characters, the same length as the "99/99/0000" mask of the first due date.
    e->setMaxLength(10);
    e->setMaximumWidth(100);
    ui::DateKeyFilter::install(e);
    return e;
}

QLineEdit *KindWindow::digitsEdit(const QString &name, const char *columnSuffix)
{
    auto *e = new QLineEdit(content());
    e->setObjectName(name);
    // "[0-9]*" accepts digits only, empty included; the length limit comes from the store column
    // on the next line, and the validator is parented to the box so it is freed with it.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    // The table and column are chosen by the cashier's side, so the same window is limited against
    // the sale or the other side's column with that suffix.
    ui::limitToStoreColumn(e, tableOf(cashier_.side()), columnOf(cashier_.side(), columnSuffix));
    return e;
}

QLineEdit *KindWindow::textEdit(const QString &name, const char *columnSuffix)
{
    // No fixed length is passed, so the store column alone sets the limit.
    QLineEdit *e = edit(name);
    ui::limitToStoreColumn(e, tableOf(cashier_.side()), columnOf(cashier_.side(), columnSuffix));
    return e;
}

QPushButton *KindWindow::saveButton()
{
    auto *b = vehicles::detail::button(content(), QStringLiteral("sbSalvar"), QStringLiteral("Salvar"));
    // Calls the virtual save(), so the override of the concrete window runs; with this as context
    // the connection ends when the window is destroyed.
    connect(b, &QPushButton::clicked, this, [this] { save(); });
    return b;
}

// ------------------------------------------------------------------ cash

Tfrm_receber_dinheiro::Tfrm_receber_dinheiro(Cashier &cashier, QWidget *parent) : KindWindow(cashier, parent)
{
    setObjectName(QStringLiteral("Tfrm_receber_dinheiro"));
    setTitle(sale(cashier) ? QStringLiteral("Recebimento em dinheiro") : QStringLiteral("Pagamento em dinheiro"));
    QFormLayout *f = form(content());
    value_ = amountEdit(QStringLiteral("edtValor"));
    f->addRow(QStringLiteral("Valor"), value_);
    f->addRow(QString(), saveButton());
    resize(320, 130);
}

void Tfrm_receber_dinheiro::save()
{
    QString focus;
    // On failure no value is returned and focus holds the object name of the box to fix.
    const auto e = forms_.cash({value_->text()}, &focus);
    // focusBox returns void, so returning its call ends save() right after moving the focus.
    if (!e) return focusBox(focus);
    // A failed insert leaves the window open with the typed value and emits nothing.
    if (!cashier_.insert(*e)) return;
    emit saved();
    // Closes the modal dialog with the Accepted result only after the row is written and saved()
    // emitted.
    accept();
}

// ------------------------------------------------------------------ cheque

Tfrm_receber_cheque::Tfrm_receber_cheque(Cashier &cashier, QWidget *parent) : KindWindow(cashier, parent)
{
    setObjectName(QStringLiteral("Tfrm_receber_cheque"));
    setTitle(sale(cashier) ? QStringLiteral("Recebimento em Cheque") : QStringLiteral("Pagamento em Cheque"));
    QFormLayout *f = form(content());
    id_ = new QLineEdit(content());
    id_->setObjectName(QStringLiteral("edtID"));
    // Read-only: it is filled only by save() after an insert and emptied by newCheque(), and its
    // number decides between insert and update.
    id_->setReadOnly(true);
    id_->setMaximumWidth(90);
    issuer_ = textEdit(QStringLiteral("edtEmitente"), "NOME");
    bank_ = digitsEdit(QStringLiteral("edtBanco"), "BANCO");
    branch_ = digitsEdit(QStringLiteral("edtAgencia"), "AGENCIA");
    account_ = textEdit(QStringLiteral("edtConta"), "CONTA");
    number_ = digitsEdit(QStringLiteral("edtNumeroCheque"), "N_CHQ");
    due_ = dateEdit(QStringLiteral("edtVencimento"));
    value_ = amountEdit(QStringLiteral("edtValor"));
    f->addRow(QStringLiteral("ID"), id_);
    f->addRow(QStringLiteral("Emitente"), issuer_);
    f->addRow(QStringLiteral("Banco"), bank_);
    f->addRow(QStringLiteral("Agencia"), branch_);
    f->addRow(QStringLiteral("Conta"), account_);
    f->addRow(QStringLiteral("Número Cheque"), number_);
    f->addRow(QStringLiteral("Vencimento"), due_);
    f->addRow(QStringLiteral("Valor"), value_);
    auto *another = vehicles::detail::button(content(), QStringLiteral("sbNovoCheque"), QStringLiteral("Adicionar um novo cheque"));
    connect(another, &QPushButton::clicked, this, &Tfrm_receber_cheque::newCheque);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(another);
    buttons->addStretch();
    buttons->addWidget(saveButton());
    f->addRow(buttons);
    resize(460, 330);
}

void Tfrm_receber_cheque::save()
{
    // toLongLong gives 0 for empty or non-numeric text, so an empty ID box means insert; for
    // example after an insert returning 57 the box shows "57" and the next save updates row 57.
    const qint64 id = id_->text().trimmed().toLongLong();
    QString focus;
    // The id > 0 flag tells the check that this save is an update of an existing cheque.
    const auto e = forms_.cheque({issuer_->text(), bank_->text(), branch_->text(), account_->text(), number_->text(), due_->text(),
                                  value_->text()},
                                 id > 0, &focus);
    if (!e) return focusBox(focus);
    if (id > 0) {
        if (!cashier_.updateCheque(id, *e)) return;
    } else {
        const auto newId = cashier_.insert(*e);
        if (!newId) return;
        // The new id is shown so that saving again updates this row instead of inserting a
        // duplicate.
        id_->setText(QString::number(*newId));
    }
    // No accept(): the window stays open for further cheques.
    emit saved();
}

void Tfrm_receber_cheque::newCheque()
{
    // Only ID, number and due date are cleared; issuer, bank, branch, account and value stay, so
    // the next cheque of the same account needs only its number and date, and the empty ID makes
    // the next save insert.
    id_->clear();
    number_->clear();
    due_->clear();
    number_->setFocus();
}

// ------------------------------------------------------------------ deposit, DOC, TED, transfer

Tfrm_receber_transferencia::Tfrm_receber_transferencia(Cashier &cashier, const QString &kind, QWidget *parent)
    : KindWindow(cashier, parent), kind_(kind)
{
    setObjectName(QStringLiteral("Tfrm_receber_transferencia"));
    setTitle(QStringLiteral("Lançamento de Depósito, DOC, TED e Transferência  "));
    QFormLayout *f = form(content());
    issuer_ = textEdit(QStringLiteral("edtEmitente"), "NOME");
    bank_ = digitsEdit(QStringLiteral("edtBanco"), "BANCO");
    branch_ = digitsEdit(QStringLiteral("edtAgencia"), "AGENCIA");
    account_ = textEdit(QStringLiteral("edtConta"), "CONTA");
    number_ = digitsEdit(QStringLiteral("edtNumeroDocumento"), "N_CHQ");
    date_ = dateEdit(QStringLiteral("edtData"));
    value_ = amountEdit(QStringLiteral("edtValor"));
    // The kind given by the caller is shown but not editable, and it is passed as the first field
    // on save.
    f->addRow(QStringLiteral("Tipo"), new QLabel(kind_, content()));
    f->addRow(QStringLiteral("Emitente (Identificação)"), issuer_);
    f->addRow(QStringLiteral("Banco"), bank_);
    f->addRow(QStringLiteral("Agencia"), branch_);
    f->addRow(QStringLiteral("Conta"), account_);
    f->addRow(QStringLiteral("Número Documento"), number_);
    f->addRow(QStringLiteral("Data"), date_);
    f->addRow(QStringLiteral("Valor"), value_);
    f->addRow(QString(), saveButton());
    resize(480, 320);
}

void Tfrm_receber_transferencia::save()
{
    QString focus;
    const auto e = forms_.transfer(
        {kind_, issuer_->text(), bank_->text(), branch_->text(), account_->text(), number_->text(), date_->text(), value_->text()},
        &focus);
    if (!e) return focusBox(focus);
    if (!cashier_.insert(*e)) return;
    emit saved();
    accept();
}

// ------------------------------------------------------------------ financing

Tfrm_receber_financiamento::Tfrm_receber_financiamento(Cashier &cashier, QWidget *parent) : KindWindow(cashier, parent)
{
    setObjectName(QStringLiteral("Tfrm_receber_financiamento"));
    setTitle(QStringLiteral("Lançar Financiamento"));
    QFormLayout *f = form(content());
    bank_ = new QComboBox(content());
    bank_->setObjectName(QStringLiteral("cbBanco"));
    try {
        // The bank names are read inside a transaction; on a DbError the message is shown and the
        // combo keeps whatever names were added before the failure.
        data::Transaction t(*cashier.app().store);
        data::Query q(t, QStringLiteral("select TBC_NOME from BANCO order by TBC_NOME"), QStringLiteral("bancos"));
        q.exec();
        while (q.next()) bank_->addItem(q.text(QStringLiteral("TBC_NOME")).trimmed());
        t.commit();
    } catch (const data::DbError &e) {
        cashier.app().messages->error(QStringLiteral("Erro no procedimento carregar bancos !\n") + e.text());
    }
    // No bank is preselected, so currentText() stays empty until the user picks one and the check
    // can reject it.
    bank_->setCurrentIndex(-1);
    count_ = new QLineEdit(content());
    count_->setObjectName(QStringLiteral("edtTTParcela"));
    // At most three digits, empty allowed; the validator is parented to the box.
    count_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), count_));
    count_->setMaximumWidth(60);
    installment_ = amountEdit(QStringLiteral("edtValorParcela"));
    grace_ = textEdit(QStringLiteral("edtCarencia"), "CARENCIA");
    name_ = textEdit(QStringLiteral("edtNome"), "NOME");
    cpf_ = new QLineEdit(content());
    cpf_->setObjectName(QStringLiteral("edtCPF"));
    // Eleven required digits with the dots and dash fixed by the mask and '_' shown for blanks.
    cpf_->setInputMask(QStringLiteral("000\\.000\\.000\\-00;_"));
    cpf_->setMaximumWidth(130);
    date_ = dateEdit(QStringLiteral("edtData"));
    value_ = amountEdit(QStringLiteral("edtValorFinanciado"));
    f->addRow(QStringLiteral("Banco"), bank_);
    f->addRow(QStringLiteral("Valor Financiado"), value_);
    f->addRow(QStringLiteral("TT. Parcela"), count_);
    f->addRow(QStringLiteral("Valor da Parcela"), installment_);
    f->addRow(QStringLiteral("Carência"), grace_);
    f->addRow(QStringLiteral("Data"), date_);
    f->addRow(QStringLiteral("Financiamento em nome de"), name_);
    f->addRow(QStringLiteral("CPF"), cpf_);
    f->addRow(QString(), saveButton());
    resize(480, 330);
}

void Tfrm_receber_financiamento::save()
{
    QString focus;
    // currentText() of the bank combo is empty when nothing was chosen.
    const auto e = forms_.financing({bank_->currentText(), count_->text(), installment_->text(), grace_->text(), name_->text(),
                                     cpf_->text(), date_->text(), value_->text()},
                                    &focus);
    if (!e) return focusBox(focus);
    if (!cashier_.insert(*e)) return;
    emit saved();
    accept();
}

// ------------------------------------------------------------------ others

Tfrm_receber_outros::Tfrm_receber_outros(Cashier &cashier, QWidget *parent) : KindWindow(cashier, parent)
{
    setObjectName(QStringLiteral("Tfrm_receber_outros"));
    setTitle(QStringLiteral("Receber Outros"));
    auto *outer = new QVBoxLayout(content());
    auto *group = new QGroupBox(sale(cashier) ? QStringLiteral("Outra forma de recebimento")
                                              : QStringLiteral("Outra forma de pagamento"),
                                content());
    group->setObjectName(QStringLiteral("gbForma"));
    outer->addWidget(group);
    auto *f = new QFormLayout(group);
    type_ = new QComboBox(group);
    type_->setObjectName(QStringLiteral("cbTipo"));
    type_->addItems(otherTypes());
    // Starts with no type selected, so an unchosen type reaches the check as empty text.
    type_->setCurrentIndex(-1);
    value_ = amountEdit(QStringLiteral("edtValor"));
    description_ = new QPlainTextEdit(group);
    description_->setObjectName(QStringLiteral("memDescricao"));
    // The description column is DESCRICAO_REBTO on the sale side and DESCRICAO_PGTO otherwise,
    // each mapped to the side's table by columnOf.
    ui::limitToStoreColumn(description_, tableOf(cashier.side()),
                           columnOf(cashier.side(), cashier.side() == Side::Sale ? "DESCRICAO_REBTO" : "DESCRICAO_PGTO"));
    f->addRow(QStringLiteral("Tipo"), type_);
    f->addRow(QStringLiteral("Valor"), value_);
    f->addRow(QStringLiteral("Descreva a transação"), description_);
    outer->addWidget(saveButton(), 0, Qt::AlignRight);
    resize(480, 300);
}

void Tfrm_receber_outros::save()
{
    QString focus;
    // The description box is a plain QPlainTextEdit, not an UpperCaseEdit, so its text is
    // upper-cased here before the check.
    const auto e = forms_.others({type_->currentText(), value_->text(), description_->toPlainText().toUpper()}, &focus);
    if (!e) return focusBox(focus);
    if (!cashier_.insert(*e)) return;
    emit saved();
    accept();
}

// ------------------------------------------------------------------ installments

Tfrm_receber_promissoria_boleto::Tfrm_receber_promissoria_boleto(Cashier &cashier, const QString &kind, QWidget *parent)
    : KindWindow(cashier, parent), kind_(kind)
{
    setObjectName(QStringLiteral("Tfrm_receber_promissoria_boleto"));
    setTitle(QStringLiteral("Recebimentos Parcelados"));
    auto *outer = new QVBoxLayout(content());
    auto *group = new QGroupBox(QStringLiteral("Parâmetros para Gerar as Parcelas"), content());
    group->setObjectName(QStringLiteral("gbParametros"));
    outer->addWidget(group);
    auto *f = new QFormLayout(group);
    value_ = amountEdit(QStringLiteral("edtValorParcelar"));
    count_ = new QLineEdit(group);
    count_->setObjectName(QStringLiteral("edtQtdeParcelas"));
    // At most three digits for the number of installments, empty allowed.
    count_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), count_));
    count_->setMaximumWidth(60);
    installment_ = new QLineEdit(group);
    installment_->setObjectName(QStringLiteral("edtValorParcela"));
    // Read-only: updateInstallmentValue writes it from the amount and count, so it is never typed.
    installment_->setReadOnly(true);
    installment_->setAlignment(Qt::AlignRight);
    firstDue_ = new QLineEdit(group);
    firstDue_->setObjectName(QStringLiteral("edtVencimento"));
    // In this mask '9' allows a digit or a blank while '0' requires a digit, so the four year
    // digits must be typed.
    firstDue_->setInputMask(QStringLiteral("99/99/0000;_"));
    firstDue_->setMaximumWidth(100);
    f->addRow(QStringLiteral("Tipo"), new QLabel(kind_, group));
    f->addRow(QStringLiteral("Valor a Parcelar"), value_);
    f->addRow(QStringLiteral("Quantidade de Parcelas"), count_);
    f->addRow(QStringLiteral("Valor da Parcela"), installment_);
    f->addRow(QStringLiteral("Vencimento da Primeira Parcela"), firstDue_);
    outer->addWidget(saveButton(), 0, Qt::AlignRight);
    // the installment follows both boxes, never a stale figure
    connect(value_, &QLineEdit::textChanged, this, &Tfrm_receber_promissoria_boleto::updateInstallmentValue);
    connect(count_, &QLineEdit::textChanged, this, &Tfrm_receber_promissoria_boleto::updateInstallmentValue);
    resize(440, 250);
}

void Tfrm_receber_promissoria_boleto::updateInstallmentValue()
{
    // Recomputed on every edit of either box, so an empty or zero count is handled by
    // installmentValueText, not here.
    installment_->setText(KindForms::installmentValueText(value_->text(), count_->text()));
}

void Tfrm_receber_promissoria_boleto::save()
{
    QString focus;
    // One check yields all the installment rows, which are then inserted through the cashier in a
    // single call.
    const auto rows = forms_.installments({kind_, value_->text(), count_->text(), firstDue_->text()}, &focus);
    if (!rows) return focusBox(focus);
    // If the insert fails nothing is emitted and the window stays open with its values.
    if (!cashier_.insert(*rows)) return;
    emit saved();
    accept();
}

} // namespace zol::settlement
