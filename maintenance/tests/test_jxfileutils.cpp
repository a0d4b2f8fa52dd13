// Index definition records, "FarmData.def" and the index rebuild of a folder.
#include "fixture.h"

#include "core/scriptedmessages.h"
#include "db/restructure.h"
#include "db/table.h"
#include "maintenance/jxfileutils.h"
#include "testsupport/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace maintenance;
using maintenancetest::indexLines;
using maintenancetest::makeTable;
using maintenancetest::RecordingView;
using testsupport::ChildProcess;
using testsupport::TempFolder;

namespace {

// Primary plus unique, which the fixed-layout records store as options 3, as the tests below
// expect.
const db::IndexOptions Key = db::IndexOption::Primary | db::IndexOption::Unique;

// Product-like table: a key and one case-insensitive index.
void makeKeyed(const QString &path, int rows = 3)
{
    // Row i has code Ci and name "name 0" or "name 1" by parity. From three rows on the names
    // repeat, so only a non-unique name index fits.
    QList<QVariantList> values;
    for (int i = 0; i < rows; ++i)
        values << QVariantList{QStringLiteral("C%1").arg(i), QStringLiteral("name %1").arg(i % 2)};
    makeTable(path,
              {db::makeField("Code", db::FieldType::Alpha, 6),
               db::makeField("Name", db::FieldType::Alpha, 20)},
              {db::makeIndex({}, {"Code"}, Key),
               db::makeIndex("NameInd", {"Name"}, db::IndexOption::CaseInsensitive)},
              values);
}

// A dump of a definition file that a person can read: one line per record.
QString dump(const QList<TableIndexDefRec> &records)
{
    // For the table makeKeyed writes, this gives "T.DB [|Code|3] [NameInd|Name|8]". The golden
    // reference file is compared with this text.
    QString text;
    for (const TableIndexDefRec &r : records) {
        text += r.TableName;
        for (int i = 0; i < r.IndexCount; ++i) {
            const IndexDefEntry &e = r.Indexes[size_t(i)];
            text += QStringLiteral(" [%1|%2|%3]").arg(e.Name, e.Fields).arg(e.Options);
        }
        text += QLatin1Char('\n');
    }
    return text;
}

} // namespace

TEST(IndexDefRecords, ATableGivesTheRecordBytesOfTheFixedLayout)
{
    TempFolder folder;
    makeKeyed(folder.file("T.DB"));
    TableIndexDefRec record;
    ASSERT_TRUE(ReadTableIndexDefs(folder.file("T.DB"), record));
    const QByteArray bytes = EncodeIndexDefRec(record);
    ASSERT_EQ(bytes.size(), 3356);

    // Layout: each text is a length byte plus up to 100 bytes, and the count is a 4-byte
    // little-endian value at 104. Entries start at 108 and lie 203 bytes apart: name, then fields
    // 101 bytes later, then an options byte 202 bytes in. Every byte not set below must be zero,
    // so the padding after short texts is pinned too.
    QByteArray expected(3356, '\0');
    auto put = [&](int at, const QByteArray &text) {
        expected[at] = char(text.size());
        expected.replace(at + 1, text.size(), text);
    };
    put(0, "T.DB");
    expected[104] = 2;   // IndexCount, little-endian
    put(108, "");        // the primary index has no name
    put(209, "Code");    // its fields
    expected[310] = 3;   // primary and unique
    put(311, "NameInd"); // the second entry
    put(311 + 101, "Name");
    expected[311 + 202] = 8; // case-insensitive
    EXPECT_EQ(bytes.toHex(), expected.toHex());

    // Decoding and encoding again must give the same bytes, and the second entry's options come
    // back as flags.
    const TableIndexDefRec back = DecodeIndexDefRec(bytes);
    EXPECT_EQ(EncodeIndexDefRec(back), bytes);
    EXPECT_EQ(back.indexDefs().value(1).options,
              db::IndexOptions(db::IndexOption::CaseInsensitive));
}

TEST(IndexDefRecords, TextsAreCutToAHundredCharactersAndThaiIsOneByteEach)
{
    // 130 and 120 characters, both over the limit, show the cut at 100 for names and field lists
    // alike.
    const QString longName = QString(130, QLatin1Char('n'));
    TableIndexDefRec record;
    ASSERT_TRUE(MakeIndexDefRec(QStringLiteral("ดัชนี.DB"),
                                {db::makeIndex(longName, {QString(120, QLatin1Char('f'))})},
                                record));
    const QByteArray bytes = EncodeIndexDefRec(record);
    EXPECT_EQ(quint8(bytes[0]), 8); // cp874: one byte a character
    EXPECT_EQ(quint8(bytes[108]), 100);
    EXPECT_EQ(quint8(bytes[209]), 100);
    const TableIndexDefRec back = DecodeIndexDefRec(bytes);
    EXPECT_EQ(back.TableName, QStringLiteral("ดัชนี.DB"));
    EXPECT_EQ(back.Indexes[0].Name, longName.left(100));

    // Seventeen is one entry more than a record holds: 108 + 16 × 203 = 3356.
    QList<db::IndexDef> seventeen;
    for (int i = 0; i < 17; ++i)
        seventeen << db::makeIndex(QStringLiteral("I%1").arg(i), {"A"});
    EXPECT_FALSE(MakeIndexDefRec("T.DB", seventeen, record)); // never cut silently
}

TEST(FarmDataDef, TheProgramFolderTemplatesGiveTheReferenceFile)
{
    const QString program = testsupport::builtProgramDir();
    const QStringList tables = FarmDefinitionTables(program);
    // One 3356-byte record per template table makes the file 40 × 3356 bytes.
    ASSERT_EQ(tables.size(), 40); // the farm file list's tables, "ShowMix.DB" with them
    TempFolder folder;
    RecordingView view;
    ScopedMaintenanceView scope(view);
    ASSERT_TRUE(WriteIndexDefFile(folder.file(FarmDataDefName), tables));
    // No list dialog means every template could be read.
    EXPECT_TRUE(view.lists.empty());
    const QByteArray bytes = testsupport::readBytes(folder.file(FarmDataDefName));
    ASSERT_EQ(bytes.size(), 40 * 3356);
    const QList<TableIndexDefRec> records = DecodeIndexDefFile(bytes);
    QByteArray again;
    for (const TableIndexDefRec &r : records)
        again += EncodeIndexDefRec(r);
    EXPECT_EQ(again, bytes); // so the readable reference pins every byte
    // The build writes the same file beside the templates.
    EXPECT_EQ(testsupport::readBytes(QDir(program).filePath(FarmDataDefName)), bytes);

    const QString golden = QStringLiteral(TELLORN_TEST_SOURCE_DIR "/farmdata_def.txt");
    // With TELLORN_UPDATE_GOLDEN set, the reference is rewritten from this run before the
    // comparison, which then passes by construction.
    if (qEnvironmentVariableIsSet("TELLORN_UPDATE_GOLDEN"))
        testsupport::writeBytes(golden, dump(records).toUtf8());
    EXPECT_EQ(dump(records), QString::fromUtf8(testsupport::readBytes(golden)));
}

TEST(FarmDataDef, ALockedTemplateIsListedAndTheOthersWritten)
{
    TempFolder folder;
    const QStringList tables{folder.file("A.DB"), folder.file("B.DB"), folder.file("C.DB")};
    for (const QString &t : tables)
        makeKeyed(t);
    // The middle table is held by a child process. WriteIndexDefFile still writes the two records
    // it could read, reports failure, and lists the held table.
    ChildProcess holder(maintenancetest::HoldTable, {tables[1]});
    ASSERT_EQ(holder.readLine(), QStringLiteral("held"));
    RecordingView view;
    ScopedMaintenanceView scope(view);
    QList<TableIndexDefRec> records;
    bool written = false;
    EXPECT_FALSE(WriteIndexDefFile(folder.file(FarmDataDefName), tables, &records, &written));
    EXPECT_TRUE(written);
    EXPECT_EQ(QFileInfo(folder.file(FarmDataDefName)).size(), 2 * 3356);
    ASSERT_EQ(view.lists.size(), 1u);
    EXPECT_EQ(view.lists[0].message, QStringLiteral("แฟ้มที่ไม่สามารถอ่านได้ !!!"));
    EXPECT_EQ(view.lists[0].lines, QStringList{QDir::toNativeSeparators(tables[1])});
    // The child drops the table only when told and is awaited before the test ends.
    holder.writeLine(QStringLiteral("done"));
    holder.waitForExit();
}

// The folder rebuild: what it passes over, what it lists, what it rebuilds.
class FolderRebuild : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char *name : {"Good.DB", "Held.DB", "Untouched.DB", "Dup.DB"})
            makeKeyed(m_folder.file(name));
        // Good and Held lose all their indexes so a rebuild is visible; Untouched and Dup keep
        // theirs.
        for (const char *name : {"Good.DB", "Held.DB"})
            db::dropAllIndexes(m_folder.file(name));
        // Stray files of the old layout beside Good.DB, matched without regard to case.
        for (const char *stray : {"Good.px", "GOOD.XG0", "good.Yg1"})
            testsupport::writeBytes(m_folder.file(stray), "x");
        // Shares a prefix with Good but belongs to another table, so the cleanup must leave it.
        testsupport::writeBytes(m_folder.file("Goods.px"), "another table's");
        // Rows that break a unique name index.
        makeTable(m_folder.file("Dup.DB"),
                  {db::makeField("Code", db::FieldType::Alpha, 6),
                   db::makeField("Name", db::FieldType::Alpha, 20)},
                  {db::makeIndex({}, {"Code"}, Key)}, {{"A", "same"}, {"B", "SAME"}});
    }

    // The key on Code and a case-insensitive NameInd on Name, which is unique too when uniqueName
    // is set.
    TableIndexDefRec recordOf(const QString &name, bool uniqueName = false)
    {
        TableIndexDefRec r;
        MakeIndexDefRec(
            name,
            {db::makeIndex({}, {"Code"}, Key),
             db::makeIndex("NameInd", {"Name"},
                           uniqueName ? db::IndexOption::Unique | db::IndexOption::CaseInsensitive
                                      : db::IndexOptions(db::IndexOption::CaseInsensitive))},
            r);
        return r;
    }

    TempFolder m_folder;
};

TEST_F(FolderRebuild, RebuildsWhatItCanListsTheRestAndPassesOverClients)
{
    TableIndexDefRec untouched;
    untouched.TableName = "Untouched.DB"; // IndexCount 0
    TableIndexDefRec clients = recordOf("Clients.DB");
    // In order: a record with no indexes, Clients.DB which is absent and passed over, Missing.DB
    // which is absent and listed, the held table, the good one, and one whose unique index fails.
    QList<TableIndexDefRec> records{untouched,
                                    clients,
                                    recordOf("Missing.DB"),
                                    recordOf("Held.DB"),
                                    recordOf("Good.DB"),
                                    recordOf("Dup.DB", true)};
    QByteArray definition;
    for (const TableIndexDefRec &r : records)
        definition += EncodeIndexDefRec(r);
    testsupport::writeBytes(m_folder.file(FarmDataDefName), definition);

    const QByteArray untouchedBytes = testsupport::readBytes(m_folder.file("Untouched.DB"));
    const QStringList dupIndexes = indexLines(m_folder.file("Dup.DB"));
    ChildProcess holder(maintenancetest::HoldTable, {m_folder.file("Held.DB")});
    ASSERT_EQ(holder.readLine(), QStringLiteral("held"));

    RecordingView view;
    ScopedMaintenanceView scope(view);
    EXPECT_FALSE(RebuildFolderIndexes(m_folder.path(), m_folder.file(FarmDataDefName)));
    holder.writeLine(QStringLiteral("done"));
    holder.waitForExit();

    // One dialog lists the failures in record order; neither Clients.DB nor Untouched.DB appears
    // in it.
    ASSERT_EQ(view.lists.size(), 1u);
    EXPECT_EQ(view.lists[0].caption, QStringLiteral("ผิดพลาด"));
    EXPECT_EQ(view.lists[0].message, QStringLiteral("แฟ้มที่ไม่สามารถสร้าง Index ได้"));
    const QString at = QDir::toNativeSeparators(m_folder.path() + QLatin1Char('/'));
    EXPECT_EQ(view.lists[0].lines, (QStringList{at + "Missing.DB", at + "Held.DB", at + "Dup.DB"}));
    EXPECT_FALSE(view.shown);
    // One status per record, with Good.DB fifth (index 4).
    EXPECT_EQ(view.statuses.size(), 6);
    EXPECT_EQ(view.statuses.value(4), QStringLiteral("แฟ้ม: ") + at + "Good.DB");

    // A record with IndexCount 0 leaves its table byte for byte as it was.
    EXPECT_EQ(testsupport::readBytes(m_folder.file("Untouched.DB")), untouchedBytes);
    EXPECT_FALSE(QFileInfo::exists(m_folder.file("Clients.DB")));
    // Good.DB gets exactly the recorded indexes and keeps its three rows.
    EXPECT_EQ(indexLines(m_folder.file("Good.DB")), (QStringList{":Code:3", "NameInd:Name:8"}));
    EXPECT_EQ(testsupport::tableRows(m_folder.file("Good.DB")).size(), 3);
    EXPECT_TRUE(indexLines(m_folder.file("Held.DB")).isEmpty());
    EXPECT_EQ(indexLines(m_folder.file("Dup.DB")), dupIndexes); // the old ones stay
    // Stray files matching Good's base name, in any case, are removed.
    for (const char *stray : {"Good.px", "GOOD.XG0", "good.Yg1"})
        EXPECT_FALSE(QFileInfo::exists(m_folder.file(stray))) << stray;
    EXPECT_TRUE(QFileInfo::exists(m_folder.file("Goods.px")));
}

TEST_F(FolderRebuild, AnUnreadableDefinitionFileIsToldAndNothingRebuilt)
{
    core::ScriptedMessages messages;
    core::ScopedMessageService scope(messages);
    // A definition file that does not exist is told through the message service, not the view, and
    // no table is touched.
    EXPECT_FALSE(RebuildFolderIndexes(m_folder.path(), m_folder.file("Nothing.def")));
    EXPECT_EQ(messages.shownTexts(), QStringList{QStringLiteral("อ่านแฟ้มเก็บรายละเอียด Index ไม่ได้")});
    EXPECT_TRUE(indexLines(m_folder.file("Good.DB")).isEmpty());
}

TEST(BuiltInRecords, ComeFromTheRegisteredTablesAndNameTheirFiles)
{
    // The herd tables keep their own key rules; "SE.DB" has no key, its events run by RefNo
    // and RecNo (the order of a sow's events depends on it).
    const std::optional<TableIndexDefRec> events = SowEventIndexDef();
    ASSERT_TRUE(events);
    EXPECT_TRUE(events->TableName.isEmpty());
    ASSERT_GT(events->IndexCount, 0);
    EXPECT_EQ(events->Indexes[0].Name, QStringLiteral("StandardInd"));
    EXPECT_EQ(events->Indexes[0].Fields, QStringLiteral("RefNo;RecNo"));
    EXPECT_EQ(SiteIndexDef()->TableName, QStringLiteral("Site.db"));
    EXPECT_EQ(UnitNameIndexDef()->Indexes[0].Fields, QStringLiteral("UnitNumber"));
    EXPECT_EQ(UnitNameIndexDef()->Indexes[0].Options & IndexDefBits::Primary,
              IndexDefBits::Primary);

    // Every record is exactly its registered table's indexes, name for name.
    const std::pair<QString, std::optional<TableIndexDefRec>> records[] = {
        {"SH.DB", SowHeadIndexDef()},        {"SE.DB", SowEventIndexDef()},
        {"LH.DB", GroupHeadIndexDef()},      {"LE.DB", GroupEventIndexDef()},
        {"Site.DB", SiteIndexDef()},         {"FarmName.DB", FarmNameIndexDef()},
        {"UnitName.DB", UnitNameIndexDef()}, {"UnitEquip.DB", UnitEquipIndexDef()},
    };
    for (const auto &[file, record] : records) {
        SCOPED_TRACE(file.toStdString());
        // Each built-in record is checked against db::SchemaRegistry. Unnamed entries stand for
        // the primary key's field list, and named ones are written name=fields.
        const db::TableDef *def = db::SchemaRegistry::find(file);
        ASSERT_TRUE(def && record);
        QStringList expected, built;
        // Primary key first, then the secondary indexes in registry order, the same order the
        // record lists its entries in.
        if (def->hasPrimaryKey())
            expected << db::fieldList(def->primaryIndex().fields);
        for (const db::IndexDef &index : def->secondaryIndexes())
            expected << index.name + u'=' + db::fieldList(index.fields);
        for (int i = 0; i < record->IndexCount; ++i) {
            const IndexDefEntry &e = record->Indexes[size_t(i)];
            built << (e.Name.isEmpty() ? e.Fields : e.Name + u'=' + e.Fields);
        }
        EXPECT_EQ(built, expected);
    }
    // The installations are indexed by their kind, never by a date field the table lacks.
    QStringList equip;
    for (int i = 0; i < UnitEquipIndexDef()->IndexCount; ++i)
        equip << UnitEquipIndexDef()->Indexes[size_t(i)].Name;
    EXPECT_TRUE(equip.contains("InstallKindInd"));
    EXPECT_FALSE(equip.contains("InstDate"));

    // A table with no registered definition gets no record: it is refused, never guessed.
    EXPECT_FALSE(RegisteredIndexDef("Missing.txt", "Missing.txt"));
    // The refusal text names the table it refuses.
    EXPECT_TRUE(NoDefinitionText("X.DB").contains("X.DB"));
}

// A name in "FarmData.def" with a folder part never reaches a file outside the folder.
TEST(FolderRebuildNames, ANameWithAFolderPartIsRefused)
{
    TempFolder root;
    const QString farm = root.subfolder("farm");
    makeKeyed(root.file("Outside.DB"));
    const QStringList before = indexLines(root.file("Outside.DB"));
    // A relative parent path in both separator styles, and an absolute path to the same file.
    for (const QString &name : {QStringLiteral("../Outside.DB"), QStringLiteral("..\\Outside.DB"),
                                root.file("Outside.DB")}) {
        SCOPED_TRACE(name.toStdString());
        TableIndexDefRec record;
        ASSERT_TRUE(MakeIndexDefRec(name, {db::makeIndex({}, {"Code"}, Key)}, record));
        // Each name is refused, and Outside.DB's indexes stay as they were.
        EXPECT_FALSE(RebuildTableIndexes(farm, record));
    }
    EXPECT_EQ(indexLines(root.file("Outside.DB")), before);
}
