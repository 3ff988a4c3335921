// The report engine, read back from the PDFs it writes.

#include "reports/report.h"
#include "reports/trel_funcionarios.h"
#include "tests/fixtures/report_output.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

using namespace zol;
using namespace zol::reports;
using zol::test::printToPdf;

namespace {

// "Linha 001" ... in the order they appear on a page
QList<int> rowNumbersOn(const QString &page)
{
    QList<int> numbers;
    // Static, so the pattern is compiled once. It takes exactly three digits, which matches the
    // zero padding from numberedRows, so "Linha 007" yields 7 and "Linha 120" yields 120.
    static const QRegularExpression re(QStringLiteral("Linha (\\d{3})"));
    for (auto it = re.globalMatch(page); it.hasNext();) numbers << it.next().captured(1).toInt();
    return numbers;
}

// Builds one NOME column holding "Linha 001" up to the count. The width of 3 with '0' fill keeps
// every name in the three-digit form that rowNumbersOn reads.
TableData numberedRows(int count)
{
    TableData rows({QStringLiteral("NOME")});
    for (int i = 1; i <= count; ++i) rows.addRow({QStringLiteral("Linha %1").arg(i, 3, 10, QLatin1Char('0'))});
    return rows;
}

ReportEnvironment recordingEnvironment(QStringList *messages)
{
    ReportEnvironment env;
    // Messages go into the caller's list instead of to the user, so tests can check what would
    // have been shown. The list is captured by pointer and must outlive every report that uses
    // this environment. The clock is fixed so any printed time is the same on every run.
    env.showMessage = [messages](const QString &m) { messages->append(m); };
    env.clock = [] { return QDateTime(QDate(2024, 3, 15), QTime(14, 30)); };
    return env;
}

} // namespace

TEST(ReportEngine, MultiPageListRepeatsHeadersAndNumbersPages)
{
    QStringList messages;
    Report report(recordingEnvironment(&messages));
    report.pageSetup().margins = {10, 10, 10, 10};
    Band &header = report.addBand(BandKind::PageHeader, 10);
    header.addText({0, 0, 100, 5}, QStringLiteral("CABEÇALHO DA PÁGINA"));
    // The text is computed as each page is drawn, so it can carry the page number and total that
    // the "Página n de 3" check below expects.
    header.addText({100, 0, 90, 5}, [](const PrintContext &ctx) { return ctx.pageText(); }).setAlignment(Qt::AlignRight);
    report.addBand(BandKind::Title, 15).addText({0, 0, 190, 8}, QStringLiteral("TÍTULO DO RELATÓRIO")).setSize(14);
    report.addBand(BandKind::ColumnHeader, 8).addText({0, 0, 60, 5}, QStringLiteral("Coluna Nome")).setBold();
    report.addBand(BandKind::Detail, 5).addField({0, 0, 60, 5}, QStringLiteral("NOME"));
    report.addBand(BandKind::PageFooter, 8).addText({0, 2, 190, 5}, QStringLiteral("RODAPÉ"));
    report.setData(numberedRows(120));

    const auto printed = printToPdf(report);

    // page 1: 297 - 10 - (10 + 15 + 8) - (8 + 10) = 236 mm = 47 rows; then 251 mm = 50 rows
    ASSERT_EQ(printed.pdfPageCount(), 3);
    EXPECT_EQ(printed.renderedPages, 3);
    QList<int> all;
    for (int p = 0; p < 3; ++p) {
        const QString &page = printed.pages[p];
        SCOPED_TRACE(page.toStdString());
        EXPECT_EQ(page.count(QStringLiteral("CABEÇALHO DA PÁGINA")), 1);
        EXPECT_EQ(page.count(QStringLiteral("Coluna Nome")), 1);
        EXPECT_EQ(page.count(QStringLiteral("RODAPÉ")), 1);
        EXPECT_EQ(page.count(QStringLiteral("Página %1 de 3").arg(p + 1)), 1);
        EXPECT_EQ(page.contains(QStringLiteral("TÍTULO DO RELATÓRIO")), p == 0);
        // the headers come before the rows, the footer after them
        EXPECT_LT(page.indexOf(QStringLiteral("Coluna Nome")), page.indexOf(QStringLiteral("Linha")));
        EXPECT_GT(page.indexOf(QStringLiteral("RODAPÉ")), page.lastIndexOf(QStringLiteral("Linha")));
        all << rowNumbersOn(page);
    }
    // The title band prints only on page 1, which is why page 2 gains its 15 mm. The remaining 120
    // - 47 - 50 = 23 rows fill the third page, so only the first two counts are pinned.
    EXPECT_EQ(rowNumbersOn(printed.pages[0]).size(), 47);
    EXPECT_EQ(rowNumbersOn(printed.pages[1]).size(), 50);
    QList<int> expected;
    for (int i = 1; i <= 120; ++i) expected << i;
    EXPECT_EQ(all, expected);   // every row once, in order
    // A normal print sends nothing to showMessage.
    EXPECT_TRUE(messages.isEmpty());
}

TEST(ReportEngine, PaperOrientationAndMarginsDecideThePage)
{
    struct Case {
        PaperSize paper;
        Orientation orientation;
        double topMargin;
        const char *pdfSize;   // as pdfinfo prints it, in points
        int rowsPerPage;       // floor((height - margins) / 5 mm)
    };
    // Free height, with margins given as left, top, right, bottom: A4 portrait 297 - 10 - 10 = 277
    // mm gives 55 rows; landscape 210 - 20 = 190 gives 38; Letter portrait 279.4 - 20 = 259.4
    // gives 51; Letter landscape 215.9 - 25 - 10 = 180.9 gives 36.
    const Case cases[] = {
        {PaperSize::A4, Orientation::Portrait, 10, "595 x 842", 55},
        {PaperSize::A4, Orientation::Landscape, 10, "842 x 595", 38},
        {PaperSize::Letter, Orientation::Portrait, 10, "612 x 792", 51},
        {PaperSize::Letter, Orientation::Landscape, 25, "792 x 612", 36},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pdfSize);
        Report report;
        report.pageSetup().paper = c.paper;
        report.pageSetup().orientation = c.orientation;
        report.pageSetup().margins = {15, c.topMargin, 15, 10};
        report.addBand(BandKind::Detail, 5).addField({0, 0, 60, 5}, QStringLiteral("NOME"));
        report.setData(numberedRows(100));

        const auto printed = printToPdf(report);

        const QString info = test::popplerTool(QStringLiteral("pdfinfo"), {printed.pdfPath});
        EXPECT_TRUE(info.contains(QLatin1String(c.pdfSize))) << info.toStdString();
        // Ceiling division: A4 portrait gives (100 + 54) / 55 = 2 pages, and A4 landscape gives
        // (100 + 37) / 38 = 3.
        EXPECT_EQ(printed.pdfPageCount(), (100 + c.rowsPerPage - 1) / c.rowsPerPage);
        // Fatal, because the next line reads the second page.
        ASSERT_GE(printed.pdfPageCount(), 2);
        // value(0) yields 0 for a page without rows, so the check fails instead of reading past
        // the list. The second page must start right after the first page's last row, e.g. row 56
        // on A4 portrait.
        EXPECT_EQ(rowNumbersOn(printed.pages[1]).value(0), c.rowsPerPage + 1);
    }
}

TEST(ReportEngine, GroupFootersSumTheirGroupAcrossPages)
{
    // amounts as a grid or a query hands them over: double, Money, grid
    // text, integer, null
    TableData rows({QStringLiteral("GRUPO"), QStringLiteral("NOME"), QStringLiteral("VALOR")});
    rows.addRow({QStringLiteral("A"), QStringLiteral("A1"), 10.0});
    rows.addRow({QStringLiteral("A"), QStringLiteral("A2"), QVariant::fromValue(Money::fromCents(2050))});
    rows.addRow({QStringLiteral("A"), QStringLiteral("A3"), QStringLiteral("0,25")});
    rows.addRow({QStringLiteral("B"), QStringLiteral("B1"), 5});
    rows.addRow({QStringLiteral("C"), QStringLiteral("C1"), QStringLiteral("1.000,10")});
    rows.addRow({QStringLiteral("C"), QStringLiteral("C2"), QVariant()});
    rows.addRow({QStringLiteral("C"), QStringLiteral("C3"), 2.2});

    Report report;
    report.pageSetup().margins = {10, 10, 10, 10};
    report.setData(std::move(rows));
    // group(0) restarts this total at each change of the first group's key. The sum without a
    // scope runs over the whole report, and the page count restarts on each page.
    report.addSum(QStringLiteral("grupo"), QStringLiteral("VALOR"), TotalScope::group(0));
    report.addSum(QStringLiteral("geral"), QStringLiteral("VALOR"));
    report.addCount(QStringLiteral("pagina"), TotalScope::page());

    Group &group = report.addGroup(QStringLiteral("GRUPO"));
    // A group that runs past a page break prints its header again at the top of the next page;
    // this is checked below for group C.
    group.setRepeatHeader();
    group.header(8).addText({0, 0, 100, 5}, [](const PrintContext &ctx) {
        return QStringLiteral("Grupo ") + ctx.groupKey(0).toString();
    });
    group.footer(8).addText({0, 0, 190, 5}, [](const PrintContext &ctx) {
        return QStringLiteral("Soma %1: %2 em %3 linhas")
            .arg(ctx.text(QStringLiteral("GRUPO")), ctx.sum(QStringLiteral("grupo")).toDecimalString(2))
            .arg(ctx.count(QStringLiteral("grupo")));
    });
    // tall rows: C2 no longer fits on the first page
    report.addBand(BandKind::Detail, 40).addField({10, 0, 60, 5}, QStringLiteral("NOME"));
    report.addBand(BandKind::Summary, 8).addText({0, 0, 190, 5}, [](const PrintContext &ctx) {
        return QStringLiteral("Soma geral: %1 em %2 linhas")
            .arg(ctx.sum(QStringLiteral("geral")).toDecimalString(2))
            .arg(ctx.count(QStringLiteral("geral")));
    });
    report.addBand(BandKind::PageFooter, 8).addText({0, 0, 190, 5}, [](const PrintContext &ctx) {
        return QStringLiteral("Linhas nesta página: %1").arg(ctx.count(QStringLiteral("pagina")));
    });

    const auto printed = printToPdf(report);

    // 10 mm margins and the 8 mm page footer leave 269 mm. A takes 8 + 3 × 40 + 8 = 136, B adds 56
    // (192), and C's header and C1 reach 240. C2's 40 mm would pass 269, so C2 and C3 go to page
    // two.
    ASSERT_EQ(printed.pdfPageCount(), 2);
    const QString &first = printed.pages[0];
    const QString &second = printed.pages[1];
    // Each amount form is read as a decimal: 10 + 20.50 + "0,25" = 30.75. C is "1.000,10" + null +
    // 2.2 = 1002.30, with the null row still counted, so 3 lines. The total is 30.75 + 5 + 1002.30
    // = 1038.05.
    EXPECT_TRUE(first.contains(QStringLiteral("Soma A: 30.75 em 3 linhas")));
    EXPECT_TRUE(first.contains(QStringLiteral("Soma B: 5.00 em 1 linhas")));
    EXPECT_TRUE(second.contains(QStringLiteral("Soma C: 1002.30 em 3 linhas")));
    EXPECT_TRUE(second.contains(QStringLiteral("Soma geral: 1038.05 em 7 linhas")));
    // The page count restarts: A1 to A3, B1 and C1 make 5 on page one, and C2 and C3 make 2 on
    // page two.
    EXPECT_TRUE(first.contains(QStringLiteral("Linhas nesta página: 5")));
    EXPECT_TRUE(second.contains(QStringLiteral("Linhas nesta página: 2")));
    // group C goes on: its header again on top of the second page
    EXPECT_EQ(first.count(QStringLiteral("Grupo ")), 3);
    EXPECT_EQ(second.count(QStringLiteral("Grupo C")), 1);
    // The repeated header must come before the continuing row, not after it.
    EXPECT_LT(second.indexOf(QStringLiteral("Grupo C")), second.indexOf(QStringLiteral("C2")));
}

TEST(ReportEngine, LogoFromTheProgramFolderOrTheReportsOwnMessageOnce)
{
    TableData employees({QStringLiteral("TFC_ID"), QStringLiteral("TFC_NOME"), QStringLiteral("TFC_CARGO"),
                         QStringLiteral("TFC_LOGIN"), QStringLiteral("TFC_FONE1"), QStringLiteral("TFC_DATA_ENTRADA"),
                         QStringLiteral("TFC_ATIVO"), QStringLiteral("TFC_BONUS")});
    employees.addRow({1, QStringLiteral("ANA"), QStringLiteral("VENDEDOR"), QStringLiteral("ana"),
                      QStringLiteral("1133334444"), QDate(2020, 1, 2), QStringLiteral("SIM"), 10.0});

    // The same report runs once without and once with the logo file, each time in a fresh folder.
    for (const bool present : {false, true}) {
        SCOPED_TRACE(present ? "logo present" : "logo missing");
        QTemporaryDir folder;
        if (present) {
            // The checks below only look at whether a picture gets embedded, not at its pixels.
            QImage logo(339, 114, QImage::Format_RGB32);
            logo.fill(Qt::darkBlue);
            ASSERT_TRUE(logo.save(QDir(folder.path()).filePath(QStringLiteral("Logomarca.jpg"))));
        }
        QStringList messages;
        ReportEnvironment env = recordingEnvironment(&messages);
        env.programFolder = folder.path();
        Trel_funcionarios report(employees, QStringLiteral("LOJA CENTRO"), env);

        // the preview draws a report again on every zoom or page setup
        const auto printed = printToPdf(report);
        printToPdf(report);

        // Two prints but a single message: the missing logo is reported once for the report, not
        // once per drawing.
        if (present) EXPECT_TRUE(messages.isEmpty());
        else EXPECT_EQ(messages, QStringList{QStringLiteral("Logomarca não encontrada, contacte o suporte do ZOL !")});
        ASSERT_EQ(printed.pdfPageCount(), 1);
        EXPECT_TRUE(printed.text().contains(QStringLiteral("Relação de Funcionários")));
        EXPECT_TRUE(printed.text().contains(QStringLiteral("ANA")));
        EXPECT_TRUE(printed.text().contains(QStringLiteral("Total de funcionários: 1")));
        const QString images = test::popplerTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), printed.pdfPath});
        // pdfimages -list prints one row per embedded picture, with "image" in its type column and
        // not in its header. The count is therefore the number of pictures, which must be none
        // when the logo is missing.
        EXPECT_EQ(images.count(QStringLiteral("image")), present ? 1 : 0) << images.toStdString();
    }
}

TEST(ReportEngine, AccentedTextSurvivesWithEmbeddedFonts)
{
    const QString title = QStringLiteral("Relação de Peças — AÇÃO, ÍNDICE, pão, avó, Ônibus, Über, à");
    TableData rows({QStringLiteral("NOME")});
    rows.addRow({QStringLiteral("JOSÉ DA CONCEIÇÃO")});
    rows.addRow({QStringLiteral("MÁRCIA ÂNGELA DOS SANTOS")});
    Report report;
    report.addBand(BandKind::Title, 10).addText({0, 0, 190, 8}, title).setBold();
    report.addBand(BandKind::Detail, 5).addField({0, 0, 190, 5}, QStringLiteral("NOME")).setItalic();
    report.setData(std::move(rows));

    const auto printed = printToPdf(report);

    EXPECT_TRUE(printed.text().contains(title));
    EXPECT_TRUE(printed.text().contains(QStringLiteral("JOSÉ DA CONCEIÇÃO")));
    EXPECT_TRUE(printed.text().contains(QStringLiteral("MÁRCIA ÂNGELA DOS SANTOS")));
    // name type encoding emb sub uni object gen: every font embedded, with Unicode
    const QStringList fonts =
        test::popplerTool(QStringLiteral("pdffonts"), {printed.pdfPath}).split(u'\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(fonts.isEmpty());
    for (const QString &line : fonts) {
        const QStringList cols = line.split(u' ', Qt::SkipEmptyParts);
        ASSERT_GE(cols.size(), 7) << line.toStdString();
        // Columns are counted from the end because a font's name and type may contain spaces. The
        // fifth from the end is emb and the third is uni.
        EXPECT_EQ(cols[cols.size() - 5], QStringLiteral("yes")) << line.toStdString();
        EXPECT_EQ(cols[cols.size() - 3], QStringLiteral("yes")) << line.toStdString();
    }
}

TEST(ReportEngine, TextWrapsGrowsAndClips)
{
    const QString words = QStringLiteral("um dois três quatro cinco seis sete oito nove dez onze doze treze catorze");
    struct Case {
        const char *name;
        bool wrap, grow, clip;
        double width;
        QString text;
        QStringList shown, cut;
    };
    const Case cases[] = {
        {"wrap and grow", true, true, true, 40, words, words.split(u' '), {}},
        {"one line clipped", false, false, true, 30, QStringLiteral("INÍCIO ") + words + QStringLiteral(" FIM"),
         {QStringLiteral("INÍCIO")}, {QStringLiteral("FIM"), QStringLiteral("catorze")}},
        {"wrapped lines clipped below", true, false, true, 40, words + QStringLiteral(" ÚLTIMA"),
         {QStringLiteral("um dois")}, {QStringLiteral("ÚLTIMA")}},
        {"not clipped", false, false, false, 30, QStringLiteral("INÍCIO ") + words + QStringLiteral(" FIM"),
         {QStringLiteral("INÍCIO"), QStringLiteral("FIM")}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Report report;
        Band &band = report.addBand(BandKind::Title, 5);
        // The text box is as tall as its band, so a second line needs the band to grow or has to
        // fall outside the box.
        band.addText({0, 0, c.width, 5}, c.text).setWordWrap(c.wrap).setGrow(c.grow).setClip(c.clip);
        // This band serves as a marker: its position in the extracted text shows whether the first
        // band grew.
        report.addBand(BandKind::Title, 5).addText({0, 0, 60, 5}, QStringLiteral("DEPOIS"));

        const auto printed = printToPdf(report);

        const QString text = printed.text();
        for (const QString &s : c.shown) EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
        // Clipped words must be absent from the extracted text, so clipping has to drop them
        // rather than draw them out of view.
        for (const QString &s : c.cut) EXPECT_FALSE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
        if (c.grow) {
            // the band grew: the next band starts below the last line
            const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
            const qsizetype last = lines.indexOf(QRegularExpression(QStringLiteral(".*catorze.*")));
            // At least two lines come before the one with "catorze", meaning the 40 mm box wrapped
            // the fourteen words onto three or more lines.
            EXPECT_GE(last, 2);
            EXPECT_GT(lines.indexOf(QRegularExpression(QStringLiteral(".*DEPOIS.*"))), last);
        }
    }
}

TEST(ReportEngine, BoxesLinesAndRowColoursLandWhereTheyAreSet)
{
    TableData rows({QStringLiteral("MARCADO")});
    for (const char *ticked : {"SIM", "NÃO", "SIM"}) rows.addRow({QString::fromUtf8(ticked)});
    Report report;
    report.pageSetup().margins = {20, 30, 10, 10};
    Band &title = report.addBand(BandKind::Title, 20);
    // Band coordinates are offset by the left and top margins of 20 and 30 mm.
    title.addBox({10, 5, 20, 10}, 0).setFill(Qt::black);     // page: x 30-50, y 35-45 mm
    title.addLine({0, 18}, {100, 18}, 1);                      // page: y 48, x 20-120
    // The title band is 20 mm tall and starts at the 30 mm top margin, so the detail rows begin at
    // 50 mm.
    Band &detail = report.addBand(BandKind::Detail, 10);       // rows at y 50, 60, 70
    // Rows alternate with this colour; the checks expect the second row red and the first and
    // third plain.
    detail.setAlternateBackground(Qt::red);
    detail.addBox({150, 2, 6, 6}).setFill([](const PrintContext &ctx) {
        // An invalid QColor for unticked rows leaves the box unfilled, which is why row 2 reads
        // red inside it.
        return ctx.text(QStringLiteral("MARCADO")) == QStringLiteral("SIM") ? QColor(Qt::black) : QColor();
    });                                                        // page: x 170-176
    report.setData(std::move(rows));

    const auto printed = printToPdf(report);
    const QString png = printed.pdfPath + QStringLiteral("-page");
    // 50.8 dpi is 2 pixels a millimetre (50.8 / 25.4), which lets at() turn millimetres into
    // pixels by doubling.
    test::popplerTool(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-r"), QStringLiteral("50.8"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                       printed.pdfPath, png});
    const QImage page(png + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());
    auto at = [&](double xMm, double yMm) { return page.pixelColor(int(xMm * 2), int(yMm * 2)); };   // 2 px a mm
    // Loose thresholds allow for blended colours at rendered edges; every sample point sits well
    // inside a shape or well away from one.
    auto dark = [](const QColor &c) { return c.lightness() < 60; };
    auto red = [](const QColor &c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; };
    auto white = [](const QColor &c) { return c.lightness() > 240; };

    EXPECT_TRUE(dark(at(40, 40)));                  // the filled box
    EXPECT_TRUE(white(at(27, 40)));
    EXPECT_TRUE(white(at(53, 40)));
    EXPECT_TRUE(dark(at(70, 48)));                  // the line
    EXPECT_TRUE(white(at(70, 46)));
    EXPECT_TRUE(white(at(100, 55)));                // row 1 plain, ticked
    EXPECT_TRUE(dark(at(173, 55)));
    EXPECT_TRUE(red(at(100, 65)));                  // row 2 coloured, not ticked
    EXPECT_TRUE(red(at(173, 65)));
    EXPECT_TRUE(white(at(100, 75)));                // row 3 plain, ticked
    EXPECT_TRUE(dark(at(173, 75)));
    // Three 10 mm rows end at 80 mm, so 85 mm must carry no leftover background.
    EXPECT_TRUE(white(at(100, 85)));                // nothing below the rows
}

TEST(ReportEngine, MisspeltFieldIsAnErrorNotAnEmptyColumn)
{
    Report report;
    report.addBand(BandKind::Detail, 5).addField({0, 0, 60, 5}, QStringLiteral("NOMR"));
    report.setData(numberedRows(3));
    // The misspelt NOMR must throw during printing instead of printing blank cells.
    EXPECT_THROW(printToPdf(report), ReportError);
}
