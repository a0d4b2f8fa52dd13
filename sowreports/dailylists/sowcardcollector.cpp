/*
 * Builds the sow summary card, parity by parity, and hands it to a callback. CollectSowCards picks
 * the sows: either the one sow with the asked ear number, or every header in the walk whose status
 * matches the form's item and whose last event is on or after fromDate. For each sow it packs the
 * events and calls BuildSowCard. BuildSowCard resets a single reused SowCard, replays the events
 * in stored order through addEvent, which carries nursingParity from one event to the next, and
 * then calls averageParities to sum the filled parities.
 */
#include "sowreports/dailylists/sowcardcollector.h"

#include "farmdata/herdrules.h"
#include "core/numformat.h"
#include "farmdata/sowdata.h"
#include "farmdata/sowrules.h"
#include "sowreports/eventlist.h"
#include "sowreports/performance/sowperfrecord.h"

#include <algorithm>
#include <cmath>

namespace sowreports {

namespace {

using farmdata::PackedEvent;
using farmdata::PackedSow;
using farmdata::SowEventCode;
using farmdata::SowStatus;

using farmdata::herdrules::GestationDays;
using farmdata::herdrules::SameHeatDays;

// Maps the form's status item to sow statuses. InHerd is any status but culled, and Served also
// takes a sow served in lactation. All, and any item not listed, selects every sow.
bool statusSelected(int item, SowStatus status)
{
    switch (item) {
    case SowCardParams::InHerd:
        return status != SowStatus::CulledSow;
    case SowCardParams::Weaned:
        return status == SowStatus::Weaned;
    case SowCardParams::Served:
        return status == SowStatus::Served || status == SowStatus::ServedInLactation;
    case SowCardParams::Culled:
        return status == SowStatus::CulledSow;
    case SowCardParams::Nursing:
        return status == SowStatus::Farrowed;
    default:
        return true;
    }
}

// Keeps a parity usable as an index into the card's 0 to 30 table, so a header parity of 34
// becomes 30 and -1 becomes 0.
int bounded(int parity)
{
    return std::clamp(parity, 0, CardMaxParity);
}

// The caller has already dropped events with a parity outside 0 to 30, so p indexes the table
// directly. Events must come in stored order: heats, gestation and the farrowing interval read
// values that earlier events set. After a nurse change, later fostering and death events of that
// parity are ignored. A weaning of that parity counts only as NursedWeaned.
void addEvent(SowCard &card, const PackedEvent &event, int &nursingParity)
{
    const int p = event.Parity;
    CardParity &r = card.parities[size_t(p)];
    switch (event.EventNum) {
    case SowEventCode::Service:
        // Services within 10 days of the heat's last counted service are its matings.
        if (r.Heats == 0 || farmdata::herdrules::StartsNewHeat(r.LastService, event.EventDate)) {
            // Only the start of a heat replaces LastService and the boar. A further mating within
            // the same heat adds no heat and changes neither.
            if (r.Heats == 0)
                r.FirstService = event.EventDate;
            ++r.Heats;
            r.LastService = event.EventDate;
            r.ServiceBoar = event.textAt(0, 12);
        }
        break;
    case SowEventCode::Farrowing: {
        r.FarrowDate = event.EventDate;
        r.BornAlive = event.int16At(0);
        r.Stillborn = event.int16At(2);
        r.Mummified = event.int16At(4);
        r.TotalBorn = r.BornAlive + r.Stillborn + r.Mummified;
        // The litter weight is divided by the born-alive count, so 10 born alive from 14.5 gives
        // 1.45. With none born alive the average stays 0 instead of dividing by zero.
        r.AvgBirthWeight = r.BornAlive != 0 ? float(event.doubleAt(6) / r.BornAlive) : 0.0f;
        if (p >= 1) {
            // A farrowing of parity 0 has no previous parity to take a service from.
            const CardParity &before = card.parities[size_t(p - 1)];
            const double gestation = r.FarrowDate - before.LastService;
            // A gap far from GestationDays leaves Gestation at 0. Both the averages and the
            // printed table read 0 as no value.
            if (std::abs(gestation - GestationDays) < SameHeatDays)
                r.Gestation = int(core::Round(gestation));
        }
        // The interval needs a farrowing in the previous parity, so parity 1 never has one. A
        // farrowing on day 400 after one on day 250 gives 150.
        if (p >= 2 && card.parities[size_t(p - 1)].FarrowDate != 0)
            r.FarrowInterval =
                int(core::Round(event.EventDate - card.parities[size_t(p - 1)].FarrowDate));
        break;
    }
    case SowEventCode::Fostering:
        if (p != nursingParity)
            r.Fostered += event.count();
        break;
    case SowEventCode::Weaning:
        if (p == nursingParity) {
            r.NursedWeaned = event.count();
        } else {
            r.WeanDate = event.EventDate;
            r.Weaned = event.count();
            r.AvgWeanWeight = r.Weaned != 0 ? float(event.doubleAt(2) / r.Weaned) : 0.0f;
            // The index uses the Fostered and PigletDeaths counts recorded so far, so only events
            // stored before the weaning count toward it. The litter weight is rebuilt as weaned
            // times the average weight.
            r.SpiIndex = AdjustedLitterWeight(p, r.BornAlive, r.Fostered,
                                              double(float(r.Weaned) * r.AvgWeanWeight), r.Weaned,
                                              r.PigletDeaths, r.WeanDate, r.FarrowDate);
        }
        break;
    case SowEventCode::NurseChange:
        nursingParity = p;
        break;
    case SowEventCode::PigletDeaths:
        if (p != nursingParity)
            r.PigletDeaths += event.count();
        break;
    default:
        break;
    }
}

// Parity 0 adds only its heats. Parities 1 to lastParity add farrowing sums and the measures they
// hold. A field of 0 counts as not recorded and is skipped, so it does not pull an average down.
// Events stored for a parity above the header's last parity fill the table but are never averaged.
void averageParities(SowCard &card)
{
    CardAverages &a = card.averages;
    if (card.parities[0].Heats != 0)
        a.heats.Add(card.parities[0].Heats);
    for (int p = 1; p <= card.lastParity; ++p) {
        const CardParity &r = card.parities[size_t(p)];
        if (r.FarrowDate != 0) {
            ++a.farrowed;
            a.totalBorn += float(r.TotalBorn);
            a.bornAlive += float(r.BornAlive);
            a.stillborn += float(r.Stillborn);
            a.mummified += float(r.Mummified);
            if (r.AvgBirthWeight != 0)
                a.birthWeight.Add(r.AvgBirthWeight);
            if (r.Gestation != 0)
                a.gestation.Add(r.Gestation);
        }
        if (r.FarrowInterval != 0)
            a.farrowInterval.Add(r.FarrowInterval);
        if (r.WeanDate != 0) {
            a.weaned.Add(r.Weaned);
            if (r.FarrowDate != 0)
                a.weaningAge.Add(r.WeanDate - r.FarrowDate);
            if (r.AvgWeanWeight != 0) {
                a.weanWeight.Add(r.AvgWeanWeight);
                if (r.SpiIndex != 0)
                    a.spi.Add(r.SpiIndex);
            }
        }
        if (r.Heats > 0)
            a.heats.Add(r.Heats);
    }
}

} // namespace

void BuildSowCard(const PackedSow &sow, SowCard &card)
{
    // The card only points at the sow, so the sow must outlive any use of the card.
    card.sow = &sow;
    // The card is reused from sow to sow, so every parity and average is cleared first.
    card.parities.fill(CardParity());
    card.averages = CardAverages();
    card.lastParity = bounded(sow.LastParity);
    const int count = sow.eventCount();
    card.firstEventParity = count > 0 ? bounded(sow.event(1).Parity) : 0;
    // Blank boar text covers parities 0 to one past the last parity, capped at 30. Parities above
    // that keep an empty string unless a service sets it.
    const int boarsTo = std::min(card.lastParity + 1, CardMaxParity);
    for (int p = 0; p <= boarsTo; ++p)
        card.parities[size_t(p)].ServiceBoar = QStringLiteral("        ");
    int nursingParity = 0;
    for (int k = 1; k <= count; ++k) {
        const PackedEvent &event = sow.event(k);
        // The table has no room for a parity outside 0 to 30.
        if (event.Parity < 0 || event.Parity > CardMaxParity)
            continue;
        addEvent(card, event, nursingParity);
    }
    averageParities(card);
}

ReportRun CollectSowCards(const SowCardParams &params, farmdata::TSowData &data,
                          const core::GlobalContext &ctx, core::ProgressWindow *progress,
                          const std::function<void(const SowCard &)> &card)
{
    UnitHerd herd(data);
    if (!herd.Opened())
        return ReportRun::NotFound;
    // One card is filled again for each sow, so the callback must finish with it before it
    // returns.
    auto one = std::make_unique<SowCard>();
    auto hand = [&](PackedSow &sow) {
        data.PackEvent(sow);
        BuildSowCard(sow, *one);
        card(*one);
    };
    if (params.method == SowCardParams::ByEarNumber) {
        auto sow = std::make_unique<PackedSow>();
        // An ear number that locates no sow ends the run as NotFound without calling the callback.
        if (!farmdata::sowrules::LocatePackSowHeader(data, params.earNumber, 0, *sow))
            return ReportRun::NotFound;
        hand(*sow);
        return ReportRun::Written;
    }
    RangeToRecordType(herd.Head(), false);
    const bool completed =
        WalkHeaders({herd, ctx, progress, CollectingTitle(SowCardTitle)}, [&](PackedSow &sow) {
            if (statusSelected(params.statusItem, sow.Status) && sow.Lastevent >= params.fromDate)
                hand(sow);
            return true;
        });
    return completed ? ReportRun::Written : ReportRun::Cancelled;
}

} // namespace sowreports
