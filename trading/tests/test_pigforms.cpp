// The pig stock screens' own rules worked by keyboard: moves between unit types, transfers
// and their refusals, tests saved with what the user left empty, prices of the two scales,
// and the pig count screen's search and its one-workstation claim.
#include "core/zqdate.h"
#include "db/transaction.h"
#include "farmtables/farmtables.h"
#include "trading/tradedata.h"
#include "trading/forms/checkpigform.h"
#include "trading/forms/movepigform.h"
#include "trading/forms/pigpriceform.h"
#include "trading/forms/sendprodform.h"
#include "trading/forms/testp2form.h"
#include "trading/forms/testwtform.h"
#include "trading/pigentry.h"
#include "trading/tests/pigscreenkit.h"

#include <QDir>

using namespace pigtest;
namespace fld = farmtables::fld;
namespace File = farmtables::File;

namespace {

template <class T> std::unique_ptr<T> open(stocktest::StockFarm &farm)
{
    auto form = std::make_unique<T>(farm.ctx);
    form->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    return form;
}

} // namespace

TEST(PigForms, MovesBetweenUnitTypes)
{
    stocktest::StockFarm farm;
    auto form = open<trading::TMovePig>(farm);
    enter(*form, "FromUnitDBCB", stocktest::Sow);
    EXPECT_TRUE(enabled(*form, "SucklingEd"));
    EXPECT_FALSE(enabled(*form, "TotalWeightEd"));
    enter(*form, "ToUnitDBCB", stocktest::Boar);
    enter(*form, "DateEd", QString());
    enter(*form, "SucklingEd", QStringLiteral("5"));
    enter(*form, "SowEd", QStringLiteral("2"));
    EXPECT_FALSE(enabled(*form, "Save")); // piglets do not go to a boar unit
    enter(*form, "SucklingEd", QStringLiteral("0"));
    EXPECT_TRUE(enabled(*form, "Save"));
    // A nursery to a finisher unit is refused; the sow count typed before stays hidden.
    enter(*form, "FromUnitDBCB", stocktest::Nursery);
    enter(*form, "ToUnitDBCB", stocktest::Finisher);
    enter(*form, "NurseryEd", QStringLiteral("30"));
    EXPECT_FALSE(enabled(*form, "Save"));
    enter(*form, "ToUnitDBCB", stocktest::Nursery);
    EXPECT_FALSE(enabled(*form, "Save")); // the same unit
    // Offices and feed houses are in no list.
    auto *to = child<QComboBox>(*form, "ToUnitDBCB");
    EXPECT_EQ(to->findText(stocktest::FeedHouse), -1);
    EXPECT_EQ(to->findText(QStringLiteral("สำนักงาน")), -1);
}

TEST(PigForms, TransfersAndTheirRefusals)
{
    stocktest::StockFarm farm;
    auto form = open<trading::TSendProd>(farm);
    enter(*form, "AddSendUnitDBCB", stocktest::Nursery);
    enter(*form, "AddProdNameDBCB", QStringLiteral("สุกรอนุบาล"));
    EXPECT_TRUE(enabled(*form, "AddAmountEd"));
    enter(*form, "AddDateEd", QString());
    enter(*form, "AddAmountEd", QStringLiteral("10"));
    enter(*form, "AddPerAmountEd", QStringLiteral("95*"));
    EXPECT_EQ(text(*form, "AddPerAmountEd"), QStringLiteral("950.00"));
    farm.messages.clear();
    enter(*form, "AddGetUnitDBCB", stocktest::Nursery);
    EXPECT_TRUE(
        farm.messages.shownTexts().contains(QStringLiteral("ส่งผลผลิตให้ยูนิตตัวเองไม่ได้ครับ !!!")));
    EXPECT_TRUE(text(*form, "AddGetUnitDBCB").isEmpty());
    farm.messages.clear();
    enter(*form, "AddGetUnitDBCB", stocktest::Gilt);
    EXPECT_FALSE(farm.messages.shownTexts().isEmpty());
    EXPECT_FALSE(enabled(*form, "AddSave"));
    enter(*form, "AddGetUnitDBCB", stocktest::Finisher);
    ASSERT_TRUE(enabled(*form, "AddSave"));
    press(*form, "AddSave");
    const auto saved =
        rows(farm, File::SendProd,
             fld::SendUnit + "," + fld::GetUnit + "," + fld::Amount + "," + fld::Value);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0][0].toInt(), farm.unit(stocktest::Nursery));
    EXPECT_EQ(saved[0][1].toInt(), farm.unit(stocktest::Finisher));
    EXPECT_DOUBLE_EQ(saved[0][2].toDouble(), 10);
    EXPECT_DOUBLE_EQ(saved[0][3].toDouble(), 0); // the screen never values a transfer
    // The date stays for the next transfer.
    EXPECT_EQ(text(*form, "AddDateEd"), ZqDate::ThaiDateText(1, farm.ctx.today));
}

TEST(PigForms, WeightAndCarcassTests)
{
    stocktest::StockFarm farm;
    {
        auto form = open<trading::TTestWt>(farm);
        enter(*form, "DateEd", QString());
        enter(*form, "UnitNameDBCB", stocktest::Finisher);
        enter(*form, "NumberEd", QString()); // an empty count is one pig
        EXPECT_EQ(text(*form, "NumberEd"), QStringLiteral("1"));
        enter(*form, "AveAgeEd", QStringLiteral("120"));
        type(*form, "AveWtEd", QStringLiteral("85.5"));
        // The last value is taken also when left towards Cancel or Done.
        child(*form, "Done")->setFocus();
        EXPECT_TRUE(enabled(*form, "Save"));
        press(*form, "Save");
        const auto saved =
            rows(farm, File::TestWt, fld::UnitNumber + "," + fld::Number + "," + fld::AveWt);
        ASSERT_EQ(saved.size(), 1);
        EXPECT_EQ(saved[0][1].toInt(), 1);
        EXPECT_DOUBLE_EQ(saved[0][2].toDouble(), 85.5);
        EXPECT_EQ(text(*form, "DateEd"), ZqDate::ThaiDateText(1, farm.ctx.today));
        EXPECT_TRUE(text(*form, "UnitNameDBCB").isEmpty());
        EXPECT_TRUE(text(*form, "AveWtEd").isEmpty());
    }
    auto form = open<trading::TTestP2>(farm);
    enter(*form, "DateEd", QString());
    enter(*form, "AveWtEd", QStringLiteral("105"));
    enter(*form, "P2BackFatEd", QStringLiteral("14"));
    EXPECT_FALSE(enabled(*form, "Save")); // no unit yet: a test at no unit no report reads
    enter(*form, "UnitNameDBCB", stocktest::SaleHouse);
    EXPECT_TRUE(enabled(*form, "Save"));
    press(*form, "Save");
    EXPECT_EQ(rows(farm, File::TestP2, fld::TestRef).size(), 1);
}

TEST(PigForms, PricesOfTheTwoScales)
{
    stocktest::StockFarm farm;
    auto form = open<trading::TPigPrice>(farm);
    page(*form, "AddPage");
    enter(*form, "AddDateEd", QString());
    enter(*form, "AddProdNameDBCB", QStringLiteral("ลูกสุกรหย่านม")); // by head
    enter(*form, "AddStdAmountED", QStringLiteral("30"));
    enter(*form, "AddAmountPriceEd", QStringLiteral("1800"));
    enter(*form, "AddProdNameDBCB", QStringLiteral("สุกรขุน")); // by weight after all
    EXPECT_FALSE(enabled(*form, "AddStdAmountED"));
    enter(*form, "AddPerAmountPriceEd", QStringLiteral("62"));
    ASSERT_TRUE(enabled(*form, "AddSave"));
    press(*form, "AddSave");
    const auto saved = rows(farm, File::PigPrice,
                            fld::StdAmount + "," + fld::AmountPrice + "," + fld::PerAmountPrice);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_DOUBLE_EQ(saved[0][0].toDouble(), 0);
    EXPECT_DOUBLE_EQ(saved[0][1].toDouble(), 0);
    EXPECT_DOUBLE_EQ(saved[0][2].toDouble(), 62);
    // The same product on the same date again: refused, nothing stored.
    enter(*form, "AddProdNameDBCB", QStringLiteral("สุกรขุน"));
    enter(*form, "AddPerAmountPriceEd", QStringLiteral("63"));
    press(*form, "AddSave");
    EXPECT_EQ(farm.messages.shownTexts().last(), QStringLiteral("มีบันทึกที่คล้ายกันบันทึกอยู่แล้วครับ !!!"));
    EXPECT_EQ(rows(farm, File::PigPrice, fld::PriceNo).size(), 1);
    // The day's list shows it.
    page(*form, "ShowPage");
    form->ShowSearchClick();
    EXPECT_EQ(child<QTableView>(*form, "ShowPriceGrid")->model()->rowCount(), 1);
}

// A correction refused because the row changed elsewhere keeps what the user typed; saved
// again, knowing it, it goes through.
TEST(PigForms, ARefusedPriceCorrectionKeepsTheEdit)
{
    stocktest::StockFarm farm;
    auto form = open<trading::TPigPrice>(farm);
    page(*form, "AddPage");
    enter(*form, "AddDateEd", QString());
    enter(*form, "AddProdNameDBCB", QStringLiteral("สุกรขุน"));
    enter(*form, "AddPerAmountPriceEd", QStringLiteral("62"));
    press(*form, "AddSave");
    const int key = rows(farm, File::PigPrice, fld::PriceNo).value(0).value(0).toInt();
    ASSERT_GT(key, 0);
    page(*form, "EditPage");
    enter(*form, "EditProdNameDBCB", QStringLiteral("สุกรขุน"));
    ASSERT_TRUE(enabled(*form, "EditEdit"));
    press(*form, "EditEdit");
    enter(*form, "EditPerAmountPriceEd", QStringLiteral("64"));
    {
        // Another workstation (its own work folder) corrects the row first.
        core::GlobalContext elsewhere = farm.ctx;
        elsewhere.zqPrivateDir = farm.ctx.zqPrivateDir + QStringLiteral("other/");
        QDir().mkpath(elsewhere.zqPrivateDir);
        trading::PrepareDayPriceList(elsewhere.programpath, elsewhere.zqPrivateDir);
        trading::TTradeData other(elsewhere);
        ASSERT_TRUE(other.OpenPigPriceFile());
        farmtables::TPigPriceRec seen;
        const int finishers = rows(farm, File::PigPrice, fld::ProdCode).value(0).value(0).toInt();
        ASSERT_TRUE(other.ProductTB().locate(fld::ProdCode, {finishers}));
        ASSERT_GE(other.GetPriceRecord(seen, key), 0);
        farmtables::TPigPriceRec theirs = seen;
        theirs.PerAmountPrice = 63;
        ASSERT_TRUE(trading::PutPigPrice(other, theirs, seen));
    }
    farm.messages.clear();
    press(*form, "EditSave");
    EXPECT_EQ(farm.messages.shownTexts(), QStringList{db::changedElsewhereText()});
    EXPECT_DOUBLE_EQ(rows(farm, File::PigPrice, fld::PerAmountPrice).value(0).value(0).toDouble(),
                     63);
    EXPECT_DOUBLE_EQ(text(*form, "EditPerAmountPriceEd").remove(QLatin1Char(',')).toDouble(), 64);
    ASSERT_TRUE(enabled(*form, "EditSave"));
    press(*form, "EditSave");
    EXPECT_DOUBLE_EQ(rows(farm, File::PigPrice, fld::PerAmountPrice).value(0).value(0).toDouble(),
                     64);
    EXPECT_TRUE(text(*form, "EditPerAmountPriceEd").isEmpty());
}

TEST(PigForms, PigCountScreenSearchAndSecondScreen)
{
    stocktest::StockFarm farm;
    auto form = open<trading::TCheckPig>(farm);
    ASSERT_TRUE(form->claimed());
    // Esc at the second unit stops the search: no total row.
    farm.messages.pressEscAtUpdate(2);
    form->ShowSearchClick();
    auto *grid = child<QTableView>(*form, "ShowGrid");
    EXPECT_EQ(grid->model()->rowCount(), 2);
    form->ShowSearchClick();
    trading::TTradeData data(farm.ctx);
    data.RunUnitQuery();
    EXPECT_EQ(grid->model()->rowCount(), data.qUName().size() + 1);

    // A second pig count screen is told and gets no page to work in.
    farm.messages.clear();
    trading::TCheckPig second(farm.ctx);
    EXPECT_FALSE(second.claimed());
    EXPECT_EQ(farm.messages.shownTexts(), QStringList{trading::PigCountClaim::BusyMessage()});
    EXPECT_FALSE(child(second, "AddPage")->isEnabled());
    EXPECT_FALSE(child(second, "DelPage")->isEnabled());

    // A count saved on the entry page.
    page(*form, "AddPage");
    enter(*form, "UnitNumberDBCB", stocktest::Finisher);
    enter(*form, "DateEd", QString());
    enter(*form, "FinisherEd", QStringLiteral("250"));
    ASSERT_TRUE(enabled(*form, "AddSave"));
    press(*form, "AddSave");
    page(*form, "DelPage");
    EXPECT_EQ(child<QTableView>(*form, "DelGrid")->model()->rowCount(), 1);
}

namespace {

template <class T> std::unique_ptr<T> openActive(stocktest::StockFarm &farm)
{
    auto form = open<T>(farm);
    QApplication::setActiveWindow(form.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    return form;
}

} // namespace

// Unit, date, a count, Tab, Enter: the save button is the one Tab reaches after the last
// field, so Enter saves; Cancel on a typed entry asks before it throws it away.
TEST(PigForms, EnterAfterTheLastFieldSavesAndCancelAsks)
{
    stocktest::StockFarm farm;
    {
        auto form = openActive<trading::TCheckPig>(farm);
        page(*form, "AddPage");
        child(*form, "UnitNumberDBCB")->setFocus();
        keys(stocktest::Finisher);
        key(Qt::Key_Tab); // to the date, which keeps the working date
        key(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), child(*form, "FinisherEd"));
        keys(QStringLiteral("200"));
        key(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), child(*form, "AddSave"));
        key(Qt::Key_Return);
    }
    // Read once the screen let go of its tables.
    EXPECT_EQ(rows(farm, File::CheckPigInv, fld::Finisher).value(0).value(0).toInt(), 200);
    auto form = openActive<trading::TTestWt>(farm);
    child(*form, "DateEd")->setFocus();
    key(Qt::Key_Tab);
    keys(stocktest::Finisher);
    key(Qt::Key_Tab);
    keys(QStringLiteral("20"));
    key(Qt::Key_Tab);
    keys(QStringLiteral("120"));
    key(Qt::Key_Tab);
    keys(QStringLiteral("85"));
    key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), child(*form, "Save"));
    key(Qt::Key_Return);
    EXPECT_EQ(rows(farm, File::TestWt, fld::AveWt).value(0).value(0).toDouble(), 85.0);

    // A typed entry is not thrown away without a word.
    farm.messages.clear();
    child(*form, "UnitNameDBCB")->setFocus();
    keys(stocktest::Finisher);
    key(Qt::Key_Tab);
    farm.messages.queueAnswer(core::Answer::No);
    press(*form, "Cancel");
    ASSERT_EQ(farm.messages.shownTexts().size(), 1);
    EXPECT_EQ(text(*form, "UnitNameDBCB"), stocktest::Finisher);
    farm.messages.queueAnswer(core::Answer::Yes);
    press(*form, "Cancel");
    EXPECT_TRUE(text(*form, "UnitNameDBCB").isEmpty());
    // Nothing typed since: Cancel clears without a question.
    press(*form, "Cancel");
    EXPECT_EQ(farm.messages.shownTexts().size(), 2);
}
