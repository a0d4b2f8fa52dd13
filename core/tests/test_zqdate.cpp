/*
 * Checks the date helpers that work on day numbers counted from 30 December 1899, with Thai month
 * names and Buddhist-era years. The tests cover encoding and decoding, leap years and month ends,
 * the text styles, parsing typed dates against a base date, and validation that shows message
 * boxes. Every day of 2024 must read back from its own text. Expected error texts are held as
 * constants and matched whole, and the box tests run under a scripted message scope that records
 * boxes and beeps.
 */
#include "core/scriptedmessages.h"
#include "core/zqdate.h"

#include "datefixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

using core::Beep;
using core::MessageKind;
using core::ScriptedMessageScope;

namespace {

using testfixture::d;

// The exact texts the parser writes as errors; any change of wording breaks these tests.
const QString kFormat = QStringLiteral("รูปแบบวันที่ผิดจาก ววดดปป");
const QString kBadAbbreviation = QStringLiteral("คำย่อของชื่อเดือนผิดครับ");
const QString kDayTooBig = QStringLiteral("วันที่เกินค่ากำหนดในเดือนนั้นๆ");
const QString kBadMonth = QStringLiteral("เดือนมีค่าตั้งแต่ 1-12 เท่านั้น");
const QString kBadYear = QStringLiteral("ปีมีค่าระหว่าง 1-99");
const QString kNoBase = QStringLiteral("รูปแบบการป้อนวันที่ผิดจากที่กำหนด ววดดปป");
const QString kDayBeyondBaseMonth = QStringLiteral("วันที่ค่ามากกว่าที่จะมีได้ในเดือนนั้นๆ");
// The warning ValidateDateText shows when a parsed date lies outside its minimum and maximum.
const QString kOutOfRange = QStringLiteral("วันที่ค่าออกนอกพิสัยที่กำหนด !");

} // namespace

TEST(ZqDate, DayNumbersCountFrom30December1899)
{
    EXPECT_EQ(d(1899, 12, 30), 0.0);
    // The last day of 1960 is day 22281, which equals NoDate, so that date cannot be told from an
    // absent one. The first real day follows at 22282.
    EXPECT_EQ(d(1960, 12, 31), ZqDate::NoDate);
    EXPECT_EQ(d(1961, 1, 1), 22282.0);
    EXPECT_EQ(d(2000, 1, 1), 36526.0);
    EXPECT_EQ(d(2024, 1, 5), 45296.0);

    int y = 0, m = 0, day = 0;
    // 45296.75 is 18:00 on 5 January 2024, so the fraction is dropped. In the next check, -1.5
    // decodes as 29 December 1899, so the day part is taken as -1.
    ASSERT_TRUE(ZqDate::DecodeDate(45296.75, y, m, day)); // the time of day is ignored
    EXPECT_EQ(QString("%1-%2-%3").arg(y).arg(m).arg(day), QStringLiteral("2024-1-5"));
    ASSERT_TRUE(ZqDate::DecodeDate(-1.5, y, m, day));
    EXPECT_EQ(QString("%1-%2-%3").arg(y).arg(m).arg(day), QStringLiteral("1899-12-29"));
    // NaN and a day number far beyond any calendar year make DecodeDate return false.
    EXPECT_FALSE(ZqDate::DecodeDate(std::nan(""), y, m, day));
    EXPECT_FALSE(ZqDate::DecodeDate(1e12, y, m, day));

    // Impossible dates throw DateError instead of rolling over into the next month.
    EXPECT_THROW(d(2023, 2, 29), ZqDate::DateError);
    EXPECT_THROW(d(2024, 13, 1), ZqDate::DateError);
    // EncodeThaiDate takes a short Buddhist year: 66 is 2566, which is 2023 and has no 29
    // February, while 67 is 2024.
    EXPECT_THROW(ZqDate::EncodeThaiDate(29, 2, 66), ZqDate::DateError);
    EXPECT_EQ(ZqDate::EncodeThaiDate(29, 2, 67), d(2024, 2, 29));
}

TEST(ZqDate, LeapYearsAndMonthEnds)
{
    struct Leap {
        int year;
        bool leap;
    };
    // IsLeapYear4 takes short and full Buddhist years alike. 43 and 2543 are both 2000, and 67 and
    // 2567 are 2024. 2643 is 2100, which counts as leap because only the four-year rule applies.
    for (const Leap &c : {Leap{2543, true}, Leap{43, true}, Leap{2643, true}, Leap{67, true},
                          Leap{2567, true}, Leap{66, false}, Leap{2566, false}, Leap{2544, false}})
        EXPECT_EQ(ZqDate::IsLeapYear4(c.year), c.leap) << c.year;

    struct MonthEnd {
        double date;
        double last;
    };
    // LastDayOfMonth keeps a date already on the last day and, unlike IsLeapYear4, follows the
    // full calendar in 2100.
    for (const MonthEnd &c :
         {MonthEnd{d(2024, 2, 10), d(2024, 2, 29)}, MonthEnd{d(2023, 2, 1), d(2023, 2, 28)},
          MonthEnd{d(2023, 12, 31), d(2023, 12, 31)}, MonthEnd{d(2023, 4, 15), d(2023, 4, 30)},
          // the four-year rule would give 29 February 2100
          MonthEnd{d(2100, 2, 1), d(2100, 2, 28)}})
        EXPECT_EQ(ZqDate::LastDayOfMonth(c.date), c.last) << c.date;

    int day = 0, month = 0, shortYear = 0;
    // DecodeThaiDate yields the short year: 2024 is 2567, reported as 67.
    ZqDate::DecodeThaiDate(d(2024, 1, 5), day, month, shortYear);
    EXPECT_EQ(day, 5);
    EXPECT_EQ(month, 1);
    EXPECT_EQ(shortYear, 67);
}

TEST(ZqDate, TextStyles)
{
    struct Case {
        int style;
        double date;
        const char *text;
    };
    const double jan5 = d(2024, 1, 5);
    // Style 0 writes the full month name and full year, and 1 the abbreviation and short year with
    // spaces. Style 2 drops the spaces, 3 drops the day and 4 drops the year; any other style
    // gives an empty text.
    const Case cases[] = {
        {0, jan5, "5 มกราคม 2567"},
        {1, jan5, "5 มค. 67"},
        {2, jan5, "5มค.67"},
        {3, jan5, "มค. 67"},
        {4, jan5, "5 มค."},
        {5, jan5, ""},
        {-1, jan5, ""},
        {1, d(2024, 3, 31), "31 มีค 67"},
        {1, d(2024, 4, 1), "1 เมษ 67"},
        {1, d(2024, 6, 30), "30 มิย 67"},
        {0, d(2023, 12, 25), "25 ธันวาคม 2566"},
        {0, d(2024, 2, 29), "29 กุมภาพันธ์ 2567"},
        {1, 22282, "1 มค. 4"},
        {0, 22281, ""},
        {1, 22281, ""},
        {4, 0, ""},
        {1, -5, ""},
        {1, std::nan(""), "-"},
        {1, 1e12, "-"},
    };
    // Day numbers at or below NoDate (22281, 0, -5) give an empty text, while NaN and 1e12, which
    // cannot be decoded, give a dash. Day 22282 shows its year 2504 as 4, without padding.
    for (const Case &c : cases)
        EXPECT_EQ(ZqDate::ThaiDateText(c.style, c.date), QString::fromUtf8(c.text))
            << c.style << " " << c.date;

    // The overload taking a text argument overwrites it rather than appending.
    QString text = QStringLiteral("old");
    ZqDate::ThaiDateText(2, text, jan5);
    EXPECT_EQ(text, QStringLiteral("5มค.67"));
}

TEST(ZqDate, EveryDayOfALeapYearReadsBackFromStyles1And2)
{
    // 2024 is a leap year, so 29 February is among the 366 days read back.
    for (double date = d(2024, 1, 1); date <= d(2024, 12, 31); date += 1) {
        for (int style : {1, 2}) {
            QString text = ZqDate::ThaiDateText(style, date);
            double parsed = 0;
            QString error;
            ZqDate::ParseThaiDate(text, parsed, error, style);
            // ASSERT stops at the first day that fails, so one broken month does not flood the
            // output.
            ASSERT_TRUE(error.isEmpty()) << text.toStdString() << " " << error.toStdString();
            ASSERT_EQ(parsed, date) << text.toStdString();
        }
    }
}

TEST(ZqDate, ParseTypedDates)
{
    struct Case {
        const char *typed;
        double base;
        double date;       // when error is empty
        const char *error; // empty: accepted
    };
    const double jan5 = d(2024, 1, 5);
    const double jan10 = d(2024, 1, 10);
    const double mar1of2023 = d(2023, 3, 1);
    // Each text is parsed with style 1 against its base date. A base of 0 means none, so forms
    // lacking month or year fail with the no-base error. An offset of -999 is accepted while -1000
    // is not, and a sign with no base or no digits is a format error.
    const std::vector<Case> cases = {
        // the accepted forms
        {"5", jan10, jan5, ""},
        {"5/1", d(2024, 3, 1), jan5, ""},
        {"5 1 67", 0, jan5, ""},
        {"050167", 0, jan5, ""},
        {"5มค67", 0, jan5, ""},
        {"5 มค. 67", 0, jan5, ""},
        {"5-มค-67", 0, jan5, ""},
        {"มค. 5 67", 0, jan5, ""},
        {"5 มีค. 67", 0, d(2024, 3, 5), ""}, // the abbreviation, then the point as a separator
        {"5/1/67 and more", 0, jan5, ""},   // nothing after the year is read
        // the year: two digits count from 2500, four are the Buddhist year in full
        {"1/1/2566", 0, d(2023, 1, 1), ""},
        {"5/1/2567", 0, d(2024, 1, 5), ""},
        {"05012567", 0, d(2024, 1, 5), ""},
        {"5 มค. 2567", 0, d(2024, 1, 5), ""},
        {"5มค2599", 0, d(2056, 1, 5), ""},
        {"29/2/2567", 0, d(2024, 2, 29), ""},
        {"29/2/2566", 0, 0, "day"},
        {"5/1/6", 0, d(1963, 1, 5), ""},
        {"5/1/256", 0, 0, "format"},
        {"5/1/25670", 0, 0, "format"},
        {"0501672", 0, 0, "format"},
        {"5/1/2500", 0, 0, "full year"},
        {"5/1/2600", 0, 0, "full year"},
        {"5/1/2023", 0, 0, "full year"}, // a Christian year is not taken for a Buddhist one
        {"", jan10, jan10, ""},
        {"31/1", d(2024, 2, 15), d(2024, 1, 31), ""},
        // days from the base date
        {"+7", jan10, d(2024, 1, 17), ""},
        {"-7", jan10, d(2024, 1, 3), ""},
        {"-999", jan10, jan10 - 999, ""},
        {"-1000", jan10, 0, "format"},
        {"+7", 0, 0, "format"},
        {"+", jan10, 0, "format"},
        // month lengths
        {"29/2", mar1of2023, 0, "beyond base month"},
        {"29/2/67", 0, d(2024, 2, 29), ""},
        {"29/2/66", 0, 0, "day"},
        {"31 เมษ 67", 0, 0, "day"},
        {"31", d(2024, 2, 15), 0, "beyond base month"},
        {"32", jan10, 0, "day"},
        {"0/1/67", 0, 0, "day"},
        // other faults
        {"5 เม.ย. 67", 0, 0, "abbreviation"},
        {"abc", jan10, 0, "abbreviation"},
        {"มค", jan10, 0, "format"},
        {"5 มค กพ", jan10, 0, "format"},
        {"5//1", jan10, 0, "format"},
        {"#5", jan10, 0, "format"},
        {"5/13/67", 0, 0, "month"},
        {"5/0/67", 0, 0, "month"},
        {"5/1/0", 0, 0, "year"},
        {"5", 0, 0, "no base"},
        {"5/1", 0, 0, "no base"},
        // a base date beyond 2099, where the four-year rule and the calendar differ
        {"29", d(2100, 2, 1), 0, "beyond base month"},
    };
    // Maps the short names in the table to the full texts; only the full-year error, with its
    // range 2501-2599, is spelled out here.
    const std::map<std::string, QString> errors = {
        {"format", kFormat},  {"abbreviation", kBadAbbreviation},
        {"day", kDayTooBig},  {"month", kBadMonth},
        {"year", kBadYear},   {"full year", QStringLiteral("ปีมีค่าระหว่าง 2501-2599")},
        {"no base", kNoBase}, {"beyond base month", kDayBeyondBaseMonth},
    };
    // On success the date and a style 1 text come back. On failure the date becomes ParseFailed,
    // the text is left as typed, and the error replaces the stale value.
    for (const Case &c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        QString text = typed;
        double date = c.base;
        // Seeded with a non-empty value, so a success that leaves the error untouched fails the
        // check.
        QString error = QStringLiteral("stale");
        ZqDate::ParseThaiDate(text, date, error, 1);
        if (std::string(c.error).empty()) {
            EXPECT_TRUE(error.isEmpty()) << c.typed << ": " << error.toStdString();
            EXPECT_EQ(date, c.date) << c.typed;
            // An accepted entry is rewritten in style 1, so "050167" comes back as the style 1
            // text of 5 January 2024.
            EXPECT_EQ(text, ZqDate::ThaiDateText(1, c.date)) << c.typed;
        } else {
            EXPECT_EQ(error, errors.at(c.error)) << c.typed;
            EXPECT_EQ(date, ZqDate::ParseFailed) << c.typed;
            EXPECT_EQ(text, typed) << c.typed;
        }
    }
}

TEST(ZqDate, ParseRewritesInTheRequestedStyle)
{
    struct Case {
        int style;
        const char *text;
    };
    // Styles 0 to 2 rewrite the typed text. Styles 3 and 4, which omit the day or the year, leave
    // "5 1 67" as typed while the date is still set.
    for (const Case &c : {Case{0, "5 มกราคม 2567"}, Case{1, "5 มค. 67"}, Case{2, "5มค.67"},
                          Case{3, "5 1 67"}, Case{4, "5 1 67"}}) {
        QString text = QStringLiteral("5 1 67");
        double date = 0;
        QString error;
        ZqDate::ParseThaiDate(text, date, error, c.style);
        EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.style;
        EXPECT_EQ(date, d(2024, 1, 5));
    }
}

TEST(ZqDate, ThaiTextToDate)
{
    // ThaiTextToDate parses against the base NoDate. An empty text gives NoDate, a day and month
    // take 1960 from that base, and an offset counts from it.
    EXPECT_EQ(ZqDate::ThaiTextToDate(QString()), ZqDate::NoDate);
    // the year comes from the base date 22281: 1960, a leap year
    EXPECT_EQ(ZqDate::ThaiTextToDate(QStringLiteral("29 2")), d(1960, 2, 29));
    EXPECT_EQ(ZqDate::ThaiTextToDate(QStringLiteral("5 1 67")), d(2024, 1, 5));
    // An unreadable text yields ParseFailed rather than throwing.
    EXPECT_EQ(ZqDate::ThaiTextToDate(QStringLiteral("xx")), ZqDate::ParseFailed);
    EXPECT_EQ(ZqDate::ThaiTextToDate(QStringLiteral("+3")), ZqDate::NoDate + 3);
}

TEST(ZqDate, ValidateDateText)
{
    // The range runs from 2020 to 2030 with 1 June 2024 as the default, and feb2 plays the date
    // held before the edit.
    const double min = d(2020, 1, 1);
    const double max = d(2030, 12, 31);
    const double def = d(2024, 6, 1);
    const double feb2 = d(2024, 2, 2);
    enum class Box { None, Error, Range };
    struct Case {
        const char *name;
        const char *typed;
        double dateBefore;
        bool permitEmpty;
        double date;
        const char *text;
        Box box;
        const char *boxText;
    };
    // A date out of range, or unparsed with no date before, falls back to the default, while a
    // parse error keeps a date held before. Empty text gives the default after no date or NoDate,
    // shows a held date again, and stays empty only when permitted.
    const Case cases[] = {
        {"accepted", "5/1/67", 0, false, d(2024, 1, 5), "5 มค. 67", Box::None, ""},
        {"completed from the date", "5", feb2, false, d(2024, 2, 5), "5 กพ. 67", Box::None, ""},
        {"out of range", "5/1/10", feb2, false, def, "1 มิย 67", Box::Range, ""},
        {"parse error, no date before", "32/1/67", 0, false, def, "1 มิย 67", Box::Error,
         "วันที่เกินค่ากำหนดในเดือนนั้นๆ"},
        {"parse error keeps the date", "32/1/67", feb2, false, feb2, "2 กพ. 67", Box::Error,
         "วันที่เกินค่ากำหนดในเดือนนั้นๆ"},
        {"empty, no date", "", 0, false, def, "1 มิย 67", Box::None, ""},
        {"empty, no-date value", "", ZqDate::NoDate, false, def, "1 มิย 67", Box::None, ""},
        {"empty shows the date again", "", feb2, false, feb2, "2 กพ. 67", Box::None, ""},
        {"empty permitted", "", feb2, true, feb2, "", Box::None, ""},
    };
    for (const Case &c : cases) {
        // A fresh scope per case, so boxes and beeps are counted for that case alone.
        ScriptedMessageScope messages;
        QString text = QString::fromUtf8(c.typed);
        double date = c.dateBefore;
        ZqDate::ValidateDateText(text, date, c.permitEmpty, min, max, def);
        EXPECT_EQ(date, c.date) << c.name;
        EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.name;
        switch (c.box) {
        case Box::None:
            EXPECT_TRUE(messages.events().empty()) << c.name;
            break;
        case Box::Error:
        case Box::Range:
            ASSERT_EQ(messages.shown().size(), 1u) << c.name;
            EXPECT_EQ(messages.shown()[0].kind,
                      c.box == Box::Error ? MessageKind::Error : MessageKind::Warning);
            EXPECT_EQ(messages.shown()[0].text,
                      c.box == Box::Error ? QString::fromUtf8(c.boxText) : kOutOfRange);
            // Each box comes with one default beep, whether error or range warning.
            EXPECT_EQ(messages.beeps(), std::vector<Beep>{Beep::Default}) << c.name;
            break;
        }
    }
}
