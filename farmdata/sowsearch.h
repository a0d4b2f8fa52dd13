#pragma once

#include "farmdata/sowrecords.h"

#include <cstdint>
#include <initializer_list>

// Searches over the events of one packed animal, used by the sow reports and the entry
// rules. Positions are event numbers 1 to the animal's event count; 0 means none.
namespace farmdata {

// A set of event codes 0 to 31; larger codes are never members.
class EventKinds {
public:
    constexpr EventKinds() = default;
    constexpr EventKinds(std::initializer_list<SowEventCode> codes)
    {
        for (SowEventCode code : codes)
            add(code);
    }
    constexpr void add(SowEventCode code)
    {
        if (static_cast<int>(code) < 32)
            m_bits |= std::uint32_t(1) << static_cast<int>(code);
    }
    constexpr bool contains(SowEventCode code) const
    {
        return static_cast<int>(code) < 32 && (m_bits >> static_cast<int>(code)) & 1u;
    }

private:
    std::uint32_t m_bits = 0;
};

// From event `start`, stepping by `step` (+1 towards the newest, -1 towards the oldest),
// the first event whose code is in `kinds`: its number, with a copy of it in `event`; 0
// and `event` unchanged when there is none. Positions outside the events are never read:
// a start beyond them (or a step of 0) finds nothing past the last or before the first.
int FindEventOfKinds(const PackedSow &sow, int step, int start, EventKinds kinds,
                     PackedEvent &event);

// Going back from event `start` (at most the last event) and stopping at a farrowing, the
// service (code 1 or 23) that conceived a litter born at `date`: of the services 109 to
// 119 days before it, the one nearest to 114 days, the later one on a tie; 0 when none.
int FindConceivingService(const PackedSow &sow, int start, double date);

} // namespace farmdata
