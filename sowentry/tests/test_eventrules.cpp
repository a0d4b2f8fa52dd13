/*
 * Checks the event rules of a sow or boar record. Most cases are table rows. Each row pairs a
 * history built with RulesSow, a new event and the answer CheckConsistency must give: its level (1
 * passes or notes, 2 asks for confirmation, 3 refuses) and its text. The shared parameterised test
 * fills in any missing place through FindPlace and can adjust the default herd parameters first.
 * Separate tests drive the out-parameter form with out-of-range places, damaged event counts and
 * all-zero parameters, then cover FindPlace, DayWindow, PigletSums and SetStatus directly.
 */
#include "sowentry/eventrules.h"

#include "rules_sow.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace EventRules;
using farmdata::HerdParams;
using farmdata::SowStatus;
using rulesfixture::day;
using rulesfixture::newEvent;
using rulesfixture::RulesSow;
using E = farmdata::SowEventCode;

namespace {

// Histories the cases start from (default parameters: gestation 114 +- 4, nursing 28 +- 7,
// cycle 21 +- 3).
PackedSow gilt()
{
    // Every helper builds a fresh record on each call, so a case that changes the record cannot
    // affect any other case.
    return RulesSow().entry(0).build();
}
PackedSow restarted()
{
    return RulesSow().restart(0).build();
}
PackedSow served()
{
    return RulesSow().entry(0).service(100).build();
}
PackedSow farrowed() // 10 born alive on day 214
{
    return RulesSow().entry(0).service(100).farrow(214, 10).build();
}
PackedSow weaned() // weaned on day 235
{
    return RulesSow().entry(0).service(100).farrow(214, 10).wean(235, 10).build();
}
PackedSow nursing() // took on 8 piglets on day 240
{
    return RulesSow().entry(0).service(100).farrow(214, 10).wean(235, 10).nurse(240, 8).build();
}
PackedSow nurseEnded() // gave the 8 back on day 260
{
    return RulesSow()
        .entry(0)
        .service(100)
        .farrow(214, 10)
        .wean(235, 10)
        .nurse(240, 8)
        .nurse(260, -8)
        .build();
}

// One row of the rule tables. `name` becomes the gtest case name, so it only has to be unique
// within its own array. `sow` is called inside the test, so each run starts from an unchanged
// history.
struct RuleCase {
    const char *name;
    std::function<PackedSow()> sow;
    PackedEvent event;
    // The expected level: 1 is Level::Note, 2 is Level::Question and 3 is Level::Refusal, as the
    // out-parameter test confirms for 1 and 3 and the zero-parameter test for 2.
    qint16 level;
    QString text;
    int place = 0;                                 // 0: where the screen would put it
    std::function<void(HerdParams &)> params = {}; // changes to the default parameters
};

// Gives gtest the row's name as the suffix of the instantiated test, e.g.
// General/RuleCheck.AnswersLevelAndText/SowStartsWithEntry.
std::string caseName(const testing::TestParamInfo<RuleCase> &info)
{
    return info.param.name;
}

class RuleCheck : public testing::TestWithParam<RuleCase> {};

// Applies a row's parameter change to a copy of the defaults before checking, so one row's change
// never reaches another row.
TEST_P(RuleCheck, AnswersLevelAndText)
{
    const RuleCase &c = GetParam();
    HerdParams params = HerdParams::defaults();
    if (c.params)
        c.params(params);
    const PackedSow sow = c.sow();
    // A place of 0 is resolved the way the screen would: one past the events dated on or before
    // the new event. For served() (days 0 and 100) and an event on day 140, the place is 3.
    const int place = c.place ? c.place : FindPlace(sow, c.event.EventDate);
    const RuleAnswer answer = CheckConsistency(sow, c.event, place, params);
    EXPECT_EQ(answer.Level, c.level);
    EXPECT_EQ(answer.Text, c.text);
}

const QString Passes; // level 1 with no text

// Rules that hold for every kind of event. A record must begin with the entry event of its kind.
// Entry, restart and boar entry must come first. No event may come before the entry. A culling
// date shuts the record from that day on, and a culling must be last and must not fall while a
// litter is still suckling.
const RuleCase generalCases[] = {
    {"SowStartsWithEntry", [] { return RulesSow().build(); }, newEvent(E::Entry, 0), 1, Passes},
    {"SowStartsWithRestart", [] { return RulesSow().build(); }, newEvent(E::ParityStart, 0), 1,
     Passes},
    {"SowCannotStartWithService", [] { return RulesSow().build(); }, newEvent(E::Service, 0), 3,
     QStringLiteral("ต้องเริ่มด้วย \"เข้าฝูง หรือ เริ่มบันทึกใหม่\"")},
    {"SowCannotStartWithBoarEntry", [] { return RulesSow().build(); }, newEvent(E::BoarEntry, 0), 3,
     Text::StartSow},
    {"BoarStartsWithBoarEntry", [] { return RulesSow(true).build(); }, newEvent(E::BoarEntry, 0), 1,
     Passes},
    {"BoarCannotStartWithSowEntry", [] { return RulesSow(true).build(); }, newEvent(E::Entry, 0), 3,
     QStringLiteral("ต้องเริ่มด้วย \"พ่อเข้าฝูง\"")},
    {"SecondEntryRefused", gilt, newEvent(E::Entry, 5), 3, Text::MustBeFirst},
    {"RestartAfterEventsRefused", served, newEvent(E::ParityStart, 150), 3, Text::MustBeFirst},
    {"BoarEntryAfterEventsRefused", [] { return RulesSow(true).boarEntry(0).build(); },
     newEvent(E::BoarEntry, 30), 3, Text::MustBeFirst},
    {"BeforeEntryRefused", [] { return RulesSow().entry(10).build(); }, newEvent(E::Service, 5), 3,
     Text::BeforeEntry},
    {"EntryBeforeEntryRefused", [] { return RulesSow().entry(10).build(); }, newEvent(E::Entry, 5),
     3, Text::BeforeEntry},
    {"OnCullingDateRefused", [] { return RulesSow().entry(0).cull(50).build(); },
     newEvent(E::Location, 50), 3, QStringLiteral("แม่สุกรได้ถูกคัดทิ้งไปแล้วเมื่อ 25 สค. 52")},
    {"AfterCullingRefused", [] { return RulesSow().entry(0).cull(50).build(); },
     newEvent(E::Service, 80), 3, QStringLiteral("แม่สุกรได้ถูกคัดทิ้งไปแล้วเมื่อ 25 สค. 52")},
    {"BeforeCullingChecked", [] { return RulesSow().entry(0).cull(50).build(); },
     newEvent(E::Service, 49), 1, Text::GiltFirstService},
    {"LocationNotChecked", farrowed, newEvent(E::Location, 220), 1, Passes},
    {"GroupNameNotChecked", gilt, newEvent(E::GroupName, 20), 1, Passes},
    // Culling.
    {"CullingWhileSucklingRefused", farrowed, newEvent(E::Culling, 220), 3,
     QStringLiteral("ต้องลงบันทึก \"หย่านม\" หรือ \"เลี้ยงลูก\" ก่อนการคัดทิ้ง")},
    {"CullingAfterWeaning", weaned, newEvent(E::Culling, 240), 1, Passes},
    {"CullingAfterNursingEnded", nurseEnded, newEvent(E::Culling, 270), 1, Passes},
    {"CullingBetweenEventsRefused", weaned, newEvent(E::Culling, 150), 3, Text::CullMustBeLast},
};
// The prefix "General" keeps these names apart from rows with the same name in other suites.
INSTANTIATE_TEST_SUITE_P(General, RuleCheck, testing::ValuesIn(generalCases), caseName);

// Service rules: a gilt's first service and a service after a restart get notes. A check with
// result 0 blocks a later service, while result 1 allows it. A suckling or nursing sow, even one
// nursing 0 piglets, is refused. After a weaning or the end of nursing, the text gives the day
// difference with two decimals: 240 - 235 = 5.00, 270 - 260 = 10.00, and an unserved heat on 242
// gives 7.00.
const RuleCase serviceCases[] = {
    {"GiltFirstService", gilt, newEvent(E::Service, 200), 1, QStringLiteral("สุกรสาวผสมครั้งแรก")},
    {"AfterRestart", restarted, newEvent(E::Service, 20), 1, QStringLiteral("เริ่มบันทึกการผสมใหม่")},
    {"RepeatService", served, newEvent(E::Service, 101), 1, Passes},
    {"AfterUnservedHeat", [] { return RulesSow().entry(0).heat(80).build(); },
     newEvent(E::Service, 101), 1, Passes},
    {"OtherServiceIsNotLookedAt", [] { return RulesSow().entry(0).otherService(80).build(); },
     newEvent(E::Service, 101), 1, Text::GiltFirstService},
    {"WhilePregnantRefused", [] { return RulesSow().entry(0).service(100).check(125, 0).build(); },
     newEvent(E::Service, 140), 3, QStringLiteral("ต้องบันทึก \"คลอด\" \"ไม่ตั้งท้อง\" หรือ \"แท้ง\" ก่อน")},
    {"AfterNegativeCheck", [] { return RulesSow().entry(0).service(100).check(125, 1).build(); },
     newEvent(E::Service, 140), 1, Passes},
    {"AfterAbortion", [] { return RulesSow().entry(0).service(100).abortion(150).build(); },
     newEvent(E::Service, 160), 1, QStringLiteral("สุกรแท้งไปเมื่อ 3 ธค. 52")},
    {"SucklingRefused", farrowed, newEvent(E::Service, 230), 3,
     QStringLiteral("ต้องบันทึก \"หย่านม\" ก่อน")},
    {"AfterWeaning", weaned, newEvent(E::Service, 240), 1,
     QStringLiteral("เป็นสัดหลังหย่านมได้ 5.00 วัน")},
    {"AfterNursingEnded", nurseEnded, newEvent(E::Service, 270), 1,
     QStringLiteral("เป็นสัดหลังเลิกเลี้ยงลูกได้ 10.00 วัน")},
    {"WhileNursingRefused", nursing, newEvent(E::Service, 250), 3,
     QStringLiteral("แม่ยังคงรับเลี้ยงลูกแทนแม่อื่นอยู่")},
    {"NursingCountZeroRefused",
     [] { return RulesSow().entry(0).service(100).farrow(214, 10).nurse(230, 0).build(); },
     newEvent(E::Service, 250), 3, Text::StillNursing},
    {"UnservedHeatAfterWeaning", weaned, newEvent(E::HeatNotServed, 242), 1,
     QStringLiteral("เป็นสัดหลังหย่านมได้ 7.00 วัน")},
    {"OtherServiceWhileSucklingRefused", farrowed, newEvent(E::OtherService, 230), 3,
     Text::WeanFirst},
};
INSTANTIATE_TEST_SUITE_P(Service, RuleCheck, testing::ValuesIn(serviceCases), caseName);

// Pregnancy-check window from the served history (service on day 100). Day 121 (21 days) and day
// 214 (114 days) pass. Days 120 and 215 stay at level 1 but note the gap (20.00 and 115.00). After
// the weaning on day 235, checks 10 and 20 days later ask, while 21 days later only warns that no
// service is recorded.
const RuleCase checkCases[] = {
    {"NoServiceAfterEntry", gilt, newEvent(E::PregnancyCheck, 30, 0), 1,
     QStringLiteral("เตือน: ไม่มีประวัติการผสม")},
    {"NoServiceAfterRestart", restarted, newEvent(E::PregnancyCheck, 30, 0), 1,
     Text::CheckNoService},
    {"AtCycleLength", served, newEvent(E::PregnancyCheck, 121, 0), 1, Passes},
    {"AtGestationLength", served, newEvent(E::PregnancyCheck, 214, 0), 1, Passes},
    {"BeforeCycleLength", served, newEvent(E::PregnancyCheck, 120, 0), 1,
     QStringLiteral("ตรวจท้อง 20.00 วันหลังผสม")},
    {"AfterGestationLength", served, newEvent(E::PregnancyCheck, 215, 0), 1,
     QStringLiteral("ตรวจท้อง 115.00 วันหลังผสม")},
    {"AfterOtherService", [] { return RulesSow().entry(0).otherService(100).build(); },
     newEvent(E::PregnancyCheck, 110, 1), 1, QStringLiteral("ตรวจท้อง 10.00 วันหลังผสม")},
    {"SecondCheckRefused", [] { return RulesSow().entry(0).service(100).check(125, 0).build(); },
     newEvent(E::PregnancyCheck, 140, 0), 3, QStringLiteral("ได้บันทึกยืนยันการตรวจท้องก่อนหน้านี้แล้ว")},
    {"SucklingRefused", farrowed, newEvent(E::PregnancyCheck, 230, 0), 3, Text::WeanFirst},
    {"SoonAfterWeaningAsks", weaned, newEvent(E::PregnancyCheck, 245, 0), 2,
     QStringLiteral("ตรวจท้องแค่ 10.00 วันหลังหย่านม ยืนยันจะบันทึก")},
    {"JustBeforeCycleAfterWeaningAsks", weaned, newEvent(E::PregnancyCheck, 255, 0), 2,
     QStringLiteral("ตรวจท้องแค่ 20.00 วันหลังหย่านม ยืนยันจะบันทึก")},
    {"CycleAfterWeaningWarns", weaned, newEvent(E::PregnancyCheck, 256, 0), 1,
     QStringLiteral("เตือน:ไม่มีประวัติการผสม")},
};
INSTANTIATE_TEST_SUITE_P(PregnancyCheck, RuleCheck, testing::ValuesIn(checkCases), caseName);

// False-pregnancy rules: results 1 and 2 both count as already not pregnant and refuse, result 0
// lets it pass. Without a service or check it asks. A recorded abortion, a second false pregnancy,
// or a litter without a later service refuses.
const RuleCase falsePregnancyCases[] = {
    {"AfterEntryAsks", gilt, newEvent(E::PseudoPregnancy, 30), 2,
     QStringLiteral("ไม่มีบันทึกการผสมและตรวจท้อง ยืนยันจะบันทึก")},
    {"AfterRestartAsks", restarted, newEvent(E::PseudoPregnancy, 30), 2,
     Text::FalseNoServiceNoCheck},
    {"UncheckedServiceAsks", served, newEvent(E::PseudoPregnancy, 140), 2,
     QStringLiteral("ไม่เคยตรวจท้องมาก่อน ยืนยันจะบันทึก ?")},
    {"AfterNegativeCheckRefused",
     [] { return RulesSow().entry(0).service(100).check(125, 1).build(); },
     newEvent(E::PseudoPregnancy, 140), 3, QStringLiteral("ได้รับการยืนยันว่าไม่ท้องมาก่อนหน้านี้แล้ว")},
    {"AfterResultTwoRefused", [] { return RulesSow().entry(0).service(100).check(125, 2).build(); },
     newEvent(E::PseudoPregnancy, 140), 3, Text::FalseAlreadyNotPregnant},
    {"AfterPositiveCheck", [] { return RulesSow().entry(0).service(100).check(125, 0).build(); },
     newEvent(E::PseudoPregnancy, 160), 1, Passes},
    {"AfterAbortionRefused", [] { return RulesSow().entry(0).service(100).abortion(150).build(); },
     newEvent(E::PseudoPregnancy, 160), 3, QStringLiteral("ได้ลงบันทึกว่าแม่นี้แท้งไปแล้ว")},
    {"SucklingRefused", farrowed, newEvent(E::PseudoPregnancy, 230), 3,
     QStringLiteral("ไม่มีบันทึกประวัติการผสม")},
    {"AfterWeaningRefused", weaned, newEvent(E::PseudoPregnancy, 250), 3, Text::FalseNoService},
    {"SecondRefused", [] { return RulesSow().entry(0).service(100).falsePregnancy(150).build(); },
     newEvent(E::PseudoPregnancy, 160), 3, QStringLiteral("ได้ลงบันทึกเหตุการณ์นี้ไปแล้ว")},
};
INSTANTIATE_TEST_SUITE_P(FalsePregnancy, RuleCheck, testing::ValuesIn(falsePregnancyCases),
                         caseName);

// Abortion rules. From the service on day 100, day 120 (20 days) asks and day 121 only warns. From
// the farrowing on day 214, 42 days (256) asks and 41 days (255) refuses. From the weaning on day
// 235, 26 days (261) asks and 25 days (260) refuses.
const RuleCase abortionCases[] = {
    {"GiltAsks", gilt, newEvent(E::Abortion, 30), 2,
     QStringLiteral("สุกรสาวไม่มีบันทึกผสมและตรวจท้อง ยืนยันจะบันทึก")},
    {"RestartAsks", restarted, newEvent(E::Abortion, 30), 2,
     QStringLiteral("ไม่มีประวัติผสมและตรวจท้อง ยืนยันจะบันทึก")},
    {"CycleAfterServiceWarns", served, newEvent(E::Abortion, 121), 1,
     QStringLiteral("เตือน:ไม่มีประวัติยืนยันการตั้งท้อง")},
    {"SoonAfterServiceAsks", served, newEvent(E::Abortion, 120), 2,
     QStringLiteral("สุกรเพิ่งถูกผสมได้เพียง20.00วัน แท้งจริงหรือ?")},
    {"AfterNegativeCheckAsks",
     [] { return RulesSow().entry(0).service(100).check(125, 1).build(); },
     newEvent(E::Abortion, 150), 2, QStringLiteral("ผลการตรวจท้องก่อนหน้าเป็นลบ พบแท้งจริงหรือ ?")},
    {"AfterPositiveCheck", [] { return RulesSow().entry(0).service(100).check(125, 0).build(); },
     newEvent(E::Abortion, 150), 1, Passes},
    {"SecondRefused", [] { return RulesSow().entry(0).service(100).abortion(150).build(); },
     newEvent(E::Abortion, 160), 3, QStringLiteral("มีบันทึกแท้งมาก่อนหน้าแล้วไม่จำเป็นต้องบันทึกซ้ำ")},
    // After a farrowing: 28 - 7 + 21 = 42 days at least.
    {"LongAfterFarrowingAsks", farrowed, newEvent(E::Abortion, 256), 2,
     QStringLiteral("ไม่มีประวัติหย่านมและผสม หมูแท้งจริงหรือ?")},
    {"SoonAfterFarrowingRefused", farrowed, newEvent(E::Abortion, 255), 3,
     QStringLiteral("ไม่น่าเป็นไปได้ กรุณาตรวจสอบข้อมูล")},
    // After a weaning: 21 + 5 = 26 days at least.
    {"LongAfterWeaningAsks", weaned, newEvent(E::Abortion, 261), 2,
     QStringLiteral("ไม่มีประวัติผสมและตรวจท้องแท้งจริงหรือ?")},
    {"SoonAfterWeaningRefused", weaned, newEvent(E::Abortion, 260), 3,
     QStringLiteral("ไม่น่าเป็นไปได้กรุณาตรวจสอบข้อมูล")},
    {"AfterFalsePregnancyRefused",
     [] { return RulesSow().entry(0).service(100).falsePregnancy(150).build(); },
     newEvent(E::Abortion, 160), 3, QStringLiteral("มีบันทึกท้องลมก่อนหน้า ลบท้องลมทิ้งก่อน")},
};
INSTANTIATE_TEST_SUITE_P(Abortion, RuleCheck, testing::ValuesIn(abortionCases), caseName);

// Farrowing rules. With services on 100, 103 and 120 and a farrowing on 217, the gaps are 117, 114
// and 97, so the day-103 service is named. Gaps of 120 and 50 days refuse, and so does 130 days
// after a farrowing (344 - 214) or 109 days after a weaning (344 - 235). The next day only warns.
// With GestVar 8, a 106-day gap passes with a note. A farrowing on day 124 is refused when the
// next recorded farrowing is 76 days later (day 200), but passes when it is 114 days later (day
// 238) and 114 days after the service on day 10.
const RuleCase farrowingCases[] = {
    // 112 days lies in the 109 to 119 days of a conceiving service, which wins.
    {"ConceivingService", served, newEvent(E::Farrowing, 212, 10), 1,
     QStringLiteral("คลอดจากการผสมติดในวันที่ 14 ตค. 52")},
    {"ConceivingServiceNearestTo114",
     [] { return RulesSow().entry(0).service(100).service(103).service(120).build(); },
     newEvent(E::Farrowing, 217, 10), 1, QStringLiteral("คลอดจากการผสมติดในวันที่ 17 ตค. 52")},
    {"LateAfterServiceRefused", served, newEvent(E::Farrowing, 220, 10), 3,
     QStringLiteral("คลอดที่ 120.00 วันหลังผสม")},
    {"EarlyAfterServiceRefused", served, newEvent(E::Farrowing, 150, 10), 3,
     QStringLiteral("คลอดที่ 50.00 วันหลังผสม")},
    {"WideGestationWindowNotes", served, newEvent(E::Farrowing, 206, 10), 1,
     QStringLiteral("คลอดที่ 106.00 วันหลังผสม"), 0, [](HerdParams &p) { p.GestVar = 8; }},
    {"AfterEntryWarns", gilt, newEvent(E::Farrowing, 200, 10), 1,
     QStringLiteral("เตือน:ไม่มีบันทึกการผสม")},
    {"AfterRestartWarns", restarted, newEvent(E::Farrowing, 200, 10), 1, Text::FarrowNoService},
    // After a farrowing: 28 - 7 + 114 - 4 = 131 days at least.
    {"LongAfterFarrowingWarns", farrowed, newEvent(E::Farrowing, 345, 10), 1,
     QStringLiteral("เตือน:ไม่มีบันทึกการผสมและหย่านม")},
    {"SoonAfterFarrowingRefused", farrowed, newEvent(E::Farrowing, 344, 10), 3,
     QStringLiteral("แม่สุกรคลอดลูก 130.00 วันก่อนหน้า")},
    // After a weaning: 114 - 4 = 110 days at least.
    {"LongAfterWeaningWarns", weaned, newEvent(E::Farrowing, 345, 10), 1, Text::FarrowNoService},
    {"SoonAfterWeaningRefused", weaned, newEvent(E::Farrowing, 344, 10), 3,
     QStringLiteral("เป็นไปไม่ได้กรุณาตรวจสอบข้อมูล")},
    {"BeforeARecordedFarrowingRefused",
     [] { return RulesSow().entry(0).service(10).farrow(200, 10).build(); },
     newEvent(E::Farrowing, 124, 10), 3, QStringLiteral("แม่สุกรคลอด 76.00 วันต่อมา")},
    {"GestationBeforeARecordedFarrowing",
     [] { return RulesSow().entry(0).service(10).farrow(238, 10).build(); },
     newEvent(E::Farrowing, 124, 10), 1, QStringLiteral("คลอดจากการผสมติดในวันที่ 16 กค. 52")},
};
INSTANTIATE_TEST_SUITE_P(Farrowing, RuleCheck, testing::ValuesIn(farrowingCases), caseName);

// 10 - 2 - 1 - 3 = 4 piglets left on the sow. The weaning, death and part-weaning rows below
// compare their counts against this.
PackedSow litterMoves() // 10 born, 2 fostered out, 1 dead, 3 weaned early: 4 left
{
    return RulesSow()
        .entry(0)
        .service(100)
        .farrow(214, 10)
        .foster(216, -2)
        .deaths(220, 1)
        .partWean(230, 3)
        .build();
}

// Weaning rules. A count other than the piglets on the sow only adds a note naming the recorded
// number. Weaning 12 or 40 days after the farrowing on day 214 passes, while 11 days (225) and 41
// days (255) note an odd suckling period. A second weaning is refused unless a service separates
// the two.
const RuleCase weaningCases[] = {
    {"AllRecordedPiglets", farrowed, newEvent(E::Weaning, 235, 10), 1, Passes},
    {"OtherCountNotes", farrowed, newEvent(E::Weaning, 235, 9), 1,
     QStringLiteral("จำนวนลูกหมูที่จดบันทึกไว้คือ 10 ตัว")},
    {"CountsEveryMove", litterMoves, newEvent(E::Weaning, 240, 4), 1, Passes},
    {"CountsEveryMoveNotes", litterMoves, newEvent(E::Weaning, 240, 5), 1,
     QStringLiteral("จำนวนลูกหมูที่จดบันทึกไว้คือ 4 ตัว")},
    {"TooEarlyNotes", farrowed, newEvent(E::Weaning, 225, 10), 1,
     QStringLiteral("ช่วงเลี้ยงลูกมีค่าผิดปรกติ")},
    {"TooLateNotes", farrowed, newEvent(E::Weaning, 255, 3), 1, Text::OddSucklingPeriod},
    {"At12Days", farrowed, newEvent(E::Weaning, 226, 10), 1, Passes},
    {"At40Days", farrowed, newEvent(E::Weaning, 254, 10), 1, Passes},
    {"WithoutLitterRefused", served, newEvent(E::Weaning, 235, 10), 3,
     QStringLiteral("ไม่เคยมีประวัติคลอดหรือเลี้ยงลูกเลย")},
    {"SecondRefused", weaned, newEvent(E::Weaning, 240, 10), 3,
     QStringLiteral("แม่สุกรได้หย่านมลูกไปแล้ว")},
    {"NursedLitter", nursing, newEvent(E::Weaning, 260, 8), 1, Passes},
    {"AfterNursingEndedRefused", nurseEnded, newEvent(E::Weaning, 270, 8), 3, Text::AlreadyWeaned},
    {"BeforeARecordedWeaningRefused",
     [] { return RulesSow().entry(0).service(100).farrow(214, 10).wean(240, 10).build(); },
     newEvent(E::Weaning, 230, 10), 3, QStringLiteral("ลงประวัติหย่านมซ้อน 2 ครั้งไม่ได้")},
    {"BeforeAServiceThenWeaning",
     [] {
         // The service on day 245 lies between the checked weaning (day 235) and the recorded
         // weaning (day 250), which is why this passes, while the row above refuses.
         return RulesSow().entry(0).service(100).farrow(214, 10).service(245).wean(250, 10).build();
     },
     newEvent(E::Weaning, 235, 10), 1, Passes},
};
INSTANTIATE_TEST_SUITE_P(Weaning, RuleCheck, testing::ValuesIn(weaningCases), caseName);

// Deaths are measured against the piglets on the sow. For litterMoves, 5 of 4 refuses, and exactly
// 4 passes with a reminder to record a weaning as well. A nursed litter of 8 counts as a litter
// here.
const RuleCase deathCases[] = {
    {"Some", farrowed, newEvent(E::PigletDeaths, 220, 2), 1, Passes},
    {"AllNotes", farrowed, newEvent(E::PigletDeaths, 220, 10), 1,
     QStringLiteral("ลูกตายทั้งหมดควรลงบันทึก \"หย่านม\" ต่อท้ายประวัติด้วย")},
    {"MoreThanOnSowRefused", litterMoves, newEvent(E::PigletDeaths, 232, 5), 3,
     QStringLiteral("ลูกหมูตายมากกว่าจำนวนที่บันทึกเลี้ยง")},
    {"AllAfterMovesNotes", litterMoves, newEvent(E::PigletDeaths, 232, 4), 1, Text::AllDead},
    {"NeverFarrowedRefused", served, newEvent(E::PigletDeaths, 220, 1), 3,
     QStringLiteral("แม่สุกรไม่เคยมีประวัติคลอดเลย")},
    {"AfterWeaningRefused", weaned, newEvent(E::PigletDeaths, 240, 1), 3,
     QStringLiteral("แม่สุกรได้หย่านมลูกไปก่อนหน้าแล้ว")},
    {"NursedLitter", nursing, newEvent(E::PigletDeaths, 245, 8), 1, Text::AllDead},
    {"AfterNursingEndedRefused", nurseEnded, newEvent(E::PigletDeaths, 265, 1), 3,
     QStringLiteral("แม่สุกรเลิกเลี้ยงลูกไปก่อนหน้าแล้ว")},
};
INSTANTIATE_TEST_SUITE_P(PigletDeaths, RuleCheck, testing::ValuesIn(deathCases), caseName);

// Part weaning must leave piglets on the sow: 3 of 10 passes, while all 10, or all 4 after the
// litter moves, refuses in favour of a full weaning.
const RuleCase partWeaningCases[] = {
    {"Some", farrowed, newEvent(E::PartWeaning, 230, 3), 1, Passes},
    {"AllRefused", farrowed, newEvent(E::PartWeaning, 230, 10), 3,
     QStringLiteral("ให้ใช้เหตุการณ์ \"หย่านม\" ไม่ใช่ \"แยกหย่านม\"")},
    {"AllAfterMovesRefused", litterMoves, newEvent(E::PartWeaning, 232, 4), 3,
     Text::UseWeaningNotPartWeaning},
    {"WithoutLitterRefused", gilt, newEvent(E::PartWeaning, 30, 1), 3, Text::NoLitter},
    {"AfterWeaningRefused", weaned, newEvent(E::PartWeaning, 240, 1), 3, Text::AlreadyWeaned},
    {"NursedLitter", nursing, newEvent(E::PartWeaning, 245, 3), 1, Passes},
    {"AfterNursingEndedRefused", nurseEnded, newEvent(E::PartWeaning, 265, 1), 3,
     Text::AlreadyWeaned},
};
INSTANTIATE_TEST_SUITE_P(PartWeaning, RuleCheck, testing::ValuesIn(partWeaningCases), caseName);

// Positive counts foster piglets in, negative counts foster them out. Fostering out the whole
// litter refuses, but fostering out more than are recorded (5 of 4) only asks. For a nursed
// litter, fostering out all 8 also refuses.
const RuleCase fosteringCases[] = {
    {"In", farrowed, newEvent(E::Fostering, 216, 3), 1, Passes},
    {"SomeOut", farrowed, newEvent(E::Fostering, 216, -3), 1, Passes},
    {"AllOutRefused", farrowed, newEvent(E::Fostering, 216, -10), 3,
     QStringLiteral("ให้ใช้เหตุการณ์ \"หย่านม\" ไม่ใช่ \"ฝากเลี้ยง\"")},
    {"MoreThanOnSowAsks", litterMoves, newEvent(E::Fostering, 232, -5), 2,
     QStringLiteral("ลูกที่ฝากเลี้ยงมีมากกว่าลูกที่จดบันทึก ยืนยันจะบันทึก")},
    {"WithoutLitterRefused", restarted, newEvent(E::Fostering, 30, 2), 3, Text::NoLitter},
    {"AfterWeaningRefused", weaned, newEvent(E::Fostering, 240, 2), 3, Text::AlreadyWeaned},
    {"NursedLitter", nursing, newEvent(E::Fostering, 245, -8), 3, Text::UseWeaningNotFostering},
    {"AfterNursingEndedRefused", nurseEnded, newEvent(E::Fostering, 265, 2), 3,
     Text::AlreadyWeaned},
};
INSTANTIATE_TEST_SUITE_P(Fostering, RuleCheck, testing::ValuesIn(fosteringCases), caseName);

// A positive count takes on a litter to nurse, a negative count gives one back. Taking on is
// allowed only when no litter is on the sow. Giving back a count other than the litter on the sow
// asks, and the text names that litter: 10 for the own litter, 8 for the nursed one.
const RuleCase nursingCases[] = {
    {"WithoutLitterRefused", gilt, newEvent(E::NurseChange, 30, 5), 3, Text::NoLitter},
    {"TakingOnWhileSucklingRefused", farrowed, newEvent(E::NurseChange, 220, 5), 3,
     QStringLiteral("ใช้เหตุการณ์ \"ฝากเลี้ยง\" ไม่ใช่ \"เลี้ยงลูก\"")},
    {"GivingOwnLitterBack", farrowed, newEvent(E::NurseChange, 220, -10), 1, Passes},
    {"GivingOtherCountBackAsks", farrowed, newEvent(E::NurseChange, 220, -7), 2,
     QStringLiteral("จำนวนลูกหมูที่เลิกเลี้ยงเท่ากับ 10 ตัว")},
    {"TakingOnAfterWeaning", weaned, newEvent(E::NurseChange, 240, 8), 1, Passes},
    {"GivingBackAfterWeaningRefused", weaned, newEvent(E::NurseChange, 240, -8), 3,
     Text::AlreadyWeaned},
    {"GivingNursedLitterBack", nursing, newEvent(E::NurseChange, 260, -8), 1, Passes},
    {"GivingOtherCountOfNursedLitterAsks", nursing, newEvent(E::NurseChange, 260, -6), 2,
     QStringLiteral("จำนวนลูกหมูที่เลิกเลี้ยงเท่ากับ 8 ตัว")},
    {"TakingOnWhileNursingRefused", nursing, newEvent(E::NurseChange, 260, 5), 3,
     QStringLiteral("ให้บันทึก \"ฝากเลี้ยง\" ไม่ใช่ \"เลี้ยงลูก\"")},
    {"AfterNursingEndedRefused", nurseEnded, newEvent(E::NurseChange, 265, 5), 3,
     QStringLiteral("แม่สุกรลงบันทึกเลิกเลี้ยงไปแล้ว")},
};
INSTANTIATE_TEST_SUITE_P(Nursing, RuleCheck, testing::ValuesIn(nursingCases), caseName);

// A litter name is allowed with or without a litter and while nursing, but is refused once the
// litter has been weaned or nursing has ended.
const RuleCase litterNameCases[] = {
    {"WhileSuckling", farrowed, newEvent(E::LitterName, 220), 1, Passes},
    {"WithoutLitter", gilt, newEvent(E::LitterName, 20), 1, Passes},
    {"AfterWeaningRefused", weaned, newEvent(E::LitterName, 240), 3,
     QStringLiteral("แม่สุกรได้ลงบันทึกหย่านมไปแล้ว")},
    {"WhileNursing", nursing, newEvent(E::LitterName, 245), 1, Passes},
    {"AfterNursingEndedRefused", nurseEnded, newEvent(E::LitterName, 265), 3,
     Text::LitterNameAfterWeaning},
};
INSTANTIATE_TEST_SUITE_P(LitterName, RuleCheck, testing::ValuesIn(litterNameCases), caseName);

// --- The screen's form of the check and damaged inputs --------------------------------

TEST(CheckConsistency, OutParametersCarryTheAnswer)
{
    // The overload with out parameters must overwrite both values on every call. The text starts
    // as "left over" and must be emptied by a passing check.
    const HerdParams params = HerdParams::defaults();
    qint16 level = 0;
    QString text = QStringLiteral("left over");
    // Place 3 is one past served()'s two events, the place FindPlace would give for day 220.
    CheckConsistency(served(), newEvent(E::Farrowing, 220, 10), level, text, 3, params);
    EXPECT_EQ(level, Level::Refusal);
    EXPECT_EQ(text, QStringLiteral("คลอดที่ 120.00 วันหลังผสม"));
    CheckConsistency(served(), newEvent(E::Location, 120), level, text, 3, params);
    EXPECT_EQ(level, Level::Note);
    EXPECT_TRUE(text.isEmpty());
}

// In this direct form, place 0 is not rewritten by the test. For weaned() (4 events), the valid
// places are 1 to 5, so 0, -4, 6 and 99 all fall outside and the rules must use the event's date
// instead.
TEST(CheckConsistency, PlaceOutsideTheEventsFollowsTheDate)
{
    const HerdParams params = HerdParams::defaults();
    const PackedSow sow = weaned();
    // Day 240 follows all four events, so the culling is last and passes. Day 150 falls between
    // the service and the farrowing. An entry is never first on either date.
    for (int place : {0, -4, 6, 99}) {
        EXPECT_EQ(CheckConsistency(sow, newEvent(E::Culling, 240), place, params).Level,
                  Level::Note)
            << place;
        EXPECT_EQ(CheckConsistency(sow, newEvent(E::Culling, 150), place, params).Text,
                  Text::CullMustBeLast)
            << place;
        EXPECT_EQ(CheckConsistency(sow, newEvent(E::Entry, 240), place, params).Text,
                  Text::MustBeFirst)
            << place;
    }
}

TEST(CheckConsistency, DamagedEventCountReadsOnlyTheEvents)
{
    const HerdParams params = HerdParams::defaults();
    PackedSow sow = weaned();
    // A negative count is read as a record with no events, so the start rule answers before the
    // service rule.
    sow.EventCount = -3;
    EXPECT_EQ(CheckConsistency(sow, newEvent(E::Service, 240), 1, params).Text, Text::StartSow);
    sow = weaned();
    sow.EventCount = 30000; // beyond the 377 events a record holds
    const RuleAnswer answer = CheckConsistency(sow, newEvent(E::Service, 240), 30001, params);
    // Only an answer at level Note or above is required here, with the place also beyond the
    // count.
    EXPECT_GE(answer.Level, Level::Note);
}

TEST(CheckConsistency, ZeroParametersStillAnswer)
{
    // Every limit, including the gestation, cycle and nursing lengths, is 0.
    HerdParams params{};
    // Without day limits a service window has no bounds and the weaning limits reach 0.
    EXPECT_EQ(CheckConsistency(served(), newEvent(E::PregnancyCheck, 101, 0), 3, params).Level,
              Level::Note);
    // From the weaning on day 235, 3 days (238) already gets the no-service warning, while 2 days
    // (237) still asks.
    EXPECT_EQ(CheckConsistency(weaned(), newEvent(E::PregnancyCheck, 238, 0), 5, params).Text,
              Text::CheckNoServiceAfterWeaning);
    EXPECT_EQ(CheckConsistency(weaned(), newEvent(E::PregnancyCheck, 237, 0), 5, params).Level,
              Level::Question);
}

// --- Auxiliary operations -------------------------------------------------------------

PackedSow sameDays() // events on days 0, 100, 100, 214
{
    return RulesSow().entry(0).service(100).service(100).farrow(214, 10).build();
}

// `place` is the 1-based position FindPlace must return for `date`.
struct PlaceCase {
    const char *name;
    std::function<PackedSow()> sow;
    double date;
    int place;
};

class FindPlaceTest : public testing::TestWithParam<PlaceCase> {};

TEST_P(FindPlaceTest, PlacesByDate)
{
    // day() turns the row's day number into the date value that events carry.
    EXPECT_EQ(FindPlace(GetParam().sow(), day(GetParam().date)), GetParam().place);
}

// FindPlace returns one past the events dated on or before the date. An empty record gives 1, day
// -1 gives 1, day 50 gives 2, day 100 gives 4 (after both day-100 events), and days 214 and 300
// give 5.
const PlaceCase placeCases[] = {
    {"NoEvents", [] { return RulesSow().build(); }, 50, 1},
    {"BeforeTheFirst", sameDays, -1, 1},
    {"BetweenDates", sameDays, 50, 2},
    {"AfterEventsOfItsDate", sameDays, 100, 4},
    {"OnTheLastDate", sameDays, 214, 5},
    {"AfterTheLast", sameDays, 300, 5},
};
// A lambda names these cases because RuleCheck's caseName takes a RuleCase, not a PlaceCase.
INSTANTIATE_TEST_SUITE_P(EventRules, FindPlaceTest, testing::ValuesIn(placeCases),
                         [](const testing::TestParamInfo<PlaceCase> &info) {
                             return std::string(info.param.name);
                         });

// DayWindow asks whether the days from `from` to the second event lie within [a, b], both ends
// inclusive. A bound below 1 is dropped. So [0, 0] accepts 500, [0, 10] accepts -5 but not 11,
// [10, 0] rejects 9 but accepts 1000, and [-4, -1] accepts anything.
TEST(DayWindow, BoundsBelowOneAreNoBounds)
{
    const PackedEvent from = newEvent(E::Service, 0);
    struct Case {
        double days;
        int a, b;
        bool inside;
    };
    const Case cases[] = {
        {500, 0, 0, true},     {21, 21, 114, true}, {114, 21, 114, true}, {20, 21, 114, false},
        {115, 21, 114, false}, {-5, 0, 10, true},   {11, 0, 10, false},   {9, 10, 0, false},
        {1000, 10, 0, true},   {3, -4, -1, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DayWindow(from, newEvent(E::Farrowing, c.days), c.a, c.b), c.inside)
            << c.days << " in [" << c.a << ", " << c.b << "]";
}

// Events numbered 1 to 10: entry, service, farrowing (10), fostering +3, fostering -1, 2 deaths,
// part weaning of 4, weaning of 6, nursing of 7, and 1 death.
TEST(PigletSums, CountsFromTheStartEventToTheEnd)
{
    const PackedSow sow = RulesSow()
                              .entry(0)
                              .service(100)
                              .farrow(214, 10)
                              .foster(215, 3)
                              .foster(216, -1)
                              .deaths(220, 2)
                              .partWean(225, 4)
                              .wean(235, 6)
                              .nurse(240, 7)
                              .deaths(245, 1)
                              .build();
    // From the farrowing (event 3) up to event 7: 10 born, 3 - 1 = 2 fostered, 2 dead, 4 part
    // weaned. The numbers give onSow = 10 + 2 - 2 - 4 = 6.
    const PigletCounts litter = PigletSums(sow, {E::Farrowing}, 7);
    EXPECT_EQ(litter.Born, 10);
    EXPECT_EQ(litter.Fostered, 2);
    EXPECT_EQ(litter.Dead, 2);
    EXPECT_EQ(litter.PartWeaned, 4);
    EXPECT_EQ(litter.onSow(), 6);
    // Up to event 5 only: the deaths and the partial weaning are not counted.
    EXPECT_EQ(PigletSums(sow, {E::Farrowing}, 5).onSow(), 12);
    // A nursed litter starts at the nursing event.
    const PigletCounts nursed = PigletSums(sow, {E::NurseChange}, 999);
    // Counting begins at the nursing event (event 9): its 7 piglets are Born, and the death at
    // event 10 leaves 6.
    EXPECT_EQ(nursed.Born, 7);
    EXPECT_EQ(nursed.Dead, 1);
    EXPECT_EQ(nursed.onSow(), 6);
    // No start event: nothing.
    EXPECT_EQ(PigletSums(sow, {E::NurseChange}, 8).onSow(), 0);
    // With a limit of 0, no farrowing lies within range, so nothing is counted.
    EXPECT_EQ(PigletSums(sow, {E::Farrowing}, 0).Born, 0);
}

TEST(SetStatus, RenumbersAndTakesTheOriginOfTheEntry)
{
    // The origin given with the entry event is what SetStatus must copy into the record's Origin.
    PackedSow sow = RulesSow().entry(0, QStringLiteral("FARM-A")).service(100).build();
    sow.Origin.setText(QStringLiteral("OLD"));
    PackedEvent farrowing = newEvent(E::Farrowing, 214, 11);
    // The farrowing is placed third, after the entry and the service. SetStatus must then number
    // its parity and update the last event.
    ASSERT_EQ(sow.insertEvent(3, farrowing), farmdata::EventAdd::Added);
    SetStatus(sow);
    EXPECT_EQ(sow.Origin.text(), QStringLiteral("FARM-A"));
    EXPECT_EQ(sow.Status, SowStatus::Farrowed);
    // The first farrowing opens parity 1, and it is also the last event (day 214).
    EXPECT_EQ(sow.event(3).Parity, 1);
    EXPECT_EQ(sow.LastParity, 1);
    EXPECT_EQ(sow.Lastevent, day(214));

    // A restart carries no entry origin, so the Origin already on the record stays.
    PackedSow restartedSow = RulesSow().restart(0).build();
    restartedSow.Origin.setText(QStringLiteral("KEPT"));
    SetStatus(restartedSow);
    EXPECT_EQ(restartedSow.Origin.text(), QStringLiteral("KEPT"));
}

} // namespace
