/*
 * Collects the figures of report 35. Each unit's RemvSowsUnit reads only culled sows whose last
 * event lies in the period and takes the culling as the sow's last event. It counts that culling
 * by parity group and removal kind, and for kinds 0 and 1 also by cause. The walk hands each
 * unit's figures to Add in the units' order. CollectRemovals then fills the total column and the
 * grand totals, while LoadRemovalNames reads the row names from the code book for the writer.
 */
#include "sowreports/breeding/remvsowscollector.h"

#include "core/codebooktable.h"
#include "farmdata/codebook.h"
#include "farmdata/sowrecords.h"

namespace sowreports {

using farmdata::PackedSow;
using farmdata::SowEventCode;
using farmdata::SowStatus;

namespace {

class RemvSowsUnit : public UnitCollector {
public:
    explicit RemvSowsUnit(const ParityGroupParams &params) : m_params(params) {}

    bool Wanted(const PackedSow &header) const override
    {
        // Both ends of the period are inclusive. A sow turned down here arrives without its events
        // and adds nothing.
        return header.Status == SowStatus::CulledSow && header.Lastevent >= m_params.FirstDay &&
               header.Lastevent <= m_params.LastDay;
    }

    void AddRecord(const PackedSow &sow) override
    {
        const int count = sow.eventCount();
        // Events are numbered 1..count, so event(count) is the last one. A sow without events, or
        // whose last event is not a culling, adds nothing.
        if (count == 0 || sow.event(count).EventNum != SowEventCode::Culling)
            return;
        const farmdata::PackedEvent &culling = sow.event(count);
        const size_t g = size_t(m_params.groups.GroupOf(sow.LastParity));
        // An out-of-range kind is clamped to a row, e.g. kind 7 or -1 counts as row 4.
        const int kind = RemovalKindRow(culling.int16At(0));
        ++figures.kinds[g][size_t(kind)];
        // Parities are summed so the writer can divide by the count for an average parity.
        figures.kindParity[size_t(kind)] += sow.LastParity;
        // Causes are kept only for kinds 0 and 1, the two rows of the causes arrays.
        if (kind <= 1) {
            const int cause = RemovalCauseRow(culling.int16At(2));
            ++figures.causes[g][size_t(kind)][size_t(cause)];
            figures.causeParity[size_t(kind)][size_t(cause)] += sow.LastParity;
        }
    }

    RemvSowsFigures figures;

private:
    const ParityGroupParams &m_params;
};

} // namespace

int RemovalKindRow(int kind)
{
    // Example: 3 stays 3, while -1 and 5 both become 4.
    return kind >= 0 && kind < RemovalKinds ? kind : RemovalKinds - 1;
}

int RemovalCauseRow(int cause)
{
    // Row 0 is never filled: causes 0 and 52 both become 51.
    return cause >= 1 && cause <= RemovalCauses ? cause : RemovalCauses;
}

void RemvSowsFigures::Add(const RemvSowsFigures &other)
{
    // Every column up to MaxGroupColumns is summed, used or not. A unit's all and allParity are
    // still zero here, since CollectRemovals sets them afterwards.
    for (size_t g = 0; g < kinds.size(); ++g) {
        for (size_t k = 0; k < kinds[g].size(); ++k)
            kinds[g][k] += other.kinds[g][k];
        for (size_t k = 0; k < 2; ++k)
            for (size_t c = 0; c < causes[g][k].size(); ++c)
                causes[g][k][c] += other.causes[g][k][c];
        all[g] += other.all[g];
    }
    for (size_t k = 0; k < kindParity.size(); ++k)
        kindParity[k] += other.kindParity[k];
    for (size_t k = 0; k < 2; ++k)
        for (size_t c = 0; c < causeParity[k].size(); ++c)
            causeParity[k][c] += other.causeParity[k][c];
    allParity += other.allParity;
}

RemovalNames LoadRemovalNames(const core::GlobalContext &ctx)
{
    RemovalNames names;
    const QString group = farmdata::CodeBookFields::GroupNumber + QStringLiteral(" = ");
    // One lookup loads both code-book groups through the filter "(group = causes) OR (group =
    // kinds)".
    const core::CodeBookLookup book(ctx.programpath, QStringLiteral("(%1%2) OR (%1%3)")
                                                         .arg(group)
                                                         .arg(farmdata::CodeGroup::CullingCauses)
                                                         .arg(farmdata::CodeGroup::CullingKinds));
    const QString absent = QStringLiteral("ไม่ระบุ");
    // A code without a name gets "ไม่ระบุ". causes[0] stays empty because cause rows start at 1.
    for (int k = 0; k < RemovalKinds; ++k)
        names.kinds[size_t(k)] = book.Name(farmdata::CodeGroup::CullingKinds, k, absent);
    for (int c = 1; c <= RemovalCauses; ++c)
        names.causes[size_t(c)] = book.Name(farmdata::CodeGroup::CullingCauses, c, absent);
    return names;
}

RemvSowsResult CollectRemovals(const ParityGroupParams &params, const core::GlobalContext &ctx,
                               const ScopeWalkOptions &options)
{
    RemvSowsResult result;
    result.walk = WalkUnits<RemvSowsUnit>(
        params, ctx, options, SowWalkTitle(QStringLiteral("รายงานสาเหตุการคัดทิ้ง")),
        [&result](RemvSowsUnit &unit) { result.figures.Add(unit.figures); });
    // A cancelled walk returns the partial sums without the total column or the grand totals.
    if (result.walk.cancelled)
        return result;
    RemvSowsFigures &f = result.figures;
    const size_t total = size_t(params.groups.total);
    // Columns 1..total-1 are summed into column total; e.g. with total 4, columns 1 to 3 add into
    // column 4.
    for (size_t g = 1; g < total; ++g) {
        for (size_t k = 0; k < RemovalKinds; ++k)
            f.kinds[total][k] += f.kinds[g][k];
        for (size_t k = 0; k < 2; ++k)
            for (size_t c = 1; c <= RemovalCauses; ++c)
                f.causes[total][k][c] += f.causes[g][k][c];
    }
    // allParity is the sum over every kind, so allParity / all[total] is the average parity of all
    // removals.
    f.allParity = 0;
    for (double sum : f.kindParity)
        f.allParity += sum;
    // all[g] counts the removals of column g over every kind, including the total column.
    for (size_t g = 1; g <= total; ++g) {
        f.all[g] = 0;
        for (int count : f.kinds[g])
            f.all[g] += count;
    }
    return result;
}

} // namespace sowreports
