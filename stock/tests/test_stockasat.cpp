// The stock of a product as at a date: the latest count on or before the date and the
// movements after it in date order through the running stock's rule, with the same-day rule,
// the office rule of losses and the sale's drawn value.
#include "db/table.h"
#include "farmtables/farmtables.h"
#include "stock/invdata.h"
#include "stock/tests/stockfixture.h"

#include <QDir>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace stock;
using namespace farmtables;

namespace {

using stocktest::Day;
constexpr int Ton = ScaleCode::Ton; // a weight scale of 1000 base units (kilograms)

using Values = std::vector<std::pair<QString, QVariant>>;

void appendRow(const QString &path, const Values &values)
{
    db::Table t;
    t.setTableName(path);
    t.open();
    t.append();
    for (const auto &[field, value] : values)
        t.fieldByName(field).setValue(value);
    t.post();
}

} // namespace

TEST(StockAsAt, CountThenMovementsUpToTheDate)
{
    stocktest::StockFarm farm;
    TInvData data(farm.ctx);
    ASSERT_TRUE(data.OpenProductFile());
    const int feed = stocktest::addProduct(data, QStringLiteral("อาหาร"), 610, Ton);
    const int idle = stocktest::addProduct(data, QStringLiteral("ว่าง"), 601, ScaleCode::Piece);
    data.CloseProductFile();
    const QDir folder(farm.farmFolder());
    const int office = farm.unit(QStringLiteral("สำนักงาน"));
    const int sows = farm.unit(stocktest::Sow);

    // Standard amounts in kilograms (the ton scale's base unit).
    auto movement = [&](const QString &file, double date, double amount, double kilos, double value,
                        Values extra = {}) {
        Values v{{fld::ProdCode, feed},
                 {fld::Date, date},
                 {fld::Amount, amount},
                 {fld::PerAmount, kilos},
                 {fld::TotalValue, value}};
        v.insert(v.end(), extra.begin(), extra.end());
        appendRow(folder.filePath(file), v);
    };
    const Values stocked{{fld::GetGoody, true}, {fld::GoInvt, true}};
    movement(File::Purchase, Day + 1, 10, 500000, 5000, stocked);
    movement(File::Purchase, Day + 2, 99, 99000, 999,
             {{fld::GetGoody, false}, {fld::GoInvt, true}});
    movement(File::Purchase, Day + 2, 99, 99000, 999,
             {{fld::GetGoody, true}, {fld::GoInvt, false}});
    movement(File::Return, Day + 3, 1, 50000, 400);
    movement(File::Sold, Day + 4, 2, 100000, 9999,
             {{fld::GetGoody, true}, {fld::GoInvt, true}, {fld::ValueDrawn, 1000}});
    movement(File::Sold, Day + 4, 1, 50000, 9999,
             {{fld::GetGoody, true}, {fld::GoInvt, true}, {fld::ValueDrawn, 0}});
    movement(File::TranSac, Day + 5, 1, 50000, 500, {{fld::TargetUnit, sows}});
    movement(File::Lost, Day + 6, 1, 50000, 500, {{fld::TargetUnit, sows}});   // not counted
    movement(File::Lost, Day + 6, 1, 50000, 500, {{fld::TargetUnit, office}}); // counted
    appendRow(folder.filePath(File::MixHead), {{fld::ProdCode, feed},
                                               {fld::Date, Day + 7},
                                               {fld::Amount, 300000},
                                               {fld::TotalValue, 3000}});
    appendRow(folder.filePath(File::MixBody), {{fld::ProdCode, feed},
                                               {fld::Date, Day + 8},
                                               {fld::Amount, 100000},
                                               {fld::TotalValue, 800}});
    // A count on day 20, and a withdrawal on the count's own day and on the day after.
    appendRow(folder.filePath(File::CheckInv), {{fld::ProdCode, feed},
                                                {fld::Date, Day + 20},
                                                {fld::ActionCode, ActionCode::Count},
                                                {fld::TotalUnit, 7},
                                                {fld::TotalStdUnit, 350000},
                                                {fld::TotalValue, 3500}});
    movement(File::TranSac, Day + 20, 1, 50000, 500, {{fld::TargetUnit, sows}});
    movement(File::TranSac, Day + 21, 1, 50000, 500, {{fld::TargetUnit, sows}});

    ASSERT_TRUE(data.OpenCheckFile());
    struct Case {
        double date;
        double unit, kilos, value;
        qint16 action;
    };
    const Case cases[] = {
        {Day, 0, 0, 0, ActionCode::Movement},
        {Day + 1, 10, 500000, 5000, ActionCode::Movement},
        {Day + 3, 11, 550000, 5400, ActionCode::Movement},
        // The sale draws its ValueDrawn; one with none draws nothing: the stock is what the
        // rows carry.
        {Day + 4, 8, 400000, 4400, ActionCode::Movement},
        {Day + 6, 6, 300000, 3400, ActionCode::Movement},
        // The mixing made 300 t worth 3,000 and used 100 t worth 800.
        {Day + 8, 6, 500000, 5600, ActionCode::Movement},
        // The count holds everything up to its day, its own day's movements too.
        {Day + 20, 7, 350000, 3500, ActionCode::Count},
        {Day + 21, 6, 300000, 3000, ActionCode::Count},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.date - Day);
        TCheckInvRec figure;
        ASSERT_EQ(data.FindInventory(feed, {}, false, figure, c.date), 1);
        EXPECT_EQ(figure.ProdCode, feed);
        EXPECT_EQ(figure.Date, c.date);
        EXPECT_EQ(figure.ActionCode, c.action);
        EXPECT_DOUBLE_EQ(figure.TotalUnit, c.unit);
        EXPECT_DOUBLE_EQ(figure.TotalStdUnit, c.kilos);
        EXPECT_DOUBLE_EQ(figure.TotalValue, c.value);
        EXPECT_DOUBLE_EQ(figure.ValueUnit, c.unit != 0 ? c.value / c.unit : 0);
    }

    // Asked in the scale's unit.
    TScaleRec ton;
    QString name;
    data.ScaleName(Ton, ton, name, true);
    TCheckInvRec figure;
    ASSERT_EQ(data.FindInventory(feed, ton, true, figure, Day + 21), 1);
    EXPECT_DOUBLE_EQ(figure.TotalStdUnit, 300);
    EXPECT_DOUBLE_EQ(figure.ValueStdUnit, 10);

    // A product without movements, and one the set does not list.
    ASSERT_EQ(data.FindInventory(idle, {}, false, figure, Day + 99), 1);
    EXPECT_EQ(figure.TotalValue, 0);
    EXPECT_EQ(figure.ActionCode, ActionCode::Movement);
    EXPECT_EQ(data.FindInventory(9999, {}, false, figure, Day), -1);
    EXPECT_EQ(figure.ProdCode, 0);
}
