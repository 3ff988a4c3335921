#pragma once
// The follow-up contacts of the registry (Contato): scheduling them from the
// relationship centre, the last-purchase list and the order list; the list
// of scheduled contacts with its counters and statistics; the contact record.

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QColor>

#include <optional>

namespace zol::ui {
struct AppContext;
}

namespace zol::customers {

inline const QString kOriginRelationship = QStringLiteral("RELACIONAMENTO");
inline const QString kOriginLastPurchase = QStringLiteral("ULTIMA COMPRA");
inline const QString kOriginOrder = QStringLiteral("PEDIDO");

// The statuses a contact moves through; empty is pending.
inline const QString kStatusNegotiating = QStringLiteral("EM NEGOCIAÇÃO");
inline const QString kStatusNotApproved = QStringLiteral("NÃO APROVADO");
inline const QString kStatusSold = QStringLiteral("VENDA CONCLUIDA");
inline const QString kStatusLost = QStringLiteral("VENDA PERDIDA");
QStringList contactStatuses();

// A contact to schedule.
struct NewContact {
    QString origin;        // kOriginRelationship, kOriginLastPurchase or kOriginOrder
    QString document;      // customer's CPF/CNPJ (empty for orders)
    QString name;
    QString phone1, phone2, phone3;
    QString description;
    QDate agenda;          // day of the next contact
    // orders: the wish marked "AGENDADO" in the same transaction
    std::optional<qint64> orderId;
};

// One scheduler for every origin. A customer has at most one contact per
// origin "RELACIONAMENTO" or "ULTIMA COMPRA" (open or closed); a phone has
// at most two of origin "PEDIDO". Shows the refusal or "Contato agendado com
// sucesso !" after the commit; true when the contact was stored.
bool scheduleContact(ui::AppContext &ctx, const NewContact &contact);

struct Contact {
    qint64 id = 0;
    QDate start;           // tct_data_inicio
    QDate agenda;          // tct_data_agenda
    QString origin;
    bool closed = false;   // tct_finaliza not "N"
    QString document, name;
    QString phone1, phone2, phone3;
    QString description;
    QString log;           // tct_conversa
    QString status;        // empty: pending
};

// The five counters of a list: every status other than the four is pending.
struct ContactCounts {
    int negotiating = 0, notApproved = 0, sold = 0, lost = 0, pending = 0;
    int total() const { return negotiating + notApproved + sold + lost + pending; }
    void add(const QString &status);
};

// Row colour of a status; the window colour (invalid) for pending ones.
QColor contactColour(const QString &status);

// The store's contacts, open or closed, whose agenda date lies in the
// period (both days included), of one status when status is not empty.
// nullopt (after its message) when the registry cannot be read.
std::optional<QList<Contact>> listContacts(ui::AppContext &ctx, const QDate &from, const QDate &to, bool closed,
                                           const QString &status = {});

std::optional<Contact> loadContact(ui::AppContext &ctx, qint64 id);
// Writes the fields the record edits (agenda, closed, phones, description,
// log, status). False (after its message) when it fails or the contact is gone.
bool saveContact(ui::AppContext &ctx, const Contact &contact);
bool deleteContact(ui::AppContext &ctx, qint64 id);

// The log with a new entry "dd/mm/yyyy: text" on a line of its own (no
// leading line break when the log is empty).
QString appendToLog(const QString &log, const QDate &today, const QString &text);

// One bar of the statistics printout.
struct ContactBar {
    QString caption;   // " Pendente: " ...
    int count = 0;
    double percent = 0;   // of all contacts, 0 when there are none
    QString label;        // count + caption + " = " + percent truncated to two decimals + "%"
    int height = 0;       // percent rounded, in pixels
    int top = 100;        // 100 - height: the bars stand on a base 100 px below the chart's top
    QColor colour;        // invalid for pending (the window colour)
};

// Pending, in negotiation, not approved, sold, lost.
QList<ContactBar> contactBars(const ContactCounts &counts);

} // namespace zol::customers
