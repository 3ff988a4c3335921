#pragma once
// The demo's financing banks and returns: three banks with six return codes
// each (one name with an apostrophe), the registry's bank rates, return
// indexes and thirteen months of ILA, financing receipts on three sold
// fichas (one with its return worked out and saved) and buyers in several
// cities.

#include "data/database.h"

namespace zol::admin {

// Throws AdminError when a step is refused.
void demoFinancingRows(const data::ConnectionSettings &storeSettings, const data::ConnectionSettings &registry);

} // namespace zol::admin
