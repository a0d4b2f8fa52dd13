/*
 * Checks the farm data layer for sow and boar records. A table of event sequences, each built with
 * SowBuilder, goes through applyStatusRule, and the test compares the resulting status, last event
 * date and first and last parity. Further tests cover the fixed-size event array of PackedSow:
 * appending, inserting and removing events, refusing events when full, and clamping a damaged
 * count. Other tests check how the four text fields F1..F4 are packed into EventData and read
 * back, including widths, number parsing, value labels and the fast UTF-8 path. The last group
 * checks the fixed letter and name tables, the table definitions and schema registry lookups.
 */
#include "farmdata/sowrecords.h"

#include "testsupport/sowbuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace farmdata;
using testfixture::day;
using testfixture::SowBuilder;

// Fields of the packed records are read by value (+field): they cannot bind to references.

namespace {

// --- The status rule -------------------------------------------------------------------

struct StatusCase {
    // Used as the parameterised test's name, so it must hold only letters, digits and underscores.
    const char *name;
    // A factory, so each test run starts from a fresh builder and no case shares state with
    // another.
    std::function<SowBuilder()> events;
    // The status applyStatusRule must leave on the built record.
    SowStatus status;
    // Day offset passed to day(); nullopt means Lastevent must carry no date at all.
    std::optional<double> lastEventDay; // nullopt: no date
    int firstParity;
    int lastParity;
};

// The expected dates trace the rule: matings at 100, 105 and 110 form one service dated 100,
// because 110 is not more than ten days after 100. A mating at 112 starts a new service dated 112.
// A wean 50 days after a service stays Served; at 60 days the sow counts as Weaned. restart(0, 3)
// numbers from parity 3, so the farrowing gives LastParity 4.
const StatusCase statusCases[] = {
    {"NoEvents", [] { return SowBuilder(); }, SowStatus::None, std::nullopt, 0, 0},
    {"Entry", [] { return SowBuilder().entry(0); }, SowStatus::Entered, 0, 0, 0},
    {"RestartNumbersFromItsParity",
     [] { return SowBuilder().restart(0, 3).service(10).farrow(124, 10); }, SowStatus::Farrowed,
     124, 3, 4},
    {"EntryAtParityZero", [] { return SowBuilder().entry(0).service(10).farrow(124, 10); },
     SowStatus::Farrowed, 124, 0, 1},
    {"MatingMoreThanTenDaysLaterStartsAService",
     [] { return SowBuilder().entry(0).service(100).service(105).service(112); }, SowStatus::Served,
     112, 0, 0},
    {"MatingsWithinTenDaysAreOneService",
     [] { return SowBuilder().entry(0).service(100).service(105).service(110); }, SowStatus::Served,
     100, 0, 0},
    {"PregnantTakesTheServiceDate",
     [] { return SowBuilder().entry(0).service(100).service(105).check(121, 0); },
     SowStatus::Pregnant, 100, 0, 0},
    {"NotPregnantTakesTheLastService",
     [] { return SowBuilder().entry(0).service(100).service(112).check(130, 1); },
     SowStatus::NotPregnant, 112, 0, 0},
    {"CheckWithoutServiceHasNoDate", [] { return SowBuilder().entry(0).check(30, 0); },
     SowStatus::Pregnant, std::nullopt, 0, 0},
    {"CheckAfterFarrowingHasNoDate",
     [] { return SowBuilder().entry(0).service(10).farrow(124, 10).check(130, 0); },
     SowStatus::Pregnant, std::nullopt, 0, 1},
    {"ChecksArePassedOverBetweenServices",
     [] { return SowBuilder().entry(0).service(100).check(121, 1).service(130); },
     SowStatus::Served, 130, 0, 0},
    {"Farrowed", [] { return SowBuilder().entry(0).service(10).farrow(124, 11); },
     SowStatus::Farrowed, 124, 0, 1},
    {"Weaned", [] { return SowBuilder().entry(0).service(10).farrow(124, 11).wean(145, 10); },
     SowStatus::Weaned, 145, 0, 1},
    {"WeanedFiftyDaysAfterAServiceStaysServed",
     [] { return SowBuilder().entry(0).service(100).wean(150, 0); }, SowStatus::Served, 100, 0, 0},
    {"WeanedSixtyDaysAfterAServiceIsWeaned",
     [] { return SowBuilder().entry(0).service(100).wean(160, 0); }, SowStatus::Weaned, 160, 0, 0},
    {"ServedBeforeWeaning",
     [] { return SowBuilder().entry(0).service(10).farrow(124, 10).service(140); },
     SowStatus::ServedInLactation, 140, 0, 1},
    {"ServedAfterWeaning",
     [] { return SowBuilder().entry(0).service(10).farrow(124, 10).wean(145, 9).service(150); },
     SowStatus::Served, 150, 0, 1},
    {"CheckAfterServiceBeforeWeaningKeepsCheckStatus",
     [] { return SowBuilder().entry(0).service(10).farrow(124, 10).service(140).check(161, 0); },
     SowStatus::Pregnant, 140, 0, 1},
    {"CulledSow", [] { return SowBuilder().entry(0).cull(50, 1, 2); }, SowStatus::CulledSow, 50, 0,
     0},
    {"CulledBoar", [] { return SowBuilder("B01", "B").boarEntry(0).cull(400, 1, 2); },
     SowStatus::CulledBoar, 400, 0, 0},
    {"Boar", [] { return SowBuilder("B01", "B").boarEntry(0); }, SowStatus::Boar, 0, 0, 0},
    {"EarNumberLost", [] { return SowBuilder().entry(0).earLost(30); }, SowStatus::CulledSow, 30, 0,
     0},
    {"Aborted", [] { return SowBuilder().entry(0).service(10).abortion(60); }, SowStatus::Aborted,
     60, 0, 0},
    {"LitterTakenOn",
     [] { return SowBuilder().entry(0).service(10).farrow(124, 10).nurse(130, 8); },
     SowStatus::Farrowed, 130, 0, 1},
    {"NurseCountZeroCountsAsTakenOn",
     [] { return SowBuilder().entry(0).service(10).farrow(124, 10).nurse(130, 0); },
     SowStatus::Farrowed, 130, 0, 1},
    {"LitterGivenBack",
     [] { return SowBuilder().entry(0).service(10).farrow(124, 10).nurse(130, -9); },
     SowStatus::Weaned, 130, 0, 1},
    {"HeatNotServed", [] { return SowBuilder().entry(0).plain(30, 17); }, SowStatus::HeatNotServed,
     30, 0, 0},
    {"PseudoPregnant", [] { return SowBuilder().entry(0).service(10).plain(40, 18); },
     SowStatus::PseudoPregnant, 40, 0, 0},
    {"OtherService", [] { return SowBuilder().entry(0).otherService(30); }, SowStatus::OtherService,
     30, 0, 0},
    {"EventsWithoutStatusArePassedOver",
     [] {
         // The location event and the plain event with code 9 set no status, so the service at 100
         // stays the last one that counts.
         return SowBuilder().entry(0).service(100).location(101, "P1", "S1", "H1").plain(102, 9);
     },
     SowStatus::Served, 100, 0, 0},
    {"FirstEventNotAnEntryStartsAtParityZero",
     [] { return SowBuilder().atParity(7).service(0).farrow(114, 10).wean(135, 9); },
     SowStatus::Weaned, 135, 0, 1},
};

// Empty fixture; each case comes from statusCases.
class StatusRule : public testing::TestWithParam<StatusCase> {};

TEST_P(StatusRule, DerivesStatusDateAndParities)
{
    const StatusCase &c = GetParam();
    // build() gives the packed record, and applyStatusRule then rewrites its status, date and
    // parities in place.
    PackedSow sow = c.events().build();
    applyStatusRule(sow);
    EXPECT_EQ(sow.Status, c.status);
    // Lastevent is checked only when the case names a day; otherwise it must not lie above the
    // bound on the next line.
    if (c.lastEventDay)
        EXPECT_EQ(+sow.Lastevent, day(*c.lastEventDay));
    else
        EXPECT_LE(+sow.Lastevent, 22281.0) << "expected no date";
    EXPECT_EQ(+sow.FirstParity, c.firstParity);
    EXPECT_EQ(+sow.LastParity, c.lastParity);
}

// The lambda names each test after its case, so a failure report shows the case name rather than
// an index.
INSTANTIATE_TEST_SUITE_P(Cases, StatusRule, testing::ValuesIn(statusCases),
                         [](const testing::TestParamInfo<StatusCase> &info) {
                             return std::string(info.param.name);
                         });

TEST(StatusRuleParities, RenumbersEveryEvent)
{
    // Six events: restart, service, farrow, wean, service, farrow. atParity adds none.
    PackedSow sow = SowBuilder()
                        .atParity(9)
                        .restart(0, 2)
                        .service(10)
                        .farrow(124, 10)
                        .wean(145, 9)
                        .service(150)
                        .farrow(264, 12)
                        .build();
    applyStatusRule(sow);
    // The first farrowing raises the parity to 10 and carries the raised number itself, as do the
    // wean and the service after it. The second farrowing brings it to 11.
    const int expected[] = {9, 9, 10, 10, 10, 11};
    ASSERT_EQ(sow.eventCount(), 6);
    for (int k = 1; k <= 6; ++k)
        EXPECT_EQ(+sow.event(k).Parity, expected[k - 1]) << "event " << k;
    EXPECT_EQ(+sow.FirstParity, 9);
    EXPECT_EQ(+sow.LastParity, 11);
}

// --- Capacity --------------------------------------------------------------------------

PackedEvent plainEvent(int recNo)
{
    // Value-initialised, so every byte not set below is zero and the whole-record memcmp
    // comparisons are repeatable.
    PackedEvent event{};
    event.RecNo = recNo;
    event.EventDate = day(recNo);
    // Location sets no status, so filling a record with these events changes only its event list.
    event.EventNum = SowEventCode::Location;
    return event;
}

TEST(PackedSowEvents, The378thEventIsRefusedAndNothingChanges)
{
    // The record, with its full array of events, is kept on the heap.
    auto sow = std::make_unique<PackedSow>();
    // Fills every slot from 1 to MaxEvents, with RecNo equal to the slot number.
    for (int i = 1; i <= PackedSow::MaxEvents; ++i)
        ASSERT_EQ(sow->appendEvent(plainEvent(i)), EventAdd::Added);
    ASSERT_EQ(+sow->EventCount, 377);
    // Byte copy of the full record, kept so the refused calls can be shown to change nothing.
    const PackedSow before = *sow;

    EXPECT_EQ(sow->appendEvent(plainEvent(999)), EventAdd::RecordFull);
    // Inserting is refused as well, even at a valid place, once the record is full.
    EXPECT_EQ(sow->insertEvent(1, plainEvent(999)), EventAdd::RecordFull);
    // The whole record must match byte for byte, so neither refusal may even touch the count or
    // shift events.
    EXPECT_EQ(std::memcmp(&before, sow.get(), sizeof(PackedSow)), 0);
    // The refusal message has to name the limit of 377 events and be written in Thai.
    EXPECT_TRUE(eventRecordFullText().contains(QStringLiteral("377")));
    EXPECT_TRUE(eventRecordFullText().contains(QStringLiteral("ครับ")));
}

TEST(PackedSowEvents, InsertAndRemoveKeepTheOrder)
{
    auto sow = std::make_unique<PackedSow>();
    sow->appendEvent(plainEvent(1));
    sow->appendEvent(plainEvent(3));
    // Places are 1-based: inserting at 2 between RecNo 1 and 3 gives the order 1, 2, 3.
    EXPECT_EQ(sow->insertEvent(2, plainEvent(2)), EventAdd::Added);
    // With two events the valid places are 1 to 3, so 5 and 0 are both refused and the count stays
    // at 3.
    EXPECT_EQ(sow->insertEvent(5, plainEvent(9)), EventAdd::InvalidPlace);
    EXPECT_EQ(sow->insertEvent(0, plainEvent(9)), EventAdd::InvalidPlace);
    ASSERT_EQ(sow->eventCount(), 3);
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(+sow->event(k).RecNo, k);

    EXPECT_TRUE(sow->removeEvent(1));
    // Only two events remain after the first removal, so place 3 is out of range and false is
    // returned.
    EXPECT_FALSE(sow->removeEvent(3));
    ASSERT_EQ(sow->eventCount(), 2);
    EXPECT_EQ(+sow->event(1).RecNo, 2);
    EXPECT_EQ(+sow->event(2).RecNo, 3);
    // Events is the raw zero-based array; the slot left behind by the shift must be zeroed.
    EXPECT_EQ(+sow->Events[2].RecNo, 0) << "the freed place is cleared";
}

TEST(PackedSowEvents, DamagedCountStaysWithinTheEvents)
{
    auto sow = std::make_unique<PackedSow>();
    // The raw field keeps the damaged value; eventCount() clamps it into 0..MaxEvents, so 1000
    // reads as 377 and -5 as 0.
    sow->EventCount = 1000;
    EXPECT_EQ(sow->eventCount(), PackedSow::MaxEvents);
    sow->EventCount = -5;
    EXPECT_EQ(sow->eventCount(), 0);
}

// --- Event values and the text fields ---------------------------------------------------

struct FieldsCase {
    int code;
    // Each text as the event table stores it; setEventDataFromFields packs it, and eventFieldTexts
    // must give it back unchanged.
    std::array<QString, 4> stored; // F1..F4 as the table holds them
    // Codes 24, 28 and 255 use no fields, so their data stays empty.
    int count;                     // how many fields the code uses
};

const FieldsCase fieldsCases[] = {
    {0, {"ฟาร์มบ้านนา", "", "", ""}, 1},
    {11, {"GP-2", "", "", ""}, 1},
    {1, {"B017", "", "", ""}, 1},
    {23, {"B018", "", "", ""}, 1},
    {2, {"1", "", "", ""}, 1},
    {4, {"11", "1", "2", "15.5"}, 4},
    {5, {"-3", "", "", ""}, 1},
    {7, {"9", "", "", ""}, 1},
    {6, {"10", "62.4", "", ""}, 2},
    {19, {"4", "20", "", ""}, 2},
    {20, {"3", "18.25", "", ""}, 2},
    {8, {"3", "4", "", ""}, 2},
    {9, {"182.5", "", "", ""}, 1},
    {12, {"2", "5", "", ""}, 2},
    {13, {"A1", "ล๊อก", "H3", ""}, 3},
    {15, {"OLDFARM", "", "", ""}, 1},
    {16, {"L-77", "", "", ""}, 1},
    {22, {"G2", "", "", ""}, 1},
    {25, {"2", "Amoxycillin", "", ""}, 2},
    {26, {"31", "", "", ""}, 1},
    {3, {"แท้งเอง", "", "", ""}, 1},
    {27, {"note", "", "", ""}, 1},
    {24, {"", "", "", ""}, 0},
    {28, {"", "", "", ""}, 0},
    {255, {"", "", "", ""}, 0},
};

TEST(EventFields, StoredTextsReadBackUnchanged)
{
    for (const FieldsCase &c : fieldsCases) {
        SCOPED_TRACE(c.code);
        PackedEvent event{};
        event.EventNum = static_cast<SowEventCode>(c.code);
        // Encode, then decode; the decoded count must agree with the code's layout.
        setEventDataFromFields(event, c.stored);
        const EventFieldTexts texts = eventFieldTexts(event);
        ASSERT_EQ(texts.count, c.count);
        EXPECT_EQ(eventLayout(event.EventNum).count, c.count);
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ(texts.fields[i], c.stored[i]) << "F" << i + 1;
    }
}

TEST(EventFields, ValuesLieAtTheirOffsets)
{
    PackedEvent farrowing{};
    farrowing.EventNum = SowEventCode::Farrowing;
    setEventDataFromFields(farrowing, {"11", "1", "2", "15.5"});
    // Farrowing packs three 16-bit counts at offsets 0, 2 and 4 and the weight as a double at 6,
    // with no gaps.
    EXPECT_EQ(farrowing.int16At(0), 11);
    EXPECT_EQ(farrowing.int16At(2), 1);
    EXPECT_EQ(farrowing.int16At(4), 2);
    EXPECT_EQ(farrowing.doubleAt(6), 15.5);

    PackedEvent location{};
    location.EventNum = SowEventCode::Location;
    setEventDataFromFields(location, {"A1", "B22", "C333", ""});
    // Location texts each take one length byte plus four characters, so they start at 0, 5 and 10.
    EXPECT_EQ(location.textAt(0, 4), "A1");
    EXPECT_EQ(location.textAt(5, 4), "B22");
    EXPECT_EQ(location.textAt(10, 4), "C333");
    // The first byte is the length of "A1", which is 2.
    EXPECT_EQ(location.EventData[0], 2);

    PackedEvent treatment{};
    treatment.EventNum = SowEventCode::Treatment;
    setEventDataFromFields(treatment, {"2", "ยาแก้ไข้", "", ""});
    EXPECT_EQ(treatment.int16At(0), 2);
    // The drug name has eight Thai characters, each taking one byte in this encoding, so the
    // length byte is 8.
    EXPECT_EQ(treatment.EventData[2], 8) << "length byte of the drug name";
    EXPECT_EQ(treatment.EventData[3], 0xC2) << "Windows-874 for the first Thai letter";
}

TEST(EventFields, TextsAreCutToTheirWidth)
{
    PackedEvent entry{};
    entry.EventNum = SowEventCode::Entry;
    setEventDataFromFields(entry, {"ABCDEFGHIJKLMNOP", "", "", ""});
    // Entry keeps at most 12 characters: "ABCDEFGHIJKLMNOP" becomes "ABCDEFGHIJKL".
    EXPECT_EQ(eventFieldTexts(entry).fields[0], "ABCDEFGHIJKL");

    PackedEvent location{};
    location.EventNum = SowEventCode::Location;
    setEventDataFromFields(location, {"PEN123", "STALL", "เล้าหนึ่ง", ""});
    const EventFieldTexts texts = eventFieldTexts(location);
    EXPECT_EQ(texts.fields[0], "PEN1");
    EXPECT_EQ(texts.fields[1], "STAL");
    // The four-byte limit holds for Thai too: four single-byte characters remain.
    EXPECT_EQ(texts.fields[2], QStringLiteral("เล้า"));
}

TEST(EventFields, NumbersThatDoNotReadCleanly)
{
    struct Case {
        const char *text;
        int count;
    } cases[] = {
        {"", 0},      {"abc", 0},       {" 7 ", 7},         {"12.5", 12},  {"13.5", 14},
        {"-2.5", -2}, {"40000", 32767}, {"-40000", -32768}, {"1e3", 1000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        PackedEvent event{};
        event.EventNum = SowEventCode::Fostering;
        setEventDataFromFields(event, {QString::fromUtf8(c.text), "", "", ""});
        EXPECT_EQ(event.count(), c.count);
    }
    PackedEvent weight{};
    weight.EventNum = SowEventCode::BodyWeight;
    // A comma is also taken as the decimal point, and text that is not a number stores 0.0.
    setEventDataFromFields(weight, {"182,5", "", "", ""});
    EXPECT_EQ(weight.doubleAt(0), 182.5);
    setEventDataFromFields(weight, {"heavy", "", "", ""});
    EXPECT_EQ(weight.doubleAt(0), 0.0);
}

TEST(EventFields, CodesWithoutValuesClearTheData)
{
    PackedEvent event{};
    // The data is filled with 0x55 first, so a code without values visibly clears every byte
    // rather than leaving them untouched.
    std::memset(event.EventData, 0x55, sizeof event.EventData);
    event.EventNum = static_cast<SowEventCode>(24);
    setEventDataFromFields(event, {"x", "y", "z", "w"});
    for (std::uint8_t byte : event.EventData)
        EXPECT_EQ(byte, 0);
    EXPECT_EQ(eventFieldTexts(event).count, 0);
}

TEST(EventFields, LabelsFollowTheValues)
{
    EXPECT_EQ(eventValueLabels(SowEventCode::Farrowing),
              QStringList({"เป็น", "ตาย", "ลูกกรอก", "นน.รวม"}));
    EXPECT_EQ(eventValueLabels(SowEventCode::ParityStart), QStringList({"ลำดับท้อง", "มาจาก"}));
    EXPECT_EQ(eventValueLabels(SowEventCode::Location), QStringList({"คอก", "ล๊อก", "เล้า"}));
    EXPECT_EQ(eventValueLabels(static_cast<SowEventCode>(21)), QStringList({"ข้อความ"}));
    EXPECT_TRUE(eventValueLabels(static_cast<SowEventCode>(24)).isEmpty());
    EXPECT_TRUE(eventValueLabels(static_cast<SowEventCode>(40)).isEmpty());
    // Across all 256 codes there is one label per value, except code 15, which has one label more.
    for (int code = 0; code < 256; ++code) {
        const int labels = eventValueLabels(static_cast<SowEventCode>(code)).size();
        const int values = eventLayout(static_cast<SowEventCode>(code)).count;
        EXPECT_EQ(labels, code == 15 ? values + 1 : values) << "code " << code;
    }
}

// --- Fixed tables and texts -------------------------------------------------------------

TEST(HerdTexts, LettersGroupsAndKinds)
{
    // Slot 19 of the letters is blank, and empty strings mark unused code group numbers such as 15
    // and 43.
    EXPECT_EQ(RecordTypeLetters[0], 'S');
    EXPECT_EQ(RecordTypeLetters[1], 'B');
    EXPECT_EQ(RecordTypeLetters[19], ' ');
    EXPECT_EQ(CodeGroupNames[1], "HerdType");
    EXPECT_EQ(CodeGroupNames[14], "RepType");
    EXPECT_EQ(CodeGroupNames[15], "");
    EXPECT_EQ(CodeGroupNames[21], "Sow");
    EXPECT_EQ(CodeGroupNames[26], "All");
    EXPECT_EQ(CodeGroupNames[37], "PDResult");
    EXPECT_EQ(CodeGroupNames[42], "gEditCom");
    EXPECT_EQ(CodeGroupNames[43], "");
    EXPECT_EQ(CodeGroupNames[50], "Grow");
    EXPECT_EQ(animalKindText(u"S"), "แม่พันธุ์");
    EXPECT_EQ(animalKindText(u"B"), "พ่อพันธุ์");
    EXPECT_EQ(animalKindText(u" "), "");
    EXPECT_EQ(trackRecTypeText(true), "พ่อ");
    EXPECT_EQ(trackRecTypeText(false), "แม่");
    EXPECT_EQ(trackEntryTypeText(6), "ลบ");
    EXPECT_EQ(trackEntryTypeText(7), "เพิ่ม");
    EXPECT_EQ(trackEntryTypeText(9), "แก้");
    EXPECT_EQ(trackEntryTypeText(8), "");
}

// Collects field names in definition order so whole lists can be compared.
QStringList fieldNames(const db::TableDef &def)
{
    QStringList names;
    for (const db::FieldDef &field : def.fields)
        names << field.name;
    return names;
}

TEST(HerdTables, FieldsInTheirBindingOrder)
{
    // The order is checked exactly, because fields are bound in this order.
    EXPECT_EQ(
        fieldNames(sowHeaderTableDef()),
        QStringList({"Rectype", "SowID", "Lastevent", "Status", "LastEdit", "BirthDate", "Breed",
                     "Sire", "Dam", "Origin", "FirstParity", "LastParity", "AltID", "SowRef"}));
    EXPECT_EQ(fieldNames(sowEventTableDef()), QStringList({"RefNo", "RecNo", "Parity", "EventDate",
                                                           "EventNum", "F1", "F2", "F3", "F4"}));
    EXPECT_EQ(fieldNames(eventTitleTableDef()),
              QStringList({"EventNum", "LineNo", "ShortTitle", "LongTitle"}));
    // mid(1) leaves out the first field, whose name is not checked here.
    EXPECT_EQ(fieldNames(trackTableDef()).mid(1),
              QStringList(
                  {"Uname", "RecType", "PigID", "EventDate", "EventName", "RecDate", "EntryType"}));
}

TEST(HerdTables, KeysIndexesAndCaptions)
{
    const db::TableDef header = sowHeaderTableDef();
    const db::IndexDef key = header.primaryIndex();
    EXPECT_EQ(key.fields, QStringList({"Rectype", "SowID"}));
    // The primary key on Rectype and SowID ignores case.
    EXPECT_TRUE(key.options.testFlag(db::IndexOption::CaseInsensitive));
    ASSERT_NE(header.index("StatusInd"), nullptr);
    EXPECT_EQ(header.index("StatusInd")->fields, QStringList({"Status", "Lastevent"}));
    EXPECT_EQ(header.field("SowRef")->type, db::FieldType::AutoInc);
    EXPECT_EQ(header.field("SowID")->size, 12);

    const db::TableDef events = sowEventTableDef();
    ASSERT_NE(events.index("StandardInd"), nullptr);
    EXPECT_EQ(events.index("StandardInd")->fields, QStringList({"RefNo", "RecNo"}));
    ASSERT_NE(events.index("EventNumBoarIDInd"), nullptr);
    EXPECT_EQ(events.index("EventNumBoarIDInd")->fields, QStringList({"EventNum", "F1"}));
    // Every text field must hold at least the 12 characters of the widest value layout.
    for (const char *name : {"F1", "F2", "F3", "F4"})
        EXPECT_GE(events.field(name)->size, 12) << name;

    const db::TableDef titles = eventTitleTableDef();
    ASSERT_NE(titles.index("EventNumLineNoInd"), nullptr);
    EXPECT_EQ(titles.field("LongTitle")->size, 80);

    const db::TableDef track = trackTableDef();
    ASSERT_NE(track.index("StandardInd"), nullptr);
    QStringList captions;
    for (const db::FieldDef &field : track.fields)
        captions << field.displayLabel;
    EXPECT_EQ(captions, QStringList({"อ้างอิง", "ยูนิต", "ชนิด", "เบอร์หู", "วันเหตุการณ์", "เหตุการณ์",
                                     "วันบันทึก", "ลักษณะ"}));
}

TEST(HerdTables, RegisteredPerUnitAndInTheProgramFolder)
{
    // Lookups accept a per-unit prefix before the file name: "FarrowASH.DB" resolves to SH.DB, and
    // a Thai prefix resolves to SE.DB.
    const db::TableDef *header = db::SchemaRegistry::find("FarrowASH.DB");
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->fileName, "SH.DB");
    const db::TableDef *events = db::SchemaRegistry::find("ฟาร์ม1SE.DB");
    ASSERT_NE(events, nullptr);
    EXPECT_EQ(events->fileName, "SE.DB");
    // "kttitle.db" is found although the template is KtTitle.DB, so the name match ignores case.
    ASSERT_NE(db::SchemaRegistry::find("kttitle.db"), nullptr);
    ASSERT_NE(db::SchemaRegistry::find("Track.DB"), nullptr);
    // "OtherTrack.DB" does not resolve to Track.DB, so a prefix is not accepted for that name.
    EXPECT_EQ(db::SchemaRegistry::find("OtherTrack.DB"), nullptr);
    QStringList templates;
    for (const db::TableDef &def : db::SchemaRegistry::templates())
        templates << def.fileName;
    // Each template must appear exactly once in the registry.
    for (const char *name : {"SH.DB", "SE.DB", "KtTitle.DB", "Track.DB"})
        EXPECT_EQ(templates.count(QString::fromLatin1(name)), 1) << name;
}

} // namespace

// The walk reads stored texts through a fast path for plain numbers and ASCII; for every
// event code and every kind of stored text it must give exactly what the general reader
// gives.
TEST(EventFields, FastReaderAgreesWithTheGeneralOne)
{
    // The samples include edge cases for both readers: signs, spaces, commas, exponents, nan and
    // inf, out-of-range numbers, Thai and control characters.
    const QStringList samples = {
        "",      "0",        "11",     "-7",     " 42 ",   "15.5",    "-32768.5", "32767.5",
        "99999", "1,5",      "+3",     "1e3",    ".5",     "5.",      "nan",      "inf",
        "12345678901234567", "ยาแก้ไข้", "A1", "PEN1*", "\t9\n", "-0", "0.000001", "abc"};
    // Codes 0 to 30 cover every code with values, plus some that have none.
    for (int code = 0; code <= 30; ++code) {
        for (const QString &sample : samples) {
            std::array<QString, 4> texts = {sample, sample, sample, sample};
            std::array<QByteArray, 4> utf8;
            std::array<QByteArrayView, 4> views;
            for (int i = 0; i < 4; ++i) {
                // utf8 owns the bytes that the views point at, so it must stay alive until
                // setEventDataFromUtf8 returns.
                utf8[i] = texts[i].toUtf8();
                views[i] = utf8[i];
            }
            PackedEvent general{};
            general.EventNum = static_cast<SowEventCode>(code);
            // Copied before either encode call, so both events start from identical bytes and any
            // difference comes from the readers.
            PackedEvent fast = general;
            setEventDataFromFields(general, texts);
            setEventDataFromUtf8(fast, views);
            // Byte equality of the whole data area also catches differences in padding or in the
            // bytes after a text.
            EXPECT_EQ(0, std::memcmp(general.EventData, fast.EventData, sizeof general.EventData))
                << "code " << code << " text \"" << sample.toStdString() << "\"";
        }
    }
}
