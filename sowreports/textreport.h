#pragma once

#include "reporting/reportfile.h"
#include "reporting/reportoptions.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace core {
struct GlobalContext;
}
namespace reporting {
class TRepIniFile;
}

// What the sow report writers share: the report text file with its page line counter,
// text-view and column-view cells, number and date texts, group captions, the parity or age
// groups of a group-list option, runs of consecutive report periods, and the text-view
// writer with its pages of 38 lines (4 header rows) and its layout file's header.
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

// Appends the 8-wide captions of groups first..count (GroupLabel with `separator`).
void AddGroupLabels(TextReport &out, const ValueGroups &groups, const QString &separator,
                    int first = 1);
// Ends the head of a table with a column per group: the captions of groups first..count and
// "รวม" end the current line, then below `indent` blank characters a rule under each of the
// columns first..ruled.
void EndGroupHead(TextReport &out, const ValueGroups &groups, const QString &separator, int indent,
                  int ruled, int first = 1);

// A date as short Thai date text (day, short month, two-digit year); empty for no date.
QString ShortDate(double date);

// How a report run ended: its files written, stopped by Esc, or not started because the
// animal asked for does not exist.
enum class ReportRun { Written, Cancelled, NotFound };

// Writes the lines of a text report and counts them on the page. Every report writes 38
// lines a page (42 less its 4 header rows); the counter holds the number of the line
// about to be written, starting at 1.
class TextReportWriter {
public:
    TextReportWriter(reporting::ReportTextFile &file, int charsPerLine);

    int CharsPerLine() const { return m_chars; }
    int PageLength() const { return m_pageLength; }
    int &Line() { return m_line; }
    // Lines left on the page after the counter.
    int LinesLeft() const { return m_pageLength - m_line; }

    // Cells into the current line.
    void Write(const QString &cells) { m_file.Write(cells); }
    // Ends the current line and counts it.
    void EndLine();
    void WriteLine(const QString &cells)
    {
        Write(cells);
        EndLine();
    }
    // A line holding one left-aligned cell as wide as the line.
    void FullWidthLine(const QString &text);
    // A line holding only the form feed; the counter starts again at 1.
    void NewPage();
    // True when n lines still fit; otherwise a new page and false.
    bool EnsureLinesLeft(int n);
    // The final form feed.
    void Finish();

private:
    reporting::ReportTextFile &m_file;
    int m_chars;
    int m_pageLength;
    int m_line = 1;
};

// Writes a report's text file through a writer of `charsPerLine` characters: `write` fills
// it and says how the run ended. The file appears under its name only when it was written;
// otherwise the previous one stays as it was.
ReportRun WriteTextReport(const QString &textFile, int charsPerLine,
                          const std::function<ReportRun(TextReportWriter &)> &write);
// The same for a collected result: nothing when its collection was cancelled.
template <typename Result>
ReportRun WriteCollected(const QString &textFile, int charsPerLine, const Result &result,
                         const std::function<void(TextReportWriter &)> &write)
{
    if (result.cancelled)
        return ReportRun::Cancelled;
    return WriteTextReport(textFile, charsPerLine, [&](TextReportWriter &writer) {
        write(writer);
        return ReportRun::Written;
    });
}

// The layout of a text report: default alignment ">", 4 header rows and the characters a
// line; left header the title, the date line when there is one and the scope line; right
// header the product caption with the program version and "พิมพ์เมื่อ: " with the working
// date.
void SetTextReportLayout(reporting::TRepIniFile &ini, const QString &title, int charsPerLine,
                         const core::GlobalContext &ctx, const QString &dateLine = QString());

} // namespace sowreports
