/*
 * Builds the landscape A4 stock list for the salesmen from a list of StockRow values. Each row
 * becomes one table row, keyed by the field names of a single column table. The same table then
 * lays out the column header and the detail band, so each heading sits over its own value. The
 * title shows the logo and the row count, and the page footer shows the page text at print time.
 */
#include "vehicles/trel_listagem_veiculos.h"

#include "reports/band.h"
#include "reports/element.h"
#include "reports/print_context.h"
#include "vehicles/stock_report_rows.h"

namespace zol::vehicles {

using namespace zol::reports;

Trel_listagem_veiculos::Trel_listagem_veiculos(const QList<StockRow> &rows, ReportEnvironment env) : Report(std::move(env))
{
    setCaption(QStringLiteral("Listagem de Veículos"));
    pageSetup().paper = PaperSize::A4;
    pageSetup().orientation = Orientation::Landscape;
    pageSetup().margins = {10, 10, 10, 10};

    // x and w give each column's left edge and width. The last column ends at 267 + 10 = 277, the
    // same x where the header rule ends.
    struct Column {
        const char *title, *field;
        double x, w;
        bool right;
    };
    static const Column cols[] = {{"Modelo", "MODELO", 0, 52, false},       {"A/M", "AM", 52, 12, false},
                                  {"Cor", "COR", 64, 20, false},            {"Comb.", "COMB", 84, 18, false},
                                  {"Km", "KM", 102, 16, false},             {"Placa", "PLACA", 118, 16, false},
                                  {"Cb", "CB", 134, 6, false},              {"Acessórios", "ACESSORIOS", 140, 97, false},
                                  {"Vlr. Tabela", "VALOR", 237, 28, true},  {"Pos.", "POS", 267, 10, false}};
    // The table's field names follow the column order, so the values given to each addRow below
    // must come in that same order.
    QStringList names;
    for (const Column &c : cols) names << QLatin1String(c.field);
    TableData data(names);
    for (const StockRow &r : rows)
        data.addRow({r.cells[ColModelo], shortYears(r.cells[ColAnoF], r.cells[ColAnoM]), r.cells[ColCor], r.cells[ColCombustivel],
                     r.cells[ColKm], r.cells[ColPlaca], r.cells[ColCamb].trimmed().left(1), r.cells[ColAcessorio], r.cells[ColValor],
                     r.cells[ColPossessor].trimmed().left(3)});
    setData(std::move(data));

    Band &title = addBand(BandKind::Title, 24);
    title.addImage({0, 0, 45, 20}, loadLogo(QLatin1String(kLogoFile), QStringLiteral("Logomarca não encontrada, contacte o suporte do ZOL !")));
    title.addText({50, 2, 227, 9}, QStringLiteral("Listagem de Veículos")).setSize(15).setBold();
    title.addText({50, 13, 227, 5}, QStringLiteral("Total de registros: ") + QString::number(rows.size())).setBold();

    Band &columns = addBand(BandKind::ColumnHeader, 6);
    Band &detail = addBand(BandKind::Detail, 4.6);
    detail.setAlternateBackground(QColor(238, 238, 238));
    for (const Column &c : cols) {
        const Qt::Alignment align = c.right ? Qt::AlignRight : Qt::AlignLeft;
        // Using c.w - 1 leaves one unit of space before the next column, and the detail field
        // below uses the same width.
        columns.addText({c.x, 1, c.w - 1, 4}, QString::fromUtf8(c.title)).setSize(7).setBold().setAlignment(align);
        detail.addField({c.x, 0.4, c.w - 1, 3.8}, QLatin1String(c.field)).setSize(7).setAlignment(align);
    }
    columns.addLine({0, 5.6}, {277, 5.6}, 0.2);

    Band &footer = addBand(BandKind::PageFooter, 6);
    // The footer text is a function of the PrintContext, so each page prints its own page text.
    footer.addText({0, 1, 277, 4}, [](const PrintContext &ctx) { return ctx.pageText(); })
        .setSize(7)
        .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace zol::vehicles
