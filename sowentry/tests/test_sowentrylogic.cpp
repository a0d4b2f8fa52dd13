// The entry screen's widget-free half: signed piglet counts, events of one day, a refused
// edit, and the lock of an animal only looked at.

#include "sowentry/sowentrylogic.h"

#include "core/scriptedmessages.h"
#include "db/errors.h"
#include "db/table.h"
#include "farmdata/sowdata.h"

#include "entryfixture.h"
#include "rules_sow.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace hervold;
using entryfixture::Farm;
using farmdata::PackedEvent;
using farmdata::SowEventCode;
using rulesfixture::day;
using R = ChangeOutcome::Result;

namespace {

using Events = std::vector<std::pair<int, int>>;
// Every animal in these tests is stored under this unit, and each test opens the data module for
// it.
const QString Unit = QStringLiteral("SOW1");

// An out word makes the count negative whether the digits carry no sign, a plus or a minus ("3",
// "+3" and "-2" all come out negative). The in word turns "-3" into 3. Text with no digits, a lone
// sign and a value as large as 40000 are all refused.
TEST(SignedCount, WordsTurnTheSign)
{
    struct Case {
        const char *text;
        bool ok;
        int value;
    };
    for (const Case &c : {Case{"3 ฝากให้", true, -3}, Case{"-3 รับฝาก", true, 3}, Case{"3", true, 3},
                          Case{"+3 ฝาก", true, -3}, Case{"-2", true, -2},
                          Case{"-2 ฝากให้", true, -2}, Case{"X ฝากให้", false, 0}, Case{"", false, 0},
                          Case{"- ", false, 0}, Case{"40000", false, 0}}) {
        SCOPED_TRACE(c.text);
        const SignedCount count = ReadSignedCount(
            QString::fromUtf8(c.text), EntryText::OutWordFostering, EntryText::InWordFostering);
        EXPECT_EQ(count.ok, c.ok);
        // The value is checked only for texts that are accepted, since a refused text's value is
        // left unspecified here.
        if (c.ok) {
            EXPECT_EQ(count.value, c.value);
        }
    }
}

// Each test gets a fresh farm and library context, a data module for Unit with its change-list
// (track) file open, and the entry logic built on that module.
class EntryLogic : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetLibraryContext();
        m_farm.apply(libraryContext());
        m_data = entryfixture::entryModule(libraryContext(), Unit);
        ASSERT_EQ(m_data->OpenTrackFile(), 0);
        // The logic is built last because it is given the module built just before it.
        m_logic = std::make_unique<SowEntryLogic>(*m_data, libraryContext());
    }
    void TearDown() override
    {
        // The logic goes first because it was built on `*m_data`, and the context is reset last so
        // no test sees another's state.
        m_logic.reset();
        m_data.reset();
        resetLibraryContext();
    }

    // Loads the animal by ear number and fails the test unless it can be edited, which leaves the
    // animal held by this workstation.
    void hold(const QString &id)
    {
        m_logic->CurrentEarNo = id;
        ASSERT_EQ(m_logic->GetSowData(), 0);
        ASSERT_TRUE(m_logic->CanEdit());
    }
    // Puts a new event on the entry form and saves it as the user would. The count goes into the
    // event's first 16-bit field.
    ChangeOutcome save(SowEventCode code, double date, int count = 0)
    {
        PackedEvent event{};
        event.EventNum = code;
        event.EventDate = date;
        event.setInt16At(0, qint16(count));
        m_logic->ShowEvent(event);
        return m_logic->SaveEntry();
    }

    Farm m_farm;
    core::ScriptedMessageScope m_messages;
    std::unique_ptr<farmdata::TSowData> m_data;
    std::unique_ptr<SowEntryLogic> m_logic;
};

TEST_F(EntryLogic, AnEventJoinsTheEndOfItsDayAndTheStoredOrderFollows)
{
    // With entry 0, service 100, check 121, farrowing 214 and weaning 235, the stored positions
    // are 1 to 5.
    entryfixture::storeAnimal(m_farm, Unit, 0, QStringLiteral("S001"),
                              rulesfixture::RulesSow()
                                  .entry(0)
                                  .service(100)
                                  .check(121, 0)
                                  .farrow(214, 12)
                                  .wean(235, 10)
                                  .build());
    hold(QStringLiteral("S001"));
    // A location on the farrowing day goes after the farrowing; a body weight dated before
    // the check goes between: stored in date order, not at the end.
    const ChangeOutcome location = save(SowEventCode::Location, day(214));
    ASSERT_EQ(location.result, R::Done);
    // The location goes on the farrowing day, so it joins the end of that day after the farrowing
    // at position 4 and takes position 5. The weaning moves to 6.
    EXPECT_EQ(location.place, 5);
    const ChangeOutcome weight = save(SowEventCode::BodyWeight, day(110));
    ASSERT_EQ(weight.result, R::Done);
    // Day 110 falls between the service on day 100 and the check on day 121, so the weight takes
    // position 3 and shifts the rest down one place.
    EXPECT_EQ(weight.place, 3);
    // The final stored order is entry, service, weight, check, farrowing, location, weaning. The
    // second value of each pair is 0 before the farrowing and 1 from it on.
    EXPECT_EQ(entryfixture::storedEvents(m_farm, Unit, 0, QStringLiteral("S001")),
              (Events{{0, 0}, {1, 0}, {9, 0}, {2, 0}, {4, 1}, {13, 1}, {6, 1}}));
    // The change-list line starts with "+", the record number the save returned and the ear
    // number.
    EXPECT_TRUE(weight.changeLine.startsWith(QStringLiteral("+ ") + QString::number(weight.recNo) +
                                             QStringLiteral("; S001; วันที่:")));
    // Each of the two saves wrote one change-list row.
    EXPECT_EQ(entryfixture::trackRows(m_farm), 2);
}

TEST_F(EntryLogic, ARefusedEditPutsTheTakenEventBackWhereItWas)
{
    entryfixture::storeAnimal(m_farm, Unit, 0, QStringLiteral("S001"),
                              rulesfixture::RulesSow().entry(0).service(100).build());
    hold(QStringLiteral("S001"));
    // Position 2 is the service, which is taken off the held animal to be edited.
    ASSERT_TRUE(m_logic->TakeEvent(2));
    m_logic->EntryEvent.EventDate = day(-5); // before the entry: refused
    // A date five days before the entry is refused.
    EXPECT_EQ(m_logic->SaveEntry().result, R::Refused);
    EXPECT_FALSE(m_logic->HasTakenEvent());
    // After the refusal the service is back at position 2 with its old date, the animal still has
    // two events, and nothing reaches the change list.
    ASSERT_EQ(m_logic->HeldSow().eventCount(), 2);
    EXPECT_EQ(m_logic->HeldSow().event(2).EventDate, day(100));
    EXPECT_EQ(entryfixture::trackRows(m_farm), 0);
}

TEST_F(EntryLogic, AnAnimalOnlyLookedAtIsGivenBackUnwritten)
{
    entryfixture::storeAnimal(m_farm, Unit, 0, QStringLiteral("S001"),
                              rulesfixture::RulesSow().entry(0).build());
    const double lastEdit =
        entryfixture::storedAnimal(m_farm, Unit, 0, QStringLiteral("S001")).LastEdit;
    // Moving today on by one day means any write of the animal would change its LastEdit.
    libraryContext().global.today = entryfixture::Today + 1;
    hold(QStringLiteral("S001"));
    // Releasing an animal that was only looked at writes nothing, so LastEdit keeps the value
    // stored before today was moved. The lock is dropped as well.
    m_logic->ReleaseHeldSow();
    EXPECT_EQ(entryfixture::storedAnimal(m_farm, Unit, 0, QStringLiteral("S001")).LastEdit,
              lastEdit);
    // Another workstation can take it at once.
    EXPECT_TRUE(entryfixture::Workstation(m_farm, Unit).take(QStringLiteral("S001")));
}

// Header, events and change-list row are one change: a write that fails at its last row
// leaves every table and the held animal as they were, and the same change goes through
// once the fault is gone.
TEST_F(EntryLogic, AChangeThatFailsPartWayLeavesEveryTableAsItWas)
{
    // Any question the logic asks, such as confirming a delete, is answered without a user.
    m_messages.setDefaultAnswer(core::Answer::Yes, core::Answer::Ok);
    const QString unit = m_farm.farmFolder() + Unit;
    // Takes a snapshot of every row of the header table, the event table and the change-list
    // table, which the test compares before and after each change.
    const auto state = [&] {
        return testsupport::tableRows(unit + QStringLiteral("SH.DB")) +
               testsupport::tableRows(unit + QStringLiteral("SE.DB")) +
               testsupport::tableRows(m_farm.privateDir() + QStringLiteral("Track.DB"));
    };
    // Records the code, parity, date and record number of every held event, so a renumbered parity
    // or record number would show up.
    const auto events = [](const farmdata::PackedSow &sow) {
        QList<QList<double>> out;
        for (int k = 1; k <= sow.eventCount(); ++k)
            out.append({double(sow.event(k).EventNum), double(sow.event(k).Parity),
                        sow.event(k).EventDate, double(sow.event(k).RecNo)});
        return out;
    };
    const auto saved = [](const ChangeOutcome &out) { return out.result == R::Done; };
    struct Case {
        const char *name;
        bool failEvents; // else the change-list row fails
        std::function<bool()> change;
    };
    // The first four cases fail at the change-list row. The last one fails at the events, after
    // the header has been posted.
    const Case cases[] = {
        {"an event after the last", false,
         [&] { return saved(save(SowEventCode::BodyWeight, day(240))); }},
        {"an event between others (the history rewritten)", false,
         [&] { return saved(save(SowEventCode::BodyWeight, day(110))); }},
        {"the farrowing turned into a note (parities renumbered)", false,
         [&] { return m_logic->TakeEvent(4) && saved(save(SowEventCode(10), day(214))); }},
        {"the farrowing deleted", false, [&] { return saved(m_logic->DeleteEvent(4)); }},
        {"the header with its first event", true,
         [&] {
             // The edit changes both the header's origin and a text field of the entry event, so
             // the header and an event must be written together.
             farmdata::PackedSow edited = m_logic->HeldSow();
             edited.Origin.setText(u"FARM9");
             edited.event(1).setTextAt(0, 12, u"FARM9");
             return m_logic->WriteHeader(edited);
         }},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own animal, S001 to S005, so a change left over from an earlier case
        // cannot hide a rollback.
        const QString id = QStringLiteral("S%1").arg(++n, 3, 10, QLatin1Char('0'));
        entryfixture::storeAnimal(m_farm, Unit, 0, id,
                                  rulesfixture::RulesSow()
                                      .entry(0)
                                      .service(100)
                                      .check(124, 0)
                                      .farrow(214, 12)
                                      .wean(235, 10)
                                      .build());
        hold(id);
        const QStringList before = state();
        const auto held = events(m_logic->HeldSow());
        const QString origin = m_logic->HeldSow().Origin.text();
        // Each case stores the same five-event history, with the check on day 124, so the
        // farrowing is always at position 4.
        db::Table &failing = c.failEvents ? m_data->EventTB() : m_data->TrackTB();
        // Every post to the chosen table throws, which makes the whole change fail at that write.
        failing.setBeforePost([](db::Table &) {
            throw db::DbError(db::ErrorCode::General, QStringLiteral("refused"));
        });
        // Messages are cleared so the check below sees only what this failed change showed.
        m_messages.clear();
        EXPECT_FALSE(c.change());
        // The fault is removed before anything is checked, so the retry below runs against working
        // tables.
        failing.setBeforePost(nullptr);
        // Told why, naming the change list when that was the write that failed.
        ASSERT_FALSE(m_messages.shownTexts().isEmpty());
        if (!c.failEvents) {
            EXPECT_TRUE(m_messages.shownTexts().last().contains(QStringLiteral("Track.DB")))
                << m_messages.shownTexts().last().toStdString();
        }
        // None of the three tables, the held events or the held origin may keep any part of the
        // failed change.
        EXPECT_EQ(state(), before);
        EXPECT_EQ(events(m_logic->HeldSow()), held);
        EXPECT_EQ(m_logic->HeldSow().Origin.text(), origin);

        // The same change, tried again on the same held animal, now goes through and alters the
        // tables.
        EXPECT_TRUE(c.change());
        EXPECT_NE(state(), before);
        // The animal is released before the next case holds another one.
        m_logic->ReleaseHeldSow();
    }
}

TEST_F(EntryLogic, ANewRecordWhoseFirstEventFailsLeavesNoHeader)
{
    const QString unit = m_farm.farmFolder() + Unit;
    farmdata::PackedSow header = rulesfixture::RulesSow().build();
    header.SowID.setText(u"S050");
    PackedEvent entry{};
    entry.EventNum = SowEventCode::Entry;
    entry.EventDate = day(0);
    const QStringList before = testsupport::tableRows(unit + QStringLiteral("SH.DB"));
    // The event table refuses the first event of a new animal, so no event row is written.
    m_data->EventTB().setBeforePost(
        [](db::Table &) { throw db::DbError(db::ErrorCode::General, QStringLiteral("refused")); });
    // A return of -1 means the new record was not added. The header posted before the event is
    // taken back, and the SH.DB rows match the snapshot.
    EXPECT_EQ(AddNewRecord(*m_data, header, entry), -1);
    m_data->EventTB().setBeforePost(nullptr);
    EXPECT_EQ(testsupport::tableRows(unit + QStringLiteral("SH.DB")), before);
    // Nothing holds the ear number: it can be added at once.
    EXPECT_EQ(AddNewRecord(*m_data, header, entry), 0);
    // The second try succeeds with the same ear number and stores exactly the one entry event.
    EXPECT_EQ(entryfixture::storedAnimal(m_farm, Unit, 0, QStringLiteral("S050")).eventCount(), 1);
}

} // namespace
