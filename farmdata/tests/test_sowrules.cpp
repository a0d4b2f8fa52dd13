// The walks over a packed sow that the sow-herd reports share: current location,
// services of a parity and the outcome of one service, and the header lookup.

#include "farmdata/sowrules.h"

#include "core/global.h"
#include "core/scriptedmessages.h"
#include "db/table.h"
#include "farmdata/herdparams.h"
#include "farmdata/sowdata.h"
#include "farmdata/sowrecords.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace farmdata::sowrules;
using farmdata::PackedEvent;
using farmdata::PackedSow;
using farmdata::SowEventCode;
using farmdata::SowStatus;

namespace {

// Every Ev day is added to this base, so expected dates read as Day0 + day, and an output the code
// leaves unset shows as 0, far from any event date.
constexpr double Day0 = 40000;

// One event as a test writes it: day after Day0, code, parity and up to two 16-bit values.
struct Ev {
    double day;
    int code;
    int parity = 0;
    // Stored as int16 at byte 0 of the event data. A check with 1 here is the empty one (0 is
    // positive), a cull with 3 here sets the culled flag, and a farrowing's count() reads its live
    // count from here (11 in ServiceOutcomes).
    int value0 = 0;
    // Stored as int16 at byte 2. For a cull it is the cause that ServiceOutcomes maps to an
    // outcome.
    int value2 = 0;
};

// Builds a zeroed sow holding the events in the order given, so the first Ev is event(1), the
// second event(2), and so on.
std::unique_ptr<PackedSow> sowOf(const std::vector<Ev> &events,
                                 SowStatus status = SowStatus::Weaned)
{
    auto sow = std::make_unique<PackedSow>();
    // Zeroes every byte, so places past the appended events hold code 0, which the damaged-count
    // check of CountParityServices depends on.
    std::memset(sow.get(), 0, sizeof(PackedSow));
    sow->Status = status;
    for (const Ev &e : events) {
        PackedEvent event{};
        event.EventDate = Day0 + e.day;
        event.EventNum = static_cast<SowEventCode>(e.code);
        event.Parity = std::int16_t(e.parity);
        // Both int16 values are always written, as 0 when the case leaves them out.
        event.setInt16At(0, std::int16_t(e.value0));
        event.setInt16At(2, std::int16_t(e.value2));
        sow->appendEvent(event);
    }
    return sow;
}

// Overwrites the data of event k with three texts, 4 wide, at offsets 0, 5 and 10.
// FindCurrentLocation reads pen, stall and house from these places.
void setLocation(PackedSow &sow, int k, const QString &pen, const QString &stall,
                 const QString &house)
{
    PackedEvent &event = sow.event(k);
    // Cleared first so the int16 values sowOf stored at offsets 0 and 2 cannot run into the pen
    // text.
    std::memset(event.EventData, 0, sizeof event.EventData);
    event.setTextAt(0, 4, pen);
    event.setTextAt(5, 4, stall);
    event.setTextAt(10, 4, house);
}

// A location stays current through other events until one ends it. A weaning ends it, and so does
// any other-service event (code 23). A service (code 1) ends it too, unless the sow's status is
// Pregnant.
TEST(SowRules, CurrentLocationEndsAtAStateChange)
{
    struct Case {
        const char *name;
        std::vector<Ev> events;
        SowStatus status;
        QString pen; // "" when no location is current
    };
    // Event 2 is always the location "P1".
    const std::vector<Case> cases = {
        {"location last", {{0, 0}, {5, 13}}, SowStatus::Entered, QStringLiteral("P1")},
        {"weight after it", {{0, 0}, {5, 13}, {6, 9}}, SowStatus::Entered, QStringLiteral("P1")},
        {"weaned after it", {{0, 0}, {5, 13}, {6, 6}}, SowStatus::Weaned, QString()},
        {"served sow keeps her place over a check",
         {{0, 0}, {5, 13}, {6, 1}, {27, 2}},
         SowStatus::Pregnant,
         QStringLiteral("P1")},
        {"a service moves a sow of another status",
         {{0, 0}, {5, 13}, {6, 1}},
         SowStatus::Weaned,
         QString()},
        {"other service ends it for everyone",
         {{0, 0}, {5, 13}, {6, 23}},
         SowStatus::Served,
         QString()},
        {"no location", {{0, 0}, {5, 9}}, SowStatus::Entered, QString()},
        {"no events", {}, SowStatus::None, QString()},
    };
    for (const Case &c : cases) {
        auto sow = sowOf(c.events, c.status);
        // Guarded on the count so the no-events case never reads event(2). The texts are only set
        // where event 2 is code 13.
        if (sow->eventCount() >= 2 && sow->event(2).EventNum == SowEventCode::Location)
            setLocation(*sow, 2, QStringLiteral("P1"), QStringLiteral("S22"),
                        QStringLiteral("H333"));
        // Outputs start as "x" so an empty result proves the function cleared them rather than
        // leaving them as they were.
        QString pen = QStringLiteral("x");
        QString stall = QStringLiteral("x");
        QString house = QStringLiteral("x");
        FindCurrentLocation(*sow, pen, stall, house);
        EXPECT_EQ(pen.toStdString(), c.pen.toStdString()) << c.name;
        // Stall follows pen: all three are set together or all cleared.
        EXPECT_EQ(stall.isEmpty(), c.pen.isEmpty()) << c.name;
        if (!c.pen.isEmpty()) {
            EXPECT_EQ(stall.toStdString(), "S22") << c.name;
            EXPECT_EQ(house.toStdString(), "H333") << c.name;
        } else {
            EXPECT_TRUE(house.isEmpty()) << c.name;
        }
    }
}

// FindNextService returns the first service, from the given index on, whose date is more than 10
// days after the given date. When there is none it gives date 0 and the index one past the last
// event, 6 here, whatever the start.
TEST(SowRules, NextServiceIsMoreThanTenDaysLater)
{
    // 1 entry, 2 service day 10, 3 service day 15, 4 check, 5 service day 40.
    auto sow = sowOf({{0, 0}, {10, 1}, {15, 1}, {36, 2}, {40, 1}});
    struct Case {
        int from;
        double after;
        double date; // day after Day0, or -1 for none
        int index;
    };
    // Tracing the third case: event 3 on day 15 is only 5 days past Day0 + 10 and is skipped,
    // event 4 is a check, and event 5 on day 40 is 30 days past and is found.
    const std::vector<Case> cases = {
        {1, 0, 10, 2},         {0, 0, 10, 2}, // an index before the first event starts at the first
        {3, Day0 + 10, 40, 5},                // day 15 is the same heat as day 10
        {2, Day0 + 30, -1, 6},                // day 40 is only 10 days later
        {6, 0, -1, 6},                        // past the last event: nothing read
        {500, 0, -1, 6},
    };
    for (const Case &c : cases) {
        // Preset to -5 so each output is shown to be written, also when nothing is found.
        double date = -5;
        int index = -5;
        FindNextService(*sow, c.from, c.after, date, index);
        EXPECT_EQ(date, c.date < 0 ? 0 : Day0 + c.date) << c.from;
        EXPECT_EQ(index, c.index) << c.from;
    }
}

// Services of one heat count once: days 10 and 11 make 1 heat, while 31 and 52 each start another,
// giving 3. Only services in the parity of the latest events count, and code 23 never does.
TEST(SowRules, ServicesOfTheCurrentParityCountHeats)
{
    struct Case {
        const char *name;
        std::vector<Ev> events;
        int heats;
    };
    const std::vector<Case> cases = {
        {"none", {}, 0},
        {"entry only", {{0, 0}}, 0},
        {"one heat served twice", {{0, 0}, {10, 1}, {11, 1}}, 1},
        {"three heats", {{0, 0}, {10, 1}, {11, 1}, {31, 1}, {52, 1}, {55, 2}}, 3},
        {"other services do not count", {{0, 0}, {10, 23}, {31, 1}}, 1},
        {"earlier parity not counted",
         {{0, 0, 0}, {10, 1, 0}, {124, 4, 1}, {145, 6, 1}, {150, 1, 1}, {171, 1, 1}},
         2},
        {"farrowed, not yet served again", {{0, 0, 0}, {10, 1, 0}, {124, 4, 1}}, 0},
    };
    for (const Case &c : cases) {
        auto sow = sowOf(c.events);
        EXPECT_EQ(CountParityServices(*sow), c.heats) << c.name;
    }
}

// One expectation of ClassifyServiceOutcome: the date and outcome it decides, its two flags, and
// the farrowing it copies out.
struct OutcomeCase {
    const char *name;
    std::vector<Ev> events; // the service under test is event 2, on day 0, parity 0
    // -1 expects the date output to come back 0.
    double outcomeDay;      // -1 for no date
    int outcome;
    bool earLost = false;
    // Expected true only for a cull whose value0 is 3.
    bool culled3 = false;
    double farrowDay = -1; // -1 for no farrowing in the output
    // Live count that the copied farrowing reports through count().
    int farrowAlive = 0;
};

// The first deciding event after the service at index 2 fixes the outcome. A service in the same
// heat, a positive check and a weight do not decide it, and events of a later parity are never
// read.
TEST(SowRules, ServiceOutcomes)
{
    // The entry lies 30 days before the service, so it never falls between the service and its
    // outcome.
    const Ev entry{-30, 0};
    const Ev service{0, 1};
    // A cull (code 8) with value0 1 maps its cause in value2: 2 to Conceived, 3 to CheckedEmpty, 4
    // to Returned, 5 to Aborted, anything else to Other. A cull with value0 3 gives Conceived and
    // sets the culled flag whatever the cause. A farrowing at day 150 is too late for this service
    // and dates the outcome 150 - 114 = 36.
    const std::vector<OutcomeCase> cases = {
        {"abortion", {entry, service, {50, 3}}, 50, ServiceOutcome::Aborted},
        {"return within 90 days", {entry, service, {21, 1}}, 21, ServiceOutcome::Conceived},
        {"return after 90 days", {entry, service, {95, 1}}, 95, ServiceOutcome::Returned},
        {"same heat is ignored", {entry, service, {3, 1}, {40, 3}}, 40, ServiceOutcome::Aborted},
        {"empty check", {entry, service, {30, 2, 0, 1}}, 30, ServiceOutcome::CheckedEmpty},
        {"positive check is no outcome",
         {entry, service, {30, 2, 0, 0}, {60, 3}},
         60,
         ServiceOutcome::Aborted},
        {"pseudo-pregnancy", {entry, service, {60, 18}}, 60, ServiceOutcome::Returned},
        {"ear number lost", {entry, service, {60, 14}}, 60, ServiceOutcome::Conceived, true},
        {"cull of kind 3",
         {entry, service, {60, 8, 0, 3, 5}},
         60,
         ServiceOutcome::Conceived,
         false,
         true},
        {"cull cause 2", {entry, service, {60, 8, 0, 1, 2}}, 60, ServiceOutcome::Conceived},
        {"cull cause 3", {entry, service, {60, 8, 0, 1, 3}}, 60, ServiceOutcome::CheckedEmpty},
        {"cull cause 4", {entry, service, {60, 8, 0, 1, 4}}, 60, ServiceOutcome::Returned},
        {"cull cause 5", {entry, service, {60, 8, 0, 1, 5}}, 60, ServiceOutcome::Aborted},
        {"cull other cause", {entry, service, {60, 8, 0, 1, 9}}, 60, ServiceOutcome::Other},
        {"first decision stands",
         {entry, service, {30, 2, 0, 1}, {50, 3}},
         30,
         ServiceOutcome::CheckedEmpty},
        {"farrowing of this service",
         {entry, service, {115, 4, 1, 11}, {140, 6, 1}},
         -1,
         ServiceOutcome::Conceived,
         false,
         false,
         115,
         11},
        // Served on day 0 and farrowing on day 150: conceived by a later, unrecorded service.
        {"farrowing too late", {entry, service, {150, 4, 1, 9}}, 36, ServiceOutcome::Conceived},
        {"later parity without farrowing",
         {entry, service, {120, 15, 1}},
         -1,
         ServiceOutcome::Conceived,
         false,
         false,
         114,
         0},
        {"nothing after", {entry, service, {10, 9}}, -1, ServiceOutcome::Conceived},
        {"events of a later parity are not looked at",
         {entry, service, {120, 15, 1}, {130, 3, 1}},
         -1,
         ServiceOutcome::Conceived,
         false,
         false,
         114,
         0},
    };
    for (const OutcomeCase &c : cases) {
        auto sow = sowOf(c.events);
        // Outputs start away from the values most cases expect, so the checks show each one is
        // written.
        double date = -1;
        int outcome = -1;
        bool earLost = true;
        bool culled = true;
        PackedEvent farrowing{};
        farrowing.EventDate = 99;
        ClassifyServiceOutcome(*sow, 2, Day0, date, outcome, earLost, culled, farrowing);
        EXPECT_EQ(date, c.outcomeDay < 0 ? 0 : Day0 + c.outcomeDay) << c.name;
        EXPECT_EQ(outcome, c.outcome) << c.name;
        EXPECT_EQ(earLost, c.earLost) << c.name;
        EXPECT_EQ(culled, c.culled3) << c.name;
        // With farrowDay -1 the farrowing must come back cleared, date and code 0, though it went
        // in with date 99. Otherwise it is a farrowing: either copied from this service's
        // farrowing on day 115 with 11 alive, or made up at day 0 + 114 with count 0 when a later
        // parity arrives without one.
        if (c.farrowDay < 0) {
            EXPECT_EQ(farrowing.EventDate, 0) << c.name;
            EXPECT_EQ(static_cast<int>(farrowing.EventNum), 0) << c.name;
        } else {
            EXPECT_EQ(farrowing.EventNum, SowEventCode::Farrowing) << c.name;
            EXPECT_EQ(farrowing.EventDate, Day0 + c.farrowDay) << c.name;
            EXPECT_EQ(farrowing.count(), c.farrowAlive) << c.name;
        }
    }
}

// An index that is no event of the sow clears all outputs: 0, a negative one, or one past the
// three events.
TEST(SowRules, ServiceIndexOutsideTheEventsGivesEmptyOutputs)
{
    auto sow = sowOf({{0, 0}, {10, 1}, {50, 3}});
    for (int index : {0, -3, 4, 400}) {
        double date = 7;
        int outcome = 7;
        bool earLost = true;
        bool culled = true;
        PackedEvent farrowing{};
        farrowing.EventNum = SowEventCode::Farrowing;
        ClassifyServiceOutcome(*sow, index, Day0, date, outcome, earLost, culled, farrowing);
        EXPECT_EQ(date, 0) << index;
        EXPECT_EQ(outcome, 0) << index;
        EXPECT_FALSE(earLost || culled) << index;
        EXPECT_EQ(static_cast<int>(farrowing.EventNum), 0) << index;
    }
    // A damaged event count never leads outside the record: the empty places past the
    // events hold no service, so the one service is still the count.
    ASSERT_EQ(CountParityServices(*sow), 1);
    sow->EventCount = 30000;
    EXPECT_EQ(CountParityServices(*sow), 1);
}

// The header table of a unit, opened on the data module as its report walk does.
TEST(SowRules, HeaderLookupIgnoresLetterCaseAndPacksTheHeader)
{
    // The global context is reset and messages are scripted, so the lookups run on fresh state and
    // any message goes to the scripted scope.
    core::resetGlobalContext();
    core::ScriptedMessageScope messages;
    testsupport::TempFolder dir;
    const QString file = dir.file(QStringLiteral("SOWSSH.DB"));
    // The table is created from the header table definition and filled through its own Table. That
    // Table goes out of scope at the end of the block, before the module opens the file.
    db::Table::createTable(file, farmdata::sowHeaderTableDef());
    {
        db::Table head;
        head.setDatabaseName(dir.path() + QLatin1Char('/'));
        head.setTableName(QStringLiteral("SOWSSH.DB"));
        head.open();
        const std::vector<std::pair<QString, QString>> rows = {
            {QStringLiteral("S"), QStringLiteral("A-101")},
            {QStringLiteral("B"), QStringLiteral("A-101")},
            {QStringLiteral("S"), QStringLiteral("ABCDEFGHIJKL")},
        };
        for (const auto &[type, id] : rows) {
            head.append();
            head.fieldByName(farmdata::SowHeaderFields::Rectype).setAsString(type);
            head.fieldByName(farmdata::SowHeaderFields::SowID).setAsString(id);
            // Status 10 for the B row and 3 for the S rows; the packed record shows these as Boar
            // and Pregnant.
            head.fieldByName(farmdata::SowHeaderFields::Status).setAsInteger(type == "B" ? 10 : 3);
            head.fieldByName(farmdata::SowHeaderFields::Breed).setAsString(QStringLiteral("LW"));
            head.post();
        }
    }
    core::GlobalContext global;
    farmdata::SowContext sowContext;
    auto params = std::make_unique<farmdata::HerdParams>();
    farmdata::TSowData data(global, sowContext, *params);

    auto record = std::make_unique<PackedSow>();
    // Closed table: nothing found, nothing raised.
    EXPECT_FALSE(LocateSowHeader(data, QStringLiteral("A-101"), 0));

    // HeadTB is bound the same way the table was filled: the folder with a trailing slash, then
    // the file name.
    data.HeadTB().setDatabaseName(dir.path() + QLatin1Char('/'));
    data.HeadTB().setTableName(QStringLiteral("SOWSSH.DB"));
    data.HeadTB().open();

    struct Case {
        QString ear;
        int index;
        bool found;
        SowStatus status;
    };
    // Index 0 reaches the S row and 1 the B row of the same number, with the letter case of the
    // ear not counting. Indexes 2, 8 and -1 find nothing. An ear longer than 12 characters is cut
    // before the compare, so it matches ABCDEFGHIJKL.
    const std::vector<Case> cases = {
        {QStringLiteral("a-101"), 0, true, SowStatus::Pregnant},
        {QStringLiteral("A-101"), 1, true, SowStatus::Boar},
        {QStringLiteral("A-101"), 2, false, SowStatus::None},
        {QStringLiteral("abcdefghijklMORE"), 0, true, SowStatus::Pregnant}, // cut to 12
        {QStringLiteral("A-101"), 8, false, SowStatus::None},
        {QStringLiteral("A-101"), -1, false, SowStatus::None},
    };
    for (const Case &c : cases) {
        // Zeroed before each case so a status or breed left by an earlier find cannot pass for
        // this one.
        std::memset(record.get(), 0, sizeof(PackedSow));
        EXPECT_EQ(LocateSowHeader(data, c.ear, c.index), c.found) << c.ear.toStdString();
        EXPECT_EQ(LocatePackSowHeader(data, c.ear, c.index, *record), c.found)
            << c.ear.toStdString() << " " << c.index;
        EXPECT_EQ(record->Status, c.status) << c.ear.toStdString();
        if (c.found) {
            // A found header is packed in full: the breed written as LW comes back.
            EXPECT_EQ(record->Breed.text().toStdString(), "LW");
        }
    }
    data.HeadTB().close();
}

} // namespace
