/*
 * Builds the portrait A4 simplified sales report from stock rows. Each row gives its entry and
 * sale dates, model, plate, years, colour, formatted sale value, and the days between entry and
 * sale from daysToSale. While the rows are added, the parsed sale values are summed into the total
 * that the Summary band prints after the last row. The title shows the row count and the period
 * text as the caller passed it.
 */
#include "vehicles/trel_vendas_simplificado.h"

#include "common/money_text.h"
#include "reports/band.h"
#include "reports/element.h"
#include "reports/print_context.h"

namespace zol::vehicles {

using namespace zol::reports;

int Trel_vendas_simplificado::daysToSale(const QString &entry, const QString &sale)
{
    // Both dates are trimmed and must match "dd/MM/yyyy". An entry on the 1st and a sale on the
    // 15th of the same month give 14; a sale before the entry gives a negative count.
    const QDate in = QDate::fromString(entry.trimmed(), QStringLiteral("dd/MM/yyyy"));
    const QDate out = QDate::fromString(sale.trimmed(), QStringLiteral("dd/MM/yyyy"));
    // An empty or unparsable date on either side gives 0, so a car not yet sold shows 0 in DPP.
    if (!in.isValid() || !out.isValid()) return 0;
    return int(in.daysTo(out));
}

Trel_vendas_simplificado::Trel_vendas_simplificado(const QList<StockRow> &rows, const QString &from, const QString &to,
                                                   ReportEnvironment env)
    : Report(std::move(env))
{
    setCaption(QStringLiteral("Relatório de vendas simplificado"));
    pageSetup().paper = PaperSize::A4;
    pageSetup().orientation = Orientation::Portrait;
    pageSetup().margins = {10, 10, 10, 10};

    struct Column {
        const char *title, *field;
        double x, w;
        bool right;
    };
    // The Venda column ends at 147 + 30 = 177, so there is a one-unit gap before DPP. DPP runs
    // from 178 to 190, the full usable width.
    static const Column cols[] = {{"Entrada", "ENTRADA", 0, 19, false}, {"Modelo", "MODELO", 19, 52, false},
                                  {"Placa", "PLACA", 71, 17, false},    {"Ano", "ANO", 88, 20, false},
                                  {"Cor", "COR", 108, 20, false},       {"Saída", "SAIDA", 128, 19, false},
                                  {"Venda", "VENDA", 147, 30, true},    {"DPP", "DPP", 178, 12, true}};
    QStringList names;
    for (const Column &c : cols) names << QLatin1String(c.field);
    TableData data(names);
    Money total;
    for (const StockRow &r : rows) {
        const QString entry = r.cells[ColDataEntrada], sale = r.cells[ColDataSaida];
        // A missing or unparsable sale value counts as a default Money, so such a row still adds
        // to the total without breaking the sum.
        const Money value = parseMoneyText(r.cells[ColValorVenda]).value_or(Money());
        total += value;
        // The Ano cell joins both years with a slash, such as "2019/2020". The Venda cell stays
        // blank only when the source cell is blank, while a non-blank cell that fails to parse
        // prints formatMoney of a default Money.
        data.addRow({entry, r.cells[ColModelo], r.cells[ColPlaca], r.cells[ColAnoF] + u'/' + r.cells[ColAnoM], r.cells[ColCor], sale,
                     r.cells[ColValorVenda].trimmed().isEmpty() ? QString() : formatMoney(value),
                     QString::number(daysToSale(entry, sale))});
    }
    setData(std::move(data));

    Band &title = addBand(BandKind::Title, 26);
    title.addImage({0, 0, 45, 20}, loadLogo(QLatin1String(kLogoFile), QStringLiteral("Logomarca não encontrada, contacte o suporte do ZOL !")));
    title.addText({50, 1, 140, 9}, QStringLiteral("Relatório de vendas simplificado")).setSize(14).setBold();
    title.addText({50, 11, 140, 5}, QStringLiteral("Total de registros: ") + QString::number(rows.size())).setBold();
    title.addText({50, 17, 140, 5}, QStringLiteral("Período de ") + from + QStringLiteral(" a ") + to);

    Band &header = addBand(BandKind::ColumnHeader, 6);
    Band &detail = addBand(BandKind::Detail, 4.6);
    detail.setAlternateBackground(QColor(238, 238, 238));
    for (const Column &c : cols) {
        const Qt::Alignment align = c.right ? Qt::AlignRight : Qt::AlignLeft;
        header.addText({c.x, 1, c.w - 1, 4}, QString::fromUtf8(c.title)).setSize(8).setBold().setAlignment(align);
        detail.addField({c.x, 0.4, c.w - 1, 3.8}, QLatin1String(c.field)).setSize(8).setAlignment(align);
    }
    header.addLine({0, 5.6}, {190, 5.6}, 0.2);

    Band &summary = addBand(BandKind::Summary, 9);
    summary.addLine({0, 1}, {190, 1}, 0.2);
    // The total is right-aligned to 190, so it ends at the same edge as the Venda and DPP columns
    // above it.
    summary.addText({90, 2.5, 100, 5}, QStringLiteral("Total Vendas: R$ ") + formatMoney(total)).setBold().setAlignment(Qt::AlignRight);
    Band &footer = addBand(BandKind::PageFooter, 6);
    footer.addText({0, 1, 190, 4}, [](const PrintContext &ctx) { return ctx.pageText(); })
        .setSize(7)
        .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace zol::vehicles
