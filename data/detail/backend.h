#pragma once
// Internal interface between the public data API and the two client libraries.

#include "common/money.h"
#include "data/database.h"

#include <QtCore/QHash>
#include <QtCore/QStringList>

#include <vector>

namespace zol::data::detail {

struct ParsedSql {
    QString sql;                 // with '?' in place of each :name
    std::vector<QString> params; // upper-cased name of each '?', in order
};

// Replaces :name by '?' outside string literals, quoted identifiers and
// comments. MariaDB text also honours backslash escapes and `identifiers`.
ParsedSql parseNamedParameters(const QString &sql, Backend backend);

class QueryImpl;

class TransactionImpl {
public:
    virtual ~TransactionImpl();
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual bool isActive() const = 0;
    virtual std::unique_ptr<QueryImpl> prepare(const ParsedSql &sql, const QString &statementName) = 0;

    void attach(QueryImpl *q) { queries_.push_back(q); }
    void detach(QueryImpl *q);

protected:
    // Closes the open cursors of every query of this transaction.
    void closeCursors();

private:
    std::vector<QueryImpl *> queries_;
};

class ConnectionImpl {
public:
    virtual ~ConnectionImpl() = default;
    virtual void open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // True after an error that lost the connection; the next transaction reconnects.
    virtual bool isBroken() const = 0;
    virtual std::unique_ptr<TransactionImpl> begin() = 0;
};

std::unique_ptr<ConnectionImpl> makeFirebirdConnection(const ConnectionSettings &s);
std::unique_ptr<ConnectionImpl> makeMariaDbConnection(const ConnectionSettings &s);

class QueryImpl {
public:
    QueryImpl(TransactionImpl *owner, const ParsedSql &sql, QString statementName);
    virtual ~QueryImpl();

    const QString &statementName() const { return name_; }
    void setValue(const QString &upperName, const QVariant &v);
    // Value bound for the i-th '?'; throws when a name was never bound.
    const QVariant &paramValue(std::size_t i) const;
    std::size_t paramCount() const { return sql_.params.size(); }
    const QString &sql() const { return sql_.sql; }

    virtual void execute() = 0;
    virtual bool fetch() = 0;
    virtual qint64 rowsAffected() const = 0;
    virtual void closeCursor() = 0;
    virtual int columnCount() const = 0;
    virtual QString columnName(int i) const = 0;
    virtual QVariant value(int i) const = 0;
    virtual bool isNull(int i) const { return value(i).isNull(); }
    // Exact reading of NUMERIC/DECIMAL columns.
    virtual Money money(int i) const;

    int columnIndex(const QString &name) const;
    void ownerGone() { owner_ = nullptr; }
    TransactionImpl *owner() const { return owner_; }

protected:
    void buildColumnIndex();
    [[noreturn]] void usageError(const QString &message) const;

private:
    TransactionImpl *owner_;
    ParsedSql sql_;
    QString name_;
    QHash<QString, QVariant> values_;
    QHash<QString, int> columns_;
};

// Conversions shared by both back ends.
Money moneyFromVariant(const QVariant &v);

} // namespace zol::data::detail
