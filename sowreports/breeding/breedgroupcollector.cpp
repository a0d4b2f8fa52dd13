/*
 * Builds breeding-group figures. A heat whose service date falls in a configured group's range is
 * classified by outcome and, when it farrowed, joined to its litter, then counted into that
 * group's array of indexes. BreedGroupUnit does this per unit through ForEachHeat, MakeHeatRecord
 * and BreedGroupFigures::AddHeat, and CollectBreedingGroups merges the units with Add.
 * FinishBreedingGroups then runs once: it fills in expected farrowing ranges, adds the groups into
 * the total slot when asked, and turns the raw sums into averages and percentages in place, so a
 * second call would divide again.
 */
#include "sowreports/breeding/breedgroupcollector.h"

#include "core/global.h"
#include "core/numformat.h"
#include "core/zqutilnumbers.h"
#include "farmdata/sowrecords.h"
#include "farmdata/sowrules.h"
#include "sowreports/breeding/heats.h"
#include "sowreports/kitnames.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace sowreports {

using farmdata::PackedEvent;
using farmdata::PackedSow;
using farmdata::SowEventCode;

namespace {

// A service with no known outcome counts as not yet known while the working date is within 30 days
// of it, and as presumed pregnant after that.
constexpr double OutcomeKnownDays = 30;

double wholeDay(double date)
{
    return double(core::Round(date));
}

// Widens a date range (0: none yet) by a date, in whole days.
void extendRange(double &first, double &last, double date)
{
    date = wholeDay(date);
    // 0 marks an empty range, so the first date sets both ends; a real date of 0 cannot be told
    // from an empty range.
    if (first == 0) {
        first = date;
        last = date;
        return;
    }
    first = std::min(first, date);
    last = std::max(last, date);
}

// 1 + the heats of the service's parity found before event s.
int heatNumber(const PackedSow &sow, int s)
{
    // Walks back to the first event of the service's parity; if the walk stopped on an earlier
    // parity, start is one past it. It then counts the heats FindNextService yields from there,
    // each search starting after the previous hit and given its date, until one reaches s.
    // Example: heats found at events 5 and 9 with s = 9 give 1 + 1 = 2.
    const int parity = sow.event(s).Parity;
    int k = s;
    while (k > 1 && sow.event(k).Parity == parity)
        --k;
    const int start = sow.event(k).Parity < parity ? k + 1 : k;
    int earlier = 0;
    double previous = 0;
    for (int from = start;;) {
        double date = 0;
        int at = 0;
        farmdata::sowrules::FindNextService(sow, from, previous, date, at);
        if (date == 0 || at >= s)
            break;
        ++earlier;
        previous = date;
        from = at + 1;
    }
    return 1 + earlier;
}

// 1 + the services of the same parity within 10 days after the service at s.
int matingsOf(const PackedSow &sow, int s, double date)
{
    const int parity = sow.event(s).Parity;
    // Other event kinds in the parity are skipped, and the count ends at the first service
    // StartsNewHeat puts in a new heat. Example: later services at s + 1 and s + 3, where s + 3
    // starts a new heat, give 2.
    int matings = 1;
    for (int k = s + 1; k <= sow.eventCount(); ++k) {
        const PackedEvent &event = sow.event(k);
        if (event.Parity != parity)
            break;
        if (event.EventNum != SowEventCode::Service)
            continue;
        if (farmdata::herdrules::StartsNewHeat(date, event.EventDate))
            break;
        ++matings;
    }
    return matings;
}

// The weaning before a first heat: back from s - 1 while the event just left behind has the
// service's parity.
double weanDateBefore(const PackedSow &sow, int s)
{
    // Testing event k + 1 instead of k lets the walk read one event of the previous parity, so a
    // weaning recorded as that parity's last event is still found. Returns 0 when there is none.
    const int parity = sow.event(s).Parity;
    for (int k = s - 1; k >= 1; --k) {
        if (sow.event(k + 1).Parity != parity)
            break;
        if (sow.event(k).EventNum == SowEventCode::Weaning)
            return wholeDay(sow.event(k).EventDate);
    }
    return 0;
}

// The first pregnancy check at or after event s says pregnant.
bool testedPregnant(const PackedSow &sow, int s)
{
    // A check with count 0 counts as pregnant; with no check from s on, the heat is not tested
    // pregnant.
    for (int k = s; k <= sow.eventCount(); ++k) {
        if (sow.event(k).EventNum == SowEventCode::PregnancyCheck)
            return sow.event(k).count() == 0;
    }
    return false;
}

// The recorded farrowing of the heat and what became of its litter.
void collectLitter(const PackedSow &sow, int s, double farrowDate, LitterRecord &litter)
{
    const int count = sow.eventCount();
    const int parity = sow.event(s).Parity;
    int f = 0;
    // The test on event k - 1 lets the search reach the first event past the service's parity. The
    // farrowing must also match the date ClassifyServiceOutcome gave.
    for (int k = s + 1; k <= count; ++k) {
        if (sow.event(k - 1).Parity != parity)
            break;
        if (sow.event(k).EventNum == SowEventCode::Farrowing &&
            sow.event(k).EventDate == farrowDate) {
            f = k;
            break;
        }
    }
    if (f == 0)
        return; // an implied farrowing has no litter
    const PackedEvent &farrowing = sow.event(f);
    litter.FarrowDate = farrowing.EventDate;
    // Born alive, stillborn and mummified are read at offsets 0, 2 and 4 of the farrowing; the
    // value at 6, divided by born alive, gives the mean birth weight.
    litter.BornAlive = farrowing.int16At(0);
    litter.Stillborn = farrowing.int16At(2);
    litter.Mummified = farrowing.int16At(4);
    litter.MeanBirthWeight = float(ZqUtil::SafeDivide(farrowing.doubleAt(6), litter.BornAlive));
    // Only events after the farrowing with its parity count. The first weaning sets state 1 and
    // records its pigs, weight and pig-days; later weanings add only to LaterWeanPigs, though each
    // one counts in WeaningEvents. A nurse change before any weaning sets state 2. Pig-days are
    // days since farrowing times pigs: 5 pigs weaned 21 days after farrowing give 105.
    for (int k = f + 1; k <= count && sow.event(k).Parity == farrowing.Parity; ++k) {
        const PackedEvent &event = sow.event(k);
        switch (event.EventNum) {
        case SowEventCode::Fostering:
            litter.NetFostered += event.count();
            break;
        case SowEventCode::Weaning:
            if (litter.WeaningState == 0) {
                litter.WeaningState = 1;
                litter.FirstWeanDate = event.EventDate;
                litter.FirstWeanPigs = event.count();
                litter.FirstWeanWeight = float(event.doubleAt(2));
                litter.FirstWeanPigDays =
                    float((event.EventDate - litter.FarrowDate) * litter.FirstWeanPigs);
            } else {
                litter.LaterWeanPigs += event.count();
            }
            ++litter.WeaningEvents;
            break;
        case SowEventCode::NurseChange:
            if (litter.WeaningState == 0)
                litter.WeaningState = 2;
            litter.NetFostered += event.count();
            break;
        case SowEventCode::PartWeaning:
            litter.NurseEndPigs += event.count();
            litter.NurseEndWeight += float(event.doubleAt(2));
            litter.NurseEndPigDays += float((event.EventDate - litter.FarrowDate) * event.count());
            break;
        default:
            break;
        }
    }
}

} // namespace

HeatRecord MakeHeatRecord(const PackedSow &sow, int s, double date, double workingDate,
                          LitterRecord &litter)
{
    // litter is reset first, so a heat that did not farrow leaves FarrowDate 0, which AddHeat
    // reads as no litter.
    litter = LitterRecord{};
    HeatRecord heat;
    const PackedEvent &service = sow.event(s);
    heat.ServiceDate = date;
    heat.Parity = std::uint8_t(service.Parity);
    heat.HeatNumber = heatNumber(sow, s);
    heat.Matings = matingsOf(sow, s, date);
    // Only a first heat after a farrowing parity gets a wean date, which AddHeat uses for the
    // wean-to-service interval.
    if (service.Parity > 0 && heat.HeatNumber == 1)
        heat.WeanDate = weanDateBefore(sow, s);

    double end = 0;
    int kind = 0;
    bool earLost = false;
    bool movedOut = false;
    PackedEvent farrowing{};
    farmdata::sowrules::ClassifyServiceOutcome(sow, s, date, end, kind, earLost, movedOut,
                                               farrowing);
    const double farrowDate = farrowing.EventDate;
    // Order of outcomes: a recorded end wins, then a farrowing, then a positive pregnancy check,
    // then the working-date rule. kind is clamped to 0..4 and added to Returned, so it picks one
    // of five classes in HeatClass order starting at Returned.
    if (end != 0) {
        if (earLost)
            heat.Class = HeatClass::EarNumberLost;
        else if (movedOut)
            heat.Class = HeatClass::MovedOut;
        else
            heat.Class = HeatClass(int(HeatClass::Returned) + std::clamp(kind, 0, 4));
    } else if (farrowDate != 0) {
        heat.Class = HeatClass::Farrowed;
    } else if (testedPregnant(sow, s)) {
        heat.Class = HeatClass::TestedPregnant;
    } else {
        // Example: a service on day 1000 is not yet known at working date 1025, and presumed
        // pregnant at working date 1031.
        heat.Class = date + OutcomeKnownDays >= workingDate ? HeatClass::NotYetKnown
                                                            : HeatClass::PresumedPregnant;
    }
    // ReturnDays is kept only for returns with a positive end, rounded to whole days.
    if (heat.Class == HeatClass::Returned && end > 0)
        heat.ReturnDays = int(core::Round(end - date));
    if (heat.Class == HeatClass::Farrowed)
        collectLitter(sow, s, farrowDate, litter);
    return heat;
}

// Widens the service, farrowing and weaning ranges of both g and the total slot, but adds indexes
// only to g. The total's indexes are summed in FinishBreedingGroups when TotalFlag is set. Until
// then every slot holds raw counts and sums.
void BreedGroupFigures::AddHeat(int g, int total, const HeatRecord &heat,
                                const LitterRecord &litter)
{
    BreedingGroup &group = groups[size_t(g)];
    BreedingGroup &totalGroup = groups[size_t(total)];
    extendRange(group.FirstService, group.LastService, heat.ServiceDate);
    extendRange(totalGroup.FirstService, totalGroup.LastService, heat.ServiceDate);

    std::array<float, BreedingGroupIndexCount> &v = indexes[size_t(g)];
    v[0] += 1;
    v[1] += heat.Parity;
    // Slots 2 and 3 split first heats from repeats; slots 4, 5 and 6 split one, two, and three or
    // more matings.
    v[heat.HeatNumber == 1 ? 2 : 3] += 1;
    v[heat.Matings == 1 ? 4 : (heat.Matings == 2 ? 5 : 6)] += 1;
    // Slot 7 sums the wean-to-service days, slot 8 counts the heats that have them, and slot 9
    // counts those of 7 days or less. Weaned on day 100 and served on day 105 adds 5 to slot 7 and
    // 1 to slots 8 and 9.
    if (heat.Parity > 0 && heat.HeatNumber == 1 && heat.WeanDate > 0) {
        const double interval = heat.ServiceDate - heat.WeanDate;
        v[7] += float(interval);
        v[8] += 1;
        if (interval <= 7)
            v[9] += 1;
    }
    switch (heat.Class) {
    case HeatClass::Returned: {
        // Returns are banded at 10–17, 18–24, 25–35, 36–48 and over 48 days; a return under 10
        // days counts in slot 10 only.
        v[10] += 1;
        const int days = heat.ReturnDays;
        if (days >= 10 && days <= 17)
            v[11] += 1;
        else if (days >= 18 && days <= 24)
            v[12] += 1;
        else if (days >= 25 && days <= 35)
            v[13] += 1;
        else if (days >= 36 && days <= 48)
            v[14] += 1;
        else if (days > 48)
            v[15] += 1;
        break;
    }
    case HeatClass::PresumedPregnant:
        v[16] += 1;
        break;
    case HeatClass::TestedPregnant:
        v[17] += 1;
        break;
    case HeatClass::TestedEmpty:
        v[18] += 1;
        break;
    case HeatClass::Aborted:
        v[19] += 1;
        break;
    case HeatClass::PseudoPregnant:
        v[20] += 1;
        break;
    case HeatClass::Culled:
        v[21] += 1;
        break;
    case HeatClass::MovedOut:
        v[22] += 1;
        break;
    case HeatClass::EarNumberLost:
        v[23] += 1;
        break;
    case HeatClass::Farrowed:
        v[25] += 1;
        break;
    default:
        // Slot 24 takes NotYetKnown and any other class without its own case.
        v[24] += 1;
        break;
    }
    // Litter figures follow only for a recorded farrowing; a Farrowed heat whose farrowing event
    // was not found has FarrowDate 0 and stops here.
    if (litter.FarrowDate == 0)
        return;
    v[26] += 1;
    v[28] += float(litter.BornAlive);
    v[30] += float(litter.Stillborn);
    v[31] += float(litter.Mummified);
    if (litter.MeanBirthWeight > 0) {
        v[32] += litter.MeanBirthWeight;
        v[33] += 1;
    }
    // Slots 34–36 count litters by weaning state: not weaned, nurse change first, weaned first.
    // Born alive of litters with either state goes into slot 44 for slot 46.
    switch (litter.WeaningState) {
    case 0:
        v[34] += 1;
        break;
    case 1:
        v[36] += 1;
        v[44] += float(litter.BornAlive);
        break;
    default:
        v[35] += 1;
        v[44] += float(litter.BornAlive);
        break;
    }
    // Weighed pigs are those of the first weaning plus part-weaned ones. Slot 42 sums each
    // litter's mean days from farrowing: (105 + 40) pig-days over 7 pigs adds about 20.7.
    const int weighedPigs = litter.NurseEndPigs + litter.FirstWeanPigs;
    if (litter.FirstWeanWeight > 0) {
        v[41] += litter.FirstWeanWeight + litter.NurseEndWeight;
        v[40] += float(weighedPigs);
    }
    if (litter.FirstWeanPigDays > 0) {
        v[42] += float(ZqUtil::SafeDivide(double(litter.FirstWeanPigDays) + litter.NurseEndPigDays,
                                          weighedPigs));
        v[43] += 1;
    }
    v[38] += float(weighedPigs + litter.LaterWeanPigs);
    v[37] += float(litter.WeaningEvents);
    v[45] += float(litter.NetFostered);
    extendRange(group.FirstFarrowing, group.LastFarrowing, litter.FarrowDate);
    extendRange(totalGroup.FirstFarrowing, totalGroup.LastFarrowing, litter.FarrowDate);
    if (litter.FirstWeanDate > 0) {
        extendRange(group.FirstWeaning, group.LastWeaning, litter.FirstWeanDate);
        extendRange(totalGroup.FirstWeaning, totalGroup.LastWeaning, litter.FirstWeanDate);
    }
}

void BreedGroupFigures::Add(const BreedGroupFigures &other, int first, int total)
{
    // Merges groups from max(first, 1) up to total, capped at MaxBreedingGroups, so the total
    // slot's ranges are included. A range is merged only when the other side has one, and indexes
    // add slot by slot.
    for (int g = std::max(first, 1); g <= std::min(total, MaxBreedingGroups); ++g) {
        BreedingGroup &mine = groups[size_t(g)];
        const BreedingGroup &theirs = other.groups[size_t(g)];
        const auto merge = [](double &a, double &b, double first, double last) {
            if (first != 0) {
                extendRange(a, b, first);
                extendRange(a, b, last);
            }
        };
        merge(mine.FirstService, mine.LastService, theirs.FirstService, theirs.LastService);
        merge(mine.FirstFarrowing, mine.LastFarrowing, theirs.FirstFarrowing, theirs.LastFarrowing);
        merge(mine.FirstWeaning, mine.LastWeaning, theirs.FirstWeaning, theirs.LastWeaning);
        for (int i = 0; i < BreedingGroupIndexCount; ++i)
            indexes[size_t(g)][size_t(i)] += other.indexes[size_t(g)][size_t(i)];
    }
}

namespace {

// One unit's heats.
class BreedGroupUnit : public UnitCollector {
public:
    explicit BreedGroupUnit(const BreedGroupParams &params) : m_params(params)
    {
        // Ranges are copied so each unit can widen its own. m_first and m_last come from the first
        // group's start and the last group's end, and groupOf checks every group anyway.
        m_figures.groups = params.groups;
        m_first = params.groups[size_t(params.FirstGroup)].StartDate;
        m_last = params.groups[size_t(params.LastGroup)].EndDate;
    }

    // Boar records have no services, and a sow whose last event came before the first
    // group has no heat in a group: their events are not worth reading.
    bool Wanted(const PackedSow &header) const override
    {
        return header.Rectype.text() != QLatin1String("B") &&
               !(header.Lastevent < m_first && header.Lastevent != 0);
    }

    void AddRecord(const PackedSow &sow) override
    {
        ForEachHeat(sow, m_last, [this, &sow](const HeatVisit &visit) {
            // Heats dated in no group are skipped.
            const int g = groupOf(visit.date);
            if (g == 0)
                return;
            LitterRecord litter;
            const HeatRecord heat =
                MakeHeatRecord(sow, visit.index, visit.date, m_params.WorkingDate, litter);
            m_figures.AddHeat(g, m_params.TotalIndex, heat, litter);
        });
    }

    const BreedGroupFigures &figures() const { return m_figures; }

private:
    // The last group whose range holds the date; 0 when none.
    int groupOf(double date) const
    {
        if (date < m_first || date > m_last)
            return 0;
        // Searches from LastGroup down, so when ranges overlap the later group wins; a date in a
        // gap between groups gives 0.
        for (int g = m_params.LastGroup; g >= m_params.FirstGroup; --g) {
            const BreedingGroup &group = m_params.groups[size_t(g)];
            if (group.StartDate <= date && date <= group.EndDate)
                return g;
        }
        return 0;
    }

    const BreedGroupParams &m_params;
    BreedGroupFigures m_figures;
    double m_first = 0;
    double m_last = 0;
};

} // namespace

BreedGroupResult CollectBreedingGroups(const BreedGroupParams &params,
                                       const core::GlobalContext &ctx,
                                       const ScopeWalkOptions &options)
{
    BreedGroupResult result;
    // Groups are copied before the early return, so the configured ranges are kept even when no
    // walk runs.
    result.figures.groups = params.groups;
    // Groups the builders cannot make hold no heat.
    if (params.FirstGroup < 1 || params.FirstGroup > params.LastGroup ||
        params.TotalIndex > MaxBreedingGroups)
        return result;
    // Each unit's figures are merged as soon as its walk ends; QString() gives the walk no title.
    result.walk =
        WalkUnits<BreedGroupUnit>(params, ctx, options, QString(), [&](BreedGroupUnit &collector) {
            result.figures.Add(collector.figures(), params.FirstGroup, params.TotalIndex);
        });
    return result;
}

void FinishBreedingGroups(const BreedGroupParams &params, BreedGroupFigures &figures)
{
    const int first = std::max(params.FirstGroup, 1);
    const int last = std::min(params.LastGroup, MaxBreedingGroups);
    const int totalIndex = std::min(params.TotalIndex, MaxBreedingGroups);
    BreedingGroup &total = figures.groups[size_t(totalIndex)];
    for (int g = first; g <= last; ++g) {
        BreedingGroup &group = figures.groups[size_t(g)];
        // A group with services but no recorded farrowing gets an expected range: each service end
        // plus GestationDays.
        if (group.FirstFarrowing == 0 && group.LastFarrowing == 0 && group.FirstService != 0) {
            group.FirstFarrowing = group.FirstService + GestationDays;
            group.LastFarrowing = group.LastService + GestationDays;
        }
        // With TotalFlag, the total's farrowing range grows by each group's range, expected ones
        // included; its service and weaning ranges were already widened in AddHeat.
        if (params.TotalFlag && group.FirstFarrowing != 0) {
            extendRange(total.FirstFarrowing, total.LastFarrowing, group.FirstFarrowing);
            extendRange(total.FirstFarrowing, total.LastFarrowing, group.LastFarrowing);
        }
    }
    if (params.TotalFlag) {
        for (int g = first; g <= last; ++g) {
            // Slots 0–45 are summed; slot 46 is derived below, not summed.
            for (int i = 0; i <= 45; ++i)
                figures.indexes[size_t(totalIndex)][size_t(i)] +=
                    figures.indexes[size_t(g)][size_t(i)];
        }
    }
    const auto divide = [](float a, float b) { return float(ZqUtil::SafeDivide(a, b)); };
    // Slots turn from sums into results in place, so the order matters. Slot 27 (all born) is
    // formed before 30 and 31 become its percentages, and 29 and 34–36 use slot 26 before the last
    // loop turns it into a percentage. Example: 10 litters with 110 born alive, 5 stillborn and 3
    // mummified give 27 = 118, 29 = 11.0 and 30 ≈ 4.2.
    for (int g = first; g <= totalIndex; ++g) {
        std::array<float, BreedingGroupIndexCount> &v = figures.indexes[size_t(g)];
        v[1] = divide(v[1], v[0]);
        for (int i : {4, 5, 6})
            v[size_t(i)] = float(Percent(v[size_t(i)], v[0]));
        v[7] = divide(v[7], v[8]);
        v[9] = float(Percent(v[9], v[8]));
        v[27] = v[28] + v[30] + v[31];
        v[29] = divide(v[28], v[26]);
        v[30] = float(Percent(v[30], v[27]));
        v[31] = float(Percent(v[31], v[27]));
        v[32] = divide(v[32], v[33]);
        for (int i : {34, 35, 36})
            v[size_t(i)] = float(Percent(v[size_t(i)], v[26]));
        v[39] = divide(v[38], v[37]);
        v[41] = divide(v[41], v[40]);
        v[42] = divide(v[42], v[43]);
        // Slot 46 is the share of born-alive plus net-fostered pigs that were not weaned, set only
        // when there were weanings: 100 + 2 with 92 weaned gives 9.8.
        if (v[37] > 0)
            v[46] = float(Percent(double(v[44]) + v[45] - v[38], double(v[44]) + v[45]));
        // The outcome slots 10–26 become percentages of all heats last, after slot 26 has served
        // as a divisor.
        for (int i = 10; i <= 26; ++i)
            v[size_t(i)] = float(Percent(v[size_t(i)], v[0]));
    }
}

} // namespace sowreports
