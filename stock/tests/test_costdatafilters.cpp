// The cost data module's production-section filters and how its sets behave when a table
// cannot be opened.
#include "core/global.h"
#include "db/fileset.h"
#include "db/table.h"
#include "farmdata/farmdata.h"
#include "farmtables/farmtables.h"
#include "stock/costdata.h"
#include "stock/tests/stockfixture.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSet>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <utility>
#include <vector>

using namespace stock;
using namespace farmtables;
using stocktest::appendRow;

namespace {

namespace Unit = farmdata::UnitNameFields;

using stocktest::Day;

QSet<int> values(db::Table &table, const QString &field)
{
    QSet<int> seen;
    for (table.first(); !table.eof(); table.next())
        seen.insert(table.fieldByName(field).asInteger());
    return seen;
}

struct SiteUnit {
    int herd;
    int type;
};

QMap<int, SiteUnit> siteUnits(const QString &siteFolder)
{
    db::Table t;
    t.setDatabaseName(siteFolder);
    t.setTableName(File::UnitName);
    t.setReadOnly(true);
    t.open();
    QMap<int, SiteUnit> units;
    for (t.first(); !t.eof(); t.next())
        units.insert(t.fieldByName(Unit::UnitNumber).asInteger(),
                     {t.fieldByName(Unit::HerdNumber).asInteger(),
                      t.fieldByName(Unit::UnitType).asInteger()});
    return units;
}

// The movement tables a section narrows, each with its unit field.
const std::vector<std::pair<QString, QString>> &unitRows()
{
    static const std::vector<std::pair<QString, QString>> rows{
        {File::SendProd, fld::SendUnit}, {File::Purchase, fld::EndInUnit},
        {File::Sold, fld::EndInUnit},    {File::TranSac, fld::TargetUnit},
        {File::Return, fld::TargetUnit}, {File::Lost, fld::TargetUnit},
        {File::Payable, fld::CauseUnit}};
    return rows;
}

db::Table &tableOf(TCostData &c, const QString &file)
{
    if (file == File::SendProd)
        return c.SendProdTB();
    if (file == File::Purchase)
        return c.BougthTB();
    if (file == File::Sold)
        return c.SoldTB();
    if (file == File::TranSac)
        return c.TransacTB();
    if (file == File::Return)
        return c.ReturnTB();
    if (file == File::Lost)
        return c.LostTB();
    return c.PayableTB();
}

} // namespace

TEST(CostDataSections, EachSectionSeesItsUnitsAndTheirRowsOnly)
{
    stocktest::StockFarm farm;
    farm.addFarm(QStringLiteral("FARM2"), QStringLiteral("NUR2"));
    const QMap<int, SiteUnit> units = siteUnits(farm.siteFolder());
    ASSERT_GE(units.size(), 11); // the office, nine units, the other farm's nursery
    // One row of every movement table at every unit of the site.
    for (const auto &[file, unitField] : unitRows())
        for (int unit : units.keys())
            appendRow(farm.farmFolder(), file, {{unitField, unit}, {fld::Date, Day}});

    TCostData c(farm.ctx);
    ASSERT_TRUE(c.OpenSendFiles());
    // The losses are no part of the transfer set, but the sections narrow them too.
    c.LostTB().setDatabaseName(farm.farmFolder());
    c.LostTB().setTableName(File::Lost);
    c.LostTB().setReadOnly(true);
    c.LostTB().open();
    farm.messages.clear();

    // Unit types of each section, as the section reports take them.
    const std::map<int, QSet<int>> taken{
        {1, {51, 52, 53, 54, 55, 56, 57, 58, 59, 60}},
        {2, {51, 52, 54, 55, 60}},
        {3, {51, 56, 60}},
        {4, {51, 57, 60}},
        {5, {51, 53, 60}},
        {6, {51, 58, 60}},
    };
    int applied = 0;
    for (int section : {2, 3, 4, 5, 6, 1, 4, 0, 7, -1}) {
        SCOPED_TRACE(section);
        c.FilterStageData(section);
        if (taken.count(section))
            applied = section;
        QSet<int> farmUnits, rowUnits;
        for (auto it = units.begin(); it != units.end(); ++it) {
            const bool inSection = taken.at(applied).contains(it->type);
            if (it->herd == farm.ctx.HerdRef && inSection)
                farmUnits.insert(it.key());
            // The whole farm counts every row, whatever its unit.
            if (applied == 1 || (it->herd == farm.ctx.HerdRef && inSection))
                rowUnits.insert(it.key());
        }
        EXPECT_EQ(values(c.UnitTB(), Unit::UnitNumber), farmUnits);
        for (const auto &[file, unitField] : unitRows()) {
            SCOPED_TRACE(file.toStdString());
            EXPECT_EQ(values(tableOf(c, file), unitField), rowUnits);
            EXPECT_EQ(tableOf(c, file).filtered(), applied != 1);
        }
        // Never narrowed by section.
        EXPECT_FALSE(c.MixHeadTB().filtered());
        EXPECT_FALSE(c.PigPriceTB().filtered());
    }
    for (int type = 51; type <= 60; ++type)
        EXPECT_TRUE(TCostData::SectionTakesUnitType(TCostData::WholeFarm, type));
    EXPECT_FALSE(TCostData::SectionTakesUnitType(TCostData::NurserySection, 61));

    // Narrowing asks nothing and shows nothing: an engine runs it without a person.
    EXPECT_TRUE(farm.messages.events().empty());

    // The units follow the farm in the context when filtered again.
    c.FilterStageData(TCostData::NurserySection);
    const int otherHerd = units.last().herd;
    ASSERT_NE(otherHerd, farm.ctx.HerdRef);
    farm.ctx.HerdRef = otherHerd;
    c.UnitTB().setFiltered(false);
    c.UnitTB().setFiltered(true);
    QSet<int> otherNursery;
    for (auto it = units.begin(); it != units.end(); ++it)
        if (it->herd == otherHerd && taken.at(3).contains(it->type))
            otherNursery.insert(it.key());
    EXPECT_FALSE(otherNursery.isEmpty());
    EXPECT_EQ(values(c.UnitTB(), Unit::UnitNumber), otherNursery);

    // Closing the set takes the section away, also from the losses.
    c.CloseSendFiles();
    EXPECT_FALSE(c.LostTB().filtered());
}

// A set whose table cannot be opened opens the rest, keeps every view of the broken master
// closed (it would show every product's rows as one), and closes and opens again cleanly.
TEST(CostDataSetFilters, ASetWithATableMissingStillClosesAndReopens)
{
    stocktest::StockFarm farm;
    const QDir folder(farm.farmFolder());
    TCostData c(farm.ctx);
    for (const QString &file : {File::MixBody, File::Product}) {
        SCOPED_TRACE(file.toStdString());
        const QString path = folder.filePath(file);
        ASSERT_TRUE(QFile::rename(path, path + QStringLiteral(".away")));
        EXPECT_FALSE(c.OpenInventory());
        EXPECT_FALSE(c.MixBodyTB().isOpen());
        const bool masterMissing = file == File::Product;
        for (db::Table *detail : {&c.InventorTB(), &c.CheckInvTB(), &c.BougthTB(), &c.LostTB()})
            EXPECT_EQ(detail->isOpen(), !masterMissing);
        EXPECT_TRUE(c.UnitTB().isOpen());
        TCheckInvRec r;
        EXPECT_EQ(c.FindInventory(1, r, Day), -1);
        c.CloseInventory();
        ASSERT_TRUE(QFile::rename(path + QStringLiteral(".away"), path));
        ASSERT_TRUE(c.OpenInventory());
        EXPECT_EQ(c.BougthTB().masterSource(), &c.ProductTB());
        c.CloseInventory();
    }

    const QString moves = folder.filePath(File::MovePig);
    ASSERT_TRUE(QFile::rename(moves, moves + QStringLiteral(".away")));
    EXPECT_FALSE(c.OpenPigInventory());
    TCheckPigRec pigs;
    pigs.Sow = 5;
    c.GetPigInventory(farm.unit(stocktest::Sow), 52, pigs, Day);
    EXPECT_EQ(pigs.Sow, 0);
    c.ClosePigInventory();
    ASSERT_TRUE(QFile::rename(moves + QStringLiteral(".away"), moves));
    EXPECT_TRUE(c.OpenPigInventory());
    c.ClosePigInventory();
}
