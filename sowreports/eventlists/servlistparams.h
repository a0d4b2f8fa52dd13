#pragma once

#include "reporting/reportoptions.h"
#include "sowreports/eventlist.h"

#include <QStringList>

#include <algorithm>

// The options of the served sows list (report 38): the period, the condition and the
// summary classed by one variable.
namespace sowreports {

// The condition kinds, in the order of the form's list.
namespace ServListKind {
constexpr int HeatOrder = 0;
constexpr int Outcome = 1; // the outcome code against the index of the chosen name
constexpr int Boar = 2;    // any mating's boar, compared upper-cased and trimmed
constexpr int Parity = 3;
constexpr int WeanToService = 4;
constexpr int None = 5;
} // namespace ServListKind

// The summary variables, in the order of the form's list.
namespace ServSummaryBy {
constexpr int HeatOrder = 0;
constexpr int Matings = 1;
constexpr int Parity = 2;
constexpr int Weekday = 3;
constexpr int WeanToService = 4;
constexpr int None = 5;
} // namespace ServSummaryBy

struct ServListParams {
    EventListParams list; // Text holds the boar of kind Boar
    double workingDate = 0;
    int summaryBy = ServSummaryBy::None;
    // The classes of the summary (1..classCount), as parsed from the class list.
    int classCount = 0;
    reporting::ScanRep::GroupBounds lower{};
    reporting::ScanRep::GroupBounds upper{};

    bool SummaryWanted() const { return summaryBy != ServSummaryBy::None; }
    // The total column is left out only when one class covers every value.
    bool TotalShown() const
    {
        return !(classCount == 1 && lower[1] == 0 && upper[1] == reporting::ScanRep::MaxGroupValue);
    }
    // Listed classes plus the total column when shown.
    int ShownColumns() const { return classCount + (TotalShown() ? 1 : 0); }
    // 9 characters a column after a caption of 23, at least 116.
    int LineChars() const { return std::max(9 * (SummaryWanted() ? ShownColumns() : 0) + 23, 116); }
};

// The outcome names, by code 0 to 10 (the items of the outcome list and the result column).
QStringList ServOutcomeNames();
// The summary variables' names, by ServSummaryBy.
QStringList ServSummaryNames();

} // namespace sowreports
