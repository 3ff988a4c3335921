/*
 * Turns a text into modules, a string with '1' for each bar module and '0' for each space module,
 * for Code 128 (sets A, B, C and automatic), Code 39, Interleaved 2 of 5, EAN-13, EAN-8 and UPC-A.
 * barcodeModules rejects blank text and picks the encoder. Each encoder keeps only the characters
 * it can encode and, when nothing is left, returns empty with the reason in problem. barcodeText
 * returns that kept text for the legend. TCJVQRBarCode caches the modules of a fixed text in
 * redraw, encodes again for each row when the text comes from a function, and draws in control
 * pixels scaled to the device.
 */
#include "reports/barcode.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>

#include <array>
#include <cmath>
#include <vector>

namespace zol::reports {

namespace {

// ---- Code 128 ---------------------------------------------------------------

// Element widths (bar, space, bar, space, bar, space) of the symbol values
// 0-105; every symbol is 11 modules.
constexpr std::array<const char *, 106> kCode128{
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232"};
constexpr const char *kCode128Stop = "2331112";   // 13 modules
// The start values choose the first code set. Code B and Code C are switch symbols that change the
// set partway through a symbol.
constexpr int kStartA = 103, kStartB = 104, kStartC = 105, kCodeB = 100, kCodeC = 99;

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The characters of code set B (ASCII 32-127).
QString code128BData(const QString &text)
{
    QString data;
    for (QChar c : text)
        if (c.unicode() >= 32 && c.unicode() <= 127) data.append(c);
    return data;
}

// Symbol values of the automatic code set choice: set C for digit pairs
// where it saves symbols, set B otherwise.
std::vector<int> code128AutoValues(const QString &data)
{
    const qsizetype n = data.size();
    const auto digitRun = [&](qsizetype from) {
        qsizetype end = from;
        while (end < n && isDigit(data.at(end))) ++end;
        return end - from;
    };
    std::vector<int> values;
    const qsizetype leading = digitRun(0);
    // Starts in set C when the text begins with at least four digits, or consists only of digits
    // in an even count of two or more. "12" starts in C and "123" starts in B.
    bool setC = leading >= 4 || (leading == n && n >= 2 && n % 2 == 0);
    values.push_back(setC ? kStartC : kStartB);
    for (qsizetype i = 0; i < n;) {
        if (setC) {
            // In set C each symbol holds two digits, and its value is the pair read as a number
            // from 00 to 99.
            if (digitRun(i) >= 2) {
                values.push_back(data.mid(i, 2).toInt());
                i += 2;
                continue;
            }
            // When fewer than two digits are left in the run, the encoder switches back to set B
            // for the next character.
            values.push_back(kCodeB);
            setC = false;
        }
        const qsizetype run = digitRun(i);
        // Switching to set C costs one symbol, so it happens only for runs of six or more digits,
        // or runs of four or more that end the text. "AB1234" gives Start B, 33, 34, Code C, 12,
        // 34.
        if (run >= 6 || (run >= 4 && i + run == n)) {
            // With an odd run, the first digit goes out in set B so the rest pairs up evenly.
            if (run % 2) values.push_back(data.at(i++).unicode() - 32);   // odd run: one digit in set B
            values.push_back(kCodeC);
            setC = true;
            continue;
        }
        // In set B a character's value is its code minus 32.
        values.push_back(data.at(i++).unicode() - 32);
    }
    return values;
}

// Appends elements of the given widths, alternating bar and space.
void appendWidths(QString &modules, const char *widths, bool startWithBar = true)
{
    bool bar = startWithBar;
    // Each width digit gives that many '1' or '0' characters, so widths "213" append two bar
    // modules, one space module and three bar modules.
    for (const char *w = widths; *w; ++w, bar = !bar) modules.append(QString(*w - '0', bar ? u'1' : u'0'));
}

QString digitsOf(const QString &text)
{
    QString digits;
    for (QChar c : text)
        if (c >= u'0' && c <= u'9') digits.append(c);
    return digits;
}

QString code128(TBarCodeTipo tipo, const QString &text, QString *problem)
{
    std::vector<int> values;
    if (tipo == btCode128Auto) {
        const QString data = code128BData(text);
        if (!data.isEmpty()) values = code128AutoValues(data);
    } else if (tipo == btCode128C) {
        const QString digits = digitsOf(text);
        values.push_back(kStartC);
        qsizetype i = 0;
        // Digits are taken two at a time: "12345" gives Start C, 12, 34.
        for (; i + 1 < digits.size(); i += 2) values.push_back(digits.mid(i, 2).toInt());
        if (i < digits.size()) {   // odd last digit: code set B
            values.push_back(kCodeB);
            // The last '5' becomes 53 - 32 = 21 in set B.
            values.push_back(digits.at(i).unicode() - 32);
        }
        // Start C on its own encodes nothing, so a text with no digits gets no symbol.
        if (digits.isEmpty()) values.clear();
    } else {
        values.push_back(tipo == btCode128A ? kStartA : kStartB);
        for (QChar c : text) {
            const int code = c.unicode();
            // In set A, control codes 0-31 take values 64-95 and characters 32-95 take their code
            // minus 32. Lower case and anything above 95 are dropped.
            if (tipo == btCode128A && code <= 95) values.push_back(code < 32 ? code + 64 : code - 32);
            else if (tipo == btCode128B && code >= 32 && code <= 127) values.push_back(code - 32);
        }
        // Only the start symbol is left, so no character of the text belongs to the set.
        if (values.size() == 1) values.clear();
    }
    if (values.empty()) {
        if (problem) *problem = QStringLiteral("nenhum caractere do texto pertence ao conjunto do código");
        return {};
    }
    // The check value is the start value plus each later value times its position, modulo 103. For
    // Start B, 'A', 'B' (104, 33, 34): 104 + 33 + 68 = 205, and 205 % 103 = 102.
    int check = values.front();
    for (std::size_t position = 1; position < values.size(); ++position) check += int(position) * values[position];
    values.push_back(check % 103);

    QString modules;
    // Symbol values stay within 0-105 and the check value is below 103, so every value indexes
    // inside the table.
    for (int value : values) appendWidths(modules, kCode128[std::size_t(value)]);
    appendWidths(modules, kCode128Stop);
    return modules;
}

// ---- Code 39 ----------------------------------------------------------------

// Nine elements per character (bar first), '1' = wide.
struct Code39Char {
    char c;
    const char *pattern;
};
constexpr std::array<Code39Char, 44> kCode39{{
    {'0', "000110100"}, {'1', "100100001"}, {'2', "001100001"}, {'3', "101100000"}, {'4', "000110001"},
    {'5', "100110000"}, {'6', "001110000"}, {'7', "000100101"}, {'8', "100100100"}, {'9', "001100100"},
    {'A', "100001001"}, {'B', "001001001"}, {'C', "101001000"}, {'D', "000011001"}, {'E', "100011000"},
    {'F', "001011000"}, {'G', "000001101"}, {'H', "100001100"}, {'I', "001001100"}, {'J', "000011100"},
    {'K', "100000011"}, {'L', "001000011"}, {'M', "101000010"}, {'N', "000010011"}, {'O', "100010010"},
    {'P', "001010010"}, {'Q', "000000111"}, {'R', "100000110"}, {'S', "001000110"}, {'T', "000010110"},
    {'U', "110000001"}, {'V', "011000001"}, {'W', "111000000"}, {'X', "010010001"}, {'Y', "110010000"},
    {'Z', "011010000"}, {'-', "010000101"}, {'.', "110000100"}, {' ', "011000100"}, {'*', "010010100"},
    {'$', "010101000"}, {'/', "010100010"}, {'+', "010001010"}, {'%', "000101010"},
}};
// A wide element is three modules and a narrow one is one module; Code 39 and Interleaved 2 of 5
// both use this.
constexpr int kWide = 3;

const char *code39Pattern(QChar c)
{
    // Linear search of the table; returns null for characters Code 39 cannot encode.
    for (const Code39Char &entry : kCode39)
        if (c == QLatin1Char(entry.c)) return entry.pattern;
    return nullptr;
}

// Elements of a narrow/wide pattern, alternating bar and space.
void appendNarrowWide(QString &modules, const char *pattern, bool startWithBar = true)
{
    bool bar = startWithBar;
    for (const char *p = pattern; *p; ++p, bar = !bar) modules.append(QString(*p == '1' ? kWide : 1, bar ? u'1' : u'0'));
}

QString code39Data(const QString &text)
{
    QString data;
    // The text is upper-cased first, so "abc" encodes as "ABC". '*' is dropped because it frames
    // the symbol.
    for (QChar c : text.toUpper())
        if (c != u'*' && code39Pattern(c)) data.append(c);
    return data;
}

QString code39(const QString &text, QString *problem)
{
    const QString data = code39Data(text);
    if (data.isEmpty()) {
        if (problem) *problem = QStringLiteral("nenhum caractere do texto pertence ao Code 39");
        return {};
    }
    QString modules;
    // "ABC" is drawn as "*ABC*".
    const QString framed = u'*' + data + u'*';
    for (qsizetype i = 0; i < framed.size(); ++i) {
        if (i > 0) modules.append(u'0');   // narrow gap between characters
        // The pattern is never null here, because code39Data kept only characters found in the
        // table and '*' is in it as well.
        appendNarrowWide(modules, code39Pattern(framed.at(i)));
    }
    return modules;
}

// ---- Interleaved 2 of 5 -------------------------------------------------------

constexpr std::array<const char *, 10> k2of5{"00110", "10001", "01001", "11000", "00101",
                                             "10100", "01100", "00011", "10010", "01010"};

QString interleaved2of5Data(const QString &text)
{
    QString digits = digitsOf(text);
    // Digits are encoded in pairs, so an odd count gets a leading zero: "123" becomes "0123".
    if (digits.size() % 2) digits.prepend(u'0');
    return digits;
}

QString interleaved2of5(const QString &text, QString *problem)
{
    const QString digits = interleaved2of5Data(text);
    if (digits.isEmpty()) {
        if (problem) *problem = QStringLiteral("o texto não tem dígitos");
        return {};
    }
    QString modules = QStringLiteral("1010");   // start: narrow bar, space, bar, space
    for (qsizetype i = 0; i < digits.size(); i += 2) {
        // The first digit of each pair sets the widths of five bars and the second sets the five
        // spaces between them, interleaved element by element.
        const char *bars = k2of5[std::size_t(digits.at(i).unicode() - '0')];
        const char *spaces = k2of5[std::size_t(digits.at(i + 1).unicode() - '0')];
        for (int e = 0; e < 5; ++e) {
            modules.append(QString(bars[e] == '1' ? kWide : 1, u'1'));
            modules.append(QString(spaces[e] == '1' ? kWide : 1, u'0'));
        }
    }
    modules.append(QString(kWide, u'1') + QStringLiteral("01"));   // stop: wide bar, space, bar
    return modules;
}

// ---- EAN / UPC ----------------------------------------------------------------

constexpr std::array<const char *, 10> kEanL{"0001101", "0011001", "0010011", "0111101", "0100011",
                                             "0110001", "0101111", "0111011", "0110111", "0001011"};
constexpr std::array<const char *, 10> kEanG{"0100111", "0110011", "0011011", "0100001", "0011101",
                                             "0111001", "0000101", "0010001", "0001001", "0010111"};
constexpr std::array<const char *, 10> kEanR{"1110010", "1100110", "1101100", "1000010", "1011100",
                                             "1001110", "1010000", "1000100", "1001000", "1110100"};
// Parity of digits 2-7 of an EAN-13 by its first digit ('G' = even set).
constexpr std::array<const char *, 10> kEan13Parity{"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                                    "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};

int symbolLength(TBarCodeTipo tipo)
{
    // The digit count including the check digit. UPC-A is the only other type that reaches here
    // and gets 12.
    return tipo == btCodeEAN13 ? 13 : tipo == btCodeEAN8 ? 8 : 12;
}

// The digits with their check digit, or empty (and why) when the text has
// not the digits the symbol needs.
QString eanData(TBarCodeTipo tipo, const QString &text, QString *problem)
{
    const QString digits = digitsOf(text);
    const int length = symbolLength(tipo);
    // When the text is one digit short, the check digit is computed and appended, so for EAN-8
    // "1234567" becomes "12345670".
    if (digits.size() == length - 1) return digits + QString::number(eanCheckDigit(digits));
    if (digits.size() == length) {
        // A full-length text is kept only if its last digit matches the computed check digit.
        if (eanCheckDigit(digits.left(length - 1)) == digits.back().unicode() - '0') return digits;
        if (problem) *problem = QStringLiteral("dígito verificador errado");
        return {};
    }
    // Any other digit count is rejected, and the message states how many digits are expected.
    if (problem)
        *problem = QStringLiteral("são precisos %1 dígitos (ou %2 com o verificador)").arg(length - 1).arg(length);
    return {};
}

QString ean(TBarCodeTipo tipo, const QString &text, QString *problem)
{
    QString digits = eanData(tipo, text, problem);
    if (digits.isEmpty()) return {};
    // The lambda reads digits by reference, so it sees the leading 0 that UPC-A prepends below.
    const auto digit = [&](int i) { return std::size_t(digits.at(i).unicode() - '0'); };
    QString modules = QStringLiteral("101");
    if (tipo == btCodeEAN8) {
        // EAN-8 is four left digits in set L, the centre guard and four right digits in set R: 67
        // modules including the guards.
        for (int i = 0; i < 4; ++i) modules.append(QLatin1String(kEanL[digit(i)]));
        modules.append(QStringLiteral("01010"));
        for (int i = 4; i < 8; ++i) modules.append(QLatin1String(kEanR[digit(i)]));
    } else {
        if (tipo == btCodeUPCA) digits.prepend(u'0');   // UPC-A is EAN-13 with a leading 0
        // The first EAN-13 digit has no bars of its own; it is carried by which of the next six
        // digits use set G. For UPC-A the prepended 0 selects L for all six. With the guards, the
        // symbol is 95 modules.
        const char *parity = kEan13Parity[digit(0)];
        for (int i = 1; i < 7; ++i)
            modules.append(QLatin1String(parity[i - 1] == 'G' ? kEanG[digit(i)] : kEanL[digit(i)]));
        modules.append(QStringLiteral("01010"));
        for (int i = 7; i < 13; ++i) modules.append(QLatin1String(kEanR[digit(i)]));
    }
    modules.append(QStringLiteral("101"));
    return modules;
}

} // namespace

int eanCheckDigit(const QString &digits)
{
    int sum = 0;
    int weight = 3;
    // Weights run 3, 1, 3, ... starting from the rightmost digit. "1234567" sums 21+6+15+4+9+2+3 =
    // 60, which gives (10 - 0) % 10 = 0.
    for (qsizetype i = digits.size() - 1; i >= 0; --i, weight = 4 - weight) sum += weight * (digits.at(i).unicode() - '0');
    return (10 - sum % 10) % 10;
}

QString barcodeModules(TBarCodeTipo tipo, const QString &text, QString *problem)
{
    // Cleared first, so a reason left from an earlier call does not survive a successful one.
    if (problem) problem->clear();
    // Text made only of spaces is rejected before any encoder runs.
    if (text.trimmed().isEmpty()) {
        if (problem) *problem = QStringLiteral("texto vazio");
        return {};
    }
    switch (tipo) {
    case btCode128A:
    case btCode128B:
    case btCode128C:
    case btCode128Auto: return code128(tipo, text, problem);
    case btCode39: return code39(text, problem);
    case btCode2e5I: return interleaved2of5(text, problem);
    case btCodeEAN13:
    case btCodeEAN8:
    case btCodeUPCA: return ean(tipo, text, problem);
    }
    // Reached only for a type value outside the listed cases.
    return {};
}

QString barcodeText(TBarCodeTipo tipo, const QString &text)
{
    // Text that cannot be encoded gives no legend; otherwise the legend is the text the encoder
    // actually kept.
    if (barcodeModules(tipo, text).isEmpty()) return {};
    switch (tipo) {
    case btCode128A: {
        QString data;
        for (QChar c : text)
            if (c.unicode() <= 95) data.append(c);
        return data;
    }
    case btCode128B:
    case btCode128Auto: return code128BData(text);
    // The set C legend shows all digits, including an odd last one encoded in set B.
    case btCode128C: return digitsOf(text);
    case btCode39: return code39Data(text);
    case btCode2e5I: return interleaved2of5Data(text);
    case btCodeEAN13:
    case btCodeEAN8:
    // The legend includes the check digit, computed when the text lacked it. UPC-A shows 12
    // digits, without the prepended 0.
    case btCodeUPCA: return eanData(tipo, text, nullptr);
    }
    return {};
}

// ---- the control ----------------------------------------------------------------

TCJVQRBarCode::TCJVQRBarCode(const QPointF &topLeftMm)
    : TCJVQRBarCode(QRectF(topLeftMm, QSizeF(kDefaultWidth * kMmPerPixel, kDefaultHeight * kMmPerPixel)))
{
}

TCJVQRBarCode::TCJVQRBarCode(const QRectF &rectMm) : Element(rectMm), legendaFont_(defaultReportFont())
{
    // Encodes the initial fixed text with the initial type.
    redraw();
}

TCJVQRBarCode &TCJVQRBarCode::setTexto(const QString &text)
{
    fixedText_ = text;
    // Setting a string drops any text function, so paint goes back to using the cached modules.
    textFn_ = {};
    redraw();
    return *this;
}

TCJVQRBarCode &TCJVQRBarCode::setTexto(TextFn text)
{
    // No redraw is needed, because with a function paint encodes each row's text itself and does
    // not read modules_.
    textFn_ = std::move(text);
    return *this;
}

// Changing the type encodes the fixed text again so the cache matches the new type.
TCJVQRBarCode &TCJVQRBarCode::setTipo(TBarCodeTipo tipo) { tipo_ = tipo; redraw(); return *this; }
TCJVQRBarCode &TCJVQRBarCode::setEsquerda(int x) { esquerda_ = x; return *this; }
TCJVQRBarCode &TCJVQRBarCode::setSuperior(int y) { superior_ = y; return *this; }
TCJVQRBarCode &TCJVQRBarCode::setAltura(int y) { altura_ = y; return *this; }
TCJVQRBarCode &TCJVQRBarCode::setLegenda(bool on) { legenda_ = on; return *this; }
TCJVQRBarCode &TCJVQRBarCode::setLegendaFont(const QFont &font) { legendaFont_ = font; return *this; }
TCJVQRBarCode &TCJVQRBarCode::setLegendaPos(int x) { legendaPos_ = x; return *this; }
TCJVQRBarCode &TCJVQRBarCode::setPenWidth(int pixels) { penWidth_ = std::max(1, pixels); return *this; }
// Zero or a negative value turns the width limit off.
TCJVQRBarCode &TCJVQRBarCode::setLarguraMaxima(int pixels) { larguraMaxima_ = std::max(0, pixels); return *this; }

double TCJVQRBarCode::moduleWidth(qsizetype modules) const
{
    // When the bars at full pen width exceed the limit, modules shrink to a fraction of a pixel.
    // 95 modules at pen 2 need 190, so with a limit of 150 each module is 150 / 95, about 1.58.
    if (larguraMaxima_ > 0 && modules * penWidth_ > larguraMaxima_) return double(larguraMaxima_) / double(modules);
    return penWidth_;
}

void TCJVQRBarCode::redraw()
{
    modules_ = barcodeModules(tipo_, fixedText_);
}

int TCJVQRBarCode::width() const
{
    // Adds a margin of esquerda_ on both sides: 95 modules at pen 1 with esquerda_ 10 gives 115.
    // It reads the cached modules_, so it reflects the fixed text, not a per-row text function.
    return esquerda_ + int(std::ceil(modules_.size() * moduleWidth(modules_.size()))) + esquerda_;
}

void TCJVQRBarCode::draw(QPainter &painter, const QPointF &origin, double pixel, const QString &text,
                         const QString &modules) const
{
    // All sizes are control pixels multiplied by pixel, the device size of one control pixel.
    const double module = moduleWidth(modules.size()) * pixel;
    const double top = origin.y() + superior_ * pixel;
    // Bars run from superior_ down to altura_.
    const double height = (altura_ - superior_) * pixel;
    const double left = origin.x() + esquerda_ * pixel;
    if (modules.isEmpty()) return;
    // The white fill covers only the bars, not the margins or the legend.
    painter.fillRect(QRectF(left, top, modules.size() * module, height), Qt::white);
    // runs of bar modules as one rectangle each: no seams between modules
    for (qsizetype i = 0; i < modules.size();) {
        qsizetype j = i;
        while (j < modules.size() && modules.at(j) == modules.at(i)) ++j;
        // Only bar runs are painted; space runs stay on the white fill.
        if (modules.at(i) == u'1') painter.fillRect(QRectF(left + i * module, top, (j - i) * module, height), Qt::black);
        i = j;
    }
    if (legenda_) {
        QFont font(legendaFont_, painter.device());
        painter.setFont(font);
        painter.setPen(Qt::black);
        const QFontMetricsF metrics(font, painter.device());
        // The baseline sits one ascent below altura_, so the legend's top meets the bars' bottom.
        // barcodeText encodes the text again and yields empty text when it cannot be encoded.
        painter.drawText(QPointF(origin.x() + legendaPos_ * pixel, origin.y() + altura_ * pixel + metrics.ascent()),
                         barcodeText(tipo_, text));
    }
}

void TCJVQRBarCode::paint(Canvas &canvas, const PrintContext &ctx, const QRectF &rectMm) const
{
    const QString text = textFn_ ? textFn_(ctx) : fixedText_;
    // A text function is encoded again for each row; a fixed text reuses the modules cached by
    // redraw.
    const QString modules = textFn_ ? barcodeModules(tipo_, text) : modules_;
    QPainter *painter = canvas.painter();
    // save and restore keep the font and pen set in draw from carrying over to later elements.
    painter->save();
    // kMmPerPixel converted to device pixels gives the scale of one control pixel.
    draw(*painter, canvas.toPx(rectMm.topLeft()), canvas.toPx(kMmPerPixel), text, modules);
    painter->restore();
}

} // namespace zol::reports
