#pragma once

#include "farmdata/sowrecords.h"
#include "sowreports/dailylists/damaverages.h"
#include "sowreports/dailylists/giltselparams.h"

#include <QString>

#include <vector>

namespace core {
class ProgressWindow;
}
namespace farmdata {
class TSowData;
}

// Report 8's collection: the litters named during the period (a litter-name event less
// than 30 days after its farrowing, the farrowing within the period), each with the boars
// that served its dam and the dam's averages over all her litters. No widgets and no
// message boxes.
namespace sowreports {

// One named litter. Averages of piglet counts are ten times the average, rounded.
struct LitterRow {
    QString LitterName; // at most 12 characters
    QString SireText;   // at most 17 characters
    QString DamID;
    int BirthDate = 0; // the farrowing date, rounded
    int DamParity = 0; // the dam's last parity
    DamAverages Dam;
};

struct GiltSelResult {
    std::vector<LitterRow> rows;
    bool overflow = false;
    bool cancelled = false;
};

// The next named litter from event `from` (1-based): the litter-name event's number, 0 when
// there is none, with its farrowing date in `farrowDate`.
int FindNamedLitter(const farmdata::PackedSow &sow, int from, double firstDay, double lastDay,
                    double &farrowDate);
// The dam's row: her ear number and last parity, and the sums and averages over all her
// litters (farrowing interval, born alive, weaned, the adjusted 21-day litter weight).
LitterRow SumDamPerformance(const farmdata::PackedSow &sow, bool weightsInPounds);
// The boars of the heat that begot the litter named at event `nameEvent`: up to four, at
// most 8 characters each, joined by two blanks into at most 17 characters; empty when
// that heat's service lies more than 10 days from 114 days before the farrowing.
QString LitterSires(const farmdata::PackedSow &sow, int nameEvent, double farrowDate);

// Collects the named litters of the unit of the selection (TSowData::OpenSowReport).
// `progress` may be null; Esc in it stops the walk (cancelled).
GiltSelResult CollectLitters(farmdata::TSowData &data, const GiltSelParams &params,
                             core::ProgressWindow *progress);

// Sorts ascending by the key of `sortKind` (LitterSort), equal keys by litter name.
void SortLitterRows(std::vector<LitterRow> &rows, int sortKind);

} // namespace sowreports
