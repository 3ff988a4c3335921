#pragma once
// The follow-up operations on an issued NF-e, without their widgets:
// cancellation, correction letter (CC-e), protocol query and voiding of an
// unused number range.
//
// SEFAZ and the store never disagree about a cancellation: the checks that
// may refuse it (deadline, month of a never-transmitted invoice, an exit
// note depending on the entry) run before anything is sent; the balance
// change, the cancellation columns, the reversal of the invoice's tax
// expense on the ficha and the event's XML are written in one transaction,
// and only once SEFAZ accepted the event (or for an invoice SEFAZ never
// received). A cancellation SEFAZ registered but the store could not write
// is recorded later from the re-send's duplicate answer (573) or from a
// query that shows the NF-e cancelled (101).
//
// Each authorised event (procEventoNFe) and voiding (ProcInutNFe) is kept in
// the store database (NFE_EVENTO, NFE_INUTILIZACAO) besides the files the
// user saves.

#include "fiscal/nfe_issuing.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QStringList>

#include <optional>
#include <utility>

namespace zol::data {
class Transaction;
}

namespace zol::fiscal {

// What a call sent and got, as the windows show it.
struct EventCall {
    int status = 0;
    QString msgDados, msgRetWS, msgResultado;   // sent message, raw reply, result text
    QString document;                           // procEventoNFe / ProcInutNFe (empty when none)
    QString protocol, dateTime;                 // of the event or voiding
    QString message;                            // the message shown after the call
};

// "yyyy-mm-dd  hh:mm:ss": the date-time of an event as the windows type it.
QString eventDateTimeText(const QDateTime &moment);

// The published two-digit code of a state ("SP" -> "35"); empty when unknown.
QString ibgeStateCode(const QString &state);
// The 27 states in the order of the issuer-state list.
QStringList brazilianStates();

// An NF-e SEFAZ knows of: sent with a receipt, or recovered with a protocol.
bool wasTransmitted(const Invoice &invoice);

// The checks of a cancellation, none of which writes: the first refusal's
// message, or nothing when the invoice may be cancelled on `today`.
std::optional<QString> cancelChecks(data::Transaction &t, const Invoice &invoice, const QDate &today);

// The values of a procEventoNFe (or of a retEvento alone).
struct EventXml {
    QString id, type, key, protocol, registered, reason;   // reason: xJust of a cancellation
    int sequence = 0, status = 0;
};
EventXml readEventXml(const QString &xml);

// The events kept for an NF-e key as files to write beside its XML:
// key + "-" + type + "-" + sequence (two digits) + "-procEventoNFe.xml".
QList<std::pair<QString, QByteArray>> keptEventFiles(data::Transaction &t, const QString &key);

// The number ranges SEFAZ voided on the days from..to (its own receipt
// date) as files: the voiding's Id + "-procInutNFe.xml".
QList<std::pair<QString, QByteArray>> keptVoidingFiles(data::Transaction &t, const QDate &from, const QDate &to);

// Older stores lack the tables of the kept events: creates them.
void ensureEventTables(data::Database &store);

class NfeEvents {
public:
    // makeUtil: the component of each call (tests point it at their SEFAZ).
    NfeEvents(ui::AppContext &ctx, UtilFactory makeUtil);

    // The trimmed TEP_TITULAR_CERTIFICADO of the store's company row.
    QString certificateHolder();
    // TEP_CNPJ, TEP_MODELO_NF, TEP_SERIE_NF of the store's company row.
    struct Issuer {
        QString cnpj, model, series, state;
    };
    Issuer issuer();

    std::optional<Invoice> load(qint64 tnfId);

    // "&Cancelar Nota Fiscal". The messages are shown; `call` holds what the
    // window shows in its boxes. True when the invoice is cancelled now.
    bool cancel(Invoice &invoice, const QString &reason, EventCall &call);

    // MarkCancelled: the balance change, the cancellation columns, the
    // reversing expense, the ficha's expense total and the event's XML in one
    // transaction. False (nothing written) with the balance or generic
    // message in *failure.
    bool markCancelled(Invoice &invoice, const QString &reason, const QString &protocol, const QString &dateTime,
                       const QString &eventXml, QString *failure, QStringList *balanceMessages);

    // "&Envia CC-e": shows the result message; a registered letter is kept.
    EventCall sendCorrection(const Invoice &invoice, const QString &dateTime, const QString &text, bool accents,
                             int sequence);

    // "1 - Consultar NF-e" of the invoice's key. Events registered for it are
    // kept; a cancellation the store lacks is recorded.
    EventCall query(const QString &webService, int environment, const QString &version, Invoice &invoice);

    struct Voiding {
        QString webService = QStringLiteral("SP3"), version = QStringLiteral("3.10"), state = QStringLiteral("SP");
        int environment = 1;
        QString year, cnpj, model, series, first, last, reason;
    };
    // "1 - Inutiliza Nº NF-e" (after the window's checks of empty boxes).
    EventCall voidNumbers(const Voiding &v);

    // Events kept for an invoice (procEventoNFe texts, oldest first).
    QStringList storedEvents(qint64 tnfId);

private:
    enum class Lookup { Authorised, Cancelled, Unknown, Stop };
    // The key's situation at SEFAZ for an invoice sent without an answer.
    Lookup lookUp(Invoice &invoice, EventCall &call, QStringList &events);
    bool recordFromQuery(Invoice &invoice, const QStringList &events, const QString &reason, EventCall &call);
    void keepEvent(data::Transaction &t, std::optional<qint64> tnfId, const QString &procEvento);

    ui::AppContext &ctx_;
    InvoiceRules rules_;
    UtilFactory makeUtil_;
};

} // namespace zol::fiscal
