// Texts fitted to the layout before the groups are built: a long legal name,
// typographic quotes and control characters, and the required fields that
// stop the generation with their name.

#include "nfe/nfe_check.h"
#include "nfe/nfe_util.h"
#include "nfe/text_fit.h"
#include "sample_invoice.h"
#include "test_certificate.h"
#include "xml_probe.h"

#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>

using zol::test::SampleInvoice;

// Each case pairs raw text with what fitText returns under its default limit: runs of spaces, tabs
// and line breaks become one space and the ends are trimmed, typographic quotes and control or
// zero-width characters turn into spaces that then collapse, a letter outside the kept set loses
// its accent (Ć to C while Ó stays), the dash becomes a hyphen and the euro sign is dropped.
TEST(NfeTextFit, TextsAreCleanedAndCutToTheLayout)
{
    // given is the raw input and fitted the exact result expected from fitText.
    const struct {
        QString given, fitted;
    } cases[] = {
        {QStringLiteral("  AUTO   PEÇAS\tSÃO JOSÉ\r\n LTDA "), QStringLiteral("AUTO PEÇAS SÃO JOSÉ LTDA")},
        {QStringLiteral("RUA “DOS ANDRADAS” D‘ÁVILA"), QStringLiteral("RUA DOS ANDRADAS D ÁVILA")},
        {QStringLiteral("CENTRO\x01\x1F\x7F") + QChar(0x200B) + QStringLiteral("NORTE"), QStringLiteral("CENTRO NORTE")},
        {QStringLiteral("ĆMIELÓW – POLSKA €"), QStringLiteral("CMIELÓW - POLSKA")},
        {QString(75, u'A'), QString(60, u'A')},
        {QString(59, u'B') + QStringLiteral(" CDEF"), QString(59, u'B')},
    };
    // The last case shows the cut comes before the final trim: 59 B plus " CDEF" is 64 characters,
    // the first 60 end in a space, and that space goes, leaving 59 characters.
    for (const auto &c : cases) EXPECT_EQ(nfe::fitText(c.given), c.fitted) << c.given.toStdString();
    // An explicit second argument replaces the default limit of 60.
    EXPECT_EQ(nfe::fitText(QStringLiteral("ABCDEF"), 4), QStringLiteral("ABCD"));
}

// The third member of each entry is the least length the fitted text must have; an entry with
// none, as the complement, may end empty. Every text is rewritten in place, and the message names
// the field that failed.
TEST(NfeTextFit, EmptyRequiredFieldStopsNamingIt)
{
    QString name = QStringLiteral(" JOSE “ZE” DA SILVA "), number = QStringLiteral(" \t "), district = QStringLiteral("X"),
            complement;
    QString error;
    EXPECT_FALSE(nfe::fitFields({{QStringLiteral("Nome do destinatário"), &name, 2},
                                 {QStringLiteral("Número do endereço do destinatário"), &number, 1},
                                 {QStringLiteral("Complemento do destinatário"), &complement},
                                 {QStringLiteral("Bairro do destinatário"), &district, 2}},
                                &error));
    // " \t " fits to an empty text, so even a minimum of 1 gives the empty-field message.
    EXPECT_EQ(error, QStringLiteral("O campo \"Número do endereço do destinatário\" está vazio: preencha-o antes de "
                                    "gerar a NF-e."));
    // The name, listed before the failing field, has already been rewritten by the failed call.
    EXPECT_EQ(name, QStringLiteral("JOSE ZE DA SILVA"));   // fitted all the same

    number = QStringLiteral("45");
    // A text that is present but shorter than its minimum gets a different message, which quotes
    // the value.
    EXPECT_FALSE(nfe::fitFields({{QStringLiteral("Bairro do destinatário"), &district, 2}}, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("\"Bairro do destinatário\" (\"X\") precisa ter ao menos 2"))) << error.toStdString();
    district = QStringLiteral("JARDIM");
    // Once every field is long enough the call succeeds and clears the error left by the failures
    // above.
    EXPECT_TRUE(nfe::fitFields({{QStringLiteral("Nome do destinatário"), &name, 2},
                                {QStringLiteral("Número do endereço do destinatário"), &number, 1},
                                {QStringLiteral("Bairro do destinatário"), &district, 2}},
                               &error));
    EXPECT_TRUE(error.isEmpty());
}

// A 75-character legal name and street, fitted, make a document the schema
// accepts; the names are cut to 60.
TEST(NfeTextFit, LongLegalNameGivesAValidDocument)
{
    SampleInvoice invoice;
    invoice.companyName = QStringLiteral("COMERCIO DE VEICULOS SEMINOVOS E USADOS DO VALE DO PARAIBA E LITORAL NORTE LTDA");
    invoice.recipientName = QStringLiteral("ASSOCIACAO DOS PROPRIETARIOS DE VEICULOS ANTIGOS E COLECIONAVEIS DO BRASIL");
    invoice.recipientStreet = QStringLiteral("AVENIDA PRESIDENTE JUSCELINO KUBITSCHEK DE OLIVEIRA ESQUINA COM A RUA XV");
    // Guards the premise, so the length check at the end proves a cut happened.
    ASSERT_GT(invoice.recipientName.size(), 60);
    for (QString *text : {&invoice.companyName, &invoice.recipientName, &invoice.recipientStreet})
        *text = nfe::fitText(*text);
    QTemporaryDir dir;
    QString error, xml, message;
    // The default TestCertificate gives a fresh A1 file inside the temporary directory.
    const QString certificate = zol::test::writePkcs12(dir.path(), QStringLiteral("loja"), QStringLiteral("segredo-1"),
                                                       {}, &error);
    ASSERT_FALSE(certificate.isEmpty()) << error.toStdString();
    NFe_Util_2G::util nfe({certificate, QStringLiteral("segredo-1")});
    // The invoice must be signed on infNFe before the document check runs.
    ASSERT_EQ(nfe.AssinaXML(zol::test::buildInvoiceXml(nfe, invoice), QStringLiteral("infNFe"), QString(), xml, message),
              NFe_Util_2G::XmlSigned) << message.toStdString();
    // ok() covers the schema check; report() explains a failure.
    const NFe_Util_2G::CheckResult check = NFe_Util_2G::checkDocument(xml.toUtf8());
    EXPECT_TRUE(check.ok()) << check.report().toStdString();
    // value_or gives size 0 when dest/xNome is missing, so a missing element also fails here.
    EXPECT_EQ(zol::test::xmlValue(xml, QStringLiteral("dest/xNome")).value_or(QString()).size(), 60);
}
