#pragma once
// A vehicle that enters as part of a payment. On the sale side one save
// writes, in one transaction: the receipt row, the vehicle register (insert
// or correction, nothing when unchanged), a new ficha for the vehicle, a
// history line on both fichas and the sold ficha's balance. On the purchase
// side (the store hands a vehicle over) it writes the payment row and the
// purchase balance only.

#include "settlement/cashier.h"
#include "vehicles/vehicle.h"

#include <QtCore/QString>

#include <optional>

namespace zol::settlement {

struct TradeInForm {
    vehicles::VehicleRecord vehicle;    // plate, make, models, years, colour, fuel, gearbox, chassis, Renavam, NCM, accessories
    QString km;                         // "Km"
    QString value;                      // "Valor de Entrada"
};

struct TradeInResult {
    qint64 rowId = 0;                   // the receipt or payment row
    qint64 newFicha = 0;                // sale side only
    vehicles::VehicleLogic::Saved vehicle = vehicles::VehicleLogic::Saved::No;
};

class TradeInLogic {
public:
    explicit TradeInLogic(Cashier &cashier) : cashier_(cashier) {}

    // On show: AUTOMOVEL.TAT_MODELO is widened to 100 characters in older
    // databases. Failure: "Erro no procedimento alterar campo !".
    bool widenModelColumn();

    // Leaving a year box: a year under 1901 shows "Favor corrigir o ano !";
    // an empty box is left alone.
    bool checkYear(const QString &year);

    // The save checks in the window's order; the first failure shows its
    // message and names the box to focus (empty for the NCM box).
    bool validate(const TradeInForm &f, QString *focus = nullptr);

    // Validates and saves the side's rows in one transaction. A failure
    // rolls everything back and shows the message of the step that failed.
    std::optional<TradeInResult> save(const TradeInForm &f, QString *focus = nullptr);

    // "AUTOMOVEL FIAT, UNO, Ano 2010/2011, Placa ABC1234, Chassi 9BD, Renavam 123"
    // (the purchase side leaves out chassis and Renavam).
    static QString description(const TradeInForm &f, Side side);
    // The history lines of the new ficha ("ENTRADA") and of the sold one ("SAIDA").
    static QString entryHistory(const SettlementContext &sold);
    static QString exitHistory(const TradeInForm &f, qint64 newFicha);

private:
    Cashier &cashier_;
};

} // namespace zol::settlement
