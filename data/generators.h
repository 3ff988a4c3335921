#pragma once
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace zol::data {

class Database;
class Transaction;

// Generators of the store database that the program may read. The name goes
// into the statement text, so only names on this list are accepted.
const QStringList &knownGenerators();
bool isKnownGenerator(const QString &name);

// "select GEN_ID(<name>, 1) from RDB$DATABASE" in its own committed
// transaction; each call consumes one value. Throws DbError (kind Usage) for
// a name that is not on the list.
qint64 nextGeneratorValue(Database &db, const QString &generatorName);
// The same in the caller's transaction, for keys of rows that the caller
// writes together with others (a generator's value is used up even when the
// transaction rolls back).
qint64 nextGeneratorValue(Transaction &t, const QString &generatorName);

// The number of a new ficha. FICHA_AUTOMOVEL.TFA_ID is a SMALLINT, so past
// 32767 no ficha can be created: that is refused with a message for the user
// (DbError of kind Usage) instead of failing inside the insert.
qint64 nextFichaNumber(Database &db);
inline constexpr qint64 kLastFichaNumber = 32767;

} // namespace zol::data
