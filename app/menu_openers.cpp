// The windows behind the menu entries. Each window registers here when it
// exists; entries without a window show a short notice. Index -1 is the
// "Usuário" button.

#include "app/tfrm_principal.h"
#include "app/tfrm_usuarios.h"
#include "commission/tfrm_funcionario.h"
#include "customers/tfrm_cadastro_cliente.h"
#include "customers/tfrm_niver.h"
#include "fiscal/tfrm_nfe_email.h"
#include "fiscal/tfrm_nota_fiscal_implantacao.h"
#include "fiscal/tfrm_visualiza_danfe.h"
#include "payables/tfrm_contas_pagar.h"
#include "payables/tfrm_contas_pagar_pesquisa.h"
#include "settlement/tfrm_contas_receber_vendas.h"
#include "ui/open_window.h"
#include "vehicles/tfrm_alerta_recibo.h"
#include "vehicles/tfrm_baieiro.h"
#include "vehicles/tfrm_estoque_local.h"
#include "vehicles/tfrm_impostos_custo.h"
#include "vehicles/tfrm_veiculo.h"

namespace zol::app {

std::map<int, MenuOpener> menuOpeners()
{
    std::map<int, MenuOpener> openers;
    openers[-1] = [](ui::AppContext &ctx, Tfrm_principal &main) {
        Tfrm_usuarios_controle window(ctx, &main);
        window.exec();
    };
    openers[4] = [](ui::AppContext &ctx, Tfrm_principal &main) {   // "Cliente"
        ui::openWindow<customers::Tfrm_cadastro_cliente>([&] { return new customers::Tfrm_cadastro_cliente(ctx, {}, &main); });
    };
    openers[6] = [](ui::AppContext &ctx, Tfrm_principal &main) {   // "Funcinário"
        ui::openWindow<commission::Tfrm_funcionario>([&] { return new commission::Tfrm_funcionario(ctx, &main); });
    };
    openers[7] = [](ui::AppContext &ctx, Tfrm_principal &main) {   // "Possessor"
        ui::openWindow<vehicles::Tfrm_baieiro>([&] { return new vehicles::Tfrm_baieiro(ctx, &main); });
    };
    openers[8] = [](ui::AppContext &ctx, Tfrm_principal &) { vehicles::openVehicleWindow(ctx); };   // "Veículo"
    openers[13] = [](ui::AppContext &ctx, Tfrm_principal &main) {   // "e-mail"
        ui::openWindow<fiscal::Tfrm_nfe_email>([&] { return new fiscal::Tfrm_nfe_email(ctx, &main); });
    };
    openers[16] = [](ui::AppContext &ctx, Tfrm_principal &main) {   // "Implantar NF-e"
        ui::openWindow<fiscal::Tfrm_nota_fiscal_implantacao>([&] { return new fiscal::Tfrm_nota_fiscal_implantacao(ctx, &main); });
    };
    openers[20] = [](ui::AppContext &ctx, Tfrm_principal &main) {   // "Visualizar DANFE"
        ui::openWindow<fiscal::Tfrm_visualiza_danfe>([&] { return new fiscal::Tfrm_visualiza_danfe(ctx, &main); });
    };
    openers[23] = [](ui::AppContext &ctx, Tfrm_principal &main) {   // "Contas a Pagar"
        // on the payable of the search's current row while the search is open
        std::optional<qint64> id;
        if (auto *search = payables::Tfrm_contas_pagar_pesquisa::openInstance()) id = search->currentPayableId();
        payables::openPayableWindow(ctx, &main, id);
    };
    openers[27] = [](ui::AppContext &ctx, Tfrm_principal &main) {   // "Pesquisa Contas a Pagar"
        ui::openWindow<payables::Tfrm_contas_pagar_pesquisa>([&] { return new payables::Tfrm_contas_pagar_pesquisa(ctx, &main); });
    };
    openers[28] = [](ui::AppContext &ctx, Tfrm_principal &main) {   // "Promissórias"
        ui::openWindow<settlement::Tfrm_contas_receber_vendas>([&] { return new settlement::Tfrm_contas_receber_vendas(ctx, &main); });
    };
    openers[33] = [](ui::AppContext &ctx, Tfrm_principal &main) {   // "Aniversariantes"
        ui::openWindow<customers::Tfrm_niver>([&] { return new customers::Tfrm_niver(ctx, &main); });
    };
    openers[39] = [](ui::AppContext &ctx, Tfrm_principal &main) {   // "Alerta"
        ui::openWindow<vehicles::Tfrm_alerta_recibo>([&] { return new vehicles::Tfrm_alerta_recibo(ctx, &main); });
    };
    openers[41] = [](ui::AppContext &ctx, Tfrm_principal &) {   // "Fichário"
        ui::openWindow<vehicles::Tfrm_estoque_local>([&] { return new vehicles::Tfrm_estoque_local(ctx); });
    };
    openers[43] = [](ui::AppContext &ctx, Tfrm_principal &main) {   // "Simulador de Imposto"
        ui::openWindow<vehicles::Tfrm_simulador_despesa>([&] { return new vehicles::Tfrm_simulador_despesa(ctx, &main); });
    };
    openers[45] = [](ui::AppContext &ctx, Tfrm_principal &) {   // "Lista de Veículos"
        ui::openWindow<vehicles::Tfrm_estoque_vendedor>([&] { return new vehicles::Tfrm_estoque_vendedor(ctx); });
    };
    return openers;
}

} // namespace zol::app
