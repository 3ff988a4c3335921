#pragma once
// The relationship centre's searches (store database): customers by name,
// by registration period, by profession, by a range of the register, and the
// buyers of a span of months; the purchases of a customer and the receipts
// of a deal (also read by the last-purchase detail).

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <optional>

#include "data/database.h"

namespace zol::ui {
struct AppContext;
}

namespace zol::customers {

struct RelationshipCustomer {
    QString document, name;
    QString phone1, phoneNote1, phone2, phoneNote2, phone3, phoneNote3;
    QString profession;
    QDate purchase;   // sales search only
    qint64 ficha = 0; // sales search only
};

struct CustomerPurchase {
    qint64 ficha = 0;
    QDate sale;
    QString plate;
    QString description;   // model  year/model year  colour  fuel
    QString value;         // formatMoney
};

struct DealReceipt {
    QString type, detail, description;
    int installments = 0;
    QString installmentValue, total;   // formatMoney
    double installmentAmount = 0, totalAmount = 0;
};

class RelationshipLogic {
public:
    // The field a failed check puts the focus on.
    enum class Field { None, Name, From, To, Profession, Quantity, FirstMonth, LastMonth, Year };

    explicit RelationshipLogic(ui::AppContext &ctx) : ctx_(ctx) {}

    // Each search checks its boxes (the first failure shows its message and
    // sets focus) and gives nullopt on a failed check or a database error.
    std::optional<QList<RelationshipCustomer>> byName(const QString &name, Field *focus = nullptr);
    std::optional<QList<RelationshipCustomer>> byPeriod(const QString &from, const QString &to, Field *focus = nullptr);
    std::optional<QList<RelationshipCustomer>> byProfession(const QString &profession, Field *focus = nullptr);
    // "Quantidade" customers in name order after skipping "Pular" (empty: 0).
    std::optional<QList<RelationshipCustomer>> byRange(const QString &quantity, const QString &skip, Field *focus = nullptr);
    // Customers who bought between two months of a year.
    std::optional<QList<RelationshipCustomer>> bySales(const QString &firstMonth, const QString &lastMonth, const QString &year,
                                                      Field *focus = nullptr);

    // The customer's purchases, latest first; an empty list after "Não
    // encontrei nenhum registro !".
    std::optional<QList<CustomerPurchase>> purchases(const QString &document);
    // The receipts of a deal, as stored; no message.
    std::optional<QList<DealReceipt>> receipts(qint64 ficha);

private:
    std::optional<QList<RelationshipCustomer>> run(const QString &where, const std::function<void(data::Query &)> &bind,
                                                   bool sales = false, const QString &prefix = {});
    ui::AppContext &ctx_;
};

// The receipts of a deal (FORMA_RECEBIMENTO); throws DbError.
QList<DealReceipt> readDealReceipts(ui::AppContext &ctx, qint64 ficha);

} // namespace zol::customers

namespace zol::customers {

// A deal in which a customer sold a vehicle to the store or bought one.
struct CustomerDeal {
    qint64 ficha = 0;
    QString plate;
    QString vehicle;   // model year/model year
    QString role;      // "COMPROU": the store bought from the customer; "VENDEU" otherwise
};

// Every deal of the customer's CPF/CNPJ as seller or buyer, by ficha; throws DbError.
QList<CustomerDeal> readCustomerDeals(ui::AppContext &ctx, const QString &document);

} // namespace zol::customers
