/*
 * Carries out the follow-up operations on an issued NF-e (cancellation, correction letter, key
 * query and voiding of a number range) by calling the web-service component that makeUtil_ builds
 * for each call, then writing the result into the store. Free helpers parse event XML, check
 * whether a cancellation may go ahead, create the kept-event tables on older stores and turn kept
 * rows into export files. cancel drives the main path: for an invoice sent without an answer it
 * first asks SEFAZ through lookUp, then runs cancelChecks, then cancels locally or sends the
 * cancel event and, once it is accepted, calls markCancelled. A cancellation found at SEFAZ (573
 * on re-send, 101 on query) is written through recordFromQuery, and every kept event row goes
 * through keepEvent.
 */
#include "fiscal/nfe_events.h"

#include "data/database.h"
#include "data/row_checks.h"
#include "data/schema_upgrade.h"
#include "nfe/nfe_proc.h"
#include "nfe/nfe_util.h"
#include "ui/app_context.h"

#include <QtCore/QHash>
#include <QtCore/QRegularExpression>
#include <QtCore/QXmlStreamReader>

namespace zol::fiscal {

using data::Query;
using data::Transaction;

namespace {

// lookUp, cancel and sendCorrection pass kState and kVersion to the component; query and
// voidNumbers take their web service and version from the caller.
const QString kState = QStringLiteral("SP");
const QString kVersion = QStringLiteral("4.00");
// recordFromQuery compares each returned event's tpEvento with this value to pick the cancellation
// out of the events a query sends back.
const QString kCancelType = QStringLiteral("110111");

// Shown when SEFAZ has already accepted the cancellation but markCancelled could not write it (in
// cancel and recordFromQuery), so the store and SEFAZ now disagree.
const QString kNotRecorded =
    QStringLiteral("A SEFAZ homologou o cancelamento, mas ele não foi gravado: exporte o processo e tente de novo !");
// markCancelled's failure text for any database error after the balance step; cancel compares
// against it so the same text is not shown twice.
const QString kCancelFailed =
    QStringLiteral("A Nota Fiscal NÃO foi cancelada, ocorreu uma falha no cancelamento, informe o Varno !");

bool cancelAccepted(int status)
{
    // The statuses cancel treats as an accepted cancellation event; any other status goes to the
    // 573 path or to showRefusal.
    return status == 101 || status == 135 || status == 151 || status == 155;
}

bool eventRegistered(int status)
{
    // query keeps only events whose reply cStat is one of these. 135 and 155 also pass
    // recordFromQuery's check, so a 136 event is kept but never recorded as a cancellation.
    return status == 135 || status == 136 || status == 155;
}

int environmentOf(const Invoice &invoice)
{
    // Non-numeric or blank text gives 0 from toInt. Only a stored 1 or 2 is used; "2" gives 2,
    // while "", "0" or "3" all fall back to 1.
    const int stored = invoice.environment.trimmed().toInt();
    return stored == 1 || stored == 2 ? stored : 1;
}

QString cancelMessage(const EventCall &c)
{
    // Reads call.protocol and call.dateTime, so callers fill those before building the message
    // (recordFromQuery copies them from the event first).
    return c.msgResultado + QStringLiteral("\r\rNúmero do Protocolo de homologação do cancelamento: ") + c.protocol +
           QStringLiteral("\r\rData e Hora de homologação do cancelamento: ") + c.dateTime;
}

} // namespace

QString eventDateTimeText(const QDateTime &moment)
{
    // The date as yyyy-MM-dd, two spaces, then hh:mm:ss in the moment's own time spec; cancel
    // passes the clock's now() through this as the event date-time.
    return moment.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("  ") + moment.toString(QStringLiteral("hh:mm:ss"));
}

QStringList brazilianStates()
{
    // 27 codes in alphabetical order, returned as a new list on each call.
    return {QStringLiteral("AC"), QStringLiteral("AL"), QStringLiteral("AM"), QStringLiteral("AP"), QStringLiteral("BA"),
            QStringLiteral("CE"), QStringLiteral("DF"), QStringLiteral("ES"), QStringLiteral("GO"), QStringLiteral("MA"),
            QStringLiteral("MG"), QStringLiteral("MS"), QStringLiteral("MT"), QStringLiteral("PA"), QStringLiteral("PB"),
            QStringLiteral("PE"), QStringLiteral("PI"), QStringLiteral("PR"), QStringLiteral("RJ"), QStringLiteral("RN"),
            QStringLiteral("RO"), QStringLiteral("RR"), QStringLiteral("RS"), QStringLiteral("SC"), QStringLiteral("SE"),
            QStringLiteral("SP"), QStringLiteral("TO")};
}

QString ibgeStateCode(const QString &state)
{
    // Function-local static, built once on the first call and shared by later calls.
    static const QHash<QString, QString> codes = {
        {QStringLiteral("RO"), QStringLiteral("11")}, {QStringLiteral("AC"), QStringLiteral("12")},
        {QStringLiteral("AM"), QStringLiteral("13")}, {QStringLiteral("RR"), QStringLiteral("14")},
        {QStringLiteral("PA"), QStringLiteral("15")}, {QStringLiteral("AP"), QStringLiteral("16")},
        {QStringLiteral("TO"), QStringLiteral("17")}, {QStringLiteral("MA"), QStringLiteral("21")},
        {QStringLiteral("PI"), QStringLiteral("22")}, {QStringLiteral("CE"), QStringLiteral("23")},
        {QStringLiteral("RN"), QStringLiteral("24")}, {QStringLiteral("PB"), QStringLiteral("25")},
        {QStringLiteral("PE"), QStringLiteral("26")}, {QStringLiteral("AL"), QStringLiteral("27")},
        {QStringLiteral("SE"), QStringLiteral("28")}, {QStringLiteral("BA"), QStringLiteral("29")},
        {QStringLiteral("MG"), QStringLiteral("31")}, {QStringLiteral("ES"), QStringLiteral("32")},
        {QStringLiteral("RJ"), QStringLiteral("33")}, {QStringLiteral("SP"), QStringLiteral("35")},
        {QStringLiteral("PR"), QStringLiteral("41")}, {QStringLiteral("SC"), QStringLiteral("42")},
        {QStringLiteral("RS"), QStringLiteral("43")}, {QStringLiteral("MS"), QStringLiteral("50")},
        {QStringLiteral("MT"), QStringLiteral("51")}, {QStringLiteral("GO"), QStringLiteral("52")},
        {QStringLiteral("DF"), QStringLiteral("53")}};
    // The state is trimmed and upper-cased, so " sp" gives "35". An unknown state gives an empty
    // QString (QHash::value's default), which voidNumbers passes on unchanged.
    return codes.value(state.trimmed().toUpper());
}

bool wasTransmitted(const Invoice &invoice)
{
    // Blank or whitespace-only receipt and protocol count as not transmitted. lookUp may fill the
    // protocol, so cancel's two calls of this on the same invoice can return different answers.
    return !invoice.batchReceipt.trimmed().isEmpty() || !invoice.protocol.trimmed().isEmpty();
}

std::optional<QString> cancelChecks(Transaction &t, const Invoice &inv, const QDate &today)
{
    // The exit date is the movement date when it is valid, otherwise the emission date.
    const QDate exit = inv.movementDate.isValid() ? inv.movementDate : inv.emissionDate;
    if (wasTransmitted(inv)) {
        // Transmitted: refused only once today is more than 7 days past the exit date. With an
        // exit on day 1, day 8 still passes and day 9 is refused. An invalid exit date never
        // refuses here.
        if (exit.isValid() && today > exit.addDays(7))
            return QStringLiteral("Prazo para cancelamento da NF-e é de 7 dias \rapós sua confirmação, sendo assim o prazo \r"
                                  "para cancelar esta nota expirou !");
    } else {
        // Never transmitted: the exit date must fall in today's year, then in today's month. An
        // invalid date is refused with the year message.
        if (!exit.isValid() || exit.year() != today.year())
            return QStringLiteral("Esta Nota Fiscal não pode ser cancelada, esta fora do ano de vigência !");
        if (exit.month() != today.month())
            return QStringLiteral("Esta Nota Fiscal não pode ser cancelada, esta fora do mês de vigência !");
    }
    // For an entry invoice with an id, any balance row naming a non-blank exit note refuses; rows
    // with a blank TBN_ID_NFS are ignored. markCancelled repeats this check inside its writing
    // transaction.
    if (inv.isEntry() && inv.id) {
        Query q(t, QStringLiteral("select TBN_ID_NFS from BALANCO_NOTA_FISCAL where TBN_ID_NFE = :id"),
                QStringLiteral("saída dependente da nota de entrada"));
        q.bind(QStringLiteral("id"), QString::number(*inv.id)).exec();
        while (q.next())
            if (!q.text(QStringLiteral("TBN_ID_NFS")).trimmed().isEmpty())
                return QStringLiteral("Esta Nota Fiscal não pode ser cancelada, há uma Nota Fiscal de Saída com dependência !");
    }
    // The date checks run before the dependency check, so when several apply the date message is
    // the one returned.
    return std::nullopt;
}

EventXml readEventXml(const QString &xml)
{
    // Reads the XML in one streaming pass. Request values (Id, tpEvento, chNFe, nSeqEvento, xJust)
    // keep their first occurrence; reply values (cStat, nProt, date) keep the last one seen inside
    // retEvento/retInutNFe.
    EventXml e;
    QXmlStreamReader r(xml);
    bool inReply = false;   // inside retEvento / retInutNFe: the authoriser's values
    while (!r.atEnd()) {
        r.readNext();
        // Checked before the start-element filter so the flag drops on leaving the reply; an
        // infEvento after the reply is then read as request data again.
        if (r.isEndElement() && (r.name() == u"retEvento" || r.name() == u"retInutNFe")) inReply = false;
        if (!r.isStartElement()) continue;
        const auto name = r.name();
        // The reply wrapper element itself holds nothing read here, so the loop moves on to its
        // children.
        if (name == u"retEvento" || name == u"retInutNFe") {
            inReply = true;
            continue;
        }
        // The Id comes only from the request's infEvento/infInut, first one only. The reply's own
        // infEvento is inside retEvento, so inReply skips its Id.
        if (!inReply && (name == u"infEvento" || name == u"infInut") && e.id.isEmpty())
            e.id = r.attributes().value(QStringLiteral("Id")).toString();
        // tpEvento, chNFe and nSeqEvento are first-wins whether or not inReply is set. A request's
        // values win in a procEventoNFe, and a lone retEvento supplies its own. A sequence read as
        // 0 leaves the slot open for a later value.
        if (name == u"tpEvento" && e.type.isEmpty()) e.type = r.readElementText();
        else if (name == u"chNFe" && e.key.isEmpty()) e.key = r.readElementText();
        else if (name == u"nSeqEvento" && !e.sequence) e.sequence = r.readElementText().toInt();
        else if (inReply && name == u"cStat") e.status = r.readElementText().toInt();
        else if (inReply && name == u"nProt") e.protocol = r.readElementText();
        else if (inReply && (name == u"dhRegEvento" || name == u"dhRecbto")) e.registered = r.readElementText();
        else if (!inReply && name == u"xJust" && e.reason.isEmpty()) e.reason = r.readElementText();
    }
    // QXmlStreamReader::atEnd also turns true on a parse error, so malformed XML returns whatever
    // was read so far and reports no error.
    return e;
}

QList<std::pair<QString, QByteArray>> keptEventFiles(Transaction &t, const QString &key)
{
    // Rows come ordered by type, then sequence, so the files of one key are listed by event kind
    // and then in sequence order.
    Query q(t, QStringLiteral("select TNE_TIPO, TNE_SEQUENCIA, TNE_XML from NFE_EVENTO where TNE_CHAVE = :chave "
                              "order by TNE_TIPO, TNE_SEQUENCIA"),
            QStringLiteral("eventos da NF-e para exportar"));
    // The key is trimmed both for the lookup and in the file names.
    q.bind(QStringLiteral("chave"), key.trimmed()).exec();
    QList<std::pair<QString, QByteArray>> out;
    // Example: key K, type 110111, sequence 1 gives "K-110111-01-procEventoNFe.xml".
    // rightJustified never truncates, so a sequence of 100 stays "100".
    while (q.next())
        out.append({key.trimmed() + u'-' + q.text(QStringLiteral("TNE_TIPO")).trimmed() + u'-' +
                        QString::number(q.integer(QStringLiteral("TNE_SEQUENCIA"))).rightJustified(2, u'0') +
                        QStringLiteral("-procEventoNFe.xml"),
                    q.text(QStringLiteral("TNE_XML")).toUtf8()});
    return out;
}

QList<std::pair<QString, QByteArray>> keptVoidingFiles(Transaction &t, const QDate &from, const QDate &to)
{
    // TNI_DATA keeps the receipt's date-time as SEFAZ wrote it (yyyy-MM-ddThh:mm:ss-03:00):
    // whole days compare as text
    Query q(t, QStringLiteral("select TNI_ID, TNI_XML from NFE_INUTILIZACAO where TNI_DATA >= :de and TNI_DATA < :ate "
                              "order by TNI_DATA, TNI_ID"),
            QStringLiteral("inutilizações para exportar"));
    // The upper bound is the day after `to`, exclusive. A stored "yyyy-MM-ddThh:mm:ss…" text on
    // day `to` still sorts below the next day's "yyyy-MM-dd", so the whole last day is included.
    q.bind(QStringLiteral("de"), from.toString(QStringLiteral("yyyy-MM-dd")))
        .bind(QStringLiteral("ate"), to.addDays(1).toString(QStringLiteral("yyyy-MM-dd")))
        .exec();
    QList<std::pair<QString, QByteArray>> out;
    while (q.next()) {
        // Rows are read in receipt-date order, then by Id.
        QString id = q.text(QStringLiteral("TNI_ID")).trimmed();
        id.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")));   // a file name, whatever was stored
        out.append({id + QStringLiteral("-procInutNFe.xml"), q.text(QStringLiteral("TNI_XML")).toUtf8()});
    }
    return out;
}

void ensureEventTables(data::Database &store)
{
    // Both tables are created only when missing. storedEvents, markCancelled, sendCorrection,
    // query and voidNumbers call this before touching them; keptEventFiles and keptVoidingFiles do
    // not.
    data::createTableIfMissing(store, QStringLiteral("NFE_EVENTO"),
                               {QStringLiteral("TNE_ID_EVENTO VARCHAR(60) NOT NULL PRIMARY KEY"),
                                QStringLiteral("TNE_TNF_ID SMALLINT"), QStringLiteral("TNE_CHAVE VARCHAR(44)"),
                                QStringLiteral("TNE_TIPO VARCHAR(6)"), QStringLiteral("TNE_SEQUENCIA SMALLINT"),
                                QStringLiteral("TNE_PROTOCOLO VARCHAR(20)"), QStringLiteral("TNE_DATA VARCHAR(30)"),
                                QStringLiteral("TNE_XML BLOB SUB_TYPE TEXT")},
                               QStringLiteral("TNE_CHAVE"));
    // These column widths are the lengths that voidNumbers truncates its values to (50, 14, 2, 3,
    // 2, 20, 30).
    data::createTableIfMissing(store, QStringLiteral("NFE_INUTILIZACAO"),
                               {QStringLiteral("TNI_ID VARCHAR(50) NOT NULL PRIMARY KEY"),
                                QStringLiteral("TNI_CNPJ VARCHAR(14)"), QStringLiteral("TNI_MODELO VARCHAR(2)"),
                                QStringLiteral("TNI_SERIE VARCHAR(3)"), QStringLiteral("TNI_ANO VARCHAR(2)"),
                                QStringLiteral("TNI_INICIAL INTEGER"), QStringLiteral("TNI_FINAL INTEGER"),
                                QStringLiteral("TNI_PROTOCOLO VARCHAR(20)"), QStringLiteral("TNI_DATA VARCHAR(30)"),
                                QStringLiteral("TNI_XML BLOB SUB_TYPE TEXT")});
}

namespace {

// A call SEFAZ did not accept: "Falha na chamada do WS..." when the call
// itself failed (1000 and above), otherwise the event's own rejection.
void showRefusal(ui::Messages &messages, EventCall &call, const QString &rejection)
{
    // The text is also stored in call.message, so the window can show the same refusal the message
    // box did.
    call.message = (call.status >= 1000 ? QStringLiteral("Falha na chamada do WS...\r\r") : rejection) + call.msgResultado;
    messages.error(call.message);
}

} // namespace

// ---------------------------------------------------------------- NfeEvents

NfeEvents::NfeEvents(ui::AppContext &ctx, UtilFactory makeUtil) : ctx_(ctx), rules_(ctx), makeUtil_(std::move(makeUtil)) {}

QString NfeEvents::certificateHolder()
{
    // readCompany runs on each call, and every SEFAZ call in this class passes the result as the
    // certificate to use.
    return readCompany(ctx_).certificateHolder.trimmed();
}

NfeEvents::Issuer NfeEvents::issuer()
{
    // With no company row matching the session CNPJ, all four fields come back empty.
    Issuer out;
    Transaction t(*ctx_.store);
    Query q(t, QStringLiteral("select TEP_CNPJ, TEP_MODELO_NF, TEP_SERIE_NF, TEP_UF from EMPRESA where TEP_CNPJ = :cnpj"),
            QStringLiteral("emitente da inutilização"));
    // Looks up the company of the current session by its CNPJ; the transaction is committed even
    // though it only reads.
    q.bind(QStringLiteral("cnpj"), ctx_.session.companyCnpj).exec();
    if (q.next()) {
        out.cnpj = q.text(QStringLiteral("TEP_CNPJ")).trimmed();
        out.model = q.text(QStringLiteral("TEP_MODELO_NF")).trimmed();
        out.series = q.text(QStringLiteral("TEP_SERIE_NF")).trimmed();
        out.state = q.text(QStringLiteral("TEP_UF")).trimmed().toUpper();
    }
    t.commit();
    return out;
}

std::optional<Invoice> NfeEvents::load(qint64 tnfId)
{
    // The id is narrowed to int for InvoiceRules::loadInvoice.
    return rules_.loadInvoice(int(tnfId));
}

void NfeEvents::keepEvent(Transaction &t, std::optional<qint64> tnfId, const QString &procEvento)
{
    // The caller owns the transaction and commits it; nothing is committed here.
    const EventXml e = readEventXml(procEvento);
    // Fallback Id when the XML carries none: "ID" + type + key + two-digit sequence; type 110111,
    // key K and sequence 1 give "ID110111K01".
    const QString id = e.id.isEmpty() ? QStringLiteral("ID") + e.type + e.key + QString::number(e.sequence).rightJustified(2, u'0')
                                      : e.id;
    // "update or insert … matching" overwrites a row with the same Id, so keeping an event again
    // (as a repeated query does) leaves one row per event.
    Query q(t, QStringLiteral("update or insert into NFE_EVENTO (TNE_ID_EVENTO, TNE_TNF_ID, TNE_CHAVE, TNE_TIPO, TNE_SEQUENCIA, "
                              "TNE_PROTOCOLO, TNE_DATA, TNE_XML) values (:id, :nf, :chave, :tipo, :seq, :prot, :data, :xml) "
                              "matching (TNE_ID_EVENTO)"),
            QStringLiteral("evento da NF-e"));
    // Text values are cut to their column widths from ensureEventTables. A missing invoice id is
    // stored as NULL, so the event can be found by key but not by storedEvents.
    q.bind(QStringLiteral("id"), id.left(60))
        .bind(QStringLiteral("nf"), tnfId ? QVariant(*tnfId) : QVariant())
        .bind(QStringLiteral("chave"), e.key.left(44))
        .bind(QStringLiteral("tipo"), e.type.left(6))
        .bind(QStringLiteral("seq"), e.sequence)
        .bind(QStringLiteral("prot"), e.protocol.left(20))
        .bind(QStringLiteral("data"), e.registered.left(30))
        .bind(QStringLiteral("xml"), procEvento)
        .exec();
}

QStringList NfeEvents::storedEvents(qint64 tnfId)
{
    // Creating the tables first makes an older store return an empty list instead of failing the
    // select.
    ensureEventTables(*ctx_.store);
    Transaction t(*ctx_.store);
    // TNE_DATA is the registration text from the reply, so ordering by it gives the oldest event
    // first; the event Id breaks ties.
    Query q(t, QStringLiteral("select TNE_XML from NFE_EVENTO where TNE_TNF_ID = :id order by TNE_DATA, TNE_ID_EVENTO"),
            QStringLiteral("eventos da NF-e"));
    q.bind(QStringLiteral("id"), tnfId).exec();
    QStringList out;
    while (q.next()) out << q.text(QStringLiteral("TNE_XML"));
    t.commit();
    return out;
}

bool NfeEvents::markCancelled(Invoice &inv, const QString &reason, const QString &protocol, const QString &dateTime,
                              const QString &eventXml, QString *failure, QStringList *balanceMessages)
{
    // Without an invoice id nothing is written and *failure is left untouched.
    if (!inv.id) return false;
    ensureEventTables(*ctx_.store);
    const bool entry = inv.isEntry();
    const QString id = QString::number(*inv.id);
    // Tracks which phase threw, so the catch can tell a balance-table error from a later one.
    bool balanceStep = true;
    try {
        Transaction t(*ctx_.store);
        // Entry: the dependency check runs again inside this transaction, and the return leaves
        // before commit. Only then are the entry's balance rows deleted.
        if (entry) {
            Query dep(t, QStringLiteral("select TBN_ID_NFS from BALANCO_NOTA_FISCAL where TBN_ID_NFE = :id"),
                      QStringLiteral("saída dependente da nota de entrada"));
            dep.bind(QStringLiteral("id"), id).exec();
            while (dep.next()) {
                if (!dep.text(QStringLiteral("TBN_ID_NFS")).trimmed().isEmpty()) {
                    *failure = QStringLiteral("Esta Nota Fiscal não pode ser cancelada, há uma Nota Fiscal de Saída com dependência !");
                    return false;
                }
            }
            Query del(t, QStringLiteral("delete from BALANCO_NOTA_FISCAL where TBN_ID_NFE = :id"),
                      QStringLiteral("estadia da nota de entrada cancelada"));
            del.bind(QStringLiteral("id"), id).exec();
        } else {
            // the stay is open again: the exit note's values leave it
            Query upd(t, QStringLiteral("update BALANCO_NOTA_FISCAL set TBN_ID_NFS = null, TBN_DATA_SAIDA = null, "
                                        "TBN_N_NOTA_SAIDA = null, TBN_ICMS_SAIDA = null, TBN_VLR_SAIDA = null, "
                                        "TBN_CFOP_S = null, TBN_CHAVE_NF_S = null where TBN_ID_NFS = :id"),
                      QStringLiteral("estadia da nota de saída cancelada"));
            upd.bind(QStringLiteral("id"), id).exec();
        }
        // From here on, any database error is reported as kCancelFailed.
        balanceStep = false;
        Query mark(t, QStringLiteral("update NOTA_FISCAL set TNF_CANCELADA = 'X', TNF_MOTIVO_CANCEL = :motivo, "
                                     "TNF_PROTOCOLO_CANCEL = :prot, TNF_DT_PROTOCOLO_CANCEL = :data where TNF_ID = :id"),
                   QStringLiteral("cancelamento da nota fiscal"));
        // The reason is cut to 230 characters, and the protocol and date to 50; inv.cancelReason
        // is cut the same way below so the in-memory invoice matches the row.
        mark.bind(QStringLiteral("motivo"), reason.left(230))
            .bind(QStringLiteral("prot"), protocol.left(50))
            .bind(QStringLiteral("data"), dateTime.left(50))
            .bind(QStringLiteral("id"), *inv.id)
            .exec();
        data::expectOneRow(mark);
        // the invoice's taxes leave the ficha's expenses: the same kind of
        // row with the opposite value, and the ficha's total again
        if (inv.status == QLatin1String("F")) {
            // Only for an invoice in status "F". The copy has its five tax amounts zeroed, while
            // taxesTotal() is taken from the untouched original.
            Invoice none = inv;
            none.icmsValue = none.pisValue = none.cofinsValue = none.socialContribution = none.incomeTax = Money();
            rules_.postTaxExpense(t, none, inv.taxesTotal());
        }
        // Local cancellations pass an empty XML, so they leave no event row.
        if (!eventXml.trimmed().isEmpty()) keepEvent(t, *inv.id, eventXml);
        t.commit();
    } catch (const data::DbError &) {
        *failure = !balanceStep ? kCancelFailed
                   : entry      ? QStringLiteral("Erro: Não foi possível excluir registro da Tabela Balanço, informe ao Varno !")
                                : QStringLiteral("Erro: Não foi possível alterar registro na Tabela Balanço, informe ao Varno !");
        return false;
    }
    // Balance messages are added only after the commit has succeeded.
    if (balanceMessages)
        *balanceMessages << (entry ? QStringLiteral("Registro excluído da Tabela Balanço com sucesso !")
                                   : QStringLiteral("Registro alterado na Tabela Balanço com sucesso !"));
    // The in-memory invoice changes only after a successful commit, so on any failure the caller's
    // invoice is left as it was.
    inv.cancelled = QStringLiteral("X");
    inv.cancelReason = reason.left(230);
    inv.cancelProtocol = protocol;
    inv.cancelProtocolDate = dateTime;
    return true;
}

NfeEvents::Lookup NfeEvents::lookUp(Invoice &inv, EventCall &call, QStringList &events)
{
    QString protocol, dateTime, xMotivo, protNFe;
    // The component returns the status and fills the out-parameters; events receives the event
    // XMLs SEFAZ returns with the key.
    call.status = makeUtil_()->consultaNF2G(kState, environmentOf(inv), certificateHolder(), kVersion, call.msgDados,
                                            call.msgRetWS, call.msgResultado, inv.accessKey.trimmed(), protocol, dateTime,
                                            xMotivo, protNFe, events);
    if (call.status >= 1000) {
        // A status of 1000 or more is shown as a failed call and stops the cancellation.
        ctx_.messages->error(QStringLiteral("Falha na chamada do WS...\r\r") + call.msgResultado);
        return Lookup::Stop;
    }
    // 217 lets cancel continue as a never-transmitted invoice. 101 has the caller look for the
    // cancellation among `events`.
    if (call.status == 217) return Lookup::Unknown;
    if (call.status == 101) return Lookup::Cancelled;
    if (call.status == 100 || call.status == 150) {
        // the lost answer's authorisation: kept before the cancellation
        QString error;
        // Joins the signed XML with the returned protNFe; on failure `error` holds the reason
        // shown below.
        const std::optional<QByteArray> proc = nfe::joinNfeProc(inv.signedXml.toUtf8(), protNFe.toUtf8(), &error);
        // Works on a copy so that inv changes only once the joined process has been saved.
        Invoice work = inv;
        if (proc) {
            work.signedXml = QString::fromUtf8(*proc);
            work.protocol = protocol;
            // Keeps the first 19 characters, which is the date-time without the offset in the form
            // the file's comments show (yyyy-MM-ddThh:mm:ss-03:00).
            work.protocolDateTime = dateTime.trimmed().left(19);
            work.nfeStatus = QStringLiteral("COMPLETA");
        }
        if (!proc || !rules_.saveInvoice(work)) {
            ctx_.messages->error(QStringLiteral("Não foi possível confirmar na SEFAZ a situação da NF-e enviada, tente de novo !\r\r") +
                                 error);
            return Lookup::Stop;
        }
        // inv now carries the protocol, so cancel's second wasTransmitted check turns true and the
        // cancel event is sent to SEFAZ.
        inv = work;
        return Lookup::Authorised;
    }
    // Any other status shows its text and stops the cancellation.
    ctx_.messages->error(QStringLiteral("Situação da NF-e na SEFAZ:\r\r") + nfe::statusText(call.status, call.msgResultado));
    return Lookup::Stop;
}

bool NfeEvents::recordFromQuery(Invoice &inv, const QStringList &events, const QString &reason, EventCall &call)
{
    for (const QString &xml : events) {
        const EventXml e = readEventXml(xml);
        // The first cancellation event whose reply status is 135 or 155 is used; the rest of the
        // list is skipped.
        if (e.type != kCancelType || !(e.status == 135 || e.status == 155)) continue;
        call.document = xml;
        call.protocol = e.protocol;
        call.dateTime = e.registered;
        call.message = cancelMessage(call);
        ctx_.messages->info(call.message);
        QString failure;
        QStringList balance;
        // A typed reason wins; with none (as query passes), the event's own xJust is recorded.
        if (!markCancelled(inv, reason.trimmed().isEmpty() ? e.reason : reason.trimmed(), e.protocol, e.registered, xml,
                           &failure, &balance)) {
            ctx_.messages->error(failure);
            ctx_.messages->error(kNotRecorded);
            return false;
        }
        for (const QString &m : balance) ctx_.messages->info(m);
        ctx_.messages->info(QStringLiteral("Nota Fiscal cancelada com sucesso !"));
        return true;
    }
    // A 101 answer without a usable cancellation event writes nothing.
    ctx_.messages->error(QStringLiteral("A SEFAZ informa a NF-e cancelada, mas não enviou o evento de cancelamento: "
                                        "consulte o protocolo e tente de novo !"));
    return false;
}

bool NfeEvents::cancel(Invoice &inv, const QString &typed, EventCall &call)
{
    // The reason is trimmed once here and used trimmed for both SEFAZ and the store.
    const QString reason = typed.trimmed();
    if (reason.isEmpty()) {
        ctx_.messages->warning(QStringLiteral("Favor preencher a justificativa antes de enviar o cancelamento !"));
        return false;
    }
    // sent once without an answer: SEFAZ may hold an authorisation of it
    if (!wasTransmitted(inv) && !inv.signedXml.trimmed().isEmpty() && !inv.accessKey.trimmed().isEmpty()) {
        QStringList events;
        // Authorised falls through with inv now transmitted. Unknown falls through still
        // untransmitted, so the local-cancellation rules below apply.
        switch (lookUp(inv, call, events)) {
        case Lookup::Stop: return false;
        case Lookup::Cancelled: return recordFromQuery(inv, events, reason, call);
        case Lookup::Authorised:
        case Lookup::Unknown: break;
        }
    }
    std::optional<QString> refused;
    {
        Transaction t(*ctx_.store);
        // The checks read in their own committed transaction, separate from the one markCancelled
        // writes in.
        refused = cancelChecks(t, inv, ctx_.clock->today());
        t.commit();
    }
    // Never transmitted: cancelled only in the store, with no SEFAZ call and empty protocol, date
    // and XML.
    if (!wasTransmitted(inv)) {
        if (refused) {
            ctx_.messages->warning(*refused);
            ctx_.messages->error(
                QStringLiteral("Não foi possivel cancelar a nota fiscal, verifique a ocorrência e informe ao Varno !"));
            return false;
        }
        QString failure;
        QStringList balance;
        if (!markCancelled(inv, reason, QString(), QString(), QString(), &failure, &balance)) {
            ctx_.messages->error(failure);
            // Avoids showing kCancelFailed twice when it is already the failure text.
            if (failure != kCancelFailed) ctx_.messages->error(kCancelFailed);
            return false;
        }
        for (const QString &m : balance) ctx_.messages->info(m);
        ctx_.messages->info(QStringLiteral("Nota Fiscal cancelada com sucesso !"));
        return true;
    }
    if (refused) {
        ctx_.messages->warning(*refused);
        ctx_.messages->error(QStringLiteral("Não foi possivel cancelar a NF-e, verifique a ocorrência e informe ao Varno !"));
        return false;
    }
    QString idEvento, xMotivo, verAplic;
    // The component returns the procEventoNFe and sets call.status, protocol and dateTime through
    // out-parameters. The event date-time is the clock's current moment.
    call.document = makeUtil_()->CancelaNFEvento(kState, environmentOf(inv), certificateHolder(), kVersion, call.msgDados,
                                                 call.msgRetWS, call.status, call.msgResultado, inv.accessKey.trimmed(),
                                                 inv.protocol.trimmed(), reason, eventDateTimeText(ctx_.clock->now()),
                                                 call.protocol, call.dateTime, idEvento, xMotivo, verAplic);
    // For an accepted event the store is written with SEFAZ's protocol and date and with the
    // returned document as the kept event.
    if (cancelAccepted(call.status)) {
        call.message = cancelMessage(call);
        ctx_.messages->info(call.message);
        QString failure;
        QStringList balance;
        if (!markCancelled(inv, reason, call.protocol, call.dateTime, call.document, &failure, &balance)) {
            ctx_.messages->error(failure);
            ctx_.messages->error(kNotRecorded);
            return false;
        }
        for (const QString &m : balance) ctx_.messages->info(m);
        ctx_.messages->info(QStringLiteral("Nota Fiscal cancelada com sucesso !"));
        return true;
    }
    if (call.status == 573) {
        // already cancelled at SEFAZ (a cancellation registered before but
        // not written here): recorded from the query's event
        EventCall asked;
        QStringList events;
        const Lookup found = lookUp(inv, asked, events);
        if (found == Lookup::Cancelled) return recordFromQuery(inv, events, reason, call);
        // Authorised or Unknown fall through, and the 573 reply is shown as a refusal.
        if (found == Lookup::Stop) return false;
    }
    showRefusal(*ctx_.messages, call, QStringLiteral("Mensagem de Cancelamento rejeitada pelo WS...\r\r"));
    return false;
}

EventCall NfeEvents::sendCorrection(const Invoice &inv, const QString &dateTime, const QString &text, bool accents,
                                    int sequence)
{
    EventCall call;
    QString idEvento, xMotivo, verAplic;
    // `accents` goes to the component as 1 or 0; the caller supplies the sequence and date-time.
    call.document = makeUtil_()->EnviaCCe2G(kState, environmentOf(inv), certificateHolder(), kVersion, call.msgDados,
                                            call.msgRetWS, call.status, call.msgResultado, inv.accessKey.trimmed(), text,
                                            accents ? 1 : 0, sequence, dateTime, call.protocol, call.dateTime, idEvento,
                                            xMotivo, verAplic);
    // Only 135 counts as registered here.
    if (call.status == 135) {
        call.message = call.msgResultado + QStringLiteral("\r\rNúmero do Protocolo de homologação de registro da CC-e: ") +
                       call.protocol + QStringLiteral("\r\rData e Hora de registro da CCe: ") + call.dateTime;
        ctx_.messages->info(call.message);
        try {
            ensureEventTables(*ctx_.store);
            Transaction t(*ctx_.store);
            // A database failure only adds a message; the returned call still reports SEFAZ's
            // acceptance.
            keepEvent(t, inv.id ? std::optional<qint64>(*inv.id) : std::nullopt, call.document);
            t.commit();
        } catch (const data::DbError &) {
            ctx_.messages->error(QStringLiteral("A SEFAZ registrou a CC-e, mas ela não foi gravada no banco de dados: "
                                                "grave o processo !"));
        }
        return call;
    }
    showRefusal(*ctx_.messages, call, QStringLiteral("Carta de Correção eletrônica rejeitada pelo WS...\r\r"));
    return call;
}

EventCall NfeEvents::query(const QString &webService, int environment, const QString &version, Invoice &inv)
{
    EventCall call;
    const QString key = inv.accessKey.trimmed();
    if (key.isEmpty()) {
        call.message = QStringLiteral("Queira informar a Chave de Acesso da NF-e para consulta...");
        ctx_.messages->error(call.message);
        return call;
    }
    QString protocol, dateTime, xMotivo, protNFe;
    QStringList events;
    // Uses the caller's web service, environment and version rather than the file's constants.
    call.status = makeUtil_()->consultaNF2G(webService, environment, certificateHolder(), version, call.msgDados,
                                            call.msgRetWS, call.msgResultado, key, protocol, dateTime, xMotivo, protNFe,
                                            events);
    // Copied before the status checks, so they are filled even when the call is reported as
    // failed.
    call.protocol = protocol;
    call.dateTime = dateTime;
    if (call.status >= 1000) {
        call.message = QStringLiteral("Falha na chamada do WS...\r\r") + call.msgResultado;
        ctx_.messages->error(call.message);
        return call;
    }
    // Only statuses up to 101 go on, so 100 and 101 continue while 150 stops here.
    if (call.status > 101) {
        call.message = QStringLiteral("Erro na chamada do WS...\r\r") + call.msgResultado;
        ctx_.messages->error(call.message);
        return call;
    }
    // the events SEFAZ registered are kept with the invoice
    if (inv.id) {
        // All events are written in one transaction, and one failure keeps none of them.
        try {
            ensureEventTables(*ctx_.store);
            Transaction t(*ctx_.store);
            for (const QString &xml : events)
                if (eventRegistered(readEventXml(xml).status)) keepEvent(t, *inv.id, xml);
            t.commit();
        } catch (const data::DbError &) {
            ctx_.messages->error(QStringLiteral("Os eventos da NF-e não foram gravados no banco de dados, consulte de novo !"));
        }
    }
    // cancelled at SEFAZ, not here: recorded now
    if (call.status == 101 && inv.cancelled != QLatin1String("X") && inv.id) {
        EventCall recorded;
        recordFromQuery(inv, events, QString(), recorded);
    }
    return call;
}

EventCall NfeEvents::voidNumbers(const Voiding &v)
{
    EventCall call;
    QString idInut, xMotivo, verAplic;
    // The state is turned into its two-digit code before the call. idInut, protocol and dateTime
    // come back through out-parameters.
    call.document = makeUtil_()->InutilizaNroNF2G(v.webService, v.environment, certificateHolder(), v.version, call.msgDados,
                                                  call.msgRetWS, call.status, call.msgResultado, ibgeStateCode(v.state),
                                                  v.year, v.cnpj, v.model, v.series, v.first, v.last, v.reason,
                                                  call.protocol, call.dateTime, idInut, xMotivo, verAplic);
    // Only 102 counts as a voided range here.
    if (call.status == 102) {
        call.message = call.msgResultado + QStringLiteral("\r\rNúmero do Protocolo de homologação da Inutilização: ") +
                       call.protocol + QStringLiteral("\r\rData e Hora de homologação da Inutilização: ") + call.dateTime;
        ctx_.messages->info(call.message);
        try {
            ensureEventTables(*ctx_.store);
            Transaction t(*ctx_.store);
            Query q(t, QStringLiteral("update or insert into NFE_INUTILIZACAO (TNI_ID, TNI_CNPJ, TNI_MODELO, TNI_SERIE, "
                                      "TNI_ANO, TNI_INICIAL, TNI_FINAL, TNI_PROTOCOLO, TNI_DATA, TNI_XML) values (:id, :cnpj, "
                                      ":modelo, :serie, :ano, :ini, :fim, :prot, :data, :xml) matching (TNI_ID)"),
                    QStringLiteral("inutilização de numeração"));
            // Uses the returned idInut, or else the Id parsed from the process XML. "update or
            // insert … matching (TNI_ID)" overwrites a range voided again under the same Id.
            q.bind(QStringLiteral("id"), (idInut.isEmpty() ? readEventXml(call.document).id : idInut).left(50))
                .bind(QStringLiteral("cnpj"), v.cnpj.left(14))
                .bind(QStringLiteral("modelo"), v.model.left(2))
                .bind(QStringLiteral("serie"), v.series.left(3))
                .bind(QStringLiteral("ano"), v.year.left(2))
                .bind(QStringLiteral("ini"), v.first.toLongLong())
                .bind(QStringLiteral("fim"), v.last.toLongLong())
                .bind(QStringLiteral("prot"), call.protocol.left(20))
                .bind(QStringLiteral("data"), call.dateTime.left(30))
                .bind(QStringLiteral("xml"), call.document)
                .exec();
            t.commit();
        } catch (const data::DbError &) {
            // A database failure only adds a message; the returned call still reports SEFAZ's
            // acceptance.
            ctx_.messages->error(QStringLiteral("A SEFAZ homologou a inutilização, mas ela não foi gravada no banco de dados: "
                                                "grave o processo !"));
        }
        return call;
    }
    showRefusal(*ctx_.messages, call, QStringLiteral("Mensagem de Inutilização rejeitada pelo WS...\r\r"));
    return call;
}

} // namespace zol::fiscal
