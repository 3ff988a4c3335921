#pragma once
// Widths of the text columns as the schema compiled into the program declares
// them: the one place a text box learns how much it may take.

#include "data/schema.h"

#include <QtCore/QString>

namespace zol::data {

// Declared length in characters of a CHAR/VARCHAR column of the schema
// (table and column case-insensitive); 0 when the column is unknown or not text.
int schemaColumnWidth(SchemaKind kind, const QString &table, const QString &column);

} // namespace zol::data
