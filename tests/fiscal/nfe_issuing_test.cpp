// NF-e issuing from NOTA_FISCAL rows: the XML of each kind of invoice,
// signed and checked against the schema and by xmlsec1; and the whole
// transmission against zol-sefaz-sim on 127.0.0.1, with its failures.

#include "fiscal/nfe_issuing.h"
#include "invoice_fixture.h"
#include "nfe/danfe.h"
#include "nfe/nfe_check.h"
#include "nfe/nfe_util.h"
#include "store_sefaz.h"
#include "tests/fixtures/qt_application.h"
#include "tests/fixtures/report_output.h"
#include "xml_probe.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

using namespace zol;
using fiscal::Invoice;
using fiscal::InvoiceEntry;
using fiscal::NfeIssuing;
using test::xmlValue;
using test::sefaz::Simulator;

namespace {

const QString kPassword = QStringLiteral("senha-do-certificado-30");

// Fixture joining the invoice-entry helpers with a SEFAZ-facing store and its certificates; each
// test gets an InvoiceEntry and an NfeIssuing that share one context, so whatever issuing writes
// can be read back through entry.rules().
class NfeIssuingTest : public ::testing::Test, public test::InvoiceFixture, public test::StoreSefaz {
protected:
    // The certificate password given here is the same one sign() passes to the signing component,
    // so the store's certificate and the signing calls have to agree on it.
    NfeIssuingTest() : StoreSefaz(kPassword) {}

    void SetUp() override
    {
        // Wrapped in ASSERT_NO_FATAL_FAILURE so that a failed PKI setup stops SetUp, instead of
        // every test then running without a certificate.
        ASSERT_NO_FATAL_FAILURE(makePki(QStringLiteral("AC TESTE NOTA FISCAL")));
        // Sends every file question to the recording chooser, so the export test can queue answers
        // and read back the titles and default names it was offered.
        f.ctx.files = &files;
        entry.open();
    }

    // A finalised invoice generated in homologation.
    Invoice generated(int cfop, const QString &document, const char *value,
                      const fiscal::InvoiceParameters &p = parameters())
    {
        // Finalises the entry's current invoice with the given CFOP, recipient document and value
        // before any XML is built; issuing refuses invoices that are not final.
        finalised(entry, cfop, document, value, p);
        // Environment 2 is homologation, which is why the XML checks expect tpAmb 2 and the
        // replaced recipient name.
        issuing.setEnvironment(2);
        Invoice inv = entry.invoice();
        // EXPECT rather than ASSERT because gtest's ASSERT macros only compile in functions
        // returning void; on failure the shown messages are joined with '|' and the invoice is
        // still returned.
        EXPECT_TRUE(issuing.generate(inv)) << f.messages.shown.join(u'|').toStdString();
        return inv;
    }

    QString sign(const QString &xml)
    {
        // Signs with the certificate from the fixture's PKI; the invoice's unsignedXml is only
        // signed here for checking, while the row's signedXml is left as it was.
        NFe_Util_2G::util nfe({pki->storeCertificate, kPassword});
        QString signedXml, result;
        // "infNFe" names the element whose Id the signature references; result carries the
        // component's text when the status is not XmlSigned.
        EXPECT_EQ(nfe.AssinaXML(xml, QStringLiteral("infNFe"), QString(), signedXml, result), NFe_Util_2G::XmlSigned)
            << result.toStdString();
        return signedXml;
    }

    bool xmlsec1Verifies(const QString &xml)
    {
        // Every call writes the same file in the fixture's temporary dir, truncating it, so only
        // the document being checked is on disk.
        const QString path = dir.filePath(QStringLiteral("verificar.xml"));
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(xml.toUtf8());
        out.close();
        QProcess xmlsec;
        // --insecure skips checking the certificate chain, x509 key data takes the key from the
        // certificate embedded in the signature, and --id-attr declares Id on infNFe as an ID so
        // the signature's reference resolves.
        xmlsec.start(QStringLiteral("xmlsec1"), {QStringLiteral("--verify"), QStringLiteral("--insecure"),
                                                 QStringLiteral("--enabled-key-data"), QStringLiteral("x509"),
                                                 QStringLiteral("--id-attr:Id"),
                                                 QStringLiteral("http://www.portalfiscal.inf.br/nfe:infNFe"), path});
        // Waits up to 30 seconds; a timeout is reported here but the exit state is still read
        // below.
        EXPECT_TRUE(xmlsec.waitForFinished(30000));
        // Both a normal exit and exit code 0 are required, so a crash or a failed verification
        // both give false.
        return xmlsec.exitStatus() == QProcess::NormalExit && xmlsec.exitCode() == 0;
    }

    // Reloads the row by the invoice's id, so assertions see what was stored and not the in-memory
    // copy; the invoice must already have an id.
    Invoice stored(const Invoice &inv) { return *entry.rules().loadInvoice(*inv.id); }

    ui::RecordingFileChooser files;
    // Declared before issuing because members are built in declaration order and issuing's
    // initialiser calls entry.rules() and entry.company().
    InvoiceEntry entry{f.ctx};
    NfeIssuing issuing{f.ctx, entry.rules(), entry.company(), factory()};
};

} // namespace

TEST_F(NfeIssuingTest, XmlOfEachKindOfInvoiceIsValidAndSigned)
{
    // an entry note bought from a person, referenced later by its return
    const Invoice entryNote = generated(1102, kCpf, "40000");
    ASSERT_EQ(entryNote.nfeStatus, QStringLiteral("GERADA"));

    // The first IE indicator item makes the RJ recipient a contributor, which is why that case's
    // XML carries dest/IE and no ICMSUFDest share.
    fiscal::InvoiceParameters contributor = parameters(fiscal::ieIndicatorItems().at(0));
    fiscal::InvoiceParameters returned = parameters();
    // Item 3 is a purpose whose code starts with '4'; the loop uses that prefix to tell the return
    // case apart.
    returned.purpose = fiscal::purposeItems().at(3);
    fiscal::InvoiceParameters contingency = parameters();
    // Item 5 is an emission form starting with '6', used below both to queue a justification and
    // to check the contingency fields.
    contingency.emissionForm = fiscal::emissionFormItems().at(5);

    struct Case {
        const char *name;
        int cfop;
        QString document;
        fiscal::InvoiceParameters params;
        bool share;
    } cases[] = {
        {"CPF in SP", 5102, kCpf, parameters(), false},
        {"CNPJ contributor in RJ", 6102, kCnpjRj, contributor, false},
        {"CNPJ final consumer in RJ", 6102, kCnpjRj, parameters(), true},
        {"return of an older entry", 5202, kCpf, returned, false},
        {"SVC-AN contingency", 5102, kCpf, contingency, false},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The return is built step by step because findReferencedKey has to run after the
        // recipient and value are set and before calculate.
        if (c.params.purpose.startsWith(u'4')) {
            // the return needs its reference before the calculation
            entry.startNew();
            ASSERT_TRUE(entry.applyParameters(c.params));
            entry.chooseNature(c.cfop, true);
            ASSERT_TRUE(entry.recipientLeft(c.document));
            // The plate callback answers 7 for any plate.
            ASSERT_TRUE(entry.plateLeft(QStringLiteral("ABC1234"), [](const QString &) { return 7; }));
            // The return is 40000, the same value as the entry note it references, which is why
            // vNF is checked against 40000.00 for this case.
            entry.invoice().unitValue = test::money("40000");
            entry.unitValueLeft();
            ASSERT_TRUE(entry.findReferencedKey(entryNote.number));
            EXPECT_EQ(entry.invoice().referencedKey, entryNote.accessKey);
            ASSERT_TRUE(entry.calculate()) << f.messages.last().toStdString();
            // Answers yes to the confirmation that finalize asks.
            f.messages.confirmAnswers.push_back(true);
            ASSERT_TRUE(entry.finalize());
        } else {
            finalised(entry, c.cfop, c.document, "45000", c.params);
        }
        // The first answer, "FORA DO AR", has 10 characters, below the 15-character minimum, so
        // generate shows the length message and asks again; the second answer becomes xJust.
        if (c.params.emissionForm.startsWith(u'6')) f.messages.textAnswers = {QStringLiteral("FORA DO AR"), QStringLiteral("SEFAZ SP FORA DO AR DESDE AS 10H")};
        issuing.setEnvironment(2);
        Invoice inv = entry.invoice();
        ASSERT_TRUE(issuing.generate(inv)) << f.messages.shown.join(u'|').toStdString();
        EXPECT_EQ(stored(inv).nfeStatus, QStringLiteral("GERADA"));
        // An NF-e access key has 44 digits.
        EXPECT_EQ(stored(inv).accessKey.size(), 44);
        const QString signedXml = sign(inv.unsignedXml);
        const NFe_Util_2G::CheckResult check = NFe_Util_2G::checkDocument(signedXml.toUtf8());
        EXPECT_TRUE(check.ok()) << check.report().toStdString();
        EXPECT_TRUE(xmlsec1Verifies(signedXml));

        // A document of 11 digits is taken as a CPF; the CNPJ cases have longer documents and are
        // expected to carry dest/IE instead of dest/CPF.
        const bool person = c.document.size() == 11;
        EXPECT_EQ(xmlValue(signedXml, QStringLiteral("dest/CPF")).value_or(QString()), person ? c.document : QString());
        EXPECT_EQ(xmlValue(signedXml, QStringLiteral("dest/IE")).has_value(), !person);
        // Interstate CFOPs (6xxx) must give idDest 2 and in-state ones idDest 1; for example 6102
        // gives "2" and 5102 gives "1".
        EXPECT_EQ(xmlValue(signedXml, QStringLiteral("ide/idDest")), c.cfop >= 6000 ? QStringLiteral("2") : QStringLiteral("1"));
        // Only the interstate sale to a final consumer carries the destination-state share group.
        EXPECT_EQ(xmlValue(signedXml, QStringLiteral("ICMSUFDest/vBCUFDest")).has_value(), c.share);
        // In homologation the XML's recipient name is replaced by the fixed text, while the check
        // at the end of the loop shows the row keeps the real name.
        EXPECT_EQ(xmlValue(signedXml, QStringLiteral("dest/xNome")),
                  QStringLiteral("NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"));
        EXPECT_EQ(xmlValue(signedXml, QStringLiteral("ide/tpAmb")), QStringLiteral("2"));
        EXPECT_EQ(xmlValue(signedXml, QStringLiteral("total/ICMSTot/vNF")),
                  c.params.purpose.startsWith(u'4') ? QStringLiteral("40000.00") : QStringLiteral("45000.00"));
        if (c.params.purpose.startsWith(u'4')) {
            EXPECT_EQ(xmlValue(signedXml, QStringLiteral("NFref/refNFe")), entryNote.accessKey);
        }
        if (c.params.emissionForm.startsWith(u'6')) {
            EXPECT_EQ(xmlValue(signedXml, QStringLiteral("ide/tpEmis")), QStringLiteral("6"));
            EXPECT_EQ(xmlValue(signedXml, QStringLiteral("ide/xJust")), QStringLiteral("SEFAZ SP FORA DO AR DESDE AS 10H"));
            // Checked by prefix only, so whatever follows the seconds, such as a zone offset, is
            // not compared.
            EXPECT_TRUE(xmlValue(signedXml, QStringLiteral("ide/dhCont")).value_or(QString()).startsWith(QStringLiteral("2026-12-12T10:00:00")));
            // In the access key the emission form is the 35th digit (index 34), so it has to equal
            // the tpEmis value of 6.
            EXPECT_EQ(inv.accessKey.mid(34, 1), QStringLiteral("6"));
            EXPECT_TRUE(f.messages.shown.contains(QStringLiteral("A justificativa deve ter de 15 a 256 caracteres !")));
        }
        // the stored recipient keeps its real name
        EXPECT_NE(stored(inv).recipientName, QStringLiteral("NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"));
    }
}

TEST_F(NfeIssuingTest, RefusedNotesLeaveTheRowAsItWas)
{
    // One finalised invoice is the base; every case spoils only a copy, so the stored row must
    // stay as it was.
    finalised(entry, 5102, kCpf, "45000");
    const Invoice base = entry.invoice();
    struct Case {
        const char *name;
        void (*spoil)(Invoice &);
        const char *message;
    } cases[] = {
        {"implanted", [](Invoice &i) { i.implanted = QStringLiteral("S"); }, "XML cancelado, esta nota é implantada, não gera XML !"},
        {"cancelled", [](Invoice &i) { i.cancelled = QStringLiteral("X"); }, "Nota Fiscal cancelada, não gera XML !"},
        {"not final", [](Invoice &i) { i.status = QStringLiteral("A"); }, "Favor fechar a Nota Fiscal, depois retorne e gere o XML !"},
        {"no NCM", [](Invoice &i) { i.ncm.clear(); }, "NFe Cancelada, o produto da NFe não tem o código NCM !"},
        {"no city code", [](Invoice &i) { i.cityCode.clear(); }, "NFe Cancelada, o Município da NFe não tem o código IBGE !"},
        {"SCAN", [](Invoice &i) { i.emissionForm = QStringLiteral("3"); }, "Forma de emissão não aceita pela SEFAZ, use 6 – Contingência SVC-AN !"},
        {"DPEC", [](Invoice &i) { i.emissionForm = QStringLiteral("4"); }, "Forma de emissão não aceita pela SEFAZ, use 6 – Contingência SVC-AN !"},
        // a key of a number the component refuses is not stored as zeros
        {"bad key", [](Invoice &i) { i.series = QStringLiteral("X"); }, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Invoice inv = base;
        c.spoil(inv);
        EXPECT_FALSE(issuing.generate(inv));
        if (c.message) {
            EXPECT_EQ(f.messages.last(), QString::fromUtf8(c.message));
        } else {
            // The separator is a carriage return, as in the other messages issuing shows.
            EXPECT_TRUE(f.messages.last().startsWith(QStringLiteral("Processo de Geração da Chave de Acesso falhou...\r5602 - ")));
        }
        // After each refusal the stored row has neither an NF-e status nor an access key, so
        // nothing was half-written.
        EXPECT_TRUE(stored(base).nfeStatus.isEmpty());
        EXPECT_TRUE(stored(base).accessKey.isEmpty());
    }
    // contingency without a reason stops
    Invoice inv = base;
    // Form 6 needs a justification, and no text answer is queued in this test, so generate stops
    // and the status stays empty.
    inv.emissionForm = QStringLiteral("6");
    EXPECT_FALSE(issuing.generate(inv));
    EXPECT_TRUE(stored(base).nfeStatus.isEmpty());

    // the transmit tab and its buttons
    Invoice open = base;
    open.status = QStringLiteral("A");
    // canOpenTab refuses an invoice that is not final and shows the access-denied message.
    EXPECT_FALSE(issuing.canOpenTab(open));
    EXPECT_EQ(f.messages.last(), QStringLiteral("Acesso negado, favor finalizar a nota fiscal !"));
    using B = fiscal::TransmitButtons;
    // Each state pairs an NF-e status and batch receipt with the six expected button flags,
    // compared as a whole TransmitButtons value.
    struct State {
        const char *status, *receipt;
        B buttons;
    } states[] = {
        {"", "", {true, false, false, false, false, false}},
        {"GERADA", "", {true, true, false, true, false, false}},
        {"GERADA", "1", {false, false, true, true, false, false}},
        {"ENVIADA", "1", {false, false, true, true, false, false}},
        {"COMPLETA", "1", {false, false, false, true, true, true}},
        {"OUTRO", "", {false, false, false, true, true, true}},   // kept
    };
    for (const State &s : states) {
        SCOPED_TRACE(s.status);
        Invoice shown = base;
        shown.nfeStatus = QString::fromLatin1(s.status);
        shown.batchReceipt = QString::fromLatin1(s.receipt);
        issuing.refreshButtons(shown);
        EXPECT_EQ(issuing.buttons(), s.buttons);
    }
}

TEST_F(NfeIssuingTest, SentFetchedAuthorisedAndExported)
{
    // The simulator handle lives until the end of the test; the send and fetch below talk to it.
    auto sim = simulator();
    Invoice inv = generated(5102, kCpf, "45000");
    ASSERT_TRUE(issuing.send(inv)) << f.messages.last().toStdString();
    EXPECT_EQ(stored(inv).nfeStatus, QStringLiteral("ENVIADA"));
    EXPECT_FALSE(stored(inv).batchReceipt.isEmpty());
    EXPECT_TRUE(f.messages.last().contains(QStringLiteral("NF-e enviada, recibo do lote: ") + inv.batchReceipt));
    // cStat 103 is logged for an accepted batch.
    EXPECT_TRUE(issuing.log().contains(QStringLiteral("Enviar XML/cStat: 103")));

    // With the simulator's defaults the first fetch gets 105; the row stays sent, and the next
    // fetch gets the result.
    EXPECT_FALSE(issuing.fetch(inv));   // 105: still processing
    EXPECT_TRUE(f.messages.last().startsWith(QStringLiteral("Aguarde e faça uma nova consulta\r\r105")));
    EXPECT_EQ(stored(inv).nfeStatus, QStringLiteral("ENVIADA"));

    ASSERT_TRUE(issuing.fetch(inv)) << f.messages.last().toStdString();
    const Invoice done = stored(inv);
    EXPECT_EQ(done.nfeStatus, QStringLiteral("COMPLETA"));
    // The protocol time is stored as date and seconds with no zone offset.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d$")).match(done.protocolDateTime).hasMatch())
        << done.protocolDateTime.toStdString();
    EXPECT_FALSE(done.protocol.isEmpty());
    const NFe_Util_2G::CheckResult check = NFe_Util_2G::checkDocument(done.signedXml.toUtf8());
    EXPECT_TRUE(check.ok()) << check.report().toStdString();
    // After authorisation the stored signedXml is the nfeProc envelope with the protocol, not the
    // bare signed NF-e.
    EXPECT_TRUE(done.signedXml.contains(QStringLiteral("<nfeProc")));
    EXPECT_TRUE(f.messages.last().contains(QStringLiteral("Número do protocolo de autorização de uso: ") + done.protocol));
    // A completed note enables only the last three buttons.
    EXPECT_EQ(issuing.buttons(), (fiscal::TransmitButtons{false, false, false, true, true, true}));

    // both exports
    files.answers = {{dir.filePath(QStringLiteral("nota"))}, {dir.filePath(QStringLiteral("proc"))}};
    ASSERT_TRUE(issuing.exportUnsignedXml(inv));
    ASSERT_TRUE(issuing.exportSignedXml(inv));
    // Exactly one file question for each export.
    ASSERT_EQ(files.questions.size(), 2);
    EXPECT_EQ(files.questions[0].defaultName, inv.accessKey + QStringLiteral("NFe"));
    EXPECT_EQ(files.questions[1].defaultName, inv.accessKey + QStringLiteral("procNFe"));
    EXPECT_EQ(files.questions[0].title, QStringLiteral("Salvar a mensagem assinada"));
    QFile proc(dir.filePath(QStringLiteral("proc.xml")));
    ASSERT_TRUE(proc.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(proc.readAll()), done.signedXml);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("nota.xml"))));
}

TEST_F(NfeIssuingTest, DeniedAndRejected)
{
    // --denegar makes the simulator deny notes to that CPF; --pendentes 0 skips the 105 answer so
    // the first fetch gets the result.
    auto sim = simulator({QStringLiteral("--denegar"), kCpf, QStringLiteral("--pendentes"), QStringLiteral("0")});
    Invoice denied = generated(5102, kCpf, "45000");
    ASSERT_TRUE(issuing.send(denied));
    ASSERT_TRUE(issuing.fetch(denied)) << f.messages.last().toStdString();
    EXPECT_EQ(stored(denied).nfeStatus, QStringLiteral("COMPLETA"));
    EXPECT_TRUE(f.messages.last().contains(QStringLiteral("Número do protocolo de denegação de uso: ")));
    EXPECT_TRUE(f.messages.last().contains(QStringLiteral("Data e Hora da denegação de uso: ")));

    // the same number under another key: rejected (539), back to "GERADA" to be fixed
    Invoice other = generated(6102, kCnpjRj, "30000");
    other.number = denied.number;
    ASSERT_TRUE(entry.rules().saveInvoice(other));
    // Cleared in memory only, so generate builds the XML and key again for the reused number.
    other.nfeStatus.clear();
    ASSERT_TRUE(issuing.generate(other));
    ASSERT_TRUE(issuing.send(other)) << f.messages.last().toStdString();
    EXPECT_FALSE(issuing.fetch(other));
    EXPECT_TRUE(f.messages.last().startsWith(QStringLiteral("NF-e não autorizada, verifique o código de erro/rejeição do WS:\r\r539 - ")))
        << f.messages.last().toStdString();
    const Invoice back = stored(other);
    EXPECT_EQ(back.nfeStatus, QStringLiteral("GERADA"));
    // A rejection clears the receipt and signed XML, so the row can be corrected and sent again.
    EXPECT_TRUE(back.batchReceipt.isEmpty());
    EXPECT_TRUE(back.signedXml.isEmpty());
    issuing.refreshButtons(back);
    // The send button is enabled again for the row that went back to GERADA.
    EXPECT_TRUE(issuing.buttons().enviar);
}

TEST_F(NfeIssuingTest, ServiceFailuresLeaveTheRowUnchanged)
{
    Invoice inv = generated(5102, kCpf, "45000");
    const Invoice before = stored(inv);
    // Each named failure is a mode of the simulator; the null entry is last because it points the
    // SP homologation address at port 1 and that setting persists for the rest of the test.
    for (const char *failure : std::initializer_list<const char *>{"fechar", "http500", "lixo", "mudo", nullptr}) {
        SCOPED_TRACE(failure ? failure : "nothing listening");
        std::unique_ptr<Simulator> sim;
        if (failure) sim = simulator({QStringLiteral("--falha"), QString::fromLatin1(failure)});
        else settings.spHomologation = QStringLiteral("https://127.0.0.1:1/ws/");
        // Each attempt starts from the stored row, so one failure cannot feed into the next.
        Invoice attempt = stored(inv);
        const QString signedBefore = attempt.signedXml;
        EXPECT_FALSE(issuing.send(attempt));
        EXPECT_TRUE(f.messages.last().startsWith(QStringLiteral("Falha na chamada do WS...\r\r"))) << f.messages.last().toStdString();
        const Invoice after = stored(inv);
        EXPECT_EQ(after.nfeStatus, QStringLiteral("GERADA"));
        EXPECT_TRUE(after.batchReceipt.isEmpty());
        EXPECT_EQ(after.unsignedXml, before.unsignedXml);
        // Only when nothing was listening can the request not have reached SEFAZ, so only then
        // must the signed XML be unchanged.
        if (!failure) {
            EXPECT_EQ(after.signedXml, signedBefore);   // it never left
        }
    }

    // a fetch that fails keeps "ENVIADA"
    {
        // The simulator lives only inside this block, so by the fetch below nothing answers at the
        // old address, and the address is also moved to port 1.
        auto sim = simulator();
        Invoice fresh = generated(5102, kCpf, "1000");
        ASSERT_TRUE(issuing.send(fresh));
    }
    // entry.invoice() still holds the note just generated and sent, and its stored row is ENVIADA.
    Invoice sent = stored(entry.invoice());
    settings.spHomologation = QStringLiteral("https://127.0.0.1:1/ws/");
    EXPECT_FALSE(issuing.fetch(sent));
    EXPECT_TRUE(f.messages.last().startsWith(QStringLiteral("Falha na chamada do Web Service, verifique o código de erro:")));
    // A failed fetch keeps ENVIADA, so a later fetch can still ask for the result.
    EXPECT_EQ(stored(sent).nfeStatus, QStringLiteral("ENVIADA"));
}

TEST_F(NfeIssuingTest, EveryAnswerOfTheResultIsStoredOrUndone)
{
    struct Case {
        // The cStat the simulator is told to return for the NF-e inside the batch result.
        int answer;
        const char *status;   // what the row holds afterwards
        const char *label;    // the protocol's label in the message
    } cases[] = {
        {150, "COMPLETA", "Número do protocolo de autorização de uso: "},
        {110, "COMPLETA", "Número do protocolo de denegação de uso: "},
        {301, "COMPLETA", "Número do protocolo de denegação de uso: "},
        {303, "COMPLETA", "Número do protocolo de denegação de uso: "},
        // a rejection: nothing kept by SEFAZ, the row goes back to be fixed
        {205, "GERADA", "NF-e não autorizada, verifique o código de erro/rejeição do WS:"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        auto sim = simulator({QStringLiteral("--resposta-nfe"), QString::number(c.answer), QStringLiteral("--pendentes"),
                              QStringLiteral("0")});
        Invoice inv = generated(5102, kCpf, "45000");
        ASSERT_TRUE(issuing.send(inv)) << f.messages.last().toStdString();
        // Its return value is not checked, since some answers succeed and the rejection fails; the
        // message and row show which.
        issuing.fetch(inv);
        EXPECT_TRUE(f.messages.last().contains(QString::fromUtf8(c.label))) << f.messages.last().toStdString();
        const Invoice after = stored(inv);
        EXPECT_EQ(after.nfeStatus, QString::fromLatin1(c.status));
        if (after.nfeStatus == QLatin1String("COMPLETA")) {
            // The authorised and denied answers all store a valid nfeProc with a protocol.
            EXPECT_TRUE(NFe_Util_2G::checkDocument(after.signedXml.toUtf8()).ok());
            EXPECT_FALSE(after.protocol.isEmpty());
        } else {
            // The rejection clears the receipt and signed XML, as in the 539 case.
            EXPECT_TRUE(after.batchReceipt.isEmpty());
            EXPECT_TRUE(after.signedXml.isEmpty());
        }
    }
}

// The send's answer is lost on the way back: SEFAZ authorised the NF-e. Sending
// again (204 at the result) or generating again (a new key would give 539)
// finds the authorisation by the key and keeps it; one number is used.
TEST_F(NfeIssuingTest, LostAnswerIsRecoveredByTheKey)
{
    // The first pass recovers by sending again, the second by generating again; both must end with
    // the same key and one authorisation.
    for (const bool generateAgain : {false, true}) {
        SCOPED_TRACE(generateAgain ? "Gerar" : "Enviar");
        // --perder-resposta 1 drops the answer to the first send, although the note counts as
        // authorised at the simulator.
        auto sim = simulator({QStringLiteral("--perder-resposta"), QStringLiteral("1"), QStringLiteral("--pendentes"),
                              QStringLiteral("0")});
        Invoice inv = generated(5102, kCpf, "45000");
        const QString key = inv.accessKey;
        EXPECT_FALSE(issuing.send(inv));
        EXPECT_TRUE(f.messages.last().startsWith(QStringLiteral("Falha na chamada do WS...")));
        Invoice kept = stored(inv);
        EXPECT_EQ(kept.nfeStatus, QStringLiteral("GERADA"));
        // Unlike a send that never left, the signed XML is kept so the note can be looked up again
        // by its key.
        EXPECT_FALSE(kept.signedXml.isEmpty());   // kept: it may have reached SEFAZ

        if (generateAgain) {
            // Generating again must find the authorisation and not build a new key, which would be
            // refused with 539.
            ASSERT_TRUE(issuing.generate(kept)) << f.messages.shown.join(u'|').toStdString();
        } else {
            ASSERT_TRUE(issuing.send(kept)) << f.messages.last().toStdString();
            ASSERT_TRUE(issuing.fetch(kept)) << f.messages.last().toStdString();
        }
        const Invoice done = stored(inv);
        EXPECT_EQ(done.nfeStatus, QStringLiteral("COMPLETA"));
        // The key must be the one from before the lost answer.
        EXPECT_EQ(done.accessKey, key);
        EXPECT_TRUE(done.signedXml.contains(QStringLiteral("<nfeProc")));
        const NFe_Util_2G::CheckResult check = NFe_Util_2G::checkDocument(done.signedXml.toUtf8());
        EXPECT_TRUE(check.ok()) << check.report().toStdString();
        EXPECT_TRUE(f.messages.last().contains(QStringLiteral("Número do protocolo de autorização de uso: ")));
    }

    // SEFAZ cannot be asked: nothing changes
    auto sim = simulator({QStringLiteral("--perder-resposta"), QStringLiteral("1")});
    Invoice inv = generated(5102, kCpf, "1000");
    EXPECT_FALSE(issuing.send(inv));
    Invoice kept = stored(inv);
    // Destroys the simulator and points the address at a closed port, so the note's state cannot
    // be asked for.
    sim.reset();
    settings.spHomologation = QStringLiteral("https://127.0.0.1:1/ws/");
    // When the state cannot be confirmed, generate stops and leaves the key and signed XML as they
    // were.
    EXPECT_FALSE(issuing.generate(kept));
    EXPECT_TRUE(f.messages.last().startsWith(QStringLiteral("Não foi possível confirmar na SEFAZ a situação da NF-e enviada, tente de novo !")));
    EXPECT_EQ(stored(inv).accessKey, kept.accessKey);
    EXPECT_EQ(stored(inv).signedXml, kept.signedXml);
}

// IBS and CBS of the tax reform: a table of invoices of a store in the
// normal regime (CRT 3) and in Simples Nacional (CRT 1), issued on either
// side of 01/01/2026 (and in 2027, at a row of that year's rates the test
// adds), a sale and a return. Each: the groups present or absent, their
// amounts and the totals adding up, the invoice's columns, the XML valid
// against the reform's schemas (or PL_009p without the groups) and verified
// by xmlsec1; the current sale authorised by zol-sefaz-sim and its DANFE.
TEST_F(NfeIssuingTest, IbsAndCbsFollowTheRegimeTheRatesAndTheDate)
{
    // Adds a rate row with no end: CBS 8.8, IBS UF 0.05 and IBS Mun 0.05, used by the case in the
    // later year.
    f.sql(*f.ctx.registry, QStringLiteral("insert into Aliquota_IBS_CBS (aic_inicio, aic_fim, aic_cbs, aic_ibs_uf, aic_ibs_mun) "
                                          "values ('2027-01-01', null, 8.8, 0.05, 0.05)"));
    struct Case {
        const char *name;
        const char *crt;
        QDate date;
        bool isReturn;
        // expected vBC, vIBSUF, vIBSMun, vIBS, vCBS; null: no groups
        const char *base, *ibsUf, *ibsMun, *ibs, *cbs;
        // Only the last case goes on to transmission and the DANFE.
        bool authorise = false;
    } cases[] = {
        // sale of 45000: ICMS 810, PIS 292.50, COFINS 1350 leave a base of 42547.50
        {"normal regime, the day before", "3", QDate(2025, 12, 31), false, nullptr, nullptr, nullptr, nullptr, nullptr},
        {"normal regime, the first day", "3", QDate(2026, 1, 1), false, "42547.50", "42.55", "0.00", "42.55", "382.93"},
        {"Simples Nacional in 2026", "1", QDate(2026, 12, 12), false, nullptr, nullptr, nullptr, nullptr, nullptr},
        {"Simples Nacional in 2027", "1", QDate(2027, 1, 4), false, "42547.50", "21.27", "21.27", "42.54", "3744.18"},
        // return of 40000: ICMS 720, no PIS nor COFINS
        {"return, normal regime", "3", QDate(2026, 12, 12), true, "39280.00", "39.28", "0.00", "39.28", "353.52"},
        {"sale authorised", "3", QDate(2026, 12, 12), false, "42547.50", "42.55", "0.00", "42.55", "382.93", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The regime is switched in the store's company row, and the clock sets the issue date for
        // the case.
        f.sql(*f.ctx.store, QStringLiteral("update EMPRESA set TEP_CRT = :crt"), {{QStringLiteral("crt"), QString::fromLatin1(c.crt)}});
        f.clock.set(QDateTime(c.date, QTime(10, 0)));
        entry.open();
        Invoice inv;
        if (c.isReturn) {
            // A fresh entry note is generated for each return case, so the return has a key to
            // reference.
            const Invoice bought = generated(1102, kCpf, "40000");
            fiscal::InvoiceParameters returned = parameters();
            returned.purpose = fiscal::purposeItems().at(3);
            entry.startNew();
            ASSERT_TRUE(entry.applyParameters(returned));
            entry.chooseNature(5202, true);
            ASSERT_TRUE(entry.recipientLeft(kCpf));
            ASSERT_TRUE(entry.plateLeft(QStringLiteral("ABC1234"), [](const QString &) { return 7; }));
            entry.invoice().unitValue = test::money("40000");
            entry.unitValueLeft();
            ASSERT_TRUE(entry.findReferencedKey(bought.number));
            ASSERT_TRUE(entry.calculate()) << f.messages.last().toStdString();
            f.messages.confirmAnswers.push_back(true);
            ASSERT_TRUE(entry.finalize());
            issuing.setEnvironment(2);
            inv = entry.invoice();
            ASSERT_TRUE(issuing.generate(inv)) << f.messages.shown.join(u'|').toStdString();
        } else {
            inv = generated(5102, kCpf, "45000");
        }
        // A case with no expected base expects no reform groups at all.
        const bool present = c.base != nullptr;
        const QString value = c.isReturn ? QStringLiteral("40000.00") : QStringLiteral("45000.00");

        const QString signedXml = sign(inv.unsignedXml);
        const NFe_Util_2G::CheckResult check = NFe_Util_2G::checkDocument(signedXml.toUtf8());
        EXPECT_TRUE(check.schemaProblems.isEmpty()) << check.report().toStdString();
        // The schema is chosen by the document: the reform package when the groups are present,
        // the previous one otherwise.
        EXPECT_EQ(check.schema, (present ? QStringLiteral("PL_010_NT2025_002_RTC/") : QStringLiteral("PL_009p_NT2024_003_v1.02/")) +
                                    QStringLiteral("nfe_v4.00.xsd"));
        EXPECT_TRUE(xmlsec1Verifies(signedXml));
        EXPECT_EQ(xmlValue(signedXml, QStringLiteral("total/ICMSTot/vNF")), value);   // IBS and CBS are outside the total

        const Invoice row = stored(inv);
        EXPECT_EQ(xmlValue(signedXml, QStringLiteral("imposto/IBSCBS")).has_value(), present);
        EXPECT_EQ(xmlValue(signedXml, QStringLiteral("total/IBSCBSTot")).has_value(), present);
        // The row's reform CST is filled exactly when the XML carries the groups.
        EXPECT_EQ(row.reformCst.isEmpty(), !present);
        if (!present) {
            // Without the groups CBS is stored as zero and the remaining checks are skipped.
            EXPECT_TRUE(row.cbsValue.isZero());
            continue;
        }
        const auto item = [&](const char *path) { return xmlValue(signedXml, QStringLiteral("IBSCBS/") + QLatin1String(path)); };
        const auto total = [&](const char *path) { return xmlValue(signedXml, QStringLiteral("IBSCBSTot/") + QLatin1String(path)); };
        EXPECT_EQ(item("CST"), QStringLiteral("000"));
        EXPECT_EQ(item("cClassTrib"), QStringLiteral("000001"));
        EXPECT_EQ(item("gIBSCBS/vBC"), QString::fromLatin1(c.base));
        EXPECT_EQ(item("gIBSCBS/gIBSUF/vIBSUF"), QString::fromLatin1(c.ibsUf));
        EXPECT_EQ(item("gIBSCBS/gIBSMun/vIBSMun"), QString::fromLatin1(c.ibsMun));
        EXPECT_EQ(item("gIBSCBS/vIBS"), QString::fromLatin1(c.ibs));
        EXPECT_EQ(item("gIBSCBS/gCBS/vCBS"), QString::fromLatin1(c.cbs));
        // The CBS rate shown is 0.90 in the first year and 8.80 at the added row.
        EXPECT_EQ(item("gIBSCBS/gCBS/pCBS"), c.date.year() == 2026 ? QStringLiteral("0.90") : QStringLiteral("8.80"));
        // the totals are the item's amounts
        EXPECT_EQ(total("vBCIBSCBS"), QString::fromLatin1(c.base));
        EXPECT_EQ(total("gIBS/gIBSUF/vIBSUF"), QString::fromLatin1(c.ibsUf));
        EXPECT_EQ(total("gIBS/gIBSMun/vIBSMun"), QString::fromLatin1(c.ibsMun));
        EXPECT_EQ(total("gIBS/vIBS"), QString::fromLatin1(c.ibs));
        EXPECT_EQ(total("gCBS/vCBS"), QString::fromLatin1(c.cbs));
        // the invoice keeps them for the fiscal reports
        EXPECT_EQ(row.reformBase, test::money(c.base));
        EXPECT_EQ(row.ibsValue, test::money(c.ibs));
        // The stored parts must add up to the stored IBS, 21.27 + 21.27 = 42.54 in the later-year
        // case.
        EXPECT_EQ(row.ibsUfValue + row.ibsMunValue, row.ibsValue);
        EXPECT_EQ(row.cbsValue, test::money(c.cbs));
        // the approximate-taxes sentence is the one of the invoice total
        EXPECT_TRUE(row.observation.endsWith(fiscal::InvoiceRules::approximateTaxesSentence(row.invoiceTotal).trimmed()))
            << row.observation.toStdString();

        if (!c.authorise) continue;
        auto sim = simulator({QStringLiteral("--pendentes"), QStringLiteral("0")});
        ASSERT_TRUE(issuing.send(inv)) << f.messages.last().toStdString();
        ASSERT_TRUE(issuing.fetch(inv)) << f.messages.last().toStdString();
        const Invoice done = stored(inv);
        EXPECT_EQ(done.nfeStatus, QStringLiteral("COMPLETA"));
        const NFe_Util_2G::CheckResult authorised = NFe_Util_2G::checkDocument(done.signedXml.toUtf8());
        EXPECT_TRUE(authorised.ok()) << authorised.report().toStdString();
        // The authorised envelope is checked against the reform package's procNFe schema.
        EXPECT_EQ(authorised.schema, QStringLiteral("PL_010_NT2025_002_RTC/procNFe_v4.00.xsd"));

        // the DANFE prints them in its totals
        test::application();
        NFe_Util_2G::DanfeEnvironment env;
        env.folder = dir.path();
        QString message;
        EXPECT_EQ(NFe_Util_2G::util().geraPDFDANFE(done.signedXml, {}, QStringLiteral("S"), QStringLiteral("N"),
                                                   QStringLiteral("N"), {}, QStringLiteral("L"), QStringLiteral("danfe.pdf"),
                                                   message, env),
                  NFe_Util_2G::DanfeWritten)
            << message.toStdString();
        // Pages are joined with form feeds and whitespace is collapsed, so labels split over lines
        // still match.
        const QString text = test::pdfPages(dir.filePath(QStringLiteral("danfe.pdf"))).join(u'\f').simplified();
        // The DANFE prints amounts in Brazilian format: the base 42547.50 as "42.547,50", CBS as
        // "382,93", IBS as "42,55".
        for (const char *printed : {"BASE DE CÁLC. IBS/CBS", "VALOR DA CBS", "VALOR TOTAL DO IBS", "42.547,50", "382,93", "42,55"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(printed))) << printed;
    }
}
