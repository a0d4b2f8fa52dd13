// The trading data module's table sets on a new farm: every set opens whole, the partners'
// table is made from its template, the pig count set lists the farm's units; the labels of
// the sale and receipt sets; workstations opening purchases on a new farm at one moment all
// open, and an open that cannot make the partners' table says why.
#include "db/table.h"
#include "farmtables/farmtables.h"
#include "stock/tests/stockfixture.h"
#include "testsupport/globalcontext.h"
#include "testsupport/testsupport.h"
#include "trading/tests/workstation.h"
#include "trading/tradedata.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace stock;
using namespace farmtables;
using stocktest::StockFarm;
using trading::TTradeData;

// Each set is opened and then closed before the next one opens. The slot its source binds is
// checked both ways: non-null while open, null once closed. Purchase, sale and pig count all bind
// Grid4, so the null check after each close also shows the shared slot is left free for the next
// set.
TEST(TradeData, EverySetOpensOnANewFarm)
{
    StockFarm farm;
    // The pig price form puts its work table into the private folder before the set opens.
    ASSERT_TRUE(QFile::copy(farm.ctx.programpath + File::ShowPrice,
                            farm.ctx.zqPrivateDir + File::ShowPrice));
    // A new farm has no trading partners' table; the purchase set copies the empty one.
    const QString clients = QDir(farm.farmFolder()).filePath(File::Clients);
    // Checking before the data module is built shows that the partners' table found after the loop
    // was made by one of these opens, not left by the fixture.
    ASSERT_FALSE(QFile::exists(clients));
    TTradeData data(farm.ctx);
    // One row per set: the label SCOPED_TRACE puts on failures, the open and close calls capturing
    // `data` by reference, and the source slot expected to be bound.
    struct Set {
        const char *name;
        std::function<bool()> open;
        std::function<void()> close;
        TTradeData::Source source; // bound while open
    };
    const Set sets[] = {
        {"pig price", [&] { return data.OpenPigPriceFile(); }, [&] { data.ClosePigPriceFile(); },
         TTradeData::Source::Grid2},
        {"transfers", [&] { return data.OpenSendProdFiles(); }, [&] { data.CloseSendProdFiles(); },
         TTradeData::Source::Lookup4},
        {"purchase", [&] { return data.OpenPurchaseFile(); }, [&] { data.ClosePurchaseFile(); },
         TTradeData::Source::Grid4},
        {"sale", [&] { return data.OpenSoldFile(); }, [&] { data.CloseSoldFile(); },
         TTradeData::Source::Grid4},
        {"payment", [&] { return data.OpenPaymentFile(); }, [&] { data.ClosePaymentFile(); },
         TTradeData::Source::Grid3},
        {"receipt", [&] { return data.OpenRecvFile(); }, [&] { data.CloseRecvFile(); },
         TTradeData::Source::Grid3},
        {"pig count", [&] { return data.OpenCheckPigFiles(); }, [&] { data.CloseCheckPigFiles(); },
         TTradeData::Source::Grid4},
        {"pig in/out", [&] { return data.OpenRunPigFiles(); }, [&] { data.CloseRunPigFiles(); },
         TTradeData::Source::Grid2},
        {"weight test", [&] { return data.OpenTestWtFiles(); }, [&] { data.CloseTestWtFiles(); },
         TTradeData::Source::Grid2},
        {"carcass test", [&] { return data.OpenTestP2Files(); }, [&] { data.CloseTestP2Files(); },
         TTradeData::Source::Grid2},
        {"pig move", [&] { return data.OpenMovePigFiles(); }, [&] { data.CloseMovePigFiles(); },
         TTradeData::Source::Grid2},
        {"partners", [&] { return data.OpenClientsFiles(); }, [&] { data.CloseClientsFiles(); },
         TTradeData::Source::Grid1},
    };
    // Every open must succeed silently. A failing set still gets its close called, so one bad set
    // does not leave a bound source that would break the null check of the next.
    for (const Set &set : sets) {
        SCOPED_TRACE(set.name);
        EXPECT_TRUE(set.open());
        EXPECT_NE(data.DataSource(set.source), nullptr);
        set.close();
        EXPECT_EQ(data.DataSource(set.source), nullptr);
    }
    // The shown texts are joined with '|' onto the failure line, so every message shown during the
    // twelve opens can be read there.
    EXPECT_TRUE(farm.messages.shownTexts().isEmpty())
        << farm.messages.shownTexts().join('|').toStdString();
    EXPECT_TRUE(QFile::exists(clients));
    // The pig count set lists the farm's units in use by type.
    ASSERT_TRUE(data.OpenCheckPigFiles());
    // The ten units come from the StockFarm fixture. The list must start with a unit of type 51
    // and end with the feed house, so the front and back checks also test the order.
    ASSERT_EQ(data.qUName().size(), 10);
    EXPECT_EQ(data.qUName().front().UnitType, 51);
    EXPECT_EQ(data.qUName().back().UnitName, stocktest::FeedHouse);
}

// A single TTradeData serves every set, and PurchaseTB and PayableTB are shared between sets. Each
// open must therefore set its own labels rather than keep the previous set's, which is why the
// labels are read again after every reopen.
TEST(TradeData, SaleAndReceiptSetsRelabel)
{
    StockFarm farm{QStringLiteral("FARM"), false};
    TTradeData data(farm.ctx);
    ASSERT_TRUE(data.OpenPurchaseFile());
    EXPECT_EQ(data.PurchaseTB().fieldByName(fld::PurchaseNo).displayLabel(),
              QStringLiteral("รหัสซื้อ"));
    data.ClosePurchaseFile();
    ASSERT_TRUE(data.OpenSoldFile());
    EXPECT_EQ(data.PurchaseTB().fieldByName(fld::PurchaseNo).displayLabel(),
              QStringLiteral("รหัสขาย"));
    EXPECT_EQ(data.PurchaseTB().fieldByName(fld::Remark).displayLabel(), QStringLiteral("ขายให้"));
    // The sale set keeps the payment labels on its receipts.
    EXPECT_EQ(data.PayableTB().fieldByName(fld::PayNo).displayLabel(), QStringLiteral("รหัสจ่าย"));
    data.CloseSoldFile();
    ASSERT_TRUE(data.OpenRecvFile());
    EXPECT_EQ(data.PayableTB().fieldByName(fld::PayNo).displayLabel(), QStringLiteral("รหัสรับ"));
    EXPECT_EQ(data.PayableTB().fieldByName(fld::DateThai).displayLabel(), QStringLiteral("วันที่รับ"));
    data.CloseRecvFile();
    // The loss set relabels the item number of TransacTB, the table the withdrawal and loss
    // entries share.
    ASSERT_TRUE(data.OpenLostFile());
    EXPECT_EQ(data.TransacTB().fieldByName(fld::ItemNo).displayLabel(),
              QStringLiteral("รหัสเสียหาย"));
}

// Child process body for one workstation. It builds its context from the parent's arguments, says
// "ready", then blocks until the parent writes a line, so that all stations open at nearly the
// same moment. Argument 5 chooses sale or purchase. The reply is "opened", or "refused " followed
// by every scripted message joined by '|'. Exit is 0 either way, so only the line tells the parent
// the result.
TELLORN_CHILD(first_purchase_open)
{
    core::ScriptedMessageScope messages;
    core::GlobalContext ctx = tradingtest::withProgramWaits(tradingtest::contextFrom(args));
    testsupport::ScopedGlobalContext waits(ctx);
    TTradeData data(ctx);
    testsupport::tellParent(QStringLiteral("ready"));
    // Blocking here keeps each station idle until every station has reported ready.
    testsupport::readFromParent();
    const bool sale = args.value(5) == QLatin1String("sale");
    const bool opened = sale ? data.OpenSoldFile() : data.OpenPurchaseFile();
    testsupport::tellParent(opened ? QStringLiteral("opened")
                                   : QStringLiteral("refused ") +
                                         messages.shownTexts().join(QLatin1Char('|')));
    return 0;
}

// Six stations alternate by index: even i opens the purchase set, odd i the sale set (i = 3 gives
// "sale"). No station is told "go" until all six have said "ready".
TEST(TradeData, WorkstationsOpeningANewFarmAtOneMomentAllOpen)
{
    StockFarm farm{QStringLiteral("FARM"), false};
    const QString clients = QDir(farm.farmFolder()).filePath(File::Clients);
    ASSERT_FALSE(QFile::exists(clients));
    std::vector<std::unique_ptr<testsupport::ChildProcess>> stations;
    for (int i = 0; i < 6; ++i)
        stations.push_back(std::make_unique<testsupport::ChildProcess>(
            QStringLiteral("first_purchase_open"),
            tradingtest::argsOf(farm, {i % 2 ? QStringLiteral("sale") : QStringLiteral("buy")})));
    for (auto &station : stations)
        ASSERT_EQ(station->readLine(), QStringLiteral("ready"));
    for (auto &station : stations)
        station->writeLine(QStringLiteral("go"));
    for (auto &station : stations) {
        // A generous 120000 ms wait for the answer, since six processes race to create the same
        // table.
        EXPECT_EQ(station->readLine(120000), QStringLiteral("opened"));
        EXPECT_EQ(station->waitForExit(), 0);
    }
    // The race must still end with the partners' table in the farm folder.
    EXPECT_TRUE(QFile::exists(clients));
    // One table, made once: no copy of it left half way.
    EXPECT_EQ(QDir(farm.farmFolder()).entryList({QStringLiteral("Clients*")}, QDir::Files).size(),
              1);
}

// Program path is pointed at an empty temporary folder, so the template the purchase set copies
// cannot be found there.
TEST(TradeData, AnOpenThatCannotMakeThePartnersTableSaysWhy)
{
    StockFarm farm{QStringLiteral("FARM"), false};
    testsupport::TempFolder noTemplates;
    core::GlobalContext ctx = farm.ctx;
    // The trailing '/' is needed because file names are appended to programpath directly, as in
    // programpath + File::ShowPrice above.
    ctx.programpath = noTemplates.path() + QLatin1Char('/');
    TTradeData data(ctx);
    // Cleared after setup so that the count of exactly one covers only what the failed open
    // showed; the message must name the file and carry the not-found phrase.
    farm.messages.clear();
    EXPECT_FALSE(data.OpenPurchaseFile());
    const QStringList shown = farm.messages.shownTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().contains(File::Clients)) << shown.first().toStdString();
    EXPECT_TRUE(shown.first().contains(QStringLiteral("ไม่พบแฟ้ม"))) << shown.first().toStdString();
}
