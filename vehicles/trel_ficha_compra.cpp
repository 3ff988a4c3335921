/*
 * Prints a ficha's purchase sheet from a PurchaseSheet the caller has filled. Nearly all content
 * goes into one title band, using a running y cursor that the line and heading lambdas advance.
 * Each element is therefore placed below the previous one, and the order of calls decides the
 * layout. The memo lines become a one-column table printed by a detail band after the title, with
 * a page footer holding the page text.
 */
#include "vehicles/trel_ficha_compra.h"

#include "common/formatting.h"
#include "common/plates.h"
#include "reports/band.h"
#include "reports/data_source.h"
#include "reports/element.h"
#include "reports/print_context.h"

#include <QtCore/QRegularExpression>

namespace zol::vehicles {

using namespace zol::reports;

Trel_ficha_compra::Trel_ficha_compra(const PurchaseSheet &sheet, ReportEnvironment env) : Report(std::move(env))
{
    setCaption(QStringLiteral("Relatório - Ficha de Compra"));
    pageSetup().paper = PaperSize::A4;
    pageSetup().orientation = Orientation::Portrait;
    pageSetup().margins = {10, 10, 10, 10};

    const FichaContext &f = sheet.ficha;
    const DealSide &s = sheet.side;
    const PartyInfo &c = s.customer;
    // A4's 210 minus two margins of 10 leaves 190, the full line width.
    const double width = 190;

    Band &title = addBand(BandKind::Title, 10);
    double y = 0;
    title.addText({0, y, width, 9}, QStringLiteral("FICHA DE COMPRA")).setSize(15).setBold(true).setAlignment(Qt::AlignHCenter);
    // The number sits at x 150, one below the top, inside the right end of the centred title's
    // 190-wide box.
    title.addText({150, y + 1, 40, 6}, QStringLiteral("Número ") + QString::number(f.ficha))
        .setBold(true)
        .setAlignment(Qt::AlignRight);
    y += 12;
    // Places a text at the cursor and moves y down by its height, which defaults to 5.
    auto line = [&](const QString &text, bool bold = false, double height = 5) {
        title.addText({0, y, width, height}, text).setBold(bold);
        y += height;
    };
    // Leaves a gap of 2, draws a rule, leaves 1 more, then writes a bold 6-high line. Starting
    // from y 12, the rule is at 14 and the text spans 15 to 21.
    auto heading = [&](const QString &text) {
        y += 2;
        title.addLine({0, y}, {width, y}, 0.3);
        y += 1;
        line(text, true, 6);
    };

    heading(QStringLiteral("DADOS DO VEÍCULO"));
    const VehicleInfo &v = f.vehicle;
    line(QStringLiteral("Placa: ") + formatPlate(f.plate) + QStringLiteral("    ") + v.make + u' ' + v.model +
         QStringLiteral("    Ano: ") + v.yearMade + u'/' + v.yearModel + QStringLiteral("    Cor: ") + v.colour);
    line(QStringLiteral("Chassi: ") + v.chassis + QStringLiteral("    Renavam: ") + v.renavam);
    line(QStringLiteral("Data da compra: ") + s.date + QStringLiteral(" às ") + s.time + u'h');

    heading(QStringLiteral("INFORMAÇÕES DO CLIENTE"));
    line(c.name, true);
    line(QStringLiteral("CPF/CNPJ: ") + s.document + QStringLiteral("      RG/IE: ") + c.rgIe);
    line(c.street + QStringLiteral(" n.") + c.number + u' ' + c.complement);
    line(QStringLiteral("Bairro ") + c.district + u' ' + c.city + QStringLiteral(" - ") + c.state + QStringLiteral(" - CEP ") +
         formatCep(c.cep));
    // Only phones containing a non-space character are kept, joined by " / ". For example, "1111",
    // "" and "2222" print "1111 / 2222".
    line(QStringLiteral("Fone/Cel. ") + QStringList{c.phone1, c.phone2, c.phone3}.filter(QRegularExpression(QStringLiteral("\\S")))
                                            .join(QStringLiteral(" / ")) +
         QStringLiteral(", Rádio ") + c.radio);
    y += 2;
    line(QStringLiteral("Documento do veículo em nome de:"), true);
    line(f.docName + QStringLiteral("         CPF/CNPJ: ") + f.docDocument);
    y += 2;
    line(QStringLiteral("Valor da Compra: R$") + s.value + QStringLiteral(" - Saldo: R$") + s.balance + QStringLiteral(", ") +
             s.balanceNote,
         true);

    // the signature of who recorded the purchase
    y += 12;
    // An 80-wide signature rule from x 110 to 190, with the employee's name and then the caption
    // centred under it.
    title.addLine({110, y}, {width, y}, 0.3);
    y += 1;
    title.addText({110, y, 80, 5}, s.employee).setAlignment(Qt::AlignHCenter);
    y += 5;
    title.addText({110, y, 80, 5}, QStringLiteral("Responsável pela Ficha")).setAlignment(Qt::AlignHCenter);
    y += 5;

    heading(QStringLiteral("Condições da entrega do veículo:"));
    // Prefixes the note with the delivered or not-delivered text.
    auto delivered = [](bool on, const QString &note) {
        return (on ? QStringLiteral("Entregue - ") : QStringLiteral("Não entregue - ")) + note;
    };
    line(QStringLiteral("Manual : ") + delivered(s.manual, s.manualNote));
    line(QStringLiteral("Chave Reserva : ") + delivered(s.spareKey, s.spareKeyNote));
    line(QStringLiteral("IPVA: ") + s.ipva + QStringLiteral("    Licença: ") + s.licensing + QStringLiteral("    DPVAT: ") + s.dpvat +
         QStringLiteral("    Km : ") + s.km);

    heading(QStringLiteral("OBSERVAÇÕES DA COMPRA"));
    // The remarks wrap and may grow. They are the last element of the title band.
    title.addText({0, y, width, 5}, s.remarks).setWordWrap().setGrow();
    y += 7;

    // Each memo line becomes one row of the single LINHA column, in list order. An empty list
    // gives no detail rows.
    TableData data({QStringLiteral("LINHA")});
    for (const QString &l : sheet.lines) data.addRow({l});
    setData(std::move(data));
    Band &detail = addBand(BandKind::Detail, 5);
    // The field wraps and grows, so a long memo line takes more than one printed line.
    detail.addField({0, 0, width, 5}, QStringLiteral("LINHA")).setWordWrap().setGrow();

    Band &footer = addBand(BandKind::PageFooter, 6);
    footer.addText({0, 1, width, 4}, [](const PrintContext &ctx) { return ctx.pageText(); })
        .setSize(7)
        .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace zol::vehicles
