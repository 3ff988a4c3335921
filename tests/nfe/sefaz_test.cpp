// The SEFAZ web-service operations against zol-sefaz-sim on 127.0.0.1: the
// issuing flow, denial and rejections with the authoriser's codes, events,
// number voiding, and every way the call itself can fail.

#include "nfe/certificate.h"
#include "nfe/endpoints.h"
#include "nfe/nfe_check.h"
#include "nfe/nfe_util.h"
#include "nfe/soap.h"
#include "nfe/tls_client.h"
#include "sefaz_fixture.h"
#include "sample_invoice.h"
#include "test_certificate.h"
#include "xml_probe.h"

#include <gtest/gtest.h>

#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QTcpServer>

#include <memory>

using namespace NFe_Util_2G;
using zol::test::SampleInvoice;
using zol::test::xmlValue;

using namespace zol::test::sefaz;

// Runs one invoice through the whole flow against a simulator with default options, where one
// result query is answered 105 before the result. The steps are a status check with 107, a send
// answered 103 with a 15-digit receipt, a fetch that reaches 100, and a protocol query by key that
// gives the same protocol.
TEST_F(SefazWebServices, InvoiceGoesFromReceiptThroughPendingToAuthorised)
{
    auto sim = simulator();
    // The simulator's authority becomes the trusted bundle, so the component accepts the server
    // certificate; the rogue-server case further down shows the failure without it.
    settings.caBundle = pki->authority;
    util nfe = component();

    QString msgDados, msgRetWS, msgResultado, tMed, dhRecbto, xObs;
    EXPECT_EQ(nfe.StatusServico2G(QStringLiteral("SP"), 2, QString(), QStringLiteral("4.00"), msgDados, msgRetWS,
                                  msgResultado, tMed, dhRecbto, xObs),
              107) << msgResultado.toStdString();
    EXPECT_EQ(msgResultado, QStringLiteral("107 - Serviço em Operação"));

    QString key;
    const QString unsignedXml = invoiceXml(SampleInvoice(), &key);
    int cStat = 0;
    QString nRec;
    const QString signedXml = nfe.EnviaNFe2G(QStringLiteral("SP"), unsignedXml, QString(), QStringLiteral("4.00"),
                                             msgDados, msgRetWS, cStat, msgResultado, nRec, dhRecbto, tMed);
    // ASSERT here because, without a receipt, there is nothing for fetch() to query.
    ASSERT_EQ(cStat, 103) << msgResultado.toStdString();
    EXPECT_EQ(msgResultado, QStringLiteral("103 - Lote recebido com sucesso"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{15}$")).match(nRec).hasMatch()) << nRec.toStdString();
    EXPECT_EQ(tMed, QStringLiteral("1"));
    expectValid(signedXml, "NF-e assinada");
    // what was sent is the one-invoice batch with the signed NF-e; the raw reply as it came
    expectValid(msgDados, "lote enviado");
    // The sent batch must contain the returned signed NF-e byte for byte, so the caller keeps
    // exactly what was authorised.
    EXPECT_TRUE(msgDados.contains(signedXml));
    EXPECT_TRUE(msgRetWS.startsWith(QStringLiteral("<?xml")) && msgRetWS.contains(QStringLiteral("<nRec>") + nRec));

    Issued issued;
    issued.signedXml = signedXml;
    issued.receipt = nRec;
    issued = fetch(issued);
    // One pending answer matches the default --pendentes 1: the first result query gets 105, and
    // the second gets the result.
    EXPECT_EQ(issued.pendingAnswers, 1);
    ASSERT_EQ(issued.status, 100) << issued.text.toStdString();
    EXPECT_EQ(issued.text, QStringLiteral("100 - Autorizado o uso da NF-e"));
    EXPECT_EQ(issued.key, key);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{15}$")).match(issued.nProt).hasMatch());
    // The receipt time carries the -03:00 offset.
    EXPECT_TRUE(issued.dhRecbto.endsWith(QStringLiteral("-03:00")));
    expectValid(issued.proc, "nfeProc");
    EXPECT_EQ(xmlValue(issued.proc, QStringLiteral("protNFe/infProt/nProt")), issued.nProt);
    // The digest in the protocol equals the signature's DigestValue, which ties the protocol to
    // this very signed invoice.
    EXPECT_EQ(xmlValue(issued.proc, QStringLiteral("protNFe/infProt/digVal")), xmlValue(signedXml, "DigestValue"));
    EXPECT_EQ(issued.digVal, xmlValue(signedXml, "DigestValue"));

    QString nProt, xMotivo;
    EXPECT_EQ(nfe.consultaNF2G(QStringLiteral("SP"), 2, QString(), QStringLiteral("4.00"), msgDados, msgRetWS,
                               msgResultado, key, nProt, dhRecbto, xMotivo),
              100) << msgResultado.toStdString();
    EXPECT_EQ(nProt, issued.nProt);
}

TEST_F(SefazWebServices, DeniedRecipientGets302WithItsProtocolAndDocument)
{
    SampleInvoice invoice;
    // --pendentes 0 makes the first result query give the result. --denegar takes the sample
    // recipient's document, so this invoice is denied.
    auto sim = simulator({QStringLiteral("--denegar"), invoice.document, QStringLiteral("--pendentes"), QStringLiteral("0")});
    settings.caBundle = pki->authority;
    const Issued r = issue(invoiceXml(invoice));
    ASSERT_EQ(r.sendStatus, 103) << r.sendText.toStdString();
    EXPECT_EQ(r.status, 302) << r.text.toStdString();
    EXPECT_EQ(r.text, QStringLiteral("302 - Uso Denegado: Irregularidade fiscal do destinatário"));
    // Unlike a rejection, a denial is registered: it carries a protocol and a valid nfeProc.
    EXPECT_FALSE(r.nProt.isEmpty());
    expectValid(r.proc, "nfeProc denegada");
}

TEST_F(SefazWebServices, RejectionsComeWithTheAuthorisersCodesAndNoDocument)
{
    auto sim = simulator({QStringLiteral("--pendentes"), QStringLiteral("0")});
    settings.caBundle = pki->authority;

    SampleInvoice first;
    first.number = QStringLiteral("501");
    const QString firstXml = invoiceXml(first);
    // Number 501 is authorised first, so the later sends below collide with it.
    ASSERT_EQ(issue(firstXml).status, 100);

    // a NF-e the schema refuses is rejected with the batch, synchronously
    QString natOp = invoiceXml(first);
    // Dropping natOp breaks the schema. The batch is then refused at once with 225 and no receipt,
    // so there is no result to query.
    natOp.replace(QStringLiteral("<natOp>VENDA DE VEICULO USADO</natOp>"), QString());
    const Issued schema = issue(natOp);
    EXPECT_EQ(schema.sendStatus, 225) << schema.sendText.toStdString();
    EXPECT_TRUE(schema.sendText.contains(QStringLiteral("Falha no Schema XML")));
    EXPECT_TRUE(schema.receipt.isEmpty());

    // the same NF-e again, and another key with the same number
    const Issued again = issue(firstXml);
    // Resending the identical XML gives 204. A second invoiceXml() of the same sample gives 539,
    // the number already used under another key. Neither gets a protocol or a document.
    EXPECT_EQ(again.status, 204) << again.text.toStdString();
    const Issued sameNumber = issue(invoiceXml(first));
    EXPECT_EQ(sameNumber.status, 539) << sameNumber.text.toStdString();
    for (const Issued *r : {&again, &sameNumber}) {
        EXPECT_TRUE(r->proc.isEmpty());
        EXPECT_TRUE(r->nProt.isEmpty());
    }

    // a NF-e changed after its signature
    SampleInvoice second;
    second.number = QStringLiteral("502");
    QString signedXml, msg;
    // The component signs the invoice, and vNF is then changed, so the digest no longer matches
    // the content. It is posted by hand because EnviaNFe2G signs what it is given and would sign
    // the altered content afresh.
    ASSERT_EQ(component().AssinaXML(invoiceXml(second), QStringLiteral("infNFe"), QString(), signedXml, msg), XmlSigned);
    signedXml.replace(QStringLiteral("<vNF>45000.00</vNF>"), QStringLiteral("<vNF>4500.00</vNF>"));
    const Certificate::Opened store = Certificate::open({pki->storeCertificate, kPassword});
    ASSERT_EQ(store.status, CertificateRead);
    const auto e = endpoints::endpoint(endpoints::Authoriser::SP, 2, endpoints::Service::Authorisation, settings);
    // A hand-built one-invoice batch with indSinc 0, so the authoriser answers with a receipt and
    // the result comes through fetch(), like any asynchronous batch.
    const QString batch = QStringLiteral("<enviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
                                         "<idLote>1</idLote><indSinc>0</indSinc>%1</enviNFe>").arg(signedXml);
    const tls::Response posted = tls::post(e.url, soap::contentType(e.action()),
                                           soap::envelope(e.serviceNamespace(), batch.toUtf8()), *store.certificate,
                                           settings);
    // Status 0 means the HTTPS call itself succeeded; the authoriser's own answer is in the body.
    ASSERT_EQ(posted.status, 0) << posted.message.toStdString();
    Issued tampered;
    tampered.signedXml = signedXml;
    tampered.receipt = xmlValue(QString::fromUtf8(posted.body), QStringLiteral("nRec")).value_or(QString());
    tampered = fetch(tampered);
    // 297 is the authoriser's rejection for a signature that no longer matches the content; no
    // document comes with it.
    EXPECT_EQ(tampered.status, 297) << tampered.text.toStdString();
    EXPECT_TRUE(tampered.proc.isEmpty());
}

// CNPJs with letters are authorised; a wrong check digit of a CNPJ or of the
// key (letters counting as ASCII - 48) is rejected with the authoriser's code.
TEST_F(SefazWebServices, CnpjsWithLettersAreAuthorisedAndWrongCheckDigitsRejected)
{
    // Each case changes only the last check digit of a lettered CNPJ. For example, 12ABC34501DE35
    // is valid, while ...36 as recipient gives 208 and ...34 as issuer gives 207. All cases are
    // still accepted into a batch with 103; only the result differs.
    auto sim = simulator({QStringLiteral("--pendentes"), QStringLiteral("0")});
    settings.caBundle = pki->authority;
    const struct {
        const char *issuer, *recipient, *number;
        int status;
    } cases[] = {
        {"12345678000195", "12ABC34501DE35", "601", 100},
        {"12ABC34501DE35", "12345678909", "602", 100},
        {"12345678000195", "12ABC34501DE36", "603", 208},
        {"12ABC34501DE34", "12345678909", "604", 207},
    };
    Issued fromLetters;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number);
        SampleInvoice invoice;
        invoice.cnpj = QString::fromLatin1(c.issuer);
        invoice.document = QString::fromLatin1(c.recipient);
        invoice.number = QString::fromLatin1(c.number);
        const Issued r = issue(invoiceXml(invoice));
        ASSERT_EQ(r.sendStatus, 103) << r.sendText.toStdString();
        EXPECT_EQ(r.status, c.status) << r.text.toStdString();
        if (c.status == 100) expectValid(r.proc, "nfeProc");
        else EXPECT_TRUE(r.proc.isEmpty());
        // Keeps the authorised invoice whose issuer CNPJ has letters, which is case 602.
        if (c.status == 100 && invoice.cnpj.startsWith(u'1') && invoice.cnpj.contains(u'A')) fromLetters = r;
    }

    // the events and the voiding of an issuer whose CNPJ has letters carry it in their Ids
    ASSERT_EQ(fromLetters.key.mid(6, 14), QStringLiteral("12ABC34501DE35"));
    util nfe = component();
    QString msgDados, msgRetWS, msgResultado, nProt, dhReg, id, xMotivo, verAplic;
    int cStat = 0;
    const QString cancelled = nfe.CancelaNFEvento(QStringLiteral("SP"), 2, QString(), QStringLiteral("4.00"), msgDados,
                                                  msgRetWS, cStat, msgResultado, fromLetters.key, fromLetters.nProt,
                                                  kReason, QString(), nProt, dhReg, id, xMotivo, verAplic);
    EXPECT_EQ(cStat, 135) << msgResultado.toStdString();
    // The event Id is "ID", then the type 110111, then the 44-character key, then the sequence as
    // two digits, here 01.
    EXPECT_EQ(id, QStringLiteral("ID110111") + fromLetters.key + QStringLiteral("01"));
    expectValid(cancelled, "procEventoNFe do cancelamento");
    // The CNPJ is given with punctuation and in lower case. The expected Id shows the punctuation
    // dropped and the letters upper-cased: ID, 35, 24, 12ABC34501DE35, 55, series 001, then
    // 000000700 and 000000701, the series padded to 3 digits and the numbers to 9.
    const QString voided = nfe.InutilizaNroNF2G(
        QStringLiteral("SP"), 2, QString(), QStringLiteral("4.00"), msgDados, msgRetWS, cStat, msgResultado,
        QStringLiteral("35"), QStringLiteral("24"), QStringLiteral("12.abc.345/01de-35"), QStringLiteral("55"),
        QStringLiteral("1"), QStringLiteral("700"), QStringLiteral("701"), QStringLiteral("NUMERACAO PULADA POR FALHA DO SISTEMA"),
        nProt, dhReg, id, xMotivo, verAplic);
    EXPECT_EQ(cStat, 102) << msgResultado.toStdString();
    EXPECT_EQ(id, QStringLiteral("ID352412ABC34501DE3555001000000700000000701"));
    expectValid(voided, "ProcInutNFe");

    // the key's check digit: the Id and cDV changed together before signing
    SampleInvoice invoice;
    invoice.cnpj = QStringLiteral("12ABC34501DE35");
    invoice.number = QStringLiteral("605");
    QString key;
    QString xml = invoiceXml(invoice, &key);
    // Takes the next digit, wrapping 9 to 0, so the new check digit surely differs. Replacing the
    // key everywhere changes the Id, and the second replace changes cDV. Both happen before
    // issue() signs, so the signature stays valid and only the check digit is wrong, which gives
    // 253.
    const QChar digit = key.back(), other = digit == u'9' ? u'0' : QChar(digit.unicode() + 1);
    xml.replace(key, key.chopped(1) + other);
    xml.replace(QStringLiteral("<cDV>%1</cDV>").arg(digit), QStringLiteral("<cDV>%1</cDV>").arg(other));
    const Issued r = issue(xml);
    ASSERT_EQ(r.sendStatus, 103) << r.sendText.toStdString();
    EXPECT_EQ(r.status, 253) << r.text.toStdString();
}

TEST_F(SefazWebServices, CorrectionLettersAndCancellationReturnValidEventDocuments)
{
    auto sim = simulator({QStringLiteral("--pendentes"), QStringLiteral("0")});
    settings.caBundle = pki->authority;
    const Issued issued = issue(invoiceXml(SampleInvoice()));
    ASSERT_EQ(issued.status, 100) << issued.text.toStdString();
    util nfe = component();

    struct Letter {
        int sequence, accents, expected;
        const char *description;
    };
    // Sequence 1 with accents flag 1 gives 135 and an accented description. Repeating sequence 1
    // gives 573. Sequence 2 with flag 0 gives 135 and an unaccented description.
    for (const Letter &l : {Letter{1, 1, 135, "Carta de Correção"}, Letter{1, 1, 573, nullptr},
                            Letter{2, 0, 135, "Carta de Correcao"}}) {
        SCOPED_TRACE(l.sequence);
        QString msgDados, msgRetWS, msgResultado, nProt, dhReg, id, xMotivo, verAplic;
        int cStat = 0;
        const QString proc = nfe.EnviaCCe2G(QStringLiteral("SP"), 2, QString(), QStringLiteral("4.00"), msgDados,
                                            msgRetWS, cStat, msgResultado, issued.key,
                                            QStringLiteral("ONDE SE LE COR PRATA\nLEIA-SE COR   CINZA"), l.accents,
                                            l.sequence, QString(), nProt, dhReg, id, xMotivo, verAplic);
        EXPECT_EQ(cStat, l.expected) << msgResultado.toStdString();
        // The Id is built on every attempt, the duplicate included: ID110110, the key, and the
        // sequence padded to two digits, such as 01 or 02.
        EXPECT_EQ(id, QStringLiteral("ID110110%1%2").arg(issued.key).arg(l.sequence, 2, 10, QLatin1Char('0')));
        if (!l.description) {
            EXPECT_EQ(msgResultado, QStringLiteral("573 - Rejeição: Duplicidade de Evento"));
            EXPECT_TRUE(proc.isEmpty());
            continue;
        }
        expectValid(proc, "procEventoNFe da CC-e");
        EXPECT_EQ(xmlValue(proc, QStringLiteral("descEvento")), QString::fromUtf8(l.description));
        // The newline and the repeated spaces of the correction text come back collapsed into
        // single spaces.
        EXPECT_EQ(xmlValue(proc, QStringLiteral("xCorrecao")), QStringLiteral("ONDE SE LE COR PRATA LEIA-SE COR CINZA"));
        EXPECT_EQ(xmlValue(proc, QStringLiteral("retEvento/infEvento/nProt")), nProt);
        EXPECT_FALSE(nProt.isEmpty());
    }

    // The lambda passes an event time written with two spaces between date and time. The check
    // below expects it back in ISO form, with a T, in the first 19 characters.
    const auto cancel = [&](QString *proc, QString *msgDados) {
        QString msgRetWS, msgResultado, nProt, dhReg, id, xMotivo, verAplic;
        int cStat = 0;
        *proc = nfe.CancelaNFEvento(QStringLiteral("SP"), 2, QString(), QStringLiteral("4.00"), *msgDados, msgRetWS,
                                    cStat, msgResultado, issued.key, issued.nProt, kReason,
                                    QStringLiteral("2024-05-20  10:45:00"), nProt, dhReg, id, xMotivo, verAplic);
        return cStat;
    };
    QString proc, msgDados;
    EXPECT_EQ(cancel(&proc, &msgDados), 135);
    expectValid(proc, "procEventoNFe do cancelamento");
    EXPECT_EQ(xmlValue(proc, QStringLiteral("dhEvento")).value_or(QString()).left(19),
              QStringLiteral("2024-05-20T10:45:00"));
    // The cancellation's detail carries the protocol of the authorisation it cancels.
    EXPECT_EQ(xmlValue(proc, QStringLiteral("detEvento/nProt")), issued.nProt);
    // A second cancellation of the same invoice is a duplicate event, answered 573.
    EXPECT_EQ(cancel(&proc, &msgDados), 573);

    QString msgRetWS, msgResultado, nProt, dhRecbto, xMotivo;
    // After cancellation, the protocol query answers 101, still returns the authorisation's
    // protocol, and mentions the event 110111 in its text.
    EXPECT_EQ(nfe.consultaNF2G(QStringLiteral("SP"), 2, QString(), QStringLiteral("4.00"), msgDados, msgRetWS,
                               msgResultado, issued.key, nProt, dhRecbto, xMotivo),
              101);
    EXPECT_EQ(nProt, issued.nProt);
    EXPECT_TRUE(msgResultado.contains(QStringLiteral("Evento 110111"))) << msgResultado.toStdString();
}

TEST_F(SefazWebServices, CancellationAfterTheDeadlineIsHomologatedLate)
{
    // With a deadline of 0 seconds, any cancellation made after the authorisation is late. It is
    // still homologated, with 155, a protocol and a valid document.
    auto sim = simulator({QStringLiteral("--pendentes"), QStringLiteral("0"), QStringLiteral("--prazo-cancelamento"),
                          QStringLiteral("0")});
    settings.caBundle = pki->authority;
    const Issued issued = issue(invoiceXml(SampleInvoice()));
    ASSERT_EQ(issued.status, 100);
    QString msgDados, msgRetWS, msgResultado, nProt, dhReg, id, xMotivo, verAplic;
    int cStat = 0;
    const QString proc = component().CancelaNFEvento(QStringLiteral("SP"), 2, QString(), QStringLiteral("4.00"),
                                                     msgDados, msgRetWS, cStat, msgResultado, issued.key, issued.nProt,
                                                     kReason, QString(), nProt, dhReg, id, xMotivo, verAplic);
    EXPECT_EQ(cStat, 155) << msgResultado.toStdString();
    EXPECT_FALSE(nProt.isEmpty());
    expectValid(proc, "procEventoNFe do cancelamento fora de prazo");
}

TEST_F(SefazWebServices, VoidingReturnsAValidProcInutNFe)
{
    // Number 1234 is authorised first so that the third range below overlaps a used number.
    auto sim = simulator({QStringLiteral("--pendentes"), QStringLiteral("0")});
    settings.caBundle = pki->authority;
    SampleInvoice used;
    used.number = QStringLiteral("1234");
    ASSERT_EQ(issue(invoiceXml(used)).status, 100);
    util nfe = component();

    struct Range {
        const char *first, *last;
        int expected;
        const char *id;
    };
    // the voiding window's defaults: web service "SP3", layout "3.10"
    for (const Range &r : {Range{"10", "12", 102, "ID35241234567800019555001000000010000000012"},
                           Range{"11", "11", 256, nullptr}, Range{"1230", "1240", 241, nullptr}}) {
        SCOPED_TRACE(r.first);
        QString msgDados, msgRetWS, msgResultado, nProt, dhRecbto, id, xMotivo, verAplic;
        int cStat = 0;
        const QString proc = nfe.InutilizaNroNF2G(
            QStringLiteral("SP3"), 2, QString(), QStringLiteral("3.10"), msgDados, msgRetWS, cStat, msgResultado,
            QStringLiteral("35"), QStringLiteral("24"), QStringLiteral("12.345.678/0001-95"), QStringLiteral("55"),
            QStringLiteral("1"), QString::fromLatin1(r.first), QString::fromLatin1(r.last),
            QStringLiteral("NUMERACAO PULADA POR FALHA DO SISTEMA"), nProt, dhRecbto, id, xMotivo, verAplic);
        EXPECT_EQ(cStat, r.expected) << msgResultado.toStdString();
        if (!r.id) {
            EXPECT_TRUE(proc.isEmpty());
            continue;
        }
        EXPECT_EQ(id, QString::fromLatin1(r.id));
        EXPECT_EQ(msgResultado, QStringLiteral("102 - Inutilização de número homologado"));
        EXPECT_FALSE(nProt.isEmpty());
        expectValid(proc, "ProcInutNFe");
        EXPECT_EQ(xmlValue(proc, QStringLiteral("retInutNFe/infInut/nProt")), nProt);
    }
}

TEST_F(SefazWebServices, ContingencyInvoiceGoesToSvcAn)
{
    auto sim = simulator();
    settings.caBundle = pki->authority;
    // The simulator's address moves to the SVC-AN entry, and SP points at port 1. A 103 answer
    // therefore shows that the emission type 6 invoice was sent to SVC-AN.
    settings.svcanHomologation = settings.spHomologation;
    settings.spHomologation = QStringLiteral("https://127.0.0.1:1/ws/");   // nothing there
    SampleInvoice invoice;
    invoice.emissionType = QStringLiteral("6");
    const Issued r = issue(invoiceXml(invoice));
    EXPECT_EQ(r.sendStatus, 103) << r.sendText.toStdString();
}

TEST_F(SefazWebServices, CallFailuresGiveStatus1000AndAboveWithAClearText)
{
    // A second PKI under another authority. Used as the server's, the component does not trust it;
    // used as the store's, the simulator refuses the client.
    const auto rogue = makePki(QStringLiteral("outra"), QStringLiteral("AC DESCONHECIDA"));
    ASSERT_TRUE(rogue);
    // Binding and closing at once yields a loopback port with nothing listening, so the connection
    // is refused rather than left to time out.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString nobody = QStringLiteral("https://127.0.0.1:%1/ws/").arg(closed.serverPort());
    closed.close();

    struct Case {
        const char *what;
        QStringList simulatorOptions;
        bool rogueServer, rogueStore, noServer;
        int expected;
        const char *says;
    };
    const QList<Case> cases{
        {"server closes the connection", {QStringLiteral("--falha"), QStringLiteral("fechar")}, false, false, false,
         WsConnectionClosed, "fechou a conexão"},
        {"HTTP 500", {QStringLiteral("--falha"), QStringLiteral("http500")}, false, false, false, WsHttpError,
         "erro HTTP 500: Servidor em manutencao"},
        {"garbage", {QStringLiteral("--falha"), QStringLiteral("lixo")}, false, false, false, WsReplyUnreadable,
         "não é XML"},
        {"no answer in time", {QStringLiteral("--falha"), QStringLiteral("mudo")}, false, false, false, WsTimeout,
         "tempo limite esgotado"},
        {"server certificate of another authority", {}, true, false, false, WsServerNotTrusted, "não foi reconhecido"},
        {"store certificate of another authority", {}, false, true, false, WsTlsFailed, "TLS"},
        {"nothing listening", {}, false, false, true, WsConnectFailed, "Não foi possível conectar"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Settings are rebuilt for every case, so one case's changes to the addresses do not leak
        // into the next.
        settings = WebServiceSettings{pki->authority, QString(), QString(), QString(), QString(), 3000, 1000};
        std::unique_ptr<Simulator> sim;
        if (c.noServer) settings.spHomologation = nobody;
        else sim = simulator(c.simulatorOptions, c.rogueServer ? &*rogue : nullptr);
        util nfe = component(c.rogueStore ? rogue->storeCertificate : QString());

        QString msgDados, msgRetWS, msgResultado, tMed, dhRecbto, xObs;
        const int status = nfe.StatusServico2G(QStringLiteral("SP"), 2, QString(), QStringLiteral("4.00"), msgDados,
                                               msgRetWS, msgResultado, tMed, dhRecbto, xObs);
        EXPECT_EQ(status, c.expected) << msgResultado.toStdString();
        EXPECT_TRUE(msgResultado.contains(QString::fromUtf8(c.says))) << msgResultado.toStdString();
        // Even when the call fails, msgDados holds the message that was built, so the caller can
        // see what would have been sent.
        EXPECT_FALSE(msgDados.isEmpty());

        int cStat = 0;
        QString nRec;
        const QString signedXml = nfe.EnviaNFe2G(QStringLiteral("SP"), invoiceXml(SampleInvoice()), QString(),
                                                 QStringLiteral("4.00"), msgDados, msgRetWS, cStat, msgResultado, nRec,
                                                 dhRecbto, tMed);
        // Sending fails with the same status and text as the status check. The signed invoice is
        // still returned, with no receipt, and the store password never appears in the text.
        EXPECT_EQ(cStat, c.expected) << msgResultado.toStdString();
        EXPECT_TRUE(nRec.isEmpty());
        EXPECT_FALSE(signedXml.isEmpty());
        EXPECT_FALSE(msgResultado.contains(kPassword));
    }
}

TEST_F(SefazWebServices, ValuesThatCannotGoIntoAMessageAreRefusedBeforeSending)
{
    // nothing listens here: a message sent would fail with 1003 instead
    settings = WebServiceSettings{pki->authority, QStringLiteral("https://127.0.0.1:1/ws/"),
                                  QStringLiteral("https://127.0.0.1:1/ws/"), QString(), QString(), 1000, 1000};
    const QString key = QStringLiteral("35240512345678000195550010000012341000012345");
    // Each call builds its own component with the given password. Each refusal must leave msgDados
    // empty, so nothing was sent, while msgResultado explains why.
    const auto letter = [&](const QString &siglaWS, int tpAmb, const QString &chave, int sequence, const QString &when,
                            const QString &password = kPassword) {
        util nfe({pki->storeCertificate, password}, settings);
        QString msgDados, msgRetWS, msgResultado, nProt, dhReg, id, xMotivo, verAplic;
        int cStat = 0;
        nfe.EnviaCCe2G(siglaWS, tpAmb, QString(), QStringLiteral("4.00"), msgDados, msgRetWS, cStat, msgResultado,
                       chave, QStringLiteral("CORRECAO DA COR DO VEICULO"), 1, sequence, when, nProt, dhReg, id,
                       xMotivo, verAplic);
        EXPECT_TRUE(msgDados.isEmpty());
        EXPECT_FALSE(msgResultado.isEmpty());
        return cStat;
    };
    // MG is not served. Environment 3, sequences 0 and 21, a 43-character key and a time that is
    // not in ISO form are refused as arguments. A wrong store password fails when the certificate
    // is opened.
    EXPECT_EQ(letter(QStringLiteral("MG"), 2, key, 1, QString()), WsServiceUnavailable);
    EXPECT_EQ(letter(QStringLiteral("SP"), 3, key, 1, QString()), WsArgumentInvalid);
    EXPECT_EQ(letter(QStringLiteral("SP"), 2, key, 21, QString()), WsArgumentInvalid);
    EXPECT_EQ(letter(QStringLiteral("SP"), 2, key, 0, QString()), WsArgumentInvalid);
    EXPECT_EQ(letter(QStringLiteral("SP"), 2, key.left(43), 1, QString()), WsArgumentInvalid);
    EXPECT_EQ(letter(QStringLiteral("SP"), 2, key, 1, QStringLiteral("20/05/2024 10:45")), WsArgumentInvalid);
    EXPECT_EQ(letter(QStringLiteral("SP"), 2, key, 1, QString(), QStringLiteral("senha-errada")),
              CertificateWrongPassword);

    // the contingency authoriser takes no voiding; a CNPJ that cannot form the Id
    util nfe = component();
    // SVC-AN offers no voiding service, and a 13-digit CNPJ cannot form the voiding Id. An empty
    // msgRetWS shows that no reply was received.
    for (const auto &[siglaWS, cnpj, expected] :
         {std::tuple{"SVC-AN", "12345678000195", WsServiceUnavailable}, std::tuple{"SP", "1234567800019", WsArgumentInvalid}}) {
        QString msgDados, msgRetWS, msgResultado, nProt, dhRecbto, id, xMotivo, verAplic;
        int cStat = 0;
        nfe.InutilizaNroNF2G(QString::fromLatin1(siglaWS), 2, QString(), QStringLiteral("4.00"), msgDados, msgRetWS,
                             cStat, msgResultado, QStringLiteral("35"), QStringLiteral("24"), QString::fromLatin1(cnpj),
                             QStringLiteral("55"), QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("12"),
                             QStringLiteral("NUMERACAO PULADA POR FALHA DO SISTEMA"), nProt, dhRecbto, id, xMotivo,
                             verAplic);
        EXPECT_EQ(cStat, expected) << siglaWS << ": " << msgResultado.toStdString();
        EXPECT_TRUE(msgRetWS.isEmpty());
    }
}

TEST(SefazEndpoints, BuiltInAddressesAndTheirOverrides)
{
    using namespace endpoints;
    // Built-in addresses: the SP production authorisation URL, the SP homologation event action,
    // and SVC-AN homologation status. SVC-AN has no voiding URL, so that lookup returns an empty
    // URL.
    EXPECT_EQ(endpoint(Authoriser::SP, 1, Service::Authorisation, {}).url,
              QStringLiteral("https://nfe.fazenda.sp.gov.br/ws/nfeautorizacao4.asmx"));
    EXPECT_EQ(endpoint(Authoriser::SP, 2, Service::Event, {}).action(),
              QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/NFeRecepcaoEvento4/nfeRecepcaoEvento"));
    EXPECT_EQ(endpoint(Authoriser::SvcAn, 2, Service::Status, {}).url,
              QStringLiteral("https://hom.sefazvirtual.fazenda.gov.br/NFeStatusServico4/NFeStatusServico4.asmx"));
    EXPECT_TRUE(endpoint(Authoriser::SvcAn, 1, Service::Voiding, {}).url.isEmpty());
    WebServiceSettings local;
    // An override is trimmed and gets the missing slash before the service file name. It replaces
    // SP production only; SP homologation keeps its built-in address.
    local.spProduction = QStringLiteral(" https://127.0.0.1:8443/ws ");
    EXPECT_EQ(endpoint(Authoriser::SP, 1, Service::AuthorisationResult, local).url,
              QStringLiteral("https://127.0.0.1:8443/ws/nferetautorizacao4.asmx"));
    EXPECT_EQ(endpoint(Authoriser::SP, 2, Service::AuthorisationResult, local).url,
              QStringLiteral("https://homologacao.nfe.fazenda.sp.gov.br/ws/nferetautorizacao4.asmx"));
}
