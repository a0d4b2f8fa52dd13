// Feed formulas and feed mixing without their screens, on a small hand-built farm: the
// version in force, closing and deleting versions, the trial's figures, the confirmed
// mixing as one change (with strict-unit ingredients), its deletion and correction, and the
// running rows against the stock recomputed from the movements.
#include "db/query.h"
#include "stock/dietmix.h"
#include "db/transaction.h"
#include "stock/invdata.h"
#include "stock/movemententry.h"
#include "stock/stockchange.h"
#include "farmtables/farmtables.h"
#include "stock/tests/stockfixture.h"

#include <QDate>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace stock;
using namespace farmtables;

namespace {

double day(int y, int m, int d)
{
    return double(QDate(1899, 12, 30).daysTo(QDate(y, m, d)));
}

struct Figures {
    double unit = 0, stdUnit = 0, value = 0;
};

// A farm with maize, soybean meal and a premix kept in sacks of 25 kg (strict), one mixed
// feed, stocked by returns of the sow unit.
class DietMix : public testing::Test {
protected:
    stocktest::StockFarm farm;
    int maize = 0, soy = 0, premix = 0, feed = 0, house = 0;

    void SetUp() override
    {
        farm.ctx.today = day(2026, 12, 31);
        house = farm.unit(stocktest::FeedHouse);
        TInvData data(farm.ctx);
        ASSERT_TRUE(data.OpenProductFile());
        maize = stocktest::addProduct(data, QStringLiteral("ข้าวโพด"), 611, ScaleCode::Kilogram);
        soy = stocktest::addProduct(data, QStringLiteral("กากถั่ว"), 611, ScaleCode::Kilogram);
        premix =
            stocktest::addProduct(data, QStringLiteral("พรีมิกซ์"), 605, ScaleCode::Kilogram, true);
        feed =
            stocktest::addProduct(data, QStringLiteral("อาหารหมูขุนผสม"), 615, ScaleCode::Kilogram);
        data.CloseProductFile();
        receive(maize, 2000, 2000, 16000, day(2026, 1, 1));
        receive(soy, 1000, 1000, 15000, day(2026, 1, 1));
        receive(premix, 20, 500, 10000, day(2026, 1, 1)); // 20 sacks of 25 kg
    }

    void receive(int code, double amount, double kg, double value, double date)
    {
        TInvData data(farm.ctx);
        ASSERT_TRUE(data.OpenReturnFile());
        TProductRec product;
        TScaleRec scale;
        QString name;
        data.ProdName(code, product, name, true);
        data.ScaleName(product.StdUnit, scale, name, true);
        StockChange change(data, {&data.TransacTB()});
        ASSERT_TRUE(change.ok());
        TCheckInvRec row;
        ASSERT_EQ(stocktest::adjust(data, product, row, date, amount, kg, value, 1, true, false),
                  1);
        TTransacRec line;
        line.Date = date;
        line.ProdCode = code;
        line.Amount = amount;
        line.PerAmount = kg;
        line.TotalValue = value;
        line.TargetUnit = farm.unit(stocktest::Sow);
        ASSERT_GT(data.AddTransacRecord(line, true), 0);
        change.commit();
    }

    Figures running(int code)
    {
        db::Query q(farm.farmFolder());
        const auto rows = q.selectAll(QStringLiteral("select %1, %2, %3 from {%4} where %5 = ?")
                                          .arg(fld::TotalUnit, fld::TotalStdUnit, fld::TotalValue,
                                               File::Inventor, fld::ProdCode),
                                      {code});
        return rows.isEmpty()
                   ? Figures{}
                   : Figures{rows[0][0].toDouble(), rows[0][1].toDouble(), rows[0][2].toDouble()};
    }

    int count(const QString &file)
    {
        db::Query q(farm.farmFolder());
        return q.selectAll(QStringLiteral("select count(*) from {%1}").arg(file))[0][0].toInt();
    }

    // Every running row equals the stock recomputed from the movements, to the satang.
    void expectRunningEqualsRecomputed()
    {
        TInvData data(farm.ctx);
        ASSERT_TRUE(data.OpenCheckFile());
        for (int code : {maize, soy, premix, feed}) {
            SCOPED_TRACE(code);
            TCheckInvRec figure;
            ASSERT_EQ(data.FindInventory(code, {}, false, figure, farm.ctx.today), 1);
            const Figures row = running(code);
            EXPECT_NEAR(row.stdUnit, figure.TotalStdUnit, 1e-6);
            EXPECT_NEAR(row.value, figure.TotalValue, 0.005);
        }
    }

    int version(TDietMix &mix, double date, std::initializer_list<std::pair<int, double>> parts)
    {
        const int dietNo = mix.OpenVersion(feed, date);
        for (const auto &[code, percent] : parts)
            EXPECT_TRUE(
                mix.AddIngredient(dietNo, feed, mix.ProductName(code), QString::number(percent)));
        EXPECT_TRUE(mix.CloseVersion(dietNo));
        return dietNo;
    }
};

} // namespace

TEST_F(DietMix, TheVersionInForceIsTheLatestOnOrBeforeTheDate)
{
    TInvData data(farm.ctx);
    TDietMix mix(data);
    ASSERT_TRUE(mix.Open());
    EXPECT_EQ(mix.FormulaNames(), QStringList{QStringLiteral("อาหารหมูขุนผสม")});
    EXPECT_EQ(mix.FormulaFeed(QStringLiteral("อาหารหมูขุนผสม")), feed);
    const int january = version(mix, day(2026, 1, 1), {{maize, 100}});
    const int march = version(mix, day(2026, 3, 1), {{soy, 100}});
    const struct {
        double date;
        int dietNo;
    } cases[] = {{day(2026, 2, 15), january},
                 {day(2026, 3, 1), march},
                 {day(2025, 12, 31), 0},
                 {day(2026, 12, 31), march}};
    for (const auto &c : cases)
        EXPECT_EQ(mix.VersionInForce(feed, c.date), c.dietNo) << c.date;
    EXPECT_TRUE(mix.IsVersionOf(feed, march));
    EXPECT_FALSE(mix.IsVersionOf(maize, march));
}

TEST_F(DietMix, ClosingRewritesPercentagesAndDeletingTakesTheWholeVersion)
{
    TInvData data(farm.ctx);
    TDietMix mix(data);
    ASSERT_TRUE(mix.Open());
    const int dietNo = mix.OpenVersion(feed, day(2026, 1, 1));
    ASSERT_GT(dietNo, 0);
    EXPECT_EQ(mix.OpenVersion(feed, day(2026, 1, 1)), dietNo); // the same date opens it again

    // Bad percentages and the formula's own feed add nothing.
    farm.messages.clear();
    EXPECT_FALSE(mix.AddIngredient(dietNo, feed, QStringLiteral("ข้าวโพด"), QStringLiteral("abc")));
    EXPECT_FALSE(mix.AddIngredient(dietNo, feed, QStringLiteral("ข้าวโพด"), QString()));
    EXPECT_FALSE(mix.AddIngredient(dietNo, maize, QStringLiteral("ข้าวโพด"), QStringLiteral("10")));
    EXPECT_EQ(farm.messages.shownTexts().last(),
              QStringLiteral("พรีมิกซ์จะมีตัวเองเป็นองค์ประกอบไม่ได้ !!!"));
    EXPECT_TRUE(mix.Ingredients(dietNo).isEmpty());

    for (const auto &[code, percent] : {std::pair{maize, 30.0}, {soy, 30.0}, {premix, 60.0}})
        ASSERT_TRUE(
            mix.AddIngredient(dietNo, feed, mix.ProductName(code), QString::number(percent)));
    ASSERT_TRUE(mix.CloseVersion(dietNo));
    QList<double> percents;
    for (const DietIngredientRow &row : mix.Ingredients(dietNo))
        percents << row.PercInDiet;
    EXPECT_EQ(percents, (QList<double>{25, 25, 50}));

    ASSERT_TRUE(mix.DeleteVersion(dietNo));
    EXPECT_TRUE(mix.Versions(feed).isEmpty());
    EXPECT_EQ(count(File::DietBody), 0);

    // A version closed without ingredients goes.
    const int empty = mix.OpenVersion(feed, day(2026, 2, 1));
    ASSERT_TRUE(mix.CloseVersion(empty));
    EXPECT_TRUE(mix.Versions(feed).isEmpty());
}

TEST_F(DietMix, TheTrialValuesAtAverageCostAndLocksNothing)
{
    TInvData data(farm.ctx);
    TDietMix mix(data);
    ASSERT_TRUE(mix.Open());
    const int dietNo = version(mix, day(2026, 1, 1), {{maize, 62.5}, {soy, 37.5}});
    MixOrder order{feed, day(2026, 2, 1), dietNo, 1000, house};
    const QList<MixLine> lines = mix.Trial(order);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_DOUBLE_EQ(lines[0].AmountUsed, 625);
    EXPECT_DOUBLE_EQ(lines[0].ValueUsed, 625 * 8.0);
    EXPECT_DOUBLE_EQ(lines[0].AmountLeft, 2000 - 625);
    EXPECT_DOUBLE_EQ(lines[1].AmountUsed, 375);
    EXPECT_DOUBLE_EQ(lines[1].ValueUsed, 375 * 15.0);
    EXPECT_DOUBLE_EQ(running(maize).stdUnit, 2000); // nothing posted

    // An ingredient without a running row ends the list before it.
    TInvData products(farm.ctx);
    ASSERT_TRUE(products.OpenProductFile());
    const int bran =
        stocktest::addProduct(products, QStringLiteral("รำ"), 611, ScaleCode::Kilogram);
    products.CloseProductFile();
    mix.Close();
    ASSERT_TRUE(mix.Open());
    const int later = version(mix, day(2026, 3, 1), {{maize, 50}, {bran, 25}, {soy, 25}});
    farm.messages.clear();
    order.DietNo = later;
    EXPECT_EQ(mix.Trial(order).size(), 1);
    EXPECT_EQ(farm.messages.shownTexts(), QStringList{QStringLiteral("ไม่มีสต๊อคของ รำ ให้ตัดครับ !!!")});
}

TEST_F(DietMix, MixingThenDeletingKeepsTheRunningRowsRight)
{
    TInvData data(farm.ctx);
    TDietMix mix(data);
    ASSERT_TRUE(mix.Open());
    const int dietNo = version(mix, day(2026, 1, 1), {{maize, 60}, {soy, 30}, {premix, 10}});
    MixOrder order{feed, day(2026, 2, 1), dietNo, 1000, house};
    QList<MixLine> lines = mix.Trial(order);
    ASSERT_EQ(lines.size(), 3);
    lines[1].AmountUsed = 310; // corrected in the confirmation: the feed is the sum
    int headRef = 0;
    ASSERT_TRUE(mix.Confirm(order, lines, &headRef));
    EXPECT_DOUBLE_EQ(order.Kilograms, 1010);
    EXPECT_EQ(count(File::MixHead), 1);
    EXPECT_EQ(count(File::MixBody), 3);
    EXPECT_DOUBLE_EQ(running(feed).stdUnit, 1010);
    // A value left as the trial gave it follows the amount at the average cost.
    EXPECT_NEAR(running(feed).value, 600 * 8.0 + 310 * 15.0 + 100 * 20.0, 0.005);
    // The strict premix (25 kg a sack) gave 4 of its 20 sacks.
    EXPECT_NEAR(running(premix).unit, 16, 1e-9);
    EXPECT_NEAR(running(premix).stdUnit, 400, 1e-9);
    expectRunningEqualsRecomputed();

    // Deleting reverses every posting at the recorded figures and removes the rows.
    ASSERT_TRUE(mix.DeleteMixing(headRef));
    EXPECT_EQ(count(File::MixHead), 0);
    EXPECT_EQ(count(File::MixBody), 0);
    EXPECT_NEAR(running(premix).unit, 20, 1e-9);
    expectRunningEqualsRecomputed();
    EXPECT_FALSE(mix.DeleteMixing(headRef));

    // A correction rewrites the row and the mixing's sums, and the stock they moved: the
    // ingredient draws what the row now says, the feed made is the mixing's new sums.
    ASSERT_TRUE(mix.Confirm(order, mix.Trial(order), &headRef));
    const QList<MixedIngredientRow> used = mix.MixedIngredients(headRef);
    ASSERT_EQ(used.size(), 3);
    const Figures before = running(maize);
    const Figures feedBefore = running(feed);
    ASSERT_TRUE(mix.CorrectIngredient(used[0], 590, 4720));
    const MixingRow head = mix.Mixings(feed).first();
    EXPECT_DOUBLE_EQ(head.Amount, 590 + used[1].Amount + used[2].Amount);
    EXPECT_NEAR(head.TotalValue, 4720 + used[1].TotalValue + used[2].TotalValue, 0.005);
    EXPECT_NEAR(running(maize).stdUnit, before.stdUnit + used[0].Amount - 590, 1e-9);
    EXPECT_NEAR(running(maize).value, before.value + used[0].TotalValue - 4720, 0.005);
    EXPECT_NEAR(running(feed).stdUnit, feedBefore.stdUnit - used[0].Amount + 590, 1e-9);
    EXPECT_NEAR(running(feed).value, feedBefore.value - used[0].TotalValue + 4720, 0.005);
    expectRunningEqualsRecomputed();

    // A correction made from what the screen showed before that one is refused and told;
    // the row keeps the first correction.
    farm.messages.clear();
    EXPECT_FALSE(mix.CorrectIngredient(used[0], 580, 4640));
    EXPECT_EQ(farm.messages.shownTexts(), QStringList{db::changedElsewhereText()});
    const QList<MixedIngredientRow> after = mix.MixedIngredients(headRef);
    EXPECT_DOUBLE_EQ(after[0].Amount, 590);
    EXPECT_DOUBLE_EQ(after[0].TotalValue, 4720);
}

TEST_F(DietMix, ARefusedIngredientRefusesTheWholeMixing)
{
    TInvData data(farm.ctx);
    TDietMix mix(data);
    ASSERT_TRUE(mix.Open());
    const int dietNo = version(mix, day(2026, 1, 1), {{maize, 50}, {soy, 50}});
    MixOrder order{feed, day(2026, 2, 1), dietNo, 100, house};
    const QList<MixLine> lines = mix.Trial(order);
    ASSERT_EQ(lines.size(), 2);
    // Another workstation deletes the soybean meal between the trial and the confirmation.
    {
        TInvData other(farm.ctx);
        ASSERT_TRUE(other.OpenProductFile());
        other.DelProdRecord(soy);
    }
    const Figures maizeBefore = running(maize);
    farm.messages.clear();
    EXPECT_FALSE(mix.Confirm(order, lines));
    EXPECT_EQ(count(File::MixHead), 0);
    EXPECT_EQ(count(File::MixBody), 0);
    EXPECT_DOUBLE_EQ(running(maize).stdUnit, maizeBefore.stdUnit);
    EXPECT_EQ(running(feed).stdUnit, 0);
    ASSERT_FALSE(farm.messages.shownTexts().isEmpty());
    EXPECT_TRUE(farm.messages.shownTexts().last().contains(QStringLiteral("กากถั่ว")));

    // Missing parts of the order are told before anything is locked.
    MixOrder incomplete = order;
    incomplete.FeedHouse = 0;
    farm.messages.clear();
    EXPECT_FALSE(mix.Confirm(incomplete, lines));
    EXPECT_EQ(farm.messages.shownTexts(),
              QStringList{QStringLiteral("ข้อมูลไม่ครบ ไม่สามารถบันทึกการผสมอาหารได้ครับ !!!")});
}

// --- Several workstations ------------------------------------------------------------------------

namespace {

// A workstation of the fixture farm. Arguments: program, site, farm and private folders, herd
// reference, then the child's own.
void childContext(core::GlobalContext &ctx, const QStringList &args)
{
    ctx.programpath = args.value(0);
    ctx.zqnetfilepath = ctx.programpath;
    ctx.zqMainFilePath = args.value(1);
    ctx.zqFarmFilePath = args.value(2);
    ctx.zqPrivateDir = args.value(3);
    ctx.HerdRef = args.value(4).toInt();
    ctx.TimeOutRound = 400;
    ctx.zqTimeOut = 2000000;
    ctx.today = day(2026, 12, 31);
}

QStringList childArgs(const stocktest::StockFarm &farm, const QStringList &more)
{
    return QStringList{farm.ctx.programpath, farm.siteFolder(), farm.farmFolder(),
                       farm.ctx.zqPrivateDir, QString::number(farm.ctx.HerdRef)} +
           more;
}

} // namespace

// Opens the mixing tables and says whether it could; stays until told to go.
TELLORN_CHILD(mixclaim)
{
    core::ScriptedMessageScope messages;
    core::GlobalContext ctx;
    childContext(ctx, args);
    TInvData data(ctx);
    TDietMix mix(data);
    const bool opened = mix.Open();
    testsupport::tellParent(opened ? QStringLiteral("opened")
                                   : QStringLiteral("refused ") + messages.shownTexts().join('|'));
    testsupport::readFromParent();
    return 0;
}

// Withdraws maize and soybean meal to the sow unit at the average cost until the file
// `stop` appears in the farm folder; tells how many it saved.
TELLORN_CHILD(withdrawer)
{
    core::ScriptedMessageScope messages;
    core::GlobalContext ctx;
    childContext(ctx, args);
    const QList<int> products{args.value(5).toInt(), args.value(6).toInt()};
    const int unit = args.value(7).toInt();
    TInvData data(ctx);
    TMovementEntry entry(data, MovementKind::Withdrawal);
    if (!entry.Open())
        return 1;
    testsupport::tellParent(QStringLiteral("ready"));
    const QString stop = QDir(ctx.zqFarmFilePath).filePath(QStringLiteral("stop"));
    int saved = 0;
    for (int i = 0; !QFile::exists(stop); ++i) {
        TProductRec product;
        TScaleRec scale;
        TCheckInvRec stock;
        entry.ReadProduct(products[i % 2], product, scale, stock);
        TTransacRec line;
        line.Date = day(2026, 3, 1) + i % 200;
        line.ProdCode = product.ProdCode;
        line.PerAmount = 1;
        line.TotalValue = stock.ValueStdUnit;
        line.TargetUnit = unit;
        saved += entry.Save(line, product, scale, stock) ? 1 : 0;
    }
    testsupport::tellParent(QStringLiteral("done %1").arg(saved));
    return 0;
}

// Confirms one mixing and stops just before it lands, until killed.
TELLORN_CHILD(stalledmixer)
{
    core::ScriptedMessageScope messages;
    core::GlobalContext ctx;
    childContext(ctx, args);
    TInvData data(ctx);
    TDietMix mix(data);
    if (!mix.Open())
        return 1;
    MixOrder order{args.value(5).toInt(), day(2026, 2, 1), args.value(6).toInt(), 100,
                   args.value(7).toInt()};
    const QList<MixLine> lines = mix.Trial(order);
    mix.setBeforeCommit([] {
        testsupport::tellParent(QStringLiteral("mid"));
        testsupport::readFromParent(); // killed while waiting here
    });
    mix.Confirm(order, lines);
    return 2;
}

// Corrects the first ingredient of a recorded mixing to the amount and value given; tells
// whether it was taken.
TELLORN_CHILD(corrector)
{
    core::ScriptedMessageScope messages;
    core::GlobalContext ctx;
    childContext(ctx, args);
    TInvData data(ctx);
    TDietMix mix(data);
    if (!mix.Open())
        return 1;
    const QList<MixedIngredientRow> used = mix.MixedIngredients(args.value(5).toInt());
    const bool taken = !used.isEmpty() && mix.CorrectIngredient(used[0], args.value(6).toDouble(),
                                                                args.value(7).toDouble());
    testsupport::tellParent(taken ? QStringLiteral("corrected") : QStringLiteral("refused"));
    return 0;
}

// A correction made from the row as this workstation showed it, after another workstation
// corrected that row, is refused under the locks and changes neither the rows nor the stock.
TEST_F(DietMix, ACorrectionFromARowAnotherWorkstationChangedIsRefused)
{
    int headRef = 0;
    QList<MixedIngredientRow> shown;
    {
        TInvData data(farm.ctx);
        TDietMix mix(data);
        ASSERT_TRUE(mix.Open());
        const int dietNo = version(mix, day(2026, 1, 1), {{maize, 60}, {soy, 40}});
        MixOrder order{feed, day(2026, 2, 1), dietNo, 100, house};
        ASSERT_TRUE(mix.Confirm(order, mix.Trial(order), &headRef));
        shown = mix.MixedIngredients(headRef);
        ASSERT_FALSE(shown.isEmpty());
    }
    {
        testsupport::ChildProcess b(QStringLiteral("corrector"),
                                    childArgs(farm, {QString::number(headRef), QStringLiteral("55"),
                                                     QStringLiteral("440")}));
        ASSERT_EQ(b.readLine(), QStringLiteral("corrected"));
        EXPECT_EQ(b.waitForExit(), 0);
    }
    const Figures maizeBefore = running(maize);
    const Figures feedBefore = running(feed);
    TInvData data(farm.ctx);
    TDietMix mix(data);
    ASSERT_TRUE(mix.Open());
    farm.messages.clear();
    EXPECT_FALSE(mix.CorrectIngredient(shown[0], 50, 400));
    EXPECT_EQ(farm.messages.shownTexts(), QStringList{db::changedElsewhereText()});
    const QList<MixedIngredientRow> after = mix.MixedIngredients(headRef);
    EXPECT_DOUBLE_EQ(after[0].Amount, 55);
    EXPECT_DOUBLE_EQ(after[0].TotalValue, 440);
    EXPECT_NEAR(running(maize).value, maizeBefore.value, 1e-9);
    EXPECT_NEAR(running(feed).value, feedBefore.value, 1e-9);
    mix.Close();
    expectRunningEqualsRecomputed();
}

TEST_F(DietMix, OneWorkstationAtATimeMixes)
{
    const QString warning =
        QStringLiteral("กรุณาออกจากส่วนผสมอาหารทันทีที่หน้าจอปรากฏขึ้น เพราะอาจเกิดปัญหารุนแรงกับไฟล์ฐานข้อมูลได้ "
                       "เนื่องจากมีผู้ใช้อื่นกำลังลงบันทึกผสมอาหารเหมือนท่านอยู่ซึ่งโปรแกรมอนุญาตให้บันทึกผสมอาหารได้"
                       "เพียง 1 ท่านในวงเครือข่ายครับ !!!");
    {
        TInvData data(farm.ctx);
        TDietMix mix(data);
        ASSERT_TRUE(mix.Open());
        testsupport::ChildProcess b(QStringLiteral("mixclaim"), childArgs(farm, {}));
        EXPECT_EQ(b.readLine(), QStringLiteral("refused ") + warning);
        b.writeLine(QStringLiteral("go"));
        EXPECT_EQ(b.waitForExit(), 0);
    }
    testsupport::ChildProcess b(QStringLiteral("mixclaim"), childArgs(farm, {}));
    EXPECT_EQ(b.readLine(), QStringLiteral("opened"));
    // While B has it, this workstation is refused in turn.
    TInvData data(farm.ctx);
    TDietMix mix(data);
    farm.messages.clear();
    EXPECT_FALSE(mix.Open());
    EXPECT_EQ(farm.messages.shownTexts(), QStringList{warning});
    b.writeLine(QStringLiteral("go"));
    EXPECT_EQ(b.waitForExit(), 0);
}

TEST_F(DietMix, MixingsBesideAnotherWorkstationsWithdrawalsAddUp)
{
    receive(maize, 100000, 100000, 800000, day(2026, 1, 1));
    receive(soy, 50000, 50000, 750000, day(2026, 1, 1));
    int dietNo = 0;
    {
        TInvData data(farm.ctx);
        TDietMix mix(data);
        ASSERT_TRUE(mix.Open());
        dietNo = version(mix, day(2026, 1, 1), {{maize, 70}, {soy, 30}});
    }
    constexpr int Mixings = 200;
    farm.ctx.TimeOutRound = 400; // workstations wait for each other's short changes
    farm.ctx.zqTimeOut = 2000000;
    testsupport::ChildProcess b(QStringLiteral("withdrawer"),
                                childArgs(farm, {QString::number(maize), QString::number(soy),
                                                 QString::number(farm.unit(stocktest::Sow))}));
    ASSERT_EQ(b.readLine(), QStringLiteral("ready"));
    TInvData data(farm.ctx);
    TDietMix mix(data);
    ASSERT_TRUE(mix.Open());
    int confirmed = 0;
    int refused = 0;
    for (int i = 0; i < Mixings; ++i) {
        // A mixing refused because the other workstation held the stock a little too long
        // changed nothing; the user confirms it again.
        for (int attempt = 0; attempt < 10; ++attempt) {
            MixOrder order{feed, day(2026, 2, 1) + i % 300, dietNo, 10, house};
            if (mix.Confirm(order, mix.Trial(order))) {
                ++confirmed;
                break;
            }
            ++refused;
        }
    }
    EXPECT_EQ(confirmed, Mixings);
    RecordProperty("refused", refused);
    QFile(QDir(farm.farmFolder()).filePath(QStringLiteral("stop"))).open(QIODevice::WriteOnly);
    const QString done = b.readLine(120000);
    ASSERT_TRUE(done.startsWith(QStringLiteral("done "))) << done.toStdString();
    EXPECT_GT(done.mid(5).toInt(), 0); // the other workstation withdrew meanwhile
    EXPECT_EQ(b.waitForExit(), 0);
    mix.Close();
    EXPECT_EQ(count(File::MixHead), Mixings);
    expectRunningEqualsRecomputed();
}

TEST_F(DietMix, AMixerKilledBeforeItsMixingLandsLeavesNothing)
{
    int dietNo = 0;
    {
        TInvData data(farm.ctx);
        TDietMix mix(data);
        ASSERT_TRUE(mix.Open());
        dietNo = version(mix, day(2026, 1, 1), {{maize, 50}, {soy, 40}, {premix, 10}});
    }
    const Figures before[] = {running(maize), running(soy), running(premix)};
    {
        testsupport::ChildProcess mixer(
            QStringLiteral("stalledmixer"),
            childArgs(farm,
                      {QString::number(feed), QString::number(dietNo), QString::number(house)}));
        ASSERT_EQ(mixer.readLine(), QStringLiteral("mid"));
        mixer.kill();
    }
    EXPECT_EQ(count(File::MixHead), 0);
    EXPECT_EQ(count(File::MixBody), 0);
    const Figures after[] = {running(maize), running(soy), running(premix)};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(after[i].stdUnit, before[i].stdUnit) << i;
        EXPECT_EQ(after[i].value, before[i].value) << i;
    }
    EXPECT_EQ(running(feed).stdUnit, 0);
    // The next mixing goes through.
    TInvData data(farm.ctx);
    TDietMix mix(data);
    ASSERT_TRUE(mix.Open());
    MixOrder order{feed, day(2026, 2, 1), dietNo, 100, house};
    EXPECT_TRUE(mix.Confirm(order, mix.Trial(order)));
    expectRunningEqualsRecomputed();
}

// A mixing entered after a later receipt of an ingredient at another price: the trial proposes
// the average as at the mixing's date, the mixing draws the average at its place, and a value
// the user typed stays as typed.
TEST_F(DietMix, ABackDatedMixingTakesTheAverageOfItsDate)
{
    receive(maize, 1000, 1000, 12000, day(2026, 3, 1)); // the average is now 9.33
    TInvData data(farm.ctx);
    TDietMix mix(data);
    ASSERT_TRUE(mix.Open());
    const int dietNo = version(mix, day(2026, 1, 1), {{maize, 62.5}, {soy, 37.5}});
    MixOrder order{feed, day(2026, 2, 1), dietNo, 1000, house};
    QList<MixLine> lines = mix.Trial(order);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_DOUBLE_EQ(lines[0].ValueUsed, 625 * 8.0);
    lines[1].ValueUsed = 5000; // typed
    ASSERT_TRUE(mix.Confirm(order, lines));
    EXPECT_NEAR(running(feed).value, 625 * 8.0 + 5000, 0.005);
    EXPECT_NEAR(running(maize).value, 28000 - 625 * 8.0, 0.005);
    expectRunningEqualsRecomputed();
}

// A value typed for an ingredient above its quantity at the highest price the ingredient came
// in at is not stored at less without a word: the confirmation and the correction ask first
// (LineCap, IngredientCap), and a mixing or a correction handed on with it all the same (the
// prices posted in changed after the question) is refused whole, told, and changes nothing.
TEST_F(DietMix, AValueTypedAboveTheCapIsToldNotStoredAtLess)
{
    TInvData data(farm.ctx);
    TDietMix mix(data);
    ASSERT_TRUE(mix.Open());
    const int dietNo = version(mix, day(2026, 1, 1), {{maize, 50}, {soy, 50}});
    MixOrder order{feed, day(2026, 2, 1), dietNo, 100, house};
    QList<MixLine> lines = mix.Trial(order);
    ASSERT_EQ(lines.size(), 2);
    ASSERT_EQ(lines[0].ProdCode, maize);
    // Left at the trial's value, a line is drawn at the average: never asked about.
    EXPECT_FALSE(mix.LineCap(lines[0]).capped());
    lines[0].ValueUsed = 600; // 50 kg of maize, which came in at 8 a kilogram
    const DrawCap cap = mix.LineCap(lines[0]);
    EXPECT_TRUE(cap.capped());
    EXPECT_NEAR(cap.storable, 400, 1e-9);
    EXPECT_NEAR(cap.price, 8, 1e-9);
    EXPECT_EQ(cap.unit, QStringLiteral("กิโลกรัม"));
    const Figures maizeBefore = running(maize);
    farm.messages.clear();
    EXPECT_FALSE(mix.Confirm(order, lines));
    EXPECT_EQ(farm.messages.shownTexts(), QStringList{CappedDrawRefusal(cap)});
    EXPECT_EQ(count(File::MixHead), 0);
    EXPECT_EQ(count(File::MixBody), 0);
    EXPECT_EQ(running(maize).value, maizeBefore.value);
    EXPECT_EQ(running(feed).stdUnit, 0);

    lines[0].ValueUsed = cap.storable;
    int headRef = 0;
    ASSERT_TRUE(mix.Confirm(order, lines, &headRef));
    QList<MixedIngredientRow> used = mix.MixedIngredients(headRef);
    const auto maizeRow = [&used, this] {
        return *std::find_if(used.begin(), used.end(),
                             [this](const MixedIngredientRow &r) { return r.ProdCode == maize; });
    };
    EXPECT_NEAR(maizeRow().TotalValue, 400, 1e-9);

    // Corrected to 40 kg at 400, 10 a kilogram: at most 320.
    const DrawCap corrected = mix.IngredientCap(maize, 40, 400);
    EXPECT_TRUE(corrected.capped());
    EXPECT_NEAR(corrected.storable, 320, 1e-9);
    const Figures feedBefore = running(feed);
    farm.messages.clear();
    EXPECT_FALSE(mix.CorrectIngredient(maizeRow(), 40, 400));
    EXPECT_EQ(farm.messages.shownTexts(), QStringList{CappedDrawRefusal(corrected)});
    used = mix.MixedIngredients(headRef);
    EXPECT_NEAR(maizeRow().Amount, 50, 1e-9);
    EXPECT_NEAR(maizeRow().TotalValue, 400, 1e-9);
    EXPECT_NEAR(running(feed).value, feedBefore.value, 1e-9);
    ASSERT_TRUE(mix.CorrectIngredient(maizeRow(), 40, corrected.storable));
    used = mix.MixedIngredients(headRef);
    EXPECT_NEAR(maizeRow().TotalValue, 320, 1e-9);
    expectRunningEqualsRecomputed();
}
