/*
 * Writes report 7's lists into the text file. Each list gets a header (title, an optional top row,
 * column titles with optional location and form cells, and a rule line), then one line per sow,
 * then a footer with the count and an optional overflow line. m_line counts the lines on the page
 * against m_pageLength, and the header is written again after each page break while sows remain.
 * m_lineWidth keeps the widest title line for the layout file, and Finish closes a run that wrote
 * no list.
 */
#include "sowreports/dailylists/actionwriter.h"

#include "core/zqdate.h"
#include "reporting/reportfile.h"
#include "sowreports/dailylists/listcells.h"

namespace sowreports {

namespace {

constexpr int EarWidth = 18;
constexpr int LocationWidth = 32; // the spacer and three cells of 10
constexpr int NoListWidth = 100;

// Returns the decoded month, or 0 when ZqDate::DecodeDate fails.
int monthOf(float value)
{
    int y = 0, m = 0, d = 0;
    return ZqDate::DecodeDate(double(value), y, m, d) ? m : 0;
}

} // namespace

// SetLinesPerPage(4) is called once here, so one page length holds for the whole run.
ActionReportWriter::ActionReportWriter(reporting::ReportTextFile &file, const ActionParams &params)
    : m_file(file), m_p(params), m_pageLength(reporting::SetLinesPerPage(4))
{
}

void ActionReportWriter::titleCells(const ActionList &list, int row, int *width)
{
    // Writes the row's text for each used column with that column's width and alignment. When
    // width is given, the column widths are added to it so writeHeader can measure the line.
    for (int k = 0; k < list.ColumnCount; ++k) {
        const ActionColumn &c = list.Columns[size_t(k)];
        m_file.Write(TextCell(c.Width, c.Align, list.Rows[size_t(row)][size_t(k)]));
        if (width)
            *width += c.Width;
    }
}

void ActionReportWriter::formCells(const ActionList &list, int row, int *width)
{
    m_file.Write(LeftCell(2));
    int added = 2;
    const ActionTitleRow &texts = list.Rows[size_t(row)];
    // Vaccine lists get two cells, 12 and 30 wide, from the first two texts. Other lists get one
    // 12-wide cell for each non-empty text, so a row's own non-empty texts decide how many cells
    // it has.
    if (list.VaccineMode) {
        m_file.Write(LeftCell(12, texts[0]) + LeftCell(30, texts[1]));
        added += 42;
    } else {
        for (const QString &s : texts) {
            if (!s.isEmpty()) {
                m_file.Write(LeftCell(12, s));
                added += 12;
            }
        }
    }
    if (width)
        *width += added;
}

void ActionReportWriter::writeHeader(const ActionList &list)
{
    // This is set on every header, repeats after a page break included; Finish uses it to tell
    // whether any list was written.
    m_anyList = true;
    m_file.Write(LeftCell(50, list.Title));
    m_file.WriteLineEnd();
    m_file.WriteLineEnd();
    const ActionTitleRow &top = list.Rows[ActionRow::Top];
    // The top row is printed only when one of its first four texts is set; the fifth is not
    // checked.
    if (!top[0].isEmpty() || !top[1].isEmpty() || !top[2].isEmpty() || !top[3].isEmpty()) {
        m_file.Write(LeftCell(EarWidth));
        titleCells(list, ActionRow::Top, nullptr);
        m_file.WriteLineEnd();
    }
    // Only the title line is measured. With two 12-wide columns and location cells it is 18 + 24 +
    // 32 = 74.
    int width = EarWidth;
    m_file.Write(LeftCell(EarWidth, QStringLiteral("เบอร์แม่")));
    titleCells(list, ActionRow::Titles, &width);
    if (m_p.PrintLocation) {
        m_file.Write(LeftCell(2) + LeftCell(10, QStringLiteral("คอก")) +
                     LeftCell(10, QStringLiteral("ล๊อค")) +
                     LeftCell(10, QStringLiteral("เล้า")));
        width += LocationWidth;
    }
    if (m_p.PrintForm)
        formCells(list, ActionRow::FormTitles, &width);
    m_file.WriteLineEnd();
    m_lineWidth = std::max(m_lineWidth, width);

    const QString rule = QStringLiteral("--");
    m_file.Write(LeftCell(EarWidth, rule));
    titleCells(list, ActionRow::Rules, nullptr);
    if (m_p.PrintLocation)
        m_file.Write(LeftCell(2) + LeftCell(10, rule) + LeftCell(10, rule) +
                     LeftCell(10, rule));
    if (m_p.PrintForm)
        formCells(list, ActionRow::FormRules, nullptr);
    m_file.WriteLineEnd();
    m_line = 7;
}

void ActionReportWriter::itemLine(const ActionList &list, const ActionItem &item)
{
    m_file.Write(LeftCell(EarWidth, item.SowID));
    for (int k = 0; k < list.ColumnCount; ++k) {
        const ActionColumn &c = list.Columns[size_t(k)];
        const float v = item.Values[size_t(k)];
        QString text;
        // Date columns leave 0 blank. Count columns print only positive values, and print 0 only
        // when ShowZero is set, so a negative count comes out blank.
        if (c.IsDate)
            text = v == 0 ? QString() : ShortDate(double(v));
        else if (v > 0)
            text = cells::WholeNumber(double(v));
        else if (v == 0 && c.ShowZero)
            text = QStringLiteral("0");
        m_file.Write(TextCell(c.Width, c.Align, text));
    }
    if (m_p.PrintLocation)
        m_file.Write(LeftCell(2) + LeftCell(10, item.Pen) + LeftCell(10, item.Stall) +
                     LeftCell(10, item.House));
    if (m_p.PrintForm)
        formCells(list, ActionRow::FormBlanks, nullptr);
    reporting::WriteReportLine(m_file, m_line);
}

void ActionReportWriter::pageCheck(const ActionList &list, bool moreItems)
{
    // A new page starts only when the page is past its length and another sow follows, so a header
    // is never repeated on a page that would hold no sow.
    if (m_line > m_pageLength && moreItems) {
        reporting::NewReportPage(m_file, m_line);
        writeHeader(list);
    }
}

void ActionReportWriter::WriteActionList(const ActionList &list)
{
    writeHeader(list);
    // GroupColumn is clamped to 1..4 and made 0-based, so 0 or 9 still picks a real column (the
    // first or the fourth).
    const int group = std::clamp(list.GroupColumn, 1, 4) - 1;
    const size_t n = list.Items.size();
    // The starting month is the first sow's own month, so no blank line comes before the first
    // sow.
    int month = n > 0 ? monthOf(list.Items[0].Values[size_t(group)]) : 0;
    for (size_t i = 0; i < n; ++i) {
        const ActionItem &item = list.Items[i];
        const int m = monthOf(item.Values[size_t(group)]);
        if (m != month) {
            m_file.WriteLineEnd();
            // The blank month line is added to the page count by hand.
            ++m_line;
            month = m;
        }
        const bool more = i + 1 < n;
        // The page is checked both before and after each sow line. The check before catches a
        // blank month line that filled the page, and the check after puts the next sow under a
        // fresh header.
        pageCheck(list, more);
        itemLine(list, item);
        pageCheck(list, more);
    }
    reporting::WriteReportLine(m_file, m_line);
    if (reporting::EnsureLinesLeft(m_file, m_line, 2, m_pageLength))
        m_file.WriteLineEnd();
    m_file.Write(QStringLiteral("40<สุกรคัดเลือกออกรายงานจำนวน  ") + QString::number(n) +
                 QStringLiteral("  ตัว|"));
    reporting::WriteReportLine(m_file, m_line);
    if (list.Overflow) {
        reporting::EnsureLinesLeft(m_file, m_line, 1, m_pageLength);
        m_file.Write(cells::SowLimitLine(m_p.ItemLimit));
        reporting::WriteReportLine(m_file, m_line);
    }
    // Each list ends with a page break, so the next list starts on a new page.
    reporting::NewReportPage(m_file, m_line);
}

void ActionReportWriter::Finish()
{
    // Only a run with no list sets the width to 100 and calls EndReportFile; otherwise the last
    // list's page break ends the text.
    if (!m_anyList) {
        m_lineWidth = NoListWidth;
        reporting::EndReportFile(m_file);
    }
}

void SetActionLayout(reporting::TRepIniFile &ini, const ActionParams &params, int lineWidth,
                     const core::GlobalContext &ctx)
{
    // The layout's subtitle is the window from its start to its end, in short dates.
    SetTextReportLayout(ini, ActionReportTitle, lineWidth, ctx, ShortDate(params.WindowStart) + QStringLiteral(" - ") +
                                 ShortDate(params.WindowEnd));
}

} // namespace sowreports
