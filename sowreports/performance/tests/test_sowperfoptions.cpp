// The option rules of the herd performance reports that need no form: the last day a
// stored option gives, the rolling-window check, and the windows, columns and widths each
// report prepares before its run.

#include "sowreports/performance/sowperfoptions.h"

#include "core/zqdate.h"
#include "reporting/reportoptions.h"

#include <gtest/gtest.h>

using namespace sowreports;
namespace PeriodUnit = reporting::ScanRep::PeriodUnit;

namespace {

double Date(int year, int month, int day)
{
    return ZqDate::EncodeDate(year, month, day);
}

} // namespace

TEST(SowPerfOptions, TheLastDayOfAStoredOption)
{
    const double today = Date(2023, 3, 15);
    struct Case {
        QString stored;
        double expected;
    };
    const Case cases[] = {
        {QString(), today},
        {QStringLiteral("9 สค. 53"), Date(2010, 8, 9)},
        // Not a date: the end of the last whole month.
        {QStringLiteral("xx"), Date(2023, 2, 28)},
    };
    for (const Case &c : cases) {
        QString option = c.stored;
        EXPECT_EQ(OpeningLastDay(option, today), c.expected) << qPrintable(c.stored);
        EXPECT_EQ(option, ZqDate::ThaiDateText(1, c.expected));
    }
}

TEST(SowPerfOptions, ARollingWindowIsComparedWithThePeriodInDays)
{
    struct Case {
        int rollLen, rollUnit, periodLen, periodUnit;
        bool notLonger;
    };
    const Case cases[] = {
        {1, PeriodUnit::Weeks, 1, PeriodUnit::Months, true},  // a week is not longer than a month
        {3, PeriodUnit::Months, 1, PeriodUnit::Weeks, false}, // three months are
        {30, PeriodUnit::Days, 1, PeriodUnit::Months, true},
        {31, PeriodUnit::Days, 1, PeriodUnit::Months, false},
        {6, PeriodUnit::Months, 1, PeriodUnit::Years, true},
        {2, PeriodUnit::Years, 12, PeriodUnit::Months, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RollNotLonger(c.rollLen, c.rollUnit, c.periodLen, c.periodUnit), c.notLonger)
            << c.rollLen << "/" << c.rollUnit << " against " << c.periodLen << "/" << c.periodUnit;
}

TEST(SowPerfOptions, TheOverallReportsWindows)
{
    SowPerfParams p;
    p.LastDay = Date(2010, 3, 15);
    p.PeriodLen = 1;
    p.PeriodUnit = PeriodUnit::Months;
    p.NPeriods = 6;
    p.SummaryKind = 2;
    PrepareOverall(p);
    // Six month ends from September to February, and the cumulative column over them.
    EXPECT_EQ(p.NCols, 7);
    EXPECT_TRUE(p.MonthlyPeriods && p.MonthEndPeriods);
    EXPECT_EQ(p.Periods.start[1], Date(2009, 9, 1));
    EXPECT_EQ(p.Periods.end[1], Date(2009, 9, 30));
    EXPECT_EQ(p.Periods.end[6], Date(2010, 2, 28));
    EXPECT_EQ(p.Periods.start[7], Date(2009, 9, 1));
    EXPECT_EQ(p.Periods.end[7], Date(2010, 2, 28));
    EXPECT_EQ(p.EarliestStart, Date(2009, 9, 1));
    EXPECT_EQ(p.CellWidth, 9);
    EXPECT_EQ(p.DateCaptionStyle, 3);

    // One period: no summary column, whatever was chosen, and no window left of the seven.
    p.NPeriods = 1;
    p.SummaryKind = 1;
    PrepareOverall(p);
    EXPECT_EQ(p.NCols, 1);
    EXPECT_EQ(p.Periods.ColumnCount(), 1);
    EXPECT_FALSE(p.HasSummary);
    EXPECT_EQ(p.CellWidth, 12);

    // A rolling average of three months: every column covers three months to its end.
    p.NPeriods = 3;
    p.SummaryKind = 3;
    p.RollLen = 3;
    p.RollUnit = PeriodUnit::Months;
    PrepareOverall(p);
    EXPECT_FALSE(p.MonthlyPeriods);
    EXPECT_EQ(p.Periods.start[3], Date(2009, 12, 1));
    EXPECT_EQ(p.Periods.end[3], Date(2010, 2, 28));
    EXPECT_EQ(p.Periods.start[1], Date(2009, 10, 1));
    EXPECT_EQ(p.Periods.end[1], Date(2009, 12, 31));
    EXPECT_EQ(p.EarliestStart, Date(2009, 10, 1));

    // Weeks are days from here on, and the year column starts a year before the end.
    SowPerfParams w;
    w.LastDay = Date(2010, 3, 15);
    w.PeriodLen = 2;
    w.PeriodUnit = PeriodUnit::Weeks;
    w.NPeriods = 2;
    w.SummaryKind = 1;
    PrepareOverall(w);
    EXPECT_EQ(w.PeriodLen, 14);
    EXPECT_EQ(w.PeriodUnit, PeriodUnit::Days);
    EXPECT_EQ(w.Periods.start[2], Date(2010, 3, 2));
    EXPECT_EQ(w.Periods.end[1], Date(2010, 3, 1));
    EXPECT_EQ(w.Periods.start[3], Date(2009, 3, 16));
    EXPECT_EQ(w.EarliestStart, Date(2009, 3, 16));
    EXPECT_EQ(w.DateCaptionStyle, 1);
}

TEST(SowPerfOptions, ColumnsOfTheSubsetParityAndComparisonReports)
{
    SowPerfParams p;
    p.LastDay = Date(2010, 8, 9);
    p.PeriodLen = 1;
    p.PeriodUnit = PeriodUnit::Years;
    p.HasSummary = true;
    // Values in rows 2 and 5 only: two columns in that order, and the summary.
    PrepareSubset(p,
                  {QString(), QStringLiteral(" lw"), QString(), QString(), QStringLiteral("Lr ")});
    EXPECT_EQ(p.SubsetCount, 2);
    EXPECT_EQ(p.SubsetCols, 3);
    EXPECT_EQ(p.ColumnNames[1], QStringLiteral("LW"));
    EXPECT_EQ(p.ColumnNames[2], QStringLiteral("LR"));
    EXPECT_FALSE(p.UseParityGroups);
    EXPECT_EQ(p.Periods.start[1], Date(2009, 8, 10));
    EXPECT_EQ(p.CellWidth, 12);

    // One period of "0..6,7+": eight groups and the whole herd, ten characters each.
    SowPerfParams q = p;
    q.NPeriods = 1;
    ASSERT_TRUE(SetParityGroups(q, QStringLiteral("0..6,7+")).isEmpty());
    PrepareParity(q);
    EXPECT_EQ(q.ParityGroupCount, 8);
    EXPECT_EQ(q.ParityCols, 9);
    EXPECT_EQ(q.ParitySummaryCol, 9);
    EXPECT_EQ(q.CellWidth, 10);
    // Several periods: the periods are the columns and have no summary of their own.
    q.NPeriods = 4;
    q.HasSummary = true;
    PrepareParity(q);
    EXPECT_FALSE(q.HasSummary);
    EXPECT_EQ(q.ParityCols, 9); // the all-parity group stays
    EXPECT_EQ(q.CellWidth, 9);
    EXPECT_EQ(q.Periods.end[3] + 1, q.Periods.start[4]);
    // Periods of weeks: days from here on, each ending the day before the next starts.
    SowPerfParams w = q;
    w.NPeriods = 3;
    w.PeriodLen = 2;
    w.PeriodUnit = PeriodUnit::Weeks;
    PrepareParity(w);
    EXPECT_EQ(w.PeriodUnit, PeriodUnit::Days);
    EXPECT_EQ(w.PeriodLen, 14);
    EXPECT_EQ(w.Periods.end[3], w.LastDay);
    EXPECT_EQ(w.Periods.start[3], w.LastDay - 13);
    EXPECT_EQ(w.Periods.end[1] + 1, w.Periods.start[2]);
    EXPECT_EQ(w.Periods.start[1], w.LastDay - 41);
    EXPECT_EQ(w.EarliestStart, w.Periods.start[1]);

    SowPerfParams c = p;
    c.CompareCount = 3;
    PrepareCompare(c);
    EXPECT_EQ(c.CompareCols, 4);
    EXPECT_EQ(c.CellWidth, 9);
    EXPECT_EQ(c.CaptionExtra, 4);
}
