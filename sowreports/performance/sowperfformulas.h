#pragma once

#include "sowreports/performance/sowperfblocks.h"
#include "sowreports/performance/sowperfparams.h"

// The indicator formulas of the herd performance reports: summary cells combined from the
// collected ones, then every ratio derived from the raw totals of its cell. The derived
// members are written over in place, so each cell is computed exactly once, after all
// combining.
namespace sowreports {

// n / m, and 0 when m is 0.
double DivNZ(double n, double m);
// Days of a window: last - first + 1, at least 1.
double WindowDays(double first, double last);

// Derives every ratio of one cell whose window is `days` long.
void ComputeIndicators(SowPerfCell cell, double days);

// Report 1: every column (row c) over its own window; the summary column is a window of
// its own and is not combined.
void ComputePeriodColumns(const SowPerfParams &params, SowPerfBlocks &blocks);

// Reports 4 to 6: the summary row (with HasSummary) is the sum of the compared rows; then
// every row is derived over period 1. The summary's farrowing rate, litters and piglets
// per mated sow leave out the rows whose own value is implausible.
void SumCompareRows(const SowPerfParams &params, SowPerfBlocks &blocks);

// Report 3: for each period row, the groups' breeding and inventory totals are added into
// the total column (which already holds the parities of no listed group), then the shown
// columns are derived over the row's period.
void SumParityColumns(const SowPerfParams &params, SowPerfBlocks &blocks);

// Report 2: with HasSummary the subset rows' breeding and inventory totals are added into
// the summary row (which already holds the records that matched no value), column by
// column; then every row and column is derived over period 1.
void SumSubsetColumns(const SowPerfParams &params, SowPerfBlocks &blocks);

} // namespace sowreports
