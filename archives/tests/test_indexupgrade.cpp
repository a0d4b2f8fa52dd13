// A farm made before the stock-day index of its trade tables: whatever first opens them adds
// it, the figures stay as they were, a long table shows the progress window meanwhile, and
// the finance archive gives the long tables the indexes this program defines, not those the
// files carried.
#include "archives/tests/financefarm.h"
#include "cashreports/stockreportparams.h"
#include "cashreports/sumstockcollector.h"

#include "db/bulkwriter.h"
#include "db/indexupgrade.h"
#include "db/restructure.h"
#include "db/storage.h"
#include "farmtables/farmtables.h"
#include "maintenance/tests/fixture.h"
#include "trading/tradedata.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace financetest;
using namespace farmtables;

namespace {

// A table file's indexes as "name:fields:bits", sorted, on one line.
std::string indexesOf(const QString &path)
{
    QStringList lines = maintenancetest::indexLines(path);
    lines.sort();
    return lines.join(u' ').toStdString();
}

// Those this program defines for a farm table: its template's in the program folder, from
// which "FarmData.def" is written.
std::string programIndexesOf(const FinanceFarm &f, const QString &file)
{
    return indexesOf(QDir(f.farm.ctx.programpath).filePath(file));
}

bool hasStockDayIndex(const QString &path)
{
    const db::TableDef def = db::storage::readDefinition(path);
    const db::IndexDef *ix = def.index(ind::ProdCodeDateGetInd);
    return ix && ix->fields == QStringList{fld::ProdCode, fld::DateGet, fld::Date};
}

// The table's indexes as an earlier version made them: without the stock-day index.
void makeOlder(const QString &path, const QList<db::IndexDef> &extra = {})
{
    QList<db::IndexDef> indexes = db::readIndexDefs(path);
    indexes.removeIf([](const db::IndexDef &ix) { return ix.name == ind::ProdCodeDateGetInd; });
    db::replaceIndexes(path, indexes + extra);
}

// Report 250 of the kept period, both products.
QStringList report250(FinanceFarm &f)
{
    cashreports::StockReportParams params;
    params.firstDay = Cut + 1;
    params.lastDay = Today;
    params.choice = cashreports::StockChoice::FromSet;
    params.setCodes = {f.feed, f.drug};
    QStringList lines;
    for (const cashreports::StockSummaryLine &l :
         cashreports::CollectSumStock(f.farm.ctx, params).lines)
        for (const cashreports::StockFigures *figure :
             {&l.opening, &l.received, &l.issued, &l.adjustment, &l.closing})
            lines << QStringLiteral("250 %1: %2 %3")
                         .arg(l.prodCode)
                         .arg(figure->quantity, 0, 'f', 6)
                         .arg(figure->value, 0, 'f', 6);
    return lines;
}

} // namespace

TEST(FarmIndexUpgrade, TheFirstOpeningOfAnOlderFarmsTradeTablesAddsTheStockDayIndex)
{
    struct Opening {
        const char *name;
        std::function<void(FinanceFarm &)> open;
    };
    const Opening openings[] = {
        {"the purchase and sale screens' data module",
         [](FinanceFarm &f) {
             trading::TTradeData data(f.farm.ctx);
             EXPECT_TRUE(data.OpenPurchaseFile());
             data.ClosePurchaseFile();
             EXPECT_TRUE(data.OpenSoldFile());
             data.CloseSoldFile();
         }},
        {"report 250, which reads by query", [](FinanceFarm &f) { report250(f); }},
    };
    for (const Opening &opening : openings) {
        SCOPED_TRACE(opening.name);
        FinanceFarm f;
        const QStringList before = f.figures() + report250(f);
        for (const QString &file : {File::Purchase, File::Sold}) {
            makeOlder(f.path(file));
            ASSERT_FALSE(hasStockDayIndex(f.path(file))) << qPrintable(file);
        }

        const size_t windows = f.farm.messages.progressWindows().size();
        opening.open(f);
        // A farm this small is done in a moment: no window.
        EXPECT_EQ(f.farm.messages.progressWindows().size(), windows);
        for (const QString &file : {File::Purchase, File::Sold}) {
            EXPECT_TRUE(hasStockDayIndex(f.path(file))) << qPrintable(file);
            EXPECT_EQ(indexesOf(f.path(file)), programIndexesOf(f, file)) << qPrintable(file);
        }
        EXPECT_EQ((f.figures() + report250(f)).join(u'\n').toStdString(),
                  before.join(u'\n').toStdString());
    }
}

TEST(FarmIndexUpgrade, ALongTradeTableShowsTheProgressWindowWhileItsIndexIsAdded)
{
    stocktest::StockFarm farm;
    const QString path = farm.farmFolder() + File::Purchase;
    db::TableDef def = purchaseTableDef(File::Purchase);
    def.indexes.removeIf([](const db::IndexDef &ix) { return ix.name == ind::ProdCodeDateGetInd; });
    const int lines = int(db::IndexUpgradeNoticeRows);
    {
        db::BulkTableWriter writer(path, def);
        for (int i = 1; i <= lines; ++i) {
            writer.setInt(def.fieldIndex(fld::PurchaseNo), i);
            writer.setInt(def.fieldIndex(fld::ProdCode), 1 + i % 40);
            writer.setDouble(def.fieldIndex(fld::Date), 45000 + i / 20);
            writer.setDouble(def.fieldIndex(fld::DateGet), 45000 + i / 20 + i % 3);
            writer.setDouble(def.fieldIndex(fld::PerAmount), 10);
            writer.setDouble(def.fieldIndex(fld::TotalValue), 100);
            writer.appendRow();
        }
        writer.finish(lines + 1);
    }

    trading::TTradeData data(farm.ctx);
    ASSERT_TRUE(data.OpenPurchaseFile());
    data.ClosePurchaseFile();
    EXPECT_TRUE(hasStockDayIndex(path));
    const auto &windows = farm.messages.progressWindows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_TRUE(windows[0]->title.contains(File::Purchase)) << qPrintable(windows[0]->title);
    EXPECT_TRUE(windows[0]->title.contains(QStringLiteral("50,000")))
        << qPrintable(windows[0]->title);
    EXPECT_TRUE(windows[0]->started);
    EXPECT_FALSE(windows[0]->visible);
}

TEST(FarmIndexUpgrade, TheFinanceArchiveGivesTheLongTablesTheIndexesThisProgramDefines)
{
    FinanceFarm f;
    // Files of an earlier version: without the stock-day index, and with one this program no
    // longer defines.
    const db::IndexDef dropped =
        db::makeIndex(QStringLiteral("OldProdDateInd"), {fld::ProdCode, fld::Date});
    for (const QString &file : {File::Purchase, File::Sold, File::TranSac})
        makeOlder(f.path(file), {dropped});

    const archives::Outcome outcome = f.run();
    ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
    for (const QString &file : {File::Purchase, File::Sold, File::TranSac}) {
        EXPECT_EQ(indexesOf(f.path(file)), programIndexesOf(f, file)) << qPrintable(file);
    }
}
