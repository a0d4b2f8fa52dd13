#pragma once

#include "core/global.h"
#include "farmdata/sowrecords.h"

#include <QString>

#include <memory>
#include <vector>

// The one way tests build animals (linked as tellorn_testherd by the folders that need it).
// Builds packed animals for tests from readable event lists:
//   SowBuilder().entry(0).service(100).check(121, 0).farrow(214, 11).wean(235, 10).build()
// Days count from Day0; parities follow the events (an entry or restart sets the start,
// a farrowing raises it) unless atParity() forces them.
namespace testfixture {

using farmdata::PackedEvent;
using farmdata::PackedSow;
using farmdata::SowEventCode;

// A plain date well after the "no date" limit.
constexpr double Day0 = 40000.0;
inline double day(double d)
{
    return Day0 + d;
}

// A new event of `code` on day d whose first value is `count` (no number, no parity).
PackedEvent newEvent(SowEventCode code, double d, int count = 0);

class SowBuilder {
public:
    explicit SowBuilder(const QString &id = QStringLiteral("S001"),
                        const QString &rectype = QStringLiteral("S"));
    // A copy builds on its own animal.
    SowBuilder(const SowBuilder &other);
    SowBuilder &operator=(const SowBuilder &other);
    SowBuilder(SowBuilder &&) = default;
    SowBuilder &operator=(SowBuilder &&) = default;

    SowBuilder &entry(double d, const QString &origin = QStringLiteral("GP1"), int parity = 0);
    SowBuilder &boarEntry(double d, const QString &origin = QStringLiteral("GP1"));
    SowBuilder &restart(double d, int parity, const QString &origin = QStringLiteral("OLD"));
    SowBuilder &service(double d, const QString &boar = QStringLiteral("B01"));
    SowBuilder &otherService(double d, const QString &boar = QStringLiteral("B01"));
    SowBuilder &check(double d, int result);
    SowBuilder &abortion(double d);
    SowBuilder &farrow(double d, int alive, int dead = 0, int mummified = 0, double weight = 0);
    SowBuilder &foster(double d, int count);
    SowBuilder &wean(double d, int count, double weight = 0);
    SowBuilder &partWean(double d, int count, double weight = 0);
    SowBuilder &nurse(double d, int count);
    SowBuilder &deaths(double d, int count, int cause = 1);
    SowBuilder &location(double d, const QString &pen, const QString &stall, const QString &house);
    SowBuilder &cull(double d, int kind, int cause);
    SowBuilder &earLost(double d);
    SowBuilder &plain(double d, int code, int count = 0); // any code, first value only
    // The following events get this parity as it stands (no numbering).
    SowBuilder &atParity(int parity);

    PackedSow build() const { return *m_sow; }
    const PackedSow &sow() const { return *m_sow; }

private:
    PackedEvent &add(double d, SowEventCode code);

    std::unique_ptr<PackedSow> m_sow; // large: kept off the stack
    int m_parity = 0;
    bool m_forced = false;
};

// Writes the animals into the unit's herd tables of the context's farm as the entry screen
// stores new ones (sows with Rectype "S" first, then boars "B"), each under a new SowRef.
void storeAnimals(const core::GlobalContext &ctx, const QString &unit,
                  const std::vector<PackedSow> &animals);

} // namespace testfixture
