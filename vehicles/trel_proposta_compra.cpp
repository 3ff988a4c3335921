/*
 * Builds the portrait A4 purchase proposal for one deal. The title band holds the logo, the ficha
 * number and group, and the seller. A BandWriter then writes the date, customer, vehicle, total
 * and payment heading into that same band. The receipt lines print through printLines, then three
 * Summary bands carry the remarks heading, the growing remarks text and the two signature lines,
 * before the shared page footer.
 */
#include "vehicles/trel_proposta_compra.h"

#include "reports/band.h"
#include "reports/element.h"
#include "vehicles/deal_sheet_blocks.h"

namespace zol::vehicles {

using namespace zol::reports;

Trel_proposta_compra::Trel_proposta_compra(const DealPrintData &d, ReportEnvironment env) : Report(std::move(env))
{
    setCaption(QStringLiteral("Proposta de Compra de Veículo"));
    pageSetup().paper = PaperSize::A4;
    pageSetup().orientation = Orientation::Portrait;
    pageSetup().margins = {10, 10, 10, 10};
    // 190 is the A4 portrait width less the two 10 margins. The BandWriter, printLines, the
    // signatures and the footer all use it.
    const double width = 190;
    const DealSide &s = d.sale;

    Band &title = addBand(BandKind::Title, 24);
    title.addImage({0, 0, 45, 20}, loadLogo(QLatin1String(kLogoFile), QStringLiteral("Logomarca não encontrada, contacte o Varno !")));
    title.addText({50, 1, 140, 8}, QStringLiteral("Proposta de Compra de Veículo")).setSize(14).setBold();
    title.addText({50, 10, 140, 5}, QStringLiteral("Número da Ficha: ") + QString::number(d.ficha.ficha) + QStringLiteral("    ") + d.group)
        .setBold();
    title.addText({50, 15, 140, 5}, QStringLiteral("Vendedor: ") + s.sellerName);
    sheet::BandWriter w(title, width);
    // The logo and the three title texts take up the first 20 units of the band, so the written
    // lines start below them.
    w.gap(20);
    w.line(QStringLiteral("Data da Proposta: ") + s.date + QStringLiteral(" às ") + s.time + u'h');
    sheet::customerBlock(w, d);
    sheet::vehicleBlock(w, d);
    w.gap(2);
    w.line(QStringLiteral("Valor Total da Venda: R$ ") + s.value, true, 6);
    w.heading(QStringLiteral("CONDIÇÕES DE PAGAMENTO"));

    sheet::Lines lines;
    // The receipt lines keep the order they have in d.receipts.
    for (const QString &l : d.receipts) lines.add(l);
    sheet::printLines(*this, lines, width);

    Band &remarks = addBand(BandKind::Summary, 8);
    sheet::BandWriter rw(remarks, width);
    rw.heading(QStringLiteral("OBSERVAÇÕES"));
    Band &remarksText = addBand(BandKind::Summary, 7);
    // With word wrap and grow, long remarks stretch this band instead of being cut off at a height
    // of 5.
    remarksText.addText({0, 0, width, 5}, s.remarks).setWordWrap().setGrow();
    Band &signatures = addBand(BandKind::Summary, 30);
    // The two signature lines span 0–85 and 105–190, leaving a 20-unit gap between them; each
    // caption is centred under its own line.
    signatures.addLine({0, 20}, {85, 20}, 0.3);
    signatures.addText({0, 21, 85, 5}, QStringLiteral("Assinatura do Cliente")).setAlignment(Qt::AlignHCenter);
    signatures.addLine({105, 20}, {width, 20}, 0.3);
    signatures.addText({105, 21, 85, 5}, QStringLiteral("Assinatura Vendedor / Ger Vendas")).setAlignment(Qt::AlignHCenter);
    sheet::pageFooter(*this, width);
}

} // namespace zol::vehicles
