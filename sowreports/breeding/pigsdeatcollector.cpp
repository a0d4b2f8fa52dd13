/*
 * Collects report 36. Each sow's events are replayed in order to rebuild its litters one at a
 * time. A litter that ends, by weaning or by being fostered off whole, inside the periods is
 * counted into its period. When it ends in the last period it is also counted by age at death, by
 * parity group and by location. WalkUnits gives every unit its own PigsDeatUnit, and each unit's
 * figures are merged into the result through PigsDeatFigures::Add, which keeps the location list
 * sorted and capped. Only when the walk was not cancelled does CollectPigletDeaths fill the total
 * columns, the recorded-death totals and the location totals.
 */
#include "sowreports/breeding/pigsdeatcollector.h"

#include "core/numformat.h"
#include "farmdata/sowrecords.h"
#include "sowreports/breeding/paritygroupparams.h"

#include <algorithm>

namespace sowreports {

using farmdata::PackedEvent;
using farmdata::PackedSow;
using farmdata::SowEventCode;
using farmdata::SowStatus;

namespace {

// Litters farrowed this long before the first day may still end within the periods.
constexpr double LeadDays = 60;

// A recorded death of a litter: `cause` is already a row from 1 to 18, as given by DeathCauseRow.
struct Death {
    double date = 0;
    int count = 0;
    int cause = 0;
};

// The litter the sow is nursing now. It is replaced when a farrowing or a positive nurse change
// opens a new litter, and it is closed by any event that ends a litter.
struct Litter {
    bool open = false;
    double start = 0;
    int parity = 0;
    int bornAlive = 0;
    int transfer = 0;
    QString key;
    int deathCount = 0;
    std::array<Death, MaxDeathsKept> deaths{};
};

// Eight spaces, the width of a DeathLocationKey (2 + 2 + 4). It marks a litter that has not yet
// met a location event.
const QString BlankKey = QString(8, QLatin1Char(' '));

class PigsDeatUnit : public UnitCollector {
public:
    explicit PigsDeatUnit(const PigsDeatParams &params) : m_params(params) {}

    // Keeps only sow records that are not boars. It also drops sows whose last event falls before
    // the first day, but a last event of 0 is kept.
    bool Wanted(const PackedSow &header) const override
    {
        return header.Rectype.text() == QLatin1String("S") && header.Status != SowStatus::Boar &&
               header.Status != SowStatus::CulledBoar &&
               !(header.Lastevent < m_params.periods.FirstDay() && header.Lastevent != 0);
    }

    void AddRecord(const PackedSow &sow) override
    {
        const double first = m_params.periods.FirstDay();
        const double last = m_params.periods.LastDay();
        Litter litter;
        for (int k = 1; k <= sow.eventCount(); ++k) {
            const PackedEvent &event = sow.event(k);
            if (event.EventDate < first - LeadDays)
                continue;
            bool ends = false;
            bool fosteredOff = false;
            int weaned = 0;
            switch (event.EventNum) {
            case SowEventCode::Farrowing:
                // A farrowing opens a new litter with its count born alive. Any litter still open
                // is dropped without being counted.
                openLitter(litter, event, event.count(), 0);
                break;
            case SowEventCode::Fostering:
                if (litter.open)
                    litter.transfer += event.count();
                break;
            case SowEventCode::NurseChange:
                // A positive nurse change opens a litter of fostered-on piglets, with none born
                // alive. A zero or negative count is added to the transfer and ends the litter as
                // fostered off with none weaned. For example, born 10, fostered +2, nurse change
                // −12: transfer −10, losses 10 − 10 − 0 = 0.
                if (event.count() > 0) {
                    openLitter(litter, event, 0, event.count());
                } else {
                    litter.transfer += event.count();
                    ends = true;
                    fosteredOff = true;
                }
                break;
            case SowEventCode::Weaning:
                // Weaning ends the litter even when none is open; the check below then counts
                // nothing.
                ends = true;
                weaned = event.count();
                break;
            case SowEventCode::PigletDeaths:
                // Only the first MaxDeathsKept (50) deaths of a litter are kept. Later deaths
                // still show in its losses, through weaned, but not by cause.
                if (litter.open && litter.deathCount < MaxDeathsKept)
                    litter.deaths[size_t(litter.deathCount++)] = {event.EventDate, event.count(),
                                                                  DeathCauseRow(event.int16At(2))};
                break;
            case SowEventCode::Location:
                // Only the first location event on or after the litter's start sets its key.
                if (litter.open && litter.key == BlankKey && event.EventDate >= litter.start)
                    litter.key = DeathLocationKey(event.textAt(0, 4), event.textAt(5, 4),
                                                  event.textAt(10, 4));
                break;
            default:
                break;
            }
            if (!ends)
                continue;
            // A litter is counted only if it is open, the ending event has the same parity, and
            // the end date lies within the first and last days. The litter is closed in every
            // case.
            if (litter.open && event.Parity == litter.parity && event.EventDate >= first &&
                event.EventDate <= last)
                countLitter(litter, event.EventDate, fosteredOff, fosteredOff ? 0 : weaned);
            litter.open = false;
            // Events after the last day can no longer end a counted litter, so the sow's replay
            // stops here.
            if (event.EventDate > last)
                break;
        }
    }

    PigsDeatFigures figures;

private:
    static void openLitter(Litter &litter, const PackedEvent &event, int bornAlive, int transfer)
    {
        litter.open = true;
        litter.start = event.EventDate;
        litter.parity = event.Parity;
        litter.bornAlive = bornAlive;
        litter.transfer = transfer;
        litter.key = BlankKey;
        litter.deathCount = 0;
    }

    // Losses are born alive plus net fostered minus weaned. A fostered-off litter counts in
    // fosteredOff, and its 0 weaned goes to neither weaned field.
    static void addLitter(DeathColumn &column, const Litter &litter, bool fosteredOff, int weaned)
    {
        column.bornAlive += litter.bornAlive;
        column.losses += litter.bornAlive + litter.transfer - weaned;
        if (fosteredOff) {
            ++column.fosteredOff;
        } else {
            ++column.littersWeaned;
            column.pigletsWeaned += weaned;
        }
    }

    void countLitter(const Litter &litter, double end, bool fosteredOff, int weaned)
    {
        const ReportPeriods &periods = m_params.periods;
        // The period is the last one whose start is on or before the end date, or 1 if none is.
        // With starts 1, 31 and 61, an end on day 45 gives period 2.
        int k = 1;
        for (int j = 1; j <= periods.n; ++j) {
            if (periods.start[size_t(j)] <= end)
                k = j;
        }
        DeathColumn &period = figures.periods[size_t(k)];
        addLitter(period, litter, fosteredOff, weaned);
        // Deaths by cause per period are needed only for the period table, which is written only
        // when there is more than one period.
        if (periods.n > 1) {
            for (int d = 0; d < litter.deathCount; ++d)
                period.deaths[size_t(litter.deaths[size_t(d)].cause)] +=
                    litter.deaths[size_t(d)].count;
        }
        // Litters that end before the last period's start go no further. The age, parity and
        // location tables therefore cover the last period only.
        if (end < periods.start[size_t(periods.n)])
            return;
        if (m_params.ageGroups.count > 0) {
            for (int d = 0; d < litter.deathCount; ++d) {
                const Death &death = litter.deaths[size_t(d)];
                // The age at death is the whole number of days from the day the litter opened,
                // rounded.
                const int age = int(core::Round(death.date - litter.start));
                figures.ages[size_t(m_params.ageGroups.GroupOf(age))].deaths[size_t(death.cause)] +=
                    death.count;
            }
        }
        if (m_params.parityGroups.count > 0) {
            DeathColumn &group =
                figures.parities[size_t(m_params.parityGroups.GroupOf(litter.parity))];
            addLitter(group, litter, fosteredOff, weaned);
            for (int d = 0; d < litter.deathCount; ++d)
                group.deaths[size_t(litter.deaths[size_t(d)].cause)] +=
                    litter.deaths[size_t(d)].count;
        }
        if (m_params.level != DeathLocationLevel::None)
            countLocation(litter, weaned);
    }

    // Adds a litter to its location entry, or to noLocation while its key is still blank. The list
    // stays sorted by key through a binary search and an insert at the found place.
    void countLocation(const Litter &litter, int weaned)
    {
        DeathLocation *entry = &figures.noLocation;
        if (litter.key != BlankKey) {
            auto &list = figures.locations;
            const auto at = std::lower_bound(list.begin(), list.end(), litter.key,
                                             [](const DeathLocation &e, const QString &key) {
                                                 return QString::compare(e.key, key) < 0;
                                             });
            if (at != list.end() && at->key == litter.key) {
                entry = &*at;
            } else if (int(list.size()) >= MaxDeathLocations) {
                figures.locationOverflow = true;
                return;
            } else {
                DeathLocation added;
                added.key = litter.key;
                entry = &*list.insert(at, added);
            }
        }
        ++entry->litters;
        const int nursed = litter.bornAlive + litter.transfer;
        entry->nursed += nursed;
        int recorded = 0;
        for (int d = 0; d < litter.deathCount; ++d) {
            const Death &death = litter.deaths[size_t(d)];
            // Causes 1 to 4 have their own columns; every other cause goes to `other`.
            if (death.cause <= 4)
                entry->causes[size_t(death.cause - 1)] += death.count;
            else
                entry->other += death.count;
            recorded += death.count;
        }
        // Losses not recorded as deaths also go to `other`. For example, nursed 12, weaned 9 and 2
        // recorded deaths add 1.
        entry->other += nursed - weaned - recorded;
    }

    const PigsDeatParams &m_params;
};

// Fills the total column from columns 1 to total − 1. Then, for columns 1 to total, it sets
// deaths[0] to the sum of causes 1 to 18. The units never fill deaths[0].
void sumColumns(std::array<DeathColumn, MaxDeathColumns> &columns, int total)
{
    SumIntoTotal(columns, total);
    for (int c = 1; c <= total; ++c) {
        DeathColumn &column = columns[size_t(c)];
        column.deaths[0] = 0;
        for (int cause = 1; cause <= DeathCauses; ++cause)
            column.deaths[0] += column.deaths[size_t(cause)];
    }
}

} // namespace

void AdjustLitterParityGroups(reporting::ScanRep::GroupBounds &lower,
                              reporting::ScanRep::GroupBounds &upper, int &count)
{
    if (count <= 0)
        return;
    // For example, groups 0–0, 1–2 and 3–99 (count 3) become 1–2 and 3–99 (count 2). A first group
    // 0–2 becomes 1–2.
    if (lower[1] == 0 && upper[1] == 0) {
        for (int g = 1; g < count; ++g) {
            lower[size_t(g)] = lower[size_t(g + 1)];
            upper[size_t(g)] = upper[size_t(g + 1)];
        }
        --count;
    } else if (lower[1] == 0) {
        lower[1] = 1;
    }
}

int DeathCauseRow(int cause)
{
    // Zero, negative and values above 18 all become 18.
    return cause >= 1 && cause <= DeathCauses ? cause : DeathCauses;
}

QString DeathLocationKey(const QString &pen, const QString &lock, const QString &house)
{
    // Each part is cut to its width or padded with spaces. Pen "A", lock "12" and house "H1" give
    // "A 12H1  ", so the keys sort by pen, then lock, then house.
    const auto part = [](const QString &text, int width) {
        return text.left(width).leftJustified(width, QLatin1Char(' '));
    };
    return part(pen, 2) + part(lock, 2) + part(house, 4);
}

void DeathColumn::Add(const DeathColumn &other)
{
    littersWeaned += other.littersWeaned;
    pigletsWeaned += other.pigletsWeaned;
    fosteredOff += other.fosteredOff;
    bornAlive += other.bornAlive;
    losses += other.losses;
    for (size_t c = 0; c < deaths.size(); ++c)
        deaths[c] += other.deaths[c];
}

void DeathLocation::Add(const DeathLocation &other)
{
    litters += other.litters;
    nursed += other.nursed;
    for (size_t c = 0; c < causes.size(); ++c)
        causes[c] += other.causes[c];
    // `this->` is needed because the parameter named `other` hides the member of the same name.
    this->other += other.other;
    total += other.total;
}

void PigsDeatFigures::Add(const PigsDeatFigures &other)
{
    AddColumns(periods, other.periods);
    AddColumns(ages, other.ages);
    AddColumns(parities, other.parities);
    // Merges each unit's sorted locations into this list, keeping it sorted. Keys beyond
    // MaxDeathLocations are left out and set the overflow flag.
    for (const DeathLocation &entry : other.locations) {
        const auto at = std::lower_bound(locations.begin(), locations.end(), entry.key,
                                         [](const DeathLocation &e, const QString &key) {
                                             return QString::compare(e.key, key) < 0;
                                         });
        if (at != locations.end() && at->key == entry.key)
            at->Add(entry);
        else if (int(locations.size()) < MaxDeathLocations)
            locations.insert(at, entry);
        else
            locationOverflow = true;
    }
    noLocation.Add(other.noLocation);
    locationOverflow = locationOverflow || other.locationOverflow;
}

PigsDeatResult CollectPigletDeaths(const PigsDeatParams &params, const core::GlobalContext &ctx,
                                   const ScopeWalkOptions &options)
{
    PigsDeatResult result;
    result.walk = WalkUnits<PigsDeatUnit>(
        params, ctx, options, SowWalkTitle(QStringLiteral("รายงานสาเหตุลูกหมูตาย")),
        [&result](PigsDeatUnit &unit) { result.figures.Add(unit.figures); });
    if (result.walk.cancelled)
        return result;
    PigsDeatFigures &f = result.figures;
    // The periods' total column is one past the last period, capped so it stays within the array.
    // With 3 periods, columns 1 to 3 are summed into column 4. countLitter never writes that
    // column, so it starts at zero.
    sumColumns(f.periods, std::min(params.periods.n, MaxDeathColumns - 2) + 1);
    if (params.ageGroups.count > 0)
        sumColumns(f.ages, params.ageGroups.total);
    if (params.parityGroups.count > 0)
        sumColumns(f.parities, params.parityGroups.total);
    // Location totals are set only after all units are merged. The totals added by
    // DeathLocation::Add are still zero at that point.
    for (DeathLocation &entry : f.locations)
        entry.total =
            entry.causes[0] + entry.causes[1] + entry.causes[2] + entry.causes[3] + entry.other;
    DeathLocation &none = f.noLocation;
    none.total = none.causes[0] + none.causes[1] + none.causes[2] + none.causes[3] + none.other;
    return result;
}

} // namespace sowreports
