/*
 * Turns the raw totals collected in each cell of SowPerfBlocks into the report's ratios. Each
 * Sum/Compute entry point first adds the raw members of its source cells into a summary cell with
 * AddRawMembers. It then runs ComputeIndicators over each shown cell, using the day count of that
 * cell's window from ColumnDays. ComputeIndicators overwrites the derived members in place and
 * divides the input members feed1weight .. otherthing by the piglets weaned. Because of that, all
 * combining must finish before it runs, and a second run on the same cell would divide the inputs
 * again.
 */
#include "sowreports/performance/sowperfformulas.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace sowreports {

namespace {

// Adds the raw members of the chosen blocks of each source cell into the target cell.
void AddRawMembers(SowPerfBlocks &blocks, int targetRow, int targetCol,
                   const std::vector<std::pair<int, int>> &sources,
                   std::initializer_list<IndicatorBlock> which)
{
    // Writes through target reach the blocks' cell, the same in-place access ComputeIndicators
    // relies on.
    SowPerfCell target = blocks.cell(targetRow, targetCol);
    for (int m = 0; m < IndicatorCount; ++m) {
        const auto member = sumindex(m);
        // Only Raw members of the listed blocks are added. Ratios are not summed; they are derived
        // again from the summed totals.
        if (Indicator(member).kind != IndicatorKind::Raw ||
            std::find(which.begin(), which.end(), BlockOf(member)) == which.end())
            continue;
        // A source listed twice would be added twice.
        for (const auto &[row, col] : sources)
            target[member] += blocks.cell(row, col)[member];
    }
}

// Rows 1 .. count of one column, or columns 1 .. count of one row.
std::vector<std::pair<int, int>> RowsOf(int count, int col)
{
    std::vector<std::pair<int, int>> cells;
    for (int r = 1; r <= count; ++r)
        cells.emplace_back(r, col);
    return cells;
}

std::vector<std::pair<int, int>> ColumnsOf(int row, int count)
{
    std::vector<std::pair<int, int>> cells;
    for (int c = 1; c <= count; ++c)
        cells.emplace_back(row, c);
    return cells;
}

// Keeps a count from the parameters within 0 .. highest, so cell loops stay inside the blocks. A
// negative count gives 0 and no iterations.
int Clamped(int value, int highest)
{
    return std::clamp(value, 0, highest);
}

// The days of column k's window; a column never built has an empty window of one day.
double ColumnDays(const reporting::ReportPeriods &periods, int k)
{
    // Returning 1 for a missing window keeps every division by the day count finite.
    if (k < 1 || k > periods.ColumnCount())
        return 1;
    return WindowDays(periods.start[size_t(k)], periods.end[size_t(k)]);
}

} // namespace

double DivNZ(double n, double m)
{
    // DivNZ(5, 0) is 0, so a cell with an empty denominator shows 0 instead of infinity or NaN.
    return m != 0 ? n / m : 0;
}

double WindowDays(double first, double last)
{
    // Both days count: first 100 and last 130 give 31. A last day before the first gives 1, never
    // 0, since callers divide by the result.
    return std::max(1.0, last - first + 1);
}

void ComputeIndicators(SowPerfCell c, double d)
{
    // Annualises the window: a 31-day window gives year = 365 / 31, about 11.77, so a count over
    // the window times year is a count per year.
    const double year = 365 / d;
    c[aveto1serv] = DivNZ(c[daysto1serv], c[nentserv]);
    c[percrepeats] = DivNZ(c[nrepservs], c[allservs]) * 100;
    c[percmult] = DivNZ(c[nmultmating], c[allservs]) * 100;
    c[pserv7days] = DivNZ(c[nserv7days], c[nsow1stserv]) * 100;
    c[wean1stserv] = DivNZ(c[totwean1st], c[nsow1stserv]);
    c[avefarparity] = DivNZ(c[sumfarparity], c[nfarrowed]);
    c[avegeslen] = DivNZ(c[totgeslen], c[ngeslen]);
    c[fartofar] = DivNZ(c[totfartofar], c[nfartofar]);
    // farsowdays / d is the average served inventory of the window. For example, 31 farrowings
    // over 3100 farsowdays with d = 31 give 31 / 100 * 11.77, about 3.65.
    c[litpmated] = DivNZ(c[nfarrowed], c[farsowdays] / d) * year;
    c[farsowinv] = c[farsowdays] / d;
    c[farrowrate] = DivNZ(c[nfarrowed], c[nservbefore]) * 100;
    c[avetotal] = DivNZ(c[totalborn], c[nfarrowed]);
    c[avealive] = DivNZ(c[totalalive], c[nfarrowed]);
    c[avedead] = DivNZ(c[totaldead], c[nfarrowed]);
    c[percdead] = DivNZ(c[totaldead], c[totalborn]) * 100;
    c[avemum] = DivNZ(c[totalmum], c[nfarrowed]);
    c[percmum] = DivNZ(c[totalmum], c[totalborn]) * 100;
    c[percless7] = DivNZ(c[less7live], c[nfarrowed]) * 100;
    c[avebirwt] = DivNZ(c[totalbirwt], c[nbirthwt]);
    c[avepigswean] = DivNZ(c[totalweaned], c[nweaned]);
    c[perlitfar] = DivNZ(c[totalweaned], c[nfarrowed]);
    // mortstart must be set before preweanmort reads it on the next line.
    c[mortstart] = c[pigstart] + c[nfoster];
    c[preweanmort] = DivNZ(c[mortstart] - c[nfwean], c[mortstart]) * 100;
    c[pigspmated] = DivNZ(c[totalweaned], c[weansowdays] / d) * year;
    c[aveweanwt] = DivNZ(c[totweanwt], c[nweanwt]);
    c[aveagewean] = DivNZ(c[totalage], c[nweanfar]);
    c[avespi] = DivNZ(c[totalspi], c[nspi]);
    // Reads aveagewean derived above, so the litter gain per weaned litter becomes a gain per day
    // of age.
    c[aveLitWtGain] = DivNZ(DivNZ(c[TotalLitWtGain], c[nweanfar]), c[aveagewean]);
    // aveinv must precede avenpd, reprate, cullrate and deathrate, which all divide by it.
    c[aveinv] = c[sowdays] / d;
    c[avenpd] = DivNZ(c[npd], c[aveinv]) * year;
    // Zero when the record's sow days were split completely into productive and non-productive
    // days.
    c[diffsowdays] = c[sowdays] - c[pd] - c[npd];
    c[aveparity] = DivNZ(c[sumparity], c[totalinv]);
    c[reprate] = DivNZ(c[nentered], c[aveinv]) * 100 * year;
    c[avereparity] = DivNZ(c[sumreparity], c[nculled]);
    c[cullrate] = DivNZ(c[nculled], c[aveinv]) * 100 * year;
    c[deathrate] = DivNZ(c[ndied], c[aveinv]) * 100 * year;
    c[thaiwpsy] = DivNZ(c[totalweaned], c[weansowdays] / d) * year;
    c[usawpsy] = DivNZ(c[totalweaned], c[usainvt] / d) * year;
    c[euwpsy] = DivNZ(c[totalweaned], c[euinvt] / d) * year;
    // Inputs per piglet weaned.
    for (int m = feed1weight; m <= otherthing; ++m)
        c[sumindex(m)] = DivNZ(c[sumindex(m)], c[totalweaned]);
}

void ComputePeriodColumns(const SowPerfParams &params, SowPerfBlocks &blocks)
{
    // Report 1 keeps its columns as rows of column 1. Each is derived over its own window, the
    // summary window included.
    for (int c = 1; c <= Clamped(params.NCols, CellRows); ++c)
        ComputeIndicators(blocks.cell(c, 1), ColumnDays(params.Periods, c));
}

void SumCompareRows(const SowPerfParams &params, SowPerfBlocks &blocks)
{
    // All compared rows share the single period that SetSinglePeriod builds.
    const double d = ColumnDays(params.Periods, 1);
    // Capped at CellRows - 1 so the summary row after the compared rows still fits.
    const int count = Clamped(params.CompareCount, CellRows - 1);
    const int summary = Clamped(params.CompareCols, CellRows);
    // For example, CompareCount 3 with HasSummary gives CompareCols 4, so row 4 is the summary. If
    // the summary index is not past the compared rows, no combining is done.
    const bool withSummary = params.HasSummary && summary > count;
    if (withSummary)
        AddRawMembers(blocks, summary, 1, RowsOf(count, 1),
                      {IndicatorBlock::Breeding, IndicatorBlock::Inventory, IndicatorBlock::Input});
    // Derives rows 1 .. summary, including the summary row when there is one.
    for (int r = 1; r <= summary; ++r)
        ComputeIndicators(blocks.cell(r, 1), d);
    if (!withSummary)
        return;
    // Whole-herd rates without the rows whose own rate cannot be true.
    double farrowed = 0, servedBefore = 0;
    double litters = 0, farrowSowDays = 0;
    double weaned = 0, weanSowDays = 0;
    // These rows already hold their derived rates, so each row's own farrowrate, litpmated and
    // pigspmated are tested. A row above 100 %, 3 or 42 drops out of that rate's sums only.
    for (int r = 1; r <= count; ++r) {
        auto at = [&blocks, r](sumindex member) { return blocks.value(r, 1, member); };
        if (at(farrowrate) <= 100) {
            farrowed += at(nfarrowed);
            servedBefore += at(nservbefore);
        }
        if (at(litpmated) <= 3) {
            litters += at(nfarrowed);
            farrowSowDays += at(farsowdays);
        }
        if (at(pigspmated) <= 42) {
            weaned += at(totalweaned);
            weanSowDays += at(weansowdays);
        }
    }
    SowPerfCell total = blocks.cell(summary, 1);
    // Replaces the summary rates derived from all rows. For example, rows at 80/100 and 150/100
    // farrowed over served give 80 %, not 115 %.
    total[farrowrate] = DivNZ(farrowed, servedBefore) * 100;
    // Same formula as in ComputeIndicators, with year = 365 / d written out.
    total[litpmated] = DivNZ(litters, farrowSowDays / d) * 365 / d;
    total[pigspmated] = DivNZ(weaned, weanSowDays / d) * 365 / d;
}

void SumParityColumns(const SowPerfParams &params, SowPerfBlocks &blocks)
{
    const int periods = Clamped(params.NPeriods, CellRows);
    const int groups = Clamped(params.ParityGroupCount, CellCols - 1);
    // Not clamped here; the test below accepts it only past the groups and within CellCols.
    const int total = params.ParitySummaryCol;
    for (int r = 1; r <= periods; ++r) {
        if (total > groups && total <= CellCols)
            AddRawMembers(blocks, r, total, ColumnsOf(r, groups),
                          {IndicatorBlock::Breeding, IndicatorBlock::Inventory});
        // Each period row is derived over its own window's days.
        const double d = ColumnDays(params.Periods, r);
        // ParityCols includes the total column when HasSummary is set.
        for (int c = 1; c <= Clamped(params.ParityCols, CellCols); ++c)
            ComputeIndicators(blocks.cell(r, c), d);
    }
}

void SumSubsetColumns(const SowPerfParams &params, SowPerfBlocks &blocks)
{
    const double d = ColumnDays(params.Periods, 1);
    const int count = Clamped(params.SubsetCount, CellRows - 1);
    const int rows = Clamped(params.SubsetCols, CellRows);
    // Without parity groups, each subset row is the single cell of column 1.
    const int columns = params.UseParityGroups ? Clamped(params.ParityGroupCount, CellCols - 1) : 1;
    // The summary row gets the subset rows' sums column by column, so each group's summary stays
    // in its own column.
    if (params.HasSummary && rows > count) {
        for (int c = 1; c <= columns; ++c)
            AddRawMembers(blocks, rows, c, RowsOf(count, c),
                          {IndicatorBlock::Breeding, IndicatorBlock::Inventory});
    }
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= columns; ++c)
            ComputeIndicators(blocks.cell(r, c), d);
}

} // namespace sowreports
