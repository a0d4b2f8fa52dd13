/*
 * Formats text-view cells, numbers and group captions, maps values to parity or age groups and
 * dates to report periods, and wraps a report text file with a line counter for its page.
 * TextReport and TextReportWriter both hand their counter to the reporting helpers, which end
 * lines, start pages and check the space left. WriteTextReport builds the file and a writer, lets
 * a callback fill them, and closes the file only when the callback returns Written.
 * SetTextReportLayout sets the matching layout, whose header rows must agree with the HeaderRows
 * the writer passes to SetLinesPerPage.
 */
#include "sowreports/textreport.h"

#include "core/global.h"
#include "core/zqdate.h"
#include "reporting/reportlayout.h"
#include "reporting/repformhelpers.h"
#include "sowreports/listcells.h"
#include "sowreports/reportrun.h"

#include <algorithm>

namespace sowreports {

namespace ScanRep = reporting::ScanRep;

namespace {
// The writer's page length is derived from this, and SetTextReportLayout asserts it is 4, so the
// layout and the writer agree on the header.
constexpr int HeaderRows = 4;
}

QString TextCell(int width, QChar mark, const QString &text)
{
    // For example, width 8, mark '>' and text "12" give "8>12|".
    return QString::number(width) + mark + text + QLatin1Char('|');
}

QString DecimalText(double value, int decimals)
{
    QString text;
    reporting::RepFormHelpers::FormatFloatDecimals(decimals, text, value);
    return text;
}

double Percent(double value, double base)
{
    // A base of zero or below gives 0 instead of a division, so Percent(3, 0) is 0 and Percent(3,
    // 12) is 25.
    return base > 0 ? value * 100.0 / base : 0.0;
}

QString GroupLabel(int lower, int upper, const QString &separator)
{
    // Bounds 2..2 give "2", bounds 5..MaxGroupValue give "5+", and bounds 1..3 with separator "-"
    // give "1-3".
    if (lower == upper)
        return QString::number(lower);
    if (upper == ScanRep::MaxGroupValue)
        return QString::number(lower) + QLatin1Char('+');
    return QString::number(lower) + separator + QString::number(upper);
}

ValueGroups ValueGroups::Make(const ScanRep::GroupBounds &lower, const ScanRep::GroupBounds &upper,
                              int count, bool withSummary)
{
    ValueGroups groups;
    // Clamped to 0..MaxGroups, so a bad count cannot reach past the bounds.
    groups.count = std::clamp(count, 0, ScanRep::MaxGroups);
    groups.lower = lower;
    groups.upper = upper;
    ScanRep::BuildGroupIndex(groups.lower, groups.upper, withSummary, groups.index, groups.count,
                             groups.total, groups.shown, groups.over30);
    return groups;
}

int ValueGroups::GroupOf(int value) const
{
    // Negative values belong to no listed group and land in the summary group, values above
    // MaxGroupValue go to over30, and all others are looked up in the index.
    if (value < 0)
        return total;
    if (value > ScanRep::MaxGroupValue)
        return over30;
    return index[size_t(value)];
}

int ReportPeriods::PeriodOf(double date) const
{
    // Ends rise with k, so the first end on or after the date picks the period. A date before
    // start[1] still gives 1, and one after end[n] gives n + 1.
    for (int k = 1; k <= n; ++k) {
        if (date <= end[size_t(k)])
            return k;
    }
    return n + 1;
}

ReportPeriods BuildReportPeriods(int n, int length, int unit, double lastDay)
{
    ReportPeriods periods;
    // There is at least one period, so FirstDay, LastDay and PeriodOf always have a slot to read.
    // Slot 0 stays 0.
    periods.n = std::max(n, 1);
    periods.start.assign(size_t(periods.n) + 1, 0.0);
    periods.end.assign(size_t(periods.n) + 1, 0.0);
    periods.unit = unit;
    double end = lastDay;
    // Built backwards from lastDay. PeriodStartDate derives each start from its end, and the
    // earlier period ends the day before it. For example, if period n starts on day 71, period n -
    // 1 ends on day 70.
    for (int k = periods.n; k >= 1; --k) {
        // The inputs are copied fresh on each pass because PeriodStartDate takes them as writable
        // arguments, and the unit it leaves is what gets stored.
        int count = length;
        int periodUnit = unit;
        double start = 0;
        ScanRep::PeriodStartDate(count, periodUnit, start, end);
        periods.unit = periodUnit;
        periods.start[size_t(k)] = start;
        periods.end[size_t(k)] = end;
        end = start - 1;
    }
    return periods;
}

TextReport::TextReport(const QString &path) : m_file(path) {}

bool TextReport::ensure(int n)
{
    // Uses the global LinesPerPage, whereas TextReportWriter uses the page length fixed when it
    // was built.
    return reporting::EnsureLinesLeft(m_file, m_lines, n, reporting::LinesPerPage());
}

void TextReport::finish()
{
    // Writes the closing form feed before closing, which close() does not.
    reporting::EndReportFile(m_file);
    m_file.Close();
}

void TextReport::close()
{
    m_file.Flush();
    m_file.Close();
}

void AddGroupLabels(TextReport &out, const ValueGroups &groups, const QString &separator, int first)
{
    // Covers groups first..count inclusive. The summary group gets no caption here; EndGroupHead
    // adds its "รวม" column instead.
    for (int g = first; g <= groups.count; ++g)
        out.right(8, GroupLabel(groups.lower[size_t(g)], groups.upper[size_t(g)], separator));
}

void EndGroupHead(TextReport &out, const ValueGroups &groups, const QString &separator, int indent,
                  int ruled, int first)
{
    AddGroupLabels(out, groups, separator, first);
    out.right(8, QStringLiteral("รวม"));
    out.line();
    out.left(indent);
    // Rules cover first..ruled, which the caller sets apart from count, so it decides whether the
    // total column gets a rule.
    for (int g = first; g <= ruled; ++g)
        out.right(8, QStringLiteral("--"));
    out.line();
}

QString ShortDate(double date)
{
    return ZqDate::ThaiDateText(1, date);
}

TextReportWriter::TextReportWriter(reporting::ReportTextFile &file, int charsPerLine)
    : m_file(file), m_chars(charsPerLine), m_pageLength(reporting::SetLinesPerPage(HeaderRows))
{
}

void TextReportWriter::EndLine()
{
    reporting::WriteReportLine(m_file, m_line);
}

void TextReportWriter::FullWidthLine(const QString &text)
{
    WriteLine(LeftCell(m_chars, text));
}

void TextReportWriter::NewPage()
{
    reporting::NewReportPage(m_file, m_line);
}

bool TextReportWriter::EnsureLinesLeft(int n)
{
    return reporting::EnsureLinesLeft(m_file, m_line, n, m_pageLength);
}

void TextReportWriter::Finish()
{
    reporting::EndReportFile(m_file);
}

ReportRun WriteTextReport(const QString &textFile, int charsPerLine,
                          const std::function<ReportRun(TextReportWriter &)> &write)
{
    reporting::ReportTextFile file(textFile);
    TextReportWriter writer(file, charsPerLine);
    const ReportRun run = write(writer);
    // Close is called only for Written. For Cancelled or NotFound the file object goes out of
    // scope unclosed.
    if (run == ReportRun::Written)
        file.Close();
    return run;
}

void SetTextReportLayout(reporting::TRepIniFile &ini, const QString &title, int charsPerLine,
                         const core::GlobalContext &ctx, const QString &dateLine)
{
    static_assert(HeaderRows == 4, "the list layout's header rows");
    cells::SetTextListLayout(ini, title, charsPerLine, dateLine, ctx);
    // The text view is left with no column count or column format after the list layout is set.
    ini.SetColCount(0);
    ini.SetColFormat(QString());
}

} // namespace sowreports
