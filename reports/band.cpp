/*
 * Holds its elements and lays them out row by row: heightFor measures the band for the current
 * row, and paint draws it at the height it is given, which stretching elements then fill down to
 * the bottom.
 */
#include "reports/band.h"

#include <QtGui/QPainter>

namespace zol::reports {

Band::Band(BandKind kind, double heightMm) : kind_(kind), height_(heightMm) {}

Band::~Band() = default;

Text &Band::addText(const QRectF &rectMm, const QString &text)
{
    // The text is captured by value, so every row prints the same string.
    return add(std::make_unique<Text>(rectMm, [text](const PrintContext &) { return text; }));
}

Text &Band::addText(const QRectF &rectMm, TextFn text)
{
    return add(std::make_unique<Text>(rectMm, std::move(text)));
}

Text &Band::addField(const QRectF &rectMm, const QString &field)
{
    // The field is read from the context at print time, so each row shows its own value.
    return add(std::make_unique<Text>(rectMm, [field](const PrintContext &ctx) { return ctx.text(field); }));
}

Line &Band::addLine(const QPointF &fromMm, const QPointF &toMm, double widthMm)
{
    return add(std::make_unique<Line>(fromMm, toMm, widthMm));
}

Box &Band::addBox(const QRectF &rectMm, double borderMm)
{
    return add(std::make_unique<Box>(rectMm, borderMm));
}

Image &Band::addImage(const QRectF &rectMm, const QImage &image)
{
    return add(std::make_unique<Image>(rectMm, image));
}

double Band::heightFor(const Canvas &canvas, const PrintContext &ctx) const
{
    // Stretching elements take the final height instead of setting it. A 5 mm band with an element
    // at 2 mm that needs 6 mm gives 8 mm.
    double height = height_;
    for (const auto &element : elements_) {
        if (element->stretchesWithBand() || !element->printsFor(ctx)) continue;
        height = std::max(height, element->rect().top() + element->neededHeight(canvas, ctx));
    }
    return height;
}

void Band::paint(Canvas &canvas, const PrintContext &ctx, double widthMm, double heightMm, bool alternateRow) const
{
    // The alternate colour is used only when valid; otherwise the background is used, and nothing
    // is filled when that is invalid too.
    const QColor fill = alternateRow && alternate_.isValid() ? alternate_ : background_;
    if (fill.isValid()) canvas.painter()->fillRect(canvas.toPx(QRectF(0, 0, widthMm, heightMm)), fill);
    for (const auto &element : elements_) {
        if (!element->printsFor(ctx)) continue;
        QRectF rect = element->rect();
        // Stretching elements reach the bottom of the band.
        if (element->stretchesWithBand()) rect.setBottom(heightMm);
        else rect.setHeight(element->neededHeight(canvas, ctx));
        element->paint(canvas, ctx, rect);
    }
}

} // namespace zol::reports
