#pragma once
// A report: page setup, bands, groups, totals and the rows to print, with
// its outputs (preview window, printer, PDF file).
//
// Each printout is a class derived from Report that builds its bands in its
// constructor; a window creates it, previews it and lets it go:
//
//   Trel_funcionarios rel(db, env);
//   rel.preview(this);
//
// Rendering streams: pages are drawn one after the other straight into the
// printer or PDF writer, after a layout pass that only counts them (for
// "Página n de N"). Nothing is kept per page.

#include "reports/band.h"
#include "reports/data_source.h"
#include "reports/page_setup.h"
#include "reports/report_error.h"

#include <QtCore/QString>

#include <functional>
#include <memory>
#include <vector>

class QPageLayout;
class QPagedPaintDevice;
class QPrinter;
class QWidget;

namespace zol::reports {

// What a report needs from its surroundings. Every member has a default for
// the running program; tests set their own.
struct ReportEnvironment {
    // Folder of the logos; empty: the program's folder.
    QString programFolder;
    // Shows a message to the user (a missing logo); empty: a message box.
    std::function<void(const QString &)> showMessage;
    // The moment printing starts; empty: now.
    std::function<QDateTime()> clock;
    // Asks where to write a PDF (the preview's export button); empty: a file
    // dialog. An empty answer cancels.
    std::function<QString(QWidget *parent)> askPdfFile;
};

inline constexpr const char *kLogoFile = "Logomarca.jpg";
inline constexpr const char *kContractLogoFile = "Logo_contrato.jpg";

// When a total starts again from zero.
struct TotalScope {
    enum Kind { WholeReport, Page, Group };
    Kind kind = WholeReport;
    int level = 0;   // Group: 0 = outermost group

    static TotalScope report() { return {WholeReport, 0}; }
    static TotalScope page() { return {Page, 0}; }
    static TotalScope group(int level = 0) { return {Group, level}; }
};

// Rows with the same key, in a row, form a group: its header prints before
// the first of them and its footer after the last. The rows must come sorted
// by the key.
class Group {
public:
    explicit Group(KeyFn key) : key_(std::move(key)) {}
    Band &header(double heightMm = 0);   // created on first use
    Band &footer(double heightMm = 0);
    // Prints the header again at the top of a page the group continues on.
    Group &setRepeatHeader(bool on = true) { repeatHeader_ = on; return *this; }

    QVariant keyFor(const PrintContext &ctx) const { return key_(ctx); }
    const Band *headerBand() const { return header_.get(); }
    const Band *footerBand() const { return footer_.get(); }
    bool repeatHeader() const { return repeatHeader_; }

private:
    KeyFn key_;
    std::unique_ptr<Band> header_;
    std::unique_ptr<Band> footer_;
    bool repeatHeader_ = false;
};

class Report {
public:
    explicit Report(ReportEnvironment environment = {});
    virtual ~Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    // Title of the preview window and of the PDF document.
    void setCaption(const QString &caption) { caption_ = caption; }
    const QString &caption() const { return caption_; }

    PageSetup &pageSetup() { return page_; }
    const PageSetup &pageSetup() const { return page_; }

    // Bands print in the order they were added within their kind (several
    // detail bands print one after the other for each row).
    Band &addBand(BandKind kind, double heightMm);
    Group &addGroup(const QString &field);
    Group &addGroup(KeyFn key);

    // Totals, read with PrintContext::sum/count. A sum adds the field (or the
    // value) of every row; every total also counts its rows.
    void addSum(const QString &name, const QString &field, TotalScope scope = TotalScope::report());
    void addSum(const QString &name, ValueFn value, TotalScope scope = TotalScope::report());
    void addCount(const QString &name, TotalScope scope = TotalScope::report());

    void setData(std::unique_ptr<DataSource> data);
    void setData(TableData data);
    const DataSource *data() const { return data_.get(); }

    const ReportEnvironment &environment() const { return env_; }
    // Loads a logo from the program folder. When it cannot be read, shows
    // the message (each report has its own) and returns a null image, which
    // prints nothing.
    QImage loadLogo(const QString &fileName, const QString &missingMessage) const;
    // Shows a message through the environment.
    void showMessage(const QString &message) const;

    // Draws the whole report on a printer or PDF writer; returns the number
    // of pages. Paper and orientation come from the device (so the preview's
    // orientation buttons work), margins from the page setup.
    int render(QPagedPaintDevice &device) const;
    // Writes the report as a PDF file; returns the number of pages. Throws
    // ReportError when the file cannot be written.
    int exportPdf(const QString &path) const;
    int exportPdf(const QString &path, const QPageLayout &layout) const;
    // Prints on a printer already set up.
    int print(QPrinter &printer) const;
    // Shows the preview window (modal): zoom, pages, print, export to PDF.
    void preview(QWidget *parent = nullptr) const;

    // For the engine.
    const std::vector<std::unique_ptr<Band>> &bands(BandKind kind) const;
    const std::vector<std::unique_ptr<Group>> &groups() const { return groups_; }
    struct TotalDef {
        QString name;
        TotalScope scope;
        ValueFn value;   // empty: counts only
    };
    const std::vector<TotalDef> &totals() const { return totals_; }

private:
    ReportEnvironment env_;
    QString caption_;
    PageSetup page_;
    std::vector<std::unique_ptr<Band>> bands_[8];
    std::vector<std::unique_ptr<Group>> groups_;
    std::vector<TotalDef> totals_;
    std::unique_ptr<DataSource> data_;
};

} // namespace zol::reports
