/*
 * Tests TLogo, the form with user name, password and date fields, together with ExecuteLogo,
 * against a GlobalContext and scripted messages. Creating the form is expected to reset the
 * context's working date to the current day and to set edit limits, captions and tooltips. Leaving
 * the date field accepts only dates up to today. The tool button opens TSetupDate, and ExecuteLogo
 * returns a LoginEntry with what was typed. ScopedSetupDateRunner and ScopedLogoRunner run a
 * lambda where the dialog would wait for a user; the lambda edits the form and returns its result.
 */
#include "core/forms/logo.h"

#include "core/global.h"
#include "core/forms/jxsetupdateform.h"
#include "core/scriptedmessages.h"
#include "core/zqdate.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace core;

namespace {

// The current day as a day number. m_ctx.today and the date field are compared in this unit.
double today()
{
    return Global::CurrentDateNumber();
}

// The text the date field should show for a day number, in style 1 of ZqDate::ThaiDateText. The
// tests also put this text into the field to enter a date.
QString style1(double date)
{
    return ZqDate::ThaiDateText(1, date);
}

class LogoTest : public ::testing::Test {
protected:
    // Each test gets its own context and passes it to every TLogo it creates. The checks then read
    // the working date back from here.
    GlobalContext m_ctx;
    ScriptedMessageScope m_messages;
};

} // namespace

TEST_F(LogoTest, CreationSetsTodayAndTheEditLimits)
{
    // Any value other than today. The check below then proves that creating the form overwrote it.
    m_ctx.today = 40000;
    TLogo form(nullptr, m_ctx);
    EXPECT_EQ(m_ctx.today, today());
    EXPECT_EQ(form.TodayEd()->text(), style1(today()));
    EXPECT_EQ(form.UserNameEd()->maxLength(), 20);
    EXPECT_EQ(form.PassWordEd()->maxLength(), 8);
    EXPECT_EQ(form.PassWordEd()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form.PassWordEd()->toolTip(), QStringLiteral("คำผ่านเป็นตัวเลข 6 หลัก"));
    const auto *ok = form.findChild<QPushButton *>(QStringLiteral("Button1"));
    const auto *cancel = form.findChild<QPushButton *>(QStringLiteral("Button2"));
    ASSERT_TRUE(ok && cancel);
    EXPECT_EQ(ok->text(), QStringLiteral("ตกลง"));
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(ok->toolTip(), QStringLiteral("กดเมื่อพิมพ์คำผ่านเสร็จ"));
    EXPECT_EQ(cancel->text(), QStringLiteral("ยกเลิก"));
    EXPECT_EQ(cancel->toolTip(), QStringLiteral("กดถ้าไม่ต้องการเข้าโปรแกรม"));
    EXPECT_TRUE(form.findChild<QToolButton *>(QStringLiteral("SpeedButton1")));
    const QStringList labels = {QStringLiteral("ชื่อผู้ใช้"), QStringLiteral("คำผ่านเข้าระบบ"),
                                QStringLiteral("วันนี้วันที่")};
    QStringList shown;
    for (const QLabel *label : form.findChildren<QLabel *>())
        shown << label->text();
    for (const QString &label : labels)
        EXPECT_TRUE(shown.contains(label)) << label.toStdString();
}

TEST_F(LogoTest, LeavingTheDateFieldTakesOnlyDatesUpToToday)
{
    const QString outOfRange = QStringLiteral("วันที่ค่าออกนอกพิสัยที่กำหนด !");
    struct Case {
        const char *name;
        double before; // the working date when the field is left
        QString typed;
        double expected;
        bool message;
    };
    // Worked cases: today()+1 is past the limit, so the working date falls back to today and one
    // message is shown. Empty text also brings back today, but silently. Text that is no date
    // brings back today and shows a message.
    const Case cases[] = {
        {"an earlier date", today(), style1(today() - 40), today() - 40, false},
        {"today", today() - 3, style1(today()), today(), false},
        {"after today", today(), style1(today() + 1), today(), true},
        {"empty brings back today", today() - 40, QString(), today(), false},
        {"no date at all brings back today", today() - 40, QStringLiteral("32/13/99x"), today(),
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_messages.clear();
        // A new form for each case, and m_ctx.today is set only after it exists, because creating
        // the form resets the working date to today.
        TLogo form(nullptr, m_ctx);
        m_ctx.today = c.before;
        form.TodayEd()->setText(c.typed);
        // Called directly, as leaving the field would call it, so the test needs no focus changes.
        form.TodayEdExit();
        EXPECT_EQ(m_ctx.today, c.expected);
        EXPECT_EQ(form.TodayEd()->text(), style1(c.expected));
        EXPECT_EQ(!m_messages.shown().empty(), c.message);
    }
    // The after-today case is run once more, alone, to compare the exact message text rather than
    // just whether a message appeared.
    m_messages.clear();
    TLogo form(nullptr, m_ctx);
    form.TodayEd()->setText(style1(today() + 1));
    form.TodayEdExit();
    EXPECT_EQ(m_messages.shownTexts(), QStringList{outOfRange});
}

TEST_F(LogoTest, DateDialogIsLimitedToTodayAndSetsTheWorkingDate)
{
    QString caption;
    double oldDate = -1;
    double pick = today() - 10;
    // Runs instead of the dialog's wait for a user. It records the caption and the date passed in,
    // sets the calendar to pick and accepts.
    ScopedSetupDateRunner dialog([&](TSetupDate &d) {
        caption = d.windowTitle();
        oldDate = d.OldDate();
        d.SetCalendarDate(pick);
        d.accept();
        return d.result();
    });
    TLogo form(nullptr, m_ctx);
    form.findChild<QToolButton *>(QStringLiteral("SpeedButton1"))->click();
    EXPECT_EQ(caption, QStringLiteral("ตั้งวันที่ระบบ"));
    // The dialog is expected to receive the current working date, here today.
    EXPECT_EQ(oldDate, today());
    EXPECT_EQ(m_ctx.today, today() - 10);
    EXPECT_EQ(form.TodayEd()->text(), style1(today() - 10));

    // A date after today is refused by the dialog and the working date stays.
    pick = today() + 3;
    form.SpeedButton1Click();
    // The dialog refuses a date after today, so the working date keeps the value from the first
    // run.
    EXPECT_EQ(m_ctx.today, today() - 10);
}

TEST_F(LogoTest, ExecuteGivesWhatWasTypedAndClearsTheEarliestEntryDate)
{
    struct Case {
        const char *name;
        QString presetUser;
        QString presetPassword;
        QString typedUser; // appended to the preset
        QString typedPassword;
        bool ok;
        QString user;
        QString password;
    };
    // The presets are 26 letters and 10 digits. Against the limits of 20 and 8 set at creation,
    // the entry gets the first 20 letters and the first 8 digits. In the cancelled case, the typed
    // text is still returned but accepted is false.
    const Case cases[] = {
        {"typed", {}, {}, "Somchai", "123456", true, "Somchai", "123456"},
        {"from the command line", "nid", "222222", {}, {}, true, "nid", "222222"},
        {"cut to the edit limits",
         QStringLiteral("abcdefghijklmnopqrstuvwxyz"),
         QStringLiteral("1234567890"),
         {},
         {},
         true,
         "abcdefghijklmnopqrst",
         "12345678"},
        {"cancelled", {}, {}, "x", "1", false, "x", "1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set to a nonzero value in every case, so the check at the end shows ExecuteLogo reset it
        // to 0, even when cancelled.
        m_ctx.EarliestEntryDate = 12345;
        ScopedLogoRunner script([&](TLogo &form) {
            form.UserNameEd()->insert(c.typedUser);
            form.PassWordEd()->insert(c.typedPassword);
            // Button1 accepts and Button2 cancels. The form's result after the click becomes
            // entry.accepted.
            form.findChild<QPushButton *>(c.ok ? QStringLiteral("Button1")
                                               : QStringLiteral("Button2"))
                ->click();
            return form.result();
        });
        const LoginEntry entry = ExecuteLogo(c.presetUser, c.presetPassword, nullptr, m_ctx);
        EXPECT_EQ(entry.accepted, c.ok);
        EXPECT_EQ(entry.userName, c.user);
        EXPECT_EQ(entry.password, c.password);
        // The working date in the entry is today in every case, cancel included.
        EXPECT_EQ(entry.workingDate, today());
        EXPECT_EQ(m_ctx.EarliestEntryDate, 0);
    }
}

TEST_F(LogoTest, ADateTypedAndConfirmedWithEnterIsChecked)
{
    ScopedLogoRunner script([](TLogo &form) {
        form.TodayEd()->selectAll();
        form.TodayEd()->insert(style1(today() + 2)); // typed: QTest types ASCII only
        form.accept(); // Enter: the default button, the field was never left
        return form.result();
    });
    const LoginEntry entry = ExecuteLogo({}, {}, nullptr, m_ctx);
    EXPECT_TRUE(entry.accepted);
    // A date after today, confirmed without leaving the field, is still checked. The working date
    // stays today and one message is shown.
    EXPECT_EQ(m_ctx.today, today());
    EXPECT_EQ(m_messages.shownTexts().size(), 1);
}
