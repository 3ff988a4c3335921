// The windows behind the menu entries. Each window registers here when it
// exists; entries without a window show a short notice. Index -1 is the
// "Usuário" button.

#include "app/tfrm_principal.h"
#include "app/tfrm_usuarios.h"
#include "ui/open_window.h"
#include "vehicles/tfrm_estoque_local.h"
#include "vehicles/tfrm_veiculo.h"
#include "customers/tfrm_cadastro_cliente.h"
#include "customers/tfrm_niver.h"
#include "ui/open_window.h"

namespace zol::app {

std::map<int, MenuOpener> menuOpeners()
{
    std::map<int, MenuOpener> openers;
    openers[-1] = [](ui::AppContext &ctx, Tfrm_principal &main) {
        Tfrm_usuarios_controle window(ctx, &main);
        window.exec();
    };
    openers[41] = [](ui::AppContext &ctx, Tfrm_principal &) {
        ui::openWindow<vehicles::Tfrm_estoque_local>([&] { return new vehicles::Tfrm_estoque_local(ctx); });
    };
    openers[45] = [](ui::AppContext &ctx, Tfrm_principal &) {
        ui::openWindow<vehicles::Tfrm_estoque_vendedor>([&] { return new vehicles::Tfrm_estoque_vendedor(ctx); });
    };
    openers[8] = [](ui::AppContext &ctx, Tfrm_principal &) { vehicles::openVehicleWindow(ctx); };   // "Veículo"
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
