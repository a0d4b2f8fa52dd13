#pragma once

#include "farmdata/sowrecords.h"
#include "reporting/reportperiods.h"

#include <QString>

#include <array>
#include <vector>

// The indicator accumulator of the unit-group reports 51 and 52: one column of 96 rows of
// service, farrowing, weaning, herd-structure and sucking-piglet figures per unit or per
// period, what one herd record adds to a column, and the derived rows (ratios and rates)
// computed from the summed ones. No tables, no messages.
namespace sowreports {

constexpr int UnitRowCount = 96;

// The rows the code names; every other row is one of the table below.
namespace UnitRow {
enum : int {
    HeatsServed = 2,
    FirstHeats = 3,
    LaterHeats = 4,
    RepeatPercent = 5,
    MultipleMatings = 6,
    MultipleMatingPercent = 7,
    WeanedFirstServed = 8,
    WeanToServiceDays = 9,
    WeanToService = 10,
    ServedIn7Days = 11,
    ServedIn7DaysPercent = 12,
    GiltsFirstServed = 13,
    EntryToServiceDays = 14,
    EntryToService = 15,
    Farrowings = 17,
    FarrowedParities = 18,
    AverageFarrowedParity = 19,
    BornAlive = 20,
    TotalBorn = 21,
    TotalBornPerLitter = 22,
    BornAlivePerLitter = 23,
    Stillborn = 24,
    StillbornPerLitter = 25,
    StillbornPercent = 26,
    Mummified = 27,
    MummifiedPerLitter = 28,
    MummifiedPercent = 29,
    SmallLitters = 30,
    SmallLitterPercent = 31,
    WeighedBorn = 32,
    BirthWeights = 33,
    BirthWeight = 34,
    HeatsToFarrow = 35,
    FarrowingRate = 36,
    Gestations = 37,
    GestationDays = 38,
    GestationLength = 39,
    FarrowingIntervals = 40,
    FarrowingIntervalDays = 41,
    FarrowingInterval = 42,
    FarrowSowDays = 43,
    FarrowSowInventory = 44,
    LittersPerSowYear = 45,
    Weanings = 47,
    Weaned = 48,
    WeanedPerLitter = 49,
    WeanedPerFarrowing = 50,
    OwnLittersWeaned = 51,
    PigletsStarted = 52,
    PigletsFostered = 53,
    PigletsLeft = 54,
    MortalityStart = 55,
    PreWeaningMortality = 56,
    WeighedWeaned = 57,
    WeaningWeights = 58,
    WeaningWeight = 59,
    LactationDays = 60,
    LactationLength = 61,
    IndexedLitters = 62,
    LitterIndexes = 63,
    LitterIndex = 64,
    WeanSowDays = 65,
    WeanedPerSowYear = 66,
    Females = 68,
    FemalesParity0 = 69, // to FemalesParity0 + 6 for parity 6 and above
    FemaleParities = 76,
    AverageParity = 77,
    FemaleDays = 78,
    AverageFemales = 79,
    GiltsEntered = 80,
    ReplacementRate = 81,
    Culled = 82,
    CullingRate = 83,
    CulledParities = 84,
    AverageCulledParity = 85,
    Died = 86,
    DeathRate = 87,
    Boars = 88,
    SucklingWeek1 = 90, // to SucklingWeek1 + 4: started 0-6, 7-13, 14-20, 21-27, 28-34 days before
    Suckling = 95,
};
} // namespace UnitRow

// One column of the reports: rows 1 to 96.
struct UnitResult {
    std::array<double, UnitRowCount + 1> rows{}; // rows[0] is not used

    double &operator[](int row) { return rows[size_t(row)]; }
    double operator[](int row) const { return rows[size_t(row)]; }
    void add(const UnitResult &other);
};

// The constant row sets of the table.
namespace UnitRowSet {
constexpr unsigned Summed = 1;      // S: the total column sums them
constexpr unsigned LastPeriod = 2;  // L: summed over units, the latest of periods
constexpr unsigned ShortPeriod = 4; // Z: 0 when the column's period has fewer than 28 days
} // namespace UnitRowSet

struct UnitIndicatorRow {
    QString caption; // also the name of a row that is never written
    int decimals = 0;
    bool written = false;
    bool heading = false;   // the caption alone
    bool pageBreak = false; // a new page follows the row
    unsigned sets = 0;
};

// Row r is UnitIndicatorRows()[r - 1].
const std::array<UnitIndicatorRow, UnitRowCount> &UnitIndicatorRows();

constexpr int MaxReportPeriods = 12;

// With a monthly period: the last day of the month that holds the day 27 days before
// `lastDay`.
double MonthEndLastDay(double lastDay);
// Report 51: one period of `count` `unit`s (ScanRep::PeriodUnit) ending on `lastDay`; its
// columns are units.
reporting::ReportPeriods SinglePeriod(double lastDay, int count, int unit);
// Report 52: `periods` (1 to 12) consecutive periods of that length, the latest ending on
// `lastDay`, each earlier one ending the day before the next starts; its columns are periods.
reporting::ReportPeriods ConsecutivePeriods(double lastDay, int periods, int count, int unit);

// The days of the window [a, b] on which an animal present from day p to day q (q no date:
// still present) is present, both ends counted.
double DaysPresent(double a, double b, double p, double q);

// Adds one herd record (its summary `image`, its packed events `sow`) to `column` for the
// window [S, E]. Boars (status 10 and 11) count only as boars. `weightsInPounds` is the herd
// parameters' weight switch of the adjusted litter weight.
void AddSowToUnit(const farmdata::SowImage &image, const farmdata::PackedSow &sow, double S,
                  double E, bool weightsInPounds, UnitResult &column);

// Completes the columns of a run: the sucking piglets' sum row, then with `addTotal` a total
// column after the given ones (units: summed; periods: summed, the L rows the latest
// period's, spanning the whole run), then every derived row of every column with the
// column's days, and the short-period rows of a column under 28 days set to 0.
void ComputeUnitIndicators(std::vector<UnitResult> &columns,
                           const reporting::ReportPeriods &periods, bool addTotal);

} // namespace sowreports
