/*
 * Prints the advert list. Rows come either from the stock list's statement through stockQueryRows
 * with the eight columns() names, or ready-made from the caller. Each detail line joins make,
 * model, short years, colour, fuel and advert line through advertLine, beside the suggested price,
 * and a count named anuncios feeds the closing total.
 */
#include "vehicles/trel_anuncios.h"

#include "common/money_text.h"
#include "reports/band.h"
#include "reports/element.h"
#include "reports/print_context.h"
#include "vehicles/stock_report_rows.h"

namespace zol::vehicles {

using namespace zol::reports;

const QStringList &Trel_anuncios::columns()
{
    // These names are asked of stockQueryRows and read back by name in the detail band, so a name
    // changed here must change there too.
    static const QStringList c = {QStringLiteral("TAT_MARCA"),      QStringLiteral("TAT_MODELO"),  QStringLiteral("TAT_ANO_FABRICACAO"),
                                  QStringLiteral("TAT_ANO_MODELO"), QStringLiteral("TAT_COR"),     QStringLiteral("TAT_COMBUSTIVEL"),
                                  QStringLiteral("TFA_LINHA_ANUNCIO"), QStringLiteral("TFA_PRECO_SUGERIDO")};
    return c;
}

QString Trel_anuncios::advertLine(const QString &make, const QString &model, const QString &made, const QString &modelYear,
                                  const QString &colour, const QString &fuel, const QString &line)
{
    // single blanks: an empty part leaves no double blank behind
    QStringList parts;
    // Each part is trimmed and empty ones are dropped; e.g. make "FIAT", model " UNO ", empty
    // colour, fuel "FLEX" give "FIAT UNO", the short years, then "FLEX", with no double blank.
    for (const QString &p : {make, model, shortYears(made, modelYear), colour, fuel, line})
        if (!p.trimmed().isEmpty()) parts << p.trimmed();
    return parts.join(u' ');
}

// Reads the stock list's rows for columns() and hands them to the layout constructor.
Trel_anuncios::Trel_anuncios(data::Database &store, const StockQuery &list, ReportEnvironment env)
    : Trel_anuncios(stockQueryRows(store, list, columns()), std::move(env))
{
}

Trel_anuncios::Trel_anuncios(TableData rows, ReportEnvironment env) : Report(std::move(env))
{
    setCaption(QStringLiteral("Anuncios"));
    pageSetup().paper = PaperSize::A4;
    pageSetup().orientation = Orientation::Portrait;
    pageSetup().margins = {10, 10, 10, 10};
    setData(std::move(rows));
    // Counted under "anuncios", the name the summary band reads back.
    addCount(QStringLiteral("anuncios"));

    Band &title = addBand(BandKind::Title, 24);
    title.addImage({0, 0, 45, 20}, loadLogo(QLatin1String(kLogoFile), QStringLiteral("Logomarca não encontrada, contacte o Varno !")));
    title.addText({50, 4, 140, 9}, QStringLiteral("Anuncios")).setSize(15).setBold();

    Band &header = addBand(BandKind::ColumnHeader, 6);
    header.addText({0, 1, 155, 4}, QStringLiteral("Descrição da Publicação")).setSize(8).setBold();
    header.addText({155, 1, 35, 4}, QStringLiteral("Preço")).setSize(8).setBold().setAlignment(Qt::AlignRight);
    header.addLine({0, 5.6}, {190, 5.6}, 0.2);

    Band &detail = addBand(BandKind::Detail, 5);
    detail.setAlternateBackground(QColor(238, 238, 238));
    detail.addText({0, 0.5, 155, 4}, [](const PrintContext &ctx) {
        auto t = [&](const char *f) { return ctx.text(QLatin1String(f)); };
        return advertLine(t("TAT_MARCA"), t("TAT_MODELO"), t("TAT_ANO_FABRICACAO"), t("TAT_ANO_MODELO"), t("TAT_COR"),
                          t("TAT_COMBUSTIVEL"), t("TFA_LINHA_ANUNCIO"));
    }).setSize(8).setWordWrap().setGrow();
    detail.addText({155, 0.5, 35, 4}, [](const PrintContext &ctx) {
        // The suggested price is printed with an R$ prefix, right-aligned under the Preço caption
        // at x 155.
        return QStringLiteral("R$ ") + formatMoney(ctx.money(QStringLiteral("TFA_PRECO_SUGERIDO")));
    }).setSize(8).setAlignment(Qt::AlignRight);

    Band &summary = addBand(BandKind::Summary, 8);
    summary.addText({0, 2, 190, 5}, [](const PrintContext &ctx) {
        return QStringLiteral("Total de registros: ") + QString::number(ctx.count(QStringLiteral("anuncios")));
    }).setBold();
    Band &footer = addBand(BandKind::PageFooter, 6);
    footer.addText({0, 1, 190, 4}, [](const PrintContext &ctx) { return ctx.pageText(); })
        .setSize(7)
        .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace zol::vehicles
