/*
 * Tests TFltEdit, a line edit for real numbers, through the EditFormTest fixture, whose typeAt
 * helper types keys at a caret and whose leave helper moves focus to another widget. The tests
 * cover which keys are accepted, how a second decimal point selects the decimals, the range check
 * on leaving with its message and signal, rounding of the shown text against the stored value, and
 * how Decimal and the two bounds refuse or clamp values.
 */
#include "core/forms/fltedit.h"
#include "core/scriptedmessages.h"

#include "editform.h"
#include "testsupport/testsupport.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace core;

namespace {

// The real-number edit on a shown, active form.
using FltEditTest = testfixture::EditFormTest<TFltEdit>;

TEST_F(FltEditTest, CreationDefaults)
{
    EXPECT_TRUE(m_edit->ShowError());
    EXPECT_EQ(m_edit->ErrorMsg(), QStringLiteral("ตัวเลขต้องอยู่ระหว่าง "));
    EXPECT_FALSE(m_edit->PermitEmpty());
    EXPECT_TRUE(m_edit->RestOldValue());
    EXPECT_TRUE(m_edit->AutoReplace());
    // A new edit allows 0 to 10,000,000 with two decimals and shows 0.00.
    EXPECT_EQ(m_edit->MinValue(), 0.0);
    EXPECT_EQ(m_edit->MaxValue(), 10000000.0);
    EXPECT_EQ(m_edit->Decimal(), 2);
    EXPECT_EQ(m_edit->Value(), 0.0);
    EXPECT_EQ(m_edit->text(), QStringLiteral("0.00"));
}

TEST_F(FltEditTest, KeyFilter)
{
    // Each case sets MinValue, types the keys at the caret into the given text and compares the
    // result; caret -1 selects the whole text.
    const struct {
        double min;
        const char *text;
        int caret;
        const char *keys;
        const char *expected;
    } cases[] =
        {
            {0, "", 0, "1a2.5,x", "12.5"},
            {0, "", 0, "1.2.3", "1.3"}, // one point only: the second selects the decimals
            {0, "", 0, "-1", "1"},
            {-10, "", 0, "-1.5", "-1.5"},
            {-10, "-1.5", 0, "-", "-1.5"},
            {-10, "1.5", 2, "-", "1.5"},
            {0, "12.50", -1, ".", "."}, // the whole text selected: replaced
        };
    // With min 0 a minus is refused, so "-1" gives "1"; with min -10 it is taken only at the start
    // and only once. In "1.2.3" the second point selects the decimal "2", so "3" replaces it.
    for (const auto &c : cases) {
        m_edit->setMinValue(c.min);
        typeAt(QString::fromUtf8(c.text), c.caret, QString::fromUtf8(c.keys));
        EXPECT_EQ(m_edit->text(), QString::fromUtf8(c.expected)) << c.keys << " into " << c.text;
    }
}

TEST_F(FltEditTest, SecondPointJumpsToTheDecimalsWithAutoReplace)
{
    // The second point, typed at caret 1 in 12.50, selects the decimals "50" instead of being
    // inserted, and the following "75" replaces them.
    m_edit->setValue(12.5);
    typeAt(m_edit->text(), 1, QStringLiteral("."));
    EXPECT_EQ(m_edit->text(), QStringLiteral("12.50"));
    EXPECT_EQ(m_edit->selectedText(), QStringLiteral("50"));
    typeAt(m_edit->text(), 1, QStringLiteral(".75"));
    EXPECT_EQ(m_edit->text(), QStringLiteral("12.75"));

    // With AutoReplace off the point is refused and the caret stays at 1.
    m_edit->setAutoReplace(false);
    typeAt(QStringLiteral("12.50"), 1, QStringLiteral("."));
    EXPECT_EQ(m_edit->text(), QStringLiteral("12.50"));
    EXPECT_FALSE(m_edit->hasSelectedText());
    EXPECT_EQ(m_edit->cursorPosition(), 1);
}

TEST_F(FltEditTest, OutOfRangeShowsBothBoundsWithTheDecimals)
{
    m_edit->setMaxValue(100);
    m_edit->setValue(3.25);
    QSignalSpy outOfRange(m_edit, &TFltEdit::OnOutOfRange);
    // 100.01 is above MaxValue 100; on leaving, the message shows both bounds with two decimals,
    // there is no beep, and the old value 3.25 and the focus come back.
    typeAt(QString(), 0, QStringLiteral("100.01"));
    leave();
    ASSERT_EQ(m_messages.shownTexts().size(), 1);
    EXPECT_EQ(m_messages.shownTexts()[0], QStringLiteral("ตัวเลขต้องอยู่ระหว่าง 0.00 - 100.00"));
    EXPECT_TRUE(m_messages.beeps().empty());
    EXPECT_EQ(outOfRange.count(), 1);
    EXPECT_EQ(m_edit->Value(), 3.25);
    EXPECT_EQ(m_edit->text(), QStringLiteral("3.25"));
    EXPECT_TRUE(m_edit->hasFocus());

    m_messages.clear();
    m_edit->setDecimal(0);
    m_edit->setMinValue(-1.5);
    // With Decimal 0 the bounds are shown rounded: -1.5 as -2 and 100 as 100.
    m_edit->setText(QStringLiteral("-3"));
    EXPECT_FALSE(FltEdit::FltEditValid(m_edit));
    EXPECT_EQ(m_messages.shownTexts().value(0), QStringLiteral("ตัวเลขต้องอยู่ระหว่าง -2 - 100"));
}

TEST_F(FltEditTest, ExitWithAValidText)
{
    const struct {
        bool permitEmpty;
        const char *typed;
        const char *shown;
        double value;
    } cases[] = {
        {false, "7.5", "7.50", 7.5},
        {false, "7.005", "7.01", 7.005}, // shown rounded
        {true, "", "", 1.25},            // empty allowed: the value stays
        {true, "8", "8.00", 8.0},
    };
    // 7.005 is stored as typed but shown rounded to 7.01; an empty text is accepted only with
    // PermitEmpty, and then Value stays 1.25.
    for (const auto &c : cases) {
        m_edit->setPermitEmpty(c.permitEmpty);
        m_edit->setValue(1.25);
        typeAt(QString(), 0, QString::fromUtf8(c.typed));
        leave();
        EXPECT_EQ(m_edit->text(), QString::fromUtf8(c.shown)) << c.typed;
        EXPECT_DOUBLE_EQ(m_edit->Value(), c.value) << c.typed;
        EXPECT_TRUE(m_other->hasFocus()) << c.typed;
    }
    EXPECT_TRUE(m_messages.shown().empty());
}

TEST_F(FltEditTest, DecimalAcceptsZeroToEighteen)
{
    m_edit->setValue(12.5);
    m_edit->setDecimal(3);
    EXPECT_EQ(m_edit->text(), QStringLiteral("12.500"));
    // 19 and -1 lie outside 0 to 18 and are ignored, so Decimal stays 3.
    m_edit->setDecimal(19);
    m_edit->setDecimal(-1);
    EXPECT_EQ(m_edit->Decimal(), 3);
    m_edit->setDecimal(0);
    // Decimal changes only the shown text: 12.5 with no decimals shows 13 while Value stays 12.5.
    EXPECT_EQ(m_edit->text(), QStringLiteral("13"));
    EXPECT_EQ(m_edit->Value(), 12.5);
}

TEST_F(FltEditTest, BoundsCutEachOther)
{
    m_edit->setMaxValue(50);
    // A minimum above the maximum is cut to it (60 becomes 50), and a maximum below the minimum is
    // raised to it (5 becomes 10).
    m_edit->setMinValue(60);
    EXPECT_EQ(m_edit->MinValue(), 50.0);
    m_edit->setMinValue(10);
    m_edit->setMaxValue(5);
    EXPECT_EQ(m_edit->MaxValue(), 10.0);
}

} // namespace
