/*
 * Builds a map for each schema kind from upper-case "TABLE.COLUMN" to the declared CHAR/VARCHAR
 * length, and answers width lookups from it. It builds each map by matching the schema's own
 * CREATE TABLE and ALTER ... TYPE statements with regular expressions. The three maps are
 * function-local statics declared in turn in widths, so its first call parses all three schemas,
 * and later calls reuse them for the rest of the run.
 */
#include "data/schema_columns.h"

#include <QtCore/QHash>
#include <QtCore/QRegularExpression>

namespace zol::data {

namespace {

using Widths = QHash<QString, int>;   // "TABLE.COLUMN" upper case → width

Widths parseWidths(SchemaKind kind)
{
    Widths out;
    static const QRegularExpression create(QStringLiteral(R"(^\s*CREATE\s+TABLE\s+(?:IF\s+NOT\s+EXISTS\s+)?`?(\w+)`?\s*\((.*)$)"),
                                           QRegularExpression::CaseInsensitiveOption
                                               | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression alter(
        QStringLiteral(R"(^\s*ALTER\s+TABLE\s+(\w+)\s+(?:ALTER|MODIFY)\s+(?:COLUMN\s+)?(\w+)\s+(?:TYPE\s+)?(?:VAR)?CHAR\s*\(\s*(\d+)\s*\))"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression column(QStringLiteral(R"(^\s*`?(\w+)`?\s+(?:VAR)?CHAR\s*\(\s*(\d+)\s*\))"),
                                           QRegularExpression::CaseInsensitiveOption);
    for (const QString &stmt : schemaStatements(kind)) {
        if (const auto m = create.match(stmt); m.hasMatch()) {
            const QString table = m.captured(1).toUpper();
            // Column definitions are matched line by line, so each must begin its own line in the
            // CREATE TABLE body. For example, "  NOME VARCHAR(60)," gives NOME → 60, while INTEGER
            // columns and constraint lines match nothing and stay out of the map.
            for (const QString &line : m.captured(2).split(u'\n')) {
                const auto c = column.match(line);
                if (c.hasMatch()) out.insert(table + u'.' + c.captured(1).toUpper(), c.captured(2).toInt());
            }
        } else if (const auto a = alter.match(stmt); a.hasMatch()) {
            // Statements are read in script order, so a later ALTER overwrites the width its
            // CREATE TABLE gave.
            out.insert(a.captured(1).toUpper() + u'.' + a.captured(2).toUpper(), a.captured(3).toInt());
        }
    }
    return out;
}

const Widths &widths(SchemaKind kind)
{
    static const Widths store = parseWidths(SchemaKind::Store);
    static const Widths registry = parseWidths(SchemaKind::Registry);
    static const Widths reference = parseWidths(SchemaKind::Reference);
    return kind == SchemaKind::Store ? store : kind == SchemaKind::Registry ? registry : reference;
}

} // namespace

int schemaColumnWidth(SchemaKind kind, const QString &table, const QString &column)
{
    // Both names are upper-cased to form the key, so ("balanco_nota_fiscal", "tbn_placa") is
    // looked up as "BALANCO_NOTA_FISCAL.TBN_PLACA", and a missing key gives 0.
    return widths(kind).value(table.toUpper() + u'.' + column.toUpper(), 0);
}

} // namespace zol::data
