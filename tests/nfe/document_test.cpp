// Vehicle invoices built through the component, signed with a throw-away
// certificate and checked against the official NF-e 4.00 schema.

#include "nfe/nfe_check.h"
#include "nfe/nfe_util.h"
#include "sample_invoice.h"
#include "test_certificate.h"
#include "xml_probe.h"

#include <gtest/gtest.h>

#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

#include <functional>
#include <map>
#include <optional>

using namespace NFe_Util_2G;
using zol::Money;
using zol::test::SampleInvoice;
using zol::test::xmlValue;

namespace {

// Shares one throw-away PKCS#12 certificate across every test in the suite. validDocument is the
// single path each test uses to build, sign and schema-check an invoice before reading values out
// of it.
class NFeDocument : public ::testing::Test {
protected:
    // Runs once before the suite's first test. The certificate file is written inside dir, so dir
    // has to live until TearDownTestSuite.
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        QString error;
        // writePkcs12 reports a failure as an empty path with a reason in error, which the
        // assertion below prints.
        settings.file = zol::test::writePkcs12(dir->path(), "loja", "segredo-123", {}, &error);
        settings.password = "segredo-123";
        ASSERT_FALSE(settings.file.isEmpty()) << error.toStdString();
    }
    static void TearDownTestSuite() { delete dir; }

    // Builds, signs and checks; fails the test when the document is not valid.
    static QString validDocument(const SampleInvoice &invoice)
    {
        // Creates a fresh util for each document, configured with the suite's certificate
        // settings, so no component state carries over from one document to the next.
        util nfe(settings);
        QString key, signedXml, msg;
        const QString unsignedXml = zol::test::buildInvoiceXml(nfe, invoice, &key);
        // Signing covers the infNFe element. A status other than XmlSigned is recorded as a
        // failure, but the check still runs on whatever signedXml holds, so schema errors are
        // reported as well.
        EXPECT_EQ(nfe.AssinaXML(unsignedXml, "infNFe", QString(), signedXml, msg), XmlSigned) << msg.toStdString();
        const CheckResult check = checkDocument(signedXml.toUtf8());
        // ok() is false on any problem the check finds, and report() lists those problems in the
        // failure message.
        EXPECT_TRUE(check.ok()) << check.report().toStdString();
        // Pins which schema file checkDocument picked for the document, so a layout change that
        // switches schema is caught here.
        EXPECT_EQ(check.schema, QStringLiteral("PL_009p_NT2024_003_v1.02/nfe_v4.00.xsd"));
        return signedXml;
    }

    // Static inline so SetUpTestSuite and TearDownTestSuite can reach these members without an
    // instance. The raw pointer is owned here and deleted once, at the end of the suite.
    static inline QTemporaryDir *dir = nullptr;
    static inline CertificateSettings settings;
};

// An expected value meaning the element must not appear at all; xmlValue yields an empty optional
// for a path it does not find.
const auto kAbsent = std::nullopt;

// One scenario: change edits a default SampleInvoice, and expected maps a path such as "dest/CPF"
// to its text or to kAbsent. Paths that are not listed are not checked.
struct Case {
    const char *name;
    std::function<void(SampleInvoice &)> change;
    std::map<QString, std::optional<QString>> expected;   // element path -> text, or absent
};

} // namespace

TEST_F(NFeDocument, VehicleInvoicesFollowTheLayout)
{
    // The first case's figures follow from the sample. A 45000.00 vehicle with a 90% base
    // reduction gives vBC 4500.00, and 18% of that is vICMS 810.00. PIS at 0.65% and COFINS at 3%
    // on a 5000.00 base give 32.50 and 150.00.
    const Case cases[] = {
        {"pessoa física em SP com IE digitada: CPF sem IE, sem partilha e totais de partilha zerados",
         [](SampleInvoice &n) { n.recipientRegistration = "110042490114"; },
         {{"dest/CPF", "12345678909"}, {"dest/CNPJ", kAbsent}, {"dest/IE", kAbsent}, {"dest/xNome", "JOSE DA SILVA"},
          {"ide/idDest", "1"}, {"ide/tpAmb", "1"}, {"ICMSUFDest", kAbsent}, {"ICMSTot/vICMSUFDest", "0.00"},
          {"ICMSTot/vICMSUFRemet", "0.00"}, {"ICMS20/pRedBC", "90.00"}, {"ICMS20/vBC", "4500.00"},
          {"ICMS20/pICMS", "18.00"}, {"ICMS20/vICMS", "810.00"}, {"prod/cEAN", "SEM GTIN"},
          {"prod/cEANTrib", "SEM GTIN"}, {"prod/qCom", "1.0000"}, {"prod/vProd", "45000.00"},
          {"PISAliq/vBC", "5000.00"}, {"PISAliq/vPIS", "32.50"}, {"COFINSAliq/vCOFINS", "150.00"},
          {"ICMSTot/vNF", "45000.00"}, {"detPag/tPag", "01"}, {"detPag/indPag", "0"}, {"detPag/xPag", kAbsent},
          {"detPag/vPag", "45000.00"}, {"NFref", kAbsent}}},
        {"empresa em SP: CNPJ com IE",
         [](SampleInvoice &n) {
             n.document = "11222333000181";
             n.recipientRegistration = "110.042.490.114";
             n.ieIndicator = "1";
             n.recipientName = "AUTO PECAS BOA VIAGEM LTDA";
         },
         {{"dest/CNPJ", "11222333000181"}, {"dest/CPF", kAbsent}, {"dest/IE", "110042490114"},
          {"dest/indIEDest", "1"}}},
        {"homologação: nome fixo do destinatário",
         [](SampleInvoice &n) { n.environment = 2; },
         {{"ide/tpAmb", "2"}, {"dest/xNome", zol::test::kHomologationName}}},
        {"outro estado: partilha do ICMS com a UF de destino",
         [](SampleInvoice &n) {
             n.recipientState = "MG";
             n.recipientCity = "BELO HORIZONTE";
             n.recipientCityCode = "3106200";
             n.cfop = "6102";
             // Partilha trace: the 18% destination rate minus the 12% interstate rate leaves 6% of
             // 4500.00, which is 270.00, and a 100% share sends all of it to the destination.
             n.interstateRate = 12;
         },
         {{"ide/idDest", "2"}, {"ICMS20/pICMS", "12.00"}, {"ICMSUFDest/vBCUFDest", "4500.00"},
          {"ICMSUFDest/pICMSUFDest", "18.00"}, {"ICMSUFDest/pICMSInter", "12.00"},
          {"ICMSUFDest/pICMSInterPart", "100.00"},
          {"ICMSUFDest/vICMSUFDest", "270.00"}, {"ICMSUFDest/vICMSUFRemet", "0.00"},
          {"ICMSUFDest/pFCPUFDest", kAbsent}, {"ICMSTot/vICMSUFDest", "270.00"}}},
        {"devolução de nota de 2015: partilha de 20 % e chave referenciada",
         [](SampleInvoice &n) {
             n.finality = "4";
             // The spaces around the referenced key are expected to be trimmed.
             n.referencedKey = " 35150300822602000124550010009923461099234656 ";
             // With a 2015 reference the share falls to 20%. Of the same 270.00, 54.00 goes to the
             // destination and 216.00 to the sender, and payment becomes tPag 90 with 0.00 and no
             // indPag.
             n.referenceYear = 2015;
             n.nature = "DEVOLUCAO DE COMPRA";
             n.cfop = "6202";
             n.recipientState = "MG";
             n.recipientCity = "BELO HORIZONTE";
             n.recipientCityCode = "3106200";
             n.interstateRate = 12;
         },
         {{"ide/finNFe", "4"}, {"NFref/refNFe", "35150300822602000124550010009923461099234656"},
          {"ICMSUFDest/pICMSInterPart", "20.00"}, {"ICMSUFDest/vICMSUFDest", "54.00"},
          {"ICMSUFDest/vICMSUFRemet", "216.00"}, {"ICMSTot/vICMSUFRemet", "216.00"}, {"detPag/tPag", "90"},
          {"detPag/vPag", "0.00"}, {"detPag/indPag", kAbsent}}},
        {"venda abaixo da entrada: PIS e COFINS na situação 99 com base zero",
         [](SampleInvoice &n) { n.entryValue = Money::fromUnits(50000); },
         {{"PISOutr/CST", "99"}, {"PISOutr/vBC", "0.00"}, {"PISOutr/pPIS", "0.65"}, {"PISOutr/vPIS", "0.00"},
          {"COFINSOutr/CST", "99"}, {"COFINSOutr/pCOFINS", "3.00"}, {"PISAliq", kAbsent}}},
        {"textos com & e quebras de linha",
         [](SampleInvoice &n) {
             // "&" and "<" must round-trip as text, so xmlValue is expected to return them
             // unescaped.
             n.recipientName = "M & M <VEICULOS>";
             // Line breaks and runs of spaces are expected to collapse to single spaces, with the
             // ends trimmed, in infCpl.
             n.observation = "  LINHA UM\r\nLINHA   DOIS  ";
             n.additionalData = "RESERVADO";
         },
         {{"dest/xNome", "M & M <VEICULOS>"}, {"infAdic/infCpl", "LINHA UM LINHA DOIS"},
          {"infAdic/infAdFisco", "RESERVADO"}}},
    };
    // Each case starts from a fresh default invoice, so changes never accumulate from one case to
    // the next.
    for (const Case &c : cases) {
        // Tags every failure inside the loop with the case name.
        SCOPED_TRACE(c.name);
        SampleInvoice invoice;
        c.change(invoice);
        const QString xml = validDocument(invoice);
        // An empty optional compares equal to kAbsent, so one EXPECT_EQ covers both present text
        // and absent elements.
        for (const auto &[path, value] : c.expected) EXPECT_EQ(xmlValue(xml, path), value) << path.toStdString();
    }
}

TEST_F(NFeDocument, ComponentFillsIssuerVersionAndOmitsEmptyOptionals)
{
    SampleInvoice invoice;
    // Emptying the complement must drop enderDest/xCpl entirely rather than emit an empty element.
    invoice.recipientComplement.clear();
    const QString xml = validDocument(invoice);
    // verProc is expected to carry the component name and a major.minor version. The dereference
    // assumes the element exists.
    EXPECT_TRUE(xmlValue(xml, "ide/verProc")->contains(QRegularExpression("^NFe_Util_2G \\d+\\.\\d+$")));
    EXPECT_EQ(xmlValue(xml, "enderDest/xCpl"), kAbsent);
    EXPECT_EQ(xmlValue(xml, "enderEmit/xCpl"), kAbsent);
    EXPECT_EQ(xmlValue(xml, "ide/dhSaiEnt"), kAbsent);
    EXPECT_EQ(xmlValue(xml, "prod/vFrete"), kAbsent);
    EXPECT_EQ(xmlValue(xml, "emit/CPF"), kAbsent);
    EXPECT_EQ(xmlValue(xml, "transp/modFrete"), QStringLiteral("9"));
}

// Situations whose ICMS is not itemised go with zeros, as the calculation
// leaves them; each must still make a valid group.
TEST_F(NFeDocument, EveryIcmsSituationGivesAValidGroup)
{
    // Each three-digit code packs the origin in its first digit and the CST in its last two.
    // Several codes share a group; for example, 040, 041 and 050 all go to ICMS40.
    struct Situation {
        const char *code;
        bool itemised;
        const char *group;
    } situations[] = {{"000", true, "ICMS00"}, {"000", false, "ICMS00"}, {"010", false, "ICMS10"},
                      {"020", false, "ICMS20"}, {"030", false, "ICMS30"}, {"040", false, "ICMS40"},
                      {"041", false, "ICMS40"}, {"050", false, "ICMS40"}, {"051", false, "ICMS51"},
                      {"060", false, "ICMS60"}, {"070", false, "ICMS70"}, {"090", false, "ICMS90"},
                      {"220", true, "ICMS20"}};
    for (const Situation &s : situations) {
        SCOPED_TRACE(std::string(s.code) + (s.itemised ? " destacado" : " sem destaque"));
        SampleInvoice invoice;
        invoice.situation = s.code;
        // The origin is taken from the first digit, so "220" sends origin 2 and CST 20.
        invoice.origin = QString(s.code[0]);
        invoice.itemisedIcms = s.itemised;
        const QString xml = validDocument(invoice);
        EXPECT_EQ(xmlValue(xml, QStringLiteral("%1/CST").arg(s.group)), QString(s.code).mid(1));
        EXPECT_EQ(xmlValue(xml, QStringLiteral("%1/orig").arg(s.group)), QString(s.code[0]));
        // Only the 00 situations check the amount: 810.00 when itemised and 0.00 otherwise.
        if (QString(s.code).mid(1) == "00") {
            EXPECT_EQ(xmlValue(xml, "ICMS00/vICMS"), s.itemised ? "810.00" : "0.00");
        }
    }
}

TEST_F(NFeDocument, PisAndCofinsGroupFollowsTheSituationCode)
{
    // group is the suffix that follows PIS or COFINS in the element name: Aliq, NT or Outr.
    struct Situation {
        const char *code;
        const char *group;
    } situations[] = {{"01", "Aliq"}, {"02", "Aliq"}, {"04", "NT"}, {"06", "NT"}, {"09", "NT"},
                      {"49", "Outr"}, {"50", "Outr"}, {"99", "Outr"}};
    for (const Situation &s : situations) {
        SCOPED_TRACE(s.code);
        SampleInvoice invoice;
        // PIS and COFINS get the same code, so both groups are checked against one situation.
        invoice.pisSituation = invoice.cofinsSituation = s.code;
        const QString xml = validDocument(invoice);
        EXPECT_EQ(xmlValue(xml, QStringLiteral("PIS/PIS%1/CST").arg(s.group)), QString(s.code));
        EXPECT_EQ(xmlValue(xml, QStringLiteral("COFINS/COFINS%1/CST").arg(s.group)), QString(s.code));
    }
}
