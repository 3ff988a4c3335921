#pragma once
// The scratch store databases of the benchmarks: an embedded file in dialect 1
// with the store schema, made anew by each benchmark's --fill.

#include "data/database.h"
#include "data/schema.h"

#include <QtCore/QFile>
#include <QtCore/QString>

namespace zol::bench {

inline data::ConnectionSettings storeSettings(const QString &path)
{
    data::ConnectionSettings s;
    s.database = path;
    s.user = QStringLiteral("SYSDBA");
    s.dialect = 1;
    return s;
}

// Removes the file and creates it again with the store schema.
inline void createStore(const QString &path)
{
    QFile::remove(path);
    const data::ConnectionSettings s = storeSettings(path);
    data::Database::createFirebirdDatabase(s, QStringLiteral("WIN1252"), 8192, false);
    data::Database db(s);
    data::applySchema(db, data::SchemaKind::Store);
}

// The plate of the i-th generated vehicle, different for each i up to 175,760.
inline QString plateOf(int i)
{
    return QStringLiteral("%1%2%3%4")
        .arg(QChar(u'A' + i % 26))
        .arg(QChar(u'A' + (i / 26) % 26))
        .arg(QChar(u'A' + (i / 676) % 26))
        .arg(i % 10000, 4, 10, QLatin1Char('0'));
}

} // namespace zol::bench
