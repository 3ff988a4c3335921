/*
 * Stores and reads the follow-up contacts of the Contato table in the registry database, every
 * query and write filtered by the session company's CNPJ, and turns status counts into the bars of
 * the statistics printout. Each database function opens its own transaction, commits at the end
 * and, on a database error, shows a message and returns false or nullopt. readContact maps the
 * shared column list to a Contact for both the list and the record. The status constants tie the
 * counters, the row colours and the bars together, so a new status has to be handled in add,
 * contactColour and contactBars alike.
 */
#include "customers/contacts.h"

#include "data/database.h"
#include "data/row_checks.h"
#include "ui/app_context.h"

#include <cmath>

namespace zol::customers {

namespace {

// Shared by listContacts and loadContact, so readContact finds every column it reads in both
// queries.
const QString kColumns = QStringLiteral(
    "tct_id, tct_cnpj_empresa, tct_data_inicio, tct_data_agenda, tct_origem, tct_finaliza, tct_cod_cliente, "
    "tct_nome_cliente, tct_fone1, tct_fone2, tct_fone3, tct_descricao, tct_conversa, tct_status");

Contact readContact(const data::Query &q)
{
    Contact c;
    c.id = q.integer(QStringLiteral("tct_id"));
    c.start = q.date(QStringLiteral("tct_data_inicio"));
    c.agenda = q.date(QStringLiteral("tct_data_agenda"));
    c.origin = q.text(QStringLiteral("tct_origem"));
    // Anything other than exactly "N", an empty value included, counts as closed.
    c.closed = q.text(QStringLiteral("tct_finaliza")) != QStringLiteral("N");
    c.document = q.text(QStringLiteral("tct_cod_cliente"));
    c.name = q.text(QStringLiteral("tct_nome_cliente"));
    c.phone1 = q.text(QStringLiteral("tct_fone1"));
    c.phone2 = q.text(QStringLiteral("tct_fone2"));
    c.phone3 = q.text(QStringLiteral("tct_fone3"));
    c.description = q.text(QStringLiteral("tct_descricao"));
    c.log = q.text(QStringLiteral("tct_conversa"));
    c.status = q.text(QStringLiteral("tct_status"));
    return c;
}

QString dbFailure(const data::DbError &e)
{
    return QStringLiteral("Não foi possível acessar os contatos.\n") + e.text();
}

// Percent truncated to two decimals, with a decimal comma and no trailing
// zeros ("75", "33,33", "12,5").
QString percentText(double percent)
{
    // Truncates to whole hundredths; the 1e-9 nudge keeps a product that the double holds a hair
    // below a whole hundredth from losing it. Example: 33.3333 gives 3333, so "33" with rest 33
    // and text "33,33"; 12.5 gives 1250, rest 50, decimals "50" chopped to "5", text "12,5"; 75
    // gives rest 0 and just "75".
    const qint64 hundredths = qint64(std::floor(percent * 100 + 1e-9));
    QString text = QString::number(hundredths / 100);
    const int rest = int(hundredths % 100);
    if (rest != 0) {
        // The rest is padded to two digits so 5 hundredths reads ",05" and not ",5".
        QString decimals = QStringLiteral("%1").arg(rest, 2, 10, QLatin1Char('0'));
        while (decimals.endsWith(u'0')) decimals.chop(1);
        text += u',' + decimals;
    }
    return text;
}

} // namespace

QStringList contactStatuses() { return {kStatusNegotiating, kStatusNotApproved, kStatusSold, kStatusLost}; }

void ContactCounts::add(const QString &status)
{
    // The comparison is exact; any other text, the empty pending status included, falls to
    // pending, so on a fresh object total() equals the number of add calls.
    if (status == kStatusNegotiating) ++negotiating;
    else if (status == kStatusNotApproved) ++notApproved;
    else if (status == kStatusSold) ++sold;
    else if (status == kStatusLost) ++lost;
    else ++pending;
}

QColor contactColour(const QString &status)
{
    if (status == kStatusNegotiating) return QColor(50, 205, 50);
    if (status == kStatusSold) return QColor(32, 165, 218);
    if (status == kStatusLost) return QColor(192, 192, 192);
    if (status == kStatusNotApproved) return QColor(255, 191, 0);
    // A default QColor is invalid, which the caller takes as the window colour.
    return {};
}

bool scheduleContact(ui::AppContext &ctx, const NewContact &contact)
{
    // One trimmed CNPJ serves the duplicate checks and the insert, so both see the same key.
    const QString cnpj = ctx.session.companyCnpj.trimmed();
    try {
        data::Transaction t(*ctx.registry);
        // Orders are matched by their first phone, since they carry no customer document; the
        // other origins by document and origin.
        if (contact.origin == kOriginOrder) {
            data::Query q(t,
                          QStringLiteral("SELECT tct_id FROM Contato WHERE tct_cnpj_empresa = :tct_cnpj_empresa AND "
                                         "tct_origem = :tct_origem AND tct_fone1 = :tct_fone1"),
                          QStringLiteral("contatos do telefone"));
            q.bind(QStringLiteral("tct_cnpj_empresa"), cnpj)
                .bind(QStringLiteral("tct_origem"), contact.origin)
                .bind(QStringLiteral("tct_fone1"), contact.phone1)
                .exec();
            // Rows are counted one by one; two existing order contacts for this phone already
            // block a third.
            int found = 0;
            while (q.next()) ++found;
            if (found >= 2) {
                ctx.messages->warning(QStringLiteral("Já existe 2 contato agendado para este cliente, verifique !"));
                return false;
            }
        } else {
            data::Query q(t,
                          QStringLiteral("SELECT tct_cod_cliente FROM Contato WHERE tct_cnpj_empresa = :tct_cnpj_empresa AND "
                                         "tct_cod_cliente = :tct_cod_cliente AND tct_origem = :tct_origem"),
                          QStringLiteral("contato do cliente"));
            q.bind(QStringLiteral("tct_cnpj_empresa"), cnpj)
                .bind(QStringLiteral("tct_cod_cliente"), contact.document)
                .bind(QStringLiteral("tct_origem"), contact.origin)
                .exec();
            // A single existing row, open or closed, is enough to refuse.
            if (q.next()) {
                ctx.messages->warning(QStringLiteral("Já existe contato agendado para este cliente !"));
                return false;
            }
        }
        data::Query insert(t,
                           QStringLiteral("INSERT INTO Contato (tct_cnpj_empresa, tct_data_inicio, tct_data_agenda, tct_origem, "
                                          "tct_cod_cliente, tct_nome_cliente, tct_fone1, tct_fone2, tct_fone3, tct_descricao) "
                                          "VALUES (:tct_cnpj_empresa, :tct_data_inicio, :tct_data_agenda, :tct_origem, "
                                          ":tct_cod_cliente, :tct_nome_cliente, :tct_fone1, :tct_fone2, :tct_fone3, "
                                          ":tct_descricao)"),
                           QStringLiteral("agenda contato"));
        insert.bind(QStringLiteral("tct_cnpj_empresa"), cnpj)
            .bind(QStringLiteral("tct_data_inicio"), ctx.clock->today())
            .bind(QStringLiteral("tct_data_agenda"), contact.agenda)
            .bind(QStringLiteral("tct_origem"), contact.origin)
            .bind(QStringLiteral("tct_cod_cliente"), contact.document)
            .bind(QStringLiteral("tct_nome_cliente"), contact.name)
            .bind(QStringLiteral("tct_fone1"), contact.phone1)
            .bind(QStringLiteral("tct_fone2"), contact.phone2)
            .bind(QStringLiteral("tct_fone3"), contact.phone3)
            .bind(QStringLiteral("tct_descricao"), contact.description)
            .exec();
        // The order is marked in the same transaction as the insert; if no order row matches,
        // expectOneRow raises RowNotFound, the commit is skipped and the warning below replaces
        // the success message.
        if (contact.orderId) {
            data::Query mark(t,
                             QStringLiteral("update Pedido Set tbp_status = :tbp_status WHERE tbp_cnpj_empresa = "
                                            ":tbp_cnpj_empresa AND tbp_id = :tbp_id"),
                             QStringLiteral("pedido agendado"));
            mark.bind(QStringLiteral("tbp_status"), QStringLiteral("AGENDADO"))
                .bind(QStringLiteral("tbp_cnpj_empresa"), cnpj)
                .bind(QStringLiteral("tbp_id"), *contact.orderId)
                .exec();
            data::expectOneRow(mark);
        }
        t.commit();
    } catch (const data::RowNotFound &) {
        ctx.messages->warning(QStringLiteral("O pedido não foi encontrado, ele pode ter sido apagado em outro computador."));
        return false;
    } catch (const data::DbError &e) {
        ctx.messages->error(dbFailure(e));
        return false;
    }
    // Reached only after the commit, so the success message never follows a failed write.
    ctx.messages->info(QStringLiteral("Contato agendado com sucesso !"));
    return true;
}

std::optional<QList<Contact>> listContacts(ui::AppContext &ctx, const QDate &from, const QDate &to, bool closed,
                                           const QString &status)
{
    QList<Contact> out;
    try {
        data::Transaction t(*ctx.registry);
        QString sql = QStringLiteral("SELECT ") + kColumns +
                      QStringLiteral(" FROM Contato WHERE tct_cnpj_empresa = :tct_cnpj_empresa AND tct_finaliza = :pfinaliza "
                                     "AND tct_data_agenda BETWEEN :dataini AND :datafim");
        // The clause and its bind further down use the same test, so the placeholder exists
        // exactly when its value is bound.
        if (!status.isEmpty()) sql += QStringLiteral(" AND (tct_status = :tct_status)");
        sql += QStringLiteral(" ORDER BY tct_data_agenda, tct_id");
        data::Query q(t, sql, QStringLiteral("lista de contatos"));
        q.bind(QStringLiteral("tct_cnpj_empresa"), ctx.session.companyCnpj.trimmed())
            .bind(QStringLiteral("pfinaliza"), closed ? QStringLiteral("S") : QStringLiteral("N"))
            .bind(QStringLiteral("dataini"), from)
            .bind(QStringLiteral("datafim"), to);
        if (!status.isEmpty()) q.bind(QStringLiteral("tct_status"), status);
        q.exec();
        while (q.next()) out.append(readContact(q));
        t.commit();
    } catch (const data::DbError &e) {
        ctx.messages->error(dbFailure(e));
        return std::nullopt;
    }
    return out;
}

std::optional<Contact> loadContact(ui::AppContext &ctx, qint64 id)
{
    try {
        data::Transaction t(*ctx.registry);
        data::Query q(t,
                      QStringLiteral("SELECT ") + kColumns +
                          QStringLiteral(" FROM Contato WHERE tct_id = :tct_id AND tct_cnpj_empresa = :tct_cnpj_empresa"),
                      QStringLiteral("contato"));
        q.bind(QStringLiteral("tct_id"), id).bind(QStringLiteral("tct_cnpj_empresa"), ctx.session.companyCnpj.trimmed()).exec();
        // Stays empty when no row has this id for the company; the caller can tell that apart from
        // a read error only by the error message shown.
        std::optional<Contact> c;
        if (q.next()) c = readContact(q);
        t.commit();
        return c;
    } catch (const data::DbError &e) {
        ctx.messages->error(dbFailure(e));
        return std::nullopt;
    }
}

bool saveContact(ui::AppContext &ctx, const Contact &c)
{
    try {
        data::Transaction t(*ctx.registry);
        data::Query q(t,
                      QStringLiteral("UPDATE Contato SET tct_data_agenda = :tct_data_agenda, tct_finaliza = :tct_finaliza, "
                                     "tct_fone1 = :tct_fone1, tct_fone2 = :tct_fone2, tct_fone3 = :tct_fone3, "
                                     "tct_descricao = :tct_descricao, tct_conversa = :tct_conversa, tct_status = :tct_status "
                                     "WHERE tct_id = :tct_id AND tct_cnpj_empresa = :tct_cnpj_empresa"),
                      QStringLiteral("grava contato"));
        q.bind(QStringLiteral("tct_data_agenda"), c.agenda)
            .bind(QStringLiteral("tct_finaliza"), c.closed ? QStringLiteral("S") : QStringLiteral("N"))
            .bind(QStringLiteral("tct_fone1"), c.phone1)
            .bind(QStringLiteral("tct_fone2"), c.phone2)
            .bind(QStringLiteral("tct_fone3"), c.phone3)
            .bind(QStringLiteral("tct_descricao"), c.description)
            .bind(QStringLiteral("tct_conversa"), c.log)
            .bind(QStringLiteral("tct_status"), c.status)
            .bind(QStringLiteral("tct_id"), c.id)
            .bind(QStringLiteral("tct_cnpj_empresa"), ctx.session.companyCnpj.trimmed())
            .exec();
        // An update that touches no row means the contact is gone or belongs to another company;
        // RowNotFound skips the commit and leads to the warning below.
        data::expectOneRow(q);
        t.commit();
    } catch (const data::RowNotFound &) {
        ctx.messages->warning(QStringLiteral("O contato não foi encontrado, ele pode ter sido apagado em outro computador."));
        return false;
    } catch (const data::DbError &e) {
        ctx.messages->error(dbFailure(e));
        return false;
    }
    return true;
}

bool deleteContact(ui::AppContext &ctx, qint64 id)
{
    try {
        data::Transaction t(*ctx.registry);
        // No row check here: an id already deleted still returns true.
        data::Query q(t, QStringLiteral("DELETE FROM Contato WHERE tct_id = :tct_id AND tct_cnpj_empresa = :tct_cnpj_empresa"),
                      QStringLiteral("apaga contato"));
        q.bind(QStringLiteral("tct_id"), id).bind(QStringLiteral("tct_cnpj_empresa"), ctx.session.companyCnpj.trimmed()).exec();
        t.commit();
    } catch (const data::DbError &e) {
        ctx.messages->error(dbFailure(e));
        return false;
    }
    return true;
}

QString appendToLog(const QString &log, const QDate &today, const QString &text)
{
    // The text is trimmed but the log is not, so a log ending in its own line break gets an empty
    // line before the new entry.
    const QString entry = today.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(": ") + text.trimmed();
    if (log.isEmpty()) return entry;
    return log + u'\n' + entry;
}

QList<ContactBar> contactBars(const ContactCounts &counts)
{
    // The five bars in printout order; pending carries an empty status so contactColour yields the
    // invalid colour for it.
    const struct {
        const char16_t *caption;
        int count;
        QString status;
    } parts[] = {
        {u" Pendente: ", counts.pending, QString()},
        {u" Em Negociação: ", counts.negotiating, kStatusNegotiating},
        {u" Não Aprovado: ", counts.notApproved, kStatusNotApproved},
        {u" Venda Concluída: ", counts.sold, kStatusSold},
        {u" Venda Perdida: ", counts.lost, kStatusLost},
    };
    const int total = counts.total();
    QList<ContactBar> bars;
    for (const auto &p : parts) {
        ContactBar b;
        b.caption = QString::fromUtf16(p.caption);
        b.count = p.count;
        // A zero total gives 0 for every bar instead of dividing by zero.
        b.percent = total == 0 ? 0.0 : double(p.count) / double(total) * 100.0;
        // Example: 1 of 3 contacts pending gives 33.33...%, label "1 Pendente:  = 33,33%", the
        // caption bringing its own spaces.
        b.label = QString::number(b.count) + b.caption + QStringLiteral(" = ") + percentText(b.percent) + u'%';
        // The height rounds while the label truncates: 2 of 3 gives 66.67, so height 67 and top
        // 33, but the label reads "66,66%".
        b.height = int(std::lround(b.percent));
        b.top = 100 - b.height;
        b.colour = contactColour(p.status);
        bars.append(b);
    }
    return bars;
}

} // namespace zol::customers
