// The windows behind the menu entries. Each window registers here when it
// exists; entries without a window show a short notice.

#include "app/tfrm_principal.h"

namespace zol::app {

std::map<int, MenuOpener> menuOpeners()
{
    std::map<int, MenuOpener> openers;
    return openers;
}

} // namespace zol::app
