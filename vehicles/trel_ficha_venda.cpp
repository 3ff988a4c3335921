/*
 * Prints the sale sheet of a ficha from a DealPrintData. It has the same sections as the purchase
 * sheet, but writes them through sheet::BandWriter instead of a local cursor. The title band holds
 * the vehicle, the customer, the document owner, the value, the signature and the delivery
 * conditions. The remarks and the payment heading get their own title bands. Then the receipts and
 * the receipt log go through one sheet::Lines list to printLines, followed by the shared page
 * footer.
 */
#include "vehicles/trel_ficha_venda.h"

#include "common/formatting.h"
#include "common/plates.h"
#include "reports/band.h"
#include "reports/element.h"
#include "vehicles/deal_sheet_blocks.h"


namespace zol::vehicles {

using namespace zol::reports;

Trel_ficha_venda::Trel_ficha_venda(const DealPrintData &d, ReportEnvironment env) : Report(std::move(env))
{
    setCaption(QStringLiteral("Relatório - Ficha de Venda"));
    pageSetup().paper = PaperSize::A4;
    pageSetup().orientation = Orientation::Portrait;
    pageSetup().margins = {10, 10, 10, 10};
    const double width = 190;
    const DealSide &s = d.sale;
    const PartyInfo &c = s.customer;
    const VehicleInfo &v = d.ficha.vehicle;

    Band &title = addBand(BandKind::Title, 10);
    title.addText({0, 0, width, 9}, QStringLiteral("FICHA DE VENDA")).setSize(15).setBold(true).setAlignment(Qt::AlignHCenter);
    title.addText({150, 1, 40, 6}, QStringLiteral("Número ") + QString::number(d.ficha.ficha))
        .setBold(true)
        .setAlignment(Qt::AlignRight);
    sheet::BandWriter w(title, width);
    // A gap of 12 moves the writer below the header texts, which end at y 10.
    w.gap(12);
    w.heading(QStringLiteral("DADOS DO VEÍCULO"));
    w.line(QStringLiteral("Placa: ") + formatPlate(d.ficha.plate) + QStringLiteral("    ") + v.make + u' ' + v.model +
           QStringLiteral("    Ano: ") + v.yearMade + u'/' + v.yearModel + QStringLiteral("    Cor: ") + v.colour);
    w.line(QStringLiteral("Chassi: ") + v.chassis + QStringLiteral("    Renavam: ") + v.renavam);
    w.line(QStringLiteral("Data da venda: ") + s.date + QStringLiteral(" às ") + s.time + u'h');

    w.heading(QStringLiteral("INFORMAÇÕES DO CLIENTE"));
    w.line(c.name, true);
    w.line(QStringLiteral("CPF/CNPJ: ") + s.document + QStringLiteral("      RG/IE: ") + c.rgIe);
    w.line(c.street + QStringLiteral(" n.") + c.number + u' ' + c.complement);
    w.line(QStringLiteral("Bairro ") + c.district + u' ' + c.city + QStringLiteral(" - ") + c.state + QStringLiteral(" - CEP ") +
           formatCep(c.cep));
    // Phones that are blank or only whitespace are skipped, and the rest go through formatPhone.
    // The radio is always formatted and printed after ", Rádio ", even when empty.
    QStringList phones;
    for (const QString &p : {c.phone1, c.phone2, c.phone3})
        if (!p.trimmed().isEmpty()) phones << formatPhone(p);
    w.line(QStringLiteral("Fone/Cel. ") + phones.join(QStringLiteral(" / ")) + QStringLiteral(", Rádio ") + formatPhone(c.radio));
    w.gap(2);
    w.line(QStringLiteral("Documento do veículo em nome de:"), true);
    w.line(d.ficha.docName + QStringLiteral("         CPF/CNPJ: ") + d.ficha.docDocument);
    w.gap(2);
    w.line(QStringLiteral("Valor da Venda: R$") + s.value + QStringLiteral(" - Saldo: R$") + s.balance + QStringLiteral(", ") + s.balanceNote,
           true);
    // The seller line is added only when a seller name is set.
    if (!s.sellerName.isEmpty()) w.line(QStringLiteral("Vendedor: ") + s.sellerName);

    w.gap(12);
    // The signature starts at x 110 and is 80 wide, reaching the 190 edge, with s.employee as the
    // name.
    w.signature(110, 80, s.employee, QStringLiteral("Responsável pela Ficha"));

    w.heading(QStringLiteral("Condições da entrega do veículo:"));
    // Prefixes the note with the delivered or not-delivered text.
    auto delivered = [](bool on, const QString &note) {
        return (on ? QStringLiteral("Entregue - ") : QStringLiteral("Não entregue - ")) + note;
    };
    w.line(QStringLiteral("Manual : ") + delivered(s.manual, s.manualNote));
    w.line(QStringLiteral("Chave Reserva : ") + delivered(s.spareKey, s.spareKeyNote));
    w.line(QStringLiteral("IPVA: ") + s.ipva + QStringLiteral("    Licença: ") + s.licensing + QStringLiteral("    DPVAT: ") + s.dpvat +
           QStringLiteral("    Km : ") + s.km);

    w.heading(QStringLiteral("OBSERVAÇÕES DA VENDA"));
    // The remarks get their own title band, where they wrap and grow.
    Band &remarks = addBand(BandKind::Title, 7);
    remarks.addText({0, 0, width, 5}, s.remarks).setWordWrap().setGrow();
    Band &payment = addBand(BandKind::Title, 8);
    sheet::BandWriter pw(payment, width);
    pw.heading(QStringLiteral("Forma de Pagamento e Recibo"));

    // Two bold heading rows, each followed by its own lines. For example, two receipts and one log
    // entry give five lines in all.
    sheet::Lines lines;
    lines.add(QStringLiteral("PAGAMENTO EFETUADO NAS SEGUINTES CONDIÇÕES"), true);
    for (const QString &l : d.receipts) lines.add(l);
    lines.add(QStringLiteral("INFORMAÇÕES DO RECIBO"), true);
    for (const QString &l : d.receiptLog) lines.add(l);
    sheet::printLines(*this, lines, width);
    sheet::pageFooter(*this, width);
}

} // namespace zol::vehicles
