#pragma once
// The demo's follow-up: customers who came to the store in different ways
// (one without an origin), a buyer last seen two years ago, follow-up
// contacts of every origin and status, and vehicles customers look for or
// offer, with a wish and an offer that match.

#include "data/database.h"

namespace zol::admin {

void demoRelationshipRows(const data::ConnectionSettings &registry, const data::ConnectionSettings &storeSettings,
                          const QString &cnpj);

} // namespace zol::admin
