#pragma once
// The pennant: the sticker put on a vehicle's window with its data, asking
// price, headline and the 39 accessories, a black square beside each one
// ticked in the accessories window ("Imprimir").

#include "reports/report.h"
#include "vehicles/automovel_acessorio.h"

namespace zol::data {
class Database;
}

namespace zol::vehicles {

class Trel_flamula : public reports::Report {
public:
    Trel_flamula(const AccessoryRecord &vehicle, const QString &possessor, reports::ReportEnvironment env = {});

    // The caption of an accessory on the pennant (four are shortened).
    static QString caption(int number);
    // The possessor (TFA_TUTOR) of the plate's latest ficha; empty when none.
    static QString possessorOf(data::Database &store, const QString &plate);
};

} // namespace zol::vehicles
