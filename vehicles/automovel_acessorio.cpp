/*
 * Loads and saves a vehicle's accessory flags and sale fields in AUTOMOVEL by normalised plate. It
 * also posts the same data to Site_Veiculos in the registry database, keyed by the session's CNPJ
 * and the plate. Every column name placed in SQL text comes from kAccessories, pictureSlots or
 * fixed literals, and all values are bound. The price text is checked with priceFromText before
 * any database work. Failures are shown through ctx_.messages and returned as nullopt, false or
 * Posted::No.
 */
#include "vehicles/automovel_acessorio.h"

#include "data/row_checks.h"

#include "common/money.h"
#include "common/money_text.h"
#include "common/plates.h"
#include "ui/app_context.h"

#include <QtCore/QFile>
#include <QtCore/QStringList>

namespace zol::vehicles {

using data::DbError;
using data::Query;
using data::Transaction;

namespace {

// Empty text counts as unticked. Non-numeric text such as "S" counts as ticked, and numeric text
// is ticked unless it is zero. So "1" and "-1" tick, while "0" and " 00 " do not.
bool flagIsSet(const QString &value)
{
    const QString v = value.trimmed();
    if (v.isEmpty()) return false;
    bool number = false;
    const int n = v.toInt(&number);
    return !number || n != 0;
}

QString flagText(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

// A missing price is written as SQL NULL, so clearing the box erases the stored price.
void bindPrice(Query &q, const QString &name, const std::optional<Money> &price)
{
    if (price) q.bind(name, *price);
    else q.bindNull(name);
}

// Text columns the catalogue repeats from the vehicle (column, value).
QList<QPair<QString, QString>> catalogueText(const AccessoryRecord &r)
{
    // TAT_DESC_ACES_NET is rebuilt from the flags here, so the record's descriptionNet as read
    // never reaches the catalogue.
    return {
        {QStringLiteral("TAT_MARCA"), r.make.trimmed()},
        {QStringLiteral("TAT_MODELO"), r.model.trimmed()},
        {QStringLiteral("TAT_ANO_FABRICACAO"), r.yearMade.trimmed()},
        {QStringLiteral("TAT_ANO_MODELO"), r.yearModel.trimmed()},
        {QStringLiteral("TAT_COR"), r.colour.trimmed()},
        {QStringLiteral("TAT_COMBUSTIVEL"), r.fuel.trimmed()},
        {QStringLiteral("TAT_KM"), r.km.trimmed()},
        {QStringLiteral("TAT_CHASSI"), r.chassis.trimmed()},
        {QStringLiteral("TAT_RENAVAN"), r.renavam.trimmed()},
        {QStringLiteral("TAT_NCM"), r.ncm.trimmed()},
        {QStringLiteral("TAT_CAMBIO"), r.gearbox.trimmed()},
        {QStringLiteral("TAT_MENSAGEM"), r.headline.trimmed()},
        {QStringLiteral("TAT_DESC_ACES_NET"), accessoryDescription(r.flags)},
        {QStringLiteral("TAT_DESC_ACESSORIO"), r.accessoryNote.trimmed()},
        {QStringLiteral("TAT_MODELO_FIPE"), r.fipeModel.trimmed()},
    };
}

} // namespace

bool priceFromText(const QString &text, std::optional<Money> *price)
{
    *price = std::nullopt;
    // *price is reset first, so both the empty case and a failed parse leave it nullopt.
    if (text.trimmed().isEmpty()) return true;
    const auto amount = parseMoneyText(text);
    // The function fails only when parseMoneyText gives no amount.
    if (!amount) return false;
    *price = *amount;
    return true;
}

std::optional<AccessoryRecord> AccessoriesLogic::load(const QString &plate)
{
    QStringList columns;
    // The 39 flag column names are spliced into the select from the fixed list.
    for (const Accessory &a : kAccessories) columns << accessoryColumn(a.number);
    try {
        Transaction t(*ctx_.store);
        Query q(t, QStringLiteral("select %1, TAT_MARCA, TAT_ANO_FABRICACAO, TAT_ANO_MODELO, TAT_COR, TAT_COMBUSTIVEL, "
                                  "TAT_MODELO_FIPE, TAT_PLACA, TAT_PRECO, TAT_MENSAGEM, TAT_DESC_ACES_NET, TAT_DESC_ACESSORIO, "
                                  "TAT_CAMBIO, TAT_MODELO, TAT_CHASSI, TAT_RENAVAN, TAT_NCM, TAT_KM from AUTOMOVEL where "
                                  "TAT_PLACA = :TAT_PLACA")
                       .arg(columns.join(QStringLiteral(", "))),
                QStringLiteral("acessórios do veículo"));
        // The plate is trimmed and normalised the same way in save and post, so all three find the
        // same row.
        q.bind(QStringLiteral("TAT_PLACA"), normalizePlate(plate.trimmed())).exec();
        // A missing vehicle is a warning, not an error; the read-only transaction is still
        // committed.
        if (!q.next()) {
            t.commit();
            ctx_.messages->warning(QStringLiteral("Veículo não localizado no cadastro !"));
            return std::nullopt;
        }
        AccessoryRecord r;
        for (const Accessory &a : kAccessories)
            r.flags[std::size_t(a.number - 1)] = flagIsSet(q.text(accessoryColumn(a.number)));
        r.plate = q.text(QStringLiteral("TAT_PLACA")).trimmed();
        r.make = q.text(QStringLiteral("TAT_MARCA"));
        r.yearMade = q.text(QStringLiteral("TAT_ANO_FABRICACAO")).trimmed();
        r.yearModel = q.text(QStringLiteral("TAT_ANO_MODELO")).trimmed();
        r.colour = q.text(QStringLiteral("TAT_COR"));
        r.fuel = q.text(QStringLiteral("TAT_COMBUSTIVEL"));
        r.fipeModel = q.text(QStringLiteral("TAT_MODELO_FIPE"));
        // A NULL price becomes an empty string, which priceFromText later reads back as no price.
        r.price = q.isNull(QStringLiteral("TAT_PRECO")) ? QString() : formatMoney(q.money(QStringLiteral("TAT_PRECO")));
        r.headline = q.text(QStringLiteral("TAT_MENSAGEM"));
        r.descriptionNet = q.text(QStringLiteral("TAT_DESC_ACES_NET"));
        r.accessoryNote = q.text(QStringLiteral("TAT_DESC_ACESSORIO"));
        r.gearbox = q.text(QStringLiteral("TAT_CAMBIO"));
        r.model = q.text(QStringLiteral("TAT_MODELO"));
        r.chassis = q.text(QStringLiteral("TAT_CHASSI"));
        r.renavam = q.text(QStringLiteral("TAT_RENAVAN"));
        r.ncm = q.text(QStringLiteral("TAT_NCM")).trimmed();
        r.km = q.text(QStringLiteral("TAT_KM"));
        t.commit();
        return r;
    } catch (const DbError &) {
        ctx_.messages->error(QStringLiteral("Erro no procedimento carregar acessórios !"));
        return std::nullopt;
    }
}

bool AccessoriesLogic::save(const AccessoryRecord &r)
{
    std::optional<Money> price;
    // Validation happens before the transaction opens, so a bad price touches nothing.
    if (!priceFromText(r.price, &price)) {
        ctx_.messages->warning(QStringLiteral("Favor corrigir o Preço Sugerido !"));
        return false;
    }
    // the flag columns come from the fixed accessory list, never from the window
    QStringList assignments;
    // Each entry reads like "TAT_ACESSORIO1 = :TAT_ACESSORIO1". The bind name equals the column,
    // so the loop at the first bind can reuse accessoryColumn.
    for (const Accessory &a : kAccessories) assignments << accessoryColumn(a.number) + QStringLiteral(" = :") + accessoryColumn(a.number);
    try {
        Transaction t(*ctx_.store);
        // Only these fields are written; make, model, years, colour, fuel, chassis, RENAVAM and
        // NCM in the record are ignored here.
        Query q(t, QStringLiteral("update AUTOMOVEL set %1, TAT_PRECO = :TAT_PRECO, TAT_MENSAGEM = :TAT_MENSAGEM, TAT_DESC_ACES_NET = "
                                  ":TAT_DESC_ACES_NET, TAT_DESC_ACESSORIO = :TAT_DESC_ACESSORIO, TAT_CAMBIO = :TAT_CAMBIO, TAT_KM = "
                                  ":TAT_KM, TAT_MODELO_FIPE = :TAT_MODELO_FIPE where TAT_PLACA = :TAT_PLACA")
                       .arg(assignments.join(QStringLiteral(", "))),
                QStringLiteral("salvar acessórios"));
        for (const Accessory &a : kAccessories) q.bind(accessoryColumn(a.number), flagText(r.flags[std::size_t(a.number - 1)]));
        bindPrice(q, QStringLiteral("TAT_PRECO"), price);
        q.bind(QStringLiteral("TAT_MENSAGEM"), r.headline.trimmed())
            .bind(QStringLiteral("TAT_DESC_ACES_NET"), accessoryDescription(r.flags))
            .bind(QStringLiteral("TAT_DESC_ACESSORIO"), r.accessoryNote.trimmed())
            .bind(QStringLiteral("TAT_CAMBIO"), r.gearbox.trimmed())
            .bind(QStringLiteral("TAT_KM"), r.km.trimmed())
            .bind(QStringLiteral("TAT_MODELO_FIPE"), r.fipeModel.trimmed())
            .bind(QStringLiteral("TAT_PLACA"), normalizePlate(r.plate.trimmed()))
            .exec();
        // If the update matched no row, this raises RowNotFound, which turns into the not-found
        // warning below.
        data::expectOneRow(q);
        t.commit();
        return true;
    } catch (const data::RowNotFound &) {
        ctx_.messages->warning(QStringLiteral("Veículo não localizado no cadastro !"));
        return false;
    } catch (const DbError &e) {
        ctx_.messages->error(QStringLiteral("Erro no procedimento salvar acessórios !\n") + e.databaseMessage());
        return false;
    }
}

WebCatalogue::Posted WebCatalogue::post(const AccessoryRecord &r, bool sendPictures, const PictureFiles &files)
{
    const QString failure = QStringLiteral("Erro no procedimento postar no site !");
    std::optional<Money> price;
    if (!priceFromText(r.price, &price)) {
        ctx_.messages->warning(QStringLiteral("Favor corrigir o Preço Sugerido !"));
        return Posted::No;
    }
    // the pictures are read before anything is written
    std::map<PictureSide, QByteArray> pictures;
    if (sendPictures) {
        for (const auto &[side, path] : files) {
            if (path.isEmpty()) continue;
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly)) {
                ctx_.messages->error(failure + QStringLiteral("\nNão foi possível ler ") + path);
                return Posted::No;
            }
            pictures[side] = f.readAll();
        }
    }
    const QString cnpj = ctx_.session.companyCnpj;
    const QString plate = normalizePlate(r.plate.trimmed());
    const auto text = catalogueText(r);
    try {
        Transaction t(*ctx_.registry);
        bool found = false;
        {
            // The lookup is scoped so its query is finished before the write query is built in the
            // same transaction.
            Query find(t, QStringLiteral("select TAT_PLACA from Site_Veiculos where TAT_PLACA = :placa and TAT_CNPJ_CPF = :cnpjcpf"),
                       QStringLiteral("veículo no site"));
            find.bind(QStringLiteral("placa"), plate).bind(QStringLiteral("cnpjcpf"), cnpj).exec();
            found = find.next();
        }

        // every column name below comes from the program's own lists
        QStringList columns;
        for (const auto &c : text) columns << c.first;
        for (const Accessory &a : kAccessories) columns << accessoryColumn(a.number);
        columns << QStringLiteral("TAT_PRECO") << QStringLiteral("TAT_EMAIL");
        // Only sides whose file was read get a column. An update therefore leaves the other stored
        // pictures as they are.
        for (const PictureSlot &s : pictureSlots())
            if (pictures.count(s.side)) columns << QString::fromLatin1(s.column);

        QString sql;
        if (found) {
            QStringList set;
            // The WHERE clause binds the CNPJ and plate under the names TAT_CNPJ_CPF and
            // TAT_PLACA, which the final bind supplies.
            for (const QString &c : columns) set << c + QStringLiteral(" = :") + c;
            sql = QStringLiteral("UPDATE Site_Veiculos SET ") + set.join(QStringLiteral(", ")) +
                  QStringLiteral(" WHERE TAT_CNPJ_CPF = :TAT_CNPJ_CPF  AND TAT_PLACA = :TAT_PLACA ");
        } else {
            // Only an insert sets TAT_EXIBIR, so an update keeps whatever display value the row
            // already has.
            columns << QStringLiteral("TAT_EXIBIR");
            QStringList all = columns;
            all << QStringLiteral("TAT_CNPJ_CPF") << QStringLiteral("TAT_PLACA");
            // For columns A and B this gives "INSERT INTO Site_Veiculos (A, B) VALUES (:A, :B)".
            sql = QStringLiteral("INSERT INTO Site_Veiculos (") + all.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (:") +
                  all.join(QStringLiteral(", :")) + u')';
        }
        Query q(t, sql, found ? QStringLiteral("atualizar site") : QStringLiteral("inserir no site"));
        // The bind order mirrors the column list: text, flags, price, email, pictures, then the
        // key columns.
        for (const auto &c : text) q.bind(c.first, c.second);
        for (const Accessory &a : kAccessories) q.bind(accessoryColumn(a.number), flagText(r.flags[std::size_t(a.number - 1)]));
        bindPrice(q, QStringLiteral("TAT_PRECO"), price);
        q.bind(QStringLiteral("TAT_EMAIL"), ctx_.session.company(QStringLiteral("TEP_EMAIL")));
        for (const PictureSlot &s : pictureSlots()) {
            auto it = pictures.find(s.side);
            if (it != pictures.end()) q.bind(QString::fromLatin1(s.column), it->second);
        }
        if (!found) q.bind(QStringLiteral("TAT_EXIBIR"), QStringLiteral("S"));
        q.bind(QStringLiteral("TAT_CNPJ_CPF"), cnpj).bind(QStringLiteral("TAT_PLACA"), plate).exec();
        t.commit();
        ctx_.messages->info(found ? QStringLiteral("Site atualizado com sucesso !")
                                  : QStringLiteral("Dados inseridos com sucesso no site !"));
        return found ? Posted::Updated : Posted::Inserted;
    } catch (const DbError &e) {
        ctx_.messages->error(failure + u'\n' + e.databaseMessage());
        return Posted::No;
    }
}

// Returns nullopt only on a database error. A missing row, or one whose picture columns are all
// NULL, gives an empty map.
std::optional<std::map<PictureSide, QByteArray>> WebCatalogue::pictures(const QString &plate)
{
    QStringList columns;
    for (const PictureSlot &s : pictureSlots()) columns << QString::fromLatin1(s.column);
    try {
        Transaction t(*ctx_.registry);
        Query q(t, QStringLiteral("select %1 from Site_Veiculos where TAT_PLACA = :placa and TAT_CNPJ_CPF = :cnpjcpf")
                       .arg(columns.join(QStringLiteral(", "))),
                QStringLiteral("imagens do site"));
        q.bind(QStringLiteral("placa"), normalizePlate(plate.trimmed()))
            .bind(QStringLiteral("cnpjcpf"), ctx_.session.companyCnpj)
            .exec();
        std::map<PictureSide, QByteArray> out;
        if (q.next()) {
            for (const PictureSlot &s : pictureSlots()) {
                const QString column = QString::fromLatin1(s.column);
                // NULL columns are left out, so the map holds only the sides actually stored.
                if (!q.isNull(column)) out[s.side] = q.bytes(column);
            }
        }
        t.commit();
        return out;
    } catch (const DbError &) {
        ctx_.messages->error(QStringLiteral("Erro no procedimento ver imagens !"));
        return std::nullopt;
    }
}

} // namespace zol::vehicles
