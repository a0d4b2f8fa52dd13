/*
 * Drives the progress window through its public calls and checks what a user sees: the named
 * title, meter and four status panels, the texts StartPanel writes into them, and how Esc sets the
 * cancel flags. Every case calls StartPanel before UpdatePanel, ResetMeter or ClosePanel, and a
 * new StartPanel clears the flags an earlier run left. The Esc cases run under a scripted message
 * scope. The scope records the question and beep instead of showing them and feeds back an answer
 * queued in advance.
 */
#include "core/forms/workingform.h"
#include "core/scriptedmessages.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

using core::TWorking;

namespace {

// Looks the meter up by object name, so every meter check here depends on the form keeping that
// name.
QProgressBar *meter(TWorking &w)
{
    return w.findChild<QProgressBar *>(QStringLiteral("ProgressBar"));
}

TEST(TWorkingForm, HasTheNamedControlsAndPanelWidths)
{
    TWorking w;
    ASSERT_NE(w.findChild<QLabel *>(QStringLiteral("TitleLb")), nullptr);
    ASSERT_NE(meter(w), nullptr);
    auto *bar = w.findChild<QStatusBar *>(QStringLiteral("StatusBar"));
    ASSERT_NE(bar, nullptr);
    // The first three widths come from a quarter of the status bar: with a 400-pixel bar the
    // quarter is 100, giving 98, 92 and 92. The ID panel's 50 is only a lower bound.
    const int quarter = bar->width() / 4;
    const int expected[] = {quarter - 2, quarter - 8, quarter - 8, 50};
    const char *texts[] = {"สถานที่:", "ฟาร์ม:", "ยูนิต:", "เบอร์ ID:"};
    for (int i = 0; i < 4; ++i) {
        auto *panel = w.findChild<QLabel *>(QStringLiteral("StatusPanel%1").arg(i + 1));
        ASSERT_NE(panel, nullptr);
        // The ID panel is at least its width and takes the rest, so an ID shows whole.
        if (i < 3)
            EXPECT_EQ(panel->width(), expected[i]) << i;
        else
            EXPECT_GE(panel->width(), qMax(expected[i], panel->sizeHint().width()));
        EXPECT_EQ(panel->text(), QString::fromUtf8(texts[i])) << i;
    }
    // Only the tail of the window title is fixed; what comes before it is not checked.
    EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral("โปรดรอสักครู่ครับ...")));
    // A form that was never started reports neither started nor cancelled.
    EXPECT_FALSE(w.Started());
    EXPECT_FALSE(w.Cancelled());
}

struct PanelCase {
    const char *site;
    const char *firstPanel;
};

class StartPanelSite : public ::testing::TestWithParam<PanelCase> {};

TEST_P(StartPanelSite, SetsPanelsTitleAndMeter)
{
    TWorking w;
    // An empty site gives the default site text in the first panel, as the first parameter case
    // shows. The ID panel's started text has no space before the colon, unlike its idle label.
    w.StartPanel(QString::fromUtf8(GetParam().site), QStringLiteral("ฟาร์ม1"), QStringLiteral("U2"),
                 QStringLiteral("1234"), QStringLiteral("หัวเรื่อง"), 40);
    EXPECT_EQ(w.panelText(0), QString::fromUtf8(GetParam().firstPanel));
    EXPECT_EQ(w.panelText(1), QStringLiteral("ฟาร์ม: ฟาร์ม1"));
    EXPECT_EQ(w.panelText(2), QStringLiteral("ยูนิต: U2"));
    EXPECT_EQ(w.panelText(3), QStringLiteral("เบอร์ID: 1234"));
    EXPECT_EQ(w.title(), QStringLiteral("หัวเรื่อง"));
    EXPECT_EQ(meter(w)->maximum(), 40);
    // Starting rewinds the meter to 0 with the given maximum.
    EXPECT_EQ(meter(w)->value(), 0);
    EXPECT_TRUE(w.Started());
    // The window is shown without being modal, so StartPanel returns to the caller and does not
    // block it.
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.isModal());
}

INSTANTIATE_TEST_SUITE_P(TWorkingForm, StartPanelSite,
                         ::testing::Values(PanelCase{"", "สถานที่: ส่วนกลาง"},
                                           PanelCase{"สาขา", "สถานที่: สาขา"}));

TEST(TWorkingForm, EscPressedBeforeUpdateIsSeenAtThatCall)
{
    TWorking w;
    w.StartPanel({}, {}, {}, {}, QStringLiteral("t"), 10);
    // The key waits in the queue while the computation holds the thread.
    QCoreApplication::postEvent(&w,
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    EXPECT_FALSE(w.Cancelled());
    // The posted Esc is handled within this call, so the flag is set before it returns; the meter
    // still takes the new value 3.
    w.UpdatePanel({}, {}, {}, {}, 3);
    EXPECT_TRUE(w.Cancelled());
    EXPECT_TRUE(w.isVisible()) << "Esc only sets the flag; the computation closes the window";
    EXPECT_EQ(meter(w)->value(), 3);
}

TEST(TWorkingForm, ClosePanelKeepsFlagsAndRestartClearsCancel)
{
    TWorking w;
    w.StartPanel({}, {}, {}, {}, QStringLiteral("t"), 10);
    // keyClick delivers the key at once, so the flag is set without any UpdatePanel.
    QTest::keyClick(&w, Qt::Key_Escape);
    ASSERT_TRUE(w.Cancelled());
    // ClosePanel hides the window but keeps the started and cancelled flags as they were.
    w.ClosePanel();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(w.Cancelled());
    EXPECT_TRUE(w.Started());
    // A second start clears the cancel flag, so one form can serve runs one after another.
    w.StartPanel({}, {}, {}, {}, QStringLiteral("t2"), 10);
    EXPECT_FALSE(w.Cancelled());
    EXPECT_TRUE(w.Started());
}

TEST(TWorkingForm, SystemCloseDoesNotEndTheWindow)
{
    TWorking w;
    w.StartPanel({}, {}, {}, {}, QStringLiteral("t"), 10);
    // A close request from outside is ignored while the form is started; in these tests only
    // ClosePanel hides the window.
    w.close();
    EXPECT_TRUE(w.isVisible());
}

TEST(TWorkingForm, ResetMeterZeroesBeforeShrinkingTheRange)
{
    TWorking w;
    w.StartPanel({}, {}, {}, {}, QStringLiteral("t"), 100);
    // The meter stands at 80 of 100 before the range shrinks to 50, below the current value.
    w.UpdatePanel({}, {}, {}, {}, 80);
    w.ResetMeter(50);
    EXPECT_EQ(meter(w)->value(), 0);
    EXPECT_EQ(meter(w)->maximum(), 50);
    // ChangeTitle replaces the title that StartPanel set, without a restart.
    w.ChangeTitle(QStringLiteral("ใหม่"));
    EXPECT_EQ(w.title(), QStringLiteral("ใหม่"));
}

} // namespace

namespace {

// Esc with and without the ask flag: without it the run stops at once; with it the warning
// beep and the question come first, and only Yes stops the run.
struct WorkingEscCase {
    // Passed as the last StartPanel argument; true makes Esc ask before cancelling.
    bool ask;
    core::Answer answer; // queued for the question
    // Expected Cancelled after one Esc.
    bool cancelled;
    // Expected ConfirmedCancel, which is set only after a Yes to the question.
    bool confirmed;
    // How many message boxes the scripted scope should record.
    int questions;
};

class TWorkingEsc : public ::testing::TestWithParam<WorkingEscCase> {};

TEST_P(TWorkingEsc, AsksOnlyWhenStartedAsking)
{
    const WorkingEscCase c = GetParam();
    core::ScriptedMessageScope script;
    // Queued before the form starts; when ask is false the answer is never taken.
    script.queueAnswer(c.answer);
    TWorking w;
    w.StartPanel({}, {}, {}, {}, QStringLiteral("t"), 10, c.ask);
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_EQ(w.Cancelled(), c.cancelled);
    EXPECT_EQ(w.ConfirmedCancel(), c.confirmed);
    ASSERT_EQ(int(script.shown().size()), c.questions);
    if (c.questions == 1) {
        EXPECT_EQ(script.shown()[0].text, QStringLiteral("ต้องการยกเลิกการทำงานใช่ หรือ ไม่ใช่ ?"));
        EXPECT_EQ(script.shown()[0].buttons, core::Buttons::YesNo);
        EXPECT_EQ(script.beeps(), std::vector<core::Beep>{core::Beep::Warning});
    } else {
        EXPECT_TRUE(script.beeps().empty());
    }
    // A new start clears both flags and takes the new ask flag.
    w.StartPanel({}, {}, {}, {}, QStringLiteral("t"), 10, false);
    EXPECT_FALSE(w.Cancelled());
    EXPECT_FALSE(w.ConfirmedCancel());
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_TRUE(w.Cancelled());
    EXPECT_EQ(int(script.shown().size()), c.questions);
}

INSTANTIATE_TEST_SUITE_P(TWorkingForm, TWorkingEsc,
                         ::testing::Values(WorkingEscCase{false, core::Answer::Yes, true, false, 0},
                                           WorkingEscCase{true, core::Answer::Yes, true, true, 1},
                                           WorkingEscCase{true, core::Answer::No, false, false,
                                                          1}));

// The scripted window of the tests asks the same way, at the update the script names.
TEST(TWorkingForm, ScriptedWindowAsksAtTheScriptedUpdate)
{
    // Each answer gets its own scripted scope, so queued answers and shown texts do not leak
    // between rounds.
    for (const core::Answer answer : {core::Answer::No, core::Answer::Yes}) {
        core::ScriptedMessageScope script;
        // The scripted Esc is due at update 2, so the first update asks nothing.
        script.pressEscAtUpdate(2);
        script.queueAnswer(answer);
        // The window comes from the message service, so under the scope it is the scripted window
        // the comment above describes.
        auto window = core::messages().createProgressWindow();
        window->StartPanel({}, {}, {}, {}, QStringLiteral("t"), 10, true);
        window->UpdatePanel({}, {}, {}, {}, 1);
        EXPECT_TRUE(script.shownTexts().isEmpty());
        window->UpdatePanel({}, {}, {}, {}, 2);
        EXPECT_EQ(script.shownTexts(), QStringList{core::ProgressWindow::CancelQuestion});
        EXPECT_EQ(window->Cancelled(), answer == core::Answer::Yes);
        EXPECT_EQ(window->ConfirmedCancel(), answer == core::Answer::Yes);
    }
}

} // namespace
