/*
 * Builds the employee list. The rows come from FUNCIONARIO, sorted by position and name, and are
 * grouped by TFC_CARGO. Each group closes with its head count and bonus sum, and the summary shows
 * the same figures for the whole list. The database constructor only reads the rows and hands them
 * to the row constructor, which stores them and calls build to lay out every band, total and the
 * group.
 */
#include "reports/trel_funcionarios.h"

#include "common/money_text.h"
#include "data/database.h"

namespace zol::reports {

namespace {

// A blank or all-space position prints as "SEM CARGO", so such rows get "Cargo: SEM CARGO".
QString positionOf(const PrintContext &ctx)
{
    const QString position = ctx.text(QStringLiteral("TFC_CARGO")).trimmed();
    return position.isEmpty() ? QStringLiteral("SEM CARGO") : position;
}

// One printed column: heading, left edge and width within the 190 printable width, and one
// alignment shared by heading and value.
struct Column {
    const char *title;
    double x;
    double width;
    Qt::Alignment align;
};

// Código, Nome, Login, Telefone, Admissão, Ativo, Bônus
constexpr Column kColumns[] = {
    {"Código", 0, 14, Qt::AlignRight},   {"Nome", 17, 64, Qt::AlignLeft},     {"Login", 83, 24, Qt::AlignLeft},
    {"Telefone", 109, 28, Qt::AlignLeft}, {"Admissão", 139, 20, Qt::AlignLeft}, {"Ativo", 160, 10, Qt::AlignLeft},
    {"Bônus", 171, 19, Qt::AlignRight},
};

} // namespace

// The rows are read before delegating, so a DbError from readEmployees means no report object is
// ever constructed.
Trel_funcionarios::Trel_funcionarios(data::Database &store, const QString &storeName, ReportEnvironment environment)
    : Trel_funcionarios(readEmployees(store), storeName, std::move(environment))
{
}

Trel_funcionarios::Trel_funcionarios(TableData employees, const QString &storeName, ReportEnvironment environment)
    : Report(std::move(environment))
{
    setData(std::move(employees));
    build(storeName);
}

// Rows are sorted by TFC_CARGO first because the position group needs its rows sorted by key;
// TFC_NAME then orders the employees within each position.
TableData Trel_funcionarios::readEmployees(data::Database &store)
{
    data::Transaction t(store);
    data::Query q(t,
                  QStringLiteral("select TFC_ID, TFC_NOME, TFC_CARGO, TFC_LOGIN, TFC_FONE1, TFC_DATA_ENTRADA, TFC_ATIVO, "
                                 "TFC_BONUS from FUNCIONARIO order by TFC_CARGO, TFC_NOME"),
                  QStringLiteral("relação de funcionários"));
    q.exec();
    TableData rows = TableData::fromQuery(q);
    t.commit();
    return rows;
}

void Trel_funcionarios::build(const QString &storeName)
{
    setCaption(QStringLiteral("Relação de Funcionários"));
    pageSetup().paper = PaperSize::A4;
    pageSetup().orientation = Orientation::Portrait;
    pageSetup().margins = {10, 10, 10, 10};
    // 190 is A4's 210 mm width less the two 10 mm side margins; every column fits inside it, e.g.
    // the bonus column ends at 171 + 19 = 190.
    const double width = 190;

    // Both totals sum TFC_BONUS. bonus_cargo restarts at each outermost group, while bonus runs
    // over the whole report. Their row counts serve as the head counts, so no addCount is needed.
    addSum(QStringLiteral("bonus_cargo"), QStringLiteral("TFC_BONUS"), TotalScope::group(0));
    addSum(QStringLiteral("bonus"), QStringLiteral("TFC_BONUS"), TotalScope::report());

    Band &pageHeader = addBand(BandKind::PageHeader, 7);
    pageHeader.addText({0, 0, 120, 5}, QStringLiteral("ZOL System - Relação de Funcionários")).setSize(7);
    pageHeader.addText({120, 0, width - 120, 5}, [](const PrintContext &ctx) { return ctx.pageText(); })
        .setSize(7)
        .setAlignment(Qt::AlignRight);
    pageHeader.addLine({0, 5.5}, {width, 5.5}, 0.2);

    Band &title = addBand(BandKind::Title, 26);
    // If the logo is missing, the message is shown and the title still prints, without the image.
    title.addImage({0, 0, 45, 20}, loadLogo(QString::fromLatin1(kLogoFile),
                                            QStringLiteral("Logomarca não encontrada, contacte o suporte do ZOL !")));
    title.addText({50, 2, width - 50, 9}, QStringLiteral("Relação de Funcionários")).setSize(15).setBold();
    title.addText({50, 12, width - 50, 6}, storeName).setSize(10);
    title.addLine({0, 24}, {width, 24}, 0.4);

    Band &columns = addBand(BandKind::ColumnHeader, 6.5);
    columns.setBackground(QColor(225, 225, 225));
    for (const Column &c : kColumns)
        columns.addText({c.x, 1, c.width, 4.5}, QString::fromUtf8(c.title)).setBold().setAlignment(c.align);

    Group &position = addGroup(QStringLiteral("TFC_CARGO"));
    // Repeating the header on a page where a position continues keeps those rows labelled.
    position.setRepeatHeader();
    position.header(7).addText({0, 1.5, width, 5}, [](const PrintContext &ctx) {
        return QStringLiteral("Cargo: ") + positionOf(ctx);
    }).setBold();
    Band &positionFooter = position.footer(8);
    positionFooter.addLine({100, 0.5}, {width, 0.5}, 0.2);
    positionFooter.addText({100, 1.5, 50, 5}, [](const PrintContext &ctx) {
        // count of bonus_cargo is the number of rows in the current position.
        return QStringLiteral("Funcionários: %1").arg(ctx.count(QStringLiteral("bonus_cargo")));
    }).setItalic();
    positionFooter.addText({150, 1.5, width - 150, 5}, [](const PrintContext &ctx) {
        return formatCurrency(ctx.sum(QStringLiteral("bonus_cargo")));
    }).setBold().setAlignment(Qt::AlignRight);

    Band &detail = addBand(BandKind::Detail, 5);
    detail.setAlternateBackground(QColor(232, 244, 232));
    // One entry per kColumns column. The two null entries, Admissão and Bônus, are skipped by the
    // loop and drawn by the formatted texts below.
    const char *fields[] = {"TFC_ID", "TFC_NOME", "TFC_LOGIN", "TFC_FONE1", nullptr, "TFC_ATIVO", nullptr};
    for (std::size_t i = 0; i < std::size(kColumns); ++i) {
        const Column &c = kColumns[i];
        if (fields[i]) detail.addField({c.x, 0.5, c.width, 4.5}, QString::fromLatin1(fields[i])).setAlignment(c.align);
    }
    detail.addText({kColumns[4].x, 0.5, kColumns[4].width, 4.5}, [](const PrintContext &ctx) {
        return ctx.date(QStringLiteral("TFC_DATA_ENTRADA")).toString(QStringLiteral("dd/MM/yyyy"));
    });
    // The bonus is read as money and printed through formatCurrency, right-aligned like its
    // heading.
    detail.addText({kColumns[6].x, 0.5, kColumns[6].width, 4.5}, [](const PrintContext &ctx) {
        return formatCurrency(ctx.money(QStringLiteral("TFC_BONUS")));
    }).setAlignment(Qt::AlignRight);

    Band &summary = addBand(BandKind::Summary, 14);
    summary.addLine({0, 2}, {width, 2}, 0.4);
    summary.addText({0, 4, 100, 5}, [](const PrintContext &ctx) {
        return QStringLiteral("Total de funcionários: %1").arg(ctx.count(QStringLiteral("bonus")));
    }).setBold();
    summary.addText({100, 4, width - 100, 5}, [](const PrintContext &ctx) {
        return QStringLiteral("Total de bônus: ") + formatCurrency(ctx.sum(QStringLiteral("bonus")));
    }).setBold().setAlignment(Qt::AlignRight);

    Band &pageFooter = addBand(BandKind::PageFooter, 6);
    pageFooter.addLine({0, 1}, {width, 1}, 0.2);
    pageFooter.addText({0, 1.5, width, 4}, [](const PrintContext &ctx) {
        return QStringLiteral("Impresso em ") + ctx.printedAt().toString(QStringLiteral("dd/MM/yyyy 'às' hh:mm"));
    }).setSize(7);
}

} // namespace zol::reports
