// The example report on a real store database.

#include "data/database.h"
#include "reports/trel_funcionarios.h"
#include "tests/fixtures/report_output.h"
#include "tests/fixtures/test_databases.h"

#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>

using namespace zol;
using namespace zol::reports;

TEST(Trel_funcionarios, ListsTheEmployeesByPositionWithTheirBonus)
{
    // The report reads a temporary store database, opened through the settings the fixture
    // supplies.
    test::TempStoreDb store;
    data::Database db(store.settings());
    {
        // All 63 rows go in through one transaction, committed before the report is built.
        data::Transaction t(db);
        data::Query q(t, QStringLiteral("insert into FUNCIONARIO (TFC_ID, TFC_NOME, TFC_CARGO, TFC_LOGIN, TFC_FONE1, "
                                        "TFC_DATA_ENTRADA, TFC_ATIVO, TFC_BONUS) "
                                        "values (:id, :nome, :cargo, :login, :fone, :entrada, 'SIM', :bonus)"));
        // One prepared query is rebound and run once per row. Login and phone come from the id: id
        // 7 gives login u7 and phone 11 5555-0007, the number padded to four digits with zeros.
        auto insert = [&](int id, const QString &name, const QVariant &position, const QVariant &bonus) {
            q.bind(QStringLiteral("id"), id)
                .bind(QStringLiteral("nome"), name)
                .bind(QStringLiteral("cargo"), position)
                .bind(QStringLiteral("login"), QStringLiteral("u%1").arg(id))
                .bind(QStringLiteral("fone"), QStringLiteral("11 5555-%1").arg(id, 4, 10, QLatin1Char('0')))
                .bind(QStringLiteral("entrada"), QDate(2021, 7, 9))
                .bind(QStringLiteral("bonus"), bonus)
                .exec();
        };
        insert(1, QStringLiteral("JOSÉ DA CONCEIÇÃO"), QStringLiteral("GERENTE"), 1234.56);
        // A null bonus must add nothing to the bonus total checked at the end.
        insert(2, QStringLiteral("ÂNGELA MÁRCIA"), QStringLiteral("GERENTE"), QVariant());
        // A null position is listed under the heading "Cargo: SEM CARGO".
        insert(3, QStringLiteral("ESTAGIÁRIO SEM CARGO"), QVariant(), QVariant());
        // Sixty sellers at 10.0 each make 600,00, and there are enough rows to run onto a second
        // page.
        for (int i = 0; i < 60; ++i)
            insert(100 + i, QStringLiteral("VENDEDOR %1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("VENDEDOR"), 10.0);
        t.commit();
    }

    // An empty temporary folder as the program folder means no logo is found, which yields the one
    // message expected at the end.
    QTemporaryDir noLogo;
    QStringList messages;
    ReportEnvironment env;
    env.programFolder = noLogo.path();
    env.showMessage = [&](const QString &m) { messages << m; };
    Trel_funcionarios report(db, QStringLiteral("AUTOMÓVEIS SÃO JOÃO"), env);
    const auto printed = test::printToPdf(report);

    ASSERT_EQ(printed.pdfPageCount(), 2);
    const QString &first = printed.pages[0];
    const QString &second = printed.pages[1];
    EXPECT_TRUE(first.contains(QStringLiteral("Página 1 de 2")));
    EXPECT_TRUE(second.contains(QStringLiteral("Página 2 de 2")));
    EXPECT_TRUE(first.contains(QStringLiteral("AUTOMÓVEIS SÃO JOÃO")));
    EXPECT_TRUE(first.contains(QStringLiteral("Cargo: SEM CARGO")));
    EXPECT_TRUE(first.contains(QStringLiteral("JOSÉ DA CONCEIÇÃO")));
    EXPECT_TRUE(first.contains(QStringLiteral("09/07/2021")));
    // Money is printed with a dot between thousands and a comma before the cents.
    EXPECT_TRUE(first.contains(QStringLiteral("R$ 1.234,56")));
    // the sellers go on to the second page under their heading again
    EXPECT_TRUE(second.contains(QStringLiteral("Cargo: VENDEDOR")));
    EXPECT_TRUE(second.contains(QStringLiteral("Funcionários: 60")));
    EXPECT_TRUE(second.contains(QStringLiteral("R$ 600,00")));
    // 63 is the three single employees plus the sixty sellers.
    EXPECT_TRUE(second.contains(QStringLiteral("Total de funcionários: 63")));
    // 1234.56 + 60 × 10.00 = 1834.56; the two null bonuses count as zero.
    EXPECT_TRUE(second.contains(QStringLiteral("Total de bônus: R$ 1.834,56")));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Logomarca não encontrada, contacte o suporte do ZOL !")});
}
