/*
 * Lays out the two pending-item reports, receipt and document, which differ only in their title.
 * buildPendencies sets an A4 portrait page, turns the alert lines into a four-column table, and
 * adds header, detail and footer bands whose cells share the same x offsets and widths.
 */
#include "vehicles/trel_alerta.h"

#include "reports/band.h"
#include "reports/data_source.h"
#include "reports/element.h"
#include "reports/print_context.h"

namespace zol::vehicles {

using namespace zol::reports;

namespace {

void buildPendencies(Report &r, const QString &title, const QList<AlertLine> &lines)
{
    r.setCaption(title);
    r.pageSetup().paper = PaperSize::A4;
    r.pageSetup().orientation = Orientation::Portrait;
    r.pageSetup().margins = {10, 10, 10, 10};

    TableData data({QStringLiteral("FICHA"), QStringLiteral("PLACA"), QStringLiteral("FUNCIONARIO"), QStringLiteral("DESCRICAO")});
    for (const AlertLine &l : lines) data.addRow({QString::number(l.ficha), l.plate, l.user, l.text});
    r.setData(std::move(data));

    Band &header = r.addBand(BandKind::PageHeader, 16);
    // Computed at print time, so the title carries the date the report is printed rather than the
    // date it was built.
    header.addText({0, 0, 190, 8}, [title](const PrintContext &ctx) {
        return title + QStringLiteral(" - ") + ctx.printedAt().date().toString(QStringLiteral("dd/MM/yyyy"));
    }).setSize(13).setBold(true);
    header.addText({0, 10, 18, 5}, QStringLiteral("Ficha")).setBold(true);
    header.addText({20, 10, 25, 5}, QStringLiteral("Placa")).setBold(true);
    header.addText({47, 10, 30, 5}, QStringLiteral("Funcionário")).setBold(true);
    header.addText({79, 10, 111, 5}, QStringLiteral("Descrição")).setBold(true);
    // Rule under the captions, just above the bottom of the 16-high band.
    header.addLine({0, 15.5}, {190, 15.5});

    Band &detail = r.addBand(BandKind::Detail, 5);
    detail.addField({0, 0, 18, 5}, QStringLiteral("FICHA"));
    detail.addField({20, 0, 25, 5}, QStringLiteral("PLACA"));
    detail.addField({47, 0, 30, 5}, QStringLiteral("FUNCIONARIO"));
    // Only the description wraps and grows, so a long text makes its row taller while the other
    // three cells stay on one line.
    detail.addField({79, 0, 111, 5}, QStringLiteral("DESCRICAO")).setWordWrap(true).setGrow(true);

    Band &footer = r.addBand(BandKind::PageFooter, 6);
    // Page text comes from the print context, right-aligned on each page.
    footer.addText({0, 1, 190, 4}, [](const PrintContext &ctx) { return ctx.pageText(); })
        .setSize(7)
        .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace

Trel_alerta_recibo::Trel_alerta_recibo(const QList<AlertLine> &lines, ReportEnvironment env) : Report(std::move(env))
{
    buildPendencies(*this, QStringLiteral("Pendência de Recibo"), lines);
}

Trel_alerta_hist_doc::Trel_alerta_hist_doc(const QList<AlertLine> &lines, ReportEnvironment env) : Report(std::move(env))
{
    buildPendencies(*this, QStringLiteral("Pendência de Documento"), lines);
}

} // namespace zol::vehicles
