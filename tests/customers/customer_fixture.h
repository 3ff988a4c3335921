/*
 * Sets up the customer tests on two temporary databases: the store one it inherits as storeDb and
 * a reference one of its own, whose schema is applied here, both opened into ctx before any test
 * body runs. The store's CIDADE gets two rows for São José dos Campos, the city itself and its
 * district Eugênio de Melo, both with state code 35 and IBGE code 3549904, which completePage()
 * and the postal-code tests match against. Helpers insert customers, replace CLIENTE with an older
 * and narrower layout, and count rows. makeOldCustomerTable() has to run before the logic first
 * touches the table for the upgrade tests to see the old layout.
 */
#pragma once
// The application context of the customer tests: a fresh store database
// with a few cities in its CIDADE, a reference database with its Cidade, a
// fresh registry, recorded messages and the fixed clock (12/12/2026).

#include "customers/customer_register.h"
#include "data/schema.h"
#include "tests/app/app_fixture.h"

namespace zol::test {

struct CustomerFixture : AppFixture {
    // Built before the constructor body runs, so its settings are ready when ctx.reference is
    // opened from them.
    TempFirebirdDb referenceDb{1, QStringLiteral("WIN1252")};

    // a page that passes every check
    static customers::Customer completePage()
    {
        // Every value is one a check accepts: an 11-digit CPF that passes the digit check, an
        // 8-digit CEP without hyphen, and city, state, state code and IBGE code equal to the first
        // CIDADE row added below.
        customers::Customer c;
        c.personType = customers::kFisica;
        c.cpf = QStringLiteral("52998224725");
        c.rg = QStringLiteral("123456789");
        c.name = QStringLiteral("JOSÉ DA SILVA");
        c.cep = QStringLiteral("12230000");
        c.street = QStringLiteral("RUA DAS ACÁCIAS");
        c.number = QStringLiteral("120");
        c.district = QStringLiteral("JARDIM SATÉLITE");
        c.city = QStringLiteral("SÃO JOSÉ DOS CAMPOS");
        c.state = QStringLiteral("SP");
        c.stateCode = QStringLiteral("35");
        c.ibge = QStringLiteral("3549904");
        c.origin = QStringLiteral("INTERNET");
        return c;
    }

    CustomerFixture()
    {
        ctx.store = std::make_unique<data::Database>(storeDb.settings());
        ctx.reference = std::make_unique<data::Database>(referenceDb.settings());
        // Only the reference database gets a schema here; the inserts below into the store's
        // CIDADE need that table to exist there already.
        data::applySchema(*ctx.reference, data::SchemaKind::Reference);
        addCity(*ctx.store, QStringLiteral("CIDADE"), QStringLiteral("SÃO JOSÉ DOS CAMPOS"), QStringLiteral("SÃO JOSÉ DOS CAMPOS"),
                QStringLiteral("SP"), QStringLiteral("35"), QStringLiteral("3549904"));
        addCity(*ctx.store, QStringLiteral("CIDADE"), QStringLiteral("SÃO JOSÉ DOS CAMPOS"), QStringLiteral("EUGÊNIO DE MELO"),
                QStringLiteral("SP"), QStringLiteral("35"), QStringLiteral("3549904"));
    }

    // The table name goes in with arg because a bound parameter can stand only for a value; every
    // value is bound by name, and the CEP defaults to empty.
    void addCity(data::Database &db, const QString &table, const QString &city, const QString &district, const QString &state,
                 const QString &stateCode, const QString &ibge, const QString &cep = {})
    {
        // the table name comes from the test itself
        sql(db,
            QStringLiteral("insert into %1 (TCD_CIDADE, TCD_DISTRITO, TCD_UF, TCD_CEP, TCD_COD_UF, TCD_IBGE) values (:c, :d, :u, "
                           ":cep, :cuf, :ibge)")
                .arg(table),
            {{QStringLiteral("c"), city},
             {QStringLiteral("d"), district},
             {QStringLiteral("u"), state},
             {QStringLiteral("cep"), cep},
             {QStringLiteral("cuf"), stateCode},
             {QStringLiteral("ibge"), ibge}});
    }

    // a stored customer with the columns a list needs
    void addCustomer(const QString &document, const QString &name, const QDate &birth = {}, const QString &phone = {},
                     const QString &personType = customers::kFisica)
    {
        // Fills only the five columns a list reads; a default, invalid birth date is bound as a
        // null QVariant, so the column stays null rather than holding a bad date.
        sql(*ctx.store,
            QStringLiteral("insert into CLIENTE (TCL_CPF_CNPJ, TCL_NOME, TCL_DATA_NASC, TCL_FONE1, TCL_JURIDICA) values (:d, :n, "
                           ":b, :f, :j)"),
            {{QStringLiteral("d"), document},
             {QStringLiteral("n"), name},
             {QStringLiteral("b"), birth.isValid() ? QVariant(birth) : QVariant()},
             {QStringLiteral("f"), phone},
             {QStringLiteral("j"), personType}});
    }

    // CLIENTE as the oldest stores have it: short phones, none of the later
    // column groups, one customer
    void makeOldCustomerTable()
    {
        sql(*ctx.store, QStringLiteral("drop table CLIENTE"));
        // Phones here are VARCHAR(11), narrower than the 20 the upgrade gives them, and TCL_NUMERO
        // is a SMALLINT.
        sql(*ctx.store,
            QStringLiteral("create table CLIENTE (TCL_CPF_CNPJ VARCHAR(14) NOT NULL PRIMARY KEY, TCL_RG_IE VARCHAR(12), "
                           "TCL_JURIDICA VARCHAR(10), TCT_CLAS_CLI VARCHAR(20), TCL_NOME VARCHAR(100), TCL_DATA_NASC DATE, "
                           "TCL_CEP VARCHAR(8), TCL_LOGRADOURO VARCHAR(100), TCL_NUMERO SMALLINT, TCL_COMPLEMENTO VARCHAR(100), "
                           "TCL_BAIRRO VARCHAR(100), TCL_CIDADE VARCHAR(100), TCL_UF VARCHAR(2), TCL_COD_UF VARCHAR(2), "
                           "TCL_IBGE VARCHAR(7), TCL_FONE1 VARCHAR(11), TCL_FONE2 VARCHAR(11), TCL_FONE3 VARCHAR(11), "
                           "TCL_RADIO VARCHAR(11), TCL_CONTATO VARCHAR(50), TCL_EMAIL VARCHAR(50), TCL_ORIGEM VARCHAR(20), "
                           "TCL_OBSERVACAO VARCHAR(1000), TCL_DATA DATE)"));
        // The phone is stored unformatted, and the upgrade test later reads it back unchanged.
        sql(*ctx.store, QStringLiteral("insert into CLIENTE (TCL_CPF_CNPJ, TCL_NOME, TCL_FONE1) values ('52998224725', "
                                       "'CLIENTE ANTIGO', '1239210000')"));
    }

    // Opens its own transaction, reads the first column of the first row as an integer and
    // commits, so it suits single-value statements such as select count(*).
    int count(data::Database &db, const QString &statement)
    {
        data::Transaction t(db);
        data::Query q(t, statement);
        q.exec();
        q.next();
        const int n = int(q.integer(q.columnName(0)));
        t.commit();
        return n;
    }
};

} // namespace zol::test
