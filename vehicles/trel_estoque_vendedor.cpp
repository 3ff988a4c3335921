/*
 * Prints the seller's stock list from rows already held in StockRow form. The constructor copies
 * selected cells of each row into a TableData with its own column names, joining the two year
 * cells. It then lays out a title with the logo and the store name, and a three-line detail block
 * per vehicle. A summary shows the count kept under "veiculos", and a page footer follows.
 */
#include "vehicles/trel_estoque_vendedor.h"

#include "reports/band.h"
#include "reports/data_source.h"
#include "reports/element.h"
#include "reports/print_context.h"

namespace zol::vehicles {

using namespace zol::reports;

Tfrm_estoque_lista_vendedor::Tfrm_estoque_lista_vendedor(const QList<StockRow> &rows, const QString &storeName,
                                                         ReportEnvironment env)
    : Report(std::move(env))
{
    setCaption(QStringLiteral("Lista"));
    pageSetup().paper = PaperSize::A4;
    pageSetup().orientation = Orientation::Portrait;
    pageSetup().margins = {10, 10, 10, 10};

    TableData data({QStringLiteral("MODELO"), QStringLiteral("ANOS"), QStringLiteral("COR"), QStringLiteral("COMBUSTIVEL"),
                    QStringLiteral("KM"), QStringLiteral("PLACA"), QStringLiteral("ACESSORIOS"), QStringLiteral("PRECO"),
                    QStringLiteral("CAMBIO")});
    // Cells are picked by the Col constants, and the input order is kept. For example, ColAnoF
    // "2019" and ColAnoM "2020" become ANOS "2019/2020".
    for (const StockRow &r : rows)
        data.addRow({r.cells[ColModelo], r.cells[ColAnoF] + u'/' + r.cells[ColAnoM], r.cells[ColCor], r.cells[ColCombustivel],
                     r.cells[ColKm], r.cells[ColPlaca], r.cells[ColAcessorio], r.cells[ColValor], r.cells[ColCamb]});
    setData(std::move(data));
    // This counter is what the summary reads through ctx.count.
    addCount(QStringLiteral("veiculos"));

    const QImage logo = loadLogo(QLatin1String(kLogoFile), QStringLiteral("Logomarca não encontrada, contacte o suporte do ZOL !"));
    Band &title = addBand(BandKind::Title, 24);
    title.addImage({0, 0, 50, 20}, logo);
    title.addText({55, 2, 135, 8}, QStringLiteral("Lista de veículos liberados para venda")).setSize(13).setBold(true);
    title.addText({55, 11, 135, 6}, storeName).setSize(9);

    Band &detail = addBand(BandKind::Detail, 16);
    // Detail rows alternate with a light grey background.
    detail.setAlternateBackground(QColor(240, 240, 240));
    detail.addField({0, 1, 110, 5}, QStringLiteral("MODELO")).setBold(true);
    detail.addField({112, 1, 25, 5}, QStringLiteral("ANOS"));
    detail.addField({140, 1, 50, 5}, QStringLiteral("PRECO")).setBold(true).setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The second line is built per row from five columns. An empty value still leaves its
    // separator and label, as in "Km  - Placa".
    detail.addText({0, 6, 190, 5}, [](const PrintContext &ctx) {
        return ctx.text(QStringLiteral("COR")) + QStringLiteral(" - ") + ctx.text(QStringLiteral("COMBUSTIVEL")) +
               QStringLiteral(" - Km ") + ctx.text(QStringLiteral("KM")) + QStringLiteral(" - Placa ") +
               ctx.text(QStringLiteral("PLACA")) + QStringLiteral(" - Câmbio ") + ctx.text(QStringLiteral("CAMBIO"));
    }).setSize(8);
    // The accessories take the third line, at y 11, in 7 pt.
    detail.addField({0, 11, 190, 4}, QStringLiteral("ACESSORIOS")).setSize(7);

    Band &summary = addBand(BandKind::Summary, 8);
    summary.addText({0, 2, 190, 5}, [](const PrintContext &ctx) {
        // Prints the number of vehicles counted under "veiculos".
        return QStringLiteral("Total de registros: ") + QString::number(ctx.count(QStringLiteral("veiculos")));
    }).setBold(true);

    Band &footer = addBand(BandKind::PageFooter, 6);
    footer.addText({0, 1, 190, 4}, [](const PrintContext &ctx) { return ctx.pageText(); })
        .setSize(7)
        .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace zol::vehicles
