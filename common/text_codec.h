#pragma once
// Windows-1252, the character set of the store databases' text columns
// declared without a character set and of files exchanged with older tools.

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace zol {

QString fromWindows1252(const char *data, qsizetype size);
inline QString fromWindows1252(const QByteArray &bytes) { return fromWindows1252(bytes.constData(), bytes.size()); }
// Characters that Windows-1252 cannot hold become '?'.
QByteArray toWindows1252(QStringView text);

} // namespace zol
