/*
 * Builds the demo's customer follow-up in two databases. In the store it gives each listed
 * customer an origin, picks a lapsed buyer, and records a sale to that buyer two years back, paid
 * in cash and with a financing. In the registry it replaces the company's contacts and orders with
 * fixed demo rows keyed on the given CNPJ. Those rows copy names, phones and documents read from
 * the store. The store steps run in separate transactions committed one after another; the
 * registry rows share one transaction committed at the end.
 */
#include "tools/demo_relationship.h"

#include "common/money.h"
#include "data/generators.h"

#include <QtCore/QDate>
#include <QtCore/QStringList>

namespace zol::admin {

using data::Database;
using data::Query;
using data::Transaction;

void demoRelationshipRows(const data::ConnectionSettings &registry, const data::ConnectionSettings &storeSettings,
                          const QString &cnpj)
{
    // Every relative date below counts from this single reading of the clock, so all rows agree
    // with each other.
    const QDate today = QDate::currentDate();
    Database store(storeSettings);
    struct Buyer {
        QString document, name, phone1, phone2;
    };
    QList<Buyer> customers;
    {
        Transaction t(store);
        // Customers of class 'CLIENTE A' or register type 'CLIENTE', in name order. That order
        // decides which origin each customer gets and which customers the contacts below refer to.
        Query q(t, QStringLiteral("select TCL_CPF_CNPJ, TCL_NOME, TCL_FONE1, TCL_FONE2 from CLIENTE where TCT_CLAS_CLI = 'CLIENTE A' "
                                  "or TCL_TIPO_CAD = 'CLIENTE' order by TCL_NOME"));
        q.exec();
        while (q.next())
            customers.append({q.text(QStringLiteral("TCL_CPF_CNPJ")), q.text(QStringLiteral("TCL_NOME")),
                              q.text(QStringLiteral("TCL_FONE1")), q.text(QStringLiteral("TCL_FONE2"))});
        // how each came to the store; the last one has no origin in the register
        const QStringList origins = {QStringLiteral("AMIGO"),    QStringLiteral("INTERNET"), QStringLiteral("JORNAL"),
                                     QStringLiteral("SITE DA LOJA"), QStringLiteral("TELEVISÃO"), QStringLiteral("INTERNET"),
                                     QStringLiteral("CORRETOR"), QStringLiteral("RÁDIO")};
        // Origins cycle through the list of eight. With ten customers, the ninth gets AMIGO again
        // and the tenth, being last, gets a null origin. A single customer is also the last one
        // and gets no origin.
        for (int i = 0; i < customers.size(); ++i) {
            Query u(t, QStringLiteral("update CLIENTE set TCL_ORIGEM = :o where TCL_CPF_CNPJ = :d"));
            const bool last = i == customers.size() - 1;
            u.bind(QStringLiteral("o"), last ? QVariant() : QVariant(origins[i % origins.size()]))
                .bind(QStringLiteral("d"), customers[i].document)
                .exec();
        }
        t.commit();
    }
    // The contacts below need customers 0 to 2. With fewer customers the function stops here: the
    // origins are already committed, and nothing is written to the registry.
    if (customers.size() < 3) return;
    // the buyer of two years ago has bought nothing since
    Buyer lapsed = customers[0];
    {
        Transaction t(store);
        // The lapsed buyer is the first customer by name with TCL_JURIDICA 'FISICA' who appears as
        // buyer on no ficha. When there is no such customer, customers[0] stays in its place.
        Query q(t, QStringLiteral("select first 1 TCL_CPF_CNPJ, TCL_NOME, TCL_FONE1, TCL_FONE2 from CLIENTE where TCL_JURIDICA = "
                                  "'FISICA' and not exists (select 1 from FICHA_AUTOMOVEL where TFA_CPF_CHPJ_COMPRADOR = "
                                  "TCL_CPF_CNPJ) order by TCL_NOME"));
        q.exec();
        if (q.next())
            lapsed = {q.text(QStringLiteral("TCL_CPF_CNPJ")), q.text(QStringLiteral("TCL_NOME")), q.text(QStringLiteral("TCL_FONE1")),
                      q.text(QStringLiteral("TCL_FONE2"))};
        t.commit();
    }

    // a buyer last seen two years ago, paid in cash and with a financing
    {
        const Buyer &b = lapsed;
        // The ficha number is taken from the store before the transaction opens.
        const qint64 ficha = data::nextFichaNumber(store);
        // The sale falls on 14 June two years back. The vehicle is made the year before and
        // modelled that year, and was bought 40 days before the sale.
        const QDate sold(today.year() - 2, 6, 14);
        Transaction t(store);
        Query car(t, QStringLiteral("insert into AUTOMOVEL (TAT_PLACA, TAT_MARCA, TAT_MODELO, TAT_ANO_FABRICACAO, TAT_ANO_MODELO, "
                                    "TAT_COR, TAT_COMBUSTIVEL, TAT_CAMBIO, TAT_NCM) values ('FGH2B34', 'HYUNDAI', 'HB20 COMFORT 1.0', "
                                    ":ano, :anomod, 'BRANCA', 'FLEX', 'MANUAL', '87032100')"));
        car.bind(QStringLiteral("ano"), QString::number(sold.year() - 1)).bind(QStringLiteral("anomod"), QString::number(sold.year())).exec();
        // The ficha is stored as sold with a balance of 0. The two receipts below account for
        // that: 12 900.00 in cash plus 40 000.00 financed make the 52 900 sale value.
        Query f(t, QStringLiteral("insert into FICHA_AUTOMOVEL (TFA_ID, TFA_COD_EMPRESA, TFA_PLACA, TFA_STATUS_FICHA, TFA_GRUPO, "
                                  "TFA_DATA_COMPRA, TFA_VLR_COMPRA, TFA_CPF_CHPJ_COMPRADOR, TFA_VLR_VENDA, TFA_DATA_VENDA, "
                                  "TFA_SALDO_VENDA, TFA_TT_DESPESA) values (:id, 1, 'FGH2B34', 'VENDIDO', 'VENDA', :compra, 42000, "
                                  ":comprador, 52900, :venda, 0, 0)"));
        f.bind(QStringLiteral("id"), ficha)
            .bind(QStringLiteral("compra"), sold.addDays(-40))
            .bind(QStringLiteral("comprador"), b.document)
            .bind(QStringLiteral("venda"), sold)
            .exec();
        const struct {
            const char *kind, *detail, *description;
            int installments;
            qint64 totalCents;
        } receipts[] = {{"DINHEIRO", "ENTRADA", "ENTRADA EM DINHEIRO", 1, 1290000},
                        {"FINANCIAMENTO", "BANCO", "FINANCIAMENTO EM 36 PARCELAS", 36, 4000000}};
        for (const auto &r : receipts) {
            Query q(t, QStringLiteral("insert into FORMA_RECEBIMENTO (TFR_ID, TFR_N_FICHA, TFR_TIPO_REBTO, TFR_DET_TIPO_REBTO, "
                                      "TFR_DESCRICAO_REBTO, TFR_QTDE_PARCELA_REBTO, TFR_VLR_PARCELA_REBTO, TFR_VLR_RECTO, TFR_DATA) "
                                      "values (:id, :ficha, :tipo, :det, :descr, :qtde, :parcela, :total, :data)"));
            // The installment value uses integer division. 4000000 / 36 gives 111111 cents, or 1
            // 111.11 per installment, leaving 4 cents unspread. The cash entry has one installment
            // and keeps its full 12 900.00. This generator call takes the open transaction rather
            // than the store.
            q.bind(QStringLiteral("id"), data::nextGeneratorValue(t, QStringLiteral("FORMA_RECEBIMENTO_TFR_ID_GEN")))
                .bind(QStringLiteral("ficha"), ficha)
                .bind(QStringLiteral("tipo"), QString::fromLatin1(r.kind))
                .bind(QStringLiteral("det"), QString::fromLatin1(r.detail))
                .bind(QStringLiteral("descr"), QString::fromLatin1(r.description))
                .bind(QStringLiteral("qtde"), r.installments)
                .bind(QStringLiteral("parcela"), Money::fromCents(r.totalCents / r.installments))
                .bind(QStringLiteral("total"), Money::fromCents(r.totalCents))
                .bind(QStringLiteral("data"), sold)
                .exec();
        }
        t.commit();
    }

    // The registry is a separate database. Its rows are tied to the store only through the CNPJ
    // and the customer documents copied into them.
    Database db(registry);
    Transaction t(db);
    // Clearing the company's contacts and orders first lets the function run again without piling
    // up demo rows. The loop variable holds whole statements, not table names.
    for (const char *table : {"delete from Contato where tct_cnpj_empresa = :c", "delete from Pedido where tbp_cnpj_empresa = :c"}) {
        Query q(t, QString::fromLatin1(table));
        q.bind(QStringLiteral("c"), cnpj).exec();
    }
    // contacts of every origin and status, most of them due today; one closed
    const struct {
        int customer;   // -1: a contact from an order
        const char *origin, *status, *description, *log;
        int agendaDays;
        bool closed;
    } contacts[] = {
        {0, "ULTIMA COMPRA", "", "A ULTIMA COMPRA FOI NO ANO DE %1", "", 0, false},
        {1, "RELACIONAMENTO", "EM NEGOCIAÇÃO", "OFERECER TROCA PELO MODELO NOVO", "%1: CLIENTE GOSTOU DO ONIX\n%1: VOLTA SÁBADO", 0, false},
        {2, "RELACIONAMENTO", "NÃO APROVADO", "FINANCIAMENTO DO SUV", "%1: CRÉDITO RECUSADO PELO BANCO", 0, false},
        {-1, "PEDIDO", "VENDA PERDIDA", "Cliente PROCURA:  CIVIC 2019: 90.000,00", "%1: COMPROU EM OUTRA LOJA", 0, false},
        {-1, "PEDIDO", "", "Cliente PROCURA:  ONIX LT: 60.000,00", "", 0, false},
        {int(3 % customers.size()), "RELACIONAMENTO", "VENDA CONCLUIDA", "REVISÃO DOS 10.000 KM", "%1: FECHOU O COROLLA", 0, true},
        {int(4 % customers.size()), "RELACIONAMENTO", "", "ANIVERSÁRIO DE COMPRA", "", 7, false},
    };
    for (const auto &c : contacts) {
        // A negative index takes the fixed order contact. Index 0 takes the lapsed buyer rather
        // than customers[0], and any other index takes the customer list. With exactly three
        // customers, 3 % 3 is 0 and so also names the lapsed buyer, while 4 % 3 is 1.
        const bool fromOrder = c.customer < 0;
        const Buyer buyer = fromOrder        ? Buyer{QString(), QStringLiteral("PAULO HENRIQUE DIAS"), QStringLiteral("(12)99134-5678"), {}}
                            : c.customer == 0 ? lapsed
                                              : customers[c.customer];
        Query q(t, QStringLiteral("insert into Contato (tct_cnpj_empresa, tct_data_inicio, tct_data_agenda, tct_origem, "
                                  "tct_finaliza, tct_cod_cliente, tct_nome_cliente, tct_fone1, tct_fone2, tct_descricao, "
                                  "tct_conversa, tct_status) values (:c, :inicio, :agenda, :origem, :fim, :doc, :nome, :f1, :f2, "
                                  ":descr, :conversa, :status)"));
        // Contacts start ten days ago and are due today plus agendaDays, so all but the last fall
        // due today. In descriptions, %1 becomes the year two years back. In logs, %1 becomes the
        // date three days ago as dd/MM/yyyy, once per log line. An empty status is bound as empty
        // text.
        q.bind(QStringLiteral("c"), cnpj)
            .bind(QStringLiteral("inicio"), today.addDays(-10))
            .bind(QStringLiteral("agenda"), today.addDays(c.agendaDays))
            .bind(QStringLiteral("origem"), QString::fromLatin1(c.origin))
            .bind(QStringLiteral("fim"), c.closed ? QStringLiteral("S") : QStringLiteral("N"))
            .bind(QStringLiteral("doc"), buyer.document)
            .bind(QStringLiteral("nome"), buyer.name)
            .bind(QStringLiteral("f1"), buyer.phone1)
            .bind(QStringLiteral("f2"), buyer.phone2)
            .bind(QStringLiteral("descr"), QString::fromUtf8(c.description).replace(QStringLiteral("%1"), QString::number(today.year() - 2)))
            .bind(QStringLiteral("conversa"),
                  QString::fromUtf8(c.log).replace(QStringLiteral("%1"), today.addDays(-3).toString(QStringLiteral("dd/MM/yyyy"))))
            .bind(QStringLiteral("status"), QString::fromUtf8(c.status))
            .exec();
    }
    // wishes and offers: "ONIX LT" wanted, "ONIX 1.0 2019" offered; one closed
    const struct {
        const char *name, *phone, *wanted;
        qint64 wantedCents;
        const char *offered;
        qint64 offeredCents;
        bool onOffer, closed;
        const char *status, *reason;
    } orders[] = {
        {"PAULO HENRIQUE DIAS", "(12)99134-5678", "ONIX LT", 6000000, "", 0, false, false, "AGENDADO", ""},
        {"MARIANA SOUZA LIMA", "(12)98877-1122", "COROLLA XEI 2019", 9500000, "ONIX 1.0 2019", 5200000, true, false, "PENDENTE", ""},
        {"JOÃO PEDRO ALVES", "(12)3941-2233", "", 0, "GOL 1.6 2015", 3100000, true, false, "PENDENTE", ""},
        {"RENATA CAMPOS", "(12)99655-4433", "HB20 COMFORT", 5500000, "", 0, false, false, "PENDENTE", ""},
        {"CARLOS EDUARDO NUNES", "(12)98123-0099", "CIVIC 2019", 9000000, "", 0, false, true, "DESCARTADO", "COMPROU EM OUTRA LOJA"},
    };
    for (const auto &o : orders) {
        Query q(t, QStringLiteral("insert into Pedido (tbp_cnpj_empresa, tbp_nome, tbp_telefone, tbp_email, tbp_observacao, tbp_procura, "
                                  "tbp_procura_vlr, tbp_oferta, tbp_oferta_vlr, tbp_finaliza, tbp_motivo, tbp_por_oferta, tbp_status) "
                                  "values (:c, :nome, :fone, '', '', :procura, :pvlr, :oferta, :ovlr, :fim, :motivo, :poroferta, "
                                  ":status)"));
        // The first order uses the same name and phone as the order contacts above.
        q.bind(QStringLiteral("c"), cnpj)
            .bind(QStringLiteral("nome"), QString::fromUtf8(o.name))
            .bind(QStringLiteral("fone"), QString::fromLatin1(o.phone))
            .bind(QStringLiteral("procura"), QString::fromUtf8(o.wanted))
            .bind(QStringLiteral("oferta"), QString::fromUtf8(o.offered))
            .bind(QStringLiteral("fim"), o.closed ? QStringLiteral("S") : QStringLiteral("N"))
            .bind(QStringLiteral("motivo"), QString::fromUtf8(o.reason))
            .bind(QStringLiteral("poroferta"), o.onOffer ? QStringLiteral("S") : QStringLiteral("N"))
            .bind(QStringLiteral("status"), QString::fromLatin1(o.status));
        // A price of zero cents means no price and is bound as null. An order that offers nothing
        // therefore has no offered value, and one that wants nothing has no wanted value.
        if (o.wantedCents) q.bind(QStringLiteral("pvlr"), Money::fromCents(o.wantedCents));
        else q.bindNull(QStringLiteral("pvlr"));
        if (o.offeredCents) q.bind(QStringLiteral("ovlr"), Money::fromCents(o.offeredCents));
        else q.bindNull(QStringLiteral("ovlr"));
        q.exec();
    }
    // The deletes and all inserts of the registry become visible together at this commit.
    t.commit();
}

} // namespace zol::admin
