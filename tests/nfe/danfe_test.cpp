// The DANFE: published NF-e documents printed through geraPDFDANFE and read
// back (text with pdftotext, the key's barcode with zbarimg), its options,
// and the invoice-row DANFE of the invoice window.

#include "nfe/danfe.h"
#include "nfe/nfe_util.h"
#include "tests/fixtures/qt_application.h"
#include "tests/fixtures/report_output.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

#include <QtCore/QRegularExpression>

#include <functional>

using namespace NFe_Util_2G;
using zol::test::pdfPages;
using zol::test::popplerTool;

namespace {

// Samples come from the folder the build passes in as ZOL_NFE_SAMPLES.
QString samplePath(const char *name)
{
    return QStringLiteral(ZOL_NFE_SAMPLES "/") + QString::fromLatin1(name);
}

QString readSample(const char *name)
{
    QFile file(samplePath(name));
    // A missing sample fails this expectation and yields an empty string, which later shows up as
    // an XML refusal or a failed assertion.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return QString::fromUtf8(file.readAll());
}

// The SP and PR samples are nfeProc documents carrying protocols. The MA sample is a 3.10 enviNFe
// for a vehicle with no protocol.
const char *const kSP = "nfeProc_v4.00_SP_producao_35180834128745000152550010000474281920007498.xml";
const char *const kPR = "nfeProc_v4.00_PR_homologacao_41170706117473000150550010000463202612756525.xml";
const char *const kMA = "enviNFe_v3.10_veiculo_veicProd_MA.xml";

// Result of one generate call. pdf and text stay empty unless exactly one PDF appeared in the
// folder.
struct Generated {
    int status = 0;
    QString message;
    QString pdf;
    QString text;   // all pages
};

// geraPDFDANFE writing "[NFeId.PDF]" into a folder of the test's own.
Generated generate(const QTemporaryDir &dir, const QString &xml, const QString &logo = {}, const QString &canhoto = QStringLiteral("S"),
                   const QString &fatura = QStringLiteral("S"), const QString &issqn = QStringLiteral("S"),
                   const QString &dpec = {}, const QString &separador = QStringLiteral("L"))
{
    // Each call writes into the caller's own folder, so counting PDFs afterwards shows whether
    // exactly one file was written.
    Generated g;
    DanfeEnvironment env;
    env.folder = dir.path();
    // The pattern "[NFeId.PDF]" yields "NFe", then the key, then ".pdf", as the
    // published-documents test checks.
    g.status = util().geraPDFDANFE(xml, logo, canhoto, fatura, issqn, dpec, separador, QStringLiteral("[NFeId.PDF]"),
                                   g.message, env);
    const QStringList pdfs = QDir(dir.path()).entryList({QStringLiteral("*.pdf")});
    if (pdfs.size() == 1) {
        g.pdf = dir.filePath(pdfs.first());
        // Pages are joined with form feeds, which simplified() later turns into single spaces.
        g.text = pdfPages(g.pdf).join(u'\f');
    }
    return g;
}

// Reads barcodes on page 1 only: pdftoppm renders it at 300 dpi to a PNG, and zbarimg in quiet
// mode prints one "TYPE:data" line per symbol found.
QStringList barcodesOn(const QString &pdf)
{
    QTemporaryDir dir;
    popplerTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-f"),
                                              QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                              QStringLiteral("-png"), pdf, dir.filePath(QStringLiteral("p"))});
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"),
               {QStringLiteral("-q"), dir.filePath(QDir(dir.path()).entryList({QStringLiteral("*.png")}).value(0))});
    // Waits sixty seconds at most. A timeout fails the expectation and returns whatever output was
    // read.
    EXPECT_TRUE(zbar.waitForFinished(60000));
    return QString::fromUtf8(zbar.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// Drawing needs the fonts of a QApplication.
class Danfe : public ::testing::Test {
protected:
    // Creates or reuses the shared application before any drawing.
    void SetUp() override { zol::test::application(); }
};

// The text with the blanks pdftotext puts between columns reduced to one.
QString simplified(const QString &text)
{
    // QString::simplified turns every run of whitespace, newlines and form feeds included, into
    // one space and trims the ends. Expected phrases then match across pdftotext's line and column
    // breaks.
    return text.simplified();
}

} // namespace

// Prints three real documents and compares their text with values read by hand from each sample.
TEST_F(Danfe, PublishedDocumentsPrintTheirValues)
{
    // keyGroups is the key in groups of four. recipient and issuer are the masked forms,
    // 000.000.000-00 for a CPF and 00.000.000/0000-00 for a CNPJ.
    struct Case {
        const char *file;
        const char *key;
        const char *keyGroups;
        const char *number;
        const char *protocol;      // empty: none
        const char *recipient;     // masked document
        const char *issuer;        // masked CNPJ
        bool homologation;
        const char *item;          // a description
        const char *total;
    } cases[] = {
        {kSP, "35180834128745000152550010000474281920007498", "3518 0834 1287 4500 0152 5500 1000 0474 2819 2000 7498",
         "000.047.428", "135180527657478 - 07/08/2018 09:19:31", "681.615.256-50", "34.128.745/0001-52", false,
         "QUINOA PICANTE 100G (2X50G)", "347,28"},
        {kPR, "41170706117473000150550010000463202612756525", "4117 0706 1174 7300 0150 5500 1000 0463 2026 1275 6525",
         "000.046.320", "141170000487910 - 12/07/2017 10:03:59", "27.373.722/0001-48", "06.117.473/0001-50", true,
         "NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO", "84,90"},
        {kMA, "21150605198872000120550010000821841836565171", "2115 0605 1988 7200 0120 5500 1000 0821 8418 3656 5171",
         "000.082.184", "", "999.999.999-01", "99.999.999/0001-91", false, "CHASSI 9C2HC1420FR000123", "6.788,00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        QTemporaryDir dir;
        const Generated g = generate(dir, readSample(c.file));
        ASSERT_EQ(g.status, DanfeWritten) << g.message.toStdString();
        // The file name comes from the key through the "[NFeId.PDF]" pattern.
        EXPECT_EQ(QFileInfo(g.pdf).fileName(), QStringLiteral("NFe%1.pdf").arg(QLatin1String(c.key)));
        EXPECT_TRUE(g.message.contains(QFileInfo(g.pdf).fileName())) << g.message.toStdString();
        const QString text = simplified(g.text);
        for (const char *expected : {c.keyGroups, c.number, c.recipient, c.issuer, c.item, c.total, "SÉRIE: 001",
                                     "Página 1/1", "DADOS DO DESTINATÁRIO/REMETENTE", "CÁLCULO DO IMPOSTO",
                                     "www.nfe.fazenda.gov.br/portal"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
        // The MA sample has no protocol, so its empty string skips this check.
        if (*c.protocol) {
            EXPECT_TRUE(text.contains(QString::fromUtf8(c.protocol))) << c.protocol;
        }
        // The no-fiscal-value banner must appear on the homologation sample and on no other.
        EXPECT_EQ(text.contains(QString::fromUtf8(kDanfeSemValorFiscal)), c.homologation);
        // Exactly one symbol, Code 128, holding the 44-character key.
        EXPECT_EQ(barcodesOn(g.pdf), QStringList{QStringLiteral("CODE-128:") + QLatin1String(c.key)});
    }
}

// A key whose issuer CNPJ holds letters: the barcode switches code sets and
// still reads back as the 44 characters, within the key box; the groups and
// the issuer's CNPJ print with their letters. The second CNPJ is the longest
// symbol a key can make (twelve letters: 365 modules).
// Never a normal-looking DANFE of a note that is not one: denied and
// cancelled notes say so across the form, a production note without an
// authorisation protocol (nor DPEC) prints "SEM VALOR FISCAL". Long texts
// shrink or wrap inside their boxes, and a vehicle's fuel and restriction
// print in the item.
TEST_F(Danfe, StatusMarksAndTextsThatKeepWhole)
{
    // The SP sample's status text. The denied and cancelled cases replace it to change the note's
    // state.
    const QString authorised = QStringLiteral("<cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo>");
    const QString longName = QStringLiteral("COMERCIO DE VEICULOS SEMINOVOS DO VALE DO PARAIBA E REGIAO LTDA");
    struct Case {
        const char *name;
        const char *file;
        std::function<void(QString &)> change;
        QString dpec;
        QStringList says, doesNotSay;
    } cases[] = {
        {"autorizada", kSP, [](QString &) {}, {}, {"PROTOCOLO DE AUTORIZAÇÃO DE USO", "V. ICMS UF DEST.", "20,33",
                                                   "V. ICMS UF REMET.", "5,07", "V. TOT. TRIBUTOS"},
         {"DENEGADA", "CANCELADA", "SEM VALOR FISCAL"}},
        {"denegada (302)", kSP,
         [&](QString &x) {
             // Status 302 makes the note a denied one.
             x.replace(authorised, QStringLiteral("<cStat>302</cStat><xMotivo>Uso Denegado: Irregularidade fiscal do "
                                                  "destinatário</xMotivo>"));
         },
         {}, {"DENEGADA", "USO DENEGADO PELA SEFAZ"}, {"CANCELADA"}},
        {"cancelada", kSP,
         [&](QString &x) {
             // Status 101 makes it a cancelled one.
             x.replace(authorised, QStringLiteral("<cStat>101</cStat><xMotivo>Cancelamento de NF-e homologado</xMotivo>"));
         },
         {}, {"CANCELADA"}, {"DENEGADA"}},
        {"produção sem protocolo", kMA, [](QString &) {}, {},
         {"SEM VALOR FISCAL", "NF-e SEM PROTOCOLO DE AUTORIZAÇÃO DE USO", "COMBUSTÍVEL 02 - GASOLINA",
          "RESTRIÇÃO 1 - ALIENAÇÃO FIDUCIÁRIA"},
         {"DENEGADA"}},
        {"contingência com DPEC", kMA, [](QString &) {}, QStringLiteral("DPEC 351000000012345 - 07/08/2018 10:00:00"),
         {"DPEC 351000000012345"}, {"NF-e SEM PROTOCOLO"}},
        {"nomes e endereços longos", kSP,
         [&](QString &x) {
             // A long issuer name and a long recipient address, with a complement added, check
             // that their tails still print.
             x.replace(QStringLiteral("<xNome>Alimentos Ltda.</xNome>"), QStringLiteral("<xNome>%1</xNome>").arg(longName));
             x.replace(QStringLiteral("<xLgr>RUA DA PAZ</xLgr><nro>1</nro>"),
                       QStringLiteral("<xLgr>AVENIDA PRESIDENTE JUSCELINO KUBITSCHEK DE OLIVEIRA</xLgr><nro>12345</nro>"
                                      "<xCpl>BLOCO B APTO 1204</xCpl>"));
         },
         {}, {"REGIAO LTDA", "OLIVEIRA", "12345", "APTO 1204"}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString xml = readSample(c.file);
        // the samples are indented: join the elements as a store's file has them
        xml.replace(QRegularExpression(QStringLiteral(">\\s+<")), QStringLiteral("><"));
        c.change(xml);
        QTemporaryDir dir;
        // Only the DPEC argument varies between cases; the stub, invoice and ISSQN options stay at
        // "S".
        const Generated g = generate(dir, xml, {}, QStringLiteral("S"), QStringLiteral("S"), QStringLiteral("S"), c.dpec);
        ASSERT_EQ(g.status, DanfeWritten) << g.message.toStdString();
        const QString text = simplified(g.text);
        for (const QString &expected : c.says)
            EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
        for (const QString &absent : c.doesNotSay)
            EXPECT_FALSE(text.contains(absent)) << absent.toStdString() << "\n" << text.toStdString();
    }
    // the 60-character name keeps its last word in the issuer box
    QString xml = readSample(kSP);
    xml.replace(QStringLiteral("<xNome>Alimentos Ltda.</xNome>"), QStringLiteral("<xNome>%1</xNome>").arg(longName));
    QTemporaryDir dir;
    const Generated g = generate(dir, xml);
    EXPECT_GE(simplified(g.text).count(QStringLiteral("REGIAO LTDA")), 2) << g.text.toStdString();   // issuer box and stub
}

TEST_F(Danfe, KeyWithLettersReadsBackFromTheBarcode)
{
    struct Case {
        const char *cnpj;
        const char *key;
        const char *keyGroups;
        const char *masked;
    } cases[] = {
        {"12ABC34501DE35", "35180812ABC34501DE35550010000474281920007496",
         "3518 0812 ABC3 4501 DE35 5500 1000 0474 2819 2000 7496", "12.ABC.345/01DE-35"},
        {"ZZZZZZZZZZZZ62", "351808ZZZZZZZZZZZZ62550010000474281920007498",
         "3518 08ZZ ZZZZ ZZZZ ZZ62 5500 1000 0474 2819 2000 7498", "ZZ.ZZZ.ZZZ/ZZZZ-62"},
    };
    const QString published = QStringLiteral("35180834128745000152550010000474281920007498");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        QString xml = readSample(kSP);
        // Every occurrence of the published key is replaced. The case keys carry their own check
        // digits.
        xml.replace(published, QLatin1String(c.key));
        // The issuer CNPJ changes to match the letters in the key, so its masked form can be
        // checked.
        xml.replace(QStringLiteral("<CNPJ>34128745000152</CNPJ>"), QStringLiteral("<CNPJ>%1</CNPJ>").arg(QLatin1String(c.cnpj)));
        QTemporaryDir dir;
        const Generated g = generate(dir, xml);
        ASSERT_EQ(g.status, DanfeWritten) << g.message.toStdString();
        const QString text = simplified(g.text);
        for (const char *expected : {c.keyGroups, c.masked})
            EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << expected << "\n" << text.toStdString();
        // The Code 128 symbol must decode letters and digits alike as the whole key.
        EXPECT_EQ(barcodesOn(g.pdf), QStringList{QStringLiteral("CODE-128:") + QLatin1String(c.key)});
    }
}

TEST_F(Danfe, OptionsShapeTheForm)
{
    const QString xml = readSample(kSP);
    // Index in the raw text, or -1 when absent, so order and absence are tested by comparing
    // positions.
    const auto position = [](const QString &text, const char *what) { return text.indexOf(QString::fromUtf8(what)); };
    {
        QTemporaryDir dir;
        // Defaults: stub "S", invoice "S", ISSQN "S", no DPEC, separator "L".
        const Generated top = generate(dir, xml);
        // With "S" the stub prints before the key box.
        EXPECT_LT(position(top.text, "RECEBEMOS DE"), position(top.text, "CHAVE DE ACESSO"));
        EXPECT_GE(position(top.text, "CÁLCULO DO ISSQN"), 0);
        EXPECT_GE(position(top.text, "FATURA"), 0);
        // The invoice line shows the duplicate's number, due date and amount from the sample.
        EXPECT_TRUE(simplified(top.text).contains(QStringLiteral("Nº 47428/1-1 Venc. 24/08/2018 R$ 347,28")));
        EXPECT_GE(position(top.text, "Rua Fonseca, 2 - Distrito III"), 0);
    }
    {
        QTemporaryDir dir;
        // Stub "I" puts it after the additional data, and "N" drops the invoice and ISSQN boxes.
        // The DPEC text takes the place of the authorisation protocol, and "Z" is accepted as a
        // separator.
        const Generated bottom = generate(dir, xml, {}, QStringLiteral("I"), QStringLiteral("N"), QStringLiteral("N"),
                                          QStringLiteral("DPEC 351000000012345 - 07/08/2018 10:00:00"), QStringLiteral("Z"));
        ASSERT_EQ(bottom.status, DanfeWritten);
        EXPECT_GT(position(bottom.text, "RECEBEMOS DE"), position(bottom.text, "DADOS ADICIONAIS"));
        EXPECT_LT(position(bottom.text, "CÁLCULO DO ISSQN"), 0);
        EXPECT_LT(position(bottom.text, "FATURA"), 0);
        EXPECT_GE(position(bottom.text, "DPEC 351000000012345 - 07/08/2018 10:00:00"), 0);
        EXPECT_LT(position(bottom.text, "PROTOCOLO DE AUTORIZAÇÃO DE USO"), 0);
    }
    {
        QTemporaryDir dir;
        // This logo value is a keyword rather than a path: the issuer's identification and address
        // are left out.
        const Generated blank = generate(dir, xml, QStringLiteral("[SEM DADOS EMITENTE]"));
        ASSERT_EQ(blank.status, DanfeWritten);
        EXPECT_LT(position(blank.text, "Rua Fonseca"), 0);
        EXPECT_LT(position(blank.text, "IDENTIFICAÇÃO DO EMITENTE"), 0);
    }
    // T and B are accepted too, while Q is refused in ShownOnScreenOrRefused.
    for (const char *separator : {"T", "B"}) {
        QTemporaryDir dir;
        EXPECT_EQ(generate(dir, xml, {}, QStringLiteral("S"), QStringLiteral("S"), QStringLiteral("S"), {},
                           QString::fromLatin1(separator))
                      .status,
                  DanfeWritten)
            << separator;
    }
}

TEST_F(Danfe, LogoFilePrintsBesideTheIssuerAndAMissingOneDoesNotStopTheDanfe)
{
    const QString xml = readSample(kSP);
    QTemporaryDir dir;
    // A plain blue JPEG, written into a folder of the test's own.
    QImage logo(339, 114, QImage::Format_RGB32);
    logo.fill(QColor(30, 90, 160));
    const QString logoPath = dir.filePath(QStringLiteral("logo.jpg"));
    ASSERT_TRUE(logo.save(logoPath, "JPG"));

    QTemporaryDir withLogo;
    const Generated g = generate(withLogo, xml, logoPath);
    ASSERT_EQ(g.status, DanfeWritten);
    // pdfimages -list prints two header lines and then one line per image, so 3 means a single
    // image, the logo.
    EXPECT_EQ(popplerTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), g.pdf}).split(u'\n', Qt::SkipEmptyParts).size(),
              3);   // two title lines and one image
    EXPECT_TRUE(g.text.contains(QStringLiteral("Rua Fonseca")));

    QTemporaryDir missing;
    // A missing logo only adds a message naming the file. The DANFE is still written, with no
    // image, hence 2 lines.
    const Generated m = generate(missing, xml, dir.filePath(QStringLiteral("nao-existe.jpg")));
    ASSERT_EQ(m.status, DanfeWritten);
    EXPECT_TRUE(m.message.contains(QStringLiteral("nao-existe.jpg"))) << m.message.toStdString();
    EXPECT_EQ(popplerTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), m.pdf}).split(u'\n', Qt::SkipEmptyParts).size(),
              2);
}

TEST_F(Danfe, ShownOnScreenOrRefused)
{
    QString message;
    int shown = 0;
    QString shownKey;
    DanfeEnvironment env;
    // Counts the calls and keeps the key, so the test can see which document reached the screen.
    env.show = [&](const Trel_danfe &danfe) {
        ++shown;
        shownKey = danfe.data().chave;
    };
    util u;
    // With a show callback and no file-name pattern, the DANFE goes to the callback and no file is
    // written.
    EXPECT_EQ(u.geraPDFDANFE(readSample(kPR), {}, QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("N"), {},
                             QStringLiteral("L"), {}, message, env),
              DanfeShown);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(shownKey, QStringLiteral("41170706117473000150550010000463202612756525"));

    // Each refusal must leave a message. The XML cases are an event instead of an invoice, a
    // truncated document and an empty one.
    struct Case {
        QString xml;
        QString canhoto;
        QString separador;
        int status;
    } cases[] = {
        {readSample("procEventoNFe_110110_CCe_DF_producao_53181011028793000173550010000066701204276800.xml"),
         QStringLiteral("S"), QStringLiteral("L"), DanfeXmlInvalid},
        {QStringLiteral("<nfeProc><NFe>"), QStringLiteral("S"), QStringLiteral("L"), DanfeXmlInvalid},
        {QString(), QStringLiteral("S"), QStringLiteral("L"), DanfeXmlInvalid},
        {readSample(kSP), QStringLiteral("X"), QStringLiteral("L"), DanfeOptionInvalid},
        {readSample(kSP), QStringLiteral("S"), QStringLiteral("Q"), DanfeOptionInvalid},
    };
    for (const Case &c : cases) {
        message.clear();
        EXPECT_EQ(u.geraPDFDANFE(c.xml, {}, c.canhoto, QStringLiteral("S"), QStringLiteral("S"), {}, c.separador, {},
                                 message, env),
                  c.status);
        EXPECT_FALSE(message.isEmpty());
    }
    // Still 1, so no refused call reached the show callback.
    EXPECT_EQ(shown, 1);

    // a folder that cannot be written
    QTemporaryDir dir;
    // A nested path that does not exist. The message still names the file it would have written.
    env.folder = dir.filePath(QStringLiteral("nao/existe"));
    EXPECT_EQ(u.geraPDFDANFE(readSample(kSP), {}, QStringLiteral("S"), QStringLiteral("S"), QStringLiteral("S"), {},
                             QStringLiteral("L"), QStringLiteral("[NFeId.PDF]"), message, env),
              DanfeNotWritten);
    EXPECT_TRUE(message.contains(QStringLiteral("NFe35180834128745000152550010000474281920007498.pdf")))
        << message.toStdString();
}

TEST_F(Danfe, IndentingReportsWhyATextIsNoXml)
{
    QString indented, message;
    // Elements are indented by two spaces, one per line, with no trailing newline.
    EXPECT_EQ(util().IdentaXML(QStringLiteral("<a><b>1</b></a>"), indented, message), XmlReadable);
    EXPECT_EQ(indented, QStringLiteral("<a>\n  <b>1</b>\n</a>"));
    EXPECT_EQ(util().IdentaXML(QStringLiteral("<a><b>1</a>"), indented, message), XmlNotReadable);
    // The message gives the line of the parse error, in Portuguese.
    EXPECT_TRUE(message.contains(QStringLiteral("linha 1"))) << message.toStdString();
}

TEST_F(Danfe, ManyItemsGoOnToFurtherPagesUnderTheirHeader)
{
    // Builds the DANFE data straight from the XML, skipping the file step, so the item list can be
    // enlarged.
    auto data = danfeFromXml(readSample(kSP).toUtf8());
    ASSERT_TRUE(data);
    const DanfeItem item = data->itens.first();
    data->itens.clear();
    // Seventy copies of the first item, with codes ITEM001 to ITEM070 from a zero-filled
    // three-digit number, force more than one page.
    for (int i = 1; i <= 70; ++i) {
        DanfeItem copy = item;
        copy.codigo = QStringLiteral("ITEM%1").arg(i, 3, 10, QLatin1Char('0'));
        data->itens << copy;
    }
    const Trel_danfe danfe(*data, DanfeOptions{});
    const auto printed = zol::test::printToPdf(danfe);
    ASSERT_GE(printed.pdfPageCount(), 2);
    const int pages = printed.pdfPageCount();
    const QString last = QStringLiteral("Página %1/%1").arg(pages);
    for (int p = 0; p < pages; ++p) {
        const QString page = printed.pages[p];
        // Each page carries its own "Página n/total", the start of the key and the item header.
        EXPECT_TRUE(page.contains(QStringLiteral("Página %1/%2").arg(p + 1).arg(pages)));
        EXPECT_TRUE(simplified(page).contains(QStringLiteral("3518 0834 1287 4500")));
        EXPECT_TRUE(page.contains(QStringLiteral("VLR. UNIT.")));
        // The recipient block and the stub appear only on the first page, and the additional data
        // only on the last.
        EXPECT_EQ(page.contains(QStringLiteral("DADOS DO DESTINATÁRIO")), p == 0) << p;
        EXPECT_EQ(page.contains(QStringLiteral("RECEBEMOS DE")), p == 0) << p;
        EXPECT_EQ(page.contains(QStringLiteral("DADOS ADICIONAIS")), p == pages - 1) << p;
    }
    // Every item code must print somewhere, so none is lost at a page break.
    for (int i = 1; i <= 70; ++i)
        EXPECT_TRUE(printed.text().contains(QStringLiteral("ITEM%1").arg(i, 3, 10, QLatin1Char('0')))) << i;
    EXPECT_TRUE(printed.pages.last().contains(last));
}

// ---- the invoice window's DANFE ---------------------------------------------

namespace {

// One invoice row as the invoice window reads it, with mixed types: doubles, an int CFOP and
// quantity, a Money total and a null IPI. The key carries trailing blanks, and InvoiceRowShapes
// expects 44 characters once they are dropped.
QVariantMap invoiceRow()
{
    return {
        {QStringLiteral("TNF_N_NOTA"), QStringLiteral("45")},
        {QStringLiteral("TNF_SERIE"), QStringLiteral("1")},
        {QStringLiteral("TNF_TIPO_NF"), QStringLiteral("1")},
        {QStringLiteral("TNF_ID_KEY_ACESSO"), QStringLiteral("35240811222333000181550010000000451000000456   ")},
        {QStringLiteral("tno_natureza_op"), QStringLiteral("VENDA DE VEICULO USADO")},
        {QStringLiteral("TNF_PROTOCOLO"), QStringLiteral("135240000123456")},
        {QStringLiteral("TNF_DADOS_PROTOCOLO"), QStringLiteral("2024-08-07T09:19:31-03:00")},
        {QStringLiteral("TNF_AMBIENTE"), QStringLiteral("1")},
        {QStringLiteral("TNF_CNPJ_FORNECEDOR"), QStringLiteral("11222333000181")},
        {QStringLiteral("TNF_NOME_RSOCIAL"), QStringLiteral("JOSE DA SILVA")},
        {QStringLiteral("TNF_CPF_CNPJ"), QStringLiteral("12345678909")},
        {QStringLiteral("TNF_ENDERECO"), QStringLiteral("RUA DAS FLORES")},
        {QStringLiteral("TNF_NUMERO"), QStringLiteral("100")},
        {QStringLiteral("TNF_COMPLEMENTO"), QStringLiteral("APTO 12")},
        {QStringLiteral("TNF_BAIRRO"), QStringLiteral("CENTRO")},
        {QStringLiteral("TNF_CEP"), QStringLiteral("01001000")},
        {QStringLiteral("TNF_CIDADE"), QStringLiteral("SAO PAULO")},
        {QStringLiteral("TNF_TELEFONE"), QStringLiteral("1134567890")},
        {QStringLiteral("TNF_UF"), QStringLiteral("SP")},
        {QStringLiteral("TNF_IE"), QStringLiteral("ISENTO")},
        {QStringLiteral("TNF_DATA_EMISSAO"), QDateTime(QDate(2024, 8, 7), QTime(0, 0), Qt::UTC)},
        {QStringLiteral("TNF_DATA_SAIDA_ENTRADA"), QDateTime(QDate(2024, 8, 8), QTime(0, 0), Qt::UTC)},
        {QStringLiteral("TNF_HORA_SAIDA"), QStringLiteral("09:15:00")},
        {QStringLiteral("TNF_FORMA_PGTO"), QStringLiteral("0")},
        {QStringLiteral("TNF_BC_ICMS"), 4500.0},
        {QStringLiteral("TNF_VLR_ICMS"), 810.0},
        {QStringLiteral("TNF_BC_ICMS_SUBSTITUICAO"), 0.0},
        {QStringLiteral("TNF_VLR_ICMS_SUBSTITUICAO"), 0.0},
        {QStringLiteral("TNF_VLR_TT_PRODUTO"), 45000.0},
        {QStringLiteral("TNF_VLR_FRETE"), 0.0},
        {QStringLiteral("TNF_VLR_SEGURO"), 0.0},
        {QStringLiteral("TNF_OUTRAS_DESP_ACESS"), 0.0},
        {QStringLiteral("TNF_VLR_TT_IPI"), QVariant()},
        {QStringLiteral("TNF_VLR_TT_NOTA"), QVariant::fromValue(zol::Money::fromCents(4500000))},
        {QStringLiteral("TNF_COD_PRODUTO"), QStringLiteral("ABC-1234")},
        {QStringLiteral("TNF_DESCRICAO_PRODUTO"), QStringLiteral("VW GOL 1.0")},
        {QStringLiteral("TNF_DETALHE_PRODUTO"), QStringLiteral("PLACA ABC-1234 ANO 2015/2016 PRATA FLEX")},
        {QStringLiteral("TNF_NCM"), QStringLiteral("87032100")},
        {QStringLiteral("TNF_SIT_TRIB"), QStringLiteral("020")},
        {QStringLiteral("TNF_COD_CFOP"), 5102},
        {QStringLiteral("TNF_UNIDADE"), QStringLiteral("UN")},
        {QStringLiteral("TNF_QUANTIDADE"), 1},
        {QStringLiteral("TNF_VLR_UNITARIO"), 45000.0},
        {QStringLiteral("TNF_VLR_TOTAL"), 45000.0},
        {QStringLiteral("TNF_ALIQ_ICMS"), 18.0},
        {QStringLiteral("TNF_OBSERVACAO"), QStringLiteral("BASE DE CALCULO REDUZIDA")},
        {QStringLiteral("TNF_DADOS_ADICIONAIS"), QStringLiteral("USO DO FISCO")},
    };
}

// The store's company fields, which feed the issuer box and the stub's "RECEBEMOS DE" line.
QMap<QString, QString> company()
{
    return {{QStringLiteral("TEP_RAZAOSOCIAL"), QStringLiteral("ZOL DEMONSTRACAO LTDA")},
            {QStringLiteral("TEP_ENDERECO"), QStringLiteral("AV PAULISTA")},
            {QStringLiteral("TEP_NUMERO"), QStringLiteral("1000")},
            {QStringLiteral("TEP_BAIRRO"), QStringLiteral("BELA VISTA")},
            {QStringLiteral("TEP_FONE1"), QStringLiteral("1133334444")},
            {QStringLiteral("TEP_CIDADE"), QStringLiteral("SAO PAULO")},
            {QStringLiteral("TEP_UF"), QStringLiteral("SP")},
            {QStringLiteral("TEP_CEP"), QStringLiteral("01310100")},
            {QStringLiteral("TEP_IE"), QStringLiteral("110042490114")}};
}

} // namespace

TEST_F(Danfe, InvoiceRowPrintsAsTheInvoiceWindowShowsIt)
{
    QStringList messages;
    zol::reports::ReportEnvironment env;
    QTemporaryDir programFolder;   // no Logomarca.jpg in it
    // An empty program folder, so the logo lookup fails while the DANFE is being built.
    env.programFolder = programFolder.path();
    // Collects messages instead of showing them, so the logo warning can be compared exactly.
    env.showMessage = [&](const QString &m) { messages << m; };
    const Trel_danfe danfe(invoiceRow(), company(), env);
    // The missing logo is reported once, while the object is constructed and before anything is
    // printed.
    EXPECT_EQ(messages, QStringList{QStringLiteral("Logomarca não encontrada, contacte o Varno !")});

    const QString text = simplified(zol::test::printToPdf(danfe).text());
    // Worked shapes: number 45 prints as 000.000.045, and the ISO protocol time prints as
    // dd/MM/yyyy hh:mm:ss. Phone 1133334444 prints as (11) 3333.4444, payment form 0 as "PAGAMENTO
    // À VISTA", and doubles in Brazilian number format.
    for (const char *expected :
         {"000.000.045", "SÉRIE: 001", "3524 0811 2223 3300 0181 5500 1000 0000 4510 0000 0456",
          "135240000123456 - 07/08/2024 09:19:31", "123.456.789-09", "11.222.333/0001-81", "VENDA DE VEICULO USADO",
          "RECEBEMOS DE ZOL DEMONSTRACAO LTDA OS PRODUTOS/SERVIÇOS CONSTANTES DA NOTA FISCAL INDICADA AO LADO",
          "AV PAULISTA, 1000 - BELA VISTA", "FONE/FAX: (11) 3333.4444", "SAO PAULO, SP - CEP: 01310100",
          "RUA DAS FLORES, 100 APTO 12", "07/08/2024", "08/08/2024", "09:15:00", "PAGAMENTO À VISTA", "9 - Sem Frete",
          "45.000,00", "4.500,00", "810,00", "18,00", "ABC-1234", "VW GOL 1.0", "PLACA ABC-1234 ANO 2015/2016",
          "BASE DE CALCULO REDUZIDA", "USO DO FISCO", "CÁLCULO DO ISSQN", "Página 1/1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
}

TEST_F(Danfe, InvoiceRowShapes)
{
    // Numbers are zero-filled to nine digits and printed in groups of three.
    EXPECT_EQ(danfeNumero(QStringLiteral("45")), QStringLiteral("000.000.045"));
    EXPECT_EQ(danfeNumero(QStringLiteral("123456")), QStringLiteral("000.123.456"));
    // Eleven digits take the CPF mask and fourteen take the CNPJ mask.
    EXPECT_EQ(danfeDocumento(QStringLiteral("12345678909")), QStringLiteral("123.456.789-09"));
    EXPECT_EQ(danfeDocumento(QStringLiteral("11222333000181")), QStringLiteral("11.222.333/0001-81"));
    // Amounts use a dot for thousands, a comma before the cents and a leading minus.
    EXPECT_EQ(danfeValor(zol::Money()), QStringLiteral("0,00"));
    EXPECT_EQ(danfeValor(zol::Money::fromCents(123456789)), QStringLiteral("1.234.567,89"));
    EXPECT_EQ(danfeValor(zol::Money::fromCents(-50)), QStringLiteral("-0,50"));
    // With no date, the protocol prints alone.
    EXPECT_EQ(danfeProtocolo(QStringLiteral("135"), QString()), QStringLiteral("135"));

    QVariantMap row = invoiceRow();
    row[QStringLiteral("TNF_CPF_CNPJ")] = QStringLiteral("11222333000181");
    row[QStringLiteral("TNF_FORMA_PGTO")] = QStringLiteral("1");
    row[QStringLiteral("TNF_AMBIENTE")] = QStringLiteral("2");
    // Payment form "1" gives "PAGAMENTO À PRAZO" and environment "2" sets homologacao. The padded
    // key comes back trimmed to 44 characters.
    const DanfeData d = danfeFromInvoice(row, company());
    EXPECT_EQ(d.fatura, QStringLiteral("PAGAMENTO À PRAZO"));
    EXPECT_TRUE(d.homologacao);
    EXPECT_EQ(d.chave.size(), 44);

    row.remove(QStringLiteral("TNF_SERIE"));
    // A missing column raises ReportError rather than printing a blank field.
    EXPECT_THROW(danfeFromInvoice(row, company()), zol::reports::ReportError);
}
