// The windows behind the menu entries. Each window registers here when it
// exists; entries without a window show a short notice.

#include "app/tfrm_principal.h"
#include "vehicles/tfrm_veiculo.h"

namespace zol::app {

std::map<int, MenuOpener> menuOpeners()
{
    std::map<int, MenuOpener> openers;
    openers[8] = [](ui::AppContext &ctx, Tfrm_principal &) { vehicles::openVehicleWindow(ctx); };   // "Veículo"
    return openers;
}

} // namespace zol::app
