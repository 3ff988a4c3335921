#pragma once
// The vehicle register (AUTOMOVEL, one row per plate): load, the year check,
// validation, insert or correction by plate, the plate search, the vehicle's
// history lines and the fichas of a plate. Messages go through the
// context's message boxes.

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace zol::ui {
struct AppContext;
}
namespace zol::data {
class Transaction;
}

namespace zol::vehicles {

// The columns of AUTOMOVEL that the vehicle window edits, as text.
struct VehicleRecord {
    QString plate;          // stored form: "ABC1234", "ABC1D23"
    QString make;           // TAT_MARCA
    QString model;          // TAT_MODELO, as on the registration document
    QString fipeModel;      // TAT_MODELO_FIPE
    QString yearMade;       // TAT_ANO_FABRICACAO
    QString yearModel;      // TAT_ANO_MODELO
    QString colour;         // TAT_COR
    QString fuel;           // TAT_COMBUSTIVEL
    QString gearbox;        // TAT_CAMBIO
    QString chassis;        // TAT_CHASSI
    QString renavam;        // TAT_RENAVAN
    QString ncm;            // TAT_NCM
    QString accessoryNote;  // TAT_DESC_ACESSORIO
};

// "Placa inválida ! ...": what every plate box says of text that is no plate.
QString invalidPlateMessage();
// "Ficha não encontrada !": the ficha was deleted (on another workstation).
QString fichaNotFoundMessage();

// The fixed choices of the vehicle's combo boxes.
const QStringList &vehicleColours();
const QStringList &vehicleFuels();
const QStringList &vehicleGearboxes();

class VehicleLogic {
public:
    enum class Field { None, Plate, Make, YearMade, YearModel, Model, Fuel, Gearbox, Colour, Chassis, Renavam, Ncm };
    enum class Saved { No, Inserted, Updated };

    struct HistoryLine {
        qint64 ficha = 0;
        QDate date;
        QString direction;     // "ENTRADA" or "SAIDA"
        QString description;
    };
    struct FichaLine {
        qint64 id = 0;
        QString plate;
        QString status;
    };

    explicit VehicleLogic(ui::AppContext &ctx) : ctx_(ctx) {}

    // The vehicle of a plate (typed or stored form); nullopt when the plate
    // is not registered or the read failed (*failed tells which).
    std::optional<VehicleRecord> load(const QString &plate, bool *failed = nullptr);

    // A year box left with a value below 1900 shows "Favor corrigir o ano !"
    // and gives false; an empty box is left alone.
    bool checkYear(const QString &year);

    // The save checks, in the window's order; the first failure shows its
    // message and names the field to focus.
    bool validate(const VehicleRecord &v, Field *focus = nullptr);

    // Validates, then inserts a new plate or corrects the registered one
    // (decided by the database, in the same transaction). The accessory,
    // price, headline and odometer columns are never touched.
    Saved save(const VehicleRecord &v, Field *focus = nullptr);

    // Inside the caller's transaction (a trade-in's save): inserts a new
    // plate, corrects a registered one whose columns differ from v, and
    // writes nothing when they are all equal (Saved::No). No checks, no
    // messages: a failure throws DbError.
    static Saved write(data::Transaction &t, const VehicleRecord &v);

    // Vehicles whose plate starts with the typed text (with or without the
    // hyphen), by plate.
    std::optional<QList<VehicleRecord>> search(const QString &platePrefix);

    // The HISTORICO lines of a plate; an empty plate shows "Favor informar a
    // Placa !".
    std::optional<QList<HistoryLine>> history(const QString &plate);

    // The fichas of a plate, by number.
    std::optional<QList<FichaLine>> fichasOfPlate(const QString &plate);

private:
    ui::AppContext &ctx_;
};

} // namespace zol::vehicles
