// Changing rows through a cursor: states, posting, keys, hooks, calculated and lookup
// fields, bookmarks, locks between cursors, index maintenance and signals.
#include "db/storage.h"
#include "db/table.h"

#include "tablefixtures.h"
#include "testsupport/testsupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using db::DbError;
using db::FieldType;
using db::IndexOption;
using db::Table;
using db::TableState;
using namespace tablefixtures;
namespace Code = db::ErrorCode;

namespace {

// "Herd.DB": Rectype + SowID (case-insensitive key), an autoincrement SowRef, Status.
class HerdTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every test gets a fresh, empty Herd.DB in its own temporary folder, with t already open
        // on it, so no rows or locks carry over between tests.
        db::TableDef def = makeDef(
            QStringLiteral("Herd.DB"),
            {{"Rectype", FieldType::Alpha, 1},
             {"SowID", FieldType::Alpha, 12},
             {"Status", FieldType::Short},
             {"Born", FieldType::Date},
             {"SowRef", FieldType::AutoInc}},
            2,
            {index(QStringLiteral("SowRefInd"), {QStringLiteral("SowRef")}, IndexOption::Unique)});
        // The primary index goes in front of SowRefInd, and the index maintenance test depends on
        // it being first in indexDefs().
        def.indexes.prepend(index(QString(), {QStringLiteral("Rectype"), QStringLiteral("SowID")},
                                  IndexOption::Primary | IndexOption::CaseInsensitive));
        // The path is kept so a test can read the stored definition straight from the file,
        // without going through a cursor.
        path = create(folder.path(), def);
        open(t);
    }
    // Second cursors such as other, ro and excl use the same folder and name, so they all share
    // t's file. Flags like setReadOnly must be set before this is called.
    void open(Table &table)
    {
        table.setDatabaseName(folder.path());
        table.setTableName(QStringLiteral("Herd.DB"));
        table.open();
    }
    // The row is left current and in Browse after a successful post, which is why tests read
    // SowRef right after add. A failing post throws out of add and leaves the row in Insert. Born
    // and SowRef are never set here.
    void add(Table &table, const QString &type, const QString &id, int status)
    {
        table.append();
        table.fieldByName(QStringLiteral("Rectype")).setAsString(type);
        table.fieldByName(QStringLiteral("SowID")).setAsString(id);
        table.fieldByName(QStringLiteral("Status")).setAsInteger(status);
        table.post();
    }
    // Reads the current row of t only, whatever cursor add was given.
    QString id() { return t.fieldByName(QStringLiteral("SowID")).asString(); }
    testsupport::TempFolder folder;
    QString path;
    Table t;
};

// The numbers run 1, 2, 3 even though row 2 is deleted before the third insert.
TEST_F(HerdTable, AutoIncrementIsReadableRightAfterPostAndNeverReused)
{
    add(t, "S", "A1", 1);
    EXPECT_EQ(t.fieldByName(QStringLiteral("SowRef")).asInteger(), 1);
    EXPECT_EQ(t.state(), TableState::Browse);
    add(t, "S", "A2", 1);
    EXPECT_EQ(t.fieldByName(QStringLiteral("SowRef")).asInteger(), 2);
    t.deleteRecord();
    add(t, "S", "A3", 1);
    EXPECT_EQ(t.fieldByName(QStringLiteral("SowRef")).asInteger(), 3);
    EXPECT_TRUE(t.fieldByName(QStringLiteral("SowRef")).readOnly());
    // Even in Edit state the autoincrement field refuses a value, and cancel drops the edit.
    t.edit();
    EXPECT_EQ(errorCode([&] { t.fieldByName(QStringLiteral("SowRef")).setAsInteger(9); }),
              Code::ReadOnly);
    t.cancel();
    // A reopened table continues the count.
    t.close();
    open(t);
    // Rectype "B" makes the key differ from the existing S/A3, so reusing SowID A3 is allowed.
    add(t, "B", "A3", 10);
    EXPECT_EQ(t.fieldByName(QStringLiteral("SowRef")).asInteger(), 4);
}

TEST_F(HerdTable, AutoIncrementUnderTheTableLockLandsInTheFileWithTheRows)
{
    // With the table lock held, the posts below go into the lock holder's transaction.
    t.lockTable();
    add(t, "S", "A1", 1);
    add(t, "S", "A2", 1);
    EXPECT_EQ(t.fieldByName(QStringLiteral("SowRef")).asInteger(), 2);
    // A refused insert uses up its number; trying again takes a fresh one.
    t.append();
    t.fieldByName(QStringLiteral("Rectype")).setAsString(QStringLiteral("S"));
    t.fieldByName(QStringLiteral("SowID")).setAsString(QStringLiteral("A1"));
    // S/A1 already exists. The record stays in Insert, so only SowID needs changing before post is
    // tried again, with no new append.
    EXPECT_EQ(errorCode([&] { t.post(); }), Code::KeyViolation);
    t.fieldByName(QStringLiteral("SowID")).setAsString(QStringLiteral("A3"));
    t.post();
    const int third = t.fieldByName(QStringLiteral("SowRef")).asInteger();
    // Only "above 2" is checked, so the test holds whether the refused insert took 3 or not.
    EXPECT_GT(third, 2);
    t.unlockTable();
    // Committed with the rows: a reopened table goes on after the highest number.
    t.close();
    open(t);
    t.lockTable();
    add(t, "S", "A4", 1);
    // After reopening, numbering goes on from the highest stored value, so third + 1 is expected
    // whatever the refused insert used.
    EXPECT_EQ(t.fieldByName(QStringLiteral("SowRef")).asInteger(), third + 1);
    t.unlockTable();
    // Posting without the table lock continues the same sequence.
    add(t, "S", "A5", 1);
    EXPECT_EQ(t.fieldByName(QStringLiteral("SowRef")).asInteger(), third + 2);
}

TEST_F(HerdTable, AboutToPostLetsControlsWriteTypedValuesFirst)
{
    add(t, "S", "A", 1);
    add(t, "S", "B", 1);
    // A stand-in for a data-aware control holding a typed Status.
    int typed = 0;
    QStringList calls;
    // The handler plays the part of a control with a pending value. In Browse it calls edit first,
    // because setting a field outside Edit throws NotInEditMode. It clears typed so the value is
    // written only once.
    QObject::connect(&t, &Table::aboutToPost, &t, [&] {
        calls << QStringLiteral("about");
        if (typed == 0)
            return;
        if (t.state() == TableState::Browse)
            t.edit();
        t.fieldByName(QStringLiteral("Status")).setAsInteger(typed);
        typed = 0;
    });
    // The "before" entry shows whether a real post happened. aboutToPost alone does not mean
    // anything was written.
    t.setBeforePost([&](Table &) { calls << QStringLiteral("before"); });
    struct Case {
        const char *name;
        bool editFirst;
        int typed;
        std::function<void()> finish;
        int status; // of "A" afterwards
        QStringList calls;
    };
    // Case "post while browsing": the handler's edit turns a post from Browse into a real post.
    // Case "nothing typed, browsing": the signal fires but no post runs. Case "controls disabled":
    // aboutToPost is held back, so 8 is never written and Status stays 7, but beforePost still
    // runs for the edited record.
    const QList<Case> cases = {
        {"post of an edited record", true, 5, [&] { t.post(); }, 5, {"about", "before"}},
        {"post while browsing", false, 6, [&] { t.post(); }, 6, {"about", "before"}},
        {"a move posts the record", true, 7, [&] { t.next(); }, 7, {"about", "before"}},
        {"nothing typed, browsing", false, 0, [&] { t.post(); }, 7, {"about"}},
        {"controls disabled",
         true,
         8,
         [&] {
             t.disableControls();
             t.post();
             t.enableControls();
         },
         7,
         {"before"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts again from S/A, because the previous one may have left the cursor
        // elsewhere.
        ASSERT_TRUE(t.findKey({"S", "A"}));
        if (c.editFirst)
            t.edit();
        typed = c.typed;
        calls.clear();
        c.finish();
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(t.state(), TableState::Browse);
        // Finding the row again is needed after the move case, which leaves the cursor on B.
        ASSERT_TRUE(t.findKey({"S", "A"}));
        EXPECT_EQ(t.fieldByName(QStringLiteral("Status")).asInteger(), c.status);
    }
}

TEST_F(HerdTable, KeyViolationsRaiseAndLeaveTheRecordInEditState)
{
    add(t, "S", "X1", 1);
    add(t, "S", "X2", 1);
    struct Case {
        const char *type, *sowId;
        bool editing;
    };
    // Case "s"/"x1" clashes with S/X1 through the case-insensitive primary index. The editing case
    // changes S/X1 into S/x2, which clashes with X2.
    for (const Case &c : {Case{"S", "X1", false}, Case{"s", "x1", false}, Case{"S", "x2", true}}) {
        SCOPED_TRACE(c.sowId);
        if (c.editing) {
            ASSERT_TRUE(t.findKey({"S", "X1"}));
            t.edit();
        } else {
            t.append();
        }
        t.fieldByName(QStringLiteral("Rectype")).setAsString(QString::fromLatin1(c.type));
        t.fieldByName(QStringLiteral("SowID")).setAsString(QString::fromLatin1(c.sowId));
        EXPECT_EQ(errorCode([&] { t.post(); }), Code::KeyViolation);
        // A failed post keeps the cursor in its Insert or Edit state, and cancel is what leaves
        // it.
        EXPECT_EQ(t.state(), c.editing ? TableState::Edit : TableState::Insert);
        t.cancel();
    }
    // None of the refused posts wrote a row.
    EXPECT_EQ(t.recordCount(), 2);
    // A failed insert used up no number that is visible in the table.
    add(t, "S", "X3", 1);
    EXPECT_EQ(t.recordCount(), 3);
}

TEST_F(HerdTable, EditingKeyFieldsMovesTheRowAndKeepsItsBookmark)
{
    for (const char *sowId : {"A", "B", "C", "D"})
        add(t, "S", QString::fromLatin1(sowId), 1);
    // The bookmark taken here belongs to the row, not to its position, so it still finds the row
    // after the key change moves it.
    ASSERT_TRUE(t.findKey({"S", "B"}));
    const db::Bookmark mark = t.bookmark();
    t.edit();
    t.fieldByName(QStringLiteral("SowID")).setAsString(QStringLiteral("Z"));
    t.post();
    EXPECT_EQ(id(), QStringLiteral("Z"));
    // With the key changed from B to Z, the row sorts last in primary order, so it is fourth of
    // four.
    EXPECT_EQ(t.recNo(), 4);
    EXPECT_EQ(walk(t, QStringLiteral("SowID")), (QVariantList{"A", "C", "D", "Z"}));
    EXPECT_TRUE(t.bookmarkValid(mark));
    t.gotoBookmark(mark);
    EXPECT_EQ(id(), QStringLiteral("Z"));
    // Once the row is deleted, its bookmark is reported invalid and going to it throws
    // RecordNotFound.
    t.deleteRecord();
    EXPECT_FALSE(t.bookmarkValid(mark));
    EXPECT_EQ(errorCode([&] { t.gotoBookmark(mark); }), Code::RecordNotFound);
}

TEST_F(HerdTable, StatesAndFieldRules)
{
    add(t, "S", "A", 1);
    // Setting a value in Browse throws NotInEditMode, so every change needs edit or append first.
    EXPECT_EQ(errorCode([&] { t.fieldByName(QStringLiteral("Status")).setAsInteger(2); }),
              Code::NotInEditMode);
    // fieldByName throws NoSuchField for an unknown name, while findField returns an empty
    // optional. findField matches names without regard to case and returns the declared spelling.
    EXPECT_EQ(errorCode([&] { t.fieldByName(QStringLiteral("Nope")); }), Code::NoSuchField);
    EXPECT_FALSE(t.findField(QStringLiteral("Nope")).has_value());
    EXPECT_EQ(t.findField(QStringLiteral("sowid"))->name(), QStringLiteral("SowID"));
    t.edit();
    EXPECT_EQ(t.state(), TableState::Edit);
    // Alpha sizes count characters: twelve Thai characters fit, the thirteenth is cut.
    t.fieldByName(QStringLiteral("SowID")).setAsString(QStringLiteral("กขคงจฉชซฌญฎฏฐ"));
    EXPECT_EQ(id(), QStringLiteral("กขคงจฉชซฌญฎฏ"));
    // 40000 is out of range for a Short, and non-numeric text is refused. Both give General, and
    // surrounding spaces are accepted.
    EXPECT_EQ(errorCode([&] { t.fieldByName(QStringLiteral("Status")).setAsInteger(40000); }),
              Code::General);
    EXPECT_EQ(errorCode([&] {
                  t.fieldByName(QStringLiteral("Status")).setAsString(QStringLiteral("abc"));
              }),
              Code::General);
    t.fieldByName(QStringLiteral("Status")).setAsString(QStringLiteral(" 7 "));
    t.fieldByName(QStringLiteral("Born")).setValue(QDate(2023, 3, 15));
    t.post();
    EXPECT_EQ(t.fieldByName(QStringLiteral("Status")).asInteger(), 7);
    // The same date reads back as a number through asInteger and as day/month/year text through
    // asString.
    EXPECT_EQ(t.fieldByName(QStringLiteral("Born")).asInteger(), 45000);
    EXPECT_EQ(t.fieldByName(QStringLiteral("Born")).asString(), QStringLiteral("15/03/2023"));
    // Moving while editing posts a changed record, and cancels an unchanged one.
    t.edit();
    // Clearing makes the field null. That counts as a change, so first() posts it rather than
    // cancelling.
    t.fieldByName(QStringLiteral("Status")).clear();
    t.first();
    EXPECT_EQ(t.state(), TableState::Browse);
    EXPECT_TRUE(t.fieldByName(QStringLiteral("Status")).isNull());
    // An append with nothing set is cancelled by the move, so no empty row is added.
    t.append();
    t.first();
    EXPECT_EQ(t.recordCount(), 1);
}

TEST_F(HerdTable, ReadOnlyOpenRefusesChanges)
{
    add(t, "S", "A", 1);
    // ro shares the file with t and can read its row, but every change below must be refused.
    Table ro;
    ro.setReadOnly(true);
    open(ro);
    EXPECT_EQ(ro.recordCount(), 1);
    for (auto action : std::vector<std::function<void()>>{
             [&] { ro.append(); }, [&] { ro.edit(); }, [&] { ro.deleteRecord(); },
             [&] { ro.emptyTable(); }, [&] { ro.lockTable(); }}) {
        // Each refused action leaves the cursor in Browse, with no half-entered state.
        EXPECT_EQ(errorCode(action), Code::ReadOnly);
        EXPECT_EQ(ro.state(), TableState::Browse);
    }
}

TEST_F(HerdTable, BeforePostHookCanRefuseAndHooksRunInOrder)
{
    QStringList calls;
    // onNewRecord runs at append and can prefill fields, as the Rectype check right after append
    // shows.
    t.setOnNewRecord([&](Table &table) {
        calls << QStringLiteral("new");
        table.fieldByName(QStringLiteral("Rectype")).setAsString(QStringLiteral("S"));
    });
    // A DbError thrown here comes out of post with its own message. The record stays in Insert and
    // nothing is written.
    t.setBeforePost([&](Table &table) {
        calls << QStringLiteral("before");
        if (table.fieldByName(QStringLiteral("Status")).asInteger() < 0)
            throw DbError(Code::General, QStringLiteral("สถานะไม่ถูกต้อง"));
    });
    t.setAfterPost([&](Table &) { calls << QStringLiteral("after"); });
    t.append();
    EXPECT_EQ(t.fieldByName(QStringLiteral("Rectype")).asString(), QStringLiteral("S"));
    t.fieldByName(QStringLiteral("SowID")).setAsString(QStringLiteral("R1"));
    t.fieldByName(QStringLiteral("Status")).setAsInteger(-1);
    try {
        t.post();
        FAIL() << "the hook should refuse";
    } catch (const DbError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("สถานะไม่ถูกต้อง"));
    }
    EXPECT_EQ(t.state(), TableState::Insert);
    EXPECT_EQ(t.recordCount(), 0);
    t.fieldByName(QStringLiteral("Status")).setAsInteger(1);
    t.post();
    EXPECT_EQ(t.recordCount(), 1);
    // beforePost runs on each post attempt, including the refused one, while afterPost runs only
    // after a successful write.
    EXPECT_EQ(calls, (QStringList{"new", "before", "before", "after"}));
}

TEST_F(HerdTable, DeletePositionsOnTheNextRowOrTheNewLast)
{
    for (const char *sowId : {"A", "B", "C"})
        add(t, "S", QString::fromLatin1(sowId), 1);
    // Deleting B moves to the following row, C. Deleting C, now the last row, moves to the new
    // last row, A.
    ASSERT_TRUE(t.findKey({"S", "B"}));
    t.deleteRecord();
    EXPECT_EQ(id(), QStringLiteral("C"));
    t.deleteRecord();
    EXPECT_EQ(id(), QStringLiteral("A"));
    t.deleteRecord();
    EXPECT_TRUE(t.isEmpty());
    for (const char *sowId : {"A", "B"})
        add(t, "S", QString::fromLatin1(sowId), 1);
    // emptyTable removes all rows at once, without the row-by-row deletes above.
    t.emptyTable();
    EXPECT_TRUE(t.isEmpty());
    EXPECT_EQ(t.recordCount(), 0);
}

TEST_F(HerdTable, CursorsShareTheFileAndRefreshSeesChanges)
{
    add(t, "S", "A", 1);
    Table other;
    open(other);
    EXPECT_EQ(other.fieldByName(QStringLiteral("Status")).asInteger(), 1);
    t.edit();
    t.fieldByName(QStringLiteral("Status")).setAsInteger(5);
    t.post();
    add(t, "S", "B", 1);
    // other still holds the row it read at open, so t's change stays unseen until refresh.
    EXPECT_EQ(other.fieldByName(QStringLiteral("Status")).asInteger(), 1); // buffered row
    QSignalSpy rows(&other, &Table::rowsChanged);
    other.refresh();
    // One refresh emits rowsChanged once and picks up both the changed status and the new row.
    EXPECT_EQ(rows.count(), 1);
    EXPECT_EQ(other.fieldByName(QStringLiteral("Status")).asInteger(), 5);
    EXPECT_EQ(other.recordCount(), 2);
    // Editing re-reads the row, so a stale buffer never overwrites another's change.
    t.first();
    t.edit();
    t.fieldByName(QStringLiteral("Status")).setAsInteger(6);
    t.post();
    other.first();
    // edit re-reads the current row from the file, so other sees 6 without a refresh.
    other.edit();
    EXPECT_EQ(other.fieldByName(QStringLiteral("Status")).asInteger(), 6);
    other.cancel();
    // A row deleted under another cursor cannot be edited there.
    t.first();
    t.deleteRecord();
    // t removed the row other is on, so edit on it throws KeyOrRecordDeleted rather than rewriting
    // it.
    EXPECT_EQ(errorCode([&] { other.edit(); }), Code::KeyOrRecordDeleted);
    // Reading again after the current row and every later one went: the last row left, and
    // then none at all.
    add(t, "S", "C", 1);
    add(t, "S", "D", 1);
    other.refresh();
    // other sits on D, the last row. Once t deletes D, the refresh puts other on C, the last row
    // left.
    other.last();
    t.last();
    t.deleteRecord();
    other.refresh();
    EXPECT_FALSE(other.isEmpty());
    EXPECT_EQ(other.fieldByName(QStringLiteral("SowID")).asString(), QStringLiteral("C"));
    t.first();
    t.deleteRecord();
    t.first();
    t.deleteRecord();
    other.refresh();
    // When every row is gone, the refresh leaves other empty, with no current row.
    EXPECT_TRUE(other.isEmpty());
    EXPECT_EQ(other.recordCount(), 0);
}

TEST_F(HerdTable, TableWriteLockRefusesOtherCursorsUntilReleased)
{
    add(t, "S", "A", 1);
    Table other;
    open(other);
    t.lockTable();
    EXPECT_TRUE(t.tableLocked());
    // While t holds the table lock, other can neither take it nor post. The failed post leaves
    // other in Insert so the same record can be posted later.
    EXPECT_EQ(errorCode([&] { other.lockTable(); }), Code::FileLocked);
    other.append();
    other.fieldByName(QStringLiteral("Rectype")).setAsString(QStringLiteral("S"));
    other.fieldByName(QStringLiteral("SowID")).setAsString(QStringLiteral("B"));
    EXPECT_EQ(errorCode([&] { other.post(); }), Code::FileLocked);
    EXPECT_EQ(other.state(), TableState::Insert);
    // The holder's own posts join its transaction and are seen by cursors of this process.
    for (int i = 0; i < 2000; ++i)
        add(t, "S", QStringLiteral("L%1").arg(i), 2);
    // A plus the 2000 rows posted under the lock. other sees them without a refresh, before the
    // lock is released.
    EXPECT_EQ(other.recordCount(), 2001);
    t.unlockTable();
    EXPECT_FALSE(t.tableLocked());
    // After unlockTable, the held insert goes through unchanged, giving 2002 rows.
    other.post();
    EXPECT_EQ(other.recordCount(), 2002);
}

TEST_F(HerdTable, RecordLocksPersistAcrossMovesAndConflictBetweenCursors)
{
    for (const char *sowId : {"A", "B", "C"})
        add(t, "S", QString::fromLatin1(sowId), 1);
    Table other;
    open(other);
    ASSERT_TRUE(t.findKey({"S", "A"}));
    // t now holds locks on both A and B. Locking B a second time throws AlreadyLocked rather than
    // being ignored.
    t.lockRecord();
    ASSERT_TRUE(t.findKey({"S", "B"}));
    t.lockRecord();
    EXPECT_EQ(errorCode([&] { t.lockRecord(); }), Code::AlreadyLocked);
    // Moving to C shows it unlocked, and going back to A shows A's lock is still held, so locks
    // outlast moves.
    t.last();
    EXPECT_FALSE(t.recordLockedHere());
    t.first();
    EXPECT_TRUE(t.recordLockedHere());

    ASSERT_TRUE(other.findKey({"S", "A"}));
    // A lock held by t shows up in other as locked elsewhere. other cannot lock, edit or delete
    // that row, or take the table lock.
    EXPECT_TRUE(other.recordLockedElsewhere());
    EXPECT_FALSE(other.recordLockedHere());
    EXPECT_EQ(errorCode([&] { other.lockRecord(); }), Code::RecordLocked);
    EXPECT_EQ(errorCode([&] { other.edit(); }), Code::RecordLocked);
    EXPECT_EQ(errorCode([&] { other.deleteRecord(); }), Code::RecordLocked);
    EXPECT_EQ(errorCode([&] { other.lockTable(); }), Code::FileLocked);
    // other holds no lock on A, so unlockRecord reports NotLocked.
    EXPECT_EQ(errorCode([&] { other.unlockRecord(); }), Code::NotLocked);
    ASSERT_TRUE(other.findKey({"S", "C"}));
    other.edit(); // an unlocked row edits, holding its lock meanwhile
    EXPECT_TRUE(other.recordLockedHere());
    other.fieldByName(QStringLiteral("Status")).setAsInteger(3);
    // The lock taken by edit is released by post.
    other.post();
    EXPECT_FALSE(other.recordLockedHere());

    // unlockRecord releases only the current row's lock, A here. unlockAllRecords then releases B.
    t.unlockRecord();
    ASSERT_TRUE(other.findKey({"S", "A"}));
    EXPECT_FALSE(other.recordLockedElsewhere());
    t.unlockAllRecords();
    ASSERT_TRUE(other.findKey({"S", "B"}));
    EXPECT_FALSE(other.recordLockedElsewhere());
    // Locks go with the cursor that closes.
    ASSERT_TRUE(t.findKey({"S", "C"}));
    t.lockRecord();
    // Closing the cursor releases the lock it still held on C.
    t.close();
    ASSERT_TRUE(other.findKey({"S", "C"}));
    EXPECT_FALSE(other.recordLockedElsewhere());
}

TEST_F(HerdTable, ExclusiveOpenRefusesOthersAndIsRefusedWhileOthersHaveItOpen)
{
    Table excl;
    excl.setExclusive(true);
    excl.setDatabaseName(folder.path());
    // The lower-case name still reaches Herd.DB, as the FileBusy result shows.
    excl.setTableName(QStringLiteral("herd.db"));
    int code = 0;
    QString message;
    // tryOpen reports failure through its return value, code and message instead of throwing. An
    // exclusive open is refused while t has the file open.
    EXPECT_FALSE(excl.tryOpen(&code, &message));
    EXPECT_EQ(code, Code::FileBusy);
    EXPECT_FALSE(message.isEmpty());
    t.close();
    ASSERT_TRUE(excl.tryOpen(&code));
    Table other;
    other.setDatabaseName(folder.path());
    other.setTableName(QStringLiteral("Herd.DB"));
    EXPECT_FALSE(other.tryOpen(&code));
    EXPECT_EQ(code, Code::FileBusy);
    // open throws the same FileBusy that tryOpen reports.
    EXPECT_EQ(errorCode([&] { other.open(); }), Code::FileBusy);
    excl.close();
    // Once the exclusive holder closes, a shared open succeeds again.
    EXPECT_TRUE(other.tryOpen());
}

TEST_F(HerdTable, IndexMaintenanceEnumeratesDropsAndReAdds)
{
    add(t, "S", "B", 2);
    add(t, "S", "A", 1);
    const QList<db::IndexDef> before = t.indexDefs();
    ASSERT_EQ(before.size(), 2);
    EXPECT_TRUE(before.first().options.testFlag(IndexOption::Primary));
    EXPECT_TRUE(before.first().options.testFlag(IndexOption::CaseInsensitive));
    EXPECT_EQ(before.at(1).name, QStringLiteral("SowRefInd"));
    t.setIndexName(QStringLiteral("SowRefInd"));
    // Adding StatusInd leaves the active index unchanged at SowRefInd.
    t.addIndex(
        index(QStringLiteral("StatusInd"), {QStringLiteral("Status")}, IndexOption::Descending));
    EXPECT_EQ(t.indexDefs().size(), 3);
    // A unique index on Rectype fails with KeyViolation, because both rows have "S".
    EXPECT_EQ(errorCode([&] {
                  t.addIndex(index(QStringLiteral("Bad"), {QStringLiteral("Rectype")},
                                   IndexOption::Unique));
              }),
              Code::KeyViolation);
    t.setIndexName(QStringLiteral("StatusInd"));
    // StatusInd is descending, so B (Status 2) comes before A (Status 1).
    EXPECT_EQ(walk(t, QStringLiteral("SowID")), (QVariantList{"B", "A"}));
    t.deleteAllIndexes();
    EXPECT_EQ(t.indexDefs().size(), 1);
    // deleteAllIndexes keeps only the primary index. Because the active index was removed, the
    // name falls back to empty, which means primary key order.
    EXPECT_EQ(t.indexName(), QString()); // the active index went away: primary order
    EXPECT_EQ(walk(t, QStringLiteral("SowID")), (QVariantList{"A", "B"}));
    for (const db::IndexDef &ix : before)
        if (!ix.options.testFlag(IndexOption::Primary))
            t.addIndex(ix);
    t.rebuildIndexes();
    EXPECT_EQ(t.indexDefs().size(), 2);
    // After rebuildIndexes, the stored definition on disk lists the same two indexes.
    EXPECT_EQ(db::storage::readDefinition(path).indexes.size(), 2);
    t.deleteIndex(QStringLiteral("SowRefInd"));
    EXPECT_EQ(errorCode([&] { t.deleteIndex(QStringLiteral("SowRefInd")); }), Code::NoSuchIndex);
    // Without the index a field list still orders (by sorting).
    t.setIndexFieldNames(QStringLiteral("SowRef"));
    // B was posted first and so has SowRef 1, which puts it ahead of A when the rows are sorted by
    // SowRef.
    EXPECT_EQ(walk(t, QStringLiteral("SowID")), (QVariantList{"B", "A"}));
}

TEST_F(HerdTable, SignalsFollowTheCursorAndDisableControlsHoldsThemBack)
{
    for (const char *sowId : {"A", "B", "C"})
        add(t, "S", QString::fromLatin1(sowId), 1);
    QSignalSpy scroll(&t, &Table::afterScroll);
    QSignalSpy state(&t, &Table::stateChanged);
    QSignalSpy data(&t, &Table::dataChanged);
    // t starts on C, the last row added. first, next and last each move and emit afterScroll,
    // while next at the end does not.
    t.first();
    t.next();
    t.last();
    t.next(); // at the end: no move
    EXPECT_EQ(scroll.count(), 3);
    t.edit();
    t.fieldByName(QStringLiteral("Status")).setAsInteger(4);
    t.post();
    // Two state changes: Browse to Edit, then back to Browse on post.
    EXPECT_EQ(state.count(), 2);
    EXPECT_GE(data.count(), 2);
    scroll.clear();
    // disableControls nests, so two calls need two enableControls before signals resume.
    t.disableControls();
    t.disableControls();
    t.first();
    t.next();
    t.enableControls();
    EXPECT_TRUE(t.controlsDisabled());
    EXPECT_EQ(scroll.count(), 0);
    t.enableControls();
    EXPECT_FALSE(t.controlsDisabled());
    // The held-back moves produce a single afterScroll when the last enableControls call lets
    // signals through again.
    EXPECT_EQ(scroll.count(), 1);
}

TEST(TableFields, CalculatedAndLookupFields)
{
    testsupport::TempFolder folder;
    create(folder.path(), makeDef(QStringLiteral("Code.DB"),
                                  {{"Grp", FieldType::Short},
                                   {"Code", FieldType::Long},
                                   {"Name", FieldType::Alpha, 30}},
                                  2));
    // Item.DB holds Id, Kind, Qty and Price. Total and KindName are added to the cursor only and
    // are never stored in the file.
    create(folder.path(), makeDef(QStringLiteral("Item.DB"),
                                  {{"Id", FieldType::Long},
                                   {"Kind", FieldType::Long},
                                   {"Qty", FieldType::Short},
                                   {"Price", FieldType::Money}},
                                  1));
    Table codes;
    codes.setDatabaseName(folder.path());
    codes.setTableName(QStringLiteral("Code.DB"));
    codes.open();
    // Code 1 occurs twice, under Grp 26 and 27. The lookup below matches on Code alone, and with
    // these rows it yields the Grp 26 row's Name.
    appendRows(codes, {QStringLiteral("Grp"), QStringLiteral("Code"), QStringLiteral("Name")},
               {{26, 1, "ผสม"}, {26, 4, "คลอด"}, {27, 1, "other"}});

    Table items;
    items.setDatabaseName(folder.path());
    items.setTableName(QStringLiteral("Item.DB"));
    db::FieldDef total;
    total.name = QStringLiteral("Total");
    total.type = FieldType::Money;
    db::FieldDef kindName;
    kindName.name = QStringLiteral("KindName");
    kindName.size = 30;
    items.addCalculatedField(total);
    // Lookup values are in place before the calculation runs, as the callback may use them.
    items.addLookupField(kindName, QStringLiteral("Kind"), &codes, QStringLiteral("Code"),
                         QStringLiteral("Name"));
    int calcCalls = 0;
    // The callback runs in CalcFields state, and it runs again on each record and whenever a field
    // changes during edit.
    items.setOnCalcFields([&](Table &t) {
        ++calcCalls;
        EXPECT_EQ(t.state(), TableState::CalcFields);
        t.fieldByName(QStringLiteral("Total"))
            .setAsFloat(t.fieldByName(QStringLiteral("Qty")).asInteger() *
                        t.fieldByName(QStringLiteral("Price")).asFloat());
    });
    items.open();
    // Four stored fields plus the calculated and lookup fields.
    EXPECT_EQ(items.fieldCount(), 6);
    EXPECT_TRUE(items.fieldByName(QStringLiteral("Total")).isCalculated());
    EXPECT_TRUE(items.fieldByName(QStringLiteral("KindName")).isLookup());
    appendRows(items,
               {QStringLiteral("Id"), QStringLiteral("Kind"), QStringLiteral("Qty"),
                QStringLiteral("Price")},
               {{1, 4, 3, 2.5}, {2, 9, 1, 1.0}});
    items.first();
    // 3 × 2.5 from the first item's Qty and Price.
    EXPECT_DOUBLE_EQ(items.fieldByName(QStringLiteral("Total")).asFloat(), 7.5);
    EXPECT_EQ(items.fieldByName(QStringLiteral("KindName")).asString(), QStringLiteral("คลอด"));
    items.next();
    // Kind 9 has no matching Code, so the lookup value is null.
    EXPECT_TRUE(items.fieldByName(QStringLiteral("KindName")).isNull());
    EXPECT_GT(calcCalls, 0);
    // While editing, calculated values follow the edited fields.
    items.edit();
    items.fieldByName(QStringLiteral("Qty")).setAsInteger(10);
    // Qty 10 × Price 1.0 of the second item, recomputed as soon as Qty is set.
    EXPECT_DOUBLE_EQ(items.fieldByName(QStringLiteral("Total")).asFloat(), 10.0);
    items.fieldByName(QStringLiteral("Kind")).setAsInteger(1);
    EXPECT_EQ(items.fieldByName(QStringLiteral("KindName")).asString(), QStringLiteral("ผสม"));
    // Calculated fields are filled only by the callback, so setting one directly throws ReadOnly.
    EXPECT_EQ(errorCode([&] { items.fieldByName(QStringLiteral("Total")).setAsFloat(1); }),
              Code::ReadOnly);
    items.post();
    EXPECT_EQ(items.fieldByName(QStringLiteral("KindName")).asString(), QStringLiteral("ผสม"));
    // Adding a second Total to the open cursor is refused with General.
    EXPECT_EQ(errorCode([&] { items.addCalculatedField(total); }), Code::General);
}

TEST(TableCreate, CreateReplacesAFileAndRefusesOneInUse)
{
    testsupport::TempFolder folder;
    const db::TableDef def = makeDef(QStringLiteral("X.DB"), {{"A", FieldType::Long}}, 1);
    const QString path = create(folder.path(), def);
    Table t;
    // Giving a full path as the table name opens the file without a database name.
    t.setTableName(path);
    t.open();
    appendRows(t, {QStringLiteral("A")}, {{1}});
    // createTable refuses to replace a file that a cursor has open.
    EXPECT_EQ(errorCode([&] { Table::createTable(path, def); }), Code::FileBusy);
    t.close();
    // Once the file is closed, createTable replaces it, and the reopened table has no rows.
    Table::createTable(path, def);
    t.open();
    EXPECT_TRUE(t.isEmpty());
    db::TableDef bad = def;
    // A repeated field name is refused with General, and an index on an unknown field with
    // NoSuchField.
    bad.fields << bad.fields.first();
    EXPECT_EQ(errorCode([&] { Table::createTable(folder.file(QStringLiteral("Y.DB")), bad); }),
              Code::General);
    bad = def;
    bad.indexes << index(QStringLiteral("I"), {QStringLiteral("Nope")});
    EXPECT_EQ(errorCode([&] { Table::createTable(folder.file(QStringLiteral("Y.DB")), bad); }),
              Code::NoSuchField);
    // Neither refused definition leaves a file behind.
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("Y.DB"))));
}

} // namespace
