/*
 * Seeds the store and registry with the demo's fiscal setup and invoices by driving the real
 * invoice rules rather than inserting invoice rows directly. demoInvoices builds an AppContext
 * over both databases, writes the CFOP rows and the ICMS_Inter table, then for each scenario reads
 * a vehicle with demoVehicle, fills an invoice with demoInvoice and hands it to InvoiceRules to
 * finalise, to save, or to finalise and then cancel through NfeEvents. DemoMessages sits in the
 * context while the rules run, so any message other than the finalising success becomes an
 * AdminError and stops the run.
 */
#include "tools/demo_invoices.h"

#include "fiscal/invoice_rules.h"
#include "fiscal/nfe_events.h"
#include "tools/admin.h"
#include "ui/app_context.h"

namespace zol::admin {

using data::ConnectionSettings;
using data::Database;
using data::DbError;
using data::Query;
using data::Transaction;

namespace {

// Messages of the rules while the demo is built: the finalising question is
// answered Yes, its success is expected, anything else stops the demo.
class DemoMessages : public ui::RecordingMessages {
public:
    // The message is recorded before the check, so it is kept even when it aborts the demo;
    // warnings, errors and any other notice from the rules all throw.
    void show(const QString &text, Icon icon, const QString &caption) override
    {
        RecordingMessages::show(text, icon, caption);
        if (text != QLatin1String("Nota Fiscal finalizada com sucesso !"))
            throw AdminError(QStringLiteral("Nota fiscal de demonstração recusada: %1").arg(text));
    }
    // Every question is answered Yes, so finalizeInvoice goes past its confirmation without a
    // user.
    bool confirm(const QString &, const QString &) override { return true; }
};

// One prepared insert is rebound for each of the eight natures, and the commit comes only after
// all of them.
void demoCfops(Database &store)
{
    struct Nature {
        int code;
        const char *nature;
        bool entry;
    } const natures[] = {
        {1102, "COMPRA PARA COMERCIALIZACAO", true},   {2102, "COMPRA COMERC OUTRO ESTADO", true},
        {1202, "DEVOLUCAO DE VENDA", true},            {2202, "DEVOLUCAO VENDA OUTRO ESTADO", true},
        {5102, "VENDA DE MERCADORIA", false},          {6102, "VENDA MERCADORIA OUTRO ESTADO", false},
        {5202, "DEVOLUCAO DE COMPRA", false},          {6202, "DEVOLUCAO COMPRA OUTRO ESTADO", false},
    };
    Transaction t(store);
    Query q(t, QStringLiteral("insert into CFOP (TNO_CFOP, TNO_NATUREZA_OP, TNO_DESTACA_ICMS, TNO_ENTRADA, TNO_ENTRA_BALANCO, "
                              "TNO_CST_PIS, TNO_CST_COFINS, TNO_ALIC_PIS, TNO_ALIC_COFINS, TNO_ALIC_IRPJ, TNO_ALIC_CONT_SOCIAL, "
                              "TNO_MESSAGE, TNO_CST_IBSCBS, TNO_CCLASSTRIB) values (:cfop, :natureza, 'S', :tipo, 'S', :cst, :cst, "
                              ":pis, :cofins, :irpj, :cs, :msg, '000', '000001')"),
            QStringLiteral("CFOP de demonstração"));
    // Entries get CST 98, zero rates and no message; exits get CST 01, PIS 0.65, COFINS 3.0, IRPJ
    // 1.2, social contribution 2.88 and the used-vehicle message, which demoInvoice copies into
    // the observation of exit invoices.
    for (const Nature &n : natures) {
        q.bind(QStringLiteral("cfop"), n.code)
            .bind(QStringLiteral("natureza"), QString::fromLatin1(n.nature))
            .bind(QStringLiteral("tipo"), QString::fromLatin1(n.entry ? "E" : "S"))
            .bind(QStringLiteral("cst"), QString::fromLatin1(n.entry ? "98" : "01"))
            .bind(QStringLiteral("pis"), n.entry ? 0.0 : 0.65)
            .bind(QStringLiteral("cofins"), n.entry ? 0.0 : 3.0)
            .bind(QStringLiteral("irpj"), n.entry ? 0.0 : 1.2)
            .bind(QStringLiteral("cs"), n.entry ? 0.0 : 2.88)
            .bind(QStringLiteral("msg"), n.entry ? QVariant() : QVariant(QStringLiteral("OPERACAO COM VEICULO USADO, BASE DE CALCULO REDUZIDA.")))
            .exec();
    }
    t.commit();
}

// From SP to every state (7 % to the North, North-East, Centre-West and
// Espírito Santo, 12 % to the South and South-East) and every state's own
// rate; base index 10.
void demoIcmsRates(Database &registry)
{
    struct State {
        const char *uf;
        double internal;
    } const states[] = {
        {"AC", 19}, {"AL", 19}, {"AM", 20}, {"AP", 18}, {"BA", 20.5}, {"CE", 20}, {"DF", 20}, {"ES", 17}, {"GO", 19},
        {"MA", 22}, {"MG", 18}, {"MS", 17}, {"MT", 17}, {"PA", 19},   {"PB", 20}, {"PE", 20.5}, {"PI", 21}, {"PR", 19.5},
        {"RJ", 22}, {"RN", 18}, {"RO", 19.5}, {"RR", 20}, {"RS", 17}, {"SC", 17}, {"SE", 19}, {"SP", 18}, {"TO", 20},
    };
    Transaction t(registry);
    Query n(t, QStringLiteral("select count(*) as N from ICMS_Inter"));
    n.exec();
    if (n.next() && n.integer(QStringLiteral("N")) > 0) return;   // a registry with its own table keeps it
    Query q(t, QStringLiteral("insert into ICMS_Inter (tii_origem, tii_destino, tii_alicota, tii_base_calculo) values "
                              "(:o, :d, :a, '10')"));
    for (const State &s : states) {
        const QString uf = QString::fromLatin1(s.uf);
        const bool south = QStringList{QStringLiteral("MG"), QStringLiteral("PR"), QStringLiteral("RJ"), QStringLiteral("RS"),
                                       QStringLiteral("SC")}
                               .contains(uf);
        // Each state except SP yields two rows: for RJ, SP to RJ at 12 and RJ to RJ at 22; for AC,
        // SP to AC at 7 and AC to AC at 19. SP yields only SP to SP at 18, so the 27 states give
        // 53 rows.
        if (uf != QLatin1String("SP"))
            q.bind(QStringLiteral("o"), QStringLiteral("SP")).bind(QStringLiteral("d"), uf).bind(QStringLiteral("a"), south ? 12.0 : 7.0).exec();
        q.bind(QStringLiteral("o"), uf).bind(QStringLiteral("d"), uf).bind(QStringLiteral("a"), s.internal).exec();
    }
    t.commit();
}

struct DemoVehicle {
    int ficha = 0;
    QString plate, seller, buyer;
    Money purchase, sale;
    QDate bought, sold;
    QString description, detail, ncm;
};

// Only the first ficha matching the plate is used, and a plate without one throws; text columns
// are trimmed.
DemoVehicle demoVehicle(Database &store, const QString &plate)
{
    Transaction t(store);
    Query q(t, QStringLiteral("select f.TFA_ID, f.TFA_CNPJ_CPF_VENDEDOR, f.TFA_CPF_CHPJ_COMPRADOR, f.TFA_VLR_COMPRA, "
                              "f.TFA_VLR_VENDA, f.TFA_DATA_COMPRA, f.TFA_DATA_VENDA, a.* from FICHA_AUTOMOVEL f "
                              "join AUTOMOVEL a on a.TAT_PLACA = f.TFA_PLACA where f.TFA_PLACA = :placa"));
    q.bind(QStringLiteral("placa"), plate).exec();
    if (!q.next()) throw AdminError(QStringLiteral("Veículo de demonstração %1 não encontrado.").arg(plate));
    DemoVehicle v;
    v.ficha = int(q.integer(QStringLiteral("TFA_ID")));
    v.plate = plate;
    v.seller = q.text(QStringLiteral("TFA_CNPJ_CPF_VENDEDOR")).trimmed();
    v.buyer = q.text(QStringLiteral("TFA_CPF_CHPJ_COMPRADOR")).trimmed();
    v.purchase = q.money(QStringLiteral("TFA_VLR_COMPRA"));
    v.sale = q.money(QStringLiteral("TFA_VLR_VENDA"));
    v.bought = q.date(QStringLiteral("TFA_DATA_COMPRA"));
    v.sold = q.date(QStringLiteral("TFA_DATA_VENDA"));
    auto col = [&](const char *c) { return q.text(QString::fromLatin1(c)).trimmed(); };
    v.description = col("TAT_MARCA") + u' ' + col("TAT_MODELO");
    v.detail = QStringLiteral("PLACA %1, ANO %2/%3, COR %4, COMBUSTIVEL %5, CHASSI %6, RENAVAM %7")
                   .arg(fiscal::hyphenatedPlate(plate), col("TAT_ANO_FABRICACAO"), col("TAT_ANO_MODELO"), col("TAT_COR"),
                        col("TAT_COMBUSTIVEL"), col("TAT_CHASSI"), col("TAT_RENAVAN"));
    v.ncm = col("TAT_NCM");
    t.commit();
    return v;
}

// An invoice of the store for a vehicle and a customer, filled in as the
// invoice window fills it.
fiscal::Invoice demoInvoice(ui::AppContext &ctx, fiscal::InvoiceRules &rules, const DemoVehicle &v, int cfop,
                            const QString &customer, Money value, const QDate &date)
{
    // Fields are filled in the order the rules need them: the CFOP is loaded before its entry flag
    // and message are read, the customer's state is set before interstateRates receives the
    // invoice, and the item value is set before computeTaxes runs.
    fiscal::Invoice inv = fiscal::newInvoice(date);
    inv.issuerCnpj = ctx.session.companyCnpj;
    inv.cfop = cfop;
    if (!rules.loadCfop(cfop)) throw AdminError(QStringLiteral("CFOP %1 não cadastrado.").arg(cfop));
    // Note type "0" marks an entry CFOP and "1" an exit.
    inv.noteType = rules.cfop()->isEntry() ? QStringLiteral("0") : QStringLiteral("1");
    inv.observation = rules.cfop()->isEntry() ? QString() : rules.cfop()->message;
    inv.taxSituation = QStringLiteral("020");
    inv.recipientIeIndicator = QStringLiteral("9");
    inv.emissionDate = inv.movementDate = date;
    inv.exitTime = QStringLiteral("10:30:00");
    {
        Transaction t(*ctx.store);
        Query c(t, QStringLiteral("select * from CLIENTE where TCL_CPF_CNPJ = :doc"));
        c.bind(QStringLiteral("doc"), customer).exec();
        if (!c.next()) throw AdminError(QStringLiteral("Cliente de demonstração %1 não encontrado.").arg(customer));
        auto col = [&](const char *name) { return c.text(QString::fromLatin1(name)).trimmed(); };
        inv.recipientDocument = customer;
        inv.recipientIe = col("TCL_RG_IE");
        // Name, street and district are cut to 60 characters and the city to 50; the state is
        // upper-cased before the rate lookup.
        inv.recipientName = col("TCL_NOME").left(60);
        inv.street = col("TCL_LOGRADOURO").left(60);
        inv.streetNumber = col("TCL_NUMERO");
        inv.district = col("TCL_BAIRRO").left(60);
        inv.postalCode = col("TCL_CEP");
        inv.city = col("TCL_CIDADE").left(50);
        inv.state = col("TCL_UF").toUpper();
        inv.cityCode = col("TCL_IBGE");
        inv.stateCode = col("TCL_COD_UF");
        t.commit();
    }
    // The origin is always SP; a missing rate pair throws, otherwise the rate found becomes
    // icmsRate.
    if (!rules.interstateRates(QStringLiteral("SP"), inv)) throw AdminError(QStringLiteral("Alíquotas de ICMS não encontradas."));
    inv.icmsRate = rules.interstateRate();
    inv.number = QString::number(rules.nextInvoiceNumber(inv.issuerCnpj));
    inv.plate = v.plate;
    inv.ficha = v.ficha;
    inv.productDescription = v.description;
    inv.productDetail = v.detail;
    inv.ncm = v.ncm;
    inv.unit = QStringLiteral("UN");
    inv.quantity = 1;
    inv.unitValue = inv.itemValue = value;
    // Anything but Done aborts this vehicle's invoice before it reaches finalising.
    if (rules.computeTaxes(inv) != fiscal::InvoiceRules::Computed::Done)
        throw AdminError(QStringLiteral("Cálculo da nota fiscal de demonstração de %1 recusado.").arg(v.plate));
    return inv;
}

} // namespace

void demoInvoices(const ConnectionSettings &registry, const ConnectionSettings &store, const QString &cnpj)
{
    try {
        // messages and clock are locals whose addresses the context keeps; declared before ctx and
        // rules, they are destroyed after them.
        DemoMessages messages;
        ui::SystemClock clock;
        ui::AppContext ctx;
        ctx.store = std::make_unique<Database>(store);
        ctx.registry = std::make_unique<Database>(registry);
        ctx.messages = &messages;
        ctx.clock = &clock;
        ctx.session.companyCnpj = cnpj;
        ctx.session.userName = QStringLiteral("ADMIN");
        // These rows must exist before InvoiceRules is used, since every demoInvoice call loads a
        // CFOP and looks up a rate.
        demoCfops(*ctx.store);
        demoIcmsRates(*ctx.registry);

        fiscal::InvoiceRules rules(ctx);
        // Takes the invoice by value, so the caller's object is not the one finalised; any result
        // but Done throws naming the plate.
        auto finalize = [&](fiscal::Invoice inv) {
            if (rules.finalizeInvoice(inv) != fiscal::InvoiceRules::Finalized::Done)
                throw AdminError(QStringLiteral("Nota fiscal de demonstração de %1 não finalizada.").arg(inv.plate));
        };
        // vehicles in stock came in with an entry invoice: their stays are open
        for (const char *plate : {"ABC1234", "DEF5678", "GHI9012"}) {
            const DemoVehicle v = demoVehicle(*ctx.store, QString::fromLatin1(plate));
            finalize(demoInvoice(ctx, rules, v, 1102, v.seller, v.purchase, v.bought));
        }
        // the sold one came in and went out
        const DemoVehicle sold = demoVehicle(*ctx.store, QStringLiteral("JKL3456"));
        // Entry 1102 from the seller at the purchase value and date, then exit 5102 to the buyer
        // at the sale value and date.
        finalize(demoInvoice(ctx, rules, sold, 1102, sold.seller, sold.purchase, sold.bought));
        finalize(demoInvoice(ctx, rules, sold, 5102, sold.buyer, sold.sale, sold.sold));
        // the reserved one has its exit calculated, not yet finalised
        const DemoVehicle reserved = demoVehicle(*ctx.store, QStringLiteral("GHI9012"));
        // Priced at purchase plus 15 %, e.g. 40000.00 becomes 46000.00, dated today and addressed
        // to the sold vehicle's buyer; saveInvoice stores it without finalising.
        fiscal::Invoice open = demoInvoice(ctx, rules, reserved, 5102, sold.buyer, reserved.purchase.multipliedBy(1.15).roundedToCents(),
                                           QDate::currentDate());
        if (!rules.saveInvoice(open)) throw AdminError(QStringLiteral("Nota fiscal de demonstração não gravada."));
        // a stock vehicle's exit cancelled before it was ever sent: the stay is
        // open again and the invoice's taxes left its ficha
        {
            const DemoVehicle stock = demoVehicle(*ctx.store, QStringLiteral("DEF5678"));
            fiscal::Invoice undone = demoInvoice(ctx, rules, stock, 5102, sold.buyer,
                                                 stock.purchase.multipliedBy(1.2).roundedToCents(), QDate::currentDate());
            // Finalised on undone itself rather than through finalize, which works on a copy, so
            // the object handed to cancel is the one that went through finalizeInvoice.
            if (rules.finalizeInvoice(undone) != fiscal::InvoiceRules::Finalized::Done)
                throw AdminError(QStringLiteral("Nota fiscal de demonstração de %1 não finalizada.").arg(undone.plate));
            // DemoMessages would throw on the cancellation's messages, so a RecordingMessages
            // stands in during cancel and its shown texts go into the error; DemoMessages is put
            // back afterwards.
            ui::RecordingMessages told;
            ctx.messages = &told;
            fiscal::NfeEvents events(ctx, {});
            fiscal::EventCall call;
            if (!events.cancel(undone, QStringLiteral("VENDA DESFEITA ANTES DA ENTREGA DO VEICULO"), call))
                throw AdminError(QStringLiteral("Nota fiscal de demonstração não cancelada: %1").arg(told.shown.join(u' ')));
            ctx.messages = &messages;
        }
    } catch (const DbError &e) {
        // Database errors from any step become AdminError; AdminErrors thrown by the helpers pass
        // through unchanged.
        throw AdminError(QStringLiteral("Não foi possível gravar as notas fiscais de demonstração: %1").arg(e.text()));
    }
}

} // namespace zol::admin
