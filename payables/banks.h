#pragma once
// The financing banks of the store (BANCO) and the return rate of each of
// their return codes (RETORNO_BANCO). Each save is one committed
// transaction; a bank's code may change, and its return rows follow it.

#include "common/money.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace zol::ui {
struct AppContext;
}

namespace zol::payables {

// One bank as the register's boxes hold it.
struct Bank {
    QString id;                 // TBC_ID, "Código"
    QString name;
    QString cnpj;               // bare
    QString address, complement, district, city, state;
    QString cep;                // digits
    QString contact;
    QString phone1, phone2, phone3;   // digits
    QString target;             // "1.234,56"
    // percentages as typed: "1,5"
    QString plusAtSale, plusAtEnd, calculationBase, deduction, sellerShare, ila;
};

struct ReturnRate {
    qint64 id = 0;              // TRB_ID; 0 for a row not saved yet
    QString bank;               // TRB_COD_BANCO
    QString code;               // TRB_CODIGO, digits
    QString rate;               // TRB_TAXA, percent as typed
};

class BankRegister {
public:
    enum class Field { None, Id, Cnpj, Target, PlusAtSale, PlusAtEnd, CalculationBase, Deduction, SellerShare, Ila };
    enum class ReturnField { None, Code, Rate };

    explicit BankRegister(ui::AppContext &ctx) : ctx_(ctx) {}

    // Creates RETORNO_BANCO in an older store. A store with COMISSAO has its
    // rows follow a bank's new code, and keeps a bank they name.
    void upgradeTables();

    // Every bank by name (the register's records).
    QList<Bank> banks();
    // Banks whose name contains the text, by name.
    QList<Bank> search(const QString &text);

    // "Salvar": inserts (originalId empty) or updates the bank found by its
    // original code; a changed code carries the bank's return rows along.
    // Shows "Dados inseridos com sucesso !" and gives true; false after a
    // check message (focus names the box).
    bool save(const Bank &bank, const QString &originalId, Field *focus = nullptr);
    // "Excluir": refused while the bank has return rates or commission rows.
    // True when deleted.
    bool remove(const QString &id);

    QList<ReturnRate> returnRates(const QString &bank);
    // Saves one return row (a new one takes its key from the generator) and
    // gives its key; nullopt after a check message.
    std::optional<qint64> saveReturnRate(const ReturnRate &row, ReturnField *focus = nullptr);
    bool removeReturnRate(qint64 id);

private:
    ui::AppContext &ctx_;
    bool hasCommissions_ = true;
};

} // namespace zol::payables
