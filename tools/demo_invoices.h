#pragma once
// The demo's invoices: operation natures, the ICMS rates between states and
// invoices of the demo vehicles made through the invoice rules.

#include "data/database.h"

namespace zol::admin {

// Runs after the demo's store rows and the registry: CFOP rows, ICMS_Inter
// (only into an empty table), finalised entry invoices of vehicles in stock
// (their stays stay open), the entry and exit pair of the sold vehicle and
// one calculated exit not yet finalised. Throws AdminError.
void demoInvoices(const data::ConnectionSettings &registry, const data::ConnectionSettings &store, const QString &cnpj);

} // namespace zol::admin
