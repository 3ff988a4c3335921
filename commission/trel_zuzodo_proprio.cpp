/*
 * Prints the Zuzodo return report from the list grid's text. kColumns picks fourteen grid columns
 * and gives them the table fields C0 to C13. The same array places the heading texts and detail
 * fields from left to right. Titles, rows and totals arrive as strings and are printed without any
 * reformatting.
 */
#include "commission/trel_zuzodo_proprio.h"

#include <QtCore/QDate>

namespace zol::commission {

using namespace zol::reports;

namespace {

// gridColumn indexes both titles and each row; width is in mm.
struct Column {
    int gridColumn;
    double width;
    Qt::Alignment align;
};

// left to right: ficha, customer, plate, bank, financing date, financed,
// term, installment, R gross, R, R net, plus, plus net, plus gross
constexpr Column kColumns[] = {
    {0, 16, Qt::AlignRight},  {1, 56, Qt::AlignLeft},   {3, 16, Qt::AlignLeft},   {4, 26, Qt::AlignLeft},
    {5, 22, Qt::AlignLeft},   {6, 23, Qt::AlignRight},  {7, 12, Qt::AlignLeft},   {9, 18, Qt::AlignRight},
    {13, 18, Qt::AlignRight}, {12, 6, Qt::AlignRight},  {14, 18, Qt::AlignRight}, {15, 9, Qt::AlignRight},
    {17, 19, Qt::AlignRight}, {16, 18, Qt::AlignRight},
};

// Fields are named by position in kColumns, not by grid column: "C9" is kColumns[9], which shows
// grid column 12.
QString field(int i) { return QStringLiteral("C%1").arg(i); }

} // namespace

Trel_zuzodo_proprio::Trel_zuzodo_proprio(const QDate &from, const QDate &to, const QStringList &titles,
                                         const QList<QStringList> &rows, const QStringList &totals, ReportEnvironment environment)
    : Report(std::move(environment))
{
    setCaption(QStringLiteral("Zuzodo - Relatório de Retorno"));
    pageSetup().paper = PaperSize::A4;
    pageSetup().orientation = Orientation::Landscape;
    pageSetup().margins = {10, 10, 10, 10};
    const double width = 277;

    QStringList fields;
    for (std::size_t i = 0; i < std::size(kColumns); ++i) fields << field(int(i));
    TableData data(fields);
    for (const QStringList &r : rows) {
        QVariantList line;
        // QStringList::value gives an empty string for a missing index, so a short row prints
        // blank cells.
        for (const Column &c : kColumns) line << r.value(c.gridColumn);
        data.addRow(line);
    }
    setData(std::move(data));

    Band &title = addBand(BandKind::Title, 16);
    title.addText({0, 1, width, 8}, QStringLiteral("Zuzodo - Relatório de Retornos")).setSize(14).setBold();
    title.addText({0, 10, width, 5},
                  QStringLiteral("Perído de: ") + from.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" à ") +
                      to.toString(QStringLiteral("dd/MM/yyyy")))
        .setSize(9);

    // the grid's titles head the columns on every page
    Band &heading = addBand(BandKind::ColumnHeader, 6);
    heading.setBackground(QColor(225, 225, 225));
    Band &detail = addBand(BandKind::Detail, 5);
    detail.setAlternateBackground(QColor(235, 240, 250));
    double x = 0;
    // x is the running left edge. Each box is 1 mm narrower than its column, so adjacent texts
    // keep a gap.
    for (std::size_t i = 0; i < std::size(kColumns); ++i) {
        const Column &c = kColumns[i];
        // A missing title leaves its heading empty, through the same value() lookup.
        heading.addText({x, 1, c.width - 1, 4.5}, titles.value(c.gridColumn)).setSize(6.5).setBold().setAlignment(c.align);
        detail.addField({x, 0.5, c.width - 1, 4}, field(int(i))).setSize(7).setAlignment(c.align);
        x += c.width;
    }

    Band &summary = addBand(BandKind::Summary, 18);
    summary.addLine({0, 1}, {width, 1}, 0.3);
    // The totals are read by position (financed, plus net, R net); a missing entry prints the
    // label alone.
    summary.addText({0, 3, 120, 5}, QStringLiteral("Total Financiado: ") + totals.value(0)).setSize(9).setBold();
    summary.addText({0, 8, 120, 5}, QStringLiteral("Total Plus Líquido: ") + totals.value(1)).setSize(9).setBold();
    summary.addText({0, 13, 120, 5}, QStringLiteral("Total R Líquido: ") + totals.value(2)).setSize(9).setBold();
}

} // namespace zol::commission
