/*
 * Gathers everything the deal printouts need for one ficha and picks the report class that prints
 * it. dealPrintData reads the header through DealSheetLogic::load and the sale side through
 * DealSideLogic. It then takes the receipts from saleReceiptLines, which commits its own
 * transaction. Finally it reads the km, the receipt log, the ficha values and the expense split in
 * one further transaction. Any part that is not found leaves its fields at their defaults, with
 * only the ficha number always set.
 */
#include "vehicles/deal_print_data.h"

#include "common/money_text.h"
#include "data/database.h"
#include "reports/report.h"
#include "ui/app_context.h"
#include "vehicles/costs.h"
#include "vehicles/trel_ficha_negociacao.h"
#include "vehicles/trel_ficha_venda.h"
#include "vehicles/trel_proposta_compra.h"

namespace zol::vehicles {

using data::Query;
using data::Transaction;

QString reaisText(Money m) { return QStringLiteral("R$ ") + formatMoney(m); }

QStringList saleReceiptLines(ui::AppContext &ctx, qint64 ficha)
{
    QStringList out;
    // The transaction only reads, and the commit closes it once the rows are copied into out.
    Transaction t(*ctx.store);
    Query q(t, QStringLiteral("select TFR_VLR_RECTO, TFR_DESCRICAO_REBTO from FORMA_RECEBIMENTO where TFR_N_FICHA = :ficha "
                              "order by TFR_ID"),
            QStringLiteral("recebimentos da venda"));
    q.bind(QStringLiteral("ficha"), ficha).exec();
    // Rows come in TFR_ID order. Each line is the value with its "R$ " prefix, a space, then the
    // trimmed description.
    while (q.next())
        out << reaisText(q.money(QStringLiteral("TFR_VLR_RECTO"))) + u' ' + q.text(QStringLiteral("TFR_DESCRICAO_REBTO")).trimmed();
    t.commit();
    return out;
}

DealPrintData dealPrintData(ui::AppContext &ctx, qint64 ficha)
{
    DealPrintData d;
    d.ficha.ficha = ficha;
    // Only the header fields the printouts use are copied; the rest of FichaHeader is dropped.
    if (const auto h = DealSheetLogic(ctx).load(ficha)) {
        d.ficha.plate = h->plate;
        d.ficha.vehicle = h->vehicle;
        d.ficha.docName = h->docName;
        d.ficha.docDocument = h->docDocument;
        d.ficha.companyName = h->companyName;
        d.group = h->group;
        d.possessor = h->possessor;
    }
    // The stored sale side replaces the default DealSide only when DealSideLogic finds one.
    if (const auto s = DealSideLogic(ctx, DealSideLogic::Kind::Sale).load(ficha)) d.sale = *s;
    d.receipts = saleReceiptLines(ctx, ficha);

    Transaction t(*ctx.store);
    Query km(t, QStringLiteral("select TAT_KM from AUTOMOVEL where TAT_PLACA = :placa"), QStringLiteral("km do veículo"));
    // The km is looked up by the header's plate, so it stays empty when the header or the
    // AUTOMOVEL row is missing.
    km.bind(QStringLiteral("placa"), d.ficha.plate.trimmed()).exec();
    if (km.next()) d.vehicleKm = km.text(QStringLiteral("TAT_KM")).trimmed();

    Query log(t, QStringLiteral("select TRC_DATA, TRC_FUNCIONARIO, TRC_DESCRICAO from RECIBO where TRC_N_FICHA = :ficha order by TRC_ID"),
              QStringLiteral("recibos da ficha"));
    log.bind(QStringLiteral("ficha"), ficha).exec();
    while (log.next()) {
        const QDate date = log.date(QStringLiteral("TRC_DATA"));
        // An invalid or null date gives an empty date part, so such a line starts with the
        // separating space.
        d.receiptLog << (date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString()) + u' ' +
                            log.text(QStringLiteral("TRC_FUNCIONARIO")).trimmed() + QStringLiteral(": ") +
                            log.text(QStringLiteral("TRC_DESCRICAO")).trimmed();
    }

    Query values(t, QStringLiteral("select TFA_VLR_COMPRA, TFA_VLR_VENDA from FICHA_AUTOMOVEL where TFA_ID = :ficha"),
                 QStringLiteral("valores da ficha"));
    values.bind(QStringLiteral("ficha"), ficha).exec();
    // A missing ficha leaves both values at their defaults, which overall() then uses in its sum.
    if (values.next()) {
        d.purchaseValue = values.money(QStringLiteral("TFA_VLR_COMPRA"));
        d.saleValue = values.money(QStringLiteral("TFA_VLR_VENDA"));
    }
    // an expense without description is an expense, not a tax
    Query sums(t, QStringLiteral("select coalesce(sum(case when TDP_DESCRICAO = :imposto then 0 else TDP_VALOR end), 0) as DESPESA, "
                                 "coalesce(sum(case when TDP_DESCRICAO = :imposto2 then TDP_VALOR else 0 end), 0) as IMPOSTO "
                                 "from DESPESA_AUTO where TDP_N_FICHA = :ficha"),
               QStringLiteral("despesas da ficha"));
    // The same description is bound under two names, one for each placeholder of the two case
    // expressions.
    sums.bind(QStringLiteral("imposto"), kTaxExpense).bind(QStringLiteral("imposto2"), kTaxExpense).bind(QStringLiteral("ficha"), ficha).exec();
    if (sums.next()) {
        // Both sums are rounded to whole cents, so overall() works on the amounts as printed.
        d.expenses = sums.money(QStringLiteral("DESPESA")).roundedToCents();
        d.taxes = sums.money(QStringLiteral("IMPOSTO")).roundedToCents();
    }
    t.commit();
    return d;
}

std::unique_ptr<reports::Report> makeDealPrintout(DealPrintout which, const DealPrintData &data, reports::ReportEnvironment env)
{
    // Only Proposal and Negotiation return inside the switch.
    switch (which) {
    case DealPrintout::Proposal: return std::make_unique<Trel_proposta_compra>(data, std::move(env));
    case DealPrintout::Negotiation: return std::make_unique<Trel_ficha_negociacao>(data, std::move(env));
    case DealPrintout::SaleSheet: break;
    }
    // SaleSheet, and any value outside the three enumerators, gets the sale sheet.
    return std::make_unique<Trel_ficha_venda>(data, std::move(env));
}

} // namespace zol::vehicles
