// Periods, units and production sections with their upstream sections and overhead shares.
#include "cost/unitcostproc.h"

#include "reporting/reportoptions.h"
#include "stock/costdata.h"

#include <algorithm>

namespace cost::UcostProc {

namespace {

using Lags = StageLags;

int lagOf(const Lags &lags, int Lags::*member)
{
    // A null member means no lag, and a lag of 1 makes each window start exactly on its period
    // start.
    return member ? lags.*member : 1;
}

// Units by type: classes, lag and upstream sections.
struct UnitKind {
    std::array<int, 11> classes;
    int Lags::*lag;
    std::vector<int> upstream;
    int Lags::*upstreamOffset;
};

const UnitKind *unitKind(int unitType)
{
    // The table is indexed by unit type minus 51. A main class of -1 makes ClassInList false for
    // every class, and a null lag or offset falls back to 1 or 0.
    static const UnitKind kinds[] = {
        /* 51 */ {{-1}, nullptr, {}, nullptr},
        /* 52 */ {{621, 617, 619}, &Lags::SowCycleDays, {5, 6}, &Lags::SowCycleDays},
        /* 53 */ {{616, 619}, nullptr, {}, nullptr},
        /* 54 */ {{621, 616}, &Lags::SowCycleDays, {5, 6}, &Lags::SowCycleDays},
        /* 55 */
        {{622, 616, 625, 624, 621}, &Lags::NurseryEndDays, {5, 6}, &Lags::SowCycleDays},
        /* 56 */ {{622, 625, 624, 617, 619}, &Lags::NurseryDays, {2}, &Lags::NurseryDays},
        /* 57 */ {{623, 625, 624, 617, 619}, &Lags::FinisherDays, {3}, &Lags::FinisherDays},
        /* 58 */ {{617, 625, 624}, &Lags::GiltRearingDays, {}, nullptr},
        /* 59 */ {{623}, nullptr, {4}, nullptr},
        /* 60 */ {{-1}, nullptr, {}, nullptr},
    };
    if (unitType < 51 || unitType > 60)
        return nullptr;
    return &kinds[unitType - 51];
}

// Sections 2 to 6: classes, lag, upstream sections and the unit types of their share.
struct SectionKind {
    std::array<int, 11> classes;
    int Lags::*lag;
    std::vector<int> upstream;
    std::vector<int> shareTypes;
};

const SectionKind *sectionKind(int stageType)
{
    // The table is indexed by stage type minus 2. shareTypes lists the unit types whose allocation
    // weight counts toward the section's own share.
    static const SectionKind kinds[] = {
        /* 2 */ {{621, 619, 617}, &Lags::SowCycleDays, {5, 6}, {52, 54, 55}},
        /* 3 */ {{622, 625, 624, 617, 619}, &Lags::NurseryDays, {2}, {56}},
        /* 4 */ {{623, 625, 624, 617, 619}, &Lags::FinisherDays, {3}, {57}},
        /* 5 */ {{616, 619}, nullptr, {}, {53}},
        /* 6 */ {{617, 625, 624}, &Lags::GiltRearingDays, {}, {58}},
    };
    if (stageType < 2 || stageType > 6)
        return nullptr;
    return &kinds[stageType - 2];
}

// Each upstream section: n day periods as long as this one's, ending `offset` days before
// this record's last day.
void buildUpstream(UcostState &def, const CostFarm &farm, const std::vector<int> &sections,
                   int offset, const StageRecord &record, int n, int length, int unit)
{
    // Upstream periods end offset days earlier. For example, a last day of 1000 with offset 140
    // builds upstream periods ending on day 860. Each upstream build may in turn build its own
    // upstream sections.
    const double end = record.Periods.EndDate[size_t(n)] - offset;
    for (int section : sections) {
        StageBlock &block = def.SectionBlock(section);
        // The period length is converted to days and passed with unit Days, so upstream periods
        // are always fixed day counts.
        BuildSection(def, farm, section, block.Record, n, PeriodDays(unit, length), Days, end);
    }
}

} // namespace

int PeriodDays(int unit, int length)
{
    // A month counts as 30 days. Days, and any unknown unit, take length as it is.
    switch (unit) {
    case Months:
        return length * 30;
    case Years:
        return length * 365;
    case Weeks:
        return length * 7;
    default:
        return length;
    }
}

void SetStagePeriods(PeriodRecord &p, int n, int lag, int length, int unit, double lastDay)
{
    // n is clamped to 1..MaxPeriods, so the arrays are never indexed past their size.
    n = std::clamp(n, 1, MaxPeriods);
    p.EndDate[size_t(n)] = lastDay;
    // Periods are built backwards from lastDay; each earlier period ends the day before the next
    // one starts.
    for (int k = n; k >= 1; --k) {
        // Each period gets fresh copies of length and unit, unlike SetReportPeriods, which hands
        // the caller's own variables through.
        int len = length, u = unit;
        reporting::ScanRep::PeriodStartDate(len, u, p.StartDate[size_t(k)], p.EndDate[size_t(k)]);
        if (k > 1)
            p.EndDate[size_t(k - 1)] = p.StartDate[size_t(k)] - 1;
    }
    // The window opens lag - 1 days before the period start. For example, a start of 1000 with a
    // lag of 140 gives a window start of 861.
    for (int k = 1; k <= n; ++k)
        p.WindowStart[size_t(k)] = p.StartDate[size_t(k)] - lag + 1;
}

void SetTotalColumn(PeriodRecord &p, int columnCount)
{
    const auto c = size_t(columnCount);
    // The total column spans from the first window start to the last period end; c - 1 is the last
    // period column.
    p.WindowStart[c] = p.WindowStart[1];
    p.StartDate[c] = p.StartDate[1];
    p.EndDate[c] = p.EndDate[c - 1];
}

void SetReportPeriods(UnitCostParams &params, PeriodRecord &p, int n, double lastDay)
{
    SetReportPeriods(params.PeriodLength, params.PeriodUnit, p, n, lastDay);
}

void SetReportPeriods(int &length, int &unit, PeriodRecord &p, int n, double lastDay)
{
    // Report periods have no lag: each window starts on its period start.
    n = std::clamp(n, 1, MaxPeriods);
    p.EndDate[size_t(n)] = lastDay;
    for (int k = n; k >= 1; --k) {
        reporting::ScanRep::PeriodStartDate(length, unit, p.StartDate[size_t(k)],
                                            p.EndDate[size_t(k)]);
        if (k > 1)
            p.EndDate[size_t(k - 1)] = p.StartDate[size_t(k)] - 1;
    }
    for (int k = 1; k <= n; ++k)
        p.WindowStart[size_t(k)] = p.StartDate[size_t(k)];
}

std::vector<int> PeriodsContaining(double date, const PeriodRecord &p, int n)
{
    std::vector<int> columns;
    // When windows overlap, a date can fall into several columns, and all of them are returned.
    for (int k = 1; k <= n; ++k)
        if (p.WindowStart[size_t(k)] <= date && date <= p.EndDate[size_t(k)])
            columns.push_back(k);
    return columns;
}

void SetServiceUnits(UcostState &def, const CostFarm &farm)
{
    def.OfficeUnitNumber = -1;
    def.FeedHouseUnitNumber = -1;
    for (const CostUnit &u : farm.units) {
        // The first unit of type 51 becomes the office and the first of type 60 the feed house.
        // Each stays -1 when no unit of that type exists.
        if (u.UnitType == 51 && def.OfficeUnitNumber < 0)
            def.OfficeUnitNumber = u.UnitNumber;
        if (u.UnitType == 60 && def.FeedHouseUnitNumber < 0)
            def.FeedHouseUnitNumber = u.UnitNumber;
    }
}

double AllocationWeight(const CostUnit &unit, const PeriodRecord &p, int k)
{
    const double start = p.WindowStart[size_t(k)], end = p.EndDate[size_t(k)];
    // A unit with Status 1, or deleted on or after the window end, gets its full weight. A unit
    // deleted inside the window gets a prorated weight: over a window of 0 to 100, a deletion on
    // day 25 gives 25%.
    if (unit.Status == 1 || unit.DateDelete >= end)
        return unit.OperExpAlloc;
    if (unit.DateDelete > start) {
        const double span = end - start;
        return span > 0 ? unit.OperExpAlloc * (unit.DateDelete - start) / span : 0;
    }
    return 0;
}

bool SectionOwnsUnitType(int stageType, int unitType)
{
    const SectionKind *kind = sectionKind(stageType);
    return kind && std::find(kind->shareTypes.begin(), kind->shareTypes.end(), unitType) !=
                       kind->shareTypes.end();
}

void ComputeAllocationShares(StageRecord &r, const CostFarm &farm, int n)
{
    for (int k = 1; k <= n; ++k) {
        double all = 0, own = 0;
        bool found = false;
        for (const CostUnit &u : farm.units) {
            const double w = AllocationWeight(u, r.Periods, k);
            all += w;
            // Active 1 marks a section record, which owns units by type; a unit record owns only
            // its own number. The share stays zero when nothing is owned or no unit has any
            // weight.
            if (r.Active == 1 ? SectionOwnsUnitType(r.StageType, u.UnitType)
                              : u.UnitNumber == r.UnitNumber) {
                own += w;
                found = true;
            }
        }
        r.Share[size_t(k)] = all > 0 && found ? own / all : 0;
    }
}

void BuildSection(UcostState &def, const CostFarm &farm, int stageType, StageRecord &r, int n,
                  int length, int unit, double lastDay)
{
    // The record is reset first, so an unknown stage type leaves an empty record behind.
    r = StageRecord{};
    const SectionKind *kind = sectionKind(stageType);
    if (!kind)
        return;
    r.Active = 1;
    r.StageType = stageType;
    r.UnitNumber = -1;
    r.UnitType = -1;
    r.Classes = kind->classes;
    // Expense statements use a lag of 1 and build no upstream sections.
    const int lag = def.ExpenseMode ? 1 : lagOf(def.Lags, kind->lag);
    SetStagePeriods(r.Periods, n, lag, length, unit, lastDay);
    if (!def.ExpenseMode && !kind->upstream.empty())
        buildUpstream(def, farm, kind->upstream, lag, r, n, length, unit);
    SetTotalColumn(r.Periods, n + 1);
    ComputeAllocationShares(r, farm, n);
}

void BuildUnit(UcostState &def, const CostFarm &farm, int unitNumber, StageRecord &r, int n,
               bool upstream, int length, int unit, double lastDay)
{
    r = StageRecord{};
    const CostUnit *u = farm.unit(unitNumber);
    if (!u)
        return;
    r.UnitNumber = u->UnitNumber;
    r.UnitType = u->UnitType;
    const UnitKind *kind = unitKind(u->UnitType);
    if (kind)
        r.Classes = kind->classes;
    // A unit type with no table entry gets no classes and a lag of 1.
    const int lag = def.ExpenseMode || !kind ? 1 : lagOf(def.Lags, kind->lag);
    SetStagePeriods(r.Periods, n, lag, length, unit, lastDay);
    // Upstream sections are built only when asked for, and end upstreamOffset days before this
    // unit's last day.
    if (upstream && !def.ExpenseMode && kind && !kind->upstream.empty())
        buildUpstream(def, farm, kind->upstream,
                      kind->upstreamOffset ? def.Lags.*kind->upstreamOffset : 0, r, n, length,
                      unit);
    SetTotalColumn(r.Periods, n + 1);
    ComputeAllocationShares(r, farm, n);
}

bool ClassInList(int prodClass, const StageRecord &r)
{
    if (r.Classes[0] <= 0)
        return false;
    // Only the classes after the main one are searched, stopping at the first non-positive entry,
    // so the main class itself never matches here.
    for (size_t i = 1; i < r.Classes.size() && r.Classes[i] > 0; ++i)
        if (r.Classes[i] == prodClass)
            return true;
    return false;
}

} // namespace cost::UcostProc
