// The stock list's filters on a real store database.

#include "tests/app/app_fixture.h"
#include "vehicles/stock_list.h"

#include <gtest/gtest.h>

using namespace zol;
using vehicles::StockListLogic;
using vehicles::StockQuery;

// Each test gets a store database with two companies and five vehicles, each with one ficha.
// Together the fichas cover every status, both companies, empty and set sale dates, and models
// containing a quote and a backslash.
class StockList : public ::testing::Test {
protected:
    void SetUp() override
    {
        f.ctx.store = std::make_unique<data::Database>(f.storeDb.settings());
        // The clock is fixed so that the days-in-stock column is predictable; vehicle 1, bought on
        // the same day, shows 0.
        f.clock.set(QDateTime(QDate(2026, 12, 12), QTime(9, 0)));
        f.sql(*f.ctx.store, QStringLiteral("insert into EMPRESA (TEP_ID, TEP_CNPJ, TEP_NOME_FANTASIA) values (1, '1', 'MATRIZ')"));
        f.sql(*f.ctx.store, QStringLiteral("insert into EMPRESA (TEP_ID, TEP_CNPJ, TEP_NOME_FANTASIA) values (2, '2', 'FILIAL')"));
        struct Row {
            int id;
            const char *plate, *model, *status, *tutor;
            QDate bought, sold;
            int company;
        } rows[] = {
            {1, "AAA1111", "GOL", "LIBERADO", "JOSE", QDate(2026, 12, 12), QDate(), 1},
            {2, "BBB2222", "PALIO D'OURO", "RESERVADO", "", QDate(2026, 11, 2), QDate(), 1},
            {3, "CCC3333", "C:\\PATH", "BAIXADO", "JOSE", QDate(2026, 10, 1), QDate(), 2},
            {4, "DDD4444", "ARGO", "VENDIDO", "", QDate(2026, 9, 1), QDate(2026, 11, 15), 2},
            {5, "EEE5555", "ONIX", "VENDIDO", "", QDate(2026, 8, 1), QDate(2026, 12, 1), 1},
        };
        for (const Row &r : rows) {
            // Every vehicle has a MANUAL gearbox and a price of 25000, which the rows test expects
            // to see as MAN and 25.000,00.
            f.sql(*f.ctx.store, QStringLiteral("insert into AUTOMOVEL (TAT_PLACA, TAT_MODELO, TAT_CAMBIO, TAT_PRECO) values "
                                               "(:p, :m, 'MANUAL', 25000)"),
                  {{QStringLiteral("p"), QString::fromLatin1(r.plate)}, {QStringLiteral("m"), QString::fromLatin1(r.model)}});
            // An invalid sale date is bound as a null QVariant so that unsold fichas have no sale
            // date.
            f.sql(*f.ctx.store,
                  QStringLiteral("insert into FICHA_AUTOMOVEL (TFA_ID, TFA_COD_EMPRESA, TFA_PLACA, TFA_STATUS_FICHA, TFA_TUTOR, "
                                 "TFA_DATA_COMPRA, TFA_DATA_VENDA, TFA_GRUPO) values (:id, :e, :p, :s, :t, :c, :v, 'VENDA')"),
                  {{QStringLiteral("id"), r.id}, {QStringLiteral("e"), r.company}, {QStringLiteral("p"), QString::fromLatin1(r.plate)},
                   {QStringLiteral("s"), QString::fromLatin1(r.status)}, {QStringLiteral("t"), QString::fromLatin1(r.tutor)},
                   {QStringLiteral("c"), r.bought}, {QStringLiteral("v"), r.sold.isValid() ? QVariant(r.sold) : QVariant()}});
        }
    }
    // ids() keeps the ficha ids in the order run() returns them, so the comparisons also check the
    // ordering.
    QList<qint64> ids(const StockQuery &q)
    {
        QList<qint64> out;
        for (const auto &r : StockListLogic(f.ctx).run(q)) out << r.ficha;
        return out;
    }
    test::AppFixture f;
};

TEST_F(StockList, KeywordsAreDataNeverSql)
{
    StockListLogic logic(f.ctx);
    // A quote in the keyword matches the model "PALIO D'OURO" literally.
    EXPECT_EQ(ids(*logic.keywordQuery(QStringLiteral("VEICULO"), QStringLiteral("D'OURO"))), QList<qint64>{2});
    // The colon and backslash match "C:\PATH" literally.
    EXPECT_EQ(ids(*logic.keywordQuery(QStringLiteral("VEICULO"), QStringLiteral(":\\P"))), QList<qint64>{3});
    // The injection text is looked up as a plate and matches nothing.
    EXPECT_TRUE(ids(*logic.keywordQuery(QStringLiteral("PLACA"), QStringLiteral("' or '1'='1"))).isEmpty());
    // The name of the keyword field is matched regardless of case.
    EXPECT_EQ(ids(*logic.keywordQuery(QStringLiteral("placa"), QStringLiteral("CCC3333"))), QList<qint64>{3});
    EXPECT_EQ(ids(*logic.keywordQuery(QStringLiteral("FICHA"), QStringLiteral("4"))), QList<qint64>{4});
    // A keyword made only of spaces stops the search with a message instead of listing everything.
    EXPECT_FALSE(logic.keywordQuery(QStringLiteral("PLACA"), QStringLiteral("  ")).has_value());
    EXPECT_EQ(f.messages.last(), QStringLiteral("Favor digitar a palavra chave !"));
    // Searching by buyer fails with a message when no customer matches the typed name.
    EXPECT_FALSE(logic.keywordQuery(QStringLiteral("DE QUEM COMPROU"), QStringLiteral("NINGUEM")).has_value());
    EXPECT_EQ(f.messages.last(), QStringLiteral("Cliente não localizado !"));

    // a seller's CNPJ with letters is found typed with its mask or in lower case
    f.sql(*f.ctx.store, QStringLiteral("update FICHA_AUTOMOVEL set TFA_CNPJ_CPF_VENDEDOR = '12ABC34501DE35' where TFA_ID = 2"));
    // The mask characters are dropped and the case is folded before the document is compared.
    for (const char *typed : {"12ABC34501DE35", "12.abc.345/01de-35"})
        EXPECT_EQ(ids(*logic.keywordQuery(QStringLiteral("DOC. VENDEDOR"), QString::fromLatin1(typed))), QList<qint64>{2}) << typed;
}

TEST_F(StockList, PeriodsStatusesAndOrder)
{
    StockListLogic logic(f.ctx);
    // Vehicles 4 and 5 have sale dates and are left out.
    EXPECT_EQ(ids(logic.inStockQuery()), (QList<qint64>{1, 2, 3}));   // BAIXADO without a sale date counts
    EXPECT_FALSE(logic.soldQuery(QDate(), QDate(2026, 12, 31)).has_value());
    EXPECT_EQ(f.messages.last(), QStringLiteral("Favor informara a data inicial do período !"));
    // Only vehicle 4 was sold within November; vehicle 5's sale on 1 December falls outside the
    // period.
    EXPECT_EQ(ids(*logic.soldQuery(QDate(2026, 11, 1), QDate(2026, 11, 30))), QList<qint64>{4});

    // VENDIDO requires a start date, while LIBERADO below is accepted with no dates at all.
    EXPECT_FALSE(logic.statusQuery(QStringLiteral("VENDIDO"), QDate(), QDate()).has_value());
    EXPECT_EQ(f.messages.last(), QStringLiteral("Favor informar a data inicial !"));
    EXPECT_EQ(ids(*logic.statusQuery(QStringLiteral("LIBERADO"), QDate(), QDate())), QList<qint64>{1});
    EXPECT_EQ(ids(*logic.statusQuery(QStringLiteral("VENDIDO"), QDate(2026, 1, 1), QDate(2026, 12, 31))), (QList<qint64>{4, 5}));

    // sorting replaces the order of the list it sorts
    const StockQuery byModel = *logic.statusQuery(QStringLiteral("VENDIDO"), QDate(2026, 1, 1), QDate(2026, 12, 31));
    // sorted() returns a new query with exactly one ORDER BY clause, placed at the end of the SQL.
    const StockQuery byPlate = *logic.sorted(byModel, QStringLiteral("Placa"));
    EXPECT_EQ(byPlate.sql().count(QStringLiteral("ORDER BY"), Qt::CaseInsensitive), 1);
    EXPECT_TRUE(byPlate.sql().endsWith(QStringLiteral(" ORDER BY TFA_PLACA")));
    // Km is not a sortable column, and an empty column name gets its own message.
    EXPECT_FALSE(logic.sorted(byModel, QStringLiteral("Km")).has_value());
    EXPECT_EQ(f.messages.last(), QStringLiteral("Desculpe, este campo não pode ser ordenado !"));
    EXPECT_FALSE(logic.sorted(byModel, QString()).has_value());
    EXPECT_EQ(f.messages.last(), QStringLiteral("Favor selecionar a coluna que deseja ordenar !"));
}

TEST_F(StockList, RowsColoursAndDaysInStock)
{
    StockListLogic logic(f.ctx);
    const auto rows = logic.run(logic.inStockQuery());
    ASSERT_EQ(rows.size(), 3);
    // Every row carries one cell for each column in the stock layout.
    EXPECT_EQ(rows[0].cells.size(), int(vehicles::StockColumnCount));
    EXPECT_EQ(rows[0].cells[vehicles::ColDdp], QStringLiteral("0"));   // bought today
    // Vehicle 2 was bought on 2 November, and the clock stands at 12 December: 28 remaining
    // November days plus 12 gives 40.
    EXPECT_EQ(rows[1].cells[vehicles::ColDdp], QStringLiteral("40"));
    // The gearbox is shown abbreviated.
    EXPECT_EQ(rows[0].cells[vehicles::ColCamb], QStringLiteral("MAN"));
    EXPECT_EQ(rows[0].cells[vehicles::ColValor], QStringLiteral("25.000,00"));
    EXPECT_EQ(rows[0].cells[vehicles::ColDataEntrada], QStringLiteral("12/12/2026"));
    // The origin column shows the company's trading name, not its id.
    EXPECT_EQ(rows[0].cells[vehicles::ColOrigem], QStringLiteral("MATRIZ"));
    EXPECT_EQ(vehicles::statusColour(QStringLiteral("RESERVADO")), QColor(255, 255, 151));
    EXPECT_EQ(vehicles::statusColour(QStringLiteral("VENDIDO")), QColor(242, 198, 204));
    EXPECT_EQ(vehicles::statusColour(QStringLiteral("BAIXADO")), QColor(219, 219, 219));
    EXPECT_EQ(vehicles::statusColour(QStringLiteral("LIBERADO")), QColor(176, 252, 154));
    // A status with no colour gives an invalid QColor, so the row is left uncoloured.
    EXPECT_FALSE(vehicles::statusColour(QStringLiteral("PREPARANDO")).isValid());
    const auto sold = logic.run(*logic.statusQuery(QStringLiteral("VENDIDO"), QDate(2026, 11, 1), QDate(2026, 11, 30)));
    // Vehicle 4 ran from 1 September to 15 November: 29 remaining September days, plus 31 in
    // October, plus 15 gives 75.
    EXPECT_EQ(sold[0].cells[vehicles::ColDdp], QStringLiteral("75"));   // sale date − purchase date
}

TEST_F(StockList, AdvancedFilterAndAccessLevels)
{
    StockListLogic logic(f.ctx);
    vehicles::AdvancedFilter a;
    a.companies = {QStringLiteral("FILIAL")};
    a.possessors = {QStringLiteral("JOSE"), QStringLiteral("O'BRIEN")};
    // Only ficha 3 is both at FILIAL and held by one of the listed possessors. Companies and
    // possessors therefore combine as a conjunction, while the possessor list matches any of its
    // names. The name with a quote must not break the query.
    EXPECT_EQ(ids(*logic.advancedQuery(a)), QList<qint64>{3});
    // The filter is reset so that only the purchase period applies.
    a = {};
    a.period = vehicles::AdvancedFilter::Period::Bought;
    a.from = QDate(2026, 8, 1);
    a.to = QDate(2026, 9, 30);
    // Both fichas are included, the one bought on the first day of the period and the one in
    // September.
    EXPECT_EQ(ids(*logic.advancedQuery(a)), (QList<qint64>{4, 5}));
    a.to = QDate();
    // A purchase period with no end date is refused.
    EXPECT_FALSE(logic.advancedQuery(a).has_value());

    for (const char *level : {"ADMINISTRADOR", "COLABORADOR"}) {
        f.ctx.session.levelName = QString::fromLatin1(level);
        // Administrators and collaborators may open a ficha.
        EXPECT_TRUE(logic.mayOpenFicha()) << level;
    }
    for (const char *level : {"VISITANTE", ""}) {
        f.ctx.session.levelName = QString::fromLatin1(level);
        EXPECT_FALSE(logic.mayOpenFicha()) << level;
        // Any other level, including an empty one, is refused with the permission message.
        EXPECT_EQ(f.messages.last(), QStringLiteral("Sinto muito, você não tem permissão para acessar esta tela !"));
    }
}

TEST_F(StockList, IpvaByFinalDigit)
{
    StockListLogic logic(f.ctx);
    // On a store that already has the IPVA column, ensureIpvaColumn() must leave the table as it
    // is.
    logic.ensureIpvaColumn();   // present already: nothing happens
    f.sql(*f.ctx.store, QStringLiteral("update FICHA_AUTOMOVEL set TFA_IPVA = 'COTA UNICA COM DESCONTO' where TFA_ID = 1"));
    f.sql(*f.ctx.registry, QStringLiteral("insert into IPVA (tip_final_placa, tip_vencto) values ('1', '2026-01-10'), "
                                          "('1', '2026-02-10'), ('1', '2026-03-10'), ('2', '2026-12-12')"));
    // The three calendar rows for digit 1 become numbered installments in dd/MM/yyyy format,
    // joined by " / ".
    EXPECT_EQ(*logic.ipvaDueDates(QStringLiteral("1")),
              QStringLiteral("1ª Parc: 10/01/2026 / 2ª Parc: 10/02/2026 / 3ª Parc: 10/03/2026"));
    // no calendar row for the digit: the message, then the list all the same
    EXPECT_EQ(logic.ipvaDueDates(QStringLiteral("7")), std::optional<QString>(QString()));
    EXPECT_EQ(f.messages.last(), QStringLiteral("Desculpe não localizei o vencimento !"));
    EXPECT_FALSE(logic.ipvaDueDates(QString()).has_value());   // no digit chosen: the action stops
    EXPECT_EQ(f.messages.last(), QStringLiteral("Favor selecionar a Placa Final ! "));
    // AAA1111 ends in 1, and its "COTA UNICA COM DESCONTO" note counts as PAGO, so it is not
    // listed as PENDENTE.
    EXPECT_EQ(ids(logic.ipvaDigitQuery(QStringLiteral("1"), QStringLiteral("PAGO"))), QList<qint64>{1});
    EXPECT_TRUE(ids(logic.ipvaDigitQuery(QStringLiteral("1"), QStringLiteral("PENDENTE"))).isEmpty());
    // The only row for digit 2 falls due on the fixed today, and BBB2222 is the only plate ending
    // in 2.
    EXPECT_EQ(ids(*logic.ipvaTodayQuery()), QList<qint64>{2});   // final 2 falls due today, pending
    // Four of the five fichas come back; ficha 1 is the only one given an IPVA note.
    EXPECT_EQ(ids(logic.ipvaPendingQuery()).size(), 4);
}
