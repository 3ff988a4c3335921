/*
 * Builds the expense sheet of one ficha. The constructor reads the ficha's DESPESA_AUTO rows and
 * its purchase value from FICHA_AUTOMOVEL inside one transaction, and hands the rows to the report
 * as its data. build then lays out the bands: the detail band prints one expense per row, and a
 * named sum "despesas" accumulates TDP_VALOR. The summary prints that sum, the purchase value, and
 * their total, with the purchase captured by value in the total's lambda.
 */
#include "vehicles/trel_despesa_automovel.h"

#include "common/money_text.h"
#include "common/plates.h"
#include "data/database.h"
#include "reports/print_context.h"

namespace zol::vehicles {

using namespace zol::reports;

Trel_despesa_automovel::Trel_despesa_automovel(data::Database &store, const CostContext &ficha, ReportEnvironment env)
    : Report(std::move(env))
{
    data::Transaction t(store);
    // Ordered by TDP_ID, so the detail rows come out in ascending id order.
    data::Query q(t, QStringLiteral("select * from DESPESA_AUTO where TDP_N_FICHA = :ficha order by TDP_ID"),
                  QStringLiteral("despesas da ficha"));
    q.bind(QStringLiteral("ficha"), ficha.ficha).exec();
    // These column names must match the names used by the detail fields, the detail lambda and the
    // "despesas" sum in build.
    TableData rows({QStringLiteral("TDP_DATA"), QStringLiteral("TDP_DESCRICAO"), QStringLiteral("TDP_VALOR")});
    // The description is trimmed. The value is stored as a Money inside a QVariant, so the detail
    // lambda can read it back with ctx.money.
    while (q.next())
        rows.addRow({q.date(QStringLiteral("TDP_DATA")), q.text(QStringLiteral("TDP_DESCRICAO")).trimmed(),
                     QVariant::fromValue(q.money(QStringLiteral("TDP_VALOR")))});
    data::Query f(t, QStringLiteral("select TFA_VLR_COMPRA from FICHA_AUTOMOVEL where TFA_ID = :ficha"),
                  QStringLiteral("valor da compra"));
    f.bind(QStringLiteral("ficha"), ficha.ficha).exec();
    // When the ficha has no FICHA_AUTOMOVEL row, the purchase is a default Money, and the grand
    // total then shows only the expenses.
    const Money purchase = f.next() ? f.money(QStringLiteral("TFA_VLR_COMPRA")) : Money();
    // Committed only after both reads, so the expenses and the purchase value come from the same
    // transaction.
    t.commit();
    setData(std::move(rows));
    build(ficha, purchase);
}

void Trel_despesa_automovel::build(const CostContext &ficha, Money purchase)
{
    setCaption(QStringLiteral("Relatório de Despesas do Automóvel"));
    pageSetup().paper = PaperSize::A4;
    pageSetup().orientation = Orientation::Portrait;
    // A4 is 210 wide, and two 12 margins leave 186, the width every band below spans.
    pageSetup().margins = {12, 12, 12, 12};
    // The sum "despesas" over TDP_VALOR is read in the summary through ctx.sum.
    addSum(QStringLiteral("despesas"), QStringLiteral("TDP_VALOR"));

    Band &title = addBand(BandKind::Title, 34);
    title.addText({0, 0, 186, 9}, QStringLiteral("Relatório de Despesas do Automóvel")).setSize(14).setBold();
    const VehicleInfo &v = ficha.vehicle;
    const struct {
        const char *caption;
        QString value;
        double x, y, w;
    } labels[] = {
        {"Ficha: ", QString::number(ficha.ficha), 0, 12, 40},     {"Placa: ", formatPlate(ficha.plate), 45, 12, 55},
        {"Marca: ", v.make, 105, 12, 81},                           {"Modelo: ", v.model, 0, 18, 100},
        {"Ano Fab.: ", v.yearMade, 105, 18, 40},                    {"Ano Mod.: ", v.yearModel, 148, 18, 38},
        {"Cor: ", v.colour, 0, 24, 100},                            {"Combustível: ", v.fuel, 105, 24, 81},
    };
    // Each label is its caption, converted from UTF-8, followed by its value in a single text, 5
    // high at the label's own position.
    for (const auto &l : labels) title.addText({l.x, l.y, l.w, 5}, QString::fromUtf8(l.caption) + l.value);

    Band &columns = addBand(BandKind::ColumnHeader, 7);
    columns.addText({0, 1, 25, 5}, QStringLiteral("Data")).setBold();
    columns.addText({28, 1, 118, 5}, QStringLiteral("Descrição")).setBold();
    columns.addText({146, 1, 40, 5}, QStringLiteral("Valor")).setBold().setAlignment(Qt::AlignRight);
    columns.addLine({0, 6.5}, {186, 6.5}, 0.2);

    Band &detail = addBand(BandKind::Detail, 5.5);
    detail.addField({0, 0.5, 25, 4.5}, QStringLiteral("TDP_DATA"));
    detail.addField({28, 0.5, 118, 4.5}, QStringLiteral("TDP_DESCRICAO"));
    // Each row's value goes through formatMoney in a lambda rather than a plain field, so it
    // prints formatted and right-aligned.
    detail.addText({146, 0.5, 40, 4.5}, [](const PrintContext &ctx) { return formatMoney(ctx.money(QStringLiteral("TDP_VALOR"))); })
        .setAlignment(Qt::AlignRight);

    Band &summary = addBand(BandKind::Summary, 22);
    summary.addLine({0, 1}, {186, 1}, 0.2);
    summary.addText({86, 3, 100, 5}, [](const PrintContext &ctx) {
        return QStringLiteral("Total das Despesas ") + formatCurrency(ctx.sum(QStringLiteral("despesas")));
    }).setAlignment(Qt::AlignRight);
    summary.addText({86, 9, 100, 5}, QStringLiteral("Valor da Compra ") + formatCurrency(purchase)).setAlignment(Qt::AlignRight);
    // Total Geral is the expense sum plus the purchase. For example, expenses of 300 and 1200 with
    // a purchase of 20000 print 21500 through formatCurrency.
    summary.addText({86, 15, 100, 5}, [purchase](const PrintContext &ctx) {
        return QStringLiteral("Total Geral ") + formatCurrency(ctx.sum(QStringLiteral("despesas")) + purchase);
    }).setBold().setAlignment(Qt::AlignRight);

    Band &footer = addBand(BandKind::PageFooter, 6);
    footer.addText({0, 1, 186, 4}, [](const PrintContext &ctx) { return ctx.pageText(); })
        .setSize(7)
        .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace zol::vehicles
