// The preview window: it draws the report through the engine, follows the
// orientation buttons and exports what it shows.

#include "reports/report.h"
#include "reports/report_preview.h"
#include "tests/fixtures/report_output.h"

#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtPrintSupport/QPrintPreviewDialog>
#include <QtPrintSupport/QPrintPreviewWidget>

using namespace zol::reports;

namespace {

// 100 rows of 5 mm, no headers: 3 A4 portrait pages (45 + 45 + 10)
std::unique_ptr<Report> listReport(ReportEnvironment env)
{
    auto report = std::make_unique<Report>(std::move(env));
    report->setCaption(QStringLiteral("Lista de teste"));
    report->pageSetup().margins = {10, 10, 10, 10};
    // The 50 mm footer leaves 297 - 20 - 50 = 227 mm, which holds 45 rows of 5 mm. Its page text
    // supplies the "Página n de N" that the export is checked for.
    report->addBand(BandKind::PageFooter, 50).addText({0, 0, 60, 5}, [](const PrintContext &ctx) {
        return ctx.pageText();
    });
    report->addBand(BandKind::Detail, 5).addField({0, 0, 60, 5}, QStringLiteral("NOME"));
    TableData rows({QStringLiteral("NOME")});
    for (int i = 0; i < 100; ++i) rows.addRow({QStringLiteral("Linha %1").arg(i)});
    report->setData(std::move(rows));
    return report;
}

} // namespace

TEST(ReportPreview, ShowsThePagesAndExportsWhatItShows)
{
    QTemporaryDir folder;
    QStringList messages;
    QString answer = folder.filePath(QStringLiteral("retrato"));
    ReportEnvironment env;
    env.showMessage = [&](const QString &m) { messages << m; };
    // Returns whatever answer holds at the moment of asking, so the test steers each export by
    // reassigning answer; an empty string is the cancelled question.
    env.askPdfFile = [&](QWidget *) { return answer; };
    const auto report = listReport(env);

    ReportPreview preview(*report);
    auto *pages = preview.dialog().findChild<QPrintPreviewWidget *>();
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(preview.dialog().windowTitle(), QStringLiteral("Lista de teste"));
    // The page count is read only after updatePreview has drawn the report through the engine.
    pages->updatePreview();
    EXPECT_EQ(pages->pageCount(), 3);

    preview.exportPdfAction()->trigger();
    // The answer had no extension, so the export is expected to write the file with ".pdf" added.
    const QStringList portrait = zol::test::pdfPages(answer + QStringLiteral(".pdf"));
    ASSERT_EQ(portrait.size(), 3);
    EXPECT_TRUE(portrait[2].contains(QStringLiteral("Página 3 de 3")));

    // landscape: 210 - 20 - 50 = 140 mm, 28 rows a page
    pages->setLandscapeOrientation();
    pages->updatePreview();
    // 140 mm / 5 = 28 rows, so 100 rows take 28 + 28 + 28 + 16, which is four pages.
    EXPECT_EQ(pages->pageCount(), 4);
    answer = folder.filePath(QStringLiteral("paisagem.pdf"));
    preview.exportPdfAction()->trigger();
    EXPECT_EQ(zol::test::pdfPages(answer).size(), 4);
    EXPECT_TRUE(zol::test::popplerTool(QStringLiteral("pdfinfo"), {answer}).contains(QStringLiteral("842 x 595")));

    // cancelling the file question writes nothing; a file that cannot be
    // written is told to the user, not thrown through the window
    answer.clear();
    preview.exportPdfAction()->trigger();
    EXPECT_TRUE(messages.isEmpty());
    answer = folder.filePath(QStringLiteral("sem/pasta/arquivo.pdf"));
    // The folder "sem/pasta" does not exist, so the write fails and must produce exactly one
    // message naming the file.
    preview.exportPdfAction()->trigger();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("arquivo.pdf")));
}

TEST(ReportPreview, AReportErrorBecomesAMessage)
{
    QStringList messages;
    ReportEnvironment env;
    env.showMessage = [&](const QString &m) { messages << m; };
    Report report(env);
    report.addBand(BandKind::Detail, 5).addField({0, 0, 60, 5}, QStringLiteral("CAMPO_QUE_NAO_EXISTE"));
    TableData rows({QStringLiteral("NOME")});
    rows.addRow({QStringLiteral("X")});
    report.setData(std::move(rows));

    ReportPreview preview(report);
    // Drawing the preview reaches the unknown field. The error must arrive as exactly one message
    // naming it, with nothing thrown out of the widget.
    preview.dialog().findChild<QPrintPreviewWidget *>()->updatePreview();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("CAMPO_QUE_NAO_EXISTE")));
}
