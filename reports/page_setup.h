#pragma once
// Paper, orientation and margins of a report. Lengths are millimetres.

#include <QtCore/QSizeF>
#include <QtGui/QPageLayout>

namespace zol::reports {

enum class PaperSize { A4, Letter };
enum class Orientation { Portrait, Landscape };

struct Margins {
    double left = 10;
    double top = 10;
    double right = 10;
    double bottom = 10;
};

struct PageSetup {
    PaperSize paper = PaperSize::A4;
    Orientation orientation = Orientation::Portrait;
    Margins margins;

    // Paper size with the orientation applied (A4 portrait: 210 × 297).
    QSizeF paperSizeMm() const;
    // The layout given to printers and PDF writers: full page, no margins of
    // its own (the engine keeps the margins above itself).
    QPageLayout pageLayout() const;
};

} // namespace zol::reports
