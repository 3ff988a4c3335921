/*
 * Lays out the statistics printout in a single title band on an A4 portrait page. The band holds
 * the heading with the period, then a coloured swatch and label for each bar that contactBars
 * derives from the counts, and a column of the same colour for each bar with a positive height. A
 * base line runs under the columns. Bar positions come in chart pixels and become millimetres
 * through kPixelMm.
 */
#include "customers/tfrm_contatos_estatistica.h"

namespace zol::customers {

using namespace zol::reports;

namespace {
// one pixel of the chart on paper
constexpr double kPixelMm = 0.6;
}

Tfrm_contatos_estatistica::Tfrm_contatos_estatistica(const QString &from, const QString &to, const ContactCounts &counts,
                                                     ReportEnvironment environment)
    : Report(std::move(environment))
{
    setCaption(QStringLiteral("Contatos - Estatistica"));
    pageSetup().paper = PaperSize::A4;
    pageSetup().orientation = Orientation::Portrait;
    pageSetup().margins = {10, 10, 10, 10};
    // The page width less the two 10 mm margins: 210 - 20 = 190.
    const double width = 190;

    Band &title = addBand(BandKind::Title, 150);
    title.addText({0, 1, width, 8}, QStringLiteral("Contatos - Estatistica")).setSize(14).setBold();
    title.addText({0, 11, width, 6}, QStringLiteral("Período de: ") + from + QStringLiteral(" à ") + to).setSize(11);

    const QList<ContactBar> bars = contactBars(counts);
    // Labels stack 7 mm apart, so with five bars the last one ends at 22 + 28 + 6 = 56 mm, just
    // above the chart at 60.
    const double labelTop = 22;
    const double chartTop = 60;
    const double barWidth = 24, gap = 12;
    for (int i = 0; i < bars.size(); ++i) {
        const ContactBar &b = bars[i];
        // An invalid colour falls back to white, so the swatch and the column still get a fill.
        const QColor colour = b.colour.isValid() ? b.colour : QColor(Qt::white);
        title.addBox({0, labelTop + i * 7 + 1, 4, 4}).setFill(colour);
        title.addText({6, labelTop + i * 7, 120, 6}, b.label).setSize(10);
        // the bar stands on the base line, 100 px below the chart's top
        if (b.height > 0) {
            // Columns sit 36 mm apart: bar 0 at 10 mm and bar 4 at 154 mm, ending at 178, inside
            // the 190 mm width.
            const double x = 10 + i * (barWidth + gap);
            // For example, top 40 px and height 60 px give a box from 60 + 24 = 84 mm down to 120
            // mm.
            title.addBox({x, chartTop + b.top * kPixelMm, barWidth, b.height * kPixelMm}).setFill(colour);
        }
    }
    // 100 px scaled to 60 mm puts the base line at 120 mm in the band.
    title.addLine({5, chartTop + 100 * kPixelMm}, {width - 5, chartTop + 100 * kPixelMm}, 0.3);
}

} // namespace zol::customers
