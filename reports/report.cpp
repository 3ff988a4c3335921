/*
 * Lays out and draws a banded report on any paged device. render runs Pass twice from copies of
 * one fresh RunState: first without a painter, measuring bands and breaking pages to count them,
 * then with a painter and pageCount set so "page n of N" prints. Pass walks the rows, closes and
 * opens groups when a key changes, resets totals by scope, and breaks pages through ensureRoom
 * against a limit that reserves room for page footers. Heights are measured the same way in both
 * passes, so both take the same page breaks.
 */
#include "reports/report.h"

#include "reports/detail/run_state.h"
#include "reports/report_preview.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QtDebug>
#include <QtGui/QPagedPaintDevice>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>

namespace zol::reports {

// ---- Group ------------------------------------------------------------------

Band &Group::header(double heightMm)
{
    // A second call returns the same band; a positive height resizes it, 0 keeps the current one.
    if (!header_) header_ = std::make_unique<Band>(BandKind::GroupHeader, heightMm);
    else if (heightMm > 0) header_->setHeight(heightMm);
    return *header_;
}

Band &Group::footer(double heightMm)
{
    if (!footer_) footer_ = std::make_unique<Band>(BandKind::GroupFooter, heightMm);
    else if (heightMm > 0) footer_->setHeight(heightMm);
    return *footer_;
}

// ---- the engine ---------------------------------------------------------------

namespace {

struct Geometry {
    QSizeF pageMm;
    // Printable-area offset from the paper corner; subtracting it keeps margins measured from the
    // paper edge.
    QPointF paintOriginMm;   // where the device's painter origin lies on the page
    Margins margins;
    double pxPerMm = 1;
    double contentWidth = 0;
};

// One pass over the report. Without a painter it only lays the report out
// (measures bands and breaks pages) so that the page count is known.
class Pass {
public:
    Pass(const Report &report, QPagedPaintDevice &device, QPainter *painter, detail::RunState &state, const Geometry &g)
        : report_(report), device_(device), painter_(painter), s_(state), ctx_(state), g_(g)
    {
        double footers = 0;
        for (const auto &band : report_.bands(BandKind::PageFooter)) footers += band->height();
        // Lowest y flowing bands may reach: A4 297 mm, 10 mm bottom margin and an 8 mm footer give
        // 279 mm.
        limit_ = g_.pageMm.height() - g_.margins.bottom - footers;
    }

    void run();

private:
    Canvas canvasAt(double yMm) const
    {
        return Canvas(&device_, painter_, g_.pxPerMm,
                      QPointF(g_.margins.left - g_.paintOriginMm.x(), yMm - g_.paintOriginMm.y()));
    }
    double heightOf(const Band &band) const
    {
        // Heights are measured at y 0; where a band lands does not change its height.
        const Canvas canvas = canvasAt(0);
        return band.heightFor(canvas, ctx_);
    }
    void drawAt(const Band &band, double y, double height, bool alternate = false)
    {
        // Nothing is drawn in the layout pass, but callers still advance y, so both passes break
        // pages alike.
        if (!painter_) return;
        Canvas canvas = canvasAt(y);
        band.paint(canvas, ctx_, g_.contentWidth, height, alternate);
    }
    // Draws a band at the current position, without a page break.
    void drawHere(const Band &band)
    {
        if (!band.printsFor(ctx_)) return;
        const double h = heightOf(band);
        drawAt(band, y_, h);
        y_ += h;
    }
    // Breaks the page unless `height` fits below the current position (a
    // band taller than a whole page prints on a fresh page and overflows).
    void ensureRoom(double height)
    {
        // fresh_ stops a band taller than an empty page from breaking again and again: it prints
        // once on a new page and overflows. 1e-6 absorbs rounding.
        if (!fresh_ && y_ + height > limit_ + 1e-6) {
            endPage(false);
            startPage();
        }
    }
    // A band that flows with the rows; keepWith is the height that must fit
    // below it on the same page (a group header keeps its first row).
    void place(const Band *band, double keepWith = 0)
    {
        if (!band || !band->printsFor(ctx_)) return;
        const double h = heightOf(*band);
        // keepWith makes a group header move to the next page together with its first row instead
        // of being left alone at a page bottom.
        ensureRoom(h + keepWith);
        drawAt(*band, y_, h);
        y_ += h;
        fresh_ = false;
    }

    void startPage();
    void endPage(bool last);
    void resetTotals(TotalScope::Kind kind, int fromLevel = 0);
    void addRowToTotals();
    double detailHeight() const;

    const Report &report_;
    QPagedPaintDevice &device_;
    QPainter *painter_;
    detail::RunState &s_;
    PrintContext ctx_;
    Geometry g_;
    double y_ = 0;
    double limit_ = 0;
    bool fresh_ = true;       // nothing but headers on this page yet
    bool inGroups_ = false;   // between the first group header and the last footer
};

void Pass::startPage()
{
    ++s_.page;
    // The device already holds page one, so newPage is called only from page two on, and only when
    // drawing.
    if (painter_ && s_.page > 1) device_.newPage();
    resetTotals(TotalScope::Page);
    y_ = g_.margins.top;
    for (const auto &band : report_.bands(BandKind::PageHeader))
        if (s_.page > 1 || band->printOnFirstPage()) drawHere(*band);
    if (s_.page == 1)
        for (const auto &band : report_.bands(BandKind::Title)) drawHere(*band);
    for (const auto &band : report_.bands(BandKind::ColumnHeader)) drawHere(*band);
    // While inside groups, each header marked repeatHeader prints again on continuation pages,
    // outermost level first.
    if (inGroups_)
        for (const auto &group : report_.groups())
            if (group->repeatHeader() && group->headerBand()) drawHere(*group->headerBand());
    // Headers do not count as content: the first band placed on this page never causes another
    // break.
    fresh_ = true;
}

void Pass::endPage(bool last)
{
    // Footers stack down from limit_, into the room the constructor reserved.
    double y = limit_;
    for (const auto &band : report_.bands(BandKind::PageFooter)) {
        if ((last && !band->printOnLastPage()) || !band->printsFor(ctx_)) continue;
        const double h = heightOf(*band);
        drawAt(*band, y, h);
        y += h;
    }
}

void Pass::resetTotals(TotalScope::Kind kind, int fromLevel)
{
    const auto &defs = report_.totals();
    for (std::size_t i = 0; i < defs.size(); ++i)
        if (defs[i].scope.kind == kind && (kind != TotalScope::Group || defs[i].scope.level >= fromLevel))
            s_.totals[i] = {};
}

void Pass::addRowToTotals()
{
    const auto &defs = report_.totals();
    for (std::size_t i = 0; i < defs.size(); ++i) {
        // A count has no value function and only counts rows.
        if (defs[i].value) s_.totals[i].sum += defs[i].value(ctx_);
        ++s_.totals[i].count;
    }
}

double Pass::detailHeight() const
{
    double h = 0;
    // Measured before drawing so the row's detail bands stay together on one page.
    for (const auto &band : report_.bands(BandKind::Detail))
        if (band->printsFor(ctx_)) h += heightOf(*band);
    return h;
}

void Pass::run()
{
    const auto &groups = report_.groups();
    const int levels = int(groups.size());
    const int rows = s_.data ? s_.data->rowCount() : 0;
    std::vector<QVariant> keys(static_cast<std::size_t>(levels));

    startPage();
    for (int r = 0; r < rows; ++r) {
        s_.row = r;
        // Becomes the outermost level whose key differs from the previous row; every inner level
        // is treated as changed too. On row 0 it is 0, so every header prints.
        int changed = levels;   // outermost group level whose key changed
        for (int level = 0; level < levels; ++level) {
            keys[std::size_t(level)] = groups[std::size_t(level)]->keyFor(ctx_);
            if (changed == levels && (r == 0 || keys[std::size_t(level)] != s_.groupKeys[std::size_t(level)]))
                changed = level;
        }
        if (r > 0 && changed < levels) {
            s_.row = r - 1;   // footers read the last row of their group
            // Footers close innermost first, down to the changed level.
            for (int level = levels - 1; level >= changed; --level) place(groups[std::size_t(level)]->footerBand());
            s_.row = r;
            // Reset after the footers so they print the totals of the group they close.
            resetTotals(TotalScope::Group, changed);
        }
        // Computed before the headers so each header keeps this row below it.
        const double rowHeight = detailHeight();
        for (int level = changed; level < levels; ++level) {
            s_.groupKeys[std::size_t(level)] = keys[std::size_t(level)];
            inGroups_ = true;
            place(groups[std::size_t(level)]->headerBand(), rowHeight);
        }

        ensureRoom(rowHeight);
        // Totals include the row before it is drawn, so a running sum on a detail band counts its
        // own row.
        addRowToTotals();
        ++s_.rowNumber;
        // rowNumber counts over the whole report; even rows get the alternate look.
        const bool alternate = s_.rowNumber % 2 == 0;
        for (const auto &band : report_.bands(BandKind::Detail)) {
            if (!band->printsFor(ctx_)) continue;
            const double h = heightOf(*band);
            drawAt(*band, y_, h, alternate);
            y_ += h;
            fresh_ = false;
        }
    }
    if (rows > 0) {
        s_.row = rows - 1;
        // After the last row every group closes, innermost first, reading the last row.
        for (int level = levels - 1; level >= 0; --level) place(groups[std::size_t(level)]->footerBand());
    }
    // The summary is outside the groups, so a page break there repeats no group header.
    inGroups_ = false;
    for (const auto &band : report_.bands(BandKind::Summary)) place(band.get());
    // true leaves out footers without printOnLastPage.
    endPage(true);
}

void showDefaultMessage(const QString &message)
{
    // With a widgets application the message shows in a box; otherwise it goes to the log.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QMessageBox::warning(nullptr, QCoreApplication::applicationName(), message);
    else
        qWarning().noquote() << message;
}

} // namespace

// ---- Report -----------------------------------------------------------------

Report::Report(ReportEnvironment environment) : env_(std::move(environment)) {}

Report::~Report() = default;

Band &Report::addBand(BandKind kind, double heightMm)
{
    // Group bands are created through Group::header and Group::footer.
    Q_ASSERT(kind != BandKind::GroupHeader && kind != BandKind::GroupFooter);   // those belong to a Group
    auto &list = bands_[int(kind)];
    list.push_back(std::make_unique<Band>(kind, heightMm));
    return *list.back();
}

const std::vector<std::unique_ptr<Band>> &Report::bands(BandKind kind) const
{
    return bands_[int(kind)];
}

Group &Report::addGroup(const QString &field)
{
    // Rows group by the raw QVariant of the field; each row whose value differs from the previous
    // row's starts a new group.
    return addGroup([field](const PrintContext &ctx) { return ctx.value(field); });
}

Group &Report::addGroup(KeyFn key)
{
    groups_.push_back(std::make_unique<Group>(std::move(key)));
    return *groups_.back();
}

void Report::addSum(const QString &name, const QString &field, TotalScope scope)
{
    addSum(name, [field](const PrintContext &ctx) { return ctx.money(field); }, scope);
}

void Report::addSum(const QString &name, ValueFn value, TotalScope scope)
{
    totals_.push_back({name, scope, std::move(value)});
}

void Report::addCount(const QString &name, TotalScope scope)
{
    // An empty value function marks a count.
    totals_.push_back({name, scope, {}});
}

void Report::setData(std::unique_ptr<DataSource> data)
{
    data_ = std::move(data);
}

void Report::setData(TableData data)
{
    data_ = std::make_unique<TableData>(std::move(data));
}

void Report::showMessage(const QString &message) const
{
    if (env_.showMessage) env_.showMessage(message);
    else showDefaultMessage(message);
}

QImage Report::loadLogo(const QString &fileName, const QString &missingMessage) const
{
    // An empty program folder falls back to the executable's directory.
    const QString folder = env_.programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : env_.programFolder;
    QImage image;
    if (!image.load(QDir(folder).filePath(fileName))) {
        // On failure a null image is returned, which an Image element draws as nothing, and the
        // message is shown.
        image = QImage();
        showMessage(missingMessage);
    }
    return image;
}

int Report::render(QPagedPaintDevice &device) const
{
    const QPageLayout layout = device.pageLayout();
    Geometry g;
    const QRectF full = layout.fullRect(QPageLayout::Millimeter);
    g.pageMm = full.size();
    g.paintOriginMm = layout.paintRect(QPageLayout::Millimeter).topLeft() - full.topLeft();
    g.margins = page_.margins;
    // Logical DPI to pixels per millimetre: 96 dpi gives about 3.78 px/mm.
    g.pxPerMm = device.logicalDpiX() / 25.4;
    g.contentWidth = g.pageMm.width() - g.margins.left - g.margins.right;

    detail::RunState fresh;
    fresh.report = this;
    fresh.data = data_.get();
    fresh.printedAt = env_.clock ? env_.clock() : QDateTime::currentDateTime();
    fresh.totals.resize(totals_.size());
    fresh.groupKeys.resize(groups_.size());

    // Each pass starts from a copy of the same fresh state, so the drawing pass sees the same
    // rows, totals and keys as the layout pass.
    detail::RunState state = fresh;
    Pass(*this, device, nullptr, state, g).run();
    const int pages = state.page;

    state = fresh;
    state.layoutPass = false;
    // Page count found by the layout pass, for "page n of N".
    state.pageCount = pages;
    QPainter painter;
    if (!painter.begin(&device))
        throw ReportError(QStringLiteral("Não foi possível abrir a impressora ou o arquivo do relatório."));
    Pass(*this, device, &painter, state, g).run();
    painter.end();
    return state.page;
}

int Report::exportPdf(const QString &path) const
{
    return exportPdf(path, page_.pageLayout());
}

int Report::exportPdf(const QString &path, const QPageLayout &layout) const
{
    QPdfWriter writer(path);
    writer.setPageLayout(layout);
    writer.setTitle(caption_);
    writer.setCreator(QStringLiteral("ZOL System"));
    try {
        return render(writer);
    } catch (const ReportError &) {
        // A ReportError from rendering is rethrown as one naming the PDF path.
        throw ReportError(QStringLiteral("Não foi possível gravar o arquivo PDF %1.").arg(path));
    }
}

int Report::print(QPrinter &printer) const
{
    return render(printer);
}

void Report::preview(QWidget *parent) const
{
    ReportPreview window(*this, parent);
    // Runs the preview window modally until it closes.
    window.exec();
}

} // namespace zol::reports
