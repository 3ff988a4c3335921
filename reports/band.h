#pragma once
// A band: a strip across the page, as wide as the space between the
// margins, holding elements. Its kind says when the engine prints it.

#include "reports/element.h"

#include <memory>
#include <type_traits>
#include <vector>

namespace zol::reports {

enum class BandKind {
    Title,          // once, on the first page, below its page header
    PageHeader,     // top of every page
    ColumnHeader,   // every page, below the page header (and the title)
    GroupHeader,    // when a group starts (Report::addGroup)
    Detail,         // once per row
    GroupFooter,    // when a group ends, with its totals
    Summary,        // once, after the last row
    PageFooter,     // bottom of every page
};

class Band {
public:
    Band(BandKind kind, double heightMm);
    ~Band();
    Band(const Band &) = delete;
    Band &operator=(const Band &) = delete;

    BandKind kind() const { return kind_; }
    double height() const { return height_; }
    Band &setHeight(double mm) { height_ = mm; return *this; }

    Band &setBackground(const QColor &color) { background_ = color; return *this; }
    // Detail bands: even rows (2nd, 4th, ...) painted in this colour.
    Band &setAlternateBackground(const QColor &color) { alternate_ = color; return *this; }
    // Prints the band only when the condition holds for the current row.
    Band &setPrintIf(ConditionFn condition) { printIf_ = std::move(condition); return *this; }
    // Page header: also on the first page (default yes).
    Band &setPrintOnFirstPage(bool on) { onFirstPage_ = on; return *this; }
    // Page footer: also on the last page (default yes).
    Band &setPrintOnLastPage(bool on) { onLastPage_ = on; return *this; }

    bool printOnFirstPage() const { return onFirstPage_; }
    bool printOnLastPage() const { return onLastPage_; }
    bool printsFor(const PrintContext &ctx) const { return !printIf_ || printIf_(ctx); }

    Text &addText(const QRectF &rectMm, const QString &text);
    Text &addText(const QRectF &rectMm, TextFn text);
    // The field's text of the current row.
    Text &addField(const QRectF &rectMm, const QString &field);
    Line &addLine(const QPointF &fromMm, const QPointF &toMm, double widthMm = 0.2);
    Box &addBox(const QRectF &rectMm, double borderMm = 0.2);
    Image &addImage(const QRectF &rectMm, const QImage &image);

    // Any element, such as a barcode; the band owns it.
    template <typename T>
    T &add(std::unique_ptr<T> element)
    {
        static_assert(std::is_base_of_v<Element, T>);
        T &ref = *element;
        elements_.push_back(std::move(element));
        return ref;
    }

    // The band's height for the current row: its own height, or more when
    // an element needs more.
    double heightFor(const Canvas &canvas, const PrintContext &ctx) const;
    // Draws the band (canvas origin at the band's top-left).
    void paint(Canvas &canvas, const PrintContext &ctx, double widthMm, double heightMm, bool alternateRow) const;

private:
    BandKind kind_;
    double height_;
    QColor background_;
    QColor alternate_;
    ConditionFn printIf_;
    bool onFirstPage_ = true;
    bool onLastPage_ = true;
    std::vector<std::unique_ptr<Element>> elements_;
};

} // namespace zol::reports
