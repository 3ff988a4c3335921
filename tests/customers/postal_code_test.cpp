// The CEP search against a service of our own on 127.0.0.1: the request it
// sends, the address it fills, and every way the service can fail.

#include "customers/customer_register.h"
#include "tests/customers/customer_fixture.h"
#include "tests/customers/fake_postal_service.h"

#include <gtest/gtest.h>

using namespace zol;
using customers::Customer;
using customers::CustomerRegister;

namespace {

// The one message every failed lookup is expected to show.
const QString kNotFound =
    QStringLiteral("CEP não localizado! Prossiga informando a cidade e o estado que tentarei localizar novamente !");

class PostalCode : public ::testing::Test {
protected:
    // f, service and logic are built in declaration order before this body runs, so the URL is set
    // after the logic exists; lookups still reach the service because they read the URL from the
    // context when called.
    PostalCode()
    {
        f.ctx.config.postalCodeServiceUrl = service.address();
        // 2000 ms is well under the slow case's 5000 ms delay, so that case runs out of time.
        logic.setPostalCodeTimeout(2000);   // generous for a busy machine, short for the slow case
    }
    test::CustomerFixture f;
    test::FakePostalService service;
    CustomerRegister logic{f.ctx};
};

// bytes that start like a reply and break off
const char kGarbage[] = "\x00\xff<webservicecep><cidade>S\xe3o Paulo</cid";

// Compares only the address fields and the number, the ones a lookup could write.
bool samePage(const Customer &a, const Customer &b)
{
    return a.street == b.street && a.district == b.district && a.city == b.city && a.state == b.state &&
           a.stateCode == b.stateCode && a.ibge == b.ibge && a.cep == b.cep && a.number == b.number;
}

} // namespace

// The reply's mixed-case, accented text is stored upper-cased without accents, with the street as
// kind plus name; the state code and IBGE code come from CIDADE, and the number is left alone.
TEST_F(PostalCode, TheAddressComesInUpperCaseWithoutAccentsWithItsIbgeCodes)
{
    service.reply = test::FakePostalService::addressReply(QStringLiteral("Avenida"), QStringLiteral("Andrômeda"),
                                                          QStringLiteral("Eugênio de Melo"), QStringLiteral("São José dos Campos"),
                                                          QStringLiteral("sp"));
    Customer page;
    page.cep = QStringLiteral("12230000");
    page.number = QStringLiteral("1000");
    CustomerRegister::Field focus;
    ASSERT_TRUE(logic.lookupPostalCode(page, &focus));
    EXPECT_TRUE(f.messages.shown.isEmpty());
    EXPECT_EQ(page.street, QStringLiteral("AVENIDA ANDROMEDA"));
    EXPECT_EQ(page.district, QStringLiteral("EUGENIO DE MELO"));
    EXPECT_EQ(page.city, QStringLiteral("SAO JOSE DOS CAMPOS"));
    EXPECT_EQ(page.state, QStringLiteral("SP"));
    // the city's own district in CIDADE is written with accents
    EXPECT_EQ(page.stateCode, QStringLiteral("35"));
    EXPECT_EQ(page.ibge, QStringLiteral("3549904"));
    EXPECT_EQ(page.number, QStringLiteral("1000"));

    // Exactly one request: a form POST to web_cep.php with the CEP and formato=xml in its body.
    ASSERT_EQ(service.requests.size(), 1);
    const auto &r = service.requests.first();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "/web_cep.php");
    EXPECT_TRUE(r.head.contains("Content-Type: application/x-www-form-urlencoded")) << r.head.constData();
    EXPECT_TRUE(r.head.contains("User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV2)")) << r.head.constData();
    EXPECT_EQ(r.body, "cep=12230000&formato=xml");
}

// São Paulo has no CIDADE row, so the codes already on the page are cleared rather than kept: 99
// and 9999999 become empty.
TEST_F(PostalCode, ACityMissingFromTheCityTableLeavesTheCodesEmpty)
{
    service.reply = test::FakePostalService::addressReply(QStringLiteral("Rua"), QStringLiteral("Direita"), QStringLiteral("Sé"),
                                                          QStringLiteral("São Paulo"), QStringLiteral("SP"));
    Customer page;
    page.cep = QStringLiteral("01002000");
    page.stateCode = QStringLiteral("99");
    page.ibge = QStringLiteral("9999999");
    ASSERT_TRUE(logic.lookupPostalCode(page));
    EXPECT_EQ(page.city, QStringLiteral("SAO PAULO"));
    EXPECT_EQ(page.district, QStringLiteral("SE"));
    EXPECT_TRUE(page.stateCode.isEmpty());
    EXPECT_TRUE(page.ibge.isEmpty());
}

// Each case must return false, show kNotFound exactly once, leave every address field of a
// complete page as it was, and move the focus to the city.
TEST_F(PostalCode, EveryFailureSaysCepNotFoundAndChangesNothing)
{
    struct Case {
        const char *what;
        int status;
        QByteArray reply;
        int delayMs;
        bool serviceSet;
    } cases[] = {
        {"slow answer", 200,
         test::FakePostalService::addressReply(QStringLiteral("Rua"), QStringLiteral("A"), QStringLiteral("B"),
                                               QStringLiteral("São Paulo"), QStringLiteral("SP")),
         5000, true},
        {"garbage", 200, QByteArray(kGarbage, sizeof kGarbage - 1), 0, true},
        {"not xml", 200, "Servico temporariamente indisponivel", 0, true},
        {"unknown CEP", 200, "<?xml version=\"1.0\"?><webservicecep><resultado>0</resultado><uf></uf><cidade></cidade>"
                             "</webservicecep>", 0, true},
        {"server error", 500, "<webservicecep><cidade>X</cidade></webservicecep>", 0, true},
        {"no service address", 200, {}, 0, false},
    };
    for (const Case &c : cases) {
        // The same service serves every case and its requests pile up; only its answer changes
        // from case to case.
        service.status = c.status;
        service.reply = c.reply;
        service.delayMs = c.delayMs;
        // An empty URL stands for a store with no service configured, and the lookup must still
        // fail with the same message.
        f.ctx.config.postalCodeServiceUrl = c.serviceSet ? service.address() : QString();
        f.messages.shown.clear();
        // Starting from a complete page shows that a failure overwrites nothing.
        Customer page = test::CustomerFixture::completePage();
        const Customer before = page;
        CustomerRegister::Field focus;
        // The slow case waits out the 2000 ms limit against a 5000 ms delay, and the 500 status
        // fails even though its body holds a city.
        EXPECT_FALSE(logic.lookupPostalCode(page, &focus)) << c.what;
        EXPECT_EQ(f.messages.shown, QStringList{kNotFound}) << c.what;
        EXPECT_TRUE(samePage(page, before)) << c.what;
        EXPECT_EQ(focus, CustomerRegister::Field::City) << c.what;
    }
}

// Binding a port and closing it again leaves an address where nothing listens.
TEST_F(PostalCode, AnUnreachableServiceSaysCepNotFound)
{
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    const quint16 port = closed.serverPort();
    closed.close();
    f.ctx.config.postalCodeServiceUrl = QStringLiteral("http://127.0.0.1:%1/").arg(port);
    Customer page = test::CustomerFixture::completePage();
    EXPECT_FALSE(logic.lookupPostalCode(page));
    EXPECT_EQ(f.messages.last(), kNotFound);
    // Compared with a fresh complete page, since a failed lookup may overwrite nothing.
    EXPECT_EQ(page.street, test::CustomerFixture::completePage().street);
}

// Seven digits, nine digits and none are all refused before any request is made, with the focus on
// the CEP.
TEST_F(PostalCode, ACepWithoutEightDigitsIsNotSent)
{
    for (const char *cep : {"", "1223000", "122300001"}) {
        f.messages.shown.clear();
        Customer page;
        page.cep = QLatin1String(cep);
        CustomerRegister::Field focus;
        EXPECT_FALSE(logic.lookupPostalCode(page, &focus));
        EXPECT_EQ(f.messages.last(), QStringLiteral("CEP nulo ou inválido."));
        EXPECT_EQ(focus, CustomerRegister::Field::Cep);
    }
    // No case in the loop reached the service.
    EXPECT_TRUE(service.requests.isEmpty());
}

// parseReply decodes the bytes as Latin-1 whatever the XML declaration says; each accented letter
// in the literal is a single byte.
TEST(PostalCodeReply, AddressesAreReadAsIso88591)
{
    // the reply's own declaration may say otherwise: the service writes Latin-1
    const QByteArray reply = "<?xml version=\"1.0\" encoding=\"utf-8\"?><webservicecep><uf>SP</uf><cidade>S\xe3o Paulo</cidade>"
                             "<bairro>Consola\xe7\xe3o</bairro><tipo_logradouro>Rua</tipo_logradouro>"
                             "<logradouro>Augusta</logradouro></webservicecep>";
    const auto address = customers::PostalCodeClient::parseReply(reply);
    ASSERT_TRUE(address);
    EXPECT_EQ(address->city, QStringLiteral("São Paulo"));
    EXPECT_EQ(address->district, QStringLiteral("Consolação"));
    // parseReply joins kind and street with a space and keeps their case; upper-casing and accent
    // removal happen only in lookupPostalCode.
    EXPECT_EQ(address->street, QStringLiteral("Rua Augusta"));
    EXPECT_EQ(address->state, QStringLiteral("SP"));

    // requestUrl appends web_cep.php to a base URL and leaves alone a URL that already ends with
    // it.
    EXPECT_EQ(customers::PostalCodeClient(QStringLiteral("http://cep.exemplo/servico")).requestUrl(),
              QStringLiteral("http://cep.exemplo/servico/web_cep.php"));
    EXPECT_EQ(customers::PostalCodeClient(QStringLiteral("http://cep.exemplo/web_cep.php")).requestUrl(),
              QStringLiteral("http://cep.exemplo/web_cep.php"));
}
