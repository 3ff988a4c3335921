#pragma once
// The promissory notes of a ficha on A4, one note per installment of kind
// "PROMISSORIA" (bank slips and card installments are never printed): note
// number, due date, amount, the promise to pay the store in words, the
// buyer as issuer and a signature line.

#include "reports/report.h"

#include <QtCore/QDate>

namespace zol::data {
class Database;
}

namespace zol::settlement {

class Trel_receber_promissoria_boleto : public reports::Report {
public:
    // Reads the store's company (by CNPJ) and the ficha's notes with their
    // buyer. Throws DbError.
    Trel_receber_promissoria_boleto(data::Database &store, const QString &companyCnpj, qint64 ficha, QDate today,
                                    reports::ReportEnvironment environment = {});

    int noteCount() const { return data() ? data()->rowCount() : 0; }

    // "05 de março de 2025"
    static QString longDate(const QDate &date);

private:
    void build(const QString &company, const QString &cnpj, const QString &city, const QString &state, QDate today);
};

} // namespace zol::settlement
