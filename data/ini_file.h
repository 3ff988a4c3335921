#pragma once
// A plain INI reader with the rules of the Windows profile functions:
// "[Section]" headers, "key=value" lines, section and key names compared
// case-insensitively, blanks around names and values dropped, ';' and '#'
// lines ignored. Values are taken literally (backslashes in Windows paths
// stay). The file may be UTF-8 or Windows-1252.

#include <QtCore/QHash>
#include <QtCore/QString>

namespace zol::data {

class IniFile {
public:
    // Reads the file; returns false (and keeps nothing) when it cannot be read.
    bool load(const QString &path);
    void parse(const QByteArray &content);

    bool contains(const QString &section, const QString &key) const;
    QString value(const QString &section, const QString &key, const QString &defaultValue = {}) const;

private:
    QHash<QString, QString> values_;   // "SECTION\nKEY" → value
};

} // namespace zol::data
