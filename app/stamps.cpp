/*
 * Reads and writes the CARIMBO table through short transactions and appends a chosen stamp's text
 * to an invoice's observation. On a store that may lack the table or its generator,
 * ensureStampTable must run before insertStamp, because insertStamp takes every new key from that
 * generator. stampInvoice builds the text with stampedObservation and writes it only when the
 * invoice accepts it.
 */
#include "app/stamps.h"

#include "data/database.h"
#include "data/generators.h"
#include "data/row_checks.h"
#include "data/schema_upgrade.h"

namespace zol::app {

void ensureStampTable(data::Database &store)
{
    data::createTableIfMissing(store, QStringLiteral("CARIMBO"),
                               {QStringLiteral("CRB_ID INTEGER NOT NULL PRIMARY KEY"), QStringLiteral("CRB_DESCRICAO VARCHAR(500)"),
                                QStringLiteral("CRB_HELP VARCHAR(200)")});
    data::Transaction t(store);
    // Whether the generator exists is read from the system table rdb$generators. The highest id is
    // read in the same transaction, and only when the generator is missing.
    data::Query g(t, QStringLiteral("select 1 from rdb$generators where rdb$generator_name = 'CARIMBO_CRB_ID_GEN'"),
                  QStringLiteral("gerador dos carimbos"));
    g.exec();
    const bool found = g.next();
    qint64 highest = 0;
    if (!found) {
        data::Query m(t, QStringLiteral("select max(CRB_ID) as M from CARIMBO"), QStringLiteral("maior carimbo"));
        m.exec();
        if (m.next()) highest = m.integer(QStringLiteral("M"));
    }
    // Committed before the DDL below, which runs through store.execute outside this transaction.
    t.commit();
    if (found) return;
    store.execute(QStringLiteral("CREATE GENERATOR CARIMBO_CRB_ID_GEN"), QStringLiteral("criação do gerador dos carimbos"));
    // an integer read from the table, never input
    store.execute(QStringLiteral("SET GENERATOR CARIMBO_CRB_ID_GEN TO %1").arg(highest),
                  QStringLiteral("gerador dos carimbos"));
}

QList<Stamp> loadStamps(data::Database &store)
{
    data::Transaction t(store);
    // CRB_ID breaks ties, so stamps with the same description keep a fixed order.
    data::Query q(t, QStringLiteral("select CRB_ID, CRB_DESCRICAO, CRB_HELP from CARIMBO order by CRB_DESCRICAO, CRB_ID"),
                  QStringLiteral("carimbos"));
    q.exec();
    QList<Stamp> out;
    while (q.next())
        out.append({q.integer(QStringLiteral("CRB_ID")), q.text(QStringLiteral("CRB_DESCRICAO")), q.text(QStringLiteral("CRB_HELP"))});
    t.commit();
    return out;
}

qint64 insertStamp(data::Database &store, const QString &description, const QString &help)
{
    data::Transaction t(store);
    // The key is drawn in the same transaction as the insert that uses it.
    const qint64 id = data::nextGeneratorValue(t, QStringLiteral("CARIMBO_CRB_ID_GEN"));
    data::Query q(t, QStringLiteral("insert into CARIMBO (CRB_ID, CRB_DESCRICAO, CRB_HELP) values (:id, :d, :h)"),
                  QStringLiteral("novo carimbo"));
    q.bind(QStringLiteral("id"), id).bind(QStringLiteral("d"), description).bind(QStringLiteral("h"), help).exec();
    t.commit();
    return id;
}

void updateStamp(data::Database &store, const Stamp &stamp)
{
    data::Transaction t(store);
    data::Query q(t, QStringLiteral("update CARIMBO set CRB_DESCRICAO = :d, CRB_HELP = :h where CRB_ID = :id"),
                  QStringLiteral("alteração do carimbo"));
    q.bind(QStringLiteral("id"), stamp.id).bind(QStringLiteral("d"), stamp.description).bind(QStringLiteral("h"), stamp.help).exec();
    // Checked before commit, so a stamp that is already gone throws before anything is committed.
    data::expectOneRow(q);
    t.commit();
}

void deleteStamp(data::Database &store, qint64 id)
{
    data::Transaction t(store);
    data::Query q(t, QStringLiteral("delete from CARIMBO where CRB_ID = :id"), QStringLiteral("exclusão do carimbo"));
    // Unlike updateStamp, no row count is checked here.
    q.bind(QStringLiteral("id"), id).exec();
    t.commit();
}

QString stampedObservation(const QString &observation, const QString &stamp)
{
    // Example: observation " Venda " and stamp " Pago " give "Venda Pago."; an empty observation
    // gives "Pago."; both empty give ".".
    QString text = observation.trimmed();
    if (!text.isEmpty()) text += u' ';
    return (text + stamp.trimmed() + u'.').trimmed();
}

StampResult stampInvoice(InvoiceStampTarget &invoice, const QString &stamp)
{
    if (invoice.isFinalized()) return StampResult::Finalized;
    const QString text = stampedObservation(invoice.observation(), stamp);
    // A text exactly at the limit is accepted. The finalised check comes first, so a finalised
    // invoice is refused whatever the length.
    if (text.size() > invoice.observationLimit()) return StampResult::TooLong;
    invoice.setObservation(text);
    return StampResult::Done;
}

} // namespace zol::app
