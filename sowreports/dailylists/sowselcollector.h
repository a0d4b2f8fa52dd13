#pragma once

#include "farmdata/sowrecords.h"
#include "sowreports/dailylists/damaverages.h"

#include <QString>

#include <vector>

namespace core {
class ProgressWindow;
}
namespace farmdata {
class TSowData;
}

// Report 9's collection, the sow selection aid: the sows of a unit (all, pregnant and near
// farrowing, nursing or weaned), each with the boars of her last service, her last litter
// and her averages over all litters. No widgets and no message boxes. (Its names say
// "SowSel": "SowPerf" is the herd performance engine of reports 1 to 6.)
namespace sowreports {

inline const QString SowSelTitle = QStringLiteral("ช่วยคัดเลือกพ่อแม่พันธุ์");

// Which sows, by the item of the status choice.
namespace SowSelFilter {
constexpr int All = 0;
constexpr int Pregnant = 1; // served more than 84 days ago: due within 30 days or overdue
constexpr int Nursing = 2;
constexpr int Weaned = 3;
} // namespace SowSelFilter

// The sort orders, by the item of the sort choice.
namespace SowSelSort {
constexpr int ExpectedFarrowing = 0;
constexpr int Parity = 1;
constexpr int WeaningWeight = 2;
constexpr int BornAlive = 3;
constexpr int Weaned = 4;
constexpr int FarrowingDate = 5;
constexpr int LitterWeight = 6;
constexpr int BornAliveAverage = 7;
constexpr int WeanedAverage = 8;
constexpr int EarNumber = 9;
} // namespace SowSelSort

struct SowSelParams {
    int StatusFilter = SowSelFilter::All;
    QString StatusText; // the chosen item's text, for the report's first line
    int SortKind = SowSelSort::EarNumber;
    double WorkingDate = 0;
    bool WeightsInPounds = false;
    int RowLimit = 5000;
    QString SiteName;
    QString FarmName;
    QString UnitName;
};

struct SowSelRow {
    QString SowID;
    QString SireText; // at most 23 characters
    int LastFarrowing = 0;
    int Parity = 0;
    int LastBornAlive = 0;
    int LastFostered = 0;
    int LastWeaned = 0;
    int LastWeaningWeight = 0;
    DamAverages Dam;
    int ExpectedFarrowing = 0; // pregnant sows only
};

struct SowSelResult {
    std::vector<SowSelRow> rows;
    bool overflow = false;
    bool cancelled = false;
};

// Whether the header qualifies under the filter.
bool SelectSowForPerf(const farmdata::PackedSow &sow, const SowSelParams &params);
// The row of a sow whose events are packed.
SowSelRow SummarizeSowPerf(const farmdata::PackedSow &sow, const SowSelParams &params);
// Walks the statuses 2 to 8 of the unit (after nothing: it opens the unit itself).
SowSelResult CollectSowSel(farmdata::TSowData &data, const SowSelParams &params,
                           core::ProgressWindow *progress);
// Ascending by the key of `sortKind`, equal keys by ear number.
void SortSowSelRows(std::vector<SowSelRow> &rows, int sortKind);

} // namespace sowreports
