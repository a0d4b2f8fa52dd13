/*
 * Replays one product's period onto a running figure and records, in replay order, each row as
 * shown, each count that replaces the figure and each value the stock rule set beyond the rows.
 * Counts are merged into the row stream by date, so a count lands after the movements of its own
 * day.
 */
#include "stock/stockperiod.h"

#include <limits>

namespace stock {

void WalkPeriod(StockPeriod &period, const std::vector<PeriodRow> &rows,
                const std::vector<TCheckInvRec> &counts)
{
    namespace Ev = farmtables::StockCardEvent;
    period.events.clear();
    period.events.reserve(rows.size() + counts.size());
    // The opening's unit prices are recomputed from its totals first, so a draw at the average
    // uses the opening's price.
    TCheckInvRec figure = period.opening;
    StartFigure(figure);
    auto next = counts.begin();
    // A count replaces the figure once the movements of its day are in.
    auto countsBefore = [&](double day) {
        // Strict less-than: a count on day 10 is emitted only when the first row of a later day
        // arrives, after every day-10 row.
        for (; next != counts.end() && next->Date < day; ++next) {
            figure = *next;
            StartFigure(figure);
            StockEvent count;
            count.event = Ev::Count;
            count.date = next->Date;
            count.amount = next->TotalStdUnit;
            count.value = next->TotalValue;
            period.events.push_back(count);
        }
    };
    for (const PeriodRow &row : rows) {
        countsBefore(row.move.day);
        StockEvent shown = row.shown;
        if (shown.moves()) {
            double taken = 0;
            const RuleValue set = PostMovement(figure, row.move, &taken);
            if (shown.event == Ev::Sale)
                shown.valueDrawn = taken;
            period.events.push_back(shown);
            if (set.any()) {
                StockEvent line;
                line.event = Ev::RuleValue;
                line.date = row.move.day;
                line.amount = set.stdUnit;
                line.value = set.value;
                period.events.push_back(line);
            }
        } else {
            period.events.push_back(shown);
        }
    }
    // Infinity flushes every count left after the last row, or all of them when there are no rows.
    countsBefore(std::numeric_limits<double>::infinity());
    period.closing = figure;
}

} // namespace stock
