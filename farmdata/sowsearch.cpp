/*
 * Two scans over a packed sow's events that read only positions 1 to eventCount(): a stepped
 * search for a set of codes, and a search back for the service behind a litter.
 */
#include "farmdata/sowsearch.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace farmdata {

int FindEventOfKinds(const PackedSow &sow, int step, int start, EventKinds kinds,
                     PackedEvent &event)
{
    const int count = sow.eventCount();
    if (step == 0)
        return 0;
    // 64-bit so that a far-off start or a large step cannot wrap around.
    std::int64_t i = start;
    // A start outside the events is moved to the step grid's first position inside them: start -3
    // with step 2 moves 2 steps to i = 1; count 10, start 14, step -3 gives i = 8.
    if (step > 0 && i < 1)
        i += (1 - i + step - 1) / step * std::int64_t(step);
    else if (step < 0 && i > count)
        i -= (i - count + (-std::int64_t(step)) - 1) / -std::int64_t(step) * -std::int64_t(step);
    for (; i >= 1 && i <= count; i += step) {
        const PackedEvent &candidate = sow.event(static_cast<int>(i));
        if (kinds.contains(candidate.EventNum)) {
            event = candidate;
            return static_cast<int>(i);
        }
    }
    return 0;
}

int FindConceivingService(const PackedSow &sow, int start, double date)
{
    int found = 0;
    double best = std::numeric_limits<std::int32_t>::max();
    for (int i = std::min(start, sow.eventCount()); i >= 1; --i) {
        const PackedEvent &event = sow.event(i);
        if (event.EventNum == SowEventCode::Farrowing)
            break;
        if (event.EventNum != SowEventCode::Service && event.EventNum != SowEventCode::OtherService)
            continue;
        const double days = date - event.EventDate;
        if (days < 109 || days > 119)
            continue;
        const double distance = std::fabs(days - 114);
        // The first service in the window is always taken; after it the walk ends at the first
        // service no nearer than the best, so a tie keeps the later event.
        if (distance >= best)
            break;
        found = i;
        best = distance;
    }
    return found;
}

} // namespace farmdata
