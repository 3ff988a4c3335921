#pragma once
// A text box never takes more than its column holds: its maximum length is
// read from the schema compiled into the program, never typed a second time.

#include "data/schema.h"

#include <QtCore/QString>

class QLineEdit;
class QComboBox;
class QPlainTextEdit;
class QTextEdit;
class QWidget;

namespace zol::ui {

// Name of the dynamic property that records which column a box writes
// ("TABLE.COLUMN"); the test walking every window's boxes reads it.
inline constexpr const char *kColumnProperty = "zolColumn";

// Sets the box's maximum length to the column's width and records the column
// on the widget. Returns the width; an unknown column is a programming error
// (qFatal in debug builds, no limit in release).
int limitToColumn(QLineEdit *edit, data::SchemaKind kind, const QString &table, const QString &column);
// Declares that a box writes no text column (a search or filter box, a
// prompt, a year box with its own rule): the walk over the windows' boxes
// then leaves it alone. Date, time and amount boxes (their key filter
// installed) and plate boxes are recognised without it.
void noTextColumn(QWidget *box);

// Editable drop-downs: the line edit inside takes the limit.
int limitToColumn(QComboBox *combo, data::SchemaKind kind, const QString &table, const QString &column);
// Multi-line boxes: typing or pasting past the width is cut at the width.
int limitToColumn(QPlainTextEdit *edit, data::SchemaKind kind, const QString &table, const QString &column);

// Store database shorthands (most boxes).
inline int limitToStoreColumn(QLineEdit *e, const QString &table, const QString &column)
{
    return limitToColumn(e, data::SchemaKind::Store, table, column);
}
inline int limitToStoreColumn(QPlainTextEdit *e, const QString &table, const QString &column)
{
    return limitToColumn(e, data::SchemaKind::Store, table, column);
}

} // namespace zol::ui
