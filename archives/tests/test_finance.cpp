// The finance archive: balances carried to the cut-off, old rows gone, open items kept, the
// two archives giving back the earlier farm, and a failure or a busy table changing nothing.
#include "archives/financearchive.h"
#include "archives/tests/financefarm.h"

#include "core/global.h"
#include "db/errors.h"
#include "db/query.h"
#include "db/tableswap.h"
#include "db/transaction.h"
#include "farmdata/farmentrylogic.h"
#include "farmtables/farmtables.h"
#include "maintenance/tests/fixture.h"
#include "stock/costdata.h"
#include "stock/invdata.h"
#include "stock/tests/stockfixture.h"
#include "testsupport/testsupport.h"

#include <QDir>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

using namespace archives;
using namespace stock;
using namespace financetest;
using namespace farmtables;
using testsupport::ChildProcess;
using testsupport::tableRows;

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
    const Outcome farmBack = Restore(FarmBackupSet(f.farm.ctx.zqFarmFilePath, f.farm.ctx.FarmName),
                                     f.arc, f.farm.farmFolder());
    ASSERT_TRUE(farmBack.ok) << farmBack.message.toStdString();
    const Outcome siteBack = Restore(SiteBackupSet(f.farm.ctx.zqMainFilePath, f.farm.ctx.SiteName),
                                     f.arc, f.farm.siteFolder());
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

    // A table the run must purge, renamed away: the run stops before anything is written.
    const auto archivesBefore = [&] {
        QStringList files;
        for (const QFileInfo &file : QDir(f.arc).entryInfoList(QDir::Files))
            files << file.fileName() + u' ' + file.lastModified().toString(Qt::ISODateWithMs);
        return files;
    };
    const QStringList archived = archivesBefore();
    for (const QString &table : {File::TestP2, File::PayData, File::GrowView}) {
        SCOPED_TRACE(table.toStdString());
        const QString aside = f.path(table) + ".aside";
        ASSERT_TRUE(QFile::rename(f.path(table), aside));
        const Outcome missing = f.run();
        EXPECT_FALSE(missing.ok);
        EXPECT_EQ(missing.message, FinanceText::TableMissing(table));
        ASSERT_TRUE(QFile::rename(aside, f.path(table)));
        EXPECT_EQ(f.snapshot(), tablesBefore);
        EXPECT_EQ(archivesBefore(), archived);
    }
    // Every table of the run is named as the farm's file list spells it.
    for (const DatedTable &pair : PurgeTables())
        EXPECT_TRUE(farmdata::FarmTableFiles().contains(pair.table)) << pair.table.toStdString();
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

// The run shows its steps in the progress window; Esc there stops it with nothing changed.
TEST(FinanceArchive, TheProgressWindowShowsEachStepAndEscStopsTheRun)
{
    FinanceFarm f;
    const QStringList tablesBefore = f.snapshot();
    auto &messages = f.farm.messages;
    // Esc at several moments: while copying the farm, while packing, and at the last
    // moment before the tables are put in place.
    for (int esc : {1, 100, 180}) {
        SCOPED_TRACE(esc);
        messages.pressEscAtUpdate(esc);
        const Outcome stopped = f.run();
        EXPECT_FALSE(stopped.ok);
        EXPECT_EQ(stopped.message, BackupText::Cancelled);
        EXPECT_EQ(f.snapshot().join(u'\n').toStdString(), tablesBefore.join(u'\n').toStdString());
        EXPECT_EQ(leftovers(f.farm.farmFolder()), QStringList{});
    }

    const size_t windows = messages.progressWindows().size();
    ASSERT_TRUE(f.run().ok);
    ASSERT_EQ(messages.progressWindows().size(), windows + 1);
    const auto &window = *messages.progressWindows().back();
    EXPECT_EQ(window.updateCount, 180); // the Esc points above lie in the run
    EXPECT_FALSE(window.visible);
    EXPECT_FALSE(window.cancelled);
    QStringList steps;
    for (const QString &title : window.titles)
        if (steps.isEmpty() || steps.last() != title)
            steps << title;
    QStringList expected{FinanceText::PreparingFarm, FinanceText::PreparingSite,
                         FinanceText::PreparingFarm, FinanceText::CarryingStock,
                         FinanceText::CountingPigs,  FinanceText::PostingCounts,
                         FinanceText::Deleting};
    ASSERT_GE(steps.size(), expected.size());
    EXPECT_EQ(steps.mid(0, expected.size()), expected);
    EXPECT_TRUE(steps.contains(FinanceText::DeletingIn(File::Purchase)));
}

// Random two-year farms (TELLORN_FINANCE_FARMS of them, 2 unless set; the seeds are printed):
// the stock of every product kept in stock and the head count of every unit at 50 dates from
// the cut-off to the working date are the same before and after the run, rows of the cut-off
// day stay and the day before go, and the two archives give back the earlier farm.
TEST(FinanceArchive, RandomFarmsKeepTheirBalancesFromTheCutOffOn)
{
    const int count = qEnvironmentVariableIsSet("TELLORN_FINANCE_FARMS")
                          ? std::max(1, qEnvironmentVariableIntValue("TELLORN_FINANCE_FARMS"))
                          : 2;
    const QList<double> dates = FinanceFarm::datesFromCut(50);
    for (int i = 0; i < count; ++i) {
        const quint32 seed = 1 + quint32(i) * 7919;
        SCOPED_TRACE(seed);
        std::printf("random farm seed %u\n", seed);
        FinanceFarm f(seed);
        const QStringList tablesBefore = f.snapshot();
        const QString before = f.figures(dates).join(u'\n');
        db::Query before0(f.farm.farmFolder());
        const auto onCut = [&](db::Query &q, const QString &table) {
            return q.selectAll(QStringLiteral("select * from {%1} where \"Date\" = %2").arg(table).arg(Cut));
        };
        const auto purchasesOnCut = onCut(before0, File::Purchase);
        const auto movesOnCut = onCut(before0, File::MovePig);
        before0.detachAll();

        const Outcome outcome = f.run();
        ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
        EXPECT_EQ(f.figures(dates).join(u'\n').toStdString(), before.toStdString());
        {
            db::Query q(f.farm.farmFolder());
            EXPECT_EQ(onCut(q, File::Purchase), purchasesOnCut);
            EXPECT_EQ(onCut(q, File::MovePig), movesOnCut);
            for (const QString &table : {File::Purchase, File::TranSac, File::Sold, File::MovePig})
                EXPECT_EQ(q.selectAll(QStringLiteral("select 1 from {%1} where \"Date\" < %2")
                                          .arg(table)
                                          .arg(Cut))
                              .size(),
                          0)
                    << table.toStdString();
            EXPECT_EQ(q.selectAll(QStringLiteral("select \"PayNo\" from {Payable.DB} order by 1")),
                      (QList<QVariantList>{{f.openPay}, {f.laterPay}}));
            q.detachAll();
        }
        ASSERT_TRUE(Restore(FarmBackupSet(f.farm.ctx.zqFarmFilePath, f.farm.ctx.FarmName), f.arc,
                            f.farm.farmFolder())
                        .ok);
        ASSERT_TRUE(Restore(SiteBackupSet(f.farm.ctx.zqMainFilePath, f.farm.ctx.SiteName), f.arc,
                            f.farm.siteFolder())
                        .ok);
        EXPECT_EQ(f.snapshot().join(u'\n').toStdString(), tablesBefore.join(u'\n').toStdString());
    }
}
