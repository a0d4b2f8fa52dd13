#pragma once

#include "farmdata/herdrules.h"
#include "farmdata/sowrecords.h"
#include "farmdata/sowrules.h"

// The heats of a sow as the breeding reports walk them: a service (code 1) more than 10
// days after the previous heat starts a heat; the services within 10 days are its matings.
namespace sowreports {

using farmdata::herdrules::FarrowedFromService;
using farmdata::herdrules::GestationDays;
using farmdata::herdrules::SameHeatDays;

// A heat met by ForEachHeat.
struct HeatVisit {
    int index = 0;       // its first service's event
    double date = 0;     // and that service's date
    double previous = 0; // the previous heat's date, 0 for the first
    int order = 1;       // 1 for the first heat met in its parity, 2 for the next, ...
};

// Every heat of the sow in event order, up to and including the first one served after
// `lastDay`.
template <typename Visit>
void ForEachHeat(const farmdata::PackedSow &sow, double lastDay, Visit visit)
{
    HeatVisit heat;
    int parity = -1;
    int index = 0;
    for (;;) {
        double date = 0;
        farmdata::sowrules::FindNextService(sow, index + 1, heat.previous, date, index);
        if (date == 0)
            return;
        const int serviceParity = sow.event(index).Parity;
        heat.order = serviceParity == parity ? heat.order + 1 : 1;
        parity = serviceParity;
        heat.index = index;
        heat.date = date;
        visit(const_cast<const HeatVisit &>(heat));
        if (date > lastDay)
            return;
        heat.previous = date;
    }
}

} // namespace sowreports
