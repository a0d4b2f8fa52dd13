// The entry side of the sow data module: header locks (also between two processes), load
// and write-back, the event-count limit, parities, titles, typed text to codes and ear
// numbers, event texts and the change list.

#include "farmdata/sowdata.h"

#include "core/global.h"
#include "core/scriptedmessages.h"
#include "core/zqdate.h"
#include "db/table.h"
#include "farmdata/codebook.h"
#include "farmdata/herdparams.h"
#include "testsupport/sowbuilder.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <cstring>
#include <memory>

using namespace farmdata;
using testfixture::day;
using testfixture::SowBuilder;

namespace {

// Table names are derived from this unit: SOW1SH.DB holds the headers and SOW1SE.DB the events,
// both in the farm folder.
const QString Unit = QStringLiteral("SOW1");

// A small code book whose names the expected texts below spell out.
QList<CodeBookRow> codeBookRows()
{
    // Group 26 names events by their codes and supplies the first word of each event line. Group
    // 31 holds four disease names in alphabetical order, which the GetCode prefix cases depend on.
    // Groups 33, 34, 36 and 37 supply the names that the culling, death and check texts below
    // expect. The last value marks whether a row is in use.
    QList<CodeBookRow> rows;
    const char *const events[] = {"เข้าฝูง",   "ผสม",   "ตรวจท้อง", "แท้ง",  "คลอด",
                                  "ฝากเลี้ยง", "หย่านม", "เลี้ยงลูก",  "คัดทิ้ง", "ชั่งน้ำหนัก"};
    // The ten event names pair with codes 0 to 9 in array order.
    for (int code = 0; code < 10; ++code)
        rows.append({26, code, QString::fromUtf8(events[code]), 1});
    rows.append({26, 12, QStringLiteral("ลูกตาย"), 1});
    rows.append({26, 13, QStringLiteral("ย้ายคอก"), 1});
    rows.append({26, 15, QStringLiteral("เริ่มบันทึกใหม่"), 1});
    rows.append({26, 25, QStringLiteral("รักษา"), 1});
    rows.append({26, 30, QStringLiteral("อื่น"), 1});
    rows.append({31, 1, QStringLiteral("ARTHRITIS"), 1});
    rows.append({31, 2, QStringLiteral("MASTITIS"), 1});
    rows.append({31, 3, QStringLiteral("METRITIS"), 1});
    rows.append({31, 4, QStringLiteral("PNEUMONIA"), 1});
    rows.append({33, 2, QStringLiteral("กลับสัด"), 1});
    rows.append({34, 1, QStringLiteral("ขาย"), 1});
    rows.append({35, 1, QStringLiteral("ฉีด"), 1});
    rows.append({36, 3, QStringLiteral("ทับ"), 1});
    rows.append({37, 0, QStringLiteral("ท้อง"), 1});
    rows.append({37, 1, QStringLiteral("ไม่ท้อง"), 1});
    rows.append({37, 2, QStringLiteral("ไม่แน่ใจ"), 0}); // not in use: shows no name
    return rows;
}

QList<EventTitleRow> titleRows()
{
    QList<EventTitleRow> rows;
    rows.append({4, 1, QStringLiteral("เป็น"), QStringLiteral("ลูกเกิดมีชีวิต")});
    rows.append({4, 2, QStringLiteral("ตาย"), QStringLiteral("ลูกตายแรกคลอด")});
    for (int line = 1; line <= 7; ++line)
        rows.append(
            {9, qint16(line), QStringLiteral("S%1").arg(line), QStringLiteral("L%1").arg(line)});
    rows.append({12, 2, QStringLiteral("no first"), QStringLiteral("line")});
    return rows;
}

// A program folder with the reference tables and a farm folder, the contexts the module
// works on, and one module over them.
struct Installation {
    // Each Installation owns its own temporary folder, so separate instances never share tables.
    testsupport::TempFolder dir;
    core::GlobalContext global;
    SowContext sow;
    HerdParams params{};

    Installation()
    {
        // Both paths end in a slash because table file names are joined straight onto them, as
        // eventFile does.
        global.programpath = dir.subfolder(QStringLiteral("program")) + QLatin1Char('/');
        global.zqMainFilePath = global.programpath;
        global.zqFarmFilePath = dir.subfolder(QStringLiteral("program/FARM1")) + QLatin1Char('/');
        global.zqPrivateDir = dir.path() + QStringLiteral("/private/");
        // The module stamps this day onto headers and change-list rows, and tests read it back as
        // LastEdit and RecDate.
        global.today = 45000;
        global.TimeOutRound = 3;
        global.zqTimeOut = 1'000'000;
        sow.SowUnitName = Unit;
        sow.SowUnitType = 54;
        // The reference tables go into the program folder; the code and title lookups below return
        // what is written here.
        writeCodeBookTable(global.programpath + QStringLiteral("CodeBook.DB"), codeBookRows());
        writeEventTitleTable(global.programpath + QStringLiteral("KtTitle.DB"), titleRows());
    }
    QString eventFile() const { return global.zqFarmFilePath + Unit + QStringLiteral("SE.DB"); }
};

// Most tests share one module opened over an Installation. Its code picker is replaced by a
// callback that records each request and returns m_answer, so no dialog opens and tests can check
// what would have been asked.
class SowDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_data = std::make_unique<TSowData>(m_inst.global, m_inst.sow, m_inst.params);
        m_data->setCodePicker([this](const CodePickRequest &request) {
            m_picks.push_back(request);
            return m_answer;
        });
        // Messages raised while opening are cleared, so each test sees only its own.
        ASSERT_EQ(m_data->OpenSowFile(), 0);
        m_messages.clear();
    }

    TSowData &data() { return *m_data; }

    // A new animal written through the module: its header and events; the lock released.
    PackedSow store(PackedSow sow)
    {
        // A new animal has no reference yet, and EditFlag 1 stands for the lock a writer needs.
        // PutSow with true writes the header and events and then releases, so the copy returned
        // carries the assigned SowRef and EditFlag 0.
        sow.SowRef = 0;
        sow.EditFlag = 1;
        // Fills the status fields before the write; the load test later compares Status and
        // Lastevent with the values set here.
        applyStatusRule(sow);
        EXPECT_EQ(data().PutSow(true, sow), 0);
        return sow;
    }

    int rows(const QString &id)
    {
        PackedSow sow{};
        // Loaded without the lock. The event table is left as LoadSow sets it, and its count is
        // compared with a single animal's number of events.
        data().LoadSow(id, false, sow);
        return data().EventTB().recordCount();
    }

    // Appends `count` plain event rows to an animal straight into the event table, as a
    // history that grew elsewhere would.
    void appendRows(int sowRef, int count)
    {
        // Opened apart from the module and locked for the whole run, so these rows get past the
        // module's event limit, as the long-history test needs.
        db::Table table;
        table.setDatabaseName(m_inst.global.zqFarmFilePath);
        table.setTableName(Unit + QStringLiteral("SE.DB"));
        table.open();
        table.lockTable();
        for (int i = 0; i < count; ++i) {
            table.append();
            table.fieldByName(SowEventFields::RefNo).setAsInteger(sowRef);
            table.fieldByName(SowEventFields::Parity).setAsInteger(0);
            // Dates 1000, 1001 and so on, one day per row; every row is event 9 with the same F1
            // text.
            table.fieldByName(SowEventFields::EventDate).setAsFloat(day(1000 + i));
            table.fieldByName(SowEventFields::EventNum).setAsInteger(9);
            table.fieldByName(SowEventFields::F1).setAsString(QStringLiteral("150.5"));
            table.post();
        }
        table.unlockTable();
    }

    // Declared before the module, so the module is destroyed first, while the message scope and
    // the folder still exist.
    Installation m_inst;
    core::ScriptedMessageScope m_messages;
    std::unique_ptr<TSowData> m_data;
    // One entry per picker opening, in the order they happened.
    std::vector<CodePickRequest> m_picks;
    // Default-constructed, it stands for a cancelled picker: GetCode then ends with empty text and
    // code 0.
    CodePickResult m_answer;
};

// Nine events. The fourth is the farrowing, and the history loads with LastParity 1.
PackedSow history(const QString &id = QStringLiteral("S001"))
{
    return SowBuilder(id)
        .entry(0, QStringLiteral("ฟาร์มบ้านนา"))
        .service(100, QStringLiteral("B07"))
        .check(121, 0)
        .farrow(214, 11, 1, 2, 15.5)
        .location(214, QStringLiteral("P1"), QStringLiteral("S2"), QStringLiteral("H3"))
        .foster(216, -2)
        .deaths(220, 1, 3)
        .partWean(230, 2, 12.25)
        .wean(235, 8, 61.5)
        .build();
}

// RecNo is left out because writing assigns it; the event bytes are compared whole.
void expectSameEvents(const PackedSow &expected, const PackedSow &actual)
{
    ASSERT_EQ(actual.eventCount(), expected.eventCount());
    for (int k = 1; k <= expected.eventCount(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(actual.event(k).EventNum, expected.event(k).EventNum);
        EXPECT_EQ(actual.event(k).Parity, expected.event(k).Parity);
        EXPECT_EQ(actual.event(k).EventDate, expected.event(k).EventDate);
        EXPECT_EQ(0, std::memcmp(actual.event(k).EventData, expected.event(k).EventData,
                                 sizeof expected.event(k).EventData));
    }
}

} // namespace

// --- Opening ---------------------------------------------------------------------------

TEST(SowDataOpen, CreatesBothTablesWhenBothAreMissing)
{
    Installation inst;
    core::ScriptedMessageScope messages;
    TSowData data(inst.global, inst.sow, inst.params);
    // With neither table present, both are created, and the code and title tables open as well,
    // without a message.
    EXPECT_EQ(data.OpenSowFile(), 0);
    EXPECT_TRUE(QFileInfo::exists(inst.global.zqFarmFilePath + QStringLiteral("SOW1SH.DB")));
    EXPECT_TRUE(QFileInfo::exists(inst.eventFile()));
    EXPECT_TRUE(data.HeadTB().isOpen() && data.EventTB().isOpen() && data.CodeTB().isOpen() &&
                data.TitleTB().isOpen());
    EXPECT_TRUE(messages.shown().empty());
}

TEST(SowDataOpen, RefusesWhenOnlyOneTableOfThePairIsThere)
{
    Installation inst;
    core::ScriptedMessageScope messages;
    {
        // The first module creates the pair and closes it at the end of this scope.
        TSowData data(inst.global, inst.sow, inst.params);
        ASSERT_EQ(data.OpenSowFile(), 0);
    }
    QFile::remove(inst.eventFile());
    TSowData data(inst.global, inst.sow, inst.params);
    // A header table without its event table is an error: the result is -1, one box names the
    // missing file, and no new empty event table is made.
    EXPECT_EQ(data.OpenSowFile(), -1);
    EXPECT_FALSE(QFileInfo::exists(inst.eventFile())); // not made afresh under the headers
    ASSERT_EQ(messages.shownTexts().size(), 1);
    EXPECT_TRUE(messages.shownTexts()[0].contains(QStringLiteral("SOW1SE.DB")));
}

TEST(SowDataOpen, RefusesAUnitNameThatIsNoFileName)
{
    Installation inst;
    // A name with a path in it is refused with one box before any file is made.
    inst.sow.SowUnitName = QStringLiteral("../SOW1");
    core::ScriptedMessageScope messages;
    TSowData data(inst.global, inst.sow, inst.params);
    EXPECT_EQ(data.OpenSowFile(), -1);
    EXPECT_EQ(messages.shown().size(), 1u);
    EXPECT_FALSE(QFileInfo::exists(inst.dir.file(QStringLiteral("program/SOW1SH.DB"))));
}

// --- Headers and write-back ----------------------------------------------------------------

TEST_F(SowDataTest, WritesAnAnimalAndLoadsItBackCaseInsensitively)
{
    PackedSow stored = history(QStringLiteral("AB12"));
    stored.Breed.setText(u"LW");
    stored.BirthDate = day(-200);
    stored = store(stored);
    EXPECT_EQ(stored.EditFlag, 0); // released as asked, after the events were written
    EXPECT_GT(stored.SowRef, 0);

    PackedSow loaded{};
    // Looked up in lower case, the animal is found under the ear number it was stored with.
    EXPECT_EQ(data().LoadSow(QStringLiteral("ab12"), false, loaded), 0);
    EXPECT_EQ(loaded.SowID.text(), QStringLiteral("AB12"));
    EXPECT_EQ(loaded.Rectype.text(), QStringLiteral("S"));
    EXPECT_EQ(loaded.Breed.text(), QStringLiteral("LW"));
    EXPECT_EQ(loaded.BirthDate, day(-200));
    // LastEdit is the installation's today, stamped by the write.
    EXPECT_EQ(loaded.LastEdit, 45000.0);
    EXPECT_EQ(loaded.Status, stored.Status);
    EXPECT_EQ(loaded.Lastevent, stored.Lastevent);
    EXPECT_EQ(loaded.LastParity, 1);
    // Unary plus turns both values into plain arithmetic types before EXPECT_EQ compares and
    // prints them.
    EXPECT_EQ(+loaded.SowRef, +stored.SowRef);
    expectSameEvents(stored, loaded);
    for (int k = 1; k <= loaded.eventCount(); ++k)
        EXPECT_EQ(loaded.event(k).RecNo, stored.event(k).RecNo); // copied back on write
    EXPECT_TRUE(m_messages.shown().empty());
}

TEST_F(SowDataTest, MissingAndDuplicateHeadersAreRefusedWithTheirMessages)
{
    // S001 is on file, so the add below collides with it even when written in lower case.
    store(history());
    PackedSow sow = history();
    // An unknown ear number gives -1, clears EditFlag and leaves Rectype as a single space.
    EXPECT_EQ(data().GetHeader(QStringLiteral("NOPE"), true, sow), -1);
    EXPECT_EQ(sow.EditFlag, 0);
    EXPECT_EQ(sow.Rectype.text(), QStringLiteral(" "));

    sow = history();
    // AddHeader refuses an ear number that is already on file, comparing without regard to case.
    EXPECT_EQ(data().AddHeader(QStringLiteral("s001"), true, sow), -1);
    EXPECT_EQ(sow.Rectype.text(), QStringLiteral(" "));

    sow = history();
    sow.EditFlag = 1;
    EXPECT_EQ(data().PutHeader(QStringLiteral("NOPE"), true, sow), -1);
    EXPECT_EQ(m_messages.shownTexts(),
              QStringList({QStringLiteral("GetHeader ไม่พบหัวระเบียนของ NOPE ครับ!"),
                           QStringLiteral("มีผู้ใช้อื่นบนเครื่อข่ายได้บันทึกประวัติสุกรตัวนี้ไว้ก่อนหน้าแล้วครับ"),
                           QStringLiteral("PutHeader แจ้งว่าไม่พบหัวระเบียนของ NOPE ใน Header file")}));
    // Each of the three failures shows one box and beeps once.
    EXPECT_EQ(m_messages.beeps().size(), 3u);
}

TEST_F(SowDataTest, BoarsAndSowsKeepOneEarNumberEachPerKind)
{
    store(history(QStringLiteral("X1")));
    // RecordKind chooses which kind of animal later calls work on; the boar reuses ear number X1
    // with Rectype B.
    m_inst.sow.RecordKind = 1;
    PackedSow boar = SowBuilder(QStringLiteral("X1"), QStringLiteral("B")).boarEntry(0).build();
    EXPECT_EQ(store(boar).Rectype.text(), QStringLiteral("B"));
    PackedSow loaded{};
    ASSERT_EQ(data().LoadSow(QStringLiteral("x1"), false, loaded), 0);
    // With RecordKind 1, the lookup of x1 finds the boar with its single event; back at 0, it
    // finds the sow with her nine.
    EXPECT_EQ(loaded.eventCount(), 1);
    m_inst.sow.RecordKind = 0;
    ASSERT_EQ(data().LoadSow(QStringLiteral("x1"), false, loaded), 0);
    EXPECT_EQ(loaded.eventCount(), history().eventCount());
}

TEST_F(SowDataTest, PutHeaderWithoutTheLockWritesNothing)
{
    store(history());
    PackedSow loaded{};
    // Loaded without the lock, so EditFlag stays 0.
    ASSERT_EQ(data().LoadSow(QStringLiteral("S001"), false, loaded), 0);
    loaded.Breed.setText(u"DU");
    // A header write without the lock returns -1 without a box, and the file keeps the empty
    // breed.
    EXPECT_EQ(data().PutHeader(QStringLiteral("S001"), true, loaded), -1);
    EXPECT_TRUE(m_messages.shown().empty());
    ASSERT_EQ(data().GetHeader(QStringLiteral("S001"), false, loaded), 0);
    EXPECT_EQ(loaded.Breed.text(), QString());
}

TEST_F(SowDataTest, PutHeaderKeepsTheLockUnlessReleased)
{
    store(history());
    PackedSow sow{};
    ASSERT_EQ(data().LoadSow(QStringLiteral("S001"), true, sow), 0);
    ASSERT_EQ(sow.EditFlag, 1);
    sow.Breed.setText(u"DU");
    // With false the lock stays after the write; true, below, writes and releases it.
    EXPECT_EQ(data().PutHeader(QStringLiteral("S001"), false, sow), 0);
    EXPECT_EQ(sow.EditFlag, 1);

    // A second module over the same files plays another workstation.
    TSowData other(m_inst.global, m_inst.sow, m_inst.params);
    ASSERT_EQ(other.OpenSowFile(), 0);
    PackedSow seen{};
    EXPECT_EQ(other.GetHeader(QStringLiteral("S001"), true, seen), -1); // still held
    EXPECT_EQ(seen.EditFlag, 0);
    EXPECT_EQ(seen.Breed.text(), QStringLiteral("DU")); // read all the same

    // After this release, the other module can take the lock.
    EXPECT_EQ(data().PutHeader(QStringLiteral("S001"), true, sow), 0);
    EXPECT_EQ(sow.EditFlag, 0);
    EXPECT_EQ(other.GetHeader(QStringLiteral("S001"), true, seen), 0);
    EXPECT_EQ(seen.EditFlag, 1);
}

TEST_F(SowDataTest, LockingAnAnimalTwiceKeepsItHeld)
{
    store(history());
    PackedSow sow{};
    ASSERT_EQ(data().LoadSow(QStringLiteral("S001"), true, sow), 0);
    // A second lock request by the holder itself succeeds, and the flag stays set.
    EXPECT_EQ(data().LoadSow(QStringLiteral("S001"), true, sow), 0);
    EXPECT_EQ(sow.EditFlag, 1);
}

TEST_F(SowDataTest, AnAnimalHeldElsewhereIsReadButNotChanged)
{
    store(history());
    // The holder takes the lock first; the test's module then loads the same animal.
    TSowData holder(m_inst.global, m_inst.sow, m_inst.params);
    ASSERT_EQ(holder.OpenSowFile(), 0);
    PackedSow held{};
    ASSERT_EQ(holder.LoadSow(QStringLiteral("S001"), true, held), 0);
    ASSERT_EQ(held.EditFlag, 1);

    PackedSow sow{};
    EXPECT_EQ(data().LoadSow(QStringLiteral("S001"), true, sow), 0);
    // The load still succeeds and brings all the events, but read-only.
    EXPECT_EQ(sow.EditFlag, 0);
    EXPECT_EQ(sow.eventCount(), history().eventCount());
    PackedEvent event = sow.event(1);
    event.RecNo = 0;
    // RecNo 0 makes this an add. PutOneEvent refuses without a box; each of the four writes after
    // it shows one box, in the order listed below.
    EXPECT_EQ(data().PutOneEvent(sow, event), -1);
    EXPECT_TRUE(m_messages.shown().empty());
    EXPECT_EQ(data().DeleteOneEvent(sow, sow.event(2).RecNo), -1);
    EXPECT_EQ(data().PutEvent(sow), -1);
    EXPECT_EQ(data().PutSow(false, sow), -1);
    EXPECT_EQ(data().DeleteSow(sow), -1);
    EXPECT_EQ(m_messages.shownTexts(),
              QStringList({QStringLiteral("ท่านยังไม่ได้รับสิทธิในการแก้ไขฐานข้อมูลครับ !"),
                           QStringLiteral("PutEvent แจ้งว่าท่านไม่มีสิทธิเขียนข้อมูลลงบนฐานข้อมูลครับ !"),
                           QStringLiteral("PutSow แจ้งว่าท่านไม่มีสิทธิเขียนลงบนฐานข้อมูลครับ !"),
                           QStringLiteral("ลบข้อมูลไม่ได้เพราะไม่ได้สิทธิเขียนข้อมูลครับ !!!")}));
    // A flag set by hand is not a lock: the writes that check the lock still refuse.
    sow.EditFlag = 1;
    EXPECT_EQ(data().PutOneEvent(sow, event), -1);
    EXPECT_EQ(data().PutEvent(sow), -1);
    // No write reached the file: the row count is still the history's.
    EXPECT_EQ(rows(QStringLiteral("S001")), history().eventCount());
}

TEST_F(SowDataTest, AWriteBackThatFailsPartWayLeavesTheHeaderAndTheHistoryAsTheyWere)
{
    store(history());
    const QString folder = m_inst.global.zqFarmFilePath + Unit;
    // The rows of both tables, headers then events, so the files can be compared whole.
    auto state = [&] {
        return testsupport::tableRows(folder + QStringLiteral("SH.DB")) +
               testsupport::tableRows(folder + QStringLiteral("SE.DB"));
    };
    const QStringList before = state();
    int posts = 0;
    // Every event post runs through this hook, and the third one throws, in the middle of a
    // write-back.
    data().EventTB().setBeforePost([&posts](db::Table &) {
        if (++posts == 3)
            throw db::DbError(db::ErrorCode::General, QStringLiteral("refused"));
    });
    // An animal on file rewritten with a new header and fewer, changed events.
    PackedSow sow{};
    ASSERT_EQ(data().LoadSow(QStringLiteral("S001"), true, sow), 0);
    sow.Breed.setText(u"DU");
    // Dropping one event and changing three parities makes the write-back delete a row and post
    // several, so the third post falls inside it.
    ASSERT_TRUE(sow.removeEvent(1));
    sow.event(1).Parity = 7;
    sow.event(2).Parity = 7;
    sow.event(3).Parity = 7;
    // The error reaches the caller, and both tables are back as they were.
    EXPECT_THROW(data().PutSow(false, sow), db::DbError);
    EXPECT_EQ(state(), before);
    // A new animal: no header is left without its history.
    posts = 0;
    PackedSow fresh = history();
    fresh.SowID.setText(u"S002");
    fresh.SowRef = 0;
    fresh.EditFlag = 1;
    // The first two event posts for S002 succeed before the throw, yet neither a header nor an
    // event of S002 remains.
    EXPECT_THROW(data().PutSow(true, fresh), db::DbError);
    data().EventTB().setBeforePost(nullptr);
    EXPECT_EQ(state(), before);
    // The animal on file is still held; its write-back goes through now.
    EXPECT_EQ(data().PutSow(true, sow), 0);
    EXPECT_NE(state(), before);
}

TEST_F(SowDataTest, PutEventWithFewerEventsDeletesRowsFromTheFirstAndRewrites)
{
    store(history());
    PackedSow sow{};
    ASSERT_EQ(data().LoadSow(QStringLiteral("S001"), true, sow), 0);
    const PackedSow before = sow;
    // The last row's RecNo, which must survive the shortening unchanged.
    const int lastRecNo = sow.event(sow.eventCount()).RecNo;
    // The higher index is removed first, so that index 1 still names the first event when it is
    // removed.
    ASSERT_TRUE(sow.removeEvent(3));
    ASSERT_TRUE(sow.removeEvent(1));
    const PackedSow expected = sow;
    EXPECT_EQ(data().PutEvent(sow), 0);
    // The first two rows went; the others now hold the remaining events in order.
    for (int k = 1; k <= sow.eventCount(); ++k)
        EXPECT_EQ(sow.event(k).RecNo, before.event(k + 2).RecNo);
    EXPECT_EQ(sow.event(sow.eventCount()).RecNo, lastRecNo);
    PackedSow loaded{};
    ASSERT_EQ(data().LoadSow(QStringLiteral("S001"), false, loaded), 0);
    expectSameEvents(expected, loaded);

    // More events than rows: rows are added at the end.
    PackedEvent extra{};
    extra.EventDate = day(240);
    extra.EventNum = SowEventCode::Service;
    extra.Parity = 1;
    extra.setTextAt(0, 12, u"B09");
    ASSERT_EQ(sow.appendEvent(extra), EventAdd::Added);
    EXPECT_EQ(data().PutEvent(sow), 0);
    // The appended row's RecNo is written back into the record and lies above every earlier one.
    EXPECT_GT(sow.event(sow.eventCount()).RecNo, lastRecNo);
    ASSERT_EQ(data().LoadSow(QStringLiteral("S001"), false, loaded), 0);
    expectSameEvents(sow, loaded);
}

TEST_F(SowDataTest, PutOneEventChangesAnEventOrAddsANewOne)
{
    store(history());
    PackedSow sow{};
    ASSERT_EQ(data().LoadSow(QStringLiteral("S001"), true, sow), 0);
    // The weaning is the last event and keeps its RecNo, so PutOneEvent rewrites that row.
    PackedEvent weaning = sow.event(sow.eventCount());
    // Sets the count that is read back below through count().
    weaning.setInt16At(0, 9);
    EXPECT_EQ(data().PutOneEvent(sow, weaning), 0);
    EXPECT_EQ(weaning.RecNo, sow.event(sow.eventCount()).RecNo);

    // A default event has RecNo 0, so PutOneEvent adds a row and writes the new RecNo back into
    // it.
    PackedEvent added{};
    added.EventDate = day(240);
    added.EventNum = SowEventCode::Service;
    added.Parity = 1;
    added.setTextAt(0, 12, u"B01");
    EXPECT_EQ(data().PutOneEvent(sow, added), 0);
    EXPECT_GT(added.RecNo, weaning.RecNo);

    PackedSow loaded{};
    ASSERT_EQ(data().LoadSow(QStringLiteral("S001"), false, loaded), 0);
    ASSERT_EQ(loaded.eventCount(), history().eventCount() + 1);
    EXPECT_EQ(loaded.event(loaded.eventCount() - 1).count(), 9);
    EXPECT_EQ(loaded.event(loaded.eventCount()).textAt(0, 12), QStringLiteral("B01"));

    // DeleteOneEvent needs a record that holds the lock, and a RecNo that is already deleted also
    // gives -1.
    EXPECT_EQ(data().DeleteOneEvent(loaded, added.RecNo), -1); // not held by `loaded`
    EXPECT_EQ(data().DeleteOneEvent(sow, added.RecNo), 0);
    EXPECT_EQ(data().DeleteOneEvent(sow, added.RecNo), -1); // gone already
    EXPECT_EQ(rows(QStringLiteral("S001")), history().eventCount());
}

TEST_F(SowDataTest, TheEventAfterTheLastPlaceIsRefused)
{
    PackedSow sow = store(SowBuilder().entry(0).build());
    // The stored entry plus MaxEvents - 1 appended rows fill the record exactly.
    appendRows(sow.SowRef, PackedSow::MaxEvents - 1);
    ASSERT_EQ(data().LoadSow(QStringLiteral("S001"), true, sow), 0);
    ASSERT_EQ(sow.eventCount(), PackedSow::MaxEvents);
    ASSERT_EQ(sow.EditFlag, 1);
    PackedEvent event{};
    event.EventDate = day(2000);
    event.EventNum = SowEventCode::BodyWeight;
    // One event beyond MaxEvents is refused with the event-full text, and no row is written.
    EXPECT_EQ(data().PutOneEvent(sow, event), -1);
    EXPECT_EQ(m_messages.shownTexts(), QStringList{eventRecordFullText()});
    EXPECT_EQ(rows(QStringLiteral("S001")), PackedSow::MaxEvents);
}

TEST_F(SowDataTest, AHistoryLongerThanAPackedRecordIsReadOnlyAndNeverShortened)
{
    PackedSow sow = store(SowBuilder().entry(0).build());
    // Twenty-three rows more than a packed record can hold.
    const int total = PackedSow::MaxEvents + 23;
    appendRows(sow.SowRef, total - 1);

    ASSERT_EQ(data().LoadSow(QStringLiteral("S001"), true, sow), 0);
    EXPECT_EQ(sow.eventCount(), PackedSow::MaxEvents);
    // The load keeps the first MaxEvents events, drops the lock and shows one box that names the
    // full count.
    EXPECT_EQ(sow.EditFlag, 0);
    ASSERT_EQ(m_messages.shownTexts().size(), 1);
    EXPECT_TRUE(m_messages.shownTexts()[0].contains(QString::number(total)));

    // The lock went with the flag: another workstation can take the animal.
    TSowData other(m_inst.global, m_inst.sow, m_inst.params);
    ASSERT_EQ(other.OpenSowFile(), 0);
    PackedSow held{};
    ASSERT_EQ(other.GetHeader(QStringLiteral("S001"), true, held), 0);
    EXPECT_EQ(held.EditFlag, 1);
    // LoadEvent reads the events for the header it has just locked and, finding too many, drops
    // the lock again.
    ASSERT_EQ(other.LoadEvent(held), 0); // the same warning, and read-only
    EXPECT_EQ(held.EditFlag, 0);

    // Even holding the lock, a write-back of the truncated record is refused.
    ASSERT_EQ(data().GetHeader(QStringLiteral("S001"), true, sow), 0);
    ASSERT_EQ(sow.EditFlag, 1);
    EXPECT_EQ(data().PutEvent(sow), -1);
    EXPECT_EQ(data().PutSow(false, sow), -1);
    // Every appended row is still on file.
    EXPECT_EQ(rows(QStringLiteral("S001")), total);
}

TEST_F(SowDataTest, ArrangeParityRewritesParitiesOnlyAfterAFarrowingChanged)
{
    store(history());
    PackedSow sow{};
    ASSERT_EQ(data().LoadSow(QStringLiteral("S001"), true, sow), 0);
    // Parities 11, 12 and so on are set only in memory, so what reaches the file shows which calls
    // wrote.
    for (int k = 1; k <= sow.eventCount(); ++k)
        sow.event(k).Parity = static_cast<std::int16_t>(k + 10);

    // Weaning is not a farrowing: the call gives -1, nothing is written, and the third event keeps
    // parity 0 on file.
    EXPECT_EQ(data().ArrangeParity(sow, 1, quint8(SowEventCode::Weaning)), -1);
    PackedSow loaded{};
    ASSERT_EQ(data().LoadSow(QStringLiteral("S001"), false, loaded), 0);
    EXPECT_EQ(loaded.event(3).Parity, 0);

    // From event 3 on; indexes outside the events are passed over.
    EXPECT_EQ(data().ArrangeParity(sow, 3, quint8(SowEventCode::Farrowing)), 0);
    EXPECT_EQ(data().ArrangeParity(sow, -4, quint8(SowEventCode::Farrowing)), 0);
    EXPECT_EQ(data().ArrangeParity(sow, 900, quint8(SowEventCode::Farrowing)), 0);
    ASSERT_EQ(data().LoadSow(QStringLiteral("S001"), false, loaded), 0);
    // After the farrowing calls, every event on file carries its in-memory parity k + 10.
    for (int k = 1; k <= loaded.eventCount(); ++k)
        EXPECT_EQ(loaded.event(k).Parity, k + 10);
    // Only parities are written; the farrowing's count of 11 stays.
    EXPECT_EQ(loaded.event(4).count(), 11); // the values were not touched
}

TEST_F(SowDataTest, DeleteSowRemovesTheHeaderAndAllItsEvents)
{
    store(history(QStringLiteral("S001")));
    store(history(QStringLiteral("S002")));
    PackedSow sow{};
    ASSERT_EQ(data().LoadSow(QStringLiteral("S001"), true, sow), 0);
    // Deleting needs the lock. Afterwards the flag is cleared and the ear number no longer loads.
    EXPECT_EQ(data().DeleteSow(sow), 0);
    EXPECT_EQ(sow.EditFlag, 0);
    EXPECT_EQ(data().LoadSow(QStringLiteral("S001"), false, sow), -1);
    EXPECT_EQ(rows(QStringLiteral("S002")), history().eventCount());
    db::Table events;
    events.setDatabaseName(m_inst.global.zqFarmFilePath);
    events.setTableName(Unit + QStringLiteral("SE.DB"));
    events.open();
    // The table as a whole now holds only S002's rows.
    EXPECT_EQ(events.recordCount(), history().eventCount());
}

// --- Titles and typed text ---------------------------------------------------------------------

TEST_F(SowDataTest, TitlesHoldAtMostSixLinesAndNeedTheFirstLine)
{
    TitleBlock titles;
    // Group 4 has two lines; the short and long titles are indexed from 0.
    data().GetTitle(4, titles);
    EXPECT_EQ(titles.LineCount, 2);
    EXPECT_EQ(titles.ShortTitles[1].text(), QStringLiteral("ตาย"));
    EXPECT_EQ(titles.LongTitles[0].text(), QStringLiteral("ลูกเกิดมีชีวิต"));
    data().GetTitle(9, titles);
    // Group 9 has seven rows, but the block stops at six; the sixth long title is L6.
    EXPECT_EQ(titles.LineCount, 6);
    EXPECT_EQ(titles.LongTitles[5].text(), QStringLiteral("L6"));
    data().GetTitle(12, titles); // no line 1
    EXPECT_EQ(titles.LineCount, 0);
    EXPECT_EQ(titles.ShortTitles[0].length, 0);
    data().GetTitle(77, titles);
    EXPECT_EQ(titles.LineCount, 0);
}

// One GetCode case: the typed text, whether an empty text may stand, the key passed in, whether
// the picker must open, and the text, code and key expected afterwards.
struct CodeCase {
    const char *name;
    QString typed;
    bool allowEmpty;
    quint16 key;
    bool picker;
    QString text;
    qint16 code;
    quint16 keyAfter;
};

class SowDataCode : public SowDataTest, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(SowDataCode, TypedTextSettlesOnACodeOrOpensThePicker)
{
    const CodeCase &c = GetParam();
    // The picker's answer carries 0x10002, and the cases expect 2, the low 16 bits that fit the
    // qint16 code.
    m_answer = {QStringLiteral("PICKED"), 0x10002};
    QString text = c.typed;
    // -1 is not a code in group 31, so a case that leaves the code untouched can be seen.
    qint16 code = -1;
    quint16 key = c.key;
    // Group 31 is looked up with the picker placed at 10, 20; text, code and key are read and
    // rewritten.
    data().GetCode(10, 20, c.allowEmpty, 31, text, code, key);
    ASSERT_EQ(m_picks.size(), c.picker ? 1u : 0u);
    if (c.picker) {
        EXPECT_EQ(m_picks[0].caption, QStringLiteral("Disease"));
        // The picker starts from the typed text, upper-cased.
        EXPECT_EQ(m_picks[0].initialText, c.typed.toUpper());
        EXPECT_EQ(m_picks[0].lookupField, CodeBookFields::Name);
        EXPECT_EQ(m_picks[0].resultField, CodeBookFields::Code);
        EXPECT_EQ(m_picks[0].kind, 19);
        EXPECT_EQ(m_picks[0].mayCloseEmpty, c.allowEmpty);
        EXPECT_EQ(m_picks[0].owner, &data());
        EXPECT_EQ(m_picks[0].table, &data().CodeTB());
        EXPECT_EQ(m_picks[0].top, 10);
    }
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(key, c.keyAfter);
    EXPECT_TRUE(data().CodeTB().filter().isEmpty()); // the group filter is gone afterwards
}

const QString Picked = QStringLiteral("PICKED");

// Typed text is upper-cased and matched as a prefix against the sorted names. "ma" fits only
// MASTITIS (code 2) and "PN" only PNEUMONIA (4). "M" fits both MASTITIS and METRITIS, no name
// begins with "B", and "Z" sorts past them all, so the picker opens. An empty text opens it unless
// empty is allowed, in which case the code stays -1. Key 116 opens it even for an exact name and
// comes back as 13.
INSTANTIATE_TEST_SUITE_P(
    Cases, SowDataCode,
    ::testing::Values(
        CodeCase{"ExactName", QStringLiteral("PNEUMONIA"), false, 0, false,
                 QStringLiteral("PNEUMONIA"), 4, 0},
        CodeCase{"UniquePrefixInSmallLetters", QStringLiteral("ma"), false, 0, false,
                 QStringLiteral("MASTITIS"), 2, 0},
        CodeCase{"UniquePrefixOfTheLastName", QStringLiteral("PN"), false, 0, false,
                 QStringLiteral("PNEUMONIA"), 4, 0},
        CodeCase{"AmbiguousPrefix", QStringLiteral("M"), false, 0, true, Picked, 2, 0},
        CodeCase{"NotAPrefix", QStringLiteral("B"), false, 0, true, Picked, 2, 0},
        CodeCase{"BeyondTheLastName", QStringLiteral("Z"), false, 0, true, Picked, 2, 0},
        CodeCase{"EmptyNotAllowed", QString(), false, 0, true, Picked, 2, 0},
        CodeCase{"EmptyAllowed", QString(), true, 0, false, QString(), -1, 0},
        CodeCase{"F5WithAnExactName", QStringLiteral("MASTITIS"), false, 116, true, Picked, 2, 13}),
    [](const ::testing::TestParamInfo<CodeCase> &info) { return info.param.name; });

TEST_F(SowDataTest, ACancelledPickerGivesAnEmptyTextAndCode)
{
    QString text = QStringLiteral("Q");
    qint16 code = 5;
    quint16 key = 116;
    // m_answer is default here, which GetCode treats as a cancel: text and code are cleared, and
    // key 116 becomes 13.
    data().GetCode(0, 0, false, 31, text, code, key);
    EXPECT_EQ(text, QString());
    EXPECT_EQ(code, 0);
    EXPECT_EQ(key, 13);
}

TEST_F(SowDataTest, TypedEarNumbersSettleOnAnimalsOfTheirKind)
{
    QString text = QStringLiteral("S0");
    qint32 sowRef = 0;
    quint16 key = 0;
    // No animal is stored yet: one box, and the text is emptied.
    data().GetPigID(0, 0, false, 0, text, sowRef, key);
    EXPECT_EQ(m_messages.shownTexts(),
              QStringList{QStringLiteral("ยังไม่มีประวัติบนฐานข้อมูลเลย กด [F8] เพื่อเปิดประวัติก่อนครับ !!!")});
    EXPECT_EQ(text, QString());

    const int s001 = store(history(QStringLiteral("S001"))).SowRef;
    store(history(QStringLiteral("S002")));
    const int t100 = store(history(QStringLiteral("T100"))).SowRef;
    m_inst.sow.RecordKind = 1;
    // RecordKind 1 makes this store a boar, so S003 is the only animal of that kind.
    const int boar =
        store(SowBuilder(QStringLiteral("S003"), QStringLiteral("B")).boarEntry(0).build()).SowRef;
    m_inst.sow.RecordKind = 0;
    PackedSow current{};
    ASSERT_EQ(data().LoadSow(QStringLiteral("S002"), false, current), 0);

    text = QStringLiteral("t1");
    // "t1" upper-cases to a prefix that only T100 has among the sows.
    data().GetPigID(0, 0, false, 0, text, sowRef, key);
    EXPECT_EQ(text, QStringLiteral("T100"));
    EXPECT_EQ(sowRef, t100);
    // The lookup moves the header table but puts it back on S002, the record loaded before, and
    // clears its filter.
    EXPECT_EQ(data().HeadTB().fieldByName(SowHeaderFields::SowID).asString(),
              QStringLiteral("S002")); // back where it was
    EXPECT_TRUE(data().HeadTB().filter().isEmpty());

    text = QStringLiteral("s001");
    data().GetPigID(0, 0, false, 0, text, sowRef, key);
    EXPECT_EQ(sowRef, s001);
    text = QStringLiteral("S00"); // S001 and S002 among the sows
    m_answer = {QStringLiteral("S002"), 77};
    // S001 and S002 both begin with S00 among the sows. The picker gives ref 77, which is passed
    // on unchanged.
    data().GetPigID(3, 4, false, 0, text, sowRef, key);
    ASSERT_EQ(m_picks.size(), 1u);
    EXPECT_EQ(m_picks[0].caption, QStringLiteral("Pig IDs"));
    EXPECT_EQ(m_picks[0].lookupField, SowHeaderFields::SowID);
    EXPECT_EQ(m_picks[0].resultField, SowHeaderFields::SowRef);
    // kind follows the record-kind argument, 0 for sows.
    EXPECT_EQ(m_picks[0].kind, 0);
    EXPECT_EQ(sowRef, 77);

    text = QStringLiteral("S00"); // the only boar whose number begins so
    // With record kind 1 only boars are searched, and S003 is the one boar whose number begins
    // with S00.
    data().GetPigID(0, 0, false, 1, text, sowRef, key);
    EXPECT_EQ(text, QStringLiteral("S003"));
    EXPECT_EQ(sowRef, boar);

    key = 116; // F5 opens the picker whatever was typed
    text = QStringLiteral("T100");
    data().GetPigID(0, 0, false, 0, text, sowRef, key);
    EXPECT_EQ(m_picks.size(), 2u);
    EXPECT_EQ(key, 13);
}

TEST_F(SowDataTest, BoarNumbersAreLookedUpOnlyInUnitsThatKeepBoars)
{
    m_inst.sow.RecordKind = 1;
    const int boar =
        store(SowBuilder(QStringLiteral("B7"), QStringLiteral("B")).boarEntry(0).build()).SowRef;
    m_inst.sow.RecordKind = 0;
    QString text = QStringLiteral("b");
    qint32 sowRef = 0;
    m_inst.sow.SowUnitType = 52;
    // Unit type 52 skips the lookup: text and reference stay as they were.
    data().GetBoarID(0, 0, false, text, sowRef);
    EXPECT_EQ(text, QStringLiteral("b"));
    EXPECT_EQ(sowRef, 0);
    m_inst.sow.SowUnitType = 53;
    // Unit type 53 searches the boars, and "b" fits only B7.
    data().GetBoarID(0, 0, false, text, sowRef);
    EXPECT_EQ(text, QStringLiteral("B7"));
    EXPECT_EQ(sowRef, boar);
    text.clear();
    data().GetBoarID(0, 0, false, text, sowRef); // empty and not allowed: the picker
    ASSERT_EQ(m_picks.size(), 1u);
    // The boar picker uses kind 1.
    EXPECT_EQ(m_picks[0].kind, 1);
}

// --- Event texts -------------------------------------------------------------------------------

struct LineCase {
    // One event-text case: the event, the line after the date prefix, and the expected cells 4 and
    // 5.
    const char *name;
    PackedEvent event;
    QString line; // after "วันที่:<date>  "
    QString cell4;
    QString cell5;
};

// Builders may add setup events before the one under test; the last event is the one each case
// describes.
PackedEvent eventOf(const PackedSow &sow)
{
    return sow.event(sow.eventCount());
}

class SowDataText : public SowDataTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(SowDataText, EventLinesAndCells)
{
    const LineCase &c = GetParam();
    QString line;
    data().MakeEventLine(c.event, line);
    // Every line starts with the fixed date label, the date as ThaiDateText style 1 gives it, and
    // two spaces.
    EXPECT_EQ(line, QStringLiteral("วันที่:") + ZqDate::ThaiDateText(1, c.event.EventDate) +
                        QStringLiteral("  ") + c.line);
    QStringList cells{QStringLiteral("keep0"), QStringLiteral("keep1")};
    // The list grows to FieldDisplayCells. Cell 0 keeps what the caller put there, and cell 2
    // holds the date.
    data().MakeFieldDisplay(cells, c.event);
    ASSERT_EQ(cells.size(), FieldDisplayCells);
    EXPECT_EQ(cells[0], QStringLiteral("keep0"));
    EXPECT_EQ(cells[2], ZqDate::ThaiDateText(1, c.event.EventDate));
    EXPECT_EQ(cells[4], c.cell4);
    EXPECT_EQ(cells[5], c.cell5);
}

// Weights are shown with one decimal, so 15.25 becomes 15.3 and 60.04 becomes 60.0. A negative
// foster or nurse count shows its size with a direction word, and nurse cells use words different
// from the line. A check result whose code-book row is not in use shows no name. An event with no
// values gives its name and two spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, SowDataText,
    ::testing::Values(
        LineCase{"Entry", eventOf(SowBuilder().entry(0, QStringLiteral("CP"), 2).build()),
                 QStringLiteral("เข้าฝูง  มาจาก:CP"), QStringLiteral("CP"), QStringLiteral("2")},
        LineCase{"Farrowing", eventOf(SowBuilder().entry(0).farrow(114, 11, 1, 0, 15.25).build()),
                 QStringLiteral("คลอด  (1)  เป็น:11  ตาย:1  ลูกกรอก:0  นน.รวม:15.3"),
                 QStringLiteral("11"), QStringLiteral("1")},
        LineCase{"FosteredAway", eventOf(SowBuilder().foster(3, -2).build()),
                 QStringLiteral("ฝากเลี้ยง  จำนวน:2 ฝากให้"), QStringLiteral("2 ฝากให้"), QString()},
        LineCase{"NurseTaken", eventOf(SowBuilder().nurse(3, 9).build()),
                 QStringLiteral("เลี้ยงลูก  จำนวน:9 รับฝาก"), QStringLiteral("9 รับเลี้ยง"), QString()},
        LineCase{"NurseGivenBack", eventOf(SowBuilder().nurse(3, -9).build()),
                 QStringLiteral("เลี้ยงลูก  จำนวน:9 ฝากให้"), QStringLiteral("9 เลิกเลี้ยง"), QString()},
        LineCase{"CheckNameInUse", eventOf(SowBuilder().check(3, 1).build()),
                 QStringLiteral("ตรวจท้อง  ผล:ไม่ท้อง"), QStringLiteral("ไม่ท้อง"), QString()},
        LineCase{"CheckNameNotInUse", eventOf(SowBuilder().check(3, 2).build()),
                 QStringLiteral("ตรวจท้อง  ผล:"), QString(), QString()},
        LineCase{"Culling", eventOf(SowBuilder().cull(3, 1, 2).build()),
                 QStringLiteral("คัดทิ้ง  ลักษณะ:ขาย  สาเหตุ:กลับสัด"), QStringLiteral("ขาย"),
                 QStringLiteral("กลับสัด")},
        LineCase{"Deaths", eventOf(SowBuilder().deaths(3, 2, 3).build()),
                 QStringLiteral("ลูกตาย  จำนวน:2  สาเหตุ:ทับ"), QStringLiteral("2"),
                 QStringLiteral("ทับ")},
        LineCase{"Weaning", eventOf(SowBuilder().wean(3, 8, 60.04).build()),
                 QStringLiteral("หย่านม  จำนวน:8  นน.รวม:60.0"), QStringLiteral("8"),
                 QStringLiteral("60.0")},
        LineCase{"Location",
                 eventOf(SowBuilder()
                             .location(3, QStringLiteral("P1"), QStringLiteral("S2"),
                                       QStringLiteral("H3"))
                             .build()),
                 QStringLiteral("ย้ายคอก  คอก:P1  ล๊อก:S2  เล้า:H3"), QStringLiteral("P1"),
                 QStringLiteral("S2")},
        LineCase{"Restart", eventOf(SowBuilder().restart(3, 4, QStringLiteral("OLD")).build()),
                 QStringLiteral("เริ่มบันทึกใหม่  ลำดับท้อง:4 มาจาก:OLD"), QStringLiteral("4"),
                 QStringLiteral("OLD")},
        LineCase{"NoValues", eventOf(SowBuilder().plain(3, 30).build()), QStringLiteral("อื่น  "),
                 QString(), QString()}),
    [](const ::testing::TestParamInfo<LineCase> &info) { return info.param.name; });

// --- Change list -------------------------------------------------------------------------------

TEST_F(SowDataTest, EveryEntryRunStartsAnEmptyChangeList)
{
    // The change list is opened, two entries are written, and then it is closed and opened again.
    ASSERT_EQ(data().OpenTrackFile(), 0);
    const PackedSow sow = history();
    // false marks a sow entry and true a boar, as the two RecType texts below show.
    data().PutTrackFile(false, QStringLiteral("S001"), sow.event(4), TrackEntry::Added);
    data().PutTrackFile(true, QStringLiteral("B7"), sow.event(1), 5);
    db::Table &track = data().TrackTB();
    EXPECT_EQ(track.recordCount(), 2);
    track.first();
    EXPECT_EQ(track.fieldByName(TrackFields::Uname).asString(), Unit);
    EXPECT_EQ(track.fieldByName(TrackFields::RecType).asString(), QStringLiteral("แม่"));
    EXPECT_EQ(track.fieldByName(TrackFields::PigID).asString(), QStringLiteral("S001"));
    // The entry takes the date and name of the event passed, here the farrowing at day 214, and
    // uses today as RecDate.
    EXPECT_EQ(track.fieldByName(TrackFields::EventDate).asFloat(), day(214));
    EXPECT_EQ(track.fieldByName(TrackFields::EventName).asString(), QStringLiteral("คลอด"));
    EXPECT_EQ(track.fieldByName(TrackFields::RecDate).asFloat(), 45000.0);
    EXPECT_EQ(track.fieldByName(TrackFields::EntryType).asString(), QStringLiteral("เพิ่ม"));
    EXPECT_EQ(track.field(3).displayLabel(), QStringLiteral("เบอร์หู"));
    track.next();
    EXPECT_EQ(track.fieldByName(TrackFields::RecType).asString(), QStringLiteral("พ่อ"));
    // Entry type 5 has no text.
    EXPECT_EQ(track.fieldByName(TrackFields::EntryType).asString(), QString());
    data().CloseTrackFile();

    ASSERT_EQ(data().OpenTrackFile(), 0);
    // Reopening starts an empty list, so entries never carry over from one entry run to the next.
    EXPECT_EQ(data().TrackTB().recordCount(), 0);
}

// --- Two workstations ----------------------------------------------------------------------

namespace {

// The other workstation: locks the animal given, reports, and releases it when told.
TELLORN_CHILD(holdSow)
{
    // Runs in a separate process launched by ChildProcess, with the program path, the farm path
    // and the ear number as arguments, so its lock is held by another process.
    core::GlobalContext global;
    global.programpath = args.value(0);
    global.zqFarmFilePath = args.value(1);
    // A different day from the parent's 45000, so the parent can recognise the child's write by
    // LastEdit.
    global.today = 45001;
    global.TimeOutRound = 3;
    global.zqTimeOut = 1'000'000;
    SowContext sow;
    sow.SowUnitName = Unit;
    HerdParams params{};
    core::ScriptedMessageScope messages;
    TSowData data(global, sow, params);
    if (data.OpenSowFile() != 0)
        return 1;
    PackedSow held{};
    const int loaded = data.LoadSow(args.value(2), true, held);
    // Reports the load result and the lock flag, which the parent expects to be "0 1".
    testsupport::tellParent(QStringLiteral("%1 %2").arg(loaded).arg(held.EditFlag));
    if (testsupport::readFromParent() != QLatin1String("release"))
        return 2;
    held.Breed.setText(u"CHILD");
    // Writes the header with the changed breed and releases the lock in one call.
    const int put = data.PutHeader(args.value(2), true, held);
    testsupport::tellParent(QStringLiteral("released %1 %2").arg(put).arg(held.EditFlag));
    // The process stays alive after releasing, until the parent sends its next line.
    testsupport::readFromParent(); // stays until the parent is done
    return 0;
}

} // namespace

TEST_F(SowDataTest, AHeaderLockHoldsBetweenProcessesUntilReleased)
{
    store(history());
    testsupport::ChildProcess child(
        QStringLiteral("holdSow"),
        {m_inst.global.programpath, m_inst.global.zqFarmFilePath, QStringLiteral("S001")});
    ASSERT_TRUE(child.started());
    // The child holds S001 before the parent tries to take it.
    ASSERT_EQ(child.readLine(), QStringLiteral("0 1"));

    PackedSow sow{};
    EXPECT_EQ(data().LoadSow(QStringLiteral("S001"), true, sow), 0);
    // Read-only, because the lock belongs to the child process.
    EXPECT_EQ(sow.EditFlag, 0);
    EXPECT_EQ(sow.eventCount(), history().eventCount());
    PackedEvent event = sow.event(1);
    EXPECT_EQ(data().PutOneEvent(sow, event), -1);
    sow.EditFlag = 1; // a flag set by hand is no lock
    // Refused as well, and the row count below shows that nothing was written.
    EXPECT_EQ(data().PutSow(false, sow), -1);
    EXPECT_EQ(rows(QStringLiteral("S001")), history().eventCount());

    child.writeLine(QStringLiteral("release"));
    // "released 0 0" means the write succeeded and the flag is cleared.
    EXPECT_EQ(child.readLine(), QStringLiteral("released 0 0"));
    ASSERT_EQ(data().LoadSow(QStringLiteral("S001"), true, sow), 0);
    EXPECT_EQ(sow.EditFlag, 1);
    EXPECT_EQ(sow.Breed.text(), QStringLiteral("CHILD"));
    // The breed and LastEdit 45001 come from the child's write.
    EXPECT_EQ(sow.LastEdit, 45001.0);
    child.writeLine(QStringLiteral("quit"));
    EXPECT_EQ(child.waitForExit(), 0);
}

TEST_F(SowDataTest, AHeaderLockVanishesWithTheProcessThatHeldIt)
{
    store(history());
    testsupport::ChildProcess child(
        QStringLiteral("holdSow"),
        {m_inst.global.programpath, m_inst.global.zqFarmFilePath, QStringLiteral("s001")});
    ASSERT_TRUE(child.started());
    ASSERT_EQ(child.readLine(), QStringLiteral("0 1"));
    PackedSow sow{};
    // While the child lives, the lock cannot be taken.
    ASSERT_EQ(data().GetHeader(QStringLiteral("S001"), true, sow), -1);
    child.kill();
    // Killing the child without a release frees the lock, so the lock ends with the process that
    // held it.
    EXPECT_EQ(data().GetHeader(QStringLiteral("S001"), true, sow), 0);
    EXPECT_EQ(sow.EditFlag, 1);
}
