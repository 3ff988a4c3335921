// zol-admin against real servers: store, registry and reference databases,
// users, the demo environment and backups.

#include "data/app_config.h"
#include "data/generators.h"
#include "data/password.h"
#include "nfe/schemas.h"
#include "nfe/xml_dom.h"
#include "tests/fixtures/test_databases.h"
#include "tests/tools/admin_test_helpers.h"
#include "tools/admin.h"

#include <gtest/gtest.h>

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QUuid>

using namespace zol;
using namespace zol::data;
using zol::test::count;
using zol::test::embedded;
using zol::test::fileHash;
using zol::test::scratchPath;

namespace {

const QString kCnpj = QStringLiteral("11222333000181");

} // namespace

// The store is created from a masked document, a mixed-case name and city and a lower-case state,
// and the EMPRESA row must hold the bare digits and upper-case text. Exactly one row may exist. A
// second create on the same path must throw, and the file hash is compared before and after so
// that the refusal is proven to leave the existing database byte for byte untouched.
TEST(AdminStore, CreatesTheStoreAndRefusesAnExistingOne)
{
    const QString path = scratchPath(QStringLiteral(".fdb"));
    admin::createStore(embedded(path), {QStringLiteral("11.222.333/0001-81"), QStringLiteral("Loja Teste Ltda"),
                                        QStringLiteral("São Paulo"), QStringLiteral("sp")});
    {
        Database db(embedded(path));
        Transaction t(db);
        Query q(t, QStringLiteral("select * from EMPRESA"));
        q.exec();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.text(QStringLiteral("TEP_CNPJ")), kCnpj);
        EXPECT_EQ(q.text(QStringLiteral("TEP_RAZAOSOCIAL")), QStringLiteral("LOJA TESTE LTDA"));
        EXPECT_EQ(q.text(QStringLiteral("TEP_CIDADE")), QStringLiteral("SÃO PAULO"));
        EXPECT_EQ(q.text(QStringLiteral("TEP_UF")), QStringLiteral("SP"));
        EXPECT_FALSE(q.next());
    }
    const QByteArray before = fileHash(path);
    // Only the CNPJ and name are given here, and city and state are left empty; the throw is
    // expected because the target file already exists.
    EXPECT_THROW(admin::createStore(embedded(path), {kCnpj, QStringLiteral("OUTRA"), {}, {}}), admin::AdminError);
    EXPECT_EQ(fileHash(path), before);
    // The first database is removed before the bad-document loop so that scratch files do not pile
    // up; the loop below uses a fresh path.
    QFile::remove(path);

    // a bad document creates nothing
    const QString other = scratchPath(QStringLiteral(".fdb"));
    // Each entry must be refused: kCnpj with its last digit changed, a run of one repeated digit,
    // a short value, an empty one, and two letter forms. The last of the letter forms ends in a
    // letter, and the other differs from the accepted 12ABC34501DE35 only in its last digit. After
    // every refusal the target file must still not exist, so a failed create leaves nothing
    // half-built.
    for (const char *bad : {"11222333000182", "11111111111111", "123", "", "12ABC34501DE36", "12ABC34501DE3A"}) {
        EXPECT_THROW(admin::createStore(embedded(other), {QString::fromLatin1(bad), QStringLiteral("X"), {}, {}}),
                     admin::AdminError)
            << bad;
        EXPECT_FALSE(QFile::exists(other));
    }
}

// Ficha numbers come from a generator. Once it is set to 32766, one more call yields 32767, the
// largest value a SMALLINT holds. The call after that must fail with a DbError whose database
// message starts with the store's own limit text, rather than with an overflow from the engine.
TEST(AdminStore, FichaNumbersStopCleanlyAtTheSmallIntLimit)
{
    zol::test::TempStoreDb store;
    Database db(store.settings());
    db.execute(QStringLiteral("SET GENERATOR FICHA_AUTOMOVEL_TFA_ID_GEN TO 32766"));
    EXPECT_EQ(nextFichaNumber(db), 32767);
    // try/catch is used instead of EXPECT_THROW so that the message of the caught DbError can be
    // inspected; FAIL marks the case where 32768 is handed out.
    try {
        nextFichaNumber(db);
        FAIL() << "32768 accepted";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.databaseMessage().startsWith(QStringLiteral("Limite de fichas atingido"))) << e.text().toStdString();
    }
}

// The registry is initialised twice: the first run reports the tables it created, and the second
// reports none. Stores and users are then registered, and duplicates, unknown stores and unknown
// levels are refused. Finally the stored rows are read back to check password hashing, e-mail case
// and level defaults, followed by the single configuration row that publishVersion keeps.
TEST(AdminRegistry, InitIsIdempotentAndRegistersStoresAndUsers)
{
    zol::test::TempMariaDb registry;
    const QStringList created = admin::initRegistry(registry.settings());
    EXPECT_TRUE(created.contains(QStringLiteral("empresa_usuario")));
    EXPECT_TRUE(admin::initRegistry(registry.settings()).isEmpty());   // second run: silent

    admin::addStore(registry.settings(), kCnpj, QStringLiteral("Loja"), QStringLiteral("srv/3050:/d/loja.fdb"));
    // Registering the same CNPJ again throws even though the database path is empty this time, so
    // the refusal comes from the duplicate document.
    EXPECT_THROW(admin::addStore(registry.settings(), kCnpj, QStringLiteral("Loja"), {}), admin::AdminError);

    const qint64 adminId = admin::addUser(registry.settings(), kCnpj, QStringLiteral("ana"), QStringLiteral("Ana@X.com"),
                                          QStringLiteral("segredo123"), QStringLiteral("ADMINISTRADOR"));
    const qint64 salesId = admin::addUser(registry.settings(), kCnpj, QStringLiteral("bia"), {}, QStringLiteral("outra456"),
                                          QStringLiteral("colaborador"));
    EXPECT_GT(salesId, adminId);
    // The name "ana" is already taken in this store, so a third user with that name is refused
    // whatever its password and level.
    EXPECT_THROW(admin::addUser(registry.settings(), kCnpj, QStringLiteral("ana"), {}, QStringLiteral("123456"),
                                QStringLiteral("VISITANTE")),
                 admin::AdminError);
    // cnpjWithCheckDigits builds a complete CNPJ from twelve digits, so the document passes
    // validation. The refusal therefore comes only from the store being absent from the registry.
    EXPECT_THROW(admin::addUser(registry.settings(), admin::cnpjWithCheckDigits(QStringLiteral("453128970001")), QStringLiteral("zé"), {},
                                QStringLiteral("123456"), QStringLiteral("VISITANTE")),
                 admin::AdminError);   // store not registered
    // The levels accepted above are ADMINISTRADOR, VISITANTE and "colaborador" in lower case;
    // "CHEFE" is not one of them and must throw.
    EXPECT_THROW(admin::addUser(registry.settings(), kCnpj, QStringLiteral("zé"), {}, QStringLiteral("123456"),
                                QStringLiteral("CHEFE")),
                 admin::AdminError);

    // a CNPJ with letters, typed masked and in lower case, is registered in
    // its bare form and found again that way; a wrong check digit is refused
    admin::addStore(registry.settings(), QStringLiteral("12.abc.345/01de-35"), QStringLiteral("Frota"), QStringLiteral("f.fdb"));
    // The same letter CNPJ with its last digit changed from 5 to 6 must be refused.
    EXPECT_THROW(admin::addStore(registry.settings(), QStringLiteral("12ABC34501DE36"), QStringLiteral("X"), {}),
                 admin::AdminError);
    // This user is called "ana" like the first one but belongs to the letter store, so names only
    // have to be unique within one store. Its id must also come after salesId.
    EXPECT_GT(admin::addUser(registry.settings(), QStringLiteral("12ABC34501DE35"), QStringLiteral("ana"), {},
                             QStringLiteral("segredo123"), QStringLiteral("ADMINISTRADOR")),
              salesId);

    Database db(registry.settings());
    Transaction t(db);
    // The filter is on kCnpj, so only ana and bia from the first store are returned, in id order.
    // The left join keeps a user even if its level had no row in Empresa_Nivel_Acesso.
    Query q(t, QStringLiteral("select tus_nome, tus_senha, tus_nivel, tus_permissao, tus_email, tna_nome from Empresa_Usuario "
                              "left join Empresa_Nivel_Acesso on tna_id = tus_nivel where tus_cnpj_empresa = :c order by tus_id"));
    q.bind(QStringLiteral("c"), kCnpj).exec();
    ASSERT_TRUE(q.next());
    // The password column must hold a hash that verifyPassword accepts. The plain text must not
    // appear in it, and a different-case password must be rejected, which shows the comparison is
    // case-sensitive.
    EXPECT_TRUE(isPasswordHash(q.text(QStringLiteral("tus_senha"))));
    EXPECT_FALSE(q.text(QStringLiteral("tus_senha")).contains(QStringLiteral("segredo123")));
    EXPECT_TRUE(verifyPassword(q.text(QStringLiteral("tus_senha")), QStringLiteral("segredo123")));
    EXPECT_FALSE(verifyPassword(q.text(QStringLiteral("tus_senha")), QStringLiteral("Segredo123")));
    // The administrator's permission column is empty, while the second user below gets a string of
    // 48 '0' characters.
    EXPECT_EQ(q.text(QStringLiteral("tus_permissao")), QString());
    EXPECT_EQ(q.text(QStringLiteral("tna_nome")), QStringLiteral("ADMINISTRADOR"));
    EXPECT_EQ(q.text(QStringLiteral("tus_email")), QStringLiteral("ana@x.com"));
    ASSERT_TRUE(q.next());
    // bia was added as "colaborador"; the level id it resolved to is expected to be 2.
    EXPECT_EQ(q.integer(QStringLiteral("tus_nivel")), 2);
    EXPECT_EQ(q.text(QStringLiteral("tus_permissao")), QString(48, u'0'));
    t.commit();

    // Two publishes must leave a single Configuracao row carrying the later version, so publishing
    // replaces the row instead of adding one.
    admin::publishVersion(registry.settings(), 1.52);
    admin::publishVersion(registry.settings(), 1.53);
    Transaction v(db);
    Query c(v, QStringLiteral("select count(*) as n, max(tcf_versao_zol) as versao from Configuracao"));
    c.exec();
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.integer(QStringLiteral("n")), 1);
    EXPECT_DOUBLE_EQ(c.number(QStringLiteral("versao")), 1.53);
}

// initRegistry is run with a wrong registry password. The AdminError message must start with the
// preparation failure and end with a plain sentence about the user or password being refused. The
// wrong password itself must not appear in the message.
TEST(AdminRegistry, BadPasswordGivesAClearMessage)
{
    ConnectionSettings s = zol::test::TempMariaDb().settings();
    s.password = QStringLiteral("errada");
    try {
        admin::initRegistry(s);
        FAIL() << "accepted a wrong password";
    } catch (const admin::AdminError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Não foi possível preparar o registro"))) << e.what();
        EXPECT_TRUE(e.message().endsWith(QStringLiteral("O servidor do registro recusou o usuário ou a senha."))) << e.what();
        EXPECT_FALSE(e.message().contains(QStringLiteral("errada"))) << e.what();
    }
}

// initReference loads the municipality table into the reference database file and, when given a
// store's settings, into that store as well. It returns the row count, and both databases must end
// up holding exactly that many rows.
TEST(AdminReference, LoadsEveryMunicipalityIntoBothDatabases)
{
    const QString ref = scratchPath(QStringLiteral("-ref.fdb"));
    zol::test::TempStoreDb store;
    const int n = admin::initReference(embedded(ref), &store.settings());
    // This is only a lower bound, so the test still passes if the loaded list grows.
    EXPECT_GE(n, 5570);
    for (const ConnectionSettings &s : {embedded(ref), store.settings()}) {
        Database db(s);
        EXPECT_EQ(count(db, QStringLiteral("select count(*) as N from CIDADE")), n);
        Transaction t(db);
        Query q(t, QStringLiteral("select TCD_UF, TCD_COD_UF, TCD_IBGE from CIDADE where TCD_CIDADE = :c"));
        // The city name is bound with its accents and in upper case, so an exact match also checks
        // that the text survives the load unchanged.
        q.bind(QStringLiteral("c"), QStringLiteral("SÃO JOSÉ DOS CAMPOS")).exec();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.text(QStringLiteral("TCD_IBGE")), QStringLiteral("3549904"));
        EXPECT_EQ(q.text(QStringLiteral("TCD_COD_UF")), QStringLiteral("35"));
    }
    // The second call passes no store settings and must return the same count, and the table must
    // still hold n rows. Reloading therefore clears the old rows before inserting.
    EXPECT_EQ(admin::initReference(embedded(ref)), n);   // reloading replaces, never doubles
    Database db(embedded(ref));
    EXPECT_EQ(count(db, QStringLiteral("select count(*) as N from CIDADE")), n);
    // The connection is closed before the file is removed.
    db.close();
    QFile::remove(ref);
}

// createDemo writes an ini file, a store database, registry rows and an NF-e XML into the folder.
// The test then checks the data the demo seeds: fichas in six statuses, sellers, customers,
// contracts, invoices, balance rows, receipts, payments, banks and commissions. The counts are
// exact wherever the demo promises exact numbers.
TEST(AdminDemo, BuildsACompleteEnvironment)
{
    zol::test::TempMariaDb registry;
    const QString folder = scratchPath(QStringLiteral("-demo"));
    const admin::DemoResult r = admin::createDemo(folder, registry.settings());

    // The demo's ini file must load, point at a local (non-cloud) setup and name the store
    // database used by every count below.
    const auto cfg = AppConfig::loadFile(r.iniFile);
    ASSERT_TRUE(cfg.has_value());
    EXPECT_FALSE(cfg->cloud);
    Database store(cfg->storeDatabase());
    EXPECT_EQ(count(store, QStringLiteral("select count(*) as N from EMPRESA where TEP_CNPJ = :c"), {{QStringLiteral("c"), r.cnpj}}), 1);
    // Six distinct statuses means every ficha status appears at least once among the demo fichas.
    EXPECT_EQ(count(store, QStringLiteral("select count(distinct TFA_STATUS_FICHA) as N from FICHA_AUTOMOVEL")), 6);
    EXPECT_EQ(count(store, QStringLiteral("select count(*) as N from FUNCIONARIO where TFC_CARGO = 'VENDEDOR' and TFC_ATIVO = 'SIM'")), 2);
    EXPECT_GE(count(store, QStringLiteral("select count(*) as N from CLIENTE")), 3);
    // the contract models and the letterhead where the program writes its files
    EXPECT_EQ(count(store, QStringLiteral("select count(*) as N from CONTRATO")), 2);
    EXPECT_EQ(count(store, QStringLiteral("select count(*) as N from CONTRATO_ARTIGO")), 6);
    // The writable folder from the config must be the folder the demo reports, and the contract
    // model Modelo.odt must be inside it.
    EXPECT_EQ(cfg->writableFolder(), r.folder);
    EXPECT_TRUE(QFileInfo::exists(QDir(r.folder).filePath(QStringLiteral("Modelo.odt"))));
    // the customer whose CNPJ has letters, and the homologation NF-e to it
    const QString withLetters = admin::demoCustomerCnpjWithLetters();
    // The demo customer's CNPJ contains letters; the client row and a homologation NF-e (ambiente
    // 2) to that CNPJ must both exist.
    EXPECT_EQ(withLetters, QStringLiteral("AB1CD2EF000170"));
    EXPECT_EQ(count(store, QStringLiteral("select count(*) as N from CLIENTE where TCL_CPF_CNPJ = :c and TCL_JURIDICA = "
                                          "'JURIDICA'"), {{QStringLiteral("c"), withLetters}}),
              1);
    EXPECT_EQ(count(store, QStringLiteral("select count(*) as N from NOTA_FISCAL where TNF_CPF_CNPJ = :c and TNF_AMBIENTE = '2' "
                                          "and TNF_STATUS_NFE = 'GERADA' and TNF_FECHADA = 'F'"),
                    {{QStringLiteral("c"), withLetters}}),
              1);
    QFile invoice(r.invoiceFile);
    ASSERT_TRUE(invoice.open(QIODevice::ReadOnly)) << r.invoiceFile.toStdString();
    const QString xml = QString::fromUtf8(invoice.readAll());
    // The invoice file must name the letter CNPJ as recipient and use the homologation
    // environment.
    EXPECT_TRUE(xml.contains(QStringLiteral("<dest><CNPJ>AB1CD2EF000170</CNPJ>"))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<tpAmb>2</tpAmb>")));
    // the layout's schema takes it; only the signature, added when it is sent, is missing
    const auto doc = NFe_Util_2G::dom::parse(xml.toUtf8());
    ASSERT_TRUE(doc);
    const QStringList problems = NFe_Util_2G::schemas::validate(doc.get(), QStringLiteral("PL_009p_NT2024_003_v1.02/nfe_v4.00.xsd"));
    // The XML is checked against the NF-e 4.00 schema. Exactly one problem is allowed, and it must
    // concern Signature, since signing happens only when the invoice is sent.
    ASSERT_EQ(problems.size(), 1) << problems.join(u'\n').toStdString();
    EXPECT_TRUE(problems.first().contains(QStringLiteral("Signature"))) << problems.first().toStdString();
    EXPECT_GT(count(store, QStringLiteral("select count(*) as N from DESPESA_AUTO")), 0);
    EXPECT_GT(count(store, QStringLiteral("select count(*) as N from RECIBO")), 0);
    EXPECT_GT(count(store, QStringLiteral("select count(*) as N from HISTORICO_DOC")), 0);
    EXPECT_GT(count(store, QStringLiteral("select count(*) as N from CIDADE")), 5000);
    // the sold ficha carries its estimated taxes and an ICMS credit, and the
    // taxes and credit its entry and exit invoices posted
    EXPECT_EQ(count(store, QStringLiteral("select count(*) as N from DESPESA_AUTO d join FICHA_AUTOMOVEL f on f.TFA_ID = d.TDP_N_FICHA "
                                          "where f.TFA_STATUS_FICHA = 'VENDIDO' and ((d.TDP_DESCRICAO = 'IMPOSTOS' and d.TDP_VALOR > 0) "
                                          "or (d.TDP_DESCRICAO = 'CREDITO DE ICMS' and d.TDP_VALOR < 0))")),
              4);
    // invoices: entries of three vehicles in stock (their stays open), the sold one's entry and exit, one calculated,
    // the NF-e to the customer whose CNPJ holds letters and a stock vehicle's exit cancelled before it was sent
    EXPECT_EQ(count(store, QStringLiteral("select count(*) as N from NOTA_FISCAL where TNF_FECHADA = 'F' and "
                                          "TNF_COD_PRODUTO not like 'DMO%'")),
              7);
    // The cancelled stock exit has no cancellation protocol; coalesce also counts a null protocol
    // as empty.
    EXPECT_EQ(count(store, QStringLiteral("select count(*) as N from NOTA_FISCAL where TNF_CANCELADA = 'X' and "
                                          "TNF_COD_PRODUTO not like 'DMO%' and coalesce(TNF_PROTOCOLO_CANCEL, '') = ''")),
              1);
    // every box of the company register filled, and five stamps
    EXPECT_EQ(count(store, QStringLiteral("select count(*) as N from EMPRESA where TEP_APELIDO is not null and TEP_CONTATO is not null "
                                          "and TEP_MODELO_NF = '55' and TEP_TITULAR_CERTIFICADO is not null and "
                                          "TEP_SMTP_CLIENTE is not null and TEP_CONEXAO_SSL = '1'")),
              1);
    // The five stamps mentioned above are counted in CARIMBO.
    EXPECT_EQ(count(store, QStringLiteral("select count(*) as N from CARIMBO")), 5);
    // the fiscal files' two previous months: fifteen invoices, two with a signed XML, two cancelled
    const QDate firstOfMonth(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    // The window runs from the first day of the month two months back up to, but not including,
    // the first of the current month. For a run on any day in May, that is 1 March to 30 April.
    // Only the DMO-coded invoices inside it are counted.
    EXPECT_EQ(count(store, QStringLiteral("select count(*) as N from NOTA_FISCAL where TNF_COD_PRODUTO like 'DMO%' and "
                                          "TNF_DATA_SAIDA_ENTRADA >= :de and TNF_DATA_SAIDA_ENTRADA < :ate"),
                    {{QStringLiteral("de"), firstOfMonth.addMonths(-2)}, {QStringLiteral("ate"), firstOfMonth}}),
              15);
    EXPECT_EQ(count(store, QStringLiteral("select count(*) as N from NOTA_FISCAL where TNF_COD_PRODUTO like 'DMO%' and "
                                          "TNF_XML_ASSINADO is not null and TNF_ID_KEY_ACESSO is not null")),
              2);
    // Exactly one invoice in the store is left with TNF_FECHADA = 'A'.
    EXPECT_EQ(count(store, QStringLiteral("select count(*) as N from NOTA_FISCAL where TNF_FECHADA = 'A'")), 1);
    // Balance rows tied to the store's own NF-e are split into three still in stock (no exit date)
    // and one with an exit date.
    EXPECT_EQ(count(store, QStringLiteral("select count(*) as N from BALANCO_NOTA_FISCAL where TBN_ID_NFE is not null and "
                                          "TBN_DATA_SAIDA is null")), 3);
    EXPECT_EQ(count(store, QStringLiteral("select count(*) as N from BALANCO_NOTA_FISCAL where TBN_ID_NFE is not null and "
                                          "TBN_DATA_SAIDA is not null")), 1);
    // balance rows of outside notes typed by hand: four stays closed, four open, each with its deal sheet's flags
    EXPECT_EQ(count(store, QStringLiteral("select count(*) as N from BALANCO_NOTA_FISCAL where TBN_CHAVE_NF_E is not null and "
                                          "TBN_DATA_SAIDA is null")), 4);
    EXPECT_EQ(count(store, QStringLiteral("select count(*) as N from BALANCO_NOTA_FISCAL where TBN_CHAVE_NF_E is not null and "
                                          "TBN_DATA_SAIDA is not null")), 4);
    // For all eight hand-typed outside notes, the ficha must be flagged as having an NF-e and its
    // ICMS credit must match the note's entry ICMS to within half a cent.
    EXPECT_EQ(count(store, QStringLiteral("select count(*) as N from BALANCO_NOTA_FISCAL b join FICHA_AUTOMOVEL f on "
                                          "f.TFA_ID = b.TBN_FICHA where b.TBN_CHAVE_NF_E is not null and f.TFA_POSSUI_NFE = 'SIM' "
                                          "and abs(f.TFA_CREDITO_ICMS - b.TBN_ICMS_ENTRADA) < 0.005")), 8);
    // the expense total of each ficha is the sum of its expenses (dialect 1 keeps NUMERIC(15,2) as a double:
    // a sum may differ from the stored total in its last binary digits)
    EXPECT_EQ(count(store, QStringLiteral("select count(*) as N from FICHA_AUTOMOVEL f where abs(TFA_TT_DESPESA - "
                                          "(select coalesce(sum(TDP_VALOR), 0) from DESPESA_AUTO where TDP_N_FICHA = f.TFA_ID)) "
                                          "> 0.005")),
              0);

    // the sold vehicle's receipts and two purchases' payments, each ficha's balance what they leave
    // + the receipts to follow up + two financings of other sales + the sale of the customer last
    // seen two years ago
    EXPECT_EQ(count(store, QStringLiteral("select count(*) as N from FORMA_RECEBIMENTO")), 9 + 9 + 2 + 2);
    // Three distinct statuses appear among the receipts.
    EXPECT_EQ(count(store, QStringLiteral("select count(distinct TFR_STATUS) as N from FORMA_RECEBIMENTO")), 3);
    // (and the two payments of the demo deal's own purchase)
    EXPECT_EQ(count(store, QStringLiteral("select count(*) as N from FORMA_PAGTO")), 6);
    // Two history rows mention a payment method.
    EXPECT_EQ(count(store, QStringLiteral("select count(*) as N from HISTORICO where THC_DESCRICAO like '%FORMA DE PAGAMENTO%'")), 2);
    // No ficha may break the rule that its sale balance equals the absolute difference between the
    // sale value and the sum of its receipts. The same holds for purchases and payments. For
    // example, a sale of 50000 with receipts summing to 30000 must store a balance of 20000.
    EXPECT_EQ(count(store, QStringLiteral("select count(*) as N from FICHA_AUTOMOVEL f where abs(TFA_VLR_VENDA - (select "
                                          "sum(TFR_VLR_RECTO) from FORMA_RECEBIMENTO where TFR_N_FICHA = f.TFA_ID)) <> "
                                          "TFA_SALDO_VENDA or abs(TFA_VLR_COMPRA - (select sum(TFP_VLRPGTO) from FORMA_PAGTO "
                                          "where TFP_N_FICHA = f.TFA_ID)) <> TFA_SALDO_COMPRA")),
              0);

    // the financing banks with six return codes each, and the demo sale's return worked out
    EXPECT_EQ(count(store, QStringLiteral("select count(*) as N from BANCO b where (select count(*) from RETORNO_BANCO where "
                                          "TRB_COD_BANCO = b.TBC_ID) = 6")),
              3);
    // Exactly one ficha has both a positive net return and a positive rate; this is the demo
    // sale's worked-out return.
    EXPECT_EQ(count(store, QStringLiteral("select count(*) as N from FICHA_AUTOMOVEL where TFA_VLR_R_LIQUIDO > 0 and "
                                          "TFA_VLR_ALIC_ZUZODO > 0")),
              1);
    // Buyers are joined to their fichas by document, and they must come from at least three
    // different cities.
    EXPECT_GE(count(store, QStringLiteral("select count(distinct TCL_CIDADE) as N from CLIENTE c join FICHA_AUTOMOVEL f on "
                                          "f.TFA_CPF_CHPJ_COMPRADOR = c.TCL_CPF_CNPJ")),
              3);

    // the commission closing: a year's sales imported with and without a bank, the sellers' "350,00",
    // one seller beating the goal and one financed row with both return codes chosen
    EXPECT_GT(count(store, QStringLiteral("select count(*) as N from COMISSAO where TCM_BANCO is not null")), 0);
    // Commission rows exist both with a bank and without one.
    EXPECT_GT(count(store, QStringLiteral("select count(*) as N from COMISSAO where TCM_BANCO is null")), 0);
    EXPECT_GT(count(store, QStringLiteral("select count(*) as N from COMISSAO where TCM_COMISSAO_VENDEDOR = 350")), 0);
    // Exactly one commission row has all four return figures positive; this is the financed row
    // with both return codes chosen.
    EXPECT_EQ(count(store, QStringLiteral("select count(*) as N from COMISSAO where TCM_R_LOJA > 0 and TCM_R_VENDEDOR > 0 and "
                                          "TCM_VLR_R_LIQ_LOJA > 0 and TCM_TTCR_VEND > 0")),
              1);
    // Exactly one seller has a bonus and a sales goal below the number of dated sales credited to
    // them.
    EXPECT_EQ(count(store, QStringLiteral("select count(*) as N from FUNCIONARIO f where TFC_BONUS > 0 and TFC_META_VENDA < (select "
                                          "count(*) from FICHA_AUTOMOVEL where TFA_ID_VENDEDOR = f.TFC_ID and TFA_DATA_VENDA is not null)")),
              1);
    Database reg(cfg->registry());
    // The registry database named in the config must hold 13 rows in Banco_Ila.
    EXPECT_EQ(count(reg, QStringLiteral("select count(*) as N from Banco_Ila")), 13);
    // the vehicle register's reference rows and one vehicle on the web catalogue with its pictures
    EXPECT_GT(count(reg, QStringLiteral("select count(*) as N from fp_ano a join fp_modelo m on m.codigo_modelo = a.codigo_modelo "
                                        "join fp_marca b on b.codigo_marca = m.codigo_marca")), 0);
    // Exactly one vehicle of the demo store is shown on the web catalogue, with both the
    // right-side and engine pictures present.
    EXPECT_EQ(count(reg, QStringLiteral("select count(*) as N from Site_Veiculos where TAT_CNPJ_CPF = :c and TAT_EXIBIR = 'S' and "
                                        "TAT_FOTO_DIREITA is not null and TAT_FOTO_MOTOR is not null"),
                    {{QStringLiteral("c"), r.cnpj}}),
              1);
    // Every NCM code used by the store's vehicles is collected, and each one must resolve to
    // exactly one row in the registry's NCM table.
    QStringList ncm;
    {
        Transaction tn(store);
        Query q(tn, QStringLiteral("select distinct TAT_NCM from AUTOMOVEL"));
        q.exec();
        while (q.next()) ncm << q.text(QStringLiteral("TAT_NCM"));
        tn.commit();
    }
    for (const QString &code : ncm)
        EXPECT_EQ(count(reg, QStringLiteral("select count(*) as N from NCM where TMC_CODIGO = :c"), {{QStringLiteral("c"), code}}), 1)
            << code.toStdString();
    Transaction t(reg);
    // The users are ordered by name, so "admin" comes first and the sales user second. Each stored
    // hash must verify against the password the demo returned.
    Query q(t, QStringLiteral("select tus_nome, tus_senha from Empresa_Usuario where tus_cnpj_empresa = :c order by tus_nome"));
    q.bind(QStringLiteral("c"), r.cnpj).exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(QStringLiteral("tus_nome")), QStringLiteral("admin"));
    EXPECT_TRUE(verifyPassword(q.text(QStringLiteral("tus_senha")), r.adminPassword));
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(verifyPassword(q.text(QStringLiteral("tus_senha")), r.salesPassword));
    // The active registry entry for the demo store must point at the very store database file the
    // demo created.
    Query e(t, QStringLiteral("select emp_nome_banco from Empresa where emp_cpf_cnpj = :c and emp_ativo = 'S'"));
    e.bind(QStringLiteral("c"), r.cnpj).exec();
    ASSERT_TRUE(e.next());
    EXPECT_EQ(e.text(QStringLiteral("emp_nome_banco")), r.storeDatabase);
    t.commit();

    // a second demo in the same folder refuses and keeps the first
    EXPECT_THROW(admin::createDemo(folder, registry.settings()), admin::AdminError);
    EXPECT_TRUE(QFile::exists(r.storeDatabase));
    // The store connection is closed before the folder is deleted recursively.
    store.close();
    QDir(folder).removeRecursively();
}

// backupStore writes a backup of more than 1000 bytes. A second backup to the same file throws
// unless the overwrite flag is set, and a backup of a database that does not exist throws without
// creating the file.
TEST(AdminBackup, WritesAGbakFileAndNeverOverwritesSilently)
{
    zol::test::TempStoreDb store;
    const QString file = scratchPath(QStringLiteral(".fbk"));
    admin::backupStore(store.settings(), file);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_GT(f.size(), 1000);
    f.close();
    EXPECT_THROW(admin::backupStore(store.settings(), file), admin::AdminError);
    // With the third argument true, the existing file is replaced instead of refused.
    admin::backupStore(store.settings(), file, true);
    QFile::remove(file);
    // The file was removed on the line before, so the exists check that follows proves a failed
    // backup leaves nothing behind.
    EXPECT_THROW(admin::backupStore(embedded(scratchPath(QStringLiteral("-missing.fdb"))), file), admin::AdminError);
    EXPECT_FALSE(QFile::exists(file));
}

TEST(AdminCommandLine, HelpExitCodesAndMessages)
{
    // The helper starts the built executable and writes any standard input. It then closes the
    // write channel so that a command reading stdin sees end of input, and waits up to 60 seconds.
    // It returns the exit code, standard output and standard error as a tuple.
    auto run = [](const QStringList &args, const QByteArray &input = {}) {
        QProcess p;
        p.start(QStringLiteral(ZOL_ADMIN_EXE), args);
        p.write(input);
        p.closeWriteChannel();
        p.waitForFinished(60000);
        return std::make_tuple(p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                               QString::fromUtf8(p.readAllStandardError()));
    };
    // Every subcommand's --help must exit with 0 and print text containing "--", meaning its
    // options are listed.
    for (const char *cmd : {"create-store", "init-registry", "add-store", "add-user", "publish-version", "init-reference",
                            "demo", "backup"}) {
        const auto [code, out, err] = run({QString::fromLatin1(cmd), QStringLiteral("--help")});
        EXPECT_EQ(code, 0) << cmd;
        EXPECT_TRUE(out.contains(QStringLiteral("--"))) << cmd;
    }
    // An unknown command, like no arguments at all, exits with code 2.
    EXPECT_EQ(std::get<0>(run({QStringLiteral("nada")})), 2);
    EXPECT_EQ(std::get<0>(run({})), 2);
    // asked for, the list of commands is an answer: standard output, success
    const auto [helpCode, helpOut, helpErr] = run({QStringLiteral("--help")});
    EXPECT_EQ(helpCode, 0);
    EXPECT_TRUE(helpOut.startsWith(QStringLiteral("uso: zol-admin"))) << helpOut.toStdString();
    EXPECT_TRUE(helpOut.contains(QStringLiteral("create-store")));

    // A valid command with a bad CNPJ exits with 1, and standard error starts with "erro: ", which
    // separates runtime errors from usage errors.
    const auto [code, out, err] = run({QStringLiteral("create-store"), QStringLiteral("--banco"),
                                       scratchPath(QStringLiteral(".fdb")), QStringLiteral("--cnpj"), QStringLiteral("123")});
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(err.startsWith(QStringLiteral("erro: "))) << err.toStdString();

    // add-user reads the password from standard input and stores only its hash
    zol::test::TempMariaDb registry;
    admin::initRegistry(registry.settings());
    admin::addStore(registry.settings(), kCnpj, QStringLiteral("Loja"), {});
    const auto &s = registry.settings();
    // No password option is passed: the password arrives on standard input with a trailing
    // newline, and the stored hash must verify against it without the newline.
    const auto [c2, o2, e2] = run({QStringLiteral("add-user"), QStringLiteral("--registro-host"), s.host, QStringLiteral("--registro-porta"),
                                   QString::number(s.port), QStringLiteral("--registro-banco"), s.database,
                                   QStringLiteral("--registro-usuario"), s.user, QStringLiteral("--registro-senha"), s.password,
                                   QStringLiteral("--cnpj"), kCnpj, QStringLiteral("--nome"), QStringLiteral("caixa"),
                                   QStringLiteral("--nivel"), QStringLiteral("VISITANTE")},
                                  "senhaSecreta1\n");
    EXPECT_EQ(c2, 0) << e2.toStdString();
    Database db(s);
    Transaction t(db);
    Query q(t, QStringLiteral("select tus_senha from Empresa_Usuario where tus_nome = 'caixa'"));
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(verifyPassword(q.text(QStringLiteral("tus_senha")), QStringLiteral("senhaSecreta1")));
}
