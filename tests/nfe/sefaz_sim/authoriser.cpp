/*
 * Simulates in memory the SP web services for authorisation, batch result, protocol query, events,
 * number voiding and status. handle() maps the request path to a service, checks the SOAP 1.2
 * content type, action and envelope, and copies the message into a document of its own. It then
 * dispatches to one method per service, and each builds its reply XML by string concatenation.
 * State persists across requests: notes_ holds stored invoices by key, numbers_ maps a number id
 * to a key, voided_ lists voided ranges, and batches_ holds judged batches by receipt. A shared
 * counter supplies protocol numbers. Invoices are judged when they are sent. batchResult only
 * releases the stored answers, and events and voiding read and update the stored notes.
 */
#include "authoriser.h"

#include "common/documents.h"
#include "nfe/access_key.h"
#include "nfe/business_rules.h"
#include "nfe/endpoints.h"
#include "nfe/schemas.h"
#include "nfe/xml_dom.h"
#include "nfe/xml_security.h"
#include "nfe/xml_text.h"

#include <libxml/tree.h>


namespace zol::sefaz {

using namespace NFe_Util_2G;
using endpoints::Service;

namespace {

const QString kNfeNs = QStringLiteral("http://www.portalfiscal.inf.br/nfe");
const QString kVerAplic = QStringLiteral("SP_NFE_PL009_V4");
const QString kVerAplicEvents = QStringLiteral("SP_EVENTOS_PL_100");
const QString kPackage = QStringLiteral("PL_009p_NT2024_003_v1.02/");

// Brasília time, as SP writes its dates.
QString brasilia(const QDateTime &utc = QDateTime::currentDateTimeUtc())
{
    // Uses a fixed offset of three hours with no daylight saving: 15:00 UTC becomes
    // T12:00:00-03:00.
    return utc.addSecs(-3 * 3600).toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) + QStringLiteral("-03:00");
}

QString el(const char *tag, const QString &value)
{
    // Only the value is escaped. The tag is inserted as given.
    return QStringLiteral("<%1>%2</%1>").arg(QLatin1String(tag), xml::escape(value));
}

QString optEl(const char *tag, const QString &value)
{
    // An empty value drops the whole element, not just its content.
    return value.isEmpty() ? QString() : el(tag, value);
}

QString root(const char *tag, const char *version)
{
    return QStringLiteral("<%1 versao=\"%2\" xmlns=\"%3\">").arg(QLatin1String(tag), QLatin1String(version), kNfeNs);
}

QString close(const char *tag)
{
    return QStringLiteral("</%1>").arg(QLatin1String(tag));
}

// The schema rejection's reason with the first problem found, within the
// 255 characters of xMotivo.
QString schemaReason(const QString &reason, const QStringList &problems)
{
    // Only the first problem is quoted. An empty list gives "reason []". Text longer than 255
    // characters is cut to 252 characters plus "...", which is exactly 255.
    QString text = reason + QStringLiteral(" [") + problems.value(0) + u']';
    return text.size() > 255 ? text.left(252) + QStringLiteral("...") : text;
}

QByteArray soapFault(const QString &reason)
{
    // A SOAP 1.2 Sender fault whose only variable part, the reason, is XML-escaped.
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                             "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>"
                             "<soap:Fault><soap:Code><soap:Value>soap:Sender</soap:Value></soap:Code><soap:Reason>"
                             "<soap:Text xml:lang=\"pt-BR\">")
        + xml::escape(reason).toUtf8() + "</soap:Text></soap:Reason></soap:Fault></soap:Body></soap:Envelope>";
}

QByteArray soapResult(const QString &serviceNamespace, const QString &message)
{
    // The message is inserted unescaped because it is already XML. The service namespace becomes
    // the default namespace of nfeResultMsg.
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                             "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\" "
                             "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                             "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><soap:Body><nfeResultMsg xmlns=\"")
        + serviceNamespace.toUtf8() + "\">" + message.toUtf8() + "</nfeResultMsg></soap:Body></soap:Envelope>";
}

// A copy of the element as the root of its own document.
dom::DocPtr ownDocument(xmlNode *node)
{
    // The recursive copy (flag 1) lets signature checks and schema validation see the element as
    // the document root, without touching the caller's tree.
    dom::DocPtr doc(xmlNewDoc(BAD_CAST "1.0"));
    xmlNode *copy = xmlDocCopyNode(node, doc.get(), 1);
    xmlDocSetRootElement(doc.get(), copy);
    return doc;
}

QString dump(xmlNode *node)
{
    xmlBufferPtr buffer = xmlBufferCreate();
    // Serialises with no indentation (level 0, format 0), so the markup is reproduced as parsed,
    // which the events method relies on when it stores an event.
    xmlNodeDump(buffer, node->doc, node, 0, 0);
    QString text = QString::fromUtf8(reinterpret_cast<const char *>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    return text;
}

// Every signature of the element holds (and there is one).
bool signatureHolds(xmlNode *element)
{
    const dom::DocPtr doc = ownDocument(element);
    const QList<security::SignatureCheck> checks = security::verifySignatures(doc.get());
    // An element with no signature at all fails, just like one with an invalid signature.
    if (checks.isEmpty()) return false;
    for (const auto &c : checks)
        if (!c.valid) return false;
    return true;
}

// Holder of the certificate of the element's first signature.
QString signerOf(xmlNode *element)
{
    const dom::DocPtr doc = ownDocument(element);
    const QList<security::SignatureCheck> checks = security::verifySignatures(doc.get());
    // Takes the signer of the first signature whether or not that signature verified. It is empty
    // when there is none.
    return checks.isEmpty() ? QString() : checks.first().signer;
}

QString numberKey(const QString &cnpj, const QString &model, const QString &series, const QString &number)
{
    // Series and number go through toInt and toLongLong, so leading zeros do not matter: series
    // "001" and number "000123" give cnpj/55/1/123. Non-numeric text becomes 0.
    return QStringLiteral("%1/%2/%3/%4").arg(cnpj, model).arg(series.toInt()).arg(number.toLongLong());
}

QString seriesKey(const QString &cnpj, const QString &model, const QString &series)
{
    return QStringLiteral("%1/%2/%3").arg(cnpj, model).arg(series.toInt());
}

} // namespace

// Gives the reason text for each code the options can force or the events produce. Any other code
// gives an empty string, so an unlisted invoiceAnswer yields an empty xMotivo.
QString forcedReason(int cStat)
{
    switch (cStat) {
    case 100: return QStringLiteral("Autorizado o uso da NF-e");
    case 150: return QStringLiteral("Autorizado o uso da NF-e, autorização fora de prazo");
    case 110: return QStringLiteral("Uso Denegado");
    case 205: return QStringLiteral("Rejeição: NF-e está denegada na base de dados da SEFAZ");
    case 301: return QStringLiteral("Uso Denegado: Irregularidade fiscal do emitente");
    case 302: return QStringLiteral("Uso Denegado: Irregularidade fiscal do destinatário");
    case 303: return QStringLiteral("Uso Denegado: Destinatário não habilitado a operar na UF");
    case 135: return QStringLiteral("Evento registrado e vinculado a NF-e");
    case 136: return QStringLiteral("Evento registrado, mas não vinculado a NF-e");
    case 155: return QStringLiteral("Cancelamento homologado fora de prazo");
    default: return {};
    }
}

SimulatedAuthoriser::SimulatedAuthoriser(AuthoriserOptions options) : options_(std::move(options)) {}

SimulatedAuthoriser::Reply SimulatedAuthoriser::handle(const QByteArray &path, const QByteArray &contentType,
                                                       const QByteArray &body)
{
    // The page names the service, in SP's form (/ws/nfeautorizacao4.asmx)
    // or the national one (/NFeAutorizacao4/NFeAutorizacao4.asmx).
    QByteArray page = path.mid(path.lastIndexOf('/') + 1).toLower();
    // Strips the query and the .asmx suffix: "/ws/NFeAutorizacao4.asmx?wsdl" becomes
    // "nfeautorizacao4".
    if (const int q = page.indexOf('?'); q >= 0) page.truncate(q);
    if (page.endsWith(".asmx")) page.chop(5);
    static const QMap<QByteArray, Service> pages{
        {"nfeautorizacao4", Service::Authorisation},    {"nferetautorizacao4", Service::AuthorisationResult},
        {"nfeconsultaprotocolo4", Service::ProtocolQuery}, {"nferecepcaoevento4", Service::Event},
        {"nfeinutilizacao4", Service::Voiding},         {"nfestatusservico4", Service::Status}};
    // Unknown pages get a plain-text 404, not a SOAP fault.
    if (!pages.contains(page)) return {404, "text/plain; charset=utf-8", "Pagina nao encontrada: " + path};
    const Service service = pages.value(page);
    // The expected action and namespace always come from SP's environment-2 endpoint, whatever
    // options_.environment says.
    const endpoints::Endpoint e = endpoints::endpoint(endpoints::Authoriser::SP, 2, service, {});

    // The checks run in a fixed order. A content type that is not SOAP 1.2 gets 415. After that,
    // the service's action must appear quoted inside the Content-Type header, or a 500 SOAP fault
    // is returned.
    if (!contentType.startsWith("application/soap+xml"))
        return {415, "text/plain; charset=utf-8", "Tipo de conteudo nao aceito: " + contentType};
    if (!contentType.contains("action=\"" + e.action().toUtf8() + '"'))
        return {500, "application/soap+xml; charset=utf-8",
                soapFault(QStringLiteral("Ação SOAP não reconhecida para %1: %2")
                              .arg(e.serviceName, QString::fromUtf8(contentType)))};

    QString error;
    const dom::DocPtr request = dom::parse(body, &error);
    xmlNode *envelope = request ? xmlDocGetRootElement(request.get()) : nullptr;
    xmlNode *data = dom::child(dom::child(envelope, "Body"), "nfeDadosMsg");
    // SOAP 1.2 is recognised only by the envelope's namespace URI, not by its prefix.
    const bool soap12 = envelope && envelope->ns
        && xmlStrEqual(envelope->ns->href, BAD_CAST "http://www.w3.org/2003/05/soap-envelope");
    xmlNode *payload = nullptr;
    // The payload is the first element child of nfeDadosMsg, so text and comments are skipped.
    for (xmlNode *c = data ? data->children : nullptr; c && !payload; c = c->next)
        if (c->type == XML_ELEMENT_NODE) payload = c;
    // Rejects a wrong envelope namespace, a missing payload, or an nfeDadosMsg outside the service
    // namespace. The fault text depends on whether the body parsed at all.
    if (!soap12 || !payload || !data->ns || QString::fromUtf8(reinterpret_cast<const char *>(data->ns->href)) != e.serviceNamespace())
        return {500, "application/soap+xml; charset=utf-8",
                soapFault(request ? QStringLiteral("Envelope SOAP 1.2 sem nfeDadosMsg de %1 com a mensagem.")
                                        .arg(e.serviceNamespace())
                                  : QStringLiteral("O pedido não é XML: %1").arg(error))};

    // Each service method validates request->doc, so the payload is copied to become that
    // document's root.
    const dom::DocPtr message = ownDocument(payload);
    xmlNode *m = xmlDocGetRootElement(message.get());
    QString reply;
    // Everything past the envelope checks, rejections included, goes back as HTTP 200 with the
    // cStat inside the message.
    switch (service) {
    case Service::Authorisation: reply = authorise(m); break;
    case Service::AuthorisationResult: reply = batchResult(m); break;
    case Service::ProtocolQuery: reply = protocolQuery(m); break;
    case Service::Event: reply = events(m); break;
    case Service::Voiding: reply = voiding(m); break;
    case Service::Status: reply = status(m); break;
    }
    return {200, "application/soap+xml; charset=utf-8", soapResult(e.serviceNamespace(), reply)};
}

bool SimulatedAuthoriser::wrongEnvironment(const QString &tpAmb) const
{
    // This is a string comparison: with environment 2, a tpAmb of "1" or "02" counts as wrong.
    return tpAmb != QString::number(options_.environment);
}

QString SimulatedAuthoriser::nextProtocol()
{
    // type 1, SP, the year, a sequence: 15 digits
    return QStringLiteral("135") + QDate::currentDate().toString(QStringLiteral("yy"))
        + QString::number(++protocolCounter_).rightJustified(10, u'0');
}

QString SimulatedAuthoriser::authorise(xmlNode *request)
{
    const QString head = root("retEnviNFe", "4.00") + el("tpAmb", QString::number(options_.environment))
        + el("verAplic", kVerAplic);
    // The schema package is chosen from the request itself. A schema failure returns 225 with no
    // receipt, and nothing is stored.
    const QStringList problems =
        schemas::validate(request->doc, schemas::nfePackageFor(request) + "enviNFe_v4.00.xsd");
    if (!problems.isEmpty())
        return head + el("cStat", QStringLiteral("225"))
            + el("xMotivo", schemaReason(QStringLiteral("Rejeição: Falha no Schema XML do lote de NFe"), problems))
            + el("cUF", QStringLiteral("35")) + el("dhRecbto", brasilia()) + close("retEnviNFe");
    // Builds "351" plus a 12-digit counter, 15 digits in all: the first receipt is
    // 351000000000001.
    const QString receipt = QStringLiteral("351") + QString::number(++receiptCounter_).rightJustified(12, u'0');
    Batch batch;
    // Every invoice in the batch is judged now. batch.pending only sets how many queries answer
    // 105 before the stored protocols are released.
    batch.pending = options_.pendingQueries;
    for (xmlNode *nfe : dom::children(request, "NFe")) batch.protocols << judgeInvoice(nfe);
    batches_.insert(receipt, batch);
    return head + el("cStat", QStringLiteral("103")) + el("xMotivo", QStringLiteral("Lote recebido com sucesso"))
        + el("cUF", QStringLiteral("35")) + el("dhRecbto", brasilia()) + QStringLiteral("<infRec>")
        + el("nRec", receipt) + el("tMed", QStringLiteral("1")) + QStringLiteral("</infRec>") + close("retEnviNFe");
}

QString SimulatedAuthoriser::judgeInvoice(xmlNode *nfe)
{
    xmlNode *inf = dom::child(nfe, "infNFe");
    // The key is the Id attribute with its first three characters dropped.
    const QString key = dom::attribute(inf, "Id").mid(3);
    const QString received = brasilia();
    const auto protocol = [&](int cStat, const QString &xMotivo, const QString &nProt = {},
                              const QString &digVal = {}) {
        // infProt carries an Id only when a protocol number exists, and tpAmb echoes the invoice's
        // own value.
        return QStringLiteral("<protNFe versao=\"4.00\">")
            + (nProt.isEmpty() ? QStringLiteral("<infProt>") : QStringLiteral("<infProt Id=\"ID%1\">").arg(nProt))
            + el("tpAmb", dom::text(inf, "ide/tpAmb")) + el("verAplic", kVerAplic) + el("chNFe", key)
            + el("dhRecbto", received) + optEl("nProt", nProt) + optEl("digVal", digVal)
            + el("cStat", QString::number(cStat)) + el("xMotivo", xMotivo) + QStringLiteral("</infProt></protNFe>");
    };
    // The checks run in order: environment, signature, key check digit, CNPJs, business rules,
    // duplicates, then voided numbers. The first failure is answered and nothing is stored.
    if (wrongEnvironment(dom::text(inf, "ide/tpAmb")))
        return protocol(252, QStringLiteral("Rejeição: Ambiente informado diverge do Ambiente de recebimento"));
    if (!signatureHolds(nfe)) return protocol(297, QStringLiteral("Rejeição: Assinatura difere do calculado"));
    // check digits: the key's and every CNPJ's, letters counting as ASCII - 48
    if (!access_key::isValid(key))
        return protocol(253, QStringLiteral("Rejeição: Digito Verificador da chave de acesso composta inválida"));
    // Each CNPJ is checked only when present, so a recipient identified by CPF skips this step.
    if (const QString issuer = dom::text(inf, "emit/CNPJ"); !issuer.isEmpty() && !zol::isValidCnpj(issuer))
        return protocol(207, QStringLiteral("Rejeição: CNPJ do emitente inválido"));
    if (const QString buyer = dom::text(inf, "dest/CNPJ"); !buyer.isEmpty() && !zol::isValidCnpj(buyer))
        return protocol(208, QStringLiteral("Rejeição: CNPJ do destinatário inválido"));
    // the manual's business rules, the first one broken
    rules::InvoiceContext context;
    // context.received is local time, unlike authorisedAt, which is UTC.
    context.received = QDateTime::currentDateTime();
    context.signer = signerOf(nfe);
    if (const QList<rules::Violation> broken = rules::checkInvoice(inf, context); !broken.isEmpty())
        return protocol(broken.first().code, broken.first().reason);

    const QString cnpj = dom::text(inf, "emit/CNPJ"), model = dom::text(inf, "ide/mod"),
                  series = dom::text(inf, "ide/serie"), number = dom::text(inf, "ide/nNF");
    const QString numberId = numberKey(cnpj, model, series, number);
    // 204 answers a key already stored, while 539 answers a different key reusing the same issuer,
    // model, series and number. Rejected invoices are never stored, so they never cause either
    // answer.
    if (notes_.contains(key)) {
        const Note &n = notes_[key];
        return protocol(204, QStringLiteral("Rejeição: Duplicidade de NF-e [nProt:%1][dhAut:%2]").arg(n.nProt, n.dhRecbto));
    }
    if (numbers_.contains(numberId)) {
        const Note &n = notes_[numbers_.value(numberId)];
        return protocol(539, QStringLiteral("Rejeição: Duplicidade de NF-e com diferença na Chave de Acesso "
                                            "[chNFe:%1][nProt:%2][dhAut:%3]").arg(n.key, n.nProt, n.dhRecbto));
    }
    // Voided ranges are inclusive: with 10 to 20 voided, numbers 10, 15 and 20 all get 206.
    for (const Range &r : voided_)
        if (r.series == seriesKey(cnpj, model, series) && number.toLongLong() >= r.first && number.toLongLong() <= r.last)
            return protocol(206, QStringLiteral("Rejeição: NF-e já está inutilizada na Base de dados da SEFAZ"));

    Note n;
    n.key = key;
    n.number = numberId;
    // CNPJ and CPF are concatenated, so whichever one is present is matched against
    // deniedRecipients.
    const QString recipient = dom::text(inf, "dest/CNPJ") + dom::text(inf, "dest/CPF");
    const bool denied = !recipient.isEmpty() && options_.deniedRecipients.contains(recipient);
    // A non-zero invoiceAnswer overrides everything, denial included. Otherwise a denied recipient
    // gets 302 and any other invoice gets 100.
    n.cStat = options_.invoiceAnswer ? options_.invoiceAnswer : denied ? 302 : 100;
    n.xMotivo = forcedReason(n.cStat);
    if (n.cStat == 205) return protocol(205, n.xMotivo);   // a rejection: nothing is kept
    n.nProt = nextProtocol();
    n.dhRecbto = received;
    n.authorisedAt = QDateTime::currentDateTimeUtc();
    // Denied answers are stored too, so resending them gives 204 and events on them get 580.
    // digVal is the DigestValue under the invoice's SignedInfo.
    n.protNFe = protocol(n.cStat, n.xMotivo, n.nProt, dom::text(dom::find(nfe, "SignedInfo"), "Reference/DigestValue"));
    notes_.insert(key, n);
    numbers_.insert(numberId, key);
    return n.protNFe;
}

QString SimulatedAuthoriser::batchResult(xmlNode *request)
{
    const QString receipt = dom::text(request, "nRec");
    const auto answer = [&](int cStat, const QString &xMotivo, const QString &protocols = {}) {
        return root("retConsReciNFe", "4.00") + el("tpAmb", QString::number(options_.environment))
            + el("verAplic", kVerAplic) + el("nRec", receipt.size() == 15 ? receipt : QStringLiteral("000000000000000"))
            + el("cStat", QString::number(cStat)) + el("xMotivo", xMotivo) + el("cUF", QStringLiteral("35"))
            + el("dhRecbto", brasilia()) + protocols + close("retConsReciNFe");
    };
    const QStringList problems = schemas::validate(request->doc, kPackage + "consReciNFe_v4.00.xsd");
    if (!problems.isEmpty()) return answer(215, schemaReason(QStringLiteral("Rejeição: Falha no schema XML"), problems));
    if (wrongEnvironment(dom::text(request, "tpAmb")))
        return answer(252, QStringLiteral("Rejeição: Ambiente informado diverge do Ambiente de recebimento"));
    // A receipt never issued answers 106.
    if (!batches_.contains(receipt)) return answer(106, QStringLiteral("Lote não localizado"));
    Batch &batch = batches_[receipt];
    // Each query spends one pending answer: with pending 2, the replies are 105, 105, then 104.
    if (batch.pending > 0) {
        --batch.pending;
        return answer(105, QStringLiteral("Lote em processamento"));
    }
    // The batch is kept, so later queries repeat 104 with the protocols as judged at send time,
    // even after a cancellation.
    return answer(104, QStringLiteral("Lote processado"), batch.protocols.join(QString()));
}

QString SimulatedAuthoriser::protocolQuery(xmlNode *request)
{
    const QString key = dom::text(request, "chNFe");
    const auto answer = [&](int cStat, const QString &xMotivo, const QString &rest = {}) {
        return root("retConsSitNFe", "4.00") + el("tpAmb", QString::number(options_.environment))
            + el("verAplic", kVerAplic) + el("cStat", QString::number(cStat)) + el("xMotivo", xMotivo)
            + el("cUF", QStringLiteral("35")) + el("dhRecbto", brasilia())
            + el("chNFe", key.size() == 44 ? key : QString(44, u'0')) + rest + close("retConsSitNFe");
    };
    const QStringList problems = schemas::validate(request->doc, kPackage + "consSitNFe_v4.00.xsd");
    if (!problems.isEmpty()) return answer(215, schemaReason(QStringLiteral("Rejeição: Falha no schema XML"), problems));
    if (wrongEnvironment(dom::text(request, "tpAmb")))
        return answer(252, QStringLiteral("Rejeição: Ambiente informado diverge do Ambiente de recebimento"));
    if (!notes_.contains(key))
        return answer(217, QStringLiteral("Rejeição: NF-e não consta na base de dados da SEFAZ"));
    const Note &n = notes_[key];
    // A cancelled note answers 101 instead of its stored cStat. Both cases append every stored
    // procEventoNFe after the protNFe.
    if (n.cancelled)
        return answer(101, QStringLiteral("Cancelamento de NF-e homologado"), n.protNFe + n.events.join(QString()));
    return answer(n.cStat, n.xMotivo, n.protNFe + n.events.join(QString()));
}

QString SimulatedAuthoriser::events(xmlNode *request)
{
    const QString batch = dom::text(request, "idLote");
    const auto answer = [&](int cStat, const QString &xMotivo, const QString &results = {}) {
        bool numeric = false;
        batch.toLongLong(&numeric);
        // idLote is echoed only when it is numeric and at most 15 characters, otherwise "0".
        return root("retEnvEvento", "1.00") + el("idLote", numeric && batch.size() <= 15 ? batch : QStringLiteral("0"))
            + el("tpAmb", QString::number(options_.environment)) + el("verAplic", kVerAplicEvents)
            + el("cOrgao", QStringLiteral("35")) + el("cStat", QString::number(cStat)) + el("xMotivo", xMotivo)
            + results + close("retEnvEvento");
    };
    const QString type = dom::text(dom::find(request, "infEvento"), "tpEvento");
    // The schema follows the first infEvento's tpEvento: 110111 is cancellation, 110110 is
    // correction, and anything else gets the generic package.
    const QString schema = type == QLatin1String("110111") ? QStringLiteral("Evento_Cancelamento_110111_v1.00/envEventoCancNFe_v1.00.xsd")
                         : type == QLatin1String("110110") ? QStringLiteral("Evento_CCe_110110_v1.00/envCCe_v1.00.xsd")
                                                           : QStringLiteral("Evento_Generico_PL_v1.01/envEvento_v1.00.xsd");
    const QStringList problems = schemas::validate(request->doc, schema);
    if (!problems.isEmpty()) return answer(215, schemaReason(QStringLiteral("Rejeição: Falha no schema XML"), problems));
    QString results;
    for (xmlNode *evento : dom::children(request, "evento")) results += judgeEvent(evento);
    // The lot answers 128 even when every event in it was rejected. Each event's own cStat sits in
    // its retEvento.
    return answer(128, QStringLiteral("Lote de Evento Processado"), results);
}

QString SimulatedAuthoriser::judgeEvent(xmlNode *evento)
{
    xmlNode *inf = dom::child(evento, "infEvento");
    const QString key = dom::text(inf, "chNFe"), type = dom::text(inf, "tpEvento");
    // A missing or non-numeric nSeqEvento becomes 0.
    const int sequence = dom::text(inf, "nSeqEvento").toInt();
    const bool cancellation = type == QLatin1String("110111");
    const auto answer = [&](int cStat, const QString &xMotivo, const QString &nProt = {}) {
        // xEvento is written only for registered events. Any event that is not a cancellation is
        // described as a correction.
        const QString description = !nProt.isEmpty() && cancellation ? QStringLiteral("Cancelamento registrado")
                                  : !nProt.isEmpty()                 ? QStringLiteral("Carta de Correção registrada")
                                                                     : QString();
        return QStringLiteral("<retEvento versao=\"1.00\">")
            + (nProt.isEmpty() ? QStringLiteral("<infEvento>") : QStringLiteral("<infEvento Id=\"ID%1\">").arg(nProt))
            + el("tpAmb", QString::number(options_.environment)) + el("verAplic", kVerAplicEvents)
            + el("cOrgao", QStringLiteral("35")) + el("cStat", QString::number(cStat)) + el("xMotivo", xMotivo)
            + el("chNFe", key) + el("tpEvento", type) + optEl("xEvento", description)
            + el("nSeqEvento", QString::number(sequence)) + el("dhRegEvento", brasilia()) + optEl("nProt", nProt)
            + QStringLiteral("</infEvento></retEvento>");
    };
    // The checks run in order: environment, signature, known key, event rules, then whether the
    // note is authorised.
    if (wrongEnvironment(dom::text(inf, "tpAmb")))
        return answer(252, QStringLiteral("Rejeição: Ambiente informado diverge do Ambiente de recebimento"));
    if (!signatureHolds(evento)) return answer(297, QStringLiteral("Rejeição: Assinatura difere do calculado"));
    if (!notes_.contains(key)) return answer(217, QStringLiteral("Rejeição: NF-e não consta na base de dados da SEFAZ"));
    Note &n = notes_[key];
    if (const QList<rules::Violation> broken = rules::checkEvent(inf); !broken.isEmpty())
        return answer(broken.first().code, broken.first().reason);
    // Only notes answered 100 or 150 accept events, so denied notes get 580.
    if (n.cStat != 100 && n.cStat != 150) return answer(580, QStringLiteral("Rejeição: O evento exige uma NF-e autorizada"));
    int cStat = 135;
    QString xMotivo = QStringLiteral("Evento registrado e vinculado a NF-e");
    // eventAnswer 136 answers with a fresh protocol but leaves the note untouched: it is not
    // marked cancelled, no sequence is recorded and no procEventoNFe is kept.
    if (options_.eventAnswer == 136) {
        // registered, not linked: the NF-e stays as it was
        if (cancellation && n.cancelled) return answer(573, QStringLiteral("Rejeição: Duplicidade de Evento"));
        return answer(136, forcedReason(136), nextProtocol());
    }
    if (cancellation) {
        if (n.cancelled) return answer(573, QStringLiteral("Rejeição: Duplicidade de Evento"));
        // The cancellation must cite the authorisation protocol of this very note.
        if (dom::text(inf, "detEvento/nProt") != n.nProt)
            return answer(222, QStringLiteral("Rejeição: Protocolo de Autorização de Uso difere do cadastrado"));
        // The cancellation is late when forced, or when the deadline has passed: with
        // cancelDeadlineSeconds 60, a cancel 90 s after authorisation gets 155. It is still
        // registered and still marks the note cancelled.
        if (options_.eventAnswer == 155
            || n.authorisedAt.secsTo(QDateTime::currentDateTimeUtc()) >= options_.cancelDeadlineSeconds) {
            cStat = 155;
            xMotivo = QStringLiteral("Cancelamento homologado fora de prazo");
        }
        n.cancelled = true;
    } else {
        if (n.cancelled) return answer(218, QStringLiteral("Rejeição: NF-e já está cancelada na base de dados da SEFAZ"));
        // Corrections are tracked by nSeqEvento per note, so repeating a sequence gets 573 while a
        // new sequence is always accepted.
        if (n.corrections.contains(sequence)) return answer(573, QStringLiteral("Rejeição: Duplicidade de Evento"));
        n.corrections.insert(sequence);
    }
    const QString registered = answer(cStat, xMotivo, nextProtocol());
    // The stored procEventoNFe pairs the event as received with its retEvento. protocolQuery
    // returns it later.
    n.events << QStringLiteral("<procEventoNFe versao=\"1.00\">") + dump(evento) + registered
            + QStringLiteral("</procEventoNFe>");
    return registered;
}

QString SimulatedAuthoriser::voiding(xmlNode *request)
{
    xmlNode *inf = dom::child(request, "infInut");
    const QString cnpj = dom::text(inf, "CNPJ"), model = dom::text(inf, "mod"), series = dom::text(inf, "serie");
    // A missing or non-numeric bound becomes 0.
    const qint64 first = dom::text(inf, "nNFIni").toLongLong(), last = dom::text(inf, "nNFFin").toLongLong();
    const auto answer = [&](int cStat, const QString &xMotivo, const QString &nProt = {}) {
        QString out = root("retInutNFe", "4.00")
            + (nProt.isEmpty() ? QStringLiteral("<infInut>") : QStringLiteral("<infInut Id=\"ID%1\">").arg(nProt))
            + el("tpAmb", QString::number(options_.environment)) + el("verAplic", kVerAplic)
            + el("cStat", QString::number(cStat)) + el("xMotivo", xMotivo) + el("cUF", QStringLiteral("35"));
        // Only an accepted voiding echoes the year, issuer and range.
        if (cStat == 102)
            out += el("ano", dom::text(inf, "ano")) + el("CNPJ", cnpj) + el("mod", model) + el("serie", series)
                + el("nNFIni", QString::number(first)) + el("nNFFin", QString::number(last));
        return out + el("dhRecbto", brasilia()) + optEl("nProt", nProt) + QStringLiteral("</infInut>")
            + close("retInutNFe");
    };
    const QStringList problems = schemas::validate(request->doc, kPackage + "inutNFe_v4.00.xsd");
    if (!problems.isEmpty()) return answer(215, schemaReason(QStringLiteral("Rejeição: Falha no schema XML"), problems));
    if (wrongEnvironment(dom::text(inf, "tpAmb")))
        return answer(252, QStringLiteral("Rejeição: Ambiente informado diverge do Ambiente de recebimento"));
    if (!signatureHolds(request)) return answer(297, QStringLiteral("Rejeição: Assinatura difere do calculado"));
    if (!zol::isValidCnpj(cnpj)) return answer(207, QStringLiteral("Rejeição: CNPJ do emitente inválido"));
    const QString seriesId = seriesKey(cnpj, model, series);
    // Two ranges overlap when each starts before the other ends: with 10 to 20 voided, a request
    // for 18 to 25 gets 256.
    for (const Range &r : voided_)
        if (r.series == seriesId && first <= r.last && last >= r.first)
            return answer(256, QStringLiteral("Rejeição: Uma NF-e da faixa já está inutilizada na Base de dados da SEFAZ"));
    for (auto it = numbers_.cbegin(); it != numbers_.cend(); ++it) {
        const qint64 used = it.key().section(u'/', 3).toLongLong();
        // The trailing '/' keeps series 1 from matching series 12: "X/55/12/5" does not start with
        // "X/55/1/". Denied invoices are in numbers_ as well, so their numbers also block voiding.
        if (it.key().startsWith(seriesId + u'/') && used >= first && used <= last)
            return answer(241, QStringLiteral("Rejeição: Um número da faixa já foi utilizado"));
    }
    // The stored range is inclusive, and judgeInvoice later rejects any number inside it with 206.
    voided_ << Range{seriesId, first, last};
    return answer(102, QStringLiteral("Inutilização de número homologado"), nextProtocol());
}

QString SimulatedAuthoriser::status(xmlNode *request)
{
    const auto answer = [&](int cStat, const QString &xMotivo) {
        return root("retConsStatServ", "4.00") + el("tpAmb", QString::number(options_.environment))
            + el("verAplic", kVerAplic) + el("cStat", QString::number(cStat)) + el("xMotivo", xMotivo)
            + el("cUF", QStringLiteral("35")) + el("dhRecbto", brasilia())
            + (cStat == 107 ? el("tMed", QStringLiteral("1")) : QString()) + close("retConsStatServ");
    };
    const QStringList problems = schemas::validate(request->doc, kPackage + "consStatServ_v4.00.xsd");
    if (!problems.isEmpty()) return answer(215, schemaReason(QStringLiteral("Rejeição: Falha no schema XML"), problems));
    if (wrongEnvironment(dom::text(request, "tpAmb")))
        return answer(252, QStringLiteral("Rejeição: Ambiente informado diverge do Ambiente de recebimento"));
    return answer(107, QStringLiteral("Serviço em Operação"));
}

} // namespace zol::sefaz
