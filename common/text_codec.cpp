/*
 * Maps Windows-1252 bytes to text and back one unit at a time, using a 32-entry table for 0x80 to
 * 0x9F; every other byte maps to the code point of the same value. fromStrictUtf8 decodes with Qt
 * and reports any error.
 */
#include "common/text_codec.h"

#include <QtCore/QStringDecoder>

namespace zol {

namespace {

// 0x80..0x9F; 0 marks the five codes that Windows-1252 leaves undefined
// (they are passed through as the C1 control with the same value).
constexpr char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

} // namespace

QString fromWindows1252(const char *data, qsizetype size)
{
    // One QChar is made per byte, and the loop writes each of them.
    QString out(size, Qt::Uninitialized);
    QChar *dst = out.data();
    for (qsizetype i = 0; i < size; ++i) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        if (c >= 0x80 && c < 0xA0 && kHigh[c - 0x80] != 0)
            dst[i] = QChar(kHigh[c - 0x80]);
        else
            dst[i] = QChar(char16_t(c));
    }
    return out;
}

QByteArray toWindows1252(QStringView text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    char *dst = out.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        char c = '?';
        // ASCII and 0xA0 to 0xFF map back to the same byte.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            c = char(u);
        } else {
            for (int k = 0; k < 32; ++k) {
                // A zero entry matches the control of its own value, so undefined bytes survive a
                // round trip. A surrogate pair gives two '?'.
                if (kHigh[k] == u || (kHigh[k] == 0 && u == 0x80 + k)) {
                    c = char(0x80 + k);
                    break;
                }
            }
        }
        dst[i] = c;
    }
    return out;
}

std::optional<QString> fromStrictUtf8(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // hasError covers every invalid sequence met in this single decode.
    if (utf8.hasError()) return std::nullopt;
    return text;
}

} // namespace zol
