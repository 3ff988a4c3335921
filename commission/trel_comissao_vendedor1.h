#pragma once
// "R E C I B O": the receipt a seller signs for the commissions of a period,
// with the store's header, the seller's totals and bonus, the receipt text
// with the amount in words, the place and date, the signature and the
// details of the seller's sales.

#include "commission/commission_closing.h"
#include "reports/report.h"

namespace zol::data {
class Database;
}

namespace zol::commission {

struct SellerReceipt {
    // the store (first EMPRESA row)
    QString storeName, street, district, city, state, phone, cnpj;
    // the seller
    QString sellerName, rg, cpf;
    qint64 goal = 0;
    Money bonus;
    QDate from, to, today;
    QList<CommissionRecord> rows;   // the seller's rows only

    qint64 count() const { return rows.size(); }
    Money commissionSum() const;     // Σ TCM_COMISSAO_VENDEDOR
    Money returnSum() const;         // Σ TCM_TTCR_VEND
    // Σ soma_linha, plus count × bonus when the count beats the goal.
    Money total() const;
    QString text() const;            // the receipt's declaration
    QString placeAndDate() const;
};

// The store and the seller read from the store database; the rows of the
// list that belong to the seller.
SellerReceipt loadSellerReceipt(data::Database &store, qint64 seller, const QDate &from, const QDate &to, const QDate &today,
                                const QList<CommissionRecord> &listed);

class Trel_comissao_vendedor1 : public reports::Report {
public:
    explicit Trel_comissao_vendedor1(const SellerReceipt &receipt, reports::ReportEnvironment environment = {});
};

} // namespace zol::commission
