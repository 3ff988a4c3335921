/*
 * Builds the "Balanço de Vendas" report. The constructor turns each commission record into one
 * table row of formatted strings, keyed by the field names in kColumns. It then lays out the
 * bands, taking the heading and detail positions from the same column widths so that they line up.
 * The summary band prints the panel's totals in two columns of five. kColumns drives both the data
 * fields and the layout, so its order must match the order of the values added to each row.
 */
#include "commission/trel_total_comissoes.h"

#include "common/money_text.h"
#include "reports/print_context.h"

namespace zol::commission {

using namespace zol::reports;

namespace {

// One table column: the heading text, the data field it shows, its width in mm and its alignment.
struct Column {
    const char *title;
    const char *field;
    double width;
    Qt::Alignment align;
};

// 277 mm across the landscape page
constexpr Column kColumns[] = {
    {"Data da Venda", "DATA", 22, Qt::AlignLeft},   {"Veículo", "VEICULO", 85, Qt::AlignLeft},
    {"Valor Compra", "COMPRA", 21, Qt::AlignRight}, {"Valor  Venda", "VENDA", 21, Qt::AlignRight},
    {"Despesa", "DESPESA", 21, Qt::AlignRight},     {"Comissão", "COMISSAO", 21, Qt::AlignRight},
    {"Retorno", "RETORNO", 21, Qt::AlignRight},     {"Total Gastos", "GASTO", 22, Qt::AlignRight},
    {"Total", "SALDO", 23, Qt::AlignRight},
};
// Width used for the full-width rules and to place the page counter against the right edge.
constexpr double kWidth = 277;

} // namespace

QString currencyOfBox(const QString &text)
{
    // A blank or whitespace-only box prints as an empty cell, not as a zero amount.
    if (text.trimmed().isEmpty()) return {};
    const auto amount = parseMoneyText(text);
    // Text that parseMoneyText cannot read is printed exactly as typed instead of being dropped.
    return amount ? formatCurrency(*amount) : text;
}

Trel_total_comissoes::Trel_total_comissoes(const QString &companyCode, const QString &companyName,
                                           const QList<CommissionRecord> &rows, const BalanceTotals &totals,
                                           ReportEnvironment environment)
    : Report(std::move(environment))
{
    setCaption(QStringLiteral("Balanço de Vendas"));
    pageSetup().paper = PaperSize::A4;
    pageSetup().orientation = Orientation::Landscape;
    pageSetup().margins = {10, 10, 10, 10};

    QStringList fields;
    // The field names follow kColumns order; TableData matches each row's values to them by
    // position.
    for (const Column &c : kColumns) fields << QLatin1String(c.field);
    TableData data(fields);
    for (const CommissionRecord &rec : rows) {
        const CommissionRow &r = rec.row;
        // Values must come in kColumns order: date, vehicle, purchase, sale, expenses, seller
        // total, store return, gross profit, balance.
        data.addRow({rec.saleDate.toString(QStringLiteral("dd/MM/yyyy")), rec.vehicle, formatMoney(r.purchaseValue),
                     formatMoney(r.saleValue), formatMoney(r.expenses), formatMoney(r.sellerTotal()),
                     formatMoney(r.storeReturnTotal()), formatMoney(r.grossProfit()), formatMoney(r.balance())});
    }
    setData(std::move(data));

    Band &pageHeader = addBand(BandKind::PageHeader, 6);
    // The text is a callback, so the page number and page count are read from the print context
    // when each page is rendered.
    pageHeader.addText({kWidth - 60, 0, 60, 4.5}, [](const PrintContext &ctx) {
        return QStringLiteral("Página ") + QString::number(ctx.pageNumber()) + QStringLiteral(" de ") +
               QString::number(ctx.pageCount());
    }).setSize(7).setAlignment(Qt::AlignRight);
    pageHeader.addLine({0, 5}, {kWidth, 5}, 0.2);

    Band &title = addBand(BandKind::Title, 26);
    // The logo sits in the left 45 mm; the title text starts at 50 mm, to its right.
    title.addImage({0, 1, 45, 22}, loadLogo(QString::fromLatin1(kLogoFile), QStringLiteral("Logomarca não encontrada, contacte o Varno !")));
    title.addText({50, 6, kWidth - 50, 9},
                  QStringLiteral("Balanço de Vendas da Loja: ") + companyCode + QStringLiteral(" - ") + companyName)
        .setSize(14)
        .setBold();
    title.addLine({0, 25}, {kWidth, 25}, 0.4);

    Band &heading = addBand(BandKind::ColumnHeader, 5.5);
    heading.setBackground(QColor(225, 225, 225));
    Band &detail = addBand(BandKind::Detail, 4.5);
    detail.setAlternateBackground(QColor(235, 240, 250));
    // x is the running left edge. Each box is 1 mm narrower than its column to keep a gap, so
    // "Veículo" starts at x = 22 and is 84 mm wide.
    double x = 0;
    for (const Column &c : kColumns) {
        heading.addText({x, 0.8, c.width - 1, 4}, QString::fromUtf8(c.title)).setSize(7).setBold().setAlignment(c.align);
        // Clipping keeps long vehicle names inside their 84 mm box instead of spilling into the
        // next column.
        detail.addField({x, 0.4, c.width - 1, 3.8}, QLatin1String(c.field)).setSize(7).setClip().setAlignment(c.align);
        x += c.width;
    }

    // The left block holds five currency totals. In the right block, the item count comes from
    // rows.size() and the admin percentage is printed as typed, not as currency.
    const std::pair<QString, QString> left[] = {
        {QStringLiteral("Total de Compra"), currencyOfBox(totals.purchase)},
        {QStringLiteral("Total de Venda"), currencyOfBox(totals.sale)},
        {QStringLiteral("Total de Comissão"), currencyOfBox(totals.commission)},
        {QStringLiteral("Total de Bonus"), currencyOfBox(totals.bonus)},
        {QStringLiteral("Total de Despesa"), currencyOfBox(totals.expenses)},
    };
    const std::pair<QString, QString> right[] = {
        {QStringLiteral("Total de Itens"), QString::number(rows.size())},
        {QStringLiteral("Total de Retorno"), currencyOfBox(totals.returns)},
        {QStringLiteral("% Comissão Admin."), totals.adminPercent},
        {QStringLiteral("Total Comissão Admin."), currencyOfBox(totals.admin)},
        {QStringLiteral("Total Líquido"), currencyOfBox(totals.net)},
    };
    Band &summary = addBand(BandKind::Summary, 32);
    summary.addLine({0, 1.5}, {kWidth, 1.5}, 0.4);
    for (int i = 0; i < 5; ++i) {
        // Rows fall at y = 4, 9.5, 15, 20.5 and 26; the last 5 mm box ends at 31, inside the 32 mm
        // band.
        const double y = 4 + 5.5 * i;
        summary.addText({0, y, 45, 5}, left[i].first + u':').setSize(9).setBold();
        summary.addText({45, y, 45, 5}, left[i].second).setSize(9).setAlignment(Qt::AlignRight);
        // Right block: labels at 140 mm, values right-aligned in the 45 mm box at 190 mm.
        summary.addText({140, y, 50, 5}, right[i].first + u':').setSize(9).setBold();
        summary.addText({190, y, 45, 5}, right[i].second).setSize(9).setAlignment(Qt::AlignRight);
    }
}

} // namespace zol::commission
