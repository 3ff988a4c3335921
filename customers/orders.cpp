/*
 * Keeps the store's vehicle orders in the Pedido table: a wish (tbp_procura) and/or an offer
 * (tbp_oferta), each with an optional amount. The methods validate, save, load, delete and list
 * orders, turn a listed row into a scheduled contact, and pair open wishes with open offers. Each
 * query is limited to the session company's CNPJ. The database methods each open a
 * data::Transaction and turn a data::DbError into an error message with a false or nullopt result.
 */
#include "customers/orders.h"

#include "common/money.h"
#include "common/money_text.h"
#include "customers/contacts.h"
#include "data/database.h"
#include "data/like.h"
#include "data/row_checks.h"
#include "ui/app_context.h"

namespace zol::customers {

namespace {

// The message for any database error, followed by the error's own text.
QString failure(const data::DbError &e) { return QStringLiteral("Não foi possível acessar os pedidos.\n") + e.text(); }

// An amount box: empty is no amount (NULL), otherwise its value.
std::optional<std::optional<Money>> amount(const QString &text)
{
    const QString t = text.trimmed();
    using Amount = std::optional<std::optional<Money>>;
    // Blank text is a valid empty amount: the outer optional is set and the inner one is nullopt,
    // so the column is stored as NULL.
    if (t.isEmpty()) return Amount(std::in_place, std::nullopt);
    const auto m = parseMoneyText(t);
    // Text that parseMoneyText rejects gives an empty outer optional, which check reports as
    // "Valor inválido !".
    if (!m) return std::nullopt;
    return Amount(std::in_place, *m);
}

// An empty amount is bound as NULL rather than zero, so load and list show it as an empty box
// again.
void bindAmount(data::Query &q, const QString &name, const std::optional<Money> &value)
{
    if (value) q.bind(name, *value);
    else q.bindNull(name);
}

// An invalid time, such as one read from a NULL column, gives empty text in the list.
QString registeredText(const QDateTime &when)
{
    return when.isValid() ? when.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString();
}

} // namespace

QString OrderLogic::keyWord(const QString &wanted)
{
    const int blank = wanted.indexOf(u' ');
    return blank < 0 ? wanted : wanted.left(blank);
}

bool OrderLogic::check(const Order &o, Field *focus)
{
    // Each failure warns, points the caller at the box and stops the checks.
    auto fail = [&](const QString &message, Field f) {
        ctx_.messages->warning(message);
        if (focus) *focus = f;
        return false;
    };
    // Reset first so that a caller sees None after a successful check.
    if (focus) *focus = Field::None;
    if (o.name.trimmed().isEmpty()) return fail(QStringLiteral("Favor informar o nome do cliente !"), Field::Name);
    if (o.phone.trimmed().isEmpty()) return fail(QStringLiteral("Favor informar o telefone do cliente !"), Field::Phone);
    // An order may be only a wish or only an offer. Only when both are blank does the check fail,
    // with focus on the wanted box.
    if (o.wanted.trimmed().isEmpty() && o.offered.trimmed().isEmpty())
        return fail(QStringLiteral("Favor informar o veículo que procura !"), Field::Wanted);
    // The amounts are checked last, wanted before offered. Empty boxes pass.
    if (!amount(o.wantedValue)) return fail(QStringLiteral("Valor inválido !"), Field::WantedValue);
    if (!amount(o.offeredValue)) return fail(QStringLiteral("Valor inválido !"), Field::OfferedValue);
    return true;
}

bool OrderLogic::save(Order &o, Field *focus)
{
    if (!check(o, focus)) return false;
    // The company CNPJ scopes every row: an insert stamps it, and an update must match it together
    // with tbp_id.
    const QString cnpj = ctx_.session.companyCnpj.trimmed();
    // The status follows the closed flag on every save (DESCARTADO or PENDENTE) and replaces
    // whatever status was stored.
    const QString status = o.closed ? QStringLiteral("DESCARTADO") : QStringLiteral("PENDENTE");
    try {
        data::Transaction t(*ctx_.registry);
        const QString columns = QStringLiteral(
            "tbp_nome = :tbp_nome, tbp_telefone = :tbp_telefone, tbp_email = :tbp_email, tbp_observacao = :tbp_observacao, "
            "tbp_procura = :tbp_procura, tbp_procura_vlr = :tbp_procura_vlr, tbp_oferta = :tbp_oferta, "
            "tbp_oferta_vlr = :tbp_oferta_vlr, tbp_finaliza = :tbp_finaliza, tbp_motivo = :tbp_motivo, "
            "tbp_por_oferta = :tbp_por_oferta, tbp_status = :tbp_status");
        // An order with an id is updated, one without is inserted. The insert names no tbp_id; the
        // new id is read back below.
        const QString sql =
            o.id ? QStringLiteral("UPDATE Pedido SET ") + columns +
                       QStringLiteral(" WHERE tbp_id = :tbp_id AND tbp_cnpj_empresa = :tbp_cnpj_empresa")
                 : QStringLiteral("INSERT INTO Pedido (tbp_cnpj_empresa, tbp_nome, tbp_telefone, tbp_email, tbp_observacao, "
                                  "tbp_procura, tbp_procura_vlr, tbp_oferta, tbp_oferta_vlr, tbp_finaliza, tbp_motivo, "
                                  "tbp_por_oferta, tbp_status) VALUES (:tbp_cnpj_empresa, :tbp_nome, :tbp_telefone, :tbp_email, "
                                  ":tbp_observacao, :tbp_procura, :tbp_procura_vlr, :tbp_oferta, :tbp_oferta_vlr, "
                                  ":tbp_finaliza, :tbp_motivo, :tbp_por_oferta, :tbp_status)");
        data::Query q(t, sql, QStringLiteral("grava pedido"));
        q.bind(QStringLiteral("tbp_cnpj_empresa"), cnpj)
            .bind(QStringLiteral("tbp_nome"), o.name.trimmed())
            .bind(QStringLiteral("tbp_telefone"), o.phone.trimmed())
            .bind(QStringLiteral("tbp_email"), o.email.trimmed())
            .bind(QStringLiteral("tbp_observacao"), o.notes.trimmed())
            .bind(QStringLiteral("tbp_procura"), o.wanted.trimmed())
            .bind(QStringLiteral("tbp_oferta"), o.offered.trimmed())
            .bind(QStringLiteral("tbp_finaliza"), o.closed ? QStringLiteral("S") : QStringLiteral("N"))
            .bind(QStringLiteral("tbp_motivo"), o.reason.trimmed())
            .bind(QStringLiteral("tbp_por_oferta"), o.putOnOffer ? QStringLiteral("S") : QStringLiteral("N"))
            .bind(QStringLiteral("tbp_status"), status);
        // check has already accepted both amount boxes, so the outer optional is set on both of
        // these calls.
        bindAmount(q, QStringLiteral("tbp_procura_vlr"), *amount(o.wantedValue));
        bindAmount(q, QStringLiteral("tbp_oferta_vlr"), *amount(o.offeredValue));
        if (o.id) q.bind(QStringLiteral("tbp_id"), *o.id);
        q.exec();
        // An update is expected to touch exactly one row. The RowNotFound caught below gives the
        // warning that the order may have been deleted on another computer.
        if (o.id) data::expectOneRow(q);
        // The new id is read inside the transaction, before the commit.
        const std::optional<qint64> id = o.id ? o.id : std::optional<qint64>(t.lastInsertId());
        t.commit();
        // The order is changed only after the commit, so a failed save leaves its id and status as
        // they were.
        o.id = id;
        o.status = status;
    } catch (const data::RowNotFound &) {
        ctx_.messages->warning(QStringLiteral("O pedido não foi encontrado, ele pode ter sido apagado em outro computador."));
        return false;
    } catch (const data::DbError &e) {
        ctx_.messages->error(failure(e));
        return false;
    }
    return true;
}

std::optional<Order> OrderLogic::load(qint64 id)
{
    // Returns nullopt both when there is no such order for this company and on a database error.
    // Only the error shows a message.
    try {
        data::Transaction t(*ctx_.registry);
        data::Query q(t, QStringLiteral("SELECT * FROM Pedido WHERE tbp_id = :tbp_id AND tbp_cnpj_empresa = :tbp_cnpj_empresa"),
                      QStringLiteral("pedido"));
        q.bind(QStringLiteral("tbp_id"), id).bind(QStringLiteral("tbp_cnpj_empresa"), ctx_.session.companyCnpj.trimmed()).exec();
        std::optional<Order> out;
        if (q.next()) {
            Order o;
            o.id = id;
            o.registered = q.dateTime(QStringLiteral("tbp_data"));
            o.name = q.text(QStringLiteral("tbp_nome"));
            o.phone = q.text(QStringLiteral("tbp_telefone"));
            o.email = q.text(QStringLiteral("tbp_email"));
            o.notes = q.text(QStringLiteral("tbp_observacao"));
            o.wanted = q.text(QStringLiteral("tbp_procura"));
            o.offered = q.text(QStringLiteral("tbp_oferta"));
            // Stored amounts go back into box text through formatMoney. NULL becomes an empty box,
            // the same case that amount reads as no amount.
            o.wantedValue = q.isNull(QStringLiteral("tbp_procura_vlr")) ? QString() : formatMoney(q.money(QStringLiteral("tbp_procura_vlr")));
            o.offeredValue = q.isNull(QStringLiteral("tbp_oferta_vlr")) ? QString() : formatMoney(q.money(QStringLiteral("tbp_oferta_vlr")));
            o.closed = q.text(QStringLiteral("tbp_finaliza")) == QStringLiteral("S");
            o.reason = q.text(QStringLiteral("tbp_motivo"));
            o.putOnOffer = q.text(QStringLiteral("tbp_por_oferta")) == QStringLiteral("S");
            o.status = q.text(QStringLiteral("tbp_status"));
            out = o;
        }
        t.commit();
        return out;
    } catch (const data::DbError &e) {
        ctx_.messages->error(failure(e));
        return std::nullopt;
    }
}

bool OrderLogic::remove(qint64 id)
{
    try {
        data::Transaction t(*ctx_.registry);
        data::Query q(t, QStringLiteral("DELETE FROM Pedido WHERE tbp_id = :tbp_id AND tbp_cnpj_empresa = :tbp_cnpj_empresa"),
                      QStringLiteral("apaga pedido"));
        q.bind(QStringLiteral("tbp_id"), id).bind(QStringLiteral("tbp_cnpj_empresa"), ctx_.session.companyCnpj.trimmed()).exec();
        t.commit();
    } catch (const data::DbError &e) {
        ctx_.messages->error(failure(e));
        return false;
    }
    // The success message is shown only after the commit. A database error shows the error message
    // instead.
    ctx_.messages->info(QStringLiteral("Pedido apagado com sucesso !"));
    return true;
}

std::optional<QList<OrderRow>> OrderLogic::list(OrderKind kind, const QString &vehicle, const QString &maxValue)
{
    // The kind chooses which pair of columns is searched and shown. Only open orders (tbp_finaliza
    // 'N') are listed.
    const bool wanted = kind == OrderKind::Wanted;
    const QString vehicleColumn = wanted ? QStringLiteral("tbp_procura") : QStringLiteral("tbp_oferta");
    const QString valueColumn = wanted ? QStringLiteral("tbp_procura_vlr") : QStringLiteral("tbp_oferta_vlr");
    std::optional<Money> limit;
    // A blank maximum means no limit. A maximum that cannot be parsed warns before any query is
    // run.
    if (!maxValue.trimmed().isEmpty()) {
        limit = parseMoneyText(maxValue.trimmed());
        if (!limit) {
            ctx_.messages->warning(QStringLiteral("Valor inválido !"));
            return std::nullopt;
        }
    }
    QList<OrderRow> out;
    try {
        data::Transaction t(*ctx_.registry);
        // the column names come from the two lists above, never from input
        QString sql = QStringLiteral("SELECT tbp_id, tbp_cnpj_empresa, tbp_data, tbp_nome, tbp_telefone, %1, %2, tbp_finaliza, "
                                     "tbp_status FROM Pedido WHERE tbp_cnpj_empresa = :tbp_cnpj_empresa AND tbp_finaliza = 'N' ")
                          .arg(vehicleColumn, valueColumn);
        // An offer is listed only when it is marked to be put on offer (tbp_por_oferta 'S').
        // Wishes have no such filter.
        if (!wanted) sql += QStringLiteral("AND tbp_por_oferta = 'S' ");
        // a wish without this kind of vehicle holds empty text, which is not listed
        sql += QStringLiteral("AND %1 is not null AND %1 <> '' ").arg(vehicleColumn);
        const QString text = vehicle.trimmed();
        // The typed vehicle becomes a contains pattern through likeContains, followed by the
        // escape clause that this backend's LIKE needs.
        if (!text.isEmpty())
            sql += QStringLiteral(" AND %1 like :veiculo").arg(vehicleColumn) + data::likeEscapeClause(ctx_.registry->backend());
        // The limit is inclusive. When a limit is given, a row with a NULL value fails the SQL
        // comparison and is left out.
        if (limit) sql += QStringLiteral(" AND %1 <= :valor").arg(valueColumn);
        sql += QStringLiteral(" ORDER BY tbp_id");
        data::Query q(t, sql, QStringLiteral("lista de pedidos"));
        q.bind(QStringLiteral("tbp_cnpj_empresa"), ctx_.session.companyCnpj.trimmed());
        if (!text.isEmpty()) q.bind(QStringLiteral("veiculo"), data::likeContains(text));
        if (limit) q.bind(QStringLiteral("valor"), *limit);
        q.exec();
        while (q.next()) {
            OrderRow r;
            r.id = q.integer(QStringLiteral("tbp_id"));
            r.registered = registeredText(q.dateTime(QStringLiteral("tbp_data")));
            r.name = q.text(QStringLiteral("tbp_nome"));
            r.phone = q.text(QStringLiteral("tbp_telefone"));
            r.vehicle = q.text(vehicleColumn);
            r.value = q.isNull(valueColumn) ? QString() : formatMoney(q.money(valueColumn));
            r.status = q.text(QStringLiteral("tbp_status"));
            out.append(r);
        }
        t.commit();
    } catch (const data::DbError &e) {
        ctx_.messages->error(failure(e));
        return std::nullopt;
    }
    return out;
}

bool OrderLogic::schedule(OrderKind kind, const std::optional<OrderRow> &row, const QDate &agenda)
{
    // A row must be selected before a contact can be scheduled.
    if (!row) {
        ctx_.messages->warning(QStringLiteral("Favor clicar na linha do cliente !"));
        return false;
    }
    const QString prefix = kind == OrderKind::Wanted ? QStringLiteral("Cliente PROCURA: ") : QStringLiteral("Cliente OFERTA: ");
    NewContact c;
    c.origin = kOriginOrder;
    c.name = row->name;
    c.phone1 = row->phone;
    // The description is the prefix, an extra space, the vehicle and the listed value text, for
    // example "Cliente PROCURA:  GOL: 25.000,00" with two spaces after the colon. The contact also
    // keeps the order's id.
    c.description = prefix + u' ' + row->vehicle + QStringLiteral(": ") + row->value;
    c.agenda = agenda;
    c.orderId = row->id;
    return scheduleContact(ctx_, c);
}

// For each open wish, finds the open offers whose offer text contains the wish's first word. The
// result lists each matched buyer line, then its offers, then a blank line; wishes without a match
// are skipped.
std::optional<QStringList> OrderLogic::crossMatch()
{
    QStringList lines;
    try {
        const QString cnpj = ctx_.session.companyCnpj.trimmed();
        data::Transaction t(*ctx_.registry);
        data::Query wishes(t,
                           QStringLiteral("select * from Pedido WHERE tbp_cnpj_empresa = :tbp_cnpj_empresa AND tbp_finaliza = "
                                          ":tbp_finaliza AND tbp_procura <> '' ORDER BY tbp_id"),
                           QStringLiteral("procuras"));
        wishes.bind(QStringLiteral("tbp_cnpj_empresa"), cnpj).bind(QStringLiteral("tbp_finaliza"), QStringLiteral("N")).exec();
        struct Wish {
            QString name, phone, wanted;
        };
        // The wishes are copied out in full before any offer query runs on the same transaction.
        QList<Wish> list;
        while (wishes.next())
            list.append({wishes.text(QStringLiteral("tbp_nome")), wishes.text(QStringLiteral("tbp_telefone")),
                         wishes.text(QStringLiteral("tbp_procura"))});
        // When there is no open wish, the method shows a message and returns nullopt, the same
        // result as an error. Wishes that exist but match nothing give an empty list instead.
        if (list.isEmpty()) {
            t.commit();
            ctx_.messages->info(QStringLiteral("Desculpe não encotrei nenhum registro na procura !"));
            return std::nullopt;
        }
        for (const Wish &w : list) {
            // Unlike list, this search does not require tbp_por_oferta = 'S'. Any open offer can
            // match, including the wishing order's own offer text.
            data::Query offers(t,
                               QStringLiteral("select * from Pedido WHERE tbp_oferta LIKE :oferta") +
                                   data::likeEscapeClause(ctx_.registry->backend()) +
                                   QStringLiteral(" AND tbp_cnpj_empresa = :tbp_cnpj_empresa AND tbp_finaliza = :tbp_finaliza "
                                                  "ORDER BY tbp_id"),
                               QStringLiteral("ofertas"));
            offers.bind(QStringLiteral("oferta"), data::likeContains(keyWord(w.wanted)))
                .bind(QStringLiteral("tbp_cnpj_empresa"), cnpj)
                .bind(QStringLiteral("tbp_finaliza"), QStringLiteral("N"))
                .exec();
            QStringList matches;
            while (offers.next())
                matches << QStringLiteral("---> Oferta: ") + offers.text(QStringLiteral("tbp_nome")) + QStringLiteral(" Fone: ") +
                               offers.text(QStringLiteral("tbp_telefone")) + QStringLiteral(" Veículo Ofertado: ") +
                               offers.text(QStringLiteral("tbp_oferta"));
            if (matches.isEmpty()) continue;
            lines << QStringLiteral("Suposto Comprador: ") + w.name + QStringLiteral(" Fone: ") + w.phone +
                         QStringLiteral(" Veículo Desejado: ") + w.wanted;
            lines << matches;
            lines << QString();
        }
        t.commit();
    } catch (const data::DbError &e) {
        ctx_.messages->error(failure(e));
        return std::nullopt;
    }
    return lines;
}

} // namespace zol::customers
