/*
 * Sets up a QTableWidget as a read-only grid that selects one whole row at a time. setColumns
 * fixes titles, widths and alignments, and every change to the rows refreshes the optional count
 * label.
 */
#include "ui/grid.h"

#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>

namespace zol::ui {

Grid::Grid(QWidget *parent) : QTableWidget(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(20);
    horizontalHeader()->setHighlightSections(false);
    setWordWrap(false);
}

void Grid::setColumns(const QList<Column> &columns)
{
    columns_ = columns;
    setColumnCount(int(columns.size()));
    QStringList titles;
    for (const Column &c : columns) titles << c.title;
    setHorizontalHeaderLabels(titles);
    for (int i = 0; i < columns.size(); ++i) setColumnWidth(i, columns[i].width);
}

int Grid::addRow(const QStringList &cells, const QColor &background, const QColor &foreground)
{
    const int row = rowCount();
    insertRow(row);
    for (int c = 0; c < columnCount(); ++c) {
        auto *item = new QTableWidgetItem(cells.value(c));
        // Missing cells show empty and cells past the column count are dropped; each cell's
        // alignment comes from the matching Column.
        item->setTextAlignment(columns_.value(c).alignment);
        if (background.isValid()) item->setBackground(background);
        if (foreground.isValid()) item->setForeground(foreground);
        setItem(row, c, item);
    }
    // The label is refreshed for each row, so a loop of addRow calls rewrites it every time.
    updateTotal();
    return row;
}

void Grid::clearRows()
{
    // Setting the count to zero removes every row and its items but keeps the columns.
    setRowCount(0);
    updateTotal();
}

void Grid::setTotalLabel(QLabel *label, const QString &prefix)
{
    total_ = label;
    prefix_ = prefix;
    updateTotal();
}

QString Grid::cell(int row, int column) const
{
    const QTableWidgetItem *i = item(row, column);
    // An out-of-range or empty position gives an empty string rather than failing.
    return i ? i->text() : QString();
}

void Grid::updateTotal()
{
    if (total_) total_->setText(prefix_ + QString::number(rowCount()));
}

} // namespace zol::ui
