#pragma once
// The things a band draws: text, lines, boxes, images, and any element of
// one's own (the barcode control, pictures) through the Element interface.
//
// Positions and sizes are millimetres from the band's top-left corner; font
// sizes are points.

#include "reports/print_context.h"

#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QImage>

class QPainter;
class QPaintDevice;

namespace zol::reports {

// Maps a band's millimetres onto the page being drawn. During the layout
// pass there is no painter: elements only measure.
class Canvas {
public:
    Canvas(QPaintDevice *device, QPainter *painter, double pxPerMm, QPointF bandOriginMm);

    QPaintDevice *device() const { return device_; }
    QPainter *painter() const { return painter_; }   // null in the layout pass
    double pxPerMm() const { return pxPerMm_; }

    double toPx(double mm) const { return mm * pxPerMm_; }
    QPointF toPx(const QPointF &mm) const;
    QRectF toPx(const QRectF &mm) const;
    double toMm(double px) const { return px / pxPerMm_; }

    // The font with its size resolved for this device.
    QFont deviceFont(const QFont &font) const;

private:
    QPaintDevice *device_;
    QPainter *painter_;
    double pxPerMm_;
    QPointF origin_;
};

class Element {
public:
    explicit Element(const QRectF &rectMm);
    virtual ~Element();
    Element(const Element &) = delete;
    Element &operator=(const Element &) = delete;

    const QRectF &rect() const { return rect_; }

    // The height (mm) the element needs for the current row. A band is as
    // tall as the lowest bottom of its elements, so an element that grows
    // (text that wraps) makes its band grow. Default: its own height.
    virtual double neededHeight(const Canvas &canvas, const PrintContext &ctx) const;
    // Draws into rectMm: the element's rectangle, taller when it stretches
    // with its band. Only called with a painter.
    virtual void paint(Canvas &canvas, const PrintContext &ctx, const QRectF &rectMm) const = 0;

    // Reach down to the bottom of the band however tall it grows (column
    // rules beside a wrapping text).
    void setStretchWithBand(bool on = true) { stretchWithBand_ = on; }
    bool stretchesWithBand() const { return stretchWithBand_; }

    void setPrintIf(ConditionFn condition) { printIf_ = std::move(condition); }
    bool printsFor(const PrintContext &ctx) const { return !printIf_ || printIf_(ctx); }

private:
    QRectF rect_;
    bool stretchWithBand_ = false;
    ConditionFn printIf_;
};

// The font reports use unless an element says otherwise.
QFont defaultReportFont();

// Text: literal, a field of the current row, or computed.
// Without word wrap every "\n" starts a line. With clipping (the default)
// the text keeps inside its rectangle: lines that do not fit below are left
// out, and a line too wide is cut. Grow makes the text (and its band) as
// tall as its lines need.
class Text : public Element {
public:
    Text(const QRectF &rectMm, TextFn text);

    Text &setFont(const QFont &font);
    Text &setFamily(const QString &family);
    Text &setSize(double points);
    Text &setBold(bool on = true);
    Text &setItalic(bool on = true);
    Text &setAlignment(Qt::Alignment alignment);   // default left, top
    Text &setWordWrap(bool on = true);
    Text &setClip(bool on = true);
    Text &setGrow(bool on = true);
    Text &setColor(const QColor &color);

    const QFont &font() const { return font_; }
    QString textFor(const PrintContext &ctx) const { return text_(ctx); }

    double neededHeight(const Canvas &canvas, const PrintContext &ctx) const override;
    void paint(Canvas &canvas, const PrintContext &ctx, const QRectF &rectMm) const override;

private:
    QStringList lines(const Canvas &canvas, const QFont &deviceFont, const QString &text, double widthPx) const;

    TextFn text_;
    QFont font_;
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap_ = false;
    bool clip_ = true;
    bool grow_ = false;
    QColor color_ = Qt::black;
};

// A straight line between two points of the band.
class Line : public Element {
public:
    Line(const QPointF &fromMm, const QPointF &toMm, double widthMm = 0.2);
    Line &setColor(const QColor &color);
    Line &setDashed(bool on = true);
    void paint(Canvas &canvas, const PrintContext &ctx, const QRectF &rectMm) const override;

private:
    QPointF from_;
    QPointF to_;
    double width_;
    QColor color_ = Qt::black;
    bool dashed_ = false;
};

// A rectangle: border, fill, or both. A fill that depends on the row gives
// the filled squares of check lists.
class Box : public Element {
public:
    explicit Box(const QRectF &rectMm, double borderMm = 0.2);
    Box &setBorder(double widthMm, const QColor &color = Qt::black);   // 0: none
    Box &setFill(const QColor &color);
    Box &setFill(std::function<QColor(const PrintContext &)> fill);
    void paint(Canvas &canvas, const PrintContext &ctx, const QRectF &rectMm) const override;

private:
    double border_;
    QColor borderColor_ = Qt::black;
    std::function<QColor(const PrintContext &)> fill_;
};

// A picture scaled into its rectangle (keeping its proportions unless told
// otherwise); a null image draws nothing.
class Image : public Element {
public:
    Image(const QRectF &rectMm, const QImage &image);
    Image &setKeepAspectRatio(bool on);
    Image &setImage(const QImage &image);
    void paint(Canvas &canvas, const PrintContext &ctx, const QRectF &rectMm) const override;

private:
    QImage image_;
    bool keepAspect_ = true;
};

} // namespace zol::reports
