#pragma once
// Column layout shared by the fiscal summaries: a row of titles and the
// matching cells of the detail band, left to right.

#include "reports/band.h"
#include "reports/element.h"
#include "reports/print_context.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>

namespace zol::fiscal {

struct ReportColumn {
    QString title;
    double width;   // mm
    std::function<QString(const reports::PrintContext &)> cell;
    bool right = false;   // amounts
};

inline void addColumns(reports::Band &header, reports::Band &detail, const QList<ReportColumn> &columns, double size = 8)
{
    double x = 0;
    for (const ReportColumn &c : columns) {
        const Qt::Alignment align = (c.right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        header.addText({x, 0, c.width - 1, 5}, c.title).setBold(true).setSize(size).setAlignment(align);
        detail.addText({x, 0, c.width - 1, 5}, c.cell).setSize(size).setAlignment(align);
        x += c.width;
    }
    header.addLine({0, 5.5}, {x, 5.5}, 0.3);
}

// "dd/mm/yyyy" of a date field; empty for none.
inline QString dateCell(const reports::PrintContext &ctx, const QString &field)
{
    const QDate d = ctx.date(field);
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

} // namespace zol::fiscal
