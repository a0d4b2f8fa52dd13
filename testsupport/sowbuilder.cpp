/*
 * Builds packed sow records for tests by passing every event through add, which numbers it, dates
 * it as Day0 plus the given day and stamps the running parity. Each event method then writes its
 * own values into the stored event at fixed offsets and returns the builder, so calls chain. The
 * parity follows the events until atParity sets m_forced; after that it no longer changes.
 * storeAnimals writes finished animals into a unit's sow file, sows before boars.
 */
#include "testsupport/sowbuilder.h"

#include "farmdata/herdparams.h"
#include "farmdata/sowdata.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace testfixture {

// The count becomes the first 16-bit value at offset 0; record number and parity keep the zeros of
// value-initialisation.
PackedEvent newEvent(SowEventCode code, double d, int count)
{
    PackedEvent event{};
    event.EventDate = day(d);
    event.EventNum = code;
    event.setInt16At(0, static_cast<std::int16_t>(count));
    return event;
}

// Every animal starts with SowRef 1; storeAnimals sets it to 0 before writing.
SowBuilder::SowBuilder(const QString &id, const QString &rectype)
    : m_sow(std::make_unique<PackedSow>())
{
    m_sow->Rectype.setText(rectype);
    m_sow->SowID.setText(id);
    m_sow->SowRef = 1;
}

// Deep copy: the copy gets its own PackedSow, so events added to one builder never appear in the
// other, and it keeps the parity and forced flag so it goes on numbering the same way.
SowBuilder::SowBuilder(const SowBuilder &other)
    : m_sow(std::make_unique<PackedSow>(*other.m_sow)), m_parity(other.m_parity),
      m_forced(other.m_forced)
{
}

SowBuilder &SowBuilder::operator=(const SowBuilder &other)
{
    if (this != &other) {
        m_sow = std::make_unique<PackedSow>(*other.m_sow);
        m_parity = other.m_parity;
        m_forced = other.m_forced;
    }
    return *this;
}

PackedEvent &SowBuilder::add(double d, SowEventCode code)
{
    PackedEvent event = newEvent(code, d);
    // Record numbers start at 1 and follow the order of the calls: with three events stored, the
    // new one gets RecNo 4.
    event.RecNo = m_sow->eventCount() + 1;
    // A farrowing raises the parity before it is stamped, so entry(0) then farrow(114, 10) gives
    // the farrowing parity 1, and later events keep 1 until the next farrowing, entry or restart.
    if (!m_forced && code == SowEventCode::Farrowing)
        ++m_parity;
    event.Parity = static_cast<std::int16_t>(m_parity);
    // An animal that takes no more events throws instead of losing the event.
    if (m_sow->appendEvent(event) != farmdata::EventAdd::Added)
        throw std::logic_error("test sow is full");
    // Returns the stored event, not the local copy, so the caller's values land in the animal;
    // event() is indexed by the count after the append, the number of the event just added.
    return m_sow->event(m_sow->eventCount());
}

SowBuilder &SowBuilder::entry(double d, const QString &origin, int parity)
{
    // An entry sets the start parity unless atParity fixed it; the Entry code itself does not
    // raise it.
    if (!m_forced)
        m_parity = parity;
    add(d, SowEventCode::Entry).setTextAt(0, 12, origin);
    return *this;
}

SowBuilder &SowBuilder::boarEntry(double d, const QString &origin)
{
    add(d, SowEventCode::BoarEntry).setTextAt(0, 12, origin);
    return *this;
}

SowBuilder &SowBuilder::restart(double d, int parity, const QString &origin)
{
    if (!m_forced)
        m_parity = parity;
    add(d, SowEventCode::ParityStart).setTextAt(0, 12, origin);
    return *this;
}

SowBuilder &SowBuilder::service(double d, const QString &boar)
{
    add(d, SowEventCode::Service).setTextAt(0, 12, boar);
    return *this;
}

SowBuilder &SowBuilder::otherService(double d, const QString &boar)
{
    add(d, SowEventCode::OtherService).setTextAt(0, 12, boar);
    return *this;
}

SowBuilder &SowBuilder::check(double d, int result)
{
    add(d, SowEventCode::PregnancyCheck).setInt16At(0, static_cast<std::int16_t>(result));
    return *this;
}

SowBuilder &SowBuilder::abortion(double d)
{
    add(d, SowEventCode::Abortion);
    return *this;
}

// Three 16-bit counts at offsets 0, 2 and 4, then the weight as a double at 6.
SowBuilder &SowBuilder::farrow(double d, int alive, int dead, int mummified, double weight)
{
    PackedEvent &event = add(d, SowEventCode::Farrowing);
    event.setInt16At(0, static_cast<std::int16_t>(alive));
    event.setInt16At(2, static_cast<std::int16_t>(dead));
    event.setInt16At(4, static_cast<std::int16_t>(mummified));
    event.setDoubleAt(6, weight);
    return *this;
}

SowBuilder &SowBuilder::foster(double d, int count)
{
    add(d, SowEventCode::Fostering).setInt16At(0, static_cast<std::int16_t>(count));
    return *this;
}

SowBuilder &SowBuilder::wean(double d, int count, double weight)
{
    PackedEvent &event = add(d, SowEventCode::Weaning);
    event.setInt16At(0, static_cast<std::int16_t>(count));
    event.setDoubleAt(2, weight);
    return *this;
}

SowBuilder &SowBuilder::partWean(double d, int count, double weight)
{
    PackedEvent &event = add(d, SowEventCode::PartWeaning);
    event.setInt16At(0, static_cast<std::int16_t>(count));
    event.setDoubleAt(2, weight);
    return *this;
}

SowBuilder &SowBuilder::nurse(double d, int count)
{
    add(d, SowEventCode::NurseChange).setInt16At(0, static_cast<std::int16_t>(count));
    return *this;
}

SowBuilder &SowBuilder::deaths(double d, int count, int cause)
{
    PackedEvent &event = add(d, SowEventCode::PigletDeaths);
    event.setInt16At(0, static_cast<std::int16_t>(count));
    event.setInt16At(2, static_cast<std::int16_t>(cause));
    return *this;
}

// Pen, stall and house are 4-character texts at offsets 0, 5 and 10.
SowBuilder &SowBuilder::location(double d, const QString &pen, const QString &stall,
                                 const QString &house)
{
    PackedEvent &event = add(d, SowEventCode::Location);
    event.setTextAt(0, 4, pen);
    event.setTextAt(5, 4, stall);
    event.setTextAt(10, 4, house);
    return *this;
}

SowBuilder &SowBuilder::cull(double d, int kind, int cause)
{
    PackedEvent &event = add(d, SowEventCode::Culling);
    event.setInt16At(0, static_cast<std::int16_t>(kind));
    event.setInt16At(2, static_cast<std::int16_t>(cause));
    return *this;
}

SowBuilder &SowBuilder::earLost(double d)
{
    add(d, SowEventCode::EarNumberLost);
    return *this;
}

// Any integer is cast to an event code, so tests can store codes no named method covers; only the
// first value is set.
SowBuilder &SowBuilder::plain(double d, int code, int count)
{
    add(d, static_cast<SowEventCode>(code)).setInt16At(0, static_cast<std::int16_t>(count));
    return *this;
}

// For every later event, add stops raising the parity on farrowings, and entry and restart no
// longer set it.
SowBuilder &SowBuilder::atParity(int parity)
{
    m_forced = true;
    m_parity = parity;
    return *this;
}

void storeAnimals(const core::GlobalContext &ctx, const QString &unit,
                  const std::vector<PackedSow> &animals)
{
    core::GlobalContext global = ctx;
    farmdata::SowContext sowContext;
    sowContext.SowUnitName = unit;
    farmdata::HerdParams params{};
    farmdata::TSowData data(global, sowContext, params);
    ASSERT_EQ(data.OpenSowFile(), 0) << qPrintable(unit);
    // Two passes: RecordKind 0 stores animals whose Rectype is not "B", RecordKind 1 stores the
    // boars, so sows go first whatever the vector's order.
    for (const int kind : {0, 1}) {
        sowContext.RecordKind = quint8(kind);
        // Taken by value, so the SowRef and EditFlag changes below touch only the copy and the
        // caller's animals stay as built.
        for (PackedSow animal : animals) {
            const bool boar = animal.Rectype.text() == QLatin1String("B");
            if (boar != (kind == 1))
                continue;
            animal.SowRef = 0;
            animal.EditFlag = 1;
            ASSERT_EQ(data.PutSow(true, animal), 0) << qPrintable(animal.SowID.text());
        }
    }
    data.CloseSowFile();
}

} // namespace testfixture
