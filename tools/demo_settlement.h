#pragma once
// The demo's receipts and payments, written through the cashiers' own logic:
// the sold vehicle JKL3456 settled with cash, financing, a trade-in, a
// cheque, promissory notes and bank slips; two purchases paid by TED and cash.

#include "data/database.h"

namespace zol::admin {

// Throws AdminError when a step is refused.
void demoSettlementRows(const data::ConnectionSettings &storeSettings, const QString &cnpj);

} // namespace zol::admin
