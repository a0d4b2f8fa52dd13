// The stock data module's table sets on a new farm: every set opens whole; the product and
// unit filters; display fields through the unfiltered lookups; row completion of the stock
// count list; one user at a time on the exclusive tables.
#include "db/table.h"
#include "farmdata/farmdata.h"
#include "farmtables/farmtables.h"
#include "stock/invdata.h"
#include "stock/tests/stockfixture.h"

#include <QDir>

#include <gtest/gtest.h>

#include <functional>

using namespace stock;
using namespace farmtables;
using stocktest::StockFarm;

namespace {

using stocktest::Day;

} // namespace

TEST(InvData, EverySetOpensOnANewFarm)
{
    StockFarm farm;
    TInvData data(farm.ctx);
    struct Set {
        const char *name;
        std::function<bool()> open;
        std::function<void()> close;
        TInvData::Source source; // bound while open
    };
    const Set sets[] = {
        {"product", [&] { return data.OpenProductFile(); }, [&] { data.CloseProductFile(); },
         TInvData::Source::Grid2},
        {"withdrawal", [&] { return data.OpenTransacFile(); }, [&] { data.CloseTransacFile(); },
         TInvData::Source::Lookup2},
        {"return", [&] { return data.OpenReturnFile(); }, [&] { data.CloseReturnFile(); },
         TInvData::Source::Lookup2},
        {"loss", [&] { return data.OpenLostFile(); }, [&] { data.CloseLostFile(); },
         TInvData::Source::Lookup2},
        {"stock count", [&] { return data.OpenCheckFile(); }, [&] { data.CloseCheckFile(); },
         TInvData::Source::Grid3},
        {"mixing", [&] { return data.OpenMixFiles(); }, [&] { data.CloseMixFiles(); },
         TInvData::Source::Grid3},
        {"groups", [&] { return data.OpenGrowView(); }, [&] { data.CloseGrowView(); },
         TInvData::Source::Grid2},
        {"audit", [&] { return data.OpenTrackTBFiles(); }, [&] { data.CloseTrackTBfiles(); },
         TInvData::Source::Grid1},
    };
    for (const Set &set : sets) {
        SCOPED_TRACE(set.name);
        EXPECT_TRUE(set.open());
        if (QByteArray(set.name) != "audit") {
            EXPECT_NE(data.DataSource(set.source), nullptr);
        }
        set.close();
        EXPECT_EQ(data.DataSource(set.source), nullptr);
    }
    EXPECT_TRUE(farm.messages.shownTexts().isEmpty())
        << farm.messages.shownTexts().join('|').toStdString();
    // The audit table is made from its template and takes a row with the user's name.
    ASSERT_TRUE(data.OpenTrackTBFiles());
    data.AddToTrack(File::Purchase, 7, 2);
    ASSERT_EQ(data.TrackTB().recordCount(), 1);
    data.TrackTB().first();
    EXPECT_EQ(data.TrackTB().fieldByName(fld::TabName).asString(), File::Purchase);
    EXPECT_EQ(data.TrackTB().fieldByName(fld::UserName).asString(), QStringLiteral("tester"));
    data.CloseTrackTBfiles();
}

// Deleted products and other farms' units are left out of the sets but still named in the
// grids through the unfiltered lookups.
TEST(InvData, FiltersAndLookups)
{
    StockFarm farm;
    farm.addFarm(QStringLiteral("OTHER"), QStringLiteral("ONUR"));
    TInvData data(farm.ctx);
    ASSERT_TRUE(data.OpenProductFile());
    const int kept = stocktest::addProduct(data, QStringLiteral("ยา"), 601, ScaleCode::Piece);
    const int gone = stocktest::addProduct(data, QStringLiteral("ยาเก่า"), 601, ScaleCode::Piece);
    data.DelProdRecord(gone);
    EXPECT_EQ(data.ProductTB().recordCount(), 12); // ten shipped pig and semen products, two here
    data.CloseProductFile();

    ASSERT_TRUE(data.OpenTransacFile());
    TProductRec p;
    EXPECT_EQ(data.ProdCode(QStringLiteral("ยา"), p, false), kept);
    EXPECT_EQ(data.ProdCode(QStringLiteral("ยาเก่า*"), p, false), -1);
    EXPECT_EQ(data.ProductTB().recordCount(), 1); // no pig classes, no deleted product
    EXPECT_EQ(data.GetUnitNumber(QStringLiteral("ONUR")), -1);
    EXPECT_EQ(data.GetUnitNumber(QStringLiteral("nur")), farm.unit(stocktest::Nursery));
    EXPECT_EQ(data.GetUnitType(farm.unit(stocktest::FeedHouse)), 60);

    // A withdrawal of the deleted product by the other farm's unit, with no date.
    db::Table units;
    units.setTableName(QDir(farm.siteFolder()).filePath(File::UnitName));
    units.open();
    ASSERT_TRUE(units.locate(farmdata::UnitNameFields::UnitName, {QStringLiteral("ONUR")}));
    const int foreignUnit = units.fieldByName(farmdata::UnitNameFields::UnitNumber).asInteger();
    TTransacRec line;
    line.ProdCode = gone;
    line.TargetUnit = foreignUnit;
    line.PerAmount = 3;
    const int item = data.AddTransacRecord(line, false);
    ASSERT_GT(item, 0);
    db::Table &t = data.TransacTB();
    ASSERT_TRUE(t.locate(fld::ItemNo, {item}));
    EXPECT_EQ(t.fieldByName(fld::ProdName).asString(), QStringLiteral("ยาเก่า*"));
    EXPECT_EQ(t.fieldByName(fld::TargetUnitName).asString(), QStringLiteral("ONUR"));
    EXPECT_EQ(t.fieldByName(fld::DateThai).asString(), QStringLiteral("-"));
    EXPECT_EQ(t.fieldByName(fld::PerAmountX).asFloat(), 3); // pieces: no factor
    line.Date = Day;
    data.PutTransacRecord(line, item, false);
    EXPECT_EQ(t.fieldByName(fld::DateThai).asString(), QStringLiteral("15 มีนาคม 2566"));
}

// The counter types a value or a unit price; the other follows, negatives become 0.
TEST(InvData, StockCountRowsAreCompleted)
{
    StockFarm farm{QStringLiteral("FARM"), false};
    TInvData data(farm.ctx);
    ASSERT_TRUE(data.OpenCheckFile());
    struct Case {
        double unit, stdUnit, value, stdPrice;
        double expectUnit, expectStd, expectValue, expectStdPrice;
    };
    const Case cases[] = {
        {2, 100, 500, 0, 2, 100, 500, 5},
        {2, 100, 0, 4, 2, 100, 400, 4},
        {-2, -100, -500, 3, 0, 0, 0, 3},
        {1, 0, 50, 0, 1, 0, 50, 0},
    };
    db::Table &t = data.TempInvTB();
    for (const Case &c : cases) {
        t.append();
        t.fieldByName(fld::TotalUnit).setAsFloat(c.unit);
        t.fieldByName(fld::TotalStdUnit).setAsFloat(c.stdUnit);
        t.fieldByName(fld::TotalValue).setAsFloat(c.value);
        t.fieldByName(fld::ValueStdUnit).setAsFloat(c.stdPrice);
        t.post();
        EXPECT_EQ(t.fieldByName(fld::ActionCode).asInteger(), 1);
        EXPECT_EQ(t.fieldByName(fld::WasEdit).asString(), QStringLiteral("ใช่"));
        EXPECT_EQ(t.fieldByName(fld::TotalUnit).asFloat(), c.expectUnit);
        EXPECT_EQ(t.fieldByName(fld::TotalStdUnit).asFloat(), c.expectStd);
        EXPECT_EQ(t.fieldByName(fld::TotalValue).asFloat(), c.expectValue);
        EXPECT_EQ(t.fieldByName(fld::ValueStdUnit).asFloat(), c.expectStdPrice);
    }
}

// The stock count list is one counter's at a time: a second workstation's count set does
// not open while the first holds it.
TEST(InvData, CountListIsExclusive)
{
    StockFarm farm{QStringLiteral("FARM"), false};
    TInvData first(farm.ctx);
    ASSERT_TRUE(first.OpenCheckFile());
    TInvData second(farm.ctx);
    farm.messages.clear();
    EXPECT_FALSE(second.OpenCheckFile());
    EXPECT_FALSE(second.TempInvTB().isOpen());
    EXPECT_FALSE(farm.messages.shownTexts().isEmpty());
    first.CloseCheckFile();
    second.CloseCheckFile();
    EXPECT_TRUE(second.OpenCheckFile());
}
