#pragma once
// The demo store's company row with every column of the company register
// filled, and five invoice stamps.

#include "data/database.h"

namespace zol::admin {

// Throws AdminError.
void demoCompanyAndStamps(const data::ConnectionSettings &store);

} // namespace zol::admin
