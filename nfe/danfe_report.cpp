// The DANFE layout: A4 portrait, millimetres. Page 1 carries the receipt
// stub (top or bottom), every page the issuer, DANFE and key boxes and the
// item column titles; page 1 also the recipient, invoice, tax and transport
// boxes; the last page the ISSQN and additional-data boxes.

#include "nfe/danfe.h"

#include "common/formatting.h"
#include "reports/barcode.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QImage>
#include <QtGui/QPainter>

namespace NFe_Util_2G {

using namespace zol::reports;

namespace {

// All layout sizes are in millimetres across the 200 mm between the margins, except the values
// ending in Pt, which are point sizes.
constexpr double kWidth = 200;      // between the 5 mm margins
constexpr double kRow = 7;          // a row of boxes
constexpr double kCaption = 3.5;    // a section title
constexpr double kLabelPt = 6;      // the DANFE manual's smallest caption
constexpr double kValuePt = 7.5;
constexpr double kMinValuePt = 5;   // long values shrink down to this, then wrap
// a Times-metric face (Debian's fonts-liberation), as the DANFE manual asks
const QString kFamily = QStringLiteral("Liberation Serif");

// Perfect forwarding lets the same helper take a fixed QString or a lambda that computes the text
// at print time, as the page counter and the item cells do. Every text gets the Times-metric
// family.
template <typename T>
Text &txt(Band &band, const QRectF &r, T &&text)
{
    return band.addText(r, std::forward<T>(text)).setFamily(kFamily);
}

// The largest size from `points` down to `minPoints` at which the text,
// wrapped at word boundaries, fits a box of the DANFE: a long name or street
// gets smaller rather than losing its end. Measured at 300 dpi with a little
// room kept, as the page may be drawn at another resolution.
double fittingSize(const QString &text, bool bold, double points, double minPoints, double widthMm, double heightMm)
{
    // Empty text fits at any size, so the largest size is returned without measuring.
    if (text.isEmpty()) return points;
    // The 1×1 image only serves as a measuring device. 11811 dots per metre is 300 dpi (11811 ÷
    // 1000 mm × 25.4 ≈ 300), which makes measurements independent of the screen.
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(11811);
        image.setDotsPerMeterY(11811);
        return image;
    }();
    // One millimetre is about 11.81 px at 300 dpi. The 0.96 factor measures against a box 4%
    // smaller than the real one.
    constexpr double kPxPerMm = 300 / 25.4, kRoom = 0.96;
    // Sizes go down in quarter points while they stay above minPoints. For 7.5 down to 5 it tries
    // 7.5, 7.25 … 5.25 (ten sizes), then returns 5 without checking that 5 fits.
    for (double pt = points; pt > minPoints; pt -= 0.25) {
        QFont font(kFamily);
        font.setPointSizeF(pt);
        font.setBold(bold);
        const QFontMetricsF metrics(QFont(font, &device), &device);
        // The width is limited and the height is nearly unlimited, so the text wraps at the box
        // width and the needed height can be measured.
        const QRectF need = metrics.boundingRect(QRectF(0, 0, widthMm * kPxPerMm * kRoom, 1e6), Qt::TextWordWrap, text);
        // The width is checked as well, because a single word too long to wrap can be wider than
        // the box.
        if (need.height() <= heightMm * kPxPerMm * kRoom && need.width() <= widthMm * kPxPerMm * kRoom) return pt;
    }
    return minPoints;
}

// A box with its caption in small letters at the top and its value below.
Text &field(Band &band, const QRectF &r, const QString &caption, const QString &value,
            Qt::Alignment align = Qt::AlignLeft, double points = kValuePt)
{
    // The box outline is drawn first; the caption and the value sit 0.8 mm inside it.
    band.addBox(r, 0.2);
    // The caption takes the top 2.6 mm at the fixed 6 pt label size.
    txt(band, {r.x() + 0.8, r.y() + 0.2, r.width() - 1.6, 2.6}, caption).setSize(kLabelPt);
    // a long value gets smaller, then takes a second line: never cut
    const QRectF box(r.x() + 0.8, r.y() + 2.7, r.width() - 1.6, r.height() - 2.8);
    // The lower limit is min(points, 5), so a caller asking for less than 5 pt makes the loop skip
    // and keeps its own size. A kRow box leaves 7 − 2.8 = 4.2 mm of height for the value.
    return txt(band, box, value)
        .setSize(fittingSize(value, false, points, std::min(points, kMinValuePt), box.width(), box.height()))
        .setWordWrap()
        .setAlignment(align | Qt::AlignVCenter);
}

// Section titles are bold 6 pt across the full width, 0.6 mm below the band offset y.
void sectionTitle(Band &band, double y, const QString &title)
{
    txt(band, {0, y + 0.6, kWidth, kCaption - 0.6}, title).setSize(6).setBold();
}

// An invalid date, for example from unparsable text, prints as an empty box instead of a
// placeholder.
QString date(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// Amounts with 2 to 4 decimals, as many as the value needs ("7,155").
QString unitValue(zol::Money value)
{
    // The two-decimal text is worked out first: a value with no fraction of a cent prints exactly
    // as an amount would.
    const QString cents = danfeValor(value);
    const zol::Money rounded = value.roundedToCents();
    if (rounded == value) return cents;
    // Otherwise four decimals are taken with trailing zeros stripped, so 7.1550 gives "155". The
    // integer part comes from the rounded text, which gives "7,155".
    QString decimals = value.toDecimalString(4).section(u'.', 1);
    while (decimals.endsWith(u'0')) decimals.chop(1);
    return cents.section(u',', 0, 0) + u',' + decimals;
}

// Quantities print with up to four decimals and a decimal comma: 3.5 gives "3.5000", then "3,5",
// and 2.0 gives "2".
QString quantity(double value)
{
    QString s = QString::number(value, 'f', 4);
    while (s.endsWith(u'0')) s.chop(1);
    // A whole number would otherwise keep a trailing separator, as in "2,".
    if (s.endsWith(u'.')) s.chop(1);
    return s.replace(u'.', u',');
}

// A rule along the bottom of a band, however tall the band grows.
class BottomRule : public Element {
public:
    // The element has zero height and follows the band's height, so the rule stays at the bottom
    // when a wrapped description makes the band taller.
    BottomRule(double width, bool dashed) : Element(QRectF(0, 0, width, 0)), dashed_(dashed) { setStretchWithBand(); }
    void paint(Canvas &canvas, const PrintContext &, const QRectF &rectMm) const override
    {
        // The 0.2 mm pen is kept at least one pixel wide, so the rule still shows at low
        // resolutions.
        QPen pen(Qt::black, std::max(canvas.toPx(0.2), 1.0));
        if (dashed_) pen.setStyle(Qt::DashLine);
        canvas.painter()->setPen(pen);
        canvas.painter()->drawLine(canvas.toPx(rectMm.bottomLeft()), canvas.toPx(rectMm.bottomRight()));
    }

private:
    // Selects a dashed line over a continuous one.
    bool dashed_;
};

// One item column: its title, its width in millimetres and the alignment used for both the title
// and the cells.
struct Column {
    const char *title;
    double width;
    Qt::Alignment align;
};
// The widths add up to exactly kWidth (200 mm). The order must match the values getter array in
// build(), one getter per column, 14 in all.
constexpr Column kColumns[] = {
    {"CÓDIGO", 17, Qt::AlignLeft},       {"DESCRIÇÃO DO PRODUTO - SERVIÇO", 50, Qt::AlignLeft},
    {"NCM-SH", 14, Qt::AlignHCenter},    {"CST", 7, Qt::AlignHCenter},
    {"CFOP", 8, Qt::AlignHCenter},       {"UNID.", 8, Qt::AlignHCenter},
    {"QTD.", 12, Qt::AlignRight},        {"VLR. UNIT.", 14, Qt::AlignRight},
    {"VLR. TOTAL", 14, Qt::AlignRight},  {"BC ICMS", 14, Qt::AlignRight},
    {"VLR. ICMS", 12, Qt::AlignRight},   {"VLR. IPI", 11, Qt::AlignRight},
    {"ALIQ. ICMS", 9, Qt::AlignRight},   {"ALIQ. IPI", 10, Qt::AlignRight},
};

} // namespace

// The layout is built right away from the given data and options.
Trel_danfe::Trel_danfe(DanfeData data, DanfeOptions options, ReportEnvironment environment)
    : Report(std::move(environment)), data_(std::move(data)), options_(std::move(options))
{
    build();
}

// Default options are used, with the logo style forced. data_ is filled in the initializer and
// options_ is set before build() runs, because build() reads both.
Trel_danfe::Trel_danfe(const QVariantMap &invoiceRow, const QMap<QString, QString> &company, ReportEnvironment environment)
    : Report(std::move(environment)), data_(danfeFromInvoice(invoiceRow, company))
{
    options_.emitente = DanfeEmitente::Logotipo;
    options_.logo = loadLogo(QString::fromLatin1(kLogoFile), QStringLiteral("Logomarca não encontrada, contacte o Varno !"));
    build();
}

// build() adds the page set-up and every band in sequence. The item cells read data_ through this
// when each row prints, not when the band is built.
void Trel_danfe::build()
{
    const DanfeData &d = data_;
    const DanfeOptions &o = options_;
    // The caption uses the dotted nine-digit number.
    setCaption(QStringLiteral("DANFE ") + danfeNumero(d.numero));
    pageSetup().paper = PaperSize::A4;
    pageSetup().orientation = Orientation::Portrait;
    pageSetup().margins = {5, 5, 5, 5};
    // Printing this predicate's band only when the page number is 1 keeps the receipt stub off
    // later pages.
    const auto firstPage = [](const PrintContext &ctx) { return ctx.pageNumber() == 1; };
    const QString numero = QStringLiteral("Nº ") + danfeNumero(d.numero);
    // The series is zero-padded to three characters, as in "SÉRIE: 001".
    const QString serie = zol::zeroPad(d.serie, 3);

    // ---- receipt stub -------------------------------------------------------
    const auto stub = [&](Band &band, double y) {
        // The stub is 17 mm tall: an 8 mm text line over 9 mm signature fields, with a 40 mm
        // number box at the right.
        band.addBox({0, y, 160, 8}, 0.2);
        txt(band, {0.8, y + 0.5, 158.4, 7}, QStringLiteral("RECEBEMOS DE ") + d.recebemosDe +
                                                   QStringLiteral(" OS PRODUTOS/SERVIÇOS CONSTANTES DA NOTA FISCAL INDICADA AO LADO"))
            .setSize(6.5)
            .setWordWrap();
        field(band, {0, y + 8, 40, 9}, QStringLiteral("DATA DE RECEBIMENTO"), {});
        field(band, {40, y + 8, 120, 9}, QStringLiteral("IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR"), {});
        band.addBox({160, y, 40, 17}, 0.2);
        txt(band, {160, y + 0.8, 40, 5}, QStringLiteral("NF-e")).setSize(11).setBold().setAlignment(Qt::AlignHCenter);
        txt(band, {160, y + 6.2, 40, 5}, numero).setSize(10).setBold().setAlignment(Qt::AlignHCenter);
        txt(band, {160, y + 11.4, 40, 5}, QStringLiteral("SÉRIE: ") + serie).setSize(10).setBold().setAlignment(Qt::AlignHCenter);
    };
    // Both variants use a 20 mm band. At the top the cut line falls at 18.5 mm, under the 17 mm
    // stub. At the bottom the line is at 1.5 mm and the stub starts at 3 mm, ending at 20 mm.
    if (o.canhotoNoTopo) {
        Band &top = addBand(BandKind::PageHeader, 20);
        top.setPrintIf(firstPage);
        stub(top, 0);
        top.addLine({0, 18.5}, {kWidth, 18.5}, 0.2).setDashed();
    } else {
        Band &bottom = addBand(BandKind::PageFooter, 20);
        bottom.setPrintIf(firstPage);
        bottom.addLine({0, 1.5}, {kWidth, 1.5}, 0.2).setDashed();
        stub(bottom, 3);
    }

    // ---- issuer, DANFE and key boxes (every page) ------------------------------
    Band &head = addBand(BandKind::PageHeader, 51);
    // The issuer box is 80×36 mm at the left of the header that repeats on every page.
    head.addBox({0, 0, 80, 36}, 0.2);
    // With a pre-printed form the box is left empty, with only its outline.
    if (o.emitente != DanfeEmitente::ImpressoPersonalizado) {
        double y = 1.5;
        // The logo is used only when it was asked for and actually loaded. A missing logo falls
        // back to the text caption, so the name starts at 4 mm instead of 14 mm.
        if (o.emitente == DanfeEmitente::Logotipo && !o.logo.isNull()) {
            head.addImage({2, 1.5, 76, 12}, o.logo);
            y = 14;
        } else {
            txt(head, {0.8, 0.3, 78, 2.3}, QStringLiteral("IDENTIFICAÇÃO DO EMITENTE")).setSize(kLabelPt);
            y = 4;
        }
        // The name shrinks from 9 pt bold down to 6 pt to fit 76×8 mm.
        txt(head, {2, y, 76, 8}, d.emitenteNome)
            .setSize(fittingSize(d.emitenteNome, true, 9, 6, 76, 8))
            .setBold()
            .setWordWrap()
            .setAlignment(Qt::AlignHCenter);
        const QString lines = d.emitenteLinhas.join(u'\n');
        // The address lines take the height left down to 35 mm: 12.5 mm under a logo and 22.5 mm
        // without one.
        txt(head, {2, y + 8.5, 76, 35 - y - 8.5}, lines)
            .setSize(fittingSize(lines, false, 7, 5, 76, 35 - y - 8.5))
            .setWordWrap()
            .setAlignment(Qt::AlignHCenter);
    }
    head.addBox({80, 0, 35, 36}, 0.2);
    txt(head, {80, 1, 35, 5.5}, QStringLiteral("DANFE")).setSize(12).setBold().setAlignment(Qt::AlignHCenter);
    txt(head, {81.5, 6.5, 32, 6}, QStringLiteral("Documento Auxiliar de Nota Fiscal Eletrônica"))
        .setSize(6)
        .setWordWrap()
        .setAlignment(Qt::AlignHCenter);
    // The legend for the entry/exit code that is shown in the small box beside it.
    txt(head, {83, 13.5, 20, 3}, QStringLiteral("0 - Entrada")).setSize(6.5);
    txt(head, {83, 16.5, 20, 3}, QStringLiteral("1 - Saída")).setSize(6.5);
    head.addBox({104, 14, 6, 5.5}, 0.2);
    txt(head, {104, 14, 6, 5.5}, d.tipo).setSize(10).setBold().setAlignment(Qt::AlignCenter);
    txt(head, {80, 20.5, 35, 4.6}, numero).setSize(10).setBold().setAlignment(Qt::AlignHCenter);
    txt(head, {80, 25, 35, 4.6}, QStringLiteral("SÉRIE: ") + serie).setSize(10).setBold().setAlignment(Qt::AlignHCenter);
    // The total shown is never below the current page number.
    txt(head, {80, 30, 35, 4}, [](const PrintContext &ctx) {
        return QStringLiteral("Página %1/%2").arg(ctx.pageNumber()).arg(std::max(ctx.pageCount(), ctx.pageNumber()));
    }).setSize(7).setAlignment(Qt::AlignHCenter);

    // The key box is 85×20 mm, the barcode on top and the key text under it.
    head.addBox({115, 0, 85, 20}, 0.2);
    auto &bar = head.add(std::make_unique<TCJVQRBarCode>(QRectF(115, 0.8, 85, 19)));
    // set C for the digits; a CNPJ with letters switches to set B for them,
    // with narrower modules when the symbol would not fit the box with its
    // quiet zones (2.5 mm each side)
    bar.setTipo(btCode128Auto).setEsquerda(0).setSuperior(0).setAltura(70).setLegenda(false).setPenWidth(1);
    // The width limit is 80 mm in barcode pixels, which leaves the 2.5 mm quiet zone on each side
    // of the 85 mm box.
    bar.setLarguraMaxima(int(80 / TCJVQRBarCode::kMmPerPixel));
    // The barcode encodes the key without spaces, while the text under it uses the grouped form.
    bar.setTexto(d.chave.trimmed());
    // centred in its box
    const double barWidth = bar.width() * TCJVQRBarCode::kMmPerPixel;
    // A 60 mm symbol, for example, is moved (85 − 60) / 2 = 12.5 mm right. A symbol at least 85 mm
    // wide stays at the left edge.
    if (barWidth < 85) bar.setEsquerda(int((85 - barWidth) / 2 / TCJVQRBarCode::kMmPerPixel));
    // A smaller 6.5 pt bold is used, so the eleven groups of four fit one line of the 85 mm box.
    field(head, {115, 20, 85, 7}, QStringLiteral("CHAVE DE ACESSO"), danfeChave(d.chave), Qt::AlignHCenter, 6.5)
        .setBold();
    head.addBox({115, 27, 85, 9}, 0.2);
    txt(head, {116, 27.5, 83, 8}, QString::fromUtf8(kDanfeConsultaPortal))
        .setSize(6.5)
        .setWordWrap()
        .setAlignment(Qt::AlignCenter);

    field(head, {0, 36, 115, kRow}, QStringLiteral("NATUREZA DA OPERAÇÃO"), d.naturezaOperacao);
    // A DPEC registration, when given, takes the place of the authorization protocol in the same
    // box.
    if (o.dpec.trimmed().isEmpty())
        field(head, {115, 36, 85, kRow}, QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO"), d.protocolo, Qt::AlignHCenter);
    else
        field(head, {115, 36, 85, kRow}, QStringLiteral("NÚMERO E DATA DE REGISTRO DA DPEC"), o.dpec.trimmed(), Qt::AlignHCenter);
    // The second tax-registration box stays empty unless the data supplies emitenteIEST;
    // danfeFromInvoice does not fill it.
    field(head, {0, 43, 66, kRow}, QStringLiteral("INSCRIÇÃO ESTADUAL"), d.emitenteIE);
    field(head, {66, 43, 67, kRow}, QStringLiteral("INSCRIÇÃO ESTADUAL DO SUBST. TRIBUT."), d.emitenteIEST);
    field(head, {133, 43, 67, kRow}, QStringLiteral("CNPJ"), danfeDocumento(d.emitenteCnpj));

    // The homologation warning is its own 6 mm page-header band, so it repeats on every page.
    if (d.homologacao) {
        addBand(BandKind::PageHeader, 6)
            .addText({0, 0.8, kWidth, 5}, QString::fromUtf8(kDanfeSemValorFiscal))
            .setSize(10)
            .setBold()
            .setAlignment(Qt::AlignHCenter);
    }

    // ---- the document's status: never a normal-looking DANFE of a note that is not one
    QString mark = d.situacao, why;
    // Denied and cancelled notes get their reason line. Without any situacao, a production note
    // with neither a protocol nor a DPEC is marked SEM VALOR FISCAL. Any other non-empty situacao
    // prints as the mark with an empty second line.
    if (mark == QLatin1String("DENEGADA")) why = QStringLiteral("NF-e DENEGADA - USO DENEGADO PELA SEFAZ - NÃO AUTORIZA A CIRCULAÇÃO");
    else if (mark == QLatin1String("CANCELADA")) why = QStringLiteral("NF-e CANCELADA - NÃO AUTORIZA A CIRCULAÇÃO");
    else if (!d.homologacao && d.protocolo.trimmed().isEmpty() && o.dpec.trimmed().isEmpty()) {
        mark = QStringLiteral("SEM VALOR FISCAL");
        why = QStringLiteral("NF-e SEM PROTOCOLO DE AUTORIZAÇÃO DE USO");
    }
    // The 12 mm status band is added only when there is a mark, and as a page header it repeats on
    // every page.
    if (!mark.isEmpty()) {
        Band &status = addBand(BandKind::PageHeader, 12);
        status.addBox({0, 0.5, kWidth, 11}, 0.4);
        txt(status, {0, 0.8, kWidth, 7}, mark).setSize(18).setBold().setAlignment(Qt::AlignHCenter);
        txt(status, {0, 7.6, kWidth, 3.6}, why).setSize(8).setBold().setAlignment(Qt::AlignHCenter);
    }

    // ---- recipient (page 1) -----------------------------------------------------
    Band &dest = addBand(BandKind::Title, kCaption + 3 * kRow + 0.5);
    // The three rows of this block are laid out at kRow steps under the section title.
    sectionTitle(dest, 0, QStringLiteral("DADOS DO DESTINATÁRIO/REMETENTE"));
    double y = kCaption;
    field(dest, {0, y, 120, kRow}, QStringLiteral("NOME/RAZÃO SOCIAL"), d.destNome);
    field(dest, {120, y, 45, kRow}, QStringLiteral("CNPJ/CPF"), danfeDocumento(d.destDocumento), Qt::AlignHCenter);
    field(dest, {165, y, 35, kRow}, QStringLiteral("DATA DA EMISSÃO"), date(d.dataEmissao), Qt::AlignHCenter);
    y += kRow;
    field(dest, {0, y, 95, kRow}, QStringLiteral("ENDEREÇO"), d.destEndereco);
    field(dest, {95, y, 45, kRow}, QStringLiteral("BAIRRO/DISTRITO"), d.destBairro);
    // The CEP mask is applied only to a non-empty CEP, so a missing one leaves the box blank.
    field(dest, {140, y, 25, kRow}, QStringLiteral("CEP"), d.destCep.isEmpty() ? QString() : zol::formatCep(d.destCep),
          Qt::AlignHCenter);
    field(dest, {165, y, 35, kRow}, QStringLiteral("DATA DA SAÍDA/ENTRADA"), date(d.dataSaida), Qt::AlignHCenter);
    y += kRow;
    field(dest, {0, y, 70, kRow}, QStringLiteral("MUNICÍPIO"), d.destMunicipio);
    field(dest, {70, y, 40, kRow}, QStringLiteral("FONE/FAX"), d.destFone);
    field(dest, {110, y, 10, kRow}, QStringLiteral("UF"), d.destUF, Qt::AlignHCenter);
    field(dest, {120, y, 45, kRow}, QStringLiteral("INSCRIÇÃO ESTADUAL"), d.destIE, Qt::AlignHCenter);
    field(dest, {165, y, 35, kRow}, QStringLiteral("HORA DA SAÍDA"), d.horaSaida, Qt::AlignHCenter);

    // ---- invoice ------------------------------------------------------------------
    if (o.quadroFatura && (!d.fatura.isEmpty() || !d.duplicatas.isEmpty())) {
        QStringList lines;
        if (!d.fatura.isEmpty()) lines << d.fatura;
        QStringList instalments;
        for (const DanfeDuplicata &dup : d.duplicatas)
            instalments << QStringLiteral("Nº %1  Venc. %2  R$ %3").arg(dup.numero, date(dup.vencimento), danfeValor(dup.valor));
        if (!instalments.isEmpty()) lines << instalments.join(QStringLiteral("     "));
        Band &invoice = addBand(BandKind::Title, kCaption + 6.5);
        sectionTitle(invoice, 0, QStringLiteral("FATURA"));
        // The frame stretches with the band and the text grows, so a long list of instalments
        // enlarges the block instead of being cut.
        invoice.addBox({0, kCaption, kWidth, 6}, 0.2).setStretchWithBand();
        txt(invoice, {1, kCaption + 1, kWidth - 2, 4.5}, lines.join(u'\n')).setSize(7).setWordWrap().setGrow();
    }

    // ---- taxes ----------------------------------------------------------------------
    Band &taxes = addBand(BandKind::Title, kCaption + 2 * kRow + 0.5);
    sectionTitle(taxes, 0, QStringLiteral("CÁLCULO DO IMPOSTO"));
    // the manual's boxes, the destination-state share and the approximate taxes included
    const std::pair<const char *, zol::Money> first[] = {
        {"BASE DE CÁLC. DO ICMS", d.baseIcms},    {"VALOR DO ICMS", d.valorIcms},
        {"BASE DE CÁLC. ICMS S.T.", d.baseIcmsST}, {"VALOR DO ICMS SUBST.", d.valorIcmsST},
        {"V. ICMS UF REMET.", d.icmsUfRemetente}, {"V. FCP UF DEST.", d.fcpUfDestino},
        {"V. TOTAL PRODUTOS", d.valorProdutos}};
    // The seven boxes share the 200 mm width, about 28.57 mm each.
    for (std::size_t i = 0; i < std::size(first); ++i)
        field(taxes, {i * kWidth / std::size(first), kCaption, kWidth / std::size(first), kRow},
              QString::fromUtf8(first[i].first), danfeValor(first[i].second), Qt::AlignRight);
    const std::pair<const char *, zol::Money> second[] = {
        {"VALOR DO FRETE", d.valorFrete},    {"VALOR DO SEGURO", d.valorSeguro},
        {"DESCONTO", d.desconto},            {"OUTRAS DESPESAS", d.outrasDespesas},
        {"VALOR TOTAL DO IPI", d.valorIpi},  {"V. ICMS UF DEST.", d.icmsUfDestino},
        {"V. TOT. TRIBUTOS", d.valorTributos}, {"V. TOTAL DA NOTA", d.valorNota}};
    // The eight boxes are 25 mm each. Only the last one, the note total, is bold.
    for (std::size_t i = 0; i < std::size(second); ++i)
        field(taxes, {i * kWidth / std::size(second), kCaption + kRow, kWidth / std::size(second), kRow},
              QString::fromUtf8(second[i].first), danfeValor(second[i].second), Qt::AlignRight)
            .setBold(i + 1 == std::size(second));
    // the tax reform's totals, on a note that has them
    if (d.temIbsCbs) {
        // This band has no section title; its five 40 mm boxes start right at the top of the band.
        Band &reform = addBand(BandKind::Title, kRow + 0.5);
        const std::pair<const char *, zol::Money> third[] = {
            {"BASE DE CÁLC. IBS/CBS", d.baseIbsCbs}, {"VALOR DO IBS UF", d.valorIbsUf},
            {"VALOR DO IBS MUN.", d.valorIbsMun},    {"VALOR TOTAL DO IBS", d.valorIbs},
            {"VALOR DA CBS", d.valorCbs}};
        for (std::size_t i = 0; i < std::size(third); ++i)
            field(reform, {i * kWidth / std::size(third), 0, kWidth / std::size(third), kRow},
                  QString::fromUtf8(third[i].first), danfeValor(third[i].second), Qt::AlignRight);
    }

    // ---- transport --------------------------------------------------------------------
    Band &transport = addBand(BandKind::Title, kCaption + 3 * kRow + 0.5);
    sectionTitle(transport, 0, QStringLiteral("TRANSPORTADORA/VOLUMES TRANSPORTADOS"));
    y = kCaption;
    field(transport, {0, y, 70, kRow}, QStringLiteral("RAZÃO SOCIAL"), d.transportadora);
    // A fixed 6.5 pt replaces the fitted size for the freight mode.
    field(transport, {70, y, 30, kRow}, QStringLiteral("FRETE POR CONTA"), d.modalidadeFrete).setSize(6.5);
    field(transport, {100, y, 22, kRow}, QStringLiteral("CÓDIGO ANTT"), d.codigoAntt);
    field(transport, {122, y, 25, kRow}, QStringLiteral("PLACA DO VEÍCULO"), d.placa);
    field(transport, {147, y, 10, kRow}, QStringLiteral("UF"), d.placaUF, Qt::AlignHCenter);
    field(transport, {157, y, 43, kRow}, QStringLiteral("CNPJ/CPF"), danfeDocumento(d.transpDocumento));
    y += kRow;
    field(transport, {0, y, 90, kRow}, QStringLiteral("ENDEREÇO"), d.transpEndereco);
    field(transport, {90, y, 57, kRow}, QStringLiteral("MUNICÍPIO"), d.transpMunicipio);
    field(transport, {147, y, 10, kRow}, QStringLiteral("UF"), d.transpUF, Qt::AlignHCenter);
    field(transport, {157, y, 43, kRow}, QStringLiteral("INSCRIÇÃO ESTADUAL"), d.transpIE);
    y += kRow;
    const std::pair<const char *, QString> volumes[] = {
        {"QUANTIDADE", d.volQuantidade}, {"ESPÉCIE", d.volEspecie},       {"MARCA", d.volMarca},
        {"NUMERAÇÃO", d.volNumeracao},   {"PESO BRUTO", d.volPesoBruto}, {"PESO LÍQUIDO", d.volPesoLiquido}};
    // The six volume boxes are 200 / 6 ≈ 33.3 mm each; only the two weights are right-aligned.
    for (int i = 0; i < 6; ++i)
        field(transport, {i * kWidth / 6, y, kWidth / 6, kRow}, QString::fromUtf8(volumes[i].first), volumes[i].second,
              i >= 4 ? Qt::AlignRight : Qt::AlignLeft);

    // ---- items ---------------------------------------------------------------------------
    Band &titles = addBand(BandKind::ColumnHeader, kCaption + 6);
    sectionTitle(titles, 0, QStringLiteral("DADOS DOS PRODUTOS/SERVIÇOS"));
    // Dividers are drawn at every column boundary except x = 0, where the outer box already draws
    // the edge.
    titles.addBox({0, kCaption, kWidth, 6}, 0.2);
    double x = 0;
    for (const Column &c : kColumns) {
        if (x > 0) titles.addLine({x, kCaption}, {x, kCaption + 6}, 0.2);
        txt(titles, {x + 0.3, kCaption + 0.3, c.width - 0.6, 5.4}, QString::fromUtf8(c.title))
            .setSize(kLabelPt)
            .setWordWrap()
            .setAlignment(Qt::AlignCenter);
        x += c.width;
    }

    // The report table holds only item indexes. The detail band prints once per row, and the cells
    // look the item up by ctx.row().
    TableData rows({QStringLiteral("ITEM")});
    for (int i = 0; i < d.itens.size(); ++i) rows.addRow({i});
    setData(std::move(rows));
    // Items are 4.5 mm rows that grow when a cell wraps.
    Band &item = addBand(BandKind::Detail, 4.5);
    // The shaded style fills every other row in place of a rule.
    if (o.separador == DanfeSeparador::Sombreado) item.setAlternateBackground(QColor(228, 228, 228));
    // at() is bounds-checked, and the table has exactly one row per item, so every row index is
    // valid.
    const auto itemAt = [this](const PrintContext &ctx) -> const DanfeItem & { return data_.itens.at(ctx.row()); };
    using Getter = std::function<QString(const DanfeItem &)>;
    // Each getter matches the kColumns entry at the same index. Money columns use danfeValor, the
    // unit price uses up to four decimals, and the rates are already text.
    const Getter values[] = {
        [](const DanfeItem &i) { return i.codigo; },
        [](const DanfeItem &i) { return i.descricao; },
        [](const DanfeItem &i) { return i.ncm; },
        [](const DanfeItem &i) { return i.cst; },
        [](const DanfeItem &i) { return i.cfop; },
        [](const DanfeItem &i) { return i.unidade; },
        [](const DanfeItem &i) { return quantity(i.quantidade); },
        [](const DanfeItem &i) { return unitValue(i.valorUnitario); },
        [](const DanfeItem &i) { return danfeValor(i.valorTotal); },
        [](const DanfeItem &i) { return danfeValor(i.baseIcms); },
        [](const DanfeItem &i) { return danfeValor(i.valorIcms); },
        [](const DanfeItem &i) { return danfeValor(i.valorIpi); },
        [](const DanfeItem &i) { return i.aliquotaIcms; },
        [](const DanfeItem &i) { return i.aliquotaIpi; },
    };
    x = 0;
    for (std::size_t c = 0; c < std::size(kColumns); ++c) {
        // The left divider of each column stretches with the band, so the grid stays closed when a
        // description wraps.
        item.addLine({x, 0}, {x, 4.5}, 0.2).setStretchWithBand();
        // Each cell captures its own getter and reads the current row's item when it prints.
        txt(item, {x + 0.6, 0.6, kColumns[c].width - 1.2, 3.6},
                     [itemAt, get = values[c]](const PrintContext &ctx) { return get(itemAt(ctx)); })
            .setSize(6)
            .setWordWrap()
            .setGrow()
            .setAlignment(kColumns[c].align);
        x += kColumns[c].width;
    }
    // The last column's right edge, at 200 mm.
    item.addLine({kWidth, 0}, {kWidth, 4.5}, 0.2).setStretchWithBand();
    // Continuous and dashed rules are drawn under each item; the shaded style and any other option
    // add no rule.
    if (o.separador == DanfeSeparador::Continua || o.separador == DanfeSeparador::Tracejada)
        item.add(std::make_unique<BottomRule>(kWidth, o.separador == DanfeSeparador::Tracejada));

    // ---- ISSQN and additional data (last page) -------------------------------------------------
    if (o.quadroIssqn) {
        // Summary bands print after the items, so these boxes come on the last page.
        Band &issqn = addBand(BandKind::Summary, 1 + kCaption + kRow);
        sectionTitle(issqn, 1, QStringLiteral("CÁLCULO DO ISSQN"));
        const std::pair<const char *, QString> boxes[] = {
            {"INSCRIÇÃO MUNICIPAL", d.inscricaoMunicipal}, {"VALOR TOTAL DOS SERVIÇOS", d.valorServicos},
            {"BASE DE CÁLCULO DO ISSQN", d.baseIssqn},     {"VALOR DO ISSQN", d.valorIssqn}};
        // Four 50 mm boxes fill the width; only the municipal registration is left-aligned.
        for (int i = 0; i < 4; ++i)
            field(issqn, {i * 50.0, 1 + kCaption, 50, kRow}, QString::fromUtf8(boxes[i].first), boxes[i].second,
                  i == 0 ? Qt::AlignLeft : Qt::AlignRight);
    }
    // The two 30 mm boxes stretch and their texts grow, so long additional data makes the block
    // taller instead of being cut.
    Band &extra = addBand(BandKind::Summary, 1 + kCaption + 30);
    sectionTitle(extra, 1, QStringLiteral("DADOS ADICIONAIS"));
    // The boxes start 4.5 mm down: the 1 mm gap plus the 3.5 mm section title.
    const double top = 1 + kCaption;
    extra.addBox({0, top, 130, 30}, 0.2).setStretchWithBand();
    extra.addBox({130, top, 70, 30}, 0.2).setStretchWithBand();
    txt(extra, {0.8, top + 0.3, 128, 2.3}, QStringLiteral("INFORMAÇÕES COMPLEMENTARES")).setSize(kLabelPt);
    txt(extra, {130.8, top + 0.3, 68, 2.3}, QStringLiteral("RESERVADO AO FISCO")).setSize(kLabelPt);
    txt(extra, {0.8, top + 3, 128.4, 26}, d.informacoesComplementares).setSize(6.5).setWordWrap().setGrow();
    txt(extra, {130.8, top + 3, 68.4, 26}, d.reservadoFisco).setSize(6.5).setWordWrap().setGrow();
}

} // namespace NFe_Util_2G
