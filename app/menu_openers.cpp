// The windows behind the menu entries. Each window registers here when it
// exists; entries without a window show a short notice.

#include "app/tfrm_principal.h"
#include "customers/tfrm_cadastro_cliente.h"
#include "customers/tfrm_niver.h"
#include "ui/open_window.h"

namespace zol::app {

std::map<int, MenuOpener> menuOpeners()
{
    std::map<int, MenuOpener> openers;
    openers[4] = [](ui::AppContext &ctx, Tfrm_principal &main) {   // "Cliente"
        ui::openWindow<customers::Tfrm_cadastro_cliente>(
            [&] { return new customers::Tfrm_cadastro_cliente(ctx, {}, &main); });
    };
    openers[33] = [](ui::AppContext &ctx, Tfrm_principal &main) {   // "Aniversariantes"
        ui::openWindow<customers::Tfrm_niver>([&] { return new customers::Tfrm_niver(ctx, &main); });
    };
    return openers;
}

} // namespace zol::app
