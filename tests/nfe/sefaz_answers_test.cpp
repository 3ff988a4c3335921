// What the component returns for each answer SEFAZ can give (the offline
// SEFAZ told which one to give), the recovery after a lost reply, and the
// component made from Path.ini's settings.

#include "data/app_config.h"
#include "nfe/nfe_proc.h"
#include "nfe/util_factory.h"
#include "nfe/xml_files.h"
#include "sefaz_fixture.h"
#include "xml_probe.h"

#include <gtest/gtest.h>

using namespace zol::test::sefaz;
using zol::test::xmlValue;

namespace {

struct Cancelled {
    QString proc, text, nProt;
    int status = 0;
};

Cancelled cancel(util &nfe, const Issued &issued)
{
    Cancelled c;
    QString msgDados, msgRetWS, dhReg, id, xMotivo, verAplic;
    c.proc = nfe.CancelaNFEvento(QStringLiteral("SP"), 2, QString(), QStringLiteral("4.00"), msgDados, msgRetWS,
                                 c.status, c.text, issued.key, issued.nProt, kReason, QString(), c.nProt, dhReg, id,
                                 xMotivo, verAplic);
    return c;
}

struct Situation {
    int status = 0;
    QString text, protNFe;
    QStringList events;
};

Situation query(util &nfe, const QString &key)
{
    Situation s;
    QString msgDados, msgRetWS, nProt, dhRecbto, xMotivo;
    s.status = nfe.consultaNF2G(QStringLiteral("SP"), 2, QString(), QStringLiteral("4.00"), msgDados, msgRetWS, s.text,
                                key, nProt, dhRecbto, xMotivo, s.protNFe, s.events);
    return s;
}

} // namespace

// The invoice's answers: authorised and denied ones come with their nfeProc,
// a rejection (205: the NF-e is denied already) with none.
TEST_F(SefazWebServices, EachInvoiceAnswerGivesTheDocumentItsCallersExpect)
{
    const struct {
        int answer;
        bool document;
    } cases[] = {{100, true}, {150, true}, {110, true}, {301, true}, {302, true}, {303, true}, {205, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        auto sim = simulator({QStringLiteral("--pendentes"), QStringLiteral("0"), QStringLiteral("--resposta-nfe"),
                              QString::number(c.answer)});
        settings.caBundle = pki->authority;
        const Issued r = issue(invoiceXml(SampleInvoice()));
        ASSERT_EQ(r.sendStatus, 103) << r.sendText.toStdString();
        EXPECT_EQ(r.status, c.answer) << r.text.toStdString();
        EXPECT_TRUE(r.text.startsWith(QString::number(c.answer) + QStringLiteral(" - ")));
        EXPECT_FALSE(r.text.mid(6).startsWith(QString::number(c.answer))) << r.text.toStdString();
        EXPECT_EQ(!r.proc.isEmpty(), c.document);
        EXPECT_EQ(!r.nProt.isEmpty(), c.document);
        if (c.document) expectValid(r.proc, "nfeProc");
    }
}

// The cancellation's answers: 135 and 155 cancel the NF-e; 136 registers the
// event without linking it, and the NF-e stays authorised.
TEST_F(SefazWebServices, EachCancellationAnswerSaysWhetherTheNFeIsCancelled)
{
    const struct {
        int answer;
        int situationAfter;
    } cases[] = {{135, 101}, {155, 101}, {136, 100}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        auto sim = simulator({QStringLiteral("--pendentes"), QStringLiteral("0"), QStringLiteral("--resposta-evento"),
                              QString::number(c.answer)});
        settings.caBundle = pki->authority;
        const Issued issued = issue(invoiceXml(SampleInvoice()));
        ASSERT_EQ(issued.status, 100) << issued.text.toStdString();
        util nfe = component();
        const Cancelled r = cancel(nfe, issued);
        EXPECT_EQ(r.status, c.answer) << r.text.toStdString();
        EXPECT_FALSE(r.nProt.isEmpty());
        expectValid(r.proc, "procEventoNFe");
        EXPECT_EQ(r.text.contains(QStringLiteral("não vinculado")), c.answer == 136) << r.text.toStdString();
        EXPECT_EQ(query(nfe, issued.key).status, c.situationAfter);
    }
}

// The reply to the authorisation is lost: sending again gets 204 (the NF-e
// is there already); the protocol query gives its protocol, and joined with
// the stored signed NF-e it makes the nfeProc the result would have given.
// Then the reply to the cancellation is lost: sending again gets 573, and
// the query gives the registered event.
TEST_F(SefazWebServices, LostRepliesAreRecoveredFromWhatSefazHolds)
{
    auto sim = simulator({QStringLiteral("--pendentes"), QStringLiteral("0"), QStringLiteral("--perder-resposta"),
                          QStringLiteral("1"), QStringLiteral("--perder-resposta"), QStringLiteral("3")});
    settings.caBundle = pki->authority;
    QString key;
    const QString unsignedXml = invoiceXml(SampleInvoice(), &key);
    const Issued lost = issue(unsignedXml);
    EXPECT_GE(lost.sendStatus, 1000) << lost.sendText.toStdString();
    ASSERT_FALSE(lost.signedXml.isEmpty());   // what the window stores before sending

    const Issued again = issue(unsignedXml);
    ASSERT_EQ(again.sendStatus, 103) << again.sendText.toStdString();
    EXPECT_EQ(again.status, 204) << again.text.toStdString();
    EXPECT_TRUE(again.proc.isEmpty());

    util nfe = component();
    const Situation held = query(nfe, key);
    ASSERT_EQ(held.status, 100) << held.text.toStdString();
    ASSERT_FALSE(held.protNFe.isEmpty());
    QString error;
    const auto proc = nfe::joinNfeProc(lost.signedXml.toUtf8(), held.protNFe.toUtf8(), &error);
    ASSERT_TRUE(proc) << error.toStdString();
    expectValid(QString::fromUtf8(*proc), "nfeProc refeito");
    const QString file = dir.filePath(QStringLiteral("procNFe.xml"));
    ASSERT_TRUE(nfe::writeXmlFile(file, QString::fromUtf8(*proc), &error)) << error.toStdString();
    EXPECT_TRUE(zol::test::xmlsec1Verifies(file));

    Issued issued;
    issued.key = key;
    issued.nProt = xmlValue(held.protNFe, QStringLiteral("nProt")).value_or(QString());
    const Cancelled cancelLost = cancel(nfe, issued);
    EXPECT_GE(cancelLost.status, 1000) << cancelLost.text.toStdString();
    const Cancelled cancelAgain = cancel(nfe, issued);
    EXPECT_EQ(cancelAgain.status, 573) << cancelAgain.text.toStdString();
    const Situation cancelled = query(nfe, key);
    EXPECT_EQ(cancelled.status, 101) << cancelled.text.toStdString();
    ASSERT_EQ(cancelled.events.size(), 1);
    expectValid(cancelled.events[0], "procEventoNFe consultado");
    EXPECT_EQ(xmlValue(cancelled.events[0], QStringLiteral("retEvento/infEvento/cStat")), QStringLiteral("135"));
}

// Exports write the bytes the component returned: they verify with xmlsec1;
// the indented text of the screen fails its signature and is refused.
TEST_F(SefazWebServices, ExportedEventVerifiesAndIndentedTextIsRefused)
{
    auto sim = simulator({QStringLiteral("--pendentes"), QStringLiteral("0")});
    settings.caBundle = pki->authority;
    const Issued issued = issue(invoiceXml(SampleInvoice()));
    ASSERT_EQ(issued.status, 100);
    util nfe = component();
    const Cancelled c = cancel(nfe, issued);
    ASSERT_EQ(c.status, 135) << c.text.toStdString();

    QString error;
    const QString file = dir.filePath(QStringLiteral("procCancNFe.xml"));
    ASSERT_TRUE(nfe::writeXmlFile(file, c.proc, &error)) << error.toStdString();
    EXPECT_TRUE(zol::test::xmlsec1Verifies(file, "infEvento"));

    QString indented;
    ASSERT_EQ(nfe.IdentaXML(c.proc, indented), XmlReadable);
    const QString screen = dir.filePath(QStringLiteral("tela.xml"));
    EXPECT_FALSE(nfe::writeXmlFile(screen, indented, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("indentado"))) << error.toStdString();
    EXPECT_FALSE(QFile::exists(screen));
}

// The NF-e result is fetched from the environment the NF-e was sent to,
// whatever the caller's list says now.
TEST_F(SefazWebServices, ResultIsFetchedFromTheNFesOwnEnvironment)
{
    auto sim = simulator({QStringLiteral("--pendentes"), QStringLiteral("0")});
    settings.caBundle = pki->authority;
    Issued r = issue(invoiceXml(SampleInvoice()));
    ASSERT_EQ(r.status, 100);
    util nfe = component();
    QString msgDados, msgRetWS, xMotivo, verAplic, xMsg;
    const QString proc = nfe.BuscaNFe2G(QStringLiteral("SP"), 1, r.signedXml, r.receipt, QString(),
                                        QStringLiteral("4.00"), msgDados, msgRetWS, r.status, r.text, r.nProt,
                                        r.dhRecbto, r.key, r.digVal, xMotivo, verAplic, xMsg);
    EXPECT_EQ(r.status, 100) << r.text.toStdString();
    EXPECT_TRUE(msgDados.contains(QStringLiteral("<tpAmb>2</tpAmb>")));
    expectValid(proc, "nfeProc");
}

// The program's component comes from Path.ini: certificate, authorities and
// the replaced address reach the calls. One made without the web-service
// settings refuses to call rather than use the built-in addresses.
TEST_F(SefazWebServices, FactoryCarriesThePathIniSettings)
{
    auto sim = simulator();
    zol::data::AppConfig config;
    config.certificateFile = pki->storeCertificate;
    config.certificatePassword = kPassword;
    config.nfeAuthorities = pki->authority;
    config.nfeSpHomologation = settings.spHomologation;
    config.nfeTimeoutSeconds = 5;
    QString msgDados, msgRetWS, msgResultado, tMed, dhRecbto, xObs;
    EXPECT_EQ(nfe::makeUtil(config)->StatusServico2G(QStringLiteral("SP"), 2, QString(), QStringLiteral("4.00"),
                                                     msgDados, msgRetWS, msgResultado, tMed, dhRecbto, xObs),
              107) << msgResultado.toStdString();

    util bare({pki->storeCertificate, kPassword});
    EXPECT_EQ(bare.StatusServico2G(QStringLiteral("SP"), 2, QString(), QStringLiteral("4.00"), msgDados, msgRetWS,
                                   msgResultado, tMed, dhRecbto, xObs),
              WsServiceUnavailable);
    EXPECT_TRUE(msgResultado.contains(QStringLiteral("[NFe]"))) << msgResultado.toStdString();
    EXPECT_TRUE(msgRetWS.isEmpty());
}
