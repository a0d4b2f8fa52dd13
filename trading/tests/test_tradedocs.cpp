// The receipt and delivery-note dialogs and the order printout: the orders' filled fields
// against golden files (purchase and sale, paid and unpaid), the number padding, the page
// written to PDF without a printer, and the dialogs as a user first meets them.
#include "core/forms/maincommands.h"
#include "core/zqdate.h"
#include "db/query.h"
#include "farmtables/farmtables.h"
#include "trading/tradedata.h"
#include "stock/tests/stockfixture.h"
#include "testsupport/golden.h"
#include "testsupport/screenwalk.h"
#include "trading/forms/getbillform.h"
#include "trading/forms/getinvoiceform.h"
#include "trading/forms/porderform.h"
#include "trading/tests/pigscreenkit.h"
#include "trading/tradedocs.h"
#include "trading/tradeentry.h"

#include <QFile>
#include <QPdfWriter>
#include <QPrintPreviewDialog>

#include <gtest/gtest.h>

using namespace trading;
using namespace pigtest;

namespace {

using stocktest::Today;

// Types into the last field and leaves it backwards: forwards the focus would reach Cancel,
// towards which no field is checked.
void enterBack(QWidget &form, const char *name, const QString &text)
{
    // Leaving the field with Backtab from whatever widget holds focus runs the field's check on
    // leaving; the existing note gives why backwards.
    type(form, name, text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
}

} // namespace

// Numbers shorter than five digits are zero-filled and longer ones kept whole: 7 gives "00007", 0
// gives "00000", and 123456 stays six digits.
TEST(OrderPrintout, NumbersArePaddedToFiveDigits)
{
    const std::pair<int, const char *> cases[] = {
        {7, "00007"}, {12345, "12345"}, {123456, "123456"}, {0, "00000"}};
    for (const auto &[number, text] : cases)
        EXPECT_EQ(OrderNumberText(number), QString::fromLatin1(text)) << number;
}

namespace {

// A farm with its address, a feed and a purchase and a sale of it, paid and unpaid.
class Orders : public testing::Test {
protected:
    stocktest::StockFarm farm;
    std::unique_ptr<trading::TTradeData> data;
    // Product code of the feed, set in SetUp and used by every saved line and dialog.
    int feed = 0;

    // Today is fixed so the dates in the golden files stay the same from run to run. The farm's
    // name and address are written to the row of farm.ctx.HerdRef so the order sheet heading has
    // them. The feed is added with its product file opened and closed around the call.
    void SetUp() override
    {
        farm.ctx.today = Today;
        db::Query q(farm.siteFolder());
        q.exec(QStringLiteral("update {FarmName.DB} set FullName = ?, AddressLine1 = ?, "
                              "AddressLine2 = ?, County = ?, District = ?, ZipCode = ?, "
                              "Telephone = ? where HerdNumber = ?"),
               {QStringLiteral("ฟาร์มทดลอง"), QStringLiteral("12 ถนนสุขุมวิท"),
                QStringLiteral("ตำบลบางพระ"), QStringLiteral("ศรีราชา"), QStringLiteral("ชลบุรี"),
                QStringLiteral("20110"), QStringLiteral("038-123456"), farm.ctx.HerdRef});
        data = std::make_unique<trading::TTradeData>(farm.ctx);
        ASSERT_TRUE(data->OpenProductFile());
        feed = stocktest::addProduct(*data, QStringLiteral("อาหารหมู"), 601, 2);
        data->CloseProductFile();
    }

    // Saves one line dated 20 days before Today and received 10 days before it. When paid, it adds
    // a payment of 1000 dated 5 days before Today and a cheque dated 4 days before. Returns the
    // number Save gives; callers require it to be positive.
    int save(TTradeEntry &entry, bool paid)
    {
        TradeLine e;
        e.line.Date = Today - 20;
        e.line.ProdCode = feed;
        e.line.PerAmount = 10;
        e.line.TotalValue = 1000;
        e.line.DaysToGet = 3;
        e.line.CreditTerm = 30;
        e.line.GoInvt = e.line.GetGoody = true;
        e.line.DateGet = Today - 10;
        e.line.Paid = paid;
        if (paid) {
            e.pay.Date = Today - 5;
            e.pay.PayType = 1102;
            e.pay.PayTo = QStringLiteral("ร้านอาหารสัตว์");
            e.pay.Amount = 1000;
            e.cheque = {
                0, QStringLiteral("กรุงไทย"), Today - 4, QStringLiteral("CH-0042"), true, false, 0};
        }
        // An empty stock record is handed to Save.
        stock::TCheckInvRec stock;
        return entry.Save(e, stock);
    }
};

} // namespace

// For each kind, two lines are saved, paid then unpaid, and each filled sheet is compared with its
// golden file, named for example order_sale_unpaid.txt. Number 999 was never saved, so its sheet
// must come back with empty values. No message may be shown over all four saves.
TEST_F(Orders, FilledFieldsOfPaidAndUnpaidPurchasesAndSales)
{
    for (const TradeKind kind : {TradeKind::Purchase, TradeKind::Sale}) {
        // Each kind gets its own entry, opened here and closed at the end of its loop pass.
        TTradeEntry entry(*data, kind);
        ASSERT_TRUE(entry.Open());
        const bool sale = kind == TradeKind::Sale;
        for (const bool paid : {true, false}) {
            const int no = save(entry, paid);
            ASSERT_GT(no, 0);
            const QString name =
                QStringLiteral("order_%1_%2.txt")
                    .arg(sale ? QStringLiteral("sale") : QStringLiteral("purchase"),
                         paid ? QStringLiteral("paid") : QStringLiteral("unpaid"));
            testsupport::expectGolden(GOLDEN_FILE(name),
                                      OrderSheetText(PrepareOrderSheet(*data, sale, no)).toUtf8());
        }
        // A number that is not there prints the heading and empty values.
        const OrderSheet none = PrepareOrderSheet(*data, sale, 999);
        EXPECT_EQ(none.fields.first().value, QString());
        entry.Close();
    }
    EXPECT_EQ(farm.messages.shownTexts(), QStringList());
}

// The order is printed to a PDF in the private folder with no printer present. It must use Letter
// in portrait, and the file must begin with "%PDF". The preview is then caught by the modal runner
// instead of being run.
TEST_F(Orders, PrintoutIsWrittenToPdfWithoutAPrinterAndPreviewed)
{
    TTradeEntry entry(*data, TradeKind::Purchase);
    ASSERT_TRUE(entry.Open());
    const int no = save(entry, true);
    TPOrder order;
    PrepareOrder(order, *data, false, no);
    const QString pdf = farm.ctx.zqPrivateDir + QStringLiteral("order.pdf");
    {
        QPdfWriter writer(pdf);
        ASSERT_TRUE(order.Print(writer));
        EXPECT_EQ(writer.pageLayout().pageSize().id(), QPageSize::Letter);
        EXPECT_EQ(writer.pageLayout().orientation(), QPageLayout::Portrait);
    }
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(4) == "%PDF");

    bool shown = false;
    // The runner receives the dialog in place of running it. It records whether it is a print
    // preview, sizes and shows it for the screenshot, and returns Rejected as the dialog's result.
    core::MainCommands::ScopedModalRunner runner([&](QDialog &dialog) {
        shown = qobject_cast<QPrintPreviewDialog *>(&dialog) != nullptr;
        dialog.resize(1000, 700);
        dialog.show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(testsupport::SaveScreenshot(dialog, QStringLiteral("TPOrder_preview")));
        return int(QDialog::Rejected);
    });
    ShowOrderPreview(nullptr, *data, false, no);
    EXPECT_TRUE(shown);
    entry.Close();
}

TEST_F(Orders, DialogsStartFromTheLineAndRefuseBadValues)
{
    // The line carries no amount (0), only a per-amount price and a total of 1000, which both
    // dialogs show as their starting values.
    farmtables::TPurchaseRec line;
    line.ProdCode = feed;
    line.Amount = 0;
    line.PerAmount = 10;
    line.TotalValue = 1000;

    TGetBill bill(farm.ctx);
    // 17 is the purchase number the dialog must hand back in bill().PurchaseNo.
    bill.SetBillData(line, {}, 17);
    bill.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bill));
    EXPECT_EQ(bill.dateEdit()->text(), ZqDate::ThaiDateText(1, Today));
    EXPECT_EQ(bill.totalValueEdit()->text(), QStringLiteral("1000.00"));
    EXPECT_FALSE(bill.okButton()->isEnabled()); // no receipt number yet
    // A zero and a non-number are both refused, and the field returns to 1000.00 each time.
    enterBack(bill, "TotalValueEd", QStringLiteral("0"));
    EXPECT_EQ(bill.totalValueEdit()->text(), QStringLiteral("1000.00"));
    enterBack(bill, "TotalValueEd", QStringLiteral("abc"));
    EXPECT_EQ(bill.totalValueEdit()->text(), QStringLiteral("1000.00"));
    // A date two days after Today is refused and the field goes back to Today.
    enter(bill, "DateEd", ZqDate::ThaiDateText(1, Today + 2));
    EXPECT_EQ(bill.dateEdit()->text(), ZqDate::ThaiDateText(1, Today));
    // A receipt number is the only thing still missing, so entering it enables OK.
    enter(bill, "BillNoEd", QStringLiteral("B-1"));
    EXPECT_TRUE(bill.okButton()->isEnabled());
    EXPECT_EQ(bill.bill().PurchaseNo, 17);
    EXPECT_EQ(testsupport::CheckScreen(bill, QStringLiteral("TGetBill")), QStringList());
    EXPECT_TRUE(testsupport::SaveScreenshot(bill, QStringLiteral("TGetBill")));
    press(bill, "OkButton");
    EXPECT_EQ(bill.result(), QDialog::Accepted);

    stock::TProductRec product;
    product.ProdClass = 601;
    product.UnitCall = QStringLiteral("กระสอบ");
    stock::TScaleRec scale;
    scale.ScaleName = QStringLiteral("กก.");
    TGetInvoice note(farm.ctx);
    // With the line's amount 0 the amount field opens disabled and empty, and the note hands back
    // Amount 0.
    note.SetInvoiceData(line, scale, product, {}, 17);
    note.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&note));
    EXPECT_FALSE(note.amountEdit()->isEnabled());
    EXPECT_EQ(note.amountEdit()->text(), QString());
    // A twelve-character reference is kept whole in the handed-back record.
    enter(note, "InvoiceRefEd", QStringLiteral("123456789012"));
    EXPECT_EQ(note.invoice().InvoiceRef, QStringLiteral("123456789012"));
    enterBack(note, "TotalValueEd", QStringLiteral("0"));
    EXPECT_EQ(note.totalValueEdit()->text(), QStringLiteral("1000.00"));
    EXPECT_FALSE(note.okButton()->isEnabled());
    enter(note, "InvoiceNoEd", QStringLiteral("I-1"));
    EXPECT_TRUE(note.okButton()->isEnabled());
    EXPECT_EQ(note.invoice().Amount, 0);
    EXPECT_EQ(testsupport::CheckScreen(note, QStringLiteral("TGetInvoice")), QStringList());
    EXPECT_TRUE(testsupport::SaveScreenshot(note, QStringLiteral("TGetInvoice")));
    // Three refusals of the value and one of the date, each told.
    EXPECT_EQ(farm.messages.shownTexts().size(), 4)
        << farm.messages.shownTexts().join('\n').toStdString();
}
