/*
 * Lays out the shared parts of the deal printouts on report bands. BandWriter keeps a running
 * vertical position y_: each write places its texts or rules at that position and then moves it
 * down by their height, so blocks written through one writer stack without overlapping.
 * customerBlock and vehicleBlock drive a writer with fixed-column cells. printLines turns a Lines
 * list into the report's table data, with two detail bands of which the bold flag picks one per
 * row, and pageFooter adds the page counter.
 */
#include "vehicles/deal_sheet_blocks.h"

#include "common/formatting.h"
#include "common/plates.h"
#include "reports/band.h"
#include "reports/data_source.h"
#include "reports/element.h"
#include "reports/print_context.h"

namespace zol::vehicles::sheet {

using namespace zol::reports;

Text &BandWriter::line(const QString &text, bool bold, double height)
{
    // The line always spans the full writer width from x 0; the returned Text lets the caller
    // change its style afterwards.
    Text &t = band_.addText({0, y_, width_, height}, text);
    t.setBold(bold);
    y_ += height;
    return t;
}

void BandWriter::heading(const QString &text)
{
    // A heading advances y by 9 in all: 2 mm of space, the 0.3 rule, 1 mm, then the bold 6 mm
    // title.
    y_ += 2;
    band_.addLine({0, y_}, {width_, y_}, 0.3);
    y_ += 1;
    line(text, true, 6);
}

void BandWriter::cells(const QList<Cell> &cells, double height)
{
    // All cells of one call share the same y, so their x and w ranges must not overlap; an empty
    // caption prints the value alone.
    for (const Cell &c : cells) {
        band_.addText({c.x, y_, c.w, height}, c.caption.isEmpty() ? c.value : c.caption + u' ' + c.value);
    }
    y_ += height;
}

void BandWriter::signature(double x, double w, const QString &name, const QString &caption)
{
    // The rule comes first and the texts go beneath it, each 5 mm: y advances by 11 with a name
    // and by 6 without one.
    band_.addLine({x, y_}, {x + w, y_}, 0.3);
    y_ += 1;
    if (!name.isEmpty()) {
        band_.addText({x, y_, w, 5}, name).setAlignment(Qt::AlignHCenter);
        y_ += 5;
    }
    band_.addText({x, y_, w, 5}, caption).setAlignment(Qt::AlignHCenter);
    y_ += 5;
}

void customerBlock(BandWriter &w, const DealPrintData &d)
{
    // The document printed is the sale side's own, formatted here; the other fields are the copied
    // CLIENTE data.
    const DealSide &s = d.sale;
    const PartyInfo &c = s.customer;
    w.heading(QStringLiteral("DADOS DO CLIENTE"));
    // Each row spreads its cells across 190 mm, e.g. 95 + 95, or 47, 47, 48, 48 for the phones.
    w.cells({{QStringLiteral("Nome:"), c.name, 0, 190}});
    w.cells({{QStringLiteral("CPF/CNPJ:"), formatDocument(s.document), 0, 95}, {QStringLiteral("RG/IE:"), c.rgIe, 95, 95}});
    w.cells({{QStringLiteral("E-mail:"), c.email, 0, 95}, {QStringLiteral("Contato:"), c.contact, 95, 95}});
    w.cells({{QStringLiteral("Endereço:"), c.street, 0, 140}, {QStringLiteral("Número:"), c.number, 140, 50}});
    w.cells({{QStringLiteral("Bairro:"), c.district, 0, 95}, {QStringLiteral("Complemento:"), c.complement, 95, 95}});
    w.cells({{QStringLiteral("Cidade:"), c.city, 0, 95}, {QStringLiteral("UF:"), c.state, 95, 30},
             {QStringLiteral("CEP:"), formatCep(c.cep), 125, 65}});
    w.cells({{QStringLiteral("Fone:"), formatPhone(c.phone1), 0, 47}, {QStringLiteral("Fone:"), formatPhone(c.phone2), 47, 47},
             {QStringLiteral("Celular:"), formatPhone(c.phone3), 94, 48}, {QStringLiteral("Rádio:"), formatPhone(c.radio), 142, 48}});
}

void vehicleBlock(BandWriter &w, const DealPrintData &d)
{
    const VehicleInfo &v = d.ficha.vehicle;
    w.heading(QStringLiteral("DESCRIÇÃO DO VEÍCULO"));
    w.cells({{QStringLiteral("Marca:"), v.make, 0, 60}, {QStringLiteral("Modelo:"), v.model, 60, 130}});
    w.cells({{QStringLiteral("Ano/Mod:"), v.yearMade + u'/' + v.yearModel, 0, 40}, {QStringLiteral("Cor:"), v.colour, 40, 45},
             {QStringLiteral("Combustível:"), v.fuel, 85, 55}, {QStringLiteral("Placa:"), formatPlate(d.ficha.plate), 140, 50}});
    w.cells({{QStringLiteral("Km:"), d.proposalKm(), 0, 95}});
}

void printLines(Report &report, const Lines &lines, double width, double indent)
{
    // Row i pairs lines.text[i] with lines.bold[i], so both lists must have the same length;
    // Lines::add keeps them paired.
    TableData data({QStringLiteral("LINHA"), QStringLiteral("TITULO")});
    for (int i = 0; i < lines.text.size(); ++i) data.addRow({lines.text[i], lines.bold[i]});
    report.setData(std::move(data));
    auto heading = [](const PrintContext &ctx) { return ctx.value(QStringLiteral("TITULO")).toBool(); };
    Band &plain = report.addBand(BandKind::Detail, 5);
    // Both detail bands are offered for every row, and the TITULO flag lets exactly one of them
    // print.
    plain.setPrintIf([heading](const PrintContext &ctx) { return !heading(ctx); });
    // Plain rows honour the indent, and they wrap and grow past 5 mm so that long lines are not
    // cut.
    plain.addField({indent, 0, width - indent, 5}, QStringLiteral("LINHA")).setWordWrap().setGrow();
    Band &bold = report.addBand(BandKind::Detail, 7);
    bold.setPrintIf(heading);
    bold.addField({0, 1, width, 6}, QStringLiteral("LINHA")).setBold();
}

void pageFooter(Report &report, double width)
{
    Band &footer = report.addBand(BandKind::PageFooter, 6);
    // The text is computed from the print context as each page prints, so every page shows its own
    // number.
    footer.addText({0, 1, width, 4}, [](const PrintContext &ctx) { return ctx.pageText(); })
        .setSize(7)
        .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace zol::vehicles::sheet
