/*
 * Prints the promissory notes of one ficha. The constructor reads the company row and the ficha's
 * PROMISSORIA rows, joined to the buyer, in one transaction and hands the rows to the report. It
 * then calls build, which lays out one detail band repeated per row. Company name, CNPJ, city,
 * state and today's date are fixed into the layout when it is built. Each note's number, due date,
 * amount and buyer are read from the current row through PrintContext lambdas at print time.
 */
#include "settlement/trel_receber_promissoria_boleto.h"

#include "common/formatting.h"
#include "common/words.h"
#include "data/database.h"
#include "settlement/cashier.h"

namespace zol::settlement {

using namespace zol::reports;

namespace {

// A document as printed: CPF and CNPJ with their punctuation.
QString documentText(const QString &doc)
{
    const QString d = doc.trimmed();
    // Only bare digit strings of 11 or 14 characters get punctuation. Anything else, such as an
    // already punctuated "11.222.333/0001-81", is returned trimmed and unchanged.
    if (d.size() == 11) return formatCpf(d);
    if (d.size() == 14) return formatCnpj(d);
    return d;
}

} // namespace

QString Trel_receber_promissoria_boleto::longDate(const QDate &date)
{
    if (!date.isValid()) return {};
    // The day keeps two digits, so the 5th prints as "05". The month name comes from monthName,
    // looked up by the month number as text and lowercased.
    return date.toString(QStringLiteral("dd")) + QStringLiteral(" de ") + monthName(QString::number(date.month())).toLower() +
           QStringLiteral(" de ") + date.toString(QStringLiteral("yyyy"));
}

Trel_receber_promissoria_boleto::Trel_receber_promissoria_boleto(data::Database &store, const QString &companyCnpj, qint64 ficha,
                                                                 QDate today, ReportEnvironment environment)
    : Report(std::move(environment))
{
    QString company, cnpj, city, state;
    data::Transaction t(store);
    data::Query c(t, QStringLiteral("select TEP_RAZAOSOCIAL, TEP_CNPJ, TEP_CIDADE, TEP_UF from EMPRESA where TEP_CNPJ = :cnpj"),
                  QStringLiteral("empresa"));
    c.bind(QStringLiteral("cnpj"), companyCnpj).exec();
    // When no company matches the CNPJ, the four strings stay empty and the notes still print with
    // blank company fields.
    if (c.next()) {
        company = c.text(QStringLiteral("TEP_RAZAOSOCIAL")).trimmed();
        cnpj = c.text(QStringLiteral("TEP_CNPJ")).trimmed();
        city = c.text(QStringLiteral("TEP_CIDADE")).trimmed();
        state = c.text(QStringLiteral("TEP_UF")).trimmed();
    }
    // Left joins keep a note even when its ficha or buyer is missing, with the customer fields
    // then empty. The order by TFR_ID fixes the print order.
    data::Query q(t, QStringLiteral("select FR.TFR_ID, FR.TFR_VENCIMENTO, FR.TFR_VLR_RECTO, CL.TCL_NOME, CL.TCL_CPF_CNPJ, "
                                    "CL.TCL_LOGRADOURO, CL.TCL_NUMERO, CL.TCL_COMPLEMENTO, CL.TCL_BAIRRO, CL.TCL_CIDADE, CL.TCL_UF, "
                                    "CL.TCL_CEP from FORMA_RECEBIMENTO FR left join FICHA_AUTOMOVEL FA ON (FA.TFA_ID = "
                                    "FR.TFR_N_FICHA) left join CLIENTE CL ON (CL.TCL_CPF_CNPJ = FA.TFA_CPF_CHPJ_COMPRADOR ) where "
                                    "tfr_n_ficha = :ficha and tfr_tipo_rebto = :tipo order by FR.TFR_ID"),
                  QStringLiteral("promissórias"));
    q.bind(QStringLiteral("ficha"), ficha).bind(QStringLiteral("tipo"), QStringLiteral("PROMISSORIA")).exec();
    setData(TableData::fromQuery(q));
    t.commit();
    // The company strings are passed in because build bakes them into static texts and the payee
    // line.
    build(company, cnpj, city, state, today);
}

void Trel_receber_promissoria_boleto::build(const QString &company, const QString &cnpj, const QString &city,
                                            const QString &state, QDate today)
{
    setCaption(QStringLiteral("Nota Promissória"));
    pageSetup().paper = PaperSize::A4;
    pageSetup().orientation = Orientation::Portrait;
    pageSetup().margins = {10, 10, 10, 10};
    // 190 is the A4 width of 210 minus the two 10 mm margins.
    const double w = 190;

    // one note per row; three fit on a page
    Band &note = addBand(BandKind::Detail, 92);
    // The 88-high frame starts 1 into a 92-high band, leaving a gap between notes. Three bands
    // take 276 of the 277 left between the top and bottom margins.
    note.addBox({0, 1, w, 88}, 0.4);
    note.addText({4, 4, 80, 7}, QStringLiteral("NOTA PROMISSÓRIA")).setSize(14).setBold();
    note.addText({86, 4, 40, 6}, [](const PrintContext &ctx) {
        return QStringLiteral("Nº ") + ctx.text(QStringLiteral("TFR_ID"));
    }).setSize(11).setBold();
    note.addText({128, 4, 58, 6}, [](const PrintContext &ctx) {
        return QStringLiteral("R$ ") + amountText(ctx.money(QStringLiteral("TFR_VLR_RECTO")));
    }).setSize(12).setBold().setAlignment(Qt::AlignRight | Qt::AlignTop);
    note.addText({4, 12, 60, 5}, [](const PrintContext &ctx) {
        return QStringLiteral("Vencimento: ") + ctx.date(QStringLiteral("TFR_VENCIMENTO")).toString(QStringLiteral("dd/MM/yyyy"));
    });
    note.addText({128, 12, 58, 5}, QStringLiteral("Parcela:")).setAlignment(Qt::AlignRight | Qt::AlignTop);

    // Built once from the company fields and captured by value, so each row's text only prepends
    // its own due date.
    const QString payee = QStringLiteral(", pagarei por esta NOTA PROMISSÓRIA à ") + company + QStringLiteral(" - CNPJ: ") +
                          documentText(cnpj) + QStringLiteral(" ou à sua ordem, a quantia de: ");
    note.addText({4, 19, w - 8, 11}, [payee](const PrintContext &ctx) {
        return QStringLiteral("Aos ") + longDate(ctx.date(QStringLiteral("TFR_VENCIMENTO"))) + payee;
    }).setWordWrap(true);
    note.addText({4, 31, w - 8, 11}, [](const PrintContext &ctx) {
        // The amount in words is uppercased and wrapped in parentheses after the figure above.
        return u'(' + amountInWords(ctx.money(QStringLiteral("TFR_VLR_RECTO"))).toUpper() + u')';
    }).setBold().setWordWrap(true);
    note.addText({4, 42, w - 8, 5}, QStringLiteral("em moeda corrente nacional."));
    note.addText({4, 48, w - 8, 5}, QStringLiteral("Pagável em: ") + city + QStringLiteral(" - ") + state);
    note.addText({4, 55, 120, 5}, [](const PrintContext &ctx) {
        return QStringLiteral("Emitente : ") + ctx.text(QStringLiteral("TCL_NOME")).trimmed();
    }).setBold();
    note.addText({4, 61, 120, 22}, [](const PrintContext &ctx) {
        auto f = [&ctx](const char *field) { return ctx.text(QString::fromLatin1(field)).trimmed(); };
        return QStringLiteral("CPF: ") + documentText(f("TCL_CPF_CNPJ")) + u'\n' + f("TCL_LOGRADOURO") + QStringLiteral(", ") +
               f("TCL_NUMERO") + u'\n' + f("TCL_COMPLEMENTO") + QStringLiteral(" - ") + f("TCL_BAIRRO") + u'\n' + f("TCL_CIDADE") +
               u' ' + f("TCL_UF") + QStringLiteral(" - CEP: ") + f("TCL_CEP");
    });
    // Uses the today passed to the constructor, not each note's due date, so every note on the
    // sheet carries the same issue date.
    note.addText({126, 58, 60, 5}, longDate(today) + QStringLiteral(" .")).setAlignment(Qt::AlignRight | Qt::AlignTop);
    note.addLine({128, 78}, {186, 78}, 0.3);
    note.addText({128, 79, 58, 5}, QStringLiteral("Assinatura")).setAlignment(Qt::AlignHCenter | Qt::AlignTop);
}

} // namespace zol::settlement
