/*
 * Checks the integer edit on a live form through the EditFormTest fixture, which supplies m_edit,
 * a second edit m_other, typeAt and leave for typing and focus changes, and m_messages for boxes
 * and beeps. Each test drives the edit the way a user would: it sets bounds and flags, types, then
 * leaves. It then checks the text, Value, focus, selection, signals and boxes. Most tests run a
 * table of cases on one edit, so each case first sets everything its result depends on.
 */
#include "core/forms/intedit.h"
#include "core/scriptedmessages.h"

#include "editform.h"
#include "testsupport/testsupport.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace core;

namespace {

// The default error text; on a refused value the box adds the bounds to it as "min - max", e.g. "1
// - 100" below.
const QString RangeText = QStringLiteral("ตัวเลขต้องอยู่ระหว่าง ");

// The integer edit on a shown, active form.
using IntEditTest = testfixture::EditFormTest<TIntEdit>;

// maxLength 10 is the length of "2147483647", the longer of the two bound texts, since the minimum
// 0 has one digit.
TEST_F(IntEditTest, CreationDefaults)
{
    EXPECT_TRUE(m_edit->ShowError());
    EXPECT_EQ(m_edit->ErrorMsg(), RangeText);
    EXPECT_FALSE(m_edit->PermitEmpty());
    EXPECT_TRUE(m_edit->RestOldValue());
    EXPECT_EQ(m_edit->MinValue(), 0);
    EXPECT_EQ(m_edit->MaxValue(), 2147483647);
    EXPECT_EQ(m_edit->Value(), 0);
    EXPECT_EQ(m_edit->text(), QStringLiteral("0"));
    EXPECT_EQ(m_edit->maxLength(), 10);
}

TEST_F(IntEditTest, KeyFilter)
{
    // Each case sets the minimum first because a minus sign is only accepted while MinValue is
    // negative; caret is where typing starts inside text.
    const struct {
        int min;
        const char *text;
        int caret;
        const char *keys;
        const char *expected;
    } cases[] = {
        {0, "", 0, "12a.,3", "123"},                         // only digits
        {0, "", 0, "-5", "5"},                               // no minus without negative numbers
        {0, "", 0, "๑ก5", "5"},                              // Thai digits and letters are dropped
        {-5, "", 0, "-3", "-3"},     {-5, "3", 1, "-", "3"}, // minus only at the start
        {-5, "3", 0, "-", "-3"},     {-5, "-3", 0, "-", "-3"}, // never a second minus
        {-5, "-3", -1, "-", "-"},                              // a selection is replaced
    };
    for (const auto &c : cases) {
        m_edit->setMinValue(c.min);
        typeAt(QString::fromUtf8(c.text), c.caret, QString::fromUtf8(c.keys));
        EXPECT_EQ(m_edit->text(), QString::fromUtf8(c.expected)) << c.keys << " into " << c.text;
    }
}

// With "123" and the caret at 3, no keys are typed, so the caret just sits at the end; Backspace
// and Ctrl+A must get past the digit filter.
TEST_F(IntEditTest, BackspaceAndShortcutsStillWork)
{
    typeAt(QStringLiteral("123"), 3, QString());
    QTest::keyClick(m_edit, Qt::Key_Backspace);
    EXPECT_EQ(m_edit->text(), QStringLiteral("12"));
    QTest::keyClick(m_edit, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(m_edit->selectedText(), QStringLiteral("12"));
}

// The spies are created after typing, so they count only what leaving triggers. OnExit still fires
// once although the value is refused. The old text comes back fully selected, so the next typing
// replaces it.
TEST_F(IntEditTest, OutOfRangeShowsTheBoxRestoresTheOldValueAndKeepsTheFocus)
{
    m_edit->setMinValue(1);
    m_edit->setMaxValue(100);
    m_edit->setValue(50);
    typeAt(QString(), 0, QStringLiteral("0"));
    QSignalSpy outOfRange(m_edit, &TIntEdit::OnOutOfRange);
    QSignalSpy exits(m_edit, &TIntEdit::OnExit);
    leave();
    ASSERT_EQ(m_messages.shown().size(), 1u);
    EXPECT_EQ(m_messages.shown()[0].kind, MessageKind::Error);
    EXPECT_EQ(m_messages.shown()[0].text, QStringLiteral("ตัวเลขต้องอยู่ระหว่าง 1 - 100"));
    EXPECT_TRUE(m_messages.beeps().empty());
    EXPECT_EQ(outOfRange.count(), 1);
    EXPECT_EQ(exits.count(), 1);
    EXPECT_EQ(m_edit->Value(), 50);
    EXPECT_EQ(m_edit->text(), QStringLiteral("50"));
    EXPECT_TRUE(m_edit->hasFocus());
    EXPECT_EQ(m_edit->selectedText(), QStringLiteral("50"));
}

// With RestOldValue off, the wrong text stays for correction, while Value keeps 5 and the focus
// stays.
TEST_F(IntEditTest, WithoutRestOldValueTheWrongTextStays)
{
    m_edit->setMaxValue(100);
    m_edit->setValue(5);
    m_edit->setRestOldValue(false);
    typeAt(QString(), 0, QStringLiteral("500"));
    leave();
    EXPECT_EQ(m_edit->text(), QStringLiteral("500"));
    EXPECT_EQ(m_edit->Value(), 5);
    EXPECT_TRUE(m_edit->hasFocus());
}

TEST_F(IntEditTest, ExitWithAValidText)
{
    const struct {
        bool permitEmpty;
        const char *typed;
        const char *shown;
        int value;
    } cases[] = {
        {false, "007", "7", 7},  // shown again in its standard form
        {true, "007", "007", 7}, // not with PermitEmpty
        {true, "", "", 42},      // empty allowed: the value stays
    };
    // Value is reset to 42 before each case, so the empty case shows that an empty text leaves the
    // value alone; an accepted text lets the focus move on to m_other.
    for (const auto &c : cases) {
        m_edit->setPermitEmpty(c.permitEmpty);
        m_edit->setValue(42);
        typeAt(QString(), 0, QString::fromUtf8(c.typed));
        leave();
        EXPECT_EQ(m_edit->text(), QString::fromUtf8(c.shown)) << c.typed;
        EXPECT_EQ(m_edit->Value(), c.value) << c.typed;
        EXPECT_TRUE(m_other->hasFocus()) << c.typed;
    }
    EXPECT_TRUE(m_messages.shown().empty());
}

// Without PermitEmpty, neither an empty text nor a lone minus reads as a number. Both restore "3"
// and keep the focus, and unlike an out-of-range number they show no box.
TEST_F(IntEditTest, UnreadableOrEmptyTextKeepsTheFocusWithoutABox)
{
    for (const char *typed : {"", "-"}) {
        m_edit->setMinValue(-10);
        m_edit->setValue(3);
        typeAt(QString(), 0, QString::fromUtf8(typed));
        leave();
        EXPECT_TRUE(m_edit->hasFocus()) << typed;
        EXPECT_EQ(m_edit->text(), QStringLiteral("3")) << typed;
    }
    EXPECT_TRUE(m_messages.shown().empty());
}

// IntEditValid is called directly on text put in with setText, and boxes counts the messages
// shown. "1e3" is not read as 1000, and unreadable texts leave Value at 7, while a readable
// out-of-range 101 is stored even though it is refused.
TEST_F(IntEditTest, IntEditValid)
{
    const struct {
        const char *text;
        bool permitEmpty;
        bool showError;
        bool valid;
        int value; // after the test (starts at 7)
        int boxes;
    } cases[] = {
        {"10", false, true, true, 10, 0},     {"0", false, true, true, 0, 0},
        {"101", false, true, false, 101, 1}, // read values are stored at once
        {"101", false, false, false, 101, 0}, {"", true, true, true, 7, 0},
        {"", false, true, false, 7, 0},       {"x", false, true, false, 7, 0},
        {"1e3", false, true, false, 7, 0},
    };
    for (const auto &c : cases) {
        m_messages.clear();
        m_edit->setMaxValue(100);
        m_edit->setValue(7);
        m_edit->setPermitEmpty(c.permitEmpty);
        m_edit->setShowError(c.showError);
        m_edit->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(intedit::IntEditValid(m_edit), c.valid) << c.text;
        EXPECT_EQ(m_edit->Value(), c.value) << c.text;
        EXPECT_EQ(int(m_messages.shown().size()), c.boxes) << c.text;
    }
}

// A bound set past the other one is moved onto it: minimum 500 over maximum 100 becomes 100.
// maxLength follows the longer bound text: "-5" gives 2, "1000" gives 4 and "-100000" gives 7.
TEST_F(IntEditTest, BoundsCutEachOtherAndSetTheTextLength)
{
    m_edit->setMaxValue(100);
    m_edit->setMinValue(500);
    EXPECT_EQ(m_edit->MinValue(), 100);
    m_edit->setMinValue(-5);
    m_edit->setMaxValue(-20);
    EXPECT_EQ(m_edit->MaxValue(), -5);
    EXPECT_EQ(m_edit->maxLength(), 2);
    m_edit->setMaxValue(1000);
    EXPECT_EQ(m_edit->maxLength(), 4);
    m_edit->setMinValue(-100000);
    EXPECT_EQ(m_edit->maxLength(), 7);
}

// setValue stores and shows 25 above the maximum 10 without a check; only Loaded clamps it into
// range.
TEST_F(IntEditTest, ValueIsSetWithoutACheckAndLoadedClampsIt)
{
    m_edit->setMaxValue(10);
    m_edit->setValue(25);
    EXPECT_EQ(m_edit->Value(), 25);
    EXPECT_EQ(m_edit->text(), QStringLiteral("25"));
    m_edit->Loaded();
    EXPECT_EQ(m_edit->Value(), 10);
    EXPECT_EQ(m_edit->text(), QStringLiteral("10"));
}

} // namespace
