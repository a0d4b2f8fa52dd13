// The purchase and sale screens worked by keyboard: every page fits the smallest screen in
// Thai (a screenshot of each), a purchase typed, saved with its delivery note, deleted back
// into the entry page and saved again, a line paid later with its receipt, a sale from
// stock, and bad input on the pages answered with nothing stored. Another amount paid later
// asks before it becomes the line's value; the unit list holds the farm's units in use; the
// quantity labels name a unit only while a product is chosen. The receive and pay pages keep
// the line chosen, and refuse a receipt dated before its line.
#include "core/forms/maincommands.h"
#include "core/product.h"
#include "core/zqdate.h"
#include "farmdata/farmdata.h"
#include "farmtables/farmtables.h"
#include "trading/tradedata.h"
#include "testsupport/mousework.h"
#include "testsupport/screenwalk.h"
#include "trading/forms/getbillform.h"
#include "trading/forms/getinvoiceform.h"
#include "trading/forms/tradeform.h"
#include "trading/tests/pigscreenkit.h"
#include "trading/tradeentry.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QRegularExpression>

#include <optional>

using namespace pigtest;
namespace fld = farmtables::fld;
namespace File = farmtables::File;

namespace {

using stocktest::Today;

struct Farm {
    stocktest::StockFarm farm;
    int feed = 0;
    Farm()
    {
        farm.ctx.today = Today;
        feed = addProduct(QStringLiteral("อาหารหมู"), 601, 2);
    }
    int addProduct(const QString &name, int prodClass, int scaleCode)
    {
        trading::TTradeData data(farm.ctx);
        data.OpenProductFile();
        const int code = stocktest::addProduct(data, name, prodClass, scaleCode);
        data.CloseProductFile();
        return code;
    }
};

void tick(QWidget &form, const char *name)
{
    auto *box = child<QCheckBox>(form, name);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
}

// Types a purchase of 10 units of feed worth 1,000, kept and received.
void typeLine(QWidget &form)
{
    enter(form, "AddctProdNameDBCB", QStringLiteral("อาหารหมู"));
    enter(form, "AddctRemarkEd", QStringLiteral("ร้านค้า"));
    enter(form, "AddctDateEd", ZqDate::ThaiDateText(1, Today - 2));
    enter(form, "AddctPerAmountEd", QStringLiteral("10"));
    enter(form, "AddctTotalValueEd", QStringLiteral("1000"));
    tick(form, "AddctGetGoodyCk");
}

// A dialog the screen opened, shown in front so that its fields are left as typed.
void showInFront(QDialog &dialog)
{
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
}

// The named control the focus is in (the combo of its line edit).
QString focused()
{
    for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            return w->objectName();
    }
    return {};
}

// Tab until the focus is on `target` (at most a round of the page): the controls passed.
QStringList tabTo(const char *target)
{
    QStringList passed;
    for (int i = 0; i < 40 && focused() != QLatin1String(target); ++i) {
        key(Qt::Key_Tab);
        passed << focused();
    }
    return passed;
}

// A line of 10 units of feed worth `value`, neither received nor paid; its number.
int addUnpaidLine(Farm &f, bool sale, double value)
{
    trading::TTradeData data(f.farm.ctx);
    trading::TTradeEntry entry(data,
                               sale ? trading::TradeKind::Sale : trading::TradeKind::Purchase);
    EXPECT_TRUE(entry.Open());
    trading::TradeLine line;
    line.line.Date = Today - 1;
    line.line.ProdCode = f.feed;
    line.line.PerAmount = 10;
    line.line.TotalValue = value;
    line.line.GoInvt = true;
    stock::TCheckInvRec stock;
    const int no = entry.Save(line, stock);
    entry.Close();
    return no;
}

// 100 units of feed bought and received five days ago, for sales to draw on.
void stockFeed(Farm &f)
{
    trading::TTradeData data(f.farm.ctx);
    trading::TTradeEntry entry(data, trading::TradeKind::Purchase);
    ASSERT_TRUE(entry.Open());
    trading::TradeLine line;
    line.line.Date = line.line.DateGet = Today - 5;
    line.line.ProdCode = f.feed;
    line.line.PerAmount = 100;
    line.line.TotalValue = 10000;
    line.line.GoInvt = line.line.GetGoody = true;
    stock::TCheckInvRec stock;
    ASSERT_GT(entry.Save(line, stock), 0);
    entry.Close();
}

std::unique_ptr<QDialog> openTradeForm(bool sale, core::GlobalContext &ctx)
{
    auto form =
        sale ? trading::CreateSoldForm(nullptr, ctx) : trading::CreatePurchaseForm(nullptr, ctx);
    form->show();
    QApplication::setActiveWindow(form.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    return form;
}

} // namespace

// A purchase and then a sale typed with keys alone: Tab from the product goes on to the
// partner, date, quantity and value in the order of the page (the product's check opens
// them before the focus moves), and Enter on "บันทึก" saves what was typed.
TEST(PurchaseScreens, ALineIsTypedByKeysAloneFromProductToSave)
{
    Farm f;
    const QStringList path = {"AddctRemarkEd", "AddctDateEd", "AddctPerAmountEd",
                              "AddctTotalValueEd"};
    for (const bool sale : {false, true}) {
        SCOPED_TRACE(sale ? "sale" : "purchase");
        auto form = openTradeForm(sale, f.farm.ctx);
        EXPECT_FALSE(enabled(*form, "AddOkButton")); // nothing typed, nothing to save
        ASSERT_EQ(focused(), QStringLiteral("AddctProdNameDBCB"));
        keys(QStringLiteral("อาหารหมู"));
        QStringList visited;
        key(Qt::Key_Tab);
        visited << focused();
        for (const char *label : {"AmountLb", "PerAmountLb"})
            EXPECT_FALSE(child<QLabel>(*form, label)
                             ->text()
                             .contains(QRegularExpression(QStringLiteral("\\(\\s*\\)"))))
                << label; // no empty brackets where a product names no unit
        EXPECT_EQ(child<QLabel>(*form, "PerAmountLb")->text(),
                  QStringLiteral("จำนวนมาตรฐานรวม (ชิ้น)"));
        EXPECT_EQ(strayBlanks(*form), QStringList());
        keys(sale ? QStringLiteral("ลูกค้า") : QStringLiteral("ร้านค้า"));
        key(Qt::Key_Tab);
        visited << focused();
        keys(ZqDate::ThaiDateText(1, Today - 1));
        key(Qt::Key_Tab);
        visited << focused(); // the amount in the product's own unit is for pigs only
        keys(sale ? QStringLiteral("4") : QStringLiteral("10"));
        key(Qt::Key_Tab);
        visited << focused();
        keys(sale ? QStringLiteral("900") : QStringLiteral("1000"));
        EXPECT_EQ(visited, path);
        EXPECT_EQ(tabTo("AddctGetGoodyCk"), QStringList({"AddctDaysToGetEd", "AddctCreditTermEd",
                                                         "AddctGoInvtCk", "AddctGetGoodyCk"}));
        key(Qt::Key_Space);
        // After the last field the save button comes before Cancel.
        const QStringList rest = tabTo("AddOkButton");
        EXPECT_FALSE(rest.contains(QStringLiteral("AddCancelButton")))
            << rest.join(' ').toStdString();
        key(Qt::Key_Return);
        const auto lines = rows(f.farm, sale ? File::Sold : File::Purchase,
                                fld::Remark + "," + fld::PerAmount + "," + fld::TotalValue + "," +
                                    fld::Date + "," + fld::ProcStatus);
        ASSERT_EQ(lines.size(), 1);
        EXPECT_EQ(lines[0][0].toString(), sale ? QStringLiteral("ลูกค้า") : QStringLiteral("ร้านค้า"));
        EXPECT_DOUBLE_EQ(lines[0][1].toDouble(), sale ? 4 : 10);
        EXPECT_DOUBLE_EQ(lines[0][2].toDouble(), sale ? 900 : 1000);
        EXPECT_DOUBLE_EQ(lines[0][3].toDouble(), Today - 1);
        EXPECT_EQ(lines[0][4].toInt(), farmtables::ProcStatus::Posted);
        EXPECT_EQ(focused(), QStringLiteral("AddctProdNameDBCB")); // ready for the next line
    }
    EXPECT_DOUBLE_EQ(rows(f.farm, File::Inventor, fld::TotalStdUnit).value(0).value(0).toDouble(),
                     6);
    EXPECT_EQ(f.farm.messages.shownTexts(), QStringList());
}

// A line passed over with Tab alone is no line: no quantity or value is made up for the
// fields left empty, "บันทึก" stays off, and Cancel asks before it clears what was typed.
TEST(PurchaseScreens, FieldsPassedOverByTabSaveNothingAndCancelAsks)
{
    Farm f;
    for (const bool sale : {false, true}) {
        SCOPED_TRACE(sale ? "sale" : "purchase");
        auto form = openTradeForm(sale, f.farm.ctx);
        keys(QStringLiteral("อาหารหมู"));
        const QStringList passed = tabTo("AddCancelButton");
        ASSERT_EQ(focused(), QStringLiteral("AddCancelButton")) << passed.join(' ').toStdString();
        EXPECT_FALSE(passed.contains(QStringLiteral("AddOkButton")));
        EXPECT_FALSE(enabled(*form, "AddOkButton"));
        EXPECT_EQ(text(*form, "AddctPerAmountEd"), QString());
        EXPECT_EQ(text(*form, "AddctTotalValueEd").remove(QLatin1Char('*')).toDouble(), 0.0);
        f.farm.messages.clear();
        f.farm.messages.queueAnswer(core::Answer::No);
        key(Qt::Key_Return);
        ASSERT_EQ(f.farm.messages.shownTexts().size(), 1);
        EXPECT_TRUE(f.farm.messages.shownTexts().last().contains(QStringLiteral("ยกเลิก")));
        EXPECT_EQ(text(*form, "AddctProdNameDBCB"), QStringLiteral("อาหารหมู")); // kept
        f.farm.messages.queueAnswer(core::Answer::Yes);
        key(Qt::Key_Return);
        EXPECT_EQ(text(*form, "AddctProdNameDBCB"), QString());
        EXPECT_TRUE(rows(f.farm, sale ? File::Sold : File::Purchase, fld::PurchaseNo).isEmpty());
        f.farm.messages.clear();
    }
}

TEST(PurchaseScreens, EveryPageFitsTheSmallestScreenInThai)
{
    Farm f;
    for (const bool sale : {false, true}) {
        std::unique_ptr<QDialog> form = sale ? trading::CreateSoldForm(nullptr, f.farm.ctx)
                                             : trading::CreatePurchaseForm(nullptr, f.farm.ctx);
        const QString name = sale ? QStringLiteral("TSold") : QStringLiteral("TPurchase");
        EXPECT_EQ(form->objectName(), name);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        auto *pages = child<QTabWidget>(*form, "PageControl");
        for (int i = 0; i < pages->count(); ++i) {
            pages->setCurrentIndex(i);
            QCoreApplication::processEvents();
            const QString page = name + QStringLiteral("_") + pages->widget(i)->objectName();
            EXPECT_EQ(testsupport::CheckScreen(*form, page), QStringList());
            EXPECT_TRUE(testsupport::SaveScreenshot(*form, page));
        }
    }
    EXPECT_EQ(f.farm.messages.shownTexts(), QStringList());
}

// The desktop shows a program's display name after every window title: the title as shown
// names the program once, whether the program set that name (as the programs do) or not.
TEST(PurchaseScreens, TheTitleNamesTheProgramOnce)
{
    Farm f;
    const QString before = QGuiApplication::applicationDisplayName();
    for (const QString &display : {QString(), core::productCaption()}) {
        QGuiApplication::setApplicationDisplayName(display);
        for (const bool sale : {false, true}) {
            SCOPED_TRACE(sale ? "sale" : "purchase");
            const auto form = sale ? trading::CreateSoldForm(nullptr, f.farm.ctx)
                                   : trading::CreatePurchaseForm(nullptr, f.farm.ctx);
            const QString own =
                sale ? QStringLiteral("ขายสุกร/ปัจจัยการผลิต") : QStringLiteral("ซื้อปัจจัยการผลิต");
            const QString shown = testsupport::ShownTitle(*form);
            EXPECT_TRUE(shown.contains(own)) << shown.toStdString();
            EXPECT_EQ(shown.count(core::productName()), 1) << shown.toStdString();
        }
    }
    QGuiApplication::setApplicationDisplayName(before);
}

TEST(PurchaseScreens, SaveDeleteBackIntoTheEntryAndSaveAgain)
{
    Farm f;
    auto form = trading::CreatePurchaseForm(nullptr, f.farm.ctx);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    typeLine(*form);
    tick(*form, "AddHasInvoiceDataCk");
    EXPECT_TRUE(enabled(*form, "AddOkButton"));
    bool noteAsked = false;
    {
        core::MainCommands::ScopedModalRunner runner([&](QDialog &dialog) {
            auto *note = qobject_cast<trading::TGetInvoice *>(&dialog);
            noteAsked = note != nullptr;
            if (!note)
                return int(QDialog::Rejected);
            showInFront(dialog);
            enter(dialog, "InvoiceNoEd", QStringLiteral("INV-9"));
            return int(note->okButton()->isEnabled() ? QDialog::Accepted : QDialog::Rejected);
        });
        press(*form, "AddOkButton");
    }
    EXPECT_TRUE(noteAsked);
    auto lines = rows(f.farm, File::Purchase,
                      fld::PurchaseNo + "," + fld::ProcStatus + "," + fld::GetNo + "," +
                          fld::DateGet + "," + fld::Remark);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0][1].toInt(), farmtables::ProcStatus::Posted);
    EXPECT_EQ(lines[0][2].toInt(), lines[0][0].toInt());
    EXPECT_EQ(lines[0][4].toString(), QStringLiteral("ร้านค้า"));
    EXPECT_EQ(rows(f.farm, File::PInvoice, fld::InvoiceNo).value(0).value(0).toString(),
              QStringLiteral("INV-9"));
    EXPECT_EQ(text(*form, "AddctProdNameDBCB"), QString()); // cleared for the next line

    page(*form, "EditPurchasePage");
    EXPECT_TRUE(testsupport::SaveScreenshot(*form, QStringLiteral("TPurchase_list_with_a_line")));
    press(*form, "DelButton");
    EXPECT_TRUE(rows(f.farm, File::Purchase, fld::PurchaseNo).isEmpty());
    EXPECT_TRUE(rows(f.farm, File::PInvoice, fld::PurchaseNo).isEmpty());
    EXPECT_EQ(rows(f.farm, File::Inventor, fld::TotalStdUnit).value(0).value(0).toDouble(), 0);
    EXPECT_TRUE(f.farm.messages.shownTexts().last().startsWith(QStringLiteral("ข้อมูลซื้อที่ถูกลบ")));

    page(*form, "AddPurchasePage");
    EXPECT_EQ(text(*form, "AddctProdNameDBCB"), QStringLiteral("อาหารหมู"));
    EXPECT_EQ(text(*form, "AddctPerAmountEd"), QStringLiteral("10.00"));
    EXPECT_TRUE(enabled(*form, "AddOkButton"));
    child<QCheckBox>(*form, "AddHasInvoiceDataCk")->setChecked(false);
    press(*form, "AddOkButton");
    lines = rows(f.farm, File::Purchase, fld::PurchaseNo + "," + fld::GetNo);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0][0].toInt(), 2); // a new number
    EXPECT_EQ(rows(f.farm, File::Inventor, fld::TotalStdUnit).value(0).value(0).toDouble(), 10);
}

TEST(PurchaseScreens, PayLaterWithItsReceiptAndSellFromStock)
{
    Farm f;
    {
        auto form = trading::CreatePurchaseForm(nullptr, f.farm.ctx);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        typeLine(*form);
        press(*form, "AddOkButton");
        page(*form, "PayGoodyPage");
        EXPECT_TRUE(enabled(*form, "PayGoodyButton"));
        press(*form, "PayGoodyButton");
        EXPECT_EQ(text(*form, "PaypytAmountEd"), QStringLiteral("1000.00"));
        enter(*form, "PaypytPayTypeCB", QStringLiteral("เช็คขีด"));
        EXPECT_TRUE(enabled(*form, "PaypdtBankingEd"));
        EXPECT_FALSE(enabled(*form, "PaySaveButton")); // cheque data missing
        enter(*form, "PaypdtBankingEd", QStringLiteral("กรุงไทย"));
        enter(*form, "PayPdtCheckDateEd", ZqDate::ThaiDateText(1, Today + 30));
        enter(*form, "PaypdtCheckNoEd", QStringLiteral("CH-1"));
        EXPECT_TRUE(enabled(*form, "PaySaveButton"));
        tick(*form, "HasBillCk");
        core::MainCommands::ScopedModalRunner runner([&](QDialog &dialog) {
            showInFront(dialog);
            enter(dialog, "BillNoEd", QStringLiteral("R-5"));
            return int(QDialog::Accepted);
        });
        press(*form, "PaySaveButton");
        const auto paid =
            rows(f.farm, File::Purchase, fld::Paid + "," + fld::PayNo + "," + fld::BillNo);
        ASSERT_EQ(paid.size(), 1);
        EXPECT_TRUE(paid[0][0].toBool());
        EXPECT_GT(paid[0][1].toInt(), 0);
        EXPECT_EQ(rows(f.farm, File::PBill, fld::BillNo).value(0).value(0).toString(),
                  QStringLiteral("R-5"));
        EXPECT_EQ(rows(f.farm, File::PayData, fld::CheckNo).value(0).value(0).toString(),
                  QStringLiteral("CH-1"));
        EXPECT_FALSE(enabled(*form, "PayGoodyButton")); // nothing left unpaid
    }
    auto sale = trading::CreateSoldForm(nullptr, f.farm.ctx);
    sale->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sale.get()));
    enter(*sale, "AddctProdNameDBCB", QStringLiteral("อาหารหมู"));
    enter(*sale, "AddctRemarkEd", QStringLiteral("ลูกค้า"));
    enter(*sale, "AddctPerAmountEd", QStringLiteral("4"));
    enter(*sale, "AddctTotalValueEd", QStringLiteral("900"));
    tick(*sale, "AddctGetGoodyCk");
    press(*sale, "AddOkButton");
    const auto sold = rows(f.farm, File::Sold, fld::ValueDrawn + "," + fld::TotalValue);
    ASSERT_EQ(sold.size(), 1);
    EXPECT_DOUBLE_EQ(sold[0][0].toDouble(), 400);
    EXPECT_DOUBLE_EQ(sold[0][1].toDouble(), 900);
    EXPECT_DOUBLE_EQ(rows(f.farm, File::Inventor, fld::TotalValue).value(0).value(0).toDouble(),
                     600);
}

TEST(PurchaseScreens, BadInputIsAnsweredAndNothingStored)
{
    Farm f;
    const QString today = ZqDate::ThaiDateText(1, Today);
    struct Bad {
        const char *what;
        const char *field;
        QString typed;
        QString after;
        bool paid = false; // the payment fields are open
    };
    const Bad cases[] = {
        // a refused number takes back the one before (none yet), never a made-up default
        {"letters in the standard amount", "AddctPerAmountEd", QStringLiteral("abc"),
         QStringLiteral("0.00")},
        {"letters in the value", "AddctTotalValueEd", QStringLiteral("ten"),
         QStringLiteral("0.00")},
        {"a date after the working date", "AddctDateEd", ZqDate::ThaiDateText(1, Today + 1), today},
        {"credit of 366 days", "AddctCreditTermEd", QStringLiteral("366"), QStringLiteral("0")},
        {"a payment above the value", "AddpytAmountEd", QStringLiteral("99999"),
         QStringLiteral("0.00"), true},
        {"a cheque date more than 365 days ahead", "AddpdtCheckDateEd",
         ZqDate::ThaiDateText(1, Today + 366), today, true},
    };
    for (const Bad &c : cases) {
        SCOPED_TRACE(c.what);
        auto form = trading::CreatePurchaseForm(nullptr, f.farm.ctx);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        enter(*form, "AddctProdNameDBCB", QStringLiteral("อาหารหมู"));
        if (c.paid) {
            tick(*form, "AddctPaidCk");
            enter(*form, "AddpytPayTypeCB", QStringLiteral("เช็คขีด"));
        }
        const int before = f.farm.messages.shownTexts().size();
        enter(*form, c.field, c.typed);
        EXPECT_EQ(text(*form, c.field), c.after);
        EXPECT_GT(f.farm.messages.shownTexts().size(), before);
    }
    EXPECT_TRUE(rows(f.farm, File::Purchase, fld::PurchaseNo).isEmpty());
}

TEST(PurchaseScreens, PigsByHeadAtThePriceInForceWithTheWeightWarning)
{
    Farm f;
    const int weaners = f.addProduct(QStringLiteral("ลูกหมูซื้อ"), 620, 9);
    stocktest::appendRow(f.farm.farmFolder(), File::PigPrice,
                         {{fld::ProdCode, weaners},
                          {fld::Date, Today - 30},
                          {fld::StdAmount, 100},
                          {fld::AmountPrice, 2800},
                          {fld::PerAmountPrice, 45}});
    auto form = trading::CreatePurchaseForm(nullptr, f.farm.ctx);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    enter(*form, "AddctProdNameDBCB", QStringLiteral("ลูกหมูซื้อ"));
    EXPECT_TRUE(enabled(*form, "AddctAmountEd"));
    enter(*form, "AddctDateEd", ZqDate::ThaiDateText(1, Today - 1));
    EXPECT_EQ(text(*form, "AddctTotalValueEd"), QStringLiteral("2800.00,45.00"));
    enter(*form, "AddctAmountEd", QStringLiteral("10"));
    enter(*form, "AddctPerAmountEd", QStringLiteral("900"));
    EXPECT_EQ(f.farm.messages.shownTexts().last(),
              QStringLiteral("น้ำหนักควร >= 1000.00 กก. ผิดหรือเปล่าครับ??? ตรวจทานด้วย"));
    EXPECT_EQ(text(*form, "AddctPerAmountEd"), QStringLiteral("900.00"));
    enter(*form, "AddctPerAmountEd", QStringLiteral("1050"));
    enter(*form, "AddctTotalValueEd", QStringLiteral("3000,50"));
    EXPECT_EQ(text(*form, "AddctTotalValueEd"), QStringLiteral("32500.00"));
    EXPECT_EQ(form->findChild<QWidget *>(QStringLiteral("AddctGoInvtCk"))->isEnabled(), false);
}

// The pay-later page answers bad input as the entry page does, and pays nothing. (Another
// amount than the value is no error there: paying later revalues the line.)
TEST(PurchaseScreens, BadInputOnThePayLaterPageIsAnsweredAndNothingPaid)
{
    Farm f;
    struct Bad {
        const char *what;
        const char *field;
        QString typed;
    };
    const Bad cases[] = {
        {"letters in the amount", "PaypytAmountEd", QStringLiteral("abc")},
        {"a payment date after the working date", "PaypytDateEd",
         ZqDate::ThaiDateText(1, Today + 1)},
        {"a cheque date more than 365 days ahead", "PayPdtCheckDateEd",
         ZqDate::ThaiDateText(1, Today + 366)},
    };
    auto form = trading::CreatePurchaseForm(nullptr, f.farm.ctx);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    typeLine(*form);
    press(*form, "AddOkButton");
    page(*form, "PayGoodyPage");
    for (const Bad &c : cases) {
        SCOPED_TRACE(c.what);
        press(*form, "PayGoodyButton");
        enter(*form, "PaypytPayTypeCB", QStringLiteral("เช็คขีด"));
        const int before = f.farm.messages.shownTexts().size();
        enter(*form, c.field, c.typed);
        EXPECT_NE(text(*form, c.field), c.typed);
        EXPECT_GT(f.farm.messages.shownTexts().size(), before);
    }
    const auto paid = rows(f.farm, File::Purchase, fld::Paid);
    ASSERT_EQ(paid.size(), 1);
    EXPECT_FALSE(paid[0][0].toBool());
    EXPECT_TRUE(rows(f.farm, File::PayData, fld::CheckNo).isEmpty());
}

// Paying (collecting) later another amount than the line's value makes it the line's value,
// so a part payment would close the line: the screen asks first, naming both figures, with
// "ไม่ใช่" for Enter. No goes back to the amount with nothing written; the line's own value
// pays without a word.
TEST(PurchaseScreens, AnotherAmountPaidLaterAsksBeforeItBecomesTheValue)
{
    using core::Answer;
    struct Case {
        bool sale;
        const char *typed;
        const char *shown;            // the amount as the question names it
        std::optional<Answer> answer; // none: no question
    };
    const Case cases[] = {
        {false, "140000", "140,000.00", std::nullopt},
        {false, "100000", "100,000.00", Answer::Yes},
        {false, "100000", "100,000.00", Answer::No},
        {false, "150000.5", "150,000.50", Answer::Yes},
        {false, "150000.5", "150,000.50", Answer::No},
        {true, "140000", "140,000.00", std::nullopt},
        {true, "100000", "100,000.00", Answer::Yes},
        {true, "100000", "100,000.00", Answer::No},
        {true, "150000.5", "150,000.50", Answer::Yes},
        {true, "150000.5", "150,000.50", Answer::No},
    };
    for (const Case &c : cases) {
        const char *answer = !c.answer ? "" : *c.answer == Answer::Yes ? " yes" : " no";
        SCOPED_TRACE(std::string(c.sale ? "receive " : "pay ") + c.typed + answer);
        Farm f;
        ASSERT_GT(addUnpaidLine(f, c.sale, 140000), 0);
        auto form = openTradeForm(c.sale, f.farm.ctx);
        page(*form, "PayGoodyPage");
        press(*form, "PayGoodyButton");
        EXPECT_EQ(text(*form, "PaypytAmountEd"), QStringLiteral("140000.00"));
        enter(*form, "PaypytPayTypeCB", QStringLiteral("เงินสด"));
        enter(*form, "PaypytAmountEd", QString::fromLatin1(c.typed));
        ASSERT_TRUE(enabled(*form, "PaySaveButton"));
        f.farm.messages.clear();
        if (c.answer)
            f.farm.messages.queueAnswer(*c.answer);
        press(*form, "PaySaveButton");

        const std::vector<core::ShownMessage> shown = f.farm.messages.shown();
        if (!c.answer) {
            EXPECT_TRUE(shown.empty()) << f.farm.messages.shownTexts().join('|').toStdString();
        } else {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].text,
                      QStringLiteral("มูลค่าของรายการนี้จะเปลี่ยนจาก 140,000.00 บาท เป็น %1 บาท "
                                     "ตามจำนวนที่%2 ต้องการบันทึกหรือไม่ ?")
                          .arg(QString::fromLatin1(c.shown),
                               c.sale ? QStringLiteral("รับ") : QStringLiteral("จ่าย")));
            EXPECT_EQ(shown[0].buttons, core::Buttons::YesNo);
            EXPECT_TRUE(shown[0].defaultNegative);
        }
        EXPECT_EQ(f.farm.messages.pendingAnswers(), 0);

        const bool written = !c.answer || *c.answer == Answer::Yes;
        const double typed = QString::fromLatin1(c.typed).toDouble();
        const auto line = rows(f.farm, c.sale ? File::Sold : File::Purchase,
                               fld::Paid + "," + fld::PayNo + "," + fld::TotalValue);
        ASSERT_EQ(line.size(), 1);
        EXPECT_EQ(line[0][0].toBool(), written);
        EXPECT_EQ(line[0][1].toInt() > 0, written);
        EXPECT_DOUBLE_EQ(line[0][2].toDouble(), written ? typed : 140000);
        const auto payments = rows(f.farm, c.sale ? File::Recvable : File::Payable, fld::Amount);
        ASSERT_EQ(payments.size(), written ? 1 : 0);
        if (written) {
            EXPECT_DOUBLE_EQ(payments[0][0].toDouble(), typed);
        } else {
            // Back on the amount, the payment as typed, to correct or save.
            EXPECT_EQ(focused(), QStringLiteral("PaypytAmountEd"));
            EXPECT_EQ(text(*form, "PaypytAmountEd"), QString::number(typed, 'f', 2));
            EXPECT_TRUE(enabled(*form, "PaySaveButton"));
        }
    }
}

// The unit a purchase goes to (a sale comes from) is picked from the farm's units in use: a
// closed unit and another farm's unit are not listed, and the picked unit's number is saved.
TEST(PurchaseScreens, TheUnitListHoldsTheFarmsActiveUnits)
{
    Farm f;
    const int pigs = f.addProduct(QStringLiteral("สุกรขุนขาย"), 622, 1);
    f.farm.addFarm(QStringLiteral("FARM2"), QStringLiteral("NUR2"));
    {
        db::Query q(f.farm.siteFolder());
        q.exec(QStringLiteral("update {%1} set %2 = 0 where %3 = ?")
                   .arg(File::UnitName, farmdata::UnitNameFields::Status,
                        farmdata::UnitNameFields::UnitNumber),
               {f.farm.unit(stocktest::Boar)});
    }
    QStringList active = {farmdata::OfficeUnitName, stocktest::Sow,       stocktest::Parent,
                          stocktest::Parent2,       stocktest::Nursery,   stocktest::Finisher,
                          stocktest::Gilt,          stocktest::SaleHouse, stocktest::FeedHouse};
    active.sort();
    for (const bool sale : {false, true}) {
        SCOPED_TRACE(sale ? "sale" : "purchase");
        auto form = openTradeForm(sale, f.farm.ctx);
        auto *box = child<QComboBox>(*form, "AddctEndInUnitDBCB");
        QStringList listed;
        for (int i = 0; i < box->count(); ++i)
            listed << box->itemText(i);
        ASSERT_FALSE(listed.isEmpty());
        EXPECT_EQ(listed.takeFirst(), QString()); // the blank row: no unit
        listed.sort();
        EXPECT_EQ(listed.join(QLatin1Char('|')).toStdString(),
                  active.join(QLatin1Char('|')).toStdString());

        // Fattening pigs go into the finisher unit and are sold from the sale house.
        const QString target = sale ? stocktest::SaleHouse : stocktest::Finisher;
        enter(*form, "AddctProdNameDBCB", QStringLiteral("สุกรขุนขาย"));
        enter(*form, "AddctRemarkEd", QStringLiteral("ร้านค้า"));
        enter(*form, "AddctPerAmountEd", QStringLiteral("500"));
        enter(*form, "AddctTotalValueEd", QStringLiteral("30000"));
        ASSERT_TRUE(enabled(*form, "AddctEndInUnitDBCB"));
        box->setFocus();
        for (int i = 0; i < box->count() && box->currentText() != target; ++i)
            key(Qt::Key_Down);
        ASSERT_EQ(box->currentText(), target);
        tab();
        press(*form, "AddOkButton");
        const auto saved =
            rows(f.farm, sale ? File::Sold : File::Purchase, fld::ProdCode + "," + fld::EndInUnit);
        ASSERT_EQ(saved.size(), 1);
        EXPECT_EQ(saved[0][0].toInt(), pigs);
        EXPECT_EQ(saved[0][1].toInt(), f.farm.unit(target));
    }
    EXPECT_EQ(f.farm.messages.shownTexts(), QStringList());
}

// The quantity labels name the chosen product's units in brackets; with no product (on
// opening, after a save, after Cancel) they name none and show no brackets.
TEST(PurchaseScreens, QuantityLabelsNameNoUnitWithoutAProduct)
{
    Farm f;
    const std::string bare = QStringLiteral("จำนวนเพิ่มเติม | จำนวนมาตรฐาน").toStdString();
    const std::string feed =
        QStringLiteral("จำนวนเพิ่มเติม (กระสอบ) | จำนวนมาตรฐานรวม (ชิ้น)").toStdString();
    for (const bool sale : {false, true}) {
        SCOPED_TRACE(sale ? "sale" : "purchase");
        auto form = openTradeForm(sale, f.farm.ctx);
        auto labels = [&] {
            return (child<QLabel>(*form, "AmountLb")->text() + QStringLiteral(" | ") +
                    child<QLabel>(*form, "PerAmountLb")->text())
                .toStdString();
        };
        EXPECT_EQ(labels(), bare) << "opened";
        typeLine(*form); // the purchase fills the stock the sale then draws
        EXPECT_EQ(labels(), feed);
        press(*form, "AddOkButton");
        ASSERT_EQ(rows(f.farm, sale ? File::Sold : File::Purchase, fld::PurchaseNo).size(), 1);
        EXPECT_EQ(labels(), bare) << "saved";
        enter(*form, "AddctProdNameDBCB", QStringLiteral("อาหารหมู"));
        EXPECT_EQ(labels(), feed);
        f.farm.messages.queueAnswer(core::Answer::Yes);
        press(*form, "AddCancelButton");
        EXPECT_EQ(text(*form, "AddctProdNameDBCB"), QString());
        EXPECT_EQ(labels(), bare) << "cancelled";
    }
}

// The receive and pay pages stay on the line the clerk chose: with the third of three lines
// chosen, "รับสินค้า" and "จ่ายค่าสินค้า" ("ลงรายการส่งสินค้า" and "รับค่าสินค้า" on the sale
// screen) show its figures and keep it highlighted.
TEST(PurchaseScreens, TheReceiveAndPayPagesKeepTheLineChosen)
{
    struct Case {
        bool sale;
        const char *page, *grid, *button, *field;
    };
    const Case cases[] = {
        {false, "GetGoodyPage", "GetGoodyGrid", "GetGoodyButton", "GdTotalValueEd"},
        {false, "PayGoodyPage", "PayGoodyGrid", "PayGoodyButton", "PaypytAmountEd"},
        {true, "GetGoodyPage", "GetGoodyGrid", "GetGoodyButton", "GdTotalValueEd"},
        {true, "PayGoodyPage", "PayGoodyGrid", "PayGoodyButton", "PaypytAmountEd"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.sale ? "sale " : "purchase ") + c.page);
        Farm f;
        if (c.sale)
            stockFeed(f);
        for (const double value : {12000, 13000, 14000})
            ASSERT_GT(addUnpaidLine(f, c.sale, value), 0);
        auto form = openTradeForm(c.sale, f.farm.ctx);
        page(*form, c.page);
        auto *grid = child<QTableView>(*form, c.grid);
        ASSERT_EQ(grid->model()->rowCount(), 3);
        const QModelIndex third = grid->model()->index(2, 0);
        testsupport::Click(grid->viewport(), grid->visualRect(third).center());
        const QVariant chosen = third.data(); // its number
        press(*form, c.button);
        EXPECT_EQ(grid->currentIndex().row(), 2);
        EXPECT_EQ(grid->currentIndex().sibling(2, 0).data(), chosen);
        EXPECT_TRUE(grid->selectionModel()->isSelected(grid->currentIndex()));
        const QList<QVariantList> line = rows(f.farm, c.sale ? File::Sold : File::Purchase,
                                              fld::PurchaseNo + QLatin1Char(',') + fld::TotalValue);
        const auto it = std::find_if(line.begin(), line.end(), [&](const QVariantList &row) {
            return row[0].toString() == chosen.toString();
        });
        ASSERT_NE(it, line.end());
        EXPECT_EQ(text(*form, c.field), QString::number((*it)[1].toDouble(), 'f', 2));
    }
}

// A receipt (a delivery) is never dated before its line: the date typed on the receive page
// is refused, naming the line's date, whether it is left by Tab or by a click on "บันทึก"
// right after it, and nothing is received; the clerk stays on the date, which shows the
// working date again.
TEST(PurchaseScreens, AReceiptBeforeTheLinesDateIsRefused)
{
    struct Case {
        bool sale;
        bool click; // left by a click on "บันทึก", else by Tab
        QString told;
    };
    const QString lineDay = ZqDate::ThaiDateText(1, Today - 1);
    const Case cases[] = {
        {false, false, QStringLiteral("วันที่รับของต้องไม่ก่อนวันที่ซื้อ %1 ครับ !").arg(lineDay)},
        {false, true, QStringLiteral("วันที่รับของต้องไม่ก่อนวันที่ซื้อ %1 ครับ !").arg(lineDay)},
        {true, false, QStringLiteral("วันที่ส่งของต้องไม่ก่อนวันที่สั่งขาย %1 ครับ !").arg(lineDay)},
        {true, true, QStringLiteral("วันที่ส่งของต้องไม่ก่อนวันที่สั่งขาย %1 ครับ !").arg(lineDay)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.sale ? "sale" : "purchase") + (c.click ? ", click" : ", Tab"));
        Farm f;
        if (c.sale)
            stockFeed(f);
        ASSERT_GT(addUnpaidLine(f, c.sale, 1000), 0);
        auto form = openTradeForm(c.sale, f.farm.ctx);
        page(*form, "GetGoodyPage");
        press(*form, "GetGoodyButton");
        ASSERT_TRUE(enabled(*form, "GdSaveButton"));
        f.farm.messages.clear();
        type(*form, "GdDateGetEd", ZqDate::ThaiDateText(1, Today - 2));
        if (c.click)
            testsupport::Click(child(*form, "GdSaveButton"));
        else
            tab();
        EXPECT_EQ(f.farm.messages.shownTexts(), QStringList{c.told});
        EXPECT_EQ(focused(), QStringLiteral("GdDateGetEd"));
        EXPECT_EQ(text(*form, "GdDateGetEd"), ZqDate::ThaiDateText(1, Today));
        const auto got = rows(f.farm, c.sale ? File::Sold : File::Purchase,
                              fld::GetGoody + QLatin1Char(',') + fld::DateGet);
        ASSERT_FALSE(got.isEmpty());
        EXPECT_FALSE(got.last()[0].toBool()) << "nothing received";
    }
}
