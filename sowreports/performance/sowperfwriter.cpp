/*
 * Writes collected sow performance blocks as a text report whose cells are separated by "|".
 * WriteSowPerformanceReport opens a progress panel, loads the compare targets and runs a Writer.
 * The Writer counts its pages, opens the file and dispatches on the report kind. Each kind first
 * completes its blocks (period columns, compare rows, subset or parity sums), then repeats its
 * pages once per pass. Each page has a heading and layout sections whose cells are read from the
 * blocks by (row, column). pageEnd advances progress by pages written over pageCount, so the two
 * must agree.
 */
#include "sowreports/performance/sowperfwriter.h"

#include "core/messages.h"
#include "core/zqdate.h"
#include "reporting/reportfile.h"
#include "reporting/repformhelpers.h"
#include "sowreports/performance/sowperfformulas.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace sowreports {

namespace {

using reporting::ReportTextFile;

// A cell of the blocks: row and column.
using CellRef = std::pair<int, int>;

// Text of a cell that shows no number: a dot closed by the cell separator.
const QString Dot = QStringLiteral(".|");

// A date in the requested caption style, closed by the cell separator.
QString DateCell(int style, double date)
{
    return ZqDate::ThaiDateText(style, date) + QLatin1Char('|');
}

// Keeps references to the parameters, blocks and feed names, so it must not outlive them. m_pages
// and m_pagesDone only drive the progress panel.
class Writer {
public:
    Writer(SowPerfKind kind, const SowPerfParams &params, SowPerfBlocks &blocks,
           const QStringList &feedNames, core::ProgressWindow *progress)
        : m_kind(kind), m_p(params), m_blocks(blocks), m_feedNames(feedNames), m_progress(progress)
    {
    }

    void write(const QString &textFile);

private:
    int pageCount() const;
    void line(const QString &text)
    {
        m_file.Write(text);
        m_file.WriteLineEnd();
    }
    void pageEnd();
    void sections(const std::vector<LayoutSection> &layout, int first, int last,
                  const std::vector<CellRef> &columns);
    void periodHeading(int columns);
    void compareHeading();
    void subsetHeading();
    void parityHeading();
    void parityGroupTitle(int group);
    // Report 1's two pages under a heading, over the given columns.
    void twoPages(const std::function<void()> &heading, const std::vector<CellRef> &columns);

    void writeOverall();
    void writeCompare();
    void writeSubset();
    void writeParity();

    SowPerfKind m_kind;
    const SowPerfParams &m_p;
    SowPerfBlocks &m_blocks;
    const QStringList &m_feedNames;
    core::ProgressWindow *m_progress;
    ReportTextFile m_file;
    int m_pages = 1;
    int m_pagesDone = 0;
};

// Cells (1, col) through (rows, col), with rows clamped to 0..CellRows. For example, rows 3 and
// col 2 give (1,2), (2,2), (3,2). A zero or negative count gives no cells, so no values are
// printed.
std::vector<CellRef> RowsOfColumn(int rows, int col)
{
    std::vector<CellRef> cells;
    for (int r = 1; r <= std::clamp(rows, 0, CellRows); ++r)
        cells.emplace_back(r, col);
    return cells;
}

// The same over columns: (row, 1) through (row, cols), with cols clamped to 0..CellCols.
std::vector<CellRef> ColumnsOfRow(int row, int cols)
{
    std::vector<CellRef> cells;
    for (int c = 1; c <= std::clamp(cols, 0, CellCols); ++c)
        cells.emplace_back(row, c);
    return cells;
}

// At least one pass, so a PassCount of 0 still prints the report once.
int Passes(const SowPerfParams &p)
{
    return std::max(1, p.PassCount);
}

// Parity group count clamped to 0..CellCols-1, so group indexes stay inside the blocks.
int Groups(const SowPerfParams &p)
{
    return std::clamp(p.ParityGroupCount, 0, CellCols - 1);
}

// The page count is taken before anything is written, because pageEnd divides by it.
void Writer::write(const QString &textFile)
{
    m_pages = pageCount();
    m_file.Open(textFile);
    switch (m_kind) {
    case SowPerfKind::Overall:
        writeOverall();
        break;
    case SowPerfKind::Subset:
        writeSubset();
        break;
    case SowPerfKind::Parity:
        writeParity();
        break;
    case SowPerfKind::UnitComp:
    case SowPerfKind::FarmComp:
    case SowPerfKind::SiteComp:
        writeCompare();
        break;
    }
    m_file.Close();
}

// Mirrors the pages each kind writes per pass. Report 1, the compare reports and subsets without
// parity groups write 2. Subsets with parity groups write one per group. Parity writes one per
// group, or 1 with a single period. Example: parity over 3 periods, 4 groups, 2 passes gives 8.
// Zero groups still gives 1, which keeps the division in pageEnd away from zero.
int Writer::pageCount() const
{
    int pages = 2;
    if (m_kind == SowPerfKind::Subset && m_p.UseParityGroups)
        pages = Groups(m_p);
    else if (m_kind == SowPerfKind::Parity)
        pages = m_p.NPeriods == 1 ? 1 : Groups(m_p);
    return std::max(1, pages * Passes(m_p));
}

// Each page ends with a form feed on its own line. Progress is the whole-percent share of pages
// done, capped at 100; 3 of 8 pages shows 37.
void Writer::pageEnd()
{
    m_file.WriteFormFeed();
    m_file.WriteLineEnd();
    ++m_pagesDone;
    if (m_progress)
        m_progress->UpdatePanel(QString(), QString(), QString(), QString(),
                                std::min(100, m_pagesDone * 100 / m_pages));
}

// Section numbers are 1-based and inclusive; a last beyond the layout stops at its end. Each
// member prints its caption, then one cell per column. The cell is judged against the member's
// base indicator, read from the same cell, so a zero base prints a dot.
void Writer::sections(const std::vector<LayoutSection> &layout, int first, int last,
                      const std::vector<CellRef> &columns)
{
    for (int s = first; s <= last && s <= int(layout.size()); ++s) {
        const LayoutSection &section = layout[size_t(s - 1)];
        line(section.title + QLatin1Char('|'));
        for (const sumindex member : section.rows) {
            QString text =
                QStringLiteral("   ") + IndicatorCaption(member, m_feedNames) + QLatin1Char('|');
            const sumindex base = Indicator(member).base;
            for (const auto &[row, col] : columns)
                text += IndicatorCellText(member, m_p.CellWidth, m_blocks.value(row, col, base),
                                          m_blocks.value(row, col, member));
            line(text);
        }
    }
}

// Shows at least one column and no more than the periods hold; start and end are indexed from 1.
// Monthly periods without a summary skip the start line. With monthly periods only the last column
// shows a start date and the others stay blank.
void Writer::periodHeading(int columns)
{
    // Only columns whose windows were built have dates to show.
    const reporting::ReportPeriods &periods = m_p.Periods;
    const int n = std::min(std::max(columns, 1), periods.ColumnCount());
    const int style = m_p.DateCaptionStyle;
    if (!(m_p.MonthlyPeriods && !m_p.HasSummary)) {
        QString first =
            m_p.RollLen != 0 ? QStringLiteral("เฉลี่ยสมทบ|") : QStringLiteral("          |");
        for (int c = 1; c <= n; ++c)
            first += m_p.MonthlyPeriods && c < n ? QStringLiteral(" |")
                                                 : DateCell(style, periods.start[size_t(c)]);
        line(first);
    }
    QString second = QStringLiteral(" |");
    for (int c = 1; c <= n; ++c)
        second += DateCell(style, periods.end[size_t(c)]);
    // Left open: the table's first line end ends it.
    m_file.Write(second);
}

// Named columns use ColumnNames[1..count]. Otherwise each column gets the level word
// right-justified plus a letter from A upward; a count of 3 gives A, B, C. A summary column is
// added when the report has one.
void Writer::compareHeading()
{
    QString text = QStringLiteral(" |");
    const int count = std::clamp(m_p.CompareCount, 0, MaxColumns - 1);
    if (m_p.UseColumnNames) {
        for (int i = 1; i <= count; ++i)
            text += m_p.ColumnNames[size_t(i)] + QLatin1Char('|');
    } else {
        // 1 sites, 2 farms, 3 units: the level the runner set.
        const QString word = m_kind == SowPerfKind::SiteComp ? QStringLiteral("สถานที่")
                             : m_kind == SowPerfKind::FarmComp ? QStringLiteral("ฟาร์ม")
                                                               : QStringLiteral("ยูนิต");
        for (int i = 0; i < count; ++i)
            text += word.rightJustified(m_p.CellWidth - 2) + QChar(u'A' + i) + QStringLiteral(" |");
    }
    if (m_p.HasSummary)
        text += QStringLiteral(" รวม|").rightJustified(m_p.CellWidth);
    line(text);
}

// The top line, made of SubsetCols empty cells and then the overall label, appears only with a
// summary and no parity groups. The first cell names the header field chosen by SubsetKind,
// clamped to 1..5.
void Writer::subsetHeading()
{
    if (m_p.HasSummary && !m_p.UseParityGroups)
        line(QString(std::clamp(m_p.SubsetCols, 0, MaxColumns), QLatin1Char('|')) +
             QStringLiteral("รวมหมด|"));
    static const char16_t *const Fields[] = {u"สายพันธุ์|", u"เบอร์สำรอง|", u"แหล่งที่มา|", u"เบอร์พ่อ|",
                                             u"เบอร์แม่|"};
    QString text = QString::fromUtf16(Fields[std::clamp(m_p.SubsetKind, 1, 5) - 1]);
    for (int i = 1; i <= std::clamp(m_p.SubsetCount, 0, MaxColumns - 1); ++i)
        text += m_p.ColumnNames[size_t(i)] + QStringLiteral(" |");
    if (m_p.HasSummary)
        text += m_p.UseParityGroups ? QStringLiteral("รวม|") : QStringLiteral("ทุกกลุ่ม|");
    line(text);
}

// The parity caption sits near the middle of the group columns. With 5 groups, 2 blank cells come
// before it and 2 after, plus the leading label cell. The second line shows a single parity, an
// open-ended "from+" group or a from-to range. The third underlines ParityCols cells.
void Writer::parityHeading()
{
    const int groups = Groups(m_p);
    const QString blank = QStringLiteral(" |");
    QString first = blank + blank.repeated(groups / 2) + QStringLiteral("ลำดับท้อง|") +
                    blank.repeated(std::max(0, groups - groups / 2 - 1));
    if (m_p.HasSummary)
        first += QStringLiteral("รวมหมด|");
    line(first);
    QString second = blank;
    for (int j = 1; j <= groups; ++j) {
        const int from = m_p.ParityGroupFrom[size_t(j)];
        const int to = m_p.ParityGroupTo[size_t(j)];
        if (from == to)
            second += QString::number(from) + QLatin1Char('|');
        else if (to == reporting::ScanRep::MaxGroupValue)
            second += QString::number(from) + QStringLiteral("+ |");
        else
            second += QString::number(from).rightJustified(m_p.CellWidth - 4) +
                      QStringLiteral(" -") + QString::number(to).rightJustified(2) +
                      QLatin1Char('|');
    }
    if (m_p.HasSummary)
        second += QStringLiteral("ทั้งฝูง|");
    line(second);
    line(blank + QStringLiteral("-------|")
                     .rightJustified(m_p.CellWidth)
                     .repeated(std::clamp(m_p.ParityCols, 0, CellCols)));
}

// A group whose from is not below its to shows only from. A group ending at the scan maximum shows
// "from +".
void Writer::parityGroupTitle(int group)
{
    const int from = m_p.ParityGroupFrom[size_t(group)];
    const int to = m_p.ParityGroupTo[size_t(group)];
    QString text = QStringLiteral("ท้องที่: ") + QString::number(from);
    if (from >= to)
        text += QLatin1Char('|');
    else if (to == reporting::ScanRep::MaxGroupValue)
        text += QStringLiteral(" +|");
    else
        text += QStringLiteral(" - ") + QString::number(to) + QLatin1Char('|');
    line(text);
}

// Sections 1 to 3 fill the first page and 4 to 5 the second, and the heading is repeated on each.
// The line end after the heading closes periodHeading's open last line; after the other headings
// it leaves a blank line.
void Writer::twoPages(const std::function<void()> &heading, const std::vector<CellRef> &columns)
{
    const std::vector<LayoutSection> layout = LayoutWithInputs(m_p.ShowDetails);
    heading();
    m_file.WriteLineEnd();
    sections(layout, 1, 3, columns);
    pageEnd();
    heading();
    m_file.WriteLineEnd();
    sections(layout, 4, 5, columns);
    pageEnd();
}

// Period columns are computed once, before the passes, so every pass prints the same values.
void Writer::writeOverall()
{
    ComputePeriodColumns(m_p, m_blocks);
    for (int pass = 0; pass < Passes(m_p); ++pass)
        twoPages([this] { periodHeading(m_p.NCols); }, RowsOfColumn(m_p.NCols, 1));
}

void Writer::writeCompare()
{
    SumCompareRows(m_p, m_blocks);
    for (int pass = 0; pass < Passes(m_p); ++pass)
        twoPages([this] { compareHeading(); }, RowsOfColumn(m_p.CompareCols, 1));
}

// Without parity groups, subsets print like report 1. With parity groups, each group gets its own
// page, listing the subset rows of that group's column j.
void Writer::writeSubset()
{
    SumSubsetColumns(m_p, m_blocks);
    if (!m_p.UseParityGroups) {
        // No input usage is collected by subset: every input row prints ".".
        m_blocks.Input.values.fill(0);
        for (int pass = 0; pass < Passes(m_p); ++pass)
            twoPages([this] { subsetHeading(); }, RowsOfColumn(m_p.SubsetCols, 1));
        return;
    }
    const std::vector<LayoutSection> layout = LayoutByParity(m_p.ShowDetails);
    for (int pass = 0; pass < Passes(m_p); ++pass) {
        for (int j = 1; j <= Groups(m_p); ++j) {
            parityGroupTitle(j);
            subsetHeading();
            m_file.WriteLineEnd();
            sections(layout, 1, 4, RowsOfColumn(m_p.SubsetCols, j));
            pageEnd();
        }
    }
}

// With one period, one page shows the parity groups across row 1. parityHeading closes its own
// lines, so no extra line end follows it. With several periods, each group gets a page whose rows
// are the periods in column j.
void Writer::writeParity()
{
    SumParityColumns(m_p, m_blocks);
    const std::vector<LayoutSection> layout = LayoutByParity(m_p.ShowDetails);
    for (int pass = 0; pass < Passes(m_p); ++pass) {
        if (m_p.NPeriods == 1) {
            parityHeading();
            sections(layout, 1, 4, ColumnsOfRow(1, m_p.ParityCols));
            pageEnd();
            continue;
        }
        for (int j = 1; j <= Groups(m_p); ++j) {
            parityGroupTitle(j);
            periodHeading(m_p.NPeriods);
            m_file.WriteLineEnd();
            sections(layout, 1, 4, RowsOfColumn(m_p.NPeriods, j));
            pageEnd();
        }
    }
}

} // namespace

// Five sections, with inputs last, so twoPages can split them 3 and 2. Details add rows to the
// weaning and herd sections. The inputs section takes the three weaned-per-sow-year indicators,
// then every indicator from feed1weight through otherthing in enum order.
std::vector<LayoutSection> LayoutWithInputs(bool showDetails)
{
    std::vector<sumindex> weaning = {nweaned,   totalweaned, avepigswean, perlitfar,  preweanmort,
                                     aveweanwt, aveagewean,  avespi,      pigspmated, mortstart};
    if (showDetails)
        weaning.insert(weaning.end(), {TotalLitWtGain, nweanfar});
    weaning.push_back(aveLitWtGain);
    std::vector<sumindex> herd = {totalinv, aveparity, aveinv};
    if (showDetails)
        herd.insert(herd.end(), {sowdays, pd, npd, avenpd, diffsowdays});
    else
        herd.push_back(avenpd);
    herd.insert(herd.end(),
                {nentered, reprate, nculled, cullrate, avereparity, ndied, deathrate, boarinv});
    std::vector<sumindex> inputs = {thaiwpsy, usawpsy, euwpsy};
    for (int m = feed1weight; m <= otherthing; ++m)
        inputs.push_back(sumindex(m));
    return {
        {QStringLiteral("การผสม "),
         {allservs, n1stservs, nrepservs, percrepeats, percmult, wean1stserv, pserv7days,
          aveto1serv}},
        {QStringLiteral("การเข้าคลอด"),
         {nfarrowed, avefarparity, totalalive, avetotal, avealive, avedead, percdead, percmum,
          less7live, percless7, avebirwt, farrowrate, avegeslen, fartofar, litpmated}},
        {QStringLiteral("การหย่านม"), weaning},
        {QStringLiteral("โครงสร้างประชากร"), herd},
        {QStringLiteral("ปัจจัยการผลิต/ตัวลูกหย่านม"), inputs},
    };
}

// Four sections without inputs; the parity pages print all of them on one page.
std::vector<LayoutSection> LayoutByParity(bool showDetails)
{
    std::vector<sumindex> herd = {totalinv, aveinv, nculled, ndied};
    if (showDetails)
        herd.insert(herd.end(), {sowdays, pd, npd, avenpd, diffsowdays});
    else
        herd.push_back(avenpd);
    return {
        {QStringLiteral("การผสม"),
         {allservs, nrepservs, percrepeats, percmult, wean1stserv, pserv7days}},
        {QStringLiteral("การเข้าคลอด"),
         {nfarrowed, totalalive, avetotal, avealive, avedead, percdead, percmum, less7live,
          percless7, avebirwt, farrowrate, avegeslen, fartofar}},
        {QStringLiteral("การหย่านม"),
         {nweaned, totalweaned, avepigswean, perlitfar, preweanmort, aveweanwt, aveagewean,
          avespi}},
        {QStringLiteral("โครงสร้างประชากร"), herd},
    };
}

// Values beyond these bounds print as a dot instead of a number. For example, a farrowrate of 104
// or an avespi of 120 is hidden. Members not listed are never hidden.
bool ImplausibleValue(sumindex member, double value)
{
    switch (member) {
    case farrowrate:
        return value > 100;
    case litpmated:
        return value > 3;
    case pigspmated:
    case thaiwpsy:
    case usawpsy:
    case euwpsy:
        return value > 42;
    case avespi:
        return value < 150 || value > 400;
    default:
        return false;
    }
}

// A zero base means the indicator has nothing to average over, so it prints as a dot. Otherwise
// the cell is the target mark, then the value with the indicator's decimals right-justified to
// cellWidth, then the separator.
QString IndicatorCellText(sumindex member, int cellWidth, double base, double value,
                          const CompareTargets &targets)
{
    if (base == 0 || ImplausibleValue(member, value))
        return Dot;
    QString number;
    reporting::RepFormHelpers::FormatFloatDecimals(Indicator(member).decimals, number, value);
    return TargetMark(member, value, targets) + number.rightJustified(cellWidth) + QLatin1Char('|');
}

// The progress panel runs from 0 to 100, and pageEnd moves it. The compare targets are loaded from
// ctx before the first cell is formatted.
void WriteSowPerformanceReport(SowPerfKind kind, const QString &textFile,
                               const SowPerfParams &params, SowPerfBlocks &blocks,
                               const QStringList &feedNames, core::GlobalContext &ctx,
                               core::ProgressWindow *progress)
{
    if (progress)
        progress->StartPanel(QString(), QString(), QString(), QString(), WritingTitle, 100);
    // The window goes away however the writing ends.
    struct CloseProgress {
        // Closes the panel from its destructor, whether writing returns normally or throws.
        core::ProgressWindow *progress;
        ~CloseProgress()
        {
            if (progress)
                progress->ClosePanel();
        }
    } closeProgress{progress};
    LoadCompareTargets(ctx);
    Writer(kind, params, blocks, feedNames, progress).write(textFile);
}

} // namespace sowreports
