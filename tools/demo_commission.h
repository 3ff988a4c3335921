#pragma once
// The demo's commission closing: the sellers' commission ("350,00"), goals
// and bonuses (one seller beating the goal), the sales of the last twelve
// months imported into COMISSAO (with and without a financing bank) and one
// financed row with both return codes chosen.

#include "data/database.h"

namespace zol::admin {

// The period the demo imported: the first day of the month a year ago to today.
QDate demoCommissionFrom(const QDate &today);

// Throws AdminError when a step is refused.
void demoCommissionRows(const data::ConnectionSettings &storeSettings, const data::ConnectionSettings &registry);

} // namespace zol::admin
