/*
 * Builds a portrait A4 list of the invoices read by readNfpList for a period, with a count and two
 * money sums. The database constructor only fetches the rows and delegates, so tests or callers
 * can pass ready-made rows to the second constructor. Aggregates are registered by name before the
 * bands, and the summary lambdas read them back through the PrintContext under the same names.
 * Cells are produced by small lambdas that read one field from the current row.
 */
#include "fiscal/trel_lista_nfp.h"

#include "common/money_text.h"
#include "fiscal/report_columns.h"

namespace zol::fiscal {

using namespace zol::reports;

Trel_lista_nfp::Trel_lista_nfp(data::Database &store, const ReportPeriod &period, ReportEnvironment env)
    : Trel_lista_nfp(readNfpList(store, period), period, std::move(env))
{
}

Trel_lista_nfp::Trel_lista_nfp(TableData rows, const ReportPeriod &period, ReportEnvironment env) : Report(std::move(env))
{
    setCaption(QStringLiteral("Relatório de Nota Fiscal Paulista"));
    pageSetup().paper = PaperSize::A4;
    pageSetup().orientation = Orientation::Portrait;
    pageSetup().margins = {10, 10, 10, 10};
    // setData takes the rows by move, so the rows parameter must not be used after this line.
    setData(std::move(rows));
    addCount(QStringLiteral("notas"));
    // "ttnf" and "tticms" are the names that the three summary lines read back. Renaming one side
    // without the other leaves that total unmatched.
    addSum(QStringLiteral("ttnf"), QStringLiteral("TNF_VLR_TT_NOTA"));
    addSum(QStringLiteral("tticms"), QStringLiteral("TNF_VLR_ICMS"));

    Band &title = addBand(BandKind::Title, 18);
    title.addText({0, 1, 190, 8}, QStringLiteral("Relatório de Nota Fiscal Paulista")).setSize(13).setBold(true)
        .setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    title.addText({0, 10, 190, 6}, period.text()).setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);

    Band &header = addBand(BandKind::ColumnHeader, 7);
    Band &detail = addBand(BandKind::Detail, 5);
    detail.setAlternateBackground(QColor(240, 240, 240));
    // These factories return capturing lambdas that hold a const char*. They must only be given
    // string literals, because a pointer to a temporary buffer would dangle by print time.
    const auto text = [](const char *f) { return [f](const PrintContext &c) { return c.text(QLatin1String(f)); }; };
    const auto money = [](const char *f) { return [f](const PrintContext &c) { return zol::formatMoney(c.money(QLatin1String(f))); }; };
    // Widths 30+30+25+35+30+40 = 190 mm fill the A4 portrait page inside its 10 mm margins.
    addColumns(header, detail,
               {{QStringLiteral("Placa"), 30, text("TNF_COD_PRODUTO")},
                {QStringLiteral("Data Saída"), 30, [](const PrintContext &c) { return dateCell(c, QStringLiteral("TNF_DATA_SAIDA_ENTRADA")); }},
                {QStringLiteral("N. Nota"), 25, text("TNF_N_NOTA")},
                {QStringLiteral("Valor da NF"), 35, money("TNF_VLR_TT_NOTA"), true},
                {QStringLiteral("ICMS"), 30, money("TNF_VLR_ICMS"), true},
                {QStringLiteral("Tipo da NF"), 40, [](const PrintContext &c) {
                     // The field is trimmed first, so " 0" also counts as entry. Every other
                     // value, including an empty field, prints as SAÍDA.
                     return c.text(QStringLiteral("TNF_TIPO_NF")).trimmed() == QLatin1String("0") ? QStringLiteral("ENTRADA")
                                                                                                   : QStringLiteral("SAÍDA");
                 }}});

    // The band is 20 mm tall so that the three 5 mm lines at y 3, 8 and 13 end at 18 mm, inside
    // the band.
    Band &summary = addBand(BandKind::Summary, 20);
    summary.addLine({0, 1}, {190, 1}, 0.3);
    summary.addText({0, 3, 190, 5}, [](const PrintContext &c) {
        return QStringLiteral("Total de NFP: ") + QString::number(c.count(QStringLiteral("notas")));
    }).setBold(true);
    summary.addText({0, 8, 190, 5}, [](const PrintContext &c) {
        return QStringLiteral("Total de Nota Fiscal: ") + zol::formatMoney(c.sum(QStringLiteral("ttnf")));
    }).setBold(true);
    summary.addText({0, 13, 190, 5}, [](const PrintContext &c) {
        return QStringLiteral("Total de ICMS: ") + zol::formatMoney(c.sum(QStringLiteral("tticms")));
    }).setBold(true);

    Band &footer = addBand(BandKind::PageFooter, 6);
    // The footer is evaluated per page, so c.pageNumber() gives the running page.
    footer.addText({0, 1, 190, 4}, [](const PrintContext &c) { return QStringLiteral("Página ") + QString::number(c.pageNumber()); })
        .setSize(7).setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace zol::fiscal
