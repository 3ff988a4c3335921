/*
 * Prints the vehicle cost report. readRows runs the stock list's statement, keeps only plates
 * ending in the list's final digit when one is set, and turns each row into ten named cells with
 * money held as Money. The layout constructor then draws thirteen columns, three sums and a
 * summary. Whether the profit cell and profit lines are filled depends on showsProfit for the
 * list's kind.
 */
#include "vehicles/trel_custos_veiculo.h"

#include "common/money_text.h"
#include "data/database.h"
#include "reports/print_context.h"

namespace zol::vehicles {

using namespace zol::reports;

namespace {

// The pattern "R$ ###,###,###.00".
QString reportMoney(Money m) { return QStringLiteral("R$ ") + formatMoney(m); }

// Keeps the last two characters of the trimmed year, e.g. "2014" gives "14"; a year shorter than
// two characters is returned whole.
QString lastTwo(const QString &year) { return year.trimmed().right(2); }

} // namespace

TableData Trel_custos_veiculo::readRows(data::Database &store, const StockQuery &list)
{
    data::Transaction t(store);
    data::Query q(t, list.sql(), QStringLiteral("custo dos veículos"));
    for (auto it = list.binds.begin(); it != list.binds.end(); ++it) q.bind(it.key(), it.value());
    q.exec();
    // Columns are looked up by name once, so the loop reads by index without depending on the
    // statement's column order.
    auto col = [&](const char *name) { return q.columnIndex(QLatin1String(name)); };
    const int cCompraData = col("TFA_DATA_COMPRA"), cModelo = col("TAT_MODELO"), cPlaca = col("TFA_PLACA"),
              cAnoF = col("TAT_ANO_FABRICACAO"), cAnoM = col("TAT_ANO_MODELO"), cCor = col("TAT_COR"), cCompra = col("TFA_VLR_COMPRA"),
              cDespesa = col("TFA_TT_DESPESA"), cVenda = col("TFA_VLR_VENDA"), cOrigem = col("TEP_NOME_FANTASIA"),
              cGrupo = col("TFA_GRUPO");
    auto money = [&](int c) { return QVariant::fromValue(Money::fromDouble(q.value(c).toDouble())); };
    TableData rows({QStringLiteral("ENTRADA"), QStringLiteral("MODELO"), QStringLiteral("PLACA"), QStringLiteral("ANO"),
                    QStringLiteral("COR"), QStringLiteral("COMPRA"), QStringLiteral("DESPESA"), QStringLiteral("VENDA"),
                    QStringLiteral("ORIGEM"), QStringLiteral("GRUPO")});
    while (q.next()) {
        const QString plate = q.text(cPlaca).trimmed();
        // The final-digit filter runs here after the query, not in SQL: with "7" set, plate
        // ABC1237 is kept and ABC1234 is skipped.
        if (!list.plateFinalDigit.isEmpty() && !plate.endsWith(list.plateFinalDigit)) continue;
        const QVariant bought = q.value(cCompraData);
        // A null purchase date stays null instead of becoming an invalid date; ANO joins the last
        // two digits of both years, e.g. 2013 and 2014 give "13/14".
        rows.addRow({bought.isNull() ? QVariant() : QVariant(bought.toDateTime().date()), q.text(cModelo).trimmed(), plate,
                     lastTwo(q.text(cAnoF)) + u'/' + lastTwo(q.text(cAnoM)), q.text(cCor).trimmed(), money(cCompra), money(cDespesa),
                     money(cVenda), q.text(cOrigem).trimmed(), q.text(cGrupo).trimmed()});
    }
    t.commit();
    return rows;
}

Trel_custos_veiculo::Trel_custos_veiculo(data::Database &store, const StockQuery &list, const QString &caption, ReportEnvironment env)
    : Trel_custos_veiculo(readRows(store, list), list.kind, caption, std::move(env))
{
}

Trel_custos_veiculo::Trel_custos_veiculo(TableData rows, StockQuery::Kind kind, const QString &caption, ReportEnvironment env)
    : Report(std::move(env))
{
    // profit decides the Lucro cell, the two extra summary lines and the summary band height (40
    // instead of 28) needed to fit them.
    const bool profit = showsProfit(kind);
    setCaption(QStringLiteral("Custo do Veículo"));
    pageSetup().paper = PaperSize::A4;
    pageSetup().orientation = Orientation::Landscape;
    pageSetup().margins = {10, 10, 10, 10};
    setData(std::move(rows));
    // Sums are registered under compras, despesas and vendas over the COMPRA, DESPESA and VENDA
    // cells; the summary lines read them back by these names.
    addSum(QStringLiteral("compras"), QStringLiteral("COMPRA"));
    addSum(QStringLiteral("despesas"), QStringLiteral("DESPESA"));
    addSum(QStringLiteral("vendas"), QStringLiteral("VENDA"));

    Band &title = addBand(BandKind::Title, 24);
    title.addImage({0, 0, 45, 20}, loadLogo(QLatin1String(kContractLogoFile),
                                            QStringLiteral("Logomarca não encontrada, contacte o suporte do ZOL !")));
    title.addText({50, 1, 227, 8}, QStringLiteral("Custo do Veículo")).setSize(14).setBold();
    title.addText({50, 10, 227, 6}, QStringLiteral("Estoque / Frota")).setSize(10).setBold();
    title.addText({50, 17, 227, 5}, QStringLiteral("Relatorio de: ") + caption);

    // x, width of each column (277 mm between the margins)
    struct Column {
        const char *title;
        double x, w;
        bool right;
    };
    // Captions and positions run index for index with the cells array below; Grp. ends at 277, the
    // width inside the margins.
    static const Column cols[] = {{"Entrada", 0, 17, false}, {"Modelo", 17, 40, false}, {"Placa", 57, 14, false},
                                  {"Ano", 71, 9, false}, {"Cor", 80, 14, false}, {"Entrada", 94, 22, true},
                                  {"Despesa", 116, 21, true}, {"Custo", 137, 22, true}, {"Custo Total", 159, 22, true},
                                  {"Venda", 181, 22, true}, {"Lucro", 203, 22, true}, {"Origem", 225, 31, false},
                                  {"Grp.", 256, 21, false}};
    // a left-aligned column after a right-aligned one keeps a gap from it
    auto cellRect = [](int i, double y, double h) {
        const Column &c = cols[i];
        // E.g. Origem (index 11) follows right-aligned Lucro, so it gets a gap of 2: x 227, width
        // 31 − 1 − 2 = 28; Entrada at index 0 gets none.
        const double gap = !c.right && i > 0 && cols[i - 1].right ? 2 : 0;
        return QRectF(c.x + gap, y, c.w - 1 - gap, h);
    };
    Band &columns = addBand(BandKind::ColumnHeader, 6);
    // 13 must match the length of both cols and cells.
    for (int i = 0; i < 13; ++i)
        columns.addText(cellRect(i, 1, 4), QString::fromUtf8(cols[i].title))
            .setSize(7)
            .setBold()
            .setAlignment(cols[i].right ? Qt::AlignRight : Qt::AlignLeft);
    columns.addLine({0, 5.6}, {277, 5.6}, 0.2);

    // Purchase plus expense of the current row; the Custo and Custo Total cells both print it.
    auto cost = [](const PrintContext &ctx) { return ctx.money(QStringLiteral("COMPRA")) + ctx.money(QStringLiteral("DESPESA")); };
    using Fn = std::function<QString(const PrintContext &)>;
    const Fn cells[] = {
        [](const PrintContext &ctx) { return ctx.text(QStringLiteral("ENTRADA")); },
        [](const PrintContext &ctx) { return ctx.text(QStringLiteral("MODELO")); },
        [](const PrintContext &ctx) { return ctx.text(QStringLiteral("PLACA")); },
        [](const PrintContext &ctx) { return ctx.text(QStringLiteral("ANO")); },
        [](const PrintContext &ctx) { return ctx.text(QStringLiteral("COR")); },
        [](const PrintContext &ctx) { return reportMoney(ctx.money(QStringLiteral("COMPRA"))); },
        [](const PrintContext &ctx) { return reportMoney(ctx.money(QStringLiteral("DESPESA"))); },
        [cost](const PrintContext &ctx) { return reportMoney(cost(ctx)); },
        [cost](const PrintContext &ctx) { return reportMoney(cost(ctx)); },
        [](const PrintContext &ctx) { return reportMoney(ctx.money(QStringLiteral("VENDA"))); },
        [cost, profit](const PrintContext &ctx) {
            // Without profit the Lucro cell prints empty but keeps its column; e.g. sale 30000,
            // purchase 25000 and expense 1500 print a profit of 3500.
            return profit ? reportMoney(ctx.money(QStringLiteral("VENDA")) - cost(ctx)) : QString();
        },
        [](const PrintContext &ctx) { return ctx.text(QStringLiteral("ORIGEM")); },
        [](const PrintContext &ctx) { return ctx.text(QStringLiteral("GRUPO")); },
    };
    Band &detail = addBand(BandKind::Detail, 4.5);
    detail.setAlternateBackground(QColor(238, 238, 238));
    for (int i = 0; i < 13; ++i)
        detail.addText(cellRect(i, 0.4, 3.8), cells[i]).setSize(7).setAlignment(cols[i].right ? Qt::AlignRight : Qt::AlignLeft);

    Band &summary = addBand(BandKind::Summary, profit ? 40 : 28);
    summary.addLine({0, 1}, {277, 1}, 0.2);
    auto sum = [](const PrintContext &ctx, const char *name) { return ctx.sum(QLatin1String(name)); };
    // Lines print in this order, each 6 below the last from y 3; with profit the two extra lines
    // follow, so the record count lands at y 21 or 33, inside the 28 or 40 band.
    QList<std::pair<QString, std::function<Money(const PrintContext &)>>> lines = {
        {QStringLiteral("Total das Despesas: "), [sum](const PrintContext &ctx) { return sum(ctx, "despesas"); }},
        {QStringLiteral("Total das Compras: "), [sum](const PrintContext &ctx) { return sum(ctx, "compras"); }},
        {QStringLiteral("Custo Total: "), [sum](const PrintContext &ctx) { return sum(ctx, "compras") + sum(ctx, "despesas"); }},
    };
    auto totalProfit = [sum](const PrintContext &ctx) { return sum(ctx, "vendas") - sum(ctx, "compras") - sum(ctx, "despesas"); };
    if (profit) {
        lines.append({QStringLiteral("Total do Lucro: "), totalProfit});
        lines.append({QStringLiteral("Media de Lucro por veiculo : "), [totalProfit](const PrintContext &ctx) {
                          // Total profit divided by the count of compras, with a zero count giving
                          // an empty Money; e.g. profit 9000 over 3 vehicles gives 3000.
                          const qint64 n = ctx.count(QStringLiteral("compras"));
                          return n == 0 ? Money() : Money::fromDouble(totalProfit(ctx).toDouble() / double(n));
                      }});
    }
    double y = 3;
    for (const auto &line : lines) {
        // line is copied into each lambda because the list is local and gone before printing.
        summary.addText({150, y, 127, 5}, [line](const PrintContext &ctx) { return line.first + formatCurrency(line.second(ctx)); })
            .setBold()
            .setAlignment(Qt::AlignRight);
        y += 6;
    }
    // The record count sits left of the totals, at the y reached after the last total line.
    summary.addText({0, y, 150, 5}, [](const PrintContext &ctx) {
        return QStringLiteral("Total de registros: ") + QString::number(ctx.count(QStringLiteral("compras")));
    }).setBold();

    Band &footer = addBand(BandKind::PageFooter, 6);
    footer.addText({0, 1, 277, 4}, [](const PrintContext &ctx) {
        return QStringLiteral("Impresso em ") + ctx.printedAt().toString(QStringLiteral("dd/MM/yyyy hh:mm")) + QStringLiteral("   ") +
               ctx.pageText();
    }).setSize(7).setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace zol::vehicles
