#pragma once
// Run-time upgrades of older store databases (Firebird): a window adds the
// columns it needs when it opens. Every helper is silent when nothing is
// missing and commits its own change. Table and column names come from the
// program, never from the user; they are checked to be plain identifiers.

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace zol::data {

class Database;

bool columnExists(Database &db, const QString &table, const QString &column);
// Declared length in characters of a text column; 0 when it does not exist.
int columnWidth(Database &db, const QString &table, const QString &column);

// When markerColumn is missing, runs one "ALTER TABLE <table> ADD <def>, ADD
// <def> ..." with the given column definitions ("TCL_CNH VARCHAR(20)") and
// commits. Returns true when it changed the table.
bool addColumnsIfMissing(Database &db, const QString &table, const QString &markerColumn,
                         const QStringList &columnDefinitions);

// When the column is narrower than length characters, runs "ALTER TABLE
// <table> ALTER <column> TYPE VARCHAR(<length>)" and commits. Returns true
// when it changed the column.
bool widenVarchar(Database &db, const QString &table, const QString &column, int length);

// Widens each of the given VARCHAR columns of a store table that an older
// database holds narrower than the schema compiled into the program declares
// (one read of the table's widths, then widenVarchar where needed). Columns
// the table lacks are left to their own upgrade. Returns how many changed.
int widenToStoreSchema(Database &db, const QString &table, const QStringList &columns);

// When the table is missing, creates it with the given column definitions
// ("ID INTEGER NOT NULL PRIMARY KEY") and, when indexedColumn is given, the
// index IX_<table>_<indexedColumn> on it. Returns true when it created it.
bool createTableIfMissing(Database &db, const QString &table, const QStringList &columnDefinitions,
                          const QString &indexedColumn = {});

} // namespace zol::data
