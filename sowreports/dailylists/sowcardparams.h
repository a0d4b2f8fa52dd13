#pragma once

#include <QString>

// The options of the sow summary card (report 13) as its form fills them.
namespace sowreports {

struct SowCardParams {
    enum Form { LastFive = 0, AllParities = 1, WithEntryForm = 2 };
    enum Method { ByStatus = 0, ByEarNumber = 1 };
    // Items of the status list: in the herd, weaned, served, culled, nursing, all.
    enum StatusItem { InHerd = 0, Weaned = 1, Served = 2, Culled = 3, Nursing = 4, All = 5 };

    int form = LastFive;
    int method = ByEarNumber;
    QString earNumber; // ByEarNumber: the sow, in any letter case
    int statusItem = Weaned;
    double fromDate = 0; // ByStatus: sows whose last event is on or after it
};

} // namespace sowreports
