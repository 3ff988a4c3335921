/*
 * Decides whether an invoice carries IBS and CBS, reads the rates in force on its emission date
 * from the registry, and writes the codes, base and amounts into the invoice's own columns.
 * computeReformTaxes drives the path. The store's CRT and the date decide whether rates are looked
 * up at all. reformRatesOn creates the rates table on first use and selects one row.
 * applyReformTaxes either fills every reform column or clears them all. reformTaxesOf reads those
 * columns back for the NF-e writer, and ensureReformColumns adds them to older store databases.
 */
#include "fiscal/reform_taxes.h"

#include "data/database.h"
#include "data/db_error.h"
#include "data/schema.h"
#include "data/schema_upgrade.h"
#include "nfe/nfe_amounts.h"
#include "ui/app_context.h"

namespace zol::fiscal {

namespace {

using data::Query;
using data::Transaction;

// One name serves two purposes: picking the table's schema statements and probing
// information_schema for it.
const QString kRatesTable = QStringLiteral("Aliquota_IBS_CBS");

// The registry's statements of the rates table: its creation and its rows.
void createRatesTable(data::Database &registry)
{
    // Runs every registry schema statement that mentions the table, so its creation and its
    // inserted rows both come from the shared schema list.
    for (const QString &statement : data::schemaStatements(data::SchemaKind::Registry))
        if (statement.contains(kRatesTable)) registry.execute(statement, QStringLiteral("tabela de alíquotas de IBS e CBS"));
}

bool ratesTableExists(data::Database &registry)
{
    Transaction t(registry);
    // The check is limited to the current database through database(); a count above zero means
    // the table is present.
    Query q(t, QStringLiteral("select count(*) as N from information_schema.tables where table_schema = database() "
                              "and table_name = :t"),
            QStringLiteral("tabela de alíquotas de IBS e CBS"));
    q.bind(QStringLiteral("t"), kRatesTable).exec();
    const bool exists = q.next() && q.integer(QStringLiteral("N")) > 0;
    t.commit();
    return exists;
}

QString companyCrt(ui::AppContext &ctx)
{
    // Reads the company row keyed by the session's CNPJ. When no row matches, the CRT is empty,
    // and showsReformTaxes gives that the later start.
    Transaction t(*ctx.store);
    Query q(t, QStringLiteral("select TEP_CRT from EMPRESA where TEP_CNPJ = :cnpj"), QStringLiteral("regime tributário da empresa"));
    q.bind(QStringLiteral("cnpj"), ctx.session.companyCnpj).exec();
    const QString crt = q.next() ? q.text(QStringLiteral("TEP_CRT")).trimmed() : QString();
    t.commit();
    return crt;
}

} // namespace

bool showsReformTaxes(const QString &crt, const QDate &emission)
{
    // An invalid date never shows the groups.
    if (!emission.isValid()) return false;
    // regime normal from the test year on; Simples Nacional and MEI a year later
    const QDate start = crt.trimmed() == QLatin1String("3") ? QDate(2026, 1, 1) : QDate(2027, 1, 1);
    return emission >= start;
}

std::optional<ReformRates> reformRatesOn(data::Database &registry, const QDate &date)
{
    // The probe runs on every call, before the read, so an older registry gains the table and its
    // rows before the select needs them.
    if (!ratesTableExists(registry)) createRatesTable(registry);
    Transaction t(registry);
    // Among the rows whose period holds the date, the latest start wins, and a null aic_fim counts
    // as open. Example: rows start at D1 and D2 > D1, both open-ended, and the date falls after
    // D2. Both rows match, and descending order with limit 1 returns D2's row.
    Query q(t, QStringLiteral("select aic_inicio, aic_fim, aic_cbs, aic_ibs_uf, aic_ibs_mun from Aliquota_IBS_CBS "
                              "where aic_inicio <= :d and (aic_fim is null or aic_fim >= :d) "
                              "order by aic_inicio desc limit 1"),
            QStringLiteral("alíquotas de IBS e CBS"));
    q.bind(QStringLiteral("d"), date).exec();
    std::optional<ReformRates> rates;
    if (q.next()) {
        ReformRates r;
        r.from = q.date(QStringLiteral("aic_inicio"));
        r.to = q.date(QStringLiteral("aic_fim"));
        r.cbs = q.number(QStringLiteral("aic_cbs"));
        r.ibsUf = q.number(QStringLiteral("aic_ibs_uf"));
        r.ibsMun = q.number(QStringLiteral("aic_ibs_mun"));
        rates = r;
    }
    t.commit();
    return rates;
}

void applyReformTaxes(Invoice &inv, const std::optional<ReformRates> &rates, const ReformCodes &codes)
{
    if (!rates) {
        inv.reformCst.clear();
        inv.reformClass.clear();
        // Clears every reform field, so a recalculation that finds no rates leaves nothing from an
        // earlier pass.
        inv.reformBase = inv.ibsUfValue = inv.ibsMunValue = inv.ibsValue = inv.cbsValue = Money();
        inv.ibsUfRate = inv.ibsMunRate = inv.cbsRate = 0;
        return;
    }
    // Blank or whitespace-only codes fall back to the defaults; other codes are kept, trimmed.
    inv.reformCst = codes.cst.trimmed().isEmpty() ? kDefaultReformCst : codes.cst.trimmed();
    inv.reformClass = codes.classification.trimmed().isEmpty() ? kDefaultReformClass : codes.classification.trimmed();
    const Money base = NFe_Util_2G::reformBase(inv.itemValue, inv.freight, inv.insurance, inv.otherExpenses, Money(),
                                               inv.icmsValue, inv.pisValue, inv.cofinsValue);
    // The invoice keeps its rates as percent doubles and passes them to the calculation as Money.
    // The returned base and amounts are stored exactly as computed.
    const NFe_Util_2G::ReformTaxes t = NFe_Util_2G::reformTaxes(base, Money::fromDouble(rates->ibsUf),
                                                                Money::fromDouble(rates->ibsMun), Money::fromDouble(rates->cbs));
    inv.reformBase = t.base;
    inv.ibsUfRate = rates->ibsUf;
    inv.ibsUfValue = t.ibsUf;
    inv.ibsMunRate = rates->ibsMun;
    inv.ibsMunValue = t.ibsMun;
    inv.ibsValue = t.ibs;
    inv.cbsRate = rates->cbs;
    inv.cbsValue = t.cbs;
}

NFe_Util_2G::ReformTaxes reformTaxesOf(const Invoice &inv)
{
    // Rebuilds from the invoice's columns what applyReformTaxes stored, converting the rates back
    // to Money.
    NFe_Util_2G::ReformTaxes t;
    t.base = inv.reformBase;
    t.ibsUfRate = Money::fromDouble(inv.ibsUfRate);
    t.ibsUf = inv.ibsUfValue;
    t.ibsMunRate = Money::fromDouble(inv.ibsMunRate);
    t.ibsMun = inv.ibsMunValue;
    t.ibs = inv.ibsValue;
    t.cbsRate = Money::fromDouble(inv.cbsRate);
    t.cbs = inv.cbsValue;
    return t;
}

bool computeReformTaxes(ui::AppContext &ctx, const std::optional<Cfop> &cfop, Invoice &inv)
{
    // An invoice without a valid emission date is judged by today's date from the context clock.
    const QDate emission = inv.emissionDate.isValid() ? inv.emissionDate : ctx.clock->today();
    std::optional<ReformRates> rates;
    // a note of another issuer, only recorded, is not the store's to show them
    if (inv.implanted != QLatin1String("S") && showsReformTaxes(companyCrt(ctx), emission)) {
        try {
            // A DbError leaves the invoice untouched and returns false after the message. Other
            // exceptions pass through.
            rates = reformRatesOn(*ctx.registry, emission);
        } catch (const data::DbError &e) {
            ctx.messages->error(QStringLiteral("Não foi possível ler as alíquotas de IBS e CBS:\n") + e.text());
            return false;
        }
        // Missing rates only produce a warning. The invoice continues, and applyReformTaxes clears
        // its reform fields.
        if (!rates)
            ctx.messages->warning(QStringLiteral("Alíquotas de IBS e CBS não cadastradas para %1: a nota fiscal segue sem os "
                                                 "grupos IBS/CBS, informe o suporte do ZOL !")
                                      .arg(emission.toString(QStringLiteral("dd/MM/yyyy"))));
    }
    ReformCodes codes;
    // Without a CFOP the codes stay at their defaults. With one, blank columns are defaulted
    // later, in applyReformTaxes.
    if (cfop) codes = {cfop->reformCst, cfop->reformClass};
    // Also reached when the store does not show the groups or the note is implanted. In those
    // cases rates stay empty and the fields are cleared.
    applyReformTaxes(inv, rates, codes);
    return true;
}

void ensureReformColumns(data::Database &store)
{
    // VARCHAR(3) and VARCHAR(6) match the lengths of the default CST and cClassTrib codes.
    data::addColumnsIfMissing(store, QStringLiteral("NOTA_FISCAL"), QStringLiteral("TNF_CST_IBSCBS"),
                              {QStringLiteral("TNF_CST_IBSCBS VARCHAR(3)"), QStringLiteral("TNF_CCLASSTRIB VARCHAR(6)"),
                               QStringLiteral("TNF_VBC_IBSCBS DOUBLE PRECISION"), QStringLiteral("TNF_ALIQ_IBS_UF DOUBLE PRECISION"),
                               QStringLiteral("TNF_VIBS_UF DOUBLE PRECISION"), QStringLiteral("TNF_ALIQ_IBS_MUN DOUBLE PRECISION"),
                               QStringLiteral("TNF_VIBS_MUN DOUBLE PRECISION"), QStringLiteral("TNF_VIBS DOUBLE PRECISION"),
                               QStringLiteral("TNF_ALIQ_CBS DOUBLE PRECISION"), QStringLiteral("TNF_VCBS DOUBLE PRECISION")});
    data::addColumnsIfMissing(store, QStringLiteral("CFOP"), QStringLiteral("TNO_CST_IBSCBS"),
                              {QStringLiteral("TNO_CST_IBSCBS VARCHAR(3)"), QStringLiteral("TNO_CCLASSTRIB VARCHAR(6)")});
}

} // namespace zol::fiscal
