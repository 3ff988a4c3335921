/*
 * Wraps a Qt print preview dialog around a Report. The constructor sets up a high-resolution
 * printer from the report's page setup, and whenever the dialog asks for pages, paint draws the
 * whole report on that printer through Report::print. An extra toolbar action writes a PDF using
 * the paper and orientation picked in the dialog. The Report is held by reference, so it must
 * outlive the preview.
 */
#include "reports/report_preview.h"

#include "reports/report.h"

#include <QtPrintSupport/QPrintPreviewDialog>
#include <QtPrintSupport/QPrinter>
#include <QtGui/QAction>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolBar>

namespace zol::reports {

ReportPreview::ReportPreview(const Report &report, QWidget *parent)
    : report_(report), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    // The printer starts from the report's paper and orientation; the user may change both in the
    // dialog, and render reads them back from the device.
    printer_->setPageLayout(report.pageSetup().pageLayout());
    // Full-page mode puts the drawing origin at the paper's corner, so only the page setup's
    // margins apply.
    printer_->setFullPage(true);
    printer_->setDocName(report.caption());

    dialog_ = std::make_unique<QPrintPreviewDialog>(printer_.get(), parent);
    dialog_->setWindowTitle(report.caption().isEmpty() ? QStringLiteral("Visualizar impressão") : report.caption());
    // The dialog owned here is the connection's context, so the lambda holding this stops being
    // called once the dialog is destroyed.
    QObject::connect(dialog_.get(), &QPrintPreviewDialog::paintRequested, dialog_.get(),
                     [this](QPrinter *printer) { paint(printer); });

    exportAction_ = new QAction(dialog_->style()->standardIcon(QStyle::SP_DialogSaveButton),
                                QStringLiteral("Exportar PDF"), dialog_.get());
    exportAction_->setToolTip(QStringLiteral("Salvar o relatório em um arquivo PDF"));
    QObject::connect(exportAction_, &QAction::triggered, dialog_.get(), [this] { exportPdf(); });
    // The first QToolBar child of the dialog gets the button; if there is none, the action is only
    // attached to the dialog and stays reachable through exportPdfAction().
    if (auto *toolbar = dialog_->findChild<QToolBar *>()) {
        toolbar->addSeparator();
        toolbar->addAction(exportAction_);
    } else {
        dialog_->addAction(exportAction_);
    }
}

ReportPreview::~ReportPreview() = default;

int ReportPreview::exec()
{
    dialog_->setWindowState(dialog_->windowState() | Qt::WindowMaximized);
    return dialog_->exec();
}

void ReportPreview::paint(QPrinter *printer)
{
    // nothing may escape into Qt's event loop
    try {
        report_.print(*printer);
    } catch (const ReportError &e) {
        report_.showMessage(e.message());
    } catch (const std::exception &e) {
        report_.showMessage(QString::fromLocal8Bit(e.what()));
    }
}

void ReportPreview::exportPdf()
{
    const ReportEnvironment &env = report_.environment();
    QString path = env.askPdfFile
                       ? env.askPdfFile(dialog_.get())
                       : QFileDialog::getSaveFileName(dialog_.get(), QStringLiteral("Exportar PDF"),
                                                      report_.caption() + QStringLiteral(".pdf"),
                                                      QStringLiteral("Arquivo PDF (*.pdf)"));
    // Both the environment's callback and a cancelled file dialog give an empty path.
    if (path.isEmpty()) return;
    // The check ignores case, so "lista.PDF" stays as it is while "lista" becomes "lista.pdf".
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) path += QStringLiteral(".pdf");
    try {
        // what the preview shows: the printer's paper and orientation
        report_.exportPdf(path, printer_->pageLayout());
    } catch (const ReportError &e) {
        report_.showMessage(e.message());
    } catch (const std::exception &e) {
        report_.showMessage(QString::fromLocal8Bit(e.what()));
    }
}

} // namespace zol::reports
