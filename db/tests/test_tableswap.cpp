// Replacing a set of tables by freshly built files: the bulk writer that builds them, the
// commit, and a kill at every point of a commit (a real child process killed there), after
// which the folder shows the whole old set or the whole new one.

#include "db/bulkwriter.h"
#include "db/errors.h"
#include "db/fileset.h"
#include "db/storage.h"
#include "db/table.h"
#include "db/tableswap.h"
#include "tablefixtures.h"
#include "testsupport/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using db::BulkTableWriter;
using db::Table;
using db::TableSetReplacement;
using tablefixtures::F;

namespace {

// Two tables that belong together, as a header and its events do.
db::TableDef headDef()
{
    return tablefixtures::makeDef(
        QStringLiteral("PairH.DB"),
        {{"Id", db::FieldType::Long}, {"Name", db::FieldType::Alpha, 6}}, 1,
        {tablefixtures::index(QStringLiteral("NameInd"), {QStringLiteral("Name")},
                              db::IndexOption::CaseInsensitive)});
}

db::TableDef lineDef()
{
    return tablefixtures::makeDef(
        QStringLiteral("PairL.DB"),
        {{"Ref", db::FieldType::Long},
         {"LineNo", db::FieldType::AutoInc},
         {"Day", db::FieldType::Date},
         {"Text", db::FieldType::Alpha, 12}},
        0,
        {tablefixtures::index(QStringLiteral("RefInd"),
                              {QStringLiteral("Ref"), QStringLiteral("LineNo")},
                              db::IndexOption::Covering)});
}

// Writes a pair whose every row carries `tag`, with `rows` headers.
void writePair(const QString &headPath, const QString &linePath, const QString &tag, int rows)
{
    // Both writers are finished only after every row is appended; the value passed to finish is
    // rows + 1, the number the next appended row receives, as the writer's own test shows with
    // four rows, finish(5) and a later append numbered 5.
    BulkTableWriter heads(headPath, headDef());
    BulkTableWriter lines(linePath, lineDef());
    for (int i = 1; i <= rows; ++i) {
        heads.setValue(0, i);
        // Names run "OLD1", "OLD2" and so on; at most six characters fit, and pairTag compares
        // only the first three.
        heads.setValue(1, tag + QString::number(i));
        heads.appendRow();
        lines.setValue(0, i);
        lines.setValue(1, i);
        lines.setValue(2, 45000.0 + i);
        // Text holds the bare tag, so it equals the first three characters of the matching
        // header's Name.
        lines.setValue(3, tag);
        lines.appendRow();
    }
    heads.finish(rows + 1);
    lines.finish(rows + 1);
}

// The tag every row of the pair in `folder` carries, looked up as any reader would;
// "mixed" when the two tables disagree.
QString pairTag(const QString &folder)
{
    // Both tables are opened read-only and read at the row each cursor stands on after open. With
    // "OLD1" in Name and "OLD" in Text the result is "OLD"; a new header beside an old line gives
    // "mixed".
    Table heads;
    heads.setDatabaseName(folder);
    heads.setTableName(QStringLiteral("PairH.DB"));
    heads.setReadOnly(true);
    Table lines;
    lines.setDatabaseName(folder);
    lines.setTableName(QStringLiteral("PairL.DB"));
    lines.setReadOnly(true);
    heads.open();
    lines.open();
    const QString head = heads.fieldByName(QStringLiteral("Name")).asString().left(3);
    const QString line = lines.fieldByName(QStringLiteral("Text")).asString();
    return head == line ? head : QStringLiteral("mixed");
}

// The members are initialised in declaration order, so dir exists before head and line take their
// paths from it; moving dir below them would break that.
struct Pair {
    testsupport::TempFolder dir;
    QString head = dir.file(QStringLiteral("PairH.DB"));
    QString line = dir.file(QStringLiteral("PairL.DB"));

    Pair() { writePair(head, line, QStringLiteral("OLD"), 3); }
    // Index 0 is the header file and index 1 the line file, matching stagedPath(0) and
    // stagedPath(1) in the tests.
    TableSetReplacement replacement() const { return TableSetReplacement({head, line}); }
};

// Rows go in with Ref 3, 1, 2, 1 and LineNo 1 to 4. Walked by RefInd (Ref, then LineNo) they read
// Ref 1/LineNo 2, Ref 1/LineNo 4, Ref 2/LineNo 3, Ref 3/LineNo 1, giving {2, 4, 3, 1}.
TEST(BulkTableWriter, BuildsATableThatCursorsReadAndIndex)
{
    testsupport::TempFolder dir;
    const QString path = dir.file(QStringLiteral("PairL.DB"));
    {
        BulkTableWriter writer(path, lineDef());
        for (int ref : {3, 1, 2, 1}) {
            writer.setValue(0, ref);
            // rowCount() is read before appendRow, so the four rows get LineNo 1, 2, 3 and 4.
            writer.setValue(1, int(writer.rowCount() + 1));
            // Only the row with Ref 2 gets a null Day, which the check after findKey({2}) relies
            // on.
            writer.setValue(2, ref == 2 ? QVariant() : QVariant(45000.0 + ref));
            // The value is longer than the field's twelve characters; the later check expects its
            // first twelve.
            writer.setValue(3, QStringLiteral("ข้อความที่ยาวเกินสิบสองตัว")); // cut to 12
            writer.appendRow();
        }
        writer.finish(5);
    }
    Table t;
    t.setDatabaseName(dir.path());
    t.setTableName(QStringLiteral("PairL.DB"));
    t.setIndexName(QStringLiteral("RefInd"));
    t.open();
    EXPECT_EQ(tablefixtures::walk(t, QStringLiteral("LineNo")), (QVariantList{2, 4, 3, 1}));
    // Only Ref is given, a leading part of the two-field RefInd key.
    ASSERT_TRUE(t.findKey({2}));
    EXPECT_TRUE(t.fieldByName(QStringLiteral("Day")).isNull());
    EXPECT_EQ(t.fieldByName(QStringLiteral("Text")).asString(), QStringLiteral("ข้อความที่ยา"));
    // The numbering goes on after the rows written.
    t.append();
    t.fieldByName(QStringLiteral("Ref")).setAsInteger(9);
    t.post();
    EXPECT_EQ(t.fieldByName(QStringLiteral("LineNo")).asInteger(), 5);
}

// The first writer goes out of scope without finish, and no file may appear. The second repeats
// key 7 in the header table, whose key is Id; the KeyViolation thrown inside the try must also
// leave no file.
TEST(BulkTableWriter, UnfinishedOrBrokenKeyLeavesNoFile)
{
    testsupport::TempFolder dir;
    const QString path = dir.file(QStringLiteral("PairH.DB"));
    {
        BulkTableWriter writer(path, headDef());
        writer.setValue(0, 1);
        writer.appendRow();
    }
    EXPECT_FALSE(QFileInfo::exists(path));
    try {
        BulkTableWriter writer(path, headDef());
        for (int i = 0; i < 2; ++i) {
            writer.setValue(0, 7);
            writer.appendRow();
        }
        writer.finish(8);
        FAIL() << "a duplicate key was accepted";
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.code(), db::ErrorCode::KeyViolation);
    }
    EXPECT_FALSE(QFileInfo::exists(path));
}

// The "-journal" file beside the line table stands in the folder before the commit, and it must be
// gone afterwards, together with every staged ".imp" file and the marker.
TEST(TableSetReplacement, CommitPutsTheWholeNewSetInPlace)
{
    Pair pair;
    // A hot journal of an old table must not be applied to its successor.
    testsupport::writeBytes(pair.line + QStringLiteral("-journal"), QByteArray(4096, 'x'));
    {
        TableSetReplacement replacement = pair.replacement();
        ASSERT_TRUE(replacement.hold());
        writePair(replacement.stagedPath(0), replacement.stagedPath(1), QStringLiteral("NEW"), 5);
        // commit runs inside the scope, so the replacement's destructor runs on a committed set
        // before the folder is read.
        replacement.commit();
        EXPECT_TRUE(replacement.committed());
    }
    EXPECT_EQ(pairTag(pair.dir.path()), QStringLiteral("NEW"));
    const QStringList left = QDir(pair.dir.path()).entryList(QDir::Files);
    EXPECT_EQ(left.filter(QStringLiteral(".imp")), QStringList());
    EXPECT_FALSE(left.contains(TableSetReplacement::markerName()));
    EXPECT_FALSE(left.contains(QStringLiteral("PairL.DB-journal")));
}

// The replacement is destroyed without commit; both files must match their earlier bytes exactly
// and no staged file may remain.
TEST(TableSetReplacement, WithoutCommitTheOldSetStaysByteForByte)
{
    Pair pair;
    const QByteArray head = testsupport::readBytes(pair.head);
    const QByteArray line = testsupport::readBytes(pair.line);
    {
        TableSetReplacement replacement = pair.replacement();
        ASSERT_TRUE(replacement.hold());
        writePair(replacement.stagedPath(0), replacement.stagedPath(1), QStringLiteral("NEW"), 5);
    }
    EXPECT_EQ(testsupport::readBytes(pair.head), head);
    EXPECT_EQ(testsupport::readBytes(pair.line), line);
    EXPECT_EQ(QDir(pair.dir.path()).entryList(QDir::Files).filter(QStringLiteral(".imp")),
              QStringList());
}

// While a cursor has the line table open, hold fails and names that table, and commit without a
// successful hold throws.
TEST(TableSetReplacement, ATableInUseIsNeitherHeldNorReplaced)
{
    Pair pair;
    Table reader;
    reader.setDatabaseName(pair.dir.path());
    reader.setTableName(QStringLiteral("PairL.DB"));
    reader.open();
    TableSetReplacement replacement = pair.replacement();
    QString busy;
    EXPECT_FALSE(replacement.hold(&busy));
    EXPECT_EQ(busy, QStringLiteral("PairL.DB"));
    EXPECT_THROW(replacement.commit(), db::DbError);
    reader.close();

    // Held, nobody else can open the tables until the replacement ends.
    ASSERT_TRUE(replacement.hold());
    int code = 0;
    EXPECT_FALSE(reader.tryOpen(&code));
    EXPECT_EQ(code, db::ErrorCode::FileBusy);
}

// args: folder, the step to stop at, its index. Builds a new pair, commits it and stops at
// that point to be killed.
TELLORN_CHILD(commitUntil)
{
    const QString folder = args.value(0);
    // Step arrives as its integer value, the same form the parent builds with int(c.step).
    const auto stopAt = TableSetReplacement::Step(args.value(1).toInt());
    const int stopIndex = args.value(2).toInt();
    TableSetReplacement replacement({QDir(folder).filePath(QStringLiteral("PairH.DB")),
                                     QDir(folder).filePath(QStringLiteral("PairL.DB"))});
    if (!replacement.hold())
        return 1;
    writePair(replacement.stagedPath(0), replacement.stagedPath(1), QStringLiteral("NEW"), 5);
    // The hook runs at each step of commit with an index. At the requested one the child reports
    // and then blocks on input, so the parent kills it at exactly that point.
    TableSetReplacement::setStepHook([&](TableSetReplacement::Step step, int index) {
        if (step == stopAt && index == stopIndex) {
            testsupport::tellParent(QStringLiteral("stopped"));
            testsupport::readFromParent(); // killed here
        }
    });
    // If the requested step never comes, the child still reports "stopped" after the commit and
    // blocks, so the parent's readLine does not hang.
    replacement.commit();
    testsupport::tellParent(QStringLiteral("stopped"));
    testsupport::readFromParent();
    return 0;
}

TEST(TableSetReplacement, AKillAtAnyPointLeavesTheOldSetOrTheNewOne)
{
    using Step = TableSetReplacement::Step;
    // Killing the child at MarkerWritten must show the old pair. Killing it at Committed or any
    // later step must show the new pair, including after only one of the two tables was moved.
    const struct {
        Step step;
        int index;
        const char *expected;
    } cases[] = {
        {Step::MarkerWritten, 0, "OLD"}, // before the commit point
        {Step::Committed, 0, "NEW"},
        {Step::Moved, 0, "NEW"}, // one table moved, the other not yet
        {Step::Moved, 1, "NEW"},
        {Step::Finished, 0, "NEW"},
    };
    for (const auto &c : cases) {
        Pair pair;
        {
            // The child is killed and its object destroyed at the end of this block, before
            // pairTag reads the folder.
            testsupport::ChildProcess child(
                QStringLiteral("commitUntil"),
                {pair.dir.path(), QString::number(int(c.step)), QString::number(c.index)});
            ASSERT_EQ(child.readLine(), QStringLiteral("stopped"));
            child.kill();
        }
        EXPECT_EQ(pairTag(pair.dir.path()), QString::fromLatin1(c.expected))
            << "killed at step " << int(c.step) << "/" << c.index;
        // No marker may remain after either outcome; this is checked once the tables have been
        // opened by pairTag.
        EXPECT_FALSE(QFileInfo::exists(pair.dir.file(TableSetReplacement::markerName())));
    }
}

// The child is killed with only the first table moved. Copying each table through copyTableFile
// must still give a backup in which both tables read as the new set.
TEST(TableSetReplacement, ACopyCompletesAPendingReplacementFirst)
{
    Pair pair;
    {
        testsupport::ChildProcess child(QStringLiteral("commitUntil"),
                                        {pair.dir.path(),
                                         QString::number(int(TableSetReplacement::Step::Moved)),
                                         QStringLiteral("0")});
        ASSERT_EQ(child.readLine(), QStringLiteral("stopped"));
        child.kill();
    }
    testsupport::TempFolder backup;
    ASSERT_TRUE(db::fileset::copyTableFile(pair.line, backup.file(QStringLiteral("PairL.DB"))));
    ASSERT_TRUE(db::fileset::copyTableFile(pair.head, backup.file(QStringLiteral("PairH.DB"))));
    EXPECT_EQ(pairTag(backup.path()), QStringLiteral("NEW"));
}

} // namespace
