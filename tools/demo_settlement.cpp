/*
 * Records the demo's receipts and payments by driving the same Cashier, KindForms and TradeInLogic
 * objects the cashier windows use. These run over an AppContext built here with a recording
 * message sink and the system clock. The code first inserts five financing banks, then settles
 * ficha JKL3456 as a sale and fichas ABC1234 and DEF5678 as purchases. Each form takes its fields
 * as text, as they would be typed. A form that returns no entry, or an insert that fails, stops
 * the run with an AdminError quoting the last recorded message.
 */
#include "tools/demo_settlement.h"

#include "common/money_text.h"
#include "settlement/kinds.h"
#include "settlement/trade_in.h"
#include "tools/admin.h"
#include "ui/app_context.h"

namespace zol::admin {

using data::Query;
using data::Transaction;
using namespace zol::settlement;

namespace {

// Gives dates in the same dd/MM/yyyy text the forms receive in their date fields.
QString dateText(const QDate &d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

// The ficha of a plate with its values, as the deal sheet and the sale window give them.
SettlementContext fichaOf(ui::AppContext &ctx, const QString &plate, Side side)
{
    SettlementContext sc;
    sc.side = side;
    Transaction t(*ctx.store);
    // When a plate has several fichas, the one with the lowest TFA_ID is used. A plate with none
    // raises AdminError.
    Query q(t, QStringLiteral("select TFA_ID, TFA_PLACA, TFA_VLR_COMPRA, TFA_VLR_VENDA, TFA_SALDO_COMPRA, TFA_SALDO_VENDA, "
                              "TFA_CPF_CHPJ_COMPRADOR, TAT_MARCA, TAT_MODELO, TAT_ANO_FABRICACAO, TAT_ANO_MODELO, TAT_COR, "
                              "TAT_COMBUSTIVEL from FICHA_AUTOMOVEL join AUTOMOVEL on TAT_PLACA = TFA_PLACA where TFA_PLACA = :p "
                              "order by TFA_ID"));
    q.bind(QStringLiteral("p"), plate).exec();
    if (!q.next()) throw AdminError(QStringLiteral("Ficha de demonstração %1 não encontrada.").arg(plate));
    sc.ficha = q.integer(QStringLiteral("TFA_ID"));
    sc.plate = plate;
    sc.vehicle.make = q.text(QStringLiteral("TAT_MARCA"));
    sc.vehicle.model = q.text(QStringLiteral("TAT_MODELO"));
    sc.vehicle.yearMade = q.text(QStringLiteral("TAT_ANO_FABRICACAO")).trimmed();
    sc.vehicle.yearModel = q.text(QStringLiteral("TAT_ANO_MODELO")).trimmed();
    sc.vehicle.colour = q.text(QStringLiteral("TAT_COR"));
    sc.vehicle.fuel = q.text(QStringLiteral("TAT_COMBUSTIVEL"));
    sc.buyerDocument = q.text(QStringLiteral("TFA_CPF_CHPJ_COMPRADOR")).trimmed();
    // The side picks which pair of columns fills the context: sale value and sale balance for a
    // sale, purchase value and purchase balance otherwise. Both are kept as formatted money text.
    const bool sale = side == Side::Sale;
    sc.operationValue = formatMoney(q.money(QString::fromLatin1(sale ? "TFA_VLR_VENDA" : "TFA_VLR_COMPRA")));
    sc.callerBalance = formatMoney(q.money(QString::fromLatin1(sale ? "TFA_SALDO_VENDA" : "TFA_SALDO_COMPRA")));
    t.commit();
    return sc;
}

} // namespace

void demoSettlementRows(const data::ConnectionSettings &storeSettings, const QString &cnpj)
{
    // Messages shown by the logic are recorded instead of displayed, which lets refused quote the
    // reason a step was turned down.
    ui::RecordingMessages messages;
    ui::SystemClock clock;
    ui::AppContext ctx;
    ctx.store = std::make_unique<data::Database>(storeSettings);
    ctx.messages = &messages;
    ctx.clock = &clock;
    ctx.session.companyId = 1;
    ctx.session.companyCnpj = cnpj;
    const QDate today = clock.today();
    // refused builds the error but does not throw it. It reads messages.last() when called, so it
    // must be called right after the refused step.
    auto refused = [&messages](const char *what) {
        return AdminError(QStringLiteral("Demonstração (%1): %2").arg(QString::fromUtf8(what), messages.last()));
    };

    // the financing banks the store works with
    {
        Transaction t(*ctx.store);
        Query q(t, QStringLiteral("insert into BANCO (TBC_ID, TBC_NOME, TBC_CIDADE, TBC_UF) values (:id, :nome, 'SÃO PAULO', 'SP')"));
        // Bank ids are inserted as text codes. The financing and the cheque below name entries of
        // this table.
        const std::pair<const char *, const char *> banks[] = {
            {"001", "BANCO DO BRASIL"}, {"033", "SANTANDER"}, {"104", "CAIXA"}, {"237", "BRADESCO"}, {"341", "ITAU"}};
        for (const auto &[id, name] : banks)
            q.bind(QStringLiteral("id"), QString::fromLatin1(id)).bind(QStringLiteral("nome"), QString::fromLatin1(name)).exec();
        t.commit();
    }

    // the sold vehicle: cash, financing, a trade-in, a cheque, three promissory notes, two slips due soon
    SettlementContext sale = fichaOf(ctx, QStringLiteral("JKL3456"), Side::Sale);
    Cashier cashier(ctx, sale);
    const KindForms forms(messages, Side::Sale);
    // The buyer's name stays empty when the ficha's buyer document matches no customer. The
    // financing and the cheque then carry an empty name.
    QString buyer;
    {
        Transaction t(*ctx.store);
        Query q(t, QStringLiteral("select TCL_NOME from CLIENTE where TCL_CPF_CNPJ = :d"));
        q.bind(QStringLiteral("d"), sale.buyerDocument).exec();
        if (q.next()) buyer = q.text(QStringLiteral("TCL_NOME"));
        t.commit();
    }
    // write throws when the form returns no entry or the cashier refuses to insert it, naming the
    // step in the message.
    auto write = [&](const std::optional<Entry> &e, const char *what) {
        if (!e || !cashier.insert(*e)) throw refused(what);
    };
    // Amounts are Brazilian money text; for example, 10.000,00 is ten thousand.
    write(forms.cash({QStringLiteral("10.000,00")}), "dinheiro");
    write(forms.financing({QStringLiteral("ITAU"), QStringLiteral("36"), QStringLiteral("1.520,00"), QStringLiteral("30 DIAS"), buyer,
                           sale.buyerDocument, dateText(today.addDays(-3)), QStringLiteral("40.000,00")}),
          "financiamento");
    // The trade-in is a whole vehicle record plus km and value. It is saved through TradeInLogic
    // on the same cashier rather than through write.
    TradeInForm tradeIn;
    vehicles::VehicleRecord &v = tradeIn.vehicle;
    v.plate = QStringLiteral("VWX2468");
    v.make = QStringLiteral("FIAT");
    v.model = QStringLiteral("PALIO FIRE 1.0");
    v.fipeModel = QStringLiteral("PALIO FIRE 1.0");
    v.yearMade = QStringLiteral("2014");
    v.yearModel = QStringLiteral("2015");
    v.colour = QStringLiteral("BRANCA");
    v.fuel = QStringLiteral("FLEX");
    v.gearbox = QStringLiteral("MANUAL");
    v.chassis = QStringLiteral("9BD17164G52468024");
    v.renavam = QStringLiteral("00987654321");
    v.ncm = QStringLiteral("87032100");
    v.accessoryNote = QStringLiteral("TRAVAS E VIDROS ELÉTRICOS");
    tradeIn.km = QStringLiteral("98000");
    tradeIn.value = QStringLiteral("25.000,00");
    if (!TradeInLogic(cashier).save(tradeIn)) throw refused("veículo na troca");
    write(forms.cheque({buyer, QStringLiteral("237"), QStringLiteral("0456"), QStringLiteral("12345-6"), QStringLiteral("000101"),
                        dateText(today.addDays(15)), QStringLiteral("5.000,00")},
                       false),
          "cheque");
    // The installment forms take kind, amount, count and first due date. The promissory notes
    // start 30 days ahead and the slips 5 days ahead.
    const auto notes = forms.installments(
        {QStringLiteral("PROMISSORIA"), QStringLiteral("9.000,00"), QStringLiteral("3"), dateText(today.addDays(30))});
    if (!notes || !cashier.insert(*notes)) throw refused("promissórias");
    const auto slips =
        forms.installments({QStringLiteral("BOLETO"), QStringLiteral("4.000,00"), QStringLiteral("2"), dateText(today.addDays(5))});
    if (!slips || !cashier.insert(*slips)) throw refused("boletos");

    // two purchases paid by transfer and cash
    const KindForms pay(messages, Side::Purchase);
    const struct {
        const char *plate, *ted, *cash;
    } purchases[] = {{"ABC1234", "30.000,00", "2.000,00"}, {"DEF5678", "40.000,00", "5.000,00"}};
    for (const auto &p : purchases) {
        // Each purchase gets its own context and Cashier on the purchase side, with a transfer
        // dated 20 days ago.
        SettlementContext purchase = fichaOf(ctx, QString::fromLatin1(p.plate), Side::Purchase);
        Cashier payments(ctx, purchase);
        const auto ted = pay.transfer({QStringLiteral("TED"), QStringLiteral("JOÃO DA SILVA"), QStringLiteral("341"),
                                       QStringLiteral("1234"), QStringLiteral("56789-0"), QStringLiteral("778899"),
                                       dateText(today.addDays(-20)), QString::fromLatin1(p.ted)});
        const auto cash = pay.cash({QString::fromLatin1(p.cash)});
        // Both entries are built before any insert, and the condition short-circuits. When the TED
        // insert succeeds and the cash one fails, the TED stays inserted when the error is thrown.
        if (!ted || !payments.insert(*ted) || !cash || !payments.insert(*cash)) throw refused("pagamento da compra");
    }
}

} // namespace zol::admin
