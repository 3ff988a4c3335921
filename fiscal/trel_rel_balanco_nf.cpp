/*
 * Builds a landscape A4 exit-balance report. Each row gets entry and exit values, the margin and
 * the ICMS difference, and the tax block comes from ExitBalanceTaxes::of over the same rows. The
 * taxes are computed in the member initialiser, before the body moves the rows into the report,
 * and the taxes() accessor exposes them. Count and sum aggregates are read back by name in the
 * summary's left column. The tax lines on the right are fixed strings, formatted once at
 * construction.
 */
#include "fiscal/trel_rel_balanco_nf.h"

#include "common/money_text.h"
#include "fiscal/report_columns.h"

namespace zol::fiscal {

using namespace zol::reports;

namespace {

// "R$ #,###.00": no leading zero ("R$ ,50").
QString taxText(const Money &m) { return QStringLiteral("R$ ") + zol::formatMoney(m); }

} // namespace

// Only fetches the rows for the period and filter, then delegates to the row constructor.
Trel_rel_balanco_nf::Trel_rel_balanco_nf(data::Database &store, const ReportPeriod &period, const PossessorFilter &filter,
                                         ReportEnvironment env)
    : Trel_rel_balanco_nf(readExitBalance(store, period, filter), period, std::move(env))
{
}

// taxes_ must be computed here. The body's std::move(rows) into setData leaves rows unusable, so
// computing it later would see no data.
Trel_rel_balanco_nf::Trel_rel_balanco_nf(TableData rows, const ReportPeriod &period, ReportEnvironment env)
    : Report(std::move(env)), taxes_(ExitBalanceTaxes::of(rows))
{
    setCaption(QStringLiteral("Balanço - Nota Fiscal de Saída"));
    pageSetup().paper = PaperSize::A4;
    // Landscape gives 297 − 2×10 = 277 mm of width. All band items below are laid out against that
    // 277.
    pageSetup().orientation = Orientation::Landscape;
    pageSetup().margins = {10, 10, 10, 10};
    setData(std::move(rows));
    addCount(QStringLiteral("notas"));
    addSum(QStringLiteral("entrada"), QStringLiteral("TBN_VLR_ENTRADA"));
    addSum(QStringLiteral("saida"), QStringLiteral("TBN_VLR_SAIDA"));

    Band &title = addBand(BandKind::Title, 18);
    title.addText({0, 1, 277, 8}, QStringLiteral("Relatório Balanço de Nota Fiscal de Saída")).setSize(13).setBold(true)
        .setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    title.addText({0, 10, 277, 6}, period.text()).setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);

    Band &header = addBand(BandKind::ColumnHeader, 7);
    Band &detail = addBand(BandKind::Detail, 5);
    detail.setAlternateBackground(QColor(240, 240, 240));
    const auto text = [](const char *f) { return [f](const PrintContext &c) { return c.text(QLatin1String(f)); }; };
    const auto money = [](const char *f) { return [f](const PrintContext &c) { return zol::formatMoney(c.money(QLatin1String(f))); }; };
    const auto date = [](const char *f) { return [f](const PrintContext &c) { return dateCell(c, QLatin1String(f)); }; };
    // The twelve widths add up to 277 mm: 20+21+14+24+20+21+14+24+20+27+25+47.
    addColumns(header, detail,
               {{QStringLiteral("Placa"), 20, text("TBN_PLACA")},
                {QStringLiteral("Data Entrada"), 21, date("TBN_DATA_ENTRADA")},
                {QStringLiteral("Nota E"), 14, text("TBN_N_NOTA_ENTRADA")},
                {QStringLiteral("Valor NFE"), 24, money("TBN_VLR_ENTRADA"), true},
                {QStringLiteral("ICMS NFE"), 20, money("TBN_ICMS_ENTRADA"), true},
                {QStringLiteral("Data Saída"), 21, date("TBN_DATA_SAIDA")},
                {QStringLiteral("Nota S"), 14, text("TBN_N_NOTA_SAIDA")},
                {QStringLiteral("Valor NFS"), 24, money("TBN_VLR_SAIDA"), true},
                {QStringLiteral("ICMS NFS"), 20, money("TBN_ICMS_SAIDA"), true},
                {QStringLiteral("Lucro"), 27, [](const PrintContext &c) {
                     const Money saida = c.money(QStringLiteral("TBN_VLR_SAIDA"));
                     // A row with no exit value shows "R$ 0,00" rather than a negative margin.
                     // With exit 0 and entry 30000, it prints zero, not −30000. Otherwise, for
                     // exit 35000 and entry 30000, it prints the margin of 5000 through
                     // formatCurrency.
                     if (saida.isZero()) return QStringLiteral("R$ 0,00");
                     return zol::formatCurrency(saida - c.money(QStringLiteral("TBN_VLR_ENTRADA")));
                 }, true},
                {QStringLiteral("ICMS a Pagar"), 25, [](const PrintContext &c) {
                     // Exit ICMS minus entry ICMS, with no zero guard. The result can be negative
                     // when the entry ICMS is larger.
                     return zol::formatCurrency(c.money(QStringLiteral("TBN_ICMS_SAIDA")) - c.money(QStringLiteral("TBN_ICMS_ENTRADA")));
                 }, true},
                {QStringLiteral("Nome"), 47, text("TBN_PROPRIETARIO")}},
               7.5);

    // A local copy of the computed taxes feeds the fixed summary lines below.
    const ExitBalanceTaxes t = taxes_;
    // The band is 44 mm tall to hold seven tax lines stacked from y 3 in 5 mm steps. The last one
    // starts at 33 and ends at 38.
    Band &summary = addBand(BandKind::Summary, 44);
    summary.addLine({0, 1}, {277, 1}, 0.3);
    summary.addText({0, 3, 90, 5}, [](const PrintContext &c) {
        return QStringLiteral("Total de Nota: ") + QString::number(c.count(QStringLiteral("notas")));
    }).setBold(true);
    summary.addText({0, 8, 90, 5}, [](const PrintContext &c) {
        return QStringLiteral("Total Entrada: ") + zol::formatMoney(c.sum(QStringLiteral("entrada")));
    }).setBold(true);
    summary.addText({0, 13, 90, 5}, [](const PrintContext &c) {
        return QStringLiteral("Total Saída: ") + zol::formatMoney(c.sum(QStringLiteral("saida")));
    }).setBold(true);
    // The values are taken now, not per page. The right column therefore shows the taxes of the
    // whole row set computed at construction.
    const QList<QPair<QString, Money>> lines{{QStringLiteral("ICMS: "), t.icms},
                                             {QStringLiteral("Total Lucro: "), t.profit},
                                             {QStringLiteral("PIS: "), t.pis},
                                             {QStringLiteral("COFINS: "), t.cofins},
                                             {QStringLiteral("Contribuição Social: "), t.contribuicaoSocial},
                                             {QStringLiteral("IRPJ "), t.irpj},
                                             {QStringLiteral("Total de Impostos: "), t.total}};
    double y = 3;
    for (const auto &[label, value] : lines) {
        // The right column starts at x 150 with width 127, ending at the 277 mm edge. The left
        // column's count and sums stop at 90 mm.
        summary.addText({150, y, 127, 5}, label + taxText(value)).setBold(true);
        y += 5;
    }

    Band &footer = addBand(BandKind::PageFooter, 6);
    footer.addText({0, 1, 277, 4}, [](const PrintContext &c) { return QStringLiteral("Página ") + QString::number(c.pageNumber()); })
        .setSize(7).setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace zol::fiscal
