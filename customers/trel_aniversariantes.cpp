#include "customers/trel_aniversariantes.h"

namespace zol::customers {

using namespace zol::reports;

namespace {

struct Column {
    const char *field;
    double x;
    double width;
};

// day, customer and the three phones across the page
constexpr Column kColumns[] = {
    {"DIA", 0, 10}, {"CLIENTE", 12, 82}, {"FONE1", 96, 32}, {"FONE2", 130, 32}, {"FONE3", 164, 32},
};

// The printed line of a grid row: the first two characters of "Nascimento"
// (the day), the customer and the phones.
QVariantList line(const QStringList &cells)
{
    return {cells.value(1).left(2), cells.value(0), cells.value(3), cells.value(4), cells.value(5)};
}

} // namespace

Trel_aniversariantes::Trel_aniversariantes(const QString &heading, const QStringList &titles, const QList<QStringList> &rows,
                                           ReportEnvironment environment)
    : Report(std::move(environment))
{
    setCaption(QStringLiteral("Aniversariantes"));
    pageSetup().paper = PaperSize::Letter;
    pageSetup().orientation = Orientation::Portrait;
    pageSetup().margins = {10, 10, 10, 10};
    const double width = 196;

    TableData data({QStringLiteral("DIA"), QStringLiteral("CLIENTE"), QStringLiteral("FONE1"), QStringLiteral("FONE2"),
                    QStringLiteral("FONE3")});
    for (const QStringList &r : rows) data.addRow(line(r));
    setData(std::move(data));

    Band &title = addBand(BandKind::Title, 12);
    title.addText({0, 1, width, 8}, heading).setSize(13).setBold();

    // the grid's title row heads the columns, on every page
    const QVariantList header = line(titles);
    Band &columns = addBand(BandKind::ColumnHeader, 6.5);
    columns.setBackground(QColor(225, 225, 225));
    for (std::size_t i = 0; i < std::size(kColumns); ++i)
        columns.addText({kColumns[i].x, 1, kColumns[i].width, 4.5}, header.value(int(i)).toString()).setBold();

    Band &detail = addBand(BandKind::Detail, 5.5);
    detail.setAlternateBackground(QColor(235, 240, 250));
    for (const Column &c : kColumns) detail.addField({c.x, 0.5, c.width, 4.5}, QLatin1String(c.field));
}

} // namespace zol::customers
