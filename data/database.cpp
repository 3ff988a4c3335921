/*
 * Implements the public data API over the backend interfaces. Database picks a Firebird or MariaDB
 * ConnectionImpl once, at construction. Transaction opens or reopens that connection and begins a
 * TransactionImpl on it. Query parses the named parameters for that backend and prepares a
 * QueryImpl from the transaction. Each QueryImpl registers with its TransactionImpl, and a dying
 * transaction clears their owner pointers so later use fails with a Usage error. Usage mistakes
 * (unknown or unbound parameter, missing or out-of-range column, finished transaction) throw
 * DbError of kind Usage carrying the statement name. Typed readers map null to 0, "" or an invalid
 * date.
 */
#include "data/database.h"

#include "data/detail/backend.h"

#include <algorithm>
#include <cmath>

namespace zol::data {

// ---------------------------------------------------------------- DbError

DbError::DbError(Kind kind, QString databaseMessage, QString statementName, int code)
    : std::runtime_error((statementName.isEmpty() ? databaseMessage
                                                  : statementName + QStringLiteral(": ") + databaseMessage)
                             .toStdString()),
      kind_(kind), message_(std::move(databaseMessage)), statement_(std::move(statementName)), code_(code)
{
}

QString DbError::text() const
{
    return statement_.isEmpty() ? message_ : statement_ + QStringLiteral(": ") + message_;
}

QString describe(const ConnectionSettings &s)
{
    if (s.backend == Backend::MariaDB) {
        const QString where = s.unixSocket.isEmpty() ? s.host + u':' + QString::number(s.port) : s.unixSocket;
        return QStringLiteral("MariaDB %1 em %2 (usuário %3)").arg(s.database, where, s.user);
    }
    return QStringLiteral("Firebird %1 (usuário %2, dialeto %3)").arg(s.database, s.user).arg(s.dialect);
}

namespace detail {

// ---------------------------------------------------------------- TransactionImpl

TransactionImpl::~TransactionImpl()
{
    // Queries may outlive their transaction. Clearing their owner stops their destructors from
    // calling detach on freed memory and makes Query::exec report "transação encerrada".
    for (QueryImpl *q : queries_) q->ownerGone();
}

void TransactionImpl::detach(QueryImpl *q)
{
    // The erase–remove idiom drops every entry equal to q.
    queries_.erase(std::remove(queries_.begin(), queries_.end(), q), queries_.end());
}

void TransactionImpl::closeCursors()
{
    for (QueryImpl *q : queries_) q->closeCursor();
}

// ---------------------------------------------------------------- QueryImpl

QueryImpl::QueryImpl(TransactionImpl *owner, const ParsedSql &sql, QString statementName)
    : owner_(owner), sql_(sql), name_(std::move(statementName))
{
    // Registration pairs with detach in the destructor, which is skipped once ownerGone() has
    // cleared owner_.
    owner_->attach(this);
}

QueryImpl::~QueryImpl()
{
    if (owner_) owner_->detach(this);
}

void QueryImpl::setValue(const QString &upperName, const QVariant &v)
{
    // Names arrive upper-cased from bind(), so ":doc" and "DOC" match. A second bind of a name
    // replaces the first value.
    if (std::find(sql_.params.begin(), sql_.params.end(), upperName) == sql_.params.end())
        usageError(QStringLiteral("parâmetro :%1 não existe no comando").arg(upperName.toLower()));
    values_.insert(upperName, v);
}

const QVariant &QueryImpl::paramValue(std::size_t i) const
{
    // A repeated name appears once per '?' in params, so "a = :x or b = :x" reads the same bound
    // value for i = 0 and i = 1.
    auto it = values_.constFind(sql_.params.at(i));
    if (it == values_.constEnd())
        usageError(QStringLiteral("parâmetro :%1 sem valor").arg(sql_.params.at(i).toLower()));
    return *it;
}

void QueryImpl::buildColumnIndex()
{
    columns_.clear();
    const int n = columnCount();
    for (int i = 0; i < n; ++i) {
        // Column lookup is case-insensitive. When two columns share a name, the first index is
        // kept.
        const QString key = columnName(i).toUpper();
        if (!columns_.contains(key)) columns_.insert(key, i);
    }
}

int QueryImpl::columnIndex(const QString &name) const
{
    return columns_.value(name.toUpper(), -1);
}

void QueryImpl::usageError(const QString &message) const
{
    throw DbError(DbError::Kind::Usage, message, name_);
}

Money QueryImpl::money(int i) const
{
    return moneyFromVariant(value(i));
}

Money moneyFromVariant(const QVariant &v)
{
    // Null gives a default Money. Integer types go through Money::fromUnits and floating types
    // through Money::fromDouble. A string that does not parse as a decimal gives a default Money,
    // and a stored Money is returned unchanged.
    if (v.isNull()) return Money();
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return Money::fromUnits(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return Money::fromDouble(v.toDouble());
    case QMetaType::QString:
        return Money::fromDecimalString(v.toString()).value_or(Money());
    default:
        if (v.canConvert<Money>() && v.userType() == qMetaTypeId<Money>()) return v.value<Money>();
        return Money::fromDouble(v.toDouble());
    }
}

} // namespace detail

// ---------------------------------------------------------------- Database

Database::Database(ConnectionSettings settings) : settings_(std::move(settings))
{
    // conn_ is set here for the lifetime of the Database; the methods below use it without a null
    // check.
    if (settings_.backend == Backend::Firebird)
        conn_ = detail::makeFirebirdConnection(settings_);
    else
        conn_ = detail::makeMariaDbConnection(settings_);
}

Database::~Database() = default;

void Database::open()
{
    // A healthy connection is reused. A broken one is closed first and then reopened, which is how
    // a Database reconnects after a failure.
    if (conn_->isOpen() && !conn_->isBroken()) return;
    if (conn_->isOpen()) conn_->close();
    conn_->open();
}

void Database::close() { conn_->close(); }

bool Database::isOpen() const { return conn_->isOpen() && !conn_->isBroken(); }

void Database::execute(const QString &sql, const QString &statementName)
{
    // If exec() throws, commit is never reached and the Transaction destructor rolls the statement
    // back.
    Transaction t(*this);
    Query q(t, sql, statementName);
    q.exec();
    t.commit();
}

// ---------------------------------------------------------------- Transaction

Transaction::Transaction(Database &db) : db_(db)
{
    // Opening first makes sure begin() runs on a live connection.
    db_.open();
    impl_ = db_.conn_->begin();
}

Transaction::~Transaction()
{
    if (impl_ && impl_->isActive()) {
        // Exceptions are swallowed because a destructor that threw during stack unwinding would
        // terminate the program.
        try {
            impl_->rollback();
        } catch (...) {
            // the connection is gone; the server rolls the work back itself
        }
    }
}

void Transaction::commit() { impl_->commit(); }
void Transaction::rollback() { impl_->rollback(); }
bool Transaction::isActive() const { return impl_ && impl_->isActive(); }

qint64 Transaction::lastInsertId()
{
    // Runs inside this transaction so it uses the connection that did the insert. It returns 0
    // when no row comes back.
    Query q(*this, QStringLiteral("SELECT LAST_INSERT_ID() as ID"), QStringLiteral("LAST_INSERT_ID"));
    q.exec();
    if (!q.next()) return 0;
    return q.integer(QStringLiteral("ID"));
}

// ---------------------------------------------------------------- Query

Query::Query(Transaction &t, const QString &sql, const QString &statementName)
{
    if (!t.isActive())
        throw DbError(DbError::Kind::Usage, QStringLiteral("transação encerrada"), statementName);
    // Quoting rules for the parameter parse depend on the backend, e.g. MariaDB backslash escapes.
    impl_ = t.impl_->prepare(detail::parseNamedParameters(sql, t.db_.backend()), statementName);
}

Query::~Query() = default;

Query &Query::bind(const QString &name, const QVariant &value)
{
    impl_->setValue(name.toUpper(), value);
    return *this;
}
Query &Query::bind(const QString &name, const QString &value)
{
    // A null QString is bound as an empty string, not as SQL NULL; use bindNull() for NULL.
    return bind(name, QVariant(value.isNull() ? QString(QLatin1String("")) : value));
}
// int is widened to qint64 so back ends see one integer type.
Query &Query::bind(const QString &name, int value) { return bind(name, QVariant(qint64(value))); }
Query &Query::bind(const QString &name, qint64 value) { return bind(name, QVariant(value)); }
Query &Query::bind(const QString &name, double value) { return bind(name, QVariant(value)); }
Query &Query::bind(const QString &name, const Money &value) { return bind(name, QVariant::fromValue(value)); }
Query &Query::bind(const QString &name, const QDate &value)
{
    // An invalid date or date-time is bound as NULL.
    return value.isValid() ? bind(name, QVariant(value)) : bindNull(name);
}
Query &Query::bind(const QString &name, const QDateTime &value)
{
    return value.isValid() ? bind(name, QVariant(value)) : bindNull(name);
}
Query &Query::bind(const QString &name, const QByteArray &value) { return bind(name, QVariant(value)); }
Query &Query::bindNull(const QString &name) { return bind(name, QVariant()); }

Query &Query::exec()
{
    // Checked again at run time because the transaction may have been committed, rolled back or
    // destroyed since the query was prepared.
    if (!impl_->owner() || !impl_->owner()->isActive())
        throw DbError(DbError::Kind::Usage, QStringLiteral("transação encerrada"), impl_->statementName());
    impl_->execute();
    return *this;
}

bool Query::next() { return impl_->fetch(); }
qint64 Query::rowsAffected() const { return impl_->rowsAffected(); }
int Query::columnCount() const { return impl_->columnCount(); }
QString Query::columnName(int index) const { return impl_->columnName(index); }
int Query::columnIndex(const QString &name) const { return impl_->columnIndex(name); }
const QString &Query::statementName() const { return impl_->statementName(); }

int Query::requireColumn(const QString &name) const
{
    const int i = impl_->columnIndex(name);
    if (i < 0)
        throw DbError(DbError::Kind::Usage, QStringLiteral("coluna %1 não existe no resultado").arg(name),
                      impl_->statementName());
    return i;
}

QVariant Query::value(int index) const
{
    // Indices are bounds-checked here; the name-based readers go through requireColumn(), which
    // throws for unknown names.
    if (index < 0 || index >= impl_->columnCount())
        throw DbError(DbError::Kind::Usage, QStringLiteral("coluna %1 fora do resultado").arg(index),
                      impl_->statementName());
    return impl_->value(index);
}

QVariant Query::value(const QString &column) const { return impl_->value(requireColumn(column)); }
bool Query::isNull(const QString &column) const { return impl_->isNull(requireColumn(column)); }

QString Query::text(int index) const
{
    const QVariant v = value(index);
    // Null reads as an empty, non-null string. Dates use dd/MM/yyyy, and doubles keep 15
    // significant digits, so 0.1 prints as "0.1".
    if (v.isNull()) return QString(QLatin1String(""));
    switch (v.typeId()) {
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::Double: return QString::number(v.toDouble(), 'g', 15);
    default: return v.toString();
    }
}

QString Query::text(const QString &column) const { return text(requireColumn(column)); }

qint64 Query::integer(const QString &column) const
{
    const QVariant v = value(column);
    if (v.isNull()) return 0;
    // Doubles round half away from zero (2.5 → 3, -2.5 → -3). Strings are trimmed, and text that
    // is not a number gives 0.
    if (v.typeId() == QMetaType::Double) return qint64(std::llround(v.toDouble()));
    if (v.typeId() == QMetaType::QString) return v.toString().trimmed().toLongLong();
    return v.toLongLong();
}

double Query::number(const QString &column) const
{
    const QVariant v = value(column);
    return v.isNull() ? 0.0 : v.toDouble();
}

// Goes through the backend so NUMERIC columns can be read exactly rather than through a double.
Money Query::money(const QString &column) const { return impl_->money(requireColumn(column)); }

QDate Query::date(const QString &column) const
{
    const QVariant v = value(column);
    // A date-time is cut to its date, and a null value gives an invalid QDate.
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    return v.toDate();
}

QDateTime Query::dateTime(const QString &column) const
{
    const QVariant v = value(column);
    // A plain date becomes midnight of that day.
    if (v.typeId() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
    return v.toDateTime();
}

QByteArray Query::bytes(const QString &column) const
{
    const QVariant v = value(column);
    // String values come back as their UTF-8 bytes.
    if (v.typeId() == QMetaType::QString) return v.toString().toUtf8();
    return v.toByteArray();
}

} // namespace zol::data
