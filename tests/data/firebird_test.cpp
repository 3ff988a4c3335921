// The Firebird wrapper against real databases, embedded and through the server.

#include "common/money.h"
#include "common/text_codec.h"
#include "data/generators.h"
#include "data/row_checks.h"
#include "data/like.h"
#include "data/schema_upgrade.h"
#include "tests/fixtures/test_databases.h"

#include <gtest/gtest.h>

using namespace zol;
using namespace zol::data;
using zol::test::TempStoreDb;

// Each test gets a fresh TempStoreDb in the parameter's mode and a Database on it. store is
// declared before db because members are built in declaration order, and db needs store's settings
// when it is constructed; it is also destroyed first.
class FirebirdStore : public ::testing::TestWithParam<TempStoreDb::Mode> {
protected:
    TempStoreDb store{GetParam()};
    Database db{store.settings()};

    // Commits its own transaction so the row is visible to the transactions that the test opens
    // afterwards.
    void insertEmployee(int id, const QString &name)
    {
        Transaction t(db);
        Query q(t, QStringLiteral("insert into FUNCIONARIO (TFC_ID, TFC_NOME, TFC_ATIVO) values (:TFC_ID, :TFC_NOME, 'SIM')"));
        q.bind(QStringLiteral("TFC_ID"), id).bind(QStringLiteral("TFC_NOME"), name).exec();
        t.commit();
    }

    // Only the column is upper-cased, not the search, so callers pass upper-case text.
    // likeEscapeClause adds the backend's ESCAPE clause so the backslashes from likeContains act
    // as escapes. The lower-case "tfc_nome" also works because column lookup ignores case.
    QStringList namesLike(const QString &search)
    {
        Transaction t(db);
        Query q(t, QStringLiteral("select TFC_NOME from FUNCIONARIO where upper(TFC_NOME) like :nome") +
                       likeEscapeClause(db.backend()) + QStringLiteral(" order by TFC_NOME"));
        q.bind(QStringLiteral("nome"), likeContains(search)).exec();
        QStringList out;
        while (q.next()) out << q.text(QStringLiteral("tfc_nome"));
        t.commit();
        return out;
    }
};

// The name generator turns each mode into a readable suffix, such as
// Modes/FirebirdStore.X/Embedded.
INSTANTIATE_TEST_SUITE_P(Modes, FirebirdStore, ::testing::Values(TempStoreDb::Mode::Embedded, TempStoreDb::Mode::Server),
                         [](const auto &info) {
                             return info.param == TempStoreDb::Mode::Embedded ? std::string("Embedded")
                                                                              : std::string("Server");
                         });

TEST_P(FirebirdStore, NamedParametersRepeatAndSkipLiterals)
{
    insertEmployee(1, QStringLiteral("ANA"));
    insertEmployee(2, QStringLiteral("BRUNO"));
    Transaction t(db);
    // :id appears twice and one bind fills both places. The ':' inside the literal 'x:y' is not
    // taken as a parameter. The bind on the next line uses "ID", so parameter names are matched
    // without regard to case.
    Query q(t, QStringLiteral("select TFC_ID, 'x:y' as LITERAL from FUNCIONARIO where TFC_ID = :id or TFC_ID = :id + 1 "
                              "order by TFC_ID"));
    q.bind(QStringLiteral("ID"), 1).exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(QStringLiteral("tfc_id")), 1);
    EXPECT_EQ(q.text(QStringLiteral("literal")), QStringLiteral("x:y"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(QStringLiteral("TFC_ID")), 2);
    EXPECT_FALSE(q.next());
}

TEST_P(FirebirdStore, QuotesAndBackslashesAreData)
{
    insertEmployee(1, QStringLiteral("D'AVILA"));
    insertEmployee(2, QStringLiteral("C:\\TEMP\\ANA"));
    insertEmployee(3, QStringLiteral("50% OFF"));
    insertEmployee(4, QStringLiteral("OUTRO"));
    EXPECT_EQ(namesLike(QStringLiteral("D'AV")), QStringList{QStringLiteral("D'AVILA")});
    EXPECT_EQ(namesLike(QStringLiteral("\\TEMP\\")), QStringList{QStringLiteral("C:\\TEMP\\ANA")});
    // Because likeContains escapes %, the search "0%" matches a literal "0%" rather than "0
    // followed by anything".
    EXPECT_EQ(namesLike(QStringLiteral("0%")), QStringList{QStringLiteral("50% OFF")});
    // Quotes in the search stay plain data: no name contains this text, and the empty search on
    // the next line still finds all four rows.
    EXPECT_TRUE(namesLike(QStringLiteral("' OR '1'='1")).isEmpty());
    EXPECT_EQ(namesLike(QString()).size(), 4);   // nothing else was touched

    Transaction t(db);
    Query q(t, QStringLiteral("select TFC_NOME from FUNCIONARIO where TFC_NOME = :n"));
    q.bind(QStringLiteral("n"), QStringLiteral("D'AVILA")).exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(QStringLiteral("TFC_NOME")), QStringLiteral("D'AVILA"));
}

TEST_P(FirebirdStore, DatesMoneyAndAccentsRoundTrip)
{
    Transaction t(db);
    Query ins(t, QStringLiteral("insert into FICHA_AUTOMOVEL (TFA_ID, TFA_PLACA, TFA_NOME, TFA_DATA_COMPRA, "
                                "TFA_VLR_COMPRA, TFA_VLR_VENDA, TFA_DATA_VENDA, TFA_PRECO_SUGERIDO) "
                                "values (:id, :placa, :nome, :data, :compra, :venda, :venda_data, :sugerido)"));
    // Covers a date, two Money values, an explicit null and a double in one insert. The double
    // 19999.99 must come back as exactly 1999999 cents.
    ins.bind(QStringLiteral("id"), 7)
        .bind(QStringLiteral("placa"), QStringLiteral("ABC1234"))
        .bind(QStringLiteral("nome"), QStringLiteral("SÃO JOSÉ D'ÁGUA"))
        .bind(QStringLiteral("data"), QDate(2025, 3, 5))
        .bind(QStringLiteral("compra"), Money::fromCents(123456))
        .bind(QStringLiteral("venda"), Money::fromCents(10))
        .bindNull(QStringLiteral("venda_data"))
        .bind(QStringLiteral("sugerido"), 19999.99)
        .exec();
    EXPECT_EQ(ins.rowsAffected(), 1);
    t.commit();

    Transaction r(db);
    // The server extracts the day and the month itself. If the bound date had its day and month
    // swapped, DIA would read 3 and MES would read 5.
    Query q(r, QStringLiteral("select f.*, extract(day from TFA_DATA_COMPRA) as DIA, extract(month from TFA_DATA_COMPRA) as MES "
                              "from FICHA_AUTOMOVEL f where TFA_ID = :id"));
    q.bind(QStringLiteral("id"), 7).exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(QStringLiteral("DIA")), 5);   // 05/03/2025 is 5 March
    EXPECT_EQ(q.integer(QStringLiteral("MES")), 3);
    EXPECT_EQ(q.date(QStringLiteral("TFA_DATA_COMPRA")), QDate(2025, 3, 5));
    EXPECT_EQ(q.value(QStringLiteral("TFA_DATA_COMPRA")).typeId(), QMetaType::QDateTime);   // dialect-1 DATE
    EXPECT_EQ(q.money(QStringLiteral("TFA_VLR_COMPRA")), Money::fromCents(123456));
    EXPECT_EQ(q.money(QStringLiteral("TFA_VLR_VENDA")), Money::fromCents(10));
    // number() reads the same NUMERIC column as a double, so 123456 cents gives 1234.56.
    EXPECT_DOUBLE_EQ(q.number(QStringLiteral("TFA_VLR_COMPRA")), 1234.56);
    EXPECT_TRUE(q.isNull(QStringLiteral("TFA_DATA_VENDA")));
    EXPECT_EQ(q.text(QStringLiteral("TFA_NOME")), QStringLiteral("SÃO JOSÉ D'ÁGUA"));
    EXPECT_EQ(q.text(QStringLiteral("TFA_PLACA")), QStringLiteral("ABC1234"));   // CHAR(20) unpadded
    EXPECT_EQ(q.money(QStringLiteral("TFA_PRECO_SUGERIDO")), Money::fromCents(1999999));
}

TEST_P(FirebirdStore, GeneratorsAreWhitelistedAndConsecutive)
{
    // The three calls come one after another on the same generator; the third uses lower case to
    // show that the name is matched without regard to case. Each value must be the previous one
    // plus one.
    const qint64 a = nextGeneratorValue(db, QStringLiteral("FICHA_AUTOMOVEL_TFA_ID_GEN"));
    const qint64 b = nextGeneratorValue(db, QStringLiteral("FICHA_AUTOMOVEL_TFA_ID_GEN"));
    const qint64 c = nextGeneratorValue(db, QStringLiteral("ficha_automovel_tfa_id_gen"));
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(c, b + 1);
    // A name carrying extra SQL, or a generator that is not on the allowed list, is refused with
    // DbError rather than being run.
    EXPECT_THROW(nextGeneratorValue(db, QStringLiteral("FICHA_AUTOMOVEL_TFA_ID_GEN,1) from RDB$DATABASE --")), DbError);
    EXPECT_THROW(nextGeneratorValue(db, QStringLiteral("OUTRO_GEN")), DbError);
}

TEST_P(FirebirdStore, UpgradesRunOnceAndAreSilentAfterwards)
{
    const QStringList defs = {QStringLiteral("TFC_EXTRA1 VARCHAR(30)"), QStringLiteral("TFC_EXTRA2 NUMERIC(15,2)")};
    // The third argument is the column whose presence decides the whole step. The first call adds
    // every definition and returns true; the second finds TFC_EXTRA1 and returns false without
    // changing anything.
    EXPECT_TRUE(addColumnsIfMissing(db, QStringLiteral("FUNCIONARIO"), QStringLiteral("TFC_EXTRA1"), defs));
    EXPECT_FALSE(addColumnsIfMissing(db, QStringLiteral("FUNCIONARIO"), QStringLiteral("TFC_EXTRA1"), defs));
    EXPECT_TRUE(columnExists(db, QStringLiteral("FUNCIONARIO"), QStringLiteral("TFC_EXTRA2")));

    EXPECT_EQ(columnWidth(db, QStringLiteral("FUNCIONARIO"), QStringLiteral("TFC_EXTRA1")), 30);
    // Widening 30 to 100 returns true. Asking again for 100, or for a narrower 50, returns false
    // and leaves the width at 100.
    EXPECT_TRUE(widenVarchar(db, QStringLiteral("FUNCIONARIO"), QStringLiteral("TFC_EXTRA1"), 100));
    EXPECT_FALSE(widenVarchar(db, QStringLiteral("FUNCIONARIO"), QStringLiteral("TFC_EXTRA1"), 100));
    EXPECT_FALSE(widenVarchar(db, QStringLiteral("FUNCIONARIO"), QStringLiteral("TFC_EXTRA1"), 50));
    EXPECT_EQ(columnWidth(db, QStringLiteral("FUNCIONARIO"), QStringLiteral("TFC_EXTRA1")), 100);

    // A table name containing SQL is rejected with DbError before any DDL runs.
    EXPECT_THROW(addColumnsIfMissing(db, QStringLiteral("FUNCIONARIO; drop table X"), QStringLiteral("A"), defs), DbError);
}

TEST_P(FirebirdStore, UncommittedWorkIsRolledBack)
{
    {
        Transaction t(db);
        Query q(t, QStringLiteral("insert into FUNCIONARIO (TFC_ID, TFC_NOME) values (1, 'X')"));
        q.exec();
    }   // no commit
    Transaction t(db);
    Query q(t, QStringLiteral("select count(*) as N from FUNCIONARIO"));
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(QStringLiteral("N")), 0);
}

TEST_P(FirebirdStore, SmallIntKeyOverflowIsAnErrorNotAWrap)
{
    Transaction t(db);
    Query q(t, QStringLiteral("insert into FICHA_AUTOMOVEL (TFA_ID) values (:id)"));
    // 32768 is one above 32767, the largest SMALLINT. The insert must fail instead of wrapping to
    // -32768, and the error is raised by exec, not by the bind.
    q.bind(QStringLiteral("id"), 32768);
    EXPECT_THROW(q.exec(), DbError);
}

TEST_P(FirebirdStore, ErrorsCarryTheStatementName)
{
    Transaction t(db);
    try {
        // Preparing happens in the Query constructor, so the error is thrown here. It carries the
        // name given as the third argument and is of kind Statement.
        Query q(t, QStringLiteral("select NAO_EXISTE from FUNCIONARIO"), QStringLiteral("lista de funcionários"));
        FAIL() << "prepare should fail";
    } catch (const DbError &e) {
        EXPECT_EQ(e.statementName(), QStringLiteral("lista de funcionários"));
        EXPECT_TRUE(e.databaseMessage().contains(QStringLiteral("NAO_EXISTE"))) << e.text().toStdString();
        EXPECT_EQ(e.kind(), DbError::Kind::Statement);
    }
    Query q(t, QStringLiteral("select TFC_ID from FUNCIONARIO where TFC_ID = :id"));
    // An unbound parameter is detected at exec, not when the query is built.
    EXPECT_THROW(q.exec(), DbError);   // :id never bound
}

TEST(FirebirdCharsets, NoneColumnsHoldWindows1252)
{
    // older store databases declare text without a character set and hold
    // Windows-1252 bytes in it
    zol::test::TempFirebirdDb fb(1, QStringLiteral("NONE"));
    Database db(fb.settings());
    db.execute(QStringLiteral("create table T (NOME VARCHAR(30), OBS BLOB SUB_TYPE TEXT)"));
    {
        Transaction t(db);
        Query q(t, QStringLiteral("insert into T (NOME, OBS) values (:nome, :obs)"));
        q.bind(QStringLiteral("nome"), QStringLiteral("SÃO JOSÉ")).bind(QStringLiteral("obs"), QStringLiteral("AÇÃO – “ok”")).exec();
        t.commit();
    }
    Transaction t(db);
    // octet_length counts bytes, and the octets cast returns the stored bytes without conversion.
    // Together they show which encoding reached the column.
    Query q(t, QStringLiteral("select NOME, OBS, octet_length(NOME) as BYTES, cast(NOME as varchar(30) character set octets) as RAW from T"));
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(QStringLiteral("NOME")), QStringLiteral("SÃO JOSÉ"));
    // Eight bytes for eight characters means each accented letter took one byte, not the two that
    // UTF-8 would use.
    EXPECT_EQ(q.integer(QStringLiteral("BYTES")), 8);   // one byte a character
    EXPECT_EQ(q.bytes(QStringLiteral("RAW")), toWindows1252(u"SÃO JOSÉ"));
    // The text blob also holds an en dash and curly quotes, which Windows-1252 has, and they must
    // come back unchanged.
    EXPECT_EQ(q.text(QStringLiteral("OBS")), QStringLiteral("AÇÃO – “ok”"));
}

TEST(FirebirdCharsets, Win1252TextBlobs)
{
    TempStoreDb store;
    Database db(store.settings());
    db.execute(QStringLiteral("create table NOTAS (TXT BLOB SUB_TYPE TEXT, BIN BLOB SUB_TYPE 0)"));
    // 11 characters × 5000 gives 55,000 characters, enough to test a large text blob rather than a
    // short value.
    const QString longText = QStringLiteral("OBSERVAÇÃO ").repeated(5000);
    // The explicit length keeps the leading NUL. The 0x00 and 0xff bytes must come back untouched
    // from the SUB_TYPE 0 blob, so no text conversion may apply to it.
    const QByteArray bin("\x00\x01\xff\xfe", 4);
    {
        Transaction t(db);
        Query q(t, QStringLiteral("insert into NOTAS values (:t, :b)"));
        q.bind(QStringLiteral("t"), longText).bind(QStringLiteral("b"), bin).exec();
        t.commit();
    }
    Transaction t(db);
    Query q(t, QStringLiteral("select TXT, BIN from NOTAS"));
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(QStringLiteral("TXT")), longText);
    EXPECT_EQ(q.bytes(QStringLiteral("BIN")), bin);
}

TEST(FirebirdConnection, UnreachableServerGivesAClearError)
{
    ConnectionSettings s;
    // Port 1 on the local host has nothing listening. The 3-second timeout keeps the failure
    // quick.
    s.database = QStringLiteral("127.0.0.1/1:/nao/existe.fdb");
    s.user = QStringLiteral("SYSDBA");
    s.password = QStringLiteral("x");
    s.connectTimeoutSeconds = 3;
    s.label = QStringLiteral("banco da loja");
    Database db(s);
    try {
        // Building the Database does not connect; the first Transaction opens the connection and
        // throws. The label then appears as statementName, and the Database is left closed.
        Transaction t(db);
        FAIL() << "connected to nothing";
    } catch (const DbError &e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Connection);
        EXPECT_EQ(e.statementName(), QStringLiteral("banco da loja"));
        EXPECT_FALSE(e.databaseMessage().isEmpty());
    }
    EXPECT_FALSE(db.isOpen());
}

TEST(FirebirdConnection, ReconnectsAfterTheServerDroppedIt)
{
    TempStoreDb store(TempStoreDb::Mode::Server);
    Database db(store.settings());
    db.execute(QStringLiteral("insert into FUNCIONARIO (TFC_ID, TFC_NOME) values (1, 'A')"));
    // another attachment shuts the database down, which drops ours
    {
        Database admin(store.settings());
        Transaction t(admin);
        // Excludes our own attachment and those with no remote protocol, leaving the server
        // attachments, which include db's. The ids are collected first and deleted afterwards in
        // the same transaction.
        Query q(t, QStringLiteral("select MON$ATTACHMENT_ID as ID from MON$ATTACHMENTS where MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                                  "and MON$REMOTE_PROTOCOL is not null"));
        q.exec();
        QList<qint64> ids;
        while (q.next()) ids << q.integer(QStringLiteral("ID"));
        for (qint64 id : ids) {
            Query d(t, QStringLiteral("delete from MON$ATTACHMENTS where MON$ATTACHMENT_ID = :id"));
            d.bind(QStringLiteral("id"), id).exec();
        }
        t.commit();
    }
    // The first statement after the drop fails and leaves db closed. The next execute reopens it,
    // so rows 1 and 3 are counted and row 2 is not.
    EXPECT_THROW(db.execute(QStringLiteral("insert into FUNCIONARIO (TFC_ID, TFC_NOME) values (2, 'B')")), DbError);
    EXPECT_FALSE(db.isOpen());
    db.execute(QStringLiteral("insert into FUNCIONARIO (TFC_ID, TFC_NOME) values (3, 'C')"));
    Transaction t(db);
    Query q(t, QStringLiteral("select count(*) as N from FUNCIONARIO"));
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(QStringLiteral("N")), 2);
}

TEST_P(FirebirdStore, AnUpdateThatTouchesNoRowIsAFailure)
{
    insertEmployee(1, QStringLiteral("ANA"));
    Transaction t(db);
    Query hit(t, QStringLiteral("update FUNCIONARIO set TFC_CARGO = 'VENDEDOR' where TFC_ID = :id"), QStringLiteral("cargo"));
    hit.bind(QStringLiteral("id"), 1).exec();
    // expectOneRow accepts an update that touched one row and throws RowNotFound when it touched
    // none. The exception carries the statement name "cargo".
    EXPECT_NO_THROW(expectOneRow(hit));
    Query miss(t, QStringLiteral("update FUNCIONARIO set TFC_CARGO = 'VENDEDOR' where TFC_ID = :id"), QStringLiteral("cargo"));
    miss.bind(QStringLiteral("id"), 2).exec();
    try {
        expectOneRow(miss);
        FAIL() << "no row was touched";
    } catch (const RowNotFound &e) {
        EXPECT_EQ(e.statementName(), QStringLiteral("cargo"));
    }
}
