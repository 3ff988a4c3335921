/*
 * Caps text boxes at the width of their schema column and tags each box with its "TABLE.COLUMN"
 * name. widthOf looks up the width and records the tag; each overload then applies the width in
 * the way its widget type allows.
 */
#include "ui/column_limits.h"

#include "data/schema_columns.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>

namespace zol::ui {

namespace {

int widthOf(QWidget *w, data::SchemaKind kind, const QString &table, const QString &column)
{
    const int width = data::schemaColumnWidth(kind, table, column);
    if (width <= 0) {
        // In debug builds an unknown column stops the program with the table and column named;
        // otherwise the box is left untagged and unlimited.
        Q_ASSERT_X(false, "limitToColumn", qPrintable(table + u'.' + column));
        return 0;
    }
    w->setProperty(kColumnProperty, QString(table.toUpper() + u'.' + column.toUpper()));
    return width;
}

} // namespace

void noTextColumn(QWidget *box) { box->setProperty(kColumnProperty, QString(QLatin1String(""))); }

int limitToColumn(QLineEdit *edit, data::SchemaKind kind, const QString &table, const QString &column)
{
    const int width = widthOf(edit, kind, table, column);
    if (width > 0) edit->setMaxLength(width);
    return width;
}

int limitToColumn(QComboBox *combo, data::SchemaKind kind, const QString &table, const QString &column)
{
    const int width = widthOf(combo, kind, table, column);
    if (width > 0 && combo->lineEdit()) combo->lineEdit()->setMaxLength(width);
    return width;
}

int limitToColumn(QPlainTextEdit *edit, data::SchemaKind kind, const QString &table, const QString &column)
{
    const int width = widthOf(edit, kind, table, column);
    if (width <= 0) return width;
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, width] {
        const QString text = edit->toPlainText();
        if (text.size() <= width) return;
        QTextCursor cursor = edit->textCursor();
        // The caret is kept but clamped to the new end: with width 10, a paste that leaves 14
        // characters and the caret at 14 is cut to 10 characters, with the caret at 10.
        // setPlainText fires textChanged again, which returns at once because the text now fits.
        const int pos = std::min(cursor.position(), width);
        edit->setPlainText(text.left(width));
        cursor = edit->textCursor();
        cursor.setPosition(pos);
        edit->setTextCursor(cursor);
    });
    return width;
}

} // namespace zol::ui
