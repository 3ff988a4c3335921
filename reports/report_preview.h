#pragma once
// The preview window of a report: zoom, page navigation, page setup, print
// to any printer, and an "Exportar PDF" button.

#include <memory>

class QAction;
class QPrinter;
class QPrintPreviewDialog;
class QWidget;

namespace zol::reports {

class Report;

class ReportPreview {
public:
    explicit ReportPreview(const Report &report, QWidget *parent = nullptr);
    ~ReportPreview();
    ReportPreview(const ReportPreview &) = delete;
    ReportPreview &operator=(const ReportPreview &) = delete;

    QPrintPreviewDialog &dialog() const { return *dialog_; }
    QPrinter &printer() const { return *printer_; }
    QAction *exportPdfAction() const { return exportAction_; }

    // Shows the window maximised and waits until it is closed.
    int exec();

private:
    void paint(QPrinter *printer);
    void exportPdf();

    const Report &report_;
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPrintPreviewDialog> dialog_;
    QAction *exportAction_ = nullptr;
};

} // namespace zol::reports
