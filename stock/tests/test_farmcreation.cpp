// A new user's first steps on a fresh program folder: a site, a farm with its whole table set
// made from the program folder's templates, one unit of each type, the farm's properties; a
// restart (another process) finds the farm, its units, its properties and every table of its
// set with the fields, keys and indexes of the definitions.
#include "db/fileset.h"
#include "db/schema.h"
#include "db/table.h"
#include "farmdata/farmdata.h"
#include "farmdata/farmentrylogic.h"
#include "farmdata/makesite.h"
#include "farmtables/farmtables.h"
#include "stock/invdata.h"
#include "stock/tests/stockfixture.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cstdio>

using namespace farmdata;

namespace {

const QString FarmName = QStringLiteral("FARM1");
const QString SiteName = QStringLiteral("NORTH");

// Every difference between a table file's own definition and the registered one, as text.
QStringList definitionDifferences(const db::TableDef &file, const db::TableDef &registered)
{
    QStringList out;
    if (file.fields.size() != registered.fields.size())
        out << QStringLiteral("field count %1, registered %2")
                   .arg(file.fields.size())
                   .arg(registered.fields.size());
    for (int i = 0; i < std::min(file.fields.size(), registered.fields.size()); ++i) {
        const db::FieldDef &a = file.fields[i];
        const db::FieldDef &b = registered.fields[i];
        if (a.name != b.name || a.type != b.type || a.size != b.size)
            out << QStringLiteral("field %1: %2").arg(i).arg(a.name);
    }
    if (file.primaryIndex().fields != registered.primaryIndex().fields)
        out << QStringLiteral("primary key");
    const QList<db::IndexDef> fileIndexes = file.secondaryIndexes();
    for (const db::IndexDef &want : registered.secondaryIndexes()) {
        const db::IndexDef *have = file.index(want.name);
        if (!have || have->fields != want.fields || have->options != want.options)
            out << QStringLiteral("index ") + want.name;
    }
    if (fileIndexes.size() != registered.secondaryIndexes().size())
        out << QStringLiteral("index count");
    return out;
}

// The context of a workstation that chose the site, as a restart would read it back.
core::GlobalContext contextFor(const QString &program, const QString &privateDir)
{
    core::GlobalContext ctx;
    ctx.programpath = program;
    ctx.zqnetfilepath = program;
    ctx.zqPrivateDir = privateDir;
    ctx.TimeOutRound = 3;
    ctx.zqTimeOut = 1000;
    ctx.today = 45000;
    return ctx;
}

} // namespace

// The restart: opens the site, chooses the farm as the structure editor does and opens the
// stock sets; prints what it found, one fact a line.
TELLORN_CHILD(reopen_farm)
{
    core::ScriptedMessageScope messages;
    core::GlobalContext ctx = contextFor(args.value(0), args.value(1));
    ctx.zqMainFilePath = args.value(2);
    TFarmData data(ctx);
    if (!data.OpenFarmDataDB(ctx.zqMainFilePath))
        return 1;
    FarmEntryState state;
    state.SelSiteFolder = ctx.zqMainFilePath;
    FarmEntryLogic logic(ctx, data, state);
    testsupport::tellParent(QStringLiteral("farms %1").arg(logic.FarmNames().join(',')));
    if (!logic.SelectFarm(FarmName))
        return 2;
    QStringList units = logic.UnitNames(false);
    units.sort();
    testsupport::tellParent(QStringLiteral("units %1").arg(units.join(',')));
    TFarmRec farm;
    data.GetFarmRecord(farm, FarmName);
    testsupport::tellParent(QStringLiteral("owner %1 county %2 district %3 size %4")
                                .arg(farm.Owner, farm.County, farm.District)
                                .arg(farm.HerdSize));
    ctx.FarmName = state.SelFarmName;
    ctx.HerdRef = state.SelHerdRef;
    ctx.zqFarmFilePath = state.SelFarmFolder;
    stock::TInvData stockData(ctx);
    const bool productSet = stockData.OpenProductFile();
    const int products = stockData.ProductTB().recordCount();
    stockData.CloseProductFile();
    const bool withdrawalSet = stockData.OpenTransacFile();
    const int farmUnits = stockData.UnitTB().recordCount();
    stockData.CloseTransacFile();
    testsupport::tellParent(QStringLiteral("product set %1 withdrawal set %2 products %3 units %4")
                                .arg(productSet)
                                .arg(withdrawalSet)
                                .arg(products)
                                .arg(farmUnits));
    testsupport::tellParent(QStringLiteral("messages %1").arg(messages.shownTexts().join('|')));
    return 0;
}

TEST(FarmCreation, NewSiteFarmUnitsAndARestart)
{
    testsupport::TempFolder temp;
    const QString program = core::Global::WithSeparator(temp.subfolder(QStringLiteral("program")));
    const QString privateDir =
        core::Global::WithSeparator(temp.subfolder(QStringLiteral("private")));
    QString error;
    ASSERT_TRUE(stocktest::writeProgramFolder(program, error)) << error.toStdString();

    core::ScriptedMessageScope messages;
    core::GlobalContext ctx = contextFor(program, privateDir);
    ctx.zqMainFilePath = program;

    // The site.
    SiteList sites(ctx);
    ASSERT_TRUE(sites.Open());
    ASSERT_EQ(AddSite(sites, SiteName, ctx.programpath), AddSiteResult::Added);
    ChooseSite(sites, SiteName, ctx);
    ASSERT_EQ(ctx.SiteName, SiteName);
    sites.Close();

    // The farm and one unit of each type, through the structure editor's logic.
    TFarmData data(ctx);
    ASSERT_TRUE(data.OpenFarmDataDB(ctx.zqMainFilePath));
    FarmEntryState state;
    state.SelSiteFolder = ctx.zqMainFilePath;
    FarmEntryLogic logic(ctx, data, state);
    ASSERT_EQ(logic.CreateFarm(FarmName), FarmEntryLogic::CreateResult::Created)
        << messages.shownTexts().join('|').toStdString();
    const std::pair<const char *, UnitType> units[] = {
        {"SOW", UnitType::Sow},
        {"BOAR", UnitType::Boar},
        {"PS", UnitType::ParentStock},
        {"PS2", UnitType::ParentStockNursery},
        {"NUR", UnitType::Nursery},
        {"FIN", UnitType::Finisher},
        {"GILT", UnitType::ReplacementGilt},
        {"SALE", UnitType::SaleHouse},
        {"FEED", UnitType::FeedHouse},
    };
    for (const auto &[name, type] : units) {
        TUnitRec unit;
        unit.UnitName = QString::fromLatin1(name);
        unit.UnitType = qint16(type);
        unit.OperExpAlloc = 1;
        ASSERT_TRUE(logic.SaveUnit(unit)) << name;
    }

    // The farm's properties, as the property dialog hands them back.
    TFarmRec farm;
    ASSERT_GT(data.GetFarmRecord(farm, FarmName), 0);
    farm.Owner = QStringLiteral("สมชาย");
    farm.County = QStringLiteral("สันทราย");
    farm.District = QStringLiteral("เชียงใหม่");
    farm.HerdSize = 600;
    ASSERT_GT(data.PutFarmRecord(farm, FarmName), 0);
    data.CloseFarmDataDB();

    // Every table of the farm set, openable, as its definition says.
    const QString folder = state.SelFarmFolder;
    const QStringList tables = db::fileset::tableFiles(FarmTableFiles());
    ASSERT_EQ(tables.size(), 40);
    for (const QString &name : tables) {
        SCOPED_TRACE(name.toStdString());
        const db::TableDef *registered = db::SchemaRegistry::find(name);
        ASSERT_NE(registered, nullptr);
        db::Table table;
        table.setDatabaseName(folder);
        table.setTableName(name);
        table.setReadOnly(true);
        ASSERT_TRUE(table.tryOpen());
        EXPECT_EQ(definitionDifferences(table.definition(), *registered), QStringList{});
        for (const db::IndexDef &index : registered->secondaryIndexes())
            EXPECT_NO_THROW(table.setIndexName(index.name)) << index.name.toStdString();
    }
    // The breeding units and the gilt unit got their herd tables.
    for (const char *unit : {"SOW", "BOAR", "PS", "PS2", "GILT"})
        EXPECT_FALSE(
            db::fileset::existingFiles(folder, {QString::fromLatin1(unit) + "SH.DB"}).isEmpty())
            << unit;

    // The restart.
    testsupport::ChildProcess child(QStringLiteral("reopen_farm"),
                                    {program, privateDir, ctx.zqMainFilePath});
    ASSERT_TRUE(child.started());
    EXPECT_EQ(child.readLine(), QStringLiteral("farms FARM1"));
    EXPECT_EQ(child.readLine(),
              QStringLiteral("units BOAR,FEED,FIN,GILT,NUR,PS,PS2,SALE,SOW,สำนักงาน"));
    EXPECT_EQ(child.readLine(),
              QStringLiteral("owner สมชาย county สันทราย district เชียงใหม่ size 600"));
    EXPECT_EQ(child.readLine(),
              QStringLiteral("product set 1 withdrawal set 1 products 10 units 10"));
    EXPECT_EQ(child.readLine(), QStringLiteral("messages"));
    EXPECT_EQ(child.waitForExit(), 0);
}
