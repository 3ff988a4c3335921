#pragma once
// The demo's material for the fiscal files: the store's nickname, contact
// and invoice model, and a fortnight's worth of invoices in each of the two
// months before the current one (entries, exits to SP and RJ, a person as
// buyer, a cancelled pair, two with a signed XML).

#include "data/database.h"

#include <QtCore/QDate>

namespace zol::admin {

// Throws AdminError.
void demoFiscalFiles(const data::ConnectionSettings &store, const QDate &today);

} // namespace zol::admin
