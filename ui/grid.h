#pragma once
// A read-only list grid: column titles and widths, whole-row selection, an
// optional colour per row and a label that shows the row count.

#include <QtGui/QColor>
#include <QtWidgets/QTableWidget>

class QLabel;

namespace zol::ui {

class Grid : public QTableWidget {
    Q_OBJECT
public:
    struct Column {
        QString title;
        int width;
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    };

    explicit Grid(QWidget *parent = nullptr);
    void setColumns(const QList<Column> &columns);
    // Appends a row; background colours the whole row when valid.
    int addRow(const QStringList &cells, const QColor &background = {}, const QColor &foreground = {});
    void clearRows();
    // The label shows prefix + the row count after every change.
    void setTotalLabel(QLabel *label, const QString &prefix = QStringLiteral("Total de Registros: "));
    QString cell(int row, int column) const;

private:
    void updateTotal();
    QList<Column> columns_;
    QLabel *total_ = nullptr;
    QString prefix_;
};

} // namespace zol::ui
