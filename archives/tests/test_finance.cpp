// The finance archive: balances carried to the cut-off, old rows gone, open items kept, the
// two archives giving back the earlier farm, and a failure or a busy table changing nothing.
#include "archives/financearchive.h"

#include "core/global.h"
#include "db/errors.h"
#include "db/query.h"
#include "db/tableswap.h"
#include "db/transaction.h"
#include "farmtables/farmtables.h"
#include "maintenance/tests/fixture.h"
#include "stock/costdata.h"
#include "stock/invdata.h"
#include "stock/tests/stockfixture.h"
#include "testsupport/testsupport.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

using namespace archives;
using namespace stock;
using namespace farmtables;
using testsupport::ChildProcess;
using testsupport::tableRows;

namespace {

constexpr double Day = 45000;
constexpr double Cut = Day + 365;
constexpr double Today = Day + 730;

using Values = std::vector<std::pair<QString, QVariant>>;

// A two-year farm: a product weighed in tons and one counted in pieces, stock movements
// around the cut-off, a count the user entered on the cut-off day, pig counts and moves in
// two units, open and closed payables with their cheque rows, an open and a closed group.
struct FinanceFarm {
    stocktest::StockFarm farm;
    int feed = 0, drug = 0, idle = 0, nursery = 0, finisher = 0;
    int openPay = 0, laterPay = 0, closedPay = 0;
    QString arc, work;

    FinanceFarm()
    {
        TInvData data(farm.ctx);
        EXPECT_TRUE(data.OpenProductFile());
        feed = stocktest::addProduct(data, QStringLiteral("อาหาร"), 610, ScaleCode::Ton);
        drug = stocktest::addProduct(data, QStringLiteral("ยา"), 605, ScaleCode::Piece);
        idle = stocktest::addProduct(data, QStringLiteral("ว่าง"), 601, ScaleCode::Piece);
        data.CloseProductFile();
        nursery = farm.unit(stocktest::Nursery);
        finisher = farm.unit(stocktest::Finisher);
        const int sows = farm.unit(stocktest::Sow);
        const Values stocked{{fld::GetGoody, true}, {fld::GoInvt, true}};

        // Movements every 9 days (sales with their drawn value, as the sale entry posts
        // them: a sale without one draws at the average of the whole span after the latest
        // count, so its value depends on where that count lies) from the start to the working date, the cut-off day and the
        // day before it among them.
        db::Transaction rows; // one write for the whole fixture
        int n = 0;
        for (double d = Day + 5; d <= Today; d += 9, ++n) {
            const int product = n % 2 ? drug : feed;
            add(File::Purchase, {{fld::ProdCode, product},
                                 {fld::Date, d},
                                 {fld::Amount, 4 + n % 3},
                                 {fld::PerAmount, 4000 + 100 * (n % 5)},
                                 {fld::TotalValue, 900 + n},
                                 {fld::GetGoody, true},
                                 {fld::GoInvt, true}});
            add(File::TranSac, {{fld::ProdCode, product},
                                {fld::Date, d + 3},
                                {fld::Amount, 1 + n % 2},
                                {fld::PerAmount, 1500},
                                {fld::TotalValue, 300},
                                {fld::TargetUnit, sows}});
            if (n % 4 == 0)
                add(File::Sold, {{fld::ProdCode, product},
                                 {fld::Date, d + 4},
                                 {fld::Amount, 1},
                                 {fld::PerAmount, 500},
                                 {fld::TotalValue, 250},
                                 {fld::ValueDrawn, 240},
                                 {fld::GetGoody, true},
                                 {fld::GoInvt, true}});
            add(File::MovePig, {{fld::Date, d + 1},
                                {fld::FromUnit, nursery},
                                {fld::ToUnit, finisher},
                                {fld::Nursery, 3},
                                {fld::Finisher, 3}});
        }
        add(File::Purchase, {{fld::ProdCode, feed},
                             {fld::Date, Cut},
                             {fld::Amount, 1},
                             {fld::PerAmount, 1000},
                             {fld::TotalValue, 77},
                             {fld::GetGoody, true},
                             {fld::GoInvt, true}});
        add(File::Purchase, {{fld::ProdCode, feed},
                             {fld::Date, Cut - 1},
                             {fld::Amount, 1},
                             {fld::PerAmount, 1000},
                             {fld::TotalValue, 66},
                             {fld::GetGoody, true},
                             {fld::GoInvt, true}});
        add(File::CheckInv, {{fld::ProdCode, feed},
                             {fld::Date, Day + 100},
                             {fld::ActionCode, ActionCode::Count},
                             {fld::TotalUnit, 50},
                             {fld::TotalStdUnit, 50000},
                             {fld::TotalValue, 5000}});
        add(File::CheckInv, {{fld::ProdCode, drug},
                             {fld::Date, Cut},
                             {fld::ActionCode, ActionCode::Count},
                             {fld::TotalUnit, 9},
                             {fld::TotalStdUnit, 9},
                             {fld::TotalValue, 90}});
        for (int unit : {nursery, finisher})
            add(File::CheckPigInv, {{fld::UnitNumber, unit},
                                    {fld::Date, Day + 50},
                                    {fld::Nursery, 400},
                                    {fld::Finisher, 100}});

        openPay = add(File::Payable, {{fld::Date, Day + 10}});
        laterPay = add(File::Payable, {{fld::Date, Day + 20}, {fld::End, Cut + 30}});
        closedPay = add(File::Payable, {{fld::Date, Day + 30}, {fld::End, Day + 60}});
        for (int pay : {openPay, laterPay, closedPay})
            add(File::PayData, {{fld::PayNo, pay}});
        add(File::GrowView, {{fld::UnitNumber, nursery}, {fld::BeginDate, Day + 5}});
        add(File::GrowView,
            {{fld::UnitNumber, finisher}, {fld::BeginDate, Day + 5}, {fld::EndDate, Day + 90}});

        rows.commit();
        arc = farm.farmFolder() + "ArcData";
        work =
            farm.ctx.zqPrivateDir.isEmpty() ? farm.farmFolder() + "../work" : farm.ctx.zqPrivateDir;
        QDir().mkpath(arc);
        QDir().mkpath(work);
    }

    int add(const QString &file, const Values &values)
    {
        return stocktest::appendRow(farm.farmFolder(), file, values);
    }
    QString path(const QString &file) const { return farm.farmFolder() + file; }

    // Stock of both products and the pig counts of both units at dates from the cut-off on.
    QStringList figures()
    {
        QStringList lines;
        TCostData cost(farm.ctx);
        EXPECT_TRUE(cost.OpenInventory());
        for (double d = Cut; d <= Today; d += 15) {
            for (int product : {feed, drug}) {
                TCheckInvRec r;
                EXPECT_EQ(cost.FindInventory(product, r, d), 1);
                lines << QStringLiteral("%1 %2: %3 %4 %5")
                             .arg(d)
                             .arg(product)
                             .arg(r.TotalUnit)
                             .arg(r.TotalStdUnit)
                             .arg(r.TotalValue, 0, 'f', 6);
            }
        }
        cost.CloseInventory();
        EXPECT_TRUE(cost.OpenPigInventory());
        for (double d = Cut; d <= Today; d += 15) {
            for (int unit : {nursery, finisher}) {
                TCheckPigRec r;
                cost.GetPigInventory(unit, qint16(cost.GetUnitType(unit)), r, d);
                lines << QStringLiteral("%1 u%2: %3 %4 %5 %6")
                             .arg(d)
                             .arg(unit)
                             .arg(r.Sow)
                             .arg(r.Nursery)
                             .arg(r.Finisher)
                             .arg(r.Gilt);
            }
        }
        cost.ClosePigInventory();
        return lines;
    }

    // Every row of every table the run may change.
    QStringList snapshot() const
    {
        QStringList rows;
        for (const QString &file :
             {File::Purchase, File::TranSac, File::Sold, File::MovePig, File::CheckInv,
              File::CheckPigInv, File::Payable, File::PayData, File::GrowView})
            rows << file << tableRows(path(file));
        return rows;
    }

    Outcome run() { return TArcDMFin(farm.ctx).RunFinanceArchive(Cut, arc, work); }
};

QStringList leftovers(const QString &folder)
{
    return QDir(folder).entryList(
        {QStringLiteral(".finance*"), QStringLiteral("*.imp"), QStringLiteral("tables.swp*")},
        QDir::AllEntries | QDir::Hidden);
}

int count(const QString &path, const QString &where)
{
    int n = 0;
    for (const QString &row : tableRows(path))
        n += row.contains(where) ? 1 : 0;
    return n;
}

} // namespace

// Runs the archive of the farm the arguments name and dies at a point of the swap:
// <context args...> <farm name> <archive folder> <work folder> <swap step>.
TELLORN_CHILD(financeKilledAt)
{
    core::GlobalContext ctx = stocktest::childContext(args, Today, 1);
    const int n = int(args.size());
    ctx.FarmName = args[n - 4];
    const auto at = db::TableSetReplacement::Step(args[n - 1].toInt());
    db::TableSetReplacement::setStepHook([at](db::TableSetReplacement::Step step, int) {
        if (step == at)
            std::raise(SIGKILL);
    });
    TArcDMFin(ctx).RunFinanceArchive(Cut, args[n - 3], args[n - 2]);
    return 3; // not killed
}

TEST(FinanceArchive, BalancesFromTheCutOffOnStayAndOldRowsGo)
{
    FinanceFarm f;
    const QString before = f.figures().join(u'\n');
    const QStringList tablesBefore = f.snapshot();
    const auto onCutDay = [&] {
        db::Query q(f.farm.farmFolder());
        return q.selectAll(
            QStringLiteral("select * from {Purchase.DB} where \"Date\" = %1").arg(Cut));
    };
    const auto cutDayRows = onCutDay();

    const Outcome outcome = f.run();
    ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
    EXPECT_EQ(f.figures().join(u'\n').toStdString(), before.toStdString());
    EXPECT_EQ(leftovers(f.farm.farmFolder()), QStringList{});

    EXPECT_EQ(onCutDay(), cutDayRows);
    {
        db::Query q(f.farm.farmFolder());
        auto rows = [&](const QString &sql) { return q.selectAll(sql).size(); };
        // The cut-off day stays, the day before goes.
        EXPECT_EQ(rows(QStringLiteral("select 1 from {Purchase.DB} where \"Date\" < %1").arg(Cut)),
                  0);
        EXPECT_EQ(rows(QStringLiteral("select 1 from {MovePig.DB} where \"Date\" < %1").arg(Cut)),
                  0);
        // One count per product at the cut-off, the user's own kept; one per active unit.
        EXPECT_EQ(
            q.selectAll(QStringLiteral("select \"ProdCode\", \"TotalValue\" from {CheckInv.DB} "
                                       "where \"ProdCode\" = %1")
                            .arg(f.drug)),
            (QList<QVariantList>{{f.drug, 90.0}}));
        EXPECT_EQ(
            rows(QStringLiteral("select 1 from {CheckInv.DB} where \"ProdCode\" = %1").arg(f.feed)),
            1);
        // A product that never moved gets its row of zeros.
        EXPECT_EQ(q.selectAll(QStringLiteral("select \"Date\", \"ActionCode\", \"TotalUnit\", "
                                             "\"TotalValue\" from {CheckInv.DB} where \"ProdCode\" = %1")
                                  .arg(f.idle)),
                  (QList<QVariantList>{{Cut, ActionCode::Count, 0.0, 0.0}}));
        EXPECT_EQ(
            rows(QStringLiteral(
                     "select 1 from {CheckPigInv.DB} where \"UnitNumber\" = %1 and \"Date\" = %2")
                     .arg(f.nursery)
                     .arg(Cut)),
            1);
        // Open payables and their cheque rows stay; the closed one goes with its cheque row.
        EXPECT_EQ(q.selectAll(QStringLiteral("select \"PayNo\" from {Payable.DB} order by 1")),
                  (QList<QVariantList>{{f.openPay}, {f.laterPay}}));
        EXPECT_EQ(q.selectAll(QStringLiteral("select \"PayNo\" from {PayData.DB} order by 1")),
                  (QList<QVariantList>{{f.openPay}, {f.laterPay}}));
        EXPECT_EQ(q.selectAll(QStringLiteral("select \"UnitNumber\" from {GrowView.DB}")),
                  (QList<QVariantList>{{f.nursery}}));
    }

    // The two archives give back the earlier farm and site.
    TArcDMFin dm(f.farm.ctx);
    ASSERT_TRUE(QFileInfo::exists(f.arc + "/" + dm.SiteArchiveName()));
    const Outcome farmBack = Restore(FarmBackupSet(f.farm.ctx), f.arc, f.farm.farmFolder());
    ASSERT_TRUE(farmBack.ok) << farmBack.message.toStdString();
    const Outcome siteBack = Restore(SiteBackupSet(f.farm.ctx), f.arc, f.farm.siteFolder());
    ASSERT_TRUE(siteBack.ok) << siteBack.message.toStdString();
    EXPECT_EQ(f.snapshot(), tablesBefore);
}

TEST(FinanceArchive, AFailureAtAnyStepOrATableInUseChangesNothing)
{
    FinanceFarm f;
    const QStringList tablesBefore = f.snapshot();
    using Step = TArcDMFin::Step;
    for (Step at : {Step::ZipSite, Step::ZipFarm, Step::Stage, Step::CarryStock, Step::CarryPigs,
                    Step::Purge, Step::Pack, Step::Swap}) {
        SCOPED_TRACE(int(at));
        TArcDMFin::setStepHook([at](Step step) {
            if (step == at)
                throw db::DbError(db::ErrorCode::General, QStringLiteral("ทดสอบ"));
        });
        const Outcome outcome = f.run();
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(f.snapshot(), tablesBefore);
        EXPECT_EQ(leftovers(f.farm.farmFolder()), QStringList{});
    }
    TArcDMFin::setStepHook({});

    ChildProcess holder(maintenancetest::HoldTable, {f.path(File::Sold)});
    ASSERT_EQ(holder.readLine(), "held");
    const Outcome busy = f.run();
    EXPECT_FALSE(busy.ok);
    EXPECT_EQ(busy.message, BackupText::TableInUse(QFileInfo(f.path(File::Sold)).fileName()));
    holder.writeLine("done");
    EXPECT_EQ(holder.waitForExit(), 0);
    EXPECT_EQ(f.snapshot(), tablesBefore);
}

// Killed just before the swap's commit point the farm is the old one; just after it the
// next look-up completes the swap and the farm is the archived one, balances intact.
TEST(FinanceArchive, AKilledRunLeavesTheOldFarmOrTheNewOneWhole)
{
    FinanceFarm f;
    const QStringList tablesBefore = f.snapshot();
    const QString figuresBefore = f.figures().join(u'\n');
    auto killedAt = [&](db::TableSetReplacement::Step step) {
        QStringList args = stocktest::contextArgs(f.farm);
        args << f.farm.ctx.FarmName << f.arc << f.work << QString::number(int(step));
        ChildProcess child(QStringLiteral("financeKilledAt"), args);
        EXPECT_EQ(child.waitForExit(60000), -1); // killed
    };
    killedAt(db::TableSetReplacement::Step::MarkerWritten);
    EXPECT_EQ(f.snapshot(), tablesBefore);

    killedAt(db::TableSetReplacement::Step::Committed);
    EXPECT_EQ(f.figures().join(u'\n').toStdString(), figuresBefore.toStdString());
    db::Query q(f.farm.farmFolder());
    EXPECT_EQ(q.selectAll(QStringLiteral("select 1 from {Purchase.DB} where \"Date\" < %1").arg(Cut)).size(), 0);
    EXPECT_EQ(q.selectAll(QStringLiteral("select \"PayNo\" from {Payable.DB} order by 1")),
              (QList<QVariantList>{{f.openPay}, {f.laterPay}}));
    q.detachAll();

    // The next run clears what the killed ones left.
    EXPECT_TRUE(f.run().ok);
    EXPECT_EQ(leftovers(f.farm.farmFolder()), QStringList{});
}
