#pragma once

// The options of the herd status list (report 12) as its form fills them.
namespace sowreports {

struct SowStatParams {
    enum Kind { Sows = 0, Boars = 1, Both = 2 };
    enum SortKey { ByEarNumber = 0, ByPen = 1, ByParity = 2, ByStatus = 3, ByLastEvent = 4 };

    int kind = Sows;
    int sortKey = ByEarNumber;

    bool SowsListed() const { return kind == Sows || kind == Both; }
    bool BoarsListed() const { return kind == Boars || kind == Both; }
};

} // namespace sowreports
