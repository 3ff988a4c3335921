#pragma once
// The pieces the deal printouts share: a band written top to bottom line by
// line, the customer and vehicle blocks of the proposal and negotiation
// sheets, and a list of lines (headings in bold) printed one per row.

#include "reports/report.h"
#include "vehicles/deal_print_data.h"

namespace zol::vehicles::sheet {

// Writes one band from the top down; the band grows to its lowest line.
class BandWriter {
public:
    BandWriter(reports::Band &band, double width) : band_(band), width_(width) {}
    reports::Text &line(const QString &text, bool bold = false, double height = 5);
    // A ruled heading.
    void heading(const QString &text);
    // "caption value" pairs side by side on one line: {caption, value, x, width}.
    struct Cell {
        QString caption, value;
        double x, w;
    };
    void cells(const QList<Cell> &cells, double height = 5);
    // A signature line with the name above and the caption under it.
    void signature(double x, double w, const QString &name, const QString &caption);
    void gap(double mm) { y_ += mm; }
    double y() const { return y_; }
    reports::Band &band() { return band_; }

private:
    reports::Band &band_;
    double width_;
    double y_ = 0;
};

// "DADOS DO CLIENTE" and "DESCRIÇÃO DO VEÍCULO" (with the proposal's "Km").
void customerBlock(BandWriter &w, const DealPrintData &d);
void vehicleBlock(BandWriter &w, const DealPrintData &d);

// Rows of text, a row per line; `bold` marks the headings among them.
struct Lines {
    QStringList text;
    QList<bool> bold;
    void add(const QString &line, bool heading = false)
    {
        text << line;
        bold << heading;
    }
};
// Sets the lines as the report's rows with a detail band printing them.
void printLines(reports::Report &report, const Lines &lines, double width, double indent = 0);

// "Página n de N" at the bottom right.
void pageFooter(reports::Report &report, double width);

} // namespace zol::vehicles::sheet
