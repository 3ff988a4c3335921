/*
 * Seeds the rows the relationship tests need through the inherited sql helper. Customers, vehicles
 * with their fichas, and receipts go to ctx.store, while contacts go to ctx.registry. The
 * constructor puts kCnpj in the session, and addContact stamps the same kCnpj on each contact, so
 * the logic under test and the stored contacts agree on the company. Optional dates are bound as a
 * null QVariant when invalid, so an unset date reaches the table as NULL. addContact and contacts
 * read the registry back with the inherited count helper.
 */
#pragma once
// Customers with their deals (fichas, vehicles and receipts) in a fresh
// store database, and the store's CNPJ in the session, for the relationship
// centre, contacts, orders and last-purchase tests.

#include "customers/contacts.h"
#include "tests/customers/customer_fixture.h"

namespace zol::test {

struct RelationshipFixture : CustomerFixture {
    // The CNPJ is set here, before any logic object is built from ctx, so every test sees the
    // store's company from the start.
    RelationshipFixture() { ctx.session.companyCnpj = kCnpj; }

    void addCustomerWith(const QString &document, const QString &name, const QString &origin, const QString &phone = {},
                         const QString &profession = {}, const QDate &updated = {})
    {
        // The last-update date becomes NULL when not given; the period search relies on this to
        // leave such customers out.
        sql(*ctx.store,
            QStringLiteral("insert into CLIENTE (TCL_CPF_CNPJ, TCL_NOME, TCL_ORIGEM, TCL_FONE1, TCL_PROFISSAO, TCL_ULTIMA_ATUAL) "
                           "values (:d, :n, :o, :f, :p, :u)"),
            {{QStringLiteral("d"), document},
             {QStringLiteral("n"), name},
             {QStringLiteral("o"), origin},
             {QStringLiteral("f"), phone},
             {QStringLiteral("p"), profession},
             {QStringLiteral("u"), updated.isValid() ? QVariant(updated) : QVariant()}});
    }

    // A deal: the vehicle, bought on boughtOn from seller, sold on soldOn to buyer.
    void addDeal(int ficha, const QString &plate, const QString &model, const QString &buyer, const QDate &soldOn,
                 double value = 30000, const QString &seller = {}, const QDate &boughtOn = {})
    {
        // Every vehicle is a VW 2019/2020 PRATA FLEX, so tests can expect descriptions such as
        // "FOX  2019/2020  PRATA  FLEX" with only the model varying.
        sql(*ctx.store,
            QStringLiteral("insert into AUTOMOVEL (TAT_PLACA, TAT_MARCA, TAT_MODELO, TAT_ANO_FABRICACAO, TAT_ANO_MODELO, TAT_COR, "
                           "TAT_COMBUSTIVEL) values (:p, 'VW', :m, '2019', '2020', 'PRATA', 'FLEX')"),
            {{QStringLiteral("p"), plate}, {QStringLiteral("m"), model}});
        // Every ficha is stored as VENDIDO. An invalid soldOn leaves the sale date NULL, which the
        // origin statistics test uses as a deal that was never sold.
        sql(*ctx.store,
            QStringLiteral("insert into FICHA_AUTOMOVEL (TFA_ID, TFA_PLACA, TFA_STATUS_FICHA, TFA_CPF_CHPJ_COMPRADOR, "
                           "TFA_DATA_VENDA, TFA_VLR_VENDA, TFA_CNPJ_CPF_VENDEDOR, TFA_DATA_COMPRA) values (:id, :p, 'VENDIDO', "
                           ":b, :s, :v, :sel, :c)"),
            {{QStringLiteral("id"), ficha},
             {QStringLiteral("p"), plate},
             {QStringLiteral("b"), buyer},
             {QStringLiteral("s"), soldOn.isValid() ? QVariant(soldOn) : QVariant()},
             {QStringLiteral("v"), value},
             {QStringLiteral("sel"), seller},
             {QStringLiteral("c"), boughtOn.isValid() ? QVariant(boughtOn) : QVariant()}});
    }

    // The installment value is derived as total / installments; for example, 24000 over 24
    // installments stores 1000 per installment.
    void addReceipt(int id, int ficha, const QString &type, double total, int installments = 1)
    {
        sql(*ctx.store,
            QStringLiteral("insert into FORMA_RECEBIMENTO (TFR_ID, TFR_N_FICHA, TFR_TIPO_REBTO, TFR_DET_TIPO_REBTO, "
                           "TFR_DESCRICAO_REBTO, TFR_QTDE_PARCELA_REBTO, TFR_VLR_PARCELA_REBTO, TFR_VLR_RECTO) values (:id, :f, "
                           ":t, 'DETALHE', 'DESCRICAO', :q, :p, :v)"),
            {{QStringLiteral("id"), id},
             {QStringLiteral("f"), ficha},
             {QStringLiteral("t"), type},
             {QStringLiteral("q"), installments},
             {QStringLiteral("p"), total / installments},
             {QStringLiteral("v"), total}});
    }

    // A contact as the schedulers store it, with a status and closed flag.
    qint64 addContact(const QString &origin, const QString &document, const QString &name, const QDate &agenda,
                      const QString &status = {}, bool closed = false, const QString &phone = {})
    {
        // The start and agenda columns both get the agenda day, and the closed flag is stored as
        // 'S' or 'N'.
        sql(*ctx.registry,
            QStringLiteral("insert into Contato (tct_cnpj_empresa, tct_data_inicio, tct_data_agenda, tct_origem, tct_cod_cliente, "
                           "tct_nome_cliente, tct_fone1, tct_status, tct_finaliza) values (:c, :i, :a, :o, :d, :n, :f, :s, :z)"),
            {{QStringLiteral("c"), kCnpj},
             {QStringLiteral("i"), agenda},
             {QStringLiteral("a"), agenda},
             {QStringLiteral("o"), origin},
             {QStringLiteral("d"), document},
             {QStringLiteral("n"), name},
             {QStringLiteral("f"), phone},
             {QStringLiteral("s"), status},
             {QStringLiteral("z"), closed ? QStringLiteral("S") : QStringLiteral("N")}});
        // The id is read back as the highest tct_id after the insert, so a test can load, save or
        // delete the contact it just added.
        return count(*ctx.registry, QStringLiteral("select max(tct_id) from Contato"));
    }

    // Counts every row in Contato, whatever its company, origin, status or closed flag.
    int contacts() { return count(*ctx.registry, QStringLiteral("select count(*) from Contato")); }
};

} // namespace zol::test
