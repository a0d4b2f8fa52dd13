/*
 * Gathers, for the weaned sows list, one record per nursing period of the unit that ended in the
 * period, and adds up the period's weaning totals. CollectWeanList walks the sow headers and skips
 * sows that cannot reach the period. For each remaining sow it rebuilds the per-parity image and
 * hands it to WeanCollector. The collector visits each parity's own litter, then up to three nurse
 * periods, and adds to the shared totals before the condition is tested. Once the walk completes,
 * the store is sorted by end date, then status.
 */
#include "sowreports/eventlists/weanlistcollector.h"

#include "farmdata/sowdata.h"
#include "farmdata/sowimage.h"

#include <algorithm>

namespace sowreports {

namespace {

using farmdata::NursePeriod;
using farmdata::PackedSow;
using farmdata::ParityRecord;
using farmdata::SowImage;

WeanListRec startRecord(const PackedSow &sow, int parity)
{
    WeanListRec rec;
    rec.SowID = sow.SowID;
    rec.Parity = quint8(parity);
    rec.Status = quint8(sow.Status);
    return rec;
}

// Parity, None and any unknown kind all test the parity.
double conditionValue(int kind, const WeanListRec &rec)
{
    switch (kind) {
    case WeanListKind::EndCount:
        return rec.EndCount;
    case WeanListKind::WeanWeight:
        return rec.AvgWeanWeight;
    case WeanListKind::NursingDays:
        return rec.AvgWeanAge;
    default:
        return rec.Parity;
    }
}

// Keeps references to the caller's params and result, so both must outlive it; m_t is the result's
// totals.
class WeanCollector {
public:
    WeanCollector(const WeanListParams &params, WeanListResult &result)
        : m_params(params), m_result(result), m_t(result.totals)
    {
    }

    void Sow(const PackedSow &sow, const SowImage &image)
    {
        const int count = sow.eventCount();
        // The summary holds parities 0 to 30 only.
        const int from = std::clamp<int>(sow.event(1).Parity, 0, SowImage::MaxParity);
        const int to = std::clamp<int>(sow.event(count).Parity, 0, SowImage::MaxParity);
        // A sow whose events span parities 2 to 4 gets three passes, each taking the own litter
        // before the nurse periods.
        for (int p = from; p <= to; ++p) {
            ownLitter(sow, p, image.Parities[p]);
            const ParityRecord &parity = image.Parities[p];
            // At most three nurse periods are read per parity, and a negative count reads none.
            const int periods = std::clamp(parity.NursePeriodCount, 0, 3);
            for (int j = 0; j < periods; ++j)
                nursePeriod(sow, p, parity.NursePeriods[j]);
        }
    }

private:
    // A record whose end date stayed 0 had no end in the period and is dropped. Add fails once the
    // store is full, and the store then reports overflow.
    void store(const WeanListRec &rec)
    {
        if (rec.EndDate != 0 && m_params.Passes(conditionValue(m_params.Kind, rec)))
            m_result.store.Add(rec);
    }

    // When both the weaning and the stop lie in the period, the stop record replaces the weaning
    // one, so at most one record is stored while the totals take both.
    void ownLitter(const PackedSow &sow, int p, const ParityRecord &r)
    {
        WeanListRec rec;
        const bool farrowed = r.FarrowDate != 0;
        if (m_params.InPeriod(r.WeanDate)) {
            rec = startRecord(sow, p);
            rec.EndDate = r.WeanDate;
            rec.EndCount = r.WeanCount + r.PartWeanCount;
            rec.EndKind = 1;
            m_t.littersWeaned += 1;
            m_t.pigletsWeaned += float(rec.EndCount);
            // Weight counts only when the whole-litter weight and count are positive. Part weaning
            // joins the average only when its weight and count are both positive: 60 kg for 10
            // piglets plus 12 kg for 2 gives 72 / 12 = 6.
            if (r.WeanCount > 0 && r.WeanWeight > 0) {
                m_t.pigletsWithWeight += float(rec.EndCount);
                if (r.PartWeanWeight > 0 && r.PartWeanCount > 0) {
                    rec.AvgWeanWeight =
                        float((r.WeanWeight + r.PartWeanWeight) / (r.WeanCount + r.PartWeanCount));
                    m_t.weight += float(r.WeanWeight + r.PartWeanWeight);
                } else {
                    rec.AvgWeanWeight = float(r.WeanWeight / r.WeanCount);
                    m_t.weight += float(r.WeanWeight);
                }
            }
            if (farrowed) {
                rec.StartKind = 1;
                rec.StartDate = r.FarrowDate;
                rec.StartCount = r.BornLiving;
                rec.NetFostered = r.Fostered;
                m_t.sowsFarrowedWeaned += 1;
                m_t.bornAlive += float(rec.StartCount);
                m_t.netFostering += float(rec.NetFostered);
                m_t.pigletsForMortality += float(rec.EndCount);
                const double days = r.WeanDate - r.FarrowDate;
                // Part-weaned piglets bring their own pig-days: 28 days for 8 piglets plus 42
                // pig-days for 2 gives (224 + 42) / 10 = 26.6. Otherwise every piglet takes the
                // farrowing-to-weaning days.
                if (r.PartWeanCount > 0 && r.PartWeanPigDays > 0 &&
                    r.WeanCount + r.PartWeanCount != 0)
                    rec.AvgWeanAge = float((days * r.WeanCount + r.PartWeanPigDays) /
                                           (r.WeanCount + r.PartWeanCount));
                else
                    rec.AvgWeanAge = float(days);
                m_t.ageSum += rec.AvgWeanAge;
            }
        }
        // A nursing stop of a litter never farrowed gives no record and no totals.
        if (m_params.InPeriod(r.NurseEndDate) && farrowed) {
            rec = startRecord(sow, p);
            rec.StartKind = 1;
            rec.StartDate = r.FarrowDate;
            rec.StartCount = r.BornLiving;
            rec.NetFostered = r.Fostered;
            rec.EndCount = r.NurseEndCount;
            rec.EndDate = r.NurseEndDate;
            rec.EndKind = 2;
            m_t.bornAlive += float(r.BornLiving);
            m_t.netFostering += float(r.Fostered - r.NurseEndCount);
        }
        store(rec);
    }

    // For a litter taken in, the order is reversed: a weaning in the period replaces a stop in the
    // period. Only the weaning counts toward litters and piglets weaned.
    void nursePeriod(const PackedSow &sow, int p, const NursePeriod &n)
    {
        WeanListRec rec;
        auto start = [&] {
            rec = startRecord(sow, p);
            rec.StartKind = 2;
            rec.StartDate = n.StartDate;
            rec.StartCount = n.Received;
            rec.NetFostered = n.Fostered;
        };
        if (m_params.InPeriod(n.EndDate)) {
            start();
            rec.EndCount = n.Returned;
            rec.EndDate = n.EndDate;
            rec.EndKind = 2;
            m_t.netFostering += float(n.Received + n.Fostered - n.Returned);
        }
        if (m_params.InPeriod(n.WeanDate)) {
            start();
            rec.EndCount = n.WeanCount + n.PartWeaned;
            rec.EndDate = n.WeanDate;
            rec.EndKind = 1;
            m_t.littersWeaned += 1;
            m_t.pigletsWeaned += float(rec.EndCount);
            m_t.netFostering += float(n.Received + n.Fostered);
            m_t.pigletsForMortality += float(rec.EndCount);
        }
        store(rec);
    }

    const WeanListParams &m_params;
    WeanListResult &m_result;
    WeanListTotals &m_t;
};

} // namespace

std::unique_ptr<WeanListResult> CollectWeanList(const WeanListParams &params,
                                                farmdata::TSowData &data,
                                                const core::GlobalContext &ctx,
                                                core::ProgressWindow *progress)
{
    auto result = std::make_unique<WeanListResult>();
    UnitHerd herd(data);
    // A herd that cannot be opened gives an empty result that is not marked cancelled.
    if (!herd.Opened())
        return result;
    RangeToRecordType(herd.Head(), false);
    auto image = std::make_unique<SowImage>();
    WeanCollector collector(params, *result);
    const bool completed =
        WalkHeaders({herd, ctx, progress, CollectingTitle(WeanListTitle)}, [&](PackedSow &sow) {
            // These sows are skipped before their events are unpacked; returning true keeps the
            // walk going.
            if (sow.LastParity <= 0 || sow.Lastevent < params.FirstDay)
                return true;
            data.PackEvent(sow);
            if (sow.eventCount() == 0 || sow.event(1).EventDate > params.LastDay)
                return true;
            farmdata::SumSowImage(sow, *image);
            collector.Sow(sow, *image);
            return true;
        });
    // A cancelled walk leaves the partial store unsorted.
    result->cancelled = !completed;
    if (completed)
        result->store.Sort([](const WeanListRec &a, const WeanListRec &b) {
            if (a.EndDate != b.EndDate)
                return a.EndDate < b.EndDate;
            return a.Status < b.Status;
        });
    return result;
}

} // namespace sowreports
