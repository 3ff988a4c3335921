/*
 * Seeds the demo's financing data in the store and in the registry. The store gets three banks
 * with six return rates each, saved through BankRegister so its checks apply. The registry gets
 * bank rates, return indexes and thirteen months of ILA. One store transaction adds buyers in
 * other cities and puts them, with financing receipts, on sold fichas. Finally FinancingReturns
 * works out and saves one return. The context shares a fixed clock and recorded messages, and a
 * refused step throws AdminError.
 */
#include "tools/demo_financing.h"

#include "commission/financing.h"
#include "common/money_text.h"
#include "data/generators.h"
#include "payables/banks.h"
#include "tools/admin.h"
#include "ui/app_context.h"

namespace zol::admin {

using data::Query;
using data::Transaction;

void demoFinancingRows(const data::ConnectionSettings &storeSettings, const data::ConnectionSettings &registry)
{
    ui::RecordingMessages messages;
    ui::FixedClock clock(QDateTime::currentDateTime());
    ui::AppContext ctx;
    ctx.store = std::make_unique<data::Database>(storeSettings);
    ctx.registry = std::make_unique<data::Database>(registry);
    ctx.messages = &messages;
    ctx.clock = &clock;
    const QDate today = clock.today();
    // The register and the financing logic report a refusal as a message, so the error carries the
    // last one recorded under the step's name, as in "Demonstração (banco): …".
    auto refused = [&messages](const char *what) {
        return AdminError(QStringLiteral("Demonstração (%1): %2").arg(QString::fromUtf8(what), messages.last()));
    };

    // the store's banks: the rates of two the cashier demo made, and a third
    payables::BankRegister banks(ctx);
    // The tables are upgraded before the register is first read or saved.
    banks.upgradeTables();
    struct DemoBank {
        // Rates are text in the comma-decimal form the register window uses, such as "1,50".
        const char *id, *name, *cnpj, *plusAtSale, *plusAtEnd, *base, *deduction, *sellerShare, *ila;
        bool exists;
    } const demoBanks[] = {
        {"001", "BANCO DO BRASIL", "00000000000191", "1,00", "0,50", "10,00", "5,00", "20,00", "1,50", true},
        {"341", "ITAU", "60701190000104", "1,50", "1,00", "10,00", "4,00", "25,00", "1,25", true},
        {"707", "BANCO D'OESTE", "", "2,00", "0,00", "12,00", "3,50", "30,00", "1,75", false},
    };
    for (const DemoBank &d : demoBanks) {
        payables::Bank b;
        // For a bank the cashier demo already made, the stored row is loaded first, so fields not
        // set below keep their values. When no stored id matches, b stays a fresh Bank.
        if (d.exists) {
            for (const payables::Bank &stored : banks.banks())
                if (stored.id == QLatin1String(d.id)) b = stored;
        }
        b.id = QLatin1String(d.id);
        b.name = QString::fromUtf8(d.name);
        b.cnpj = QLatin1String(d.cnpj);
        b.city = QStringLiteral("SÃO PAULO");
        b.state = QStringLiteral("SP");
        b.contact = QStringLiteral("GERENTE PJ");
        b.phone1 = QStringLiteral("1130030000");
        b.target = QStringLiteral("250.000,00");
        b.plusAtSale = QLatin1String(d.plusAtSale);
        b.plusAtEnd = QLatin1String(d.plusAtEnd);
        b.calculationBase = QLatin1String(d.base);
        b.deduction = QLatin1String(d.deduction);
        b.sellerShare = QLatin1String(d.sellerShare);
        b.ila = QLatin1String(d.ila);
        // a bank without CNPJ is saved straight (the register asks for a valid one)
        if (b.cnpj.isEmpty()) {
            // The row gets only id, name and place. Then b takes a valid CNPJ and that same city,
            // so the save through the register below completes it.
            Transaction t(*ctx.store);
            Query q(t, QStringLiteral("insert into BANCO (TBC_ID, TBC_NOME, TBC_CIDADE, TBC_UF) values (:id, :nome, 'CHAPECÓ', 'SC')"));
            q.bind(QStringLiteral("id"), b.id).bind(QStringLiteral("nome"), b.name).exec();
            t.commit();
            b.cnpj = QStringLiteral("33000167000101");
            b.city = QStringLiteral("CHAPECÓ");
            b.state = QStringLiteral("SC");
        }
        if (!banks.save(b, b.id)) throw refused("banco");
        for (int code = 1; code <= 6; ++code) {
            payables::ReturnRate r;
            r.bank = b.id;
            r.code = QString::number(code);
            // The rate for code n is 50·n cents, plus 25 for bank 707. So code 3 is 150 cents, or
            // 175 for bank 707.
            r.rate = formatMoney(Money::fromCents(50 * code + (b.id == QLatin1String("707") ? 25 : 0)));
            if (!banks.saveReturnRate(r)) throw refused("taxa de retorno");
        }
    }

    // the registry's rates, shared by every store
    {
        Transaction t(*ctx.registry);
        // "insert ignore" skips rows that clash with an existing key, so repeated runs leave the
        // registry's rows as they are. These rates are fractions, such as 0.05, not the percent
        // text of the store register.
        Query b(t, QStringLiteral("insert ignore into Banco (tbc_banco, tbc_iss, tbc_imposto_renda, tbc_iptu_nf, tbc_plus, "
                                  "tbc_plus_desc) values (:nome, :iss, :ir, :tx, :plus, :pd)"));
        const struct {
            const char *name;
            double iss, ir, tx, plus, pd;
        } rates[] = {{"BANCO DO BRASIL", 0.05, 0.015, 0.10, 0.02, 0.10},
                     {"ITAU", 0.05, 0.015, 0.10, 0.025, 0.12},
                     {"BANCO D'OESTE", 0.04, 0.015, 0.08, 0.03, 0.10}};
        for (const auto &r : rates)
            b.bind(QStringLiteral("nome"), QString::fromUtf8(r.name))
                .bind(QStringLiteral("iss"), r.iss)
                .bind(QStringLiteral("ir"), r.ir)
                .bind(QStringLiteral("tx"), r.tx)
                .bind(QStringLiteral("plus"), r.plus)
                .bind(QStringLiteral("pd"), r.pd)
                .exec();
        Query ret(t, QStringLiteral("insert ignore into Banco_Retorno (Indice_Retorno, Valor_Retorno) values (:i, :v)"));
        // Return index i is worth 0.01·i, so index 4 is 0.04.
        for (int i = 1; i <= 6; ++i) ret.bind(QStringLiteral("i"), i).bind(QStringLiteral("v"), 0.01 * i).exec();
        Query ila(t, QStringLiteral("insert ignore into Banco_Ila (Ano_Ila, Mes_Ila, Alicota_Ila) values (:ano, :mes, :ila)"));
        // The loop covers thirteen months: the current one and twelve back. The rate repeats every
        // six months: back 0 gives 1.00, back 5 gives 1.25, and back 6 gives 1.00 again.
        for (int back = 0; back <= 12; ++back) {
            const QDate month = today.addMonths(-back);
            ila.bind(QStringLiteral("ano"), month.year())
                .bind(QStringLiteral("mes"), month.month())
                .bind(QStringLiteral("ila"), 1.0 + 0.05 * (back % 6))
                .exec();
        }
        t.commit();
    }

    // buyers in other cities
    struct Buyer {
        const char *doc, *name, *district, *city, *ibge;
    } const buyers[] = {
        {"47158236919", "PAULO HENRIQUE NUNES", "CENTRO", "JACAREÍ", "3524402"},
        {"58269347191", "FERNANDA LIMA", "INDEPENDÊNCIA", "TAUBATÉ", "3554102"},
        {"69370458166", "RICARDO ALVES", "CAMBUÍ", "CAMPINAS", "3509502"},
    };
    QList<qint64> sold;   // sold fichas other than the first demo vehicles
    QString financedPlate;
    {
        Transaction t(*ctx.store);
        Query c(t, QStringLiteral("insert into CLIENTE (TCL_CPF_CNPJ, TCL_JURIDICA, TCT_CLAS_CLI, TCL_TIPO_CAD, TCL_NOME, "
                                  "TCL_BAIRRO, TCL_CIDADE, TCL_UF, TCL_COD_UF, TCL_IBGE, TCL_DATA) values (:doc, 'FISICA', "
                                  "'CLIENTE A', 'CLIENTE', :nome, :bairro, :cidade, 'SP', '35', :ibge, :hoje)"));
        for (const Buyer &b : buyers)
            c.bind(QStringLiteral("doc"), QString::fromLatin1(b.doc))
                .bind(QStringLiteral("nome"), QString::fromUtf8(b.name))
                .bind(QStringLiteral("bairro"), QString::fromUtf8(b.district))
                .bind(QStringLiteral("cidade"), QString::fromUtf8(b.city))
                .bind(QStringLiteral("ibge"), QString::fromLatin1(b.ibge))
                .bind(QStringLiteral("hoje"), today)
                .exec();
        // Sold fichas other than the four first demo plates are taken in id order. The first three
        // get the buyers' documents, or fewer when fewer are sold.
        Query q(t, QStringLiteral("select TFA_ID from FICHA_AUTOMOVEL where TFA_STATUS_FICHA = 'VENDIDO' and TFA_PLACA not in "
                                  "('ABC1234', 'DEF5678', 'GHI9012', 'JKL3456') order by TFA_ID"));
        q.exec();
        while (q.next()) sold << q.integer(QStringLiteral("TFA_ID"));
        for (int i = 0; i < 3 && i < sold.size(); ++i) {
            Query u(t, QStringLiteral("update FICHA_AUTOMOVEL set TFA_CPF_CHPJ_COMPRADOR = :doc where TFA_ID = :id"));
            u.bind(QStringLiteral("doc"), QString::fromLatin1(buyers[i].doc)).bind(QStringLiteral("id"), sold[i]).exec();
        }
        // financing receipts on two of them (the sold demo vehicle has its own)
        for (int i = 0; i < 2 && i < sold.size(); ++i) {
            // The insert selects from FICHA_AUTOMOVEL, so the receipt takes the ficha's id and
            // plate, and nothing is inserted when the ficha is missing. The receipt id comes from
            // the generator.
            Query r(t, QStringLiteral("insert into FORMA_RECEBIMENTO (TFR_ID, TFR_N_FICHA, TFR_PLACA, TFR_TIPO_REBTO, "
                                      "TFR_DET_TIPO_REBTO, TFR_DESCRICAO_REBTO, TFR_VLR_RECTO, TFR_QTDE_PARCELA_REBTO, "
                                      "TFR_VLR_PARCELA_REBTO, TFR_DATA) select :id, TFA_ID, TFA_PLACA, 'FINANCIAMENTO', :banco, "
                                      ":descricao, :valor, 48, :parcela, :data from FICHA_AUTOMOVEL where TFA_ID = :ficha"));
            const QString bank = i == 0 ? QStringLiteral("BANCO D'OESTE") : QStringLiteral("BANCO DO BRASIL");
            // Receipt 0 is 32000 in 48 instalments of 980 with bank 707's name, dated two days
            // ago. Receipt 1 is 27500 in 48 of 845, dated four days ago.
            const Money amount = Money::fromUnits(i == 0 ? 32000 : 27500);
            r.bind(QStringLiteral("id"), data::nextGeneratorValue(t, QStringLiteral("FORMA_RECEBIMENTO_TFR_ID_GEN")))
                .bind(QStringLiteral("banco"), bank)
                .bind(QStringLiteral("descricao"), QStringLiteral("FINANCIAMENTO - Banco %1 em 48 parcelas").arg(bank))
                .bind(QStringLiteral("valor"), amount)
                .bind(QStringLiteral("parcela"), Money::fromUnits(i == 0 ? 980 : 845))
                .bind(QStringLiteral("data"), today.addDays(-2 * (i + 1)))
                .bind(QStringLiteral("ficha"), sold[i])
                .exec();
            // the sale's balance is what the receipt leaves, as the cashier writes it
            Query b(t, QStringLiteral("update FICHA_AUTOMOVEL set TFA_SALDO_VENDA = abs(TFA_VLR_VENDA - (select sum(TFR_VLR_RECTO) "
                                      "from FORMA_RECEBIMENTO where TFR_N_FICHA = TFA_ID)) where TFA_ID = :ficha"));
            // The balance is the absolute difference between the sale value and all the ficha's
            // receipts. A 35000 sale with a 32000 receipt leaves 3000.
            b.bind(QStringLiteral("ficha"), sold[i]).exec();
        }
        Query jkl(t, QStringLiteral("select TFA_ID from FICHA_AUTOMOVEL where TFA_PLACA = 'JKL3456'"));
        jkl.exec();
        // The JKL3456 ficha, when found, goes to the front so the return below is saved on it.
        // Otherwise sold.first() is the first of the other sold fichas.
        if (jkl.next()) sold.prepend(jkl.integer(QStringLiteral("TFA_ID")));
        t.commit();
    }

    // the sold demo vehicle's return worked out and saved, as the entry window does
    if (!sold.isEmpty()) {
        // The return table is upgraded before the save, and all of this runs only when some sold
        // ficha was found.
        commission::FinancingReturns financing(ctx);
        financing.upgradeTable();
        // The entry holds text in the entry window's formats: dates as dd/MM/yyyy, amounts with
        // dot thousands and comma decimals.
        commission::FinancingEntry e;
        e.bank = QStringLiteral("ITAU");
        e.date = today.addDays(-3).toString(QStringLiteral("dd/MM/yyyy"));
        e.financed = QStringLiteral("40.000,00");
        e.installments = QStringLiteral("36");
        e.installmentValue = QStringLiteral("1.520,00");
        e.firstDue = today.addDays(27).toString(QStringLiteral("dd/MM/yyyy"));
        e.bankTable = QStringLiteral("TABELA 1,49");
        e.returnIndex = QStringLiteral("4");
        e.plus = QStringLiteral("2,50");
        // lookupIla runs on the filled entry just before save, so whatever it sets is saved with
        // the return.
        financing.lookupIla(e);
        if (!financing.save(sold.first(), e, false)) throw refused("retorno do financiamento");
    }
}

} // namespace zol::admin
