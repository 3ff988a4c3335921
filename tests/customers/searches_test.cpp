// The customer, city and profession searches: bound patterns that match the
// typed text literally, and cities found with or without accents.

#include "customers/searches.h"
#include "tests/customers/customer_fixture.h"

#include <gtest/gtest.h>

using namespace zol;
using customers::CitySearchBy;
using customers::CustomerSearchBy;

namespace {

// Checks the customer, city and profession searches against seeded databases, comparing each
// result as an ordered list, so the expected lists also fix the order rows come back in. The
// customer cases feed apostrophes, backslashes, percent and underscore signs and an
// injection-shaped text, and expect only the rows whose names contain that text literally. An
// empty text returns every row. The city search runs once for each character set of the reference
// database, and a reference database that cannot be opened yields no result plus a message. names
// flattens an optional result to its names, and gives an empty list when the search failed.
QStringList names(const std::optional<QList<customers::CustomerListRow>> &rows)
{
    QStringList out;
    if (rows)
        for (const auto &r : *rows) out << r.name;
    return out;
}

} // namespace

TEST(CustomerSearch, TheTypedTextIsMatchedLiterally)
{
    test::CustomerFixture f;
    // Each name with an apostrophe, backslash, percent or underscore sits beside a near-twin that
    // a wildcard or escape reading of the typed text would also match.
    f.addCustomer(QStringLiteral("52998224725"), QStringLiteral("ANA D'ÁVILA\\FILHA"), {}, QStringLiteral("(12)3921-0000"));
    f.addCustomer(QStringLiteral("11144477735"), QStringLiteral("ANA DÁVILA FILHA"));
    f.addCustomer(QStringLiteral("12345678909"), QStringLiteral("ANA D'ÁVILA FILHA"));
    f.addCustomer(QStringLiteral("98765432100"), QStringLiteral("PEÇAS 100% LTDA"));
    f.addCustomer(QStringLiteral("11122233396"), QStringLiteral("PEÇAS 1000 LTDA"));
    f.addCustomer(QStringLiteral("11222333000181"), QStringLiteral("AUTO_CENTER"), {}, {}, customers::kJuridica);
    f.addCustomer(QStringLiteral("45312897000155"), QStringLiteral("AUTO CENTER"), {}, {}, customers::kJuridica);

    // The lower-case text matches the upper-case name. '100%' must not match the 1000 name, and
    // 'O_C' must not match the name with a space, as a LIKE wildcard would.
    struct Case {
        const char *text;
        QStringList expected;
    } cases[] = {
        {"d'ávila\\f", {QStringLiteral("ANA D'ÁVILA\\FILHA")}},
        {"'", {QStringLiteral("ANA D'ÁVILA FILHA"), QStringLiteral("ANA D'ÁVILA\\FILHA")}},
        {"100%", {QStringLiteral("PEÇAS 100% LTDA")}},
        {"O_C", {QStringLiteral("AUTO_CENTER")}},
        {"' OR ''='", {}},
        {"", {QStringLiteral("ANA D'ÁVILA FILHA"), QStringLiteral("ANA D'ÁVILA\\FILHA"), QStringLiteral("ANA DÁVILA FILHA"),
              QStringLiteral("AUTO CENTER"), QStringLiteral("AUTO_CENTER"), QStringLiteral("PEÇAS 100% LTDA"),
              QStringLiteral("PEÇAS 1000 LTDA")}},
    };
    // Streaming c.text names the failing case in the report.
    for (const Case &c : cases)
        EXPECT_EQ(names(customers::searchCustomers(f.ctx, CustomerSearchBy::Name, QString::fromUtf8(c.text))), c.expected)
            << c.text;

    // The document search trims the surrounding spaces and returns the phone as it was stored.
    const auto byDocument = customers::searchCustomers(f.ctx, CustomerSearchBy::Document, QStringLiteral(" 52998224725 "));
    ASSERT_TRUE(byDocument);
    ASSERT_EQ(byDocument->size(), 1);
    EXPECT_EQ(byDocument->first().document, QStringLiteral("52998224725"));
    EXPECT_EQ(byDocument->first().phone, QStringLiteral("(12)3921-0000"));
    // A trailing % is taken literally, so no document matches.
    EXPECT_TRUE(customers::searchCustomers(f.ctx, CustomerSearchBy::Document, QStringLiteral("5299822472%"))->isEmpty());
    // None of these searches shows a message, including the ones that find nothing.
    EXPECT_TRUE(f.messages.shown.isEmpty());
}

// The reference database of an older installation may hold its cities in a
// column without character set.
class CitySearch : public ::testing::TestWithParam<const char *> {};

TEST_P(CitySearch, FindsCitiesAndDistrictsWithOrWithoutAccents)
{
    test::CustomerFixture f;
    // The reference database is built with the parameter's character set name.
    test::TempFirebirdDb reference(1, QString::fromLatin1(GetParam()));
    // The context's reference database is swapped for this one, so searchCities reads it.
    f.ctx.reference = std::make_unique<data::Database>(reference.settings());
    f.sql(*f.ctx.reference, QStringLiteral("create table Cidade (TCD_CIDADE VARCHAR(60), TCD_DISTRITO VARCHAR(60), TCD_UF VARCHAR(2), "
                                           "TCD_CEP VARCHAR(9), TCD_COD_UF VARCHAR(2), TCD_IBGE VARCHAR(7))"));
    f.addCity(*f.ctx.reference, QStringLiteral("Cidade"), QStringLiteral("SÃO PAULO"), QStringLiteral("SÃO PAULO"),
              QStringLiteral("SP"), QStringLiteral("35"), QStringLiteral("3550308"), QStringLiteral("01000-000"));
    f.addCity(*f.ctx.reference, QStringLiteral("Cidade"), QStringLiteral("SAO PAULO DE OLIVENCA"),
              QStringLiteral("SAO PAULO DE OLIVENCA"), QStringLiteral("AM"), QStringLiteral("13"), QStringLiteral("1303908"));
    f.addCity(*f.ctx.reference, QStringLiteral("Cidade"), QStringLiteral("SÃO JOSÉ DOS CAMPOS"), QStringLiteral("EUGÊNIO DE MELO"),
              QStringLiteral("SP"), QStringLiteral("35"), QStringLiteral("3549904"));
    f.addCity(*f.ctx.reference, QStringLiteral("Cidade"), QStringLiteral("SANTOS"), QStringLiteral("SANTOS"), QStringLiteral("SP"),
              QStringLiteral("35"), QStringLiteral("3548500"));

    // Joins city and district for each row. A failed search gives an empty list.
    auto cities = [&](CitySearchBy by, const QString &text) {
        QStringList out;
        if (const auto rows = customers::searchCities(f.ctx, by, text))
            for (const customers::City &c : *rows) out << c.city + u'/' + c.district;
        return out;
    };
    const QStringList saoPaulo = {QStringLiteral("SÃO PAULO/SÃO PAULO"),
                                  QStringLiteral("SAO PAULO DE OLIVENCA/SAO PAULO DE OLIVENCA")};
    // Case and accents are ignored both ways: 'são paulo' and 'SAO PAULO' each match the accented
    // city and the unaccented one that contains the text.
    EXPECT_EQ(cities(CitySearchBy::City, QStringLiteral("são paulo")), saoPaulo);
    EXPECT_EQ(cities(CitySearchBy::City, QStringLiteral("SAO PAULO")), saoPaulo);
    EXPECT_EQ(cities(CitySearchBy::City, QStringLiteral("JOSE")), QStringList{QStringLiteral("SÃO JOSÉ DOS CAMPOS/EUGÊNIO DE MELO")});
    EXPECT_EQ(cities(CitySearchBy::District, QStringLiteral("eugenio")),
              QStringList{QStringLiteral("SÃO JOSÉ DOS CAMPOS/EUGÊNIO DE MELO")});
    // The district search looks only at districts. JOSE appears only in a city name, so nothing is
    // found.
    EXPECT_TRUE(cities(CitySearchBy::District, QStringLiteral("JOSE")).isEmpty());
    // A trailing backslash is literal and matches no city.
    EXPECT_TRUE(cities(CitySearchBy::City, QStringLiteral("SAO\\")).isEmpty());
    // An empty text returns all four rows.
    EXPECT_EQ(cities(CitySearchBy::City, QString()).size(), 4);

    // The first match carries its state, CEP, state code and IBGE code through unchanged.
    const auto row = customers::searchCities(f.ctx, CitySearchBy::City, QStringLiteral("SÃO PAULO"))->first();
    EXPECT_EQ(row.state, QStringLiteral("SP"));
    EXPECT_EQ(row.cep, QStringLiteral("01000-000"));
    EXPECT_EQ(row.stateCode, QStringLiteral("35"));
    EXPECT_EQ(row.ibge, QStringLiteral("3550308"));
    EXPECT_TRUE(f.messages.shown.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Charsets, CitySearch, ::testing::Values("WIN1252", "NONE"));

TEST(CitySearchFailure, AMissingReferenceDatabaseIsReported)
{
    test::CustomerFixture f;
    data::ConnectionSettings gone = f.referenceDb.settings();
    // A path with no database file, so opening the reference database fails.
    gone.database = QStringLiteral("/nao/existe/referencia.fdb");
    f.ctx.reference = std::make_unique<data::Database>(gone);
    // Failure returns an empty optional and shows a message that starts with this fixed text,
    // followed by a newline and more detail.
    EXPECT_FALSE(customers::searchCities(f.ctx, CitySearchBy::City, QStringLiteral("SAO")));
    EXPECT_TRUE(f.messages.last().startsWith(QStringLiteral("Não foi possível buscar as cidades.\n")));
}

TEST(CityTargets, EachWindowGetsItsOwnColumns)
{
    // The value stored as each window's city is the upper-case text given second in the braces,
    // not the first.
    const customers::City city{QStringLiteral("São Paulo"), QStringLiteral("SÃO PAULO"), QStringLiteral("SP"),
                               QStringLiteral("01000000"), QStringLiteral("35"), QStringLiteral("3550308")};
    // The invoice list takes four columns and no CEP. The company register below also takes the
    // CEP.
    EXPECT_EQ(customers::cityColumns(customers::CityTarget::RawInvoiceList, city),
              (QVariantMap{{QStringLiteral("TNF_CIDADE"), QStringLiteral("SÃO PAULO")},
                           {QStringLiteral("TNF_UF"), QStringLiteral("SP")},
                           {QStringLiteral("TNF_CUF_DEST"), QStringLiteral("35")},
                           {QStringLiteral("TNF_CMUNIC_DEST"), QStringLiteral("3550308")}}));
    EXPECT_EQ(customers::cityColumns(customers::CityTarget::CompanyRegister, city),
              (QVariantMap{{QStringLiteral("TEP_CIDADE"), QStringLiteral("SÃO PAULO")},
                           {QStringLiteral("TEP_UF"), QStringLiteral("SP")},
                           {QStringLiteral("TEP_CEP"), QStringLiteral("01000000")},
                           {QStringLiteral("TEP_COD_MUNIC_IBGE"), QStringLiteral("3550308")},
                           {QStringLiteral("TEP_COD_UF_IBGE"), QStringLiteral("35")}}));
}

TEST(ProfessionSearch, StartsWithTheTypedTextOnTheRegistry)
{
    test::CustomerFixture f;
    for (const char *p : {"ADVOGADO", "ADM_SISTEMAS", "ADMINISTRADOR", "MÉDICO", "CONTADOR"})
        f.sql(*f.ctx.registry, QStringLiteral("insert into Cliente_Profissao (tcp_profissao) values (:p)"),
              {{QStringLiteral("p"), QString::fromUtf8(p)}});
    // Matches on the start of the name only, so CONTADOR, which contains AD, is left out.
    EXPECT_EQ(*customers::searchProfessions(f.ctx, QStringLiteral("AD")),
              (QStringList{QStringLiteral("ADMINISTRADOR"), QStringLiteral("ADM_SISTEMAS"), QStringLiteral("ADVOGADO")}));
    // The underscore in 'ADM_' is literal, so ADMINISTRADOR is excluded.
    EXPECT_EQ(*customers::searchProfessions(f.ctx, QStringLiteral("ADM_")), QStringList{QStringLiteral("ADM_SISTEMAS")});
    // 'DOR' only ends names, so nothing is found.
    EXPECT_TRUE(customers::searchProfessions(f.ctx, QStringLiteral("DOR"))->isEmpty());
    // A lone backslash is literal and matches nothing.
    EXPECT_TRUE(customers::searchProfessions(f.ctx, QStringLiteral("\\"))->isEmpty());
    // An empty text returns all five professions.
    EXPECT_EQ(customers::searchProfessions(f.ctx, QString())->size(), 5);
}
