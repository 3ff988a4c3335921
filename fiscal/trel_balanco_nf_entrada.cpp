/*
 * Builds a portrait A4 entry-balance report. The database constructor reads the rows with
 * readEntryBalance and passes them to the row constructor, so both paths give the same layout. The
 * row constructor sets the page, the data and the named aggregates, then adds the title, column
 * header, detail, summary and page-footer bands. The summary looks up the aggregates by the names
 * registered before the bands, and pendingOnly only changes the title text.
 */
#include "fiscal/trel_balanco_nf_entrada.h"

#include "common/money_text.h"
#include "fiscal/report_columns.h"

namespace zol::fiscal {

using namespace zol::reports;

// The filter and pendingOnly go to the query; of the two, only pendingOnly reaches the layout.
Trel_balanco_nf_entrada::Trel_balanco_nf_entrada(data::Database &store, const ReportPeriod &period,
                                                 const PossessorFilter &filter, bool pendingOnly, ReportEnvironment env)
    : Trel_balanco_nf_entrada(readEntryBalance(store, period, filter, pendingOnly), period, pendingOnly, std::move(env))
{
}

Trel_balanco_nf_entrada::Trel_balanco_nf_entrada(TableData rows, const ReportPeriod &period, bool pendingOnly,
                                                 ReportEnvironment env)
    : Report(std::move(env))
{
    setCaption(QStringLiteral("Balanço - Nota Fiscal de Entrada"));
    pageSetup().paper = PaperSize::A4;
    pageSetup().orientation = Orientation::Portrait;
    pageSetup().margins = {10, 10, 10, 10};
    // The aggregate names "notas" and "entrada" must match the names that the summary lambdas pass
    // to c.count and c.sum, or the totals will not find them.
    setData(std::move(rows));
    addCount(QStringLiteral("notas"));
    addSum(QStringLiteral("entrada"), QStringLiteral("TBN_VLR_ENTRADA"));

    Band &title = addBand(BandKind::Title, 18);
    // Picks the wording for the stock-only run or the whole-period run; the row selection itself
    // is made by the query.
    title.addText({0, 1, 190, 8}, pendingOnly ? QStringLiteral("Balanço de Nota Fiscal de Entrada (Estoque)")
                                              : QStringLiteral("Balanço de Nota Fiscal de Entrada (Todas as NF dentro do período)"))
        .setSize(12).setBold(true).setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    title.addText({0, 10, 190, 6}, period.text()).setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);

    Band &header = addBand(BandKind::ColumnHeader, 7);
    Band &detail = addBand(BandKind::Detail, 5);
    detail.setAlternateBackground(QColor(240, 240, 240));
    // The inner lambda keeps the raw pointer. This is sound only because every call below passes a
    // string literal, which has static storage.
    const auto text = [](const char *f) { return [f](const PrintContext &c) { return c.text(QLatin1String(f)); }; };
    const auto money = [](const char *f) { return [f](const PrintContext &c) { return zol::formatMoney(c.money(QLatin1String(f))); }; };
    // The widths 25+25+20+30+25+65 add up to 190 mm, the width left by A4 (210 mm) minus the two
    // 10 mm margins. Widening one column means narrowing another.
    addColumns(header, detail,
               {{QStringLiteral("Placa"), 25, text("TBN_PLACA")},
                {QStringLiteral("Data Entrada"), 25, [](const PrintContext &c) { return dateCell(c, QStringLiteral("TBN_DATA_ENTRADA")); }},
                {QStringLiteral("Nota E"), 20, text("TBN_N_NOTA_ENTRADA")},
                {QStringLiteral("Valor NFE"), 30, money("TBN_VLR_ENTRADA"), true},
                {QStringLiteral("ICMS NFE"), 25, money("TBN_ICMS_ENTRADA"), true},
                {QStringLiteral("Nome"), 65, text("TBN_PROPRIETARIO")}});

    Band &summary = addBand(BandKind::Summary, 15);
    // The 0.3 rule spans the full 190 mm printable width above the totals.
    summary.addLine({0, 1}, {190, 1}, 0.3);
    summary.addText({0, 3, 190, 5}, [](const PrintContext &c) {
        return QStringLiteral("Total de Nota que Entrou: ") + QString::number(c.count(QStringLiteral("notas")));
    }).setBold(true);
    summary.addText({0, 8, 190, 5}, [](const PrintContext &c) {
        return QStringLiteral("Total  do Valor de Entrada: ") + zol::formatMoney(c.sum(QStringLiteral("entrada")));
    }).setBold(true);

    Band &footer = addBand(BandKind::PageFooter, 6);
    // The text is built per page from c.pageNumber(), so each footer shows its own page.
    footer.addText({0, 1, 190, 4}, [](const PrintContext &c) { return QStringLiteral("Página ") + QString::number(c.pageNumber()); })
        .setSize(7).setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace zol::fiscal
