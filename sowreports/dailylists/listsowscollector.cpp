/*
 * Walks the unit's records once per requested kind, sows first, and keeps the animals whose status
 * passes the filter. Only for the header layout does it unpack each animal's events to fill its
 * header fields. Each kind's record count is read before the walk, so the writer can set the
 * listed number against all records. A cancelled walk keeps its partial list and stops before the
 * next kind.
 */
#include "sowreports/dailylists/listsowscollector.h"

#include "db/table.h"
#include "farmdata/sowdata.h"
#include "sowreports/eventlist.h"

namespace sowreports {

namespace {

using farmdata::PackedSow;
using farmdata::SowStatus;

// Both culled statuses count as culled; All, and any item outside the enum, lets every animal
// through.
bool passes(int item, SowStatus status)
{
    const bool culled = status == SowStatus::CulledSow || status == SowStatus::CulledBoar;
    switch (item) {
    case ListSowsParams::InHerd:
        return !culled;
    case ListSowsParams::Culled:
        return culled;
    default:
        return true;
    }
}

} // namespace

ListSowsResult CollectListSows(const ListSowsParams &params, farmdata::TSowData &data,
                               const core::GlobalContext &ctx, core::ProgressWindow *progress)
{
    ListSowsResult result;
    UnitHerd herd(data);
    // An unopened herd gives no lists at all and no cancel flag.
    if (!herd.Opened())
        return result;
    for (const bool boars : {false, true}) {
        if (boars ? !params.BoarsListed() : !params.SowsListed())
            continue;
        AnimalList list;
        list.boars = boars;
        // The header range is narrowed to the kind before counting, so records counts that kind
        // only.
        RangeToRecordType(herd.Head(), boars);
        list.records = herd.Head().recordCount();
        const bool completed = WalkHeaders({herd, ctx, progress, CollectingTitle(ListSowsTitle)},
                                           [&](PackedSow &animal) {
                                               if (!passes(params.statusItem, animal.Status))
                                                   return true;
                                               ListedAnimal one;
                                               one.SowID = animal.SowID.text();
                                               if (params.withHeader) {
                                                   // Events are packed only here because only the
                                                   // header layout reads the last event and the first
                                                   // event's text.
                                                   data.PackEvent(animal);
                                                   one.LastEvent = animal.Lastevent;
                                                   one.BirthDate = animal.BirthDate;
                                                   one.Sire = animal.Sire.text();
                                                   one.Dam = animal.Dam.text();
                                                   one.Breed = animal.Breed.text();
                                                   one.Origin = FirstEventText(animal);
                                                   one.AltID = animal.AltID.text();
                                               }
                                               list.animals.push_back(one);
                                               return true;
                                           });
        result.lists.push_back(std::move(list));
        if (!completed) {
            result.cancelled = true;
            break;
        }
    }
    return result;
}

} // namespace sowreports
