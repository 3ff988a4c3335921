// The vehicle register on real databases: FIPE lists, year check,
// validation, insert or correction by plate, search, history and the fichas
// of a plate.

#include "tests/vehicles/vehicles_fixture.h"
#include "common/money.h"
#include "vehicles/fipe.h"

#include <tuple>

using namespace zol;
using namespace zol::vehicles;
using zol::test::VehiclesTest;

TEST_F(VehiclesTest, FipeListsAndValueComeFromTheRegistry)
{
    // Every FIPE make, model and value checked below comes from the rows seeded here, so the
    // expectations change if that seed changes.
    addFipeRows();
    FipeCatalog fipe(f.ctx);
    EXPECT_EQ(fipe.makes(), (QStringList{QStringLiteral("ALFA D'ITALIA"), QStringLiteral("VOLKSWAGEN")}));
    // a model with two fuels in a year is listed once
    EXPECT_EQ(fipe.models(QStringLiteral("VOLKSWAGEN"), QStringLiteral("2019")),
              (QStringList{QStringLiteral("GOL 1.0"), QStringLiteral("UP! 1.0")}));
    // The 2020 list differs from the 2019 one, so models are filtered by the year as well as the
    // make.
    EXPECT_EQ(fipe.models(QStringLiteral("VOLKSWAGEN"), QStringLiteral("2020")),
              (QStringList{QStringLiteral("GOL 1.0"), QStringLiteral("POLO TSI")}));
    // a make with a quote travels as a bound value, in both queries
    EXPECT_EQ(fipe.models(QStringLiteral("ALFA D'ITALIA"), QStringLiteral("2020")), QStringList{QStringLiteral("SPIDER 2.0")});
    // value() returns an optional; the ASSERT guards against a failed query before the fields are
    // read.
    const auto spider = fipe.value(QStringLiteral("ALFA D'ITALIA"), QStringLiteral("2020"), QStringLiteral("SPIDER 2.0"));
    ASSERT_TRUE(spider);
    EXPECT_EQ(spider->code, QStringLiteral("099001-1"));
    // The value comes back as text already in Brazilian format, with a dot for thousands and a
    // comma for decimals.
    EXPECT_EQ(spider->value, QStringLiteral("99.000,00"));

    const auto gol = fipe.value(QStringLiteral("VOLKSWAGEN"), QStringLiteral("2020"), QStringLiteral("GOL 1.0"));
    ASSERT_TRUE(gol);
    EXPECT_EQ(gol->value, QStringLiteral("45.678,00"));
    // nothing to look for, or nothing found: both boxes empty
    for (const auto &[make, year, model] : {std::tuple{"VOLKSWAGEN", "1900", "GOL 1.0"}, std::tuple{"", "2020", "GOL 1.0"},
                                            std::tuple{"VOLKSWAGEN", "2020", ""}, std::tuple{"VOLKSWAGEN", "2020", "UP! 1.0"},
                                            std::tuple{"%", "2020", "GOL 1.0"}}) {
        // The cases are an unknown year, an empty make, an empty model, a model listed only for
        // 2019, and a "%" make that must not act as a LIKE wildcard. The optional is still engaged
        // because the query ran, but the result inside is empty.
        const auto v = fipe.value(QString::fromLatin1(make), QString::fromLatin1(year), QString::fromLatin1(model));
        ASSERT_TRUE(v);
        EXPECT_TRUE(v->isEmpty()) << make << " " << year << " " << model;
    }
    // None of those lookups showed a message, so an empty result is not treated as an error.
    EXPECT_TRUE(f.messages.shown.isEmpty());
}

// With the registry broken, each call returns a disengaged optional and shows a message naming its
// own procedure. A caller can therefore tell a failure from an empty list.
TEST_F(VehiclesTest, FipeFailuresShowTheWindowsMessages)
{
    breakRegistry();
    FipeCatalog fipe(f.ctx);
    EXPECT_FALSE(fipe.makes());
    EXPECT_EQ(f.messages.last(), QStringLiteral("Erro no procedimento carregar marca !"));
    EXPECT_FALSE(fipe.models(QStringLiteral("VOLKSWAGEN"), QStringLiteral("2020")));
    EXPECT_EQ(f.messages.last(), QStringLiteral("Erro no procedimento carregar modelo !"));
    EXPECT_FALSE(fipe.value(QStringLiteral("VOLKSWAGEN"), QStringLiteral("2020"), QStringLiteral("GOL 1.0")));
    EXPECT_EQ(f.messages.last(), QStringLiteral("Erro no procedimento valor fipe !"));
}

// A year below 1900, including "0", is refused with a message. An empty year passes here because a
// blank field is rejected by save(), not by checkYear().
TEST_F(VehiclesTest, YearBelow1900AsksForACorrection)
{
    VehicleLogic logic(f.ctx);
    struct Case {
        const char *year;
        bool ok;
    } const cases[] = {{"1899", false}, {"0", false}, {"1900", true}, {"2024", true}, {"", true}};
    for (const Case &c : cases) {
        // The messages are cleared on each pass so the comparison sees only what this call showed.
        f.messages.shown.clear();
        EXPECT_EQ(logic.checkYear(QString::fromLatin1(c.year)), c.ok) << c.year;
        EXPECT_EQ(f.messages.shown, c.ok ? QStringList() : QStringList{QStringLiteral("Favor corrigir o ano !")}) << c.year;
    }
}

TEST_F(VehiclesTest, SaveChecksTheFieldsInOrder)
{
    using F = VehicleLogic::Field;
    // A pointer to member lets each case blank its own field of the same record.
    struct Case {
        QString VehicleRecord::*member;
        F field;
        const char *message;
    } const cases[] = {
        {&VehicleRecord::plate, F::Plate, "Favor preencher o campo Placa !"},
        {&VehicleRecord::make, F::Make, "Favor preencher o campo Marca !"},
        {&VehicleRecord::yearMade, F::YearMade, "Favor preencher o campo Ano F !"},
        {&VehicleRecord::yearModel, F::YearModel, "Favor preencher o campo Ano M !"},
        {&VehicleRecord::model, F::Model, "Favor preencher o campo Modelo !"},
        {&VehicleRecord::fuel, F::Fuel, "Favor preencher o campo Combustível !"},
        {&VehicleRecord::gearbox, F::Gearbox, "Favor preencher o campo Câmbio !"},
        {&VehicleRecord::colour, F::Colour, "Favor preencher o campo Cor !"},
        {&VehicleRecord::chassis, F::Chassis, "Favor preencher o campo Chassi !"},
        {&VehicleRecord::renavam, F::Renavam, "Favor preencher o campo Renavam !"},
        {&VehicleRecord::ncm, F::Ncm, "Favor preencher o campo NCM !"},
    };
    VehicleLogic logic(f.ctx);
    // each field blanked along with every later one: its own message comes first
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Each pass starts from a fresh record built by gol(), the same helper whose records
        // insert successfully in the next test.
        VehicleRecord v = gol();
        // Field i and every later field are set to two spaces, so blanks only count as missing if
        // the text is trimmed. For example, i = 2 blanks Ano F through NCM, and the message must
        // still be the one for Ano F. This proves the earlier fields passed and that field i is
        // checked before the ones after it.
        for (std::size_t j = i; j < std::size(cases); ++j) v.*(cases[j].member) = QStringLiteral("  ");
        // save() writes the field that should take the cursor into this out-parameter when it
        // refuses.
        F focus = F::None;
        EXPECT_EQ(logic.save(v, &focus), VehicleLogic::Saved::No);
        EXPECT_EQ(f.messages.last(), QString::fromUtf8(cases[i].message));
        EXPECT_EQ(focus, cases[i].field) << i;
    }
    // Every field is filled in here, but "AB-12345" fits neither plate format, so the plate check
    // fails after the required-field checks pass.
    VehicleRecord v = gol(QStringLiteral("AB-12345"));
    F focus = F::None;
    EXPECT_EQ(logic.save(v, &focus), VehicleLogic::Saved::No);
    EXPECT_EQ(f.messages.last(), QStringLiteral("Placa inválida ! Use o formato ABC-1234 ou ABC1D23."));
    EXPECT_EQ(focus, F::Plate);
    // None of the refused saves left a row behind.
    EXPECT_EQ(value(*f.ctx.store, QStringLiteral("select count(*) from AUTOMOVEL")), QStringLiteral("0"));
}

TEST_F(VehiclesTest, OldAndMercosulPlatesSaveCorrectAndAreFound)
{
    VehicleLogic logic(f.ctx);
    // A lower-case plate with a dash is accepted; the search results below show it stored as
    // ABC1234.
    EXPECT_EQ(logic.save(gol(QStringLiteral("abc-1234"))), VehicleLogic::Saved::Inserted);
    VehicleRecord mercosul = gol(QStringLiteral("ABC1D23"));
    // A make containing a quote must save, so it has to travel as a bound value rather than as SQL
    // text.
    mercosul.make = QStringLiteral("ALFA D'ITALIA");
    EXPECT_EQ(logic.save(mercosul), VehicleLogic::Saved::Inserted);

    // the asking price and an accessory, which the register never touches
    f.sql(*f.ctx.store, QStringLiteral("update AUTOMOVEL set TAT_PRECO = 45900, TAT_ACESSORIO3 = '1' where TAT_PLACA = 'ABC1D23'"));
    // Loading with a lower-case plate finds the stored upper-case one.
    const auto loaded = logic.load(QStringLiteral("abc1d23"));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->plate, QStringLiteral("ABC1D23"));
    EXPECT_EQ(loaded->make, QStringLiteral("ALFA D'ITALIA"));
    // The accessory note and NCM set by gol() survive the round trip through the table.
    EXPECT_EQ(loaded->accessoryNote, QStringLiteral("ÚNICO DONO"));
    EXPECT_EQ(loaded->ncm, QStringLiteral("87032100"));

    // a plate already registered is corrected, not inserted again
    VehicleRecord corrected = *loaded;
    corrected.colour = QStringLiteral("VERMELHA");
    corrected.yearModel = QStringLiteral("2021");
    // Saving a plate that already exists reports Updated, and the count below stays at two rows.
    EXPECT_EQ(logic.save(corrected), VehicleLogic::Saved::Updated);
    EXPECT_EQ(value(*f.ctx.store, QStringLiteral("select count(*) from AUTOMOVEL")), QStringLiteral("2"));
    {
        data::Transaction t(*f.ctx.store);
        data::Query q(t, QStringLiteral("select TAT_COR, TAT_ANO_MODELO, TAT_PRECO, TAT_ACESSORIO3 from AUTOMOVEL where TAT_PLACA = "
                                        "'ABC1D23'"));
        q.exec();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.text(QStringLiteral("TAT_COR")), QStringLiteral("VERMELHA"));
        EXPECT_EQ(q.text(QStringLiteral("TAT_ANO_MODELO")), QStringLiteral("2021"));
        // The price and accessory written directly above are still there, so the correction writes
        // only the register's own columns.
        EXPECT_EQ(q.money(QStringLiteral("TAT_PRECO")), Money::fromUnits(45900));
        EXPECT_EQ(q.text(QStringLiteral("TAT_ACESSORIO3")), QStringLiteral("1"));
        t.commit();
    }
    // A plate that was never saved loads as an empty optional.
    EXPECT_FALSE(logic.load(QStringLiteral("XYZ9876")));

    // a failed correction (chassis longer than its column) changes nothing
    corrected.colour = QStringLiteral("AZUL");
    // A 21-character chassis is longer than its column, so the database refuses it. The colour
    // changed in the same save must not be kept either.
    corrected.chassis = QString(21, u'9');
    EXPECT_EQ(logic.save(corrected), VehicleLogic::Saved::No);
    EXPECT_EQ(f.messages.last(), QStringLiteral("Erro no procedimento cadastro veículo !"));
    EXPECT_EQ(value(*f.ctx.store, QStringLiteral("select TAT_COR from AUTOMOVEL where TAT_PLACA = 'ABC1D23'")), QStringLiteral("VERMELHA"));

    // The helper reduces a search to its plates; a failed search becomes an empty list.
    auto plates = [&](const QString &typed) {
        QStringList out;
        for (const VehicleRecord &v : logic.search(typed).value_or(QList<VehicleRecord>{})) out << v.plate;
        return out;
    };
    // Empty text lists every plate.
    EXPECT_EQ(plates(QString()), (QStringList{QStringLiteral("ABC1234"), QStringLiteral("ABC1D23")}));
    // "abc-1" drops the dash and the case and becomes ABC1, which matches both plates.
    EXPECT_EQ(plates(QStringLiteral("abc-1")), (QStringList{QStringLiteral("ABC1234"), QStringLiteral("ABC1D23")}));
    // ABC1D matches only the Mercosul plate, while ABC-123 becomes ABC123 and matches only
    // ABC1234.
    EXPECT_EQ(plates(QStringLiteral("ABC1D")), QStringList{QStringLiteral("ABC1D23")});
    EXPECT_EQ(plates(QStringLiteral("ABC-123")), QStringList{QStringLiteral("ABC1234")});
    EXPECT_EQ(plates(QStringLiteral("%")), QStringList());   // typed text, not a pattern
}

TEST_F(VehiclesTest, HistoryAndFichasOfAPlate)
{
    auto &store = *f.ctx.store;
    // The rows for ABC1D23 are inserted newest first, alongside a row for another plate, so both
    // the plate filter and the ordering are tested.
    for (const auto &[plate, ficha, date, direction, text] :
         {std::tuple{"ABC1D23", 7, QDate(2026, 3, 2), "SAIDA", "VENDIDO A JOSÉ"},
          std::tuple{"ABC1D23", 3, QDate(2025, 11, 20), "ENTRADA", "RECEBIDO NA TROCA"},
          std::tuple{"XYZ9876", 4, QDate(2025, 12, 1), "ENTRADA", "OUTRO"}})
        f.sql(store, QStringLiteral("insert into HISTORICO (THC_PLACA, THC_N_FICHA, THC_DATA, THC_ENTRADA_SAIDA, THC_DESCRICAO) "
                                    "values (:p, :f, :d, :es, :t)"),
              {{QStringLiteral("p"), QString::fromLatin1(plate)}, {QStringLiteral("f"), ficha}, {QStringLiteral("d"), date},
               {QStringLiteral("es"), QString::fromLatin1(direction)}, {QStringLiteral("t"), QString::fromUtf8(text)}});
    VehicleLogic logic(f.ctx);
    const auto lines = logic.history(QStringLiteral("ABC1D23"));
    ASSERT_TRUE(lines);
    // Only the two rows of the asked plate come back, oldest first: ficha 3 from November comes
    // before ficha 7 from March.
    ASSERT_EQ(lines->size(), 2);
    EXPECT_EQ((*lines)[0].ficha, 3);
    EXPECT_EQ((*lines)[0].date, QDate(2025, 11, 20));
    EXPECT_EQ((*lines)[0].direction, QStringLiteral("ENTRADA"));
    EXPECT_EQ((*lines)[1].description, QStringLiteral("VENDIDO A JOSÉ"));
    // An empty plate returns no history and shows a message asking for the plate.
    EXPECT_FALSE(logic.history(QString()));
    EXPECT_EQ(f.messages.last(), QStringLiteral("Favor informar a Placa !"));

    // a vehicle bought twice has two fichas (the plate column is padded)
    for (const auto &[id, plate, status] : {std::tuple{12, "ABC1D23", "LIBERADO"}, std::tuple{5, "ABC1D23", "VENDIDO"},
                                            std::tuple{6, "XYZ9876", "LIBERADO"}})
        f.sql(store, QStringLiteral("insert into FICHA_AUTOMOVEL (TFA_ID, TFA_PLACA, TFA_STATUS_FICHA) values (:id, :p, :s)"),
              {{QStringLiteral("id"), id}, {QStringLiteral("p"), QString::fromLatin1(plate)}, {QStringLiteral("s"), QString::fromLatin1(status)}});
    // The fichas come back in ascending id order, 5 before 12, even though 12 was inserted first.
    // The plate is returned without the column's padding.
    const auto fichas = logic.fichasOfPlate(QStringLiteral("ABC1D23"));
    ASSERT_TRUE(fichas);
    ASSERT_EQ(fichas->size(), 2);
    EXPECT_EQ((*fichas)[0].id, 5);
    EXPECT_EQ((*fichas)[0].status, QStringLiteral("VENDIDO"));
    EXPECT_EQ((*fichas)[1].id, 12);
    EXPECT_EQ((*fichas)[1].plate, QStringLiteral("ABC1D23"));
}
