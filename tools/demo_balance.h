#pragma once
// Demo balance rows of notes issued elsewhere, typed as the implantation
// window types them.

namespace zol::data {
struct ConnectionSettings;
}

namespace zol::admin {

void demoBalanceRows(const data::ConnectionSettings &storeSettings);

} // namespace zol::admin
