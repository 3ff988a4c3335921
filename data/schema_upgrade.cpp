/*
 * Reads Firebird's system tables (rdb$relations, rdb$relation_fields, rdb$fields) to learn whether
 * a table or column exists and how wide a text column is. It then issues ALTER TABLE or CREATE
 * TABLE/INDEX through Database::execute only when something is missing or narrower. Table, column
 * and definition texts are pasted into the DDL, so they are matched against strict patterns first
 * and refused with a usage DbError. Each lookup runs in its own short transaction, committed
 * before the DDL is executed.
 */
#include "data/schema_upgrade.h"

#include "data/schema_columns.h"

#include <QtCore/QHash>

#include "data/database.h"

#include <QtCore/QRegularExpression>

namespace zol::data {

namespace {

void requireIdentifier(const QString &name)
{
    // A letter followed by at most 30 letters, digits, '_' or '$', 31 characters in all; spaces,
    // quotes or ';' make the name fail.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,30}$"));
    if (!re.match(name).hasMatch())
        throw DbError(DbError::Kind::Usage, QStringLiteral("nome inválido: %1").arg(name),
                      QStringLiteral("atualização de tabela"));
}

void requireColumnDefinition(const QString &def)
{
    // "<name> <type...>": the type part may hold sizes, character sets and
    // defaults, but nothing that ends the statement or opens a comment
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,30}\\s+[A-Za-z0-9_ (),'.\\-]+$"));
    // The "--" test is separate because the type part allows '-', so the pattern alone would
    // accept two in a row.
    if (!re.match(def.trimmed()).hasMatch() || def.contains(QLatin1String("--")))
        throw DbError(DbError::Kind::Usage, QStringLiteral("definição de coluna inválida: %1").arg(def),
                      QStringLiteral("atualização de tabela"));
}

} // namespace

bool columnExists(Database &db, const QString &table, const QString &column)
{
    // Both names are upper-cased to match how the system table holds unquoted names; a lower-case
    // argument therefore still finds the column.
    Transaction t(db);
    Query q(t,
            QStringLiteral("select 1 from rdb$relation_fields where RDB$RELATION_FIELDS.rdb$relation_name = :tabela "
                           "AND RDB$RELATION_FIELDS.RDB$FIELD_NAME = :coluna"),
            QStringLiteral("verificação de coluna"));
    q.bind(QStringLiteral("tabela"), table.toUpper()).bind(QStringLiteral("coluna"), column.toUpper()).exec();
    const bool found = q.next();
    t.commit();
    return found;
}

int columnWidth(Database &db, const QString &table, const QString &column)
{
    Transaction t(db);
    // rdb$character_length is null for non-text fields, so coalesce falls back to
    // rdb$field_length, and a numeric column yields its byte size rather than 0.
    Query q(t,
            QStringLiteral("select coalesce(f.rdb$character_length, f.rdb$field_length) as TAMANHO "
                           "from rdb$relation_fields rf join rdb$fields f on rf.rdb$field_source = f.rdb$field_name "
                           "where rf.rdb$field_name = :coluna and rf.rdb$relation_name = :tabela"),
            QStringLiteral("largura de coluna"));
    q.bind(QStringLiteral("tabela"), table.toUpper()).bind(QStringLiteral("coluna"), column.toUpper()).exec();
    // No matching row, meaning the table or column is missing, gives 0.
    const int width = q.next() ? int(q.integer(QStringLiteral("TAMANHO"))) : 0;
    t.commit();
    return width;
}

bool addColumnsIfMissing(Database &db, const QString &table, const QString &markerColumn,
                         const QStringList &columnDefinitions)
{
    requireIdentifier(table);
    requireIdentifier(markerColumn);
    for (const QString &d : columnDefinitions) requireColumnDefinition(d);
    // Only the marker column is tested: when it exists, the whole group counts as present and
    // nothing is added.
    if (columnExists(db, table, markerColumn)) return false;
    QStringList parts;
    // For example, {"TBN_FICHA INTEGER", "TBN_CFOP_E INTEGER"} on BALANCO_NOTA_FISCAL gives the
    // single statement "ALTER TABLE BALANCO_NOTA_FISCAL ADD TBN_FICHA INTEGER, ADD TBN_CFOP_E
    // INTEGER".
    for (const QString &d : columnDefinitions) parts << QStringLiteral("ADD ") + d.trimmed();
    db.execute(QStringLiteral("ALTER TABLE %1 %2").arg(table.toUpper(), parts.join(QStringLiteral(", "))),
               QStringLiteral("atualização da tabela ") + table.toUpper());
    return true;
}

bool widenVarchar(Database &db, const QString &table, const QString &column, int length)
{
    requireIdentifier(table);
    requireIdentifier(column);
    // The length must be 1 to 32765; anything else is refused before the database is read.
    if (length <= 0 || length > 32765)
        throw DbError(DbError::Kind::Usage, QStringLiteral("tamanho inválido: %1").arg(length),
                      QStringLiteral("atualização de tabela"));
    const int width = columnWidth(db, table, column);
    // Width 0 means the column is missing, so nothing is altered. For example, stored 40 with
    // length 60 becomes VARCHAR(60), while stored 60 or more is left alone.
    if (width == 0 || width >= length) return false;
    db.execute(QStringLiteral("ALTER TABLE %1 ALTER %2 TYPE VARCHAR(%3)").arg(table.toUpper(), column.toUpper()).arg(length),
               QStringLiteral("atualização da tabela ") + table.toUpper());
    return true;
}

int widenToStoreSchema(Database &db, const QString &table, const QStringList &columns)
{
    requireIdentifier(table);
    // One query reads the widths of every column of the table, instead of one columnWidth call per
    // listed column.
    QHash<QString, int> stored;
    {
        Transaction t(db);
        Query q(t,
                QStringLiteral("select trim(rf.rdb$field_name) as COLUNA, coalesce(f.rdb$character_length, f.rdb$field_length) "
                               "as TAMANHO from rdb$relation_fields rf join rdb$fields f on rf.rdb$field_source = "
                               "f.rdb$field_name where rf.rdb$relation_name = :tabela"),
                QStringLiteral("larguras da tabela"));
        q.bind(QStringLiteral("tabela"), table.toUpper()).exec();
        while (q.next()) stored.insert(q.text(QStringLiteral("COLUNA")).trimmed().toUpper(), int(q.integer(QStringLiteral("TAMANHO"))));
        t.commit();
    }
    int changed = 0;
    for (const QString &column : columns) {
        const int wanted = schemaColumnWidth(SchemaKind::Store, table, column);
        const int width = stored.value(column.toUpper(), 0);
        // A column is skipped when the compiled schema gives no width or the table lacks it, both
        // read as 0. For example, schema 60 and stored 40 calls widenVarchar, which reads the
        // width once more before altering.
        if (wanted > 0 && width > 0 && width < wanted && widenVarchar(db, table, column, wanted)) ++changed;
    }
    return changed;
}

bool createTableIfMissing(Database &db, const QString &table, const QStringList &columnDefinitions, const QString &indexedColumn)
{
    requireIdentifier(table);
    for (const QString &d : columnDefinitions) requireColumnDefinition(d);
    if (!indexedColumn.isEmpty()) requireIdentifier(indexedColumn);
    Transaction t(db);
    // The table's existence is read and this transaction committed before the CREATE runs through
    // db.execute.
    Query q(t, QStringLiteral("select 1 from rdb$relations where rdb$relation_name = :tabela"), QStringLiteral("verificação de tabela"));
    q.bind(QStringLiteral("tabela"), table.toUpper()).exec();
    const bool found = q.next();
    t.commit();
    if (found) return false;
    QStringList parts;
    for (const QString &d : columnDefinitions) parts << d.trimmed();
    db.execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(table.toUpper(), parts.join(QStringLiteral(", "))),
               QStringLiteral("criação da tabela ") + table.toUpper());
    // The index is created only together with a new table, never added to an existing one. Its
    // name joins both names upper-cased, so table "x" and column "id" give IX_X_ID.
    if (!indexedColumn.isEmpty())
        db.execute(QStringLiteral("CREATE INDEX IX_%1_%2 ON %1 (%2)").arg(table.toUpper(), indexedColumn.toUpper()),
                   QStringLiteral("criação da tabela ") + table.toUpper());
    return true;
}

} // namespace zol::data
