// The birthday list: the checks of the period, the search by day and month,
// the age, and the printout read back from its PDF.

#include "customers/birthdays.h"
#include "customers/trel_aniversariantes.h"
#include "tests/customers/customer_fixture.h"
#include "tests/fixtures/report_output.h"

#include <gtest/gtest.h>

#include <QtCore/QRegularExpression>

#include <array>

using namespace zol;
using customers::BirthdaysLogic;
using Field = BirthdaysLogic::Field;

namespace {

// Each test gets a fresh CustomerFixture, so customers added in one test never reach another, and
// a BirthdaysLogic that works on the fixture's context.
class Birthdays : public ::testing::Test {
protected:
    test::CustomerFixture f;   // today is 12/12/2026
    // Declared after f so that f, and with it f.ctx, is built before the logic that takes it;
    // swapping the two members would hand the logic an unbuilt context.
    BirthdaysLogic logic{f.ctx};

    // Runs the search and keeps only the names, in the order the search returns them; when the
    // result tests false the list is just empty, so a caller tells a failed check from no match
    // only by the messages.
    QStringList found(const char *start, const char *end, const char *month)
    {
        QStringList out;
        if (const auto rows = logic.search(QLatin1String(start), QLatin1String(end), QLatin1String(month)))
            for (const customers::Birthday &b : *rows) out << b.name;
        return out;
    }
};

} // namespace

TEST_F(Birthdays, ThePeriodIsCheckedBeforeAnythingIsRead)
{
    // One row per input: the three texts, the message expected (null when the period passes) and
    // the field that should get the focus, which is None on a pass.
    struct Case {
        const char *start, *end, *month;
        const char *message;
        Field field;
    } cases[] = {
        {"", "5", "3", "Favor informar a dia inicial !", Field::StartDay},
        {" ", "5", "3", "Favor informar a dia inicial !", Field::StartDay},
        {"1", "", "3", "Favor informar a dia final !", Field::EndDay},
        {"1", "5", "", "Favor informar o mês !", Field::Month},
        {"32", "5", "3", "Favor corrigir o dia !", Field::StartDay},
        {"1", "32", "3", "Favor corrigir o dia !", Field::EndDay},
        {"1", "5", "13", "Favor corrigir o mês !", Field::Month},
        {"10", "5", "3", "O dia inicial esta maior que o final, favor corrigir !", Field::StartDay},
        {"9", "10", "3", nullptr, Field::None},   // compared as numbers, not as text
        {"0", "0", "0", nullptr, Field::None},
        {"31", "31", "2", nullptr, Field::None},
    };
    for (const Case &c : cases) {
        // Cleared every round so last() holds only this case's message, which is an empty string
        // when the check passes.
        f.messages.shown.clear();
        // Reset before each call, because on a pass the test expects it to still be None.
        Field focus = Field::None;
        EXPECT_EQ(logic.check(QLatin1String(c.start), QLatin1String(c.end), QLatin1String(c.month), &focus), !c.message)
            << c.start << '-' << c.end << '/' << c.month;
        EXPECT_EQ(f.messages.last(), c.message ? QString::fromUtf8(c.message) : QString());
        EXPECT_EQ(focus, c.field);
    }
}

// The search matches day and month in any year and orders by day, then name: for 5 to 10 of March
// that is CARLA on the 5th, then ANA before BRUNO, both on the 10th; DANIEL on the 11th and the
// others fall outside.
TEST_F(Birthdays, CustomersBornInThePeriodByDayThenName)
{
    f.addCustomer(QStringLiteral("52998224725"), QStringLiteral("CARLA"), QDate(1980, 3, 5), QStringLiteral("1239210000"));
    f.addCustomer(QStringLiteral("11144477735"), QStringLiteral("BRUNO"), QDate(1990, 3, 10));
    f.addCustomer(QStringLiteral("12345678909"), QStringLiteral("ANA"), QDate(1985, 3, 10));
    f.addCustomer(QStringLiteral("98765432100"), QStringLiteral("DANIEL"), QDate(1970, 3, 11));
    f.addCustomer(QStringLiteral("11122233396"), QStringLiteral("EDUARDO"), QDate(1992, 2, 29));
    f.addCustomer(QStringLiteral("22233344405"), QStringLiteral("FABIO"), QDate(1960, 4, 5));
    // Added without a birth date, so its column is null and no period finds it.
    f.addCustomer(QStringLiteral("33344455501"), QStringLiteral("SEM DATA"));

    EXPECT_EQ(found("5", "10", "3"), (QStringList{QStringLiteral("CARLA"), QStringLiteral("ANA"), QStringLiteral("BRUNO")}));
    EXPECT_EQ(found("29", "29", "2"), QStringList{QStringLiteral("EDUARDO")});
    // Leading zeros are read as numbers: 05/04 finds FABIO, born on April 5.
    EXPECT_EQ(found("05", "05", "04"), QStringList{QStringLiteral("FABIO")});

    const auto carla = logic.search(QStringLiteral("5"), QStringLiteral("5"), QStringLiteral("3"));
    ASSERT_TRUE(carla && carla->size() == 1);
    EXPECT_EQ(carla->first().birth, QDate(1980, 3, 5));
    // Born 5 March 1980, and the fixture's today of 12/12/2026 is past the birthday, so 2026 -
    // 1980 = 46.
    EXPECT_EQ(carla->first().age, 46);
    // The ten digits stored for CARLA come back formatted as a two-digit area code in parentheses
    // and a 4-4 number.
    EXPECT_EQ(carla->first().phone1, QStringLiteral("(12)3921-0000"));
    // A search that finds rows shows no message.
    EXPECT_TRUE(f.messages.shown.isEmpty());

    // nobody: February 29 is not March 1, month 0 and day 31 of February find no one
    for (const auto &period : {std::array{"1", "1", "3"}, std::array{"28", "28", "2"}, std::array{"0", "0", "0"},
                               std::array{"31", "31", "2"}}) {
        // Cleared for each period so the not-found message checked below comes from this search.
        f.messages.shown.clear();
        EXPECT_TRUE(found(period[0], period[1], period[2]).isEmpty());
        EXPECT_EQ(f.messages.last(), QStringLiteral("Não encontrei nenhum registro, tente outra período !"));
    }
}

// age counts whole years up to the given day: a null or future birth date gives 0, and a birthday
// not yet reached in that year takes one off.
TEST(BirthdayAge, WholeYearsUntilToday)
{
    const QDate today(2026, 12, 12);
    EXPECT_EQ(BirthdaysLogic::age(QDate(), today), 0);
    EXPECT_EQ(BirthdaysLogic::age(today, today), 0);
    EXPECT_EQ(BirthdaysLogic::age(QDate(2027, 1, 1), today), 0);
    EXPECT_EQ(BirthdaysLogic::age(QDate(1980, 12, 12), today), 46);   // birthday today
    EXPECT_EQ(BirthdaysLogic::age(QDate(1980, 12, 13), today), 45);   // tomorrow
    EXPECT_EQ(BirthdaysLogic::age(QDate(1980, 11, 30), today), 46);
    EXPECT_EQ(BirthdaysLogic::age(QDate(1980, 12, 11), today), 46);
    // A February 29 birth in a non-leap year: on February 28 the birthday is not yet reached (2027
    // - 1992 - 1 = 34), while on March 1 it is (35).
    EXPECT_EQ(BirthdaysLogic::age(QDate(1992, 2, 29), QDate(2027, 2, 28)), 34);
    EXPECT_EQ(BirthdaysLogic::age(QDate(1992, 2, 29), QDate(2027, 3, 1)), 35);
    // One day short of a full year still gives 0.
    EXPECT_EQ(BirthdaysLogic::age(QDate(2025, 12, 13), today), 0);
}

// heading names the period and the month in upper case; with all three texts empty it falls back
// to the month of the date passed in.
TEST(BirthdayReport, HeadingGridTitlesAndOneLinePerRowOnLetterPaper)
{
    const QDate today(2026, 11, 3);
    EXPECT_EQ(BirthdaysLogic::heading(QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("11"), today),
              QStringLiteral("Aniversariantes do período: de 5 a 10 de NOVEMBRO"));
    EXPECT_EQ(BirthdaysLogic::heading({}, {}, {}, QDate(2026, 3, 3)), QStringLiteral("Aniversariantes do Mês: de MARÇO"));

    const QStringList titles = {QStringLiteral("Cliente"),      QStringLiteral("Nascimento"),   QStringLiteral("Idade"),
                                QStringLiteral("Fone/Celular"), QStringLiteral("Fone/Celular"), QStringLiteral("Fone/Celular"),
                                QStringLiteral("E-mail")};
    QList<QStringList> rows;
    // Seventy rows are more than one letter page holds; the assertion below expects exactly two
    // pages.
    for (int i = 0; i < 70; ++i)
        rows << QStringList{QStringLiteral("CLIENTE %1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("07/11/1980"),
                            QStringLiteral("46"), QStringLiteral("(12)3921-0000"), QStringLiteral("(12)99123-4567"), QString(),
                            QStringLiteral("x@y.com")};
    customers::Trel_aniversariantes report(
        BirthdaysLogic::heading(QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("11"), today), titles, rows);
    const auto printed = test::printToPdf(report);
    ASSERT_EQ(printed.pdfPageCount(), 2);
    EXPECT_TRUE(printed.pages[0].contains(QStringLiteral("Aniversariantes do período: de 5 a 10 de NOVEMBRO")));
    // The heading prints on the first page only, while the grid titles repeat on every page.
    EXPECT_FALSE(printed.pages[1].contains(QStringLiteral("Aniversariantes do período")));
    for (const QString &page : printed.pages) {
        // the grid's title row heads every page: the first two letters of "Nascimento"
        EXPECT_TRUE(page.contains(QRegularExpression(QStringLiteral("Na\\s+Cliente\\s+Fone/Celular\\s+Fone/Celular\\s+Fone/Celular"))))
            << page.toStdString();
    }
    const QString all = printed.text();
    // The birth column is cut like its title, so 07/11/1980 prints as just 07, which is also why
    // 1980 appears nowhere.
    EXPECT_TRUE(all.contains(QRegularExpression(QStringLiteral("07\\s+CLIENTE 00\\s+\\(12\\)3921-0000\\s+\\(12\\)99123-4567"))));
    EXPECT_TRUE(all.contains(QStringLiteral("CLIENTE 69")));
    EXPECT_FALSE(all.contains(QStringLiteral("x@y.com")));   // the e-mail is not printed
    EXPECT_FALSE(all.contains(QStringLiteral("1980")));
    // pdfinfo reports each page's size in points; 612 by 792 is the US letter size.
    EXPECT_TRUE(test::popplerTool(QStringLiteral("pdfinfo"), {printed.pdfPath}).contains(QStringLiteral("612 x 792 pts (letter)")));
}
