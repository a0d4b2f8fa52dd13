/*
 * Wraps a SowBuilder so rule tests chain events onto one animal, ear number T001, typed B for a
 * boar and S otherwise; each call returns the same object.
 */
#include "rules_sow.h"

#include "sowentry/eventrules.h"

namespace rulesfixture {

RulesSow::RulesSow(bool boar)
    : m_sow(QStringLiteral("T001"), boar ? QStringLiteral("B") : QStringLiteral("S"))
{
    m_sow.atParity(0); // numbered by build()
}

RulesSow &RulesSow::event(SowEventCode code, double d, int count)
{
    m_sow.plain(d, int(code), count);
    return *this;
}

RulesSow &RulesSow::entry(double d, const QString &origin)
{
    m_sow.entry(d, origin);
    return *this;
}

PackedSow RulesSow::build() const
{
    PackedSow sow = m_sow.build();
    sow.SowRef = 0; // not stored yet
    // The status is derived only after packing, from the events as built.
    EventRules::SetStatus(sow);
    return sow;
}

} // namespace rulesfixture
