/*
 * Provides the base fixture for the payables tests. The AppFixture member is built first, then
 * PayablesLogic is constructed on its context. SetUp fills in a logged-in session for
 * AppFixture::kCnpj and only then opens the store database. Payables and installments are written
 * to the registry with direct SQL rather than through the logic under test, each in its own
 * committed transaction, so the returned id is visible to later queries. Fichas and their vehicles
 * go to the store database, and the read helpers open their own transactions, so they see every
 * row written before them.
 */
#pragma once
// The payables on real databases: the application context of AppFixture
// with the store database open and a session of the test store, plus
// helpers that write payables, installments and fichas directly.

#include "common/money.h"
#include "payables/payables.h"
#include "tests/app/app_fixture.h"

#include <gtest/gtest.h>

namespace zol::test {

class PayablesTest : public ::testing::Test {
protected:
    // CNPJ of a second store, used to write rows that searches for the session's store must not
    // return.
    static inline const QString kOtherCnpj = QStringLiteral("99888777000166");

    // Declared before logic on purpose: members are constructed in declaration order, so f.ctx
    // exists when logic is built from it.
    AppFixture f;
    payables::PayablesLogic logic{f.ctx};

    void SetUp() override
    {
        // The session is an administrator of AppFixture::kCnpj with login already accepted, so the
        // code under test sees a logged-in user of that store.
        data::SessionContext &s = f.ctx.session;
        s.companyCnpj = AppFixture::kCnpj;
        s.companyName = QStringLiteral("LOJA TESTE");
        s.userName = QStringLiteral("ana");
        s.levelName = QStringLiteral("ADMINISTRADOR");
        s.loginOk = true;
        // The store handle is created here, per test, so addFicha and any query on f.ctx.store
        // must run after SetUp.
        f.ctx.store = std::make_unique<data::Database>(f.storeDb.settings());
    }

    // A form that passes every check.
    static payables::PayableForm completeForm()
    {
        payables::PayableForm p;
        p.account = QStringLiteral("DESPESAS GERAIS");
        p.category = QStringLiteral("OFICINA");
        p.creditor = QStringLiteral("AUTO PEÇAS D'ÁVILA");
        p.issueDate = QStringLiteral("15/01/2025");
        // Amounts and dates are typed as the windows show them, with a comma decimal and
        // dd/MM/yyyy.
        p.total = QStringLiteral("100,00");
        p.title = QStringLiteral("BOLETO");
        return p;
    }

    // A payable written straight into the registry (any store).
    qint64 addPayable(const QString &cnpj, const QString &creditor, const QDate &issued, const QVariant &ficha = {},
                      const QString &account = QStringLiteral("DESPESAS GERAIS"))
    {
        data::Transaction t(*f.ctx.registry);
        // Category OFICINA, value 300, title NOTA and a paid total of 0 are fixed, so tests vary
        // only the store, creditor, issue date, ficha and account.
        data::Query q(t, QStringLiteral("insert into Contas_Pagar (cpg_cod_empr, cpg_conta_despesa, cpg_cod_ficha, cpg_categoria, "
                                        "cpg_credor, cpg_data_despesa, cpg_valor_despesa, cpg_titulo, cpg_tt_pago) values (:c, "
                                        ":a, :f, 'OFICINA', :cr, :d, 300, 'NOTA', 0)"));
        q.bind(QStringLiteral("c"), cnpj)
            .bind(QStringLiteral("a"), account)
            .bind(QStringLiteral("f"), ficha)
            .bind(QStringLiteral("cr"), creditor)
            .bind(QStringLiteral("d"), issued)
            .exec();
        // The id is read before commit because it belongs to this transaction's insert.
        const qint64 id = t.lastInsertId();
        t.commit();
        return id;
    }

    // Writes one installment of a payable under cnpj. The amount uses a dot decimal, such as
    // "1500.00", and must parse, because the parse result is dereferenced directly. When paid is
    // given, the payment date is set to the due date. When bank is given, the payment type becomes
    // CHEQUE. For example, amount "1500.00", paid "1500.00", bank "341", agency "0001", document
    // 1001 is a cheque settled on its due date, while passing only the amount leaves the
    // installment open.
    qint64 addInstallment(qint64 payable, const QString &cnpj, const QDate &due, const QString &amount,
                          const QVariant &paid = {}, const QString &bank = {}, const QString &agency = {},
                          const QVariant &document = {})
    {
        data::Transaction t(*f.ctx.registry);
        data::Query q(t, QStringLiteral("insert into Contas_Pagar_Pgto (cpp_cod_cpgto, cpp_cnpj_empresa, cpp_data_vencimento, "
                                        "cpp_valor, cpp_data_pgto, cpp_valor_pago, cpp_tipo_pgto, cpp_banco, cpp_agencia, "
                                        "cpp_num_documento) values (:p, :c, :d, :v, :dp, :vp, :t, :b, :a, :n)"));
        q.bind(QStringLiteral("p"), payable)
            .bind(QStringLiteral("c"), cnpj)
            .bind(QStringLiteral("d"), due)
            .bind(QStringLiteral("v"), QVariant::fromValue(*Money::fromDecimalString(amount)))
            .bind(QStringLiteral("dp"), paid.isNull() ? QVariant() : QVariant(due))
            .bind(QStringLiteral("vp"), paid)
            .bind(QStringLiteral("t"), bank.isEmpty() ? QString() : QStringLiteral("CHEQUE"))
            .bind(QStringLiteral("b"), bank)
            .bind(QStringLiteral("a"), agency)
            .bind(QStringLiteral("n"), document)
            .exec();
        const qint64 id = t.lastInsertId();
        t.commit();
        return id;
    }

    // A ficha with its vehicle in the store database.
    void addFicha(int ficha, const QString &plate, const QString &model, const QString &status)
    {
        // The vehicle row is written first because it holds the plate that the ficha row names.
        // Make, years, colour and fuel are fixed.
        f.sql(*f.ctx.store, QStringLiteral("insert into AUTOMOVEL (TAT_PLACA, TAT_MARCA, TAT_MODELO, TAT_ANO_FABRICACAO, "
                                           "TAT_ANO_MODELO, TAT_COR, TAT_COMBUSTIVEL) values (:p, 'FIAT', :m, '2020', '2021', "
                                           "'PRATA', 'FLEX')"),
              {{QStringLiteral("p"), plate}, {QStringLiteral("m"), model}});
        // The ficha's expense total starts at 0.
        f.sql(*f.ctx.store, QStringLiteral("insert into FICHA_AUTOMOVEL (TFA_ID, TFA_PLACA, TFA_STATUS_FICHA, TFA_TT_DESPESA) "
                                           "values (:id, :p, :s, 0)"),
              {{QStringLiteral("id"), ficha}, {QStringLiteral("p"), plate}, {QStringLiteral("s"), status}});
    }

    // One value of one row, as text (empty when there is no row).
    QString value(data::Database &db, const QString &sql, const QVariantMap &binds = {})
    {
        data::Transaction t(db);
        data::Query q(t, sql);
        // Each map key is bound by name, so the keys must match the :placeholders in sql.
        for (auto it = binds.begin(); it != binds.end(); ++it) q.bind(it.key(), it.value());
        q.exec();
        // Only the first column of the first row is read, and any further rows are ignored.
        const QString out = q.next() ? q.text(0) : QString();
        t.commit();
        return out;
    }

    // Goes through value, so a missing row or non-numeric text gives 0 from QString::toInt.
    int count(data::Database &db, const QString &sql, const QVariantMap &binds = {})
    {
        return value(db, sql, binds).toInt();
    }

    // The due dates and amounts of a payable's installments: "10/02/2025 33.33".
    QStringList installmentLines(qint64 payable)
    {
        QStringList out;
        data::Transaction t(*f.ctx.registry);
        // Ordering by due date makes the list independent of insert order, so it can be compared
        // line by line.
        data::Query q(t, QStringLiteral("select cpp_data_vencimento, cpp_valor from Contas_Pagar_Pgto where cpp_cod_cpgto = :p "
                                        "order by cpp_data_vencimento"));
        q.bind(QStringLiteral("p"), payable).exec();
        while (q.next())
            out << q.date(QStringLiteral("cpp_data_vencimento")).toString(QStringLiteral("dd/MM/yyyy")) + u' ' +
                       q.money(QStringLiteral("cpp_valor")).toDecimalString(2);
        t.commit();
        return out;
    }
};

} // namespace zol::test
