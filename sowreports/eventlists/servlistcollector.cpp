/*
 * Walks every sow header of the unit and finds each heat whose first service falls within the
 * period. It builds one list record per heat, with its heat order, matings, wean date and outcome.
 * A heat that passes the condition and fits the store has its litter looked up if it farrowed, and
 * is then added into the summary column of its class value. After the walk, finish turns the
 * column sums into averages and percentages, and the store is sorted. One Heat value is reset and
 * reused for each heat, and carries the record, the litter and the first service's event number
 * between the helpers.
 */
#include "sowreports/eventlists/servlistcollector.h"

#include "farmdata/herdrules.h"
#include "core/numformat.h"
#include "db/table.h"
#include "farmdata/sowdata.h"
#include "farmdata/sowsearch.h"
#include "farmdata/sowrules.h"

#include <algorithm>
#include <cmath>

namespace sowreports {

namespace {

using farmdata::PackedEvent;
using farmdata::PackedSow;
using farmdata::SowEventCode;

using farmdata::herdrules::SameHeatDays;
// Days after a service within which a heat with no recorded result is still not yet known; a
// service made 25 days before the working date gives 25 + 30 ≥ 25, so it is not yet known, while
// one made 31 days before is expected pregnant.
constexpr double ResultDays = 30;
using farmdata::herdrules::GestationDays;

// How far into the parity the heats of one sow go.
struct Heat {
    int at = 0; // event number of its first service
    ServListRec rec;
    ServLitterRec litter;
};

// Numbers the heat among the heats of its parity. It backs up to the parity's first event, then
// steps FindNextService forward from there, adding one for each service found before event at. A
// heat preceded by two others in the parity gets 3. The loop stops when no service is found or the
// found one is at or past at.
int heatOrder(const PackedSow &sow, int at)
{
    const int parity = sow.event(at).Parity;
    int first = at;
    while (first > 1 && sow.event(first - 1).Parity == parity)
        --first;
    int order = 1;
    double date = 0;
    int index = first;
    for (;;) {
        double found = 0;
        int foundAt = 0;
        farmdata::sowrules::FindNextService(sow, index, date, found, foundAt);
        if (found == 0 || foundAt >= at)
            break;
        ++order;
        date = found;
        index = foundAt + 1;
    }
    return order;
}

// Counts the further services of the heat. It skips other event kinds and stops at the end of the
// parity or at the first service that StartsNewHeat judges to open a new heat, measured from the
// first service's date. Matings starts at 1 and the caller has already set Boars[0], so the second
// and third matings fill Boars[1] and Boars[2]. Any later matings only raise the count.
void countMatings(const PackedSow &sow, Heat &heat)
{
    const PackedEvent &first = sow.event(heat.at);
    for (int k = heat.at + 1; k <= sow.eventCount(); ++k) {
        const PackedEvent &event = sow.event(k);
        if (event.Parity != first.Parity)
            break;
        if (event.EventNum != SowEventCode::Service)
            continue;
        if (farmdata::herdrules::StartsNewHeat(first.EventDate, event.EventDate))
            break;
        if (heat.rec.Matings < 3)
            heat.rec.Boars[heat.rec.Matings] = MakeEarNumber(event.textAt(0, 12));
        ++heat.rec.Matings;
    }
}

// The weaning before the first heat of a parity: in the parity, or its predecessor's last
// event.
int weaningBefore(const PackedSow &sow, int at)
{
    const int parity = sow.event(at).Parity;
    for (int k = at - 1; k >= 1; --k) {
        const PackedEvent &event = sow.event(k);
        // The weaning test comes before the parity test, so the last event of the previous parity
        // counts when it is a weaning; any other earlier-parity event ends the search with 0. The
        // date is rounded to whole days.
        if (event.EventNum == SowEventCode::Weaning)
            return int(core::Round(event.EventDate));
        if (event.Parity != parity)
            break;
    }
    return 0;
}

// Asks ClassifyServiceOutcome for the heat's result and maps it to a ServOutcome code. It also
// hands back the farrowing date through farrowDate, which is 0 when no dated farrowing was found.
int outcomeOf(const PackedSow &sow, Heat &heat, double workingDate, double &farrowDate)
{
    double outcomeDate = 0;
    int kind = 0;
    bool earLost = false;
    bool movedOut = false;
    PackedEvent farrowing{};
    const double served = heat.rec.ServiceDate;
    farmdata::sowrules::ClassifyServiceOutcome(sow, heat.at, served, outcomeDate, kind, earLost,
                                               movedOut, farrowing);
    const bool farrowed = farrowing.EventNum == SowEventCode::Farrowing && farrowing.EventDate != 0;
    farrowDate = farrowed ? farrowing.EventDate : 0;
    // With neither a result nor a farrowing, a pregnancy check found from event heat.at + 1 whose
    // count has a low byte of 0 makes the heat pregnant. Otherwise the heat is not yet known
    // within ResultDays of the working date, and expected pregnant after that.
    if (outcomeDate == 0 && !farrowed) {
        PackedEvent check{};
        if (farmdata::FindEventOfKinds(sow, 1, heat.at + 1, {SowEventCode::PregnancyCheck},
                                       check) != 0 &&
            (check.count() & 0xFF) == 0)
            return ServOutcome::Pregnant;
        return served + ResultDays >= workingDate ? ServOutcome::NotYetKnown
                                                  : ServOutcome::ExpectedPregnant;
    }
    // A result date takes precedence over a farrowing. A lost ear number and a move out come
    // before the kind.
    if (outcomeDate != 0) {
        if (earLost)
            return ServOutcome::EarNumberLost;
        if (movedOut)
            return ServOutcome::MovedOut;
        // The kind is clamped to 0..4 and added to Returned, which gives codes 3 to 7 (returned,
        // not pregnant, aborted, pseudo-pregnant, culled). Only a return records its days: served
        // on day 100 and returned on day 121 gives 21.
        const int code = ServOutcome::Returned + std::clamp(kind, 0, 4);
        if (code == ServOutcome::Returned)
            heat.rec.DaysToReturn = int(core::Round(outcomeDate - served));
        return code;
    }
    // Reached only with a dated farrowing and no result date.
    return ServOutcome::Farrowed;
}

// The recorded litter of a farrowed heat and how its nursing went.
void findLitter(const PackedSow &sow, Heat &heat, double farrowDate)
{
    const int count = sow.eventCount();
    const int parity = sow.event(heat.at).Parity;
    int at = 0;
    // Up to the first event of the next parity, which the farrowing opens.
    for (int k = heat.at + 1; k <= count; ++k) {
        const PackedEvent &event = sow.event(k);
        if (event.EventNum == SowEventCode::Farrowing && event.EventDate == farrowDate) {
            at = k;
            break;
        }
        if (event.Parity != parity)
            break;
    }
    if (at == 0)
        return; // a farrowing assumed from a later parity
    ServLitterRec &l = heat.litter;
    const PackedEvent &farrowing = sow.event(at);
    l.found = true;
    l.FarrowDate = farrowing.EventDate;
    l.BornAlive = farrowing.int16At(0);
    l.Stillborn = farrowing.int16At(2);
    l.Mummified = farrowing.int16At(4);
    // Divides the double at offset 6 by the born-alive count, so 15.0 over 10 live piglets gives
    // 1.5. A litter with none born alive keeps the average at 0.
    l.AvgBirthWeight = l.BornAlive != 0 ? float(farrowing.doubleAt(6) / l.BornAlive) : 0.0f;
    // Scans the events that follow the farrowing within its parity, summing fostering, weaning and
    // part-weaning counts.
    for (int k = at + 1; k <= count; ++k) {
        const PackedEvent &event = sow.event(k);
        if (event.Parity != farrowing.Parity)
            break;
        switch (event.EventNum) {
        case SowEventCode::Fostering:
            l.NetFostered += event.count();
            break;
        case SowEventCode::NurseChange:
            l.NetFostered += event.count();
            if (l.NursingStatus == 0)
                l.NursingStatus = 2;
            break;
        case SowEventCode::Weaning:
            ++l.WeaningEvents;
            // Only a weaning that comes before any weaning or nurse change fills the FirstWean
            // fields and sets the status to 1. A weaning after either of these only adds to
            // LaterWeaned.
            if (l.NursingStatus == 0) {
                l.NursingStatus = 1;
                l.FirstWeanDate = event.EventDate;
                l.FirstWeanCount = event.count();
                l.FirstWeanWeight = float(event.doubleAt(2));
                // Pig days are the nursing days times the pigs weaned: 21 days for 10 pigs gives
                // 210.
                l.FirstWeanPigDays = float((event.EventDate - l.FarrowDate) * event.count());
            } else {
                l.LaterWeaned += event.count();
            }
            break;
        case SowEventCode::PartWeaning:
            l.PartWeanCount += event.count();
            l.PartWeanWeight += float(event.doubleAt(2));
            l.PartWeanPigDays += float((event.EventDate - l.FarrowDate) * event.count());
            break;
        default:
            break;
        }
    }
}

// Applies the list condition to one heat; NoCondition passes every heat, and an unknown kind also
// passes. The boar kind trims and upper-cases the first 12 characters of the text, and passes when
// any recorded mating boar, up to three, matches.
bool passes(const ServListParams &params, const Heat &heat)
{
    const EventListParams &list = params.list;
    if (list.NoCondition)
        return true;
    const ServListRec &rec = heat.rec;
    switch (list.Kind) {
    case ServListKind::HeatOrder:
        return list.Passes(rec.HeatOrder);
    case ServListKind::Outcome:
        return list.Passes(rec.Outcome);
    case ServListKind::Boar: {
        EventListParams boar = list;
        boar.Text = list.Text.left(12).trimmed().toUpper();
        for (int m = 0; m < std::min(rec.Matings, 3); ++m) {
            if (boar.PassesText(rec.Boars[m].text().trimmed().toUpper()))
                return true;
        }
        return false;
    }
    case ServListKind::Parity:
        return list.Passes(rec.Parity);
    case ServListKind::WeanToService:
        // Counts from the whole service day, so a service on day 105.6 after a weaning on day 100
        // gives 5. A heat with no weaning fails.
        return rec.WeanDate != 0 && list.Passes(std::floor(rec.ServiceDate) - rec.WeanDate);
    default:
        return true;
    }
}

// The class variable of a heat; false when it has none (no or a negative wean-to-service
// interval: the class map covers 0 to 30 and values above).
bool classValue(int variable, const ServListRec &rec, int &value)
{
    switch (variable) {
    case ServSummaryBy::HeatOrder:
        value = rec.HeatOrder;
        return true;
    case ServSummaryBy::Matings:
        value = rec.Matings;
        return true;
    case ServSummaryBy::Parity:
        value = rec.Parity;
        return true;
    case ServSummaryBy::Weekday:
        // The whole day number modulo 7; a negative day number gives no class.
        value = int(std::floor(rec.ServiceDate)) % 7;
        return value >= 0;
    case ServSummaryBy::WeanToService:
        if (rec.WeanDate == 0)
            return false;
        value = int(std::floor(rec.ServiceDate)) - rec.WeanDate;
        return value >= 0;
    default:
        return false;
    }
}

// Widens a first-to-last date range to take in date, where 0 means no date on either side. An
// empty range becomes date to date, and a zero date leaves the range as it was.
void widenIfDated(double &first, double &last, double date)
{
    if (date == 0)
        return;
    if (first == 0 || date < first)
        first = date;
    if (last == 0 || date > last)
        last = date;
}

// Gives 0 instead of dividing by a zero or negative whole.
float share(float part, float whole)
{
    return whole > 0 ? part / whole : 0.0f;
}

// Adds one listed heat into its class column. The dates widen both the class column and the total
// column, but the row sums go to the class column only; finish later adds the class columns into
// the total.
void accumulate(ServSummary &summary, int column, const Heat &heat)
{
    const ServListRec &rec = heat.rec;
    const ServLitterRec &l = heat.litter;
    ServSummaryColumn &c = summary.columns[size_t(column)];
    ServSummaryColumn &total = summary.columns[size_t(summary.totalColumn)];
    for (ServSummaryColumn *dates : {&c, &total}) {
        widenIfDated(dates->firstService, dates->lastService, rec.ServiceDate);
        if (l.found)
            widenIfDated(dates->firstFarrowing, dates->lastFarrowing, l.FarrowDate);
        widenIfDated(dates->firstWeaning, dates->lastWeaning, l.FirstWeanDate);
        // When the heat's column is itself the total column, one pass covers both.
        if (column == summary.totalColumn)
            break;
    }
    auto &r = c.rows;
    // The rows hold sums here. Row 0 counts heats and row 1 sums parities. Rows 2 and 3 count
    // first heats and repeat heats, and rows 4 to 6 count one, two, and three or more matings.
    r[0] += 1;
    r[1] += rec.Parity;
    r[2] += rec.HeatOrder == 1 ? 1 : 0;
    r[3] += rec.HeatOrder > 1 ? 1 : 0;
    r[4] += rec.Matings == 1 ? 1 : 0;
    r[5] += rec.Matings == 2 ? 1 : 0;
    r[6] += rec.Matings >= 3 ? 1 : 0;
    // Only a heat with a weaning adds to the interval sum in row 7 and to its count in row 8. Row
    // 9 counts the services made within 7 days of weaning.
    if (rec.WeanDate != 0) {
        const double interval = rec.ServiceDate - rec.WeanDate;
        r[7] += float(interval);
        r[8] += 1;
        r[9] += interval <= 7 ? 1 : 0;
    }
    if (rec.Outcome == ServOutcome::Returned) {
        r[10] += 1;
        const int days = rec.DaysToReturn;
        // Return days fall into five bands; a return under 10 days counts in row 10 but in no
        // band.
        if (days >= 10 && days <= 17)
            r[11] += 1;
        else if (days >= 18 && days <= 24)
            r[12] += 1;
        else if (days >= 25 && days <= 35)
            r[13] += 1;
        else if (days >= 36 && days <= 48)
            r[14] += 1;
        else if (days > 48)
            r[15] += 1;
    }
    // Maps outcome codes to rows. Code 0 goes to row 16, 1 to row 17 and 2 to row 25, while codes
    // 4 to 10 go to rows 18 to 24. A return, code 3, has no row here because row 10 already counts
    // it.
    static constexpr std::array<int, 11> OutcomeRow = {16, 17, 25, -1, 18, 19, 20, 21, 22, 23, 24};
    if (rec.Outcome < OutcomeRow.size() && OutcomeRow[rec.Outcome] >= 0)
        r[size_t(OutcomeRow[rec.Outcome])] += 1;
    if (!l.found)
        return;
    // Row 26 counts heats with a recorded litter, and rows 28, 30 and 31 sum the born-alive,
    // stillborn and mummified piglets. A birth weight is summed only when positive, with its count
    // in row 33.
    r[26] += 1;
    r[28] += float(l.BornAlive);
    r[30] += float(l.Stillborn);
    r[31] += float(l.Mummified);
    if (l.AvgBirthWeight > 0) {
        r[32] += l.AvgBirthWeight;
        r[33] += 1;
    }
    r[34] += l.NursingStatus == 0 ? 1 : 0;
    r[35] += l.NursingStatus == 2 ? 1 : 0;
    r[36] += l.NursingStatus == 1 ? 1 : 0;
    r[37] += float(l.WeaningEvents);
    r[38] += float(l.PartWeanCount + l.FirstWeanCount + l.LaterWeaned);
    // The per-pig weaning weight and age divide by the pigs of the first weaning plus the part
    // weanings: 40 kg over 8 pigs adds 5 to row 41.
    const float weaned = float(l.FirstWeanCount + l.PartWeanCount);
    if (l.FirstWeanWeight > 0) {
        r[40] += 1;
        r[41] += share(l.FirstWeanWeight + l.PartWeanWeight, weaned);
    }
    if (l.FirstWeanPigDays > 0) {
        r[42] += share(l.FirstWeanPigDays + l.PartWeanPigDays, weaned);
        r[43] += 1;
    }
    // Row 44 sums live births only for litters that were weaned or whose nursing stopped; finish
    // uses it as the base of the pre-weaning loss.
    if (l.NursingStatus == 1 || l.NursingStatus == 2)
        r[44] += float(l.BornAlive);
    r[45] += float(l.NetFostered);
}

// Turns the accumulated sums into the shown values. It first gives due farrowing dates to classes
// without a recorded litter, then adds the class rows into the total column.
void finish(const ServListParams &params, ServSummary &summary)
{
    ServSummaryColumn &total = summary.columns[size_t(summary.totalColumn)];
    for (int c = 1; c <= params.classCount; ++c) {
        ServSummaryColumn &column = summary.columns[size_t(c)];
        // A class with heats but no recorded litter shows when its litters are due; a class
        // without heats has no dates to shift.
        if (column.firstFarrowing == 0 && column.firstService != 0) {
            column.firstFarrowing = column.firstService + GestationDays;
            column.lastFarrowing = column.lastService + GestationDays;
            widenIfDated(total.firstFarrowing, total.lastFarrowing, column.firstFarrowing);
            widenIfDated(total.firstFarrowing, total.lastFarrowing, column.lastFarrowing);
        }
    }
    // The total's sums must be complete before the averaging loop below divides them.
    if (params.TotalShown()) {
        for (int c = 1; c <= params.classCount; ++c)
            for (int row = 0; row <= 45; ++row)
                total.rows[size_t(row)] += summary.columns[size_t(c)].rows[size_t(row)];
    }
    for (int c = 1; c <= summary.totalColumn; ++c) {
        auto &r = summary.columns[size_t(c)].rows;
        const float heats = r[0];
        const float litters = r[26];
        r[1] = share(r[1], heats);
        for (int row : {4, 5, 6})
            r[size_t(row)] = share(r[size_t(row)], heats) * 100;
        r[7] = share(r[7], r[8]);
        r[9] = share(r[9], r[8]) * 100;
        // Total piglets are formed before the stillborn and mummified counts become percentages of
        // them: 10 alive, 1 stillborn and 1 mummified give 12, with about 8.3% each.
        r[27] = r[28] + r[30] + r[31];
        r[29] = share(r[28], litters);
        r[30] = share(r[30], r[27]) * 100;
        r[31] = share(r[31], r[27]) * 100;
        r[32] = share(r[32], r[33]);
        for (int row : {34, 35, 36})
            r[size_t(row)] = share(r[size_t(row)], litters) * 100;
        r[39] = share(r[38], r[37]);
        r[41] = share(r[41], r[40]);
        r[42] = share(r[42], r[43]);
        // The loss is the share of live births plus net fostering that was not weaned. For
        // example, 100 born and 4 fostered in, with 90 weaned, gives (104 − 90) / 104 ≈ 13.5%. The
        // row stays unset when no weaning events were counted.
        if (r[37] > 0)
            r[46] = share(r[44] + r[45] - r[38], r[44] + r[45]) * 100;
        // Rows 10 to 26 (the return bands, the outcomes and the recorded litters) become
        // percentages of all heats in the column.
        for (int row = 10; row <= 26; ++row)
            r[size_t(row)] = share(r[size_t(row)], heats) * 100;
    }
}

} // namespace

// The names are indexed by ServOutcome code, so their order must follow codes 0 to 10.
QStringList ServOutcomeNames()
{
    return {QStringLiteral("คาดว่าท้อง"), QStringLiteral("ท้อง"),     QStringLiteral("คลอด"),
            QStringLiteral("กลับสัด"),    QStringLiteral("ไม่ท้อง"),   QStringLiteral("แท้ง"),
            QStringLiteral("ท้องลม"),    QStringLiteral("คัดทิ้ง"),    QStringLiteral("ย้าย"),
            QStringLiteral("เบอร์หาย"),  QStringLiteral("ยังไม่ทราบ")};
}

QStringList ServSummaryNames()
{
    return {QStringLiteral("ครั้งที่ผสม"),   QStringLiteral("จำนวนทับ/สัด"), QStringLiteral("ลำดับท้อง"),
            QStringLiteral("วันในสัปดาห์"), QStringLiteral("หย่านม-ผสม"),  QStringLiteral("ไม่ต้องการ")};
}

std::unique_ptr<ServListResult> CollectServList(const ServListParams &params,
                                                farmdata::TSowData &data,
                                                const core::GlobalContext &ctx,
                                                core::ProgressWindow *progress)
{
    auto result = std::make_unique<ServListResult>();
    ServSummary &summary = result->summary;
    // BuildGroupIndex fills the value-to-column lookup from the class bounds, and gives the total
    // and above-30 column numbers before any heat is added.
    if (params.SummaryWanted()) {
        reporting::ScanRep::GroupBounds lower = params.lower;
        reporting::ScanRep::GroupBounds upper = params.upper;
        int total = 0;
        int shown = 0;
        reporting::ScanRep::BuildGroupIndex(lower, upper, params.TotalShown(), summary.classOf,
                                            params.classCount, total, shown, summary.above30Column);
        summary.totalColumn = total;
    }
    UnitHerd herd(data);
    // A herd that fails to open returns the empty result, not marked cancelled.
    if (!herd.Opened())
        return result;
    const EventListParams &list = params.list;
    herd.Head().cancelRange();
    Heat heat;
    const bool completed =
        WalkHeaders({herd, ctx, progress, CollectingTitle(ServListTitle)}, [&](PackedSow &sow) {
            data.PackEvent(sow);
            double previous = 0;
            int index = 0;
            for (;;) {
                double date = 0;
                int at = 0;
                // Each search starts after the previous heat's service event and past its date.
                // The loop ends when no further service is found or the service falls after the
                // period, and services before the period are stepped over.
                farmdata::sowrules::FindNextService(sow, index + 1, previous, date, at);
                if (date == 0 || at > sow.eventCount() || date > list.LastDay)
                    break;
                previous = date;
                index = at;
                if (date < list.FirstDay)
                    continue;
                // Reset for every heat, so matings, a wean date or a litter from the previous heat
                // cannot carry over.
                heat = Heat();
                heat.at = at;
                const PackedEvent &service = sow.event(at);
                heat.rec.SowID = sow.SowID;
                heat.rec.ServiceDate = date;
                heat.rec.Parity = quint8(service.Parity);
                heat.rec.Boars[0] = MakeEarNumber(service.textAt(0, 12));
                heat.rec.HeatOrder = heatOrder(sow, at);
                countMatings(sow, heat);
                // Only the first heat of a parity above 0 looks for the weaning before it; later
                // heats keep a WeanDate of 0.
                if (heat.rec.HeatOrder == 1 && service.Parity > 0)
                    heat.rec.WeanDate = weaningBefore(sow, at);
                double farrowDate = 0;
                heat.rec.Outcome = quint8(outcomeOf(sow, heat, params.workingDate, farrowDate));
                // A heat that fails the condition, or that the store does not take, gets no litter
                // and adds nothing to the summary.
                if (!passes(params, heat) || !result->store.Add(heat.rec))
                    continue;
                if (heat.rec.Outcome == ServOutcome::Farrowed)
                    findLitter(sow, heat, farrowDate);
                int value = 0;
                // A value above the highest class value goes to the above-30 column; any other
                // value is looked up in classOf.
                if (params.SummaryWanted() && classValue(params.summaryBy, heat.rec, value))
                    accumulate(summary,
                               value > reporting::ScanRep::MaxGroupValue
                                   ? summary.above30Column
                                   : summary.classOf[size_t(value)],
                               heat);
            }
            return true;
        });
    // A cancelled walk returns at once, without finishing the summary or sorting.
    result->cancelled = !completed;
    if (!completed)
        return result;
    if (params.SummaryWanted())
        finish(params, summary);
    // Heats on the same service date fall back to ear number order.
    result->store.Sort([](const ServListRec &a, const ServListRec &b) {
        if (a.ServiceDate != b.ServiceDate)
            return a.ServiceDate < b.ServiceDate;
        return CompareEarNumbers(a.SowID, b.SowID) < 0;
    });
    return result;
}

} // namespace sowreports
