// The finance archive: balances carried to the cut-off, old rows gone, open items kept, the
// two archives giving back the earlier farm, and a failure or a busy table changing nothing.
#include "archives/financearchive.h"
#include "archives/tests/financefarm.h"
#include "cashreports/cashflowcollector.h"
#include "cashreports/stockcardcollector.h"
#include "cashreports/stockreportparams.h"
#include "cashreports/sumstockcollector.h"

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
#include "trading/tradedata.h"
#include "trading/tradeentry.h"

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
    const auto groupMoves = f.groupMoves();

    const Outcome outcome = f.run();
    ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
    EXPECT_EQ(f.figures().join(u'\n').toStdString(), before.toStdString());
    EXPECT_EQ(leftovers(f.farm.farmFolder()), QStringList{});

    EXPECT_EQ(onCutDay(), cutDayRows);
    {
        db::Query q(f.farm.farmFolder());
        auto rows = [&](const QString &sql) { return q.selectAll(sql).size(); };
        // The cut-off day stays, the day before goes, but for the open group's moves since
        // it began.
        EXPECT_EQ(f.oldRows(File::Purchase), 0);
        EXPECT_EQ(f.oldRows(File::MovePig), 0);
        EXPECT_EQ(f.groupMoves(), groupMoves);
        EXPECT_FALSE(groupMoves.isEmpty());
        // One count per product on the eve of the cut-off; the user's own of the cut-off day
        // stays after it (and one on the eve would stand for the product's); one per active
        // unit.
        EXPECT_EQ(q.selectAll(QStringLiteral("select \"Date\", \"TotalValue\" from {CheckInv.DB} "
                                             "where \"ProdCode\" = %1 order by 1")
                                  .arg(f.drug))
                      .size(),
                  2);
        EXPECT_EQ(q.selectAll(QStringLiteral("select \"TotalValue\" from {CheckInv.DB} "
                                             "where \"ProdCode\" = %1 and \"Date\" = %2")
                                  .arg(f.drug)
                                  .arg(Cut)),
                  (QList<QVariantList>{{90.0}}));
        EXPECT_EQ(
            rows(QStringLiteral("select 1 from {CheckInv.DB} where \"ProdCode\" = %1").arg(f.feed)),
            1);
        // A product that never moved gets its row of zeros.
        EXPECT_EQ(
            q.selectAll(QStringLiteral("select \"Date\", \"ActionCode\", \"TotalUnit\", "
                                       "\"TotalValue\" from {CheckInv.DB} where \"ProdCode\" = %1")
                            .arg(f.idle)),
            (QList<QVariantList>{{Cut - 1, ActionCode::Count, 0.0, 0.0}}));
        EXPECT_EQ(
            rows(QStringLiteral(
                     "select 1 from {CheckPigInv.DB} where \"UnitNumber\" = %1 and \"Date\" = %2")
                     .arg(f.nursery)
                     .arg(Cut - 1)),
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
    EXPECT_EQ(f.oldRows(File::Purchase), 0);
    db::Query q(f.farm.farmFolder());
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
            return q.selectAll(
                QStringLiteral("select * from {%1} where \"Date\" = %2").arg(table).arg(Cut));
        };
        const auto purchasesOnCut = onCut(before0, File::Purchase);
        const auto movesOnCut = onCut(before0, File::MovePig);
        before0.detachAll();
        const auto groupMoves = f.groupMoves();

        const Outcome outcome = f.run();
        ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
        EXPECT_EQ(f.figures(dates).join(u'\n').toStdString(), before.toStdString());
        {
            db::Query q(f.farm.farmFolder());
            EXPECT_EQ(onCut(q, File::Purchase), purchasesOnCut);
            EXPECT_EQ(onCut(q, File::MovePig), movesOnCut);
            for (const QString &table : {File::Purchase, File::TranSac, File::Sold, File::MovePig})
                EXPECT_EQ(f.oldRows(table), 0) << table.toStdString();
            EXPECT_EQ(f.groupMoves(), groupMoves);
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

// A farm archived by an earlier version: its counts are dated the cut-off day itself, each
// holding that day's rows, and the rows before it are gone. Its figures from the day after
// the cut-off read as they did before that archive.
TEST(FinanceArchive, AFarmArchivedByAnEarlierVersionReadsRightFromTheDayAfter)
{
    FinanceFarm f;
    QList<double> dates;
    for (double d = Cut + 1; d <= Today; d += 15)
        dates << d;
    const QString before = f.figures(dates).join(u'\n');
    const QString farm = f.farm.farmFolder();
    {
        TCostData cost(f.farm.ctx);
        ASSERT_TRUE(cost.OpenInventory());
        for (const int product : {f.feed, f.idle}) { // the drug was counted on that day
            TCheckInvRec r;
            ASSERT_EQ(cost.FindInventory(product, r, Cut), 1);
            f.add(File::CheckInv, {{fld::ProdCode, product},
                                   {fld::Date, Cut},
                                   {fld::ActionCode, ActionCode::Count},
                                   {fld::TotalUnit, r.TotalUnit},
                                   {fld::TotalStdUnit, r.TotalStdUnit},
                                   {fld::TotalValue, r.TotalValue}});
        }
        cost.CloseInventory();
        ASSERT_TRUE(cost.OpenPigInventory());
        for (const int unit : {f.nursery, f.finisher}) {
            TCheckPigRec r;
            cost.GetPigInventory(unit, qint16(cost.GetUnitType(unit)), r, Cut);
            f.add(File::CheckPigInv, {{fld::UnitNumber, unit},
                                      {fld::Date, Cut},
                                      {fld::Sow, r.Sow},
                                      {fld::Boar, r.Boar},
                                      {fld::Suckling, r.Suckling},
                                      {fld::Nursery, r.Nursery},
                                      {fld::Finisher, r.Finisher},
                                      {fld::Gilt, r.Gilt}});
        }
        cost.ClosePigInventory();
    }
    db::Query q(farm);
    for (const QString &table : {File::CheckInv, File::CheckPigInv, File::Purchase, File::Sold,
                                 File::TranSac, File::MovePig})
        q.exec(QStringLiteral("delete from {%1} where \"Date\" < ?").arg(table), {Cut});
    q.detachAll();
    EXPECT_EQ(f.figures(dates).join(u'\n').toStdString(), before.toStdString());
}

namespace {

// The farm and office paperwork around a cut-off: lines entered through the trade
// routines (with their receiving or sending day, payments, cheques, receipts and delivery
// notes), and the figures of the kept period.
namespace paperwork {

constexpr double Base = 45000;
constexpr double Cut = Base + 200;
constexpr double Today = Base + 300;

// A purchase or sale line and its paperwork; days after Base, 0 for none.
struct Line {
    const char *what;
    bool sale;
    int product; // 0 the bags of the issue, 1 the drug of the paperwork cases
    int ordered, got;
    double quantity, value;
    int paid = 0;   // the payment's day
    int cheque = 0; // the cheque's day (a cash payment without)
    int payEnd = 0; // the payment's closing day
    int credit = 0; // the credit term in days
    int bill = 0, note = 0;
    bool stays = false;
};

struct Office {
    stocktest::StockFarm farm;
    int products[2] = {0, 0};

    Office()
    {
        farm.ctx.today = Today;
        trading::TTradeData data(farm.ctx);
        EXPECT_TRUE(data.OpenProductFile());
        products[0] =
            stocktest::addProduct(data, QStringLiteral("อาหารหมูขุน"), 610, ScaleCode::Piece);
        products[1] = stocktest::addProduct(data, QStringLiteral("ยาถ่าย"), 605, ScaleCode::Piece);
        data.CloseProductFile();
    }

    trading::TradeKind kind(bool sale) const
    {
        return sale ? trading::TradeKind::Sale : trading::TradeKind::Purchase;
    }

    // Saves the line (received or sent when `got`, paid when `paid`) with its documents;
    // its number.
    int enter(const Line &l)
    {
        trading::TTradeData data(farm.ctx);
        trading::TTradeEntry entry(data, kind(l.sale));
        EXPECT_TRUE(entry.Open());
        trading::TradeLine e;
        e.line.Date = Base + l.ordered;
        e.line.ProdCode = products[l.product];
        e.line.Amount = l.quantity;
        e.line.PerAmount = l.quantity;
        e.line.TotalValue = l.value;
        e.line.GoInvt = true;
        e.line.GetGoody = l.got > 0;
        e.line.DateGet = l.got > 0 ? Base + l.got : 0;
        e.line.CreditTerm = qint16(l.credit);
        e.line.Remark = QStringLiteral("ร้านค้า");
        e.line.Paid = l.paid > 0;
        if (e.line.Paid) {
            e.pay.Date = Base + l.paid;
            e.pay.End = l.payEnd > 0 ? Base + l.payEnd : 0;
            e.pay.PayType = l.cheque > 0 ? trading::PayTypeNoCrossing : trading::PayTypeCash;
            e.pay.PayTo = QStringLiteral("ร้านค้า");
            e.pay.Amount = l.value;
            e.cheque.Banking = QStringLiteral("ธนาคาร");
            e.cheque.CheckNo = QStringLiteral("0001");
            e.cheque.CheckDate = l.cheque > 0 ? Base + l.cheque : 0;
        }
        stock::TCheckInvRec shown;
        const int no = entry.Save(e, shown);
        EXPECT_GT(no, 0) << l.what;
        if (l.bill > 0) {
            farmtables::TBillRec bill;
            bill.Date = Base + l.bill;
            bill.BillNo = QStringLiteral("B%1").arg(no);
            bill.TotalValue = l.value;
            EXPECT_TRUE(entry.SaveBill(no, bill)) << l.what;
        }
        if (l.note > 0) {
            farmtables::TInvoiceRec note;
            note.Date = Base + l.note;
            note.InvoiceNo = QStringLiteral("N%1").arg(no);
            note.TotalValue = l.value;
            EXPECT_TRUE(entry.SaveInvoice(no, note)) << l.what;
        }
        return no;
    }

    // The goods of a saved line received (sent) on the day.
    void receive(bool sale, int no, double day)
    {
        trading::TTradeData data(farm.ctx);
        trading::TTradeEntry entry(data, kind(sale));
        ASSERT_TRUE(entry.Open());
        farmtables::TPurchaseRec line;
        db::FieldValues seen;
        ASSERT_TRUE(entry.Pick(no, line, seen));
        line.DateGet = day;
        stock::TCheckInvRec shown;
        ASSERT_TRUE(entry.Receive(line, seen, shown));
    }

    // Every row of a line's paperwork ("" when it has none), by its number.
    QStringList paperOf(bool sale, int no)
    {
        const QString lines = sale ? File::Sold : File::Purchase;
        const QString pays = sale ? File::Recvable : File::Payable;
        const QString cheques = sale ? File::RecvData : File::PayData;
        const QString bills = sale ? File::SBill : File::PBill;
        const QString notes = sale ? File::SInvoice : File::PInvoice;
        db::Query q(farm.farmFolder());
        auto rows = [&](const QString &table, const QString &key, const QVariant &value) {
            QStringList text;
            for (const QVariantList &row :
                 q.selectAll(QStringLiteral("select * from {%1} where \"%2\" = ?").arg(table, key),
                             {value}))
                for (const QVariant &cell : row)
                    text << cell.toString();
            return text.join(u'|');
        };
        const QList<QVariantList> line = q.selectAll(
            QStringLiteral("select \"PayNo\" from {%1} where \"PurchaseNo\" = ?").arg(lines), {no});
        const QVariant payNo = line.isEmpty() ? QVariant(-1) : line[0][0];
        return {rows(lines, fld::PurchaseNo, no), rows(pays, fld::PayNo, payNo),
                rows(cheques, fld::PayNo, payNo), rows(bills, fld::PurchaseNo, no),
                rows(notes, fld::PurchaseNo, no)};
    }

    // The kept period's figures of both products: the running row, both stocks as at every
    // tenth day from the cut-off, report 250 and the stock card 251 from the day after the
    // cut-off to the working date, and the cash flow 219 of that time.
    QStringList figures()
    {
        QStringList lines;
        auto number = [](double v) { return QString::number(v, 'f', 6); };
        for (int p : products) {
            db::Query q(farm.farmFolder());
            for (const QVariantList &row :
                 q.selectAll(QStringLiteral("select \"TotalStdUnit\", \"TotalValue\" from "
                                            "{Inventor.DB} where \"ProdCode\" = ?"),
                             {p}))
                lines << QStringLiteral("running %1: %2 %3")
                             .arg(p)
                             .arg(number(row[0].toDouble()), number(row[1].toDouble()));
        }
        {
            stock::TInvData inv(farm.ctx);
            stock::TCostData cost(farm.ctx);
            EXPECT_TRUE(inv.OpenCheckFile());
            EXPECT_TRUE(cost.OpenInventory());
            // From the eve of the cut-off, where a period that begins on it opens.
            QList<double> days{Cut - 1};
            for (double d = Cut; d <= Today; d += 10)
                days << d;
            for (const double d : days)
                for (int p : products) {
                    stock::TScaleRec scale;
                    inv.ProdCodeGetScaleRec(p, scale);
                    stock::TCheckInvRec entrySide, reportSide;
                    inv.FindInventory(p, scale, false, entrySide, d);
                    EXPECT_EQ(cost.FindInventory(p, reportSide, d), 1);
                    lines << QStringLiteral("%1 %2: entry %3 %4, report %5 %6")
                                 .arg(d)
                                 .arg(p)
                                 .arg(number(entrySide.TotalStdUnit), number(entrySide.TotalValue),
                                      number(reportSide.TotalStdUnit),
                                      number(reportSide.TotalValue));
                }
        }
        // Reports of a period that begins on the cut-off day (opening on its eve) and the day
        // after.
        for (const double first : {Cut, Cut + 1}) {
            cashreports::StockReportParams params;
            params.firstDay = first;
            params.lastDay = Today;
            params.choice = cashreports::StockChoice::FromSet;
            params.setCodes = {products[0], products[1]};
            const cashreports::SumStockResult summary =
                cashreports::CollectSumStock(farm.ctx, params);
            for (const cashreports::StockSummaryLine &l : summary.lines)
                for (const cashreports::StockFigures *f :
                     {&l.opening, &l.received, &l.issued, &l.adjustment, &l.closing})
                    lines << QStringLiteral("250 from %1, %2: %3 %4")
                                 .arg(first)
                                 .arg(l.prodCode)
                                 .arg(number(f->quantity), number(f->value));
            const cashreports::StockCardResult card =
                cashreports::CollectStockCard(farm.ctx, params);
            for (const cashreports::StockCardProduct &p : card.products)
                for (const stock::StockEvent &e : p.events)
                    lines << QStringLiteral("251 from %1, %2: %3 %4 %5 %6 %7")
                                 .arg(first)
                                 .arg(p.prodCode)
                                 .arg(e.event)
                                 .arg(e.date)
                                 .arg(number(e.amount), number(e.value), number(e.valueDrawn));
        }
        cashreports::CashFlowParams cash;
        cash.farmName = farm.ctx.FarmName;
        cash.today = Today;
        cash.lastDay = Today;
        cash.periodUnit = 1; // days
        cash.periodLength = 20;
        cash.periods = 5;
        cash.forecast = false;
        const cashreports::CashFlowResult flow =
            cashreports::CollectCashFlow(cash, farm.ctx, nullptr);
        for (size_t c = 0; c < flow.historyTable.size(); ++c)
            for (size_t r = 0; r < flow.historyTable[c].size(); ++r)
                if (flow.historyTable[c][r] != 0)
                    lines << QStringLiteral("219 %1 %2: ").arg(c).arg(r) +
                                 number(flow.historyTable[c][r]);
        return lines;
    }

    archives::Outcome archive()
    {
        const QString arc = farm.farmFolder() + QStringLiteral("ArcData");
        const QString work = farm.farmFolder() + QStringLiteral("../work");
        QDir().mkpath(arc);
        QDir().mkpath(work);
        return archives::TArcDMFin(farm.ctx).RunFinanceArchive(Cut, arc, work);
    }
};

} // namespace paperwork

} // namespace

// The case: cut-off day 200; 10 bought and received day 150, 20 ordered day 195 and
// received day 205, 4 sold (ordered day 196) and sent day 206. Lines go by the day they
// moved stock, and a line stays with its paperwork while anything of it lies from the
// cut-off on: the count on the eve of the cut-off, the running row, both stocks as at a date
// and the reports 250 and 251 of a period that begins on the cut-off day or the day after,
// and 219, are as before, and the open lines can be received.
TEST(FinanceArchive, LinesGoByTheDayTheyMovedStockAndStayWithTheirPaperwork)
{
    using paperwork::Line;
    const Line lines[] = {
        {"bags bought and received before the cut-off", false, 0, 150, 150, 10, 1000},
        {"bags ordered before the cut-off, received after it", false, 0, 195, 205, 20, 2000, 0, 0,
         0, 0, 0, 0, true},
        {"bags sold before the cut-off, sent after it", true, 0, 196, 206, 4, 600, 0, 0, 0, 0, 0, 0,
         true},
        {"paid before the cut-off, with its receipt and delivery note", false, 1, 100, 100, 50,
         5000, 120, 0, 0, 0, 120, 100},
        {"paid after the cut-off", false, 1, 120, 130, 3, 330, 202, 0, 0, 0, 0, 0, true},
        {"paid before the cut-off by a cheque dated after it", false, 1, 100, 110, 2, 200, 150, 203,
         0, 0, 0, 0, true},
        {"unpaid, falling due after the cut-off", false, 1, 140, 140, 1, 90, 0, 0, 0, 90, 0, 0,
         true},
        {"unpaid, fallen due before the cut-off", false, 1, 60, 60, 1, 110, 0, 0, 0, 30},
        {"not yet received", false, 1, 190, 0, 5, 500, 0, 0, 0, 0, 0, 0, true},
        {"received after the cut-off, paid before it on a payment closed before it", false, 1, 195,
         205, 2, 240, 198, 198, 198, 0, 198, 198, true},
        {"its delivery note dated after the cut-off", false, 1, 150, 150, 1, 100, 160, 0, 0, 0, 0,
         201, true},
        {"its receipt dated after the cut-off", false, 1, 150, 150, 1, 100, 160, 0, 0, 0, 201, 0,
         true},
        {"sent and paid before the cut-off", true, 1, 170, 170, 1, 150, 175},
        {"ordered before the cut-off, not yet sent", true, 1, 198, 0, 1, 150, 0, 0, 0, 0, 0, 0,
         true},
    };
    paperwork::Office o;
    std::vector<int> numbers;
    for (const Line &l : lines)
        numbers.push_back(o.enter(l));
    // Salaries and bills (no line) paid and closed before the cut-off by cheque: the one whose
    // cheque is dated after it is money of the kept period.
    struct Other {
        int cheque;
        bool stays;
        int payNo = 0;
    } others[] = {{205, true}, {165, false}};
    for (Other &other : others) {
        const QString farm = o.farm.farmFolder();
        other.payNo = stocktest::appendRow(farm, File::Payable,
                                           {{fld::Date, paperwork::Base + 150},
                                            {fld::End, paperwork::Base + 160},
                                            {fld::PayClass, 805},
                                            {fld::PayType, trading::PayTypeNoCrossing},
                                            {fld::Amount, 700},
                                            {fld::CauseUnit, o.farm.unit(stocktest::Sow)}});
        const int cheque = stocktest::appendRow(
            farm, File::PayData,
            {{fld::PayNo, other.payNo}, {fld::CheckDate, paperwork::Base + other.cheque}});
        db::Query q(farm);
        q.exec(QStringLiteral("update {Payable.DB} set \"PayDataNo\" = ? where \"PayNo\" = ?"),
               {cheque, other.payNo});
    }
    std::vector<QStringList> paper;
    for (size_t i = 0; i < std::size(lines); ++i)
        paper.push_back(o.paperOf(lines[i].sale, numbers[i]));
    const QStringList before = o.figures();
    // The figures: 26 bags everywhere from day 206, 10 at the cut-off.
    EXPECT_TRUE(
        before.contains(QStringLiteral("running %1: 26.000000 2600.000000").arg(o.products[0])))
        << before.join(u'\n').toStdString();
    EXPECT_TRUE(
        before
            .filter(QStringLiteral("%1 %2: entry 10.000000").arg(paperwork::Cut).arg(o.products[0]))
            .size() == 1);

    const archives::Outcome outcome = o.archive();
    ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
    EXPECT_EQ(o.figures().join(u'\n').toStdString(), before.join(u'\n').toStdString());
    {
        db::Query q(o.farm.farmFolder());
        EXPECT_EQ(
            q.selectAll(QStringLiteral("select \"Date\", \"TotalStdUnit\", \"TotalValue\" from "
                                       "{CheckInv.DB} where \"ProdCode\" = ?"),
                        {o.products[0]}),
            (QList<QVariantList>{{paperwork::Cut - 1, 10.0, 1000.0}}));
    }
    for (size_t i = 0; i < std::size(lines); ++i) {
        SCOPED_TRACE(lines[i].what);
        const QStringList now = o.paperOf(lines[i].sale, numbers[i]);
        if (lines[i].stays) {
            EXPECT_EQ(now, paper[i]);
        } else {
            // The line goes with its receipt and delivery note.
            EXPECT_EQ(now[0], QString());
            EXPECT_EQ(now[3], QString());
            EXPECT_EQ(now[4], QString());
        }
    }

    for (const Other &other : others) {
        db::Query q(o.farm.farmFolder());
        for (const QString &table : {File::Payable, File::PayData})
            EXPECT_EQ(
                q.selectAll(QStringLiteral("select 1 from {%1} where \"PayNo\" = ?").arg(table),
                            {other.payNo})
                    .size(),
                other.stays ? 1 : 0)
                << other.cheque;
    }

    // The open lines are received and sent after the archive: the running row and both stocks
    // as at a date agree, 5 in and 1 out of the drug.
    auto numberOf = [&](const char *what) {
        for (size_t i = 0; i < std::size(lines); ++i)
            if (QLatin1String(lines[i].what) == QLatin1String(what))
                return numbers[i];
        return 0;
    };
    o.receive(false, numberOf("not yet received"), paperwork::Base + 250);
    o.receive(true, numberOf("ordered before the cut-off, not yet sent"), paperwork::Base + 251);
    const QStringList after = o.figures();
    const QString drugRunning = QStringLiteral("running %1: ").arg(o.products[1]);
    const QString drugToday = QStringLiteral("%1 %2: ").arg(paperwork::Today).arg(o.products[1]);
    const QString running = after.filter(drugRunning).value(0).mid(drugRunning.size());
    const QString atToday = after.filter(drugToday).value(0).mid(drugToday.size());
    const QString runningBefore = before.filter(drugRunning).value(0).mid(drugRunning.size());
    EXPECT_EQ(atToday, QStringLiteral("entry %1, report %1").arg(running));
    EXPECT_NEAR(running.section(u' ', 0, 0).toDouble(),
                runningBefore.section(u' ', 0, 0).toDouble() + 4, 1e-9);
}

// A formula or pig price dated before the cut-off is still in force after it when it is its
// product's latest on or before the cut-off: a mixing or price list of the kept period finds
// it there. Earlier ones go, a formula's ingredients with it.
TEST(FinanceArchive, FormulasAndPigPricesInForceAtTheCutOffStay)
{
    FinanceFarm f;
    struct Row {
        const char *what;
        QString table;
        int product;
        double date;
        bool stays;
        int number = 0;
    };
    Row rows[] = {
        {"an older formula", File::DietHead, f.feed, Cut - 100, false},
        {"the formula in force", File::DietHead, f.feed, Cut - 50, true},
        {"a formula after the cut-off", File::DietHead, f.feed, Cut + 10, true},
        {"a formula replaced on the cut-off day", File::DietHead, f.drug, Cut - 30, false},
        {"the formula of the cut-off day", File::DietHead, f.drug, Cut, true},
        {"an older price", File::PigPrice, f.feed, Cut - 40, false},
        {"a price in force", File::PigPrice, f.feed, Cut - 5, true},
        {"another price of that day", File::PigPrice, f.feed, Cut - 5, true},
        {"the only price, long ago", File::PigPrice, f.drug, Cut - 300, true},
    };
    {
        db::Transaction change;
        for (Row &r : rows) {
            r.number = f.add(r.table, {{fld::ProdCode, r.product}, {fld::Date, r.date}});
            if (r.table == File::DietHead)
                f.add(File::DietBody,
                      {{fld::DietNo, r.number}, {fld::ProdCode, f.idle}, {fld::PercInDiet, 100}});
        }
        change.commit();
    }
    ASSERT_TRUE(f.run().ok);
    db::Query q(f.farm.farmFolder());
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        const QString key = r.table == File::DietHead ? fld::DietNo : fld::PriceNo;
        auto count = [&](const QString &table) {
            return q
                .selectAll(QStringLiteral("select 1 from {%1} where \"%2\" = ?").arg(table, key),
                           {r.number})
                .size();
        };
        EXPECT_EQ(count(r.table), r.stays ? 1 : 0);
        if (r.table == File::DietHead)
            EXPECT_EQ(count(File::DietBody), r.stays ? 1 : 0);
    }
}
