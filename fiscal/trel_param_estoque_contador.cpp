/*
 * Builds a portrait A4 stock report for one day from readStockOnDate rows. The day text is
 * supplied separately and is only printed. The title band combines a logo loaded at construction
 * with the heading. Detail cells read fields of the current row, and the summary prints the print
 * time together with a registered sum and count. The database constructor fetches the rows and
 * delegates everything else to the row constructor.
 */
#include "fiscal/trel_param_estoque_contador.h"

#include "common/money_text.h"
#include "fiscal/balance_reports.h"
#include "fiscal/report_columns.h"

namespace zol::fiscal {

using namespace zol::reports;

Trel_param_estoque_contador::Trel_param_estoque_contador(data::Database &store, const QDate &day, const QString &dayText,
                                                         ReportEnvironment env)
    : Trel_param_estoque_contador(readStockOnDate(store, day), dayText, std::move(env))
{
}

Trel_param_estoque_contador::Trel_param_estoque_contador(TableData rows, const QString &dayText, ReportEnvironment env)
    : Report(std::move(env))
{
    setCaption(QStringLiteral("Relatório do Estoque por Período"));
    pageSetup().paper = PaperSize::A4;
    pageSetup().orientation = Orientation::Portrait;
    pageSetup().margins = {10, 10, 10, 10};
    setData(std::move(rows));
    // "veiculos" counts the detail rows. The summary's "Total de Veículos" reads this count back
    // by the same name.
    addCount(QStringLiteral("veiculos"));
    addSum(QStringLiteral("total_entrada"), QStringLiteral("TBN_VLR_ENTRADA"));

    // The logo is loaded once, when the report is built, and then placed as a fixed image in the
    // title band.
    const QImage logo = loadLogo(QLatin1String(kLogoFile), QStringLiteral("Logomarca não encontrada, contacte o Varno !"));
    Band &title = addBand(BandKind::Title, 26);
    title.addImage({0, 0, 50, 20}, logo);
    // The heading starts at x 55, clear of the 50 mm logo, and its width of 135 mm ends exactly at
    // the 190 mm printable edge.
    title.addText({55, 6, 135, 8}, QStringLiteral("Estoque referente ao dia ") + dayText).setSize(13).setBold(true);

    Band &header = addBand(BandKind::ColumnHeader, 7);
    Band &detail = addBand(BandKind::Detail, 5);
    detail.setAlternateBackground(QColor(240, 240, 240));
    // Widths 22+90+25+30+23 = 190 mm, which is A4 minus the two 10 mm margins.
    addColumns(header, detail,
               {{QStringLiteral("Placa"), 22, [](const PrintContext &c) { return c.text(QStringLiteral("TBN_PLACA")); }},
                {QStringLiteral("Descrição"), 90, [](const PrintContext &c) -> QString {
                     const QString modelo = c.text(QStringLiteral("TAT_MODELO"));
                     // A row without a model gets a blank description instead of stray separators.
                     // For example, model "GOL", years "2010" and "2011" and colour "PRATA" give
                     // "GOL 2010/2011 PRATA".
                     if (modelo.isEmpty()) return QString();
                     return modelo + u' ' + c.text(QStringLiteral("TAT_ANO_FABRICACAO")) + u'/' +
                            c.text(QStringLiteral("TAT_ANO_MODELO")) + u' ' + c.text(QStringLiteral("TAT_COR"));
                 }},
                {QStringLiteral("Data Compra"), 25, [](const PrintContext &c) { return dateCell(c, QStringLiteral("TBN_DATA_ENTRADA")); }},
                {QStringLiteral("Valor"), 30, [](const PrintContext &c) { return zol::formatMoney(c.money(QStringLiteral("TBN_VLR_ENTRADA"))); }, true},
                {QStringLiteral("N. da NF"), 23, [](const PrintContext &c) { return c.text(QStringLiteral("TBN_N_NOTA_ENTRADA")); }, true}});

    Band &summary = addBand(BandKind::Summary, 20);
    summary.addLine({0, 1}, {190, 1}, 0.3);
    summary.addText({0, 3, 190, 5}, [](const PrintContext &c) {
        // The issue time comes from c.printedAt(), so a re-print shows its own time and not the
        // time the report was built.
        return QStringLiteral("Data e Hora da Expedição: ") + c.printedAt().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    });
    summary.addText({0, 8, 190, 5}, [](const PrintContext &c) {
        // "total_entrada" is the sum over every row's TBN_VLR_ENTRADA, registered above.
        return QStringLiteral("Valor Total do Estoque: ") + zol::formatMoney(c.sum(QStringLiteral("total_entrada")));
    }).setBold(true);
    summary.addText({0, 13, 190, 5}, [](const PrintContext &c) {
        return QStringLiteral("Total de Veículos: ") + QString::number(c.count(QStringLiteral("veiculos")));
    }).setBold(true);
}

} // namespace zol::fiscal
