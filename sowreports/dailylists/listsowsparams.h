#pragma once

#include <QString>

// The options of the ear-number list (report 14) as its form fills them.
namespace sowreports {

struct ListSowsParams {
    enum Kind { Sows = 0, Boars = 1, Both = 2 };
    enum StatusItem { InHerd = 0, Culled = 1, All = 2 };

    int kind = Sows;
    int statusItem = InHerd;
    QString statusText = QStringLiteral("หมูในฝูง"); // printed in each list's title
    bool withHeader = false;                       // one line an animal with its header data

    bool SowsListed() const { return kind == Sows || kind == Both; }
    bool BoarsListed() const { return kind == Boars || kind == Both; }
};

} // namespace sowreports
