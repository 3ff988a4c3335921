#pragma once
// The vehicles customers look for or offer (registry Pedido): the order
// form's load, checks, save and delete; the lists of open wishes and
// offers; scheduling a follow-up for a listed person; matching wanted
// vehicles against offered ones.

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace zol::ui {
struct AppContext;
}

namespace zol::customers {

struct Order {
    std::optional<qint64> id;   // empty for a new wish
    QDateTime registered;       // tbp_data, given by the registry
    QString name, phone, email, notes;
    QString wanted, wantedValue;     // tbp_procura, tbp_procura_vlr as typed ("30.000,00")
    QString offered, offeredValue;   // tbp_oferta, tbp_oferta_vlr as typed
    bool closed = false;             // "Finalizar Pedido, motivo: "
    QString reason;
    bool putOnOffer = false;         // "Colocar em Oferta o Veículo da Troca"
    QString status;
};

enum class OrderKind { Wanted, Offered };

// A row of the order list.
struct OrderRow {
    qint64 id = 0;
    QString registered;   // tbp_data as text
    QString name, phone;
    QString vehicle;      // wanted or offered, by the list kind
    QString value;        // formatMoney, empty without a value
    QString status;
};

class OrderLogic {
public:
    enum class Field { None, Name, Phone, Wanted, WantedValue, OfferedValue };

    explicit OrderLogic(ui::AppContext &ctx) : ctx_(ctx) {}

    // The checks before saving, in order; the first failure shows its
    // message and names the field.
    bool check(const Order &order, Field *focus = nullptr);
    // Checks, then inserts (keeping the new key in order.id) or updates.
    bool save(Order &order, Field *focus = nullptr);
    std::optional<Order> load(qint64 id);
    // Deletes the stored wish, then "Pedido apagado com sucesso !".
    bool remove(qint64 id);

    // Open wishes of the kind; vehicle: part of the vehicle's text; maxValue:
    // the highest amount as typed (empty: any).
    std::optional<QList<OrderRow>> list(OrderKind kind, const QString &vehicle, const QString &maxValue);
    // Schedules a follow-up ("PEDIDO") for a listed row and marks the wish
    // "AGENDADO"; row missing: "Favor clicar na linha do cliente !".
    bool schedule(OrderKind kind, const std::optional<OrderRow> &row, const QDate &agenda);
    // The lines of "Cruzar Dados"; nullopt when there is no wanted vehicle
    // (after its message) or on a database error.
    std::optional<QStringList> crossMatch();

    // The text of a wanted vehicle that offers are matched on: before its first blank.
    static QString keyWord(const QString &wanted);

private:
    ui::AppContext &ctx_;
};

} // namespace zol::customers
