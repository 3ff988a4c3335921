/*
 * Reads and writes the vehicle register, one AUTOMOVEL row per normalised plate, and reads the
 * plate's HISTORICO and FICHA_AUTOMOVEL lines. Each VehicleLogic method opens its own Transaction
 * on the context's store, runs named-parameter queries and commits. A DbError is caught there,
 * shown as an error message, and returned as nullopt or Saved::No. The static write is the one
 * exception: it runs inside the caller's transaction and lets DbError through. readVehicle and
 * bindVehicle convert between rows and VehicleRecord, and the plate is normalised before any
 * lookup, insert or update, so typed and stored forms match.
 */
#include "vehicles/vehicle.h"

#include "common/formatting.h"
#include "common/plates.h"
#include "data/like.h"
#include "ui/app_context.h"

namespace zol::vehicles {

using data::DbError;
using data::Query;
using data::Transaction;

namespace {

// This is the select list for load, search and write. readVehicle reads each of these columns by
// name, so the two must stay in step.
const QString kColumns = QStringLiteral(
    "TAT_PLACA, TAT_MARCA, TAT_MODELO, TAT_MODELO_FIPE, TAT_ANO_FABRICACAO, TAT_ANO_MODELO, TAT_COR, TAT_COMBUSTIVEL, "
    "TAT_CAMBIO, TAT_CHASSI, TAT_RENAVAN, TAT_NCM, TAT_DESC_ACESSORIO");

// Only the plate, the two years and the NCM are trimmed; the NCM is also cut down to digits. The
// other columns come back as stored.
VehicleRecord readVehicle(const Query &q)
{
    VehicleRecord v;
    v.plate = q.text(QStringLiteral("TAT_PLACA")).trimmed();
    v.make = q.text(QStringLiteral("TAT_MARCA"));
    v.model = q.text(QStringLiteral("TAT_MODELO"));
    v.fipeModel = q.text(QStringLiteral("TAT_MODELO_FIPE"));
    v.yearMade = q.text(QStringLiteral("TAT_ANO_FABRICACAO")).trimmed();
    v.yearModel = q.text(QStringLiteral("TAT_ANO_MODELO")).trimmed();
    v.colour = q.text(QStringLiteral("TAT_COR"));
    v.fuel = q.text(QStringLiteral("TAT_COMBUSTIVEL"));
    v.gearbox = q.text(QStringLiteral("TAT_CAMBIO"));
    v.chassis = q.text(QStringLiteral("TAT_CHASSI"));
    v.renavam = q.text(QStringLiteral("TAT_RENAVAN"));
    v.ncm = digitsOnly(q.text(QStringLiteral("TAT_NCM")).trimmed());   // "8703.23.10" → "87032310"
    v.accessoryNote = q.text(QStringLiteral("TAT_DESC_ACESSORIO"));
    return v;
}

// Binds all thirteen named parameters. Both the insert and the update statements name every one of
// them, so a column added here must appear in both. The plate is normalised, so it matches the
// keys used in the WHERE clauses.
void bindVehicle(Query &q, const VehicleRecord &v)
{
    q.bind(QStringLiteral("TAT_PLACA"), normalizePlate(v.plate))
        .bind(QStringLiteral("TAT_MARCA"), v.make.trimmed())
        .bind(QStringLiteral("TAT_MODELO"), v.model.trimmed())
        .bind(QStringLiteral("TAT_ANO_FABRICACAO"), v.yearMade.trimmed())
        .bind(QStringLiteral("TAT_ANO_MODELO"), v.yearModel.trimmed())
        .bind(QStringLiteral("TAT_COR"), v.colour.trimmed())
        .bind(QStringLiteral("TAT_COMBUSTIVEL"), v.fuel.trimmed())
        .bind(QStringLiteral("TAT_CHASSI"), v.chassis.trimmed())
        .bind(QStringLiteral("TAT_RENAVAN"), v.renavam.trimmed())
        .bind(QStringLiteral("TAT_NCM"), v.ncm.trimmed())
        .bind(QStringLiteral("TAT_CAMBIO"), v.gearbox.trimmed())
        .bind(QStringLiteral("TAT_DESC_ACESSORIO"), v.accessoryNote.trimmed())
        .bind(QStringLiteral("TAT_MODELO_FIPE"), v.fipeModel.trimmed());
}

} // namespace

QString invalidPlateMessage() { return QStringLiteral("Placa inválida ! Use o formato ABC-1234 ou ABC1D23."); }

QString fichaNotFoundMessage() { return QStringLiteral("Ficha não encontrada !"); }

// The list is built once, on the first call, and then returned by reference. Its order is the
// order the combo box shows.
const QStringList &vehicleColours()
{
    static const QStringList list = {
        QStringLiteral("AMARELA"), QStringLiteral("AZUL"),   QStringLiteral("BEGE"),     QStringLiteral("BRANCA"),
        QStringLiteral("CINZA"),   QStringLiteral("DOURADA"), QStringLiteral("FANTASIA"), QStringLiteral("GRENA"),
        QStringLiteral("LARANJA"), QStringLiteral("MARROM"), QStringLiteral("PRATA"),    QStringLiteral("PRETA"),
        QStringLiteral("ROXA"),    QStringLiteral("VERDE"),  QStringLiteral("VERMELHA")};
    return list;
}

const QStringList &vehicleFuels()
{
    static const QStringList list = {QStringLiteral("ALCOOL"),   QStringLiteral("ALCO/GASOL"), QStringLiteral("DIESEL"),
                                     QStringLiteral("FLEX"),     QStringLiteral("GASOLINA"),   QStringLiteral("GASO/GNV"),
                                     QStringLiteral("GÁS")};
    return list;
}

const QStringList &vehicleGearboxes()
{
    static const QStringList list = {QStringLiteral("AUTOMÁTICO"), QStringLiteral("AUTOMATIZADO"), QStringLiteral("CVT"),
                                     QStringLiteral("MANUAL")};
    return list;
}

std::optional<VehicleRecord> VehicleLogic::load(const QString &plate, bool *failed)
{
    // *failed starts false, so only the catch below sets it. An empty plate therefore returns
    // nullopt with *failed false, just as for an unregistered plate.
    if (failed) *failed = false;
    const QString key = normalizePlate(plate.trimmed());
    // An empty key returns at once, without opening a transaction.
    if (key.isEmpty()) return std::nullopt;
    try {
        Transaction t(*ctx_.store);
        Query q(t, QStringLiteral("select %1 from AUTOMOVEL where TAT_PLACA = :placa").arg(kColumns),
                QStringLiteral("carregar veículo"));
        q.bind(QStringLiteral("placa"), key).exec();
        std::optional<VehicleRecord> v;
        // The plate is the register's key, so only the first row is read. No row leaves the result
        // as nullopt.
        if (q.next()) v = readVehicle(q);
        t.commit();
        return v;
    } catch (const DbError &) {
        if (failed) *failed = true;
        ctx_.messages->error(QStringLiteral("Erro no procedimento carregar veículo !"));
        return std::nullopt;
    }
}

bool VehicleLogic::checkYear(const QString &year)
{
    const QString y = year.trimmed();
    // An empty box passes. Non-numeric text converts to 0 and fails, and "85" fails as 85 < 1900.
    if (y.isEmpty() || y.toInt() >= 1900) return true;
    ctx_.messages->warning(QStringLiteral("Favor corrigir o ano !"));
    return false;
}

bool VehicleLogic::validate(const VehicleRecord &v, Field *focus)
{
    // The checks run in the order of this array, which is the window's field order. The first
    // blank value found stops validation.
    struct Check {
        const QString *value;
        const char *message;
        Field field;
    } const checks[] = {
        {&v.plate, "Favor preencher o campo Placa !", Field::Plate},
        {&v.make, "Favor preencher o campo Marca !", Field::Make},
        {&v.yearMade, "Favor preencher o campo Ano F !", Field::YearMade},
        {&v.yearModel, "Favor preencher o campo Ano M !", Field::YearModel},
        {&v.model, "Favor preencher o campo Modelo !", Field::Model},
        {&v.fuel, "Favor preencher o campo Combustível !", Field::Fuel},
        {&v.gearbox, "Favor preencher o campo Câmbio !", Field::Gearbox},
        {&v.colour, "Favor preencher o campo Cor !", Field::Colour},
        {&v.chassis, "Favor preencher o campo Chassi !", Field::Chassis},
        {&v.renavam, "Favor preencher o campo Renavam !", Field::Renavam},
        {&v.ncm, "Favor preencher o campo NCM !", Field::Ncm},
    };
    // Resetting the focus first means a successful validation leaves it at Field::None.
    if (focus) *focus = Field::None;
    for (const Check &c : checks) {
        if (c.value->trimmed().isEmpty()) {
            ctx_.messages->warning(QString::fromUtf8(c.message));
            if (focus) *focus = c.field;
            return false;
        }
        // the plate must have one of the two shapes before the make is asked for
        if (c.field == Field::Plate && !isValidPlate(v.plate.trimmed())) {
            ctx_.messages->warning(invalidPlateMessage());
            if (focus) *focus = Field::Plate;
            return false;
        }
    }
    return true;
}

VehicleLogic::Saved VehicleLogic::save(const VehicleRecord &v, Field *focus)
{
    // A failed validation returns before any database work, and validate has already set the
    // focus.
    if (!validate(v, focus)) return Saved::No;
    try {
        Transaction t(*ctx_.store);
        // The existence check and the insert or update share one transaction, so the branch taken
        // follows what that transaction sees.
        Query exists(t, QStringLiteral("select count(*) as N from AUTOMOVEL where TAT_PLACA = :placa"),
                     QStringLiteral("veículo cadastrado"));
        exists.bind(QStringLiteral("placa"), normalizePlate(v.plate)).exec();
        const bool registered = exists.next() && exists.integer(QStringLiteral("N")) > 0;
        if (registered) {
            Query q(t, QStringLiteral("update AUTOMOVEL set TAT_MARCA = :TAT_MARCA, TAT_MODELO = :TAT_MODELO, TAT_ANO_FABRICACAO = "
                                      ":TAT_ANO_FABRICACAO, TAT_ANO_MODELO = :TAT_ANO_MODELO, TAT_COR = :TAT_COR, TAT_COMBUSTIVEL = "
                                      ":TAT_COMBUSTIVEL, TAT_CHASSI = :TAT_CHASSI, TAT_RENAVAN = :TAT_RENAVAN, TAT_NCM = :TAT_NCM, "
                                      "TAT_CAMBIO = :TAT_CAMBIO, TAT_DESC_ACESSORIO = :TAT_DESC_ACESSORIO, TAT_MODELO_FIPE = "
                                      ":TAT_MODELO_FIPE where TAT_PLACA = :TAT_PLACA"),
                    QStringLiteral("alteração do veículo"));
            // TAT_PLACA is bound in its normalised form, which is the same key the count query
            // above used.
            bindVehicle(q, v);
            q.exec();
        } else {
            Query q(t, QStringLiteral("insert into AUTOMOVEL(TAT_PLACA, TAT_MARCA, TAT_MODELO, TAT_ANO_FABRICACAO, TAT_ANO_MODELO, "
                                      "TAT_COR, TAT_COMBUSTIVEL, TAT_CHASSI, TAT_RENAVAN, TAT_NCM, TAT_CAMBIO, TAT_DESC_ACESSORIO, "
                                      "TAT_MODELO_FIPE)values(:TAT_PLACA, :TAT_MARCA, :TAT_MODELO, :TAT_ANO_FABRICACAO, "
                                      ":TAT_ANO_MODELO, :TAT_COR, :TAT_COMBUSTIVEL, :TAT_CHASSI, :TAT_RENAVAN, :TAT_NCM, :TAT_CAMBIO, "
                                      ":TAT_DESC_ACESSORIO, :TAT_MODELO_FIPE)"),
                    QStringLiteral("cadastro do veículo"));
            bindVehicle(q, v);
            q.exec();
        }
        t.commit();
        // Saved::No is returned only on a failed validation or a DbError.
        return registered ? Saved::Updated : Saved::Inserted;
    } catch (const DbError &) {
        ctx_.messages->error(QStringLiteral("Erro no procedimento cadastro veículo !"));
        return Saved::No;
    }
}

std::optional<QList<VehicleRecord>> VehicleLogic::search(const QString &platePrefix)
{
    try {
        Transaction t(*ctx_.store);
        // The escape clause comes from the store's backend and is added straight after the LIKE.
        // The results come back sorted by plate.
        Query q(t, QStringLiteral("select %1 from AUTOMOVEL where TAT_PLACA like :placa").arg(kColumns) +
                       data::likeEscapeClause(ctx_.store->backend()) + QStringLiteral(" ORDER BY TAT_PLACA"),
                QStringLiteral("busca veículo"));
        q.bind(QStringLiteral("placa"), data::likeStartsWith(normalizePlate(platePrefix.trimmed()))).exec();
        QList<VehicleRecord> out;
        while (q.next()) out << readVehicle(q);
        t.commit();
        return out;
    } catch (const DbError &) {
        ctx_.messages->error(QStringLiteral("Erro no procedimento busca veículo !"));
        return std::nullopt;
    }
}

std::optional<QList<VehicleLogic::HistoryLine>> VehicleLogic::history(const QString &plate)
{
    const QString key = normalizePlate(plate.trimmed());
    // Unlike fichasOfPlate, an empty plate here is rejected with a warning before any query runs.
    if (key.isEmpty()) {
        ctx_.messages->warning(QStringLiteral("Favor informar a Placa !"));
        return std::nullopt;
    }
    try {
        Transaction t(*ctx_.store);
        // Lines sort by date, then by ficha number, so lines from the same day keep their ficha
        // order.
        Query q(t, QStringLiteral("select THC_N_FICHA, THC_DATA, THC_ENTRADA_SAIDA, THC_DESCRICAO from HISTORICO where THC_PLACA = "
                                  ":THC_PLACA order by THC_DATA, THC_N_FICHA"),
                QStringLiteral("histórico do veículo"));
        q.bind(QStringLiteral("THC_PLACA"), key).exec();
        QList<HistoryLine> out;
        while (q.next())
            out << HistoryLine{q.integer(QStringLiteral("THC_N_FICHA")), q.date(QStringLiteral("THC_DATA")),
                               q.text(QStringLiteral("THC_ENTRADA_SAIDA")), q.text(QStringLiteral("THC_DESCRICAO"))};
        t.commit();
        return out;
    } catch (const DbError &) {
        ctx_.messages->error(QStringLiteral("Erro no procedimento histórico do veículo !"));
        return std::nullopt;
    }
}

std::optional<QList<VehicleLogic::FichaLine>> VehicleLogic::fichasOfPlate(const QString &plate)
{
    try {
        Transaction t(*ctx_.store);
        Query q(t, QStringLiteral("select TFA_ID, TFA_PLACA, TFA_STATUS_FICHA from FICHA_AUTOMOVEL where TFA_PLACA = :pplaca "
                                  "ORDER BY TFA_ID"),
                QStringLiteral("busca placa"));
        // The plate is not checked for emptiness, so an empty plate still runs the query with an
        // empty key.
        q.bind(QStringLiteral("pplaca"), normalizePlate(plate.trimmed())).exec();
        QList<FichaLine> out;
        while (q.next())
            out << FichaLine{q.integer(QStringLiteral("TFA_ID")), q.text(QStringLiteral("TFA_PLACA")).trimmed(),
                             q.text(QStringLiteral("TFA_STATUS_FICHA"))};
        t.commit();
        return out;
    } catch (const DbError &) {
        ctx_.messages->error(QStringLiteral("Erro no procedimento busca placa !"));
        return std::nullopt;
    }
}

} // namespace zol::vehicles

namespace zol::vehicles {

// Works in the caller's transaction; it neither commits nor catches. It also skips validate, so
// the caller must supply a complete record.
VehicleLogic::Saved VehicleLogic::write(data::Transaction &t, const VehicleRecord &v)
{
    const QString key = normalizePlate(v.plate.trimmed());
    Query stored(t, QStringLiteral("select %1 from AUTOMOVEL where TAT_PLACA = :placa").arg(kColumns),
                 QStringLiteral("veículo cadastrado"));
    stored.bind(QStringLiteral("placa"), key).exec();
    // No stored row for the key means the plate is new, and it is inserted with all columns from
    // v.
    if (!stored.next()) {
        Query q(t, QStringLiteral("insert into AUTOMOVEL(TAT_PLACA, TAT_MARCA, TAT_MODELO, TAT_ANO_FABRICACAO, TAT_ANO_MODELO, "
                                  "TAT_COR, TAT_COMBUSTIVEL, TAT_CHASSI, TAT_RENAVAN, TAT_NCM, TAT_CAMBIO, TAT_DESC_ACESSORIO, "
                                  "TAT_MODELO_FIPE)values(:TAT_PLACA, :TAT_MARCA, :TAT_MODELO, :TAT_ANO_FABRICACAO, "
                                  ":TAT_ANO_MODELO, :TAT_COR, :TAT_COMBUSTIVEL, :TAT_CHASSI, :TAT_RENAVAN, :TAT_NCM, :TAT_CAMBIO, "
                                  ":TAT_DESC_ACESSORIO, :TAT_MODELO_FIPE)"),
                QStringLiteral("cadastro do veículo"));
        bindVehicle(q, v);
        q.exec();
        return Saved::Inserted;
    }
    // The plate is left out of the comparison because it is the lookup key. The stored NCM is
    // digits only (see readVehicle), while v.ncm is only trimmed, so a stored "87032310" against a
    // given "8703.23.10" counts as a change and is rewritten.
    const VehicleRecord old = readVehicle(stored);
    auto same = [](const QString &a, const QString &b) { return a.trimmed() == b.trimmed(); };
    if (same(old.make, v.make) && same(old.model, v.model) && same(old.fipeModel, v.fipeModel) &&
        same(old.yearMade, v.yearMade) && same(old.yearModel, v.yearModel) && same(old.colour, v.colour) &&
        same(old.fuel, v.fuel) && same(old.gearbox, v.gearbox) && same(old.chassis, v.chassis) &&
        same(old.renavam, v.renavam) && same(old.ncm, v.ncm) && same(old.accessoryNote, v.accessoryNote))
        return Saved::No;
    // This runs when at least one compared column differs after trimming, and it rewrites every
    // column from v.
    Query q(t, QStringLiteral("update AUTOMOVEL set TAT_MARCA = :TAT_MARCA, TAT_MODELO = :TAT_MODELO, TAT_ANO_FABRICACAO = "
                              ":TAT_ANO_FABRICACAO, TAT_ANO_MODELO = :TAT_ANO_MODELO, TAT_COR = :TAT_COR, TAT_COMBUSTIVEL = "
                              ":TAT_COMBUSTIVEL, TAT_CHASSI = :TAT_CHASSI, TAT_RENAVAN = :TAT_RENAVAN, TAT_NCM = :TAT_NCM, "
                              "TAT_CAMBIO = :TAT_CAMBIO, TAT_DESC_ACESSORIO = :TAT_DESC_ACESSORIO, TAT_MODELO_FIPE = "
                              ":TAT_MODELO_FIPE where TAT_PLACA = :TAT_PLACA"),
            QStringLiteral("alteração do veículo"));
    bindVehicle(q, v);
    q.exec();
    return Saved::Updated;
}

} // namespace zol::vehicles
