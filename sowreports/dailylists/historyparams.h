#pragma once

#include <QString>

// The options of the sow and boar history card (report 11) as its form fills them.
namespace sowreports {

struct HistoryParams {
    enum Kind { Sows = 0, Boars = 1 };
    enum Method { ByEarNumber = 0, ByLastEventDate = 1, ByStatus = 2 };
    enum StatusItem { InHerd = 0, Culled = 1, All = 2 };

    int kind = Sows;
    int method = ByEarNumber;
    QString earNumber;   // ByEarNumber: the animal, in any letter case
    double fromDate = 0; // ByLastEventDate: animals whose last event is on or after it
    int statusItem = InHerd;
};

} // namespace sowreports
