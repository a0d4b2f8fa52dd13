/*
 * Tests date stepping and the date edit on a live form, with day numbers built by d.
 * StepDateForward and StepDateBack are checked on their own. The fixture then gives each test an
 * edit holding 10 March 2024, which is shown with the Buddhist year 2567. Tests type, step with
 * keys, wheel and button, and leave. They then check the shown text, the last good text, the
 * stored date, focus, selection, OnDateError and the message boxes.
 */
#include "core/global.h"
#include "core/forms/jxdateedit.h"
#include "core/scriptedmessages.h"
#include "core/zqdate.h"

#include "datefixture.h"
#include "editform.h"
#include "testsupport/testsupport.h"

#include <QApplication>
#include <QDialog>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>

using namespace core;
using jxDateUtil::TDateType;

namespace {

using testfixture::d;

// Kind 0 steps a day, 1 a month and 2 a year; any other kind gives 0. Month and year steps keep
// the day but cut it to the last day of the target month, so 31 January 2024 plus a month is 29
// February. The fraction 0.25 is time of day on the day number and must survive a step.
TEST(StepDate, ByDayMonthAndYear)
{
    const struct {
        int kind;
        double from;
        bool forward;
        double to;
    } cases[] = {
        {0, d(2024, 2, 28), true, d(2024, 2, 29)},
        {0, d(2024, 3, 1), false, d(2024, 2, 29)},
        {0, d(2024, 1, 1) + 0.25, true, d(2024, 1, 2) + 0.25}, // the time of day stays
        {1, d(2024, 1, 31), true, d(2024, 2, 29)},             // leap year
        {1, d(2024, 2, 29), true, d(2024, 3, 29)},
        {1, d(2023, 1, 31), true, d(2023, 2, 28)},
        {1, d(2100, 1, 31), true, d(2100, 2, 28)}, // no leap day in 2100 (Gregorian rule)
        {1, d(2024, 12, 31), true, d(2025, 1, 31)},
        {1, d(2024, 1, 15), false, d(2023, 12, 15)},
        {1, d(2024, 3, 31), false, d(2024, 2, 29)},
        {1, d(2024, 5, 31), false, d(2024, 4, 30)},
        {2, d(2024, 2, 29), true, d(2025, 2, 28)},
        {2, d(2024, 2, 29), false, d(2023, 2, 28)},
        {2, d(2023, 3, 15), true, d(2024, 3, 15)},
        {3, d(2024, 3, 15), true, 0},
        {-1, d(2024, 3, 15), false, 0},
    };
    for (const auto &c : cases) {
        const double got = c.forward ? jxDateEdit::StepDateForward(c.kind, c.from)
                                     : jxDateEdit::StepDateBack(c.kind, c.from);
        EXPECT_DOUBLE_EQ(got, c.to) << "kind " << c.kind << " from " << c.from;
    }
}

// A shown, active form with the date edit and a second edit to leave it for. The last
// good date is 10 March 2567.
class DateEditTest : public testfixture::EditFormTest<TjxDateEdit> {
protected:
    // The base SetUp runs first so the edit exists; every test then starts with 10 March 2024 as
    // the last good date, 2024 + 543 = 2567 in the text.
    void SetUp() override
    {
        EditFormTest::SetUp();
        m_edit->SetDate(d(2024, 3, 10));
    }

    // Enters the edit (the whole text selected) and types over it: keys for Latin
    // characters, the input method's way for Thai ones.
    void type(const QString &text)
    {
        m_edit->setFocus(Qt::TabFocusReason);
        m_edit->selectAll();
        // Delete clears the selection, so the typed characters start from an empty text, and an
        // empty argument leaves the edit empty.
        QTest::keyClick(m_edit, Qt::Key_Delete);
        // ASCII characters go through key clicks so they pass the edit's key handling; other
        // characters are inserted directly.
        for (const QChar c : text) {
            if (c.unicode() < 0x80)
                QTest::keyClick(m_edit, char(c.unicode()));
            else
                m_edit->insert(QString(c));
        }
    }

    void wheel(int delta, Qt::MouseButtons buttons)
    {
        // The event sits at (5, 5) with the vertical angle delta as given and the buttons held;
        // sendEvent delivers it at once, so the text can be checked right after.
        QWheelEvent event(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), buttons,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(m_edit, &event);
    }
};

// A plain edit without the form fixture. Today is floored to a whole day, so Today and StoredDate
// carry no time of day, and both the text and the last good text use the Full form.
TEST(DateEditCreation, Defaults)
{
    TjxDateEdit edit;
    const double today = std::floor(Global::CurrentDateNumber());
    EXPECT_EQ(edit.DateType(), TDateType::Full);
    EXPECT_EQ(edit.ErrMsg(), QStringLiteral("รูปแบบวันที่ไม่ถูกต้อง"));
    EXPECT_TRUE(edit.ShowError());
    EXPECT_TRUE(edit.PermitEmpty());
    EXPECT_TRUE(edit.CtrlWithKey());
    EXPECT_TRUE(edit.CtrlWithMouse());
    EXPECT_EQ(edit.ButtonClickShow(), TButtonClickShow::bcsNone);
    EXPECT_EQ(edit.Today(), today);
    EXPECT_EQ(edit.StoredDate(), today);
    QString text;
    jxDateUtil::FormatDateByType(TDateType::Full, text, today);
    EXPECT_EQ(edit.text(), text);
    EXPECT_EQ(edit.LastGoodText(), text);
}

// PageDown and PageUp step a month, End and Home a year, and Down and Up a day, forward and back.
// The result is always fully selected. For example, 1 January 2024 with Up gives 31 December 2566,
// which is 2023.
TEST_F(DateEditTest, KeyboardStepping)
{
    const struct {
        double from;
        Qt::Key key;
        const char *shown;
    } cases[] = {
        {d(2024, 1, 31), Qt::Key_PageDown, "29 กุมภาพันธ์ 2567"},
        {d(2024, 2, 29), Qt::Key_PageDown, "29 มีนาคม 2567"},
        {d(2024, 2, 29), Qt::Key_End, "28 กุมภาพันธ์ 2568"},
        {d(2024, 1, 15), Qt::Key_PageUp, "15 ธันวาคม 2566"},
        {d(2024, 1, 15), Qt::Key_Home, "15 มกราคม 2566"},
        {d(2024, 1, 1), Qt::Key_Up, "31 ธันวาคม 2566"},
        {d(2024, 12, 31), Qt::Key_Down, "1 มกราคม 2568"},
    };
    for (const auto &c : cases) {
        m_edit->SetDate(c.from);
        m_edit->setFocus();
        QTest::keyClick(m_edit, c.key);
        EXPECT_EQ(m_edit->text(), QString::fromUtf8(c.shown)) << c.shown;
        EXPECT_EQ(m_edit->selectedText(), m_edit->text()) << c.shown;
    }
}

// The typed "050167" is read as 5 January 2567 before stepping, so Down gives the 6th and updates
// StoredDate without leaving the edit.
TEST_F(DateEditTest, SteppingStartsFromTheTypedText)
{
    type(QStringLiteral("050167"));
    QTest::keyClick(m_edit, Qt::Key_Down);
    EXPECT_EQ(m_edit->text(), QStringLiteral("6 มกราคม 2567"));
    EXPECT_EQ(m_edit->StoredDate(), d(2024, 1, 6));
}

// With CtrlWithKey off, PageDown changes nothing, and Home acts as in a plain line edit by moving
// the caret to 0.
TEST_F(DateEditTest, KeyboardSteppingCanBeSwitchedOff)
{
    m_edit->setCtrlWithKey(false);
    m_edit->setFocus();
    QTest::keyClick(m_edit, Qt::Key_PageDown);
    QTest::keyClick(m_edit, Qt::Key_Home);
    EXPECT_EQ(m_edit->text(), QStringLiteral("10 มีนาคม 2567"));
    EXPECT_EQ(m_edit->cursorPosition(), 0);
}

TEST_F(DateEditTest, LeavingReadsWhatWasTyped)
{
    const struct {
        const char *typed;
        const char *shown;
        double date;
    } cases[] = {
        {"050167", "5 มกราคม 2567", d(2024, 1, 5)},
        {"5/1/67", "5 มกราคม 2567", d(2024, 1, 5)},
        {"5 มค.67", "5 มกราคม 2567", d(2024, 1, 5)},
        {"29/2/67", "29 กุมภาพันธ์ 2567", d(2024, 2, 29)},
        {"+10", "20 มีนาคม 2567", d(2024, 3, 20)}, // from the last good date
        {"-10", "29 กุมภาพันธ์ 2567", d(2024, 2, 29)},
        {"15", "15 มีนาคม 2567", d(2024, 3, 15)}, // month and year of the last good date
    };
    // Each case restarts from 10 March so relative entries count from the same date; "-10" crosses
    // the 2024 leap day to 29 February. An accepted text is reformatted in Full form, becomes the
    // last good text and lets the focus move to m_other.
    for (const auto &c : cases) {
        m_edit->SetDate(d(2024, 3, 10));
        type(QString::fromUtf8(c.typed));
        leave();
        EXPECT_EQ(m_edit->text(), QString::fromUtf8(c.shown)) << c.typed;
        EXPECT_EQ(m_edit->LastGoodText(), QString::fromUtf8(c.shown)) << c.typed;
        EXPECT_EQ(m_edit->StoredDate(), c.date) << c.typed;
        EXPECT_TRUE(m_other->hasFocus()) << c.typed;
    }
    EXPECT_TRUE(m_messages.shown().empty());
}

TEST_F(DateEditTest, ATextThatIsNoDateIsRefused)
{
    // These are refused: "29/2/66" falls in 2023, which has no leap day; April has no 31st; day 0
    // does not exist; and "+" has no number. The spy is made after typing so it counts only the
    // signal from leaving. The last good text comes back selected and the focus stays.
    for (const char *typed : {"xyz", "29/2/66", "31/4/67", "0/1/67", "+"}) {
        m_messages.clear();
        m_edit->SetDate(d(2024, 3, 10));
        type(QString::fromUtf8(typed));
        QSignalSpy dateError(m_edit, &TjxDateEdit::OnDateError);
        leave();
        ASSERT_EQ(m_messages.shown().size(), 1u) << typed;
        EXPECT_EQ(m_messages.shown()[0].kind, MessageKind::Error);
        EXPECT_EQ(m_messages.shown()[0].text, QStringLiteral("รูปแบบวันที่ไม่ถูกต้อง"));
        EXPECT_TRUE(m_messages.beeps().empty()) << typed;
        EXPECT_EQ(dateError.count(), 1) << typed;
        EXPECT_EQ(m_edit->text(), QStringLiteral("10 มีนาคม 2567")) << typed;
        EXPECT_EQ(m_edit->StoredDate(), d(2024, 3, 10)) << typed;
        EXPECT_TRUE(m_edit->hasFocus()) << typed;
        EXPECT_EQ(m_edit->selectedText(), m_edit->text()) << typed;
    }
}

// With ShowError off, only OnDateError reports the refusal. After it is switched on, the first
// leave sees the restored, valid text and shows nothing, so the one box comes from "abc" and
// carries the custom ErrMsg.
TEST_F(DateEditTest, WithoutShowErrorOnlyTheEventTellsOfTheRefusal)
{
    m_edit->setShowError(false);
    m_edit->setErrMsg(QStringLiteral("ไม่ใช่วันที่"));
    type(QStringLiteral("xyz"));
    QSignalSpy dateError(m_edit, &TjxDateEdit::OnDateError);
    leave();
    EXPECT_TRUE(m_messages.shown().empty());
    EXPECT_EQ(dateError.count(), 1);
    EXPECT_TRUE(m_edit->hasFocus());

    m_edit->setShowError(true);
    leave(); // the restored text is a date now
    type(QStringLiteral("abc"));
    leave();
    EXPECT_EQ(m_messages.shownTexts(), QStringList{QStringLiteral("ไม่ใช่วันที่")});
}

// PermitEmpty is on by default, so GetDate on an empty text gives 0 and the empty text stays. With
// PermitEmpty off, GetDate gives the last good date and leaving restores its text.
TEST_F(DateEditTest, EmptyText)
{
    type(QString());
    EXPECT_EQ(m_edit->GetDate(), 0.0);
    leave();
    EXPECT_TRUE(m_edit->text().isEmpty());

    m_edit->setPermitEmpty(false);
    type(QString());
    EXPECT_EQ(m_edit->GetDate(), d(2024, 3, 10));
    leave();
    EXPECT_EQ(m_edit->text(), QStringLiteral("10 มีนาคม 2567"));
}

// GetDate reads the date but leaves "5/1/67" as typed. On an unreadable text it returns the last
// date it read instead of failing.
TEST_F(DateEditTest, GetDateReadsWithoutChangingTheText)
{
    type(QStringLiteral("5/1/67"));
    EXPECT_EQ(m_edit->GetDate(), d(2024, 1, 5));
    EXPECT_EQ(m_edit->text(), QStringLiteral("5/1/67"));
    type(QStringLiteral("rubbish"));
    EXPECT_EQ(m_edit->GetDate(), d(2024, 1, 5)) << "the last date read";
}

// SetDate replaces typed text even when it passes the same date GetDate stored, and it writes both
// the text and the last good text in Full form.
TEST_F(DateEditTest, SetDateDropsWhatWasTyped)
{
    type(QStringLiteral("5/1/67"));
    m_edit->SetDate(d(2024, 3, 10));
    EXPECT_EQ(m_edit->text(), QStringLiteral("10 มีนาคม 2567"));

    // Also when GetDate has stored the typed date before.
    type(QStringLiteral("5/1/67"));
    const double typed = m_edit->GetDate();
    m_edit->SetDate(typed);
    EXPECT_EQ(m_edit->text(), QStringLiteral("5 มกราคม 2567"));
    EXPECT_EQ(m_edit->LastGoodText(), QStringLiteral("5 มกราคม 2567"));
}

// SetDate(0) with PermitEmpty shows an empty text; stepping then starts from the last good date,
// 10 March, giving the 11th.
TEST_F(DateEditTest, NoDateWithPermitEmptyShowsAnEmptyText)
{
    m_edit->SetDate(0);
    EXPECT_TRUE(m_edit->text().isEmpty());
    EXPECT_EQ(m_edit->GetDate(), 0.0);
    m_edit->setFocus();
    QTest::keyClick(m_edit, Qt::Key_Down); // steps from the last good date
    EXPECT_EQ(m_edit->text(), QStringLiteral("11 มีนาคม 2567"));
}

// Changing DateType reformats the text and the last good text at once, and later accepted input
// uses the new form.
TEST_F(DateEditTest, DateTypeRebuildsTheText)
{
    const struct {
        TDateType type;
        const char *shown;
    } cases[] = {{TDateType::NumFull, "10/3/2567"},
                 {TDateType::NumCompact, "10/3/67"},
                 {TDateType::Compact, "10 มีค. 67"},
                 {TDateType::Full, "10 มีนาคม 2567"}};
    for (const auto &c : cases) {
        m_edit->setDateType(c.type);
        EXPECT_EQ(m_edit->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(m_edit->LastGoodText(), QString::fromUtf8(c.shown));
    }
    m_edit->setDateType(TDateType::NumCompact);
    type(QStringLiteral("050167"));
    leave();
    EXPECT_EQ(m_edit->text(), QStringLiteral("5/1/67"));
}

// With bcsNone, ButtonClick still emits OnButtonClick but leaves the text, so clicks counts that
// call and the mouse click. With bcsToday, the click puts in Today, formatted in Full form and
// selected.
TEST_F(DateEditTest, TodayButton)
{
    QSignalSpy clicks(m_edit, &TjxEdit::OnButtonClick);
    m_edit->ButtonClick();
    EXPECT_EQ(m_edit->text(), QStringLiteral("10 มีนาคม 2567")) << "bcsNone";
    m_edit->setButtonClickShow(TButtonClickShow::bcsToday);
    m_edit->setButtonVisible(true);
    m_edit->setFocus();
    QTest::mouseClick(m_edit->button(), Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_EQ(m_edit->StoredDate(), m_edit->Today());
    QString today;
    jxDateUtil::FormatDateByType(TDateType::Full, today, m_edit->Today());
    EXPECT_EQ(m_edit->text(), today);
    EXPECT_EQ(m_edit->selectedText(), today);
}

// A negative delta steps forward; the left button held steps by month and the right button by
// year. One notch is 120, so -240 steps two days. A half notch of -60 leaves the date and keeps
// the rest: the last case ends with -60 pending, and the next -60 completes a notch to the 11th.
// With CtrlWithMouse off, the wheel is ignored.
TEST_F(DateEditTest, WheelSteps)
{
    const struct {
        int delta;
        Qt::MouseButtons buttons;
        const char *shown;
    } cases[] = {
        {-120, Qt::NoButton, "11 มีนาคม 2567"}, // towards the user: forward
        {120, Qt::NoButton, "9 มีนาคม 2567"},
        {-120, Qt::LeftButton, "10 เมษายน 2567"},
        {120, Qt::RightButton, "10 มีนาคม 2566"},
        {-240, Qt::NoButton, "12 มีนาคม 2567"}, // two notches
        {-60, Qt::NoButton, "10 มีนาคม 2567"},  // half a notch waits for the other half
    };
    for (const auto &c : cases) {
        m_edit->SetDate(d(2024, 3, 10));
        wheel(c.delta, c.buttons);
        EXPECT_EQ(m_edit->text(), QString::fromUtf8(c.shown)) << c.delta;
    }
    wheel(-60, Qt::NoButton);
    EXPECT_EQ(m_edit->text(), QStringLiteral("11 มีนาคม 2567"));

    m_edit->setCtrlWithMouse(false);
    wheel(-120, Qt::NoButton);
    EXPECT_EQ(m_edit->text(), QStringLiteral("11 มีนาคม 2567"));
}

TEST_F(DateEditTest, RightButtonHeldForYearStepsOpensNoMenu)
{
    // Wheeling with the right button held sets WheelFlag, and the release clears it. The context
    // menu event is sent by hand between the two. processEvents lets any queued popup appear
    // before checking that none is active.
    QTest::mousePress(m_edit, Qt::RightButton, {}, QPoint(5, 5));
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5),
                           m_edit->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(m_edit, &menu); // platforms that ask on the press
    wheel(-120, Qt::RightButton);
    EXPECT_TRUE(m_edit->WheelFlag());
    EXPECT_EQ(m_edit->text(), QStringLiteral("10 มีนาคม 2568"));
    QTest::mouseRelease(m_edit, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_FALSE(m_edit->WheelFlag());
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

// Loaded reads the text set at design time, stores its date and reformats it in Full form; an
// empty text gives Today.
TEST_F(DateEditTest, LoadedReadsTheDesignedText)
{
    m_edit->setText(QStringLiteral("5 มค. 67"));
    m_edit->Loaded();
    EXPECT_EQ(m_edit->StoredDate(), d(2024, 1, 5));
    EXPECT_EQ(m_edit->text(), QStringLiteral("5 มกราคม 2567"));

    m_edit->setText(QString());
    m_edit->Loaded();
    EXPECT_EQ(m_edit->StoredDate(), m_edit->Today());
}

} // namespace
