/*
 * Tests the free date text functions in jxDateUtil with day numbers from d. They cover formatting
 * in the four TDateType forms, parsing those forms back and normalising typed input against a last
 * good text and a today date. They also check the small helpers behind these: month names,
 * Buddhist year conversion, digit scanning and text splitting.
 */
#include "core/jxdateutil.h"
#include "core/zqdate.h"

#include "datefixture.h"

#include <gtest/gtest.h>

using jxDateUtil::TDateType;

namespace {

using testfixture::d;

} // namespace

// Compact uses the short month name and a two-digit year, as does NumCompact with numbers: 1958 is
// 2501, so it shows "01". A NaN date gives an empty text.
TEST(JxDateUtil, TextForms)
{
    struct Case {
        TDateType type;
        double date;
        const char *text;
    };
    const Case cases[] = {
        {TDateType::Compact, d(2024, 1, 5), "5 มค. 67"},
        {TDateType::Full, d(2024, 1, 5), "5 มกราคม 2567"},
        {TDateType::NumCompact, d(2024, 1, 5), "5/1/67"},
        {TDateType::NumFull, d(2024, 1, 5), "5/1/2567"},
        {TDateType::Compact, d(2024, 3, 15), "15 มีค. 67"}, // this list has the dots
        {TDateType::Compact, d(2024, 4, 15), "15 เมย. 67"},
        {TDateType::Full, d(2023, 12, 31), "31 ธันวาคม 2566"},
        {TDateType::NumCompact, d(1958, 11, 2), "2/11/01"}, // two digits of 2501
        {TDateType::NumFull, std::nan(""), ""},
    };
    for (const Case &c : cases) {
        QString text;
        jxDateUtil::FormatDateByType(c.type, text, c.date);
        EXPECT_EQ(text, QString::fromUtf8(c.text)) << int(c.type) << " " << c.date;
    }
}

TEST(JxDateUtil, EveryFormReadsBack)
{
    // Every day of 2024 in all four forms must parse back to the same day number; ASSERT stops at
    // the first failure.
    for (double date = d(2024, 1, 1); date <= d(2024, 12, 31); date += 1) {
        for (TDateType type :
             {TDateType::Compact, TDateType::Full, TDateType::NumCompact, TDateType::NumFull}) {
            QString text;
            jxDateUtil::FormatDateByType(type, text, date);
            ASSERT_EQ(jxDateUtil::ParseDayMonthYearText(text), date) << text.toStdString();
        }
    }
    // The parser also takes slashes around a month name. Each bad text throws ZqDate::DateError:
    // the empty text, a missing year, 31 April, an unknown month name and a three-digit year.
    EXPECT_EQ(jxDateUtil::ParseDayMonthYearText(QStringLiteral("5/มค./2567")), d(2024, 1, 5));
    for (const char *bad : {"", "5/1", "31/4/2567", "5 xyz 2567", "5/1/100"})
        EXPECT_THROW(jxDateUtil::ParseDayMonthYearText(QString::fromUtf8(bad)), ZqDate::DateError)
            << bad;
}

TEST(JxDateUtil, NormalizeTypedText)
{
    // This today, 20 August 2024, is used only when the last good text is empty or unreadable, as
    // "5" giving 5/8/2567 shows.
    const double today = d(2024, 8, 20);
    const QString lastGood = QStringLiteral("10 มีนาคม 2567"); // 10 March 2024
    struct Case {
        const char *typed;
        const char *lastGood; // nullptr: the table's lastGood
        TDateType type;
        const char *text;
        bool failed;
    };
    const Case cases[] = {
        {"050167", nullptr, TDateType::Full, "5 มกราคม 2567", false},
        {"5 มค.67", nullptr, TDateType::Full, "5 มกราคม 2567", false},
        {"5", nullptr, TDateType::Full, "5 มีนาคม 2567", false},   // month and year of the last good
        {"0501", nullptr, TDateType::NumFull, "5/1/2567", false}, // day and month, base year
        {"051", nullptr, TDateType::NumFull, "5/1/2567", false},
        {"05012566", nullptr, TDateType::NumFull, "5/1/2566", false}, // a full year
        {"+7", nullptr, TDateType::NumFull, "17/3/2567", false},
        {"-10", nullptr, TDateType::NumFull, "29/2/2567", false},
        {"5/1/67", nullptr, TDateType::Compact, "5 มค. 67", false},
        {"5 มกราคม", nullptr, TDateType::NumFull, "5/1/2567", false},
        {"5 มีค.2566", nullptr, TDateType::NumFull, "5/3/2566", false},
        {"5 มีค.66", nullptr, TDateType::NumFull, "5/3/2566", false},
        {"5 มค. 66 99", nullptr, TDateType::NumFull, "5/1/2566", false}, // later numbers ignored
        {"5 มค.67", "", TDateType::NumFull, "5/1/2567", false},
        {"5", "", TDateType::NumFull, "5/8/2567", false},        // empty last good: today
        {"5", "rubbish", TDateType::NumFull, "5/8/2567", false}, // unreadable last good: today
        // failures give the last good date in the form asked for
        {"มค67", nullptr, TDateType::Full, "10 มีนาคม 2567", true}, // "มค" without its point
        {"+", nullptr, TDateType::NumFull, "10/3/2567", true},
        {"+x", nullptr, TDateType::NumFull, "10/3/2567", true},
        {"31/4", nullptr, TDateType::NumFull, "10/3/2567", true},
        {"3204", nullptr, TDateType::NumFull, "10/3/2567", true},
        {"5 xyz", nullptr, TDateType::NumFull, "10/3/2567", true},
        {"5 มค.67", "rubbish", TDateType::NumFull, "5/1/2567", false},
        // the year by the rule of every typed date: two digits or the full Buddhist year
        {"1/1/2566", nullptr, TDateType::NumFull, "1/1/2566", false},
        {"1/1/66", nullptr, TDateType::NumFull, "1/1/2566", false},
        {"1/1/256", nullptr, TDateType::NumFull, "10/3/2567", true},
        {"1/1/25660", nullptr, TDateType::NumFull, "10/3/2567", true},
        {"1/1/2023", nullptr, TDateType::NumFull, "10/3/2567", true},
        {"0101256", nullptr, TDateType::NumFull, "10/3/2567", true},
        {"มค.2566", nullptr, TDateType::NumFull, "10/3/2567", true}, // no day
    };
    for (const Case &c : cases) {
        // failed starts as the opposite of the expected value, and text starts as "stale", so each
        // check proves NormalizeDateText wrote both. On failure the text is the last good date in
        // the requested form; for example, "3204" fails on day 32.
        bool failed = !c.failed;
        QString text = QStringLiteral("stale");
        const QString good = c.lastGood ? QString::fromUtf8(c.lastGood) : lastGood;
        jxDateUtil::NormalizeDateText(failed, good, QString::fromUtf8(c.typed), text, c.type,
                                      today);
        EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.typed;
        EXPECT_EQ(failed, c.failed) << c.typed;
    }
}

TEST(JxDateUtil, SmallOperations)
{
    struct Month {
        const char *name;
        const char *text; // "-": unchanged
    };
    // MonthNumberFromName writes a number only for a known name, so the "-" it starts with shows
    // untouched text for names missing their dot and for the empty name.
    for (const Month &c :
         {Month{"มกราคม", "1"}, Month{"มค.", "1"}, Month{"มีค.", "3"}, Month{"มีค", "-"},
          Month{"เมย.", "4"}, Month{"เมษ", "-"}, Month{"ธันวาคม", "12"}, Month{"", "-"}}) {
        QString text = QStringLiteral("-");
        jxDateUtil::MonthNumberFromName(QString::fromUtf8(c.name), text);
        EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.name;
    }

    struct Year {
        int be;
        const char *text;
    };
    // YearTextFromBE takes 0 to 99 as 2500 plus the value and larger values as the full Buddhist
    // year, then subtracts 543: 67 becomes 2567 and then 2024, 0 becomes 1957, and 100 becomes
    // -443.
    for (const Year &c : {Year{67, "2024"}, Year{0, "1957"}, Year{99, "2056"}, Year{2567, "2024"},
                          Year{100, "-443"}}) {
        QString text;
        jxDateUtil::YearTextFromBE(c.be, text);
        EXPECT_EQ(text, QLatin1String(c.text)) << c.be;
    }

    // The empty text also counts as not a whole number.
    EXPECT_FALSE(jxDateUtil::IsNotWholeNumber(QStringLiteral("050167")));
    EXPECT_TRUE(jxDateUtil::IsNotWholeNumber(QStringLiteral("5/1")));
    EXPECT_TRUE(jxDateUtil::IsNotWholeNumber(QString()));

    // HasNoDigit reports the first digit's position counting from 1: in "มค67" the 6 is the third
    // character, so first becomes 3.
    int first = -1;
    EXPECT_TRUE(jxDateUtil::HasNoDigit(QStringLiteral("มค."), first));
    EXPECT_FALSE(jxDateUtil::HasNoDigit(QStringLiteral("มค67"), first));
    EXPECT_EQ(first, 3);

    // SplitText counts the position the same way: head is the characters before it and tail the
    // rest. Position 0 gives an empty head, and a position past the end puts the whole text in
    // head.
    QString head, tail;
    jxDateUtil::SplitText(QStringLiteral("มค67"), 3, head, tail);
    EXPECT_EQ(head, QStringLiteral("มค"));
    EXPECT_EQ(tail, QStringLiteral("67"));
    jxDateUtil::SplitText(QStringLiteral("abc"), 0, head, tail);
    EXPECT_EQ(head, QString());
    EXPECT_EQ(tail, QStringLiteral("abc"));
    jxDateUtil::SplitText(QStringLiteral("abc"), 9, head, tail);
    EXPECT_EQ(head, QStringLiteral("abc"));
    EXPECT_EQ(tail, QString());

    // MonthDays[1] is 28, so the table holds January at index 0 and a February without leap day.
    EXPECT_EQ(jxDateUtil::MonthNameList().size(), 24);
    EXPECT_EQ(jxDateUtil::MonthDays[1], 28);
}
