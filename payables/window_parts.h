#pragma once
// Small pieces shared by the payables windows: their boxes and the focus on
// the box a check names.

#include "ui/column_limits.h"
#include "ui/input_edits.h"
#include "ui/key_filters.h"

#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

namespace zol::payables::detail {

inline QLineEdit *edit(QWidget *parent, const char *name, bool upper = true)
{
    QLineEdit *e = upper ? new ui::UpperCaseEdit(parent) : new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

inline QLineEdit *readOnlyEdit(QWidget *parent, const char *name)
{
    auto *e = edit(parent, name, false);
    e->setReadOnly(true);
    e->setStyleSheet(QStringLiteral("QLineEdit { background: #F0F0F0; }"));
    return e;
}

inline QLineEdit *dateEdit(QWidget *parent, const char *name)
{
    auto *e = edit(parent, name, false);
    e->setMaxLength(10);
    e->setFixedWidth(90);
    ui::DateKeyFilter::install(e);
    return e;
}

inline QLineEdit *amountEdit(QWidget *parent, const char *name)
{
    auto *e = edit(parent, name, false);
    e->setMaxLength(18);
    e->setAlignment(Qt::AlignRight);
    ui::AmountKeyFilter::install(e);
    return e;
}

inline QLineEdit *digitsEdit(QWidget *parent, const char *name, int maxLength)
{
    auto *e = edit(parent, name, false);
    e->setMaxLength(maxLength);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    return e;
}

// An editable list whose text is upper case and no longer than its column.
inline QComboBox *lookupCombo(QWidget *parent, const char *name, const char *table, const char *column)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(true);
    c->setLineEdit(new ui::UpperCaseEdit(c));
    c->setInsertPolicy(QComboBox::NoInsert);
    ui::limitToColumn(c, data::SchemaKind::Registry, QLatin1String(table), QLatin1String(column));
    return c;
}

// Puts the focus on the child box a check named.
inline void focusBox(QWidget *window, const QString &name)
{
    if (name.isEmpty()) return;
    if (auto *w = window->findChild<QWidget *>(name)) w->setFocus();
}

} // namespace zol::payables::detail
