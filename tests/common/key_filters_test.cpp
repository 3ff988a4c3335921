#include "common/key_filters.h"

#include "tests/fixtures/qt_printers.h"

#include <gtest/gtest.h>

using zol::EditText;

namespace {

// Types keys into a box as an edit control does once the filter has let
// them through: backspace deletes before the caret, Enter types nothing.
// '<' stands for backspace and '#' for Enter.
template <typename Filter>
QString type(Filter filter, const char *keys, EditText edit = {})
{
    for (const char *k = keys; *k; ++k) {
        QChar key = *k == '<' ? zol::kBackspaceKey : *k == '#' ? zol::kEnterKey : QChar::fromLatin1(*k);
        filter(key, edit);
        if (key.isNull() || key == zol::kEnterKey) continue;
        if (key == zol::kBackspaceKey) {
            if (edit.cursor > 0) edit.text.remove(--edit.cursor, 1);
        } else {
            edit.text.insert(edit.cursor++, key);
        }
    }
    return edit.text;
}

} // namespace

TEST(KeyFilters, DatesAndTimesTakeShapeAsTyped)
{
    struct Case {
        const char *keys;
        const char *text;
    } dates[] = {
        {"25122026", "25/12/2026"},
        {"251220261", "1"},            // a digit on a full date starts a new one
        {"2512202617", "17"},
        {"25122026#", "25/12/2026"},   // Enter keeps a full date
        {"25#", "25/"},
        {"2a5-1", "25/1"},             // other keys are dropped
        {"25122026x", ""},             // and clear a full date as any key but Enter does
        {"251<<3", "25/3"},   // the "/" comes back with the next digit
        {"25<1", "21"},
        {"251<2", "25/2"},
    };
    for (const Case &c : dates) EXPECT_EQ(type(zol::dateKeyFilter, c.keys), QString::fromLatin1(c.text)) << c.keys;

    const Case times[] = {
        {"0930", "09:30"}, {"09305", "5"}, {"0930#", "09:30"}, {"9:3", "93"}, {"09h30", "09:30"},
    };
    for (const Case &c : times) EXPECT_EQ(type(zol::timeKeyFilter, c.keys), QString::fromLatin1(c.text)) << c.keys;
}

TEST(KeyFilters, AmountsRegroupFromTheRight)
{
    const std::pair<const char *, const char *> cases[] = {
        {"1", "1"},
        {"12", "12"},
        {"123", "1,23"},
        {"1,234", "12,34"},
        {"12,345", "123,45"},
        {"123,456", "1.234,56"},
        {"12.345,678", "123.456,78"},
        {"123.456,789", "1.234.567,89"},
        {"12.345.678,901", "123.456.789,01"},
        {"123.456.789,012", "1.234.567.890,12"},
        {"1.234.567.890,1234", "123.456.789.012,34"},
        {"123.456.789.012,345", "123.456.789.012,345"},   // fifteen digits stay as typed
        {"1,2", "1,2"},
    };
    for (const auto &[text, regrouped] : cases)
        EXPECT_EQ(zol::regroupAmountText(QString::fromLatin1(text)), QString::fromLatin1(regrouped)) << text;

    // Key press lets only digits and backspace in; a digit's release regroups
    // and puts the caret at the end.
    for (QChar k : {QChar(u'a'), QChar(u','), QChar(u'.'), zol::kEnterKey}) {
        QChar key = k;
        EditText edit{QStringLiteral("1,23"), 1};
        zol::amountKeyFilter(zol::KeyStroke::Press, key, edit);
        EXPECT_TRUE(key.isNull());
        EXPECT_EQ(edit.text, QStringLiteral("1,23"));
    }
    QChar key = u'4';
    EditText edit{QStringLiteral("1,234"), 5};
    zol::amountKeyFilter(zol::KeyStroke::Release, key, edit);
    EXPECT_EQ(edit.text, QStringLiteral("12,34"));
    EXPECT_EQ(edit.cursor, 5);
    key = zol::kBackspaceKey;
    edit = {QStringLiteral("12,3"), 4};
    zol::amountKeyFilter(zol::KeyStroke::Release, key, edit);
    EXPECT_EQ(edit.text, QStringLiteral("12,3"));   // only digits regroup
}
