/*
 * Collects the culled-stock list. It walks the herd headers on the status index between the
 * culled-sow and culled-boar statuses, keeps animals culled within the period whose condition
 * value passes, and sorts the kept records. makeRecord reads the cull type and reason from the
 * animal's last event and derives the stage point, and the days since that stage, from an earlier
 * event. A cancelled walk returns its partial records unsorted, with cancelled set.
 */
#include "sowreports/eventlists/remvlistcollector.h"

#include "core/numformat.h"
#include "db/table.h"
#include "farmdata/sowdata.h"
#include "farmdata/sowsearch.h"

namespace sowreports {

namespace {

using farmdata::PackedEvent;
using farmdata::PackedSow;
using farmdata::SowEventCode;
using farmdata::SowStatus;

RemvListRec makeRecord(const PackedSow &animal)
{
    RemvListRec rec;
    rec.SowID = animal.SowID;
    // Rectype "B" is stored as Sex 1, and any other Rectype as 0.
    rec.Sex = animal.Rectype.text() == QLatin1String("B") ? 1 : 0;
    rec.CullDate = animal.Lastevent;
    rec.Parity = animal.LastParity;
    const int count = animal.eventCount();
    // With no events, the record keeps only the header fields.
    if (count == 0)
        return rec;
    const PackedEvent &last = animal.event(count);
    // Type and reason are the low bytes of the last event's 16-bit fields at offsets 0 and 2.
    rec.CullType = last.int16At(0) & 0xFF;
    rec.CullReason = last.int16At(2) & 0xFF;
    // For culled-boar status no stage is looked for, so Days counts from the first event.
    rec.PointLooked = animal.Status != SowStatus::CulledBoar;
    if (rec.PointLooked) {
        PackedEvent stage{};
        const int at = farmdata::FindEventOfKinds(animal, -1, count,
                                                  {SowEventCode::Entry, SowEventCode::Service,
                                                   SowEventCode::Farrowing, SowEventCode::Weaning},
                                                  stage);
        // A found stage sets Point: entry 1, weaning 2, service 3, farrowing 4, the order of
        // RemvPointNames. Days is the rounded gap: for example, dates 130 and 110 give 20.
        if (at != 0) {
            switch (stage.EventNum) {
            case SowEventCode::Entry:
                rec.Point = 1;
                break;
            case SowEventCode::Weaning:
                rec.Point = 2;
                break;
            case SowEventCode::Service:
                rec.Point = 3;
                break;
            default:
                rec.Point = 4;
                break;
            }
            rec.Days = int(core::Round(rec.CullDate - stage.EventDate));
            return rec;
        }
    }
    // When no stage is found, Days counts from the first event.
    rec.Days = int(core::Round(rec.CullDate - animal.event(1).EventDate));
    return rec;
}

double conditionValue(int kind, const RemvListRec &rec)
{
    switch (kind) {
    case RemvListKind::Point:
        return rec.Point;
    case RemvListKind::Type:
        return rec.CullType;
    case RemvListKind::Reason:
        return rec.CullReason;
    default:
        // Parity covers every other kind, the no-condition kind included.
        return rec.Parity;
    }
}

} // namespace

QStringList RemvPointNames()
{
    return {QStringLiteral("เข้าฝูง-ผสม"), QStringLiteral("หย่านม-ผสม"), QStringLiteral("ผสม-คลอด"),
            QStringLiteral("คลอด-หย่านม")};
}

std::unique_ptr<RemvListResult> CollectRemvList(const RemvListParams &params,
                                                farmdata::TSowData &data,
                                                const core::GlobalContext &ctx,
                                                core::ProgressWindow *progress)
{
    auto result = std::make_unique<RemvListResult>();
    UnitHerd herd(data);
    // A herd that cannot be opened gives an empty result.
    if (!herd.Opened())
        return result;
    db::Table &head = herd.Head();
    // Any earlier range is dropped before switching to the status index and its culled range.
    head.cancelRange();
    head.setIndexName(farmdata::SowIndexes::Status);
    head.setRange({int(SowStatus::CulledSow)}, {int(SowStatus::CulledBoar)});
    const bool completed =
        WalkHeaders({herd, ctx, progress, CollectingTitle(RemvListTitle)}, [&](PackedSow &animal) {
            // Status 10, a boar in service, lies inside the range.
            if (animal.Status != SowStatus::CulledSow && animal.Status != SowStatus::CulledBoar)
                return true;
            if (!params.InPeriod(animal.Lastevent))
                return true;
            // Events are packed only for animals in the period, and this must happen before
            // makeRecord, which reads them.
            data.PackEvent(animal);
            const RemvListRec rec = makeRecord(animal);
            if (params.Passes(conditionValue(params.Kind, rec)))
                result->store.Add(rec);
            return true;
        });
    result->cancelled = !completed;
    if (completed)
        result->store.Sort([](const RemvListRec &a, const RemvListRec &b) {
            if (a.Sex != b.Sex)
                return a.Sex > b.Sex;
            if (a.CullDate != b.CullDate)
                return a.CullDate < b.CullDate;
            return CompareEarNumbers(a.SowID, b.SowID) < 0;
        });
    return result;
}

} // namespace sowreports
