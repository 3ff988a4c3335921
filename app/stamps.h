#pragma once
// The stamps ("carimbos"): reusable sentences appended to an invoice's
// observation (table CARIMBO), and the stamping of an invoice.

#include <QtCore/QList>
#include <QtCore/QString>

namespace zol::data {
class Database;
}

namespace zol::app {

struct Stamp {
    qint64 id = 0;
    QString description;   // CRB_DESCRICAO
    QString help;          // CRB_HELP
};

// Older stores: creates the table CARIMBO when missing and its generator
// CARIMBO_CRB_ID_GEN past the highest CRB_ID when missing.
void ensureStampTable(data::Database &store);

// Every stamp, by description.
QList<Stamp> loadStamps(data::Database &store);
// A new stamp (key from the generator); its id.
qint64 insertStamp(data::Database &store, const QString &description, const QString &help);
// Throws data::RowNotFound when the stamp is gone.
void updateStamp(data::Database &store, const Stamp &stamp);
void deleteStamp(data::Database &store, qint64 id);

// What the stamp list needs of the invoice it stamps (the invoice window
// implements it): whether the invoice is finalised, and its observation.
class InvoiceStampTarget {
public:
    virtual ~InvoiceStampTarget() = default;
    virtual bool isFinalized() const = 0;
    virtual QString observation() const = 0;
    virtual void setObservation(const QString &text) = 0;
    // Longest observation the invoice takes (TNF_OBSERVACAO).
    virtual int observationLimit() const { return 300; }
};

// trim(observation + " " when not empty + trimmed stamp + ".")
QString stampedObservation(const QString &observation, const QString &stamp);

enum class StampResult { Done, Finalized, TooLong };
// Finalised invoices are refused; a result longer than the observation
// takes is refused and the observation is left as it was.
StampResult stampInvoice(InvoiceStampTarget &invoice, const QString &stamp);

} // namespace zol::app
