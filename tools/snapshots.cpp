// zol-snapshots: renders every window of the program on the data of a
// Path.ini (usually the demo environment) to one PNG per window, offscreen.
//   zol-snapshots PATH.INI OUTPUT_FOLDER

#include "app/login.h"
#include "common/money_text.h"
#include "common/platform.h"
#include "app/startup.h"
#include "app/tfrm_carimbo.h"
#include "app/tfrm_empresa.h"
#include "app/tfrm_informacao_zol.h"
#include "app/tfrm_teste.h"
#include "app/tfrm_principal.h"
#include "app/tfrm_senha.h"
#include "app/tfrm_usuarios.h"
#include "commission/tfrm_busca_vendedor.h"
#include "commission/tfrm_funcionario.h"
#include "commission/tfrm_local_venda.h"
#include "commission/tfrm_comissao.h"
#include "commission/tfrm_par_import_comissao.h"
#include "commission/trel_comissao_vendedor1.h"
#include "commission/trel_total_comissoes.h"
#include "commission/tfrm_zuzodo_financiamento.h"
#include "commission/tfrm_zuzodo_ila.h"
#include "commission/tfrm_zuzodo_lancamentos.h"
#include "commission/trel_zuzodo_proprio.h"
#include "customers/tfrm_busca_cliente.h"
#include "customers/tfrm_cadastro_cliente.h"
#include "customers/tfrm_cidade.h"
#include "customers/tfrm_cliente_profissao.h"
#include "customers/tfrm_niver.h"
#include "fiscal/tfrm_cfop.h"
#include "fiscal/tfrm_fisco.h"
#include "customers/tfrm_cliente_relacionamento.h"
#include "customers/tfrm_contatos.h"
#include "customers/tfrm_contatos_estatistica.h"
#include "customers/tfrm_historico_cliente_busca.h"
#include "customers/tfrm_origem_cliente.h"
#include "customers/tfrm_pedido.h"
#include "ui/grid.h"
#include "vehicles/tfrm_ultima_compra.h"
#include "fiscal/tfrm_nfe_email.h"
#include "fiscal/tfrm_nota_fiscal.h"
#include "ui/password_prompt.h"
#include "fiscal/tfrm_param_rel_estoque.h"
#include "fiscal/tfrm_parametros_balanco_nf.h"
#include "fiscal/trel_balanco_nf_entrada.h"
#include "fiscal/trel_lista_nfp.h"
#include "fiscal/trel_param_estoque_contador.h"
#include "fiscal/trel_rel_balanco_nf.h"
#include "fiscal/tfrm_visualiza_danfe.h"
#include "fiscal/tfrm_nfe_eventos.h"
#include <QtWidgets/QPlainTextEdit>
#include "nfe/danfe.h"
#include "payables/tfrm_contas_pagar.h"
#include "payables/tfrm_contas_pagar_baixa.h"
#include "payables/tfrm_contas_pagar_busca_veiculo.h"
#include "payables/tfrm_contas_pagar_det.h"
#include "payables/tfrm_contas_pagar_pagamentos.h"
#include "payables/tfrm_contas_pagar_pesquisa.h"
#include "payables/tfrm_banco.h"
#include "payables/tfrm_retorno.h"
#include "ui/grid.h"
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLineEdit>
#include "reports/report_preview.h"
#include "settlement/tfrm_caixa.h"
#include "settlement/tfrm_contas_receber_vendas.h"
#include "settlement/tfrm_contrato_cv.h"
#include "settlement/tfrm_modelo_contrato.h"
#include "settlement/tfrm_receber_veiculo.h"
#include "settlement/trel_receber_promissoria_boleto.h"
#include "ui/app_context.h"
#include "ui/grid.h"
#include "vehicles/tfrm_automovel_acessorio.h"
#include "vehicles/tfrm_estoque_local.h"
#include "vehicles/stock_model.h"
#include "vehicles/tfrm_ficha_auto.h"
#include "vehicles/tfrm_entrada_veiculo.h"
#include "vehicles/tfrm_saida_veiculo.h"

#include <QtWidgets/QTabWidget>
#include "vehicles/tfrm_busca_placa.h"
#include "vehicles/tfrm_busca_veiculo.h"
#include "vehicles/tfrm_ncm.h"
#include "vehicles/tfrm_veiculo.h"
#include "vehicles/tfrm_veiculo_historico.h"
#include "ui/report_environment.h"
#include "vehicles/tfrm_despesa_veiculo.h"
#include "vehicles/tfrm_documento_veiculo.h"
#include "vehicles/tfrm_ipva_lancamento.h"
#include "vehicles/tfrm_translado.h"
#include "vehicles/tfrm_alerta_recibo.h"
#include "vehicles/tfrm_baieiro.h"
#include "fiscal/tfrm_nota_fiscal_implantacao.h"
#include "fiscal/tfrm_busca_nota_fiscal.h"
#include "vehicles/tfrm_impostos_custo.h"
#include "vehicles/trel_custos_veiculo.h"
#include "vehicles/trel_despesa_automovel.h"
#include "vehicles/tfrm_relatorios.h"
#include "vehicles/trel_anuncios.h"
#include "vehicles/trel_auditoria_vendas.h"
#include "vehicles/trel_listagem_veiculos.h"
#include "vehicles/trel_vendas_simplificado.h"

#include <QtCore/QDir>
#include <QtCore/QSysInfo>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtPrintSupport/QPrintPreviewDialog>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

// Shows the widget and lets pending events run so its layout and contents are drawn. It then grabs
// the widget to NAME.png in the folder and hides it again. A valid size resizes it first; the
// default invalid QSize keeps the widget's own size. It prints 'ok  ' or 'ERRO' before the path,
// both four characters wide, and returns whether the PNG was written. Callers add !save(...) to
// the failure count.
bool save(QWidget &w, const QString &folder, const QString &name, QSize size = {})
{
    if (size.isValid()) w.resize(size);
    w.show();
    QApplication::processEvents();
    // The name is also the file name, so a second save under one name overwrites the earlier
    // picture.
    const QString file = QDir(folder).filePath(name + QStringLiteral(".png"));
    // QPixmap picks the PNG format from the .png suffix; a false result means the file was not
    // written.
    const bool ok = w.grab().save(file);
    std::printf("%s %s\n", ok ? "ok  " : "ERRO", file.toUtf8().constData());
    // Hiding leaves the widget ready to be shown again, which some windows below rely on for a
    // second picture on another tab.
    w.hide();
    return ok;
}

} // namespace

// Exits with 2 on wrong arguments, and with 1 when the configuration, the registry read or the
// login fails. Otherwise it exits with 0 only when every picture and PDF came out. Failures after
// login are counted, not fatal.
int main(int argc, char *argv[])
{
    // Offscreen rendering is the default, so the tool runs without a display. A platform already
    // set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Qt's argument list includes the program name, so the two expected arguments give a size of
    // three.
    if (args.size() != 3) {
        std::fprintf(stderr, "uso: zol-snapshots PATH.INI PASTA_DE_SAIDA\n");
        return 2;
    }
    QString error;
    auto config = zol::data::AppConfig::loadFile(args[1], &error);
    if (!config) {
        std::fprintf(stderr, "%s\n", error.toUtf8().constData());
        return 1;
    }
    const QString out = args[2];
    // The output folder is created with any missing parents; an existing one is reused.
    QDir().mkpath(out);

    zol::ui::RecordingMessages messages;
    zol::ui::SystemClock clock;
    zol::ui::ProcessLauncher launcher;
    // The recording file chooser hands back answers queued in it instead of opening a dialog. The
    // fiscal step below queues the output folder.
    zol::ui::RecordingFileChooser files;
    zol::ui::AppContext ctx;
    ctx.config = *config;
    ctx.files = &files;
    ctx.config.filesFolder = out;   // keep temp.txt away from the program folder
    ctx.messages = &messages;
    ctx.clock = &clock;
    ctx.launcher = &launcher;
    // Workstation name and hardware address are given as functions, called whenever the program
    // asks for them.
    ctx.workstationName = [] { return QSysInfo::machineHostName(); };
    ctx.hardwareAddress = [] { return zol::hardwareAddressText(); };
    // Must run before the registry query below, which reads through ctx.registry. The store is
    // connected later, after login.
    ctx.connectFromConfig();

    int failures = 0;
    {
        // The login window is captured first, before any session exists.
        zol::app::Tfrm_senha login(ctx);
        failures += !save(login, out, QStringLiteral("Tfrm_senha"));
    }
    // the session of the store's administrator, through the service login
    zol::app::LoginLogic login(ctx);
    QString cnpj;
    // The first active company by emp_id supplies the CNPJ. With no active company, cnpj stays
    // empty and the login below is tried with it. A DbError here ends the run with 1.
    try {
        zol::data::Transaction t(*ctx.registry);
        zol::data::Query q(t, QStringLiteral("select emp_cpf_cnpj from Empresa where emp_ativo = 'S' order by emp_id"));
        q.exec();
        if (q.next()) cnpj = q.text(QStringLiteral("emp_cpf_cnpj"));
        t.commit();
    } catch (const zol::data::DbError &e) {
        std::fprintf(stderr, "registro: %s\n", e.text().toUtf8().constData());
        return 1;
    }
    // The three steps run in order and stop at the first failure: service login, then store
    // connection, then loading the company. The last recorded message is printed as the reason.
    if (login.confirm(cnpj, ctx.config.serviceUser, ctx.config.servicePassword) != zol::app::LoginLogic::Outcome::LoggedIn ||
        !zol::app::connectStore(ctx) || !zol::app::LoadCompany(ctx, ctx.session.companyCnpj)) {
        std::fprintf(stderr, "não foi possível entrar na loja: %s\n", messages.last().toUtf8().constData());
        return 1;
    }
    // The user name is set only after login, so every window from here on carries admin in the
    // session.
    ctx.session.userName = QStringLiteral("admin");
    {
        zol::app::Tfrm_principal main(ctx);
        // The main window is captured at 1280x760 rather than its own size.
        failures += !save(main, out, QStringLiteral("Tfrm_principal"), QSize(1280, 760));
    }
    {
        zol::app::Tfrm_senha_autorizacao auth(ctx, QStringLiteral("venda"), {});
        failures += !save(auth, out, QStringLiteral("Tfrm_senha_autorizacao"));
    }
    {
        zol::app::Tfrm_usuarios_controle users(ctx);
        failures += !save(users, out, QStringLiteral("Tfrm_usuarios_controle"));
        // The user form and the permissions window open on the user selected in the list.
        // entries().value(0) gives a default entry when the list is empty.
        const qint64 id = users.selectedId();
        zol::app::Tfrm_usuarios form(ctx, id);
        failures += !save(form, out, QStringLiteral("Tfrm_usuarios"));
        zol::app::Tfrm_usuarios_permissoes permissions(ctx, id, users.entries().value(0));
        failures += !save(permissions, out, QStringLiteral("Tfrm_usuarios_permissoes"));
    }
    // the vehicle register on the first demo vehicle, which is on the web catalogue
    {
        zol::vehicles::Tfrm_veiculo w(ctx, QStringLiteral("ABC1234"));
        // ABC1234 is one of the plates the printouts demo fills. The value and, below, the
        // catalogue pictures are loaded before the capture so they appear in it.
        w.showFipeValue();
        failures += !save(w, out, QStringLiteral("Tfrm_veiculo"));
    }
    {
        zol::vehicles::Tfrm_automovel_acessorio w(ctx, QStringLiteral("ABC1234"));
        w.showCataloguePictures();
        failures += !save(w, out, QStringLiteral("Tfrm_automovel_acessorio"));
    }
    {
        zol::vehicles::Tfrm_busca_veiculo w(ctx, {});
        failures += !save(w, out, QStringLiteral("Tfrm_busca_veiculo"));
    }
    {
        // JKL3456 is the sold vehicle that the settlement demo settles, so its history has
        // entries.
        zol::vehicles::Tfrm_veiculo_historico w(ctx, QStringLiteral("JKL3456"));
        failures += !save(w, out, QStringLiteral("Tfrm_veiculo_historico"));
    }
    {
        zol::vehicles::Tfrm_busca_placa w(ctx, QStringLiteral("ABC1234"), {});
        failures += !save(w, out, QStringLiteral("Tfrm_busca_placa"));
    }
    {
        zol::vehicles::Tfrm_ncm w(ctx, {});
        failures += !save(w, out, QStringLiteral("Tfrm_ncm"));
    }
    {
        // the register on the first customer of the demo
        zol::customers::Tfrm_cadastro_cliente customer(ctx);
        // The register is resized, shown and laid out before any customer is loaded into it.
        customer.resize(900, 640);
        customer.show();
        QApplication::processEvents();
        // An empty name searches all customers, and the first row's document is loaded. When the
        // search fails or finds nobody, the register is captured empty.
        if (const auto rows = zol::customers::searchCustomers(ctx, zol::customers::CustomerSearchBy::Name, QString());
            rows && !rows->isEmpty())
            customer.customerPicked(rows->first().document);
        failures += !save(customer, out, QStringLiteral("Tfrm_cadastro_cliente"));
    }
    {
        zol::customers::Tfrm_busca_cliente search(ctx, {});
        search.search();
        failures += !save(search, out, QStringLiteral("Tfrm_busca_cliente"));
    }
    {
        zol::customers::Tfrm_cidade cities(ctx, {});
        // SAO JOSE is typed into the search box before searching, so the city grid has rows in the
        // picture.
        cities.findChild<QLineEdit *>(QStringLiteral("edtBusca"))->setText(QStringLiteral("SAO JOSE"));
        cities.search();
        failures += !save(cities, out, QStringLiteral("Tfrm_cidade"));
    }
    {
        zol::customers::Tfrm_cliente_profissao professions(ctx, {});
        failures += !save(professions, out, QStringLiteral("Tfrm_cliente_profissao"));
    }
    {
        zol::customers::Tfrm_niver birthdays(ctx);
        failures += !save(birthdays, out, QStringLiteral("Tfrm_niver"));
    }
    // the stock list on the vehicles in stock, the deal sheet of the first, the seller's list
    {
        zol::vehicles::Tfrm_estoque_local stock(ctx);
        // The stock window is shown at 1280x760 and then filled with StockListLogic's in-stock
        // query. The seller's list below reuses the same logic object.
        stock.resize(1280, 760);
        stock.show();
        QApplication::processEvents();
        zol::vehicles::StockListLogic logic(ctx);
        stock.showList(logic.inStockQuery());
        failures += !save(stock, out, QStringLiteral("Tfrm_estoque_local"));
        {
            // The IPVA control report goes to a PDF. An exception counts as one failure and is
            // printed with its message, in the same ok/ERRO layout as save.
            const QString file = QDir(out).filePath(QStringLiteral("Tfrm_ipva_rel_controle.pdf"));
            try {
                stock.exportIpvaControl(file);
                std::printf("ok   %s\n", file.toUtf8().constData());
            } catch (const std::exception &e) {
                std::printf("ERRO %s: %s\n", file.toUtf8().constData(), e.what());
                ++failures;
            }
        }
        // With an empty stock list there is no first row, and the deal sheet opens on a
        // default-constructed selection.
        const zol::vehicles::StockRow *first = stock.model()->rowCount() ? &stock.model()->rows().first() : nullptr;
        zol::vehicles::StockSelection selection;
        if (first) selection = {first->ficha, first->plate, false};
        zol::vehicles::Tfrm_ficha_auto sheet(ctx, selection);
        failures += !save(sheet, out, QStringLiteral("Tfrm_ficha_auto"));
        // The sheet's second tab is captured as Tfrm_ficha_auto_compra after the first tab has
        // been saved.
        sheet.tabs()->setCurrentIndex(1);
        failures += !save(sheet, out, QStringLiteral("Tfrm_ficha_auto_compra"));
        // The period dialog is opened for status VENDIDO.
        zol::vehicles::Tfrm_estoque_local_periodo period(ctx, QStringLiteral("VENDIDO"));
        failures += !save(period, out, QStringLiteral("Tfrm_estoque_local_periodo"));
        zol::vehicles::Tfrm_filtros_estoque filters(ctx);
        failures += !save(filters, out, QStringLiteral("Tfrm_filtros_estoque"));
        zol::vehicles::Tfrm_estoque_vendedor seller(ctx);
        seller.showList(logic.sellerStockQuery());
        failures += !save(seller, out, QStringLiteral("Tfrm_estoque_vendedor"), QSize(1280, 700));
    }
    // the purchase and sale of the first sold demo ficha, the entry locked for a
    // collaborator, the purchase sheet; the employee register and the seller search
    {
        // sold stays 0 and soldPlate stays empty when no ficha is VENDIDO or the query fails. A
        // DbError is printed but not counted, and the windows below still open on that empty
        // selection.
        qint64 sold = 0;
        QString soldPlate;
        try {
            zol::data::Transaction t(*ctx.store);
            zol::data::Query q(t, QStringLiteral("select TFA_ID, TFA_PLACA from FICHA_AUTOMOVEL where TFA_STATUS_FICHA = "
                                                 "'VENDIDO' order by TFA_ID"));
            q.exec();
            if (q.next()) {
                sold = q.integer(QStringLiteral("TFA_ID"));
                soldPlate = q.text(QStringLiteral("TFA_PLACA")).trimmed();
            }
            t.commit();
        } catch (const zol::data::DbError &e) {
            std::fprintf(stderr, "ficha vendida: %s\n", e.text().toUtf8().constData());
        }
        zol::vehicles::Tfrm_ficha_auto sheet(ctx, zol::vehicles::StockSelection{sold, soldPlate, false});
        // The entry, sale and contract windows all take the context of this one sheet.
        const zol::vehicles::FichaContext context = sheet.fichaContext();
        {
            zol::vehicles::Tfrm_entrada_veiculo entry(ctx, context);
            failures += !save(entry, out, QStringLiteral("Tfrm_entrada_veiculo"));
            const QString pdf = QDir(out).filePath(QStringLiteral("Trel_ficha_compra.pdf"));
            try {
                // exportPurchaseSheet returns the page count. Zero or fewer pages count as a
                // failure, just as an exception does.
                const int pages = entry.exportPurchaseSheet(pdf);
                std::printf("%s %s\n", pages > 0 ? "ok  " : "ERRO", pdf.toUtf8().constData());
                failures += pages <= 0;
            } catch (const std::exception &e) {
                std::printf("ERRO %s: %s\n", pdf.toUtf8().constData(), e.what());
                ++failures;
            }
        }
        {
            zol::vehicles::Tfrm_saida_veiculo sale(ctx, context);
            failures += !save(sale, out, QStringLiteral("Tfrm_saida_veiculo"));
        }
        {
            // the contract of the sold ficha, the first model's articles shown
            zol::settlement::ContractInput in;
            // The contract input copies only ficha, plate and vehicle from the sheet's context.
            // showArticles(0) opens the first model's articles before the capture.
            in.ficha = context.ficha;
            in.plate = context.plate;
            in.vehicle = context.vehicle;
            zol::settlement::Tfrm_contrato_cv contract(ctx, in);
            contract.showArticles(0);
            failures += !save(contract, out, QStringLiteral("Tfrm_contrato_cv"));
            zol::settlement::Tfrm_ModeloContrato models(ctx);
            failures += !save(models, out, QStringLiteral("Tfrm_ModeloContrato"));
            // The articles window opens on the first two cells of the model grid's first row, and
            // is skipped when there are no models.
            if (models.grid()->rowCount() > 0) {
                zol::settlement::Tfrm_artigo articles(
                    ctx, {models.grid()->cell(0, 0).toLongLong(), models.grid()->cell(0, 1)});
                failures += !save(articles, out, QStringLiteral("Tfrm_artigo"));
            }
        }
        {
            // The level is switched to COLABORADOR only while the locked entry is built and
            // captured. It is then restored, so later windows open with the logged-in level.
            const QString level = ctx.session.levelName;
            ctx.session.levelName = QStringLiteral("COLABORADOR");
            zol::vehicles::Tfrm_entrada_veiculo locked(ctx, context);
            failures += !save(locked, out, QStringLiteral("Tfrm_entrada_veiculo_bloqueada"));
            ctx.session.levelName = level;
        }
        zol::commission::Tfrm_funcionario employees(ctx);
        // The search runs from the second tab. After the first row is opened, the tab is switched
        // to 1 again to capture the search list as a second picture.
        employees.tabs()->setCurrentIndex(1);
        employees.search();
        employees.openRow(0);   // back on "Cadastro" with the first employee
        failures += !save(employees, out, QStringLiteral("Tfrm_funcionario"));
        employees.tabs()->setCurrentIndex(1);
        failures += !save(employees, out, QStringLiteral("Tfrm_funcionario_pesquisa"));
        zol::commission::Tfrm_busca_vendedor sellers(ctx, {});
        failures += !save(sellers, out, QStringLiteral("Tfrm_busca_vendedor"));
    }
    // the costs of the sold demo car: its expenses, the cost totals and the simulator after "Calcular",
    // and the cost report of the stock and of the sales as PDF
    {
        // The cost windows use the ficha of JKL3456. If the plate has no ficha or the query fails,
        // the context keeps its initial ficha and a DbError is printed but not counted.
        zol::vehicles::CostContext sold;
        try {
            zol::data::Transaction t(*ctx.store);
            zol::data::Query q(t, QStringLiteral("select TFA_ID from FICHA_AUTOMOVEL where TFA_PLACA = 'JKL3456'"));
            q.exec();
            if (q.next()) sold.ficha = q.integer(QStringLiteral("TFA_ID"));
            t.commit();
        } catch (const zol::data::DbError &e) {
            std::fprintf(stderr, "ficha vendida: %s\n", e.text().toUtf8().constData());
        }
        zol::vehicles::DealSheetLogic deal(ctx);
        // Plate and vehicle are copied from the deal sheet's data only when load finds the ficha.
        if (const auto h = deal.load(sold.ficha)) {
            sold.plate = h->plate;
            sold.vehicle = h->vehicle;
        }
        zol::vehicles::Tfrm_despesa_veiculo expenses(ctx, sold);
        failures += !save(expenses, out, QStringLiteral("Tfrm_despesa_veiculo"));
        // the document and receipt logs of the same ficha, and the vehicle-tax entry filled in
        zol::vehicles::Tfrm_documento_veiculo documents(ctx, sold.ficha, sold.plate);
        failures += !save(documents, out, QStringLiteral("Tfrm_documento_veiculo"));
        zol::vehicles::Tfrm_recibo_veiculo receipts(ctx, sold.ficha);
        failures += !save(receipts, out, QStringLiteral("Tfrm_recibo_veiculo"));
        zol::vehicles::Tfrm_ipva_lancamento ipva(ctx, sold.ficha, sold.plate);
        // The first installment, today's date and a paid value are put into the IPVA entry's
        // widgets, so the capture shows a filled entry.
        ipva.findChild<QComboBox *>(QStringLiteral("cbDescricao"))->setCurrentText(QStringLiteral("PRIMEIRA PARCELA"));
        ipva.findChild<QLineEdit *>(QStringLiteral("edtDataPagamento"))->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        ipva.findChild<QLineEdit *>(QStringLiteral("edtValorPago"))->setText(QStringLiteral("1.234,56"));
        failures += !save(ipva, out, QStringLiteral("Tfrm_ipva_lancamento"));
        zol::vehicles::Tfrm_translado transfers(ctx, sold.ficha);
        failures += !save(transfers, out, QStringLiteral("Tfrm_translado"));
        zol::vehicles::Tfrm_impostos_custo totals(ctx, sold);
        // calculate runs before the capture so the totals are filled in.
        totals.calculate();
        failures += !save(totals, out, QStringLiteral("Tfrm_impostos_custo"));
        zol::vehicles::Tfrm_simulador_despesa simulator(ctx);
        // The simulator receives a purchase of 30 000.00, expenses of 1 250.00 and a sale of 36
        // 500.00 as typed text before calculate.
        const char *typed[][2] = {{"edtValorCompra", "30.000,00"}, {"edtDespesas", "1.250,00"}, {"edtValorVenda", "36.500,00"}};
        for (const auto &t : typed) simulator.findChild<QLineEdit *>(QLatin1String(t[0]))->setText(QLatin1String(t[1]));
        simulator.calculate();
        failures += !save(simulator, out, QStringLiteral("Tfrm_simulador_despesa"));

        zol::vehicles::StockListLogic logic(ctx);
        const QDate today = QDate::currentDate();
        // Sold vehicles of the last two years up to today; soldQuery yields an optional query.
        const auto soldList = logic.soldQuery(today.addYears(-2), today);
        const std::pair<QString, std::optional<zol::vehicles::StockQuery>> lists[] = {
            {QStringLiteral("Trel_custos_veiculo_estoque"), logic.inStockQuery()}, {QStringLiteral("Trel_custos_veiculo_vendidos"), soldList}};
        for (const auto &[name, list] : lists) {
            const QString file = QDir(out).filePath(name + QStringLiteral(".pdf"));
            try {
                // The title text is chosen from the file name: the name ending in vendidos gets
                // VENDIDOS, the stock one gets ESTOQUE.
                zol::vehicles::Trel_custos_veiculo report(*ctx.store, *list, name.endsWith(QStringLiteral("vendidos")) ? QStringLiteral("VENDIDOS") : QStringLiteral("ESTOQUE"),
                                                         zol::ui::reportEnvironment(ctx));
                report.exportPdf(file);
                std::printf("ok   %s\n", file.toUtf8().constData());
            } catch (const std::exception &e) {
                std::printf("ERRO %s: %s\n", file.toUtf8().constData(), e.what());
                ++failures;
            }
        }
        const QString sheet = QDir(out).filePath(QStringLiteral("Trel_despesa_automovel.pdf"));
        try {
            zol::vehicles::Trel_despesa_automovel report(*ctx.store, sold, zol::ui::reportEnvironment(ctx));
            report.exportPdf(sheet);
            std::printf("ok   %s\n", sheet.toUtf8().constData());
        } catch (const std::exception &e) {
            std::printf("ERRO %s: %s\n", sheet.toUtf8().constData(), e.what());
            ++failures;
        }
    }
    // the deal printouts: the report chooser on the stock, its five reports,
    // the sale window's three sheets, the envelope and the pennant of the sold car
    {
        // The report is built inside the try through make, so an exception while building it
        // counts as a failure, just like one while exporting.
        auto pdf = [&](const QString &name, const std::function<std::unique_ptr<zol::reports::Report>()> &make) {
            const QString file = QDir(out).filePath(name + QStringLiteral(".pdf"));
            try {
                make()->exportPdf(file);
                std::printf("ok   %s\n", file.toUtf8().constData());
            } catch (const std::exception &e) {
                std::printf("ERRO %s: %s\n", file.toUtf8().constData(), e.what());
                ++failures;
            }
        };
        namespace v = zol::vehicles;
        const auto env = zol::ui::reportEnvironment(ctx);
        v::StockListLogic logic(ctx);
        const QDate today = QDate::currentDate();
        // The chooser and the listing share the in-stock rows, run once here, together with the
        // query that produced them.
        v::StockPrintInput stock{logic.run(logic.inStockQuery()), logic.inStockQuery(), {}, {}};
        v::Tfrm_relatorios chooser(ctx, stock);
        failures += !save(chooser, out, QStringLiteral("Tfrm_relatorios"));
        // With no sold query, an empty default StockQuery is used.
        const v::StockQuery sold = logic.soldQuery(today.addYears(-2), today).value_or(v::StockQuery{});
        const QList<v::StockRow> soldRows = logic.run(sold);
        // The session's TEP_RAZAOSOCIAL value is passed to the sales audit report.
        const QString company = ctx.session.company(QStringLiteral("TEP_RAZAOSOCIAL"));
        pdf(QStringLiteral("Trel_listagem_veiculos"), [&] { return std::make_unique<v::Trel_listagem_veiculos>(stock.rows, env); });
        pdf(QStringLiteral("Trel_auditoria_vendas"), [&] { return std::make_unique<v::Trel_auditoria_vendas>(*ctx.store, sold, company, env); });
        pdf(QStringLiteral("Trel_anuncios"), [&] { return std::make_unique<v::Trel_anuncios>(*ctx.store, stock.list, env); });
        pdf(QStringLiteral("Trel_vendas_simplificado"), [&] {
            return std::make_unique<v::Trel_vendas_simplificado>(soldRows, today.addYears(-2).toString(QStringLiteral("dd/MM/yyyy")),
                                                                today.toString(QStringLiteral("dd/MM/yyyy")), env);
        });
        // The proposal, negotiation and sale sheets, the envelope and the pennant need a sold row.
        // They are skipped, not counted, when the last two years have none.
        if (!soldRows.isEmpty()) {
            // The first sold row's deal sheet supplies the sale window's context. The accessories
            // window opens on the same plate for the pennant.
            v::Tfrm_ficha_auto sheet(ctx, v::StockSelection{soldRows[0].ficha, soldRows[0].plate, false});
            v::Tfrm_saida_veiculo sale(ctx, sheet.fichaContext());
            pdf(QStringLiteral("Trel_proposta_compra"), [&] { return sale.dealPrintout(v::DealPrintout::Proposal); });
            pdf(QStringLiteral("Trel_ficha_negociacao"), [&] { return sale.dealPrintout(v::DealPrintout::Negotiation); });
            pdf(QStringLiteral("Trel_ficha_venda"), [&] { return sale.dealPrintout(v::DealPrintout::SaleSheet); });
            pdf(QStringLiteral("Trel_envelope"), [&] { return sheet.envelopePrintout(); });
            v::Tfrm_automovel_acessorio accessories(ctx, soldRows[0].plate);
            pdf(QStringLiteral("Trel_flamula"), [&] { return accessories.pennantPrintout(); });
        }
    }
    {
        zol::fiscal::Tfrm_visualiza_danfe danfe(ctx);
        failures += !save(danfe, out, QStringLiteral("Tfrm_visualiza_danfe"));
        zol::fiscal::Tfrm_nfe_email email(ctx);
        failures += !save(email, out, QStringLiteral("Tfrm_nfe_email"));
    }
    // the invoice window on the demo's newest invoice (the generated NF-e):
    // both tabs, the parameters of a new invoice and the unlock dialog
    {
        // The invoice window lives on the heap with delete-on-close turned off, so closing it does
        // not delete it. The explicit delete at the end of this block frees it.
        auto *invoice = new zol::fiscal::Tfrm_nota_fiscal(ctx);
        invoice->setAttribute(Qt::WA_DeleteOnClose, false);
        failures += !save(*invoice, out, QStringLiteral("Tfrm_nota_fiscal"), QSize(1280, 860));
        {
            // a demo invoice of 2026 with its IBS and CBS
            zol::data::Transaction t(*ctx.store);
            // Picks the newest invoice with an IBS/CBS CST. The extra picture is taken only when
            // one exists.
            zol::data::Query q(t, QStringLiteral("select first 1 TNF_ID from NOTA_FISCAL where TNF_CST_IBSCBS is not null "
                                                 "order by TNF_ID desc"));
            q.exec();
            const bool found = q.next();
            const int id = found ? int(q.integer(QStringLiteral("TNF_ID"))) : 0;
            t.commit();
            if (found) {
                invoice->showInvoice(id);
                failures += !save(*invoice, out, QStringLiteral("Tfrm_nota_fiscal_ibs_cbs"), QSize(1280, 860));
            }
        }
        {
            zol::data::Transaction t(*ctx.store);
            // The window then moves to a GERADA invoice if there is one; otherwise it keeps the
            // invoice shown before.
            zol::data::Query q(t, QStringLiteral("select first 1 TNF_ID from NOTA_FISCAL where TNF_STATUS_NFE = 'GERADA'"));
            q.exec();
            if (q.next()) invoice->showInvoice(int(q.integer(QStringLiteral("TNF_ID"))));
            t.commit();
        }
        // Tab 1 is captured as the transmit view. Tab 0 is restored before the parameters dialog
        // reads the window's entry.
        invoice->tabs()->setCurrentIndex(1);
        failures += !save(*invoice, out, QStringLiteral("Tfrm_nota_fiscal_transmitir"), QSize(1280, 860));
        invoice->tabs()->setCurrentIndex(0);
        zol::fiscal::Tfrm_parametros_nf parameters(ctx, invoice->entry());
        failures += !save(parameters, out, QStringLiteral("Tfrm_parametros_nf"));
        zol::ui::PasswordPrompt unlock(QStringLiteral("Liberar NF-e para correção!"), QStringLiteral("Digite a senha de acesso"), QString());
        failures += !save(unlock, out, QStringLiteral("Liberar_NFe"));
        delete invoice;
    }
    // the NF-e events: cancellation of the demo's locally cancelled invoice
    // (its send button off), correction letter and query of the generated
    // one, the number voiding, and the DANFE of the cancelled invoice
    {
        qint64 generated = 0, cancelled = 0;
        {
            zol::data::Transaction t(*ctx.store);
            // Rows come in TNF_ID order, so each variable ends on the highest id of its kind; both
            // stay 0 when none exists. Product codes starting with DMO are left out.
            zol::data::Query q(t, QStringLiteral("select TNF_ID, TNF_STATUS_NFE, TNF_CANCELADA from NOTA_FISCAL where "
                                                 "(TNF_STATUS_NFE = 'GERADA' or TNF_CANCELADA = 'X') and "
                                                 "TNF_COD_PRODUTO not like 'DMO%' order by TNF_ID"));
            q.exec();
            while (q.next()) {
                if (q.text(QStringLiteral("TNF_CANCELADA")) == QLatin1String("X")) cancelled = q.integer(QStringLiteral("TNF_ID"));
                else generated = q.integer(QStringLiteral("TNF_ID"));
            }
            t.commit();
        }
        zol::fiscal::Tfrm_cancela_nf cancel(ctx, cancelled);
        failures += !save(cancel, out, QStringLiteral("Tfrm_cancela_nf"));
        zol::fiscal::Tfrm_carta_correcao letter(ctx, generated);
        // The correction text is filled in so the captured letter shows one.
        letter.text()->setPlainText(QStringLiteral("ONDE SE LÊ COR PRATA, LEIA-SE COR CINZA GRAFITE"));
        failures += !save(letter, out, QStringLiteral("Tfrm_carta_correcao"));
        zol::fiscal::Tfrm_consulta_protocolo_nfe query(ctx, generated);
        failures += !save(query, out, QStringLiteral("Tfrm_consulta_protocolo_nfe"));
        zol::fiscal::Tfrm_inutilizar_num_nfe voiding(ctx);
        failures += !save(voiding, out, QStringLiteral("Tfrm_inutilizar_num_nfe"));
        auto *invoice = new zol::fiscal::Tfrm_nota_fiscal(ctx);
        invoice->setAttribute(Qt::WA_DeleteOnClose, false);
        // The viewer callback writes the DANFE to a PDF instead of displaying it, and adds to
        // failures, captured by reference, when no page comes out. imprimirDanfe below triggers it
        // for the cancelled invoice.
        invoice->setDanfeViewer([&](const NFe_Util_2G::Trel_danfe &danfe) {
            const QString file = QDir(out).filePath(QStringLiteral("Trel_danfe_cancelada.pdf"));
            const bool ok = danfe.exportPdf(file) > 0;
            std::printf("%s %s\n", ok ? "ok  " : "ERRO", file.toUtf8().constData());
            failures += !ok;
        });
        invoice->showInvoice(int(cancelled));
        invoice->imprimirDanfe();
        delete invoice;
    }
    // the payables: the search over the demo's months, the parts bill with
    // its items and installments, the settlement of its first installment
    {
        namespace pay = zol::payables;
        pay::Tfrm_contas_pagar_pesquisa search(ctx);
        const QDate today = QDate::currentDate();
        // The search period runs from 60 days back to 60 days ahead of today, typed as dd/MM/yyyy.
        search.findChild<QLineEdit *>(QStringLiteral("edtDoDia"))->setText(today.addDays(-60).toString(QStringLiteral("dd/MM/yyyy")));
        search.findChild<QLineEdit *>(QStringLiteral("edtAoDia"))->setText(today.addDays(60).toString(QStringLiteral("dd/MM/yyyy")));
        search.resize(1280, 700);
        search.show();
        QApplication::processEvents();
        search.search(pay::SearchMode::Period);
        failures += !save(search, out, QStringLiteral("Tfrm_contas_pagar_pesquisa"));
        int row = 0;
        // Picks the first row whose ficha column is not empty, or row 0 when none is. Its payable
        // and installment ids drive every window below.
        for (int r = 0; r < search.model()->rowCount(); ++r)
            if (search.model()->cell(r, pay::ColFicha).size()) {
                row = r;
                break;
            }
        const qint64 payable = search.model()->cell(row, pay::ColId).toLongLong();
        const qint64 installment = search.model()->cell(row, pay::ColIdPgto).toLongLong();
        pay::Tfrm_contas_pagar bill(ctx);
        bill.show();
        bill.loadPayable(payable);
        failures += !save(bill, out, QStringLiteral("Tfrm_contas_pagar"));
        // The bill's total text is parsed back into Money and handed to the items and installments
        // windows.
        const zol::Money total = *zol::parseMoneyText(bill.form().total);
        pay::Tfrm_contas_pagar_det items(ctx);
        items.setPayable(payable, total);
        failures += !save(items, out, QStringLiteral("Tfrm_contas_pagar_det"));
        pay::Tfrm_contas_pagar_pagamentos installments(ctx);
        installments.setPayable(payable, total);
        // loadRow(0) puts the first installment into the editing fields before the capture.
        installments.loadRow(0);
        failures += !save(installments, out, QStringLiteral("Tfrm_contas_pagar_pagamentos"));
        pay::Tfrm_contas_pagar_baixa settle(ctx);
        settle.loadInstallment(installment);
        failures += !save(settle, out, QStringLiteral("Tfrm_contas_pagar_baixa"));
        pay::Tfrm_contas_pagar_busca_veiculo picker(ctx);
        // The vehicle picker searches by model for C.
        picker.setByModel(true);
        picker.searchBox()->setText(QStringLiteral("C"));
        picker.search();
        failures += !save(picker, out, QStringLiteral("Tfrm_contas_pagar_busca_veiculo"));
    }
    // the cashiers of the demo's sold vehicle and of a purchase, each kind window, the trade-in and the notes
    {
        // A lighter lookup than the settlement demo's: no vehicle join and no error. When the
        // plate has no ficha, the context keeps only side and plate. Values are stored as
        // amountText strings.
        auto fichaOf = [&ctx](const QString &plate, zol::settlement::Side side) {
            zol::settlement::SettlementContext sc;
            sc.side = side;
            sc.plate = plate;
            zol::data::Transaction t(*ctx.store);
            zol::data::Query q(t, QStringLiteral("select TFA_ID, TFA_VLR_COMPRA, TFA_VLR_VENDA, TFA_SALDO_COMPRA, TFA_SALDO_VENDA, "
                                                 "TFA_CPF_CHPJ_COMPRADOR from FICHA_AUTOMOVEL where TFA_PLACA = :p order by TFA_ID"));
            q.bind(QStringLiteral("p"), plate).exec();
            if (q.next()) {
                const bool sale = side == zol::settlement::Side::Sale;
                sc.ficha = q.integer(QStringLiteral("TFA_ID"));
                sc.buyerDocument = q.text(QStringLiteral("TFA_CPF_CHPJ_COMPRADOR"));
                sc.operationValue = zol::settlement::amountText(q.money(QString::fromLatin1(sale ? "TFA_VLR_VENDA" : "TFA_VLR_COMPRA")));
                sc.callerBalance = zol::settlement::amountText(q.money(QString::fromLatin1(sale ? "TFA_SALDO_VENDA" : "TFA_SALDO_COMPRA")));
            }
            t.commit();
            return sc;
        };
        const auto sale = fichaOf(QStringLiteral("JKL3456"), zol::settlement::Side::Sale);
        zol::settlement::Tfrm_receber_venda cashier(ctx, sale);
        failures += !save(cashier, out, QStringLiteral("Tfrm_receber_venda"));
        // Each kind window is saved under its own objectName, so those file names come from the
        // windows themselves.
        for (const char *kind : {"DINHEIRO", "CHEQUE", "TED", "FINANCIAMENTO", "OUTROS", "PROMISSORIA"}) {
            std::unique_ptr<QDialog> w(cashier.kindWindow(QString::fromLatin1(kind)));
            failures += !save(*w, out, w->objectName());
        }
        {
            std::unique_ptr<QDialog> w(cashier.kindWindow(QStringLiteral("AUTOMOVEL")));
            // The AUTOMOVEL kind window is the trade-in dialog, hence the static_cast. VWX2468 is
            // the plate the settlement demo stores as the trade-in, so loadPlate finds it.
            auto &tradeIn = static_cast<zol::settlement::Tfrm_receber_veiculo &>(*w);
            tradeIn.findChild<QLineEdit *>(QStringLiteral("edtPlaca"))->setText(QStringLiteral("VWX2468"));
            tradeIn.loadPlate();
            failures += !save(tradeIn, out, QStringLiteral("Tfrm_receber_veiculo"));
        }
        zol::settlement::Tfrm_pagar_compra purchase(ctx, fichaOf(QStringLiteral("ABC1234"), zol::settlement::Side::Purchase));
        failures += !save(purchase, out, QStringLiteral("Tfrm_pagar_compra"));
        // The notes and slips report of the sale's ficha is previewed, and its dialog is captured
        // at 900x1000.
        zol::settlement::Trel_receber_promissoria_boleto notes(*ctx.store, ctx.session.companyCnpj, sale.ficha, clock.today());
        zol::reports::ReportPreview preview(notes);
        failures += !save(preview.dialog(), out, QStringLiteral("Trel_receber_promissoria_boleto"), QSize(900, 1000));
        cashier.reject();   // the balance is the stored one: nothing is written
    }
    // the receivables follow-up after a search of the current month, and one receipt in the editing window
    {
        const QDate today = clock.today();
        // The search covers this month, from day 1 to the day before next month's first; in a
        // 30-day month, that is days 1 to 30.
        const QDate first(today.year(), today.month(), 1);
        zol::settlement::Tfrm_contas_receber_vendas followUp(ctx);
        followUp.startBox()->setText(first.toString(QStringLiteral("dd/MM/yyyy")));
        followUp.endBox()->setText(first.addMonths(1).addDays(-1).toString(QStringLiteral("dd/MM/yyyy")));
        followUp.search();
        followUp.selectRow(0);
        failures += !save(followUp, out, QStringLiteral("Tfrm_contas_receber_vendas"), QSize(1280, 600));
        // The edit window opens on the first row only when the search returned any rows.
        if (!followUp.rows().isEmpty()) {
            zol::settlement::Tfrm_contas_receber_vendas_editar edit(ctx, followUp.rows().first());
            failures += !save(edit, out, QStringLiteral("Tfrm_contas_receber_vendas_editar"));
        }
    }
    // the alert list with both printouts, and the possessor register
    {
        zol::vehicles::Tfrm_alerta_recibo alerts(ctx);
        failures += !save(alerts, out, QStringLiteral("Tfrm_alerta_recibo"));
        // Each alert grid has its own PDF printout. An exception counts as a failure and is
        // printed with its message.
        const std::pair<zol::vehicles::AlertGrid, QString> printouts[] = {
            {zol::vehicles::AlertGrid::Receipt, QStringLiteral("Trel_alerta_recibo")},
            {zol::vehicles::AlertGrid::Document, QStringLiteral("Trel_alerta_hist_doc")}};
        for (const auto &[grid, name] : printouts) {
            const QString file = QDir(out).filePath(name + QStringLiteral(".pdf"));
            try {
                alerts.exportPdf(grid, file);
                std::printf("ok   %s\n", file.toUtf8().constData());
            } catch (const std::exception &e) {
                std::printf("ERRO %s: %s\n", file.toUtf8().constData(), e.what());
                ++failures;
            }
        }
        zol::vehicles::Tfrm_baieiro possessors(ctx);
        failures += !save(possessors, out, QStringLiteral("Tfrm_baieiro"));
    }
    // the banks with the return rates of the first, the financing list of the last two months with the
    // entry of its first row and the report, the ILA window and the sale places with a city's districts
    {
        zol::payables::Tfrm_banco banks(ctx);
        failures += !save(banks, out, QStringLiteral("Tfrm_banco"));
        // The search tab is captured with BAN typed in. Tab 0 is then restored, so page().id names
        // the bank on the register page for the return rates.
        banks.tabs()->setCurrentIndex(1);
        banks.searchBox()->setText(QStringLiteral("BAN"));
        failures += !save(banks, out, QStringLiteral("Tfrm_banco_pesquisa"));
        banks.tabs()->setCurrentIndex(0);
        zol::payables::Tfrm_retorno returns(ctx, banks.page().id);
        failures += !save(returns, out, QStringLiteral("Tfrm_retorno"));

        const QDate today = clock.today();
        zol::commission::Tfrm_zuzodo_financiamento list(ctx);
        list.show();
        // The list is shown before its dates are set, then searched over the last two months up to
        // today.
        list.fromDate()->setDate(today.addMonths(-2));
        list.toDate()->setDate(today);
        list.search();
        failures += !save(list, out, QStringLiteral("Tfrm_zuzodo_financiamento"), QSize(1280, 600));
        if (list.grid()->rowCount() > 0) {
            // The entry window opens on the first row, taking the id from column 0 and the value
            // of column 19.
            zol::commission::Tfrm_zuzodo_lancamentos entry(ctx, list.grid()->cell(0, 0).toLongLong(), list.grid()->cell(0, 19));
            failures += !save(entry, out, QStringLiteral("Tfrm_zuzodo_lancamentos"));
        }
        const auto report = list.report();
        zol::reports::ReportPreview reportPreview(*report);
        failures += !save(reportPreview.dialog(), out, QStringLiteral("Trel_zuzodo_proprio"), QSize(1100, 800));
        // The list is closed only after its report has been taken and previewed.
        list.close();
        zol::commission::Tfrm_zuzodo_ila ila;
        failures += !save(ila, out, QStringLiteral("Tfrm_zuzodo_ila"));
        zol::commission::Tfrm_local_venda places(ctx);
        places.showCities();
        // The districts shown are those of the first city listed.
        places.showDistricts(0);
        failures += !save(places, out, QStringLiteral("Tfrm_local_venda"), QSize(859, 520));
    }
    // the fiscal files of last month (the SINTEGRA file into the output folder), the balance
    // parameters of both kinds, the CFOP register on both tabs and page 1 of each fiscal report
    {
        // Covers last month in full, from the 1st of the previous month to the day before this
        // month's 1st. Run in March, for example, that is 1 to 28 or 29 February.
        const QDate first = QDate(clock.today().year(), clock.today().month(), 1);
        const QDate from = first.addMonths(-1), to = first.addDays(-1);
        const QString fromText = from.toString(QStringLiteral("dd/MM/yyyy")), toText = to.toString(QStringLiteral("dd/MM/yyyy"));
        const zol::fiscal::ReportPeriod period{from, to, fromText, toText};
        {
            zol::fiscal::Tfrm_fisco fisco(ctx);
            // The output folder is queued in the file chooser before localizarPasta asks for a
            // folder, and the dates are typed before sintegra runs.
            files.answers.push_back({out});
            fisco.localizarPasta();
            fisco.findChild<QLineEdit *>(QStringLiteral("edtDataInicial"))->setText(fromText);
            fisco.findChild<QLineEdit *>(QStringLiteral("edtDataFinal"))->setText(toText);
            fisco.show();
            fisco.sintegra();
            failures += !save(fisco, out, QStringLiteral("Tfrm_fisco"));
        }
        // Both modes are captured, their file names ending in _saida and _entrada.
        for (auto mode : {zol::fiscal::Tfrm_parametros_balanco_nf::Mode::Saida, zol::fiscal::Tfrm_parametros_balanco_nf::Mode::Entrada}) {
            zol::fiscal::Tfrm_parametros_balanco_nf params(ctx, mode, period);
            const bool exits = mode == zol::fiscal::Tfrm_parametros_balanco_nf::Mode::Saida;
            failures += !save(params, out, QStringLiteral("Tfrm_parametros_balanco_nf_") + QString::fromUtf16(exits ? u"saida" : u"entrada"));
        }
        {
            zol::fiscal::Tfrm_cfop cfop(ctx);
            failures += !save(cfop, out, QStringLiteral("Tfrm_cfop"));
            // The tab widget's second page is captured as Tfrm_cfop_pesquisa after the first page.
            cfop.findChild<QTabWidget *>(QStringLiteral("pcCFOP"))->setCurrentIndex(1);
            failures += !save(cfop, out, QStringLiteral("Tfrm_cfop_pesquisa"));
        }
        {
            zol::fiscal::Tfrm_param_rel_estoque stock(ctx);
            stock.findChild<QLineEdit *>(QStringLiteral("edtDataEstoque"))->setText(clock.today().toString(QStringLiteral("dd/MM/yyyy")));
            failures += !save(stock, out, QStringLiteral("Tfrm_param_rel_estoque"));
        }
        // Each report is shown in a preview whose dialog is captured at the given size.
        const auto page = [&](const zol::reports::Report &report, const QString &name, QSize size) {
            zol::reports::ReportPreview preview(report);
            failures += !save(preview.dialog(), out, name, size);
        };
        // A default PossessorFilter is passed to both balance reports.
        const zol::fiscal::PossessorFilter all;
        // Twelve months: from the 1st of this month a year ago to the end of last month.
        const QDate year = first.addYears(-1);
        const zol::fiscal::ReportPeriod twelveMonths{year, to, year.toString(QStringLiteral("dd/MM/yyyy")), toText};
        page(zol::fiscal::Trel_lista_nfp(*ctx.store, period, zol::ui::reportEnvironment(ctx)), QStringLiteral("Trel_lista_nfp"),
             QSize(900, 1000));
        page(zol::fiscal::Trel_rel_balanco_nf(*ctx.store, twelveMonths, all, zol::ui::reportEnvironment(ctx)),
             QStringLiteral("Trel_rel_balanco_nf"), QSize(1200, 900));
        page(zol::fiscal::Trel_balanco_nf_entrada(*ctx.store, twelveMonths, all, false, zol::ui::reportEnvironment(ctx)),
             QStringLiteral("Trel_balanco_nf_entrada"), QSize(900, 1000));
        page(zol::fiscal::Trel_param_estoque_contador(*ctx.store, clock.today(), clock.today().toString(QStringLiteral("dd/MM/yyyy")),
                                                      zol::ui::reportEnvironment(ctx)),
             QStringLiteral("Trel_param_estoque_contador"), QSize(900, 1000));
    }
    // the company register, the stamps, every invoice and the about window
    {
        zol::app::Tfrm_empresa company(ctx);
        failures += !save(company, out, QStringLiteral("Tfrm_empresa"), QSize(1000, 720));
        zol::app::Tfrm_carimbo stamps(ctx);
        failures += !save(stamps, out, QStringLiteral("Tfrm_carimbo"));
        zol::app::Tfrm_teste invoices(ctx);
        failures += !save(invoices, out, QStringLiteral("Tfrm_teste"), QSize(1280, 600));
        zol::app::Tfrm_informacao_zol about(ctx);
        failures += !save(about, out, QStringLiteral("Tfrm_informacao_zol"));
    }
    // the follow-up: relationship centre, contacts, origin chart, customer history, orders and last purchase
    {
        const QDate today = clock.today();
        // Here success means a positive page count from exportPdf. Unlike the earlier pdf helper,
        // this one has no try around the export.
        auto pdf = [&](const zol::reports::Report &report, const QString &name) {
            const QString file = QDir(out).filePath(name + QStringLiteral(".pdf"));
            const bool ok = report.exportPdf(file) > 0;
            std::printf("%s %s\n", ok ? "ok  " : "ERRO", file.toUtf8().constData());
            return ok;
        };
        zol::customers::Tfrm_cliente_relacionamento centre(ctx);
        // A range of 20 customers is searched. The first row's purchases and receipts are opened
        // before the capture.
        centre.findChild<QLineEdit *>(QStringLiteral("edtQuantidade"))->setText(QStringLiteral("20"));
        centre.searchByRange();
        centre.showPurchases(0);
        centre.showReceipts(0);
        failures += !save(centre, out, QStringLiteral("Tfrm_cliente_relacionamento"), QSize(1300, 720));
        zol::customers::Tfrm_contatos_listagem contacts(ctx);
        // Contacts due from yesterday to a week ahead, which covers the relationship demo's
        // contacts due today and in seven days.
        contacts.fromEdit()->setText(today.addDays(-1).toString(QStringLiteral("dd/MM/yyyy")));
        contacts.toEdit()->setText(today.addDays(7).toString(QStringLiteral("dd/MM/yyyy")));
        contacts.search();
        failures += !save(contacts, out, QStringLiteral("Tfrm_contatos_listagem"));
        failures += !pdf(*contacts.report(), QStringLiteral("Tfrm_contatos_estatistica"));
        for (int r = 0; r < contacts.grid()->rowCount(); ++r) {
            // Only the first contact whose status column, 6, reads EM NEGOCIAÇÃO is opened. If
            // none is found, there is no Tfrm_contatos picture and nothing is counted.
            if (contacts.grid()->cell(r, 6) != QStringLiteral("EM NEGOCIAÇÃO")) continue;
            zol::customers::Tfrm_contatos record(ctx, contacts.grid()->cell(r, 0).toLongLong());
            failures += !save(record, out, QStringLiteral("Tfrm_contatos"));
            break;
        }
        zol::customers::Tfrm_origem_cliente origin(ctx);
        // Origins are charted over the last three years up to today.
        origin.fromEdit()->setText(today.addYears(-3).toString(QStringLiteral("dd/MM/yyyy")));
        origin.toEdit()->setText(today.toString(QStringLiteral("dd/MM/yyyy")));
        origin.search();
        failures += !save(origin, out, QStringLiteral("Tfrm_origem_cliente"));
        zol::customers::Tfrm_historico_cliente_busca history(ctx, {});
        // The history search uses A and opens the deals of the first row.
        history.searchBox()->setText(QStringLiteral("A"));
        history.search();
        history.showDeals(0);
        failures += !save(history, out, QStringLiteral("Tfrm_historico_cliente_busca"));
        zol::customers::Tfrm_pedido_listagem orders(ctx);
        orders.search();
        orders.crossMatch();
        failures += !save(orders, out, QStringLiteral("Tfrm_pedido_listagem"));
        if (orders.grid()->rowCount() > 0) {
            zol::customers::Tfrm_pedido form(ctx, orders.grid()->cell(0, 0).toLongLong());
            failures += !save(form, out, QStringLiteral("Tfrm_pedido"));
        }
        zol::vehicles::Tfrm_ultima_compra last(ctx);
        // The year two years back is the year of the sale the relationship demo records for its
        // lapsed buyer.
        last.yearBox()->setText(QString::number(today.year() - 2));
        last.search();
        last.pickDate(today.addDays(3));
        failures += !save(last, out, QStringLiteral("Tfrm_ultima_compra"));
        failures += !pdf(*last.report(), QStringLiteral("Tfrm_rel_ultima_compra"));
        if (last.grid()->rowCount() > 0) {
            // The detail window opens on the id in column 7 of the first row.
            zol::vehicles::Tfrm_ultima_compra_det detail(ctx, last.grid()->cell(0, 7).toLongLong());
            failures += !save(detail, out, QStringLiteral("Tfrm_ultima_compra_det"));
        }
    }
    // the balance implantation: a period's rows with their ICMS totals, then a row loaded
    {
        zol::fiscal::Tfrm_nota_fiscal_implantacao balance(ctx);
        const QDate today = QDate::currentDate();
        // Searches four months back to today. The search tab, 1, is captured before row 0 is
        // loaded into the form for the second picture.
        balance.box(QStringLiteral("edtDoDia"))->setText(today.addMonths(-4).toString(QStringLiteral("dd/MM/yyyy")));
        balance.box(QStringLiteral("edtAoDia"))->setText(today.toString(QStringLiteral("dd/MM/yyyy")));
        balance.searchPeriod();
        balance.tabs()->setCurrentIndex(1);
        failures += !save(balance, out, QStringLiteral("Tfrm_nota_fiscal_implantacao_pesquisar"), QSize(1280, 600));
        balance.loadRow(0);
        failures += !save(balance, out, QStringLiteral("Tfrm_nota_fiscal_implantacao"), QSize(1280, 600));
    }
    // the invoice search after a search of the last months
    {
        zol::fiscal::Tfrm_busca_nota_fiscal invoices(ctx, {});
        const QDate today = QDate::currentDate();
        // Six months back up to tomorrow, so invoices dated today fall in range.
        invoices.box(QStringLiteral("edtDe"))->setText(today.addMonths(-6).toString(QStringLiteral("dd/MM/yyyy")));
        invoices.box(QStringLiteral("edtAte"))->setText(today.addDays(1).toString(QStringLiteral("dd/MM/yyyy")));
        invoices.search();
        failures += !save(invoices, out, QStringLiteral("Tfrm_busca_nota_fiscal"), QSize(1280, 520));
    }
    // the commission closing of the demo's year of sales: both views, the period dialog, the
    // sales balance and the receipt of the first listed seller
    {
        const QDate today = QDate::currentDate();
        const QDate yearAgo = today.addYears(-1);
        // Commission mode 1 is set on the session before the closing window is built.
        ctx.session.commissionMode = QStringLiteral("1");
        zol::commission::Tfrm_comissao closing(ctx);
        closing.show();
        // The period runs from the 1st of the month a year ago up to today. The admin percentage
        // of 5 is typed before calculate.
        closing.setPeriod(QDate(yearAgo.year(), yearAgo.month(), 1).toString(QStringLiteral("dd/MM/yyyy")),
                          today.toString(QStringLiteral("dd/MM/yyyy")));
        closing.search();
        closing.setBoxText("edtPercAdmin", QStringLiteral("5"));
        closing.calculate();
        failures += !save(closing, out, QStringLiteral("Tfrm_comissao_fechamento"), QSize(1400, 720));
        {
            const auto balance = closing.balanceReport();
            zol::reports::ReportPreview preview(*balance);
            failures += !save(preview.dialog(), out, QStringLiteral("Trel_total_comissoes"), QSize(1100, 800));
        }
        // The first listed seller is read before switching to view 2. With no rows, the seller
        // receipt step is skipped.
        const QString seller = closing.model()->rowCount() > 0 ? closing.model()->cell(0, zol::commission::CIdVendedor) : QString();
        closing.setView(QStringLiteral("2"));
        failures += !save(closing, out, QStringLiteral("Tfrm_comissao"), QSize(1400, 720));
        if (!seller.isEmpty()) {
            closing.setSearchType(zol::commission::SearchType::Vendedor, seller);
            closing.search();
            // The receipt report is optional; without one, nothing is saved and nothing is
            // counted.
            if (const auto receipt = closing.receiptReport()) {
                zol::reports::ReportPreview preview(*receipt);
                failures += !save(preview.dialog(), out, QStringLiteral("Trel_comissao_vendedor1"), QSize(900, 1000));
            }
        }
        closing.close();
        // The import parameters dialog takes only the message sink and gets this month, from the
        // 1st to today, typed in.
        zol::commission::Tfrm_par_import_comissao dialog(messages);
        dialog.fromBox()->setText(QDate(today.year(), today.month(), 1).toString(QStringLiteral("dd/MM/yyyy")));
        dialog.toBox()->setText(today.toString(QStringLiteral("dd/MM/yyyy")));
        failures += !save(dialog, out, QStringLiteral("Tfrm_par_import_comissao"));
    }
    // Messages the program showed during the run are printed on one line, separated by ' | '.
    if (!messages.shown.isEmpty()) std::printf("mensagens: %s\n", messages.shown.join(QStringLiteral(" | ")).toUtf8().constData());
    // Exit code 1 means at least one picture or PDF failed.
    return failures == 0 ? 0 : 1;
}
