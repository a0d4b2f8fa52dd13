// The three jobs of the data file maintenance dialog on a farm with units of every type,
// with a stand-in rebuild tool (a script) and with the real one.
#include "fixture.h"

#include "core/global.h"
#include "core/scriptedmessages.h"
#include "db/restructure.h"
#include "db/schema.h"
#include "db/storage.h"
#include "db/table.h"
#include "farmdata/farmdata.h"
#include "farmdata/makesite.h"
#include "farmdata/unittables.h"
#include "db/errors.h"
#include "maintenance/jxfileutils.h"
#include "maintenance/managefile.h"
#include "testsupport/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include <gtest/gtest.h>

using namespace maintenance;
using maintenancetest::indexLines;
using maintenancetest::RecordingView;
using testsupport::readBytes;
using testsupport::TempFolder;
using testsupport::writeBytes;

namespace {

// One row for UnitName.DB. SetUp makes unit tables only for rows whose herd and status are both 1,
// so D1 (status 0) and O1 (herd 2) get a row but no tables.
struct Unit {
    const char *name;
    int type;
    int herd = 1;
    int status = 1;
};

// A central site whose program folder's name holds a blank and quotes, with the farm
// FARM1: its farm tables copied from the built templates, and units of every type.
class ManageFile : public ::testing::Test {
protected:
    // The order matters: the four site tables are created before UnitName.DB is opened for the
    // unit rows. The farm's template copies come last, after the unit tables.
    void SetUp() override
    {
        // Each test starts from a freshly reset global context, so paths left by an earlier test
        // cannot leak into this one.
        core::resetGlobalContext();
        m_program = m_root.subfolder(QStringLiteral("Pig 'farm\" data"));
        m_farm = m_root.subfolder(QStringLiteral("Pig 'farm\" data/FARM1"));
        // The program path carries its trailing separator, and the main file path is the same
        // folder. The tool's "/F" argument later checks that the farm path arrives exactly as
        // stored here.
        m_ctx.programpath = core::Global::WithSeparator(m_program);
        m_ctx.zqMainFilePath = m_ctx.programpath;
        m_ctx.zqFarmFilePath = core::Global::WithSeparator(m_farm);
        m_ctx.HerdRef = 1;

        db::Table::createTable(QDir(m_program).filePath("Site.DB"), farmdata::siteTableDef());
        db::Table::createTable(QDir(m_program).filePath("FarmName.DB"),
                               farmdata::farmNameTableDef());
        db::Table::createTable(QDir(m_program).filePath("UnitEquip.DB"),
                               farmdata::unitEquipTableDef());
        db::Table::createTable(QDir(m_program).filePath("UnitName.DB"),
                               farmdata::unitNameTableDef());
        db::Table units;
        units.setTableName(QDir(m_program).filePath("UnitName.DB"));
        units.open();
        for (const Unit &u : m_units) {
            units.append();
            units.fieldByName(farmdata::UnitNameFields::UnitName)
                .setAsString(QString::fromUtf8(u.name));
            units.fieldByName(farmdata::UnitNameFields::UnitType).setAsInteger(u.type);
            units.fieldByName(farmdata::UnitNameFields::HerdNumber).setAsInteger(u.herd);
            units.fieldByName(farmdata::UnitNameFields::Status).setAsInteger(u.status);
            units.post();
            if (u.status != 1 || u.herd != 1)
                continue;
            const QString name = QString::fromUtf8(u.name);
            // Unit types with sow tables get SH and SE tables from the schema registry, with every
            // index dropped. The tests then see the rebuild put indexes back on them.
            if (farmdata::keepsSowTables(u.type)) {
                for (const char *suffix : {"SH.DB", "SE.DB"}) {
                    const QString path = farmFile(name + suffix);
                    db::Table::createTable(path, *db::SchemaRegistry::find(suffix));
                    db::dropAllIndexes(path);
                }
            }
            // F1 is left without group tables, although its type keeps them. The first test relies
            // on this gap to get its single listed failure. The other group units get an
            // old-layout header and events, four rows each.
            if (farmdata::keepsGroupTables(u.type) && name != QStringLiteral("F1")) {
                maintenancetest::makeOldGroupHeader(farmFile(name + "LH.DB"), 4);
                maintenancetest::makeGroupEvents(farmFile(name + "LE.DB"), 4);
            }
        }
        // The farm's own tables, without their indexes.
        for (const QString &template_ : FarmDefinitionTables(testsupport::builtProgramDir())) {
            const QString name = QFileInfo(template_).fileName();
            QFile::copy(template_, QDir(m_program).filePath(name));
            QFile::copy(template_, farmFile(name));
            db::dropAllIndexes(farmFile(name));
        }
    }

    QString farmFile(const QString &name) const { return QDir(m_farm).filePath(name); }
    // Builds a path in the form messages show it: folder, separator, then name, with native
    // separators. With an empty name it gives the folder with its trailing separator.
    QString shown(const QString &folder, const QString &name) const
    {
        return QDir::toNativeSeparators(core::Global::WithSeparator(folder) + name);
    }

    // The stand-in tool: writes its arguments, one a line, then "--", and exits with `code`.
    void standInTool(int code)
    {
        // The log goes to args.txt in the root folder, not the program folder. The program
        // folder's name holds a single quote, which would end the script's single-quoted string.
        writeBytes(
            QDir(m_program).filePath("pdxrbld"),
            QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '%1'\n"
                           "echo -- >> '%1'\nexit %2\n")
                .arg(m_root.file("args.txt"))
                .arg(code)
                .toUtf8());
        // The owner needs execute permission so the script can be run directly.
        QFile::setPermissions(QDir(m_program).filePath("pdxrbld"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Removing the log here means toolRuns sees only the runs made after this call.
        QFile::remove(m_root.file("args.txt"));
    }
    QStringList toolRuns() const
    {
        // Every run ends with a "--" line, so each piece holds one run's arguments, each followed
        // by a newline. A run with -Q+ and -R1 gives "-Q+\n-R1\n".
        return QString::fromUtf8(readBytes(m_root.file("args.txt")))
            .split(QStringLiteral("--\n"), Qt::SkipEmptyParts);
    }

    TempFolder m_root;
    QString m_program;
    QString m_farm;
    core::GlobalContext m_ctx;
    // Unit types run from 51 to 59, and the Thai-named unit puts a non-ASCII name into file names.
    // D1 and O1 are the excluded rows, and N2 is a second unit of F1's type.
    const std::vector<Unit> m_units{
        {"สำนักงาน", 51}, {"S1", 52}, {"P5", 55},       {"N1", 56},    {"F1", 57},
        {"G8", 58},      {"X9", 59}, {"D1", 52, 1, 0}, {"O1", 52, 2}, {"N2", 57},
    };
};

} // namespace

TEST_F(ManageFile, RebuildFarmIndexesCoversEveryUnitAndGoesOnPastAFailingOne)
{
    core::ScriptedMessages messages;
    core::ScopedMessageService scope(messages);
    RecordingView view;
    ScopedMaintenanceView viewScope(view);
    // The result is false only because of F1; the other units are still rebuilt.
    EXPECT_FALSE(RebuildFarmIndexes(m_ctx));

    // "FarmData.def" was missing: written from the templates, then used.
    EXPECT_EQ(QFileInfo(QDir(m_program).filePath(FarmDataDefName)).size(), 40 * 3356);
    EXPECT_EQ(indexLines(farmFile("Product.DB")).size(), 2);
    EXPECT_EQ(indexLines(farmFile("GrowView.DB")).size(), 9);

    // F1 has no group header: listed, and the units after it are still done.
    ASSERT_EQ(view.lists.size(), 1u);
    EXPECT_EQ(view.lists[0].caption, QStringLiteral("ผิดพลาด"));
    EXPECT_EQ(view.lists[0].message, QStringLiteral("รายละเอียดข้อผิดพลาด !!!"));
    EXPECT_EQ(view.lists[0].lines,
              QStringList{QStringLiteral("ไม่สามารถสร้างแฟ้มดัชนีสุกรขุนของ: F1 ได้")});
    // These sow units had every index dropped in SetUp, so any index found here was made by the
    // rebuild.
    for (const char *unit : {"S1", "P5", "G8"}) {
        EXPECT_FALSE(indexLines(farmFile(QString::fromLatin1(unit) + "SH.DB")).isEmpty()) << unit;
        EXPECT_FALSE(indexLines(farmFile(QString::fromLatin1(unit) + "SE.DB")).isEmpty()) << unit;
    }
    for (const QString &unit :
         {QStringLiteral("สำนักงาน"), QStringLiteral("N1"), QStringLiteral("N2")}) {
        // The old header is upgraded and keyed on RefNo. Its four rows survive the upgrade.
        EXPECT_EQ(indexLines(farmFile(unit + "LH.DB")),
                  (QStringList{":RefNo:3", "nGroupsInd:nGroups:10"}))
            << qPrintable(unit);
        EXPECT_EQ(indexLines(farmFile(unit + "LE.DB")).size(), 4) << qPrintable(unit);
        EXPECT_EQ(testsupport::tableRows(farmFile(unit + "LH.DB")).size(), 4);
    }
    // Eight of the ten rows have status 1 and herd 1: the Thai-named unit, S1, P5, N1, F1, G8, X9
    // and N2. Each of them gets one status line.
    EXPECT_EQ(view.statuses.filter(QStringLiteral("แฟ้มดัชนีของยูนิต: ")).size(), 8);
    EXPECT_FALSE(view.statuses.join(' ').contains(QStringLiteral("D1"))); // deleted
    EXPECT_FALSE(view.shown);

    // With the header there, the same job ends with its box; the file is used as it stands.
    maintenancetest::makeOldGroupHeader(farmFile("F1LH.DB"), 2);
    maintenancetest::makeGroupEvents(farmFile("F1LE.DB"), 2);
    writeBytes(QDir(m_program).filePath(FarmDataDefName), {});
    view.lists.clear();
    EXPECT_TRUE(RebuildFarmIndexes(m_ctx));
    EXPECT_TRUE(view.lists.empty());
    // The last message shown is the finished box.
    EXPECT_EQ(messages.shownTexts().last(), ManageFileText::IndexesDone);
}

// Unit rows whose names would lead out of the farm folder: listed with the name check's
// message, their would-be tables outside left as they are, the other units done.
TEST_F(ManageFile, AUnitNameThatCannotBeAFileNameIsListedAndTheRestGoesOn)
{
    maintenancetest::makeOldGroupHeader(farmFile("F1LH.DB"), 2);
    maintenancetest::makeGroupEvents(farmFile("F1LE.DB"), 2);
    // Two names that climb out of the farm folder, one with each separator. Both use type 57, the
    // group-table type of F1 and N2.
    const QStringList hostile = {"../X", "..\\X"};
    db::Table units;
    units.setTableName(QDir(m_program).filePath("UnitName.DB"));
    units.open();
    for (const QString &name : hostile) {
        units.append();
        units.fieldByName(farmdata::UnitNameFields::UnitName).setAsString(name);
        units.fieldByName(farmdata::UnitNameFields::UnitType).setAsInteger(57);
        units.fieldByName(farmdata::UnitNameFields::HerdNumber).setAsInteger(1);
        units.fieldByName(farmdata::UnitNameFields::Status).setAsInteger(1);
        units.post();
    }
    units.close();
    // Old group tables and a stray index file where "../X" would reach.
    maintenancetest::makeOldGroupHeader(QDir(m_program).filePath("XLH.DB"), 3);
    writeBytes(QDir(m_program).filePath("XLH.px"), "old index");
    const QByteArray outside = readBytes(QDir(m_program).filePath("XLH.DB"));

    core::ScriptedMessages messages;
    core::ScopedMessageService scope(messages);
    RecordingView view;
    ScopedMaintenanceView viewScope(view);
    EXPECT_FALSE(RebuildFarmIndexes(m_ctx));

    ASSERT_EQ(view.lists.size(), 1u);
    QStringList expected;
    // The expected lines are the name check's own error texts, one per bad name, in the order the
    // rows were appended.
    for (const QString &name : {QStringLiteral("../X"), QStringLiteral("..\\X")})
        expected
            << farmdata::UnitTablePath(m_ctx.zqFarmFilePath, name, farmdata::SowHeaderSuffix).error;
    EXPECT_EQ(view.lists[0].lines, expected);
    // This check makes sure the texts are not empty, since two empty texts would also pass the
    // comparison above.
    EXPECT_TRUE(expected[0].contains("../X"));
    EXPECT_EQ(readBytes(QDir(m_program).filePath("XLH.DB")), outside);
    EXPECT_TRUE(QFileInfo::exists(QDir(m_program).filePath("XLH.px")));
    // The other units were still done.
    EXPECT_EQ(indexLines(farmFile("F1LH.DB")), (QStringList{":RefNo:3", "nGroupsInd:nGroups:10"}));
    EXPECT_FALSE(indexLines(farmFile("S1SE.DB")).isEmpty());
}

// A table named with a folder part inside a folder is refused by the table layer itself;
// a whole path given on purpose (no folder set) still opens.
TEST(TableNames, AFolderPartIsRefusedUnlessThePathIsGivenOnPurpose)
{
    TempFolder root;
    const QString farm = root.subfolder("farm");
    maintenancetest::makeGroupEvents(root.file("Outside.DB"), 1);
    // Five forms are covered: an up-path with each separator, an absolute path, a bare "..", and a
    // drive-relative name. With a folder set, each one must throw, fail to open and not exist.
    for (const QString &name :
         {QStringLiteral("../Outside.DB"), QStringLiteral("..\\Outside.DB"),
          root.file("Outside.DB"), QStringLiteral(".."), QStringLiteral("C:x.DB")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_THROW(db::storage::resolveTablePath(farm, name), db::DbError);
        db::Table table;
        table.setDatabaseName(farm);
        table.setTableName(name);
        EXPECT_FALSE(table.tryOpen());
        EXPECT_FALSE(table.exists());
    }
    // The name is matched to the file on disk without regard to case: "OUTSIDE.db" resolves to
    // "Outside.DB".
    EXPECT_EQ(db::storage::resolveTablePathAt(root.file("OUTSIDE.db")), root.file("Outside.DB"));
    db::Table table;
    // No database name is set here, so the whole path is taken as given.
    table.setTableName(root.file("Outside.DB"));
    EXPECT_TRUE(table.tryOpen());
}

TEST_F(ManageFile, AReadOnlyProgramFolderServesTheDefinitionsFromMemory)
{
    // The superuser ignores the permission bits, so the folder would not really be read-only.
    if (geteuid() == 0)
        GTEST_SKIP() << "the superuser writes into a read-only folder";
    const QFile::Permissions permissions = QFile::permissions(m_program);
    QFile::setPermissions(m_program, QFile::ReadOwner | QFile::ExeOwner);
    RecordingView view;
    ScopedMaintenanceView viewScope(view);
    core::ScriptedMessages messages;
    core::ScopedMessageService scope(messages);
    const bool rebuilt = RebuildFarmIndexes(m_ctx);
    // Permissions are restored right after the call, before any ASSERT can leave the test, so the
    // temporary folder can still be removed.
    QFile::setPermissions(m_program, permissions);
    // No definition file is written, yet Product.DB still gets its two indexes.
    EXPECT_FALSE(QFileInfo::exists(QDir(m_program).filePath(FarmDataDefName)));
    EXPECT_EQ(indexLines(farmFile("Product.DB")).size(), 2);
    EXPECT_FALSE(rebuilt); // F1's header is still missing, nothing else
    ASSERT_EQ(view.lists.size(), 1u);
    EXPECT_EQ(view.lists[0].lines,
              QStringList{QStringLiteral("ไม่สามารถสร้างแฟ้มดัชนีสุกรขุนของ: F1 ได้")});
}

TEST_F(ManageFile, AnIncompleteDefinitionFileIsNotKept)
{
    // With one template missing from the program folder, the definition file cannot be complete.
    QFile::remove(QDir(m_program).filePath("Product.DB"));
    RecordingView view;
    ScopedMaintenanceView viewScope(view);
    core::ScriptedMessages messages;
    core::ScopedMessageService scope(messages);
    EXPECT_FALSE(RebuildFarmIndexes(m_ctx));
    ASSERT_EQ(view.lists.size(), 2u);
    EXPECT_EQ(view.lists[0].message, QStringLiteral("แฟ้มที่ไม่สามารถอ่านได้ !!!"));
    // The second list opens with a line about the definition file and a line about the farm job.
    EXPECT_EQ(view.lists[1].lines.mid(0, 2),
              (QStringList{QStringLiteral("ไม่สามารถสร้างแฟ้ม: FarmData.def ได้"),
                           QStringLiteral("ขบวนการสร้างแฟ้มดัชนีของฟาร์มมีปัญหา")}));
    // The partly built definition file is removed rather than kept.
    EXPECT_FALSE(QFileInfo::exists(QDir(m_program).filePath(FarmDataDefName)));
}

TEST_F(ManageFile, TheToolsExitCodesAsEachJobTellsThem)
{
    const QString tool = QDir::toNativeSeparators(QDir(m_program).filePath("pdxrbld"));
    // The program folder in its shown form; every line of the report begins with it.
    const QString site = shown(m_program, QString());
    struct Case {
        int exit;
        QString farmMessage;
        int reportedAs;
    };
    // Exit codes are read as signed bytes: 254 becomes -2 and 253 becomes -3. The farm job
    // succeeds only when the code is 0 or above, and 254 gets its own in-use message.
    const Case cases[] = {
        {0, ManageFileText::FarmDone, 0},
        {3, ManageFileText::FarmDone, 3},
        {254, ManageFileText::InUse, -2},
        {253,
         QStringLiteral("พบข้อผิดพลาด\r\nโปรแกรม: ") + tool +
             QStringLiteral(" รายงานข้อผิดพลาดระดับ -3"),
         -3},
        {1, ManageFileText::FarmDone, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.exit);
        standInTool(c.exit);
        // Both files exist before every run, whatever the exit code, so the checks below show the
        // farm job clears them each time.
        writeBytes(farmFile("Backup.DB"), "old");
        writeBytes(farmFile("BACKUP.px"), "old");
        core::ScriptedMessages messages;
        core::ScopedMessageService scope(messages);
        RecordingView view;
        ScopedMaintenanceView viewScope(view);

        EXPECT_EQ(RepairFarmFiles(m_ctx.programpath, m_ctx.zqFarmFilePath), c.reportedAs >= 0);
        EXPECT_EQ(messages.shownTexts(), QStringList{c.farmMessage});
        EXPECT_FALSE(QFileInfo::exists(farmFile("Backup.DB")));
        EXPECT_FALSE(QFileInfo::exists(farmFile("BACKUP.px")));
        // Never through a shell: the folder arrives whole, blank and quotes included.
        EXPECT_EQ(toolRuns(), QStringList{"-Q+\n-R1\n-L+\n/F" + m_ctx.zqFarmFilePath + "\n"});

        QFile::remove(m_root.file("args.txt"));
        messages.clear();
        // The system job counts only exit 0 as success.
        EXPECT_EQ(RepairSystemFiles(m_ctx.programpath, m_ctx.zqMainFilePath), c.exit == 0);
        QStringList runs;
        QStringList report;
        // The four site tables each get their own run, with a "/T" argument naming the table.
        for (const char *table : {"Site.db", "FarmName.db", "UnitName.db", "UnitEquip.db"}) {
            runs << "-Q+\n-R1\n-L+\n/F" + m_ctx.programpath + "\n/T" + table + "\n";
            // For a nonzero exit, each table gets an error line carrying the code as read, then
            // its done line. Exit 3 gives "Error: 3" and exit 254 gives "Error: -2".
            if (c.exit != 0)
                report << site + table + QStringLiteral(" ตรวจแก้ Error: %1").arg(c.reportedAs);
            report << site + table + QStringLiteral(" สร้างแฟ้มดัชนีเรียบร้อยแล้ว");
        }
        EXPECT_EQ(toolRuns(), runs);
        if (c.exit == 0) {
            EXPECT_TRUE(view.lists.empty());
            EXPECT_EQ(messages.shownTexts(), QStringList{ManageFileText::SystemDone});
        } else {
            ASSERT_EQ(view.lists.size(), 1u);
            EXPECT_EQ(view.lists[0].message, QStringLiteral("ข้อผิดพลาด"));
            EXPECT_EQ(view.lists[0].lines, report);
        }
    }
}

TEST_F(ManageFile, WithoutTheToolTheSiteTablesGetTheirIndexesAndTheFarmIsNotTouched)
{
    const QString tool = QDir::toNativeSeparators(QDir(m_program).filePath("pdxrbld"));
    // UnitName.DB loses its indexes, so the index-only fallback has something visible to build.
    db::dropAllIndexes(QDir(m_program).filePath("UnitName.DB"));
    core::ScriptedMessages messages;
    core::ScopedMessageService scope(messages);
    RecordingView view;
    ScopedMaintenanceView viewScope(view);
    EXPECT_TRUE(RepairSystemFiles(m_ctx.programpath, m_ctx.zqMainFilePath));
    EXPECT_EQ(messages.shownTexts(),
              (QStringList{QStringLiteral("ไม่พบโปรแกรมตรวจแก้ไฟล์ข้อมูล: ") + tool +
                               QStringLiteral("\r\n\r\nระบบจะทำการสร้างแฟ้มดัชนีเพียงอย่างเดียว"),
                           ManageFileText::SystemDone}));
    EXPECT_FALSE(indexLines(QDir(m_program).filePath("UnitName.DB")).isEmpty());

    writeBytes(farmFile("Backup.DB"), "kept");
    messages.clear();
    // With no tool, the farm job refuses to run. Its backup file survives, unlike after the runs
    // above.
    EXPECT_FALSE(RepairFarmFiles(m_ctx.programpath, m_ctx.zqFarmFilePath));
    EXPECT_EQ(messages.shownTexts(), QStringList{QStringLiteral("ไม่พบไฟล์: ") + tool});
    EXPECT_TRUE(QFileInfo::exists(farmFile("Backup.DB")));
}

TEST_F(ManageFile, TheRealToolRepairsTheFarmAndLogsInThePrivateFolder)
{
    const QString built = testsupport::builtProgramDir() + QStringLiteral("/pdxrbld");
    if (!QFileInfo(built).isExecutable())
        GTEST_SKIP() << "pdxrbld is not built";
    // The tool is looked for in the program folder, so the built one is linked there.
    QFile::link(built, QDir(m_program).filePath("pdxrbld"));
    const QByteArray home = qgetenv("HOME");
    // HOME points into the temporary root, so the tool's log lands under it. HOME is restored
    // before any check.
    qputenv("HOME", m_root.subfolder("home").toUtf8());
    const QStringList rows = testsupport::tableRows(farmFile("Product.DB"));
    core::ScriptedMessages messages;
    core::ScopedMessageService scope(messages);
    const bool repaired = RepairFarmFiles(m_ctx.programpath, m_ctx.zqFarmFilePath);
    qputenv("HOME", home);
    EXPECT_TRUE(repaired) << readBytes(m_root.file("home/Tellorn/PdxRbld.log")).constData();
    EXPECT_EQ(messages.shownTexts(), QStringList{ManageFileText::FarmDone});
    // This test never wrote Backup.DB, so its presence comes from this repair.
    EXPECT_TRUE(QFileInfo::exists(farmFile("Backup.DB")));
    EXPECT_TRUE(QFileInfo::exists(m_root.file("home/Tellorn/PdxRbld.log")));
    EXPECT_FALSE(QFileInfo::exists(QDir(m_program).filePath("PdxRbld.log")));
    EXPECT_EQ(testsupport::tableRows(farmFile("Product.DB")), rows);
}

TEST(RunAndWait, AProgramThatCannotStartGivesMinusOne)
{
    // A program that cannot be started is reported as -1, unlike any exit code read from a run.
    EXPECT_EQ(RunAndWait(QStringLiteral("/nonexistent/pdxrbld"), {}), -1);
}
