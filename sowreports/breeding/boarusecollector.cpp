/*
 * Collects, unit by unit, the boars listed for the report window and how many services each boar
 * number gave in each period, then merges all units into one list of rows. WalkUnits feeds sow and
 * boar records to BoarUseUnit, and the merge callback appends its boars and adds its per-boar
 * counts into shared locals. After the walk the boars are sorted and cut to the list's capacity,
 * with a placeholder row put first. Each service count is then found a row by binary search, and
 * numbers that match no listed boar pile into an others row placed last. Row, period and grand
 * totals are summed at the end.
 */
#include "sowreports/breeding/boarusecollector.h"

#include "farmdata/sowrecords.h"

#include <QHash>

#include <algorithm>

namespace sowreports {

using farmdata::PackedSow;
using farmdata::SowEventCode;
using farmdata::SowStatus;

namespace {

// Birth dates at or below this value count as unknown and give age 0.
constexpr double NoDate = 22281;
// Turns days into months for the age column: a boar born 152 days before the last day is 152 /
// 30.4 = 5.0 months old.
constexpr double DaysPerMonth = 30.4;

struct Boar {
    QString id;
    float age = 0;
};

class BoarUseUnit : public UnitCollector {
public:
    explicit BoarUseUnit(const BoarUseParams &params) : m_params(params) {}

    // Boar records always pass. Sow records pass when their last event is on or after the first
    // day, or when they have none (0), since only those can hold a service in the window.
    bool Wanted(const PackedSow &header) const override
    {
        if (header.Rectype.text() == QLatin1String("B"))
            return true;
        return header.Rectype.text() == QLatin1String("S") &&
               (header.Lastevent >= m_params.periods.FirstDay() || header.Lastevent == 0);
    }

    // A boar record adds at most one entry to boars. A sow record adds counts to services, keyed
    // by the boar number of each service in the window.
    void AddRecord(const PackedSow &sow) override
    {
        const double firstDay = m_params.periods.FirstDay();
        const double lastDay = m_params.periods.LastDay();
        if (sow.Rectype.text() == QLatin1String("B")) {
            if (BoarListed(sow, firstDay, lastDay)) {
                const double birth = sow.BirthDate;
                const float age =
                    birth == 0 || birth <= NoDate ? 0.0f : float((lastDay - birth) / DaysPerMonth);
                boars.push_back({sow.SowID.text(), age});
            }
            return;
        }
        // Events are read newest first, so the loop can stop at the first one dated before the
        // first day; that event is still tested but cannot count.
        for (int k = sow.eventCount(); k >= 1; --k) {
            const farmdata::PackedEvent &event = sow.event(k);
            if (event.EventNum == SowEventCode::Service && event.EventDate >= firstDay &&
                event.EventDate <= lastDay) {
                const int period = m_params.periods.PeriodOf(event.EventDate);
                // Periods outside 1..MaxBoarUsePeriods are dropped, and slot 0 of each count array
                // stays unused.
                if (period >= 1 && period <= MaxBoarUsePeriods)
                    ++services[ServiceBoarNumber(event)][size_t(period)];
            }
            if (event.EventDate < firstDay)
                break;
        }
    }

    // Public so the merge callback in CollectBoarUsage can read them once the unit's walk ends.
    std::vector<Boar> boars;
    // Keyed by service boar number; the empty key gathers services without one.
    QHash<QString, std::array<int, MaxBoarUsePeriods + 1>> services;

private:
    const BoarUseParams &m_params;
};

} // namespace

// A case-sensitive comparison of character codes, so "B10" sorts before "B9". Sorting and the
// lower_bound lookup must use this same order, or lookups miss.
bool BoarNumberLess(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseSensitive) < 0;
}

QString ServiceBoarNumber(const farmdata::PackedEvent &service)
{
    const QString boar = service.textAt(0, 12);
    // A number made only of blanks becomes empty and so maps to the placeholder row; any other
    // number keeps its 12 characters as read, blanks included.
    return boar.trimmed().isEmpty() ? QString() : boar;
}

bool BoarListed(const PackedSow &boar, double firstDay, double lastDay)
{
    if (boar.Status == SowStatus::Boar)
        return boar.Lastevent <= lastDay;
    if (boar.Status == SowStatus::CulledBoar) {
        // A culled boar with no events uses 0 as its first event date, which passes the
        // not-after-last-day test.
        const double firstEvent = boar.eventCount() > 0 ? boar.event(1).EventDate : 0;
        return boar.Lastevent >= firstDay && firstEvent <= lastDay;
    }
    return false;
}

BoarUseResult CollectBoarUsage(const BoarUseParams &params, const core::GlobalContext &ctx,
                               const ScopeWalkOptions &options)
{
    BoarUseResult result;
    std::vector<Boar> boars;
    QHash<QString, std::array<int, MaxBoarUsePeriods + 1>> services;
    result.walk = WalkUnits<BoarUseUnit>(
        params, ctx, options, SowWalkTitle(QStringLiteral("รายงานการใช้พ่อพันธุ์")),
        [&](BoarUseUnit &unit) {
            boars.insert(boars.end(), unit.boars.begin(), unit.boars.end());
            for (auto it = unit.services.cbegin(); it != unit.services.cend(); ++it) {
                // operator[] creates a zeroed array the first time a boar number appears, so
                // counts from several units add up under one key.
                auto &counts = services[it.key()];
                for (size_t k = 0; k < counts.size(); ++k)
                    counts[k] += it.value()[k];
            }
        });
    if (result.walk.cancelled)
        return result;

    // The list is kept in ear-number order and holds at most 298 boars.
    std::stable_sort(boars.begin(), boars.end(),
                     [](const Boar &a, const Boar &b) { return BoarNumberLess(a.id, b.id); });
    // The stable sort keeps equal ear numbers in the order the units were merged. Boars past 298
    // are dropped, and TooManyBoars makes the writer print its warning.
    if (int(boars.size()) > MaxBoarUseBoars) {
        result.TooManyBoars = true;
        boars.resize(size_t(MaxBoarUseBoars));
    }
    result.listedBoars = int(boars.size());
    // The placeholder is always rows[0]; rowOf sends empty boar numbers there and starts its
    // search at rows.begin() + 1.
    BoarUseRow placeholder;
    placeholder.boar = BoarUsePlaceholder;
    result.rows.push_back(placeholder);
    for (const Boar &boar : boars) {
        BoarUseRow row;
        row.boar = boar.id;
        row.age = boar.age;
        result.rows.push_back(row);
    }
    BoarUseRow others;
    others.boar = BoarUseOthers;
    // A number found among the listed boars gets its own row; any other number, such as a boar cut
    // by the 298 limit, gets the local others row.
    const auto rowOf = [&](const QString &boar) -> BoarUseRow & {
        if (boar.isEmpty())
            return result.rows.front();
        const auto first = result.rows.begin() + 1;
        const auto it = std::lower_bound(
            first, result.rows.end(), boar,
            [](const BoarUseRow &row, const QString &id) { return BoarNumberLess(row.boar, id); });
        return it != result.rows.end() && it->boar == boar ? *it : others;
    };
    for (auto it = services.cbegin(); it != services.cend(); ++it) {
        BoarUseRow &row = rowOf(it.key());
        for (size_t k = 1; k < row.counts.size(); ++k)
            row.counts[k] += it.value()[k];
    }
    // others joins rows only after every count has been added, since a push could move the rows
    // that rowOf handed out references to.
    result.rows.push_back(others);
    // Totals skip slot 0. The grand total includes the placeholder and others rows.
    for (BoarUseRow &row : result.rows) {
        for (size_t k = 1; k < row.counts.size(); ++k)
            row.total += row.counts[k];
        result.grandTotal += row.total;
    }
    // The others row is dropped when nothing fell to it; the placeholder stays even at zero, and
    // the writer decides whether to print it.
    if (result.rows.back().total == 0)
        result.rows.pop_back();
    for (const BoarUseRow &row : result.rows) {
        for (size_t k = 1; k < row.counts.size(); ++k)
            result.periodTotals[k] += row.counts[k];
    }
    return result;
}

} // namespace sowreports
