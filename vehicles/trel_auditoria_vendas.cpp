/*
 * Prints the sales report in landscape. Rows come from the stock list's statement with the seven
 * columns() names, or ready-made from the caller. One table of column descriptors drives both the
 * header captions and the detail cells, so the two stay aligned. The company name is appended to
 * the title, and a count named veiculos feeds the closing total.
 */
#include "vehicles/trel_auditoria_vendas.h"

#include "common/plates.h"
#include "reports/band.h"
#include "reports/element.h"
#include "reports/print_context.h"
#include "vehicles/stock_report_rows.h"

namespace zol::vehicles {

using namespace zol::reports;

const QStringList &Trel_auditoria_vendas::columns()
{
    static const QStringList c = {QStringLiteral("TAT_MARCA"), QStringLiteral("TAT_MODELO"), QStringLiteral("TFA_PLACA"),
                                  QStringLiteral("TAT_COR"),   QStringLiteral("TAT_CHASSI"), QStringLiteral("TFA_LOCAL"),
                                  QStringLiteral("TFA_GRUPO")};
    return c;
}

Trel_auditoria_vendas::Trel_auditoria_vendas(data::Database &store, const StockQuery &list, const QString &companyName,
                                             ReportEnvironment env)
    : Trel_auditoria_vendas(stockQueryRows(store, list, columns()), companyName, std::move(env))
{
}

Trel_auditoria_vendas::Trel_auditoria_vendas(TableData rows, const QString &companyName, ReportEnvironment env)
    : Report(std::move(env))
{
    setCaption(QStringLiteral("Relatório das Vendas"));
    pageSetup().paper = PaperSize::A4;
    pageSetup().orientation = Orientation::Landscape;
    pageSetup().margins = {10, 10, 10, 10};
    setData(std::move(rows));
    addCount(QStringLiteral("veiculos"));

    Band &title = addBand(BandKind::Title, 12);
    title.addText({0, 1, 277, 9}, QStringLiteral("Relatório das Vendas ") + companyName).setSize(14).setBold();

    struct Column {
        const char *title;
        int field;
        double x, w;
    };
    // Each entry holds caption, index into columns(), x and width; the widths add up to 277, the
    // page width inside the margins (297 minus 2×10).
    static const Column cols[] = {{"Marca", 0, 0, 35},   {"Modelo", 1, 35, 70}, {"Placa", 2, 105, 20}, {"Cor", 3, 125, 30},
                                  {"Chassi", 4, 155, 45}, {"Local", 5, 200, 37}, {"Grupo", 6, 237, 40}};
    Band &header = addBand(BandKind::ColumnHeader, 6);
    // Both bands exist before the loop so one pass fills captions and cells together.
    Band &detail = addBand(BandKind::Detail, 4.6);
    detail.setAlternateBackground(QColor(238, 238, 238));
    for (const Column &c : cols) {
        // Cells are one unit narrower than their column so neighbouring texts keep a gap.
        header.addText({c.x, 1, c.w - 1, 4}, QString::fromUtf8(c.title)).setSize(8).setBold();
        const QString field = columns()[c.field];
        // The field name is copied into the lambda because the loop's local dies before printing;
        // only the plate column is reformatted through formatPlate.
        detail.addText({c.x, 0.4, c.w - 1, 3.8}, [field](const PrintContext &ctx) {
            const QString v = ctx.text(field);
            return field == QLatin1String("TFA_PLACA") ? formatPlate(v) : v;
        }).setSize(8);
    }
    header.addLine({0, 5.6}, {277, 5.6}, 0.2);

    Band &summary = addBand(BandKind::Summary, 8);
    summary.addText({0, 2, 277, 5}, [](const PrintContext &ctx) {
        return QStringLiteral("Total de registros: ") + QString::number(ctx.count(QStringLiteral("veiculos")));
    }).setBold();
    Band &footer = addBand(BandKind::PageFooter, 6);
    footer.addText({0, 1, 277, 4}, [](const PrintContext &ctx) { return ctx.pageText(); })
        .setSize(7)
        .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace zol::vehicles
