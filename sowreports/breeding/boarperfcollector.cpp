/*
 * Gathers the boar performance figures by walking the units. Each unit's BoarPerfUnit picks the
 * boar numbers to list from boar records and counts services and heat outcomes from sow records,
 * keyed by boar number. CollectBoarPerformance merges every unit's rows and lists, sorts the boar
 * numbers and cuts them to the table size. It then copies out the row for each listed boar and the
 * row of services with an empty boar number. Rows for numbers that are not listed are gathered but
 * never copied out.
 */
#include "sowreports/breeding/boarperfcollector.h"

#include "farmdata/sowrecords.h"
#include "farmdata/sowrules.h"
#include "sowreports/breeding/boarusecollector.h"
#include "sowreports/breeding/heats.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace sowreports {

using farmdata::PackedEvent;
using farmdata::PackedSow;
using farmdata::SowEventCode;
using farmdata::SowStatus;

namespace {

// The figures are kept by boar number while the unit is read: which numbers the list
// holds is known only after the last boar. A heat served by one boar number counts for
// that number; a heat of several numbers counts for none (the table's rows of numbers it
// does not list are never shown).
class BoarPerfUnit : public UnitCollector {
public:
    explicit BoarPerfUnit(const BoarPerfParams &params) : m_params(params) {}

    bool Wanted(const PackedSow &header) const override
    {
        // Boar records are always read, since they decide which numbers are listed.
        if (header.Rectype.text() == QLatin1String("B"))
            return true;
        if (header.Rectype.text() != QLatin1String("S") || header.Status == SowStatus::Boar ||
            header.Status == SowStatus::CulledBoar)
            return false;
        // A sow is read when her last event is on or after the period start, or when her
        // last-event field is 0.
        return header.Lastevent >= m_params.FirstDay || header.Lastevent == 0;
    }

    void AddRecord(const PackedSow &sow) override
    {
        if (sow.Rectype.text() == QLatin1String("B")) {
            // Only boars that BoarListed accepts for the period are listed. A boar that gave
            // services but is not listed adds nothing to the result.
            if (BoarListed(sow, m_params.FirstDay, m_params.LastDay))
                boars << sow.SowID.text();
            return;
        }
        // Heats are visited only up to LastDay, and only those whose service date falls inside the
        // period are counted.
        ForEachHeat(sow, m_params.LastDay, [this, &sow](const HeatVisit &heat) {
            if (heat.date >= m_params.FirstDay && heat.date <= m_params.LastDay)
                countHeat(sow, heat.index, heat.date);
        });
    }

    QStringList boars;
    QHash<QString, BoarPerfRow> rows;

private:
    void countHeat(const PackedSow &sow, int s, double d)
    {
        // ClassifyServiceOutcome fills in these values: the end of the heat and its kind, whether
        // the ear was lost or the sow moved out, and the farrowing that followed.
        double end = 0;
        int kind = 0;
        bool earLost = false;
        bool movedOut = false;
        PackedEvent farrowing{};
        farmdata::sowrules::ClassifyServiceOutcome(sow, s, d, end, kind, earLost, movedOut,
                                                   farrowing);
        const QString boar = ServiceBoarNumber(sow.event(s));
        // Every service counts for its boar number, including an empty number, which becomes the
        // placeholder row, whether or not the heat is judged below.
        ++rows[boar].services;
        bool single = true;
        // The later services of the same heat, up to the first event that StartsNewHeat marks,
        // count for their own boar numbers.
        for (int k = s + 1; k <= sow.eventCount(); ++k) {
            const PackedEvent &event = sow.event(k);
            if (farmdata::herdrules::StartsNewHeat(d, event.EventDate))
                break;
            if (event.EventNum != SowEventCode::Service)
                continue;
            const QString other = ServiceBoarNumber(event);
            ++rows[other].services;
            single = single && other == boar;
        }
        // A heat is judged only when one boar number served it and the sow was neither lost nor
        // moved out. Otherwise only its services were counted.
        if (!single || earLost || movedOut)
            return;
        BoarPerfRow &row = rows[boar];
        ++row.heats;
        row.paritySum += sow.event(s).Parity;
        const double f = farrowing.EventDate;
        // A farrowing that FarrowedFromService links to this service counts as farrowed, with its
        // piglets from the event's first three 16-bit fields.
        if (FarrowedFromService(f, d)) {
            ++row.farrowed;
            row.farrowParitySum += farrowing.Parity;
            row.bornAliveSum += farrowing.int16At(0);
            row.bornDeadSum += farrowing.int16At(2) + farrowing.int16At(4);
        } else if ((end != 0 && kind == 0) || (f != 0 && f - GestationDays > d)) {
            ++row.returns;
        }
    }

    const BoarPerfParams &m_params;
};

} // namespace

void BoarPerfRow::Add(const BoarPerfRow &other)
{
    services += other.services;
    heats += other.heats;
    paritySum += other.paritySum;
    returns += other.returns;
    farrowed += other.farrowed;
    farrowParitySum += other.farrowParitySum;
    bornAliveSum += other.bornAliveSum;
    bornDeadSum += other.bornDeadSum;
}

BoarPerfResult CollectBoarPerformance(const BoarPerfParams &params, const core::GlobalContext &ctx,
                                      const ScopeWalkOptions &options)
{
    BoarPerfResult result;
    QStringList boars;
    QHash<QString, BoarPerfRow> rows;
    result.walk = WalkUnits<BoarPerfUnit>(
        params, ctx, options, SowWalkTitle(QStringLiteral("รายงานประสิทธิภาพพ่อพันธุ์")),
        [&](BoarPerfUnit &unit) {
            boars << unit.boars;
            for (auto it = unit.rows.cbegin(); it != unit.rows.cend(); ++it)
                rows[it.key()].Add(it.value());
        });
    if (result.walk.cancelled)
        return result;
    // The stable sort keeps equal boar numbers in the order the units gave them.
    std::stable_sort(boars.begin(), boars.end(), BoarNumberLess);
    // For example, 510 listed boars give OverflowBoars 12 and leave the first 498 in order.
    if (boars.size() > MaxBoarPerfBoars) {
        result.OverflowBoars = int(boars.size()) - MaxBoarPerfBoars;
        boars.resize(MaxBoarPerfBoars);
    }
    // The row under the empty number is the placeholder. It is all zeros when every service had a
    // number.
    result.placeholder = rows.value(QString());
    result.placeholder.boar = BoarPerfPlaceholder;
    result.totals.boar = QStringLiteral("รวม");
    for (const QString &boar : boars) {
        // A listed boar with no services gets a zero row, so it still appears in the result and
        // adds nothing to the totals.
        BoarPerfRow row = rows.value(boar);
        row.boar = boar;
        result.totals.Add(row);
        result.boars.push_back(row);
    }
    return result;
}

} // namespace sowreports
