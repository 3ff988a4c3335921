// The SEFAZ web-service operations of util: each builds its NF-e message,
// signs what the standard signs, posts it in a SOAP 1.2 envelope over mutual
// TLS and reads the authoriser's answer.

#include "nfe/nfe_util.h"
#include "common/documents.h"
#include "common/platform.h"
#include "nfe/access_key.h"
#include "nfe/certificate.h"
#include "nfe/endpoints.h"
#include "nfe/nfe_proc.h"
#include "nfe/soap.h"
#include "nfe/tls_client.h"
#include "nfe/xml_dom.h"
#include "nfe/xml_security.h"
#include "nfe/xml_text.h"

#include <QtCore/QDateTime>
#include <QtCore/QRegularExpression>

#include <libxml/tree.h>

#include <optional>

namespace NFe_Util_2G {

// Only stores both settings. The certificate and the addresses are used when an operation runs,
// not here.
util::util(CertificateSettings certificate, WebServiceSettings webServices)
    : certificate_(std::move(certificate)), webServices_(std::move(webServices))
{
}

namespace {

using endpoints::Authoriser;
using endpoints::Service;

// Namespace of every message built here: enviNFe, consReciNFe, consSitNFe, envEvento with its
// evento, inutNFe and consStatServ.
const char *const kNfeNs = "http://www.portalfiscal.inf.br/nfe";

// The fixed conditions of use of the correction letter: the schema accepts
// exactly these two texts, with and without accents.
const char *const kConditionsOfUse =
    "A Carta de Correção é disciplinada pelo § 1º-A do art. 7º do Convênio S/N, de 15 de dezembro de 1970 e pode "
    "ser utilizada para regularização de erro ocorrido na emissão de documento fiscal, desde que o erro não esteja "
    "relacionado com: I - as variáveis que determinam o valor do imposto tais como: base de cálculo, alíquota, "
    "diferença de preço, quantidade, valor da operação ou da prestação; II - a correção de dados cadastrais que "
    "implique mudança do remetente ou do destinatário; III - a data de emissão ou de saída.";
// Same text with accents and symbols spelled out. EnviaCCe2G chooses between the two according to
// indAcentuacao.
const char *const kConditionsOfUsePlain =
    "A Carta de Correcao e disciplinada pelo paragrafo 1o-A do art. 7o do Convenio S/N, de 15 de dezembro de 1970 e "
    "pode ser utilizada para regularizacao de erro ocorrido na emissao de documento fiscal, desde que o erro nao "
    "esteja relacionado com: I - as variaveis que determinam o valor do imposto tais como: base de calculo, "
    "aliquota, diferenca de preco, quantidade, valor da operacao ou da prestacao; II - a correcao de dados "
    "cadastrais que implique mudanca do remetente ou do destinatario; III - a data de emissao ou de saida.";

// A failure before or during the call: the status and its text.
struct Failure {
    // 0 means no failure; otherwise it is a Ws* status, or a certificate or signing status passed
    // through unchanged.
    int status = 0;
    QString message;
    // Lets each step be tested with if (f), and lets a condition assign and test in one
    // expression.
    explicit operator bool() const { return status != 0; }
};

Failure fail(int status, const QString &message)
{
    return Failure{status, message};
}

// The text of an element, escaped and cleaned as the layout wants it.
QString el(const char *tag, const QString &value)
{
    return QStringLiteral("<%1>%2</%1>").arg(QLatin1String(tag), xml::escape(xml::clean(value)));
}

QString result(int cStat, const QString &xMotivo)
{
    // cStat 105 and xMotivo X give "105 - X".
    return QStringLiteral("%1 - %2").arg(cStat).arg(xMotivo);
}

bool isDigits(const QString &s, int minLength, int maxLength)
{
    // Bounds are inclusive and only ASCII 0-9 count. isDigits("035", 2, 3) holds, while "35a"
    // fails and so does "" whenever minLength is at least 1.
    if (s.size() < minLength || s.size() > maxLength) return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// A batch or lote number: the clock in milliseconds (the layout allows 15 digits).
QString batchId()
{
    // Milliseconds since the epoch, so two calls within the same millisecond get the same number.
    return QString::number(QDateTime::currentMSecsSinceEpoch());
}

// The authoriser of a web-service name.
std::optional<Authoriser> authoriser(const QString &siglaWS, Failure &failure)
{
    // Sets failure and returns nullopt for a name endpoints::authoriserNamed does not know; the
    // message shows the trimmed name.
    const auto a = endpoints::authoriserNamed(siglaWS);
    if (!a)
        failure = fail(WsServiceUnavailable,
                       QStringLiteral("O web service \"%1\" não é atendido por este sistema: use SP (Secretaria da "
                                      "Fazenda de São Paulo) ou SVC-AN (contingência).").arg(siglaWS.trimmed()));
    return a;
}

Failure checkEnvironment(int tpAmb)
{
    // Any value other than 1 or 2 fails. That includes 0, which EnviaNFe2G gets when the NF-e has
    // no readable tpAmb.
    if (tpAmb == 1 || tpAmb == 2) return {};
    return fail(WsArgumentInvalid,
                QStringLiteral("Ambiente %1 inválido: informe 1 (produção) ou 2 (homologação).").arg(tpAmb));
}

std::shared_ptr<const Certificate> openCertificate(const CertificateSettings &settings, const QString &holder,
                                                   Failure &failure)
{
    // For any status other than CertificateRead, the opener's own status and message become the
    // failure and null is returned. Callers must therefore test failure before dereferencing.
    const Certificate::Opened opened = Certificate::open(settings, holder);
    if (opened.status != CertificateRead) {
        failure = fail(opened.status, opened.message);
        return nullptr;
    }
    return opened.certificate;
}

// "yyyy-mm-dd  hh:mm:ss" (blanks or "T" between, an optional UTC offset) as
// the layout's date-time; empty means now. nullopt when not a date-time.
std::optional<QString> eventDateTime(const QString &text)
{
    // Blanks become T, so "date time" and "dateTtime" both match. An offset written after a blank
    // then shows up as "T-03:00", which is why the pattern allows an optional T before it. The
    // expression checks only the shape; fromString then rejects impossible values such as month 13
    // or hour 25. When no offset is given, zol::utcOffsetText supplies the local one.
    static const QString format = QStringLiteral("yyyy-MM-dd'T'HH:mm:ss");
    QString t = text.simplified();
    if (t.isEmpty()) return QDateTime::currentDateTime().toString(format) + zol::utcOffsetText();
    t.replace(u' ', u'T');
    static const QRegularExpression shape(
        QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})T(\\d{2}:\\d{2}:\\d{2})T?([+-]\\d{2}:\\d{2})?$"));
    const QRegularExpressionMatch m = shape.match(t);
    if (!m.hasMatch()) return std::nullopt;
    const QString local = m.captured(1) + u'T' + m.captured(2);
    if (!QDateTime::fromString(local, format).isValid()) return std::nullopt;
    return local + (m.captured(3).isEmpty() ? zol::utcOffsetText() : m.captured(3));
}

// The authoriser's answer to one call.
struct Answer {
    // Set only when the call or its reply failed; message, cStat and xMotivo then stay at their
    // defaults.
    Failure failure;
    soap::Reply reply;
    // Points into reply.doc, so it is valid only while this Answer and its reply live.
    xmlNode *message = nullptr;   // the expected NF-e message of the reply
    int cStat = 0;
    QString xMotivo;
};

// Posts the message to the service and reads the reply's message, which must
// be `expected` and carry a cStat.
Answer call(Authoriser authoriser, int tpAmb, Service service, const QString &message, const char *expected,
            const Certificate &certificate, const std::optional<WebServiceSettings> &configured, QString &msgRetWS)
{
    // Checks return at the first problem, in this order: settings present, service offered,
    // transport, HTTP status or Fault, message found, expected root, three-digit cStat.
    Answer a;
    if (!configured) {
        a.failure = fail(WsServiceUnavailable,
                         QStringLiteral("O componente de NF-e foi criado sem as configurações dos web services "
                                        "(Path.ini, seção [NFe]); nada foi enviado. Informe o suporte."));
        return a;
    }
    const WebServiceSettings &settings = *configured;
    // The address depends on authoriser, environment and service; an address set in the settings
    // replaces the built-in one.
    const endpoints::Endpoint e = endpoints::endpoint(authoriser, tpAmb, service, settings);
    const QString name = endpoints::authoriserName(authoriser);
    if (e.url.isEmpty()) {
        a.failure = fail(WsServiceUnavailable, QStringLiteral("O autorizador %1 não oferece o serviço de %2.")
                                                   .arg(name, endpoints::serviceLabel(service)));
        return a;
    }
    const tls::Response r = tls::post(e.url, soap::contentType(e.action()),
                                      soap::envelope(e.serviceNamespace(), message.toUtf8()), certificate, settings);
    // Set before any check, so the caller sees the raw reply, partial body included, even when the
    // call fails.
    msgRetWS = QString::fromUtf8(r.body);
    if (r.status) {
        a.failure = fail(r.status, r.message);
        return a;
    }
    a.reply = soap::readReply(r.body);
    const QString where = QStringLiteral("%1 (%2, %3)").arg(endpoints::serviceLabel(service), name, e.url);
    // A SOAP Fault counts as an HTTP error even under status 200. Any non-200 status fails even
    // when the body holds a readable message.
    if (r.httpStatus != 200 || !a.reply.fault.isEmpty()) {
        QString text = QStringLiteral("O serviço de %1 respondeu com erro HTTP %2").arg(where).arg(r.httpStatus);
        if (!a.reply.fault.isEmpty()) text += QStringLiteral(": %1").arg(a.reply.fault);
        a.failure = fail(WsHttpError, text + u'.');
        return a;
    }
    if (!a.reply.message) {
        a.failure = fail(WsReplyUnreadable,
                         QStringLiteral("A resposta do serviço de %1 não pôde ser lida: %2.").arg(where, a.reply.problem));
        return a;
    }
    // The root is compared by local name; consultaNF2G, for example, expects retConsSitNFe. A
    // reply for another operation fails here instead of being read with the wrong paths.
    if (dom::localName(a.reply.message) != QLatin1String(expected)) {
        a.failure = fail(WsReplyUnreadable, QStringLiteral("A resposta do serviço de %1 traz %2 em vez de %3.")
                                                .arg(where, dom::localName(a.reply.message), QLatin1String(expected)));
        return a;
    }
    a.message = a.reply.message;
    // retInutNFe keeps its status inside infInut
    xmlNode *statusHolder = dom::child(a.message, "infInut") ? dom::child(a.message, "infInut") : a.message;
    const QString cStat = dom::text(statusHolder, "cStat");
    // cStat must be exactly three ASCII digits. "1000", "" and " 104" fail, so a missing cStat is
    // a reply error rather than a status of 0.
    if (!isDigits(cStat, 3, 3)) {
        a.failure = fail(WsReplyUnreadable,
                         QStringLiteral("A resposta do serviço de %1 não traz um código de situação (cStat) válido: "
                                        "\"%2\".").arg(where, cStat));
        return a;
    }
    a.cStat = cStat.toInt();
    a.xMotivo = dom::text(statusHolder, "xMotivo");
    return a;
}

// Signs the element `tag` of a message built here.
QString sign(const QString &xml, const char *tag, const Certificate &certificate, Failure &failure)
{
    // On a signing failure the signer's own status and message become the failure and an empty
    // string is returned.
    const security::SignResult r = security::signElement(xml.toUtf8(), QLatin1String(tag), certificate);
    if (r.status != XmlSigned) {
        failure = fail(r.status, r.message);
        return {};
    }
    return QString::fromUtf8(r.xml);
}

// An event (cancellation or correction letter) of the NF-e: signed, sent in
// a lote of one, and joined with the authoriser's retEvento when registered.
struct EventRequest {
    QString siglaWS;
    int tpAmb = 0;
    QString holder;
    QString key;
    // Six digits as passed by the two callers: 110111 for cancellation, 110110 for the correction
    // letter.
    QString type;        // tpEvento
    // nSeqEvento: cancellation always uses 1, and the correction letter is checked to lie between
    // 1 and 20.
    int sequence = 1;
    QString when;        // as the caller typed it
    // Built with el() by the callers and inserted into detEvento unchanged.
    QString detail;      // content of detEvento
};

struct EventOutputs {
    // References to the caller's output parameters, so sendEvent writes straight into them. The
    // struct is passed by value, but every copy refers to the same variables.
    QString &msgDados, &msgRetWS;
    int &cStat;
    QString &msgResultado, &nProt, &dhRegEvento, &idEvento, &xMotivo, &verAplic;

    // Resets every output, so a call that fails early never leaves results of a previous call
    // behind.
    void clear()
    {
        for (QString *s : {&msgDados, &msgRetWS, &msgResultado, &nProt, &dhRegEvento, &idEvento, &xMotivo, &verAplic})
            s->clear();
        cStat = 0;
    }
};

QString sendEvent(const EventRequest &e, const CertificateSettings &certificateSettings,
                  const std::optional<WebServiceSettings> &settings, EventOutputs out)
{
    out.clear();
    // Every failed event returns an empty string. cStat then carries a Ws*, certificate or signing
    // status instead of a SEFAZ code.
    const auto failed = [&](const Failure &f) {
        out.cStat = f.status;
        out.msgResultado = f.message;
        return QString();
    };
    Failure f;
    const auto where = authoriser(e.siglaWS, f);
    // The assignment inside the condition runs only when the authoriser is known, and
    // checkEnvironment's result replaces the empty Failure.
    if (f || (f = checkEnvironment(e.tpAmb))) return failed(f);
    const QString key = e.key.trimmed();
    // The trimmed key must pass access_key::isWellFormed and also be exactly 44 characters.
    if (!access_key::isWellFormed(key) || key.size() != 44)
        return failed(fail(WsArgumentInvalid,
                           QStringLiteral("Chave de acesso inválida: \"%1\" (são 44 caracteres: dígitos, e letras "
                                          "maiúsculas no CNPJ do emitente).").arg(key)));
    // An empty dhEvento means now, in local time with its offset.
    const std::optional<QString> when = eventDateTime(e.when);
    if (!when)
        return failed(fail(WsArgumentInvalid, QStringLiteral("Data e hora do evento inválida: \"%1\" (use "
                                                             "aaaa-mm-dd hh:mm:ss).").arg(e.when.trimmed())));
    // The certificate is opened only after every argument check has passed.
    const auto certificate = openCertificate(certificateSettings, e.holder, f);
    if (f) return failed(f);

    // The author is the issuer, whose CNPJ and state the key carries.
    out.idEvento = QStringLiteral("ID%1%2%3").arg(e.type, key).arg(e.sequence, 2, 10, QLatin1Char('0'));
    // The Id is "ID", tpEvento, the key and the sequence in two digits: cancelling key K gives
    // "ID110111" + K + "01", 54 characters, and sequence 12 ends in "12". cOrgao is the key's
    // first two characters, and CNPJ is the 14 characters starting at the seventh.
    const QString event =
        QStringLiteral("<evento xmlns=\"%1\" versao=\"1.00\"><infEvento Id=\"%2\">").arg(QLatin1String(kNfeNs), out.idEvento)
        + el("cOrgao", key.left(2)) + el("tpAmb", QString::number(e.tpAmb)) + el("CNPJ", key.mid(6, 14))
        + el("chNFe", key) + el("dhEvento", *when) + el("tpEvento", e.type)
        + el("nSeqEvento", QString::number(e.sequence)) + el("verEvento", QStringLiteral("1.00"))
        + QStringLiteral("<detEvento versao=\"1.00\">") + e.detail + QStringLiteral("</detEvento></infEvento></evento>");
    // Only infEvento is signed. The signed evento is both what goes in the lote and what
    // procEventoNFe later joins.
    const QString signedEvent = sign(event, "infEvento", *certificate, f);
    if (f) return failed(f);
    // A lote of one event, numbered from the clock.
    out.msgDados = QStringLiteral("<envEvento xmlns=\"%1\" versao=\"1.00\">").arg(QLatin1String(kNfeNs))
        + el("idLote", batchId()) + signedEvent + QStringLiteral("</envEvento>");

    const Answer a = call(*where, e.tpAmb, Service::Event, out.msgDados, "retEnvEvento", *certificate, settings,
                          out.msgRetWS);
    if (a.failure) return failed(a.failure);
    out.verAplic = dom::text(a.message, "verAplic");
    xmlNode *ret = nullptr;
    // Takes the last retEvento whose chNFe equals the key, or that carries no chNFe at all.
    for (xmlNode *r : dom::children(a.message, "retEvento"))
        if (dom::text(r, "infEvento/chNFe") == key || dom::text(r, "infEvento/chNFe").isEmpty()) ret = r;
    // cStat 128 with no matching retEvento is reported as an unreadable reply, since the lote was
    // processed but this event's result is missing.
    if (!ret && a.cStat == 128)
        return failed(fail(WsReplyUnreadable, QStringLiteral("O lote de eventos foi processado, mas a resposta não "
                                                             "traz o resultado do evento da NF-e %1.").arg(key)));
    if (!ret) {
        // The lote itself was refused (schema, environment...).
        out.cStat = a.cStat;
        out.xMotivo = a.xMotivo;
        out.msgResultado = result(a.cStat, a.xMotivo);
        return {};
    }
    // From here on cStat is the event's own status, not the lote's.
    const QString cStat = dom::text(ret, "infEvento/cStat");
    if (!isDigits(cStat, 3, 3))
        return failed(fail(WsReplyUnreadable, QStringLiteral("A resposta do evento não traz um código de situação "
                                                             "(cStat) válido: \"%1\".").arg(cStat)));
    out.cStat = cStat.toInt();
    out.xMotivo = dom::text(ret, "infEvento/xMotivo");
    out.msgResultado = result(out.cStat, out.xMotivo);
    if (out.cStat == 136)
        out.msgResultado += QStringLiteral(" (o evento foi registrado, mas não vinculado à NF-e: ela não foi alterada "
                                           "na SEFAZ; consulte a NF-e mais tarde)");
    out.verAplic = dom::text(ret, "infEvento/verAplic");
    // Only 135, 136 and 155 fill nProt and dhRegEvento and return procEventoNFe. Any other event
    // status returns empty with cStat and the message already set.
    if (out.cStat != 135 && out.cStat != 136 && out.cStat != 155) return {};
    out.nProt = dom::text(ret, "infEvento/nProt");
    out.dhRegEvento = dom::text(ret, "infEvento/dhRegEvento");
    // The signed event is parsed again to get an element node. join receives its root and the
    // retEvento of the reply, and both documents stay alive until it returns.
    const dom::DocPtr doc = dom::parse(signedEvent.toUtf8());
    return QString::fromUtf8(dom::join("procEventoNFe", "1.00", {xmlDocGetRootElement(doc.get()), ret}));
}

} // namespace

// Signs the NF-e, sends it with indSinc 0 in a lote of one, and fills the receipt data (nRec,
// tMed, dhRecbto) for a later BuscaNFe2G. Returns the signed NF-e whenever signing succeeded.
QString util::EnviaNFe2G(const QString &siglaWS, const QString &nfe, const QString &certificado, const QString &versao,
                         QString &msgDados, QString &msgRetWS, int &cStat, QString &msgResultado, QString &nRec,
                         QString &dhRecbto, QString &tMed)
{
    Q_UNUSED(versao);
    // All outputs are cleared first, so none keeps a value from an earlier call.
    for (QString *s : {&msgDados, &msgRetWS, &msgResultado, &nRec, &dhRecbto, &tMed}) s->clear();
    cStat = 0;
    // The signed NF-e is returned whenever signing succeeded.
    const auto failed = [&](const Failure &f, const QString &signedNfe = {}) {
        cStat = f.status;
        msgResultado = f.message;
        return signedNfe;
    };
    Failure f;
    // Not const: a contingency NF-e redirects it below.
    auto where = authoriser(siglaWS, f);
    if (f) return failed(f);
    const auto certificate = openCertificate(certificate_, certificado, f);
    if (f) return failed(f);
    // The NF-e is trimmed before signing, so the signed text returned has no outer blanks.
    const QString signedNfe = sign(nfe.trimmed(), "infNFe", *certificate, f);
    if (f) return failed(f);

    const dom::DocPtr doc = dom::parse(signedNfe.toUtf8());
    xmlNode *infNFe = dom::find(xmlDocGetRootElement(doc.get()), "infNFe");
    // The environment comes from the signed NF-e, not from a parameter. Without infNFe or
    // ide/tpAmb the text is empty, toInt gives 0, and checkEnvironment refuses it.
    const QString environment = dom::text(infNFe, "ide/tpAmb");
    if ((f = checkEnvironment(environment.toInt()))) return failed(f, signedNfe);
    // An NF-e issued in SVC-AN contingency can only be authorised there.
    if (dom::text(infNFe, "ide/tpEmis") == QLatin1String("6")) where = Authoriser::SvcAn;

    // The signed NF-e goes in as text inside enviNFe, after idLote and indSinc.
    msgDados = QStringLiteral("<enviNFe xmlns=\"%1\" versao=\"4.00\">").arg(QLatin1String(kNfeNs))
        + el("idLote", batchId()) + el("indSinc", QStringLiteral("0")) + signedNfe + QStringLiteral("</enviNFe>");
    const Answer a = call(*where, environment.toInt(), Service::Authorisation, msgDados, "retEnviNFe", *certificate,
                          webServices_, msgRetWS);
    if (a.failure) return failed(a.failure, signedNfe);
    // cStat here is the lote's receipt status; nRec and tMed stay empty when the reply has no
    // infRec.
    cStat = a.cStat;
    msgResultado = result(a.cStat, a.xMotivo);
    nRec = dom::text(a.message, "infRec/nRec");
    tMed = dom::text(a.message, "infRec/tMed");
    dhRecbto = dom::text(a.message, "dhRecbto");
    return signedNfe;
}

// Asks for the result of a lote by its receipt number. When the lote is processed, joins the
// signed NF-e with its protocol into nfeProc.
QString util::BuscaNFe2G(const QString &siglaWS, int tpAmb, const QString &nfeAssinada, const QString &nRec,
                         const QString &certificado, const QString &versao, QString &msgDados, QString &msgRetWS,
                         int &cStat, QString &msgResultado, QString &nProt, QString &dhRecbto, QString &chNFe,
                         QString &digVal, QString &xMotivo, QString &verAplic, QString &xMsg)
{
    Q_UNUSED(versao);
    for (QString *s : {&msgDados, &msgRetWS, &msgResultado, &nProt, &dhRecbto, &chNFe, &digVal, &xMotivo, &verAplic,
                       &xMsg})
        s->clear();
    cStat = 0;
    const auto failed = [&](const Failure &f) {
        cStat = f.status;
        msgResultado = f.message;
        return QString();
    };
    Failure f;
    auto where = authoriser(siglaWS, f);
    if (f) return failed(f);
    // The signed NF-e is needed to join it with its protocol.
    QString parseError;
    const dom::DocPtr doc = dom::parse(nfeAssinada.trimmed().toUtf8(), &parseError);
    // A text that does not parse leaves nfeNode null and the Id empty, so the check below reports
    // the parse error instead.
    xmlNode *nfeNode = doc ? dom::find(xmlDocGetRootElement(doc.get()), "NFe") : nullptr;
    xmlNode *infNFe = dom::child(nfeNode, "infNFe");
    const QString id = dom::attribute(infNFe, "Id");
    // The Id must be "NFe" followed by a well-formed key: 3 + 44 = 47 characters.
    if (!id.startsWith(QLatin1String("NFe")) || id.size() != 47 || !access_key::isWellFormed(id.mid(3)))
        return failed(fail(WsArgumentInvalid,
                           doc ? QStringLiteral("O XML informado não é uma NF-e assinada (infNFe com Id \"NFe\" e a "
                                                "chave de acesso); é ela que recebe o protocolo.")
                               : QStringLiteral("A NF-e assinada informada não pôde ser lida (%1).").arg(parseError)));
    const QString key = id.mid(3);
    // Same rule as in EnviaNFe2G: the lote of a contingency NF-e is queried at SVC-AN.
    if (dom::text(infNFe, "ide/tpEmis") == QLatin1String("6")) where = Authoriser::SvcAn;
    // The batch is where the NF-e went: the environment it names.
    const QString sentTo = dom::text(infNFe, "ide/tpAmb");
    // The NF-e's own tpAmb wins; the tpAmb argument is used only when the NF-e carries none.
    const int environment = sentTo.isEmpty() ? tpAmb : sentTo.toInt();
    if ((f = checkEnvironment(environment))) return failed(f);
    const auto certificate = openCertificate(certificate_, certificado, f);
    if (f) return failed(f);

    msgDados = QStringLiteral("<consReciNFe xmlns=\"%1\" versao=\"4.00\">").arg(QLatin1String(kNfeNs))
        + el("tpAmb", QString::number(environment)) + el("nRec", nRec) + QStringLiteral("</consReciNFe>");
    const Answer a = call(*where, environment, Service::AuthorisationResult, msgDados, "retConsReciNFe", *certificate,
                          webServices_, msgRetWS);
    if (a.failure) return failed(a.failure);
    verAplic = dom::text(a.message, "verAplic");
    xMsg = dom::text(a.message, "xMsg");
    if (a.cStat != 104) {   // 105 processing, 106 not found, rejections of the query
        // Any status other than 104 is returned as the query's result, with no protocol lookup.
        cStat = a.cStat;
        xMotivo = a.xMotivo;
        msgResultado = result(a.cStat, a.xMotivo);
        return {};
    }
    xmlNode *protocol = nullptr;
    // The lote may hold several protocols. Only the one for this NF-e's key is used, and the last
    // one if it appears more than once.
    for (xmlNode *p : dom::children(a.message, "protNFe"))
        if (dom::text(p, "infProt/chNFe") == key) protocol = p;
    if (!protocol)
        return failed(fail(WsReplyUnreadable, QStringLiteral("O lote %1 foi processado, mas a resposta não traz o "
                                                             "protocolo da NF-e %2.").arg(nRec.trimmed(), key)));
    const QString status = dom::text(protocol, "infProt/cStat");
    // The protocol's own status must also be three ASCII digits; it replaces the lote's 104 in
    // cStat.
    if (!isDigits(status, 3, 3))
        return failed(fail(WsReplyUnreadable, QStringLiteral("O protocolo da NF-e %1 não traz um código de situação "
                                                             "(cStat) válido: \"%2\".").arg(key, status)));
    cStat = status.toInt();
    xMotivo = dom::text(protocol, "infProt/xMotivo");
    msgResultado = result(cStat, xMotivo);
    chNFe = key;
    nProt = dom::text(protocol, "infProt/nProt");
    dhRecbto = dom::text(protocol, "infProt/dhRecbto");
    digVal = dom::text(protocol, "infProt/digVal");
    verAplic = dom::text(protocol, "infProt/verAplic");
    // The protocol's xMsg replaces the lote's xMsg only when it is present.
    if (!dom::text(protocol, "infProt/xMsg").isEmpty()) xMsg = dom::text(protocol, "infProt/xMsg");
    // nfe::protocolMakesNfeProc decides which protocol statuses produce nfeProc. For the others
    // the outputs are filled but the return is empty.
    if (!nfe::protocolMakesNfeProc(cStat)) return {};
    return QString::fromUtf8(dom::join("nfeProc", "4.00", {nfeNode, protocol}));
}

// Short form: the protocol and event outputs are discarded.
int util::consultaNF2G(const QString &siglaWS, int tpAmb, const QString &certificado, const QString &versao,
                       QString &msgDados, QString &msgRetWS, QString &msgResultado, const QString &chNFe,
                       QString &nProt, QString &dhRecbto, QString &xMotivo)
{
    QString protNFe;
    QStringList eventos;
    return consultaNF2G(siglaWS, tpAmb, certificado, versao, msgDados, msgRetWS, msgResultado, chNFe, nProt,
                        dhRecbto, xMotivo, protNFe, eventos);
}

// Returns the query's cStat, or the Ws*, certificate or transport status on failure. msgResultado
// gets one extra line per procEventoNFe in the reply.
int util::consultaNF2G(const QString &siglaWS, int tpAmb, const QString &certificado, const QString &versao,
                       QString &msgDados, QString &msgRetWS, QString &msgResultado, const QString &chNFe,
                       QString &nProt, QString &dhRecbto, QString &xMotivo, QString &protNFe, QStringList &eventos)
{
    Q_UNUSED(versao);
    for (QString *s : {&msgDados, &msgRetWS, &msgResultado, &nProt, &dhRecbto, &xMotivo, &protNFe}) s->clear();
    eventos.clear();
    Failure f;
    const auto where = authoriser(siglaWS, f);
    if (!f) f = checkEnvironment(tpAmb);
    // The certificate is opened only when the earlier checks passed. Any failure returns before
    // where or certificate is dereferenced.
    const auto certificate = f ? nullptr : openCertificate(certificate_, certificado, f);
    if (f) {
        msgResultado = f.message;
        return f.status;
    }
    msgDados = QStringLiteral("<consSitNFe xmlns=\"%1\" versao=\"4.00\">").arg(QLatin1String(kNfeNs))
        + el("tpAmb", QString::number(tpAmb)) + el("xServ", QStringLiteral("CONSULTAR")) + el("chNFe", chNFe)
        + QStringLiteral("</consSitNFe>");
    const Answer a = call(*where, tpAmb, Service::ProtocolQuery, msgDados, "retConsSitNFe", *certificate,
                          webServices_, msgRetWS);
    if (a.failure) {
        msgResultado = a.failure.message;
        return a.failure.status;
    }
    xMotivo = a.xMotivo;
    nProt = dom::text(a.message, "protNFe/infProt/nProt");
    dhRecbto = dom::text(a.message, "protNFe/infProt/dhRecbto");
    // protNFe is rebuilt from its infProt children under the versao attribute of the reply.
    if (xmlNode *protocol = dom::child(a.message, "protNFe"))
        protNFe = QString::fromUtf8(dom::join("protNFe", dom::attribute(protocol, "versao").toUtf8().constData(),
                                              dom::children(protocol, "infProt")));
    msgResultado = result(a.cStat, a.xMotivo);
    // Each event is rebuilt as its own procEventoNFe from its evento and retEvento.
    for (xmlNode *proc : dom::children(a.message, "procEventoNFe")) {
        eventos << QString::fromUtf8(dom::join("procEventoNFe", dom::attribute(proc, "versao").toUtf8().constData(),
                                               {dom::child(proc, "evento"), dom::child(proc, "retEvento")}));
        xmlNode *info = dom::child(dom::child(proc, "retEvento"), "infEvento");
        msgResultado += QStringLiteral("\nEvento %1 (%2) nº %3: %4 - %5, protocolo %6 de %7")
                            .arg(dom::text(info, "tpEvento"), dom::text(info, "xEvento"), dom::text(info, "nSeqEvento"),
                                 dom::text(info, "cStat"), dom::text(info, "xMotivo"), dom::text(info, "nProt"),
                                 dom::text(info, "dhRegEvento"));
    }
    return a.cStat;
}

QString util::CancelaNFEvento(const QString &siglaWS, int tpAmb, const QString &certificado, const QString &versao,
                              QString &msgDados, QString &msgRetWS, int &cStat, QString &msgResultado,
                              const QString &chNFe, const QString &nProt, const QString &xJust,
                              const QString &dhEvento, QString &nProtEvento, QString &dhRegEvento, QString &idEvento,
                              QString &xMotivo, QString &verAplic)
{
    Q_UNUSED(versao);
    // Cancellation is always sequence 1. Its detEvento carries the protocol of the NF-e being
    // cancelled and the justification.
    EventRequest e{siglaWS, tpAmb, certificado, chNFe, QStringLiteral("110111"), 1, dhEvento,
                   el("descEvento", QStringLiteral("Cancelamento")) + el("nProt", nProt) + el("xJust", xJust)};
    return sendEvent(e, certificate_, webServices_,
                     {msgDados, msgRetWS, cStat, msgResultado, nProtEvento, dhRegEvento, idEvento, xMotivo, verAplic});
}

QString util::EnviaCCe2G(const QString &siglaWS, int tpAmb, const QString &certificado, const QString &versao,
                         QString &msgDados, QString &msgRetWS, int &cStat, QString &msgResultado, const QString &chNFe,
                         const QString &xCorrecao, int indAcentuacao, int nSeqEvento, const QString &dhEvento,
                         QString &nProt, QString &dhRegEvento, QString &idEvento, QString &xMotivo, QString &verAplic)
{
    Q_UNUSED(versao);
    EventOutputs out{msgDados, msgRetWS, cStat, msgResultado, nProt, dhRegEvento, idEvento, xMotivo, verAplic};
    // Checked before anything else. The outputs are cleared here because sendEvent, which would
    // clear them, is not reached.
    if (nSeqEvento < 1 || nSeqEvento > 20) {
        out.clear();
        cStat = WsArgumentInvalid;
        msgResultado = QStringLiteral("Número da carta de correção inválido: %1 (de 1 a 20).").arg(nSeqEvento);
        return {};
    }
    // Any nonzero indAcentuacao chooses the accented description and conditions.
    const bool accents = indAcentuacao != 0;
    EventRequest e{siglaWS, tpAmb, certificado, chNFe, QStringLiteral("110110"), nSeqEvento, dhEvento,
                   el("descEvento", accents ? QStringLiteral("Carta de Correção") : QStringLiteral("Carta de Correcao"))
                       + el("xCorrecao", xCorrecao)
                       + el("xCondUso", QString::fromUtf8(accents ? kConditionsOfUse : kConditionsOfUsePlain))};
    return sendEvent(e, certificate_, webServices_, out);
}

// Asks to void a range of NF-e numbers. On cStat 102, returns ProcInutNFe, which joins the signed
// inutNFe with the reply.
QString util::InutilizaNroNF2G(const QString &siglaWS, int tpAmb, const QString &certificado, const QString &versao,
                               QString &msgDados, QString &msgRetWS, int &cStat, QString &msgResultado,
                               const QString &cUF, const QString &ano, const QString &CNPJ, const QString &mod,
                               const QString &serie, const QString &nNFIni, const QString &nNFFin,
                               const QString &xJust, QString &nProt, QString &dhRecbto, QString &idInut,
                               QString &xMotivo, QString &verAplic)
{
    Q_UNUSED(versao);
    for (QString *s : {&msgDados, &msgRetWS, &msgResultado, &nProt, &dhRecbto, &idInut, &xMotivo, &verAplic})
        s->clear();
    cStat = 0;
    const auto failed = [&](const Failure &f) {
        cStat = f.status;
        msgResultado = f.message;
        return QString();
    };
    Failure f;
    const auto where = authoriser(siglaWS, f);
    if (f || (f = checkEnvironment(tpAmb))) return failed(f);

    // The values compose the Id, so they are checked here.
    const auto invalid = [&](const char *what, const QString &value) {
        return failed(fail(WsArgumentInvalid, QStringLiteral("Inutilização não enviada: %1 inválido (\"%2\").")
                                                  .arg(QString::fromUtf8(what), value)));
    };
    // Values are trimmed, and the CNPJ reduced to letters and digits, before the checks, so the Id
    // and the message carry the same normalised values.
    const QString uf = cUF.trimmed(), year = ano.trimmed(), cnpj = xml::lettersAndDigits(CNPJ), model = mod.trimmed(),
                  series = serie.trimmed(), first = nNFIni.trimmed(), last = nNFFin.trimmed();
    if (!isDigits(uf, 2, 2)) return invalid("código da UF", cUF);
    if (!isDigits(year, 2, 2)) return invalid("ano (dois dígitos)", ano);
    if (zol::documentKind(cnpj) != zol::DocumentKind::Cnpj) return invalid("CNPJ", CNPJ);
    if (!isDigits(model, 2, 2)) return invalid("modelo", mod);
    if (!isDigits(series, 1, 3)) return invalid("série", serie);
    // Up to nine digits and at least 1: "0" is refused even though it is all digits.
    if (!isDigits(first, 1, 9) || first.toLongLong() < 1) return invalid("número inicial", nNFIni);
    if (!isDigits(last, 1, 9) || last.toLongLong() < 1) return invalid("número final", nNFFin);
    // Leading zeros are dropped for the fields and restored at fixed width in the Id. Série "01"
    // and numbers "0015" to "20" give serie 1, nNFIni 15 and nNFFin 20, and 001, 000000015 and
    // 000000020 in the Id.
    const QString firstNumber = QString::number(first.toLongLong()), lastNumber = QString::number(last.toLongLong()),
                  seriesNumber = QString::number(series.toInt());
    const auto certificate = openCertificate(certificate_, certificado, f);
    if (f) return failed(f);

    idInut = QStringLiteral("ID") + uf + year + cnpj + model + seriesNumber.rightJustified(3, u'0')
        + firstNumber.rightJustified(9, u'0') + lastNumber.rightJustified(9, u'0');
    const QString request =
        QStringLiteral("<inutNFe xmlns=\"%1\" versao=\"4.00\"><infInut Id=\"%2\">").arg(QLatin1String(kNfeNs), idInut)
        + el("tpAmb", QString::number(tpAmb)) + el("xServ", QStringLiteral("INUTILIZAR")) + el("cUF", uf)
        + el("ano", year) + el("CNPJ", cnpj) + el("mod", model) + el("serie", seriesNumber)
        + el("nNFIni", firstNumber) + el("nNFFin", lastNumber) + el("xJust", xJust) + QStringLiteral("</infInut></inutNFe>");
    // msgDados is the signed inutNFe itself, sent without a lote wrapper.
    msgDados = sign(request, "infInut", *certificate, f);
    if (f) return failed(f);
    const Answer a = call(*where, tpAmb, Service::Voiding, msgDados, "retInutNFe", *certificate, webServices_,
                          msgRetWS);
    if (a.failure) return failed(a.failure);
    // call already read cStat and xMotivo from infInut. infInut also gives verAplic and, on
    // success, nProt and dhRecbto.
    xmlNode *info = dom::child(a.message, "infInut");
    cStat = a.cStat;
    xMotivo = a.xMotivo;
    msgResultado = result(cStat, xMotivo);
    verAplic = dom::text(info, "verAplic");
    if (cStat != 102) return {};
    nProt = dom::text(info, "nProt");
    dhRecbto = dom::text(info, "dhRecbto");
    // The signed request is parsed again so its root can be joined with retInutNFe.
    const dom::DocPtr doc = dom::parse(msgDados.toUtf8());
    return QString::fromUtf8(dom::join("ProcInutNFe", "4.00", {xmlDocGetRootElement(doc.get()), a.message}));
}

// Returns the service's cStat, or the Ws*, certificate or transport status on failure. tMed,
// dhRecbto and xObs come straight from retConsStatServ.
int util::StatusServico2G(const QString &siglaWS, int tpAmb, const QString &certificado, const QString &versao,
                          QString &msgDados, QString &msgRetWS, QString &msgResultado, QString &tMed,
                          QString &dhRecbto, QString &xObs)
{
    Q_UNUSED(versao);
    for (QString *s : {&msgDados, &msgRetWS, &msgResultado, &tMed, &dhRecbto, &xObs}) s->clear();
    Failure f;
    const auto where = authoriser(siglaWS, f);
    if (!f) f = checkEnvironment(tpAmb);
    const auto certificate = f ? nullptr : openCertificate(certificate_, certificado, f);
    if (f) {
        msgResultado = f.message;
        return f.status;
    }
    // The store is in SP: its state code goes also to the contingency authoriser.
    msgDados = QStringLiteral("<consStatServ xmlns=\"%1\" versao=\"4.00\">").arg(QLatin1String(kNfeNs))
        + el("tpAmb", QString::number(tpAmb)) + el("cUF", QStringLiteral("35")) + el("xServ", QStringLiteral("STATUS"))
        + QStringLiteral("</consStatServ>");
    const Answer a = call(*where, tpAmb, Service::Status, msgDados, "retConsStatServ", *certificate, webServices_,
                          msgRetWS);
    if (a.failure) {
        msgResultado = a.failure.message;
        return a.failure.status;
    }
    msgResultado = result(a.cStat, a.xMotivo);
    tMed = dom::text(a.message, "tMed");
    dhRecbto = dom::text(a.message, "dhRecbto");
    xObs = dom::text(a.message, "xObs");
    return a.cStat;
}

} // namespace NFe_Util_2G
