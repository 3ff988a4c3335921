#pragma once
// Small pieces shared by the vehicle windows.

#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

namespace zol::vehicles::detail {

inline QPushButton *button(QWidget *parent, const QString &name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

// A pick-only drop-down of fixed items, starting with none chosen.
inline QComboBox *fixedCombo(QWidget *parent, const QString &name, const QStringList &items)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(items);
    c->setCurrentIndex(-1);
    return c;
}

// Selects the text; a stored value missing from the list is added, so that
// saving keeps it. Empty text selects nothing.
inline void selectOrAdd(QComboBox *combo, const QString &text)
{
    if (text.trimmed().isEmpty()) {
        combo->setCurrentIndex(-1);
        return;
    }
    int i = combo->findText(text);
    if (i < 0) {
        combo->addItem(text);
        i = combo->count() - 1;
    }
    combo->setCurrentIndex(i);
}

// The given column widths are the least; a column whose contents are wider
// grows to show them whole (the widths were set for a smaller screen font).
inline void widenColumnsToContents(QTableWidget *grid)
{
    for (int c = 0; c < grid->columnCount(); ++c) {
        const int given = grid->columnWidth(c);
        grid->resizeColumnToContents(c);
        if (grid->columnWidth(c) < given) grid->setColumnWidth(c, given);
    }
}

} // namespace zol::vehicles::detail
