/*
 * Adds follow-up receipts to the demo store. It reads the fichas in TFA_ID order and keeps the
 * first three that carry a buyer document, plus the first one that has none. It then writes nine
 * FORMA_RECEBIMENTO rows against them and recomputes the sale balance of those fichas. Due dates
 * fall this month or next, and each row takes its id from a generator. The read runs in its own
 * transaction; the inserts and the balance updates share a second one, committed at the end.
 * AdminError is raised before anything is written when either kind of ficha is missing.
 */
#include "tools/demo_receivables.h"

#include "common/money.h"
#include "data/generators.h"
#include "tools/admin.h"

#include <QtCore/QDate>

namespace zol::admin {

using data::Query;
using data::Transaction;

void demoReceivableRows(const data::ConnectionSettings &storeSettings)
{
    data::Database store(storeSettings);
    struct Ficha {
        qint64 id;
        QString plate;
    };
    QList<Ficha> sold;
    // An id of 0 marks that no ficha without a buyer has been found yet. Only the first such ficha
    // met in TFA_ID order is kept.
    Ficha noBuyer{0, {}};
    {
        Transaction t(store);
        Query q(t, QStringLiteral("select TFA_ID, TFA_PLACA, TFA_CPF_CHPJ_COMPRADOR from FICHA_AUTOMOVEL order by TFA_ID"));
        q.exec();
        while (q.next()) {
            const Ficha f{q.integer(QStringLiteral("TFA_ID")), q.text(QStringLiteral("TFA_PLACA"))};
            // The buyer document is trimmed before the emptiness test, so a document of blanks
            // counts as no buyer.
            if (q.text(QStringLiteral("TFA_CPF_CHPJ_COMPRADOR")).trimmed().isEmpty()) {
                if (!noBuyer.id) noBuyer = f;
            } else if (sold.size() < 3) {
                sold << f;
            }
        }
        t.commit();
    }
    if (sold.isEmpty() || !noBuyer.id) throw AdminError(QStringLiteral("Demonstração (contas a receber): fichas não encontradas."));

    const QDate today = QDate::currentDate();
    // Receipts count from the first day of the current month. For example, run on the 17th,
    // thisMonth is the 1st of this month and nextMonth the 1st of the following one.
    const QDate thisMonth(today.year(), today.month(), 1);
    const QDate nextMonth = thisMonth.addMonths(1);
    struct Receipt {
        int ficha;                      // index into sold; -1: the ficha without a buyer
        const char *type;
        const char *description;
        qint64 cents;
        int installment;                // 0: none
        const char *bank, *branch, *account, *document;
        bool next;                      // due next month
        int day;
        const char *status;             // nullptr: never set
    };
    // Due days stop at 28, so the QDate built from year, month and r.day below is valid in every
    // month, February included.
    const Receipt receipts[] = {
        {0, "CHEQUE", "CHEQUE Nº 000201 BANCO 001 AG. 1234 C/C 5566-7", 350000, 0, "001", "1234", "5566-7", "000201", false, 5, "PAGO"},
        {0, "PROMISSORIA", "PROMISSÓRIA 1/2", 150000, 1, nullptr, nullptr, nullptr, nullptr, false, 12, "PENDENTE"},
        {0, "PROMISSORIA", "PROMISSÓRIA 2/2", 150000, 2, nullptr, nullptr, nullptr, nullptr, true, 12, nullptr},
        {1, "CHEQUE", "CHEQUE Nº 004410 BANCO 237 AG. 0456 C/C 7788-9", 220000, 0, "237", "0456", "7788-9", "004410", false, 8,
         "DEVOLVIDO"},
        {1, "BOLETO", "BOLETO 1/2", 98000, 1, nullptr, nullptr, nullptr, nullptr, false, 20, nullptr},
        {1, "BOLETO", "BOLETO 2/2", 98000, 2, nullptr, nullptr, nullptr, nullptr, true, 20, "PENDENTE"},
        {2, "CARTAO", "CARTÃO 1/3", 120000, 1, nullptr, nullptr, nullptr, nullptr, false, 28, "PAGO"},
        {2, "CARTAO", "CARTÃO 2/3", 120000, 2, nullptr, nullptr, nullptr, nullptr, true, 28, nullptr},
        {-1, "CHEQUE", "CHEQUE Nº 000777 BANCO 341 AG. 0101 C/C 1122-3", 500000, 0, "341", "0101", "1122-3", "000777", false, 18, nullptr},
    };
    // A null pointer in the table becomes an invalid QVariant rather than an empty string, so the
    // column receives no text at all.
    auto text = [](const char *t) { return t ? QVariant(QString::fromUtf8(t)) : QVariant(); };
    Transaction t(store);
    Query q(t, QStringLiteral("insert into FORMA_RECEBIMENTO (TFR_ID, TFR_N_FICHA, TFR_PLACA, TFR_TIPO_REBTO, TFR_DESCRICAO_REBTO, "
                              "TFR_VLR_RECTO, TFR_QTDE_PARCELA_REBTO, TFR_BANCO, TFR_AGENCIA, TFR_CONTA, TFR_N_CHQ, TFR_DATA, "
                              "TFR_VENCIMENTO, TFR_STATUS) values (:id, :ficha, :plate, :type, :description, :value, :installment, "
                              ":bank, :branch, :account, :document, :date, :due, :status)"),
            QStringLiteral("demo contas a receber"));
    for (const Receipt &r : receipts) {
        // With fewer than three fichas the index wraps around. With two fichas, the receipts of
        // index 2 go to sold[0] again; with one, every receipt goes to it.
        const Ficha &f = r.ficha < 0 ? noBuyer : sold[r.ficha % sold.size()];
        const QDate month = r.next ? nextMonth : thisMonth;
        // Every receipt is dated ten days before the first of this month. Its due date is day
        // r.day of this month, or of next month when r.next is set.
        q.bind(QStringLiteral("id"), data::nextGeneratorValue(store, QStringLiteral("FORMA_RECEBIMENTO_TFR_ID_GEN")))
            .bind(QStringLiteral("ficha"), f.id)
            .bind(QStringLiteral("plate"), f.plate)
            .bind(QStringLiteral("type"), QString::fromLatin1(r.type))
            .bind(QStringLiteral("description"), QString::fromUtf8(r.description))
            .bind(QStringLiteral("value"), Money::fromCents(r.cents))
            .bind(QStringLiteral("installment"), r.installment ? QVariant(r.installment) : QVariant())
            .bind(QStringLiteral("bank"), text(r.bank))
            .bind(QStringLiteral("branch"), text(r.branch))
            .bind(QStringLiteral("account"), text(r.account))
            .bind(QStringLiteral("document"), text(r.document))
            .bind(QStringLiteral("date"), thisMonth.addDays(-10))
            .bind(QStringLiteral("due"), QDate(month.year(), month.month(), r.day))
            .bind(QStringLiteral("status"), text(r.status))
            .exec();
    }
    // each ficha's sale balance stays what its receipts leave, as the cashier keeps it
    Query balance(t, QStringLiteral("update FICHA_AUTOMOVEL set TFA_SALDO_VENDA = abs(TFA_VLR_VENDA - (select sum(TFR_VLR_RECTO) "
                                    "from FORMA_RECEBIMENTO where TFR_N_FICHA = FICHA_AUTOMOVEL.TFA_ID)) where TFA_ID = :id and TFA_VLR_VENDA is not null"),
                  QStringLiteral("demo saldo da venda"));
    // The balance is recomputed for the ficha without a buyer too. It sums every FORMA_RECEBIMENTO
    // row of the ficha, not only the ones written here. The abs keeps the result positive: a sale
    // of 30 000.00 with 35 000.00 received leaves 5 000.00. Fichas with no sale value are left
    // untouched by the where clause.
    for (const Ficha &f : sold + QList<Ficha>{noBuyer}) balance.bind(QStringLiteral("id"), f.id).exec();
    t.commit();
}

} // namespace zol::admin
