// What the authorisers refuse although the schema accepts it: vehicle
// invoices built as a store issues them, signed, and judged by nfe-check's
// business rules; the amounts of the destination-state share; the payment
// lines; the state registration check digits.

#include "nfe/business_rules.h"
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
#include <set>

using namespace NFe_Util_2G;
using zol::Money;
using zol::test::SampleInvoice;
using zol::test::xmlValue;
using zol::test::xmlValues;

namespace {

// Suite fixture that writes one PKCS#12 certificate in SetUpTestSuite and shares it, since every
// signing case needs it.
class NFeBusinessRules : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The directory is a heap-held static so it outlives each test, and it is removed only by
        // the delete in TearDownTestSuite.
        dir = new QTemporaryDir;
        QString error;
        settings.file = zol::test::writePkcs12(dir->path(), "loja", "segredo-123", {}, &error);
        settings.password = "segredo-123";
        // On failure the suite setup stops here, with settings.file left empty.
        ASSERT_FALSE(settings.file.isEmpty()) << error.toStdString();
    }
    static void TearDownTestSuite() { delete dir; }

    static inline QTemporaryDir *dir = nullptr;
    static inline CertificateSettings settings;
};

// As an expected value it means the element must not occur in the signed XML at all, which differs
// from an empty text.
const auto kAbsent = std::nullopt;

// change edits the sample invoice before its XML is built. tamper edits the unsigned XML, so the
// signature still covers the broken text and only a business rule can catch it.
struct Case {
    const char *name;
    std::function<void(SampleInvoice &)> change;
    std::function<void(QString &)> tamper;                  // the unsigned XML, before signing
    std::set<int> rules;                                    // the rejection codes the note earns
    std::map<QString, std::optional<QString>> expected;     // element path -> text, or absent
};

// Collapses violations to their codes. A set ignores order and repeats, so a rule that fires twice
// still compares equal to one code.
std::set<int> codes(const CheckResult &r)
{
    std::set<int> out;
    for (const rules::Violation &v : r.ruleViolations) out.insert(v.code);
    return out;
}

// Replaces only the first occurrence, found with indexOf. The assertion fails the case when the
// text is missing, so output rendered differently cannot leave a case silently untampered.
void replaceOnce(QString &xml, const QString &from, const QString &to)
{
    ASSERT_TRUE(xml.contains(from)) << from.toStdString();
    xml.replace(xml.indexOf(from), from.size(), to);
}

} // namespace

TEST_F(NFeBusinessRules, DocumentsAreJudgedAsTheAuthorisersDo)
{
    const auto none = [](QString &) {};
    const auto same = [](SampleInvoice &) {};
    // Moves the recipient to another state with an interstate CFOP and a 12 % interstate rate, the
    // inputs the destination share depends on. The expected 270.00 is 6 % of the 4500.00 base.
    const auto interstate = [](SampleInvoice &n) {
        n.recipientState = "MG";
        n.recipientCity = "BELO HORIZONTE";
        n.recipientCityCode = "3106200";
        n.cfop = "6102";
        n.interstateRate = 12;
    };
    const Case cases[] = {
        {"venda à vista em dinheiro", same, none, {},
         {{"detPag/tPag", "01"}, {"detPag/indPag", "0"}, {"detPag/vPag", "45000.00"}, {"ICMSTot/vNF", "45000.00"}}},
        {"entrada em dinheiro e o restante financiado: cada um com seu código, o financiamento com descrição",
         [](SampleInvoice &n) {
             // 15000 plus 30000 equals the note's 45000 total, so the payments match vNF.
             n.payments = {{"DINHEIRO", Money::fromUnits(15000), {}, false},
                           {"FINANCIAMENTO", Money::fromUnits(30000), {}, true}};
         },
         none, {},
         {{"pag/detPag/tPag", "01"}, {"detPag/xPag", "FINANCIAMENTO BANCARIO"}, {"ICMSTot/vNF", "45000.00"}}},
        {"venda interestadual a consumidor não contribuinte: partilha no item e no total, com os mesmos centavos",
         interstate, none, {},
         {{"ICMSUFDest/vBCUFDest", "4500.00"}, {"ICMSUFDest/vICMSUFDest", "270.00"}, {"ICMSTot/vICMSUFDest", "270.00"},
          {"ide/idDest", "2"}}},
        {"venda interestadual a contribuinte: sem partilha",
         [&](SampleInvoice &n) {
             // Reuses the interstate move, then gives the recipient a CNPJ, a registration and
             // indicator 1, which must remove the share group.
             interstate(n);
             n.document = "11222333000181";
             n.recipientRegistration = "0623079040081";
             n.ieIndicator = "1";
         },
         none, {}, {{"ICMSUFDest", kAbsent}, {"ICMSTot/vICMSUFDest", "0.00"}, {"dest/indIEDest", "1"}}},
        {"frete, seguro e outras despesas digitados: cada um em seu campo, o total da nota os soma",
         [](SampleInvoice &n) {
             // Worked total: 350.00 freight, 120.00 insurance and 80.50 other costs add 550.50 to
             // 45000.00, which gives the expected vNF and vPag of 45550.50.
             n.freight = Money::fromCents(35000);
             n.insurance = Money::fromUnits(120);
             n.otherCosts = Money::fromCents(8050);
         },
         none, {},
         {{"prod/vFrete", "350.00"}, {"prod/vSeg", "120.00"}, {"prod/vOutro", "80.50"}, {"ICMSTot/vFrete", "350.00"},
          {"ICMSTot/vNF", "45550.50"}, {"detPag/vPag", "45550.50"}}},
        {"devolução: sem pagamento", [](SampleInvoice &n) { n.finality = "4"; n.referencedKey = "35150300822602000124550010009923461099234656"; },
         none, {}, {{"detPag/tPag", "90"}, {"detPag/vPag", "0.00"}}},
        {"outros sem descrição (441)", same,
         [](QString &x) { replaceOnce(x, "<tPag>01</tPag>", "<tPag>99</tPag>"); }, {441}, {}},
        {"devolução com pagamento (871)",
         [](SampleInvoice &n) { n.finality = "4"; n.referencedKey = "35150300822602000124550010009923461099234656"; },
         [](QString &x) { replaceOnce(x, "<tPag>90</tPag><vPag>0.00</vPag>", "<tPag>01</tPag><vPag>45000.00</vPag>"); },
         {871}, {}},
        {"pagamentos abaixo do total (865)", same,
         [](QString &x) { replaceOnce(x, "<vPag>45000.00</vPag>", "<vPag>40000.00</vPag>"); }, {865}, {}},
        {"pagamentos acima do total sem troco (866)", same,
         [](QString &x) { replaceOnce(x, "<vPag>45000.00</vPag>", "<vPag>46000.00</vPag>"); }, {866}, {}},
        {"total da nota diferente de suas parcelas (610)", same,
         [](QString &x) {
             // Both the total and the payment move to 45100.00, so payments still match and only
             // the total against its parts is reported.
             replaceOnce(x, "<vNF>45000.00</vNF>", "<vNF>45100.00</vNF>");
             replaceOnce(x, "<vPag>45000.00</vPag>", "<vPag>45100.00</vPag>");
         },
         {610}, {}},
        {"base do ICMS do total diferente da soma dos itens (531)", same,
         [](QString &x) { replaceOnce(x, "<ICMSTot><vBC>4500.00</vBC>", "<ICMSTot><vBC>4500.01</vBC>"); }, {531}, {}},
        {"partilha fora do caso: destinatário contribuinte (695)", interstate,
         [](QString &x) { replaceOnce(x, "<indIEDest>9</indIEDest>", "<indIEDest>2</indIEDest>"); }, {695}, {}},
        {"partilha ausente na venda a consumidor de outro estado (694) e o total sem ela (799)", interstate,
         [](QString &x) { x.remove(QRegularExpression("<ICMSUFDest>.*</ICMSUFDest>")); }, {694, 799}, {}},
        {"emissão no futuro (703)", [](SampleInvoice &n) { n.emission = n.emission.addDays(1); }, none, {703}, {}},
        {"emissão de mais de 30 dias (228)", [](SampleInvoice &n) { n.emission = n.emission.addDays(-40); }, none,
         {228}, {}},
        {"chave que não é a da nota (502)", same,
         [](QString &x) { replaceOnce(x, "<nNF>1234</nNF>", "<nNF>1235</nNF>"); }, {502}, {}},
        {"IE do emitente com dígito errado (209)", [](SampleInvoice &n) { n.stateRegistration = "645123456111"; },
         none, {209}, {}},
        {"assinada com o certificado de outro CNPJ (213)", [](SampleInvoice &n) { n.cnpj = "11222333000181"; }, none,
         {213}, {}},
    };
    // Each case starts from a fresh SampleInvoice and a fresh util holding the suite certificate,
    // so no change leaks into the next case.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SampleInvoice invoice;
        c.change(invoice);
        util nfe(settings);
        QString xml = zol::test::buildInvoiceXml(nfe, invoice);
        // Tampering must come before signing, because any edit after signing would break the
        // signature instead of the rule.
        c.tamper(xml);
        QString signedXml, msg;
        // The signature covers the infNFe element. A failure here stops the case, since nothing
        // after it can be checked.
        ASSERT_EQ(nfe.AssinaXML(xml, "infNFe", QString(), signedXml, msg), XmlSigned) << msg.toStdString();
        const CheckResult check = checkDocument(signedXml.toUtf8());
        // Every case must still pass the schema, so each expected code comes from the business
        // rules alone.
        EXPECT_TRUE(check.schemaProblems.isEmpty()) << check.report().toStdString();
        EXPECT_EQ(codes(check), c.rules) << check.report().toStdString();
        // Each violation must appear in the report in the "Regra code: reason (detail)" form.
        for (const rules::Violation &v : check.ruleViolations)
            EXPECT_TRUE(check.report().contains(QStringLiteral("Regra %1: %2 (%3)").arg(v.code).arg(v.reason, v.detail)));
        // Paths are looked up in the signed text, so they show what an authoriser would receive.
        for (const auto &[path, value] : c.expected) EXPECT_EQ(xmlValue(signedXml, path), value) << path.toStdString();
    }
}

TEST_F(NFeBusinessRules, EveryReceiptKindGetsItsPaymentCode)
{
    util nfe;
    const QList<PaymentLine> lines = {
        {"DINHEIRO", Money::fromUnits(100), {}, false},     {"dinheiro", Money::fromUnits(50), {}, false},
        {"CHEQUE", Money::fromUnits(100), {}, true},        {"CARTAO", Money::fromUnits(100), {}, true},
        {"PROMISSORIA", Money::fromUnits(100), {}, true},   {"BOLETO", Money::fromUnits(100), {}, true},
        {"DEPOSITO", Money::fromUnits(100), {}, false},     {"TED", Money::fromUnits(100), {}, false},
        {"TRANSFERENCIA", Money::fromUnits(100), {}, false}, {"AUTOMOVEL", Money::fromUnits(100), {}, false},
        {"CONSORCIO", Money::fromUnits(100), "CARTA CONTEMPLADA GRUPO 12", false},
        {"OUTROS", Money::fromUnits(100), {}, false},       {"DOC", Money(), {}, false},
    };
    // Builds the detPag lines and wraps them in the pag group, with an empty second argument.
    const QString pag = nfe.pagamento400(nfe.detPagamento(lines, "1"), QString());
    // Worked mapping: the two cash lines merge, regardless of case, into one 150.00 line. TED and
    // TRANSFERENCIA merge into 200.00 under 18, and DOC with a zero amount is dropped, so 13 input
    // lines become 10.
    EXPECT_EQ(xmlValues(pag, "detPag/tPag"),
              QStringList({"01", "02", "03", "05", "15", "16", "18", "99", "99", "99"}));
    EXPECT_EQ(xmlValues(pag, "detPag/vPag"),
              QStringList({"150.00", "100.00", "100.00", "100.00", "100.00", "100.00", "200.00", "100.00", "100.00",
                           "100.00"}));
    // Only the three lines coded 99 carry xPag: the traded vehicle gets a fixed text, the
    // consortium its own description and OUTROS its name.
    EXPECT_EQ(xmlValues(pag, "detPag/xPag"),
              QStringList({"VEICULO USADO RECEBIDO NA TROCA", "CARTA CONTEMPLADA GRUPO 12", "OUTROS"}));
    // Only one of the ten lines gets a card group.
    EXPECT_EQ(xmlValues(pag, "detPag/card/tpIntegra"), QStringList{"2"});
    // indPag follows each line's fourth field: true, as for cheque, card, promissory note and bank
    // slip, gives 1.
    EXPECT_EQ(xmlValues(pag, "detPag/indPag"), QStringList({"0", "1", "1", "1", "1", "0", "0", "0", "0", "0"}));
    // With "3" as the second argument the lines are ignored, and a single 90 line of 0.00 comes
    // back.
    EXPECT_EQ(nfe.detPagamento(lines, "3"), "<detPag><tPag>90</tPag><vPag>0.00</vPag></detPag>");
}

// One rounding for every amount: the share the item carries is the share the
// totals add up, for any value, rates and share; and so for a caller that
// still passes doubles, as long as the same doubles go to both.
TEST_F(NFeBusinessRules, DestinationShareRoundsTheSameInTheItemAndTheTotals)
{
    // 10017.50 at 18 % is exactly 1803.15. The next two lines test a half cent in each sign.
    EXPECT_EQ(percentOf(Money::fromCents(1001750), Money::fromUnits(18)), Money::fromCents(180315));
    EXPECT_EQ(percentOf(Money::fromCents(25), Money::fromUnits(10)), Money::fromCents(3));     // 0.025: half away from zero
    EXPECT_EQ(percentOf(Money::fromCents(-25), Money::fromUnits(10)), Money::fromCents(-3));

    util nfe;
    const Money zero;
    int checked = 0;
    // 205 amounts from 1000.00 up to below 200000.00, stepping by 973.31, times 5 destination
    // rates, 3 interstate rates and 5 shares make 15375 combinations.
    for (std::int64_t cents = 100'000; cents < 20'000'000; cents += 97'331) {
        for (int destination : {17, 18, 19, 20, 22}) {
            for (int interstate : {4, 7, 12}) {
                for (int part : {20, 40, 60, 80, 100}) {
                    // Taking 10 % and rounding to cents gives bases whose last cents vary.
                    const Money base = Money::fromCents(cents).multipliedBy(0.1).roundedToCents();
                    const DestinationShare s = destinationShare(base, Money::fromUnits(destination),
                                                                Money::fromUnits(interstate), Money::fromUnits(part),
                                                                Money::fromUnits(2));
                    // The two parts must add up to the difference exactly, with no cent lost to
                    // rounding each part on its own.
                    ASSERT_EQ(s.destination + s.origin, s.difference);
                    const QString item = nfe.ICMSUFDest(s);
                    // The totals get the same Money values the item printed, so equality below
                    // depends only on how util formats them.
                    const QString totals = nfe.totalICMS400(base, zero, zero, zero, base, zero, zero, zero, zero, zero,
                                                            zero, zero, zero, base, zero, zero, s.destination, s.origin,
                                                            s.fcp, "0", "0", "0", "0");
                    ASSERT_EQ(xmlValue(item, "vBCUFDest"), base.toDecimalString(2));
                    ASSERT_EQ(xmlValue(item, "vICMSUFDest"), xmlValue(totals, "vICMSUFDest"));
                    ASSERT_EQ(xmlValue(item, "vICMSUFRemet"), xmlValue(totals, "vICMSUFRemet"));
                    ASSERT_EQ(xmlValue(item, "vFCPUFDest"), xmlValue(totals, "vFCPUFDest"));

                    // the double form, amounts worked out in doubles by the caller
                    const double difference = (destination - interstate) / 100.0 * base.toDouble();
                    // Shares worked out in doubles can carry binary error. The item gets these
                    // doubles directly and the totals get Money::fromDouble of the same ones, and
                    // both must still print the same cents.
                    const double toDestination = part / 100.0 * difference, toOrigin = (100 - part) / 100.0 * difference;
                    const QString itemD = nfe.ICMSUFDest(base.toDouble(), 0, destination, interstate, part, 0,
                                                         toDestination, toOrigin);
                    const QString totalsD = nfe.totalICMS400(
                        base, zero, zero, zero, base, zero, zero, zero, zero, zero, zero, zero, zero, base, zero, zero,
                        Money::fromDouble(toDestination), Money::fromDouble(toOrigin), zero, "0", "0", "0", "0");
                    ASSERT_EQ(xmlValue(itemD, "vICMSUFDest"), xmlValue(totalsD, "vICMSUFDest"));
                    ASSERT_EQ(xmlValue(itemD, "vICMSUFRemet"), xmlValue(totalsD, "vICMSUFRemet"));
                    ASSERT_EQ(xmlValue(itemD, "vBCUFDest"), base.toDecimalString(2));
                    ++checked;
                }
            }
        }
    }
    // Guards against the loops never running, which would leave the assertions above unchecked.
    EXPECT_GT(checked, 0);
}

TEST(NFeRules, StateRegistrationsCertificatesAndEventAuthors)
{
    const struct {
        const char *uf, *ie;
        bool valid;
    } registrations[] = {
        {"SP", "110042490114", true},  {"SP", "110.042.490.114", false}, {"SP", "110042490115", false},
        {"SP", "110042491114", false}, {"SP", "645123454115", true},     {"sp", "ISENTO", true},
        {"SP", "11004249011", false},  {"MG", "0623079040081", true},
    };
    // Dots are refused, a changed digit is refused, 11 digits are too few for SP, and ISENTO
    // passes even with a lower-case state.
    for (const auto &r : registrations)
        EXPECT_EQ(rules::isValidStateRegistration(r.uf, r.ie), r.valid) << r.uf << " " << r.ie;

    // The CNPJ is the text after the colon in the certificate holder, raised to upper case. A
    // holder with no colon yields an empty string.
    EXPECT_EQ(rules::certificateCnpj("LOJA DE VEICULOS TESTE LTDA:12345678000195"), "12345678000195");
    EXPECT_EQ(rules::certificateCnpj("LOJA:12abc34501de35"), "12ABC34501DE35");
    EXPECT_EQ(rules::certificateCnpj("JOSE DA SILVA"), QString());

    // the author of a cancellation must be the key's issuer
    const auto event = [](const char *author) {
        // A minimal event whose CNPJ element is the author. The key's issuer field carries
        // 12345678000195.
        return QStringLiteral("<evento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><infEvento Id=\"x\">"
                              "<cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>%1</CNPJ>"
                              "<chNFe>35240512345678000195550010000012341000012345</chNFe><tpEvento>110111</tpEvento>"
                              "</infEvento></evento>").arg(QLatin1String(author)).toUtf8();
    };
    EXPECT_EQ(codes(checkDocument(event("12345678000195"))), std::set<int>{});
    // An author other than the key's issuer earns 574, and nothing else does.
    EXPECT_EQ(codes(checkDocument(event("11222333000181"))), std::set<int>{574});
}

// A control character typed into a name makes the document not well-formed:
// signing refuses it and says where, before anything is sent.
TEST_F(NFeBusinessRules, ControlCharacterIsRefusedWithWhereItIs)
{
    util nfe(settings);
    QString xml = zol::test::buildInvoiceXml(nfe, SampleInvoice());
    // XML 1.0 does not allow U+0001, so the document stops being well-formed.
    replaceOnce(xml, "<xNome>JOSE DA SILVA</xNome>", QStringLiteral("<xNome>JOSE%1DA SILVA</xNome>").arg(QChar(0x01)));
    QString signedXml, msg;
    EXPECT_EQ(nfe.AssinaXML(xml, "infNFe", QString(), signedXml, msg), XmlToSignUnreadable);
    // The message names the element and the code point, so the bad character can be found in the
    // typed data.
    EXPECT_TRUE(msg.contains("<xNome>")) << msg.toStdString();
    EXPECT_TRUE(msg.contains("U+0001")) << msg.toStdString();
}
