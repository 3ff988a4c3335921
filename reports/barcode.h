#pragma once
// TCJVQRBarCode: the barcode control of the printouts. A band element whose
// picture is drawn from its properties in picture pixels (one pixel is
// 1/96 inch on paper, so a control looks the same on screen and printed):
// bars from x = Esquerda, between y = Superior and y = Altura, each module
// Pen pixels wide, and the text under the bars when Legenda is on.
//
//   auto &bar = band.add(std::make_unique<TCJVQRBarCode>(QPointF(120, 2)));
//   bar.setTipo(btCode128C).setEsquerda(0).setSuperior(0).setAltura(70);
//   bar.setTexto([](const PrintContext &ctx) { return ctx.text("TNF_ID_KEY_ACESSO").trimmed(); });
//
// Symbologies: Code 128 with code set A, B or C, Code 39, EAN-13,
// Interleaved 2 of 5, EAN-8 and UPC-A (barcodeModules below says how each
// text is read).

#include "reports/element.h"

namespace zol::reports {

enum TBarCodeTipo {
    btCode128A,
    btCode128B,
    btCode128C,
    btCode39,
    btCodeEAN13,
    btCode2e5I,
    btCodeEAN8,
    btCodeUPCA,
    btCode128Auto,
};

// The modules of a symbol, one character each: '1' bar, '0' space. Empty
// when the text gives nothing to draw; `problem` (optional) then says why.
//   Code 128 A/B: one symbol per character of the code set (ASCII 0-95 for
//     A, 32-127 for B); other characters are left out.
//   Code 128 C: the digits of the text two by two; an odd last digit is
//     written in code set B after a "Code B" symbol.
//   Code 128 (automatic): every character of set B (ASCII 32-127), code set
//     C for runs of digits two by two (a run of 4 or more at either end, 6 or
//     more between other characters), set B for the rest: an all-digit NF-e
//     key gives the same symbol as set C, a key whose CNPJ holds letters
//     switches to B for them and back to C.
//   Code 39: letters (upper-cased), digits and - . space $ / + %, between
//     "*" start and stop; wide elements three modules, one narrow space
//     between characters; other characters are left out.
//   EAN-13, EAN-8, UPC-A: the digits of the text, 12, 7 or 11 of them (the
//     check digit is appended) or 13, 8 or 12 with a right check digit.
//   Interleaved 2 of 5: the digits, a leading "0" when their count is odd;
//     wide elements three modules.
QString barcodeModules(TBarCodeTipo tipo, const QString &text, QString *problem = nullptr);

// The data a symbol carries as a reader gives it back (check digits of
// EAN/UPC included): what the legend writes.
QString barcodeText(TBarCodeTipo tipo, const QString &text);

// EAN/UPC check digit of the digits given (weights 3 and 1 from the right).
int eanCheckDigit(const QString &digits);

class TCJVQRBarCode : public Element {
public:
    // A new control: 260 × 75 pixels with its top-left corner at topLeftMm.
    explicit TCJVQRBarCode(const QPointF &topLeftMm = {});
    explicit TCJVQRBarCode(const QRectF &rectMm);

    static constexpr double kMmPerPixel = 25.4 / 96;
    static constexpr int kDefaultWidth = 260;
    static constexpr int kDefaultHeight = 75;

    // Data to encode: a fixed text, or one read from the row being printed.
    TCJVQRBarCode &setTexto(const QString &text);
    TCJVQRBarCode &setTexto(TextFn text);
    TCJVQRBarCode &setTipo(TBarCodeTipo tipo);
    TCJVQRBarCode &setEsquerda(int x);
    TCJVQRBarCode &setSuperior(int y);
    TCJVQRBarCode &setAltura(int y);           // y of the bottom of the bars, not a height
    TCJVQRBarCode &setLegenda(bool on);
    TCJVQRBarCode &setLegendaFont(const QFont &font);
    TCJVQRBarCode &setLegendaPos(int x);
    TCJVQRBarCode &setPenWidth(int pixels);    // module width
    // Widest the bars may be, in pixels (0: no limit): a symbol with more
    // modules than fit at Pen pixels each is drawn with narrower modules.
    TCJVQRBarCode &setLarguraMaxima(int pixels);

    QString texto() const { return fixedText_; }
    TBarCodeTipo tipo() const { return tipo_; }
    int esquerda() const { return esquerda_; }
    int superior() const { return superior_; }
    int altura() const { return altura_; }
    bool legenda() const { return legenda_; }
    const QFont &legendaFont() const { return legendaFont_; }
    int legendaPos() const { return legendaPos_; }
    int penWidth() const { return penWidth_; }
    int larguraMaxima() const { return larguraMaxima_; }
    // Width of one module in pixels for a symbol of `modules` modules.
    double moduleWidth(qsizetype modules) const;

    // The modules of the fixed text (empty when nothing is drawn).
    QString modules() const { return modules_; }
    // The control's width in pixels after drawing the fixed text: x after the
    // last module + Esquerda (Esquerda × 2 when nothing is drawn).
    int width() const;

    void paint(Canvas &canvas, const PrintContext &ctx, const QRectF &rectMm) const override;

private:
    void redraw();
    // Draws the picture with its origin at `origin` (device pixels),
    // `pixel` device pixels per picture pixel.
    void draw(QPainter &painter, const QPointF &origin, double pixel, const QString &text,
              const QString &modules) const;

    TextFn textFn_;
    QString fixedText_ = QStringLiteral("789786260021");
    TBarCodeTipo tipo_ = btCode128A;
    int esquerda_ = 10;
    int superior_ = 10;
    int altura_ = 60;
    bool legenda_ = false;
    QFont legendaFont_;
    int legendaPos_ = 11;
    int penWidth_ = 1;
    int larguraMaxima_ = 0;
    QString modules_;
};

} // namespace zol::reports
