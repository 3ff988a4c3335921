#pragma once
// The demo's contracts: two models with their articles, and the store's
// letterhead "Modelo.odt" in the folder where the program writes its files.

#include "data/database.h"

namespace zol::admin {

// Throws AdminError when a step is refused.
void demoContracts(const data::ConnectionSettings &storeSettings, const QString &folder);

} // namespace zol::admin
