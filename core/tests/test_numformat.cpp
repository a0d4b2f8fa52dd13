/*
 * Pins the program's number formatting. Round takes halves to even and clamps to qint64.
 * FormatFloat handles format strings with sections, grouping, quoted text and optional digits.
 * FormatFixed gives the plain entry form, and FloatToStr the general form with 15 significant
 * digits. The last test covers the text the table model shows for a money field with and without a
 * display format. Each test runs a table of cases in a loop and reports the input on failure.
 */
#include "core/numformat.h"
#include "db/tablemodel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace core;

TEST(NumFormat, RoundTakesHalvesToEven)
{
    struct Case {
        double value;
        qint64 expected;
    };
    // Ties go to the even neighbour on both sides of zero, so 2.5 gives 2 and -2.5 gives -2.
    // Values beyond qint64 clamp to its limits, and NaN gives 0.
    const Case cases[] = {
        {0.5, 0},
        {1.5, 2},
        {2.5, 2},
        {3.5, 4},
        {-0.5, 0},
        {-1.5, -2},
        {-2.5, -2},
        {2.4999, 2},
        {2.5001, 3},
        {-2.6, -3},
        {7.0, 7},
        {1e15 + 0.5, 1000000000000000},
        {1e30, std::numeric_limits<qint64>::max()},
        {-1e30, std::numeric_limits<qint64>::min()},
        {std::nan(""), 0},
    };
    // The comparison is against qint64, so a clamped value must equal the limit exactly.
    for (const Case &c : cases)
        EXPECT_EQ(Round(c.value), c.expected) << c.value;
}

TEST(NumFormat, FormatFloatFollowsTheReportFormats)
{
    struct Case {
        const char *format;
        double value;
        const char *expected;
    };
    // Sections split by ';' serve positive, negative and zero values in turn, and a value that
    // rounds to zero takes the zero form. '#' drops a zero digit, so "#,###" shows 0 and 0.4 as
    // empty text, while '0' always prints its digit. Text in single or double quotes is copied as
    // it stands.
    const Case cases[] = {
        {"#,##0.00", 1234.5, "1,234.50"},
        {"#,##0.00", -1234.5, "-1,234.50"},
        {"#,##0.00", 1000000, "1,000,000.00"},
        {"#,##0.00", 999999.999, "1,000,000.00"},
        {"#,##0.00", 0.005, "0.01"}, // halves away from zero ...
        {"#,##0.00", 2.675, "2.68"}, // ... on the figure as typed, not its binary neighbour
        {"#,##0.00", 1.005, "1.01"},
        {"#,##0", 2.5, "3"}, // where Round gives 2
        {"#,##0", -2.5, "-3"},
        {"#,##0", 1234567, "1,234,567"},
        {"#,##0", 999.5, "1,000"},
        {"#,##0", 0, "0"},
        {"#,##0.0", 0.05, "0.1"},
        {"#,##0.00;(#,##0.00)", -1234.567, "(1,234.57)"},
        {"#,##0.00;(#,##0.00)", 1234.567, "1,234.57"},
        {"#,##0.00;(#,##0.00)", 0, "0.00"},
        {"#,##0.00;(#,##0.00)", -0.001, "0.00"}, // rounds to zero: no brackets, no sign
        {"#,##0.0;(#,##0.0)", -0.05, "(0.1)"},
        {"#,###", 0, ""}, // zero shows as nothing
        {"#,###", 0.4, ""},
        {"#,###", 0.5, "1"},
        {"#,###", 123, "123"},
        {"#,###", 1234, "1,234"},
        {"#,###", -1234, "-1,234"},
        {"0", -0.4, "0"},
        {"0.000", 1, "1.000"},
        {"0.0000", -3.14159265, "-3.1416"},
        {"####0.0000", 12.34567, "12.3457"},
        {"#.##", 5, "5"},
        {"#.##", 0.5, ".5"},
        {"#.##", 1.234, "1.23"},
        {"0.00", 123456789012.345, "123456789012.35"},
        {"0.00;;'zero'", 0, "zero"},
        {"0.00;;'zero'", -1, "-1.00"},
        {"#,##0;;", -5, "-5"}, // an empty negative section uses the first
        {"'฿'#,##0.00", 5, "฿5.00"},
        {"\"x;y\"0", 7, "x;y7"}, // quoted text may hold the section separator
        {"", 1.5, "1.5"},
        {"#,##0", 1e20, "1E20"}, // beyond 18 integer digits
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.format), c.value), QString::fromUtf8(c.expected))
            << c.format << " " << c.value;
}

TEST(NumFormat, FormatFixedIsTheEntryForm)
{
    struct Case {
        double value;
        int decimals;
        const char *expected;
    };
    // FormatFixed does no grouping and rounds halves away from zero: 2.5 gives 3 and 0.125 gives
    // 0.13. From 1e15 up it switches to exponent form, while 999999999999999 still prints in full.
    const Case cases[] = {
        {1234.5, 2, "1234.50"},
        {2.4, 0, "2"},
        {2.5, 0, "3"},
        {-2.5, 0, "-3"},
        {-0.001, 2, "0.00"},
        {0, 2, "0.00"},
        {0.125, 2, "0.13"},
        {1.005, 2, "1.01"},
        {-1234.5678, 3, "-1234.568"},
        {999999999999999, 0, "999999999999999"},
        {1e15, 2, "1E15"},
        {0.5, 0, "1"},
        {27000, 2, "27000.00"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatFixed(c.value, c.decimals), QLatin1String(c.expected))
            << c.value << " " << c.decimals;
}

TEST(NumFormat, FloatToStrIsTheGeneralForm)
{
    struct Case {
        double value;
        const char *expected;
    };
    // FloatToStr keeps 15 significant digits: 1/3 gives fifteen 3s, and 1234567890123456 rounds to
    // 1.23456789012346E15. Exponent form starts at 1E15 and below 0.0001, and 0.1 + 0.2 prints as
    // 0.3.
    const Case cases[] = {
        {0, "0"},
        {1.5, "1.5"},
        {-2.5, "-2.5"},
        {100, "100"},
        {1.0 / 3, "0.333333333333333"},
        {123456789012345, "123456789012345"},
        {1e15, "1E15"},
        {1234567890123456, "1.23456789012346E15"},
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {0.1 + 0.2, "0.3"},
        {std::numeric_limits<double>::infinity(), "INF"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FloatToStr(c.value), QLatin1String(c.expected)) << c.value;
}

// The grids' number format (every db::TableModel): a field's display format, else the
// general form; a building worth 100,000 never reads "1e+05".
TEST(NumFormat, GridsShowNumbersInTheProgramsFormat)
{
    // The same money field is reused, changing only its display format per case. With an empty
    // format the general form prints 100000 in full, and both NumberText and ValueText must agree.
    db::FieldDef amount = db::makeField(QStringLiteral("Value"), db::FieldType::Money);
    const struct {
        const char *format;
        double value;
        const char *text;
    } cases[] = {{"", 100000, "100000"},
                 {"", -100000, "-100000"},
                 {"", 1234567.25, "1234567.25"},
                 {"#,##0.00", 100000, "100,000.00"},
                 {"#,##0.00;(#,##0.00)", -4000, "(4,000.00)"}};
    for (const auto &c : cases) {
        amount.displayFormat = QString::fromLatin1(c.format);
        EXPECT_EQ(db::TableModel::NumberText(amount, c.value), QString::fromLatin1(c.text))
            << c.format << " " << c.value;
        EXPECT_EQ(db::TableModel::ValueText(amount, c.value), QString::fromLatin1(c.text));
    }
}
