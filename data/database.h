#pragma once
// One API over the three databases: the store and reference databases
// (Firebird, usually dialect 1) and the registry (MariaDB/MySQL).
//
//   Database db(settings);
//   Transaction t(db);                 // opens (or reopens) the connection
//   Query q(t, "select TCL_NOME from CLIENTE where TCL_CPF_CNPJ = :doc", "busca cliente");
//   q.bind("doc", cpf).exec();
//   while (q.next()) names << q.text("tcl_nome");
//   t.commit();                        // not committed = rolled back
//
// Values always travel as bound parameters; see like.h for search patterns.

#include "data/db_error.h"

#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <memory>

namespace zol {
class Money;
}

namespace zol::data {

enum class Backend { Firebird, MariaDB };

struct ConnectionSettings {
    Backend backend = Backend::Firebird;
    // Firebird: a file path (embedded engine, in-process) or "host/port:path"
    // / "host:path" (a Firebird server). MariaDB: the database (schema) name.
    QString database;
    // MariaDB only.
    QString host = QStringLiteral("127.0.0.1");
    int port = 3306;
    QString unixSocket;
    QString user;
    QString password;
    // Firebird only: the SQL dialect statements are prepared in (1 for store
    // databases) and the connection character set.
    int dialect = 1;
    QString charset = QStringLiteral("UTF8");
    int connectTimeoutSeconds = 10;
    // A name for messages ("banco da loja", "registro").
    QString label;
};

class Transaction;
class Query;

namespace detail {
class ConnectionImpl;
class TransactionImpl;
class QueryImpl;
} // namespace detail

// A long-lived connection to one database. It connects lazily when the first
// transaction starts, and reconnects after a connection failure.
class Database {
public:
    explicit Database(ConnectionSettings settings);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    const ConnectionSettings &settings() const { return settings_; }
    Backend backend() const { return settings_.backend; }

    void open();      // throws DbError (kind Connection)
    void close();     // rolls back anything still open
    bool isOpen() const;

    // Runs one statement in its own transaction and commits it.
    void execute(const QString &sql, const QString &statementName = {});

    // Firebird: creates a new database file with the given dialect and
    // default character set. forcedWrites=false suits throw-away databases.
    static void createFirebirdDatabase(const ConnectionSettings &settings,
                                       const QString &defaultCharset = QStringLiteral("WIN1252"),
                                       int pageSize = 8192, bool forcedWrites = true);
    // Firebird: switches forced writes of an existing database file.
    static void setFirebirdForcedWrites(const ConnectionSettings &settings, bool on);
    // Firebird: drops (deletes) a database; nobody else may be attached.
    static void dropFirebirdDatabase(const ConnectionSettings &settings);

private:
    friend class Transaction;
    friend class detail::TransactionImpl;
    ConnectionSettings settings_;
    std::unique_ptr<detail::ConnectionImpl> conn_;
};

// A database transaction; rolls back on destruction unless committed.
class Transaction {
public:
    explicit Transaction(Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();
    void rollback();
    bool isActive() const;
    Database &database() { return db_; }

    // MariaDB: "SELECT LAST_INSERT_ID() as ID" on this connection.
    qint64 lastInsertId();

private:
    friend class Query;
    Database &db_;
    std::unique_ptr<detail::TransactionImpl> impl_;
};

// One statement with named parameters (":name", outside string literals and
// comments; a name may repeat). Columns are read by name, case-insensitively.
class Query {
public:
    Query(Transaction &t, const QString &sql, const QString &statementName = {});
    ~Query();
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    // Binds a value to every occurrence of :name. Accepted: QString, integers,
    // double, bool, Money, QDate, QDateTime, QByteArray, and a null QVariant.
    Query &bind(const QString &name, const QVariant &value);
    Query &bind(const QString &name, const QString &value);
    Query &bind(const QString &name, const char *value) { return bind(name, QString::fromUtf8(value)); }
    Query &bind(const QString &name, int value);
    Query &bind(const QString &name, qint64 value);
    Query &bind(const QString &name, double value);
    Query &bind(const QString &name, const Money &value);
    Query &bind(const QString &name, const QDate &value);
    Query &bind(const QString &name, const QDateTime &value);
    Query &bind(const QString &name, const QByteArray &value);
    Query &bindNull(const QString &name);

    // Runs the statement; for a select, the cursor is then before the first row.
    Query &exec();
    bool next();
    // Number of rows changed by an insert, update or delete.
    qint64 rowsAffected() const;

    int columnCount() const;
    QString columnName(int index) const;
    int columnIndex(const QString &name) const;   // -1 when absent

    // Values of the current row. value() gives QString, qint64, double,
    // QDate, QDateTime, QByteArray or a null QVariant. NUMERIC columns come
    // back as double rounded to their scale; money() reads them exactly.
    QVariant value(int index) const;
    QVariant value(const QString &column) const;
    bool isNull(const QString &column) const;
    QString text(const QString &column) const;        // null → ""
    qint64 integer(const QString &column) const;      // null → 0
    double number(const QString &column) const;       // null → 0
    Money money(const QString &column) const;         // null → 0
    QDate date(const QString &column) const;          // null → invalid
    QDateTime dateTime(const QString &column) const;  // null → invalid
    QByteArray bytes(const QString &column) const;

    QString text(int index) const;

    const QString &statementName() const;

private:
    int requireColumn(const QString &name) const;
    std::unique_ptr<detail::QueryImpl> impl_;
};

// Formats the settings for messages without the password.
QString describe(const ConnectionSettings &settings);

} // namespace zol::data
