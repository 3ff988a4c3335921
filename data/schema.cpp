/*
 * Loads the SQL script of a schema kind from the compiled-in Qt resources, cuts it into statements
 * and runs them one by one on a database. schemaStatements registers the resource before opening
 * the file, and applySchema and splitSqlScript both go through that path.
 */
#include "data/schema.h"

#include "data/database.h"

#include <QtCore/QFile>

static void initSchemaResources() { Q_INIT_RESOURCE(schema); }

namespace zol::data {

QStringList splitSqlScript(const QString &script)
{
    QStringList out;
    QString current;
    const auto lines = script.split(u'\n');
    for (QString line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1String("--")) || trimmed.isEmpty()) continue;
        current += line + u'\n';
        // A statement ends at a line whose trimmed text ends with ';', and the semicolon is then
        // chopped, so "CREATE TABLE T (\n A INT);" gives "CREATE TABLE T (\n A INT)". Text left
        // without a final ';' is kept as the last statement.
        if (trimmed.endsWith(u';')) {
            QString stmt = current.trimmed();
            stmt.chop(1);
            out << stmt.trimmed();
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty()) out << current.trimmed();
    return out;
}

QStringList schemaStatements(SchemaKind kind)
{
    initSchemaResources();
    const char *name = kind == SchemaKind::Store      ? ":/schema/store.sql"
                       : kind == SchemaKind::Registry ? ":/schema/registry.sql"
                                                      : ":/schema/reference.sql";
    QFile f(QString::fromLatin1(name));
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(DbError::Kind::Usage, QStringLiteral("esquema não encontrado: %1").arg(QLatin1String(name)));
    return splitSqlScript(QString::fromUtf8(f.readAll()));
}

void applySchema(Database &db, SchemaKind kind)
{
    for (const QString &stmt : schemaStatements(kind)) db.execute(stmt, QStringLiteral("esquema"));
}

} // namespace zol::data
