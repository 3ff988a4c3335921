#pragma once
// What the demo's deal printouts show beyond the deals themselves: the
// advert line and suggested price of every ficha in stock, a headline on the
// vehicles for the pennant, and the receipt note of the sold ficha.

#include "data/database.h"

namespace zol::admin {

void demoPrintoutRows(const data::ConnectionSettings &storeSettings);

} // namespace zol::admin
