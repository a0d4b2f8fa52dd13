/*
 * Turns cost line tables into the column-marked report text. CostNumber and SignedCostNumber
 * format the figures, and CostTextWriter sends cells and page breaks to a TextReport. The
 * UcostProc routines lay a table out as an expense summary page followed by every line group.
 * AddGroupTotals must run before writeSummary, because the summary rows read each group's Values
 * and not the table. WriteCostReport prints period columns, WriteCompareReport splits unit columns
 * into pages of twelve, and WriteSections picks the stage blocks to print, rebuilding the layout
 * before each one.
 */
#include "cost/costwriter.h"

#include "core/zqdate.h"
#include "reporting/textreport.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace cost {

namespace {

// A compare page holds at most this many columns, so 25 columns give three pages: 1 to 12, 13 to
// 24 and 25 alone.
constexpr int ComparePageColumns = 12;
const QString Indent = QStringLiteral("     ");
const QString SummaryCaption = QStringLiteral("สรุปหมวดรายจ่าย|");

// Rounded half away from zero to one decimal, as the format string does.
QString grouped(double value)
{
    // The magnitude is rounded first so the sign can be decided after rounding. For example, -1.25
    // gives 12.5, which rounds to 13, so it prints "-1.3", while -0.04 rounds to 0.0 and prints
    // with no minus.
    const double rounded = std::round(std::fabs(value) * 10) / 10;
    // The C locale with the default options keeps the comma group separator, so 12345.67 prints as
    // "12,345.7". The locale is built once, on the first call.
    static const QLocale locale = [] {
        QLocale c = QLocale::c();
        c.setNumberOptions(QLocale::DefaultNumberOptions);
        return c;
    }();
    QString text = locale.toString(rounded, 'f', 1);
    // This test stops a tiny negative value from printing as "-0.0".
    if (value < 0 && rounded != 0)
        text.prepend(QLatin1Char('-'));
    return text;
}

} // namespace

QString CostNumber(double value)
{
    // Zero and negative values both print as ".", so a cost or count below zero never shows a
    // figure.
    return value > 0 ? grouped(value) : QStringLiteral(".");
}

QString SignedCostNumber(double value)
{
    // Unlike CostNumber, zero prints as "0.0" and negatives keep their minus.
    return grouped(value);
}

void CostTextWriter::line(const QString &cells)
{
    m_report.WriteLine(cells);
}

void CostTextWriter::page()
{
    m_report.NewPage();
}

void CostTextWriter::periodHeader(const PeriodRecord &p, int columnCount)
{
    // Both rows begin with an empty caption cell so the dates line up over the value columns,
    // which are indexed from 1.
    QString starts = QStringLiteral("|"), ends = QStringLiteral("|");
    for (int c = 1; c <= columnCount; ++c) {
        starts += ZqDate::ThaiDateText(2, p.StartDate[size_t(c)]) + QLatin1Char('|');
        ends += ZqDate::ThaiDateText(2, p.EndDate[size_t(c)]) + QLatin1Char('|');
    }
    line(starts);
    line(ends);
}

void CostTextWriter::valueLine(const QString &caption,
                               const std::function<double(int column)> &value, int firstColumn,
                               int lastColumn, const std::function<QString(double)> &format)
{
    // The caption cell comes first, and every value cell after it is closed by "|".
    QString text = Indent + caption + QLatin1Char('|');
    for (int c = firstColumn; c <= lastColumn; ++c)
        text += format(value(c)) + QLatin1Char('|');
    line(text);
}

namespace UcostProc {

void AddGroupTotals(CostLayout &layout, const std::function<double(int line, int column)> &value,
                    int first, int last)
{
    // Only groups 1 to LineGroupCount-1 are totalled. The last group is the summary, whose Values
    // stay untouched, and count lines are skipped so head counts never mix with money.
    for (int g = 1; g < layout.LineGroupCount; ++g) {
        ReportHead &head = layout.LineGroups[size_t(g)];
        for (int c = first; c <= last; ++c) {
            double sum = 0;
            for (int pos = head.FirstLine; pos <= head.LastLine; ++pos) {
                const int line = layout.LineOrder[size_t(pos)];
                if (!IsCountLine(line))
                    sum += value(line, c);
            }
            // Values is overwritten for each column in first..last, so calling this again over the
            // same columns does not double the totals.
            head.Values[size_t(c)] = sum;
        }
    }
}

namespace {

// The group-total rows and the summary group of columns first..last.
void writeSummary(CostTextWriter &out, const CostLayout &layout,
                  const std::function<double(int, int)> &value, int first, int last)
{
    // The summary page has a caption row, one row per ordinary group taken from its Values, then
    // the summary group's own lines read straight from the table, and it ends with a page break.
    out.line(SummaryCaption);
    for (int g = 1; g < layout.LineGroupCount; ++g) {
        const ReportHead &head = layout.LineGroups[size_t(g)];
        out.valueLine(
            head.Title, [&](int c) { return head.Values[size_t(c)]; }, first, last);
    }
    // Index LineGroupCount is the summary group, which AddGroupTotals leaves out.
    const ReportHead &summary = layout.LineGroups[size_t(layout.LineGroupCount)];
    out.line(summary.Title + QLatin1Char('|'));
    for (int pos = summary.FirstLine; pos <= summary.LastLine; ++pos) {
        const int line = layout.LineOrder[size_t(pos)];
        out.valueLine(
            layout.LineCaptions[size_t(line)], [&](int c) { return value(line, c); }, first, last);
    }
    out.page();
}

} // namespace

void WriteGroups(CostTextWriter &out, const CostLayout &layout,
                 const std::function<double(int, int)> &value, int first, int last,
                 const std::function<void()> &header, const LineFormat &format)
{
    // This loop runs over every group, including the summary group. The header is reprinted after
    // a page break only when more groups follow, so the report never ends on a bare header.
    for (int g = 1; g <= layout.LineGroupCount; ++g) {
        const ReportHead &head = layout.LineGroups[size_t(g)];
        out.line(head.Title + QLatin1Char('|'));
        for (int pos = head.FirstLine; pos <= head.LastLine; ++pos) {
            const int line = layout.LineOrder[size_t(pos)];
            out.valueLine(
                layout.LineCaptions[size_t(line)], [&](int c) { return value(line, c); }, first,
                last,
                format ? std::function<QString(double)>([&](double v) { return format(line, v); })
                       : std::function<QString(double)>(CostNumber));
        }
        if (head.PageBreak) {
            out.page();
            if (g < layout.LineGroupCount)
                header();
        }
    }
}

void WriteCostReport(CostTextWriter &out, CostLayout &layout, const CostLineTable &table,
                     const PeriodRecord &periods, int columnCount)
{
    const auto value = [&](int line, int c) { return table[size_t(line)][size_t(c)]; };
    const auto header = [&] { out.periodHeader(periods, columnCount); };
    // The totals must exist before writeSummary reads them.
    AddGroupTotals(layout, value, 1, columnCount);
    header();
    writeSummary(out, layout, value, 1, columnCount);
    // The header is printed again because writeSummary ends with a page break.
    header();
    WriteGroups(out, layout, value, 1, columnCount, header);
}

void WriteCompareReport(CostTextWriter &out, CostLayout &layout, const UcostState &def)
{
    const int columns = def.ColumnCount;
    // The page count is the ceiling of columns over twelve, so 13 columns give 2 pages (1 to 12,
    // then 13). It is at least 1, so a header is always printed.
    const int pages = std::max(1, (columns + ComparePageColumns - 1) / ComparePageColumns);
    const auto value = [&](int line, int c) { return def.CompareTable[size_t(line)][size_t(c)]; };
    AddGroupTotals(layout, value, 1, columns);
    auto header = [&](int first, int last) {
        QString text = QStringLiteral("|");
        for (int c = first; c <= last; ++c)
            text += (c == columns ? QStringLiteral("ผลรวม") : def.CompareUnitNames.value(c - 1)) +
                    QLatin1Char('|');
        out.line(text);
    };
    // Every summary slice is printed first, then the group pages of every slice.
    for (int p = 0; p < pages; ++p) {
        const int first = p * ComparePageColumns + 1;
        const int last = std::min(columns, first + ComparePageColumns - 1);
        header(first, last);
        writeSummary(out, layout, value, first, last);
    }
    for (int p = 0; p < pages; ++p) {
        const int first = p * ComparePageColumns + 1;
        const int last = std::min(columns, first + ComparePageColumns - 1);
        header(first, last);
        // The header passed to WriteGroups captures this slice's bounds, so a page break inside a
        // group repeats the same column names.
        WriteGroups(out, layout, value, first, last, [&] { header(first, last); });
    }
}

void WriteSections(CostTextWriter &out, UcostState &def)
{
    // The extra column is the total column after the periods.
    const int columns = def.PeriodCount + 1;
    if (!def.PrintAllStages) {
        StageBlock &block = def.SectionBlock(def.StageType);
        // The layout is rebuilt before each table, because AddGroupTotals writes into it.
        UcostDef::BuildCostLayout(def.Layout);
        WriteCostReport(out, def.Layout, block.Lines, block.Record.Periods, columns);
        return;
    }
    // Sections print in this fixed order (5, 6, 2, 3, 4), each under its title, and sections whose
    // record is inactive are skipped.
    const std::pair<int, const char *> order[] = {{5, "ส่วนน้ำเชื้อ|"},
                                                  {6, "ส่วนสุกรสาวทดแทน|"},
                                                  {2, "ส่วนสุกรหย่านม|"},
                                                  {3, "ส่วนสุกรอนุบาล|"},
                                                  {4, "ส่วนสุกรขุน|"}};
    for (const auto &[section, title] : order) {
        StageBlock &block = def.SectionBlock(section);
        if (!block.Record.Active)
            continue;
        UcostDef::BuildCostLayout(def.Layout);
        out.line(QString::fromUtf8(title));
        WriteCostReport(out, def.Layout, block.Lines, block.Record.Periods, columns);
    }
}

} // namespace UcostProc

} // namespace cost
