/*
 * Builds report 12's data from one unit. UnitHerd opens the unit. Sow records are walked first,
 * with culled sows and boars skipped. Each kept sow has her events packed so her location can be
 * found, the list is capped at MaxStatusSows, and it is then heap-sorted by SowStatusLess. Boar
 * records are then walked and stored whatever their status; filtering them is left to the writer.
 * A cancelled sow walk returns at once. Otherwise the cancelled flag reflects the boar walk.
 */
#include "sowreports/dailylists/sowstatcollector.h"

#include "farmdata/sowdata.h"
#include "farmdata/sowrules.h"

#include <algorithm>

namespace sowreports {

namespace {

using farmdata::PackedSow;
using farmdata::SowStatus;

SowStatusLine makeLine(const PackedSow &sow)
{
    SowStatusLine line;
    line.SowID = sow.SowID;
    // Only the low byte is kept: a last parity of 257 would be stored as 1.
    line.Parity = quint8(sow.LastParity & 0xFF);
    line.Status = quint8(sow.Status);
    line.LastEventDate = sow.Lastevent;
    QString pen;
    QString lock;
    QString house;
    // makeLine is called only after the walk has packed the sow's events, and the location is read
    // from that packed sow.
    farmdata::sowrules::FindCurrentLocation(sow, pen, lock, house);
    line.Pen.setText(pen);
    line.Lock.setText(lock);
    line.House.setText(house);
    return line;
}

} // namespace

bool SowStatusLess(int sortKey, const SowStatusLine &a, const SowStatusLine &b)
{
    int order = 0;
    switch (sortKey) {
    case SowStatParams::ByPen:
        // Sows without a pen after every sow with one.
        if ((a.Pen.size() == 0) != (b.Pen.size() == 0))
            return b.Pen.size() == 0;
        order = CompareShortTexts(a.Pen, b.Pen);
        break;
    case SowStatParams::ByParity:
        // Parity and status are compared as their byte values, so a subtraction cannot overflow.
        order = int(a.Parity) - int(b.Parity);
        break;
    case SowStatParams::ByStatus:
        order = int(a.Status) - int(b.Status);
        // Within one status, the oldest last event comes first. ByLastEvent below does the
        // opposite, putting the newest first.
        if (order == 0 && a.LastEventDate != b.LastEventDate)
            order = a.LastEventDate < b.LastEventDate ? -1 : 1;
        break;
    case SowStatParams::ByLastEvent:
        if (a.LastEventDate != b.LastEventDate)
            order = a.LastEventDate > b.LastEventDate ? -1 : 1;
        break;
    default:
        break;
    }
    if (order != 0)
        return order < 0;
    // Ear number breaks every tie. It is also the whole order for ByEarNumber and for any unknown
    // key, which leave order at 0.
    return CompareEarNumbers(a.SowID, b.SowID) < 0;
}

SowStatResult CollectSowStatus(const SowStatParams &params, farmdata::TSowData &data,
                               const core::GlobalContext &ctx, core::ProgressWindow *progress)
{
    SowStatResult result;
    UnitHerd herd(data);
    // A unit that cannot be opened gives an empty result with neither the overflow nor the
    // cancelled flag set.
    if (!herd.Opened())
        return result;
    if (params.SowsListed()) {
        // The flag picks the record type the walk covers: false for sows here, true for boars
        // below.
        RangeToRecordType(herd.Head(), false);
        const bool completed =
            WalkHeaders({herd, ctx, progress, CollectingTitle(QStringLiteral("สถานภาพแม่พันธุ์"))},
                        [&](PackedSow &sow) {
                            switch (sow.Status) {
                            case SowStatus::CulledSow:
                            case SowStatus::Boar:
                            case SowStatus::CulledBoar:
                                return true;
                            default:
                                break;
                            }
                            // Sows up to 25,000 are kept. The next qualifying sow sets overflow,
                            // and returning false ends the walk there.
                            if (int(result.sows.size()) >= MaxStatusSows) {
                                result.overflow = true;
                                return false;
                            }
                            // Events are read only for sows that passed the status test and the
                            // limit.
                            data.PackEvent(sow);
                            result.sows.push_back(makeLine(sow));
                            return true;
                        });
        if (!completed) {
            result.cancelled = true;
            return result;
        }
        auto less = [key = params.sortKey](const SowStatusLine &a, const SowStatusLine &b) {
            return SowStatusLess(key, a, b);
        };
        // make_heap followed by sort_heap leaves the vector ascending by less. The sort is not
        // stable, so ties rest on the ear-number comparison in SowStatusLess.
        std::make_heap(result.sows.begin(), result.sows.end(), less);
        std::sort_heap(result.sows.begin(), result.sows.end(), less);
    }
    if (params.BoarsListed()) {
        RangeToRecordType(herd.Head(), true);
        const bool completed = WalkHeaders(
            {herd, ctx, progress, CollectingTitle(QStringLiteral("สถานภาพพ่อพันธุ์"))},
            [&](PackedSow &boar) {
                // Boars of every status are stored, so the writer can break a page before a boar
                // it then leaves out.
                result.boars.push_back({boar.SowID.text(), quint8(boar.Status), boar.Lastevent});
                return true;
            });
        result.cancelled = !completed;
    }
    return result;
}

} // namespace sowreports
