/*
 * Turns a PageSetup into paper dimensions and a Qt page layout. Letter maps to its own size; any
 * other paper value gives A4. The layout has zero margins and full-page mode because the engine
 * applies the PageSetup margins itself.
 */
#include "reports/page_setup.h"

#include <QtCore/QMarginsF>
#include <QtGui/QPageSize>

namespace zol::reports {

namespace {

QPageSize pageSizeOf(PaperSize paper)
{
    return QPageSize(paper == PaperSize::Letter ? QPageSize::Letter : QPageSize::A4);
}

} // namespace

QSizeF PageSetup::paperSizeMm() const
{
    const QSizeF size = pageSizeOf(paper).size(QPageSize::Millimeter);
    return orientation == Orientation::Landscape ? size.transposed() : size;
}

QPageLayout PageSetup::pageLayout() const
{
    QPageLayout layout(pageSizeOf(paper),
                       orientation == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

} // namespace zol::reports
