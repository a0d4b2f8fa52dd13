// The unit reader of the report walks, and the units a report scope covers.

#include "farmdata/sowunitreader.h"

#include "core/global.h"
#include "core/scriptedmessages.h"
#include "db/errors.h"
#include "db/table.h"
#include "farmdata/codebook.h"
#include "farmdata/farmdata.h"
#include "farmdata/herdparams.h"
#include "farmdata/sowdata.h"
#include "farmdata/unittables.h"
#include "testsupport/sowbuilder.h"
#include "tablerows.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>

#include <QDir>

#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <memory>

using namespace farmdata;
using testfixture::SowBuilder;

namespace {

// Aims a walk at unit U1 (number 2) of FARM1 (herd 1) alone.
void walkUnit1(core::GlobalContext &global)
{
    global.FarmName = QStringLiteral("FARM1");
    global.HerdRef = 1;
    global.UnitName = QStringLiteral("U1");
    global.UnitRef = 2;
    // Level 3 walks the one unit named; the unit scope case below uses the same values for U1.
    global.ReportLevel = 3;
}

// FARM1 (herd 1) with breeding units U1 (three sows, a boar) and U2 (empty, no tables), a
// nursery and a unit out of use; FARM2 (herd 2) without a folder; FARM3 with unit U3.
class SowUnitReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The program and main folders are the temporary folder itself, and the farm folders sit
        // below it.
        m_global.programpath = m_dir.path() + QLatin1Char('/');
        m_global.zqMainFilePath = m_global.programpath;
        m_global.TimeOutRound = 3; // the write-back takes the event table's lock
        m_global.zqTimeOut = 1'000'000;
        QList<CodeBookRow> codes;
        QList<EventTitleRow> titles;
        QString error;
        // The code book and event titles are written from the reference rows into the program
        // folder.
        ASSERT_TRUE(referenceCodeBookRows(codes, error) && referenceEventTitleRows(titles, error));
        writeCodeBookTable(m_global.programpath + QStringLiteral("CodeBook.DB"), codes);
        writeEventTitleTable(m_global.programpath + QStringLiteral("KtTitle.DB"), titles);
        db::Table::createTable(m_global.programpath + QStringLiteral("FarmName.DB"),
                               farmNameTableDef());
        db::Table::createTable(m_global.programpath + QStringLiteral("UnitName.DB"),
                               unitNameTableDef());
        for (const QString &farm :
             {QStringLiteral("FARM1"), QStringLiteral("FARM2"), QStringLiteral("FARM3")})
            testfixture::appendRow(m_global.zqMainFilePath, QStringLiteral("FarmName.DB"),
                                   {{FarmNameFields::FarmName, farm}});
        struct Unit {
            int herd;
            const char *name;
            int type;
            int status;
        };
        // U2 is listed before U1, so a scope that gives U1 then U2 shows a sort by name. NURSE
        // (type 56) and OLD (status 0) never appear in a scope. U4 belongs to FARM2, which gets no
        // folder.
        for (const Unit &u : {Unit{1, "U2", 52, 1}, Unit{1, "U1", 55, 1}, Unit{1, "NURSE", 56, 1},
                              Unit{1, "OLD", 53, 0}, Unit{3, "U3", 54, 1}, Unit{2, "U4", 52, 1}})
            testfixture::appendRow(m_global.zqMainFilePath, QStringLiteral("UnitName.DB"),
                                   {{UnitNameFields::HerdNumber, u.herd},
                                    {UnitNameFields::UnitName, QString::fromLatin1(u.name)},
                                    {UnitNameFields::UnitType, u.type},
                                    {UnitNameFields::Status, u.status}});
        // Only FARM1 and FARM3 get folders; FARM2 stays without one.
        m_dir.subfolder(QStringLiteral("FARM1"));
        m_dir.subfolder(QStringLiteral("FARM3"));
        // Written in the order S2, S1, B1, S3, each sow moved by its own shift. The boar has one
        // event and each sow seven, 22 event rows in all.
        m_animals = {history(QStringLiteral("S2"), 0), history(QStringLiteral("S1"), 30),
                     SowBuilder(QStringLiteral("B1"), QStringLiteral("B")).boarEntry(5).build(),
                     history(QStringLiteral("S3"), 60)};
        write(m_animals);
    }

    // Seven events: entry, service, check, a farrowing with a location on the same day, weaning,
    // and a second service naming boar B1.
    static PackedSow history(const QString &id, double shift)
    {
        return SowBuilder(id)
            .entry(shift)
            .service(shift + 100)
            .check(shift + 121, 0)
            .farrow(shift + 214, 11, 1, 0, 15.5)
            .location(shift + 214, QStringLiteral("P1"), QStringLiteral("S1"), QStringLiteral("H1"))
            .wean(shift + 235, 10, 70.0)
            .service(shift + 240, QStringLiteral("B1"))
            .build();
    }

    QString farm1() const { return m_global.programpath + QStringLiteral("FARM1/"); }

    // Writes through one module. The record kind on its context is set before each PutSow: 1 for a
    // B row, 0 otherwise.
    void write(const std::vector<PackedSow> &animals)
    {
        core::GlobalContext global = m_global;
        global.zqFarmFilePath = farm1();
        SowContext sow;
        sow.SowUnitName = QStringLiteral("U1");
        HerdParams params{};
        TSowData data(global, sow, params);
        ASSERT_EQ(data.OpenSowFile(), 0);
        // Taken by value so SowRef and EditFlag can be set on the copy, leaving m_animals as
        // built.
        for (PackedSow animal : animals) {
            sow.RecordKind = animal.Rectype.text() == QLatin1String("B") ? 1 : 0;
            animal.SowRef = 0;
            animal.EditFlag = 1;
            applyStatusRule(animal);
            ASSERT_EQ(data.PutSow(true, animal), 0);
        }
    }

    // The animals as the sow data module's own walk packs them, by reference.
    std::map<int, std::shared_ptr<PackedSow>> walked()
    {
        core::GlobalContext global = m_global;
        global.zqFarmFilePath = farm1();
        walkUnit1(global);
        SowContext sow;
        HerdParams params{};
        TSowData data(global, sow, params);
        auto out = std::make_unique<SowWalkOutput>();
        std::map<int, std::shared_ptr<PackedSow>> animals;
        for (data.OpenSowReport(*out); out->Found; data.NextSowRecord(*out))
            animals[out->Sow.SowRef] = std::make_shared<PackedSow>(out->Sow);
        data.CloseSowReport();
        return animals;
    }

    testsupport::TempFolder m_dir;
    core::GlobalContext m_global;
    core::ScriptedMessageScope m_messages;
    std::vector<PackedSow> m_animals;
};

} // namespace

// The unit reader must give each animal byte for byte as the module's walk packs it, in rising
// SowRef order.
TEST_F(SowUnitReaderTest, ReadsEveryAnimalAsTheSowDataModulePacksIt)
{
    const auto expected = walked();
    ASSERT_EQ(expected.size(), 4u);
    SowUnitReader reader;
    ASSERT_TRUE(reader.open(farm1(), QStringLiteral("U1")));
    EXPECT_EQ(reader.headerCount(), 4);
    auto sow = std::make_unique<PackedSow>();
    int previous = 0;
    int count = 0;
    while (reader.next(*sow)) {
        ++count;
        EXPECT_GT(sow->SowRef, previous); // in the order of the references
        previous = sow->SowRef;
        const auto it = expected.find(sow->SowRef);
        ASSERT_NE(it, expected.end());
        EXPECT_EQ(std::memcmp(sow.get(), it->second.get(), sizeof(PackedSow)), 0)
            << qPrintable(sow->SowID.text());
    }
    EXPECT_EQ(count, 4);
    // Seven events for each of the three sows and one for the boar, each row read once.
    EXPECT_EQ(reader.eventRowsRead(), 7 * 3 + 1);
}

// A header the filter refuses still comes back, only without events: S2 with 0. S1's seven rows
// have no header and are passed over, yet all 22 rows are still read.
TEST_F(SowUnitReaderTest, PassesOverTheEventsOfAnimalsNotWantedOrGone)
{
    // S1's header goes away behind the module's back: its events stay in the table.
    {
        db::Table head;
        head.setDatabaseName(farm1());
        head.setTableName(QStringLiteral("U1SH.DB"));
        head.open();
        ASSERT_TRUE(head.locate(SowHeaderFields::SowID, {QStringLiteral("S1")}));
        head.deleteRecord();
    }
    SowUnitReader reader;
    ASSERT_TRUE(reader.open(farm1(), QStringLiteral("U1")));
    auto sow = std::make_unique<PackedSow>();
    QStringList seen;
    // The filter is false for S2 alone, so only her events are left unread.
    while (reader.next(
        *sow, [](const PackedSow &header) { return header.SowID.text() != QLatin1String("S2"); })) {
        seen << sow->SowID.text() + QLatin1Char(':') + QString::number(sow->EventCount);
    }
    EXPECT_EQ(seen, QStringList(
                        {QStringLiteral("S2:0"), QStringLiteral("B1:1"), QStringLiteral("S3:7")}));
    EXPECT_EQ(reader.eventRowsRead(), 22);
}

TEST_F(SowUnitReaderTest, MissingTablesAreRefusedWithTheirName)
{
    SowUnitReader reader;
    // U2 has a unit row but no tables were ever written for it; the error names its header file.
    EXPECT_FALSE(reader.open(farm1(), QStringLiteral("U2")));
    EXPECT_TRUE(reader.error().contains(QStringLiteral("U2SH.DB")));
    auto sow = std::make_unique<PackedSow>();
    // A reader that failed to open gives no animals.
    EXPECT_FALSE(reader.next(*sow));
}

// A unit name is one file name: one that climbs into another folder reaches no tables,
// even where the tables it names are there.
TEST_F(SowUnitReaderTest, AUnitNameThatIsNoFileNameReachesNoTables)
{
    const QString climbing = QStringLiteral("../FARM1/U1");
    ASSERT_TRUE(UnitHasHerdTables(farm1(), QStringLiteral("U1")));
    EXPECT_FALSE(UnitHasHerdTables(farm1(), climbing));
    // The path is refused as well, not built.
    EXPECT_FALSE(UnitTablePath(farm1(), climbing, SowHeaderSuffix).ok());

    SowUnitReader reader;
    EXPECT_FALSE(reader.open(farm1(), climbing));
    EXPECT_FALSE(reader.error().isEmpty());

    // A table bound to a unit before is not left on that unit's file.
    db::Table table;
    ASSERT_TRUE(SetUnitTable(table, farm1(), QStringLiteral("U1"), SowHeaderSuffix).ok());
    // A failed bind empties the table name, so a later open throws instead of opening U1's file.
    EXPECT_FALSE(SetUnitTable(table, farm1(), climbing, SowHeaderSuffix).ok());
    EXPECT_TRUE(table.tableName().isEmpty());
    EXPECT_THROW(table.open(), db::DbError);
}

// A scope lists breeding units in use: all farms at level 1, one farm at level 2, one unit at
// level 3. A missing farm or unit, or a farm given at site level, lists nothing and adds one
// message.
TEST_F(SowUnitReaderTest, AScopeCoversItsBreedingUnitsInUse)
{
    struct Case {
        const char *what;
        qint16 level;
        QString farm;
        int herd;
        QString unit;
        int unitRef;
        QStringList units; // farm/unit
        QStringList messages;
    };
    const QString farm1 = QStringLiteral("FARM1");
    const Case cases[] = {
        {"site: farms by name, the farm without a folder passed over",
         1,
         {},
         0,
         {},
         0,
         {"FARM1/U1", "FARM1/U2", "FARM3/U3"},
         {}},
        {"farm: its breeding units in use by name",
         2,
         farm1,
         1,
         {},
         0,
         {"FARM1/U1", "FARM1/U2"},
         {}},
        {"unit", 3, farm1, 1, QStringLiteral("U1"), 2, {"FARM1/U1"}, {}},
        {"no unit", 3, farm1, 1, {}, 0, {}, {NoReportUnitText}},
        {"no farm", 2, {}, 0, {}, 0, {}, {NoReportFarmText}},
        {"a site with a farm chosen", 1, farm1, 1, {}, 0, {}, {NoReportSiteText}},
    };
    for (const Case &c : cases) {
        core::GlobalContext ctx = m_global;
        ctx.ReportLevel = c.level;
        ctx.FarmName = c.farm;
        ctx.HerdRef = c.herd;
        // The farm folder is set only when a farm is named. ListReportUnits builds each unit's
        // folder from the main path and the farm name.
        ctx.zqFarmFilePath =
            c.farm.isEmpty() ? QString() : ctx.zqMainFilePath + c.farm + QLatin1Char('/');
        ctx.UnitName = c.unit;
        ctx.UnitRef = c.unitRef;
        QStringList messages;
        QStringList units;
        for (const ReportUnit &unit : ListReportUnits(ctx, messages)) {
            units << unit.FarmName + QLatin1Char('/') + unit.UnitName;
            EXPECT_EQ(unit.farmFolder, ctx.zqMainFilePath + unit.FarmName + QLatin1Char('/'));
        }
        EXPECT_EQ(units, c.units) << c.what;
        EXPECT_EQ(messages, c.messages) << c.what;
    }
}

// --- Animals saved while the unit is walked -------------------------------------------------

namespace {

// Save `generation` of a sow: its history moved by the generation, one event fewer in odd
// ones (rows come and go); the breed holds the number of events the header goes with.
std::unique_ptr<PackedSow> savedGeneration(const QString &id, int generation)
{
    // The generation also serves as a day shift, so every saved generation has other dates than
    // the one before.
    const double shift = generation;
    auto sow = std::make_unique<PackedSow>(SowBuilder(id)
                                               .entry(shift)
                                               .service(shift + 100)
                                               .check(shift + 121, 0)
                                               .farrow(shift + 214, 11, 1, 0, 15.5)
                                               .wean(shift + 235, 10, 70.0)
                                               .service(shift + 240, QStringLiteral("B1"))
                                               .build());
    // Odd generations drop the last service, giving 5 events against 6, so a header paired with
    // the other generation's rows shows a different count.
    if (generation % 2)
        sow->removeEvent(sow->eventCount());
    applyStatusRule(*sow);
    // Set after the removal and the status rule, so it holds the final count: "6" in even
    // generations, "5" in odd ones.
    sow->Breed.setText(QString::number(sow->eventCount()));
    return sow;
}

// Context for the child processes on the fixture's folders, with FARM1 as the farm folder. The
// lock settings are far above the fixture's, since two writers and five readers share the unit's
// tables.
core::GlobalContext unitContext(const QString &programFolder)
{
    core::GlobalContext global;
    global.programpath = programFolder;
    global.zqMainFilePath = programFolder;
    global.zqFarmFilePath = programFolder + QStringLiteral("FARM1/");
    global.TimeOutRound = 2000;
    global.zqTimeOut = 2'000'000;
    return global;
}

// args: program folder, generations, the sows to save. Saves each sow anew, generation
// after generation, once told to start.
TELLORN_CHILD(saveSows)
{
    core::ScriptedMessageScope quiet;
    core::GlobalContext global = unitContext(args.value(0));
    SowContext context;
    context.SowUnitName = QStringLiteral("U1");
    HerdParams params{};
    TSowData data(global, context, params);
    if (data.OpenSowFile() != 0)
        return 1;
    // Ready, then wait for go, so every writer and reader has opened before any starts.
    testsupport::tellParent(QStringLiteral("ready"));
    if (testsupport::readFromParent() != QLatin1String("go"))
        return 2;
    const int generations = args.value(1).toInt();
    int saved = 0;
    auto loaded = std::make_unique<PackedSow>();
    for (int g = 1; g <= generations; ++g) {
        for (const QString &id : args.mid(2)) {
            // Loaded with the lock. A sow another process holds at that moment is passed over for
            // this generation, and the saved count then falls short of what the parent expects.
            if (data.LoadSow(id, true, *loaded) != 0)
                continue;
            std::unique_ptr<PackedSow> next = savedGeneration(id, g);
            // Keeps the loaded record's reference and edit flag, so PutSow writes over the same
            // sow.
            next->SowRef = loaded->SowRef;
            next->EditFlag = loaded->EditFlag;
            saved += data.PutSow(true, *next) == 0 ? 1 : 0;
        }
    }
    testsupport::tellParent(QStringLiteral("saved %1").arg(saved));
    return 0;
}

// Whether a sow was read half: her header's event count or last-event date is not that of
// the events read with her.
bool readHalf(const PackedSow &sow)
{
    // A count of 0 also counts as half, since every saved generation has events. For example, a
    // header of an odd generation (Breed "5") packed with six events fails the breed check.
    const int count = sow.eventCount();
    return count == 0 || sow.Breed.text() != QString::number(count) ||
           sow.Lastevent != sow.event(count).EventDate;
}

// Each way a unit's animals are read: the unit reader of the threaded walks, the sow data
// module's walk (OpenSowReport / NextSowRecord), a report's own pass over the walk's header
// table (PackHeader, then PackEvent, as the event lists read), and loads of each sow without
// her lock (LoadSow, as a look-up or a screen that only shows her reads).
bool walkUnitOnce(const QString &program, const QString &how,
                  const std::function<void(const PackedSow &)> &visit)
{
    // Loads without the lock, one sow after another. One failed LoadSow fails the whole walk, and
    // the child then exits with 1.
    if (how == QLatin1String("load")) {
        core::GlobalContext global = unitContext(program);
        SowContext context;
        context.SowUnitName = QStringLiteral("U1");
        HerdParams params{};
        TSowData data(global, context, params);
        if (data.OpenSowFile() != 0)
            return false;
        auto sow = std::make_unique<PackedSow>();
        for (const QString &id :
             {QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S3")}) {
            if (data.LoadSow(id, false, *sow) != 0)
                return false;
            visit(*sow);
        }
        return true;
    }
    if (how == QLatin1String("reader")) {
        SowUnitReader reader;
        if (!reader.open(program + QStringLiteral("FARM1/"), QStringLiteral("U1")))
            return false;
        auto sow = std::make_unique<PackedSow>();
        while (reader.next(*sow))
            visit(*sow);
        return true;
    }
    core::GlobalContext global = unitContext(program);
    walkUnit1(global);
    SowContext context;
    HerdParams params{};
    TSowData data(global, context, params);
    auto out = std::make_unique<SowWalkOutput>();
    data.OpenSowReport(*out);
    // OpenSowReport opens HeadTB; if it stays closed the unit was not reached.
    if (!data.HeadTB().isOpen())
        return false;
    if (how == QLatin1String("walk")) {
        for (; out->Found; data.NextSowRecord(*out))
            visit(out->Sow);
    } else {
        db::Table &head = data.HeadTB();
        QString id;
        bool boar = false;
        for (head.first(); head.isOpen() && !head.eof(); head.next()) {
            // Packs each header row and then its events into the walk's own out->Sow, the way the
            // event lists read.
            data.PackHeader(id, boar, out->Sow);
            data.PackEvent(out->Sow);
            visit(out->Sow);
        }
    }
    data.CloseSowReport();
    return true;
}

// args: program folder, walks, how ("reader", "walk", "headers" or "load"). Walks the unit
// and tells the sows it read and those it read half.
TELLORN_CHILD(walkSows)
{
    core::ScriptedMessageScope quiet;
    testsupport::tellParent(QStringLiteral("ready"));
    if (testsupport::readFromParent() != QLatin1String("go"))
        return 2;
    int animals = 0;
    int half = 0;
    // Only S rows count, so the boar is left out and a full walk counts 3 sows.
    auto count = [&](const PackedSow &sow) {
        if (sow.Rectype.text() != QLatin1String("S"))
            return;
        ++animals;
        half += readHalf(sow) ? 1 : 0;
    };
    // Any walk that cannot read the unit ends the child with 1.
    for (int walk = 0; walk < args.value(1).toInt(); ++walk)
        if (!walkUnitOnce(args.value(0), args.value(2), count))
            return 1;
    // Reports the sows read, then those read half, separated by a space.
    testsupport::tellParent(QStringLiteral("%1 %2").arg(animals).arg(half));
    return 0;
}

} // namespace

// Two writers save S1 and S2, and S3 alone, for 60 generations each. Meanwhile five readers walk
// the unit 150 times each, in the ways listed below. Every reader must count 450 sows and none
// read half.
TEST_F(SowUnitReaderTest, NoAnimalIsReadHalfWhileAnimalsAreSaved)
{
    // The fixture's sows, saved once as the writers save them.
    {
        // Every sow is first saved as generation 0, so her breed already holds her count before
        // any writer reaches her.
        core::GlobalContext global = unitContext(m_global.programpath);
        SowContext context;
        context.SowUnitName = QStringLiteral("U1");
        HerdParams params{};
        TSowData data(global, context, params);
        ASSERT_EQ(data.OpenSowFile(), 0);
        auto loaded = std::make_unique<PackedSow>();
        for (const QString &id :
             {QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S3")}) {
            ASSERT_EQ(data.LoadSow(id, true, *loaded), 0);
            std::unique_ptr<PackedSow> first = savedGeneration(id, 0);
            first->SowRef = loaded->SowRef;
            first->EditFlag = loaded->EditFlag;
            ASSERT_EQ(data.PutSow(true, *first), 0);
        }
    }
    const QString program = m_global.programpath;
    const QString generations = QStringLiteral("60");
    const int walks = 150;
    std::vector<std::unique_ptr<testsupport::ChildProcess>> writers;
    writers.push_back(std::make_unique<testsupport::ChildProcess>(
        QStringLiteral("saveSows"), QStringList{program, generations, "S1", "S2"}));
    writers.push_back(std::make_unique<testsupport::ChildProcess>(
        QStringLiteral("saveSows"), QStringList{program, generations, "S3"}));
    // Two readers of the sow data module's walk: the one the farm reports go through.
    const QStringList ways{QStringLiteral("reader"), QStringLiteral("walk"),
                           QStringLiteral("headers"), QStringLiteral("walk"),
                           QStringLiteral("load")};
    std::vector<std::unique_ptr<testsupport::ChildProcess>> readers;
    for (const QString &how : ways)
        readers.push_back(std::make_unique<testsupport::ChildProcess>(
            QStringLiteral("walkSows"), QStringList{program, QString::number(walks), how}));
    // All children must report ready before any is told to go.
    for (auto *group : {&writers, &readers})
        for (auto &child : *group)
            ASSERT_EQ(child->readLine(), QStringLiteral("ready"));
    for (auto *group : {&writers, &readers})
        for (auto &child : *group)
            child->writeLine(QStringLiteral("go"));

    // S1 and S2 over 60 generations make 120 saves, and S3 alone makes 60. A shortfall means a sow
    // was held elsewhere when a writer loaded her.
    EXPECT_EQ(writers[0]->readLine(120000), QStringLiteral("saved 120"));
    EXPECT_EQ(writers[1]->readLine(120000), QStringLiteral("saved 60"));
    for (size_t i = 0; i < readers.size(); ++i) {
        const QStringList figures = readers[i]->readLine(120000).split(QLatin1Char(' '));
        ASSERT_EQ(figures.size(), 2) << ways[int(i)].toStdString();
        // The figures for each way are printed, so a run shows its reads even when it passes.
        std::cout << ways[int(i)].toStdString() << ": " << walks << " walks, "
                  << figures[0].toStdString() << " sows read, " << figures[1].toStdString()
                  << " read half\n";
        // 150 walks of 3 sows each is 450.
        EXPECT_EQ(figures[0].toInt(), walks * 3) << ways[int(i)].toStdString();
        EXPECT_EQ(figures[1], QStringLiteral("0"))
            << ways[int(i)].toStdString() << ": animals read half";
    }
    // Each child must exit with 0.
    for (auto *group : {&writers, &readers})
        for (auto &child : *group)
            EXPECT_EQ(child->waitForExit(), 0);
}
