// Two workstations inserting fichas at once through the Firebird server.

#include "tests/fixtures/test_databases.h"

#include <gtest/gtest.h>

#include <QtCore/QProcess>

using namespace zol::data;

// Two separate processes insert fichas at the same moment, so keys and plates have to stay
// distinct even though each process holds its own attachment.
TEST(Concurrency, TwoProcessesInsertingFichasGetDistinctKeys)
{
    // Server mode is needed because both helper processes attach to the same database file at the
    // same time.
    zol::test::TempStoreDb store(zol::test::TempStoreDb::Mode::Server);
    const auto &servers = zol::test::TestServers::get();
    QProcess a, b;
    // The arguments are the connection string, the password and the count of 500 fichas per
    // process; the tag is appended on the next two lines.
    const QStringList common = {store.settings().database, servers.firebirdPassword, QStringLiteral("500")};
    // Tags A and B make the plates differ between processes (A0…A499 and B0…B499), so any
    // duplicate in TFA_ID can only come from the generator.
    a.start(QStringLiteral(ZOL_FICHA_INSERTER), common + QStringList{QStringLiteral("A")});
    b.start(QStringLiteral(ZOL_FICHA_INSERTER), common + QStringList{QStringLiteral("B")});
    ASSERT_TRUE(a.waitForFinished(240000));
    ASSERT_TRUE(b.waitForFinished(240000));
    EXPECT_EQ(a.exitCode(), 0) << a.readAllStandardError().toStdString();
    EXPECT_EQ(b.exitCode(), 0) << b.readAllStandardError().toStdString();

    Database db(store.settings());
    Transaction t(db);
    Query q(t, QStringLiteral("select count(*) as N, count(distinct TFA_ID) as IDS, "
                              "count(distinct TFA_PLACA) as PLACAS from FICHA_AUTOMOVEL"));
    q.exec();
    ASSERT_TRUE(q.next());
    // 1000 is 2 × 500: every insert committed, and no two of them got the same generator key.
    EXPECT_EQ(q.integer(QStringLiteral("N")), 1000);
    EXPECT_EQ(q.integer(QStringLiteral("IDS")), 1000);
    EXPECT_EQ(q.integer(QStringLiteral("PLACAS")), 1000);
}
