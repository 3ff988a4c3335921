/*
 * Adds up to eight demo balance rows to a store's database, for fichas whose plates have no row in
 * BALANCO_NOTA_FISCAL yet. A first transaction only reads: it gathers the balance's plates, then
 * walks FICHA_AUTOMOVEL by id. Each chosen ficha gets an entry note in the month three months
 * back, with a key from the local lambda, and every even-indexed one also gets an exit note. Rows
 * are saved through BalanceRows after ensureColumns.
 */
#include "tools/demo_balance.h"

#include "data/database.h"
#include "fiscal/balance_rows.h"
#include "nfe/access_key.h"
#include "common/plates.h"

#include <QtCore/QSet>

#include <QtCore/QDate>

namespace zol::admin {

using data::Database;
using data::Query;
using data::Transaction;

void demoBalanceRows(const data::ConnectionSettings &storeSettings)
{
    Database db(storeSettings);
    // eight fichas whose vehicles the demo invoices left out of the balance
    QList<std::pair<qint64, QString>> fichas;
    {
        Transaction t(db);
        // Plates are normalized on both sides so that differently written plates still match. Each
        // chosen plate is added to the set, so two fichas sharing a plate never both enter.
        QSet<QString> inBalance;
        Query b(t, QStringLiteral("select TBN_PLACA from BALANCO_NOTA_FISCAL"));
        b.exec();
        while (b.next()) inBalance.insert(normalizePlate(b.text(QStringLiteral("TBN_PLACA")).trimmed()));
        Query q(t, QStringLiteral("select TFA_ID, TFA_PLACA from FICHA_AUTOMOVEL order by TFA_ID"));
        q.exec();
        while (q.next() && fichas.size() < 8) {
            const QString plate = normalizePlate(q.text(QStringLiteral("TFA_PLACA")).trimmed());
            if (!inBalance.contains(plate)) {
                inBalance.insert(plate);
                fichas << std::pair{q.integer(QStringLiteral("TFA_ID")), plate};
            }
        }
    }
    // a supplier's key (another issuer's CNPJ) and the store's own
    auto key = [](const QDate &d, const char *cnpj, int number) {
        // The 43 digits are two fixed ones, yyMM, the CNPJ, five fixed ones, the number padded to
        // nine, a 1, and number*7+13 padded to eight. For 3100 the tail is 000003100, 1, 00021713.
        const QString first43 = QStringLiteral("35") + d.toString(QStringLiteral("yyMM")) + QString::fromLatin1(cnpj) +
                                QStringLiteral("55001") + QStringLiteral("%1").arg(number, 9, 10, QLatin1Char('0')) +
                                QStringLiteral("1") + QStringLiteral("%1").arg(number * 7 + 13, 8, 10, QLatin1Char('0'));
        return first43 + QString::number(NFe_Util_2G::access_key::checkDigit(first43));
    };
    const QDate today = QDate::currentDate();
    // This is the first day of the month three months back. Entry dates fall nine days apart from
    // first+3.
    const QDate first(today.addMonths(-3).year(), today.addMonths(-3).month(), 1);
    fiscal::BalanceRows rows(db);
    rows.ensureColumns();
    for (int i = 0; i < fichas.size(); ++i) {
        fiscal::BalanceRow r;
        r.ficha = fichas[i].first;
        r.plate = fichas[i].second;
        r.possessor = i == 2 ? QStringLiteral("JOSE CARLOS PEREIRA") : QStringLiteral("EMPRESA");
        r.entryNumber = QString::number(3100 + i * 17);
        r.entryDate = first.addDays(3 + i * 9);
        r.entryCfop = i == 2 ? 1917 : 1102;
        r.entryValue = Money::fromUnits(32000 + 4500 * i);
        // Rows 3 and 7 have no ICMS. The others take 1.2% half-even to cents, so 32000 gives
        // 384.00.
        r.entryIcms = i % 4 == 3 ? Money() : r.entryValue.percentHalfEven(1.2, 2);
        r.entryKey = key(r.entryDate, "45987654000110", 3100 + i * 17);
        // half of them sold: the exit note closes the stay
        if (i % 2 == 0) {
            r.exitNumber = QString::number(900 + i);
            r.exitDate = r.entryDate.addDays(20 + i * 3);
            r.exitCfop = i == 2 ? 5918 : 5102;
            r.exitValue = r.entryValue.multipliedBy(1.15).roundedToCents();
            r.exitIcms = r.exitValue.percentHalfEven(1.2, 2);
            r.exitKey = key(r.exitDate, "11222333000181", 900 + i);
        }
        rows.save(r);
    }
}

} // namespace zol::admin
