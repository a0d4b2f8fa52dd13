#pragma once

#include "farmdata/herdparams.h"
#include "farmdata/sowrecords.h"
#include "farmdata/sowsearch.h"

#include <QString>
#include <QtGlobal>

// The consistency rules an event passes before the entry screen writes it, and the
// bookkeeping the screen does around a change (place of a new event, status). Widget-free:
// the rules only answer with a level and a Thai text; the screen shows them (level 1 in the
// status bar, level 2 as a Yes/No question, level 3 as an error box) and never writes on a
// refusal.
namespace EventRules {

using farmdata::EventKinds;
using farmdata::HerdParams;
using farmdata::PackedEvent;
using farmdata::PackedSow;

// The answer of a check. A rule that fires replaces both members.
namespace Level {
constexpr qint16 Note = 1;     // shown in the status bar; the save goes on
constexpr qint16 Question = 2; // the save goes on only when the user answers Yes
constexpr qint16 Refusal = 3;  // error box; nothing is written
} // namespace Level

struct RuleAnswer {
    qint16 Level = Level::Note;
    QString Text; // empty when no rule had anything to say
};

// Tests `NewEvent`, to be inserted at `Place` (FindPlace), against the events of `HeldSow`
// and the day limits of `Params` (GestLen, GestVar, NurseLen, NurseVar, EstLen, EstVar).
// The animal is a boar when its Rectype is "B". A place outside 1..EventCount + 1 is
// replaced by FindPlace of the event's date. Never writes anything.
RuleAnswer CheckConsistency(const PackedSow &HeldSow, const PackedEvent &NewEvent, int Place,
                            const HerdParams &Params);
// The same with the screen's out-parameters.
void CheckConsistency(const PackedSow &HeldSow, const PackedEvent &NewEvent, qint16 &Level,
                      QString &Text, int Place, const HerdParams &Params);

// Where a new event dated `Date` goes: 1 for an animal without events, after the last
// event when dated on or after it, otherwise before the first event dated after it (an
// event joins the end of the events of its own date).
int FindPlace(const PackedSow &HeldSow, double Date);

// Whether the days d from `Earlier` to `Later` lie in the window [a, b], where a bound
// below 1 is no bound: a and b both below 1 always holds.
bool DayWindow(const PackedEvent &Earlier, const PackedEvent &Later, int a, int b);

// Piglet counts of a litter from its start (the farrowing or the nursing event found going
// back from `EndIndex` among `StartKinds`) to `EndIndex`, both included. All 0 when no
// start is found.
struct PigletCounts {
    int Born = 0;       // born living (4) and taken on for nursing (7)
    int Fostered = 0;   // signed: piglets fostered in minus out (5)
    int Dead = 0;       // piglet deaths (12)
    int PartWeaned = 0; // partial weanings (20)
    int onSow() const { return Born + Fostered - Dead - PartWeaned; }
};
PigletCounts PigletSums(const PackedSow &HeldSow, EventKinds StartKinds, int EndIndex);

// After a change to the events: parities, FirstParity, LastParity, Status and Lastevent by
// the status rule, and, when event 1 is a sow entry, the header's Origin from that event.
void SetStatus(PackedSow &HeldSow);

// The Thai texts of the rules, for the screen and the tests.
namespace Text {
inline const QString StartSow = QStringLiteral("ต้องเริ่มด้วย \"เข้าฝูง หรือ เริ่มบันทึกใหม่\"");
inline const QString StartBoar = QStringLiteral("ต้องเริ่มด้วย \"พ่อเข้าฝูง\"");
inline const QString MustBeFirst = QStringLiteral("เหตุการณ์นี้ต้องเป็นเหตุการณ์แรกในใบประวัติเสมอ");
inline const QString BeforeEntry = QStringLiteral("ใส่ข้อมูลก่อนวันเข้าฝูงหรือวันเริ่มบันทึกใหม่ไม่ได้");
inline const QString CulledOn = QStringLiteral("แม่สุกรได้ถูกคัดทิ้งไปแล้วเมื่อ "); // + date
inline const QString FarrowedLater = QStringLiteral("แม่สุกรคลอด ");        // + n
inline const QString FarrowedLaterEnd = QStringLiteral(" วันต่อมา");
inline const QString DoubleWeaning = QStringLiteral("ลงประวัติหย่านมซ้อน 2 ครั้งไม่ได้");
inline const QString CullMustBeLast = QStringLiteral("การคัดทิ้งต้องเป็นเหตุการณ์สุดท้ายเสมอ");
inline const QString CullWhileSuckling =
    QStringLiteral("ต้องลงบันทึก \"หย่านม\" หรือ \"เลี้ยงลูก\" ก่อนการคัดทิ้ง");

// Services.
inline const QString GiltFirstService = QStringLiteral("สุกรสาวผสมครั้งแรก");
inline const QString RestartService = QStringLiteral("เริ่มบันทึกการผสมใหม่");
inline const QString ServiceWhilePregnant =
    QStringLiteral("ต้องบันทึก \"คลอด\" \"ไม่ตั้งท้อง\" หรือ \"แท้ง\" ก่อน");
inline const QString AbortedOn = QStringLiteral("สุกรแท้งไปเมื่อ "); // + date
inline const QString WeanFirst = QStringLiteral("ต้องบันทึก \"หย่านม\" ก่อน");
inline const QString HeatAfterWeaning = QStringLiteral("เป็นสัดหลังหย่านมได้ "); // + n + " วัน"
inline const QString HeatAfterNursing = QStringLiteral("เป็นสัดหลังเลิกเลี้ยงลูกได้ "); // + n + " วัน"
inline const QString Days = QStringLiteral(" วัน");
inline const QString StillNursing = QStringLiteral("แม่ยังคงรับเลี้ยงลูกแทนแม่อื่นอยู่");

// Pregnancy checks.
inline const QString CheckNoService = QStringLiteral("เตือน: ไม่มีประวัติการผสม");
inline const QString CheckAfterService = QStringLiteral("ตรวจท้อง "); // + n
inline const QString CheckAfterServiceEnd = QStringLiteral(" วันหลังผสม");
inline const QString CheckTwice = QStringLiteral("ได้บันทึกยืนยันการตรวจท้องก่อนหน้านี้แล้ว");
inline const QString CheckNoServiceAfterWeaning = QStringLiteral("เตือน:ไม่มีประวัติการผสม");
inline const QString CheckSoonAfterWeaning = QStringLiteral("ตรวจท้องแค่ "); // + n
inline const QString CheckSoonAfterWeaningEnd = QStringLiteral(" วันหลังหย่านม ยืนยันจะบันทึก");

// False pregnancies.
inline const QString FalseNoServiceNoCheck = QStringLiteral("ไม่มีบันทึกการผสมและตรวจท้อง ยืนยันจะบันทึก");
inline const QString FalseNeverChecked = QStringLiteral("ไม่เคยตรวจท้องมาก่อน ยืนยันจะบันทึก ?");
inline const QString FalseAlreadyNotPregnant = QStringLiteral("ได้รับการยืนยันว่าไม่ท้องมาก่อนหน้านี้แล้ว");
inline const QString FalseAfterAbortion = QStringLiteral("ได้ลงบันทึกว่าแม่นี้แท้งไปแล้ว");
inline const QString FalseNoService = QStringLiteral("ไม่มีบันทึกประวัติการผสม");
inline const QString FalseTwice = QStringLiteral("ได้ลงบันทึกเหตุการณ์นี้ไปแล้ว");

// Abortions.
inline const QString AbortGiltNoService = QStringLiteral("สุกรสาวไม่มีบันทึกผสมและตรวจท้อง ยืนยันจะบันทึก");
inline const QString AbortRestartNoService = QStringLiteral("ไม่มีประวัติผสมและตรวจท้อง ยืนยันจะบันทึก");
inline const QString AbortNotConfirmed = QStringLiteral("เตือน:ไม่มีประวัติยืนยันการตั้งท้อง");
inline const QString AbortSoonAfterService = QStringLiteral("สุกรเพิ่งถูกผสมได้เพียง"); // + n
inline const QString AbortSoonAfterServiceEnd = QStringLiteral("วัน แท้งจริงหรือ?");
inline const QString AbortAfterNegativeCheck =
    QStringLiteral("ผลการตรวจท้องก่อนหน้าเป็นลบ พบแท้งจริงหรือ ?");
inline const QString AbortTwice = QStringLiteral("มีบันทึกแท้งมาก่อนหน้าแล้วไม่จำเป็นต้องบันทึกซ้ำ");
inline const QString AbortAfterFarrowing = QStringLiteral("ไม่มีประวัติหย่านมและผสม หมูแท้งจริงหรือ?");
inline const QString AbortTooSoonAfterFarrowing = QStringLiteral("ไม่น่าเป็นไปได้ กรุณาตรวจสอบข้อมูล");
inline const QString AbortAfterWeaning = QStringLiteral("ไม่มีประวัติผสมและตรวจท้องแท้งจริงหรือ?");
inline const QString AbortTooSoonAfterWeaning = QStringLiteral("ไม่น่าเป็นไปได้กรุณาตรวจสอบข้อมูล");
inline const QString AbortAfterFalse = QStringLiteral("มีบันทึกท้องลมก่อนหน้า ลบท้องลมทิ้งก่อน");

// Farrowings.
inline const QString ConceivedOn = QStringLiteral("คลอดจากการผสมติดในวันที่ "); // + date
inline const QString FarrowNoService = QStringLiteral("เตือน:ไม่มีบันทึกการผสม");
inline const QString FarrowAfterService = QStringLiteral("คลอดที่ "); // + n
inline const QString FarrowAfterServiceEnd = QStringLiteral(" วันหลังผสม");
inline const QString FarrowNoServiceNoWeaning = QStringLiteral("เตือน:ไม่มีบันทึกการผสมและหย่านม");
inline const QString FarrowedBefore = QStringLiteral("แม่สุกรคลอดลูก "); // + n
inline const QString FarrowedBeforeEnd = QStringLiteral(" วันก่อนหน้า");
inline const QString FarrowTooSoonAfterWeaning = QStringLiteral("เป็นไปไม่ได้กรุณาตรวจสอบข้อมูล");

// Piglet movements and deaths.
inline const QString NeverFarrowed = QStringLiteral("แม่สุกรไม่เคยมีประวัติคลอดเลย");
inline const QString DeathsAfterWeaning = QStringLiteral("แม่สุกรได้หย่านมลูกไปก่อนหน้าแล้ว");
inline const QString DeathsAfterNursingEnd = QStringLiteral("แม่สุกรเลิกเลี้ยงลูกไปก่อนหน้าแล้ว");
inline const QString TooManyDeaths = QStringLiteral("ลูกหมูตายมากกว่าจำนวนที่บันทึกเลี้ยง");
inline const QString AllDead = QStringLiteral("ลูกตายทั้งหมดควรลงบันทึก \"หย่านม\" ต่อท้ายประวัติด้วย");
inline const QString NoLitter = QStringLiteral("ไม่เคยมีประวัติคลอดหรือเลี้ยงลูกเลย");
inline const QString AlreadyWeaned = QStringLiteral("แม่สุกรได้หย่านมลูกไปแล้ว");
inline const QString UseWeaningNotPartWeaning =
    QStringLiteral("ให้ใช้เหตุการณ์ \"หย่านม\" ไม่ใช่ \"แยกหย่านม\"");
inline const QString UseWeaningNotFostering =
    QStringLiteral("ให้ใช้เหตุการณ์ \"หย่านม\" ไม่ใช่ \"ฝากเลี้ยง\"");
inline const QString FosteredTooMany = QStringLiteral("ลูกที่ฝากเลี้ยงมีมากกว่าลูกที่จดบันทึก ยืนยันจะบันทึก");
inline const QString OddSucklingPeriod = QStringLiteral("ช่วงเลี้ยงลูกมีค่าผิดปรกติ");
inline const QString RecordedPiglets = QStringLiteral("จำนวนลูกหมูที่จดบันทึกไว้คือ "); // + P
inline const QString Head = QStringLiteral(" ตัว");
inline const QString UseFosteringNotNursing =
    QStringLiteral("ใช้เหตุการณ์ \"ฝากเลี้ยง\" ไม่ใช่ \"เลี้ยงลูก\"");
inline const QString NursingEnded = QStringLiteral("แม่สุกรลงบันทึกเลิกเลี้ยงไปแล้ว");
inline const QString RecordFosteringNotNursing =
    QStringLiteral("ให้บันทึก \"ฝากเลี้ยง\" ไม่ใช่ \"เลี้ยงลูก\"");
inline const QString NursedPiglets = QStringLiteral("จำนวนลูกหมูที่เลิกเลี้ยงเท่ากับ "); // + P
inline const QString LitterNameAfterWeaning = QStringLiteral("แม่สุกรได้ลงบันทึกหย่านมไปแล้ว");
} // namespace Text

} // namespace EventRules
