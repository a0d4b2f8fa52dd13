/*
 * Collects report 34's cohort for each parity group. A starting event is either a parity-0 first
 * event (entry or service) or a farrowing that falls in the period. Each start is followed through
 * the sow's later events to the next farrowing or culling, and the stage it had reached is
 * recorded. WalkParityGroups drives one CullSowUnit per unit, and each unit fills CullSowFigures.
 * CollectCullingCohort then derives each group's stage-0 totals and endedRemoval from the
 * per-stage counts. Starts that run into a lost ear number are left out of every count.
 */
#include "sowreports/breeding/cullsowcollector.h"

#include "farmdata/sowrecords.h"
#include "sowreports/breeding/paritygroupwalk.h"

namespace sowreports {

using farmdata::PackedEvent;
using farmdata::PackedSow;
using farmdata::SowEventCode;
using farmdata::SowStatus;

namespace {

class CullSowUnit : public UnitCollector {
public:
    explicit CullSowUnit(const ParityGroupParams &params) : m_params(params) {}

    bool Wanted(const PackedSow &header) const override
    {
        // Records with a zero last event are kept. Only records whose last event falls before the
        // period are dropped.
        return header.Rectype.text() == QLatin1String("S") && header.Status != SowStatus::Boar &&
               header.Status != SowStatus::CulledBoar &&
               !(header.Lastevent < m_params.FirstDay && header.Lastevent != 0);
    }

    void AddRecord(const PackedSow &sow) override
    {
        // Events are indexed from 1 to count. A record with no events adds nothing.
        const int count = sow.eventCount();
        if (count == 0)
            return;
        const PackedEvent &first = sow.event(1);
        // A gilt's start counts only when its very first event is at parity 0 and lies in the
        // period. If that event is a service, it starts at stage 4 rather than 1.
        if (first.Parity == 0 &&
            (first.EventNum == SowEventCode::Entry || first.EventNum == SowEventCode::Service) &&
            inPeriod(first.EventDate))
            follow(sow, 1);
        // Every farrowing in the period starts its own follow, so one sow can count several times
        // in one group or across groups.
        for (int k = 1; k <= count; ++k) {
            if (sow.event(k).EventNum == SowEventCode::Farrowing &&
                inPeriod(sow.event(k).EventDate))
                follow(sow, k);
        }
    }

    CullSowFigures figures;

private:
    bool inPeriod(double date) const
    {
        return date >= m_params.FirstDay && date <= m_params.LastDay;
    }

    void follow(const PackedSow &sow, int start)
    {
        const PackedEvent &from = sow.event(start);
        // The group comes from the parity of the starting event, not from any later parity.
        CullSowGroup &group = figures.groups[size_t(m_params.groups.GroupOf(from.Parity))];
        // The stage starts from the kind of starting event: entry gives 1, service gives 4, and
        // farrowing gives 2. Later services and weanings move it on.
        int stage = from.EventNum == SowEventCode::Entry     ? 1
                    : from.EventNum == SowEventCode::Service ? 4
                                                             : 2;
        const PackedEvent *ending = nullptr;
        // The scan stops at the first farrowing or culling after the start. For example, entry,
        // service, then culling ends at stage 4.
        for (int k = start + 1; k <= sow.eventCount() && !ending; ++k) {
            const PackedEvent &event = sow.event(k);
            switch (event.EventNum) {
            case SowEventCode::Service:
                stage = 4;
                break;
            case SowEventCode::Weaning:
                stage = 3;
                break;
            case SowEventCode::Farrowing:
            case SowEventCode::Culling:
                ending = &event;
                break;
            case SowEventCode::EarNumberLost:
                // The return comes before members is incremented, so such a start leaves no trace
                // in any field.
                return; // not counted at all
            default:
                break;
            }
        }
        ++group.members;
        if (!ending) {
            // A start with no ending yet is counted as open at the stage it reached.
            ++group.open[size_t(stage)];
            return;
        }
        ++group.complete;
        if (ending->EventNum == SowEventCode::Farrowing)
            ++group.endedFarrowing;
        else
            ++group.removals[size_t(CullClassOfKind(ending->int16At(0)))][size_t(stage)];
    }

    const ParityGroupParams &m_params;
};

} // namespace

int CullClassOfKind(int kind)
{
    // Kinds 0 and 1 keep their class, and every other kind, negative ones included, falls into
    // class 2.
    return kind == 0 ? 0 : (kind == 1 ? 1 : 2);
}

void CullSowGroup::Add(const CullSowGroup &other)
{
    // Every field is summed, including the stage-0 totals. Those totals are overwritten afterwards
    // by CollectCullingCohort.
    members += other.members;
    complete += other.complete;
    endedFarrowing += other.endedFarrowing;
    endedRemoval += other.endedRemoval;
    for (size_t c = 0; c < removals.size(); ++c)
        for (size_t s = 0; s < removals[c].size(); ++s)
            removals[c][s] += other.removals[c][s];
    for (size_t s = 0; s < open.size(); ++s)
        open[s] += other.open[s];
}

CullSowResult CollectCullingCohort(const ParityGroupParams &params, const core::GlobalContext &ctx,
                                   const ScopeWalkOptions &options)
{
    CullSowResult result;
    // When the walk reports failure, the figures are returned without their derived totals.
    if (!WalkParityGroups<CullSowUnit>(result, params, ctx, options,
                                       QStringLiteral("รายงานวิเคราะห์การคัดทิ้ง")))
        return result;
    auto &groups = result.figures.groups;
    const size_t total = size_t(params.groups.total);
    // Groups run from 1 to total, so the extra column after the listed groups also gets its
    // totals.
    for (size_t g = 1; g <= total; ++g) {
        CullSowGroup &group = groups[g];
        group.endedRemoval = 0;
        for (auto &stages : group.removals) {
            stages[0] = 0;
            // Each class total sums stages 1 to 4. For example, stages {2,0,1,3} give stages[0] =
            // 6, and endedRemoval is the sum of the three class totals.
            for (int s = 1; s <= CullStages; ++s)
                stages[0] += stages[size_t(s)];
            group.endedRemoval += stages[0];
        }
        group.open[0] = 0;
        for (int s = 1; s <= CullStages; ++s)
            group.open[0] += group.open[size_t(s)];
    }
    return result;
}

} // namespace sowreports
