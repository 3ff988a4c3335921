// The windows behind the menu entries. Each window registers here when it
// exists; entries without a window show a short notice. Index -1 is the
// "Usuário" button.

#include "app/tfrm_principal.h"
#include "app/tfrm_usuarios.h"
#include "fiscal/tfrm_nfe_email.h"
#include "fiscal/tfrm_visualiza_danfe.h"
#include "ui/open_window.h"

namespace zol::app {

std::map<int, MenuOpener> menuOpeners()
{
    std::map<int, MenuOpener> openers;
    openers[-1] = [](ui::AppContext &ctx, Tfrm_principal &main) {
        Tfrm_usuarios_controle window(ctx, &main);
        window.exec();
    };
    openers[13] = [](ui::AppContext &ctx, Tfrm_principal &main) {
        ui::openWindow<fiscal::Tfrm_nfe_email>([&] { return new fiscal::Tfrm_nfe_email(ctx, &main); });
    };
    openers[20] = [](ui::AppContext &ctx, Tfrm_principal &main) {
        ui::openWindow<fiscal::Tfrm_visualiza_danfe>([&] { return new fiscal::Tfrm_visualiza_danfe(ctx, &main); });
    };
    return openers;
}

} // namespace zol::app
