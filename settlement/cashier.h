#pragma once
// The cashiers of a deal: what the buyer pays toward a sale (FORMA_RECEBIMENTO,
// balance TFA_SALDO_VENDA) and what the store pays toward a purchase
// (FORMA_PAGTO, balance TFA_SALDO_COMPRA). One logic for either side: the
// rows of the ficha, their total, the balance or change, new rows, reversing
// a row, and the ficha's balance written with every change.

#include "common/money.h"
#include "vehicles/deal_sheet.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <optional>

namespace zol::data {
class Transaction;
}
namespace zol::ui {
struct AppContext;
}

namespace zol::settlement {

enum class Side { Sale, Purchase };

// What the window that opens a cashier hands it: the side, the deal sheet's
// ficha and plate, the vehicle being sold, the buyer's CPF/CNPJ, the
// operation value and "Saldo" as its boxes show them, and how to show a new
// balance in its "Saldo" box.
struct SettlementContext {
    Side side = Side::Sale;
    qint64 ficha = 0;
    QString plate;                      // stored form, "ABC1234"
    vehicles::VehicleInfo vehicle;      // the vehicle of the deal (FichaHeader::vehicle)
    QString buyerDocument;              // the sale's buyer; the seller of a trade-in
    QString operationValue;             // "Valor da Venda" / "Valor da Compra" text
    QString callerBalance;              // the caller's "Saldo" text
    std::function<void(const QString &balance)> onBalance;
};

// One row of FORMA_RECEBIMENTO or FORMA_PAGTO as the kind windows fill it.
// Financing and installment columns exist only on the sale side.
struct Entry {
    QString type;                       // TFR_TIPO_REBTO / TFP_TIPO_PGTO
    QString description;
    Money value;
    QString detail;                     // TFR_DET_TIPO_REBTO: financing bank
    std::optional<int> count;           // TFR_QTDE_PARCELA_REBTO
    std::optional<Money> installmentValue;   // TFR_VLR_PARCELA_REBTO
    QString grace;                      // TFR_CARENCIA
    QString name, cpf, bank, branch, account, number;
    QDate due;                          // TFR_VENCIMENTO
};

struct CashierRow {
    qint64 id = 0;
    QString type;
    QString description;
    Money value;
};

struct CashierState {
    QList<CashierRow> rows;
    Money operation;
    Money total;
    Money balance;                      // never negative
    bool change = false;                // the receipts exceed the operation: "Troco"
    QString balanceLabel() const { return change ? QStringLiteral("Troco") : QStringLiteral("Saldo"); }
};

// Amounts as the cashier shows them: "1.234,56", "0,00".
QString amountText(Money amount);

// The side's table ("FORMA_RECEBIMENTO", "FORMA_PAGTO") and one of its
// columns by the part after the prefix ("NOME" → "TFR_NOME" / "TFP_NOME").
QString tableOf(Side side);
QString columnOf(Side side, const char *suffix);

class Cashier {
public:
    Cashier(ui::AppContext &ctx, SettlementContext &context);

    Side side() const { return sc_.side; }
    SettlementContext &context() { return sc_; }
    ui::AppContext &app() { return ctx_; }

    // The kinds offered: a blank line, then the sale's or the purchase's list.
    static const QStringList &kinds(Side side);

    // CarregarRecebimentos / CarregarPagamentos: the ficha's rows by id,
    // their total and the balance against the operation value. No row gives
    // a total of 0 and the operation value as the balance. nullopt after a
    // failure's message.
    std::optional<CashierState> load();
    const CashierState &state() const { return state_; }

    // Writes the rows and the ficha's balance in one transaction, then tells
    // the caller the new balance. Gives the new ids; nullopt after a
    // failure's message (nothing written).
    std::optional<QList<qint64>> insert(const QList<Entry> &entries);
    std::optional<qint64> insert(const Entry &entry);
    // The cheque window's second save: rewrites the row and the balance.
    bool updateCheque(qint64 id, const Entry &entry);
    // EstornarRecebimento: asks, deletes the row and writes the balance.
    bool reverse(qint64 id);
    // GravarSaldo on closing: writes the balance only when it differs from
    // the caller's "Saldo" (an empty box counts as 0).
    bool saveBalanceOnClose();

    // For a save that writes more than the cashier's rows (the trade-in):
    // the row with a given id, and the ficha's balance, inside the caller's
    // transaction. Throw DbError. After the commit, balanceWritten tells the
    // caller.
    void insertIn(data::Transaction &t, qint64 id, const Entry &entry);
    Money writeBalanceIn(data::Transaction &t);
    void balanceWritten(Money balance);
    qint64 nextId();                    // the side's generator

    // The width of the side's description column (200).
    int descriptionWidth() const;

private:
    Money operationValue() const;
    ui::AppContext &ctx_;
    SettlementContext &sc_;
    CashierState state_;
};

} // namespace zol::settlement
