#pragma once
// The demo's receipts to follow up: cheques, promissory notes, slips and card
// installments of several sold fichas falling due this month and next, with
// every kind of follow-up status, and a cheque of a ficha without a buyer.

#include "data/database.h"

namespace zol::admin {

// Throws AdminError when the demo store has no sold ficha to attach them to.
void demoReceivableRows(const data::ConnectionSettings &storeSettings);

} // namespace zol::admin
