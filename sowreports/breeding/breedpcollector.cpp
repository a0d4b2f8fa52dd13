/*
 * Collects report 31 per unit. BreedPUnit takes each heat of a wanted sow served within the
 * period, classifies its outcome and counts it in its parity group's summary and in the tables by
 * matings and by heat order. Each unit's figures are added into the result; finish then fills the
 * total column and the ratios, unless cancelled.
 */
#include "sowreports/breeding/breedpcollector.h"

#include "farmdata/sowrecords.h"
#include "farmdata/sowrules.h"
#include "sowreports/breeding/heats.h"

#include <cmath>

namespace sowreports {

using farmdata::PackedEvent;
using farmdata::PackedSow;
using farmdata::SowEventCode;
using farmdata::SowStatus;

namespace {

// An outcome counts as known when the heat has an end, or when the farrowing date lies more than
// this many days after the service.
constexpr double KnownAfterDays = 104;

class BreedPUnit : public UnitCollector {
public:
    explicit BreedPUnit(const ParityGroupParams &params) : m_params(params) {}

    bool Wanted(const PackedSow &header) const override
    {
        if (header.Status == SowStatus::Boar || header.Status == SowStatus::CulledBoar)
            return false;
        // Sows whose last event falls before the period can have no heat in it and are skipped; a
        // Lastevent of 0 is kept.
        return !(header.Lastevent < m_params.FirstDay && header.Lastevent != 0);
    }

    void AddRecord(const PackedSow &sow) override
    {
        bool excluded = false;
        ForEachHeat(sow, m_params.LastDay, [&](const HeatVisit &heat) {
            if (heat.date < m_params.FirstDay || heat.date > m_params.LastDay)
                return;
            double end = 0;
            int kind = 0;
            bool earLost = false;
            bool movedOut = false;
            PackedEvent farrowing{};
            farmdata::sowrules::ClassifyServiceOutcome(sow, heat.index, heat.date, end, kind,
                                                       earLost, movedOut, farrowing);
            // A moved-out heat is not counted at all, and the sow joins ExcludedSows once, however
            // many of its heats moved out.
            if (movedOut) {
                excluded = true;
                return;
            }
            // With the ear number lost the end is cleared, so the heat is known only through a
            // farrowing beyond KnownAfterDays.
            if (earLost)
                end = 0;
            countService(sow, heat.index, heat.date, end, kind, farrowing, heat.order);
        });
        if (excluded)
            ++figures.ExcludedSows;
    }

    BreedPFigures figures;

private:
    void countService(const PackedSow &sow, int s, double date, double end, int kind,
                      const PackedEvent &farrowing, int order)
    {
        const int g = m_params.groups.GroupOf(sow.event(s).Parity);
        const double f = farrowing.EventDate;
        BreedPSummary &summary = figures.summary[size_t(g)];
        int matings = 1;
        // Counts this service and each later one until the first event beyond SameHeatDays after
        // it. Two more services in that window give 3, and the rows cap at 3.
        for (int k = s + 1; k <= sow.eventCount(); ++k) {
            if (sow.event(k).EventDate > date + SameHeatDays)
                break;
            if (sow.event(k).EventNum == SowEventCode::Service)
                ++matings;
        }
        BreedPCells &byMatings = figures.byMatings[size_t(std::min(matings, 3))][size_t(g)];
        BreedPCells &byOrder = figures.byHeatOrder[size_t(std::min(order, 3))][size_t(g)];
        ++summary.served;
        byMatings[0] += 1;
        byOrder[0] += 1;
        // Heats of unknown outcome stay only in cell 0, so they never enter the cell 1
        // denominators that finish divides by.
        if (!(f > date + KnownAfterDays || end != 0))
            return;
        ++summary.known;
        byMatings[1] += 1;
        byOrder[1] += 1;
        if (FarrowedFromService(f, date)) {
            ++summary.farrowed;
            const int alive = farrowing.int16At(0);
            // The farrowing event's second and third int16 fields add into one dead count, and
            // cell 9 counts litters of fewer than 7 born alive.
            const int dead = farrowing.int16At(2) + farrowing.int16At(4);
            for (BreedPCells *cells : {&byMatings, &byOrder}) {
                (*cells)[4] += 1;
                (*cells)[6] += alive + dead;
                (*cells)[7] += alive;
                (*cells)[8] += dead;
                if (alive < 7)
                    (*cells)[9] += 1;
            }
            return;
        }
        ++summary.notFarrowed;
        // A heat with no end goes to outcome 0 together with the returns. kind is clamped into
        // 0..4, and only code 0 also reaches cell 2.
        const int code = end == 0 ? 0 : std::clamp(kind, 0, 4);
        ++summary.outcome[size_t(code)];
        if (code == 0) {
            byMatings[2] += 1;
            byOrder[2] += 1;
        }
    }

    const ParityGroupParams &m_params;
};

void addTable(BreedPTable &to, const BreedPTable &from)
{
    // Row 0 is unused, so the merge starts at row 1.
    for (size_t row = 1; row < to.size(); ++row)
        for (size_t g = 0; g < to[row].size(); ++g)
            for (size_t c = 0; c < to[row][g].size(); ++c)
                to[row][g][c] += from[row][g][c];
}

void addSummary(BreedPSummary &to, const BreedPSummary &from)
{
    to.served += from.served;
    to.known += from.known;
    to.farrowed += from.farrowed;
    to.notFarrowed += from.notFarrowed;
    for (size_t c = 0; c < to.outcome.size(); ++c)
        to.outcome[c] += from.outcome[c];
}

void finish(const ValueGroups &groups, BreedPFigures &f)
{
    const size_t total = size_t(groups.total);
    // Groups 1 to total-1 are summed into the total entry first, so its ratios come from those
    // sums rather than from averaging the groups.
    for (size_t g = 1; g < total; ++g) {
        addSummary(f.summary[total], f.summary[g]);
        for (BreedPTable *table : {&f.byMatings, &f.byHeatOrder})
            for (size_t row = 1; row <= 3; ++row)
                for (size_t c = 0; c < 10; ++c)
                    (*table)[row][total][c] += (*table)[row][g][c];
    }
    for (BreedPTable *table : {&f.byMatings, &f.byHeatOrder}) {
        for (size_t row = 1; row <= 3; ++row) {
            for (size_t g = 1; g <= total; ++g) {
                BreedPCells &cells = (*table)[row][g];
                // Percents need known heats and averages need farrowed ones. For example, 10
                // known, 7 farrowed and 70 born give cell 5 = Percent(7, 10) and cell 6 = 10.
                if (cells[1] > 0) {
                    cells[3] = Percent(cells[2], cells[1]);
                    cells[5] = Percent(cells[4], cells[1]);
                }
                if (cells[4] > 0) {
                    for (size_t c : {6u, 7u, 8u})
                        cells[c] /= cells[4];
                }
            }
        }
    }
}

} // namespace

void BreedPFigures::Add(const BreedPFigures &other)
{
    for (size_t g = 0; g < summary.size(); ++g)
        addSummary(summary[g], other.summary[g]);
    addTable(byMatings, other.byMatings);
    addTable(byHeatOrder, other.byHeatOrder);
    ExcludedSows += other.ExcludedSows;
}

BreedPResult CollectBreedingPerformance(const ParityGroupParams &params,
                                        const core::GlobalContext &ctx,
                                        const ScopeWalkOptions &options)
{
    BreedPResult result;
    result.walk = WalkUnits<BreedPUnit>(
        params, ctx, options, SowWalkTitle(QStringLiteral("รายงานประสิทธิภาพการผสม")),
        [&result](BreedPUnit &unit) { result.figures.Add(unit.figures); });
    if (!result.walk.cancelled)
        finish(params.groups, result.figures);
    return result;
}

} // namespace sowreports
