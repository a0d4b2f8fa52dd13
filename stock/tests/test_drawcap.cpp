// What a value typed for a draw is stored at, before any screen asks: draws typed below, at
// and above their quantity at the highest price posted in (a product kept in kilograms, one
// kept in tonnes, one never posted in), which movements are capped at all, the question that
// names the figures, and a save that would store less than the screen showed refused whole.
#include "core/numformat.h"
#include "db/query.h"
#include "farmtables/farmtables.h"
#include "stock/drawcap.h"
#include "stock/invdata.h"
#include "stock/movemententry.h"
#include "stock/tests/stockfixture.h"

#include <gtest/gtest.h>

using namespace stock;
using namespace farmtables;

namespace {

using stocktest::Day;

// A farm with bran kept in kilograms, 100 kg in at 15 and 100 kg at 9 (the average 12, the
// highest 15); a feed kept in tonnes, 2 t in at 15 a kilogram; and maize never posted in.
struct CapFarm {
    stocktest::StockFarm farm;
    int bran = 0, feed = 0, maize = 0;

    CapFarm()
    {
        farm.ctx.today = Day;
        TInvData data(farm.ctx);
        EXPECT_TRUE(data.OpenProductFile());
        bran = stocktest::addProduct(data, QStringLiteral("รำข้าว"), 611, ScaleCode::Kilogram);
        feed = stocktest::addProduct(data, QStringLiteral("อาหารหมูขุน"), 610, ScaleCode::Ton);
        maize = stocktest::addProduct(data, QStringLiteral("ข้าวโพด"), 611, ScaleCode::Kilogram);
        data.CloseProductFile();
        returned(bran, Day - 20, 100, 1500);
        returned(bran, Day - 19, 100, 900);
        returned(feed, Day - 20, 2, 30000);
    }

    void returned(int code, double date, double perAmount, double value)
    {
        EXPECT_TRUE(stocktest::saveMovement(farm, MovementKind::Return, code, date, perAmount,
                                            value, farm.unit(stocktest::Sow)));
    }

    QList<QVariantList> stored(const QString &file)
    {
        db::Query q(farm.farmFolder());
        return q.selectAll(
            QStringLiteral("select %1, %2 from {%3}").arg(fld::PerAmount, fld::TotalValue, file));
    }
};

} // namespace

TEST(DrawCap, ATypedValueIsCappedAtItsQuantityAtTheHighestPricePostedIn)
{
    CapFarm f;
    struct Case {
        const char *name;
        int CapFarm::*product;
        double stdAmount; // in the product's scale
        double typed;
        double storable;
        bool capped;
        double price; // a unit of the scale
        QString unit;
    };
    const Case cases[] = {
        {"below the cap", &CapFarm::bran, 100, 1200, 1200, false, 12, QStringLiteral("กิโลกรัม")},
        {"at the cap", &CapFarm::bran, 100, 1500, 1500, false, 15, QStringLiteral("กิโลกรัม")},
        {"above the cap", &CapFarm::bran, 100, 2000, 1500, true, 15, QStringLiteral("กิโลกรัม")},
        // Above by less than a satang reads the same: stored at the cap, not asked.
        {"above by a rounding", &CapFarm::bran, 100, 1500.004, 1500, false, 15,
         QStringLiteral("กิโลกรัม")},
        // 0.1 t is 100 kg: the price posted in is a kilogram's, the price told a tonne's.
        {"tonnes, below", &CapFarm::feed, 0.1, 1400, 1400, false, 14000, QStringLiteral("ตัน")},
        {"tonnes, above", &CapFarm::feed, 0.1, 2000, 1500, true, 15000, QStringLiteral("ตัน")},
        {"never posted in", &CapFarm::maize, 100, 2000, 2000, false, 20, QStringLiteral("กิโลกรัม")},
    };
    TInvData data(f.farm.ctx);
    ASSERT_TRUE(data.OpenProductFile());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TProductRec product;
        QString name;
        data.ProdName(f.*c.product, product, name, true);
        const DrawCap cap = TypedDrawCap(data, product, c.stdAmount, c.stdAmount, c.unit, c.typed);
        EXPECT_NEAR(cap.storable, c.storable, 1e-9);
        EXPECT_EQ(cap.capped(), c.capped);
        EXPECT_NEAR(cap.price, c.price, 1e-6);
        EXPECT_EQ(cap.product, product.ProdName);
        if (!c.capped)
            continue;
        // The question names the value typed, the highest price a shown unit and the value
        // that can be stored, in the number format of the screens.
        const QString question = CappedDrawQuestion(cap);
        for (const QString &said :
             {product.ProdName, QStringLiteral("2,000.00 บาท"),
              core::FormatFloat(QStringLiteral("#,##0.00"), c.price) + QStringLiteral(" บาทต่อ") +
                  c.unit,
              QStringLiteral("ไม่เกิน 1,500.00 บาท"), QStringLiteral("บันทึกเป็น 1,500.00 บาท ใช่หรือไม่")})
            EXPECT_TRUE(question.contains(said))
                << question.toStdString() << " / " << said.toStdString();
    }
}

// Which movements the cap concerns: a withdrawal and a loss that leaves stock draw; a return
// comes in and a loss kept at its unit does not post, so both are stored as typed.
TEST(DrawCap, WithdrawalsAndLossesThatLeaveStockAreCapped)
{
    CapFarm f;
    const int office = f.farm.unit(QStringLiteral("สำนักงาน"));
    const int sows = f.farm.unit(stocktest::Sow);
    struct Case {
        const char *name;
        MovementKind kind;
        int unit;
        double storable;
    };
    const Case cases[] = {
        {"withdrawal", MovementKind::Withdrawal, sows, 1500},
        {"loss at the office", MovementKind::Loss, office, 1500},
        {"loss kept at a unit", MovementKind::Loss, sows, 2000},
        {"return", MovementKind::Return, sows, 2000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TInvData data(f.farm.ctx);
        TMovementEntry entry(data, c.kind);
        ASSERT_TRUE(entry.Open());
        TProductRec product;
        TScaleRec scale;
        TCheckInvRec stock;
        entry.ReadProduct(f.bran, product, scale, stock);
        const TTransacRec typed{0, Day - 10, f.bran, 0, 100, 2000, c.unit, 0};
        const DrawCap cap = entry.ValueCap(typed, product, scale);
        EXPECT_NEAR(cap.storable, c.storable, 1e-9);
        EXPECT_EQ(cap.capped(), c.storable < 2000);
        EXPECT_EQ(cap.unit, QStringLiteral("กิโลกรัม"));
    }
}

// The screen's save stores what it shows or nothing: a typed value the stock would store at
// less (the highest price posted in changed since the screen asked) is refused whole and told;
// at the value that can be stored it lands as it is.
TEST(DrawCap, ASaveAsShownRefusesAValueTheStockWouldStoreAtLess)
{
    CapFarm f;
    TInvData data(f.farm.ctx);
    TMovementEntry entry(data, MovementKind::Withdrawal);
    ASSERT_TRUE(entry.Open());
    TProductRec product;
    TScaleRec scale;
    TCheckInvRec stock;
    entry.ReadProduct(f.bran, product, scale, stock);
    const TCheckInvRec before = stock;
    TTransacRec row{0, Day - 10, f.bran, 0, 100, 2000, f.farm.unit(stocktest::Sow), 0};
    f.farm.messages.clear();
    EXPECT_FALSE(entry.Save(row, product, scale, stock, true));
    EXPECT_EQ(f.farm.messages.shownTexts(),
              QStringList{CappedDrawRefusal(
                  MakeDrawCap(product.ProdName, scale.ScaleName, 100, 2000, 1500))});
    EXPECT_TRUE(f.stored(File::TranSac).isEmpty());
    EXPECT_DOUBLE_EQ(row.TotalValue, 2000); // kept for correction
    entry.ReadProduct(f.bran, product, scale, stock);
    EXPECT_DOUBLE_EQ(stock.TotalValue, before.TotalValue);

    row.TotalValue = entry.ValueCap(row, product, scale).storable;
    ASSERT_TRUE(entry.Save(row, product, scale, stock, true));
    const auto rows = f.stored(File::TranSac);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_DOUBLE_EQ(rows[0][1].toDouble(), 1500);
    EXPECT_DOUBLE_EQ(stock.TotalValue, 2400 - 1500);
}
