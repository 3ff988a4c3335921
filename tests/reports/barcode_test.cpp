// The barcode control: symbols as their standards define them, read back
// from a printed page by a barcode reader (zbarimg).

#include "reports/barcode.h"
#include "reports/report.h"
#include "tests/fixtures/report_output.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>

using namespace zol::reports;

namespace {

const QString kKey = QStringLiteral("35180834128745000152550010000474281920007498");

// What a barcode reader finds on the pages of a PDF ("CODE-128:...").
QSet<QString> decodedSymbols(const QString &pdf)
{
    QTemporaryDir dir;
    zol::test::popplerTool(QStringLiteral("pdftoppm"),
                           {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), pdf, dir.filePath(QStringLiteral("p"))});
    QSet<QString> symbols;
    for (const QString &png : QDir(dir.path()).entryList({QStringLiteral("*.png")})) {
        QProcess zbar;
        zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("-Supca.enable=1"), dir.filePath(png)});
        EXPECT_TRUE(zbar.waitForFinished(60000));
        for (const QString &line : QString::fromUtf8(zbar.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
            symbols.insert(line);
    }
    return symbols;
}

} // namespace

TEST(Barcode, AccessKeyIsA277ModuleCode128CSymbol)
{
    TCJVQRBarCode bar;
    bar.setTipo(btCode128C).setEsquerda(0).setSuperior(0).setAltura(70);
    bar.setTexto(kKey);
    const QString modules = bar.modules();
    EXPECT_EQ(modules.size(), 277);
    EXPECT_TRUE(modules.startsWith(QStringLiteral("11010011100")));   // start C: 2 1 1 2 3 2
    EXPECT_TRUE(modules.endsWith(QStringLiteral("1100011101011")));   // stop: 2 3 3 1 1 1 2
    EXPECT_EQ(bar.width(), 277);

    // blanks and punctuation in the text are not data
    TCJVQRBarCode spaced;
    spaced.setTipo(btCode128C).setTexto(QStringLiteral("3518 0834.1287-4500 0152/5500 1000 0474 2819 2000 7498"));
    EXPECT_EQ(spaced.modules(), modules);
    EXPECT_EQ(spaced.width(), 277 + 20);   // Esquerda 10 on both sides
}

// The automatic code set: set C where digits pair up, set B for letters;
// an all-digit key gives exactly the set C symbol.
TEST(Barcode, AutomaticCode128SwitchesSetsForLetters)
{
    EXPECT_EQ(barcodeModules(btCode128Auto, kKey), barcodeModules(btCode128C, kKey));
    const struct {
        const char *text;
        int symbols;   // start + data symbols + switches (check and stop come on top)
    } cases[] = {
        // 6 digits in C, Code B, 12 letters, Code C, 13 pairs
        {"351808ZZZZZZZZZZZZ62550010000474281920007498", 1 + 3 + 1 + 12 + 1 + 13},
        // 8 digits in C, Code B, "ABC34501DE" in B (5 digits between letters stay in B), Code C, 13 pairs
        {"35180812ABC34501DE35550010000474281920007496", 1 + 4 + 1 + 10 + 1 + 13},
        {"AB12", 1 + 4},                   // two digits at the end stay in B
        {"AB1234", 1 + 2 + 1 + 2},         // four at the end: Code C and two pairs
        {"AB12345", 1 + 2 + 1 + 1 + 2},    // an odd run at the end: one digit in B, then C
        {"12AB", 1 + 4},                   // two leading digits stay in B
    };
    for (const auto &c : cases) {
        const QString modules = barcodeModules(btCode128Auto, QString::fromLatin1(c.text));
        EXPECT_EQ(modules.size(), 11 * (c.symbols + 1) + 13) << c.text;
        EXPECT_EQ(barcodeText(btCode128Auto, QString::fromLatin1(c.text)), QString::fromLatin1(c.text));
    }

    // narrower modules only when the symbol would pass the widest allowed
    TCJVQRBarCode bar;
    bar.setTipo(btCode128Auto).setEsquerda(0).setLarguraMaxima(302).setTexto(QString::fromLatin1(cases[0].text));
    EXPECT_EQ(bar.modules().size(), 365);
    EXPECT_NEAR(bar.moduleWidth(365), 302.0 / 365, 1e-9);
    EXPECT_EQ(bar.width(), 302);
    bar.setTexto(kKey);
    EXPECT_EQ(bar.moduleWidth(277), 1.0);
    EXPECT_EQ(bar.width(), 277);
}

TEST(Barcode, NewControlHasItsDefaults)
{
    TCJVQRBarCode bar;
    EXPECT_EQ(bar.texto(), QStringLiteral("789786260021"));
    EXPECT_EQ(bar.tipo(), btCode128A);
    EXPECT_EQ(bar.esquerda(), 10);
    EXPECT_EQ(bar.superior(), 10);
    EXPECT_EQ(bar.altura(), 60);
    EXPECT_FALSE(bar.legenda());
    EXPECT_EQ(bar.legendaPos(), 11);
    EXPECT_EQ(bar.penWidth(), 1);
    EXPECT_NEAR(bar.rect().width(), 260 * TCJVQRBarCode::kMmPerPixel, 1e-9);
    EXPECT_NEAR(bar.rect().height(), 75 * TCJVQRBarCode::kMmPerPixel, 1e-9);
    // 12 characters: start, 12 data, check (11 modules each), stop (13)
    EXPECT_EQ(bar.modules().size(), 14 * 11 + 13);
}

TEST(Barcode, EanAndUpcCheckDigits)
{
    struct Case {
        TBarCodeTipo tipo;
        const char *text;
        const char *encoded;   // empty: nothing drawn
    } cases[] = {
        {btCodeEAN13, "789786260021", "7897862600218"},
        {btCodeEAN13, "400638133393", "4006381333931"},
        {btCodeEAN13, "4006381333931", "4006381333931"},
        {btCodeEAN13, "4006381333932", ""},     // wrong check digit
        {btCodeEAN13, "40063813339", ""},       // too short
        {btCodeUPCA, "03600029145", "036000291452"},
        {btCodeUPCA, "036000291452", "036000291452"},
        {btCodeEAN8, "9638507", "96385074"},
        {btCodeEAN8, "5512345", "55123457"},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromLatin1(c.text);
        QString problem;
        const QString modules = barcodeModules(c.tipo, text, &problem);
        EXPECT_EQ(barcodeText(c.tipo, text), QString::fromLatin1(c.encoded)) << c.text;
        if (*c.encoded) {
            EXPECT_EQ(modules.size(), c.tipo == btCodeEAN8 ? 67 : 95) << c.text;
        } else {
            EXPECT_TRUE(modules.isEmpty()) << c.text;
            EXPECT_FALSE(problem.isEmpty()) << c.text;
        }
    }
    EXPECT_EQ(eanCheckDigit(QStringLiteral("00000000000")), 0);
}

TEST(Barcode, TextsWithNothingToEncodeDrawNothing)
{
    for (auto [tipo, text] : {std::pair{btCode128C, "   "}, {btCode128C, "ABC"}, {btCode2e5I, "-"}, {btCode39, "***"},
                              {btCode128A, "\xC3\xA9"}}) {
        TCJVQRBarCode bar;
        bar.setTipo(tipo).setTexto(QString::fromUtf8(text));
        EXPECT_TRUE(bar.modules().isEmpty()) << text;
        EXPECT_EQ(bar.width(), 20) << text;
    }
}

// Every symbology printed on one page and read back by a barcode reader.
TEST(Barcode, PrintedSymbolsReadBack)
{
    struct Case {
        TBarCodeTipo tipo;
        QString text;
        int pen;
        QString read;   // what zbarimg reports
    } cases[] = {
        {btCode128C, kKey, 1, QStringLiteral("CODE-128:") + kKey},
        {btCode128C, QStringLiteral("12345"), 2, QStringLiteral("CODE-128:12345")},   // odd digit in code set B
        {btCode128A, QStringLiteral("ZOL-128A/ok"), 2, QStringLiteral("CODE-128:ZOL-128A/")},   // no lower case in set A
        {btCode128B, QStringLiteral("Zol System 1.52"), 2, QStringLiteral("CODE-128:Zol System 1.52")},
        {btCode128Auto, QStringLiteral("35180812ABC34501DE35550010000474281920007496"), 1,
         QStringLiteral("CODE-128:35180812ABC34501DE35550010000474281920007496")},
        {btCode39, QStringLiteral("zol-39 $/+%."), 2, QStringLiteral("CODE-39:ZOL-39 $/+%.")},
        {btCodeEAN13, QStringLiteral("789786260021"), 2, QStringLiteral("EAN-13:7897862600218")},
        {btCode2e5I, QStringLiteral("1234567"), 2, QStringLiteral("I2/5:01234567")},
        {btCodeEAN8, QStringLiteral("9638507"), 2, QStringLiteral("EAN-8:96385074")},
        {btCodeUPCA, QStringLiteral("03600029145"), 2, QStringLiteral("UPC-A:036000291452")},
    };
    Report report;
    Band &band = report.addBand(BandKind::Title, 270);
    double y = 0;
    QSet<QString> expected;
    for (const Case &c : cases) {
        auto &bar = band.add(std::make_unique<TCJVQRBarCode>(QPointF(20, y)));
        bar.setTipo(c.tipo).setPenWidth(c.pen).setTexto(c.text);
        expected.insert(c.read);
        y += 29;
    }
    const auto printed = zol::test::printToPdf(report);
    EXPECT_EQ(decodedSymbols(printed.pdfPath), expected);
}

TEST(Barcode, LegendWritesTheEncodedTextUnderTheBars)
{
    Report report;
    Band &band = report.addBand(BandKind::Title, 40);
    auto &bar = band.add(std::make_unique<TCJVQRBarCode>(QPointF(0, 0)));
    bar.setTipo(btCodeEAN13).setLegenda(true).setTexto(QStringLiteral("789786260021"));
    auto &bound = band.add(std::make_unique<TCJVQRBarCode>(QPointF(100, 0)));
    bound.setTipo(btCode128B).setLegenda(true).setTexto([](const PrintContext &) { return QStringLiteral("LIGADO"); });
    const auto printed = zol::test::printToPdf(report);
    EXPECT_TRUE(printed.text().contains(QStringLiteral("7897862600218"))) << printed.text().toStdString();
    EXPECT_TRUE(printed.text().contains(QStringLiteral("LIGADO")));
    EXPECT_EQ(decodedSymbols(printed.pdfPath),
              (QSet<QString>{QStringLiteral("EAN-13:7897862600218"), QStringLiteral("CODE-128:LIGADO")}));
}
