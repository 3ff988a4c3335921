#pragma once
// Windows-1252, the character set of the store databases' text columns
// declared without a character set and of files exchanged with older tools.

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>

namespace zol {

QString fromWindows1252(const char *data, qsizetype size);
inline QString fromWindows1252(const QByteArray &bytes) { return fromWindows1252(bytes.constData(), bytes.size()); }
// Characters that Windows-1252 cannot hold become '?'.
QByteArray toWindows1252(QStringView text);

// The text of bytes that are valid UTF-8; nullopt when any byte sequence is
// not (never a replacement character in place of what was meant).
std::optional<QString> fromStrictUtf8(const QByteArray &bytes);

} // namespace zol
