#pragma once

#include "reporting/reportfile.h"
#include "reporting/reportoptions.h"

#include <QString>

#include <vector>

// What the sow report writers share: the report text file with its page line counter,
// text-view and column-view cells, number texts, group captions, the parity or age groups
// of a group-list option, and runs of consecutive report periods.
namespace sowreports {

// A text-view cell: the width, the alignment mark, the text and "|".
QString TextCell(int width, QChar mark, const QString &text = QString());
inline QString LeftCell(int width, const QString &text = QString())
{
    return TextCell(width, QLatin1Char('<'), text);
}
inline QString RightCell(int width, const QString &text = QString())
{
    return TextCell(width, QLatin1Char('>'), text);
}
inline QString CenterCell(int width, const QString &text = QString())
{
    return TextCell(width, QLatin1Char('^'), text);
}
// A column-view cell: the text and "|".
inline QString ColumnCell(const QString &text)
{
    return text + QLatin1Char('|');
}

// A number with a fixed number of decimals and no thousands separator, halves away from
// zero.
QString DecimalText(double value, int decimals);
inline QString IntText(qint64 value)
{
    return QString::number(value);
}
// The value times 100 divided by the base, 0 when the base is not above 0.
double Percent(double value, double base);

// A group's caption: its single value; its lower bound and "+" when it reaches 30;
// otherwise the two bounds joined by `separator`.
QString GroupLabel(int lower, int upper, const QString &separator);

// The groups of a group-list option (parities, ages in days) as the reports count them:
// groups 1..count listed, values in no listed group in the summary group count + 1, values
// above 30 in the last group when it reaches 30, else in the summary group only. A value
// below 0 is in no group and counts in the summary group only.
struct ValueGroups {
    int count = 0;
    reporting::ScanRep::GroupBounds lower{};
    reporting::ScanRep::GroupBounds upper{};
    reporting::ScanRep::GroupIndex index{};
    int total = 1;  // the summary group, count + 1
    int shown = 0;  // groups shown: count, plus the summary group when wanted
    int over30 = 1; // the group of values above 30

    // Builds the map (BuildGroupIndex) of the parsed groups.
    static ValueGroups Make(const reporting::ScanRep::GroupBounds &lower,
                            const reporting::ScanRep::GroupBounds &upper, int count,
                            bool withSummary = true);
    // The group of a value, 1 to total.
    int GroupOf(int value) const;
};

// Consecutive periods, the last ending on a given day: start[k] and end[k] for k = 1..n
// (index 0 unused).
struct ReportPeriods {
    int n = 0;
    std::vector<double> start;
    std::vector<double> end;
    int unit = 0; // the period unit after weeks were turned into days
    double FirstDay() const { return n > 0 ? start[1] : 0; }
    double LastDay() const { return n > 0 ? end[size_t(n)] : 0; }
    // The first period k whose end is on or after the date; n + 1 when none.
    int PeriodOf(double date) const;
};

// n periods (at least 1) of `length` units (ScanRep::PeriodUnit) each, the last ending on
// `lastDay`; each starts where ScanRep::PeriodStartDate puts it (periods of months end on
// a month's last day, the last one in the month of lastDay - 27), and each earlier one ends
// the day before the next starts.
ReportPeriods BuildReportPeriods(int n, int length, int unit, double lastDay);

// A report text file being written, with the line counter of its page.
class TextReport {
public:
    // Opens the file; raises reporting::ReportFileError when it cannot be written.
    explicit TextReport(const QString &path);

    // Appends cells (or any text) to the current line.
    TextReport &add(const QString &cells)
    {
        m_file.Write(cells);
        return *this;
    }
    TextReport &left(int width, const QString &text = QString())
    {
        return add(LeftCell(width, text));
    }
    TextReport &right(int width, const QString &text = QString())
    {
        return add(RightCell(width, text));
    }
    TextReport &center(int width, const QString &text = QString())
    {
        return add(CenterCell(width, text));
    }

    // Ends the line and counts it (WriteReportLine).
    void line() { reporting::WriteReportLine(m_file, m_lines); }
    // A line holding the form feed; the counter starts again at 1.
    void page() { reporting::NewReportPage(m_file, m_lines); }
    // True when n more lines fit on the page; otherwise starts a new page and is false.
    bool ensure(int n);
    // The number of the line about to be written on the page.
    int lines() const { return m_lines; }
    void setLines(int lines) { m_lines = lines; }
    // The final form feed; the file appears under its name.
    void finish();
    // The file appears under its name as it stands.
    void close();

private:
    reporting::ReportTextFile m_file;
    int m_lines = 1;
};

} // namespace sowreports
