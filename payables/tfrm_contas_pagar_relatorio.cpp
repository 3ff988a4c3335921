/*
 * Builds the payables report on A4 landscape paper with 10 mm margins. A data set of 17 named
 * fields is filled from the string rows. A page header shows the print time and page number, and a
 * title band shows the logo and the search heading. Column header and detail bands are laid out
 * from one column table, and a summary holds the row count. Header texts and detail fields take
 * their x positions from the same loop, so each title sits over its field.
 */
#include "payables/tfrm_contas_pagar_relatorio.h"

#include "reports/print_context.h"

namespace zol::payables {

using namespace zol::reports;

namespace {

// One report column: printed title, width in millimetres and text alignment.
struct Column {
    const char *title;
    double width;
    Qt::Alignment align;
};

// ID, Conta, Ficha, Categoria, Credor, D. Despesa, Titulo, Vencto, Valor,
// D. Pgto, V. Pago, F. Pgto, Banco, Agencia, Conta, N. Doc., Observações:
// 277 mm across the landscape page
constexpr Column kColumns[] = {
    {"ID", 10, Qt::AlignLeft},        {"Conta", 26, Qt::AlignLeft},     {"Ficha", 9, Qt::AlignLeft},
    {"Categoria", 18, Qt::AlignLeft}, {"Credor", 30, Qt::AlignLeft},    {"D. Despesa", 15, Qt::AlignLeft},
    {"Titulo", 15, Qt::AlignLeft},    {"Vencto", 15, Qt::AlignLeft},    {"Valor", 16, Qt::AlignRight},
    {"D. Pgto", 15, Qt::AlignLeft},   {"V. Pago", 16, Qt::AlignRight},  {"F. Pgto", 17, Qt::AlignLeft},
    {"Banco", 10, Qt::AlignLeft},     {"Agencia", 11, Qt::AlignLeft},   {"Conta", 12, Qt::AlignLeft},
    {"N. Doc.", 12, Qt::AlignLeft},   {"Observações", 30, Qt::AlignLeft},
};
// 297 mm of landscape A4 minus two 10 mm margins; the kColumns widths add up to exactly this:
// 10+26+9+…+12+30 = 277.
constexpr double kWidth = 277;
// Taken off each cell's width so neighbouring columns do not touch: the 16 mm "Valor" column
// prints in 15.4 mm.
constexpr double kGap = 0.6;

} // namespace

const QStringList &Tfrm_contas_pagar_relatorio::fields()
{
    // Built once. Its order must match kColumns index by index, because the detail band binds
    // column i to fields()[i].
    static const QStringList f = {
        QStringLiteral("ID"),        QStringLiteral("Conta"),         QStringLiteral("Ficha"),      QStringLiteral("Categoria"),
        QStringLiteral("Credor"),    QStringLiteral("DataDespesa"),   QStringLiteral("Titulo"),     QStringLiteral("Vencimento"),
        QStringLiteral("valor"),     QStringLiteral("DataPagamento"), QStringLiteral("ValorPago"),  QStringLiteral("FormaPgto"),
        QStringLiteral("Banco"),     QStringLiteral("Agencia"),       QStringLiteral("ContaCorrente"),
        QStringLiteral("NumeroDoc"), QStringLiteral("Observacao")};
    return f;
}

Tfrm_contas_pagar_relatorio::Tfrm_contas_pagar_relatorio(const PayablesReportHeading &h, const QList<QStringList> &rows,
                                                         ReportEnvironment environment)
    : Report(std::move(environment))
{
    setCaption(QStringLiteral("Relatório das Contas a Pagar"));
    pageSetup().paper = PaperSize::A4;
    pageSetup().orientation = Orientation::Landscape;
    pageSetup().margins = {10, 10, 10, 10};

    TableData data(fields());
    for (const QStringList &r : rows) {
        QVariantList values;
        // QStringList::value gives an empty string for a missing cell, so short rows print blanks;
        // cells past the 17th are ignored.
        for (int i = 0; i < fields().size(); ++i) values << r.value(i);
        data.addRow(values);
    }
    setData(std::move(data));
    const int count = int(rows.size());

    Band &pageHeader = addBand(BandKind::PageHeader, 6);
    // The time comes from the print context when the page is printed, not when the report is
    // built.
    pageHeader.addText({0, 0, 150, 4.5}, [](const PrintContext &ctx) {
        return ctx.printedAt().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }).setSize(7);
    pageHeader.addText({kWidth - 60, 0, 60, 4.5}, [](const PrintContext &ctx) {
        return QStringLiteral("página ") + QString::number(ctx.pageNumber());
    }).setSize(7).setAlignment(Qt::AlignRight);
    pageHeader.addLine({0, 5}, {kWidth, 5}, 0.2);

    Band &title = addBand(BandKind::Title, 34);
    title.addImage({0, 1, 45, 22}, loadLogo(QString::fromLatin1(kLogoFile),
                                            QStringLiteral("Logomarca não encontrada, contacte o suporte do ZOL !")));
    title.addText({50, 1, kWidth - 50, 8}, QStringLiteral("Relatório  - Contas a Pagar")).setSize(14).setBold();
    const QStringList lines = {QStringLiteral("Período de ") + h.from + QStringLiteral(" a ") + h.to,
                               QStringLiteral("Status: ") + h.status, QStringLiteral("Conta: ") + h.account,
                               QStringLiteral("Categoria: ") + h.category, QStringLiteral("Credor: ") + h.creditor};
    // The five heading lines start at 10 mm and are 4.5 mm apart, so the last one spans 28 to 32.5
    // mm, just above the rule at 33 mm.
    for (int i = 0; i < lines.size(); ++i) title.addText({50, 10 + 4.5 * i, kWidth - 50, 4.5}, lines[i]).setSize(8);
    title.addLine({0, 33}, {kWidth, 33}, 0.4);

    Band &columns = addBand(BandKind::ColumnHeader, 5.5);
    columns.setBackground(QColor(225, 225, 225));
    Band &detail = addBand(BandKind::Detail, 4.5);
    detail.setAlternateBackground(QColor(235, 240, 250));
    double x = 0;
    // x adds up the widths: "ID" starts at 0, "Conta" at 10 and "Ficha" at 36.
    for (std::size_t i = 0; i < std::size(kColumns); ++i) {
        const Column &c = kColumns[i];
        columns.addText({x, 0.8, c.width - kGap, 4}, QString::fromUtf8(c.title)).setSize(6.5).setBold().setAlignment(c.align);
        detail.addField({x, 0.4, c.width - kGap, 3.8}, fields()[int(i)]).setSize(6.5).setClip().setAlignment(c.align);
        x += c.width;
    }

    Band &summary = addBand(BandKind::Summary, 10);
    summary.addLine({0, 1.5}, {kWidth, 1.5}, 0.4);
    // The count is fixed as text when the report is built, from the number of rows passed in.
    summary.addText({0, 3, 120, 5}, QStringLiteral("Total de registros: ") + QString::number(count)).setBold();
}

} // namespace zol::payables
