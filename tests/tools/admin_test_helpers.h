#pragma once
// Helpers of the zol-admin tests: scratch files, embedded settings, counts.

#include "data/database.h"
#include "tests/fixtures/test_databases.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QFile>
#include <QtCore/QUuid>
#include <QtCore/QVariantMap>

namespace zol::test {

inline QString scratchPath(const QString &suffix)
{
    return scratchFolder() + QStringLiteral("/adm-") + QUuid::createUuid().toString(QUuid::Id128).left(12) + suffix;
}

inline data::ConnectionSettings embedded(const QString &path)
{
    data::ConnectionSettings s;
    s.database = path;
    s.user = QStringLiteral("SYSDBA");
    s.dialect = 1;
    return s;
}

// The column N of a "select count(*) as N ..." statement.
inline qint64 count(data::Database &db, const QString &sql, const QVariantMap &binds = {})
{
    data::Transaction t(db);
    data::Query q(t, sql);
    for (auto it = binds.begin(); it != binds.end(); ++it) q.bind(it.key(), it.value());
    q.exec();
    return q.next() ? q.integer(QStringLiteral("N")) : -1;
}

inline QByteArray fileHash(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
}

} // namespace zol::test
