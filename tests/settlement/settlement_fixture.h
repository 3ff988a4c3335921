/*
 * Gives each settlement test a store database with one company, one buyer, one vehicle and one
 * sold ficha, plus a logged-in session for company 1. SetUp writes these rows through the
 * AppFixture f. context() builds a SettlementContext aimed at that ficha for either side. The
 * query helpers read single values back, each through its own committed transaction. Every
 * context's onBalance callback appends to balances, so a test can check which balance texts the
 * cashier reported and how many times.
 */
#pragma once
// The cashiers on real databases: the store's company, a buyer, a sold
// vehicle (JKL3456, ficha sold for 30.000,00 and bought for 20.000,00) and a
// session of the store's company 1 on 12/12/2026 at 10:00.

#include "data/generators.h"
#include "settlement/cashier.h"
#include "tests/app/app_fixture.h"

#include <gtest/gtest.h>

namespace zol::test {

class SettlementTest : public ::testing::Test {
protected:
    // The same document goes into the CLIENTE row, the ficha's buyer column and every context, so
    // the three always agree.
    static inline const QString kBuyer = QStringLiteral("52998224725");

    void SetUp() override
    {
        // The session is filled before any row is written, and the store Database is opened from
        // storeDb's settings before the inserts that use it.
        data::SessionContext &s = f.ctx.session;
        s.companyCnpj = AppFixture::kCnpj;
        s.companyId = 1;
        s.userName = QStringLiteral("ana");
        s.levelName = QStringLiteral("ADMINISTRADOR");
        f.ctx.store = std::make_unique<data::Database>(f.storeDb.settings());
        f.addCompanyRow();
        f.sql(*f.ctx.store, QStringLiteral("insert into CLIENTE (TCL_CPF_CNPJ, TCL_NOME, TCL_LOGRADOURO, TCL_NUMERO, TCL_COMPLEMENTO, "
                                           "TCL_BAIRRO, TCL_CIDADE, TCL_UF, TCL_CEP) values (:doc, 'MARIA DA SILVA', 'RUA DAS "
                                           "FLORES', '120', 'CASA 2', 'CENTRO', 'TAUBATÉ', 'SP', '12020000')"),
              {{QStringLiteral("doc"), kBuyer}});
        f.sql(*f.ctx.store, QStringLiteral("insert into AUTOMOVEL (TAT_PLACA, TAT_MARCA, TAT_MODELO, TAT_ANO_FABRICACAO, TAT_ANO_MODELO, "
                                           "TAT_COR, TAT_COMBUSTIVEL) values ('JKL3456', 'TOYOTA', 'COROLLA XEI 2.0', '2018', '2019', "
                                           "'PRETA', 'FLEX')"));
        // The ficha number is taken before the insert so the row gets the next free id; trade-in
        // tests compare new fichas against it.
        ficha = data::nextFichaNumber(*f.ctx.store);
        // The sale balance starts equal to the sale value (30000) and the purchase balance at 0,
        // so a 12.000,00 trade-in on the sale side leaves 18000.
        f.sql(*f.ctx.store, QStringLiteral("insert into FICHA_AUTOMOVEL (TFA_ID, TFA_COD_EMPRESA, TFA_PLACA, TFA_STATUS_FICHA, TFA_GRUPO, "
                                           "TFA_VLR_COMPRA, TFA_SALDO_COMPRA, TFA_VLR_VENDA, TFA_SALDO_VENDA, TFA_CPF_CHPJ_COMPRADOR) "
                                           "values (:id, 1, 'JKL3456', 'VENDIDO', 'VENDA', 20000, 0, 30000, 30000, :doc)"),
              {{QStringLiteral("id"), ficha}, {QStringLiteral("doc"), kBuyer}});
    }

    settlement::SettlementContext context(settlement::Side side)
    {
        settlement::SettlementContext c;
        c.side = side;
        c.ficha = ficha;
        c.plate = QStringLiteral("JKL3456");
        c.vehicle.make = QStringLiteral("TOYOTA");
        c.vehicle.model = QStringLiteral("COROLLA XEI 2.0");
        c.vehicle.yearMade = QStringLiteral("2018");
        c.vehicle.yearModel = QStringLiteral("2019");
        c.vehicle.colour = QStringLiteral("PRETA");
        c.vehicle.fuel = QStringLiteral("FLEX");
        c.buyerDocument = kBuyer;
        // Sale side: both value and caller balance are 30.000,00. Purchase side: value 20.000,00
        // and an empty caller balance.
        c.operationValue = side == settlement::Side::Sale ? QStringLiteral("30.000,00") : QStringLiteral("20.000,00");
        c.callerBalance = side == settlement::Side::Sale ? QStringLiteral("30.000,00") : QString();
        // The lambda captures this, so a context must not outlive its fixture.
        c.onBalance = [this](const QString &balance) { balances << balance; };
        return c;
    }

    // One column of one row, as text ("<nenhuma linha>" when there is none).
    QString value(const QString &sql, const QVariantMap &binds = {})
    {
        // A separate committed transaction per read means the helper sees whatever the cashier
        // committed, and holds nothing open between checks.
        data::Transaction t(*f.ctx.store);
        data::Query q(t, sql);
        for (auto it = binds.begin(); it != binds.end(); ++it) q.bind(it.key(), it.value());
        q.exec();
        const QString v = q.next() ? q.text(0) : QStringLiteral("<nenhuma linha>");
        t.commit();
        return v;
    }
    // The table name is concatenated into the SQL, so it must be a plain name taken from the
    // tests.
    qint64 count(const QString &table) { return value(QStringLiteral("select count(*) from ") + table).toLongLong(); }
    Money money(const QString &sql, const QVariantMap &binds = {})
    {
        data::Transaction t(*f.ctx.store);
        data::Query q(t, sql);
        for (auto it = binds.begin(); it != binds.end(); ++it) q.bind(it.key(), it.value());
        q.exec();
        // With no row the result is -1 units, which fails an equality check instead of throwing.
        const Money m = q.next() ? q.money(q.columnName(0)) : Money::fromUnits(-1);
        t.commit();
        return m;
    }
    Money saleBalance() { return money(QStringLiteral("select TFA_SALDO_VENDA from FICHA_AUTOMOVEL where TFA_ID = :id"), {{"id", ficha}}); }
    Money purchaseBalance()
    {
        return money(QStringLiteral("select TFA_SALDO_COMPRA from FICHA_AUTOMOVEL where TFA_ID = :id"), {{"id", ficha}});
    }
    // Tests compare reais(12000) with a row written from "12.000,00", so one unit here is one
    // real.
    static Money reais(qint64 units) { return Money::fromUnits(units); }

    AppFixture f;
    // Holds 0 until SetUp stores the number of the sold ficha.
    qint64 ficha = 0;
    QStringList balances;   // what the caller's "Saldo" was told
};

} // namespace zol::test
