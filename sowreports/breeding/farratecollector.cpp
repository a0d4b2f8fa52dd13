/*
 * Collects report 21's figures. Every heat served within the periods' span is classified by
 * sowrules::ClassifyServiceOutcome. It is then counted in its service period as farrowed, ended by
 * an outcome kind, or still pregnant, and it adds to the weekly counts for as long as it was
 * presumed pregnant. FarRateUnit tallies the sows of one unit. CollectFarrowRates merges the units
 * with Add and, unless the walk was cancelled, calls sumTotals. CompleteDays decides which periods
 * are old enough to enter the count part's totals.
 */
#include "sowreports/breeding/farratecollector.h"

#include "farmdata/sowrecords.h"
#include "farmdata/sowrules.h"
#include "sowreports/breeding/heats.h"

#include <cmath>

namespace sowreports {

using farmdata::PackedSow;
using farmdata::SowStatus;

namespace {

// A period is complete for the count total when its farrowings are all due.
constexpr double CompleteDays = 121;

bool isBoarRecord(const PackedSow &sow)
{
    return sow.Status == SowStatus::Boar || sow.Status == SowStatus::CulledBoar;
}

class FarRateUnit : public UnitCollector {
public:
    explicit FarRateUnit(const FarRateParams &params) : m_params(params) {}

    // Boars are dropped, and so is any record whose nonzero last event is before the first period.
    bool Wanted(const PackedSow &header) const override
    {
        if (isBoarRecord(header))
            return false;
        return !(header.Lastevent < m_params.periods.FirstDay() && header.Lastevent != 0);
    }

    void AddRecord(const PackedSow &sow) override
    {
        const double firstDay = m_params.periods.FirstDay();
        const double lastDay = m_params.periods.LastDay();
        bool movedOut = false;
        // Heats are visited up to the last day. Heats before the first day are skipped inside the
        // callback.
        ForEachHeat(sow, lastDay, [&](const HeatVisit &heat) {
            if (heat.date < firstDay || heat.date > lastDay)
                return;
            double end = 0;
            int kind = 0;
            bool earLost = false;
            bool culledKind3 = false;
            farmdata::PackedEvent farrowing{};
            farmdata::sowrules::ClassifyServiceOutcome(sow, heat.index, heat.date, end, kind,
                                                       earLost, culledKind3, farrowing);
            // A heat whose ear number was lost is dropped without trace.
            if (culledKind3 && !earLost)
                movedOut = true;
            else if (!earLost)
                countHeat(heat.date, end, kind, farrowing.EventDate);
        });
        if (movedOut)
            ++m_figures.ExcludedSows;
    }

    const FarRateFigures &figures() const { return m_figures; }

private:
    void countHeat(double d, double end, int kind, double farrowDate)
    {
        // Heats whose date falls in no period 1 to 24 are dropped.
        const int k = m_params.periods.PeriodOf(d);
        if (k < 1 || k > MaxFarRatePeriods)
            return;
        int lastWeek = FarRateWeeks;
        // A farrowed heat, or one with no ending, keeps lastWeek at 16, so it counts in every
        // week.
        if (FarrowedFromService(farrowDate, d)) {
            ++m_figures.FarrowedCount[size_t(k)];
        } else if (end != 0) {
            // Kinds outside 0 to 4 are clamped into that range.
            ++m_figures.OutcomeCounts[size_t(k)][size_t(std::clamp(kind, 0, 4))];
            lastWeek = FarRateWeeks;
            // lastWeek is the first m at which service + 7(m + 1) reaches the end. For example,
            // served on day 100 and ended on day 118, m = 2 (121 >= 118), so the heat counts in
            // weeks 0, 1 and 2. An end more than 16 weeks after service leaves lastWeek at 16.
            for (int m = 0; m < FarRateWeeks; ++m) {
                if (d + 7 * (m + 1) >= end) {
                    lastWeek = m;
                    break;
                }
            }
        } else {
            ++m_figures.PregnantCount[size_t(k)];
        }
        // Week 0 is incremented for every heat in the period, so it holds the heat count.
        for (int w = 0; w <= lastWeek; ++w)
            ++m_figures.WeekCounts[size_t(k)][size_t(w)];
    }

    const FarRateParams &m_params;
    FarRateFigures m_figures;
};

void sumTotals(const FarRateParams &params, FarRateFigures &f)
{
    // CompletePeriods is the highest period k >= 2 whose end plus 121 days is on or before
    // WorkingDate, and 1 otherwise. For example, with n = 6 and only periods 1 to 4 old enough, it
    // is 4.
    const int n = std::clamp(params.periods.n, 1, MaxFarRatePeriods);
    f.CompletePeriods = 1;
    for (int k = n; k >= 2; --k) {
        if (params.periods.end[size_t(k)] + CompleteDays <= params.WorkingDate) {
            f.CompletePeriods = k;
            break;
        }
    }
    // Weekly and farrowed totals cover only periods 1 to CompletePeriods. Period 1 is included
    // even when it is not yet complete.
    for (int k = 1; k <= f.CompletePeriods; ++k) {
        for (int w = 0; w <= FarRateWeeks; ++w)
            f.WeekTotals[size_t(w)] += f.WeekCounts[size_t(k)][size_t(w)];
        f.FarrowedTotal += f.FarrowedCount[size_t(k)];
    }
    // Heats, pregnant-or-farrowed and outcome totals cover all n periods.
    for (int k = 1; k <= n; ++k) {
        f.HeatsTotal += f.WeekCounts[size_t(k)][0];
        f.PregnantOrFarrowedTotal += f.PregnantCount[size_t(k)] + f.FarrowedCount[size_t(k)];
        for (int kind = 0; kind < 5; ++kind)
            f.OutcomeTotals[size_t(kind)] += f.OutcomeCounts[size_t(k)][size_t(kind)];
    }
}

} // namespace

// Only the per-period counts and ExcludedSows are merged. The totals are left for sumTotals, which
// runs once after all units.
void FarRateFigures::Add(const FarRateFigures &other)
{
    for (int k = 0; k <= MaxFarRatePeriods; ++k) {
        for (int w = 0; w <= FarRateWeeks; ++w)
            WeekCounts[size_t(k)][size_t(w)] += other.WeekCounts[size_t(k)][size_t(w)];
        FarrowedCount[size_t(k)] += other.FarrowedCount[size_t(k)];
        PregnantCount[size_t(k)] += other.PregnantCount[size_t(k)];
        for (int kind = 0; kind < 5; ++kind)
            OutcomeCounts[size_t(k)][size_t(kind)] += other.OutcomeCounts[size_t(k)][size_t(kind)];
    }
    ExcludedSows += other.ExcludedSows;
}

FarRateResult CollectFarrowRates(const FarRateParams &params, const core::GlobalContext &ctx,
                                 const ScopeWalkOptions &options)
{
    FarRateResult result;
    result.walk =
        WalkUnits<FarRateUnit>(params, ctx, options, QString(), [&result](FarRateUnit &unit) {
            result.figures.Add(unit.figures());
        });
    if (!result.walk.cancelled)
        sumTotals(params, result.figures);
    return result;
}

} // namespace sowreports
