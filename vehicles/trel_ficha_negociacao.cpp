/*
 * Prints the negotiation sheet from a DealPrintData. After the header, customer and vehicle blocks
 * are written into the title band through sheet::BandWriter. Further title bands hold the remarks
 * and the sale date with the seller. The receipts are printed by sheet::printLines. A summary band
 * lists the five deal figures and ends with a signature line, and sheet::pageFooter adds the
 * footer.
 */
#include "vehicles/trel_ficha_negociacao.h"

#include "common/money_text.h"
#include "reports/band.h"
#include "reports/element.h"
#include "vehicles/deal_sheet_blocks.h"

namespace zol::vehicles {

using namespace zol::reports;

Trel_ficha_negociacao::Trel_ficha_negociacao(const DealPrintData &d, ReportEnvironment env) : Report(std::move(env))
{
    setCaption(QStringLiteral("FICHA DE NEGOCIAÇÃO"));
    pageSetup().paper = PaperSize::A4;
    pageSetup().orientation = Orientation::Portrait;
    pageSetup().margins = {10, 10, 10, 10};
    const double width = 190;
    const DealSide &s = d.sale;

    Band &title = addBand(BandKind::Title, 20);
    title.addText({0, 0, width, 9}, QStringLiteral("FICHA DE NEGOCIAÇÃO")).setSize(15).setBold().setAlignment(Qt::AlignHCenter);
    title.addText({0, 10, 120, 5}, d.ficha.companyName).setBold();
    title.addText({120, 10, 70, 5}, QStringLiteral("Número da Ficha: ") + QString::number(d.ficha.ficha)).setBold().setAlignment(Qt::AlignRight);
    title.addText({120, 15, 70, 5}, QStringLiteral("Situação: ") + d.group).setAlignment(Qt::AlignRight);
    sheet::BandWriter w(title, width);
    // A gap of 20 starts the writer below the header texts. The last of them, Situação, spans 15
    // to 20.
    w.gap(20);
    sheet::customerBlock(w, d);
    sheet::vehicleBlock(w, d);
    w.heading(QStringLiteral("OBSERVAÇÕES"));
    // A separate title band holds only the remarks, which wrap and grow.
    Band &remarks = addBand(BandKind::Title, 7);
    remarks.addText({0, 0, width, 5}, s.remarks).setWordWrap().setGrow();
    Band &sale = addBand(BandKind::Title, 10);
    sheet::BandWriter sw(sale, width);
    sw.gap(2);
    sw.cells({{QStringLiteral("Data da Venda:"), s.date, 0, 95}, {QStringLiteral("Vendedor:"), s.sellerName, 95, 95}});
    sw.heading(QStringLiteral("CONDIÇÕES DE PAGAMENTO"));

    sheet::Lines lines;
    for (const QString &l : d.receipts) lines.add(l);
    sheet::printLines(*this, lines, width);

    Band &figures = addBand(BandKind::Summary, 50);
    sheet::BandWriter fw(figures, width);
    fw.heading(QStringLiteral("DADOS DA NEGOCIAÇÃO"));
    // Total Geral comes from d.overall(); nothing is computed here.
    const std::pair<QString, Money> rows[] = {{QStringLiteral("Valor da Compra"), d.purchaseValue},
                                              {QStringLiteral("Valor da Venda"), d.saleValue},
                                              {QStringLiteral("Total Despesa"), d.expenses},
                                              {QStringLiteral("Total Imposto"), d.taxes},
                                              {QStringLiteral("Total Geral"), d.overall()}};
    for (const auto &[caption, value] : rows) {
        // The last row is recognised by its caption and printed bold. Renaming that caption in the
        // array without updating this check loses the bold.
        const bool last = caption == QLatin1String("Total Geral");
        figures.addText({0, fw.y(), 60, 5}, caption).setBold(last);
        figures.addText({60, fw.y(), 40, 5}, formatMoney(value)).setBold(last).setAlignment(Qt::AlignRight);
        // Each figure row moves the writer down 5, so the five rows take 25 below the heading.
        fw.gap(5);
    }
    fw.gap(18);
    // A signature 85 wide starting at x 105 ends at 190, with an empty name and only the caption.
    fw.signature(105, 85, QString(), QStringLiteral("Assinatura Vendedor / Ger Vendas"));
    sheet::pageFooter(*this, width);
}

} // namespace zol::vehicles
