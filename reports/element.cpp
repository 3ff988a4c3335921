/*
 * Maps band millimetres to device pixels and draws the basic report elements. Canvas adds the band
 * origin before scaling, so each element works in millimetres relative to its band; in the layout
 * pass its painter is null and only neededHeight is called. Text uses the same lines() routine to
 * measure and to paint, so a grown band is exactly as tall as the lines drawn. Line, Box and Image
 * draw into the rectangle the band passes in, which is taller than their own when they stretch.
 */
#include "reports/element.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QPen>
#include <QtGui/QTextLayout>
#include <QtGui/QTextOption>

#include <cmath>

namespace zol::reports {

// ---- Canvas -----------------------------------------------------------------

Canvas::Canvas(QPaintDevice *device, QPainter *painter, double pxPerMm, QPointF bandOriginMm)
    : device_(device), painter_(painter), pxPerMm_(pxPerMm), origin_(bandOriginMm)
{
}

QPointF Canvas::toPx(const QPointF &mm) const
{
    // The band origin is added in millimetres before scaling: at 4 px/mm with origin (10, 50),
    // point (5, 2) maps to (60, 208).
    return (mm + origin_) * pxPerMm_;
}

QRectF Canvas::toPx(const QRectF &mm) const
{
    // Only the corner takes the origin; the size is just scaled.
    return QRectF(toPx(mm.topLeft()), mm.size() * pxPerMm_);
}

QFont Canvas::deviceFont(const QFont &font) const
{
    // Resolves point sizes against this device's resolution, so text measured here matches what is
    // drawn on the same device.
    return QFont(font, device_);
}

// ---- Element ----------------------------------------------------------------

Element::Element(const QRectF &rectMm) : rect_(rectMm) {}

Element::~Element() = default;

double Element::neededHeight(const Canvas &, const PrintContext &) const
{
    // Fixed-size elements need exactly their rectangle.
    return rect_.height();
}

QFont defaultReportFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(9);
    return font;
}

// ---- Text -------------------------------------------------------------------

Text::Text(const QRectF &rectMm, TextFn text) : Element(rectMm), text_(std::move(text)), font_(defaultReportFont()) {}

Text &Text::setFont(const QFont &font) { font_ = font; return *this; }
Text &Text::setFamily(const QString &family) { font_.setFamily(family); return *this; }
Text &Text::setSize(double points) { font_.setPointSizeF(points); return *this; }
Text &Text::setBold(bool on) { font_.setBold(on); return *this; }
Text &Text::setItalic(bool on) { font_.setItalic(on); return *this; }
Text &Text::setAlignment(Qt::Alignment alignment) { alignment_ = alignment; return *this; }
Text &Text::setWordWrap(bool on) { wordWrap_ = on; return *this; }
Text &Text::setClip(bool on) { clip_ = on; return *this; }
Text &Text::setGrow(bool on) { grow_ = on; return *this; }
Text &Text::setColor(const QColor &color) { color_ = color; return *this; }

QStringList Text::lines(const Canvas &canvas, const QFont &deviceFont, const QString &text, double widthPx) const
{
    QStringList result;
    // Splits on \n and drops a trailing \r, so \r\n line ends leave no stray character.
    const QStringList paragraphs = text.split(u'\n');
    for (const QString &raw : paragraphs) {
        QString paragraph = raw;
        if (paragraph.endsWith(u'\r')) paragraph.chop(1);
        // Without wrap each paragraph is one line, however wide. Empty paragraphs stay as blank
        // lines so the gap they make survives.
        if (!wordWrap_ || paragraph.isEmpty()) {
            result << paragraph;
            continue;
        }
        QTextLayout layout(paragraph, deviceFont, canvas.device());
        QTextOption option;
        // Breaks at word boundaries but still breaks inside a word wider than the line, so no
        // wrapped line exceeds widthPx.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(widthPx);
            // Trailing spaces kept at a break are trimmed, so right and centred alignment measure
            // only visible text.
            QString piece = paragraph.mid(line.textStart(), line.textLength());
            while (!piece.isEmpty() && piece.back().isSpace()) piece.chop(1);
            result << piece;
        }
        layout.endLayout();
    }
    return result;
}

double Text::neededHeight(const Canvas &canvas, const PrintContext &ctx) const
{
    // Without grow the rectangle height is kept even when lines overflow or are clipped.
    if (!grow_) return rect().height();
    const QFont font = canvas.deviceFont(font_);
    const QFontMetricsF metrics(font, canvas.device());
    const int count = int(lines(canvas, font, text_(ctx), canvas.toPx(rect().width())).size());
    // Never shorter than the rectangle: 3 lines at 40 px spacing and 4 px/mm need 30 mm, so a 10
    // mm text asks for 30 mm.
    return std::max(rect().height(), canvas.toMm(count * metrics.lineSpacing()));
}

namespace {

// The longest start of the text that fits the width.
QString fitWidth(const QString &text, const QFontMetricsF &metrics, double widthPx)
{
    // Whole text fits: no search needed.
    if (metrics.horizontalAdvance(text) <= widthPx) return text;
    qsizetype low = 0, high = text.size();
    while (low < high) {
        // Binary search on length. Rounding mid up makes low = mid always advance, so the loop
        // ends; low ends at the longest prefix that fits.
        const qsizetype mid = (low + high + 1) / 2;
        if (metrics.horizontalAdvance(text.left(mid)) <= widthPx) low = mid;
        else high = mid - 1;
    }
    return text.left(low);
}

} // namespace

void Text::paint(Canvas &canvas, const PrintContext &ctx, const QRectF &rectMm) const
{
    const QString text = text_(ctx);
    // An empty text draws nothing.
    if (text.isEmpty()) return;
    const QFont font = canvas.deviceFont(font_);
    const QFontMetricsF metrics(font, canvas.device());
    const QRectF area = canvas.toPx(rectMm);
    QStringList all = lines(canvas, font, text, area.width());

    const double spacing = metrics.lineSpacing();
    if (clip_) {
        // A growing text keeps all its lines, since its band grows to hold them; only the width is
        // clipped.
        if (!grow_) {
            // whole lines only (at least the first one)
            const int fit = std::max(1, int(std::floor((area.height() + 0.01 * spacing) / spacing)));
            if (all.size() > fit) all = all.mid(0, fit);
        }
        // Each line is cut to the width, including unwrapped lines.
        for (QString &line : all) line = fitWidth(line, metrics, area.width());
    }

    const double blockHeight = all.size() * spacing;
    double y = area.top();
    // Alignment places the whole block; a block taller than the rectangle starts above its top
    // when aligned to the bottom or centre.
    if (alignment_ & Qt::AlignBottom) y = area.bottom() - blockHeight;
    else if (alignment_ & Qt::AlignVCenter) y = area.top() + (area.height() - blockHeight) / 2;

    QPainter *p = canvas.painter();
    p->setFont(font);
    p->setPen(color_);
    for (const QString &line : std::as_const(all)) {
        if (!line.isEmpty()) {
            const double width = metrics.horizontalAdvance(line);
            double x = area.left();
            if (alignment_ & Qt::AlignRight) x = area.right() - width;
            else if (alignment_ & Qt::AlignHCenter) x = area.left() + (area.width() - width) / 2;
            // drawText takes the baseline, so the ascent is added to the line's top.
            p->drawText(QPointF(x, y + metrics.ascent()), line);
        }
        // Blank lines are not drawn but still advance y, keeping paragraph gaps.
        y += spacing;
    }
}

// ---- Line -------------------------------------------------------------------

Line::Line(const QPointF &fromMm, const QPointF &toMm, double widthMm)
    : Element(QRectF(fromMm, toMm).normalized()), from_(fromMm), to_(toMm), width_(widthMm)
{
}

Line &Line::setColor(const QColor &color) { color_ = color; return *this; }
Line &Line::setDashed(bool on) { dashed_ = on; return *this; }

void Line::paint(Canvas &canvas, const PrintContext &, const QRectF &rectMm) const
{
    QPointF from = from_, to = to_;
    // Only the lower endpoint (larger y) moves to the rectangle's bottom, so a vertical rule
    // reaches the bottom of a grown band.
    if (stretchesWithBand()) {
        // the lower end follows the bottom of the (grown) rectangle
        if (from.y() > to.y()) from.setY(rectMm.bottom());
        else to.setY(rectMm.bottom());
    }
    // Widths under one device pixel become 1 px so thin lines still show. Flat caps end the line
    // exactly at its points.
    QPen pen(color_, std::max(canvas.toPx(width_), 1.0));
    pen.setCapStyle(Qt::FlatCap);
    if (dashed_) pen.setStyle(Qt::DashLine);
    QPainter *p = canvas.painter();
    p->setPen(pen);
    p->drawLine(canvas.toPx(from), canvas.toPx(to));
}

// ---- Box --------------------------------------------------------------------

Box::Box(const QRectF &rectMm, double borderMm) : Element(rectMm), border_(borderMm) {}

Box &Box::setBorder(double widthMm, const QColor &color)
{
    border_ = widthMm;
    borderColor_ = color;
    return *this;
}

Box &Box::setFill(const QColor &color)
{
    // A fixed colour is wrapped as a function, so paint treats both overloads alike.
    fill_ = [color](const PrintContext &) { return color; };
    return *this;
}

Box &Box::setFill(std::function<QColor(const PrintContext &)> fill)
{
    fill_ = std::move(fill);
    return *this;
}

void Box::paint(Canvas &canvas, const PrintContext &ctx, const QRectF &rectMm) const
{
    QPainter *p = canvas.painter();
    const QRectF area = canvas.toPx(rectMm);
    if (fill_) {
        const QColor color = fill_(ctx);
        // An invalid colour means no fill for this row.
        if (color.isValid()) p->fillRect(area, color);
    }
    if (border_ > 0) {
        // Same 1 px minimum as Line. Miter joins keep square corners.
        QPen pen(borderColor_, std::max(canvas.toPx(border_), 1.0));
        pen.setJoinStyle(Qt::MiterJoin);
        p->setPen(pen);
        // NoBrush keeps drawRect from painting over the fill just drawn.
        p->setBrush(Qt::NoBrush);
        p->drawRect(area);
    }
}

// ---- Image ------------------------------------------------------------------

Image::Image(const QRectF &rectMm, const QImage &image) : Element(rectMm), image_(image) {}

Image &Image::setKeepAspectRatio(bool on) { keepAspect_ = on; return *this; }
Image &Image::setImage(const QImage &image) { image_ = image; return *this; }

void Image::paint(Canvas &canvas, const PrintContext &, const QRectF &rectMm) const
{
    if (image_.isNull()) return;
    QRectF target = canvas.toPx(rectMm);
    if (keepAspect_) {
        QSizeF size = QSizeF(image_.size());
        // Scales to the largest size that fits and centres it: a 100×50 image in a 40×40 target
        // becomes 40×20, placed 10 down.
        size.scale(target.size(), Qt::KeepAspectRatio);
        target = QRectF(target.topLeft() + QPointF((target.width() - size.width()) / 2, (target.height() - size.height()) / 2),
                        size);
    }
    canvas.painter()->drawImage(target, image_);
}

} // namespace zol::reports
