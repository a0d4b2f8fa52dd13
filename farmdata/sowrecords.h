#pragma once

#include "db/schema.h"
#include "farmdata/herdparams.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// The breeding herd in memory: an animal with its events as the fixed-size records every
// herd reader and writer shares, the event codes and their values, the status values with
// the rule that derives them, and the definitions of the herd tables. All layouts are the
// byte layouts other code addresses by offset (little-endian, no padding).
namespace farmdata {

// Event codes (0 to 255). Codes without a name here carry a free text or nothing; they are
// used as static_cast<SowEventCode>(n).
enum class SowEventCode : std::uint8_t {
    Entry = 0,          // herd entry of a sow; origin
    Service = 1,        // the service the summaries count; boar's ear number
    PregnancyCheck = 2, // check result
    Abortion = 3,
    Farrowing = 4, // starts a new parity
    Fostering = 5, // signed piglet count
    Weaning = 6,
    NurseChange = 7, // count > 0 a litter taken on, <= 0 a litter given back
    Culling = 8,     // always the last event
    BodyWeight = 9,
    BoarEntry = 11,
    PigletDeaths = 12,
    Location = 13,
    EarNumberLost = 14, // ends the record like a culling
    ParityStart = 15,   // restart of the record at the event's parity
    LitterName = 16,
    HeatNotServed = 17,
    PseudoPregnancy = 18,
    PartWeaning = 20,
    GroupName = 22,
    OtherService = 23, // a service the summaries do not count; boar's ear number
    Treatment = 25,
    Disease = 26,
};

// Values of `Status` in the header table and in PackedSow.
enum class SowStatus : std::uint8_t {
    None = 0,
    Entered = 1,
    Served = 2,
    Pregnant = 3,    // check with result 0
    NotPregnant = 4, // check with any other result
    Aborted = 5,
    Farrowed = 6,
    ServedInLactation = 7,
    Weaned = 8,
    CulledSow = 9,
    Boar = 10,
    CulledBoar = 11,
    OtherService = 12,
    HeatNotServed = 13,
    PseudoPregnant = 14,
};

// Record kind (0 sows, 1 boars, ...) to the Rectype letter; index 19 is no record type.
inline constexpr char RecordTypeLetters[] = "SBLGEFRIHJKCMNOPQRA ";
static_assert(sizeof(RecordTypeLetters) == 21);

// Caption of each code-book group by group number, as the code picker shows it.
inline constexpr std::array<std::string_view, 51> CodeGroupNames = {
    "",          "HerdType", "UnitType",   "HardWare",  "Output",    "IngdType",   "PigType",
    "PayFor",    "RecvFrom", "InvEvent",   "PayType",   "CredKind",  "DebtKind",   "RepOrg",
    "RepType",   "",         "",           "",          "",          "",           "",
    "Sow",       "Boar",     "SowStart",   "BoarStart", "Grow",      "All",        "RecType",
    "ProdStage", "CurrStat", "AnimalType", "Disease",   "GrowDeath", "RemvReason", "RemvType",
    "TreatType", "PigDeath", "PDResult",   "SaleType",  "TreatObj",  "RemovalObj", "EditCom",
    "gEditCom",  "",         "",           "",          "",          "",           "",
    "",          "Grow"};

// Code-book groups of the herd codes.
namespace HerdCodeGroup {
constexpr int EventNames = 26;
constexpr int Diseases = 31;
constexpr int CullingCauses = 33;
constexpr int CullingKinds = 34;
constexpr int TreatmentKinds = 35;
constexpr int PigletDeathCauses = 36;
constexpr int CheckResults = 37;
} // namespace HerdCodeGroup

#pragma pack(push, 1)

// One event of an animal: 30 bytes. EventData holds the event's values by the layout of
// its code (eventLayout).
struct PackedEvent {
    std::int32_t RecNo;
    std::int16_t Parity;
    double EventDate;
    SowEventCode EventNum;
    std::uint8_t EventData[15];

    std::int16_t int16At(int offset) const
    {
        std::int16_t value;
        std::memcpy(&value, EventData + offset, sizeof value);
        return value;
    }
    double doubleAt(int offset) const
    {
        double value;
        std::memcpy(&value, EventData + offset, sizeof value);
        return value;
    }
    void setInt16At(int offset, std::int16_t value)
    {
        std::memcpy(EventData + offset, &value, sizeof value);
    }
    void setDoubleAt(int offset, double value)
    {
        std::memcpy(EventData + offset, &value, sizeof value);
    }
    // A length-prefixed text of at most maxChars (12 or 4) characters at offset.
    QString textAt(int offset, int maxChars) const;
    void setTextAt(int offset, int maxChars, QStringView text);

    // The first 16-bit value: born living of a farrowing, the piglets of 5, 6, 7, 12, 19
    // and 20, the result of a pregnancy check.
    std::int16_t count() const { return int16At(0); }
};

// Outcome of adding an event to a PackedSow.
enum class EventAdd { Added, RecordFull, InvalidPlace };

// One animal: header and at most 377 events, 11,426 bytes.
struct PackedSow {
    static constexpr int MaxEvents = 377;

    ShortString<1> Rectype; // 'S' or 'B'; a blank after a failed lookup
    ShortString<12> SowID;
    SowStatus Status;
    double Lastevent;
    std::int32_t SowRef;
    double BirthDate;
    ShortString<12> Breed;
    ShortString<12> Sire;
    ShortString<12> Dam;
    ShortString<12> Origin;
    std::int16_t FirstParity;
    std::int16_t LastParity;
    double LastEdit;
    ShortString<12> AltID;
    std::uint8_t EditFlag; // 1 while this workstation holds the header's lock
    std::int16_t EventCount;
    PackedEvent Events[MaxEvents]; // event k (1-based) is Events[k - 1]

    // EventCount limited to 0..377, so a damaged count never leads outside the events.
    int eventCount() const
    {
        return EventCount < 0 ? 0 : (EventCount > MaxEvents ? MaxEvents : EventCount);
    }
    // Event k, 1 to eventCount().
    const PackedEvent &event(int k) const { return Events[k - 1]; }
    PackedEvent &event(int k) { return Events[k - 1]; }

    // Inserts an event at place 1 to eventCount() + 1, moving the later ones up. A full
    // record refuses (RecordFull) and stays as it was.
    EventAdd insertEvent(int place, const PackedEvent &event);
    EventAdd appendEvent(const PackedEvent &event) { return insertEvent(eventCount() + 1, event); }
    // Removes event k, moving the later ones down; false when there is no event k.
    bool removeEvent(int k);
};

// A nursing period: the sow took on another litter (code 7, count above 0) until she gave
// it back.
struct NursePeriod {
    double StartDate;
    std::int32_t Received;
    std::int32_t Fostered;
    std::int32_t PartWeaned;
    double EndDate;
    std::int32_t Returned;
    double WeanDate;
    std::int32_t WeanCount;
};

// The summary of one parity of a sow.
struct ParityRecord {
    double FarrowDate;
    std::int32_t TotalBorn;
    std::int32_t BornLiving;
    std::int32_t BornDead;
    std::int32_t Mummified;
    double BirthWeight;
    ShortString<4> Pen;
    ShortString<4> Stall;
    ShortString<4> House;
    std::uint8_t Reserved47[13];
    std::int32_t Fostered;
    std::int32_t PigletDeaths;
    double PartWeanPigDays;
    std::int32_t PartWeanCount;
    double PartWeanWeight;
    std::uint8_t Reserved88[24];
    double WeanDate;
    std::int32_t WeanCount;
    double WeanWeight;
    std::uint8_t Reserved132[8];
    double NurseEndDate;
    std::int32_t NurseEndCount;
    NursePeriod NursePeriods[3];
    std::int32_t NursePeriodCount;
    std::int32_t ServiceCount;
    double ServiceDate[4];
    std::int32_t MatingCount[4];
};

// The per-sow summary the sow reports compute from (SumSowImage), 10,728 bytes. Its
// first 114 bytes repeat the header of the PackedSow.
struct SowImage {
    static constexpr int MaxParity = 30;

    ShortString<1> Rectype;
    ShortString<12> SowID;
    SowStatus Status;
    double Lastevent;
    std::int32_t SowRef;
    double BirthDate;
    ShortString<12> Breed;
    ShortString<12> Sire;
    ShortString<12> Dam;
    ShortString<12> Origin;
    std::int16_t FirstParity;
    std::int16_t LastParity;
    double LastEdit;
    ShortString<12> AltID;
    std::uint8_t EditFlag;
    std::int32_t CurrentParity;
    double EntryDate;
    ShortString<12> EntryOrigin;
    double HerdEntryDate;
    double FirstEventDate;
    std::int32_t FirstEventParity;
    double FirstServiceDate;
    double ExitDate;
    double CullDate;
    std::int16_t CullType;
    std::int16_t CullReason;
    std::uint8_t Reserved187;
    ParityRecord Parities[MaxParity + 1];
};

// The title lines of one event code: at most 6 lines of a short and a long title.
struct TitleBlock {
    std::uint8_t LineCount;
    ShortString<12> ShortTitles[6];
    ShortString<80> LongTitles[6];
};

#pragma pack(pop)

static_assert(sizeof(PackedEvent) == 30);
static_assert(offsetof(PackedEvent, Parity) == 4);
static_assert(offsetof(PackedEvent, EventDate) == 6);
static_assert(offsetof(PackedEvent, EventNum) == 14);
static_assert(offsetof(PackedEvent, EventData) == 15);

static_assert(sizeof(PackedSow) == 11426);
static_assert(offsetof(PackedSow, SowID) == 2);
static_assert(offsetof(PackedSow, Status) == 15);
static_assert(offsetof(PackedSow, Lastevent) == 16);
static_assert(offsetof(PackedSow, SowRef) == 24);
static_assert(offsetof(PackedSow, BirthDate) == 28);
static_assert(offsetof(PackedSow, Breed) == 36);
static_assert(offsetof(PackedSow, Sire) == 49);
static_assert(offsetof(PackedSow, Dam) == 62);
static_assert(offsetof(PackedSow, Origin) == 75);
static_assert(offsetof(PackedSow, FirstParity) == 88);
static_assert(offsetof(PackedSow, LastParity) == 90);
static_assert(offsetof(PackedSow, LastEdit) == 92);
static_assert(offsetof(PackedSow, AltID) == 100);
static_assert(offsetof(PackedSow, EditFlag) == 113);
static_assert(offsetof(PackedSow, EventCount) == 114);
static_assert(offsetof(PackedSow, Events) == 116);

static_assert(sizeof(NursePeriod) == 44);
static_assert(offsetof(NursePeriod, EndDate) == 20);
static_assert(offsetof(NursePeriod, WeanCount) == 40);

static_assert(sizeof(ParityRecord) == 340);
static_assert(offsetof(ParityRecord, BirthWeight) == 24);
static_assert(offsetof(ParityRecord, Pen) == 32);
static_assert(offsetof(ParityRecord, Stall) == 37);
static_assert(offsetof(ParityRecord, House) == 42);
static_assert(offsetof(ParityRecord, Fostered) == 60);
static_assert(offsetof(ParityRecord, PartWeanPigDays) == 68);
static_assert(offsetof(ParityRecord, PartWeanWeight) == 80);
static_assert(offsetof(ParityRecord, WeanDate) == 112);
static_assert(offsetof(ParityRecord, WeanWeight) == 124);
static_assert(offsetof(ParityRecord, NurseEndDate) == 140);
static_assert(offsetof(ParityRecord, NurseEndCount) == 148);
static_assert(offsetof(ParityRecord, NursePeriods) == 152);
static_assert(offsetof(ParityRecord, NursePeriodCount) == 284);
static_assert(offsetof(ParityRecord, ServiceCount) == 288);
static_assert(offsetof(ParityRecord, ServiceDate) == 292);
static_assert(offsetof(ParityRecord, MatingCount) == 324);

static_assert(sizeof(SowImage) == 10728);
static_assert(offsetof(SowImage, EditFlag) == offsetof(PackedSow, EditFlag));
static_assert(offsetof(SowImage, LastEdit) == offsetof(PackedSow, LastEdit));
static_assert(offsetof(SowImage, CurrentParity) == 114);
static_assert(offsetof(SowImage, EntryDate) == 118);
static_assert(offsetof(SowImage, EntryOrigin) == 126);
static_assert(offsetof(SowImage, HerdEntryDate) == 139);
static_assert(offsetof(SowImage, FirstEventDate) == 147);
static_assert(offsetof(SowImage, FirstEventParity) == 155);
static_assert(offsetof(SowImage, FirstServiceDate) == 159);
static_assert(offsetof(SowImage, ExitDate) == 167);
static_assert(offsetof(SowImage, CullDate) == 175);
static_assert(offsetof(SowImage, CullType) == 183);
static_assert(offsetof(SowImage, CullReason) == 185);
static_assert(offsetof(SowImage, Parities) == 188);

static_assert(sizeof(TitleBlock) == 565);
static_assert(offsetof(TitleBlock, LongTitles) == 79);

// The message a user sees when an event is refused because the record is full.
QString eventRecordFullText();

// --- Event values -----------------------------------------------------------------------

// Kinds of value inside EventData.
enum class EventValueKind : std::uint8_t { Int16, Double, Text12, Text4 };

struct EventValueSlot {
    EventValueKind kind;
    std::uint8_t offset; // within EventData
};

// Where the values of an event code lie: value i is stored in field F(i + 1) of the event
// table. Codes 24 and 28 to 255 have none.
struct EventLayout {
    int count;
    EventValueSlot values[4];
};
const EventLayout &eventLayout(SowEventCode code);

// The labels an event line shows for the values of a code, in order. For a parity start
// (15) the first label is that of the event's parity, the second that of its origin.
QStringList eventValueLabels(SowEventCode code);

// The texts of the fields F1 to F4 of an event row. Only the first `count` belong to the
// event's code; the others are left alone by writers.
struct EventFieldTexts {
    std::array<QString, 4> fields;
    int count = 0;
};

// The event's values as the event table keeps them: integers as digits, weights as
// decimal numbers with a point, texts as they are.
EventFieldTexts eventFieldTexts(const PackedEvent &event);

// Fills EventData from the texts of F1 to F4 by the layout of event.EventNum; EventData is
// cleared first. Texts are cut to 12 or 4 characters; a number that does not read as one
// is 0, a decimal read as a 16-bit value is rounded (halves to even) and held within
// -32768..32767.
void setEventDataFromFields(PackedEvent &event, const std::array<QString, 4> &fields);
// The same from the stored UTF-8 bytes of F1 to F4, as a walk reads them from the rows
// (db::Field::storedUtf8): ASCII numbers and texts are taken without decoding.
void setEventDataFromUtf8(PackedEvent &event, const std::array<QByteArrayView, 4> &fields);

// --- Status ---------------------------------------------------------------------------

// The status an event gives, or None when its code bears no status. boarRecord: the
// animal's first event is a boar entry (11).
SowStatus eventStatus(const PackedEvent &event, bool boarRecord);

// Renumbers the parities of the events and derives Status, Lastevent, FirstParity and
// LastParity from them. An animal without events gets status None, no date and parities 0.
void applyStatusRule(PackedSow &sow);

// --- Texts of the herd tables ---------------------------------------------------------

// The animal kind shown for a Rectype: "แม่พันธุ์" for S, "พ่อพันธุ์" for B, else empty.
QString animalKindText(QStringView rectype);

// RecType of a change list row: "พ่อ" for a boar, "แม่" for a sow.
QString trackRecTypeText(bool isBoar);
// EntryType of a change list row: 6 "ลบ", 7 "เพิ่ม", 9 "แก้", otherwise empty.
QString trackEntryTypeText(int entryType);

// --- Table definitions ----------------------------------------------------------------

db::TableDef sowHeaderTableDef();  // per unit: unit name + "SH.DB"
db::TableDef sowEventTableDef();   // per unit: unit name + "SE.DB"
db::TableDef eventTitleTableDef(); // "KtTitle.DB", program folder
db::TableDef trackTableDef();      // "Track.DB", the change list of the private work folder

// The field names of the header table.
namespace SowHeaderFields {
inline const QString Rectype = QStringLiteral("Rectype");
inline const QString SowID = QStringLiteral("SowID");
inline const QString Lastevent = QStringLiteral("Lastevent");
inline const QString Status = QStringLiteral("Status");
inline const QString LastEdit = QStringLiteral("LastEdit");
inline const QString BirthDate = QStringLiteral("BirthDate");
inline const QString Breed = QStringLiteral("Breed");
inline const QString Sire = QStringLiteral("Sire");
inline const QString Dam = QStringLiteral("Dam");
inline const QString Origin = QStringLiteral("Origin");
inline const QString FirstParity = QStringLiteral("FirstParity");
inline const QString LastParity = QStringLiteral("LastParity");
inline const QString AltID = QStringLiteral("AltID");
inline const QString SowRef = QStringLiteral("SowRef");
// Calculated by TSowData: the animal kind shown for Rectype.
inline const QString cType = QStringLiteral("cType");
} // namespace SowHeaderFields
// The field names of the event table; RefNo is the animal's SowRef.
namespace SowEventFields {
inline const QString RefNo = QStringLiteral("RefNo");
inline const QString RecNo = QStringLiteral("RecNo");
inline const QString Parity = QStringLiteral("Parity");
inline const QString EventDate = QStringLiteral("EventDate");
inline const QString EventNum = QStringLiteral("EventNum");
inline const QString F1 = QStringLiteral("F1");
inline const QString F2 = QStringLiteral("F2");
inline const QString F3 = QStringLiteral("F3");
inline const QString F4 = QStringLiteral("F4");
} // namespace SowEventFields
// The names of the herd tables' secondary indexes.
namespace SowIndexes {
inline const QString Status = QStringLiteral("StatusInd");            // header: Status, Lastevent
inline const QString SowRef = QStringLiteral("SowRefInd");            // header: SowRef
inline const QString EventBoar = QStringLiteral("EventNumBoarIDInd"); // event: EventNum, F1
} // namespace SowIndexes
// The field names of the event titles.
namespace EventTitleFields {
inline const QString EventNum = QStringLiteral("EventNum");
inline const QString LineNo = QStringLiteral("LineNo");
inline const QString ShortTitle = QStringLiteral("ShortTitle");
inline const QString LongTitle = QStringLiteral("LongTitle");
} // namespace EventTitleFields
// The field names of the change list.
namespace TrackFields {
inline const QString TrackNo = QStringLiteral("TrackNo");
inline const QString Uname = QStringLiteral("Uname");
inline const QString RecType = QStringLiteral("RecType");
inline const QString PigID = QStringLiteral("PigID");
inline const QString EventDate = QStringLiteral("EventDate");
inline const QString EventName = QStringLiteral("EventName");
inline const QString RecDate = QStringLiteral("RecDate");
inline const QString EntryType = QStringLiteral("EntryType");
} // namespace TrackFields

} // namespace farmdata
