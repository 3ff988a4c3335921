// The enveloped signature with the store's A1 certificate, checked by the
// xmlsec1 command as an outside verifier, and the certificate failures.

#include "common/documents.h"
#include "nfe/nfe_check.h"
#include "nfe/nfe_util.h"
#include "sample_invoice.h"
#include "test_certificate.h"
#include "xml_probe.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

using namespace NFe_Util_2G;
using zol::test::TestCertificate;

namespace {

// The password for every PKCS#12 file the fixture writes; the wrong-password case reuses the good
// file with another password, and every case checks that messages never echo the password given.
const QString kPassword = QStringLiteral("segredo-123");
// The holder of a default TestCertificate; tests that sign with certificate() expect
// PegaNomeCertificado and the checker's signer field to return exactly this name.
const QString kHolder = TestCertificate().holder;

// Each test gets a fresh temporary directory for its PKCS#12 files and for the text handed to
// xmlsec1; the directory and its files go away with the fixture.
class NFeSignature : public ::testing::Test {
protected:
    // Every helper writes into dir, so a directory that could not be created stops the test before
    // any file is written.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Writes name.p12 into the temporary directory, protected by kPassword. Distinct names let one
    // test hold several files, for example "loja-" plus a bare CNPJ per case; the same name again
    // overwrites. A failure is recorded as non-fatal with openssl's reason, and the settings then
    // carry an empty file path.
    CertificateSettings certificate(const TestCertificate &wanted = {}, const QString &name = "loja")
    {
        QString error;
        const QString file = zol::test::writePkcs12(dir.path(), name, kPassword, wanted, &error);
        EXPECT_FALSE(file.isEmpty()) << error.toStdString();
        return {file, kPassword};
    }

    // Builds the unsigned sample invoice with a util constructed without certificate settings.
    static QString unsignedInvoice()
    {
        util nfe;
        return zol::test::buildInvoiceXml(nfe, zol::test::SampleInvoice());
    }

    // Signs the element named by tag; the empty holder argument skips the holder comparison, as
    // the signing of certificates with other holders below shows. Any status other than XmlSigned
    // is a non-fatal failure carrying the message, and the returned text is whatever AssinaXML
    // left.
    static QString sign(const CertificateSettings &settings, const QString &xml, const QString &tag = "infNFe")
    {
        QString signedXml, msg;
        util nfe(settings);
        EXPECT_EQ(nfe.AssinaXML(xml, tag, QString(), signedXml, msg), XmlSigned) << msg.toStdString();
        return signedXml;
    }

    // Runs the xmlsec1 command on the text; true when it says the signature holds.
    bool xmlsec1Verifies(const QString &xml, const char *signedElement = "infNFe")
    {
        // One fixed file name, truncated on each call, so a test can verify several variants in
        // turn; xmlsec1 reads the file, not memory.
        const QString path = dir.filePath("verificar.xml");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(xml.toUtf8());
        f.close();
        return zol::test::xmlsec1Verifies(path, signedElement);
    }

    QTemporaryDir dir;
};

} // namespace

// Homologation invoices to and from companies whose CNPJ holds letters:
// built, signed, valid against the compiled-in schema, verified by xmlsec1;
// a wrong check digit of a CNPJ is reported although the schema takes it.
TEST_F(NFeSignature, InvoicesWithCnpjsWithLetters)
{
    // Issuers and recipients come masked or bare, upper or lower case; the recipient is passed
    // through bareDocument before building, while the issuer reaches the builder as typed and is
    // stripped only for names and comparisons.
    const struct {
        const char *issuer, *recipient;
    } cases[] = {
        {"12345678000195", "12.abc.345/01de-35"},   // recipient typed masked, in lower case
        {"12ABC34501DE35", "52998224725"},
        {"AB.222.333/0001-36", "12ABC34501DE35"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.issuer);
        zol::test::SampleInvoice invoice;
        invoice.environment = 2;
        invoice.cnpj = QString::fromLatin1(c.issuer);
        invoice.document = zol::bareDocument(QString::fromLatin1(c.recipient));
        // each issuer signs with its own e-CNPJ: the roots must match (213)
        TestCertificate own;
        // The holder ends with the issuer's bare CNPJ after a colon, and the file name carries it
        // too, so each case writes its own PKCS#12 file.
        own.holder = QStringLiteral("LOJA TESTE LTDA:") + zol::bareDocument(invoice.cnpj);
        const CertificateSettings store = certificate(own, QStringLiteral("loja-") + zol::bareDocument(invoice.cnpj));
        util nfe;
        QString key;
        const QString signedXml = sign(store, zol::test::buildInvoiceXml(nfe, invoice, &key));
        ASSERT_FALSE(signedXml.isEmpty());
        // buildInvoiceXml fills key with the access key; its 14 characters from index 6 must be
        // the issuer's bare CNPJ, letters included.
        EXPECT_EQ(key.mid(6, 14), zol::bareDocument(invoice.cnpj));
        EXPECT_EQ(zol::test::xmlValue(signedXml, QStringLiteral("emit/CNPJ")), zol::bareDocument(invoice.cnpj));
        // xmlsec1 and checkDocument judge the same signed text independently; the checker's report
        // is printed when it is not ok.
        EXPECT_TRUE(xmlsec1Verifies(signedXml));
        const CheckResult check = checkDocument(signedXml.toUtf8());
        EXPECT_TRUE(check.ok()) << check.report().toStdString();
    }

    // This recipient differs from the valid letters CNPJ above only in its last character, so the
    // schema accepts it and schemaProblems stays empty while the report still names the bad check
    // digit.
    zol::test::SampleInvoice wrong;
    wrong.environment = 2;
    wrong.document = QStringLiteral("12ABC34501DE36");
    util nfe;
    const CheckResult check = checkDocument(sign(certificate(), zol::test::buildInvoiceXml(nfe, wrong)).toUtf8());
    EXPECT_TRUE(check.schemaProblems.isEmpty()) << check.report().toStdString();
    EXPECT_TRUE(check.report().contains(QStringLiteral("CNPJ \"12ABC34501DE36\" em dest tem dígito verificador incorreto")))
        << check.report().toStdString();
}

TEST_F(NFeSignature, SignedInvoiceVerifiesWithXmlsec1AndAnyChangeBreaksIt)
{
    const QString signedXml = sign(certificate(), unsignedInvoice());
    ASSERT_FALSE(signedXml.isEmpty());
    EXPECT_TRUE(xmlsec1Verifies(signedXml));
    EXPECT_TRUE(checkDocument(signedXml.toUtf8()).ok());

    // Each change gives what is tampered, the text to find, its replacement, and the word the
    // checker's problem must contain: DigestValue when signed content changes, SignatureValue when
    // the signature bytes change.
    struct Change {
        const char *what;
        QString from, to;
        const char *problem;
    } changes[] = {
        {"one byte of the signed content", "<vNF>45000.00</vNF>", "<vNF>45000.01</vNF>", "DigestValue"},
        {"one byte of the signature value", "<SignatureValue>", "<SignatureValue>A", "SignatureValue"},
    };
    for (const Change &c : changes) {
        SCOPED_TRACE(c.what);
        QString changed = signedXml;
        // For the signature value the to text is unused: the character right after the opening tag
        // is swapped, so "<SignatureValue>AbC" becomes "<SignatureValue>BbC" and any other first
        // character becomes A.
        if (QString(c.problem) == "SignatureValue") {
            // replace the first base64 character, keeping the length
            const qsizetype at = changed.indexOf(c.from) + c.from.size();
            changed[at] = changed[at] == u'A' ? u'B' : u'A';
        } else {
            // A sample whose total no longer reads 45000.00 is reported here, rather than as an
            // unchanged document that still verifies.
            ASSERT_TRUE(changed.contains(c.from));
            changed.replace(c.from, c.to);
        }
        EXPECT_FALSE(xmlsec1Verifies(changed));
        const CheckResult check = checkDocument(changed.toUtf8());
        // The checker must find exactly one signature, mark it invalid, and give the expected
        // reason.
        ASSERT_EQ(check.signatures.size(), 1);
        EXPECT_FALSE(check.signatures[0].valid);
        EXPECT_TRUE(check.signatures[0].problem.contains(c.problem)) << check.signatures[0].problem.toStdString();
    }
}

TEST_F(NFeSignature, SignatureHasTheStandardForm)
{
    // A real A1 file carries the issuing chain; only the signer's
    // certificate may go into KeyInfo.
    TestCertificate wanted;
    // withChain makes writePkcs12 add a second certificate named "AC TESTE" to the file, so the
    // single X509Certificate counted below shows the chain stayed out of KeyInfo.
    wanted.withChain = true;
    const QString signedXml = sign(certificate(wanted), unsignedInvoice());
    // The signed text is one line without an XML declaration, with Signature right after infNFe
    // and last inside NFe.
    EXPECT_FALSE(signedXml.contains(u'\n'));
    EXPECT_FALSE(signedXml.contains(u'\r'));
    EXPECT_FALSE(signedXml.startsWith("<?xml"));
    EXPECT_TRUE(signedXml.contains("</infNFe><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">"));
    EXPECT_TRUE(signedXml.endsWith("</Signature></NFe>"));
    EXPECT_EQ(zol::test::xmlValues(signedXml, "Reference").size(), 1);
    EXPECT_EQ(zol::test::xmlValues(signedXml, "X509Data/X509Certificate").size(), 1);
    EXPECT_EQ(zol::test::xmlValues(signedXml, "Signature/KeyInfo/X509Data").size(), 1);
    EXPECT_TRUE(signedXml.contains("<Reference URI=\"#NFe35"));

    const CheckResult check = checkDocument(signedXml.toUtf8());
    EXPECT_TRUE(check.ok()) << check.report().toStdString();
    ASSERT_EQ(check.signatures.size(), 1);
    // The signer is read from the signing certificate, so it is the default holder and not the
    // chain's "AC TESTE".
    EXPECT_EQ(check.signatures[0].signer, kHolder);
    EXPECT_TRUE(xmlsec1Verifies(signedXml));
}

TEST_F(NFeSignature, SigningAgainReplacesTheSignatureAndOldFilesOpen)
{
    TestCertificate legacy;
    // writePkcs12 turns this into openssl's -legacy option.
    legacy.legacyCipher = true;   // RC2-40/3DES: needs OpenSSL's legacy provider
    const CertificateSettings settings = certificate(legacy, "antigo");
    const QString once = sign(settings, unsignedInvoice());
    // Signing already signed text must leave exactly one Signature element, and the result must
    // still check ok.
    const QString twice = sign(settings, once);
    EXPECT_EQ(twice.count("<Signature "), 1);
    EXPECT_TRUE(checkDocument(twice.toUtf8()).ok());
}

TEST_F(NFeSignature, EventsAreSignedOverInfEvento)
{
    QFile sample(ZOL_NFE_SAMPLES
                 "/procEventoNFe_110111_Cancelamento_SP_homologacao_35150300822602000124550010009923461099234656.xml");
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    const QString proc = QString::fromUtf8(sample.readAll());
    // Cuts the evento element out of the processed envelope: 9 is the length of "</evento>", and
    // below 12 is the length of "</Signature>", which removes the sample's own signature before
    // signing afresh.
    QString event = proc.mid(proc.indexOf("<evento "), proc.indexOf("</evento>") + 9 - proc.indexOf("<evento "));
    event.remove(event.indexOf("<Signature"), event.indexOf("</Signature>") + 12 - event.indexOf("<Signature"));
    // the author of a cancellation is the key's issuer (574)
    ASSERT_TRUE(event.contains("<CNPJ>58716523000119</CNPJ>"));
    // 00822602000124 is the CNPJ that appears inside the access key in the sample's file name.
    event.replace("<CNPJ>58716523000119</CNPJ>", "<CNPJ>00822602000124</CNPJ>");

    // Signing over infEvento puts the Reference on the event's info element; checkDocument must
    // then pick the cancellation event schema named below.
    const QString signedEvent = sign(certificate(), event, "infEvento");
    const CheckResult check = checkDocument(signedEvent.toUtf8());
    EXPECT_TRUE(check.ok()) << check.report().toStdString();
    EXPECT_EQ(check.schema, QStringLiteral("Evento_Cancelamento_110111_v1.00/eventoCancNFe_v1.00.xsd"));
    EXPECT_TRUE(xmlsec1Verifies(signedEvent, "infEvento"));
}

TEST_F(NFeSignature, HolderNameComesFromTheCertificate)
{
    // With good settings, reading the name gives CertificateRead, the holder, and a message that
    // mentions it.
    util nfe(certificate());
    QString name, msg;
    EXPECT_EQ(nfe.PegaNomeCertificado(name, msg), CertificateRead);
    EXPECT_EQ(name, kHolder);
    EXPECT_TRUE(msg.contains(kHolder));

    // The holder registered for the store must be the file's.
    QString signedXml;
    // A registered holder that differs from the file's gives CertificateOtherHolder, leaves
    // signedXml empty, and names the registered holder in the message.
    EXPECT_EQ(nfe.AssinaXML(unsignedInvoice(), "infNFe", "OUTRA LOJA LTDA:99888777000166", signedXml, msg),
              CertificateOtherHolder);
    EXPECT_TRUE(signedXml.isEmpty());
    EXPECT_TRUE(msg.contains("OUTRA LOJA LTDA"));
    // The holder comparison ignores case and surrounding spaces: kHolder lower-cased, with two
    // leading and one trailing space, still signs.
    EXPECT_EQ(nfe.AssinaXML(unsignedInvoice(), "infNFe", "  " + kHolder.toLower() + " ", signedXml, msg), XmlSigned);
}

TEST_F(NFeSignature, UnusableCertificatesGiveTheirOwnStatus)
{
    TestCertificate expired;
    // Expired runs from 400 days ago to 10 days ago and future from 10 to 400 days ahead;
    // writePkcs12 turns these days into seconds from now.
    expired.validFromDays = -400;
    expired.validToDays = -10;
    TestCertificate future;
    future.validFromDays = 10;
    future.validToDays = 400;
    const CertificateSettings good = certificate();
    // A file with a .pfx name whose content is plain text, for the not-a-PKCS#12 case.
    QFile junk(dir.filePath("nao-e-certificado.pfx"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("isto nao e um certificado");
    junk.close();

    struct Case {
        const char *what;
        CertificateSettings settings;
        int status;
        const char *says;
    } cases[] = {
        {"not configured", {}, CertificateNotConfigured, "Path.ini"},
        {"missing file", {dir.filePath("sumiu.pfx"), kPassword}, CertificateFileMissing, "sumiu.pfx"},
        {"not a PKCS#12 file", {junk.fileName(), kPassword}, CertificateUnusable, "não é um certificado"},
        {"wrong password", {good.file, "senha-errada"}, CertificateWrongPassword, "senha"},
        {"expired", certificate(expired, "vencido"), CertificateExpired, "venceu em"},
        {"not yet valid", certificate(future, "futuro"), CertificateNotYetValid, "a partir de"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        util nfe(c.settings);
        QString name, msg, signedXml;
        EXPECT_EQ(nfe.PegaNomeCertificado(name, msg), c.status);
        EXPECT_GE(c.status, 5403);   // the company register fills the name only below 5403
        EXPECT_TRUE(msg.contains(QString::fromUtf8(c.says))) << msg.toStdString();
        // Signing must fail with the same status as reading the name and produce no text.
        EXPECT_EQ(nfe.AssinaXML(unsignedInvoice(), "infNFe", QString(), signedXml, msg), c.status);
        EXPECT_TRUE(signedXml.isEmpty());
        // No message may echo the password it was given.
        EXPECT_FALSE(msg.contains(c.settings.password.isEmpty() ? "\x01" : c.settings.password));
    }
}

TEST_F(NFeSignature, XmlThatCannotBeSignedIsRefused)
{
    // Each case fails before signing: a truncated document is unreadable, and both a missing
    // infNFe and an infNFe without an Id attribute count as a missing signed element.
    util nfe(certificate());
    struct Case {
        const char *xml;
        int status;
    } cases[] = {
        {"<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\">", XmlToSignUnreadable},
        {"<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><outro Id=\"NFe1\"/></NFe>", SignedElementMissing},
        {"<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\"/></NFe>", SignedElementMissing},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.xml);
        QString signedXml, msg;
        EXPECT_EQ(nfe.AssinaXML(c.xml, "infNFe", QString(), signedXml, msg), c.status);
        // A refusal always explains itself and never returns partial output.
        EXPECT_FALSE(msg.isEmpty());
        EXPECT_TRUE(signedXml.isEmpty());
    }
}
