// zol-snapshots: renders every window of the program on the data of a
// Path.ini (usually the demo environment) to one PNG per window, offscreen.
//   zol-snapshots PATH.INI OUTPUT_FOLDER

#include "app/login.h"
#include "common/money_text.h"
#include "common/platform.h"
#include "app/startup.h"
#include "app/tfrm_principal.h"
#include "app/tfrm_senha.h"
#include "app/tfrm_usuarios.h"
#include "commission/tfrm_busca_vendedor.h"
#include "commission/tfrm_funcionario.h"
#include "customers/tfrm_busca_cliente.h"
#include "customers/tfrm_cadastro_cliente.h"
#include "customers/tfrm_cidade.h"
#include "customers/tfrm_cliente_profissao.h"
#include "customers/tfrm_niver.h"
#include "fiscal/tfrm_nfe_email.h"
#include "fiscal/tfrm_visualiza_danfe.h"
#include "payables/tfrm_contas_pagar.h"
#include "payables/tfrm_contas_pagar_baixa.h"
#include "payables/tfrm_contas_pagar_busca_veiculo.h"
#include "payables/tfrm_contas_pagar_det.h"
#include "payables/tfrm_contas_pagar_pagamentos.h"
#include "payables/tfrm_contas_pagar_pesquisa.h"
#include "reports/report_preview.h"
#include "settlement/tfrm_caixa.h"
#include "settlement/tfrm_contas_receber_vendas.h"
#include "settlement/tfrm_receber_veiculo.h"
#include "settlement/trel_receber_promissoria_boleto.h"
#include "ui/app_context.h"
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

bool save(QWidget &w, const QString &folder, const QString &name, QSize size = {})
{
    if (size.isValid()) w.resize(size);
    w.show();
    QApplication::processEvents();
    const QString file = QDir(folder).filePath(name + QStringLiteral(".png"));
    const bool ok = w.grab().save(file);
    std::printf("%s %s\n", ok ? "ok  " : "ERRO", file.toUtf8().constData());
    w.hide();
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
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
    QDir().mkpath(out);

    zol::ui::RecordingMessages messages;
    zol::ui::SystemClock clock;
    zol::ui::ProcessLauncher launcher;
    zol::ui::RecordingFileChooser files;
    zol::ui::AppContext ctx;
    ctx.config = *config;
    ctx.files = &files;
    ctx.config.filesFolder = out;   // keep temp.txt away from the program folder
    ctx.messages = &messages;
    ctx.clock = &clock;
    ctx.launcher = &launcher;
    ctx.workstationName = [] { return QSysInfo::machineHostName(); };
    ctx.hardwareAddress = [] { return zol::hardwareAddressText(); };
    ctx.connectFromConfig();

    int failures = 0;
    {
        zol::app::Tfrm_senha login(ctx);
        failures += !save(login, out, QStringLiteral("Tfrm_senha"));
    }
    // the session of the store's administrator, through the service login
    zol::app::LoginLogic login(ctx);
    QString cnpj;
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
    if (login.confirm(cnpj, ctx.config.serviceUser, ctx.config.servicePassword) != zol::app::LoginLogic::Outcome::LoggedIn ||
        !zol::app::connectStore(ctx) || !zol::app::LoadCompany(ctx, ctx.session.companyCnpj)) {
        std::fprintf(stderr, "não foi possível entrar na loja: %s\n", messages.last().toUtf8().constData());
        return 1;
    }
    ctx.session.userName = QStringLiteral("admin");
    {
        zol::app::Tfrm_principal main(ctx);
        failures += !save(main, out, QStringLiteral("Tfrm_principal"), QSize(1280, 760));
    }
    {
        zol::app::Tfrm_senha_autorizacao auth(ctx, QStringLiteral("venda"), {});
        failures += !save(auth, out, QStringLiteral("Tfrm_senha_autorizacao"));
    }
    {
        zol::app::Tfrm_usuarios_controle users(ctx);
        failures += !save(users, out, QStringLiteral("Tfrm_usuarios_controle"));
        const qint64 id = users.selectedId();
        zol::app::Tfrm_usuarios form(ctx, id);
        failures += !save(form, out, QStringLiteral("Tfrm_usuarios"));
        zol::app::Tfrm_usuarios_permissoes permissions(ctx, id, users.entries().value(0));
        failures += !save(permissions, out, QStringLiteral("Tfrm_usuarios_permissoes"));
    }
    // the vehicle register on the first demo vehicle, which is on the web catalogue
    {
        zol::vehicles::Tfrm_veiculo w(ctx, QStringLiteral("ABC1234"));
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
        customer.resize(900, 640);
        customer.show();
        QApplication::processEvents();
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
        stock.resize(1280, 760);
        stock.show();
        QApplication::processEvents();
        zol::vehicles::StockListLogic logic(ctx);
        stock.showList(logic.inStockQuery());
        failures += !save(stock, out, QStringLiteral("Tfrm_estoque_local"));
        {
            const QString file = QDir(out).filePath(QStringLiteral("Tfrm_ipva_rel_controle.pdf"));
            try {
                stock.exportIpvaControl(file);
                std::printf("ok   %s\n", file.toUtf8().constData());
            } catch (const std::exception &e) {
                std::printf("ERRO %s: %s\n", file.toUtf8().constData(), e.what());
                ++failures;
            }
        }
        const zol::vehicles::StockRow *first = stock.model()->rowCount() ? &stock.model()->rows().first() : nullptr;
        zol::vehicles::StockSelection selection;
        if (first) selection = {first->ficha, first->plate, false};
        zol::vehicles::Tfrm_ficha_auto sheet(ctx, selection);
        failures += !save(sheet, out, QStringLiteral("Tfrm_ficha_auto"));
        sheet.tabs()->setCurrentIndex(1);
        failures += !save(sheet, out, QStringLiteral("Tfrm_ficha_auto_compra"));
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
        const zol::vehicles::FichaContext context = sheet.fichaContext();
        {
            zol::vehicles::Tfrm_entrada_veiculo entry(ctx, context);
            failures += !save(entry, out, QStringLiteral("Tfrm_entrada_veiculo"));
            const QString pdf = QDir(out).filePath(QStringLiteral("Trel_ficha_compra.pdf"));
            try {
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
            const QString level = ctx.session.levelName;
            ctx.session.levelName = QStringLiteral("COLABORADOR");
            zol::vehicles::Tfrm_entrada_veiculo locked(ctx, context);
            failures += !save(locked, out, QStringLiteral("Tfrm_entrada_veiculo_bloqueada"));
            ctx.session.levelName = level;
        }
        zol::commission::Tfrm_funcionario employees(ctx);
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
        ipva.findChild<QComboBox *>(QStringLiteral("cbDescricao"))->setCurrentText(QStringLiteral("PRIMEIRA PARCELA"));
        ipva.findChild<QLineEdit *>(QStringLiteral("edtDataPagamento"))->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        ipva.findChild<QLineEdit *>(QStringLiteral("edtValorPago"))->setText(QStringLiteral("1.234,56"));
        failures += !save(ipva, out, QStringLiteral("Tfrm_ipva_lancamento"));
        zol::vehicles::Tfrm_translado transfers(ctx, sold.ficha);
        failures += !save(transfers, out, QStringLiteral("Tfrm_translado"));
        zol::vehicles::Tfrm_impostos_custo totals(ctx, sold);
        totals.calculate();
        failures += !save(totals, out, QStringLiteral("Tfrm_impostos_custo"));
        zol::vehicles::Tfrm_simulador_despesa simulator(ctx);
        const char *typed[][2] = {{"edtValorCompra", "30.000,00"}, {"edtDespesas", "1.250,00"}, {"edtValorVenda", "36.500,00"}};
        for (const auto &t : typed) simulator.findChild<QLineEdit *>(QLatin1String(t[0]))->setText(QLatin1String(t[1]));
        simulator.calculate();
        failures += !save(simulator, out, QStringLiteral("Tfrm_simulador_despesa"));

        zol::vehicles::StockListLogic logic(ctx);
        const QDate today = QDate::currentDate();
        const auto soldList = logic.soldQuery(today.addYears(-2), today);
        const std::pair<QString, std::optional<zol::vehicles::StockQuery>> lists[] = {
            {QStringLiteral("Trel_custos_veiculo_estoque"), logic.inStockQuery()}, {QStringLiteral("Trel_custos_veiculo_vendidos"), soldList}};
        for (const auto &[name, list] : lists) {
            const QString file = QDir(out).filePath(name + QStringLiteral(".pdf"));
            try {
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
    {
        zol::fiscal::Tfrm_visualiza_danfe danfe(ctx);
        failures += !save(danfe, out, QStringLiteral("Tfrm_visualiza_danfe"));
        zol::fiscal::Tfrm_nfe_email email(ctx);
        failures += !save(email, out, QStringLiteral("Tfrm_nfe_email"));
    }
    // the payables: the search over the demo's months, the parts bill with
    // its items and installments, the settlement of its first installment
    {
        namespace pay = zol::payables;
        pay::Tfrm_contas_pagar_pesquisa search(ctx);
        const QDate today = QDate::currentDate();
        search.findChild<QLineEdit *>(QStringLiteral("edtDoDia"))->setText(today.addDays(-60).toString(QStringLiteral("dd/MM/yyyy")));
        search.findChild<QLineEdit *>(QStringLiteral("edtAoDia"))->setText(today.addDays(60).toString(QStringLiteral("dd/MM/yyyy")));
        search.resize(1280, 700);
        search.show();
        QApplication::processEvents();
        search.search(pay::SearchMode::Period);
        failures += !save(search, out, QStringLiteral("Tfrm_contas_pagar_pesquisa"));
        int row = 0;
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
        const zol::Money total = *zol::parseMoneyText(bill.form().total);
        pay::Tfrm_contas_pagar_det items(ctx);
        items.setPayable(payable, total);
        failures += !save(items, out, QStringLiteral("Tfrm_contas_pagar_det"));
        pay::Tfrm_contas_pagar_pagamentos installments(ctx);
        installments.setPayable(payable, total);
        installments.loadRow(0);
        failures += !save(installments, out, QStringLiteral("Tfrm_contas_pagar_pagamentos"));
        pay::Tfrm_contas_pagar_baixa settle(ctx);
        settle.loadInstallment(installment);
        failures += !save(settle, out, QStringLiteral("Tfrm_contas_pagar_baixa"));
        pay::Tfrm_contas_pagar_busca_veiculo picker(ctx);
        picker.setByModel(true);
        picker.searchBox()->setText(QStringLiteral("C"));
        picker.search();
        failures += !save(picker, out, QStringLiteral("Tfrm_contas_pagar_busca_veiculo"));
    }
    // the cashiers of the demo's sold vehicle and of a purchase, each kind window, the trade-in and the notes
    {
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
        for (const char *kind : {"DINHEIRO", "CHEQUE", "TED", "FINANCIAMENTO", "OUTROS", "PROMISSORIA"}) {
            std::unique_ptr<QDialog> w(cashier.kindWindow(QString::fromLatin1(kind)));
            failures += !save(*w, out, w->objectName());
        }
        {
            std::unique_ptr<QDialog> w(cashier.kindWindow(QStringLiteral("AUTOMOVEL")));
            auto &tradeIn = static_cast<zol::settlement::Tfrm_receber_veiculo &>(*w);
            tradeIn.findChild<QLineEdit *>(QStringLiteral("edtPlaca"))->setText(QStringLiteral("VWX2468"));
            tradeIn.loadPlate();
            failures += !save(tradeIn, out, QStringLiteral("Tfrm_receber_veiculo"));
        }
        zol::settlement::Tfrm_pagar_compra purchase(ctx, fichaOf(QStringLiteral("ABC1234"), zol::settlement::Side::Purchase));
        failures += !save(purchase, out, QStringLiteral("Tfrm_pagar_compra"));
        zol::settlement::Trel_receber_promissoria_boleto notes(*ctx.store, ctx.session.companyCnpj, sale.ficha, clock.today());
        zol::reports::ReportPreview preview(notes);
        failures += !save(preview.dialog(), out, QStringLiteral("Trel_receber_promissoria_boleto"), QSize(900, 1000));
        cashier.reject();   // the balance is the stored one: nothing is written
    }
    // the receivables follow-up after a search of the current month, and one receipt in the editing window
    {
        const QDate today = clock.today();
        const QDate first(today.year(), today.month(), 1);
        zol::settlement::Tfrm_contas_receber_vendas followUp(ctx);
        followUp.startBox()->setText(first.toString(QStringLiteral("dd/MM/yyyy")));
        followUp.endBox()->setText(first.addMonths(1).addDays(-1).toString(QStringLiteral("dd/MM/yyyy")));
        followUp.search();
        followUp.selectRow(0);
        failures += !save(followUp, out, QStringLiteral("Tfrm_contas_receber_vendas"), QSize(1280, 600));
        if (!followUp.rows().isEmpty()) {
            zol::settlement::Tfrm_contas_receber_vendas_editar edit(ctx, followUp.rows().first());
            failures += !save(edit, out, QStringLiteral("Tfrm_contas_receber_vendas_editar"));
        }
    }
    // the alert list with both printouts, and the possessor register
    {
        zol::vehicles::Tfrm_alerta_recibo alerts(ctx);
        failures += !save(alerts, out, QStringLiteral("Tfrm_alerta_recibo"));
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
    // the balance implantation: a period's rows with their ICMS totals, then a row loaded
    {
        zol::fiscal::Tfrm_nota_fiscal_implantacao balance(ctx);
        const QDate today = QDate::currentDate();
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
        invoices.box(QStringLiteral("edtDe"))->setText(today.addMonths(-6).toString(QStringLiteral("dd/MM/yyyy")));
        invoices.box(QStringLiteral("edtAte"))->setText(today.addDays(1).toString(QStringLiteral("dd/MM/yyyy")));
        invoices.search();
        failures += !save(invoices, out, QStringLiteral("Tfrm_busca_nota_fiscal"), QSize(1280, 520));
    }
    if (!messages.shown.isEmpty()) std::printf("mensagens: %s\n", messages.shown.join(QStringLiteral(" | ")).toUtf8().constData());
    return failures == 0 ? 0 : 1;
}
