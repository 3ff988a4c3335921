#pragma once
// The store's accounts payable, kept in the registry: the payable (empenho)
// with its lookups, its installments (faturas) and its line items. Every
// statement carries the store's CNPJ, so a store reads and writes only its
// own rows; the categories are shared by all stores.
//
// The checks show their message through ctx.messages and name the box to
// focus (its objectName) in *focus.

#include "common/money.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace zol::ui {
struct AppContext;
}
namespace zol::data {
class Transaction;
}

namespace zol::payables {

// Document kinds of a payable and payment methods of an installment.
const QStringList &documentKinds();     // "BOLETO" ... "PROMISSORIA"
const QStringList &paymentMethods();    // "CARTÃO" ... "TRANSFERENCIA"

// The boxes of the payable window, as typed.
struct PayableForm {
    QString id, account, category, creditor, ficha, issueDate, total, title;
    bool postToFicha = false;
};

struct Payable {
    qint64 id = 0;
    QString account, category, creditor, title;
    int ficha = 0;   // 0: none
    QDate issued;
    Money total;
    Money paid;      // cpg_tt_pago
};

struct Installment {
    qint64 id = 0;
    qint64 payable = 0;
    QDate due;
    Money amount;
    QDate paidOn;                  // invalid while open
    std::optional<Money> paid;     // NULL until paid
    QString method, bank, agency, account, note;
    std::optional<qint64> document;
};

// The boxes of the installment and settlement windows, as typed.
struct InstallmentForm {
    QString id, due, amount, paidOn, paid, method, bank, agency, account, document, note;
};

struct Item {
    qint64 id = 0;
    qint64 payable = 0;
    Money quantity, unit, total;
    QString description;
};

struct ItemForm {
    QString id, quantity, description, unit, total;
};

// Sums of a list of installments.
struct InstallmentTotals {
    int count = 0;
    Money due;    // Σ cpp_valor
    Money paid;   // Σ cpp_valor_pago
    Money rest() const { return due - paid; }
};
InstallmentTotals totalsOf(const QList<Installment> &rows);

enum class Lookup { Account, Category, Creditor };

// "dd/mm/yyyy" → date; anything else is invalid.
QDate parseDate(const QString &text);
QString dateText(const QDate &date);   // "" when invalid

// Due dates of n installments on day `day` of the month: installment k falls
// in the month of issue + k, k from 0 when the first is due in the month of
// issue, from 1 otherwise; a day past the month's end is its last day.
QList<QDate> dueDates(const QDate &issue, int day, int count, bool firstInIssueMonth);

// Quantity × unit price, rounded half away from zero to cents.
Money itemTotal(Money quantity, Money unit);

// The message of the item window on closing: the difference first (when
// there is one), then how the items compare with the registered total.
QStringList itemClosingMessages(Money registered, Money launched, bool anyItem);

class PayablesLogic {
public:
    explicit PayablesLogic(ui::AppContext &ctx) : ctx_(ctx) {}

    // The list of a box: the store's accounts or creditors, all categories.
    // nullopt when the registry cannot be read (after its message).
    std::optional<QStringList> lookup(Lookup kind);
    // The "Insere" buttons: registers the trimmed text unless it is there.
    bool addLookup(Lookup kind, const QString &text, QString *focus = nullptr);

    // The payable's checks in order, each with its message; the converted
    // payable (id 0 when the box is empty) when they pass.
    std::optional<Payable> check(const PayableForm &form, QString *focus = nullptr);
    std::optional<Payable> load(qint64 id);

    struct Saved {
        qint64 id = 0;
        bool created = false;
    };
    // "Salvar": updates the payable of the box "ID" or inserts a new one. A
    // new payable with the box ticked is posted as an expense of its ficha
    // (checked before anything is written).
    std::optional<Saved> save(const PayableForm &form, QString *focus = nullptr);
    // "Excluir": the payable with its installments and items, in one transaction.
    bool remove(const PayableForm &form, QString *focus = nullptr);

    std::optional<QList<Installment>> installments(qint64 payable);
    // "Gerar fatura": all installments in one transaction.
    bool generate(const PayableForm &form, const QString &day, const QString &count, bool firstInIssueMonth,
                  QString *focus = nullptr);

    // The installment window's checks (payment method and, for cheques, the
    // bank data) with conversion of every box.
    std::optional<Installment> checkInstallment(const InstallmentForm &form, QString *focus = nullptr);
    // Inserts (empty "ID") or updates; returns the installment's id.
    std::optional<qint64> saveInstallment(qint64 payable, const InstallmentForm &form, QString *focus = nullptr);
    bool deleteInstallment(qint64 payable, const InstallmentForm &form, QString *focus = nullptr);
    // "Duplicar Pagamento": count copies, copy j due on the typed day in the
    // month of the typed due date + j, document number + j.
    bool duplicate(qint64 payable, const InstallmentForm &form, const QString &count, QString *focus = nullptr);

    // One installment of the store (the settlement window).
    std::optional<Installment> installment(qint64 id);
    // "Salvar Registro" of the settlement window: the payment columns.
    bool settle(const InstallmentForm &form, QString *focus = nullptr);

    std::optional<QList<Item>> items(qint64 payable);
    // The item checks and conversion; the total is recomputed from the
    // quantity and the unit price.
    std::optional<Item> checkItem(const ItemForm &form, QString *focus = nullptr);
    bool saveItem(qint64 payable, const ItemForm &form, QString *focus = nullptr);
    bool deleteItem(qint64 payable, const ItemForm &form, QString *focus = nullptr);

private:
    bool fail(const QString &message, const QString &box, QString *focus);
    void dbFailure(const QString &detail);
    void writeInstallment(data::Transaction &t, qint64 payable, const Installment &row);
    bool postExpense(const Payable &p);
    bool fichaExists(int ficha);

    ui::AppContext &ctx_;
};

// cpg_tt_pago = Σ cpp_valor_pago of the payable's installments, in the
// caller's transaction.
void rewritePaidTotal(data::Transaction &t, qint64 payable, const QString &cnpj);

} // namespace zol::payables
