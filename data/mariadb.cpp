// MariaDB/MySQL back end over libmariadb prepared statements, utf8mb4.

#include "data/detail/backend.h"

#include <mysql.h>
#include <errmsg.h>

#include <QtCore/QTime>

#include <cstring>

namespace zol::data::detail {

namespace {

// Separates connection-loss codes from ordinary statement errors. fail() turns a loss into a
// DbError of kind Connection and marks the connection broken.
bool isConnectionLossCode(unsigned code)
{
    return code == CR_SERVER_GONE_ERROR || code == CR_SERVER_LOST || code == CR_CONNECTION_ERROR ||
           code == CR_CONN_HOST_ERROR || code == 1927 /* ER_CONNECTION_KILLED */ ||
           code == 4031 /* ER_CLIENT_INTERACTION_TIMEOUT: dropped by the server's idle timeout */;
}

class MyConnection;

// A transaction on the connection's session. The session runs with autocommit off, so each commit
// or rollback ends the current server transaction and the next statement starts another.
// Destroying an active one rolls it back.
class MyTransaction final : public TransactionImpl {
public:
    explicit MyTransaction(MyConnection *conn) : conn_(conn) {}
    ~MyTransaction() override;
    void commit() override;
    void rollback() override;
    bool isActive() const override { return active_; }
    std::unique_ptr<QueryImpl> prepare(const ParsedSql &sql, const QString &statementName) override;
    MyConnection *connection() const { return conn_; }

private:
    MyConnection *conn_;
    bool active_ = true;
    bool used_ = false;   // a statement was prepared in this transaction
};

// Owns one MYSQL handle. open may be called again to replace the handle, which is how prepare
// recovers from a dropped connection. broken_ is set by fail on a connection-loss code and cleared
// by a successful open.
class MyConnection final : public ConnectionImpl {
public:
    explicit MyConnection(ConnectionSettings s) : s_(std::move(s)) {}
    ~MyConnection() override { close(); }

    void open() override
    {
        // The static initializer runs the library setup only on the first open in the process.
        static const bool libraryReady = (mysql_library_init(0, nullptr, nullptr) == 0);
        (void)libraryReady;
        // Closing first lets open reconnect an existing object without keeping the old handle.
        close();
        mysql_ = mysql_init(nullptr);
        // A connect timeout of zero or less falls back to 10 seconds. Reads and writes give up
        // after 120 seconds.
        const unsigned timeout = unsigned(s_.connectTimeoutSeconds > 0 ? s_.connectTimeoutSeconds : 10);
        const unsigned ioTimeout = 120;
        mysql_options(mysql_, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
        mysql_options(mysql_, MYSQL_OPT_READ_TIMEOUT, &ioTimeout);
        mysql_options(mysql_, MYSQL_OPT_WRITE_TIMEOUT, &ioTimeout);
        mysql_options(mysql_, MYSQL_SET_CHARSET_NAME, "utf8mb4");
        // These UTF-8 copies must stay alive until mysql_real_connect returns, because only their
        // pointers are passed.
        const QByteArray host = s_.host.toUtf8(), user = s_.user.toUtf8(), pass = s_.password.toUtf8(),
                         db = s_.database.toUtf8(), sock = s_.unixSocket.toUtf8();
        // When a unix socket path is set, the host is passed as null. An empty database name
        // selects no default database. CLIENT_FOUND_ROWS makes the affected count report matched
        // rows, so an update that writes equal values still counts as 1.
        if (!mysql_real_connect(mysql_, s_.unixSocket.isEmpty() ? host.constData() : nullptr, user.constData(),
                                pass.constData(), db.isEmpty() ? nullptr : db.constData(), unsigned(s_.port),
                                sock.isEmpty() ? nullptr : sock.constData(), CLIENT_FOUND_ROWS)) {
            const QString msg = QString::fromUtf8(mysql_error(mysql_));
            const int code = int(mysql_errno(mysql_));
            // The failed handle is released so that isOpen reports false after the throw.
            mysql_close(mysql_);
            mysql_ = nullptr;
            throw DbError(DbError::Kind::Connection, msg, s_.label.isEmpty() ? QStringLiteral("conexão") : s_.label,
                          code);
        }
        // A strict session whatever the server's default: a value too long
        // for its column is refused, never cut and reported as saved.
        if (mysql_query(mysql_, "SET SESSION sql_mode = 'STRICT_ALL_TABLES,ERROR_FOR_DIVISION_BY_ZERO,"
                                "NO_ENGINE_SUBSTITUTION'") != 0) {
            const QString msg = QString::fromUtf8(mysql_error(mysql_));
            const int code = int(mysql_errno(mysql_));
            mysql_close(mysql_);
            mysql_ = nullptr;
            throw DbError(DbError::Kind::Connection, msg, s_.label.isEmpty() ? QStringLiteral("conexão") : s_.label,
                          code);
        }
        // Explicit transactions: every operation commits before it returns.
        mysql_autocommit(mysql_, 0);
        broken_ = false;
    }

    void close() override
    {
        if (mysql_) mysql_close(mysql_);
        mysql_ = nullptr;
    }

    bool isOpen() const override { return mysql_ != nullptr; }
    bool isBroken() const override { return broken_; }

    std::unique_ptr<TransactionImpl> begin() override { return std::make_unique<MyTransaction>(this); }

    MYSQL *handle() const { return mysql_; }

    // Every error report ends here. The code alone decides whether the caller sees a Statement or
    // a Connection error.
    [[noreturn]] void fail(const QString &message, unsigned code, const QString &statement)
    {
        DbError::Kind kind = DbError::Kind::Statement;
        if (isConnectionLossCode(code)) {
            broken_ = true;
            kind = DbError::Kind::Connection;
        }
        throw DbError(kind, message, statement, int(code));
    }
    [[noreturn]] void failConn(const QString &statement)
    {
        fail(QString::fromUtf8(mysql_error(mysql_)), mysql_errno(mysql_), statement);
    }

private:
    ConnectionSettings s_;
    MYSQL *mysql_ = nullptr;
    bool broken_ = false;
};

// Column metadata is copied at prepare time because the metadata result is freed right after it is
// read.
struct Col {
    QString name;
    enum_field_types type;
    unsigned flags;
    // A charsetnr of 63 makes value() return text columns as bytes rather than a string.
    unsigned charsetnr;
    unsigned decimals;
};

// A server-side prepared statement. The constructor prepares it and reads the column list. execute
// binds the parameters and, for statements with columns, stores the whole result on the client.
// fetch then copies one row at a time into cells_.
class MyQuery final : public QueryImpl {
public:
    MyQuery(MyTransaction *owner, const ParsedSql &sql, const QString &name) : QueryImpl(owner, sql, name), tra_(owner)
    {
        MYSQL *m = owner->connection()->handle();
        stmt_ = mysql_stmt_init(m);
        if (!stmt_) owner->connection()->failConn(statementName());
        const QByteArray text = sql.sql.toUtf8();
        if (mysql_stmt_prepare(stmt_, text.constData(), static_cast<unsigned long>(text.size())) != 0) failStmt();
        // The server's placeholder count must equal the parsed SQL's count of named parameters;
        // otherwise bound values would land on the wrong placeholders.
        if (mysql_stmt_param_count(stmt_) != paramCount())
            usageError(QStringLiteral("o comando tem %1 parâmetros, o analisador achou %2")
                           .arg(mysql_stmt_param_count(stmt_))
                           .arg(paramCount()));
        // Statements that return no rows have no metadata, so cols_ stays empty. execute uses that
        // to tell selects from other statements.
        MYSQL_RES *meta = mysql_stmt_result_metadata(stmt_);
        if (meta) {
            const unsigned n = mysql_num_fields(meta);
            MYSQL_FIELD *f = mysql_fetch_fields(meta);
            for (unsigned i = 0; i < n; ++i)
                cols_.push_back(Col{QString::fromUtf8(f[i].name), f[i].type, f[i].flags, f[i].charsetnr, f[i].decimals});
            mysql_free_result(meta);
        }
        buildColumnIndex();
    }

    ~MyQuery() override
    {
        closeCursor();
        if (stmt_) mysql_stmt_close(stmt_);
    }

    // Sets up a fresh bind for each parameter on every run. This means the same prepared statement
    // can be executed again with new values after its previous cursor is closed.
    void execute() override
    {
        closeCursor();
        hasRow_ = false;
        const std::size_t n = paramCount();
        // The per-parameter buffers live in these vectors until mysql_stmt_execute returns,
        // because each MYSQL_BIND only points into them.
        std::vector<MYSQL_BIND> binds(n);
        std::vector<QByteArray> texts(n);
        std::vector<long long> ints(n);
        std::vector<double> doubles(n);
        std::vector<MYSQL_TIME> times(n);
        std::vector<char> nulls(n, 0);
        for (std::size_t k = 0; k < n; ++k) {
            MYSQL_BIND &b = binds[k];
            std::memset(&b, 0, sizeof b);
            const QVariant &v = paramValue(k);
            // A null variant is sent as SQL NULL whatever the column's type.
            if (v.isNull()) {
                b.buffer_type = MYSQL_TYPE_NULL;
                continue;
            }
            const int t = v.userType();
            // texts[k] keeps a copy of the bytes alive, and the bind points into that copy rather
            // than into the temporary passed in.
            auto text = [&](const QByteArray &bytes, enum_field_types type) {
                texts[k] = bytes;
                b.buffer_type = type;
                b.buffer = const_cast<char *>(texts[k].constData());
                b.buffer_length = static_cast<unsigned long>(texts[k].size());
            };
            auto timeValue = [&](const QDate &d, const QTime &tm, enum_field_types type) {
                MYSQL_TIME &mt = times[k];
                std::memset(&mt, 0, sizeof mt);
                mt.year = unsigned(d.year());
                mt.month = unsigned(d.month());
                mt.day = unsigned(d.day());
                mt.hour = unsigned(tm.hour());
                mt.minute = unsigned(tm.minute());
                mt.second = unsigned(tm.second());
                // Milliseconds become microseconds: 250 ms gives 250000.
                mt.second_part = static_cast<unsigned long>(tm.msec()) * 1000;
                mt.time_type = type == MYSQL_TYPE_DATE ? MYSQL_TIMESTAMP_DATE : MYSQL_TIMESTAMP_DATETIME;
                b.buffer_type = type;
                b.buffer = &mt;
            };
            // Money is tested before the switch because its id is a user type and cannot be a case
            // label. It is sent as decimal text from toDecimalString(4).
            if (t == qMetaTypeId<Money>()) {
                text(v.value<Money>().toDecimalString(4).toUtf8(), MYSQL_TYPE_NEWDECIMAL);
                continue;
            }
            switch (t) {
            case QMetaType::QString: text(v.toString().toUtf8(), MYSQL_TYPE_STRING); break;
            // Bool and all integer types go as 64-bit integers, so true is sent as 1.
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
                ints[k] = v.toLongLong();
                b.buffer_type = MYSQL_TYPE_LONGLONG;
                b.buffer = &ints[k];
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                doubles[k] = v.toDouble();
                b.buffer_type = MYSQL_TYPE_DOUBLE;
                b.buffer = &doubles[k];
                break;
            case QMetaType::QDate: timeValue(v.toDate(), QTime(0, 0), MYSQL_TYPE_DATE); break;
            case QMetaType::QDateTime: {
                const QDateTime dt = v.toDateTime();
                timeValue(dt.date(), dt.time(), MYSQL_TYPE_DATETIME);
                break;
            }
            // A QTime goes as "hh:mm:ss" text, so its milliseconds are dropped.
            case QMetaType::QTime: text(v.toTime().toString(QStringLiteral("hh:mm:ss")).toUtf8(), MYSQL_TYPE_STRING); break;
            case QMetaType::QByteArray: text(v.toByteArray(), MYSQL_TYPE_BLOB); break;
            // Any other variant type stops the run with a usage error that names the type.
            default: usageError(QStringLiteral("tipo de valor não suportado: %1").arg(QString::fromLatin1(v.typeName())));
            }
        }
        // With no parameters, binding is skipped.
        if (n > 0 && mysql_stmt_bind_param(stmt_, binds.data()) != 0) failStmt();
        if (mysql_stmt_execute(stmt_) != 0) failStmt();
        // The affected count is kept only for statements without a result set; for selects it
        // stays 0.
        affected_ = cols_.empty() ? qint64(mysql_stmt_affected_rows(stmt_)) : 0;
        if (!cols_.empty()) {
            // Asking for max lengths before storing the result lets bindResult size each text
            // buffer to the longest value in that column.
            const my_bool on = 1;
            mysql_stmt_attr_set(stmt_, STMT_ATTR_UPDATE_MAX_LENGTH, &on);
            // The whole result is pulled to the client before the first fetch. open_ then marks a
            // cursor that closeCursor must free.
            if (mysql_stmt_store_result(stmt_) != 0) failStmt();
            open_ = true;
            bindResult();
        }
    }

    bool fetch() override
    {
        // A closed cursor, or a statement without rows, simply reports the end.
        if (!open_) return false;
        const int rc = mysql_stmt_fetch(stmt_);
        // At the end of the rows the stored result is freed at once, so later fetches return false
        // without calling the server.
        if (rc == MYSQL_NO_DATA) {
            closeCursor();
            hasRow_ = false;
            return false;
        }
        // Only 1 is an error here. MYSQL_DATA_TRUNCATED falls through, and the loop below fetches
        // the cut text columns again.
        if (rc == 1) failStmt();
        hasRow_ = true;
        // long values that did not fit the buffer (only possible when the
        // server sent no max length) are fetched whole
        for (std::size_t i = 0; i < cols_.size(); ++i) {
            Cell &c = cells_[i];
            // c.length holds the full length even when the buffer was shorter. A 200-byte value in
            // a 64-byte buffer grows the buffer to 200 and fetches that column again from offset
            // 0.
            if (c.isText && !c.null && c.length > c.buf.size()) {
                c.buf.resize(c.length);
                MYSQL_BIND b;
                std::memset(&b, 0, sizeof b);
                b.buffer_type = MYSQL_TYPE_STRING;
                b.buffer = c.buf.data();
                b.buffer_length = c.length;
                if (mysql_stmt_fetch_column(stmt_, &b, unsigned(i), 0) != 0) failStmt();
            }
        }
        return true;
    }

    qint64 rowsAffected() const override { return affected_; }

    // Frees the stored result. It runs before each execute and on destruction, so a statement can
    // be run again.
    void closeCursor() override
    {
        if (open_) {
            mysql_stmt_free_result(stmt_);
            open_ = false;
        }
    }

    int columnCount() const override { return int(cols_.size()); }
    QString columnName(int i) const override { return cols_.at(std::size_t(i)).name; }

    bool isNull(int i) const override
    {
        requireRow();
        return cells_.at(std::size_t(i)).null;
    }

    // Converts the current row's cell to a QVariant, choosing the form from the column's server
    // type.
    QVariant value(int i) const override
    {
        requireRow();
        const Cell &c = cells_.at(std::size_t(i));
        const Col &col = cols_.at(std::size_t(i));
        if (c.null) return QVariant();
        switch (c.kind) {
        case Cell::Int: return QVariant(qint64(c.i));
        case Cell::Double: return QVariant(c.d);
        case Cell::Time: {
            const MYSQL_TIME &t = c.t;
            if (col.type == MYSQL_TYPE_DATE) return QDate(int(t.year), int(t.month), int(t.day));
            if (col.type == MYSQL_TYPE_TIME)
                return QTime(int(t.hour), int(t.minute), int(t.second), int(t.second_part / 1000));
            if (t.year == 0 && t.month == 0 && t.day == 0) return QVariant();   // zero date
            // DATETIME and TIMESTAMP come back as UTC date-times, with milliseconds taken from the
            // microsecond part.
            return QDateTime(QDate(int(t.year), int(t.month), int(t.day)),
                             QTime(int(t.hour), int(t.minute), int(t.second), int(t.second_part / 1000)), Qt::UTC);
        }
        case Cell::Text: {
            const std::size_t len = std::min<std::size_t>(c.length, c.buf.size());
            if (col.type == MYSQL_TYPE_NEWDECIMAL || col.type == MYSQL_TYPE_DECIMAL)
                return QString::fromLatin1(c.buf.data(), qsizetype(len)).toDouble();
            if (col.charsetnr == 63)   // binary
                return QByteArray(c.buf.data(), qsizetype(len));
            return QString::fromUtf8(c.buf.data(), qsizetype(len));
        }
        }
        return QVariant();
    }

    // Decimal columns are parsed from their text without passing through double. Text that cannot
    // be parsed gives an empty Money. Every other type goes through value().
    Money money(int i) const override
    {
        requireRow();
        const Cell &c = cells_.at(std::size_t(i));
        const Col &col = cols_.at(std::size_t(i));
        if (c.null) return Money();
        if (c.kind == Cell::Text && (col.type == MYSQL_TYPE_NEWDECIMAL || col.type == MYSQL_TYPE_DECIMAL)) {
            const std::size_t len = std::min<std::size_t>(c.length, c.buf.size());
            return Money::fromDecimalString(QString::fromLatin1(c.buf.data(), qsizetype(len))).value_or(Money());
        }
        return moneyFromVariant(value(i));
    }

private:
    // The receive buffers of one result column. rbinds_ points into these, so cells_ must not be
    // reassigned between bindResult and the last fetch.
    struct Cell {
        enum Kind { Int, Double, Time, Text } kind = Text;
        bool isText = false;
        my_bool null = 0;
        unsigned long length = 0;
        long long i = 0;
        double d = 0;
        MYSQL_TIME t{};
        std::vector<char> buf;
    };

    // Gives each column a receive buffer by type: integer types widen into a 64-bit cell, floats
    // into a double, dates and times into MYSQL_TIME, and everything else is received as text.
    void bindResult()
    {
        MYSQL_RES *meta = mysql_stmt_result_metadata(stmt_);
        MYSQL_FIELD *f = meta ? mysql_fetch_fields(meta) : nullptr;
        cells_.assign(cols_.size(), Cell());
        rbinds_.assign(cols_.size(), MYSQL_BIND());
        for (std::size_t i = 0; i < cols_.size(); ++i) {
            Cell &c = cells_[i];
            MYSQL_BIND &b = rbinds_[i];
            std::memset(&b, 0, sizeof b);
            b.is_null = &c.null;
            b.length = &c.length;
            switch (cols_[i].type) {
            case MYSQL_TYPE_TINY:
            case MYSQL_TYPE_SHORT:
            case MYSQL_TYPE_INT24:
            case MYSQL_TYPE_LONG:
            case MYSQL_TYPE_LONGLONG:
            case MYSQL_TYPE_YEAR:
                c.kind = Cell::Int;
                b.buffer_type = MYSQL_TYPE_LONGLONG;
                b.buffer = &c.i;
                break;
            case MYSQL_TYPE_FLOAT:
            case MYSQL_TYPE_DOUBLE:
                c.kind = Cell::Double;
                b.buffer_type = MYSQL_TYPE_DOUBLE;
                b.buffer = &c.d;
                break;
            case MYSQL_TYPE_DATE:
            case MYSQL_TYPE_DATETIME:
            case MYSQL_TYPE_TIMESTAMP:
            case MYSQL_TYPE_TIME:
                c.kind = Cell::Time;
                b.buffer_type = cols_[i].type;
                b.buffer = &c.t;
                break;
            default: {
                c.kind = Cell::Text;
                c.isText = true;
                // Text buffers are at least 64 bytes. With max_length from the stored result, a
                // longest value of 300 bytes gives a 300-byte buffer.
                const unsigned long maxLen = f ? f[i].max_length : 0;
                c.buf.resize(std::max<unsigned long>(maxLen, 64));
                b.buffer_type = MYSQL_TYPE_STRING;
                b.buffer = c.buf.data();
                b.buffer_length = static_cast<unsigned long>(c.buf.size());
                break;
            }
            }
        }
        if (meta) mysql_free_result(meta);
        if (mysql_stmt_bind_result(stmt_, rbinds_.data()) != 0) failStmt();
    }

    void requireRow() const
    {
        // Reading a cell before a successful fetch, or after the end of the rows, is a usage
        // error.
        if (!hasRow_) usageError(QStringLiteral("nenhuma linha corrente"));
    }

    [[noreturn]] void failStmt()
    {
        tra_->connection()->fail(QString::fromUtf8(mysql_stmt_error(stmt_)), mysql_stmt_errno(stmt_), statementName());
    }

    MyTransaction *tra_;
    MYSQL_STMT *stmt_ = nullptr;
    std::vector<Col> cols_;
    std::vector<Cell> cells_;
    std::vector<MYSQL_BIND> rbinds_;
    bool open_ = false;
    bool hasRow_ = false;
    qint64 affected_ = 0;
};

// A transaction that was neither committed nor rolled back is rolled back here. The server call is
// skipped when the connection has no handle.
MyTransaction::~MyTransaction()
{
    if (active_) {
        closeCursors();
        if (conn_->handle()) mysql_rollback(conn_->handle());
        active_ = false;
    }
}

void MyTransaction::commit()
{
    // Committing a finished transaction is a usage error, while rollback below returns quietly.
    if (!active_) throw DbError(DbError::Kind::Usage, QStringLiteral("transação encerrada"), QStringLiteral("commit"));
    closeCursors();
    // The transaction is marked finished before the server call, so a failed commit cannot be
    // committed again. The rollback clears the server's state before the error is thrown.
    active_ = false;
    if (mysql_commit(conn_->handle()) != 0) {
        mysql_rollback(conn_->handle());
        conn_->failConn(QStringLiteral("commit"));
    }
}

void MyTransaction::rollback()
{
    if (!active_) return;
    closeCursors();
    active_ = false;
    if (mysql_rollback(conn_->handle()) != 0) conn_->failConn(QStringLiteral("rollback"));
}

std::unique_ptr<QueryImpl> MyTransaction::prepare(const ParsedSql &sql, const QString &statementName)
{
    // Once a statement has been prepared, a connection loss is passed on, since reconnecting would
    // lose the transaction's earlier work.
    if (used_) return std::make_unique<MyQuery>(this, sql, statementName);
    // The server drops a connection left idle past its wait_timeout; the
    // first statement of a transaction is where that shows. Nothing has run
    // in the transaction yet, so reconnecting once and preparing again loses
    // nothing; a second failure is reported.
    try {
        auto q = std::make_unique<MyQuery>(this, sql, statementName);
        used_ = true;
        return q;
    } catch (const DbError &e) {
        // Only connection losses are retried; a syntax error or any other statement error goes
        // straight to the caller.
        if (e.kind() != DbError::Kind::Connection) throw;
    }
    // open closes the old handle first and resets broken_. An error on the second attempt is not
    // caught.
    conn_->open();
    auto q = std::make_unique<MyQuery>(this, sql, statementName);
    used_ = true;
    return q;
}

} // namespace

// The connection is created closed; nothing connects until open is called.
std::unique_ptr<ConnectionImpl> makeMariaDbConnection(const ConnectionSettings &s)
{
    return std::make_unique<MyConnection>(s);
}

} // namespace zol::data::detail
