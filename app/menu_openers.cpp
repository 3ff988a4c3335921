// The windows behind the menu entries. Each window registers here when it
// exists; entries without a window show a short notice. Index -1 is the
// "Usuário" button.

#include "app/tfrm_carimbo.h"
#include "app/tfrm_empresa.h"
#include "app/tfrm_informacao_zol.h"
#include "app/tfrm_principal.h"
#include "app/tfrm_teste.h"
#include "app/tfrm_usuarios.h"
#include "commission/tfrm_comissao.h"
#include "commission/tfrm_funcionario.h"
#include "commission/tfrm_local_venda.h"
#include "commission/tfrm_zuzodo_financiamento.h"
#include "commission/tfrm_zuzodo_ila.h"
#include "customers/tfrm_cadastro_cliente.h"
#include "customers/tfrm_niver.h"
#include "fiscal/tfrm_cfop.h"
#include "fiscal/tfrm_fisco.h"
#include "customers/tfrm_cliente_relacionamento.h"
#include "customers/tfrm_contatos.h"
#include "customers/tfrm_origem_cliente.h"
#include "customers/tfrm_pedido.h"
#include "fiscal/tfrm_nfe_email.h"
#include "fiscal/tfrm_nfe_eventos.h"
#include "fiscal/tfrm_nota_fiscal.h"
#include "fiscal/tfrm_param_rel_estoque.h"
#include "fiscal/tfrm_nota_fiscal_implantacao.h"
#include "fiscal/tfrm_visualiza_danfe.h"
#include "payables/tfrm_contas_pagar.h"
#include "payables/tfrm_banco.h"
#include "payables/tfrm_contas_pagar_pesquisa.h"
#include "settlement/tfrm_contas_receber_vendas.h"
#include "settlement/tfrm_modelo_contrato.h"
#include "ui/app_context.h"
#include "ui/open_window.h"
#include "vehicles/tfrm_alerta_recibo.h"
#include "vehicles/tfrm_baieiro.h"
#include "vehicles/tfrm_estoque_local.h"
#include "vehicles/tfrm_impostos_custo.h"
#include "vehicles/tfrm_ultima_compra.h"
#include "vehicles/tfrm_veiculo.h"

namespace zol::app {

// Builds a fresh map on every call, keyed by the indexes of menuEntries. The map orders its keys
// itself, so the assignments below may come in any order. No folder index has a key, and neither
// do 0, 24, 25 and 47. Each opener receives the shared context and the main window by reference.
std::map<int, MenuOpener> menuOpeners()
{
    std::map<int, MenuOpener> openers;
    // The users dialog is modal: it lives on this lambda's stack, exec() blocks until it closes,
    // and it is destroyed on return.
    openers[-1] = [](ui::AppContext &ctx, Tfrm_principal &main) {
        Tfrm_usuarios_controle window(ctx, &main);
        window.exec();
    };
    // Most entries below follow this pattern: a window of the type given as template argument,
    // built by a factory that passes the main window as the last constructor argument.
    openers[2] = [](ui::AppContext &ctx, Tfrm_principal &main) {   // "Banco"
        // Like every openWindow factory here, it captures ctx and main by reference, so it must
        // not be kept beyond this call.
        ui::openWindow<payables::Tfrm_banco>([&] { return new payables::Tfrm_banco(ctx, &main); });
    };
    openers[3] = [](ui::AppContext &ctx, Tfrm_principal &main) {   // "Carimbo"
        ui::openWindow<Tfrm_carimbo>([&] { return new Tfrm_carimbo(ctx, nullptr, &main); });
    };
    openers[5] = [](ui::AppContext &ctx, Tfrm_principal &main) {   // "Empresa" (after the gate of the main window)
        // Modal like the users dialog: created on the stack and closed before the opener returns.
        Tfrm_empresa window(ctx, &main);
        window.exec();
    };
    openers[19] = [](ui::AppContext &ctx, Tfrm_principal &main) {   // "Todas as NF-e"
        // This index opens the Tfrm_teste window.
        ui::openWindow<Tfrm_teste>([&] { return new Tfrm_teste(ctx, &main); });
    };
    openers[46] = [](ui::AppContext &ctx, Tfrm_principal &main) {   // "Sobre"
        ui::openWindow<Tfrm_informacao_zol>([&] { return new Tfrm_informacao_zol(ctx, &main); });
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
    // Delegated to vehicles::openVehicleWindow with the context alone; the main window parameter
    // is unnamed and unused.
    openers[8] = [](ui::AppContext &ctx, Tfrm_principal &) { vehicles::openVehicleWindow(ctx); };   // "Veículo"
    openers[11] = [](ui::AppContext &ctx, Tfrm_principal &main) {   // "Contratos"
        ui::openWindow<settlement::Tfrm_ModeloContrato>([&] { return new settlement::Tfrm_ModeloContrato(ctx, &main); });
    };
    openers[10] = [](ui::AppContext &ctx, Tfrm_principal &main) {   // "CFOP"
        ui::openWindow<fiscal::Tfrm_cfop>([&] { return new fiscal::Tfrm_cfop(ctx, &main); });
    };
    openers[14] = [](ui::AppContext &ctx, Tfrm_principal &main) {   // "Estoque Contabil"
        ui::openWindow<fiscal::Tfrm_param_rel_estoque>([&] { return new fiscal::Tfrm_param_rel_estoque(ctx, &main); });
    };
    openers[15] = [](ui::AppContext &ctx, Tfrm_principal &main) {   // "Gerar Arquivos"
        ui::openWindow<fiscal::Tfrm_fisco>([&] { return new fiscal::Tfrm_fisco(ctx, &main); });
    };
    openers[13] = [](ui::AppContext &ctx, Tfrm_principal &main) {   // "e-mail"
        ui::openWindow<fiscal::Tfrm_nfe_email>([&] { return new fiscal::Tfrm_nfe_email(ctx, &main); });
    };
    openers[16] = [](ui::AppContext &ctx, Tfrm_principal &main) {   // "Implantar NF-e"
        ui::openWindow<fiscal::Tfrm_nota_fiscal_implantacao>([&] { return new fiscal::Tfrm_nota_fiscal_implantacao(ctx, &main); });
    };
    openers[18] = [](ui::AppContext &ctx, Tfrm_principal &main) {   // "Nota Fiscal"
        ui::openWindow<fiscal::Tfrm_nota_fiscal>([&] { return new fiscal::Tfrm_nota_fiscal(ctx, &main); });
    };
    openers[20] = [](ui::AppContext &ctx, Tfrm_principal &main) {   // "Visualizar DANFE"
        ui::openWindow<fiscal::Tfrm_visualiza_danfe>([&] { return new fiscal::Tfrm_visualiza_danfe(ctx, &main); });
    };
    openers[23] = [](ui::AppContext &ctx, Tfrm_principal &main) {   // "Contas a Pagar"
        // on the payable of the search's current row while the search is open
        std::optional<qint64> id;
        // openInstance gives null when the search is not open. In that case id stays empty and
        // openPayableWindow receives std::nullopt; otherwise it receives the id the search reports
        // for its current row.
        if (auto *search = payables::Tfrm_contas_pagar_pesquisa::openInstance()) id = search->currentPayableId();
        payables::openPayableWindow(ctx, &main, id);
    };
    openers[27] = [](ui::AppContext &ctx, Tfrm_principal &main) {   // "Pesquisa Contas a Pagar"
        // The same search class that opener 23 looks up through openInstance.
        ui::openWindow<payables::Tfrm_contas_pagar_pesquisa>([&] { return new payables::Tfrm_contas_pagar_pesquisa(ctx, &main); });
    };
    openers[28] = [](ui::AppContext &ctx, Tfrm_principal &main) {   // "Promissórias"
        ui::openWindow<settlement::Tfrm_contas_receber_vendas>([&] { return new settlement::Tfrm_contas_receber_vendas(ctx, &main); });
    };
    openers[30] = [](ui::AppContext &ctx, Tfrm_principal &main) {   // "Financiamentos"
        ui::openWindow<commission::Tfrm_zuzodo_financiamento>([&] { return new commission::Tfrm_zuzodo_financiamento(ctx, &main); });
    };
    openers[31] = [](ui::AppContext &, Tfrm_principal &main) {   // "ILA"
        // The ILA window is built from the main window alone; the context parameter is unnamed
        // because nothing here uses it.
        ui::openWindow<commission::Tfrm_zuzodo_ila>([&] { return new commission::Tfrm_zuzodo_ila(&main); });
    };
    openers[33] = [](ui::AppContext &ctx, Tfrm_principal &main) {   // "Aniversariantes"
        ui::openWindow<customers::Tfrm_niver>([&] { return new customers::Tfrm_niver(ctx, &main); });
    };
    openers[34] = [](ui::AppContext &ctx, Tfrm_principal &main) {   // "Apontamentos"
        ui::openWindow<commission::Tfrm_local_venda>([&] { return new commission::Tfrm_local_venda(ctx, &main); });
    };
    openers[39] = [](ui::AppContext &ctx, Tfrm_principal &main) {   // "Alerta"
        ui::openWindow<vehicles::Tfrm_alerta_recibo>([&] { return new vehicles::Tfrm_alerta_recibo(ctx, &main); });
    };
    openers[35] = [](ui::AppContext &ctx, Tfrm_principal &main) {   // "Origem do Cliente"
        ui::openWindow<customers::Tfrm_origem_cliente>([&] { return new customers::Tfrm_origem_cliente(ctx, &main); });
    };
    openers[36] = [](ui::AppContext &ctx, Tfrm_principal &main) {   // "Relacionamento"
        ui::openWindow<customers::Tfrm_cliente_relacionamento>(
            [&] { return new customers::Tfrm_cliente_relacionamento(ctx, &main); });
    };
    openers[37] = [](ui::AppContext &ctx, Tfrm_principal &main) {   // "Última Compra"
        ui::openWindow<vehicles::Tfrm_ultima_compra>([&] { return new vehicles::Tfrm_ultima_compra(ctx, &main); });
    };
    openers[40] = [](ui::AppContext &ctx, Tfrm_principal &main) {   // "Contato"
        ui::openWindow<customers::Tfrm_contatos_listagem>([&] { return new customers::Tfrm_contatos_listagem(ctx, &main); });
    };
    openers[42] = [](ui::AppContext &ctx, Tfrm_principal &main) {   // "Pedido"
        ui::openWindow<customers::Tfrm_pedido_listagem>([&] { return new customers::Tfrm_pedido_listagem(ctx, &main); });
    };
    openers[41] = [](ui::AppContext &ctx, Tfrm_principal &) {   // "Fichário"
        // Built from the context alone, without the main window, unlike most entries; index 45
        // below does the same.
        ui::openWindow<vehicles::Tfrm_estoque_local>([&] { return new vehicles::Tfrm_estoque_local(ctx); });
    };
    openers[43] = [](ui::AppContext &ctx, Tfrm_principal &main) {   // "Simulador de Imposto"
        ui::openWindow<vehicles::Tfrm_simulador_despesa>([&] { return new vehicles::Tfrm_simulador_despesa(ctx, &main); });
    };
    openers[45] = [](ui::AppContext &ctx, Tfrm_principal &) {   // "Lista de Veículos"
        ui::openWindow<vehicles::Tfrm_estoque_vendedor>([&] { return new vehicles::Tfrm_estoque_vendedor(ctx); });
    };
    openers[17] = [](ui::AppContext &ctx, Tfrm_principal &main) {   // "Inutilizar NF-e"
        ui::openWindow<fiscal::Tfrm_inutilizar_num_nfe>([&] { return new fiscal::Tfrm_inutilizar_num_nfe(ctx, &main); });
    };
    // "Comissões" (22) and "Fechamento" (26): one commission window, in the
    // view the menu chose; opened again from the other entry it switches
    for (int entry : {22, 26}) {
        // The lambda captures nothing, not even entry, so keys 22 and 26 hold identical openers.
        // Which view appears depends only on ctx.session.commissionMode at the moment of the call,
        // so that field must already hold the menu's choice before the opener runs.
        openers[entry] = [](ui::AppContext &ctx, Tfrm_principal &main) {
            auto *w = ui::openWindow<commission::Tfrm_comissao>([&] { return new commission::Tfrm_comissao(ctx, &main); });
            // setView runs on every open, after openWindow returns, so the view follows the
            // session each time either entry is chosen.
            w->setView(ctx.session.commissionMode);
        };
    }
    // Returned by value; each call rebuilds every entry.
    return openers;
}

} // namespace zol::app
