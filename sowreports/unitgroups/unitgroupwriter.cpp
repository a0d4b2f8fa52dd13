/*
 * Builds and writes the two unit-group reports from a UnitGroupCollection. MakeUCompResult takes
 * each unit's first column, while MakeMUnitResult sums the units' period columns into group
 * columns and ranks each unit by its own whole-run figures; both let ComputeUnitIndicators add the
 * total and the derived rows. WriteUCompReport and WriteMUnitReport then lay the rows out as
 * pipe-separated text lines through writeComparisonPage, passing one running line counter to every
 * line and page call. SetUCompLayout and SetMUnitLayout fill the report ini with the shared header
 * and a column format sized to what the writers put on a line.
 */
#include "sowreports/unitgroups/unitgroupwriter.h"

#include "core/zqdate.h"
#include "reporting/repformhelpers.h"
#include "reporting/reportfile.h"
#include "reporting/reportlayout.h"
#include "reporting/reportoptions.h"
#include "sowreports/kitnames.h"

#include <algorithm>
#include <functional>

namespace sowreports {

namespace R = UnitRow;
using reporting::ReportTextFile;

namespace {

const QString GroupHeaderPrefix = QStringLiteral("กลุ่มยูนิต : ");

// FormatFloatDecimals fills the given string, so the text is built in a local and returned; the
// row's decimals decide the places.
QString valueText(int decimals, double value)
{
    QString text;
    reporting::RepFormHelpers::FormatFloatDecimals(decimals, text, value);
    return text;
}

// Every report line goes through here so the running counter stays in step with the text;
// WriteMUnitReport compares that counter with the page length to decide its page breaks.
void writeLine(ReportTextFile &file, int &counter, const QString &line)
{
    file.Write(line);
    reporting::WriteReportLine(file, counter);
}

using TitleWriter = std::function<void(ReportTextFile &, int &)>;

// The 96 rows over the columns, in two pages: rows 1 to 66, then 67 to 95.
void writeComparisonPage(ReportTextFile &file, int &counter, const std::vector<UnitResult> &columns,
                         const TitleWriter &writeTitles)
{
    // The titles open the first page and are written again after each row that carries a page
    // break. Rows are numbered from 1, so the row table is read at r - 1 while a column is read at
    // r.
    writeTitles(file, counter);
    const auto &rows = UnitIndicatorRows();
    for (int r = 1; r <= UnitRowCount; ++r) {
        const UnitIndicatorRow &row = rows[size_t(r - 1)];
        // A heading gets its caption and one bar only, leaving its value cells empty; rows that
        // are neither headings nor written ('n' rows that only hold counts) give no line at all.
        if (row.heading) {
            writeLine(file, counter, row.caption + QLatin1Char('|'));
        } else if (row.written) {
            QString line = QStringLiteral("    ") + row.caption + QLatin1Char('|');
            for (const UnitResult &column : columns)
                line += valueText(row.decimals, column[r]) + QLatin1Char('|');
            writeLine(file, counter, line);
        }
        // The r < UnitRowCount guard stops a page break on the last row (the final table row
        // carries one) from opening an empty page after the report.
        if (row.pageBreak && r < UnitRowCount) {
            reporting::NewReportPage(file, counter);
            writeTitles(file, counter);
        }
    }
}

// The two title lines of report 51: the column titles and a rule under each.
TitleWriter unitTitles(const QStringList &titles)
{
    // The titles are captured by value, so the writer keeps its own list for each later page
    // break; one "--" cell is ruled per title.
    return [titles](ReportTextFile &file, int &counter) {
        QString names = QStringLiteral("|");
        QString rules = QStringLiteral("|");
        for (const QString &title : titles) {
            names += title + QLatin1Char('|');
            rules += QStringLiteral("--|");
        }
        writeLine(file, counter, names);
        writeLine(file, counter, rules);
    };
}

// The header lines both reports share.
void setGroupLayout(reporting::TRepIniFile &ini, const QString &title,
                    const reporting::ReportPeriods &periods, const QString &groupName,
                    const core::GlobalContext &ctx)
{
    // The header names the farm: the reports work at farm level.
    core::GlobalContext scope = ctx;
    // Only the copy is set to farm level, so the caller's context keeps its own report level.
    scope.ReportLevel = 2;
    // The date line spans the first day of the first period to the last day of the last, joined by
    // " - ", and one further header line carries the group prefix and name.
    SetTextReportLayout(
        ini, title, 0, scope,
        ReportDateLine(periods.FirstDay(), periods.LastDay(), QStringLiteral(" - ")),
        {GroupHeaderPrefix + groupName});
}

void setColumns(reporting::TRepIniFile &ini, int columns, int width)
{
    // The caption column is left-aligned and 32 wide; each value column is right-aligned at
    // `width`. For 13 columns of width 9 the format is "<32" followed by twelve "|>9".
    QString format = QStringLiteral("<32");
    for (int c = 1; c < columns; ++c)
        format += QStringLiteral("|>") + QString::number(width);
    ini.SetColCount(columns);
    ini.SetColFormat(format);
}

} // namespace

// --- Report 51 ---------------------------------------------------------------------------

UCompResult MakeUCompResult(const UnitGroupCollection &collection,
                            const reporting::ReportPeriods &periods)
{
    UCompResult result;
    result.periods = periods;
    for (const CollectedUnit &unit : collection.units) {
        result.titles << unit.UnitName;
        // A unit without columns still gets an empty column, so titles and columns stay in step,
        // one entry per unit.
        result.columns.push_back(unit.columns.empty() ? UnitResult{} : unit.columns.front());
    }
    // With addTotal the total over every unit is appended as the last column; it is moved to
    // `total` and popped, leaving `columns` with the units alone. With no units, that total is the
    // only column and `columns` ends empty.
    ComputeUnitIndicators(result.columns, periods, true);
    result.total = result.columns.back();
    result.columns.pop_back();
    return result;
}

void WriteUCompReport(const QString &textPath, const UCompResult &result)
{
    ReportTextFile file(textPath);
    int counter = 1;
    const int units = int(result.columns.size());
    // Each pass writes up to UnitColumnsPerPage units. With 25 units the passes take 12, 12, then
    // 1 unit plus the total; with 24 the last 12 fill the page and the total gets a page of its
    // own; with none, count is 0 and the total is written alone.
    for (int first = 0;; first += UnitColumnsPerPage) {
        const int count = std::min(UnitColumnsPerPage, units - first);
        std::vector<UnitResult> columns(result.columns.begin() + first,
                                        result.columns.begin() + first + count);
        const QStringList titles = result.titles.mid(first, count);
        if (first + count < units) {
            writeComparisonPage(file, counter, columns, unitTitles(titles));
            reporting::NewReportPage(file, counter);
            continue;
        }
        // The last units: the total beside them, or alone when they fill the page.
        if (count == UnitColumnsPerPage) {
            writeComparisonPage(file, counter, columns, unitTitles(titles));
            reporting::NewReportPage(file, counter);
            writeComparisonPage(file, counter, {result.total}, unitTitles({TotalColumnTitle}));
        } else {
            columns.push_back(result.total);
            writeComparisonPage(file, counter, columns,
                                unitTitles(titles + QStringList{TotalColumnTitle}));
        }
        break;
    }
    reporting::EndReportFile(file);
    file.Close();
}

void SetUCompLayout(reporting::TRepIniFile &ini, const UCompResult &result,
                    const QString &groupName, const core::GlobalContext &ctx)
{
    setGroupLayout(ini, QStringLiteral("เปรียบเทียบกลุ่มยูนิตแม่พันธุ์"), result.periods, groupName, ctx);
    const int units = int(result.columns.size());
    // Up to 11 units fit beside the caption and the total (units + 2 columns, e.g. 5 units give
    // 7); more units give caption plus 12 value columns, the widest page WriteUCompReport writes.
    setColumns(ini, units <= UnitColumnsPerPage - 1 ? units + 2 : UnitColumnsPerPage + 1, 9);
}

// --- Report 52 ---------------------------------------------------------------------------

const std::array<RankingCode, 12> &RankingCodes()
{
    // Entry 0 titles the rank column and entry 1 the name column; entries 2 to 11 follow the order
    // of RankingItem::figures, so criterion t (1 to 10) reads entry t + 1 and criterion 0 reads
    // "Name".
    static const std::array<RankingCode, 12> codes = {{
        {QStringLiteral("Order"), QStringLiteral("ลำดับที่ของยูนิต")},
        {QStringLiteral("Name"), QStringLiteral("ชื่อยูนิต")},
        {QStringLiteral("PSY"), QStringLiteral("จน.ลูกหย่านม/แม่ทับ/ปี")},
        {QStringLiteral("LSY"), QStringLiteral("จน.ครอก/แม่/ปี")},
        {QStringLiteral("BAlive"), QStringLiteral("จน.ลูกมีชีวิต/ครอก")},
        {QStringLiteral("WPL"), QStringLiteral("จน.ลูกหย่านม/ครอก")},
        {QStringLiteral("FRate"), QStringLiteral("อัตราเข้าคลอด")},
        {QStringLiteral("CullRate"), QStringLiteral("อัตราคัดทิ้ง")},
        {QStringLiteral("WFS"), QStringLiteral("ช่วงหย่านม-ผสมครั้งแรก")},
        {QStringLiteral("% MS"), QStringLiteral("เปอร์เซ็นต์ลูกกรอก")},
        {QStringLiteral("% SB"), QStringLiteral("เปอร์เซ็นต์ลูกสุกรตายแรกคลอด")},
        {QStringLiteral("HerdSize"), QStringLiteral("จำนวนแม่พันธุ์เฉลี่ยในฝูง")},
    }};
    return codes;
}

double RankingKey(const RankingItem &item, int criterion)
{
    // Criterion 0 and any out-of-range value give key 0, so the comparison falls to the names.
    if (criterion < 1 || criterion > RankingFigures)
        return 0;
    return item.figures[size_t(criterion - 1)];
}

int CompareRanking(const RankingItem &x, const RankingItem &y, int criterion)
{
    // With criterion 0 only the names decide; with equal keys the names break the tie.
    if (criterion != 0) {
        const double a = RankingKey(x, criterion);
        const double b = RankingKey(y, criterion);
        if (a < b)
            return -1;
        if (a > b)
            return 1;
    }
    // Names in code order: the order of their bytes in the Thai code page as well.
    const int names = QString::compare(x.UnitName, y.UnitName, Qt::CaseSensitive);
    // QString::compare gives any negative or positive number; it is folded to -1, 0 or +1.
    return names < 0 ? -1 : (names > 0 ? 1 : 0);
}

void SortRanking(std::vector<RankingItem> &items, int criterion)
{
    // The stable sort keeps items that compare equal (same key and same name) in collection order.
    std::stable_sort(items.begin(), items.end(),
                     [criterion](const RankingItem &x, const RankingItem &y) {
                         return CompareRanking(x, y, criterion) < 0;
                     });
}

MUnitResult MakeMUnitResult(const UnitGroupCollection &collection,
                            const reporting::ReportPeriods &periods, int periodUnit, int criterion)
{
    MUnitResult result;
    result.periods = periods;
    result.periodUnit = periodUnit;
    // The criterion is held to 0..10, so RankingCodes()[criterion + 1] in WriteMUnitReport stays
    // inside the array.
    result.criterion = std::clamp(criterion, 0, RankingCriteria - 1);
    // One group column per period; a unit with fewer columns than periods adds only those it has.
    result.columns.assign(size_t(periods.n), UnitResult{});
    for (const CollectedUnit &unit : collection.units) {
        for (size_t k = 0; k < result.columns.size() && k < unit.columns.size(); ++k)
            result.columns[k].add(unit.columns[k]);
        // The unit's own copy gets its total computed without disturbing the group sums; its
        // appended last column holds the unit's figures over the whole run.
        std::vector<UnitResult> own = unit.columns;
        ComputeUnitIndicators(own, periods, true);
        const UnitResult &total = own.back();
        RankingItem item;
        item.UnitName = unit.UnitName;
        item.figures = {total[R::WeanedPerSowYear],   total[R::LittersPerSowYear],
                        total[R::BornAlivePerLitter], total[R::WeanedPerLitter],
                        total[R::FarrowingRate],      total[R::CullingRate],
                        total[R::WeanToService],      total[R::MummifiedPercent],
                        total[R::StillbornPercent],   total[R::AverageFemales]};
        result.ranking.push_back(item);
    }
    // After this the group has periods.n period columns plus the total, the layout periodTitles
    // and SetMUnitLayout expect.
    ComputeUnitIndicators(result.columns, periods, true);
    SortRanking(result.ranking, result.criterion);
    return result;
}

namespace {

// The two title lines of report 52: each column's first and last day (monthly periods: the
// month; the first line then names only the total's first month).
TitleWriter periodTitles(const MUnitResult &result)
{
    // The lambda keeps a reference into `result`, so the returned writer may only be used while
    // that result lives, as it is inside WriteMUnitReport.
    const reporting::ReportPeriods &periods = result.periods;
    const bool monthly = result.periodUnit == reporting::ScanRep::PeriodUnit::Months;
    return [&periods, monthly](ReportTextFile &file, int &counter) {
        // Period columns read start and end at k, from 1; the last column is the total, from the
        // first period's first day to the last period's last day.
        const int columns = periods.n + 1;
        const int style = monthly ? 3 : 2;
        QString starts = QStringLiteral("|");
        QString ends = QStringLiteral("|");
        for (int k = 1; k <= columns; ++k) {
            const bool total = k == columns;
            const double start = total ? periods.FirstDay() : periods.start[size_t(k)];
            const double end = total ? periods.LastDay() : periods.end[size_t(k)];
            // With monthly periods only the total names a first day; the period columns leave that
            // cell empty and name their month on the second line.
            if (!monthly)
                starts += ZqDate::ThaiDateText(2, start);
            else if (total)
                starts += ZqDate::ThaiDateText(3, start);
            starts += QLatin1Char('|');
            ends += ZqDate::ThaiDateText(style, end) + QLatin1Char('|');
        }
        writeLine(file, counter, starts);
        writeLine(file, counter, ends);
    };
}

void writeRankingTitles(ReportTextFile &file, int &counter)
{
    // One heading cell and the twelve codes make 13 cells; the rule line rules 13 cells to match.
    QString codes = QStringLiteral("จัดอันดับโดยพิจารณาจาก|");
    for (const RankingCode &code : RankingCodes())
        codes += code.code + QLatin1Char('|');
    writeLine(file, counter, codes);
    writeLine(file, counter, QStringLiteral("--|").repeated(13) + QLatin1Char('|'));
}

} // namespace

void WriteMUnitReport(const QString &textPath, const MUnitResult &result, int pageLength)
{
    ReportTextFile file(textPath);
    int counter = 1;
    // The period comparison comes first, paged by the row table; the ranking starts on a page of
    // its own.
    writeComparisonPage(file, counter, result.columns, periodTitles(result));

    reporting::NewReportPage(file, counter);
    writeRankingTitles(file, counter);
    // Entry 0 of RankingCodes is "Order", so the criterion's entry is one further on.
    const RankingCode &described = RankingCodes()[size_t(result.criterion + 1)];
    const QString criterion =
        described.meaning + QStringLiteral(" (") + described.code + QLatin1Char(')');
    // The criterion's text goes only on the first line under each titles block; the other lines
    // leave that cell empty.
    bool firstAfterTitles = true;
    const int items = int(result.ranking.size());
    for (int i = 0; i < items; ++i) {
        const RankingItem &item = result.ranking[size_t(i)];
        QString line = (firstAfterTitles ? criterion : QString()) + QLatin1Char('|') +
                       QString::number(i + 1) + QLatin1Char('|') + item.UnitName + QLatin1Char('|');
        for (const double figure : item.figures)
            line += valueText(2, figure) + QLatin1Char('|');
        writeLine(file, counter, line);
        firstAfterTitles = false;
        // The break comes only once the counter has passed pageLength, and never after the last
        // item, so the legend may go on under the ranking.
        if (counter > pageLength && i + 1 < items) {
            reporting::NewReportPage(file, counter);
            writeRankingTitles(file, counter);
            firstAfterTitles = true;
        }
    }

    // The legend, going on to a new page whenever the page is full.
    QStringList legend{QStringLiteral("|"), QStringLiteral("ความหมายของตัวย่อภาษาอังกฤษ|"),
                       QStringLiteral("--|")};
    // Three opening lines (blank, heading, rule) and then one line per code; each line checks the
    // counter first, so the legend can go on over a page break.
    for (const RankingCode &code : RankingCodes())
        legend << code.code + QStringLiteral(":  ") + code.meaning + QLatin1Char('|');
    for (const QString &line : legend) {
        if (counter > pageLength)
            reporting::NewReportPage(file, counter);
        writeLine(file, counter, line);
    }
    reporting::EndReportFile(file);
    file.Close();
}

void SetMUnitLayout(reporting::TRepIniFile &ini, const MUnitResult &result,
                    const QString &groupName, const core::GlobalContext &ctx)
{
    setGroupLayout(ini, QStringLiteral("ประสิทธิภาพกลุ่มยูนิตแม่พันธุ์"), result.periods, groupName, ctx);
    // Caption, up to 11 periods and the total fit 13 columns of width 9; a 12th period needs 14
    // columns, narrowed to width 8.
    if (result.periods.n <= 11)
        setColumns(ini, 13, 9);
    else
        setColumns(ini, 14, 8);
}

} // namespace sowreports
