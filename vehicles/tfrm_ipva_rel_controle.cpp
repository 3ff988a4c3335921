/*
 * Builds the "Controle de IPVA" printout from the given stock rows, in their order. Each row's
 * cells are copied into a six-column table, with the made and model years cut to two-digit pairs.
 * The report then gets a title band with the logo and the row count, a page header of column
 * captions, a detail band that binds each column by name with alternating shading, and a footer
 * showing the page text.
 */
#include "vehicles/tfrm_ipva_rel_controle.h"

#include "reports/band.h"
#include "reports/data_source.h"
#include "reports/element.h"
#include "reports/print_context.h"

namespace zol::vehicles {

using namespace zol::reports;

QString Tfrm_ipva_rel_controle::shortYears(const QString &made, const QString &model)
{
    // Keeps the last two characters of each trimmed year: "2019" and "2020" give "19/20", "9" and
    // "10" give "9/10", and two empty years give "/".
    return made.trimmed().right(2) + u'/' + model.trimmed().right(2);
}

Tfrm_ipva_rel_controle::Tfrm_ipva_rel_controle(const QList<StockRow> &rows, ReportEnvironment env) : Report(std::move(env))
{
    setCaption(QStringLiteral("Controle de IPVA"));
    pageSetup().paper = PaperSize::A4;
    pageSetup().orientation = Orientation::Portrait;
    pageSetup().margins = {10, 10, 10, 10};

    TableData data({QStringLiteral("PLACA"), QStringLiteral("MODELO"), QStringLiteral("ANOS"), QStringLiteral("COR"),
                    QStringLiteral("IPVA"), QStringLiteral("RENAVAM")});
    for (const StockRow &r : rows)
        data.addRow({r.cells.value(ColPlaca), r.cells.value(ColModelo), shortYears(r.cells.value(ColAnoF), r.cells.value(ColAnoM)),
                     r.cells.value(ColCor), r.cells.value(ColIpva), r.cells.value(ColRenavam)});
    // The count comes from the input rows, so every row passed in is counted, whatever its cells
    // hold.
    const qsizetype total = rows.size();
    setData(std::move(data));

    const QImage logo = loadLogo(QLatin1String(kLogoFile), QStringLiteral("Logomarca não encontrada, contacte o suporte do ZOL !"));
    Band &title = addBand(BandKind::Title, 24);
    title.addImage({0, 0, 50, 20}, logo);
    title.addText({55, 2, 135, 8}, QStringLiteral("Controle de IPVA")).setSize(14).setBold(true);
    title.addText({55, 12, 135, 6}, QStringLiteral("Total de registros: ") + QString::number(total)).setSize(9);

    Band &header = addBand(BandKind::PageHeader, 7);
    // The captions use the same x positions and widths as the detail fields below, so headings sit
    // over their columns. The last column ends at 164+26 = 190, the A4 width of 210 less the two
    // 10 margins, which is also where the rule under the header ends.
    const QList<std::pair<QRectF, QString>> heads = {
        {{0, 1, 22, 5}, QStringLiteral("Placa")},   {{24, 1, 62, 5}, QStringLiteral("Modelo")},
        {{88, 1, 14, 5}, QStringLiteral("Ano")},    {{104, 1, 24, 5}, QStringLiteral("Cor")},
        {{130, 1, 32, 5}, QStringLiteral("IPVA")},  {{164, 1, 26, 5}, QStringLiteral("Renavam")},
    };
    for (const auto &[rect, text] : heads) header.addText(rect, text).setBold(true).setSize(8);
    header.addLine({0, 6.5}, {190, 6.5});

    Band &detail = addBand(BandKind::Detail, 5);
    detail.setAlternateBackground(QColor(240, 240, 240));
    const QList<std::pair<QRectF, QString>> fields = {
        {{0, 0, 22, 5}, QStringLiteral("PLACA")},  {{24, 0, 62, 5}, QStringLiteral("MODELO")},
        {{88, 0, 14, 5}, QStringLiteral("ANOS")},  {{104, 0, 24, 5}, QStringLiteral("COR")},
        {{130, 0, 32, 5}, QStringLiteral("IPVA")}, {{164, 0, 26, 5}, QStringLiteral("RENAVAM")},
    };
    // Each field name has to match a column name given to TableData above, or that column prints
    // nothing. Clipping cuts long text, such as a long model name, at the column's width.
    for (const auto &[rect, field] : fields) detail.addField(rect, field).setSize(8).setClip(true);

    Band &footer = addBand(BandKind::PageFooter, 6);
    // The lambda is evaluated for each page, so each footer carries its own page text.
    footer.addText({0, 1, 190, 4}, [](const PrintContext &ctx) { return ctx.pageText(); })
        .setSize(7)
        .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace zol::vehicles
