#pragma once
// IBS and CBS of an invoice (the tax reform of consumption, LC 214/2025):
// whether the store shows them, at which rates and with which codes, and the
// amounts the invoice keeps and the NF-e carries in its IBSCBS and
// IBSCBSTot groups. docs/fiscal.md.
//
// - Rates are data: the registry table Aliquota_IBS_CBS holds one row per
//   validity period (2026, the test year: CBS 0.90 %, state IBS 0.10 %,
//   municipal IBS 0.00 %). The row whose period holds the emission date
//   applies.
// - Codes are the CFOP's: TNO_CST_IBSCBS and TNO_CCLASSTRIB, "000" and
//   "000001" when the CFOP has none.
// - The store's CRT decides from when: regime normal (CRT 3) from
//   01/01/2026, Simples Nacional and MEI (CRT 1, 2, 4) from 01/01/2027.

#include "fiscal/invoice_rules.h"
#include "nfe/nfe_amounts.h"

#include <QtCore/QDate>
#include <QtCore/QString>

#include <optional>

namespace zol::data {
class Database;
}
namespace zol::ui {
struct AppContext;
}

namespace zol::fiscal {

inline const QString kDefaultReformCst = QStringLiteral("000");
inline const QString kDefaultReformClass = QStringLiteral("000001");

// One row of Aliquota_IBS_CBS: rates in percent, valid from `from` to `to`
// (no end: until a newer row starts).
struct ReformRates {
    QDate from, to;
    double cbs = 0, ibsUf = 0, ibsMun = 0;
};

// Whether an invoice of a store with this CRT issued on this date shows
// IBS and CBS.
bool showsReformTaxes(const QString &crt, const QDate &emission);

// The rates in force on a date: the row of the latest start on or before
// it whose period has not ended; none when no row covers the date. An older
// registry without the table gets it (with the 2026 row) first. Throws
// data::DbError.
std::optional<ReformRates> reformRatesOn(data::Database &registry, const QDate &date);

// The CST and cClassTrib of a CFOP, the defaults for empty columns.
struct ReformCodes {
    QString cst = kDefaultReformCst;
    QString classification = kDefaultReformClass;
};

// Fills the invoice's IBS/CBS columns: with rates, the codes, the base
// (the item value with freight, insurance and other expenses, less ICMS,
// PIS and COFINS) and the amounts; without (std::nullopt), every one of them
// empty or 0 so the NF-e goes without the groups.
void applyReformTaxes(Invoice &invoice, const std::optional<ReformRates> &rates, const ReformCodes &codes);

// The calculation's step: the CRT of the session's store, the rates of the
// emission date (a warning when the store should show the groups and no
// row covers the date) and the CFOP's codes. False after the message when
// the registry cannot be read: the calculation stops.
bool computeReformTaxes(ui::AppContext &ctx, const std::optional<Cfop> &cfop, Invoice &invoice);

// The IBS and CBS of the invoice as the NF-e component writes them.
NFe_Util_2G::ReformTaxes reformTaxesOf(const Invoice &invoice);

// Older store databases: the IBS/CBS columns of NOTA_FISCAL and CFOP.
// Run when the invoice and CFOP windows open; throws data::DbError.
void ensureReformColumns(data::Database &store);

} // namespace zol::fiscal
