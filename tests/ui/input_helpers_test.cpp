/*
 * Tests the keyboard helpers of the UI layer by driving real Qt widgets with synthetic key and
 * focus events. It covers the date, time and amount key filters installed on plain line edits, the
 * upper-case, plate, document and phone edits, and the Enter-as-Tab focus mover. One QApplication
 * is created per process before any widget exists, because Qt widgets cannot be built without one.
 * Each test builds its own widgets, types into them with QTest or the local typeText helper, and
 * checks the resulting text, caret, signals or focus. The focus test needs a shown, active window,
 * so it waits for activation before sending any key.
 */
#include "ui/enter_as_tab.h"
#include "ui/input_edits.h"
#include "ui/key_filters.h"

#include "tests/fixtures/qt_printers.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace zol::ui;

namespace {

class InputHelpers : public ::testing::Test {
protected:
    // Runs once before the suite's first test, so every test finds an application object already
    // in place.
    static void SetUpTestSuite()
    {
        // The arguments are static because QApplication keeps references to argc and argv for as
        // long as it lives; the qApp check avoids a second instance when another suite already
        // made one.
        static int argc = 1;
        static char name[] = "ui_input_test";
        static char *argv[] = {name, nullptr};
        if (!qApp) new QApplication(argc, argv);
    }
};

// Types text key by key, accented letters included (their key codes are
// the Latin-1 capitals, as a keyboard sends them).
void typeText(QWidget *widget, const QString &text)
{
    for (QChar c : text) {
        // The key code is the upper-case code point while the event text keeps the typed
        // character, so 'ã' arrives as key 0xC3 with text "ã".
        const auto key = Qt::Key(c.toUpper().unicode());
        QTest::sendKeyEvent(QTest::Press, widget, key, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, key, QString(c), Qt::NoModifier);
    }
}

} // namespace

TEST_F(InputHelpers, DateBoxBuildsTheDateAsTyped)
{
    QLineEdit edit;
    DateKeyFilter::install(&edit);
    // Eight digits fill day, month and year, and the slashes are inserted after the day and the
    // month: "25122026" shows as "25/12/2026".
    QTest::keyClicks(&edit, QStringLiteral("2512x2026"));   // the letter is dropped
    EXPECT_EQ(edit.text(), QStringLiteral("25/12/2026"));

    // Once the date is complete, the next digit replaces the whole text instead of extending it.
    QTest::keyClick(&edit, Qt::Key_1);   // an eleventh digit starts a new date
    EXPECT_EQ(edit.text(), QStringLiteral("1"));
    QTest::keyClicks(&edit, QStringLiteral("5"));
    // Keypad digits carry KeypadModifier and must be accepted like the main-row digits.
    QTest::keyClick(&edit, Qt::Key_3, Qt::KeypadModifier);
    EXPECT_EQ(edit.text(), QStringLiteral("15/3"));

    // backspace, caret keys and shortcuts reach the edit as usual
    QTest::keyClick(&edit, Qt::Key_Backspace);
    // Backspace removes only the "3" and leaves the slash that was inserted before it.
    EXPECT_EQ(edit.text(), QStringLiteral("15/"));
    QTest::keyClick(&edit, Qt::Key_Home);
    EXPECT_EQ(edit.cursorPosition(), 0);
    // Ctrl+A must still select everything, so the filter lets modified keys through.
    QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(edit.selectedText(), QStringLiteral("15/"));
}

TEST_F(InputHelpers, TimeBoxBuildsTheTimeAsTyped)
{
    QLineEdit edit;
    TimeKeyFilter::install(&edit);
    // Four digits become hours and minutes with the colon inserted between them.
    QTest::keyClicks(&edit, QStringLiteral("0930"));
    EXPECT_EQ(edit.text(), QStringLiteral("09:30"));
    // A fifth digit after a complete time starts over, as with the date box.
    QTest::keyClicks(&edit, QStringLiteral("1"));
    EXPECT_EQ(edit.text(), QStringLiteral("1"));
}

TEST_F(InputHelpers, AmountBoxRegroupsOnEachDigit)
{
    QLineEdit edit;
    AmountKeyFilter::install(&edit);
    // Digits fill from the right with two decimals: 12345 is read as cents and shown as "123,45".
    QTest::keyClicks(&edit, QStringLiteral("12345"));
    EXPECT_EQ(edit.text(), QStringLiteral("123,45"));
    QTest::keyClicks(&edit, QStringLiteral("6"));
    QTest::keyClick(&edit, Qt::Key_7, Qt::KeypadModifier);
    // 1234567 cents regroup with a dot per thousand: "12.345,67".
    EXPECT_EQ(edit.text(), QStringLiteral("12.345,67"));
    // After each regrouping the caret goes back to the end of the text, so the next digit lands in
    // the right place.
    EXPECT_EQ(edit.cursorPosition(), edit.text().size());

    edit.clear();
    // Only 1, 2 and 3 are kept, and they read as 123 cents.
    QTest::keyClicks(&edit, QStringLiteral("1a,2.3-"));   // only digits get in
    EXPECT_EQ(edit.text(), QStringLiteral("1,23"));

    // the box types nothing for Enter but lets it go on
    QSignalSpy returnPressed(&edit, &QLineEdit::returnPressed);
    QTest::keyClick(&edit, Qt::Key_Return);
    // Return reaches the line edit, which emits returnPressed exactly once.
    EXPECT_EQ(returnPressed.count(), 1);
    EXPECT_EQ(edit.text(), QStringLiteral("1,23"));
}

TEST_F(InputHelpers, UpperCaseEditKeepsTheCaret)
{
    UpperCaseEdit edit;
    // typeText is used instead of keyClicks so the accented letters arrive with their Latin-1 key
    // codes.
    typeText(&edit, QString::fromUtf8("são josé"));
    EXPECT_EQ(edit.text(), QString::fromUtf8("SÃO JOSÉ"));

    // The caret sits just after "SÃO"; typing there must not move it to the end.
    edit.setCursorPosition(3);
    QTest::keyClicks(&edit, QStringLiteral("x"));
    EXPECT_EQ(edit.text(), QString::fromUtf8("SÃOX JOSÉ"));
    // The caret advances by one past the inserted letter, even though the text was rewritten in
    // capitals.
    EXPECT_EQ(edit.cursorPosition(), 4);

    edit.clear();
    // Text inserted programmatically is capitalised as well: ÿ becomes Ÿ, while ß and µ come
    // through unchanged.
    edit.insert(QString::fromUtf8("rua ßµ ÿ"));   // pasted text too; µ has no capital to store
    EXPECT_EQ(edit.text(), QString::fromUtf8("RUA ßµ Ÿ"));
}

TEST_F(InputHelpers, PlateEditTakesBothShapesOnly)
{
    // shown is the edit's visible text and plate is what plate() returns, which drops the hyphen.
    struct Case {
        const char *typed;
        const char *shown;
        const char *plate;
    } const cases[] = {
        {"abc1d23", "ABC1D23", "ABC1D23"},
        {"abc-1234", "ABC-1234", "ABC1234"},
        {"ab1c-d1234x5", "ABC-1234", "ABC1234"},   // keys that cannot make a plate are refused
        {"abc1dd23", "ABC1D23", "ABC1D23"},
        {"abc12345", "ABC1234", "ABC1234"},
    };
    // A fresh edit per case keeps one case's text from reaching the next.
    for (const Case &c : cases) {
        PlateEdit edit;
        QTest::keyClicks(&edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.shown)) << c.typed;
        EXPECT_EQ(edit.plate(), QString::fromLatin1(c.plate)) << c.typed;
    }
    // setPlate with an old-shape plate shows it with the hyphen added.
    PlateEdit edit;
    edit.setPlate(QStringLiteral("ABC1234"));
    EXPECT_EQ(edit.text(), QStringLiteral("ABC-1234"));
}

TEST_F(InputHelpers, DocumentEditTakesCpfAndCnpjWithLetters)
{
    // document() drops the dots, slash and dash and keeps letters and digits only.
    const struct {
        const char *typed;
        const char *shown;
        const char *document;
    } cases[] = {
        {"12.abc.345/01de-35", "12.ABC.345/01DE-35", "12ABC34501DE35"},
        {"529.982.247-25", "529.982.247-25", "52998224725"},
        {"12 abc#345", "12ABC345", "12ABC345"},   // other keys are refused
        {"12ABC34501DE35678901234", "12ABC34501DE356789", "12ABC34501DE356789"},   // 18 at most
    };
    // Each case starts from an empty edit.
    for (const auto &c : cases) {
        DocumentEdit edit;
        QTest::keyClicks(&edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.shown)) << c.typed;
        EXPECT_EQ(edit.document(), QString::fromLatin1(c.document)) << c.typed;
    }
}

TEST_F(InputHelpers, PhoneEditFormatsWhenLeft)
{
    PhoneEdit edit;
    // Sends the focus-out event straight to the edit, so formatting runs without showing a window.
    auto leave = [&] {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(&edit, &out);
    };
    QTest::keyClicks(&edit, QStringLiteral("11987654321"));
    leave();
    // Eleven digits (area code plus nine) are shaped as "(11)98765-4321".
    EXPECT_EQ(edit.text(), QStringLiteral("(11)98765-4321"));

    // edited after formatting: the digits are shaped again, or left alone
    // when they make no phone
    edit.setText(QStringLiteral("(11)98765-432"));
    leave();
    // Ten digits are shaped as an eight-digit number: "(11)9876-5432".
    EXPECT_EQ(edit.text(), QStringLiteral("(11)9876-5432"));
    edit.setText(QStringLiteral("(11)9876-543"));
    leave();
    // Nine digits make no phone, so the text is left as it stands.
    EXPECT_EQ(edit.text(), QStringLiteral("(11)9876-543"));
}

TEST_F(InputHelpers, EnterMovesTheFocusLikeTab)
{
    QWidget window;
    auto *first = new QLineEdit(&window);
    auto *date = new QLineEdit(&window);
    auto *city = new QLineEdit(&window);
    auto *notes = new QPlainTextEdit(&window);
    auto *last = new QLineEdit(&window);
    auto *layout = new QVBoxLayout(&window);
    // The widgets were created in this order, so the tab chain runs first, date, city, notes,
    // last.
    for (QWidget *w : std::initializer_list<QWidget *>{first, date, city, notes, last}) layout->addWidget(w);
    DateKeyFilter::install(date);
    // Owned by the window; it acts only on that window's widgets.
    auto *enterAsTab = new EnterAsTab(&window);
    // City is excluded from the Enter-to-Tab handling, so it receives Return itself.
    enterAsTab->keepEnter(city);

    window.show();
    // Key events and focus changes need an active window; without it the focus checks would fail.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    first->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), first);

    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), date);
    QTest::keyClicks(date, QStringLiteral("25"));
    QTest::keyClick(date, Qt::Key_Enter, Qt::KeypadModifier);   // previewed before the date box
    EXPECT_EQ(QApplication::focusWidget(), city);
    // The keypad Enter typed nothing into the date box and did not start a new date.
    EXPECT_EQ(date->text(), QStringLiteral("25"));

    // a box that handles Enter itself, then moves on
    QSignalSpy cityEnter(city, &QLineEdit::returnPressed);
    QTest::keyClick(city, Qt::Key_Return);
    EXPECT_EQ(cityEnter.count(), 1);
    // Focus stays on city because its Return was kept for it.
    EXPECT_EQ(QApplication::focusWidget(), city);
    // The explicit move a handler calls after dealing with Enter itself.
    EnterAsTab::focusNext(city);
    EXPECT_EQ(QApplication::focusWidget(), notes);

    // multi-line text keeps its line breaks
    QTest::keyClick(notes, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), notes);
    // Return inserted a newline and focus stayed on the multi-line edit.
    EXPECT_EQ(notes->toPlainText(), QStringLiteral("\n"));

    // another window's widgets are left alone
    QLineEdit other;
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    QSignalSpy otherEnter(&other, &QLineEdit::returnPressed);
    QTest::keyClick(&other, Qt::Key_Return);
    // The Return reached the other window's edit and emitted returnPressed.
    EXPECT_EQ(otherEnter.count(), 1);
}
