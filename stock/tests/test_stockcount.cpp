// Withdrawals, returns and losses posted to the running stock, and the stock count round
// trip: count, correct, save, reopen; the running stock equals the recomputation.
#include "db/query.h"
#include "db/table.h"
#include "db/tablelocks.h"
#include "db/transaction.h"
#include "farmdata/farmdata.h"
#include "farmtables/farmtables.h"
#include "stock/costdata.h"
#include "stock/invdata.h"
#include "stock/movemententry.h"
#include "stock/stockchange.h"
#include "stock/stockcount.h"
#include "stock/tests/stockfixture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace stock;
using namespace farmtables;

namespace {

using farmtables::ScaleCode::Kilogram;
using farmtables::ScaleCode::Piece;
using stocktest::Day;

// The running row of a product as the table holds it (base units).
TCheckInvRec runningRow(const stocktest::StockFarm &farm, int prodCode)
{
    db::Query q(farm.farmFolder());
    const auto rows = q.selectAll(QStringLiteral("select %1, %2, %3, %4 from {%5} where %6 = ?")
                                      .arg(fld::TotalUnit, fld::TotalStdUnit, fld::TotalValue,
                                           fld::InvNo, File::Inventor, fld::ProdCode),
                                  {prodCode});
    TCheckInvRec r;
    if (!rows.isEmpty()) {
        r.TotalUnit = rows[0][0].toDouble();
        r.TotalStdUnit = rows[0][1].toDouble();
        r.TotalValue = rows[0][2].toDouble();
        r.InvNo = rows[0][3].toInt();
    }
    return r;
}

int rowCount(const stocktest::StockFarm &farm, const QString &file)
{
    db::Query q(farm.farmFolder());
    return q.selectAll(QStringLiteral("select count(*) from {%1}").arg(file))[0][0].toInt();
}

struct CountProducts {
    int feed = 0, bottle = 0, other = 0;
};

CountProducts addProducts(stocktest::StockFarm &farm)
{
    TInvData data(farm.ctx);
    EXPECT_TRUE(data.OpenProductFile());
    CountProducts p;
    p.feed = stocktest::addProduct(data, QStringLiteral("อาหารหมูขุน"), 610, Kilogram);
    p.bottle = stocktest::addProduct(data, QStringLiteral("วัคซีน"), 605, Piece, true);
    p.other = stocktest::addProduct(data, QStringLiteral("ค่าแรง"), 613, Piece);
    data.CloseProductFile();
    return p;
}

// One entry through the family's data side, as the form saves it.
bool enter(TMovementEntry &entry, int prodCode, double date, double perAmount, double value,
           int unit)
{
    TProductRec product;
    TScaleRec scale;
    TCheckInvRec stock;
    if (!entry.ChooseProduct(prodCode, product, scale, stock))
        return false;
    TTransacRec row;
    row.Date = date;
    row.ProdCode = prodCode;
    row.PerAmount = perAmount;
    row.TotalValue = value;
    row.TargetUnit = unit;
    return entry.CanSave(row) && entry.Save(row, product, scale, stock);
}

// A movement into stock on the working day posted with its row (the running row is the
// replay of the rows), through the data side of an open return set.
bool postWithRow(TInvData &data, const TProductRec &product, const TScaleRec &scale,
                 TCheckInvRec &stock, double amount, double perAmount, double value, int unit)
{
    StockChange change(data, {&data.TransacTB()});
    if (stocktest::adjust(data, product, stock, Day, amount, perAmount, value, 1, true, false) != 1)
        return false;
    TTransacRec row;
    row.Date = Day;
    row.ProdCode = product.ProdCode;
    row.Amount = amount;
    row.PerAmount = perAmount;
    row.TotalValue = value;
    row.TargetUnit = unit;
    if (data.AddTransacRecord(row, true) <= 0)
        return false;
    change.commit();
    return true;
}

int lastItem(const stocktest::StockFarm &farm, const QString &file)
{
    db::Query q(farm.farmFolder());
    return q.selectAll(QStringLiteral("select max(%1) from {%2}").arg(fld::ItemNo, file))[0][0]
        .toInt();
}

} // namespace

TEST(Withdrawals, PostBothQuantitiesAndReverseWhole)
{
    stocktest::StockFarm farm;
    const CountProducts p = addProducts(farm);
    const int office = farm.unit(QStringLiteral("สำนักงาน"));
    const int sows = farm.unit(stocktest::Sow);
    {
        // 10 boxes of 12 doses each came in.
        TInvData data(farm.ctx);
        TMovementEntry in(data, MovementKind::Return);
        ASSERT_TRUE(in.Open());
        TProductRec product;
        TScaleRec scale;
        TCheckInvRec stock;
        ASSERT_TRUE(in.ChooseProduct(p.bottle, product, scale, stock));
        ASSERT_TRUE(postWithRow(data, product, scale, stock, 10, 120, 1200, sows));
        in.Close();
    }
    struct Step {
        MovementKind kind;
        double perAmount, value;
        int unit;
        bool saved;
        double unitsAfter, stdAfter, valueAfter;
    };
    const Step steps[] = {
        // A strict-unit product: the 24 doses go out as 2 boxes.
        {MovementKind::Withdrawal, 24, 240, sows, true, 8, 96, 960},
        {MovementKind::Return, 12, 120, sows, true, 9, 108, 1080},
        {MovementKind::Loss, 12, 120, office, true, 8, 96, 960},
        // A loss found in a production unit is recorded but leaves the stock alone.
        {MovementKind::Loss, 12, 120, sows, true, 8, 96, 960},
    };
    for (const Step &s : steps) {
        TInvData data(farm.ctx);
        TMovementEntry entry(data, s.kind);
        ASSERT_TRUE(entry.Open());
        EXPECT_EQ(enter(entry, p.bottle, Day + 1, s.perAmount, s.value, s.unit), s.saved);
        const TCheckInvRec row = runningRow(farm, p.bottle);
        EXPECT_DOUBLE_EQ(row.TotalUnit, s.unitsAfter);
        EXPECT_DOUBLE_EQ(row.TotalStdUnit, s.stdAfter);
        EXPECT_DOUBLE_EQ(row.TotalValue, s.valueAfter);
    }
    EXPECT_TRUE(farm.messages.shownTexts().filter(QStringLiteral("ปรับสต๊อค")).isEmpty());

    // A class the set offers but the stock never keeps is refused with its reason.
    {
        TInvData data(farm.ctx);
        TMovementEntry entry(data, MovementKind::Withdrawal);
        ASSERT_TRUE(entry.Open());
        EXPECT_FALSE(enter(entry, p.other, Day + 1, 1, 10, sows));
        EXPECT_TRUE(farm.messages.shownTexts().last().contains(QStringLiteral("ไม่ได้เก็บสต๊อค")));
        // Deleting the withdrawal puts both quantities back.
        TTransacRec row;
        ASSERT_TRUE(entry.Delete(lastItem(farm, File::TranSac), row));
        EXPECT_DOUBLE_EQ(row.Amount, 2);
        EXPECT_DOUBLE_EQ(runningRow(farm, p.bottle).TotalUnit, 10);
        EXPECT_DOUBLE_EQ(runningRow(farm, p.bottle).TotalStdUnit, 120);
        EXPECT_EQ(rowCount(farm, File::TranSac), 0);
    }

    // The loss of the sow unit, once the unit is off the list: told, neither reversed nor
    // deleted.
    {
        db::Query q(farm.siteFolder());
        q.exec(QStringLiteral("update {%1} set %2 = 0 where %3 = ?")
                   .arg(File::UnitName, farmdata::UnitNameFields::Status,
                        farmdata::UnitNameFields::UnitNumber),
               {sows});
    }
    TInvData data(farm.ctx);
    TMovementEntry losses(data, MovementKind::Loss);
    ASSERT_TRUE(losses.Open());
    const TCheckInvRec before = runningRow(farm, p.bottle);
    TTransacRec row;
    EXPECT_FALSE(losses.Delete(lastItem(farm, File::Lost), row));
    EXPECT_TRUE(farm.messages.shownTexts().last().contains(QStringLiteral("ไม่อยู่ในรายชื่อยูนิต")));
    EXPECT_EQ(rowCount(farm, File::Lost), 2);
    EXPECT_DOUBLE_EQ(runningRow(farm, p.bottle).TotalStdUnit, before.TotalStdUnit);
    // The office loss is reversed and deleted whole.
    {
        db::Query q(farm.farmFolder());
        const int officeLoss =
            q.selectAll(
                 QStringLiteral("select min(%1) from {%2}").arg(fld::ItemNo, File::Lost))[0][0]
                .toInt();
        ASSERT_TRUE(losses.Delete(officeLoss, row));
    }
    EXPECT_EQ(rowCount(farm, File::Lost), 1);
    EXPECT_DOUBLE_EQ(runningRow(farm, p.bottle).TotalStdUnit, before.TotalStdUnit + 12);
}

TEST(StockCount, CountCorrectSaveReopen)
{
    stocktest::StockFarm farm;
    const CountProducts p = addProducts(farm);
    const int sows = farm.unit(stocktest::Sow);
    farm.ctx.today = Day + 30;
    {
        TInvData data(farm.ctx);
        TMovementEntry in(data, MovementKind::Return);
        ASSERT_TRUE(in.Open());
        ASSERT_TRUE(enter(in, p.feed, Day + 1, 50, 500, sows)); // kilograms
        ASSERT_TRUE(enter(in, p.bottle, Day + 1, 5, 50, sows));
        in.Close();
        TMovementEntry out(data, MovementKind::Withdrawal);
        ASSERT_TRUE(out.Open());
        ASSERT_TRUE(enter(out, p.feed, Day + 3, 10, 100, sows));
        // Entered where the working date was later than this workstation's.
        ASSERT_TRUE(enter(out, p.feed, Day + 40, 10, 100, sows));
    }

    TInvData data(farm.ctx);
    TCostData cost(farm.ctx);
    ASSERT_TRUE(data.OpenCheckFile());
    TStockCount count(data, cost);
    EXPECT_EQ(TStockCount::DefaultCountDate(Day + 30), Day + 16); // 14 April 2023 -> 31 March
    // Stopping the preparation drops the partial list.
    EXPECT_EQ(count.FillList(Day + 20, {false, false, false}, [](int, int) { return false; }), -1);
    EXPECT_TRUE(data.TempInvTB().isEmpty());

    StockCountOptions all{false, false, false};
    const int listed = count.FillList(Day + 20, all);
    EXPECT_EQ(listed, 3);
    db::Table &list = data.TempInvTB();
    // The printout: seven columns of the list in date order under the count date.
    core::PrintColumnList columns;
    qint16 printed = 0;
    TStockCount::PrintColumns(list, columns, printed);
    ASSERT_EQ(printed, 7);
    EXPECT_EQ(list.fieldNames()[columns[1].FieldIndex], fld::Date);
    EXPECT_EQ(list.fieldNames()[columns[7].FieldIndex], fld::StdUnitName);
    EXPECT_EQ(columns[6].Width, 13);
    EXPECT_TRUE(
        TStockCount::PrintTitle(Day + 20).startsWith(QStringLiteral("ยอดปัจจัยการผลิตในวันที่ ")));
    ASSERT_TRUE(list.locate(fld::ProdCode, {p.feed}));
    EXPECT_DOUBLE_EQ(list.fieldByName(fld::TotalStdUnit).asFloat(), 40); // shown in kg
    EXPECT_EQ(list.fieldByName(fld::ActionCode).asInteger(), 0);
    list.edit();
    list.fieldByName(fld::TotalStdUnit).setAsFloat(35);
    list.fieldByName(fld::TotalValue).setAsFloat(350);
    list.post();
    EXPECT_EQ(count.Save(false), 1);
    EXPECT_TRUE(list.isEmpty());

    auto recomputed = [&](int prodCode) {
        TCheckInvRec r;
        data.FindInventory(prodCode, {}, false, r, Day + 40);
        return r;
    };
    // The count holds 35 kg; the running row takes the withdrawal dated after the working date.
    EXPECT_DOUBLE_EQ(runningRow(farm, p.feed).TotalStdUnit, 25);
    EXPECT_DOUBLE_EQ(runningRow(farm, p.feed).TotalStdUnit, recomputed(p.feed).TotalStdUnit);
    EXPECT_DOUBLE_EQ(runningRow(farm, p.feed).TotalValue, recomputed(p.feed).TotalValue);

    // A second count on the same date: that row is refused, the others are saved.
    farm.messages.clear();
    EXPECT_EQ(count.FillList(Day + 20, all), 3);
    EXPECT_EQ(count.Save(true), 2);
    EXPECT_EQ(farm.messages.shownTexts(),
              QStringList{QStringLiteral("ท่านจะบันทึกยืนยันยอดซ้ำในวันเดียวกันไม่ได้ครับ !!!")});
    EXPECT_EQ(rowCount(farm, File::CheckInv), 3);

    // Reopen, correct the latest count of the feed, then delete it.
    data.CloseCheckFile();
    ASSERT_TRUE(data.OpenCheckFile());
    db::Query q(farm.farmFolder());
    const int invNo = q.selectAll(QStringLiteral("select %1 from {%2} where %3 = ?")
                                      .arg(fld::InvNo, File::CheckInv, fld::ProdCode),
                                  {p.feed})[0][0]
                          .toInt();
    TProductRec product;
    QString name;
    data.ProdName(p.feed, product, name, true);
    ASSERT_TRUE(count.Correct(invNo, 40, 400));
    EXPECT_DOUBLE_EQ(runningRow(farm, p.feed).TotalStdUnit, 30);
    EXPECT_DOUBLE_EQ(runningRow(farm, p.feed).TotalValue, recomputed(p.feed).TotalValue);
    data.ProdName(p.feed, product, name, true);
    ASSERT_TRUE(count.Delete(invNo));
    // Without a count the running row is every movement again: 50 - 10 - 10 kg.
    EXPECT_DOUBLE_EQ(runningRow(farm, p.feed).TotalStdUnit, 30);
    EXPECT_DOUBLE_EQ(runningRow(farm, p.feed).TotalValue, 300);
    EXPECT_EQ(rowCount(farm, File::CheckInv), 2);
}

// --- Two workstations on one row ------------------------------------------------------------

namespace {

// (Saved counts are corrected and deleted by one counting workstation at a time.)
bool openFor(TInvData &data, const QString &what)
{
    return TMovementEntry(data, MovementKind(what.toInt())).Open();
}

// `data` has the set of `what` open.
bool actOnRow(TInvData &data, const QString &what, int number)
{
    TMovementEntry entry(data, MovementKind(what.toInt()));
    TTransacRec row;
    return entry.Delete(number, row);
}

TELLORN_CHILD(actOnRow)
{
    core::ScriptedMessageScope messages;
    core::GlobalContext ctx = stocktest::childContext(args, Day, 2000);
    TInvData data(ctx);
    const bool done =
        openFor(data, args.value(5)) && actOnRow(data, args.value(5), args.value(6).toInt());
    testsupport::tellParent(done ? QStringLiteral("done") : QStringLiteral("refused"));
    testsupport::tellParent(messages.shownTexts().join(QLatin1Char('|')));
    return 0;
}

} // namespace

// Two workstations delete the same movement: the one that read the row before the
// other's change landed, and took the locks after it, is refused and told; the posting is
// reversed once and the running stock equals the recomputation.
TEST(TwoWorkstations, TheSecondChangeOfARowIsRefusedAndTold)
{
    struct Case {
        const char *name;
        QString what;
    };
    const Case cases[] = {{"withdrawal", QString::number(int(MovementKind::Withdrawal))},
                          {"return", QString::number(int(MovementKind::Return))},
                          {"loss", QString::number(int(MovementKind::Loss))}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        stocktest::StockFarm farm;
        const CountProducts p = addProducts(farm);
        const int office = farm.unit(QStringLiteral("สำนักงาน"));
        const double day = Day + 1;
        int number = 0;
        {
            TInvData data(farm.ctx);
            TMovementEntry in(data, MovementKind::Return);
            ASSERT_TRUE(in.Open());
            ASSERT_TRUE(enter(in, p.feed, day, 100, 2000, office));
            in.Close();
            if (MovementKind(c.what.toInt()) != MovementKind::Return) {
                TMovementEntry out(data, MovementKind(c.what.toInt()));
                ASSERT_TRUE(out.Open());
                ASSERT_TRUE(enter(out, p.feed, day, 40, 800, office));
                number = lastItem(farm, out.PrintTitle());
            } else {
                number = lastItem(farm, File::Return);
            }
        }
        const TCheckInvRec before = runningRow(farm, p.feed);

        // This workstation holds the stock's locks; the other reads the row and waits.
        TInvData mine(farm.ctx);
        ASSERT_TRUE(openFor(mine, c.what));
        auto hold = std::make_unique<StockChange>(mine);
        ASSERT_TRUE(hold->ok());
        testsupport::ChildProcess other(QStringLiteral("actOnRow"), stocktest::contextArgs(farm)
                                                                        << c.what
                                                                        << QString::number(number));
        db::TableLocks probe(QDir(farm.farmFolder()).filePath(File::Inventor));
        const QDeadlineTimer deadline(30000);
        while (!probe.askedElsewhere() && !deadline.hasExpired())
            QThread::yieldCurrentThread();
        ASSERT_TRUE(probe.askedElsewhere());
        // Meanwhile this workstation deletes it.
        ASSERT_TRUE(actOnRow(mine, c.what, number));
        hold->commit();
        hold.reset();

        EXPECT_EQ(other.readLine(), QStringLiteral("refused"));
        EXPECT_EQ(other.readLine(), db::changedElsewhereText());
        // The stock is what the rows left give: the deleted row counted out once.
        const TCheckInvRec after = runningRow(farm, p.feed);
        TInvData check(farm.ctx);
        ASSERT_TRUE(openFor(check, c.what));
        TProductRec product;
        check.ProdCode(QStringLiteral("อาหารหมูขุน"), product, true);
        TScaleRec scale;
        QString name;
        check.ScaleName(product.StdUnit, scale, name, true);
        TCheckInvRec recomputed;
        ASSERT_EQ(check.FindInventory(p.feed, scale, false, recomputed, Day + 400), 1);
        EXPECT_NEAR(after.TotalStdUnit, recomputed.TotalStdUnit, 1e-9);
        EXPECT_NEAR(after.TotalValue, recomputed.TotalValue, 0.005);
        EXPECT_NE(after.TotalValue, before.TotalValue);
    }
}

// A withdrawal whose value follows the average takes the average of when it is posted, not
// the one the screen showed before another workstation's return; a product whose ordinary
// stock ran out still records returns in its ordinary unit.
TEST(Withdrawals, ValuedAtTheAverageWhenPostedAndOrdinaryUnitsKept)
{
    stocktest::StockFarm farm;
    const CountProducts p = addProducts(farm);
    const int sows = farm.unit(stocktest::Sow);
    TInvData data(farm.ctx);
    TMovementEntry in(data, MovementKind::Return);
    ASSERT_TRUE(in.Open());
    TProductRec product;
    TScaleRec scale;
    TCheckInvRec stock;
    ASSERT_TRUE(in.ChooseProduct(p.bottle, product, scale, stock));
    // 10 boxes of 12 doses at 20 baht a dose.
    ASSERT_TRUE(postWithRow(data, product, scale, stock, 10, 120, 2400, sows));
    in.Close();

    TMovementEntry out(data, MovementKind::Withdrawal);
    ASSERT_TRUE(out.Open());
    TCheckInvRec shown;
    ASSERT_TRUE(out.ChooseProduct(p.bottle, product, scale, shown));
    ASSERT_DOUBLE_EQ(shown.ValueStdUnit, 20);
    {
        // Another workstation returns 60 doses at 30 baht: the average is now 23.33.
        TInvData other(farm.ctx);
        TMovementEntry back(other, MovementKind::Return);
        ASSERT_TRUE(back.Open());
        ASSERT_TRUE(enter(back, p.bottle, Day + 1, 60, 1800, sows));
    }
    TTransacRec row;
    row.Date = Day + 2;
    row.ProdCode = p.bottle;
    row.PerAmount = 180; // everything
    row.TotalValue = row.PerAmount * shown.ValueStdUnit;
    row.TargetUnit = sows;
    ASSERT_TRUE(out.Save(row, product, scale, shown));
    EXPECT_NEAR(row.TotalValue, 4200, 0.005);
    EXPECT_NEAR(runningRow(farm, p.bottle).TotalValue, 0, 0.005);
    EXPECT_DOUBLE_EQ(runningRow(farm, p.bottle).TotalUnit, 0);

    // Nothing left in either unit: a return of 24 doses is 2 boxes.
    in.Open();
    ASSERT_TRUE(enter(in, p.bottle, Day + 3, 24, 480, sows));
    EXPECT_DOUBLE_EQ(runningRow(farm, p.bottle).TotalUnit, 2);
    EXPECT_DOUBLE_EQ(runningRow(farm, p.bottle).TotalStdUnit, 24);
}

// The product's ratio is read while the stock locks are held: each table is a range of its
// product index, never a scan of every movement.
TEST(Withdrawals, ProductRatioReadsTheProductIndexes)
{
    stocktest::StockFarm farm;
    db::Query q(farm.farmFolder());
    const auto plan =
        q.selectAll(QStringLiteral("explain query plan ") + TMovementEntry::ProductRatioSql(), {},
                    {{QStringLiteral("product"), 1}});
    int searches = 0;
    for (const QVariantList &row : plan) {
        const QString detail = row.value(3).toString();
        EXPECT_FALSE(detail.startsWith(QStringLiteral("SCAN"))) << qPrintable(detail);
        searches += detail.startsWith(QStringLiteral("SEARCH")) && detail.contains("INDEX");
    }
    EXPECT_EQ(searches, 5); // Purchase, Return, TranSac, Lost and the counts
}

// A withdrawal or loss entered after a later return at another price: the value the screen
// proposes is the quantity at the average as at the entry's date, and the movement draws the
// average at its place; a value typed stays as typed.
TEST(Withdrawals, ABackDatedEntryTakesTheAverageOfItsDate)
{
    const struct {
        const char *name;
        MovementKind kind;
        bool typed;
    } cases[] = {
        {"withdrawal at the average", MovementKind::Withdrawal, false},
        {"loss at the average", MovementKind::Loss, false},
        {"withdrawal typed", MovementKind::Withdrawal, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        stocktest::StockFarm farm;
        const CountProducts p = addProducts(farm);
        TInvData inData(farm.ctx);
        TMovementEntry in(inData, MovementKind::Return);
        ASSERT_TRUE(in.Open());
        const int sows = farm.unit(stocktest::Sow);
        ASSERT_TRUE(enter(in, p.bottle, Day - 10, 100, 1000, sows)); // 10 a dose
        ASSERT_TRUE(enter(in, p.bottle, Day - 2, 100, 3000, sows));  // 30: the average is 20
        TInvData data(farm.ctx);
        TMovementEntry out(data, c.kind);
        ASSERT_TRUE(out.Open());
        TProductRec product;
        TScaleRec scale;
        TCheckInvRec shown;
        ASSERT_TRUE(out.ChooseProduct(p.bottle, product, scale, shown));
        EXPECT_DOUBLE_EQ(shown.ValueStdUnit, 20);
        EXPECT_DOUBLE_EQ(out.ProposedValue(product, Day - 5, 40), 400);
        EXPECT_DOUBLE_EQ(out.ProposedValue(product, Day, 40), 800);
        TTransacRec row;
        row.Date = Day - 5;
        row.ProdCode = p.bottle;
        row.PerAmount = 40;
        row.TotalValue = c.typed ? 360 : out.ProposedValue(product, row.Date, 40);
        row.TargetUnit = c.kind == MovementKind::Loss ? out.LossUnit() : sows;
        ASSERT_TRUE(out.Save(row, product, scale, shown));
        EXPECT_NEAR(row.TotalValue, c.typed ? 360 : 400, 0.005);
        EXPECT_NEAR(runningRow(farm, p.bottle).TotalValue, 4000 - row.TotalValue, 0.005);
        TCheckInvRec replayed;
        ASSERT_EQ(data.FindInventory(p.bottle, {}, false, replayed, Day + 1), 1);
        EXPECT_NEAR(replayed.TotalValue, 4000 - row.TotalValue, 0.005);
    }
}
