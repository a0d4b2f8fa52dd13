#include "rules_sow.h"

#include "sowentry/eventrules.h"

#include <memory>
#include <stdexcept>

namespace rulesfixture {

PackedEvent newEvent(SowEventCode code, double d, int count)
{
    PackedEvent event{};
    event.EventDate = day(d);
    event.EventNum = code;
    event.setInt16At(0, static_cast<std::int16_t>(count));
    return event;
}

RulesSow::RulesSow(bool boar) : m_boar(boar) {}

RulesSow &RulesSow::event(SowEventCode code, double d, int count)
{
    PackedEvent added = newEvent(code, d, count);
    added.RecNo = static_cast<std::int32_t>(m_events.size()) + 1;
    m_events.push_back(added);
    return *this;
}

RulesSow &RulesSow::entry(double d, const QString &origin)
{
    event(SowEventCode::Entry, d);
    m_events.back().setTextAt(0, 12, origin);
    return *this;
}

PackedSow RulesSow::build() const
{
    auto sow = std::make_unique<PackedSow>();
    *sow = PackedSow{};
    sow->Rectype.setText(m_boar ? QStringLiteral("B") : QStringLiteral("S"));
    sow->SowID.setText(QStringLiteral("T001"));
    for (const PackedEvent &event : m_events) {
        if (sow->appendEvent(event) != farmdata::EventAdd::Added)
            throw std::logic_error("test animal is full");
    }
    EventRules::SetStatus(*sow);
    return *sow;
}

} // namespace rulesfixture
