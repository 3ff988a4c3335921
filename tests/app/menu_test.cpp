// The menu rules and the greeting, without a display.

#include "app/main_menu.h"
#include "tests/fixtures/qt_application.h"
#include "ui/menu_icons.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>

using namespace zol::app;

// Checks the static menu table, its permission rule, the greeting by hour, the notice lines and
// the icon lookup, none of which needs a visible window. The last test checks that a second
// SingleInstance with the same name sees the first one and that the first one gets an activation
// request.
TEST(Menu, FortyEightEntriesWithTheirIndexesAndFolders)
{
    const auto &e = menuEntries();
    ASSERT_EQ(e.size(), 48);
    for (int i = 0; i < 48; ++i) EXPECT_EQ(e[i].index, i);
    // The caption is compared exactly as stored, spelling included.
    EXPECT_EQ(e[6].caption, QStringLiteral("Funcinário"));
    EXPECT_EQ(e[41].caption, QStringLiteral("Fichário"));
    EXPECT_EQ(e[41].parent, 38);
    EXPECT_EQ(e[5].parent, 1);
    EXPECT_EQ(e[45].parent, 44);
    // These entries have no parent, which the table marks with -1.
    for (int top : {0, 1, 9, 12, 21, 29, 32, 38, 44, 46, 47}) EXPECT_EQ(e[top].parent, -1) << top;
    for (int folder : {1, 9, 12, 21, 29, 32, 38, 44}) EXPECT_TRUE(menuHasChildren(folder)) << folder;
    for (int leaf : {0, 2, 46, 47}) EXPECT_FALSE(menuHasChildren(leaf)) << leaf;
}

TEST(Menu, EveryEntryDrawsAnIconOfTheProgramsOwnSet)
{
    zol::test::application();
    for (const MenuEntry &e : menuEntries()) {
        // The icon name depends on the index and on whether the entry has children; folders map to
        // "folder", as the check after the loop shows.
        const QString name = zol::ui::menuIconName(e.index, menuHasChildren(e.index));
        const QIcon icon = zol::ui::programIcon(name);
        ASSERT_FALSE(icon.isNull()) << e.index << " " << name.toStdString();
        // drawn, not blank: the SVG plugin is there and the file parses
        const QImage image = icon.pixmap(24, 24).toImage();
        bool painted = false;
        for (int y = 0; y < image.height() && !painted; ++y)
            for (int x = 0; x < image.width() && !painted; ++x) painted = qAlpha(image.pixel(x, y)) > 0;
        EXPECT_TRUE(painted) << name.toStdString();
    }
    EXPECT_EQ(zol::ui::menuIconName(1, true), QStringLiteral("folder"));
    // An unknown name gives a null icon, which is what the assertion in the loop relies on.
    EXPECT_TRUE(zol::ui::programIcon(QStringLiteral("no-such-icon")).isNull());
}

TEST(Menu, PermissionStringRules)
{
    // Only a '1' at the entry's index opens it: "1"@0 is open, "01"@0 is not, "0x1"@1 reads 'x'
    // and is closed, "0010"@2 is open. An index past the mask's end, or an empty mask, opens every
    // entry except folders.
    const QString none(48, u'0');
    const QString ten = QStringLiteral("0000000000");
    struct Case {
        QString mask;
        int index;
        bool enabled;
    } cases[] = {
        {none, 47, false},   {none, 46, false},   {none, 0, false},        {QString(), 47, true},
        {QString(), 1, false}, // a folder, whatever the permissions
        {ten, 9, false},     {ten, 10, true},     {ten, 47, true},         {QStringLiteral("1"), 0, true},
        {QStringLiteral("01"), 0, false}, {QStringLiteral("0x1"), 1, false}, {QStringLiteral("0010"), 2, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(acessarEnabled(c.mask, c.index), c.enabled) << c.mask.toStdString() << " @" << c.index;
}

TEST(Menu, GreetingByHour)
{
    struct Case {
        QTime t;
        const char *text;
    } cases[] = {{QTime(6, 59), "boa madrugada."}, {QTime(7, 0), "bom dia."},   {QTime(12, 59), "bom dia."},
                 {QTime(13, 0), "boa tarde."},    {QTime(18, 59), "boa tarde."}, {QTime(19, 0), "boa noite."},
                 {QTime(0, 0), "boa madrugada."}};
    // Boundaries: 07:00 starts the day, 13:00 the afternoon and 19:00 the night. Anything before
    // 07:00, midnight included, is "madrugada".
    for (const Case &c : cases) EXPECT_EQ(greeting(c.t), QString::fromUtf8(c.text)) << c.t.toString().toStdString();
}

TEST(Menu, NoticeLinesKeepTheirPlaces)
{
    // With no alert set, both the lines and the title are empty.
    Alerts a;
    EXPECT_TRUE(noticeLines(a).isEmpty());
    EXPECT_TRUE(noticeTitle(a).isEmpty());
    a.receipts = true;
    a.payables = true;
    EXPECT_EQ(noticeTitle(a), QStringLiteral("Tenho alguns avisos para você!"));
    // Absent alerts stay as empty strings, so each alert keeps its index: receipts at 1, payables
    // at 3.
    EXPECT_EQ(noticeLines(a), (QStringList{QString(), QStringLiteral("- Ha pendência(s) de recibo(s). "), QString(),
                                           QStringLiteral("- Confira contas a pagar, tem contas vencendo hoje.")}));
}

#include "app/single_instance.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>

TEST(SingleInstance, SecondCopyFindsTheFirstAndCallsItForward)
{
    int argc = 1;
    char arg0[] = "test";
    char *argv[] = {arg0, nullptr};
    // A local QCoreApplication gives the event loop the activation signal travels through. The pid
    // in the name keeps parallel runs apart.
    QCoreApplication app(argc, argv);
    const QString name = QStringLiteral("zol-test-instance-%1").arg(QCoreApplication::applicationPid());
    SingleInstance first(name);
    // Asked before listening, so the first copy finds no one else.
    ASSERT_FALSE(first.anotherIsRunning());
    ASSERT_TRUE(first.listen());
    bool called = false;
    QObject::connect(&first, &SingleInstance::activationRequested, [&] { called = true; });
    SingleInstance second(name);
    EXPECT_TRUE(second.anotherIsRunning());
    QElapsedTimer t;
    t.start();
    while (!called && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(called);
}
