#pragma once
#include <QtCore/QString>

#include <stdexcept>

namespace zol::data {

// The one error type of the data layer: carries the database's own message,
// the name of the statement that failed and the database's error code.
class DbError : public std::runtime_error {
public:
    enum class Kind { Statement, Connection, Usage };

    DbError(Kind kind, QString databaseMessage, QString statementName = {}, int code = 0);

    Kind kind() const { return kind_; }
    const QString &databaseMessage() const { return message_; }
    const QString &statementName() const { return statement_; }
    int code() const { return code_; }
    // "statement: message" (or the message alone), for logs and error boxes.
    QString text() const;

private:
    Kind kind_;
    QString message_;
    QString statement_;
    int code_;
};

} // namespace zol::data
