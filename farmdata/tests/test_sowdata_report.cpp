// The report side of the sow data module: the walk over the animals of a unit, a farm or a
// site, packing, the unit filter, the exclusive opening for archiving and the animal kind.

#include "farmdata/sowdata.h"

#include "core/global.h"
#include "core/scriptedmessages.h"
#include "db/table.h"
#include "farmdata/codebook.h"
#include "farmdata/farmdata.h"
#include "farmdata/herdparams.h"
#include "farmdata/sowimage.h"
#include "testsupport/sowbuilder.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <cstring>
#include <memory>

using namespace farmdata;
using testfixture::SowBuilder;

namespace {

// Builds a throwaway site on disk and checks the report side of TSowData against it. SetUp writes
// the code book, event titles, three farms and seven units, then fills four units through a
// separate TSowData, as the entry side would. The fixture's m_data works on m_global, m_sow and
// m_params, and the tests read its effects back from them. ReportLevel picks the walk: 1 for the
// site, 2 for a farm and 3 for a unit. Each walk runs OpenSowReport, then NextSowRecord while
// Found holds, then CloseSowReport. Other tests cover the unit filter, the animal-kind text in the
// header table and the exclusive archive open.
struct UnitRow {
    int number;
    int herd;
    QString name;
    int type;
    int status;
};

// The central site with three farms: FARM1 (herd 1) with an empty breeding unit, an unused
// one, a nursery and two breeding units with animals; FARM2 (herd 2) whose folder is
// missing; FARM3 (herd 3) with one unit.
class SowReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The program path and the main file path are both the temporary folder with a trailing
        // slash, so site() can append a table name directly.
        m_global.programpath = m_dir.path() + QLatin1Char('/');
        m_global.zqMainFilePath = m_global.programpath;
        m_global.today = 45000;
        m_global.TimeOutRound = 3;
        m_global.zqTimeOut = 1'000'000;
        QList<CodeBookRow> codes;
        QList<EventTitleRow> titles;
        QString error;
        // A fatal failure here stops SetUp, and gtest then skips the test body, so no test runs
        // without the reference tables.
        ASSERT_TRUE(referenceCodeBookRows(codes, error) && referenceEventTitleRows(titles, error));
        writeCodeBookTable(site(QStringLiteral("CodeBook.DB")), codes);
        writeEventTitleTable(site(QStringLiteral("KtTitle.DB")), titles);

        {
            db::Table::createTable(site(QStringLiteral("FarmName.DB")), farmNameTableDef());
            db::Table farms;
            farms.setDatabaseName(m_global.zqMainFilePath);
            farms.setTableName(QStringLiteral("FarmName.DB"));
            farms.open();
            for (const QString &name :
                 {QStringLiteral("FARM1"), QStringLiteral("FARM2"), QStringLiteral("FARM3")}) {
                farms.append();
                farms.fieldByName(FarmNameFields::FarmName).setAsString(name);
                farms.post();
            }
        }
        // The units are numbered 1 to 7 in this order, so SOWS becomes UnitRef 4 as the parameter
        // test expects. Herd 1 owns units 1 to 4 and ZED, which comes last.
        const UnitRow units[] = {
            {1, 1, QStringLiteral("EMPTY"), 52, 1}, {2, 1, QStringLiteral("OLD"), 53, 0},
            {3, 1, QStringLiteral("NURSE"), 56, 1}, {4, 1, QStringLiteral("SOWS"), 54, 1},
            {5, 2, QStringLiteral("U2"), 52, 1},    {6, 3, QStringLiteral("U3"), 55, 1},
            {7, 1, QStringLiteral("ZED"), 55, 1}};
        db::Table::createTable(site(QStringLiteral("UnitName.DB")), unitNameTableDef());
        db::Table unitTable;
        unitTable.setDatabaseName(m_global.zqMainFilePath);
        unitTable.setTableName(QStringLiteral("UnitName.DB"));
        unitTable.open();
        for (const UnitRow &unit : units) {
            // UnitNumber is numbered by the table, in this order.
            unitTable.append();
            unitTable.fieldByName(UnitNameFields::HerdNumber).setAsInteger(unit.herd);
            unitTable.fieldByName(UnitNameFields::UnitName).setAsString(unit.name);
            unitTable.fieldByName(UnitNameFields::UnitType).setAsInteger(unit.type);
            unitTable.fieldByName(UnitNameFields::Status).setAsInteger(unit.status);
            unitTable.post();
        }
        // FARM2 gets no folder, and the site walk has to pass over it without a message.
        m_dir.subfolder(QStringLiteral("FARM1"));
        m_dir.subfolder(QStringLiteral("FARM3"));
        // OLD has status 0 and NURSE has type 56. Both get animals, so the farm walk is shown to
        // skip them even when they hold animals. It yields four visits, not six.
        addAnimals(QStringLiteral("FARM1"), QStringLiteral("OLD"), {QStringLiteral("S50")});
        addAnimals(QStringLiteral("FARM1"), QStringLiteral("NURSE"), {QStringLiteral("S60")});
        // S02 is written before S01, yet the walk yields S01 first, so its order does not follow
        // the order of insertion.
        addAnimals(QStringLiteral("FARM1"), QStringLiteral("SOWS"),
                   {QStringLiteral("S02"), QStringLiteral("S01")}, {QStringLiteral("B01")});
        addAnimals(QStringLiteral("FARM1"), QStringLiteral("ZED"), {QStringLiteral("Z1")});
        addAnimals(QStringLiteral("FARM3"), QStringLiteral("U3"), {QStringLiteral("S99")});
    }

    QString site(const QString &name) const { return m_global.zqMainFilePath + name; }
    // The trailing slash lets a table file name such as EMPTYSH.DB be appended directly.
    QString farmFolder(const QString &farm) const
    {
        return m_global.zqMainFilePath + farm + QLatin1Char('/');
    }

    // Six builder calls make six events, matching SowEvents. The farrowing with 11 born living and
    // the service after it give the parity-1 values checked in the unit walk test.
    static PackedSow sowHistory(const QString &id)
    {
        return SowBuilder(id)
            .entry(0)
            .service(100)
            .check(121, 0)
            .farrow(214, 11, 1, 0, 15.5)
            .wean(235, 10, 70.0)
            .service(240)
            .build();
    }

    // Animals written through the entry side of a module of their own.
    void addAnimals(const QString &farm, const QString &unit, const QStringList &sows,
                    const QStringList &boars = {})
    {
        // The work happens on a copy of the context, so the farm path set here does not leak into
        // the fixture's m_global.
        core::GlobalContext global = m_global;
        global.zqFarmFilePath = farmFolder(farm);
        SowContext sow;
        sow.SowUnitName = unit;
        HerdParams params{};
        TSowData data(global, sow, params);
        // ASSERT_EQ in a void helper returns only from this helper. The failure still marks the
        // test.
        ASSERT_EQ(data.OpenSowFile(), 0);
        // Kind 0 writes the sows and kind 1 writes the boars. RecordKind is set on the context
        // before each PutSow.
        for (int kind : {0, 1}) {
            sow.RecordKind = quint8(kind);
            for (const QString &id : kind == 0 ? sows : boars) {
                PackedSow animal = kind == 0
                                       ? sowHistory(id)
                                       : SowBuilder(id, QStringLiteral("B")).boarEntry(0).build();
                // Every record the walk yields must have EditFlag 0, so the 1 set here must not
                // come back through the report side.
                animal.SowRef = 0;
                animal.EditFlag = 1;
                applyStatusRule(animal);
                ASSERT_EQ(data.PutSow(true, animal), 0);
            }
        }
    }

    // These are the three globals a farm-level walk reads. The site walk test leaves them unset.
    void selectFarm(const QString &farm, int herd)
    {
        m_global.FarmName = farm;
        m_global.HerdRef = herd;
        m_global.zqFarmFilePath = farmFolder(farm);
    }

    // Records one step of the walk. count is the animal count the output reports for the unit,
    // which is 3 for SOWS and 1 for ZED. events is the packed record's event count. The defaulted
    // == lets whole vectors be compared.
    struct Visit {
        QString farm;
        QString unit;
        QString id;
        bool boar;
        int count;
        int events;
        bool operator==(const Visit &) const = default;
    };

    // Sets the level, then loops on Found, checking each packed record against the ID the output
    // reports.
    std::vector<Visit> walk(qint16 level)
    {
        m_global.ReportLevel = level;
        std::vector<Visit> visits;
        for (m_data.OpenSowReport(*m_out); m_out->Found; m_data.NextSowRecord(*m_out)) {
            EXPECT_EQ(m_out->Sow.EditFlag, 0);
            EXPECT_EQ(m_out->Sow.SowID.text(), m_out->SowID);
            visits.push_back({m_out->FarmName, m_out->UnitName, m_out->SowID, m_out->IsBoar,
                              m_out->Count, m_out->Sow.eventCount()});
            // The walk stops after 21 visits, so a walk whose Found never clears fails the test
            // instead of hanging.
            if (visits.size() > 20)
                break;
        }
        return visits;
    }

    testsupport::TempFolder m_dir;
    core::GlobalContext m_global;
    SowContext m_sow;
    HerdParams m_params{};
    core::ScriptedMessageScope m_messages;
    // The references it takes point to members declared above it, so they are constructed before
    // it and destroyed after it.
    TSowData m_data{m_global, m_sow, m_params};
    std::unique_ptr<SowWalkOutput> m_out = std::make_unique<SowWalkOutput>();
};

// The counts come from sowHistory's six builder calls and the single boar entry.
const int SowEvents = 6;
const int BoarEvents = 1;

} // namespace

// Expected order: the boar B01 comes before the sows of SOWS, and ZED follows. EMPTY yields
// nothing, and OLD and NURSE are skipped.
TEST_F(SowReportTest, AFarmWalkVisitsTheAnimalsOfItsBreedingUnitsInUse)
{
    selectFarm(QStringLiteral("FARM1"), 1);
    const std::vector<Visit> expected = {{QStringLiteral("FARM1"), QStringLiteral("SOWS"),
                                          QStringLiteral("B01"), true, 3, BoarEvents},
                                         {QStringLiteral("FARM1"), QStringLiteral("SOWS"),
                                          QStringLiteral("S01"), false, 3, SowEvents},
                                         {QStringLiteral("FARM1"), QStringLiteral("SOWS"),
                                          QStringLiteral("S02"), false, 3, SowEvents},
                                         {QStringLiteral("FARM1"), QStringLiteral("ZED"),
                                          QStringLiteral("Z1"), false, 1, SowEvents}};
    EXPECT_EQ(walk(2), expected);
    EXPECT_TRUE(m_messages.shown().empty());
    // The unit without tables got empty ones and yielded nothing.
    EXPECT_TRUE(
        QFileInfo::exists(farmFolder(QStringLiteral("FARM1")) + QStringLiteral("EMPTYSH.DB")));
    // Once exhausted the walk stays exhausted.
    m_data.NextSowRecord(*m_out);
    EXPECT_FALSE(m_out->Found);

    // Closing a farm-level walk clears the unit it moved into but keeps the selected farm. It also
    // closes both tables.
    m_data.CloseSowReport();
    EXPECT_EQ(m_global.UnitName, QString());
    EXPECT_EQ(m_global.UnitRef, 0);
    EXPECT_EQ(m_global.FarmName, QStringLiteral("FARM1"));
    EXPECT_FALSE(m_data.UnitTB().isOpen());
    EXPECT_FALSE(m_data.HeadTB().isOpen());
}

// The walk passes over EMPTY, which has no animals, and starts in SOWS, so it must load SOWS's
// stored parameters into m_params.
TEST_F(SowReportTest, AFarmWalkReadsTheParametersOfTheUnitItStartsIn)
{
    selectFarm(QStringLiteral("FARM1"), 1);
    HerdParams stored{};
    // Defaults are created first, then the one field is changed and written back.
    RWParam::CreateDefaultParams(farmFolder(QStringLiteral("FARM1")) + QStringLiteral("SOWS"),
                                 stored);
    stored.GestLen = 117;
    RWParam::WriteHerdParams(farmFolder(QStringLiteral("FARM1")) + QStringLiteral("SOWS"), stored);
    m_global.ReportLevel = 2;
    m_data.OpenSowReport(*m_out);
    ASSERT_TRUE(m_out->Found);
    EXPECT_EQ(m_global.UnitName, QStringLiteral("SOWS"));
    EXPECT_EQ(m_global.UnitRef, 4);
    EXPECT_EQ(m_params.GestLen, 117);
}

// No farm is selected, so FarmName, HerdRef and the farm path start empty.
TEST_F(SowReportTest, ASiteWalkVisitsEveryFarmWhoseFolderIsThere)
{
    const std::vector<Visit> visits = walk(1);
    // FARM1 gives its four visits, as at the farm level, then FARM3 gives S99.
    ASSERT_EQ(visits.size(), 5u);
    EXPECT_EQ(visits[3].unit, QStringLiteral("ZED"));
    EXPECT_EQ(visits[4], (Visit{QStringLiteral("FARM3"), QStringLiteral("U3"),
                                QStringLiteral("S99"), false, 1, SowEvents}));
    EXPECT_TRUE(m_messages.shown().empty()); // FARM2 has no folder: passed over
    // At the site level, closing also clears the farm globals the walk set.
    m_data.CloseSowReport();
    EXPECT_EQ(m_global.FarmName, QString());
    EXPECT_EQ(m_global.HerdRef, 0);
    EXPECT_EQ(m_global.zqFarmFilePath, QString());
    EXPECT_EQ(m_global.UnitRef, 0);
}

// Each scope failure must show exactly one message, naming the open that failed, and yield no
// visit. The cases are level 1 with a farm selected, level 2 with no farm, and level 3 with no
// unit name.
TEST_F(SowReportTest, MissingScopesAreReportedAndYieldNothing)
{
    struct Case {
        qint16 level;
        QString farm;
        int herd;
        QString message;
    };
    const Case cases[] = {
        {1, QStringLiteral("FARM1"), 1,
         QStringLiteral("OpenSiteReport ล้มเหaวwไม่สามารถเข้าหาข้อมูลได้ครับ !!!")},
        {2, QString(), 0, QStringLiteral("OpenFarmReport ล้มเหaวwไม่สามารถเข้าหาข้อมูลได้ครับ !!!")},
        {3, QStringLiteral("FARM1"), 1, QStringLiteral("OpenUnitReport ล้มเหลวชื่อยูนิตที่อ้างอิงว่างเปล่า")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.level);
        // Clearing the messages for each case keeps each comparison to that case's own message.
        m_messages.clear();
        selectFarm(c.farm, c.herd);
        m_global.UnitName.clear();
        m_global.UnitRef = 0;
        EXPECT_TRUE(walk(c.level).empty());
        EXPECT_EQ(m_messages.shownTexts(), QStringList{c.message});
    }
}

// A unit-level walk and an entry-side open on the same unit must hand out identical records.
TEST_F(SowReportTest, AUnitWalkPacksWhatTheEntrySideLoads)
{
    selectFarm(QStringLiteral("FARM1"), 1);
    m_global.UnitName = QStringLiteral("SOWS");
    m_global.UnitRef = 4;
    m_global.ReportLevel = 3;
    m_sow.SowUnitName = QStringLiteral("SOWS");
    TSowData entry(m_global, m_sow, m_params);
    ASSERT_EQ(entry.OpenSowFile(), 0);

    m_data.OpenSowReport(*m_out);
    ASSERT_TRUE(m_out->Found);
    // The first record is the boar B01, so one step reaches S01.
    m_data.NextSowRecord(*m_out); // S01
    ASSERT_EQ(m_out->SowID, QStringLiteral("S01"));
    auto loaded = std::make_unique<PackedSow>();
    ASSERT_EQ(entry.LoadSow(QStringLiteral("S01"), false, *loaded), 0);
    // Byte for byte, events beyond the count included.
    EXPECT_EQ(0, std::memcmp(loaded.get(), &m_out->Sow, sizeof(PackedSow)));

    // In the image, parity 1 gets 11 born living from the farrowing and one service from the
    // service at 240 that follows it.
    auto image = std::make_unique<SowImage>();
    TSowData::SumSowImage(m_out->Sow, *image);
    EXPECT_EQ(image->Parities[1].BornLiving, 11);
    EXPECT_EQ(image->Parities[1].ServiceCount, 1);

    m_data.CloseSowReport();
    EXPECT_EQ(m_global.UnitName, QStringLiteral("SOWS")); // the unit level keeps its unit
}

// Z1 already has six events. Adding MaxEvents more rows overfills a packed record, and the walk
// must cut them at MaxEvents without a message.
TEST_F(SowReportTest, AWalkPacksAtMostAFullRecordOfALongHistory)
{
    selectFarm(QStringLiteral("FARM1"), 1);
    {
        db::Table events;
        events.setDatabaseName(farmFolder(QStringLiteral("FARM1")));
        events.setTableName(QStringLiteral("ZEDSE.DB"));
        events.open();
        // The rows are appended under a table lock, which is released once they are in.
        events.lockTable();
        for (int i = 0; i < PackedSow::MaxEvents; ++i) {
            events.append();
            // The test expects these rows on Z1, the only animal in ZED.
            events.fieldByName(SowEventFields::RefNo).setAsInteger(1);
            events.fieldByName(SowEventFields::EventNum).setAsInteger(9);
            events.fieldByName(SowEventFields::EventDate).setAsFloat(50000 + i);
            events.post();
        }
        events.unlockTable();
    }
    const std::vector<Visit> visits = walk(2);
    ASSERT_EQ(visits.size(), 4u);
    EXPECT_EQ(visits[3].events, PackedSow::MaxEvents);
    EXPECT_TRUE(m_messages.shown().empty());
}

// For herd 1, only EMPTY (type 52), SOWS (type 54) and ZED (type 55), all with status 1, pass. OLD
// with status 0, NURSE with type 56 and other herds' units are filtered out.
TEST_F(SowReportTest, TheUnitFilterAcceptsTheFarmsBreedingUnitsInUse)
{
    m_global.HerdRef = 1;
    ASSERT_EQ(m_data.OpenUnitFile(), 0);
    QStringList names;
    for (m_data.UnitTB().first(); !m_data.UnitTB().eof(); m_data.UnitTB().next())
        names << m_data.UnitTB().fieldByName(UnitNameFields::UnitName).asString();
    EXPECT_EQ(names, QStringList(
                         {QStringLiteral("EMPTY"), QStringLiteral("SOWS"), QStringLiteral("ZED")}));
    EXPECT_EQ(m_data.UnitTB().indexName(), QStringLiteral("UnitNameInd"));
    m_data.CloseUnitFile();
}

// SOWS holds one boar and two sows, and the boar's kind text is listed first.
TEST_F(SowReportTest, TheHeaderTableShowsTheAnimalKind)
{
    m_global.zqFarmFilePath = farmFolder(QStringLiteral("FARM1"));
    m_sow.SowUnitName = QStringLiteral("SOWS");
    ASSERT_EQ(m_data.OpenSowFile(), 0);
    QStringList kinds;
    for (m_data.HeadTB().first(); !m_data.HeadTB().eof(); m_data.HeadTB().next())
        kinds << m_data.HeadTB().fieldByName(SowHeaderFields::cType).asString();
    EXPECT_EQ(kinds, QStringList({QStringLiteral("พ่อพันธุ์"), QStringLiteral("แม่พันธุ์"),
                                  QStringLiteral("แม่พันธุ์")}));
}

// One instance opens the unit for archiving and holds it exclusively. A second instance is refused
// while it does, and it can open normally once the archive is closed.
TEST_F(SowReportTest, ArchivingHasTheUnitToItself)
{
    m_global.zqFarmFilePath = farmFolder(QStringLiteral("FARM1"));
    m_sow.SowUnitName = QStringLiteral("SOWS");
    ASSERT_TRUE(m_data.OpenSowFileForArchive());
    EXPECT_TRUE(m_data.HeadTB().exclusive());

    TSowData other(m_global, m_sow, m_params);
    EXPECT_FALSE(other.OpenSowFileForArchive());
    // The refusal shows exactly one message, which begins with a fixed text.
    ASSERT_EQ(m_messages.shownTexts().size(), 1);
    EXPECT_TRUE(m_messages.shownTexts()[0].startsWith(QStringLiteral("ไม่สามารถทำงานต่อไอ้เพราะ \n")));
    EXPECT_FALSE(other.HeadTB().isOpen());
    EXPECT_EQ(other.OpenSowFile(), -1); // busy: the safe open explains it

    m_data.CloseSowFileForArchive();
    EXPECT_FALSE(m_data.HeadTB().exclusive());
    // Once the exclusive hold is released, the same instance's ordinary open succeeds.
    EXPECT_EQ(other.OpenSowFile(), 0);
}
