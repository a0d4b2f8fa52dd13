#pragma once

#include "farmdata/sowrecords.h"
#include "rules_print.h"
#include "testsupport/sowbuilder.h"

#include <QString>

// Small hand-built animals for the rule tests:
//   RulesSow().entry(0).service(100).farrow(214, 10).build()
// Days count from Day0 (6 July 2009). Events carry their code and first value only; build()
// derives parities and status as the entry screen does after every change, so a test sees the
// animal the screen would hold.
namespace rulesfixture {

using farmdata::PackedEvent;
using farmdata::PackedSow;
using farmdata::SowEventCode;
using testfixture::day;
using testfixture::Day0;
using testfixture::newEvent;

class RulesSow {
public:
    explicit RulesSow(bool boar = false);

    RulesSow &event(SowEventCode code, double d, int count = 0);
    RulesSow &entry(double d, const QString &origin = QStringLiteral("GP1"));
    RulesSow &restart(double d) { return event(SowEventCode::ParityStart, d); }
    RulesSow &boarEntry(double d) { return event(SowEventCode::BoarEntry, d); }
    RulesSow &service(double d) { return event(SowEventCode::Service, d); }
    RulesSow &otherService(double d) { return event(SowEventCode::OtherService, d); }
    RulesSow &heat(double d) { return event(SowEventCode::HeatNotServed, d); }
    RulesSow &check(double d, int result) { return event(SowEventCode::PregnancyCheck, d, result); }
    RulesSow &abortion(double d) { return event(SowEventCode::Abortion, d); }
    RulesSow &falsePregnancy(double d) { return event(SowEventCode::PseudoPregnancy, d); }
    RulesSow &farrow(double d, int alive) { return event(SowEventCode::Farrowing, d, alive); }
    RulesSow &foster(double d, int count) { return event(SowEventCode::Fostering, d, count); }
    RulesSow &wean(double d, int count) { return event(SowEventCode::Weaning, d, count); }
    RulesSow &partWean(double d, int count) { return event(SowEventCode::PartWeaning, d, count); }
    RulesSow &nurse(double d, int count) { return event(SowEventCode::NurseChange, d, count); }
    RulesSow &deaths(double d, int count) { return event(SowEventCode::PigletDeaths, d, count); }
    RulesSow &cull(double d) { return event(SowEventCode::Culling, d); }

    PackedSow build() const;

private:
    testfixture::SowBuilder m_sow;
};

} // namespace rulesfixture
