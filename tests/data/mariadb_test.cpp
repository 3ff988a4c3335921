// The MariaDB wrapper against the private server.

#include "common/money.h"
#include "data/like.h"
#include "tests/fixtures/test_databases.h"

#include <QtCore/QThread>

#include <gtest/gtest.h>

using namespace zol;
using namespace zol::data;

// SetUp creates the Contato table in the fresh database for each test. utf8mb4 is needed for the
// four-byte emoji, and MEDIUMTEXT is needed for the 70,000-character note. registry is declared
// before db because db is built from registry's settings.
class MariaDbRegistry : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.execute(QStringLiteral("CREATE TABLE Contato (tco_id INT AUTO_INCREMENT PRIMARY KEY, tco_nome VARCHAR(100), "
                                  "tco_data DATE, tco_quando DATETIME, tco_valor DECIMAL(15,2), tco_nota MEDIUMTEXT, "
                                  "tco_ativo CHAR(1)) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4"));
    }

    // lastInsertId is read before commit, on the same transaction and connection that ran the
    // insert. value defaults to a null QVariant, so tco_valor stays null.
    qint64 insert(const QString &name, const QVariant &value = QVariant())
    {
        Transaction t(db);
        Query q(t, QStringLiteral("insert into Contato (tco_nome, tco_valor) values (:tco_nome, :tco_valor)"));
        q.bind(QStringLiteral("tco_nome"), name).bind(QStringLiteral("tco_valor"), value).exec();
        const qint64 id = t.lastInsertId();
        t.commit();
        return id;
    }

    QStringList namesLike(const QString &search)
    {
        Transaction t(db);
        // Ordered by tco_id, so the names come back in insertion order. There is no upper() here,
        // unlike the Firebird query.
        Query q(t, QStringLiteral("select tco_nome from Contato where tco_nome like :nome") + likeEscapeClause(db.backend()) +
                       QStringLiteral(" order by tco_id"));
        q.bind(QStringLiteral("nome"), likeContains(search)).exec();
        QStringList out;
        while (q.next()) out << q.text(QStringLiteral("TCO_NOME"));
        t.commit();
        return out;
    }

    zol::test::TempMariaDb registry;
    Database db{registry.settings()};
};

TEST_F(MariaDbRegistry, AutoIncrementKeysReadBackOnTheSameConnection)
{
    const qint64 a = insert(QStringLiteral("ANA"));
    const qint64 b = insert(QStringLiteral("BRUNO"));
    EXPECT_GT(a, 0);
    EXPECT_EQ(b, a + 1);
}

TEST_F(MariaDbRegistry, QuotesAndBackslashesAreData)
{
    insert(QStringLiteral("D'AVILA"));
    insert(QStringLiteral("C:\\TEMP\\ANA"));
    insert(QStringLiteral("100% CERTO"));
    insert(QStringLiteral("OUTRO"));
    EXPECT_EQ(namesLike(QStringLiteral("D'AV")), QStringList{QStringLiteral("D'AVILA")});
    EXPECT_EQ(namesLike(QStringLiteral("\\TEMP\\")), QStringList{QStringLiteral("C:\\TEMP\\ANA")});
    EXPECT_EQ(namesLike(QStringLiteral("0%")), QStringList{QStringLiteral("100% CERTO")});
    // A backslash before a quote would end a string literal under MariaDB's backslash escaping if
    // spliced into SQL. Bound as a parameter, it matches nothing.
    EXPECT_TRUE(namesLike(QStringLiteral("\\' OR 1=1 -- ")).isEmpty());
    EXPECT_EQ(namesLike(QString()).size(), 4);
}

TEST_F(MariaDbRegistry, NamedParametersDatesMoneyAndText)
{
    {
        Transaction t(db);
        Query q(t, QStringLiteral("insert into Contato (tco_nome, tco_data, tco_quando, tco_valor, tco_nota, tco_ativo) "
                                  "values (:nome, :data, :quando, :valor, :nota, 'S')"));
        q.bind(QStringLiteral("nome"), QStringLiteral("SÃO JOSÉ 😀"))
            .bind(QStringLiteral("data"), QDate(2025, 3, 5))
            .bind(QStringLiteral("quando"), QDateTime(QDate(2025, 3, 5), QTime(14, 30, 15), Qt::UTC))
            .bind(QStringLiteral("valor"), Money::fromCents(123456))
            .bind(QStringLiteral("nota"), QStringLiteral("x").repeated(70000))
            .exec();
        EXPECT_EQ(q.rowsAffected(), 1);
        t.commit();
    }
    Transaction t(db);
    // :n appears twice and ':x' is a literal, not a parameter. The alias dia is read back as "DIA"
    // because column lookup ignores case.
    Query q(t, QStringLiteral("select *, day(tco_data) as dia, ':x' as lit from Contato where tco_ativo = :a and (tco_nome = :n or "
                              "tco_nome = :n)"));
    q.bind(QStringLiteral("a"), QStringLiteral("S")).bind(QStringLiteral("n"), QStringLiteral("SÃO JOSÉ 😀")).exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(QStringLiteral("DIA")), 5);
    EXPECT_EQ(q.text(QStringLiteral("lit")), QStringLiteral(":x"));
    EXPECT_EQ(q.date(QStringLiteral("tco_data")), QDate(2025, 3, 5));
    EXPECT_EQ(q.dateTime(QStringLiteral("tco_quando")).time(), QTime(14, 30, 15));
    EXPECT_EQ(q.money(QStringLiteral("tco_valor")), Money::fromCents(123456));
    EXPECT_EQ(q.text(QStringLiteral("tco_nota")).size(), 70000);
    EXPECT_EQ(q.text(QStringLiteral("TCO_NOME")), QStringLiteral("SÃO JOSÉ 😀"));
    EXPECT_FALSE(q.next());
}

TEST_F(MariaDbRegistry, MoneyRoundTripsExactly)
{
    // Covers a small value, a negative value, and 99999999999 cents (999,999,999.99), which still
    // fits DECIMAL(15,2). Exact equality shows that no floating-point step sits between bind and
    // read.
    for (const Money m : {Money::fromCents(10), Money::fromCents(123456), Money::fromCents(-5), Money::fromCents(99999999999)}) {
        const qint64 id = insert(QStringLiteral("V"), QVariant::fromValue(m));
        Transaction t(db);
        Query q(t, QStringLiteral("select tco_valor from Contato where tco_id = :id"));
        q.bind(QStringLiteral("id"), id).exec();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.money(QStringLiteral("tco_valor")), m) << m.toDecimalString().toStdString();
    }
}

TEST_F(MariaDbRegistry, RollbackUnlessCommitted)
{
    {
        Transaction t(db);
        Query q(t, QStringLiteral("insert into Contato (tco_nome) values ('X')"));
        q.exec();
    }
    Transaction t(db);
    Query q(t, QStringLiteral("select count(*) as n from Contato"));
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(QStringLiteral("n")), 0);
}

TEST(MariaDbConnection, UnreachableServerGivesAClearError)
{
    ConnectionSettings s;
    s.backend = Backend::MariaDB;
    s.host = QStringLiteral("127.0.0.1");
    // Port 1 on the local host has nothing listening. The error must name the host in its database
    // message and carry the label as statementName.
    s.port = 1;
    s.user = QStringLiteral("zol");
    s.connectTimeoutSeconds = 3;
    s.label = QStringLiteral("registro");
    Database db(s);
    try {
        Transaction t(db);
        FAIL() << "connected to nothing";
    } catch (const DbError &e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Connection);
        EXPECT_EQ(e.statementName(), QStringLiteral("registro"));
        EXPECT_TRUE(e.databaseMessage().contains(QStringLiteral("127.0.0.1"))) << e.text().toStdString();
    }
}

TEST(MariaDbConnection, WrongPasswordIsAConnectionError)
{
    ConnectionSettings s = zol::test::TempMariaDb().settings();
    s.password = QStringLiteral("errada");
    Database db(s);
    // open() connects straight away, so a rejected password throws there instead of at the first
    // transaction.
    EXPECT_THROW(db.open(), DbError);
}

// The registry connection is held for the whole run; the server drops it
// after its idle timeout. The next operation reconnects once instead of
// failing with "server has gone away".
TEST_F(MariaDbRegistry, ReconnectsOnceAfterTheServerDroppedAnIdleConnection)
{
    insert(QStringLiteral("ANTES"));
    {
        Transaction t(db);
        // wait_timeout applies only to this session, which is db's own connection.
        Query q(t, QStringLiteral("SET SESSION wait_timeout = 1"));
        q.exec();
        t.commit();
    }
    QThread::sleep(3);   // the server closes the connection after 1 s idle
    EXPECT_NO_THROW(insert(QStringLiteral("DEPOIS")));
    // Both rows must exist, in order, which shows the insert after the drop was not lost.
    EXPECT_EQ(namesLike(QString()), (QStringList{QStringLiteral("ANTES"), QStringLiteral("DEPOIS")}));
}

// A connection killed on the server (a restart, an administrator) is
// reopened by the next transaction as well.
TEST(MariaDbConnection, AKilledConnectionIsReopenedByTheNextTransaction)
{
    zol::test::TempMariaDb registry;
    ConnectionSettings s = registry.settings();
    // The first transaction opens the connection, and the second reads its server-side id.
    Database db(s);
    {
        Transaction t(db);
        Query q(t, QStringLiteral("select 1 as UM"));
        q.exec();
        t.commit();
    }
    qint64 id = 0;
    {
        Transaction t(db);
        Query q(t, QStringLiteral("select CONNECTION_ID() as ID"));
        q.exec();
        ASSERT_TRUE(q.next());
        id = q.integer(QStringLiteral("ID"));
        t.commit();
    }
    // A second Database opens its own connection and kills db's by id. The next Transaction on db
    // must reopen the connection instead of failing.
    Database killer(s);
    killer.execute(QStringLiteral("KILL CONNECTION %1").arg(id));
    Transaction t(db);
    Query q(t, QStringLiteral("select 1 as UM"));
    EXPECT_NO_THROW(q.exec());
    t.commit();
}
