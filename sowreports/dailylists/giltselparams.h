#pragma once

#include <QString>

// Report 8, the gilt selection aid: the run parameters its option form fills.
namespace sowreports {

// The sort orders of the gilt selection aid, by the item of its sort choice.
namespace LitterSort {
constexpr int LitterName = 0;
constexpr int BirthDate = 1;
constexpr int BornAlive = 2;
constexpr int Weaned = 3;
constexpr int LitterWeight = 4;
} // namespace LitterSort

struct GiltSelParams {
    double FirstDay = 0;
    double LastDay = 0;
    int SortKind = LitterSort::LitterName;
    // The herd parameters' weight switch: weaning weights converted to pounds.
    bool WeightsInPounds = false;
    // At most this many litters; one more sets the overflow note.
    int RowLimit = 5000;
    // The progress window's panels.
    QString SiteName;
    QString FarmName;
    QString UnitName;
};

} // namespace sowreports
