#pragma once

#include "sowreports/eventlist.h"
#include "sowreports/eventlists/servlistparams.h"

#include <array>

namespace core {
class ProgressWindow;
struct GlobalContext;
} // namespace core
namespace farmdata {
class TSowData;
}

// The collection of the served sows list (report 38): every heat served in the unit within
// the period with its matings and how it turned out, and the service, farrowing and
// weaning indicators of the listed heats classed by the summary variable.
namespace sowreports {

// Outcome codes of a heat.
namespace ServOutcome {
constexpr int ExpectedPregnant = 0;
constexpr int Pregnant = 1;
constexpr int Farrowed = 2;
constexpr int Returned = 3;
constexpr int NotPregnant = 4;
constexpr int Aborted = 5;
constexpr int PseudoPregnant = 6;
constexpr int Culled = 7;
constexpr int MovedOut = 8;
constexpr int EarNumberLost = 9;
constexpr int NotYetKnown = 10;
} // namespace ServOutcome

struct ServListRec {
    EarNumber SowID;
    int WeanDate = 0;     // whole days; 0 when the heat has none
    int DaysToReturn = 0; // for a return to heat
    double ServiceDate = 0;
    quint8 Parity = 0;
    int HeatOrder = 1;
    EarNumber Boars[3]{};
    int Matings = 1;
    quint8 Outcome = 0;
};

// The litter that followed a heat whose outcome is a farrowing (all zero when no farrowing
// was recorded).
struct ServLitterRec {
    bool found = false;
    double FarrowDate = 0;
    int BornAlive = 0;
    int Stillborn = 0;
    int Mummified = 0;
    float AvgBirthWeight = 0;
    quint8 NursingStatus = 0; // 0 not yet weaned, 1 weaned, 2 nursing stopped
    float PartWeanWeight = 0;
    float PartWeanPigDays = 0;
    int PartWeanCount = 0;
    float FirstWeanWeight = 0;
    float FirstWeanPigDays = 0;
    int FirstWeanCount = 0;
    int LaterWeaned = 0;
    int WeaningEvents = 0;
    int NetFostered = 0;
    double FirstWeanDate = 0;
};

// The summary: per column (listed classes 1..n, the total column n + 1) 47 accumulators
// and the first and last dates of services, farrowings and weanings.
constexpr int ServSummaryRows = 47;
constexpr int ServSummaryColumns = reporting::ScanRep::MaxGroups + 2;
struct ServSummaryColumn {
    std::array<float, ServSummaryRows> rows{};
    double firstService = 0, lastService = 0;
    double firstFarrowing = 0, lastFarrowing = 0;
    double firstWeaning = 0, lastWeaning = 0;
};
struct ServSummary {
    std::array<ServSummaryColumn, ServSummaryColumns> columns{}; // index 0 unused
    reporting::ScanRep::GroupIndex classOf{};
    int totalColumn = 1;
    int above30Column = 1;
};

struct ServListResult {
    EventListStore<ServListRec> store; // sorted by service date and ear number
    ServSummary summary;               // finished
    bool cancelled = false;
};

inline const QString ServListTitle = QStringLiteral("แม่พันธุ์ที่ผสม");

std::unique_ptr<ServListResult> CollectServList(const ServListParams &params,
                                                farmdata::TSowData &data,
                                                const core::GlobalContext &ctx,
                                                core::ProgressWindow *progress);

} // namespace sowreports
