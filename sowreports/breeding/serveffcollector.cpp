/*
 * Counts service intervals per parity group for the report on services after weaning. Each unit's
 * ServEffUnit reads the sows and walks each sow's heats up to LastDay with ForEachHeat. For each
 * heat inside the period it classes either the days since the last weaning, for an order-1 heat at
 * parity 1 or more, or the days since the previous heat, for order 2 or more. WalkParityGroups
 * merges the units, and CollectServiceIntervals then sets each column's averages.
 */
#include "sowreports/breeding/serveffcollector.h"

#include "core/numformat.h"
#include "farmdata/sowrecords.h"
#include "core/zqutilnumbers.h"
#include "farmdata/sowrules.h"
#include "sowreports/breeding/heats.h"
#include "sowreports/breeding/paritygroupwalk.h"

namespace sowreports {

using farmdata::PackedSow;
using farmdata::SowEventCode;
using farmdata::SowStatus;

namespace {

// The first class whose upper bound is at least `days`; -1 beyond the last.
template <size_t N> int classOf(const std::array<int, N> &upper, int days)
{
    // The bounds must rise. Example with upper {7, 14, 21}: 5 gives 0, 14 gives 1 and 22 gives -1.
    for (size_t c = 0; c < N; ++c) {
        if (days <= upper[c])
            return int(c);
    }
    return -1;
}

bool isSow(const PackedSow &header)
{
    // The record type must be "S" and the status neither boar nor culled boar.
    return header.Rectype.text() == QLatin1String("S") && header.Status != SowStatus::Boar &&
           header.Status != SowStatus::CulledBoar;
}

class ServEffUnit : public UnitCollector {
public:
    explicit ServEffUnit(const ParityGroupParams &params) : m_params(params) {}

    bool Wanted(const PackedSow &header) const override
    {
        // Sows whose last event is before the period are skipped, but a last event of 0 is still
        // read.
        return isSow(header) && !(header.Lastevent < m_params.FirstDay && header.Lastevent != 0);
    }

    void AddRecord(const PackedSow &sow) override
    {
        ForEachHeat(sow, m_params.LastDay, [&](const HeatVisit &heat) {
            // Heats before FirstDay are still visited, so a later heat can measure from them, but
            // they count nothing themselves.
            if (heat.date < m_params.FirstDay || heat.date > m_params.LastDay)
                return;
            const int parity = sow.event(heat.index).Parity;
            ServEffGroup &group = figures.groups[size_t(m_params.groups.GroupOf(parity))];
            // An order-1 heat at parity 0 counts nothing.
            if (heat.order == 1 && parity >= 1)
                weanToService(sow, heat.index, heat.date, group);
            else if (heat.order >= 2)
                returnInterval(heat.date, heat.previous, group);
        });
    }

    ServEffFigures figures;

private:
    void weanToService(const PackedSow &sow, int s, double date, ServEffGroup &group)
    {
        double weaning = 0;
        // The search runs back from the event before the service and stops at the nearest weaning,
        // or at a nurse change with a nonzero count.
        for (int k = s - 1; k >= 1 && weaning == 0; --k) {
            const farmdata::PackedEvent &event = sow.event(k);
            if (event.EventNum == SowEventCode::Weaning ||
                (event.EventNum == SowEventCode::NurseChange && event.count() > 0))
                weaning = event.EventDate;
        }
        // A service with no weaning before it is not counted.
        if (weaning == 0)
            return;
        // Example: weaning on day 100 and service on day 105.4 give 5 days. Days outside every
        // class are dropped, from the average as well.
        const int days = int(core::Round(date - weaning));
        const int c = classOf(WeanClassUpper, days);
        if (c < 0)
            return;
        ++group.weanClasses[size_t(c)];
        ++group.firstServices;
        group.weanSum += float(days);
        double next = 0;
        int at = 0;
        // returned counts the classed first services that are followed by another service in the
        // same parity.
        farmdata::sowrules::FindNextService(sow, s + 1, date, next, at);
        if (next != 0 && sow.event(at).Parity == sow.event(s).Parity)
            ++group.returned;
    }

    void returnInterval(double date, double previous, ServEffGroup &group)
    {
        const int days = int(core::Round(date - previous));
        const int c = classOf(ReturnClassUpper, days);
        if (c < 0)
            return;
        ++group.returnClasses[size_t(c)];
        ++group.repeatServices;
        group.returnSum += float(days);
    }

    const ParityGroupParams &m_params;
};

} // namespace

void ServEffGroup::Add(const ServEffGroup &other)
{
    for (size_t c = 0; c < weanClasses.size(); ++c)
        weanClasses[c] += other.weanClasses[c];
    firstServices += other.firstServices;
    weanSum += other.weanSum;
    returned += other.returned;
    for (size_t c = 0; c < returnClasses.size(); ++c)
        returnClasses[c] += other.returnClasses[c];
    repeatServices += other.repeatServices;
    returnSum += other.returnSum;
}

ServEffResult CollectServiceIntervals(const ParityGroupParams &params,
                                      const core::GlobalContext &ctx,
                                      const ScopeWalkOptions &options)
{
    ServEffResult result;
    if (!WalkParityGroups<ServEffUnit>(result, params, ctx, options,
                                       QStringLiteral("รายงานวิเคราะห์ผสมหลังหย่านม")))
        return result;
    auto &groups = result.figures.groups;
    const size_t total = size_t(params.groups.total);
    for (size_t g = 1; g <= total; ++g) {
        // Each column 1..total is averaged, e.g. 50 days over 10 first services gives 5.0.
        // SafeDivide is used because a column may have no services.
        groups[g].weanAverage =
            float(ZqUtil::SafeDivide(groups[g].weanSum, groups[g].firstServices));
        groups[g].returnAverage =
            float(ZqUtil::SafeDivide(groups[g].returnSum, groups[g].repeatServices));
    }
    return result;
}

} // namespace sowreports
