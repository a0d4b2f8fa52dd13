/*
 * Tests the table utilities against real table files in a temporary folder. The areas covered are
 * safe opening with its repair question, the table write lock with retries, the nested write-lock
 * guard, record locks, copying template files, and code book look-ups. Each fixture resets the
 * global context and points the program path at the folder. A scripted message scope records every
 * box, beep, wait window and pick list and answers questions queued in advance. A child process
 * holding a table lock plays another workstation.
 */
#include "core/codebooktable.h"
#include "core/global.h"
#include "core/retry.h"
#include "core/scriptedmessages.h"
#include "core/zqutil.h"
#include "db/errors.h"
#include "db/query.h"
#include "db/schema.h"
#include "db/table.h"

#include "testsupport/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRect>
#include <QSet>

#include <algorithm>

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace core;
using testsupport::ChildProcess;
using testsupport::TempFolder;

namespace {

using db::makeField;

// A two-field table keyed on Id with a case-insensitive index on Name; the damaged-index and
// master-link cases rely on that index.
db::TableDef simpleDef(const QString &fileName)
{
    db::TableDef def;
    def.fileName = fileName;
    def.fields = {makeField(QStringLiteral("Id"), db::FieldType::Long),
                  makeField(QStringLiteral("Name"), db::FieldType::Alpha, 20)};
    def.keyFieldCount = 1;
    def.indexes = {
        {QStringLiteral("ByName"), {QStringLiteral("Name")}, db::IndexOption::CaseInsensitive}};
    return def;
}

// Sets fields by position, so values must follow the definition's field order.
void addRow(db::Table &t, const QVariantList &values)
{
    t.append();
    for (int i = 0; i < values.size(); ++i)
        t.field(i).setValue(values[i]);
    t.post();
}

// Every case starts from fresh program state and a scripted message service.
class ZqUtilTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Reset first, so settings an earlier test changed, such as TimeOutRound, do not carry
        // over.
        resetGlobalContext();
        // The program path points at the temporary folder, so look-ups built from it, such as
        // CodeBookLookup, read the tables made here.
        globalContext().programpath = m_folder.path() + QLatin1Char('/');
    }
    void TearDown() override { resetGlobalContext(); }

    QString makeTable(const db::TableDef &def, const QList<QVariantList> &rows = {})
    {
        const QString path = m_folder.file(def.fileName);
        // Creates the file from the definition; when rows are given, a second cursor appends them
        // and closes again.
        db::Table::createTable(path, def);
        if (!rows.isEmpty()) {
            db::Table t;
            t.setDatabaseName(m_folder.path());
            t.setTableName(def.fileName);
            t.open();
            t.lockTable(); // one commit for all the rows
            for (const QVariantList &row : rows)
                addRow(t, row);
            t.unlockTable();
            t.close();
        }
        return path;
    }

    void point(db::Table &t, const QString &fileName)
    {
        t.setDatabaseName(m_folder.path());
        t.setTableName(fileName);
    }

    TempFolder m_folder;
    // Live for the whole test, so any box or beep from the code under test is recorded instead of
    // shown.
    ScriptedMessageScope m_script;
};

// --- Safe open and repair --------------------------------------------------------------

// Spoils the table's description of itself (its format mark), so the file no longer
// reads as a table of ours (the damaged-table class) while its rows are still there.
void spoilHeader(const QString &path)
{
    // Writes through a raw SQLite connection, so the table code sees the change only when it next
    // opens the file.
    sqlite3 *c = db::sql::openConnection(path, SQLITE_OPEN_READWRITE);
    db::sql::execute(c, QStringLiteral("UPDATE _meta SET value = 99 WHERE key = 'format'"));
    db::sql::close(c);
}

class SafeOpen : public ZqUtilTest {
protected:
    void SetUp() override
    {
        ZqUtilTest::SetUp();
        // The registry holds the table's definition, which the repair can rebuild from; the
        // unrepairable case clears it again.
        db::SchemaRegistry::clear();
        db::SchemaRegistry::add(simpleDef(QStringLiteral("Dmg.DB")));
        // Two rows, so the rebuild can be checked to keep them.
        m_path = makeTable(simpleDef(QStringLiteral("Dmg.DB")), {{1, "one"}, {2, "two"}});
        point(m_table, QStringLiteral("Dmg.DB"));
    }
    void TearDown() override
    {
        m_table.close();
        db::SchemaRegistry::clear();
        ZqUtilTest::TearDown();
    }
    QString m_path;
    db::Table m_table;
};

TEST_F(SafeOpen, HealthyTableOpensWithoutAWord)
{
    // OpenTableSafe returns a reference to the table it was given.
    EXPECT_EQ(&ZqUtil::OpenTableSafe(m_table), &m_table);
    EXPECT_TRUE(m_table.isOpen());
    // A healthy table raises no box, beep or wait window.
    EXPECT_TRUE(m_script.events().empty());
}

TEST_F(SafeOpen, DamagedTableAnsweredNoStaysClosedAndRaisesNothing)
{
    spoilHeader(m_path);
    // The file's bytes are taken before the call, so the test can prove the file was not written
    // after No.
    const QByteArray before = [&] {
        QFile f(m_path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    m_script.queueAnswer(Answer::No);
    // No leaves the table closed and nothing is thrown.
    EXPECT_NO_THROW(ZqUtil::OpenTableSafe(m_table));
    EXPECT_FALSE(m_table.isOpen());
    ASSERT_EQ(m_script.shown().size(), 1u);
    const ShownMessage asked = m_script.shown()[0];
    EXPECT_EQ(asked.kind, MessageKind::Error);
    EXPECT_EQ(asked.buttons, Buttons::YesNo);
    // RepairQuestion with false gives the damaged-data question; the damaged-index cases below use
    // true.
    EXPECT_EQ(asked.text, ZqUtil::RepairQuestion(QStringLiteral("Dmg.DB"), false));
    EXPECT_TRUE(asked.text.startsWith(QStringLiteral("Dmg.DB ไฟล์ข้อมูลมีปัญหา")));
    EXPECT_TRUE(m_script.beeps().empty()) << "no beep before the repair question";
    QFile f(m_path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before) << "nothing is touched after No";
}

TEST_F(SafeOpen, DamagedTableAnsweredYesIsRebuiltAndOpened)
{
    spoilHeader(m_path);
    m_script.queueAnswer(Answer::Yes);
    // Yes is answered, a wait window stays up for the rebuild, and both rows are back afterwards.
    ZqUtil::OpenTableSafe(m_table);
    ASSERT_TRUE(m_table.isOpen());
    EXPECT_EQ(m_table.recordCount(), 2);

    using T = ScriptedMessages::Event::Type;
    const auto &e = m_script.events();
    // Exactly three events: the question, the wait window opening and its closing, with no beep
    // among them.
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].type, T::Message);
    EXPECT_EQ(e[1].type, T::WaitShown);
    EXPECT_EQ(e[1].message.caption, QStringLiteral("กรุณารอสักครู่..."));
    EXPECT_EQ(e[1].message.text, QStringLiteral("Dmg.DB มีปัญหาครับกำลังตรวจแก้ไขอยู่..."));
    EXPECT_EQ(e[2].type, T::WaitClosed);
}

TEST_F(SafeOpen, RepairThatCannotHelpLetsTheReopeningErrorThrough)
{
    db::SchemaRegistry::clear(); // no other description of the table to rebuild from
    QFile f(m_path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // 4096 bytes of filler leave nothing readable as a database, so rebuilding cannot help and
    // reopening throws.
    f.write(QByteArray(4096, 'x'));
    f.close();
    m_script.queueAnswer(Answer::Yes);
    // The DbError from reopening reaches the caller, unlike the busy and missing-file cases.
    EXPECT_THROW(ZqUtil::OpenTableSafe(m_table), db::DbError);
    EXPECT_FALSE(m_table.isOpen());
    EXPECT_EQ(m_script.events().back().type, ScriptedMessages::Event::Type::WaitClosed)
        << "the wait box is closed also when the error passes";
}

TEST_F(SafeOpen, BusyTableIsExplainedAndLeftClosed)
{
    db::Table holder;
    point(holder, QStringLiteral("Dmg.DB"));
    // An exclusive open by a second cursor makes the table busy for m_table.
    holder.setExclusive(true);
    holder.open();
    EXPECT_NO_THROW(ZqUtil::OpenTableSafe(m_table));
    EXPECT_FALSE(m_table.isOpen());
    ASSERT_EQ(m_script.shown().size(), 1u);
    EXPECT_EQ(m_script.shown()[0].kind, MessageKind::Error);
    EXPECT_TRUE(
        m_script.shown()[0].text.startsWith(QStringLiteral("ไฟล์หรือไดเรคทอรี่ไม่ว่างเปิดไฟล์ข้อมูลไม่ได้")));
    // A busy table gets a warning beep, whereas the repair question comes without one.
    EXPECT_EQ(m_script.beeps(), std::vector<Beep>{Beep::Warning});
}

TEST_F(SafeOpen, OtherEngineErrorsAreSilentAndLeaveTheTableClosed)
{
    db::Table missing;
    point(missing, QStringLiteral("Nowhere.DB"));
    // A missing file counts among the other errors: no box, no throw, table closed.
    EXPECT_NO_THROW(ZqUtil::OpenTableSafe(missing));
    EXPECT_FALSE(missing.isOpen());
    EXPECT_TRUE(m_script.events().empty());
}

// Index leaf pages of a table file, read from the file itself.
QSet<int> indexLeafPages(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    // The page size is the big-endian 16-bit value at offset 16 of the SQLite file header, where 1
    // stands for 65536.
    int pageSize = (quint8(bytes[16]) << 8) | quint8(bytes[17]);
    if (pageSize == 1)
        pageSize = 65536;
    QSet<int> pages;
    // Page 1 begins with the 100-byte file header, so its type byte is not at the page start. The
    // scan starts at page 2, where the first byte is the page type and 0x0A marks an index leaf.
    for (qsizetype page = 2; page * pageSize <= bytes.size(); ++page)
        if (quint8(bytes[(page - 1) * pageSize]) == 0x0A)
            pages.insert(int(page));
    return pages;
}

// Fills an index page with garbage that still claims to be an index leaf, so the damage
// shows only when the index is read.
void spoilPage(const QString &path, int page)
{
    QFile file(path);
    // An ASSERT in a void helper returns from the helper only; the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray header = file.read(18);
    const int pageSize = (quint8(header[16]) << 8) | quint8(header[17]);
    QByteArray garbage(pageSize, '\x5A');
    // Keeps the index-leaf type byte, so the page still passes as a leaf until its cells are read.
    garbage[0] = 0x0A;
    garbage[3] = 0x7F; // an impossible cell count
    // Pages count from 1, so page n starts at (n - 1) times the page size.
    file.seek(qint64(page - 1) * pageSize);
    file.write(garbage);
}

class DamagedIndex : public SafeOpen {
protected:
    void SetUp() override
    {
        SafeOpen::SetUp();
        // The table first without its name index; the pages that adding it brings are
        // that index's own.
        // Enough rows for the index to span several pages, so the damage lies in one leaf
        // of it and not in the table.
        db::TableDef bare = simpleDef(QStringLiteral("Idx.DB"));
        bare.indexes.clear();
        QList<QVariantList> rows;
        // Zero-padded names n0001 to n0600, so names sort in the same order as ids.
        for (int i = 1; i <= 600; ++i)
            rows.append({i, QStringLiteral("n%1").arg(i, 4, 10, QLatin1Char('0'))});
        // Row 601 repeats n0001, so the master's row later matches two detail rows.
        rows.append({601, QStringLiteral("n0001")});
        m_indexPath = makeTable(bare, rows);
        // The index leaves already present before the name index exists.
        const QSet<int> before = indexLeafPages(m_indexPath);
        {
            db::Table t;
            point(t, QStringLiteral("Idx.DB"));
            t.open();
            // Adding the index writes its leaves into the file, so the set difference below holds
            // only that index's leaves.
            t.addIndex(simpleDef(QStringLiteral("Idx.DB")).indexes.first());
        }
        const QSet<int> added = indexLeafPages(m_indexPath) - before;
        // At least two leaves are needed, so spoiling one still leaves the table's own pages
        // whole.
        ASSERT_GT(added.size(), 1);
        // The first leaf holds the lowest names: the opening reads it at once.
        spoilPage(m_indexPath, *std::min_element(added.begin(), added.end()));

        // The master has one row named n0001; linking on Name through ByName makes the detail's
        // opening read the spoiled index.
        makeTable(simpleDef(QStringLiteral("Mst.DB")), {{1, "n0001"}});
        point(m_master, QStringLiteral("Mst.DB"));
        m_master.open();
        // A detail cursor on the damaged index, linked to the master by name.
        point(m_detail, QStringLiteral("Idx.DB"));
        m_detail.setIndexName(QStringLiteral("ByName"));
        m_detail.setMasterSource(&m_master);
        m_detail.setMasterFields(QStringLiteral("Name"));
    }
    void TearDown() override
    {
        m_detail.close();
        m_master.close();
        SafeOpen::TearDown();
    }
    QString m_indexPath;
    db::Table m_master;
    db::Table m_detail;
};

TEST_F(DamagedIndex, AnsweredYesRebuildsAndRestoresTheCursorSettings)
{
    m_script.queueAnswer(Answer::Yes);
    // The opening reads the spoiled leaf, the question names the index, and the queued Yes
    // rebuilds it.
    ZqUtil::OpenTableSafe(m_detail);
    ASSERT_EQ(m_script.shown().size(), 1u);
    EXPECT_EQ(m_script.shown()[0].text, ZqUtil::RepairQuestion(QStringLiteral("Idx.DB"), true));
    EXPECT_TRUE(m_script.shown()[0].text.startsWith(QStringLiteral("Idx.DB ไฟล์ดัชนีมีปัญหา")));

    ASSERT_TRUE(m_detail.isOpen());
    // After the rebuild the cursor is shared again, and its index, master source and master fields
    // are as set before the call.
    EXPECT_FALSE(m_detail.exclusive());
    EXPECT_EQ(m_detail.indexName(), QStringLiteral("ByName"));
    EXPECT_EQ(m_detail.masterSource(), &m_master);
    EXPECT_EQ(m_detail.masterFields(), QStringLiteral("Name"));
    EXPECT_EQ(m_detail.recordCount(), 2) << "the two rows named like the master's row";
    m_detail.first();
    EXPECT_EQ(m_detail.fieldByName(QStringLiteral("Id")).asInteger(), 1);

    // Left open for others too, and every row is still there.
    db::Table other;
    point(other, QStringLiteral("Idx.DB"));
    ASSERT_NO_THROW(other.open());
    // A separate cursor counts all 601 rows, so the rebuild lost none.
    EXPECT_EQ(other.recordCount(), 601);
}

TEST_F(DamagedIndex, AnsweredNoStaysClosed)
{
    m_script.queueAnswer(Answer::No);
    // No leaves the detail closed without a throw, and the question is the only text shown.
    EXPECT_NO_THROW(ZqUtil::OpenTableSafe(m_detail));
    EXPECT_FALSE(m_detail.isOpen());
    EXPECT_EQ(m_script.shownTexts(),
              QStringList{ZqUtil::RepairQuestion(QStringLiteral("Idx.DB"), true)});
}

TEST(FileMessages, BeepAndShowTheirErrorBoxes)
{
    // Each helper takes no arguments and must show one error box starting with its text.
    const std::pair<void (*)(), const char *> cases[] = {
        {&ZqUtil::ShowBusyFileMessage, "ไฟล์หรือไดเรคทอรี่ไม่ว่างเปิดไฟล์ข้อมูลไม่ได้ สาเหตุ"},
        {&ZqUtil::ShowLockedFileMessage, "ไฟล์ข้อมูลถูกล๊อค อาจเกิดจากท่านพยายาม"}};
    for (const auto &[show, start] : cases) {
        ScriptedMessageScope script;
        show();
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.shown()[0].kind, MessageKind::Error);
        EXPECT_TRUE(script.shown()[0].text.startsWith(QString::fromUtf8(start)));
        // Each helper raises one warning beep with its box.
        EXPECT_EQ(script.beeps(), std::vector<Beep>{Beep::Warning});
    }
}

// --- Table write lock with retry --------------------------------------------------------

// Another workstation: holds the table write lock until the parent says so.
TELLORN_CHILD(holdTableLock)
{
    db::Table t;
    // The args carry the folder and the table name the parent passes.
    t.setDatabaseName(args.value(0));
    t.setTableName(args.value(1));
    t.open();
    t.lockTable();
    // The parent blocks on this line, so it tries the lock only once the lock is held here.
    testsupport::tellParent(QStringLiteral("locked"));
    // Waits for any line from the parent before letting go, so the parent decides how long the
    // table stays locked.
    testsupport::readFromParent();
    t.unlockTable();
    t.close();
    return 0;
}

// The failure box text is this head, then the reported message, then the tail.
const QString kLockFailHead = QStringLiteral("ไม่สามารถล๊อกข้อมูลได้ ระบบแจ้งข้อความดังนี้ ");
const QString kLockFailTail = QStringLiteral(" พยายามใหม่อีกครั้งครับ");
const QString kNotBrowse = QStringLiteral("ไฟล์ข้อมูลไม่อยู่ใน Browse Mode ครับ !");

TEST_F(ZqUtilTest, LockTableForEditMakesExactlyTimeOutRoundAttemptsAgainstAnotherProcess)
{
    makeTable(simpleDef(QStringLiteral("Lock.DB")), {{1, "a"}});
    ChildProcess holder(QStringLiteral("holdTableLock"),
                        {m_folder.path(), QStringLiteral("Lock.DB")});
    ASSERT_EQ(holder.readLine(), QStringLiteral("locked"));

    // Three rounds mean three lock attempts, each with a very short wait so the test stays quick.
    globalContext().TimeOutRound = 3;
    globalContext().zqTimeOut = 1000000; // below a millisecond per wait
    db::Table t;
    point(t, QStringLiteral("Lock.DB"));
    t.open();
    QString message;
    int attempts = 0;
    // The optional counter reports how many attempts were made.
    EXPECT_FALSE(ZqUtil::LockTableForEdit(t, message, &attempts));
    EXPECT_EQ(attempts, 3);
    EXPECT_FALSE(message.isEmpty());
    EXPECT_NE(message, kNotBrowse) << "the engine's last message is reported";
    // A failed lock leaves the table unlocked.
    EXPECT_FALSE(t.tableLocked());

    ASSERT_EQ(m_script.shown().size(), 1u);
    EXPECT_EQ(m_script.shown()[0].kind, MessageKind::Plain);
    EXPECT_EQ(m_script.shown()[0].text, kLockFailHead + message + kLockFailTail);
    EXPECT_EQ(m_script.beeps(), std::vector<Beep>{Beep::Error});
    // The error beep comes before the plain box.
    EXPECT_EQ(m_script.events().front().type, ScriptedMessages::Event::Type::Beep);

    // Once the other workstation lets go, the first attempt succeeds.
    holder.writeLine(QStringLiteral("release"));
    // The child exits with 0 only after unlocking and closing.
    ASSERT_EQ(holder.waitForExit(), 0);
    // Cleared so the silence of the second call can be checked.
    m_script.clear();
    EXPECT_TRUE(ZqUtil::LockTableForEdit(t, message, &attempts));
    // A free table is locked on the first attempt, with no box and an emptied message.
    EXPECT_EQ(attempts, 1);
    EXPECT_TRUE(message.isEmpty());
    EXPECT_TRUE(t.tableLocked());
    EXPECT_TRUE(m_script.events().empty());
    t.unlockTable();
}

struct NoLockCase {
    const char *name;
    int rounds;
    bool inserting; // the table is in insert state
    // Expected number of lock attempts.
    int attempts;
};

class LockWithoutBrowse : public ZqUtilTest, public ::testing::WithParamInterface<NoLockCase> {};

TEST_P(LockWithoutBrowse, NeverLocksAndReportsTheBrowseModeText)
{
    makeTable(simpleDef(QStringLiteral("Lock.DB")));
    // The rounds come from the global context, as in the test above.
    globalContext().TimeOutRound = GetParam().rounds;
    globalContext().zqTimeOut = 1000000;
    db::Table t;
    point(t, QStringLiteral("Lock.DB"));
    t.open();
    // An open insert keeps the table out of browse state, so every attempt fails with the
    // browse-mode text.
    if (GetParam().inserting)
        t.insert();
    QString message;
    // Seeded with -1, so a call that never writes the count fails the check.
    int attempts = -1;
    EXPECT_FALSE(ZqUtil::LockTableForEdit(t, message, &attempts));
    // With 0 or negative rounds no attempt is made, yet the browse-mode text is still reported and
    // shown.
    EXPECT_EQ(attempts, GetParam().attempts);
    EXPECT_EQ(message, kNotBrowse);
    EXPECT_FALSE(t.tableLocked());
    EXPECT_EQ(m_script.shownTexts(), QStringList{kLockFailHead + kNotBrowse + kLockFailTail});
    if (GetParam().inserting)
        t.cancel();
}

INSTANTIATE_TEST_SUITE_P(ZqUtil, LockWithoutBrowse,
                         ::testing::Values(NoLockCase{"Inserting", 4, true, 4},
                                           NoLockCase{"NoRounds", 0, false, 0},
                                           NoLockCase{"NegativeRounds", -2, false, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(RetryWithSettings, TableLocksMakeTimeOutRoundAttemptsAndFilesOneMore)
{
    struct Case {
        RetryKind kind;
        int rounds;
        int succeedAt; // 0: never
        int made;
        bool result;
    };
    // Table locks make max(rounds, 0) attempts, while file opens make rounds + 1 but at least one:
    // 3 gives 4, and 0 and -1 give 1. A success ends the loop, so 5 rounds succeeding at 2 make 2
    // attempts.
    const Case cases[] = {
        {RetryKind::TableLock, 3, 0, 3, false},  {RetryKind::TableLock, 0, 0, 0, false},
        {RetryKind::TableLock, -2, 0, 0, false}, {RetryKind::TableLock, 5, 2, 2, true},
        {RetryKind::FileOpen, 3, 0, 4, false},   {RetryKind::FileOpen, 0, 0, 1, false},
        {RetryKind::FileOpen, -1, 1, 1, true},
    };
    for (const Case &c : cases) {
        int made = 0;
        // Attempts are numbered from 1, and the lambda keeps the last number it saw.
        const bool result = retryWithSettings(c.rounds, 1'000'000, c.kind, [&](int attempt) {
            made = attempt;
            return attempt == c.succeedAt;
        });
        EXPECT_EQ(made, c.made) << int(c.kind) << " " << c.rounds;
        EXPECT_EQ(result, c.result) << int(c.kind) << " " << c.rounds;
    }
}

// --- One change under the table-lock guard ------------------------------------------------

class TableWriteLockTest : public ZqUtilTest {
protected:
    void SetUp() override
    {
        ZqUtilTest::SetUp();
        // Three rounds with a very short wait keep the refused-lock case quick.
        globalContext().TimeOutRound = 3;
        globalContext().zqTimeOut = 1'000'000;
        makeTable(simpleDef(QStringLiteral("A.DB")), {{1, "a"}});
        makeTable(simpleDef(QStringLiteral("B.DB")), {{1, "b"}});
        point(m_a, QStringLiteral("A.DB"));
        point(m_b, QStringLiteral("B.DB"));
        m_a.open();
        m_b.open();
    }
    // The rows of a table as another cursor reads them from the file.
    QVariantList ids(const QString &fileName)
    {
        // A separate cursor reads the file, so only rows that reached it are listed.
        db::Table t;
        point(t, fileName);
        t.open();
        QVariantList values;
        for (t.first(); !t.eof(); t.next())
            values << t.field(0).value();
        return values;
    }

    db::Table m_a;
    db::Table m_b;
};

TEST_F(TableWriteLockTest, AChangeThatFailsAfterItsSecondRowLeavesNoRowWritten)
{
    int posts = 0;
    // The third post throws: ids 2 and 3 are posted and id 4 is refused.
    m_a.setBeforePost([&posts](db::Table &) {
        if (++posts == 3)
            throw db::DbError(db::ErrorCode::General, QStringLiteral("third row refused"));
    });
    // The exception leaves the block before commit, so the guard ends without one.
    EXPECT_THROW(
        {
            ZqUtil::TableWriteLock lock(m_a);
            ASSERT_TRUE(lock.locked());
            for (int id = 2; id <= 4; ++id)
                addRow(m_a, {id, QStringLiteral("row")});
            lock.commit();
        },
        db::DbError);
    // Rows 2 and 3 were posted, yet neither reached the file, so the guard holds back all posts
    // until commit.
    EXPECT_EQ(ids(QStringLiteral("A.DB")), QVariantList{1});
    // The guard let go of the lock, cancelled the edit and read the table again.
    EXPECT_FALSE(m_a.tableLocked());
    EXPECT_EQ(m_a.state(), db::TableState::Browse);
    // The cursor has read the table again, so the rows posted before the failure no longer count.
    EXPECT_EQ(m_a.recordCount(), 1);

    // Without the hook, the same change commits all three rows.
    m_a.setBeforePost(nullptr);
    {
        ZqUtil::TableWriteLock lock(m_a);
        for (int id = 2; id <= 4; ++id)
            addRow(m_a, {id, QStringLiteral("row")});
        lock.commit();
    }
    EXPECT_EQ(ids(QStringLiteral("A.DB")), (QVariantList{1, 2, 3, 4}));
}

TEST_F(TableWriteLockTest, AnInnerGuardsChangeAndLocksBelongToTheOuterOne)
{
    // In the first round the outer guard ends without commit, so both rows 20 are dropped. In the
    // second round both rows 10 are written.
    for (bool outerCommits : {false, true}) {
        SCOPED_TRACE(outerCommits);
        {
            ZqUtil::TableWriteLock outer(m_a);
            addRow(m_a, {outerCommits ? 10 : 20, QStringLiteral("outer")});
            {
                // The inner guard covers A, already held by the outer guard, and B.
                ZqUtil::TableWriteLock inner({&m_a, &m_b});
                addRow(m_b, {outerCommits ? 10 : 20, QStringLiteral("inner")});
                // The inner commit does not write yet; it hands the change to the outer guard.
                inner.commit();
            }
            // The inner change waits for the outer one, under the inner guard's lock.
            EXPECT_TRUE(m_b.tableLocked());
            EXPECT_TRUE(m_a.tableLocked());
            if (outerCommits)
                outer.commit();
        }
        EXPECT_FALSE(m_a.tableLocked());
        EXPECT_FALSE(m_b.tableLocked());
    }
    // Only the committed round's rows reached either file.
    EXPECT_EQ(ids(QStringLiteral("A.DB")), (QVariantList{1, 10}));
    EXPECT_EQ(ids(QStringLiteral("B.DB")), (QVariantList{1, 10}));
}

TEST_F(TableWriteLockTest, ARefusedLockWritesNothingAndTellsTheUserOnce)
{
    // The child holds B's lock, so a guard over A and B cannot take both.
    ChildProcess holder(QStringLiteral("holdTableLock"), {m_folder.path(), QStringLiteral("B.DB")});
    ASSERT_EQ(holder.readLine(), QStringLiteral("locked"));
    {
        ZqUtil::TableWriteLock lock({&m_a, &m_b});
        // locked() is false, so nothing under this guard can be written.
        EXPECT_FALSE(lock.locked());
        EXPECT_FALSE(m_b.tableLocked());
    }
    // Once the guard ends, A is unlocked as well.
    EXPECT_FALSE(m_a.tableLocked());
    // One box for the whole refusal, not one per table or per attempt.
    EXPECT_EQ(m_script.shown().size(), 1u);
    holder.writeLine(QStringLiteral("release"));
    EXPECT_EQ(holder.waitForExit(), 0);
}

// --- Record locks --------------------------------------------------------------------

const QString kCrack = QStringLiteral("ไม่มีระเบียนให้ล๊อคได้ครับ (Cursor on crack) !");
// The three refusal texts, matched whole; none of them comes with a box.
const QString kCannotLock = QStringLiteral("ไม่สามารถล๊อคระเบียนได้ครับ !");
const QString kHeadOrTail = QStringLiteral("Cursor อยู่ที่หัวหรือหางไฟล์ครับ !");

TEST_F(ZqUtilTest, RecordLockGivesItsThreeReasons)
{
    makeTable(simpleDef(QStringLiteral("Rec.DB")), {{1, "a"}, {2, "b"}});
    db::Table mine;
    db::Table other;
    point(mine, QStringLiteral("Rec.DB"));
    point(other, QStringLiteral("Rec.DB"));
    mine.open();
    other.open();

    QString message;
    // The first lock through mine succeeds with an empty message.
    EXPECT_TRUE(ZqUtil::LockCurrentRecord(mine, message));
    EXPECT_TRUE(message.isEmpty());
    EXPECT_TRUE(ZqUtil::IsRecordLocked(mine));
    // Twice through the same cursor: already locked here.
    EXPECT_FALSE(ZqUtil::LockCurrentRecord(mine, message));
    EXPECT_EQ(message, kHeadOrTail);
    // Another cursor cannot take it.
    EXPECT_FALSE(ZqUtil::LockCurrentRecord(other, message));
    EXPECT_EQ(message, kCannotLock);

    ZqUtil::UnlockCurrentRecord(mine);
    EXPECT_FALSE(ZqUtil::IsRecordLocked(mine));
    EXPECT_NO_THROW(ZqUtil::UnlockCurrentRecord(mine)) << "releasing an unlocked record is a no-op";

    // The row vanishes under the other cursor.
    mine.first();
    other.first();
    mine.deleteRecord();
    EXPECT_FALSE(ZqUtil::LockCurrentRecord(other, message));
    EXPECT_EQ(message, kCrack);
    EXPECT_TRUE(m_script.events().empty()) << "record locks show no box";
}

TEST_F(ZqUtilTest, RecordLockOnEmptyTableIsACrack)
{
    makeTable(simpleDef(QStringLiteral("Rec.DB")));
    db::Table t;
    point(t, QStringLiteral("Rec.DB"));
    t.open();
    QString message;
    // An empty table has no current record, which gives the same crack text as a deleted row.
    EXPECT_FALSE(ZqUtil::LockCurrentRecord(t, message));
    EXPECT_EQ(message, kCrack);
}

// --- Template copies -----------------------------------------------------------------

class TemplateCopy : public ZqUtilTest {
protected:
    void SetUp() override
    {
        ZqUtilTest::SetUp();
        // Templates and target are separate subfolders of the temporary folder.
        m_templates = m_folder.subfolder(QStringLiteral("templates"));
        m_target = m_folder.subfolder(QStringLiteral("farm"));
        // Nine template tables, all of the simple definition; each set below copies some of them.
        for (const char *name : {"LH.DB", "LE.DB", "SH.DB", "SE.DB", "RepHead.DB", "RepParam.DB",
                                 "RepName.DB", "WatchHead.DB", "WatchBody.DB"})
            db::Table::createTable(QDir(m_templates).filePath(QString::fromLatin1(name)),
                                   simpleDef(QString::fromLatin1(name)));
    }

    QStringList targetFiles() const
    {
        // Names are sorted, so the check does not depend on copy order.
        return QDir(m_target).entryList({QStringLiteral("*.DB")}, QDir::Files, QDir::Name);
    }

    QString m_templates;
    QString m_target;
};

struct TemplateSet {
    const char *name;
    bool (*copy)(const QString &, const QString &);
    QStringList files;
};

class TemplateSets : public TemplateCopy, public ::testing::WithParamInterface<TemplateSet> {};

TEST_P(TemplateSets, CopiesTheTableFilesOfTheSet)
{
    // Both folders are passed with a trailing slash.
    EXPECT_TRUE(GetParam().copy(m_templates + QLatin1Char('/'), m_target + QLatin1Char('/')));
    // Sorted, because a set lists its files unsorted.
    QStringList expected = GetParam().files;
    expected.sort();
    EXPECT_EQ(targetFiles(), expected);
    // A full set is copied without any box.
    EXPECT_TRUE(m_script.events().empty());
}

INSTANTIATE_TEST_SUITE_P(
    ZqUtil, TemplateSets,
    ::testing::Values(
        TemplateSet{"Group", &ZqUtil::CopyGroupTemplates, {"LH.DB", "LE.DB"}},
        TemplateSet{"Sow", &ZqUtil::CopySowTemplates, {"SE.DB", "SH.DB"}},
        TemplateSet{
            "Report", &ZqUtil::CopyReportTemplates, {"RepHead.DB", "RepParam.DB", "RepName.DB"}},
        TemplateSet{"Watch", &ZqUtil::CopyWatchTemplates, {"WatchHead.DB", "WatchBody.DB"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(TemplateCopy, TemplateListsKeepTheirLengthsAndOrder)
{
    // The lists also name files that are never made in the templates folder, such as SH.XG0; only
    // the .DB files are checked in the target.
    EXPECT_EQ(ZqUtil::GroupTemplateFiles().size(), 12);
    EXPECT_EQ(ZqUtil::SowTemplateFiles().size(), 24);
    EXPECT_EQ(ZqUtil::ReportTemplateFiles().size(), 12);
    EXPECT_EQ(ZqUtil::WatchTemplateFiles().size(), 8);
    // Positions 10 to 13 and the last entry of the sow list pin its order, not only its length.
    EXPECT_EQ(ZqUtil::SowTemplateFiles().mid(10, 4),
              (QStringList{"SH.XG0", "SH.YG0", "SH.XG1", "SH.YG1"}));
    EXPECT_EQ(ZqUtil::SowTemplateFiles().last(), QStringLiteral("SH.YG6"));
}

TEST_F(TemplateCopy, ExistingFilesAreKeptAndOnlyMissingOnesCopied)
{
    // A partly present set: LE.DB already holds a row that must survive.
    const QString le = QDir(m_target).filePath(QStringLiteral("LE.DB"));
    // LE.DB is made directly in the target and given one row before the copy.
    db::Table::createTable(le, simpleDef(QStringLiteral("LE.DB")));
    {
        db::Table t;
        t.setDatabaseName(m_target);
        t.setTableName(QStringLiteral("LE.DB"));
        t.open();
        addRow(t, {7, "kept"});
    }
    EXPECT_TRUE(
        ZqUtil::CopyGroupTemplates(m_templates + QLatin1Char('/'), m_target + QLatin1Char('/')));
    // Only LH.DB is added; the existing LE.DB is not overwritten, so its row survives.
    EXPECT_EQ(targetFiles(), (QStringList{"LE.DB", "LH.DB"}));
    db::Table t;
    t.setDatabaseName(m_target);
    t.setTableName(QStringLiteral("LE.DB"));
    t.open();
    EXPECT_EQ(t.recordCount(), 1);
}

TEST_F(TemplateCopy, AFileThatCannotBeCopiedIsReported)
{
    // Removing one template makes that file fail to copy.
    QFile::remove(QDir(m_templates).filePath(QStringLiteral("LH.DB")));
    EXPECT_FALSE(
        ZqUtil::CopyGroupTemplates(m_templates + QLatin1Char('/'), m_target + QLatin1Char('/')));
    EXPECT_EQ(targetFiles(), QStringList{QStringLiteral("LE.DB")}) << "the rest is still copied";
    ASSERT_EQ(m_script.shown().size(), 1u);
    EXPECT_EQ(m_script.shown()[0].kind, MessageKind::Error);
    // The error box names the file that failed.
    EXPECT_TRUE(m_script.shown()[0].text.contains(QStringLiteral("LH.DB")));
}

TEST_F(TemplateCopy, UnusableTargetFolderIsRefusedAndNothingIsWritten)
{
    // An empty path, a folder that does not exist, and a name with a line break.
    const QStringList targets{QString(),
                              m_folder.file(QStringLiteral("missing")) + QLatin1Char('/'),
                              m_target + QStringLiteral("/bad\nname/")};
    for (const QString &target : targets) {
        // Cleared each round, so each refusal is counted on its own.
        m_script.clear();
        EXPECT_FALSE(ZqUtil::CopySowTemplates(m_templates + QLatin1Char('/'), target))
            << target.toStdString();
        EXPECT_EQ(m_script.shown().size(), 1u) << target.toStdString();
    }
    EXPECT_TRUE(targetFiles().isEmpty());
    // The copy does not create the missing folder.
    EXPECT_FALSE(QFileInfo::exists(m_folder.file(QStringLiteral("missing"))));
}

// --- Code book and lookups -------------------------------------------------------------

class CodeBook : public ZqUtilTest {
protected:
    void SetUp() override
    {
        ZqUtilTest::SetUp();
        // The rows are group, code, name and status, and status 0 marks a code not in use. Boar
        // appears in both groups under different codes.
        makeTable(
            core::codeBookTableDef(),
            {{1, 10, "Boar", 1}, {1, 11, "Retired", 0}, {2, 10, "Feed", 1}, {2, 12, "Boar", 1}});
        point(m_book, QStringLiteral("CodeBook.DB"));
    }
    db::Table m_book;
};

struct CodeCase {
    qint16 group;
    int code;
    const char *name;
};

class CodeToNameCases : public CodeBook, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(CodeToNameCases, FindsOnlyCodesInUse)
{
    // Run once with the book closed and once open, to check that it is left as found.
    for (bool openBefore : {false, true}) {
        if (openBefore)
            m_book.open();
        // The stale text must be replaced, by an empty one when nothing is found.
        QString name = QStringLiteral("stale");
        ZqUtil::CodeToName(m_book, GetParam().group, GetParam().code, name);
        EXPECT_EQ(name, QString::fromUtf8(GetParam().name));
        EXPECT_EQ(m_book.isOpen(), openBefore) << "left as found";
        m_book.close();
    }
}

INSTANTIATE_TEST_SUITE_P(ZqUtil, CodeToNameCases,
                         ::testing::Values(CodeCase{1, 10, "Boar"}, CodeCase{2, 10, "Feed"},
                                           CodeCase{1, 11, ""}, // status 0 is not looked up
                                           CodeCase{3, 10, ""}));

class NameToCodeCases : public CodeBook, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(NameToCodeCases, FindsAnyStatusIgnoringCase)
{
    // NameToCode ignores case and status and returns -1 for no match, so a prefix like Boa does
    // not match. It leaves the unopened book closed.
    EXPECT_EQ(ZqUtil::NameToCode(m_book, GetParam().group, QString::fromUtf8(GetParam().name)),
              GetParam().code);
    EXPECT_FALSE(m_book.isOpen());
}

INSTANTIATE_TEST_SUITE_P(ZqUtil, NameToCodeCases,
                         ::testing::Values(CodeCase{1, 10, "Boar"}, CodeCase{2, 12, "boar"},
                                           CodeCase{1, 11, "RETIRED"}, CodeCase{2, -1, "Retired"},
                                           CodeCase{1, -1, "Boa"}));

// A run's look-up reads the book once as filtered: names whatever their status, codes by
// exact name, the in-use names of a group in order. Two live at once (as two runs would)
// answer each from its own rows.
TEST_F(CodeBook, LookupAnswersFromItsOwnRows)
{
    const QString program = globalContext().programpath;
    const core::CodeBookLookup all(program);
    // The second look-up is filtered to group 2, so rows outside it are absent from its answers.
    const core::CodeBookLookup second(program,
                                      core::CodeBookFields::GroupNumber + QStringLiteral(" = 2"));
    // Name finds codes of any status and returns the given default, or an empty text, when a code
    // is missing.
    EXPECT_EQ(all.Name(1, 11, QStringLiteral("none")), QStringLiteral("Retired"));
    EXPECT_EQ(all.Name(3, 10, QStringLiteral("none")), QStringLiteral("none"));
    EXPECT_EQ(all.Name(1, 12), QString());
    EXPECT_EQ(all.Code(2, QStringLiteral("Boar")), 12);
    EXPECT_EQ(all.Code(1, QStringLiteral("Retired")), 11);
    EXPECT_EQ(all.Code(1, QStringLiteral("boar")), -1) << "exact name";
    EXPECT_EQ(all.NamesInUse(1), QStringList{QStringLiteral("Boar")});
    // NamesInUse skips status 0 and keeps row order, so Feed comes before Boar.
    EXPECT_EQ(all.NamesInUse(2), (QStringList{QStringLiteral("Feed"), QStringLiteral("Boar")}));

    EXPECT_EQ(second.Name(1, 10, QStringLiteral("none")), QStringLiteral("none"));
    EXPECT_EQ(second.Name(2, 10), QStringLiteral("Feed"));
    EXPECT_EQ(second.Code(1, QStringLiteral("Boar")), -1);
    EXPECT_TRUE(second.NamesInUse(1).isEmpty());
    EXPECT_EQ(all.Name(1, 10), QStringLiteral("Boar")) << "the other look-up is untouched";

    // No book: every look-up absent, nothing raised.
    const core::CodeBookLookup missing(m_folder.file(QStringLiteral("nowhere")));
    EXPECT_EQ(missing.Name(1, 10, QStringLiteral("none")), QStringLiteral("none"));
    EXPECT_EQ(missing.Code(1, QStringLiteral("Boar")), -1);
    EXPECT_TRUE(missing.NamesInUse(1).isEmpty());
}

struct LocateCase {
    const char *name;
    bool exactCase;
    const char *typed;
    const char *scriptedPick; // nullptr: no pick list expected
    const char *result;
};

class LocateOrPickCases : public CodeBook, public ::testing::WithParamInterface<LocateCase> {};

TEST_P(LocateOrPickCases, LocatesOrFallsBackToThePickList)
{
    const LocateCase &c = GetParam();
    // The book is opened first, and LocateOrPick moves it onto the found or picked row.
    m_book.open();
    if (c.scriptedPick)
        m_script.queuePick(QString::fromUtf8(c.scriptedPick));
    QString value = QString::fromUtf8(c.typed);
    // Here 5 and 6 are left and top, 200 the height and 150 the width, as the pick request check
    // below shows.
    ZqUtil::LocateOrPick(5, 6, 200, c.exactCase, true, value, core::CodeBookFields::Name, m_book,
                         150);
    EXPECT_EQ(value, QString::fromUtf8(c.result));
    // A pick list is shown only when the typed value is not located.
    const bool listed = !m_script.events().empty() &&
                        m_script.events().back().type == ScriptedMessages::Event::Type::PickList;
    EXPECT_EQ(listed, c.scriptedPick != nullptr);
    if (listed) {
        const PickRequest &r = m_script.events().back().pick;
        // The list opens with the text as typed.
        EXPECT_EQ(r.value, QString::fromUtf8(c.typed));
        EXPECT_EQ(r.fieldName, core::CodeBookFields::Name);
        EXPECT_EQ(QRect(r.left, r.top, r.width, r.height), QRect(5, 6, 150, 200));
        EXPECT_EQ(r.exactCase, c.exactCase);
    }
    // When a value comes back, the book stands on a row with that name, ignoring case.
    if (!value.isEmpty()) {
        EXPECT_EQ(m_book.fieldByName(core::CodeBookFields::Name)
                      .asString()
                      .compare(value, Qt::CaseInsensitive),
                  0)
            << "the table stands on the row";
    }
}

// A found value comes back as typed even when its case differs. An exact-case miss or a missing
// name opens the pick list, whose answer becomes the value, empty when cancelled.
INSTANTIATE_TEST_SUITE_P(
    ZqUtil, LocateOrPickCases,
    ::testing::Values(LocateCase{"ExactFound", true, "Feed", nullptr, "Feed"},
                      LocateCase{"OtherCaseFound", false, "feed", nullptr, "feed"},
                      LocateCase{"OtherCaseExactPicks", true, "feed", "Retired", "Retired"},
                      LocateCase{"MissingCancelled", false, "Sow", "", ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(GetNetUserName, NamesThisWorkstationInFifteenCharacters)
{
    // Seeded with a long text, so the call must replace it.
    QString name = QStringLiteral("previous value that is long");
    ZqUtil::GetNetUserName(name);
    EXPECT_FALSE(name.isEmpty());
    // At most 15 characters, however long the name it reads.
    EXPECT_LE(name.size(), 15);
}

} // namespace
