#pragma once

#include "cashreports/cashreportkit.h"
#include "cashreports/hogpriceparams.h"
#include "reporting/reportperiods.h"

#include <array>
#include <vector>

// The pig price report: head counts, weights and values of the ticked pig types bought and
// sold per period, with a total column.
namespace cashreports {

// One pig type's cells: periods 1..n at 0..n-1, the total column at n.
using HogColumns = std::array<HogCell, 13>;

struct HogPriceResult {
    reporting::ReportPeriods periods;
    QList<int> types;
    std::vector<HogColumns> bought; // by place in `types`
    std::vector<HogColumns> sold;
    bool cancelled = false;
};

// Reads "Purchase.DB" and "Sold.DB" of the farm folder (every row, whatever its marks).
// Raises db::DbError when a table cannot be read.
HogPriceResult CollectHogPrice(const QString &farmFolder, const HogPriceParams &params,
                               const reporting::KeepGoing &keepGoing = {});

// The sums of one movement table per type and period, completed with the total column;
// shared with the pig sales report's reading of "Sold.DB".
void SumHogRows(const QString &farmFolder, const QString &file,
                const reporting::ReportPeriods &periods, const QList<int> &types,
                std::vector<HogColumns> &cells);

} // namespace cashreports
