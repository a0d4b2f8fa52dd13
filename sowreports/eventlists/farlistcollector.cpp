/*
 * Collects the farrowed sows list. It walks the unit's sow headers and, for each farrowing in the
 * period, builds a FarListRec from the event's packed fields and tests the chosen value against
 * the condition. It then follows the later events of the same parity to see how nursing ended, and
 * adds the litter into the totals. The totals also track the span of the conceiving services and
 * the span of the first weanings. Only a completed walk is sorted, by farrowing date and then ear
 * number.
 */
#include "sowreports/eventlists/farlistcollector.h"

#include "farmdata/herdrules.h"
#include "farmdata/sowdata.h"
#include "farmdata/sowrules.h"

#include <cmath>

namespace sowreports {

namespace {

using farmdata::PackedEvent;
using farmdata::PackedSow;
using farmdata::SowEventCode;

using farmdata::herdrules::GestationDays;
// Tolerance in days on each side of the gestation target when looking for the conceiving service.
constexpr double GestationSpread = 10;

// Picks the record field that the condition compares. Parity and every other kind, None included,
// fall to the parity.
double conditionValue(int kind, const FarListRec &rec)
{
    switch (kind) {
    case FarListKind::BornAlive:
        return rec.BornAlive;
    case FarListKind::Stillborn:
        return rec.Stillborn;
    case FarListKind::Mummified:
        return rec.Mummified;
    case FarListKind::LitterWeight:
        return rec.LitterWeight;
    case FarListKind::BirthWeight:
        return rec.AvgBirthWeight;
    default:
        return rec.Parity;
    }
}

// Keeps the earliest and the latest of the dates given, as whole days.
void widenByDay(double &first, double &last, double date)
{
    // Flooring drops the fraction of the day. A bound of 0 counts as unset, so the first date
    // fills both bounds; for example, dates 1000.6 and then 998.2 give first 998 and last 1000.
    const double day = std::floor(date);
    if (first == 0 || day < first)
        first = day;
    if (last == 0 || day > last)
        last = day;
}

// The service that conceived the litter born at event `at`: the heats of the parity before
// it (from the last event of an older parity on) are followed until one lies within 10
// days of 114 before the farrowing. Farrowing less 114 days when none does.
double conceivingService(const PackedSow &sow, int at)
{
    const PackedEvent &farrowing = sow.event(at);
    const double f = farrowing.EventDate;
    // Steps back from the event before the farrowing over events whose parity is at least the
    // farrowing's parity less one. It stops on the last event of an older parity, or at 0 or 1
    // when none exists.
    int from = at - 1;
    while (from > 1 && sow.event(from).Parity >= farrowing.Parity - 1)
        --from;
    int first = 0;
    // The max with 1 keeps the scan from event 0 when the farrowing is the first event; the scan
    // starts at the first service before the farrowing.
    for (int k = std::max(from, 1); k < at; ++k) {
        if (sow.event(k).EventNum == SowEventCode::Service) {
            first = k;
            break;
        }
    }
    if (first != 0) {
        double previous = 0;
        int index = first;
        for (;;) {
            double date = 0;
            int found = 0;
            // Each call yields the next service date and its index after `index`; the loop ends
            // when none is found or the found service lies at or after the farrowing.
            farmdata::sowrules::FindNextService(sow, index, previous, date, found);
            if (date == 0 || found >= at)
                break;
            // For example, with a gestation of 114 days, a farrowing on day 1000 accepts a service
            // on day 876 to 896, since 990 ≤ date + 114 ≤ 1010.
            if (f - GestationSpread <= date + GestationDays &&
                date + GestationDays <= f + GestationSpread)
                return date;
            previous = date;
            index = found + 1;
        }
    }
    // Reached when there is no service at all or none fits the window.
    return f - GestationDays;
}

} // namespace

std::unique_ptr<FarListResult> CollectFarList(const FarListParams &params, farmdata::TSowData &data,
                                              const core::GlobalContext &ctx,
                                              core::ProgressWindow *progress)
{
    auto result = std::make_unique<FarListResult>();
    FarListTotals &t = result->totals;
    UnitHerd herd(data);
    if (!herd.Opened())
        return result;
    RangeToRecordType(herd.Head(), false);
    const bool completed =
        WalkHeaders({herd, ctx, progress, CollectingTitle(FarListTitle)}, [&](PackedSow &sow) {
            // A sow that never farrowed, or whose last event precedes the period, can hold no
            // farrowing in it, so she is skipped before her events are packed.
            if (sow.LastParity <= 0 || sow.Lastevent < params.FirstDay)
                return true;
            data.PackEvent(sow);
            const int count = sow.eventCount();
            // If even the first event lies after the period, every event does.
            if (count == 0 || sow.event(1).EventDate > params.LastDay)
                return true;
            for (int at = 1; at <= count; ++at) {
                const PackedEvent &event = sow.event(at);
                if (event.EventNum != SowEventCode::Farrowing || !params.InPeriod(event.EventDate))
                    continue;
                FarListRec rec;
                rec.SowID = sow.SowID;
                rec.FarrowDate = event.EventDate;
                rec.Parity = event.Parity;
                // The farrowing's packed data holds three 16-bit counts at byte offsets 0, 2 and
                // 4, then the litter weight as a double at offset 6.
                rec.BornAlive = event.int16At(0);
                rec.Stillborn = event.int16At(2);
                rec.Mummified = event.int16At(4);
                rec.LitterWeight = float(event.doubleAt(6));
                // For example, a 15.6 kg litter with 12 born alive averages 1.3; with none born
                // alive the average stays 0.
                rec.AvgBirthWeight =
                    rec.BornAlive != 0 ? float(event.doubleAt(6) / rec.BornAlive) : 0.0f;
                // The condition is tested before anything is added, so a farrowing that fails it
                // leaves the totals untouched.
                if (!params.Passes(conditionValue(params.Kind, rec)))
                    continue;
                widenByDay(t.firstService, t.lastService, conceivingService(sow, at));
                // Only events of the same parity right after the farrowing belong to this litter's
                // nursing.
                for (int k = at + 1; k <= count && sow.event(k).Parity == event.Parity; ++k) {
                    const PackedEvent &nursing = sow.event(k);
                    switch (nursing.EventNum) {
                    case SowEventCode::Fostering:
                        t.netFostering += nursing.count();
                        break;
                    case SowEventCode::Weaning:
                        // The first weaning sets the status and widens the weaning span; later
                        // weanings only add to the counts.
                        if (rec.NursingStatus == 0) {
                            rec.NursingStatus = 1;
                            widenByDay(t.firstWeaning, t.lastWeaning, nursing.EventDate);
                        }
                        rec.Weaned += nursing.count();
                        t.pigletsWeaned += nursing.count();
                        break;
                    case SowEventCode::NurseChange:
                        // A nurse change before any weaning marks the nursing as stopped and sets
                        // Weaned to its count; after a weaning it only adds to fostering.
                        if (rec.NursingStatus == 0) {
                            rec.NursingStatus = 2;
                            rec.Weaned = nursing.count();
                        }
                        t.netFostering += nursing.count();
                        break;
                    case SowEventCode::PartWeaning:
                        rec.Weaned += nursing.count();
                        t.pigletsWeaned += nursing.count();
                        break;
                    default:
                        break;
                    }
                }
                t.totalBorn += float(rec.BornAlive + rec.Stillborn + rec.Mummified);
                t.bornAlive += float(rec.BornAlive);
                t.stillborn += float(rec.Stillborn);
                t.mummified += float(rec.Mummified);
                // Only litters with a weight above 0 enter the weight total and its litter count.
                if (rec.LitterWeight > 0) {
                    ++t.littersWithWeight;
                    t.weight += rec.LitterWeight;
                }
                if (rec.NursingStatus == 1)
                    ++t.sowsWeaned;
                // Added after the totals, so a farrowing the full store drops is still counted.
                result->store.Add(rec);
            }
            return true;
        });
    result->cancelled = !completed;
    if (completed)
        result->store.Sort([](const FarListRec &a, const FarListRec &b) {
            if (a.FarrowDate != b.FarrowDate)
                return a.FarrowDate < b.FarrowDate;
            return CompareEarNumbers(a.SowID, b.SowID) < 0;
        });
    return result;
}

} // namespace sowreports
