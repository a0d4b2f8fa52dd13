/*
 * Collects the herd entries list: it opens the unit's herd, walks every header, and keeps the sows
 * and boars whose first event falls in the period and whose breed or source text passes the
 * condition. Each kept animal becomes one EntryRecord in the store. If the herd fails to open, the
 * result is empty and not marked cancelled. A cancelled walk leaves the store unsorted; a
 * completed one is sorted by sex, entry date and ear number.
 */
#include "sowreports/eventlists/entlistcollector.h"

#include "db/table.h"
#include "farmdata/sowdata.h"

namespace sowreports {

std::unique_ptr<EntListResult> CollectEntList(const EntListParams &params, farmdata::TSowData &data,
                                              const core::GlobalContext &ctx,
                                              core::ProgressWindow *progress)
{
    auto result = std::make_unique<EntListResult>();
    UnitHerd herd(data);
    if (!herd.Opened())
        return result;
    // Clears any range left on the header table so the walk covers every record type; the test
    // below then keeps only "S" and "B".
    herd.Head().cancelRange();
    const bool completed = WalkHeaders(
        {herd, ctx, progress, CollectingTitle(EntListTitle)}, [&](farmdata::PackedSow &animal) {
            const QString rectype = animal.Rectype.text();
            if (rectype != QLatin1String("S") && rectype != QLatin1String("B"))
                return true;
            // Events are packed only after the record type test, so other headers cost no event
            // reads.
            data.PackEvent(animal);
            // The first event's date is the entry date. An animal with no events is skipped.
            if (animal.eventCount() == 0 || !params.InPeriod(animal.event(1).EventDate))
                return true;
            EntryRecord rec;
            rec.SowID = animal.SowID;
            rec.EntryDate = animal.event(1).EventDate;
            rec.Sex = rectype == QLatin1String("B") ? 1 : 0;
            const QString source = FirstEventText(animal);
            // The first event's text serves twice: as the stored source and as the compared text
            // for any kind other than Breed.
            rec.Source = MakeEarNumber(source);
            rec.Breed = animal.Breed;
            rec.Status = quint8(animal.Status);
            rec.LastEvent = animal.Lastevent;
            // Only the low 8 bits of the parity fit the quint8 field.
            rec.LastParity = quint8(animal.LastParity & 0xFF);
            const QString compared =
                params.Kind == EntListKind::Breed ? animal.Breed.text() : source;
            if (params.PassesText(compared))
                result->store.Add(rec);
            return true;
        });
    result->cancelled = !completed;
    if (completed)
        result->store.Sort([](const EntryRecord &a, const EntryRecord &b) {
            if (a.Sex != b.Sex)
                return a.Sex < b.Sex;
            if (a.EntryDate != b.EntryDate)
                return a.EntryDate < b.EntryDate;
            return CompareEarNumbers(a.SowID, b.SowID) < 0;
        });
    return result;
}

} // namespace sowreports
