/*
 * Gathers history cards. For one animal named by ear number it looks up that header directly.
 * Otherwise it walks every header of the chosen record kind, filtered by last-event date or by
 * culled status, with progress shown. Each animal has its events packed and is handed to the
 * callback as a card. A boar's card also gets his services from the unit's event table, found
 * through the boar index and turned into sow ear numbers through the header table. That pair of
 * tables is opened on the first boar and reused for the rest of the run.
 */
#include "sowreports/dailylists/historycollector.h"

#include "core/global.h"
#include "core/messages.h"
#include "core/zqutil.h"
#include "db/table.h"
#include "farmdata/sowdata.h"
#include "farmdata/unittables.h"
#include "farmdata/sowrules.h"
#include "sowreports/eventlist.h"

#include <algorithm>

namespace sowreports {

namespace {

using farmdata::PackedSow;
using farmdata::SowEventCode;
using farmdata::SowStatus;

bool culled(SowStatus status)
{
    return status == SowStatus::CulledSow || status == SowStatus::CulledBoar;
}

// ByLastEventDate ignores the status item. Any other method filters by status, and All or any
// other value accepts every animal. ByEarNumber never reaches this filter.
bool selected(const HistoryParams &params, const PackedSow &animal)
{
    if (params.method == HistoryParams::ByLastEventDate)
        return animal.Lastevent >= params.fromDate;
    switch (params.statusItem) {
    case HistoryParams::InHerd:
        return !culled(animal.Status);
    case HistoryParams::Culled:
        return culled(animal.Status);
    default:
        return true;
    }
}

// The services of boars in the unit's event table, with the ear numbers of the sows served.
class BoarServices {
public:
    explicit BoarServices(const core::GlobalContext &ctx)
    {
        // Both tables are made read-only before their paths and indexes are set.
        for (db::Table *table : {&m_events, &m_heads})
            table->setReadOnly(true);
        farmdata::SetUnitTable(m_events, ctx.zqFarmFilePath, ctx.UnitName,
                               farmdata::SowEventSuffix);
        m_events.setIndexName(farmdata::SowIndexes::EventBoar);
        farmdata::SetUnitTable(m_heads, ctx.zqFarmFilePath, ctx.UnitName,
                               farmdata::SowHeaderSuffix);
        m_heads.setIndexName(farmdata::SowIndexes::SowRef);
        // Collect checks isOpen on both tables, so if either fails to open the boar cards come out
        // without services.
        ZqUtil::OpenTableSafe(m_events);
        ZqUtil::OpenTableSafe(m_heads);
    }

    // The boar's services (code 1) dated within his stay, in the order of the sorted list.
    void Collect(const PackedSow &boar, HistoryCard &card, const core::GlobalContext &ctx,
                 core::ProgressWindow *progress, bool showProgress)
    {
        if (!m_events.isOpen() || !m_heads.isOpen())
            return;
        const int count = boar.eventCount();
        // A boar without events of his own has no stay to cut his services to.
        double from = 0;
        double to = 0;
        if (count > 0) {
            from = boar.event(1).EventDate;
            const SowEventCode last = boar.event(count).EventNum;
            // Only a last event of culling or ear-number loss sets an end date; otherwise `to`
            // stays 0, which the loop reads as no end. A boar entered on day 100 and culled on day
            // 400 keeps services dated 100 to 400.
            if (last == SowEventCode::Culling || last == SowEventCode::EarNumberLost)
                to = boar.event(count).EventDate;
        }
        const QString earNumber = boar.SowID.text();
        m_events.cancelRange();
        // The range on (service code, boar ear number) in the EventBoar index selects only this
        // boar's service records.
        m_events.setRange({int(SowEventCode::Service), earNumber},
                          {int(SowEventCode::Service), earNumber});
        db::Field refNo = m_events.fieldByName(farmdata::SowEventFields::RefNo);
        db::Field date = m_events.fieldByName(farmdata::SowEventFields::EventDate);
        if (showProgress && progress)
            progress->StartPanel(ctx.SiteName, ctx.FarmName, ctx.UnitName, QString(),
                                 CollectingTitle(HistoryTitle), m_events.recordCount());
        int position = 0;
        // The isEmpty test stops the loop at once when the range holds no record.
        for (m_events.first(); !m_events.eof() && !m_events.isEmpty(); m_events.next()) {
            const QString sowId = sowOf(refNo.asInteger());
            if (showProgress && progress)
                progress->UpdatePanel(ctx.SiteName, ctx.FarmName, ctx.UnitName, sowId, ++position);
            // Cancel is checked even when no panel is shown. Breaking keeps the services gathered
            // so far, and they are still sorted below.
            if (progress && progress->Cancelled())
                break;
            const double served = date.asDateTime();
            if (served < from || (to != 0 && served > to))
                continue;
            // Once MaxBoarServices entries are held, later records only set the flag, so the kept
            // services are the first ones the range yields, not the earliest by date.
            if (int(card.services.size()) < MaxBoarServices)
                card.services.push_back({served, sowId});
            else
                card.servicesOverflow = true;
        }
        if (showProgress && progress)
            progress->ClosePanel();
        // Heap sort by date; services of one day keep no particular order.
        auto earlier = [](const BoarService &a, const BoarService &b) { return a.date < b.date; };
        std::make_heap(card.services.begin(), card.services.end(), earlier);
        std::sort_heap(card.services.begin(), card.services.end(), earlier);
    }

private:
    QString sowOf(int sowRef)
    {
        // A service whose sow header is missing gets an empty ear number instead of being dropped.
        if (!m_heads.findKey({sowRef}))
            return QString();
        return m_heads.fieldByName(farmdata::SowHeaderFields::SowID).asString();
    }

    db::Table m_events;
    db::Table m_heads;
};

} // namespace

ReportRun CollectHistoryCards(const HistoryParams &params, farmdata::TSowData &data,
                              const core::GlobalContext &ctx, core::ProgressWindow *progress,
                              const std::function<void(const HistoryCard &)> &card)
{
    UnitHerd herd(data);
    if (!herd.Opened())
        return ReportRun::NotFound;
    const bool boars = params.kind == HistoryParams::Boars;
    std::unique_ptr<BoarServices> services;
    // The card holds a pointer to the caller's PackedSow rather than a copy, and each card is
    // handed on before the next animal is taken.
    auto hand = [&](PackedSow &animal) {
        data.PackEvent(animal);
        HistoryCard one;
        one.animal = &animal;
        // Whether a card is a boar's comes from the header's record type "B", not from
        // params.kind.
        one.boar = animal.Rectype.text() == QLatin1String("B");
        if (one.boar) {
            if (!services)
                services = std::make_unique<BoarServices>(ctx);
            services->Collect(animal, one, ctx, progress,
                              params.method == HistoryParams::ByEarNumber);
        }
        card(one);
    };

    if (params.method == HistoryParams::ByEarNumber) {
        auto animal = std::make_unique<PackedSow>();
        // Passes 1 when boars are asked for and 0 otherwise; an ear number not found as that kind
        // returns NotFound before any card is made.
        if (!farmdata::sowrules::LocatePackSowHeader(data, params.earNumber, boars ? 1 : 0,
                                                     *animal))
            return ReportRun::NotFound;
        hand(*animal);
        return ReportRun::Written;
    }

    // Restricts the header walk to the chosen record kind before WalkHeaders starts.
    RangeToRecordType(herd.Head(), boars);
    const bool completed =
        WalkHeaders({herd, ctx, progress, CollectingTitle(HistoryTitle)}, [&](PackedSow &animal) {
            if (selected(params, animal))
                hand(animal);
            // The visitor always returns true, so completed is false only when the walk itself was
            // stopped.
            return true;
        });
    return completed ? ReportRun::Written : ReportRun::Cancelled;
}

} // namespace sowreports
