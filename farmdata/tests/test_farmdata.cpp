// The farm-structure data module on a small site built in a temporary program folder: farms
// and units, the deletion mark, installations, re-linking a found farm folder, backup slots
// and the refusals of names that cannot become folders.
#include "core/global.h"
#include "core/scriptedmessages.h"
#include "core/zqdate.h"
#include "core/zqutil.h"
#include "db/table.h"
#include "db/tablelocks.h"
#include "db/transaction.h"
#include "farmdata/farmdata.h"
#include "testsupport/testsupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace farmdata;

namespace {

// Fixed day number the context reports as today; tests shift it by whole days (Today + 3, Today -
// 1).
constexpr double Today = 45000.0;

// Creates the table file named by the definition inside the folder.
void createTable(const QString &folder, const db::TableDef &def)
{
    db::Table::createTable(QDir(folder).filePath(def.fileName), def);
}

// Used where the exact message text carries a path or other part the test does not spell out.
bool shownContaining(const core::ScriptedMessages &messages, const QString &part)
{
    for (const QString &text : messages.shownTexts()) {
        if (text.contains(part))
            return true;
    }
    return false;
}

// One row of a table read by a separate cursor, so the module's cursors stay where they are.
struct UnitRow {
    // Fields stay at their empty or zero defaults when unitRow finds no row with the number.
    QString name;
    int herd = 0;
    int status = 0;
    double dateDelete = 0;
    double operExpAlloc = 0;
};

} // namespace

// The program folder gets the reference tables and an empty network control file. The site folder
// SITE1 sits inside it with the farm, unit and installation tables, and the module is opened on
// the site.
class FarmData : public testing::Test {
protected:
    testsupport::TempFolder temp;
    QString program;
    QString site;
    core::GlobalContext ctx;
    core::ScriptedMessageScope messages;
    std::unique_ptr<TFarmData> data;

    void SetUp() override
    {
        program = temp.subfolder(QStringLiteral("program"));
        site = temp.subfolder(QStringLiteral("program/SITE1"));
        QString error;
        ASSERT_TRUE(writeReferenceTables(program, error)) << error.toStdString();
        // An empty control file is enough to keep the creation warning away;
        // WarnsAtCreationOnlyWithoutTheNetworkControlFile checks both sides.
        QFile control(QDir(program).filePath(core::Global::NetControlFileName));
        ASSERT_TRUE(control.open(QIODevice::WriteOnly));
        control.close();
        createTable(site, farmNameTableDef());
        createTable(site, unitNameTableDef());
        createTable(site, unitEquipTableDef());

        // Program and network paths point at the program folder, and the main path at the site;
        // all end in a separator.
        ctx.programpath = core::Global::WithSeparator(program);
        ctx.zqnetfilepath = ctx.programpath;
        ctx.zqMainFilePath = core::Global::WithSeparator(site);
        // A small round count keeps a refused lock quick in the lock test, while the child process
        // below raises it to wait.
        ctx.TimeOutRound = 3;
        ctx.zqTimeOut = 1000; // back-offs of well under a millisecond
        ctx.today = Today;
        // DeletedUnitsKeepMarksOfTheirOwn changes ctx.today after this and expects the new date on
        // deleted rows, so the module must see this ctx and not a copy taken here.
        data = std::make_unique<TFarmData>(ctx);
        ASSERT_TRUE(data->OpenFarmDataDB(site));
    }

    // A farm with its folder, its own unit list and its office unit. Returns the folder.
    QString newFarm(const QString &name, int *herd = nullptr)
    {
        const QString folder = temp.subfolder(QStringLiteral("program/SITE1/") + name);
        createTable(folder, activeUnitTableDef());
        // The copy's result is not checked; BackupSlotsRotateFromTheOldest is the test that needs
        // the file.
        QFile::copy(QDir(program).filePath(QStringLiteral("zqBackUp.DB")),
                    QDir(folder).filePath(QStringLiteral("zqBackUp.DB")));
        const int number = data->AddFarmName(name);
        EXPECT_GT(number, 0);
        EXPECT_GT(data->ConnectFarmToUnit(folder, number), 0);
        if (herd)
            *herd = number;
        return folder;
    }

    // Both installation slots are always filled with the barn and equipment defaults, and
    // equipment decides how many count. Passing 0 gives a unit with none. The result is the new
    // unit number, or -1 when the module refuses.
    int addUnit(const QString &folder, int herd, const QString &name, UnitType type,
                int equipment = 2)
    {
        TUnitRec unit;
        unit.UnitName = name;
        unit.UnitType = qint16(type);
        unit.OperExpAlloc = 10;
        unit.Status = 1;
        unit.EquipCount = equipment;
        TFarmData::PutBarnDefault(unit.Equip[0]);
        TFarmData::PutEquipDefault(unit.Equip[1]);
        return data->AddUnit(folder, unit, herd);
    }

    UnitRow unitRow(int unitNumber)
    {
        // A separate read-only cursor, so the module's own tables keep their position.
        db::Table table;
        table.setDatabaseName(site);
        table.setTableName(QStringLiteral("UnitName.DB"));
        table.setReadOnly(true);
        table.open();
        UnitRow row;
        if (table.locate(UnitNameFields::UnitNumber, {unitNumber})) {
            row.name = table.fieldByName(UnitNameFields::UnitName).asString();
            row.herd = table.fieldByName(UnitNameFields::HerdNumber).asInteger();
            row.status = table.fieldByName(UnitNameFields::Status).asInteger();
            row.dateDelete = table.fieldByName(UnitNameFields::DateDelete).asFloat();
            row.operExpAlloc = table.fieldByName(UnitNameFields::OperExpAlloc).asFloat();
        }
        return row;
    }

    // The farm's own list: name -> (unit number, status).
    QMap<QString, std::pair<int, int>> activeUnits(const QString &folder)
    {
        db::Table table;
        table.setDatabaseName(folder);
        table.setTableName(QStringLiteral("ActiveUnit.DB"));
        table.setReadOnly(true);
        table.open();
        QMap<QString, std::pair<int, int>> rows;
        // The isEmpty test ends the loop at once on an empty table.
        for (table.first(); !table.eof() && !table.isEmpty(); table.next())
            rows.insert(table.fieldByName(ActiveUnitFields::UnitName).asString(),
                        {table.fieldByName(ActiveUnitFields::UnitNumber).asInteger(),
                         table.fieldByName(ActiveUnitFields::Status).asInteger()});
        return rows;
    }

    int equipmentCount(int unitNumber)
    {
        db::Table table;
        table.setDatabaseName(site);
        table.setTableName(QStringLiteral("UnitEquip.DB"));
        table.setReadOnly(true);
        table.open();
        // Counts every installation row of the unit through a filter on its number.
        table.setFilter(UnitEquipFields::UnitNumber + QStringLiteral(" = %1").arg(unitNumber));
        table.setFiltered(true);
        return table.recordCount();
    }
};

// --- Creation and the table set -----------------------------------------------------------

TEST_F(FarmData, WarnsAtCreationOnlyWithoutTheNetworkControlFile)
{
    // The fixture's module found the control file and showed nothing.
    EXPECT_TRUE(messages.shownTexts().isEmpty());
    core::GlobalContext other = ctx;
    // An empty folder as the network path means no control file is found, so building the module
    // shows one message and beeps.
    other.zqnetfilepath = temp.subfolder(QStringLiteral("elsewhere"));
    TFarmData module(other);
    EXPECT_EQ(messages.shownTexts(),
              QStringList{QStringLiteral("ไม่พบ Network Control File, PDOXUSRS.NET")});
    EXPECT_FALSE(messages.beeps().empty());
}

TEST_F(FarmData, OpeningAMissingSiteFolderFailsWithAMessage)
{
    TFarmData module(ctx);
    // A site folder that does not exist gives false, a message naming it, and leaves the farm and
    // code tables closed.
    EXPECT_FALSE(module.OpenFarmDataDB(temp.file(QStringLiteral("NOSITE"))));
    EXPECT_TRUE(shownContaining(messages, QStringLiteral("NOSITE")));
    EXPECT_FALSE(module.FarmTable().isOpen());
    EXPECT_FALSE(module.CodeTable().isOpen());
}

// Checks the calculated fields of the module's views: code names, Thai dates and field labels.
TEST_F(FarmData, ViewsShowCodeNamesThaiDatesAndTheirLabels)
{
    int herd = 0;
    newFarm(QStringLiteral("FARM1"), &herd);
    db::Table &farm = data->FarmTable();
    ASSERT_TRUE(farm.findKey({QStringLiteral("FARM1")}));
    EXPECT_EQ(farm.fieldByName(FarmNameFields::HerdTypeStr).asString(),
              QStringLiteral("ฟาร์มครบวงจร"));
    EXPECT_FALSE(farm.fieldByName(FarmNameFields::ThaiStartDate).asString().isEmpty());
    EXPECT_EQ(farm.fieldByName(FarmNameFields::County).displayLabel(), QStringLiteral("อำเภอ"));
    EXPECT_EQ(farm.fieldByName(FarmNameFields::District).displayLabel(), QStringLiteral("จังหวัด"));

    db::Table &unit = data->UnitTable();
    // The unit view follows the farm it stands on and shows only the new farm's office.
    ASSERT_EQ(unit.recordCount(), 1);
    EXPECT_EQ(unit.fieldByName(UnitNameFields::UnitName).asString(), OfficeUnitName);
    EXPECT_EQ(unit.fieldByName(UnitNameFields::UnitTypeStr).asString(), QStringLiteral("สำนักงาน"));

    db::Table &equip = data->UnitEquipTable();
    ASSERT_EQ(equip.recordCount(), 2);
    equip.first();
    EXPECT_EQ(equip.fieldByName(UnitEquipFields::InstallKindStr).asString(),
              QStringLiteral("โรงเรือน"));
    // An installation not sold shows "-" as its date of sale.
    EXPECT_EQ(equip.fieldByName(UnitEquipFields::ThaiDateSold).asString(), QStringLiteral("-"));
    EXPECT_FALSE(equip.fieldByName(UnitEquipFields::InstallThaiDate).asString().isEmpty());
}

// --- Farms and units ----------------------------------------------------------------------

TEST_F(FarmData, NewFarmGetsItsOfficeWithHouseAndEquipmentSet)
{
    // The office a new farm gets is unit type 51 with a share of 10 and two installations. Kinds
    // 101 and 102 have their default units, details, depreciation periods and, for the second, the
    // initial value. It is listed in the farm's list as in use.
    int herd = 0;
    const QString folder = newFarm(QStringLiteral("FARM1"), &herd);
    const int office = data->UnitNameExists(QStringLiteral("FARM1"), OfficeUnitName, false);
    ASSERT_GT(office, 0);
    TUnitRec unit;
    ASSERT_EQ(data->GetUnit(unit, office), office);
    EXPECT_EQ(unit.UnitType, 51);
    EXPECT_EQ(unit.HerdNumber, herd);
    EXPECT_DOUBLE_EQ(unit.OperExpAlloc, 10.0);
    ASSERT_EQ(unit.EquipCount, 2);
    EXPECT_EQ(unit.Equip[0].InstallKind, 101);
    EXPECT_EQ(unit.Equip[0].AmountName, QStringLiteral("หลัง"));
    EXPECT_EQ(unit.Equip[0].InstallDetail, QStringLiteral("โรงเรือนเดิม"));
    EXPECT_EQ(unit.Equip[0].DeprePeriod, 10);
    EXPECT_EQ(unit.Equip[1].InstallKind, 102);
    EXPECT_EQ(unit.Equip[1].AmountName, QStringLiteral("ชุด"));
    EXPECT_EQ(unit.Equip[1].InstallDetail, QStringLiteral("อุปกรณ์เดิม"));
    EXPECT_EQ(unit.Equip[1].DeprePeriod, 5);
    EXPECT_DOUBLE_EQ(unit.Equip[1].InitialValue, 100000.0);
    EXPECT_EQ(activeUnits(folder).value(OfficeUnitName), std::make_pair(office, 1));
}

TEST_F(FarmData, TwoFarmsKeepTheirUnitsApart)
{
    int herdA = 0;
    int herdB = 0;
    const QString farmA = newFarm(QStringLiteral("FARMA"), &herdA);
    const QString farmB = newFarm(QStringLiteral("FARMB"), &herdB);
    // The same unit name in two farms gives two different unit numbers.
    const int sowA = addUnit(farmA, herdA, QStringLiteral("SOW1"), UnitType::Sow);
    const int finA = addUnit(farmA, herdA, QStringLiteral("FIN1"), UnitType::Finisher);
    const int sowB = addUnit(farmB, herdB, QStringLiteral("SOW1"), UnitType::Sow);
    ASSERT_GT(sowA, 0);
    ASSERT_GT(finA, 0);
    ASSERT_GT(sowB, 0);
    EXPECT_NE(sowA, sowB);

    EXPECT_EQ(data->UnitNameExists(QStringLiteral("FARMA"), QStringLiteral("SOW1"), false), sowA);
    EXPECT_EQ(data->UnitNameExists(QStringLiteral("FARMB"), QStringLiteral("SOW1"), false), sowB);
    // A farm without the name gives -1; an unknown herd number gives an empty farm name.
    EXPECT_EQ(data->UnitNameExists(QStringLiteral("FARMB"), QStringLiteral("FIN1"), false), -1);
    EXPECT_EQ(data->HerdNumberExists(herdB), QStringLiteral("FARMB"));
    EXPECT_EQ(data->HerdNumberExists(herdB + 100), QString());

    QStringList names;
    // With the flag true all three units of farm A are listed: the office, SOW1 and FIN1.
    data->LoadUnitName(QStringLiteral("FARMA"), names, true);
    EXPECT_EQ(names.size(), 3);
    EXPECT_TRUE(names.contains(OfficeUnitName));
    EXPECT_TRUE(names.contains(QStringLiteral("FIN1")));
    EXPECT_EQ(activeUnits(farmB).keys(), (QList<QString>{QStringLiteral("SOW1"), OfficeUnitName}));

    // The module stands on farm A: a unit of farm B is not found, and says so without a beep.
    ASSERT_EQ(data->HerdNameExists(QStringLiteral("FARMA")), herdA);
    messages.clear();
    TUnitRec unit;
    // The unit exists but belongs to the other farm, so the lookup gives -1 with a message and no
    // beep.
    EXPECT_EQ(data->GetUnitRecord(unit, sowB), -1);
    EXPECT_EQ(messages.shownTexts(),
              QStringList{QStringLiteral("GetUnitRecord ไม่พบ UnitNumber %1").arg(sowB)});
    EXPECT_TRUE(messages.beeps().empty());
}

TEST_F(FarmData, UnitLookupsIgnoreCaseAndSkipDeletedUnitsUnlessAsked)
{
    int herd = 0;
    const QString folder = newFarm(QStringLiteral("FARM1"), &herd);
    // Lookups ignore letter case of both the farm and the unit name.
    const int unit = addUnit(folder, herd, QStringLiteral("PENA"), UnitType::Nursery);
    EXPECT_EQ(data->UnitNameExists(QStringLiteral("farm1"), QStringLiteral("pena"), false), unit);
    ASSERT_TRUE(data->DeleteOneUnit(folder, QStringLiteral("FARM1"), QStringLiteral("PENA")));
    // After deletion the unit is named with the mark and found only when deleted units are asked
    // for.
    EXPECT_EQ(data->UnitNameExists(QStringLiteral("FARM1"), QStringLiteral("PENA*"), false), -1);
    EXPECT_EQ(data->UnitNameExists(QStringLiteral("FARM1"), QStringLiteral("pena*"), true), unit);
    EXPECT_TRUE(data->DeletedUnit(unit));
    bool deleted = false;
    int number = 0;
    bool found = false;
    data->FindUnitInfo(QStringLiteral("FARM1"), QStringLiteral("Pena*"), deleted, number, found);
    EXPECT_TRUE(found);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(number, unit);
    // A name that matches no unit sets found false and the number to -1.
    data->FindUnitInfo(QStringLiteral("FARM1"), QStringLiteral("NONE"), deleted, number, found);
    EXPECT_FALSE(found);
    EXPECT_EQ(number, -1);
}

// Names told apart only by a mark or a dash are different units: a deleted PEN1 ("PEN1*")
// is not the PEN1 in use, nor is SOW-1 the unit SOW1.
TEST_F(FarmData, NamesDifferingInPunctuationAreDifferentUnits)
{
    int herd = 0;
    const QString folder = newFarm(QStringLiteral("FARM1"), &herd);
    const int dashed = addUnit(folder, herd, QStringLiteral("SOW-1"), UnitType::Sow);
    const int plain = addUnit(folder, herd, QStringLiteral("SOW1"), UnitType::Sow);
    ASSERT_GT(dashed, 0);
    ASSERT_GT(plain, 0);
    EXPECT_EQ(data->UnitNameExists(QStringLiteral("FARM1"), QStringLiteral("sow1"), false), plain);
    EXPECT_EQ(data->UnitNameExists(QStringLiteral("FARM1"), QStringLiteral("sow-1"), false),
              dashed);
    // Deleting SOW-1 leaves SOW1 in use in both lists, while SOW-1 stays in the farm's list with
    // status 0.
    ASSERT_TRUE(data->DeleteOneUnit(folder, QStringLiteral("FARM1"), QStringLiteral("SOW-1")));
    EXPECT_EQ(unitRow(plain).status, 1);
    EXPECT_EQ(activeUnits(folder).value(QStringLiteral("SOW1")), std::make_pair(plain, 1));
    EXPECT_EQ(activeUnits(folder).value(QStringLiteral("SOW-1")), std::make_pair(dashed, 0));
}

TEST_F(FarmData, MissingFarmsAreReported)
{
    // LoadUnitName on a missing farm leaves the list empty and shows one message with one beep,
    // while the two record calls below show theirs without a beep.
    messages.clear();
    QStringList names;
    data->LoadUnitName(QStringLiteral("NOFARM"), names, true);
    EXPECT_TRUE(names.isEmpty());
    EXPECT_EQ(messages.shownTexts(),
              QStringList{QStringLiteral("LoadUnitName ล้มเหลว แจ้งตัวแทนด้วย")});
    EXPECT_EQ(messages.beeps().size(), 1u);

    messages.clear();
    TFarmRec farm;
    EXPECT_EQ(data->GetFarmRecord(farm, QStringLiteral("NOFARM")), -1);
    farm.FarmName = QStringLiteral("NOFARM");
    EXPECT_EQ(data->PutFarmRecord(farm, QStringLiteral("NOFARM")), -1);
    EXPECT_EQ(messages.shownTexts(),
              (QStringList{QStringLiteral("GetFarmRecord ไม่พบฟาร์มชือ NOFARM"),
                           QStringLiteral("PutFarmRecord ไม่พบฟาร์มชือ NOFARM")}));
    EXPECT_TRUE(messages.beeps().empty());
}

TEST_F(FarmData, FarmRecordRoundTrip)
{
    TFarmRec farm;
    farm.FarmName = QStringLiteral("FARM9");
    farm.FullName = QStringLiteral("ฟาร์มทดสอบ");
    farm.District = QStringLiteral("เมือง");
    farm.County = QStringLiteral("ราชบุรี");
    farm.ZipCode = QStringLiteral("70000");
    farm.Telephone = QStringLiteral("032-123456");
    farm.LandinRai = 12;
    farm.LandRentRate = 1500;
    farm.HerdSize = 300;
    farm.HerdType = 2;
    farm.StartDate = 44000;
    // Every field set here must read back unchanged; lookup by name ignores case.
    const int herd = data->AddFarmRecord(farm);
    ASSERT_GT(herd, 0);
    TFarmRec read;
    ASSERT_EQ(data->GetFarmRecord(read, QStringLiteral("farm9")), herd);
    EXPECT_EQ(read.FarmName, farm.FarmName);
    EXPECT_EQ(read.FullName, farm.FullName);
    EXPECT_EQ(read.District, farm.District);
    EXPECT_EQ(read.County, farm.County);
    EXPECT_EQ(read.ZipCode, farm.ZipCode);
    EXPECT_EQ(read.Telephone, farm.Telephone);
    EXPECT_EQ(read.LandinRai, 12);
    EXPECT_EQ(read.LandRentRate, 1500);
    EXPECT_EQ(read.HerdSize, 300);
    EXPECT_EQ(read.HerdType, 2);
    EXPECT_DOUBLE_EQ(read.StartDate, 44000);
    // Herd type 2 shows its own text in the farm view.
    EXPECT_EQ(data->FarmTable().fieldByName(FarmNameFields::HerdTypeStr).asString(),
              QStringLiteral("ฟาร์มผลิตลูกสุกร"));
}

// --- Names that become folders ------------------------------------------------------------

struct RefusedName {
    const char *name;
};

class RefusedFarmNames : public FarmData, public testing::WithParamInterface<RefusedName> {};

// A refused name gives -1 and exactly one message, and leaves the farm table empty.
TEST_P(RefusedFarmNames, AreNotAddedAndAreExplained)
{
    const QString name = QString::fromUtf8(GetParam().name);
    messages.clear();
    EXPECT_EQ(data->AddFarmName(name), -1);
    EXPECT_EQ(messages.shownTexts().size(), 1);
    EXPECT_EQ(data->FarmTable().recordCount(), 0);
}

// Empty, dot-dot and names with separators, a colon or the mark are refused. So is a nine-letter
// name, while the deletion-mark cases use names of eight.
INSTANTIATE_TEST_SUITE_P(FarmData, RefusedFarmNames,
                         testing::Values(RefusedName{""}, RefusedName{".."}, RefusedName{"a/b"},
                                         RefusedName{"a\\b"}, RefusedName{"x:y"},
                                         RefusedName{"AB*"}, RefusedName{"ABCDEFGHI"}));

class RefusedUnitNames : public FarmData, public testing::WithParamInterface<RefusedName> {};

// A refused unit name leaves only the office in both the farm's list and the unit view.
TEST_P(RefusedUnitNames, AreNotAddedAndAreExplained)
{
    int herd = 0;
    const QString folder = newFarm(QStringLiteral("FARM1"), &herd);
    messages.clear();
    EXPECT_EQ(addUnit(folder, herd, QString::fromUtf8(GetParam().name), UnitType::Sow), -1);
    EXPECT_EQ(messages.shownTexts().size(), 1);
    EXPECT_EQ(activeUnits(folder).size(), 1);
    EXPECT_EQ(data->UnitTable().recordCount(), 1);
}

// Includes a dot, a path step, a pipe, the mark and one Thai name.
INSTANTIATE_TEST_SUITE_P(FarmData, RefusedUnitNames,
                         testing::Values(RefusedName{""}, RefusedName{"."}, RefusedName{"../SOW"},
                                         RefusedName{"S|1"}, RefusedName{"SOW*"},
                                         RefusedName{"แม่พันธุ์ใหม่"}));

TEST_F(FarmData, AFarmNameIsTakenOnceWhateverItsCase)
{
    ASSERT_GT(data->AddFarmName(QStringLiteral("FARM1")), 0);
    messages.clear();
    // The second name differs only in case and is refused with one message, so the table keeps one
    // row.
    EXPECT_EQ(data->AddFarmName(QStringLiteral("farm1")), -1);
    EXPECT_EQ(messages.shownTexts().size(), 1);
    EXPECT_EQ(data->FarmTable().recordCount(), 1);
}

// --- The deletion mark --------------------------------------------------------------------

struct MarkCase {
    const char *name;
    const char *marked;
};

class DeletionMark : public testing::TestWithParam<MarkCase> {};

// The mark is added without cutting the name, marking twice changes nothing, and unmarking
// restores the name exactly.
TEST_P(DeletionMark, KeepsEveryCharacterAndComesOffAgain)
{
    const QString name = QString::fromUtf8(GetParam().name);
    const QString marked = QString::fromUtf8(GetParam().marked);
    EXPECT_EQ(UnitDeletionMark(name), marked);
    EXPECT_EQ(UnitDeletionMark(marked), marked); // marking twice changes nothing
    EXPECT_TRUE(HasDeletionMark(marked));
    EXPECT_FALSE(HasDeletionMark(name));
    EXPECT_EQ(UnmarkedUnitName(marked), name);
    EXPECT_EQ(UnmarkedUnitName(name), name);
}

// Names of three, seven and eight letters and a Thai name; "ABCDEFGH" becomes the nine-character
// "ABCDEFGH*".
INSTANTIATE_TEST_SUITE_P(Names, DeletionMark,
                         testing::Values(MarkCase{"ABC", "ABC*"}, MarkCase{"ABCDEFG", "ABCDEFG*"},
                                         MarkCase{"ABCDEFGH", "ABCDEFGH*"},
                                         MarkCase{"ABCDEFGX", "ABCDEFGX*"},
                                         MarkCase{"สำนักงาน", "สำนักงาน*"}));

// Names that share their first seven characters, with and without an eighth: each deleted
// unit keeps a mark of its own, and the farm's list keeps the plain names.
TEST_F(FarmData, DeletedUnitsKeepMarksOfTheirOwn)
{
    int herd = 0;
    const QString folder = newFarm(QStringLiteral("FARM1"), &herd);
    const QStringList names{QStringLiteral("ABCDEFGH"), QStringLiteral("ABCDEFGX"),
                            QStringLiteral("ABCDEFG"), QStringLiteral("ABC")};
    QList<int> numbers;
    for (const QString &name : names)
        numbers << addUnit(folder, herd, name, UnitType::Sow);
    // Deletions below are dated three days later; the module reads the date from ctx when
    // deleting.
    ctx.today = Today + 3;
    for (const QString &name : names)
        ASSERT_TRUE(data->DeleteOneUnit(folder, QStringLiteral("FARM1"), name))
            << name.toStdString();

    QSet<QString> marks;
    for (int i = 0; i < names.size(); ++i) {
        const UnitRow row = unitRow(numbers[i]);
        EXPECT_EQ(row.name, names[i] + QLatin1Char('*'));
        EXPECT_EQ(row.status, 0);
        EXPECT_DOUBLE_EQ(row.dateDelete, Today + 3);
        // Case-folded marks go into a set, and its size must equal the four names, so no two marks
        // collide.
        marks.insert(row.name.toCaseFolded());
        // The farm's list keeps the plain name with status 0.
        EXPECT_EQ(activeUnits(folder).value(names[i]), std::make_pair(numbers[i], 0));
        EXPECT_EQ(data->UnitNameExists(QStringLiteral("FARM1"), names[i], false), -1);
        EXPECT_EQ(data->UnitNameExists(QStringLiteral("FARM1"), UnitDeletionMark(names[i]), true),
                  numbers[i]);
    }
    EXPECT_EQ(marks.size(), names.size());
    QStringList inUse;
    // With the flag false only units in use are listed, and only the office is left.
    data->LoadUnitName(QStringLiteral("FARM1"), inUse, false);
    EXPECT_EQ(inUse, QStringList{OfficeUnitName});
}

class RestoredUnit : public FarmData, public testing::WithParamInterface<const char *> {};

TEST_P(RestoredUnit, ComesBackUnderItsFullName)
{
    const QString name = QString::fromUtf8(GetParam());
    int herd = 0;
    const QString folder = newFarm(QStringLiteral("FARM1"), &herd);
    const int number = addUnit(folder, herd, name, UnitType::Boar);
    ASSERT_TRUE(data->DeleteOneUnit(folder, QStringLiteral("FARM1"), name));

    // What the structure editor does with a deleted unit chosen from its list.
    TUnitRec unit;
    ASSERT_EQ(data->GetUnit(unit, number), number);
    EXPECT_EQ(unit.UnitName, UnitDeletionMark(name));
    EXPECT_EQ(unit.Status, 0);
    // Restoring means the caller strips the mark and sets status 1. PutUnit must then clear the
    // deletion date and put the farm's list back to status 1.
    unit.UnitName = UnmarkedUnitName(unit.UnitName);
    unit.Status = 1;
    ASSERT_EQ(data->PutUnit(folder, unit), number);

    const UnitRow row = unitRow(number);
    EXPECT_EQ(row.name, name);
    EXPECT_EQ(row.status, 1);
    EXPECT_DOUBLE_EQ(row.dateDelete, 0);
    EXPECT_EQ(activeUnits(folder).value(name), std::make_pair(number, 1));
    EXPECT_EQ(data->UnitNameExists(QStringLiteral("FARM1"), name, false), number);
}

INSTANTIATE_TEST_SUITE_P(FarmData, RestoredUnit,
                         testing::Values("ABC", "ABCDEFG", "ABCDEFGH", "คอกหนึ่ง"));

TEST_F(FarmData, DeletingRefusesAMarkThatAnotherDeletedUnitBears)
{
    int herd = 0;
    const QString folder = newFarm(QStringLiteral("FARM1"), &herd);
    const int first = addUnit(folder, herd, QStringLiteral("PEN1"), UnitType::Nursery);
    ASSERT_TRUE(data->DeleteOneUnit(folder, QStringLiteral("FARM1"), QStringLiteral("PEN1")));

    // The farm's list still has the name: adding it again is refused.
    messages.clear();
    // The farm's list still holds PEN1 with status 0, so AddUnit refuses the name.
    EXPECT_EQ(addUnit(folder, herd, QStringLiteral("PEN1"), UnitType::Nursery), -1);
    EXPECT_EQ(messages.shownTexts().size(), 1);

    // A row made past the farm's list cannot take the same mark.
    TUnitRec again;
    again.UnitName = QStringLiteral("PEN1");
    again.HerdNumber = herd;
    again.UnitType = qint16(UnitType::Nursery);
    again.Status = 1;
    // AddUnitRecord writes the unit row alone, so a second PEN1 in use exists next to the deleted
    // one.
    const int second = data->AddUnitRecord(again);
    ASSERT_GT(second, 0);
    messages.clear();
    // Deleting it would need the mark "PEN1*" that the first unit bears, so the call fails with
    // one message and neither row changes.
    EXPECT_FALSE(data->DeleteOneUnit(folder, QStringLiteral("FARM1"), QStringLiteral("PEN1")));
    EXPECT_EQ(messages.shownTexts().size(), 1);
    EXPECT_EQ(unitRow(second).name, QStringLiteral("PEN1"));
    EXPECT_EQ(unitRow(second).status, 1);
    EXPECT_EQ(unitRow(first).name, QStringLiteral("PEN1*"));
}

TEST_F(FarmData, DeletingWhatIsNotAUnitInUseChangesNothing)
{
    int herd = 0;
    const QString folder = newFarm(QStringLiteral("FARM1"), &herd);
    const int unit = addUnit(folder, herd, QStringLiteral("SOW1"), UnitType::Sow);
    // An unknown unit and an unknown farm both give false.
    EXPECT_FALSE(data->DeleteOneUnit(folder, QStringLiteral("FARM1"), QStringLiteral("NONE")));
    EXPECT_FALSE(data->DeleteOneUnit(folder, QStringLiteral("NOFARM"), QStringLiteral("SOW1")));
    EXPECT_EQ(unitRow(unit).status, 1);
    EXPECT_EQ(unitRow(unit).name, QStringLiteral("SOW1"));
}

// --- Installations ------------------------------------------------------------------------

TEST_F(FarmData, GetUnitReadsOnlyTheFirstTwoInstallations)
{
    int herd = 0;
    const QString folder = newFarm(QStringLiteral("FARM1"), &herd);
    const int full = addUnit(folder, herd, QStringLiteral("FIN1"), UnitType::Finisher);
    TEquipRec fan;
    fan.InstallKind = 105;
    fan.Amount = 4;
    fan.AmountName = QStringLiteral("ตัว");
    fan.InstallDate = Today;
    fan.InitialValue = 8000;
    fan.DeprePeriod = 3;
    // A third installation added to the unit.
    const int fanNumber = data->AddUnitEquip(fan, full);
    ASSERT_GT(fanNumber, 0);
    EXPECT_EQ(equipmentCount(full), 3);

    TUnitRec unit;
    ASSERT_EQ(data->GetUnit(unit, full), full);
    // GetUnit fills at most two installations, so the third is not read into the record.
    EXPECT_EQ(unit.EquipCount, 2);
    EXPECT_EQ(unit.Equip[0].InstallKind, 101);
    EXPECT_EQ(unit.Equip[1].InstallKind, 102);
    EXPECT_EQ(unit.Equip[1].UnitNumber, full);

    const int bare = addUnit(folder, herd, QStringLiteral("FIN2"), UnitType::Finisher, 0);
    ASSERT_EQ(data->GetUnit(unit, bare), bare);
    EXPECT_EQ(unit.EquipCount, 0);

    // The installation just added reads back and changes in place.
    ASSERT_EQ(data->UnitNameExists(QStringLiteral("FARM1"), QStringLiteral("FIN1"), false), full);
    TEquipRec read;
    ASSERT_EQ(data->GetEquipRecord(read, fanNumber), fanNumber);
    EXPECT_EQ(read.AmountName, QStringLiteral("ตัว"));
    // Status was not set on the new installation and reads back as 0.
    EXPECT_EQ(read.Status, 0);
    read.DateSold = Today + 10;
    read.ValueSold = 2000;
    ASSERT_EQ(data->PutEquipRecord(read, fanNumber), fanNumber);
    // After the write the installation view shows the date of sale in the form ThaiDateText gives.
    EXPECT_EQ(data->UnitEquipTable().fieldByName(UnitEquipFields::ThaiDateSold).asString(),
              ZqDate::ThaiDateText(0, Today + 10));
}

// --- Unit types -----------------------------------------------------------------------------

struct TypeCase {
    int type;
    bool breeding;
    bool sowTables;
    bool groupTables;
    bool productionMode;
};

class UnitTypes : public testing::TestWithParam<TypeCase> {};

// Each unit type code is checked against all four classifying functions.
TEST_P(UnitTypes, SortUnitsByWhatTheyKeep)
{
    const TypeCase c = GetParam();
    EXPECT_EQ(isBreedingUnitType(c.type), c.breeding);
    EXPECT_EQ(keepsSowTables(c.type), c.sowTables);
    EXPECT_EQ(keepsGroupTables(c.type), c.groupTables);
    EXPECT_EQ(hasProductionMode(c.type), c.productionMode);
}

// Types 52 to 55 are breeding and keep sow tables. Type 58 keeps sow tables without being
// breeding, and 51, 56 and 57 keep group tables. Types 56 to 59 have a production mode, and 50, 60
// and 61 have none of these.
INSTANTIATE_TEST_SUITE_P(
    Codes, UnitTypes,
    testing::Values(TypeCase{50, false, false, false, false},
                    TypeCase{51, false, false, true, false}, TypeCase{52, true, true, false, false},
                    TypeCase{53, true, true, false, false}, TypeCase{54, true, true, false, false},
                    TypeCase{55, true, true, false, false}, TypeCase{56, false, false, true, true},
                    TypeCase{57, false, false, true, true}, TypeCase{58, false, true, false, true},
                    TypeCase{59, false, false, false, true},
                    TypeCase{60, false, false, false, false},
                    TypeCase{61, false, false, false, false}));

TEST_F(FarmData, BreedingUnitsAreTheUnitsInUseOfTypes52To55OfTheFarm)
{
    int herdA = 0;
    int herdB = 0;
    const QString farmA = newFarm(QStringLiteral("FARMA"), &herdA);
    const QString farmB = newFarm(QStringLiteral("FARMB"), &herdB);
    // Nine units, A52 to A60, one of each type.
    for (int type = 52; type <= 60; ++type)
        ASSERT_GT(addUnit(farmA, herdA, QStringLiteral("A%1").arg(type), UnitType(type)), 0);
    ASSERT_GT(addUnit(farmB, herdB, QStringLiteral("B52"), UnitType::Sow), 0);
    // A54 is deleted, so it must drop out of the breeding list.
    ASSERT_TRUE(data->DeleteOneUnit(farmA, QStringLiteral("FARMA"), QStringLiteral("A54")));

    QStringList breeding;
    data->LoadBreedingUnitNames(QStringLiteral("FARMA"), breeding);
    // The order of LoadBreedingUnitNames is not asserted, so the list is sorted before comparing.
    breeding.sort();
    EXPECT_EQ(breeding,
              (QStringList{QStringLiteral("A52"), QStringLiteral("A53"), QStringLiteral("A55")}));
    breeding.clear();
    data->LoadBreedingUnitNames(QStringLiteral("FARMB"), breeding);
    EXPECT_EQ(breeding, QStringList{QStringLiteral("B52")});
}

// --- Re-linking a found farm folder -------------------------------------------------------

TEST_F(FarmData, AFoundFarmFolderIsLinkedToItsUnitsAgain)
{
    int oldHerd = 0;
    int otherHerd = 0;
    const QString folder = newFarm(QStringLiteral("OLD"), &oldHerd);
    const QString other = newFarm(QStringLiteral("OTHER"), &otherHerd);
    const int sow = addUnit(folder, oldHerd, QStringLiteral("SOW1"), UnitType::Sow);
    const int pen = addUnit(folder, oldHerd, QStringLiteral("PEN1"), UnitType::Nursery);
    ASSERT_TRUE(data->DeleteOneUnit(folder, QStringLiteral("OLD"), QStringLiteral("PEN1")));
    // Belongs to the other farm; its number is reused below as a stray entry.
    const int othersUnit = addUnit(other, otherHerd, QStringLiteral("FIN9"), UnitType::Finisher);
    {
        // The folder also lists a unit the site has lost, and one whose number is now
        // another farm's unit.
        db::Table active;
        active.setDatabaseName(folder);
        active.setTableName(QStringLiteral("ActiveUnit.DB"));
        active.open();
        // LOST points to unit number 9999, which the test assumes no unit has. STRAY points to the
        // other farm's unit.
        for (const auto &[name, number] : {std::pair{QStringLiteral("LOST"), 9999},
                                           std::pair{QStringLiteral("STRAY"), othersUnit}}) {
            active.append();
            active.fieldByName(ActiveUnitFields::UnitName).setAsString(name);
            active.fieldByName(ActiveUnitFields::UnitNumber).setAsInteger(number);
            active.fieldByName(ActiveUnitFields::UnitType).setAsInteger(52);
            active.fieldByName(ActiveUnitFields::Status).setAsInteger(1);
            active.post();
        }
    }
    // The farm row goes and comes back under a new herd number.
    ASSERT_TRUE(data->FarmTable().findKey({QStringLiteral("OLD")}));
    // Removes the farm row directly, so its units still carry the old herd number.
    data->FarmTable().deleteRecord();
    const int newHerd = data->AddFarmName(QStringLiteral("OLD"));
    ASSERT_GT(newHerd, 0);
    ASSERT_NE(newHerd, oldHerd);

    // The farm's own units move to the new herd and keep their status and mark. The two extra list
    // entries must each get a new unit number, a unit row under their name in the new herd and two
    // installations.
    ASSERT_TRUE(data->ReconnectFarmToUnit(folder, newHerd));
    EXPECT_EQ(unitRow(sow).herd, newHerd);
    EXPECT_EQ(unitRow(sow).status, 1);
    EXPECT_EQ(unitRow(pen).herd, newHerd);
    EXPECT_EQ(unitRow(pen).status, 0);
    EXPECT_EQ(unitRow(pen).name, QStringLiteral("PEN1*"));
    // The other farm keeps its unit.
    EXPECT_EQ(unitRow(othersUnit).herd, otherHerd);
    EXPECT_EQ(unitRow(othersUnit).name, QStringLiteral("FIN9"));

    const auto list = activeUnits(folder);
    for (const QString &name : {QStringLiteral("LOST"), QStringLiteral("STRAY")}) {
        const int number = list.value(name).first;
        EXPECT_NE(number, 9999);
        EXPECT_NE(number, othersUnit);
        EXPECT_EQ(unitRow(number).name, name);
        EXPECT_EQ(unitRow(number).herd, newHerd);
        EXPECT_EQ(equipmentCount(number), 2);
    }
    QStringList names;
    data->LoadUnitName(QStringLiteral("OLD"), names, true);
    names.sort();
    // All five entries are listed under the farm name, the deleted PEN1 with its mark.
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("LOST"), QStringLiteral("PEN1*"), QStringLiteral("SOW1"),
                           QStringLiteral("STRAY"), OfficeUnitName}));
    // The views are linked again.
    EXPECT_EQ(data->UnitTable().masterSource(), &data->FarmTable());
    EXPECT_EQ(data->UnitEquipTable().masterSource(), &data->UnitTable());
}

// --- Locks --------------------------------------------------------------------------------

TEST_F(FarmData, AWriteThatCannotHaveTheLockChangesNothing)
{
    int herd = 0;
    const QString folder = newFarm(QStringLiteral("FARM1"), &herd);
    const int unitNumber = addUnit(folder, herd, QStringLiteral("SOW1"), UnitType::Sow);
    TUnitRec unit;
    ASSERT_EQ(data->GetUnitRecord(unit, unitNumber), unitNumber);
    unit.OperExpAlloc = 55;

    // A second cursor in the same process takes the table lock, so the module cannot get it.
    db::Table other;
    other.setDatabaseName(site);
    other.setTableName(QStringLiteral("UnitName.DB"));
    other.open();
    other.lockTable();
    messages.clear();
    // The write is refused with -1 and one message, and the row is not changed.
    EXPECT_EQ(data->PutUnitRecord(unit, unitNumber), -1);
    ASSERT_EQ(messages.shownTexts().size(), 1);
    EXPECT_TRUE(messages.shownTexts().first().startsWith(QStringLiteral("ไม่สามารถล๊อกข้อมูลได้")));
    other.unlockTable();

    // Once the lock is free the same record writes.
    ASSERT_EQ(data->PutUnitRecord(unit, unitNumber), unitNumber);
    TUnitRec read;
    data->GetUnitRecord(read, unitNumber);
    EXPECT_DOUBLE_EQ(read.OperExpAlloc, 55);
    // The module let go of its lock after the write.
    other.lockTable();
    other.unlockTable();
}

// --- Changes of several rows -----------------------------------------------------------------

TEST_F(FarmData, AUnitChangeThatFailsPartWayLeavesBothListsAndTheInstallationsAsTheyWere)
{
    int herd = 0;
    const QString folder = newFarm(QStringLiteral("FARM1"), &herd);
    const int sow1 = addUnit(folder, herd, QStringLiteral("SOW1"), UnitType::Sow);
    // Snapshot of the rows of the unit table, the farm's list and the installation table, compared
    // before and after each failed change.
    auto state = [&] {
        const QDir siteDir(site);
        return testsupport::tableRows(siteDir.filePath(QStringLiteral("UnitName.DB"))) +
               testsupport::tableRows(QDir(folder).filePath(QStringLiteral("ActiveUnit.DB"))) +
               testsupport::tableRows(siteDir.filePath(QStringLiteral("UnitEquip.DB")));
    };
    struct Case {
        const char *name;
        // Pointer to the module's accessor for the table whose post is made to fail.
        db::Table &(TFarmData::*table)();
        // A count of 2 lets the first installation post go through and fails the second, so the
        // earlier write must be undone.
        int failingPost; // the post of that table that fails
        std::function<void()> change;
    };
    TUnitRec changed;
    ASSERT_EQ(data->GetUnit(changed, sow1), sow1);
    changed.OperExpAlloc = 77;
    // The add cases fail at different tables, to show that earlier writes are undone whichever
    // table fails.
    const Case cases[] = {
        {"add: the second installation", &TFarmData::UnitEquipTable, 2,
         [&] { addUnit(folder, herd, QStringLiteral("SOW2"), UnitType::Sow); }},
        {"add: the farm's list", &TFarmData::ActiveUnitTable, 1,
         [&] { addUnit(folder, herd, QStringLiteral("SOW2"), UnitType::Sow); }},
        {"delete: the farm's list", &TFarmData::ActiveUnitTable, 1,
         [&] { data->DeleteOneUnit(folder, QStringLiteral("FARM1"), QStringLiteral("SOW1")); }},
        {"put: an installation", &TFarmData::UnitEquipTable, 1,
         [&] { data->PutUnit(folder, changed); }},
    };
    const QStringList before = state();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int posts = 0;
        db::Table &failing = (data.get()->*c.table)();
        // The hook counts posts on that table and throws at the chosen one; the counter is reset
        // for each case.
        failing.setBeforePost([&posts, &c](db::Table &) {
            if (++posts == c.failingPost)
                throw db::DbError(db::ErrorCode::General, QStringLiteral("refused"));
        });
        // The error must reach the caller and not be swallowed by the module.
        EXPECT_THROW(c.change(), db::DbError);
        // The hook is cleared before the snapshot and the next case, so later posts run normally.
        failing.setBeforePost(nullptr);
        EXPECT_EQ(state(), before);
    }
    // Nothing is left locked: the same changes go through now.
    EXPECT_GT(addUnit(folder, herd, QStringLiteral("SOW2"), UnitType::Sow), 0);
    EXPECT_TRUE(data->DeleteOneUnit(folder, QStringLiteral("FARM1"), QStringLiteral("SOW1")));
    EXPECT_EQ(unitRow(sow1).status, 0);
    EXPECT_EQ(activeUnits(folder).value(QStringLiteral("SOW1")).second, 0);
}

// --- Backup slots -------------------------------------------------------------------------

TEST_F(FarmData, BackupSlotsRotateFromTheOldest)
{
    const QString folder = newFarm(QStringLiteral("FARM1"));
    const QString table = QStringLiteral("zqBackUp.DB");
    QString slot;
    // Slots never written count as written long ago.
    ASSERT_TRUE(data->GetBackUpName(folder, table, slot, Today));
    EXPECT_EQ(slot, QStringLiteral("ZQBAK1"));
    ASSERT_TRUE(data->UpdateBackupData(QStringLiteral("ZQBAK1"), folder, Today, table));
    ASSERT_TRUE(data->UpdateBackupData(QStringLiteral("ZQBAK2"), folder, Today - 1, table));
    ASSERT_TRUE(data->UpdateBackupData(QStringLiteral("ZQBAK3"), folder, Today - 2, table));

    struct Case {
        double limit;
        bool due;
        const char *slot;
    };
    // With limit Today nothing is due and the slot comes back empty, though ZQBAK3 is two days
    // old. With Today + 1 the oldest slot, ZQBAK3, is named.
    for (const Case &c : {Case{Today, false, ""}, Case{Today + 1, true, "ZQBAK3"}}) {
        EXPECT_EQ(data->GetBackUpName(folder, table, slot, c.limit), c.due) << c.limit;
        EXPECT_EQ(slot, QString::fromUtf8(c.slot));
    }
    // An unknown slot name gives false, and the backup table is closed after the call.
    EXPECT_FALSE(data->UpdateBackupData(QStringLiteral("NOSLOT"), folder, Today, table));
    EXPECT_FALSE(data->BackTable().isOpen());
}

TEST_F(FarmData, ABackupSlotThatCannotBeAFolderIsRefused)
{
    const QString folder = temp.subfolder(QStringLiteral("slots"));
    const QString table = QStringLiteral("Morning.DB");
    // A slot table holding one slot named "..", which cannot be a folder.
    createTable(folder, backupSlotTableDef(table));
    {
        db::Table slotTable;
        slotTable.setDatabaseName(folder);
        slotTable.setTableName(table);
        slotTable.open();
        slotTable.append();
        slotTable.fieldByName(BackupSlotFields::Name).setAsString(QStringLiteral(".."));
        slotTable.post();
    }
    QString slot;
    messages.clear();
    // The call gives false, an empty slot and one message.
    EXPECT_FALSE(data->GetBackUpName(folder, table, slot, Today));
    EXPECT_TRUE(slot.isEmpty());
    EXPECT_EQ(messages.shownTexts().size(), 1);
}

// --- Two workstations on one unit ----------------------------------------------------------

namespace {

// args: program folder, site folder, farm folder, farm name, unit name, "delete" or "put".
// Reads the unit, then deletes it or saves it changed, waiting for the locks meanwhile.
TELLORN_CHILD(changeUnit)
{
    // The child has its own message scope and context, so anything shown in it is reported back to
    // the parent.
    core::ScriptedMessageScope messages;
    core::GlobalContext ctx;
    ctx.programpath = args.value(0);
    ctx.zqnetfilepath = ctx.programpath;
    ctx.zqMainFilePath = args.value(1);
    ctx.TimeOutRound = 2000; // waits for the other workstation's change
    ctx.zqTimeOut = 2'000'000;
    ctx.today = Today + 1;
    TFarmData data(ctx);
    // Exit code 1 without a reply if the site does not open.
    if (!data.OpenFarmDataDB(args.value(1)))
        return 1;
    bool done = false;
    // The delete branch takes the farm folder, farm name and unit name as given.
    if (args.value(5) == QLatin1String("delete")) {
        done = data.DeleteOneUnit(args.value(2), args.value(3), args.value(4));
    } else {
        // The put branch reads the unit first and writes it later, so a change made meanwhile by
        // the parent must be caught.
        TUnitRec unit;
        const int number = data.UnitNameExists(args.value(3), args.value(4), false);
        if (number < 0 || data.GetUnit(unit, number) < 0)
            return 1;
        unit.OperExpAlloc = 77;
        done = data.PutUnit(args.value(2), unit) >= 0;
    }
    // Two lines go to the parent: the outcome, then all shown messages joined by '|'.
    testsupport::tellParent(done ? QStringLiteral("done") : QStringLiteral("refused"));
    testsupport::tellParent(messages.shownTexts().join(QLatin1Char('|')));
    return 0;
}

} // namespace

// The other workstation read the unit before this one's change landed and took the locks
// after it: it is refused and told, and the unit stays as this workstation left it. The
// other workstation locks the farm's list first and waits for the site's list meanwhile.
TEST_F(FarmData, AUnitChangedOnAnotherWorkstationIsNotWrittenOver)
{
    int herd = 0;
    const QString folder = newFarm(QStringLiteral("FARM1"), &herd);
    int otherHerd = 0;
    newFarm(QStringLiteral("FARM2"), &otherHerd);
    struct Case {
        const char *name;
        QString unit;
        const char *childAction;
        // Filled in field order: name, herd, status, deletion date and share, with the share 0
        // where it is left out.
        UnitRow left; // the row as this workstation changed it
    };
    const Case cases[] = {
        {"deleted there, deleted here", QStringLiteral("SOW1"), "delete",
         {UnitDeletionMark(QStringLiteral("SOW1")), herd, 0, Today - 5}},
        {"moved there, saved here", QStringLiteral("SOW2"), "put",
         {QStringLiteral("SOW2"), otherHerd, 1, 0}},
        // Nothing that names the unit changed, only a value the other workstation also saves.
        {"share changed there, saved here", QStringLiteral("SOW3"), "put",
         {QStringLiteral("SOW3"), herd, 1, 0, 55}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int number = addUnit(folder, herd, c.unit, UnitType::Sow);
        ASSERT_GT(number, 0);

        db::Table units;
        units.setDatabaseName(site);
        units.setTableName(QStringLiteral("UnitName.DB"));
        units.open();
        // Held through a unique_ptr so the lock can be committed and released at a chosen point.
        auto hold = std::make_unique<ZqUtil::TableWriteLock>(units, ctx);
        ASSERT_TRUE(hold->locked());
        // The child reads the unit and then waits on the lock this process holds.
        testsupport::ChildProcess other(
            QStringLiteral("changeUnit"),
            {program, site, folder, QStringLiteral("FARM1"), c.unit, QString::fromUtf8(c.childAction)});
        db::TableLocks probe(QDir(site).filePath(QStringLiteral("UnitName.DB")));
        // Waits up to 30 seconds for the child to ask for the lock, so the change below lands
        // after the child's read.
        const QDeadlineTimer deadline(30000);
        while (!probe.askedElsewhere() && !deadline.hasExpired())
            QThread::yieldCurrentThread();
        // If the child never asks for the lock, the case stops instead of racing it.
        ASSERT_TRUE(probe.askedElsewhere());
        // refresh makes this cursor see the rows the file holds now.
        units.refresh();
        ASSERT_TRUE(units.locate(UnitNameFields::UnitNumber, {number}));
        units.edit();
        units.fieldByName(UnitNameFields::UnitName).setAsString(c.left.name);
        units.fieldByName(UnitNameFields::HerdNumber).setAsInteger(c.left.herd);
        units.fieldByName(UnitNameFields::Status).setAsInteger(c.left.status);
        // The deletion date is written only where the case sets one; a fresh unit keeps 0.
        if (c.left.dateDelete > 0)
            units.fieldByName(UnitNameFields::DateDelete).setAsFloat(c.left.dateDelete);
        units.fieldByName(UnitNameFields::OperExpAlloc).setAsFloat(c.left.operExpAlloc);
        units.post();
        // The change is committed before the lock goes, so the child then finds the changed row.
        hold->commit();
        hold.reset();

        // Lines are read in the order the child sends them.
        EXPECT_EQ(other.readLine(), QStringLiteral("refused"));
        EXPECT_EQ(other.readLine().toStdString(), db::changedElsewhereText().toStdString());
        EXPECT_EQ(other.waitForExit(), 0);
        const UnitRow after = unitRow(number);
        EXPECT_EQ(after.name, c.left.name);
        EXPECT_EQ(after.herd, c.left.herd);
        EXPECT_EQ(after.status, c.left.status);
        EXPECT_DOUBLE_EQ(after.dateDelete, c.left.dateDelete);
        EXPECT_DOUBLE_EQ(after.operExpAlloc, c.left.operExpAlloc);
        // The farm's list was not touched either.
        EXPECT_EQ(activeUnits(folder).value(c.unit), std::make_pair(number, 1));
    }
}
