/*
 * Tests the set-up-date dialog and its formatting helper, with dates as day numbers from the d
 * fixture. Text shows the day, full month name and Buddhist year. Prepare takes a title, the start
 * date, a minimum and a maximum; in these tests a 0 bound sets no limit. The month and year
 * spinners, the today and old-date buttons, OK's range check and the Esc result are all covered.
 * ExecuteSetupDate is driven through a scoped runner that gets the prepared dialog and returns its
 * result code.
 */
#include "core/global.h"
#include "core/forms/jxsetupdateform.h"
#include "core/scriptedmessages.h"
#include "core/zqdate.h"

#include "datefixture.h"
#include "testsupport/testsupport.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>

using namespace core;

namespace {

using testfixture::d;

// The named label must exist, because the found pointer is used without a check.
QString label(const TSetupDate &dialog, const char *name)
{
    return dialog.findChild<QLabel *>(QString::fromLatin1(name))->text();
}

TEST(FormatSetupDate, DayFullMonthAndBuddhistYear)
{
    QString text;
    // 2024 + 543 = 2567, and 31 Dec 2023 shows as 2566.
    jxSetupDateForm::FormatSetupDate(d(2024, 1, 5), text);
    EXPECT_EQ(text, QStringLiteral("5 มกราคม 2567"));
    jxSetupDateForm::FormatSetupDate(d(2023, 12, 31), text);
    EXPECT_EQ(text, QStringLiteral("31 ธันวาคม 2566"));
}

TEST(SetupDate, FormAndPreparation)
{
    TSetupDate dialog;
    dialog.Prepare(QStringLiteral("ตั้งวันที่ระบบ"), d(2024, 1, 31), 0, 0);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("ตั้งวันที่ระบบ"));
    EXPECT_EQ(dialog.size(), QSize(321, 273));
    for (const char *name : {"pnTitle", "spbMonth", "lbMonth", "lbYear", "spbYear", "Calendar",
                             "lbOldDate", "SpeedButton1", "bbOk", "bbDef", "bbCancel"})
        EXPECT_NE(dialog.findChild<QWidget *>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(dialog.findChild<QToolButton *>(QStringLiteral("SpeedButton1"))->text(),
              QStringLiteral("วันนี้"));
    EXPECT_EQ(dialog.findChild<QPushButton *>(QStringLiteral("bbOk"))->text(),
              QStringLiteral("&ตกลง"));
    EXPECT_EQ(dialog.findChild<QPushButton *>(QStringLiteral("bbDef"))->text(),
              QStringLiteral("&ไ&ปวันที่เดิม"));
    EXPECT_EQ(dialog.findChild<QPushButton *>(QStringLiteral("bbCancel"))->text(),
              QStringLiteral("&ยกเลิก"));
    auto *calendar = dialog.findChild<QCalendarWidget *>(QStringLiteral("Calendar"));
    EXPECT_EQ(calendar->firstDayOfWeek(), Qt::Sunday);
    EXPECT_FALSE(calendar->isGridVisible());

    // The calendar starts on the prepared date, and the old-date label keeps that date for the
    // back-to-old-date button.
    EXPECT_EQ(dialog.CalendarDate(), d(2024, 1, 31));
    EXPECT_EQ(label(dialog, "lbOldDate"), QStringLiteral("วันที่เดิม: 31 มกราคม 2567"));
    EXPECT_EQ(label(dialog, "lbMonth"), QStringLiteral("มกราคม"));
    EXPECT_EQ(label(dialog, "lbYear"), QStringLiteral("2567"));
}

TEST(SetupDate, SpinnersMoveWithinTheYearAndKeepTheDayWherePossible)
{
    // Tag 1 steps the month and tag 2 the year. A month step wraps December to January in the same
    // year, and the day is clipped to the new month's length. So 31 Jan 2024 up gives 29 Feb 2024
    // (a leap year), and 29 Feb 2024 up a year gives 28 Feb 2025.
    const struct {
        double from;
        int tag;
        bool up;
        double to;
        const char *month;
        const char *year;
    } cases[] = {
        {d(2024, 1, 31), 1, true, d(2024, 2, 29), "กุมภาพันธ์", "2567"},
        {d(2024, 12, 15), 1, true, d(2024, 1, 15), "มกราคม", "2567"}, // the year stays
        {d(2024, 1, 15), 1, false, d(2024, 12, 15), "ธันวาคม", "2567"},
        {d(2024, 3, 31), 1, false, d(2024, 2, 29), "กุมภาพันธ์", "2567"},
        {d(2024, 5, 31), 1, true, d(2024, 6, 30), "มิถุนายน", "2567"},
        {d(2024, 2, 29), 2, true, d(2025, 2, 28), "กุมภาพันธ์", "2568"},
        {d(2024, 2, 29), 2, false, d(2023, 2, 28), "กุมภาพันธ์", "2566"},
        {d(2024, 7, 4), 2, true, d(2025, 7, 4), "กรกฎาคม", "2568"},
    };
    for (const auto &c : cases) {
        // A fresh dialog for each case, so no step carries over.
        TSetupDate dialog;
        dialog.Prepare(QStringLiteral("ตั้งวันที่"), c.from, 0, 0);
        if (c.up)
            dialog.SpinUpClick(c.tag);
        else
            dialog.SpinDownClick(c.tag);
        EXPECT_EQ(dialog.CalendarDate(), c.to) << c.from << " tag " << c.tag;
        EXPECT_EQ(label(dialog, "lbMonth"), QString::fromUtf8(c.month));
        EXPECT_EQ(label(dialog, "lbYear"), QString::fromUtf8(c.year));
    }
}

TEST(SetupDate, SpinnerButtonsAreWired)
{
    TSetupDate dialog;
    dialog.Prepare(QStringLiteral("ตั้งวันที่"), d(2024, 1, 31), 0, 0);
    // The named spinner buttons take the same steps as the tag calls: 31 Jan 2024 month up gives
    // 29 Feb 2024, and year down gives 28 Feb 2023.
    dialog.findChild<QToolButton *>(QStringLiteral("spbMonthUp"))->click();
    EXPECT_EQ(dialog.CalendarDate(), d(2024, 2, 29));
    dialog.findChild<QToolButton *>(QStringLiteral("spbYearDown"))->click();
    EXPECT_EQ(dialog.CalendarDate(), d(2023, 2, 28));
}

TEST(SetupDate, TodayAndBackToTheOldDate)
{
    TSetupDate dialog;
    dialog.Prepare(QStringLiteral("ตั้งวันที่"), d(2020, 6, 1), 0, 0);
    dialog.findChild<QToolButton *>(QStringLiteral("SpeedButton1"))->click();
    // Today is the current date number floored to a whole day.
    EXPECT_EQ(dialog.CalendarDate(), std::floor(Global::CurrentDateNumber()));
    dialog.findChild<QPushButton *>(QStringLiteral("bbDef"))->click();
    EXPECT_EQ(dialog.CalendarDate(), d(2020, 6, 1));
    // 2020 + 543 = 2563.
    EXPECT_EQ(label(dialog, "lbYear"), QStringLiteral("2563"));
}

TEST(SetupDate, OkRefusesADateOutsideTheRange)
{
    ScriptedMessageScope messages;
    const double today = std::floor(Global::CurrentDateNumber());
    TSetupDate dialog;
    // Starts three days back with no minimum and today as maximum; a date one day past today is
    // then refused by OK.
    dialog.Prepare(QStringLiteral("ตั้งวันที่ระบบ"), today - 3, 0, today);
    dialog.show();
    dialog.SetCalendarDate(today + 1);
    dialog.findChild<QPushButton *>(QStringLiteral("bbOk"))->click();
    // The refused OK shows one message and leaves the dialog open.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(messages.shownTexts(), QStringList{QStringLiteral("วันที่ไม่อยู่ในช่วงที่จะตั้งได้")});

    dialog.findChild<QPushButton *>(QStringLiteral("bbCancel"))->click();
    EXPECT_FALSE(dialog.isVisible());
    // After cancel, ResultDate gives the start date, not the date still selected.
    EXPECT_EQ(dialog.ResultDate(dialog.result()), today - 3);
}

TEST(SetupDate, MinimumDateAndEscape)
{
    ScriptedMessageScope messages;
    TSetupDate dialog;
    dialog.Prepare(QStringLiteral("ตั้งวันที่"), d(2024, 5, 10), d(2024, 5, 1), 0);
    dialog.show();
    dialog.SetCalendarDate(d(2024, 4, 30));
    // 30 Apr is below the 1 May minimum, so accept shows one message and the dialog stays open.
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    dialog.reject(); // Esc: the old date, whatever is selected
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(messages.shownTexts().size(), 1);
    EXPECT_EQ(dialog.ResultDate(dialog.result()), d(2024, 5, 10));
}

TEST(ExecuteSetupDate, ReturnsTheChosenDateOnlyAfterOk)
{
    {
        // An accepted result makes ExecuteSetupDate return the selected date: 31 Jan 2024 month up
        // gives 29 Feb 2024.
        ScopedSetupDateRunner runner([](TSetupDate &dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("ตั้งวันที่"));
            dialog.SpinUpClick(1);
            dialog.accept();
            return dialog.result();
        });
        EXPECT_EQ(jxSetupDateForm::ExecuteSetupDate(QStringLiteral("ตั้งวันที่"), d(2024, 1, 31), 0, 0),
                  d(2024, 2, 29));
    }
    {
        // A rejected result gives back the start date, even though the year was stepped.
        ScopedSetupDateRunner runner([](TSetupDate &dialog) {
            dialog.SpinUpClick(2);
            dialog.reject();
            return dialog.result();
        });
        EXPECT_EQ(jxSetupDateForm::ExecuteSetupDate(QStringLiteral("ตั้งวันที่"), d(2024, 1, 31), 0, 0),
                  d(2024, 1, 31));
    }
}

} // namespace
