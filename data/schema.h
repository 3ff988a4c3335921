#pragma once
// The schema of each database lives as SQL text in data/schema/; these
// functions run it on an empty database.

#include <QtCore/QStringList>

namespace zol::data {

class Database;

enum class SchemaKind { Store, Registry, Reference };

// The statements of one schema, in order.
QStringList schemaStatements(SchemaKind kind);
// Splits SQL text into statements at ";" ending a line, dropping "--" comments.
QStringList splitSqlScript(const QString &script);
// Runs every statement, each committed (Firebird needs DDL committed before
// later statements use it).
void applySchema(Database &db, SchemaKind kind);

} // namespace zol::data
