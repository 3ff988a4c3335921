// zol-admin nfe-check on real published documents, and the display indenting.

#include "nfe/nfe_check.h"
#include "nfe/nfe_util.h"

#include "xml_probe.h"

#include <gtest/gtest.h>

#include <QtCore/QProcess>

using namespace NFe_Util_2G;

// The expectations are those of the samples' README: which signatures hold
// and which their sources altered.
TEST(NFeCheck, PublishedDocumentsPassOrFailAsDocumented)
{
    // Each sample gives a file under ZOL_NFE_SAMPLES, the exit code zol-admin must end with, and
    // fragments that must all appear in its standard output. The code is 0 where the report ends
    // "documento válido" and 1 where it reports a failed signature or schema.
    struct Sample {
        const char *file;
        int exitCode;
        QStringList mustSay;
    } samples[] = {
        {"procEventoNFe_110110_CCe_DF_producao_53181011028793000173550010000066701204276800.xml", 0,
         {"Evento_CCe_110110_v1.00/procCCeNFe_v1.00.xsd: válido", "Assinatura de infEvento", ": válida",
          "DF TRANSPORTES E LOGISTICA EIRELI ME:11028793000173", "Resultado: documento válido."}},
        {"procEventoNFe_110111_Cancelamento_SP_homologacao_35150300822602000124550010009923461099234656.xml", 0,
         {"procEventoCancNFe_v1.00.xsd: válido", "Assinatura de infEvento", ": válida", "Resultado: documento válido."}},
        {"retInutNFe_v4.00_GO_homologacao.xml", 0,
         {"retInutNFe_v4.00.xsd: válido", "Sem assinatura digital.", "Resultado: documento válido."}},
        {"nfeProc_v4.00_SP_producao_35180834128745000152550010000474281920007498.xml", 1,
         {"procNFe_v4.00.xsd: válido", "INVÁLIDA: o resumo (DigestValue) não confere", "Resultado: 1 problema(s)"}},
        {"nfeProc_v4.00_PR_homologacao_41170706117473000150550010000463202612756525.xml", 1,
         {"procNFe_v4.00.xsd: válido", "INVÁLIDA: a assinatura se refere a \"#NFei4117"}},
        {"enviNFe_v3.10_veiculo_veicProd_MA.xml", 1,
         {"enviNFe_v4.00.xsd: 6 problema(s)", "The value '3.10' is not accepted", "INVÁLIDA",
          "dígito verificador correto"}},
    };
    // Each sample runs the real zol-admin binary as a child process. SCOPED_TRACE tags every
    // failure with the file name, and each failed expectation prints the whole output.
    for (const Sample &s : samples) {
        SCOPED_TRACE(s.file);
        QProcess admin;
        admin.start(ZOL_ADMIN, {"nfe-check", QStringLiteral(ZOL_NFE_SAMPLES "/") + s.file});
        // A minute is allowed per document. A hang makes ASSERT return from the test, so later
        // samples are not run.
        ASSERT_TRUE(admin.waitForFinished(60000));
        const QString out = QString::fromUtf8(admin.readAllStandardOutput());
        EXPECT_EQ(admin.exitCode(), s.exitCode) << out.toStdString();
        for (const QString &text : s.mustSay) EXPECT_TRUE(out.contains(text)) << text.toStdString() << "\n" << out.toStdString();
    }
}

TEST(NFeCheck, WhatIsNotAnNFeDocumentIsSaid)
{
    // These go straight to checkDocument in-process. Each must fail, must mention its fragment,
    // and must never show a "root:" text. The last case declares an external entity, and its
    // refusal must name the entity.
    struct Case {
        const char *xml;
        const char *says;
    } cases[] = {
        {"<NFe><infNFe>", "não é um XML legível"},
        {"<nota xmlns=\"urn:outra\"/>", "não pertence ao padrão da NF-e"},
        {"<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"/>", "não reconhecido"},
        {"<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">&e;</NFe>",
         "entit"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.xml);
        const CheckResult r = checkDocument(c.xml);
        EXPECT_FALSE(r.ok());
        EXPECT_TRUE(r.report().contains(QString::fromUtf8(c.says))) << r.report().toStdString();
        EXPECT_FALSE(r.report().contains("root:"));
    }
    // A path that cannot be read must end zol-admin with exit code 2, apart from the 1 that marks
    // a document with problems.
    QProcess admin;
    admin.start(ZOL_ADMIN, {"nfe-check", "/nao/existe.xml"});
    ASSERT_TRUE(admin.waitForFinished(60000));
    EXPECT_EQ(admin.exitCode(), 2);
}

TEST(NFeCheck, IndentingIsForReadableXmlOnly)
{
    // For input that parses, IdentaXML returns XmlReadable and puts each child on its own line,
    // indented two spaces. For anything else it returns XmlNotReadable and gives the input back
    // unchanged in out.
    util nfe;
    QString out;
    EXPECT_EQ(nfe.IdentaXML("<retConsStatServ versao=\"4.00\"><tpAmb>2</tpAmb><cStat>107</cStat></retConsStatServ>",
                            out),
              XmlReadable);
    EXPECT_EQ(out, "<retConsStatServ versao=\"4.00\">\n  <tpAmb>2</tpAmb>\n  <cStat>107</cStat>\n</retConsStatServ>");
    const QString broken = "Falha de comunicação: <html";
    EXPECT_EQ(nfe.IdentaXML(broken, out), XmlNotReadable);
    EXPECT_EQ(out, broken);
}
