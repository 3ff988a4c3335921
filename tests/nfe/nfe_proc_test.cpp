// Rebuilding the nfeProc from the stored signed NF-e and the protocol the
// authoriser holds, and the component made from Path.ini's settings.

#include "data/app_config.h"
#include "nfe/nfe_check.h"
#include "nfe/nfe_proc.h"
#include "nfe/nfe_util.h"
#include "nfe/util_factory.h"
#include "sample_invoice.h"
#include "test_certificate.h"
#include "xml_probe.h"

#include <gtest/gtest.h>

#include <QtCore/QDateTime>

#include <QtCore/QTemporaryDir>

using namespace NFe_Util_2G;

namespace {

// Password of the temporary PKCS#12 store that each fixture writes.
const QString kPassword = QStringLiteral("segredo-456");

// Builds a protNFe for a key and digVal; cStat defaults to 100. .arg(key, digVal) fills %1 and %2,
// then cStat fills %3 and the receipt time fills %4. nProt is fixed at 135240000000001, so tests
// can look it up in the joined result.
QString protocol(const QString &key, const QString &digVal, int cStat = 100)
{
    return QStringLiteral("<protNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><infProt "
                          "Id=\"ID135240000000001\"><tpAmb>1</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic>"
                          "<chNFe>%1</chNFe><dhRecbto>%4</dhRecbto>"
                          "<nProt>135240000000001</nProt><digVal>%2</digVal><cStat>%3</cStat>"
                          "<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>")
        .arg(key, digVal)
        .arg(cStat)
        // received a minute after the sample note is issued (now, Brasília time)
        .arg(QDateTime::currentDateTimeUtc().addSecs(60).toOffsetFromUtc(-3 * 3600).toString(Qt::ISODate));
}

// For each test, the fixture makes a fresh certificate and a sample invoice signed over infNFe. It
// keeps the invoice's access key and the DigestValue of its signature, which the protocols must
// echo as digVal.
class NfeProcJoin : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QString error;
        const QString file = zol::test::writePkcs12(dir.path(), QStringLiteral("loja"), kPassword, {}, &error);
        ASSERT_FALSE(file.isEmpty()) << error.toStdString();
        // The component is built with empty web-service settings. It only builds and signs here
        // and makes no web call.
        util nfe({file, kPassword}, WebServiceSettings{});
        const QString unsignedXml = zol::test::buildInvoiceXml(nfe, zol::test::SampleInvoice(), &key);
        QString signedXml, msg;
        ASSERT_EQ(nfe.AssinaXML(unsignedXml, QStringLiteral("infNFe"), QString(), signedXml, msg), XmlSigned)
            << msg.toStdString();
        signedNFe = signedXml.toUtf8();
        // xmlValue yields an optional. A missing DigestValue becomes empty and fails the setup,
        // instead of producing protocols with an empty digVal.
        digest = zol::test::xmlValue(signedXml, QStringLiteral("Reference/DigestValue")).value_or(QString());
        ASSERT_FALSE(digest.isEmpty());
    }

    QTemporaryDir dir;
    QString key, digest;
    QByteArray signedNFe;
};

} // namespace

TEST_F(NfeProcJoin, StoredNFeAndItsProtocolMakeAValidNfeProc)
{
    // The protocol alone, or inside the query's reply as it came.
    const QString prot = protocol(key, digest);
    const QString reply = QStringLiteral("<retConsSitNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
                                         "<tpAmb>1</tpAmb><cStat>100</cStat>%1</retConsSitNFe>").arg(prot);
    // Both the bare protNFe and a retConsSitNFe reply that wraps it must join into the same kind
    // of valid nfeProc.
    for (const QString &given : {prot, reply}) {
        QString error;
        const auto proc = nfe::joinNfeProc(signedNFe, given.toUtf8(), &error);
        ASSERT_TRUE(proc) << error.toStdString();
        EXPECT_TRUE(proc->startsWith("<nfeProc"));
        EXPECT_EQ(zol::test::xmlValue(QString::fromUtf8(*proc), QStringLiteral("infProt/nProt")), "135240000000001");
        const CheckResult check = checkDocument(*proc);
        EXPECT_TRUE(check.ok()) << check.report().toStdString();
        // An nfeProc given as the stored document gives the same nfeProc again.
        EXPECT_EQ(nfe::joinNfeProc(*proc, given.toUtf8()), proc);
    }
}

TEST_F(NfeProcJoin, ProtocolOfAnotherDocumentOrNoAuthorisationIsRefused)
{
    QString otherKey = key;
    // Switching index 30 to '9', or to '8' if it already is '9', always yields a different key of
    // the same length. Only the key comparison can then reject it.
    otherKey[30] = otherKey[30] == u'9' ? u'8' : u'9';
    // Each case pairs a protocol with a fragment of the expected error. The second case keeps the
    // key but carries a digVal that differs from the stored signature's digest.
    const struct {
        const char *what;
        QString protNFe;
        const char *reason;
    } cases[] = {
        {"another key", protocol(otherKey, digest), "não da NF-e guardada"},
        {"another version of the NF-e", protocol(key, QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAA=")), "digVal"},
        {"a rejection", protocol(key, digest, 204), "nem denega"},
        {"no protocol", QStringLiteral("<retConsSitNFe><cStat>217</cStat></retConsSitNFe>"), "protNFe"},
        {"not XML", QStringLiteral("<protNFe"), "não pôde ser lido"},
    };
    for (const auto &c : cases) {
        QString error;
        EXPECT_FALSE(nfe::joinNfeProc(signedNFe, c.protNFe.toUtf8(), &error)) << c.what;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << c.what << ": " << error.toStdString();
    }
    QString error;
    // The signed NF-e is cut at "<Signature" and closed again with "</NFe>". The refusal checked
    // must then be the one about the missing signature.
    QByteArray unsignedNFe = signedNFe;
    unsignedNFe.truncate(unsignedNFe.indexOf("<Signature"));
    unsignedNFe += "</NFe>";
    EXPECT_FALSE(nfe::joinNfeProc(unsignedNFe, protocol(key, digest).toUtf8(), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("não está assinada"))) << error.toStdString();
}

TEST(NfeStatusText, CodeIsWrittenOnce)
{
    // The "code - " prefix is added unless the text already starts with that code. 204 with "204 -
    // …" stays unchanged and 1007 gains "1007 - ". Code 20 before "204 - x" is still prefixed, so
    // a mere numeric prefix does not count.
    EXPECT_EQ(nfe::statusText(204, QStringLiteral("204 - Rejeição: Duplicidade de NF-e")),
              QStringLiteral("204 - Rejeição: Duplicidade de NF-e"));
    EXPECT_EQ(nfe::statusText(1007, QStringLiteral("A conexão foi fechada.")),
              QStringLiteral("1007 - A conexão foi fechada."));
    EXPECT_EQ(nfe::statusText(20, QStringLiteral("204 - x")), QStringLiteral("20 - 204 - x"));
}

TEST(NfeFactory, SettingsOfPathIniReachTheComponent)
{
    zol::data::AppConfig config;
    config.certificateFile = QStringLiteral("/srv/loja.p12");
    config.certificatePassword = QStringLiteral("s3nha");
    config.nfeAuthorities = QStringLiteral("/etc/zol/icp.pem");
    config.nfeSpProduction = QStringLiteral("https://sp.exemplo/ws/");
    config.nfeSpHomologation = QStringLiteral("https://hom.sp.exemplo/ws/");
    config.nfeSvcanProduction = QStringLiteral("https://an.exemplo/");
    config.nfeSvcanHomologation = QStringLiteral("https://hom.an.exemplo/");
    config.nfeConnectTimeoutSeconds = 7;
    // Timeouts in seconds become milliseconds: 7 gives 7000. A 0 leaves WebServiceSettings'
    // default untouched.
    config.nfeTimeoutSeconds = 0;   // not given: the built-in minute
    const CertificateSettings c = nfe::certificateSettings(config);
    EXPECT_EQ(c.file, config.certificateFile);
    EXPECT_EQ(c.password, config.certificatePassword);
    const WebServiceSettings w = nfe::webServiceSettings(config);
    EXPECT_EQ(w.caBundle, config.nfeAuthorities);
    EXPECT_EQ(w.spProduction, config.nfeSpProduction);
    EXPECT_EQ(w.spHomologation, config.nfeSpHomologation);
    EXPECT_EQ(w.svcanProduction, config.nfeSvcanProduction);
    EXPECT_EQ(w.svcanHomologation, config.nfeSvcanHomologation);
    EXPECT_EQ(w.connectTimeoutMs, 7000);
    EXPECT_EQ(w.timeoutMs, WebServiceSettings().timeoutMs);
    // makeUtil must return a non-null component from the same config.
    EXPECT_TRUE(nfe::makeUtil(config));
}
