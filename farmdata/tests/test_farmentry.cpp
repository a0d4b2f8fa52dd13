// The farm structure editor's operations on a temporary program folder that is also the
// central site: creating, re-linking, choosing and deleting farms with their backups, and
// saving, deleting and renaming units with their files and installations.
#include "core/global.h"
#include "core/mainconnections.h"
#include "core/scriptedmessages.h"
#include "db/fileset.h"
#include "db/table.h"
#include "farmdata/farmdata.h"
#include "farmdata/forms/farmentry.h"
#include "farmdata/farmentrylogic.h"
#include "farmdata/sowrecords.h"
#include "core/zqdate.h"
#include "core/zqutil.h"
#include "testsupport/testsupport.h"

#include <QClipboard>
#include <QKeyEvent>
#include <QComboBox>
#include <QTest>
#include <QTableView>
#include <QRegularExpression>
#include <QSet>
#include <QLabel>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <algorithm>

using namespace farmdata;

namespace {

// Serial day number that stands for today in every test; install and sale dates are compared with
// it, and tests add 1 or 3 to it to move to a later day.
constexpr double EntryToday = 45000.0; // 15 March 2023

// The last box CreateFarm shows when it gives up, so tests compare the final shown text with it.
const QString FarmAddFailed = QStringLiteral("การขอเพิ่มฟาร์มในระบบ ล้มเหลว");

// Makes a one-field table (Id, Long) whose definition takes its file name from the last part of
// path; used wherever only the presence of a table matters, not its layout.
void smallTable(const QString &path)
{
    db::TableDef def;
    def.fileName = QFileInfo(path).fileName();
    def.fields = {db::makeField(QStringLiteral("Id"), db::FieldType::Long)};
    db::Table::createTable(path, def);
}

// True when the file-set helper reports at least one existing file for name in folder.
bool exists(const QString &folder, const QString &name)
{
    return !db::fileset::existingFiles(folder, {name}).isEmpty();
}

// Counts the wait boxes in the script log; the backup tests read this count as the number of
// backups that ran.
int waitBoxes(const core::ScriptedMessages &messages)
{
    int count = 0;
    // The comparison gives 1 or 0, so each wait event adds exactly one.
    for (const auto &event : messages.events())
        count += event.type == core::ScriptedMessages::Event::Type::WaitShown;
    return count;
}

} // namespace

// Fixture: every test gets a fresh program folder under temp that also serves as site, net and
// main path, with structure tables, templates and a farm-data database opened on it, and a message
// scope that records boxes and supplies queued answers.
class FarmEntry : public testing::Test {
protected:
    // The folder the whole test lives in; every path below is a subfolder of it.
    testsupport::TempFolder temp;
    QString program;
    core::GlobalContext ctx;
    // Records the boxes shown and the beeps; answers queued on it are given to the next question
    // box.
    core::ScriptedMessageScope messages;
    // The selection the logic reads and writes (SelFarmName, SelFarmFolder, SelUnitName, the
    // Cleared flags); tests check it after each call.
    FarmEntryState state;
    // Members are destroyed in reverse order, so logic, which holds ctx, *data and state, goes
    // before data and the rest.
    std::unique_ptr<TFarmData> data;
    std::unique_ptr<FarmEntryLogic> logic;

    void SetUp() override
    {
        // The trailing separator lets the tests build paths as program + name with no extra
        // separator.
        program = core::Global::WithSeparator(temp.subfolder(QStringLiteral("program")));
        QString error;
        // An ASSERT in SetUp stops the test before the body runs, and the writer's error text is
        // printed with it.
        ASSERT_TRUE(writeReferenceTables(program, error)) << error.toStdString();
        // An empty net control file in the program folder, so the folder can act as the network
        // site.
        testsupport::writeBytes(program + core::Global::NetControlFileName, {});
        const QDir folder(program);
        // These four get their real definitions because the tests read fields from them (unit
        // name, status, active unit list).
        for (const db::TableDef &def :
             {farmNameTableDef(), unitNameTableDef(), unitEquipTableDef(), activeUnitTableDef()})
            db::Table::createTable(folder.filePath(def.fileName), def);
        // The rest of the templates: any small table stands for them here.
        for (const QString &name : db::fileset::tableFiles(FarmTableFiles() + HerdTableFiles() +
                                                           GroupTableFiles() + ClientTableFiles()))
            if (!exists(program, name))
                smallTable(folder.filePath(name));

        // All three paths point at the same folder, which is what makes the program folder the
        // central site as well.
        ctx.programpath = program;
        ctx.zqnetfilepath = program;
        ctx.zqMainFilePath = program;
        ctx.TimeOutRound = 3;
        ctx.zqTimeOut = 1000;
        // A fixed today keeps dates repeatable and lets the backup test start a new day by
        // changing this value alone.
        ctx.today = EntryToday;
        // The logic makes and looks for farm folders under this site folder.
        state.SelSiteFolder = program;
        data = std::make_unique<TFarmData>(ctx);
        // The database must open before the logic is built on it; a failure here ends the test.
        ASSERT_TRUE(data->OpenFarmDataDB(program));
        logic = std::make_unique<FarmEntryLogic>(ctx, *data, state);
    }

    // Folder of a farm as the logic stores it in SelFarmFolder: program + name + separator, e.g.
    // "<program>FARM1/".
    QString farmFolder(const QString &name) { return program + name + QDir::separator(); }

    // Uses EXPECT rather than ASSERT, so a failed creation is recorded but the caller still gets
    // the folder path and goes on.
    QString createFarm(const QString &name)
    {
        EXPECT_EQ(logic->CreateFarm(name), FarmEntryLogic::CreateResult::Created);
        return farmFolder(name);
    }

    // A new farm that is the program's current farm, as an editor opened now finds it.
    void createCurrentFarm(const QString &name)
    {
        createFarm(name);
        ctx.FarmName = state.SelFarmName;
        ctx.HerdRef = state.SelHerdRef;
        ctx.zqFarmFilePath = state.SelFarmFolder;
    }

    // A unit record with only name, type and an operating expense allocation of 10 filled in; the
    // save fills in the rest.
    TUnitRec newUnit(const QString &name, UnitType type)
    {
        TUnitRec unit;
        unit.UnitName = name;
        unit.UnitType = qint16(type);
        unit.OperExpAlloc = 10;
        return unit;
    }

    // An ASSERT inside a void helper returns from the helper only; the calling test carries on,
    // with the failure and the shown boxes reported.
    void addUnit(const QString &name, UnitType type)
    {
        TUnitRec unit = newUnit(name, type);
        ASSERT_TRUE(logic->SaveUnit(unit)) << messages.shownTexts().join('|').toStdString();
    }

    // Reads the site's UnitName table read-only and returns the Status of storedName; -1 means no
    // such row, which keeps it apart from status 0 of a deleted unit such as "SOW1*".
    int unitStatus(const QString &storedName)
    {
        db::Table t;
        t.setTableName(program + QStringLiteral("UnitName.DB"));
        t.setReadOnly(true);
        t.open();
        if (!t.locate(UnitNameFields::UnitName, {storedName}))
            return -1;
        return t.fieldByName(UnitNameFields::Status).asInteger();
    }
};

// The file-name lists: each has its expected length, no name twice (removeDuplicates returns how
// many it removed, so 0 means all distinct) and the expected number of table files among them.
TEST(FarmEntryFiles, ListsHoldTheirNamesAndTables)
{
    struct Case {
        QStringList names;
        int count;
        int tables;
    };
    // For example the farm list has 281 names, of which the file-set helper picks out 40 as
    // tables.
    const Case cases[] = {{FarmTableFiles(), 281, 40},
                          {SiteTableFiles(), 14, 3},
                          {HerdTableFiles(), 24, 2},
                          {GroupTableFiles(), 12, 2},
                          {ClientTableFiles(), 10, 1}};
    for (const Case &c : cases) {
        EXPECT_EQ(c.names.size(), c.count);
        QStringList unique = c.names;
        EXPECT_EQ(unique.removeDuplicates(), 0);
        EXPECT_EQ(db::fileset::tableFiles(c.names).size(), c.tables);
    }
}

// DeletionAllowed reads the connection list in ZQMAIN.INI and checks each name against the
// connection holds; a name whose hold is gone is dropped from the file, and two live names refuse
// the deletion with a box.
TEST_F(FarmEntry, DeletionFollowsTheConnectionListOfRunningPrograms)
{
    // USER1 and USER2 run elsewhere; USER3's program was killed and left its name behind.
    core::ConnectionHold user1;
    // Both holds stay taken for the whole test, so USER1 and USER2 count as running in every case.
    core::ConnectionHold user2;
    ASSERT_TRUE(user1.Take(program, QStringLiteral("USER1")));
    ASSERT_TRUE(user2.Take(program, QStringLiteral("USER2")));
    struct Case {
        const char *text;
        bool allowed;
        QByteArray after;
    };
    // Cases: no file or an empty file is allowed and nothing is written; one live name is allowed;
    // two live names are refused and the file is left as it was; a live and a dead name are
    // allowed and the dead one, USER3, is removed.
    for (const Case &c :
         {Case{nullptr, true, {}}, Case{"", true, ""}, Case{"USER1\r\n", true, "USER1\r\n"},
          Case{"USER1\r\nUSER2\r\n", false, "USER1\r\nUSER2\r\n"},
          Case{"USER1\r\nUSER3\r\n", true, "USER1\r\n"}}) {
        // Removed before each case so the no-file case really starts without it.
        QFile::remove(program + QStringLiteral("ZQMAIN.INI"));
        if (c.text)
            testsupport::writeBytes(program + QStringLiteral("ZQMAIN.INI"), c.text);
        messages.clear();
        EXPECT_EQ(DeletionAllowed(ctx), c.allowed) << (c.text ? c.text : "(none)");
        // A box is shown exactly when deletion is refused.
        EXPECT_EQ(messages.shownTexts().isEmpty(), c.allowed);
        EXPECT_EQ(testsupport::readBytes(program + QStringLiteral("ZQMAIN.INI")), c.after)
            << (c.text ? c.text : "(none)");
    }
}

// A new farm gets every farm table, the office's group head and event tables, the parameter file
// and the office as its only unit; the site tables are backed up, one slot further each time.
TEST_F(FarmEntry, CreateFarmGivesTablesOfficeParametersAndSiteBackup)
{
    const QString folder = createFarm(QStringLiteral("FARM1"));
    EXPECT_TRUE(db::fileset::allPresent(folder, FarmTableFiles()));
    EXPECT_TRUE(exists(folder, OfficeUnitName + QStringLiteral("LH.DB")));
    EXPECT_TRUE(exists(folder, OfficeUnitName + QStringLiteral("LE.DB")));
    EXPECT_TRUE(exists(folder, QStringLiteral("KTParam.PAM")));
    EXPECT_EQ(state.SelFarmName, QStringLiteral("FARM1"));
    EXPECT_GT(state.SelHerdRef, 0);
    EXPECT_EQ(state.SelFarmFolder, folder);
    // UnitNames(true) lists every unit of the chosen farm; right after creation that is the office
    // alone.
    EXPECT_EQ(logic->UnitNames(true), QStringList{OfficeUnitName});
    // The site backup went into the first slot.
    EXPECT_TRUE(exists(program + QStringLiteral("SYSBAK1"), QStringLiteral("FarmName.DB")));
    // Every change of the structure rotates into the next slot.
    createFarm(QStringLiteral("FARM2"));
    EXPECT_TRUE(exists(program + QStringLiteral("SYSBAK2"), QStringLiteral("UnitName.DB")));
}

// Each bad name fails with a box: a name differing from an existing farm only in case, a parent
// reference, either slash, nine characters and an empty name.
TEST_F(FarmEntry, CreateFarmRefusesBadNames)
{
    createFarm(QStringLiteral("FARM1"));
    for (const char *name : {"farm1", "..", "A/B", "A\\B", "NINECHARS", ""}) {
        messages.clear();
        EXPECT_EQ(logic->CreateFarm(QString::fromUtf8(name)), FarmEntryLogic::CreateResult::Failed)
            << name;
        EXPECT_FALSE(messages.shownTexts().isEmpty()) << name;
    }
    EXPECT_EQ(logic->FarmNames(), QStringList{QStringLiteral("FARM1")});
    // The slash case made no folder "A" on the way.
    EXPECT_FALSE(QDir(program + QStringLiteral("A")).exists());
}

// DeleteFarm keeps the folder, so creating the same name finds a complete old folder and asks; Yes
// links it again with its units instead of making a new office.
TEST_F(FarmEntry, CompleteOldFolderIsRelinkedOnYes)
{
    const QString folder = createFarm(QStringLiteral("OLD"));
    addUnit(QStringLiteral("SOW1"), UnitType::Sow);
    ASSERT_TRUE(logic->DeleteFarm(QStringLiteral("OLD")));
    // Queued before the call because the question is asked inside CreateFarm.
    messages.queueAnswer(core::Answer::Yes);
    EXPECT_EQ(logic->CreateFarm(QStringLiteral("OLD")), FarmEntryLogic::CreateResult::Relinked);
    QStringList units = logic->UnitNames(true);
    units.sort();
    QStringList expected{OfficeUnitName, QStringLiteral("SOW1")};
    expected.sort();
    EXPECT_EQ(units, expected); // no second office unit
    EXPECT_TRUE(exists(folder, QStringLiteral("SOW1SH.DB")));
}

// No makes the farm anew: its unit list starts again from the office alone.
TEST_F(FarmEntry, CompleteOldFolderIsReplacedOnNo)
{
    const QString folder = createFarm(QStringLiteral("OLD"));
    addUnit(QStringLiteral("SOW1"), UnitType::Sow);
    ASSERT_TRUE(logic->DeleteFarm(QStringLiteral("OLD")));
    messages.queueAnswer(core::Answer::No);
    EXPECT_EQ(logic->CreateFarm(QStringLiteral("OLD")), FarmEntryLogic::CreateResult::Created);
    EXPECT_EQ(logic->UnitNames(true), QStringList{OfficeUnitName});
    // Only the farm set was replaced; the unit's own tables are not the farm's to delete.
    EXPECT_TRUE(exists(folder, QStringLiteral("SOW1SH.DB")));
}

// A folder with only a text file and one table counts as incomplete: No ends with the add-failed
// box and no farm, Yes fills in the farm tables.
TEST_F(FarmEntry, IncompleteOldFolder)
{
    // The subfolder is created inside the program folder, exactly where CreateFarm looks for a
    // farm named PART.
    const QString folder = temp.subfolder(QStringLiteral("program/PART"));
    testsupport::writeBytes(QDir(folder).filePath(QStringLiteral("note.txt")), "mine");
    smallTable(QDir(folder).filePath(QStringLiteral("Scale.DB")));

    messages.queueAnswer(core::Answer::No);
    // The answer No leaves the farm list empty.
    EXPECT_EQ(logic->CreateFarm(QStringLiteral("PART")), FarmEntryLogic::CreateResult::Failed);
    EXPECT_EQ(messages.shownTexts().last(), FarmAddFailed);
    EXPECT_TRUE(logic->FarmNames().isEmpty());

    messages.queueAnswer(core::Answer::Yes);
    EXPECT_EQ(logic->CreateFarm(QStringLiteral("PART")), FarmEntryLogic::CreateResult::Created);
    EXPECT_TRUE(db::fileset::allPresent(folder, FarmTableFiles()));
    // Files that are not the farm's tables are never removed.
    EXPECT_EQ(testsupport::readBytes(QDir(folder).filePath(QStringLiteral("note.txt"))), "mine");
}

// A template that cannot be read ends CreateFarm with two boxes, the file error naming the
// template and then the add-failed box, and adds no farm.
TEST_F(FarmEntry, AnUnreadableTemplateStopsTheFarm)
{
    // A template that cannot be read (a missing one the program has a definition for is
    // made again from it).
    const QString unreadable = QStringLiteral("GrowView.DB");
    QFile::remove(program + unreadable);
    // A directory under the template's name stands where the table file should be.
    ASSERT_TRUE(QDir(program).mkdir(unreadable));
    EXPECT_EQ(logic->CreateFarm(QStringLiteral("F")), FarmEntryLogic::CreateResult::Failed);
    const QStringList shown = messages.shownTexts();
    ASSERT_EQ(shown.size(), 2);
    // The first box begins with the counting-error text and ends with the name of the file.
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("เกิดข้อผิดพลาดขณะตรวจนับไฟล์ระบบแจ้งข่าวสารดังนี้ ")));
    EXPECT_TRUE(shown[0].endsWith(QStringLiteral(", ไฟล์ชื่อ ") + unreadable));
    EXPECT_EQ(shown[1], FarmAddFailed);
    EXPECT_TRUE(logic->FarmNames().isEmpty());
}

// SelectFarm puts back a unit's missing herd tables, then makes the monthly and the daily backup;
// later selections back up only when a period has passed.
TEST_F(FarmEntry, SelectFarmAddsMissingTablesAndBacksUpOncePerPeriod)
{
    const QString folder = createFarm(QStringLiteral("F1"));
    addUnit(QStringLiteral("SOW1"), UnitType::Sow);
    // The herd tables of SOW1 are removed so SelectFarm has something to put back.
    ASSERT_TRUE(db::fileset::removeTableFile(folder + QStringLiteral("SOW1SH.DB")));
    ASSERT_TRUE(db::fileset::removeTableFile(folder + QStringLiteral("SOW1LH.DB")));
    // A client table in the farm folder, so the backups can be shown to copy it too.
    smallTable(folder + QStringLiteral("Clients.DB"));
    // Cleared so only the selection's wait boxes are counted.
    messages.clear();
    ASSERT_TRUE(logic->SelectFarm(QStringLiteral("F1")));
    EXPECT_TRUE(exists(folder, QStringLiteral("SOW1SH.DB")));
    EXPECT_TRUE(exists(folder, QStringLiteral("SOW1LH.DB")));
    // Monthly and daily backups into their first slots.
    EXPECT_EQ(waitBoxes(messages), 2);
    for (const char *slot : {"ZQBAK1", "MORNING1"}) {
        const QString sub = folder + QString::fromLatin1(slot);
        EXPECT_TRUE(exists(sub, QStringLiteral("ActiveUnit.DB"))) << slot;
        EXPECT_TRUE(exists(sub, QStringLiteral("SOW1SH.DB"))) << slot;
        EXPECT_TRUE(exists(sub, QStringLiteral("Clients.DB"))) << slot;
    }
    // The same farm again on the same day: no backup, so no wait box.
    messages.clear();
    ASSERT_TRUE(logic->SelectFarm(QStringLiteral("F1")));
    EXPECT_EQ(waitBoxes(messages), 0);
    // A new day makes the daily backup only.
    ctx.today = EntryToday + 1;
    ASSERT_TRUE(logic->SelectFarm(QStringLiteral("F1")));
    EXPECT_EQ(waitBoxes(messages), 1);
    // The daily backup went into the next slot, e.g. MORNING1 then MORNING2.
    EXPECT_TRUE(QDir(folder + QStringLiteral("MORNING2")).exists());
}

// DeleteFarm is refused while the connection list shows two running programs; with one it drops
// the farm from the list but keeps its folder and tables, and clears the current farm and unit in
// ctx and state.
TEST_F(FarmEntry, DeleteFarmKeepsFolderAndClearsSelection)
{
    const QString folder = createFarm(QStringLiteral("F1"));
    // ctx says F1 and its office are the program's current farm and unit, so the deletion has a
    // selection to clear.
    ctx.FarmName = QStringLiteral("F1");
    ctx.HerdRef = state.SelHerdRef;
    ctx.UnitName = OfficeUnitName;
    ctx.UnitRef = 1;

    testsupport::writeBytes(program + QStringLiteral("ZQMAIN.INI"), "USER1\r\nUSER2\r\n");
    {
        core::ConnectionHold user1; // two programs running
        core::ConnectionHold user2;
        ASSERT_TRUE(user1.Take(program, QStringLiteral("USER1")));
        ASSERT_TRUE(user2.Take(program, QStringLiteral("USER2")));
        // Refused while both holds are live, so the farm list still holds F1.
        EXPECT_FALSE(logic->DeleteFarm(QStringLiteral("F1")));
    }
    EXPECT_EQ(logic->FarmNames(), QStringList{QStringLiteral("F1")});

    // Only USER1 is listed now, so the check passes.
    testsupport::writeBytes(program + QStringLiteral("ZQMAIN.INI"), "USER1\r\n");
    EXPECT_TRUE(logic->DeleteFarm(QStringLiteral("F1")));
    EXPECT_TRUE(logic->FarmNames().isEmpty());
    EXPECT_TRUE(db::fileset::allPresent(folder, FarmTableFiles()));
    EXPECT_TRUE(ctx.FarmName.isEmpty());
    EXPECT_EQ(ctx.HerdRef, 0);
    EXPECT_TRUE(ctx.UnitName.isEmpty());
    EXPECT_TRUE(state.FarmCleared);
    EXPECT_TRUE(state.UnitCleared);
    EXPECT_TRUE(state.SelFarmName.isEmpty());
}

// A program folder short of the group templates still gives the office and the nursery
// their group tables, made from the layouts in code.
TEST_F(FarmEntry, GroupTablesComeFromTheirLayoutWhenTheTemplateIsMissing)
{
    // Both group templates are removed from the program folder before the farm is made.
    for (const char *name : {"LH.DB", "LE.DB"})
        ASSERT_TRUE(db::fileset::removeTableFile(program + QString::fromLatin1(name)));
    const QString folder = createFarm(QStringLiteral("F1"));
    addUnit(QStringLiteral("NUR"), UnitType::Nursery);
    for (const QString &unit : {OfficeUnitName, QStringLiteral("NUR")}) {
        db::Table head;
        head.setTableName(folder + unit + QStringLiteral("LH.DB"));
        ASSERT_NO_THROW(head.open()) << unit.toStdString();
        // The head table's first two fields are checked in order, showing the layout came from
        // code.
        EXPECT_EQ(head.field(0).name(), GroupHeadFields::RefNo);
        EXPECT_EQ(head.field(1).name(), GroupHeadFields::nGroups);
        db::Table events;
        events.setTableName(folder + unit + QStringLiteral("LE.DB"));
        ASSERT_NO_THROW(events.open()) << unit.toStdString();
        // The event table's date index, looked up by name, sorts by date and then time stamp.
        events.setIndexName(QStringLiteral("EventDateInd"));
        EXPECT_EQ(events.activeIndexFields(),
                  (QStringList{GroupEventFields::EventDate, GroupEventFields::TimeStamp}));
    }
    // Making the tables from their layout shows no box.
    EXPECT_TRUE(messages.shownTexts().isEmpty());
}

// SaveUnit makes tables by type: sow and gilt get herd tables, nursery, finisher and office get
// group tables, the sale house neither; each gets a parameter file and two installations.
TEST_F(FarmEntry, SaveUnitMakesTablesByType)
{
    const QString folder = createFarm(QStringLiteral("F1"));
    struct Case {
        const char *name;
        UnitType type;
        bool herd;
        bool group;
    };
    for (const Case &c :
         {Case{"SOW", UnitType::Sow, true, false},
          Case{"GILT", UnitType::ReplacementGilt, true, false},
          Case{"NUR", UnitType::Nursery, false, true}, Case{"FIN", UnitType::Finisher, false, true},
          Case{"SALE", UnitType::SaleHouse, false, false},
          Case{"OFFICE2", UnitType::Office, false, true}}) {
        const QString name = QString::fromLatin1(c.name);
        addUnit(name, c.type);
        EXPECT_EQ(exists(folder, name + QStringLiteral("SH.DB")), c.herd) << c.name;
        EXPECT_EQ(exists(folder, name + QStringLiteral("LH.DB")), c.group) << c.name;
        EXPECT_TRUE(exists(folder, name + QStringLiteral(".PAM"))) << c.name;
        TUnitRec read;
        ASSERT_TRUE(logic->ReadUnit(name, read));
        // Every new unit gets two installations; the second is dated today.
        EXPECT_EQ(read.EquipCount, 2);
        EXPECT_EQ(read.Equip[0].InstallKind, 101);
        EXPECT_EQ(read.Equip[0].InstallDetail, QStringLiteral("โรงเรือนเดิม"));
        EXPECT_EQ(read.Equip[0].DeprePeriod, 10);
        EXPECT_EQ(read.Equip[1].InstallKind, 102);
        EXPECT_EQ(read.Equip[1].DeprePeriod, 5);
        EXPECT_EQ(read.Equip[1].InitialValue, 100000.0);
        EXPECT_EQ(read.Equip[1].InstallDate, EntryToday);
    }
}

// A deleted unit is kept under its name with "*" and status 0; saving a new unit under the old
// name is refused with a box, and saving the deleted record brings it back under the plain name
// with status 1.
TEST_F(FarmEntry, DeletedUnitNameIsRefusedUntilBroughtBack)
{
    createFarm(QStringLiteral("F1"));
    addUnit(QStringLiteral("SOW1"), UnitType::Sow);
    ASSERT_TRUE(logic->DeleteUnit(QStringLiteral("SOW1")));
    EXPECT_EQ(unitStatus(QStringLiteral("SOW1*")), 0);
    EXPECT_FALSE(logic->UnitNames(false).contains(QStringLiteral("SOW1")));

    messages.clear();
    TUnitRec again = newUnit(QStringLiteral("SOW1"), UnitType::Sow);
    EXPECT_FALSE(logic->SaveUnit(again));
    EXPECT_EQ(messages.shownTexts(),
              QStringList{QStringLiteral("มีชื่อยูนิตนี้อยู่แล้วแต่ถูกลบไป ให้เรียกชื่อนี้กลับมาใช้ใหม่ครับ !!!")});

    TUnitRec deleted;
    // The deleted record is read under its starred name.
    ASSERT_TRUE(logic->ReadUnit(QStringLiteral("SOW1*"), deleted));
    EXPECT_TRUE(logic->SaveUnit(deleted));
    EXPECT_EQ(unitStatus(QStringLiteral("SOW1")), 1);
    EXPECT_TRUE(logic->UnitNames(false).contains(QStringLiteral("SOW1")));
}

// Saving over an existing unit asks first: No leaves it and returns false, Yes writes the change
// and keeps its two installations.
TEST_F(FarmEntry, SavingAnExistingUnitAsksFirst)
{
    createFarm(QStringLiteral("F1"));
    addUnit(QStringLiteral("NUR"), UnitType::Nursery);
    TUnitRec unit;
    ASSERT_TRUE(logic->ReadUnit(QStringLiteral("NUR"), unit));
    unit.OperExpAlloc = 55;
    messages.queueAnswer(core::Answer::No);
    EXPECT_FALSE(logic->SaveUnit(unit));
    messages.queueAnswer(core::Answer::Yes);
    EXPECT_TRUE(logic->SaveUnit(unit));
    TUnitRec read;
    ASSERT_TRUE(logic->ReadUnit(QStringLiteral("NUR"), read));
    EXPECT_EQ(read.OperExpAlloc, 55);
    EXPECT_EQ(read.EquipCount, 2);
}

// The office cannot be deleted and keeps status 1; deleting the chosen unit that is also ctx's
// current unit clears both selections but leaves its files.
TEST_F(FarmEntry, DeleteUnitRules)
{
    createFarm(QStringLiteral("F1"));
    addUnit(QStringLiteral("SOW1"), UnitType::Sow);
    EXPECT_FALSE(logic->DeleteUnit(OfficeUnitName));
    EXPECT_EQ(unitStatus(OfficeUnitName), 1);

    // ctx says SOW1 is the program's current unit, so the deletion has something to clear.
    ctx.FarmName = QStringLiteral("F1");
    ctx.UnitName = QStringLiteral("SOW1");
    ctx.UnitRef = 5;
    ASSERT_TRUE(logic->ChooseUnit(QStringLiteral("SOW1")));
    EXPECT_TRUE(logic->DeleteUnit(QStringLiteral("SOW1")));
    EXPECT_TRUE(ctx.UnitName.isEmpty());
    EXPECT_TRUE(state.UnitCleared);
    EXPECT_TRUE(state.SelUnitName.isEmpty());
    // Its files stay.
    EXPECT_TRUE(exists(state.SelFarmFolder, QStringLiteral("SOW1SH.DB")));
}

// A rename moves the herd tables and parameter file to the new name, updates the site and farm
// lists and the selection; the "*" typed in "NE*W" is dropped, giving NEW.
TEST_F(FarmEntry, RenameMovesHerdFilesAndParameters)
{
    const QString folder = createFarm(QStringLiteral("F1"));
    addUnit(QStringLiteral("OLD"), UnitType::Sow);
    ASSERT_TRUE(logic->ChooseUnit(QStringLiteral("OLD")));
    ASSERT_TRUE(logic->RenameUnit(QStringLiteral("OLD"), QStringLiteral("NE*W")));
    for (const char *file : {"NEWSE.DB", "NEWSH.DB", "NEW.PAM"})
        EXPECT_TRUE(exists(folder, QString::fromLatin1(file))) << file;
    for (const char *file : {"OLDSE.DB", "OLDSH.DB", "OLD.PAM"})
        EXPECT_FALSE(exists(folder, QString::fromLatin1(file))) << file;
    EXPECT_EQ(unitStatus(QStringLiteral("NEW")), 1);
    EXPECT_EQ(state.SelUnitName, QStringLiteral("NEW"));
    // The farm's own list follows.
    db::Table active;
    active.setTableName(folder + QStringLiteral("ActiveUnit.DB"));
    active.open();
    EXPECT_TRUE(active.locate(ActiveUnitFields::UnitName, {QStringLiteral("NEW")}));
}

// When the site table throws before posting, the rename fails with the error text and then the
// failed box, and both lists and the files keep the old name.
TEST_F(FarmEntry, ARenameThatTheSiteListRefusesLeavesBothListsAndTheFiles)
{
    const QString folder = createFarm(QStringLiteral("F1"));
    addUnit(QStringLiteral("OLD"), UnitType::Sow);
    // The hook throws on every post to the site's unit table, standing for a refused write.
    data->UnitTable().setBeforePost(
        [](db::Table &) { throw db::DbError(db::ErrorCode::General, QStringLiteral("refused")); });
    messages.clear();
    EXPECT_FALSE(logic->RenameUnit(QStringLiteral("OLD"), QStringLiteral("NEW")));
    // The hook is taken off so the last rename, with nothing refusing it, goes through.
    data->UnitTable().setBeforePost(nullptr);
    EXPECT_EQ(messages.shownTexts(),
              (QStringList{QStringLiteral("refused"), QStringLiteral("การแก้ชื่อยูนิตล้มเหลวครับ !!!")}));
    // The farm's list was written first; it keeps the old name all the same.
    db::Table active;
    active.setTableName(folder + QStringLiteral("ActiveUnit.DB"));
    active.open();
    EXPECT_TRUE(active.locate(ActiveUnitFields::UnitName, {QStringLiteral("OLD")}));
    EXPECT_FALSE(active.locate(ActiveUnitFields::UnitName, {QStringLiteral("NEW")}));
    EXPECT_EQ(unitStatus(QStringLiteral("OLD")), 1);
    EXPECT_EQ(unitStatus(QStringLiteral("NEW")), -1);
    EXPECT_TRUE(exists(folder, QStringLiteral("OLDSE.DB")));
    EXPECT_FALSE(exists(folder, QStringLiteral("NEWSE.DB")));
    EXPECT_TRUE(logic->RenameUnit(QStringLiteral("OLD"), QStringLiteral("NEW")));
}

// Renames that fail, each ending with the failed box: onto a live name, onto a deleted name, from
// a unit that does not exist, and two that show a box of their own whose text is not checked.
TEST_F(FarmEntry, RenameRefusals)
{
    createFarm(QStringLiteral("F1"));
    addUnit(QStringLiteral("A"), UnitType::Sow);
    addUnit(QStringLiteral("B"), UnitType::Sow);
    addUnit(QStringLiteral("C"), UnitType::Sow);
    // C is deleted so its name can stand for a deleted one.
    ASSERT_TRUE(logic->DeleteUnit(QStringLiteral("C")));
    const QString failed = QStringLiteral("การแก้ชื่อยูนิตล้มเหลวครับ !!!");
    struct Case {
        const char *from;
        const char *to;
        const char *first; // the first box, or null when the failure has none of its own
    };
    for (const Case &c :
         {Case{"A", "B", "ชื่อใหม่ที่ท่านต้องการซ้ำกับชื่อเก่าที่มีอยู่แล้วครับ !!!"},
          Case{"A", "C", "ชื่อใหม่จะซ้ำกับชื่อเก่าซึ่งแม้จะถูกลบออกไปแล้ว ก็ซ้ำกันไม่ได้ครับ !!!"},
          Case{"NONE", "D", nullptr}, Case{"A", "../X", ""}, Case{"สำนักงาน", "OFFICE", ""}}) {
        messages.clear();
        EXPECT_FALSE(logic->RenameUnit(QString::fromUtf8(c.from), QString::fromUtf8(c.to))) << c.to;
        const QStringList shown = messages.shownTexts();
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(shown.last(), failed);
        // An empty text means a box of its own is shown but its text is not compared.
        if (c.first && *c.first) {
            EXPECT_EQ(shown.first(), QString::fromUtf8(c.first));
        }
        // A null text means the failed box is the only one.
        if (!c.first) {
            EXPECT_EQ(shown.size(), 1);
        }
    }
    // After all the refusals A still has its table and status 1.
    EXPECT_TRUE(exists(state.SelFarmFolder, QStringLiteral("ASH.DB")));
    EXPECT_EQ(unitStatus(QStringLiteral("A")), 1);
}

// When the new name's herd tables are already there, the rename still succeeds in the site list
// but moves no files and shows a warning first.
TEST_F(FarmEntry, RenameOntoExistingHerdFilesWarnsAndMovesNothing)
{
    const QString folder = createFarm(QStringLiteral("F1"));
    addUnit(QStringLiteral("OLD"), UnitType::Sow);
    smallTable(folder + QStringLiteral("NEWSE.DB"));
    ASSERT_TRUE(logic->RenameUnit(QStringLiteral("OLD"), QStringLiteral("NEW")));
    EXPECT_TRUE(exists(folder, QStringLiteral("OLDSE.DB")));
    EXPECT_TRUE(exists(folder, QStringLiteral("OLDSH.DB")));
    EXPECT_EQ(unitStatus(QStringLiteral("NEW")), 1);
    ASSERT_FALSE(messages.shown().empty());
    EXPECT_TRUE(messages.shownTexts().first().startsWith(
        QStringLiteral("มีไฟล์ข้อมูลพ่อแม่พันธุ์ในชื่อใหม่อยู่ก่อนหน้าแล้ว")));
}

// A nursery missing one group table is renamed with both group tables made anew under the new
// name.
TEST_F(FarmEntry, RenamingANurseryWithoutTablesMakesEmptyOnes)
{
    const QString folder = createFarm(QStringLiteral("F1"));
    addUnit(QStringLiteral("NUR"), UnitType::Nursery);
    ASSERT_TRUE(db::fileset::removeTableFile(folder + QStringLiteral("NURLE.DB")));
    ASSERT_TRUE(logic->RenameUnit(QStringLiteral("NUR"), QStringLiteral("NUR2")));
    EXPECT_TRUE(exists(folder, QStringLiteral("NUR2LE.DB")));
    EXPECT_TRUE(exists(folder, QStringLiteral("NUR2LH.DB")));
    // The old unit's lone table stays where it was: nothing is deleted.
    EXPECT_TRUE(exists(folder, QStringLiteral("NURLH.DB")));
}

// Installations of the chosen unit: adding fills in defaults, editing shows in the list, a sale
// dearer than the cost or after today is refused, and only the user's own entries can be deleted.
TEST_F(FarmEntry, Installations)
{
    createFarm(QStringLiteral("F1"));
    addUnit(QStringLiteral("SOW1"), UnitType::Sow);
    ASSERT_TRUE(logic->ChooseUnit(QStringLiteral("SOW1")));
    QStringList items = logic->EquipItems();
    ASSERT_EQ(items.size(), 2);
    EXPECT_TRUE(items[0].endsWith(QStringLiteral("->โรงเรือนเดิม")));

    TEquipRec fan;
    fan.InstallKind = 102;
    fan.InstallDetail = QStringLiteral("พัดลม");
    // AddEquip returns the new number and writes the defaults back into fan, which the next checks
    // read.
    const int number = logic->AddEquip(fan);
    ASSERT_GT(number, 0);
    EXPECT_EQ(fan.Status, 0);
    EXPECT_EQ(fan.DeprePeriod, 5);
    EXPECT_EQ(fan.InstallDate, EntryToday);
    EXPECT_EQ(logic->EquipItems().size(), 3);

    TEquipRec read;
    ASSERT_TRUE(logic->ReadEquip(number, read));
    read.InstallDetail = QStringLiteral("พัดลมใหญ่");
    EXPECT_TRUE(logic->EditEquip(read));
    EXPECT_TRUE(logic->EquipItems().last().endsWith(QStringLiteral("->พัดลมใหญ่")));

    // A sale worth more than the cost or dated after today is refused.
    TEquipRec sale = read;
    sale.DateSold = EntryToday;
    sale.ValueSold = read.InitialValue + 1;
    EXPECT_FALSE(logic->SellEquip(sale));
    sale.ValueSold = 500;
    // Three days after today, so refused even with an allowed value.
    sale.DateSold = EntryToday + 3;
    EXPECT_FALSE(logic->SellEquip(sale));
    sale.DateSold = EntryToday;
    EXPECT_TRUE(logic->SellEquip(sale));
    ASSERT_TRUE(logic->ReadEquip(number, read));
    EXPECT_EQ(read.ValueSold, 500);

    // The system's installations stay; the user's go.
    TUnitRec unit;
    ASSERT_TRUE(logic->ReadUnit(QStringLiteral("SOW1"), unit));
    ASSERT_TRUE(logic->ChooseUnit(QStringLiteral("SOW1")));
    messages.clear();
    // The first installation is the system's, so it is refused with a box.
    EXPECT_FALSE(logic->DeleteEquip(unit.Equip[0].EquipNumber));
    EXPECT_EQ(messages.shownTexts(), QStringList{QStringLiteral("อุปกรณ์ที่บันทึกโดยระบบ จะลบไม่ได้ครับ")});
    EXPECT_TRUE(logic->DeleteEquip(number));
    EXPECT_EQ(logic->EquipItems().size(), 2);
    messages.clear();
    // Deleted already, so the second call finds nothing and says so.
    EXPECT_FALSE(logic->DeleteEquip(number));
    EXPECT_EQ(messages.shownTexts(), QStringList{QStringLiteral("ไม่พบข้อมูลอุปกรณ์ที่ต้องการลบทิ้ง!!!")});
}

// With B chosen, A's installation number cannot be deleted; A still has its two system
// installations and the one added.
TEST_F(FarmEntry, InstallationsOfAnotherUnitAreOutOfReach)
{
    createFarm(QStringLiteral("F1"));
    addUnit(QStringLiteral("A"), UnitType::Sow);
    addUnit(QStringLiteral("B"), UnitType::Sow);
    ASSERT_TRUE(logic->ChooseUnit(QStringLiteral("A")));
    TEquipRec mine;
    // Added to A, which is chosen at this point.
    const int number = logic->AddEquip(mine);
    ASSERT_GT(number, 0);
    ASSERT_TRUE(logic->ChooseUnit(QStringLiteral("B")));
    EXPECT_FALSE(logic->DeleteEquip(number));
    ASSERT_TRUE(logic->ChooseUnit(QStringLiteral("A")));
    EXPECT_EQ(logic->EquipItems().size(), 3);
}

// With no farm the form opens on the add-farm page and every page that needs a farm is disabled.
TEST_F(FarmEntry, FormWithoutFarmsOpensOnTheAddPage)
{
    TFarmEntry form(ctx);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("จัดโครงสร้างไฟล์"));
    auto *pages = form.findChild<QTabWidget *>(QStringLiteral("FarmPages"));
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("CreateFarmTab"));
    for (const char *tab : {"SelectFarmTab", "DeleteFarmTab", "DeleteUnitTab", "CreateUnitTab",
                            "ChangeUnitTab", "EditUnitTab"})
        EXPECT_FALSE(pages->isTabEnabled(pages->indexOf(form.findChild<QWidget *>(tab)))) << tab;
}

// The form's add button is enabled only for a new name, clears the field after saving; the select
// button is enabled only for a farm other than the chosen one.
TEST_F(FarmEntry, FormCreatesAndChoosesFarms)
{
    createFarm(QStringLiteral("FARM1"));
    // Clears the fixture's selection left by createFarm.
    state = FarmEntryState{};
    TFarmEntry form(ctx);
    auto *pages = form.findChild<QTabWidget *>(QStringLiteral("FarmPages"));
    EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("SelectFarmTab"));
    auto *name = form.findChild<QLineEdit *>(QStringLiteral("CFFarmNameEd"));
    auto *save = form.findChild<QPushButton *>(QStringLiteral("CFSave"));
    // Differs only in case from FARM1, so saving stays disabled.
    name->setText(QStringLiteral("farm1")); // differs only in case
    EXPECT_FALSE(save->isEnabled());
    name->setText(QStringLiteral("FARM2"));
    ASSERT_TRUE(save->isEnabled());
    save->click();
    EXPECT_EQ(form.SelFarmName(), QStringLiteral("FARM2"));
    EXPECT_TRUE(name->text().isEmpty());
    EXPECT_TRUE(pages->isTabEnabled(pages->indexOf(form.findChild<QWidget *>("EditUnitTab"))));

    auto *choose = form.findChild<QComboBox *>(QStringLiteral("SFFarmNameEd"));
    auto *select = form.findChild<QPushButton *>(QStringLiteral("SFSelect"));
    choose->setCurrentIndex(choose->findText(QStringLiteral("FARM2")));
    EXPECT_FALSE(select->isEnabled()); // the farm already chosen
    choose->setCurrentIndex(choose->findText(QStringLiteral("FARM1")));
    ASSERT_TRUE(select->isEnabled());
    select->click();
    EXPECT_EQ(form.SelFarmName(), QStringLiteral("FARM1"));
    EXPECT_EQ(form.SelFarmFolder(), farmFolder(QStringLiteral("FARM1")));
    EXPECT_FALSE(form.FarmCleared());
}

// The production-mode box follows the unit type: enabled and set for a finisher, disabled and
// cleared for a sow; the office's name locks the name and type boxes.
TEST_F(FarmEntry, FormProductionModeFollowsTheType)
{
    createCurrentFarm(QStringLiteral("FARM1"));
    TFarmEntry form(ctx);
    auto *unitName = form.findChild<QComboBox *>(QStringLiteral("AUUnitNameCB"));
    auto *type = form.findChild<QComboBox *>(QStringLiteral("AUUnitTypeCB"));
    auto *mode = form.findChild<QWidget *>(QStringLiteral("IsGroup"));
    auto *save = form.findChild<QPushButton *>(QStringLiteral("AUSave"));
    ASSERT_TRUE(unitName && type && mode && save);
    // The office is not offered as a type.
    EXPECT_EQ(type->findText(OfficeUnitName), -1);
    unitName->setEditText(QStringLiteral("FIN1"));
    // Called directly, as when the name box is left.
    form.AUUnitNameExit();
    QString finisher;
    // The type names come from the code table, so the test looks them up there rather than typing
    // them.
    ZqUtil::CodeToName(data->CodeTable(), 2, 57, finisher);
    ASSERT_FALSE(finisher.isEmpty());
    type->setEditText(finisher);
    form.AUUnitTypeExit();
    EXPECT_TRUE(mode->isEnabled());
    EXPECT_TRUE(form.UnitBuffer().Group);
    EXPECT_TRUE(save->isEnabled());
    QString sow;
    ZqUtil::CodeToName(data->CodeTable(), 2, 52, sow);
    type->setEditText(sow);
    form.AUUnitTypeExit();
    EXPECT_FALSE(mode->isEnabled());
    EXPECT_FALSE(form.UnitBuffer().Group);
    // The saved unit is a sow type, so it gets herd tables.
    save->click();
    EXPECT_TRUE(exists(state.SelFarmFolder, QStringLiteral("FIN1SH.DB")));
    // The office keeps its name and type.
    unitName->setEditText(OfficeUnitName);
    form.AUUnitNameExit();
    EXPECT_FALSE(unitName->isEnabled());
    EXPECT_FALSE(type->isEnabled());
    EXPECT_EQ(type->currentText(), OfficeUnitName);
}

// The unit page as a farm office types into it: every field named, the keyboard going on
// from a new name to its type, typed numbers and dates checked when they are left with
// the core's messages and the default put back; the structure survey under Thai titles.
TEST_F(FarmEntry, FormUnitPageNamesItsFieldsAndChecksWhatIsTyped)
{
    createCurrentFarm(QStringLiteral("FARM1"));
    TFarmEntry form(ctx);
    auto *pages = form.findChild<QTabWidget *>(QStringLiteral("FarmPages"));
    pages->setCurrentWidget(form.findChild<QWidget *>(QStringLiteral("CreateUnitTab")));
    form.show();
    // An active shown window is needed for focus and key events to reach the widgets.
    QApplication::setActiveWindow(&form);
    QCoreApplication::processEvents();
    for (const char *name :
         {"AUUnitNameCB", "AUUnitTypeCB", "AUExpAllocEd", "AUInsDateEd", "AUInsValueEd",
          "AUDePeriodEd", "AUInsDateEqEd", "AUinsValueEqEd", "AUDePeriodEqEd"}) {
        // Each field has a label named after it with "Lb" whose buddy is that field.
        auto *label = form.findChild<QLabel *>(QString::fromLatin1(name) + QStringLiteral("Lb"));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(label->buddy(), form.findChild<QWidget *>(QString::fromLatin1(name))) << name;
        EXPECT_FALSE(label->text().isEmpty()) << name;
    }

    auto *unitName = form.findChild<QComboBox *>(QStringLiteral("AUUnitNameCB"));
    unitName->setFocus();
    QTest::keyClicks(unitName->lineEdit(), QStringLiteral("U9"));
    // Tab from the new name moves on to the type box and stores the name in the buffer.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(),
              form.findChild<QComboBox *>(QStringLiteral("AUUnitTypeCB")));
    EXPECT_EQ(form.UnitBuffer().UnitName, QStringLiteral("U9"));

    // Each case types into one edit and leaves with Tab: a refused value shows one box and the
    // edit gets back the shown default, an accepted one is shown formatted, e.g. 25.5 as 25.50.
    struct Case {
        const char *edit;
        QString typed;
        QString after;
        bool refused;
    };
    // The Thai date text of today, the value both date edits fall back to.
    const QString today = ZqDate::ThaiDateText(1, EntryToday);
    for (const Case &c :
         {Case{"AUExpAllocEd", QStringLiteral("สิบ"), QStringLiteral("10.00"), true},
          Case{"AUExpAllocEd", QStringLiteral("25.5"), QStringLiteral("25.50"), false},
          Case{"AUInsValueEd", QStringLiteral("-1"), QStringLiteral("100000.00"), true},
          Case{"AUDePeriodEd", QStringLiteral("30"), QStringLiteral("10"), true},
          Case{"AUDePeriodEqEd", QStringLiteral("3"), QStringLiteral("3"), false},
          Case{"AUInsDateEd", QStringLiteral("31/02/66"), today, true},
          Case{"AUInsDateEqEd", QStringLiteral("1/1/99"), today, true}}) {
        messages.clear();
        auto *edit = form.findChild<QLineEdit *>(QString::fromLatin1(c.edit));
        // Focus first, so leaving with Tab runs the edit's check.
        edit->setFocus();
        QCoreApplication::processEvents();
        edit->setText(c.typed);
        QTest::keyClick(edit, Qt::Key_Tab);
        QCoreApplication::processEvents();
        EXPECT_EQ(edit->text(), c.after) << c.edit << " " << c.typed.toStdString();
        EXPECT_EQ(messages.shownTexts().size(), c.refused ? 1 : 0)
            << c.edit << " " << messages.shownTexts().join('|').toStdString();
    }

    // The structure survey speaks Thai.
    pages->setCurrentWidget(form.findChild<QWidget *>(QStringLiteral("ViewFarmDataTab")));
    form.findChild<QPushButton *>(QStringLiteral("VFOpen"))->click();
    // Matches titles that look like raw field names; no column title may match it.
    const QRegularExpression fieldName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]+$"));
    for (const char *grid : {"VFFarmGrid", "VFUnitGrid", "VFEquipGrid"}) {
        const QAbstractItemModel *model =
            form.findChild<QTableView *>(QString::fromLatin1(grid))->model();
        ASSERT_NE(model, nullptr) << grid;
        for (int column = 0; column < model->columnCount(); ++column) {
            const QString title = model->headerData(column, Qt::Horizontal).toString();
            EXPECT_FALSE(fieldName.match(title).hasMatch()) << grid << " " << title.toStdString();
        }
    }
    EXPECT_EQ(form.findChild<QTableView *>(QStringLiteral("VFUnitGrid"))
                  ->model()
                  ->headerData(0, Qt::Horizontal)
                  .toString(),
              QStringLiteral("ชื่อยูนิต"));
}

namespace {

// Index of the first column whose header equals title, or -1 when none does.
int columnTitled(const QAbstractItemModel &model, const QString &title)
{
    for (int column = 0; column < model.columnCount(); ++column) {
        if (model.headerData(column, Qt::Horizontal).toString() == title)
            return column;
    }
    return -1;
}

} // namespace

// The structure survey walked with the arrow keys: the installations shown are always
// those of the unit the unit grid stands on.
TEST_F(FarmEntry, FormSurveyShowsTheInstallationsOfTheChosenUnit)
{
    createCurrentFarm(QStringLiteral("FARM1"));
    addUnit(QStringLiteral("A"), UnitType::Sow);
    addUnit(QStringLiteral("B"), UnitType::Nursery);
    TFarmEntry form(ctx);
    auto *pages = form.findChild<QTabWidget *>(QStringLiteral("FarmPages"));
    pages->setCurrentWidget(form.findChild<QWidget *>(QStringLiteral("ViewFarmDataTab")));
    form.show();
    QApplication::setActiveWindow(&form);
    QCoreApplication::processEvents();
    form.findChild<QPushButton *>(QStringLiteral("VFOpen"))->click();
    auto *units = form.findChild<QTableView *>(QStringLiteral("VFUnitGrid"));
    auto *equipment = form.findChild<QTableView *>(QStringLiteral("VFEquipGrid"));
    const QString unitTitle = QStringLiteral("เลขที่ยูนิต");
    // Both grids have a unit-number column found by its title; the test stops if either is
    // missing.
    const int unitColumn = columnTitled(*units->model(), unitTitle);
    const int equipUnitColumn = columnTitled(*equipment->model(), unitTitle);
    ASSERT_GE(unitColumn, 0);
    ASSERT_GE(equipUnitColumn, 0);
    const int unitRows = units->model()->rowCount();
    ASSERT_GE(unitRows, 3); // the office, A and B
    units->setFocus();
    // Starts on the first row; each later pass moves one row down.
    units->setCurrentIndex(units->model()->index(0, 0));
    QSet<int> seen;
    for (int row = 0; row < unitRows; ++row) {
        if (row > 0)
            QTest::keyClick(units, Qt::Key_Down);
        QCoreApplication::processEvents();
        const int unit =
            units->model()->index(units->currentIndex().row(), unitColumn).data().toInt();
        // Only units with installations shown count towards seen.
        if (equipment->model()->rowCount() > 0)
            seen.insert(unit);
        for (int e = 0; e < equipment->model()->rowCount(); ++e)
            EXPECT_EQ(equipment->model()->index(e, equipUnitColumn).data().toInt(), unit)
                << "unit row " << row;
    }
    EXPECT_GE(seen.size(), 2); // A's and B's own houses at least
    EXPECT_TRUE(testsupport::SaveScreenshot(form, QStringLiteral("TFarmEntry_survey")));
}

// Every unit type of the code book once, the office left out; the parent-stock name that two
// codes share stands for the first of them.
TEST_F(FarmEntry, FormOffersEachUnitTypeOnce)
{
    createCurrentFarm(QStringLiteral("FARM1"));
    TFarmEntry form(ctx);
    auto *type = form.findChild<QComboBox *>(QStringLiteral("AUUnitTypeCB"));
    QStringList offered;
    for (int i = 0; i < type->count(); ++i)
        offered << type->itemText(i);
    EXPECT_EQ(offered, (QStringList{"แม่พันธุ์", "พ่อพันธุ์", "พ่อแม่พันธุ์", "อนุบาล", "สุกรขุน",
                                    "สาวทดแทน", "โรงขาย", "โรงอาหาร"}));
    form.findChild<QComboBox *>(QStringLiteral("AUUnitNameCB"))->setEditText(QStringLiteral("PS1"));
    form.AUUnitNameExit();
    type->setEditText(QStringLiteral("พ่อแม่พันธุ์"));
    form.AUUnitTypeExit();
    EXPECT_EQ(form.UnitBuffer().UnitType, 54);
}

namespace {

// Types text key by key, Thai included (QTest::keyClicks knows Latin keys only).
void typeInto(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        // Key_unknown with the character as text makes the edit insert it, so Thai characters can
        // be typed too.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

} // namespace

// A name longer than 8 characters, typed or pasted, is cut to 8 and the user told once what
// was kept (further keys only beep); Thai marks count, so "ฟาร์มหนึ่ง" (10) keeps "ฟาร์มหนึ".
// Names within the limit pass without a word.
TEST_F(FarmEntry, FormCutsALongNameAndSaysSo)
{
    createCurrentFarm(QStringLiteral("FARM1"));
    TFarmEntry form(ctx);
    auto *pages = form.findChild<QTabWidget *>(QStringLiteral("FarmPages"));
    form.show();
    QApplication::setActiveWindow(&form);
    struct Case {
        const char *page;
        const char *edit; // a line edit, or the editable combo whose edit it is
        QString entered;
        bool pasted;
        QString kept;
        QString kind; // the name's kind in the message; empty: no message
    };
    const QString farm = QStringLiteral("ฟาร์ม"), unit = QStringLiteral("ยูนิต");
    for (const Case &c : {
             Case{"CreateFarmTab", "CFFarmNameEd", "ฟาร์มหนึ่ง", false, "ฟาร์มหนึ", farm},
             Case{"CreateFarmTab", "CFFarmNameEd", "ฟาร์มหนึ่ง", true, "ฟาร์มหนึ", farm},
             Case{"CreateFarmTab", "CFFarmNameEd", "FARMNINE9", true, "FARMNINE", farm},
             Case{"CreateFarmTab", "CFFarmNameEd", "ฟาร์มสอง", false, "ฟาร์มสอง", {}},
             Case{"ChangeUnitTab", "NewNameEd", "UNIT12345", true, "UNIT1234", unit},
             Case{"CreateUnitTab", "AUUnitNameCB", "คอกคลอดใหม่", false, "คอกคลอดใ", unit},
         }) {
        SCOPED_TRACE(std::string(c.edit) + " " + c.entered.toStdString());
        pages->setCurrentWidget(form.findChild<QWidget *>(QString::fromLatin1(c.page)));
        QWidget *widget = form.findChild<QWidget *>(QString::fromLatin1(c.edit));
        // For the unit combo the checks go to its line edit.
        auto *combo = qobject_cast<QComboBox *>(widget);
        QLineEdit *edit = combo ? combo->lineEdit() : qobject_cast<QLineEdit *>(widget);
        ASSERT_NE(edit, nullptr);
        // Cleared before focus so each case starts from an empty field and clearing makes no box.
        edit->clear();
        edit->setFocus();
        // Cleared after the field is emptied so only this case's boxes and beeps count.
        messages.clear();
        if (c.pasted) {
            QApplication::clipboard()->setText(c.entered);
            QTest::keySequence(edit, QKeySequence::Paste);
        } else {
            typeInto(edit, c.entered);
        }
        EXPECT_EQ(edit->text(), c.kept);
        const std::vector<core::ShownMessage> shown = messages.shown();
        if (c.kind.isEmpty()) {
            EXPECT_TRUE(shown.empty());
            continue;
        }
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown.front().kind, core::MessageKind::Warning);
        // The one warning names the kind of name, the 8-character limit, the rule about vowel and
        // tone marks, and the kept text in quotes.
        for (const QString &part : {QStringLiteral("ชื่อ") + c.kind, QStringLiteral("ไม่เกิน 8 ตัวอักษร"),
                                    QStringLiteral("สระและวรรณยุกต์"), u'"' + c.kept + u'"'})
            EXPECT_TRUE(shown.front().text.contains(part)) << shown.front().text.toStdString();
        const std::vector<core::Beep> beeps = messages.beeps();
        // Typing beeps once for each key after the one that brought the warning: "ฟาร์มหนึ่ง" has
        // 10 characters, 8 are kept, so 10 - 8 - 1 = 1 beep; a paste arrives at once and makes no
        // beep.
        EXPECT_EQ(std::count(beeps.begin(), beeps.end(), core::Beep::Default),
                  c.pasted ? 0 : c.entered.size() - c.kept.size() - 1);
    }
}
