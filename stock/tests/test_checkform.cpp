// The stock count screen worked by keyboard on a small farm: prepare the list, overwrite a
// counted amount, save the edited row, print the list without a printer, then correct and
// delete the count on the second page; the running stock follows each step.
#include "core/forms/maincommands.h"
#include "db/query.h"
#include "stock/forms/checkform.h"
#include "stock/invdata.h"
#include "stock/movemententry.h"
#include "stock/stocktables.h"
#include "stock/tests/stockfixture.h"
#include "testsupport/pdftarget.h"
#include "testsupport/screenwalk.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace stock;

namespace {

constexpr double Day = 45000;
constexpr double Gram = 1000; // the tables keep weights in grams; the screen kilograms

double runningStd(const stocktest::StockFarm &farm, int prodCode)
{
    db::Query q(farm.farmFolder());
    const auto rows = q.selectAll(QStringLiteral("select %1 from {%2} where %3 = ?")
                                      .arg(fld::TotalStdUnit, File::Inventor, fld::ProdCode),
                                  {prodCode});
    return rows.isEmpty() ? 0 : rows[0][0].toDouble();
}

int counts(const stocktest::StockFarm &farm)
{
    db::Query q(farm.farmFolder());
    return q.selectAll(QStringLiteral("select count(*) from {%1}").arg(File::CheckInv))[0][0]
        .toInt();
}

void press(QWidget *widget, Qt::Key key = Qt::Key_Space)
{
    widget->setFocus();
    QTest::keyClick(widget, key);
}

} // namespace

TEST(CheckForm, CountSavePrintCorrectDeleteByKeyboard)
{
    stocktest::StockFarm farm;
    farm.ctx.today = Day + 30;
    int feed = 0;
    {
        TInvData data(farm.ctx);
        ASSERT_TRUE(data.OpenProductFile());
        feed = stocktest::addProduct(data, QStringLiteral("อาหารหมูขุน"), 610, 1);
        data.CloseProductFile();
        TMovementEntry in(data, MovementKind::Return);
        ASSERT_TRUE(in.Open());
        TProductRec product;
        TScaleRec scale;
        TCheckInvRec stock;
        ASSERT_TRUE(in.ChooseProduct(feed, product, scale, stock));
        TTransacRec row{0, Day + 1, feed, 0, 50, 500, farm.unit(stocktest::Sow), 0};
        ASSERT_TRUE(in.Save(row, product, scale, stock));
    }

    TCheck form(farm.ctx);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(testsupport::CheckScreen(form, QStringLiteral("TCheck")), QStringList());
    EXPECT_FALSE(form.saveSomeButton()->isEnabled());

    // Esc in the progress window drops the partial list and gives the upper half back.
    farm.messages.pressEscAtUpdate(1);
    press(form.fillButton());
    EXPECT_EQ(form.listGrid()->model()->rowCount(), 0);
    ASSERT_TRUE(form.fillButton()->isEnabled());
    ASSERT_EQ(farm.messages.progressWindows().size(), 1u);
    EXPECT_EQ(farm.messages.progressWindows()[0]->title,
              QStringLiteral("กรุณารอสักครู่กำลังรวบรวมข้อมูลสต๊อคอยู่ครับ..."));

    // Prepare the list as at the default count date (the end of the month before).
    press(form.fillButton());
    QTableView *list = form.listGrid();
    ASSERT_EQ(list->model()->rowCount(), 1);
    EXPECT_TRUE(form.saveSomeButton()->isEnabled());
    // Overwrite the counted kilograms in the grid: type over the cell and press Enter.
    list->setFocus();
    list->setCurrentIndex(list->model()->index(0, 2));
    QTest::keyClick(list, Qt::Key_F2);
    QWidget *editor = QApplication::focusWidget();
    ASSERT_NE(editor, list);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("35"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::sendPostedEvents();
    EXPECT_DOUBLE_EQ(list->model()->index(0, 2).data().toDouble(), 35);
    ASSERT_TRUE(testsupport::SaveScreenshot(form, QStringLiteral("TCheck")));

    // Printing with no printer: the table printer writes a PDF.
    const QString pdf = farm.farmFolder() + QStringLiteral("count.pdf");
    testsupport::PdfTarget target(pdf);
    core::ScopedTablePrintTarget targetScope(target);
    int printed = 0;
    {
        core::MainCommands::ScopedModalRunner runner([&](QDialog &printer) {
            auto &table = dynamic_cast<core::TPreviewTB &>(printer);
            printed = table.columnCount();
            EXPECT_TRUE(table.PrintButtonClick());
            return int(QDialog::Accepted);
        });
        press(form.printButton());
    }
    EXPECT_EQ(printed, 7);
    EXPECT_GT(QFileInfo(pdf).size(), 0);

    press(form.saveSomeButton());
    EXPECT_EQ(counts(farm), 1);
    EXPECT_DOUBLE_EQ(runningStd(farm, feed), 35 * Gram);
    EXPECT_FALSE(form.saveSomeButton()->isEnabled());

    // Second page: choose the product, fetch its count, correct it to 40 kg.
    form.pages()->setCurrentIndex(1);
    QComboBox *product = form.productBox();
    product->setFocus();
    QTest::keyClick(product, Qt::Key_Down);
    ASSERT_EQ(product->currentText(), QStringLiteral("อาหารหมูขุน"));
    ASSERT_EQ(form.countGrid()->model()->rowCount(), 1);
    ASSERT_TRUE(form.editButton()->isEnabled());
    press(form.editButton());
    EXPECT_EQ(form.stdAmountEdit()->text(), QStringLiteral("35.00"));
    form.stdAmountEdit()->selectAll();
    QTest::keyClicks(form.stdAmountEdit(), QStringLiteral("40"));
    QCoreApplication::sendPostedEvents();
    ASSERT_TRUE(testsupport::SaveScreenshot(form, QStringLiteral("TCheck_edit")));
    press(form.okButton());
    EXPECT_DOUBLE_EQ(runningStd(farm, feed), 40 * Gram);

    // Deleting the only count: the running stock is every movement again.
    press(form.deleteButton());
    EXPECT_EQ(counts(farm), 0);
    EXPECT_DOUBLE_EQ(runningStd(farm, feed), 50 * Gram);
    EXPECT_FALSE(form.deleteButton()->isEnabled());
}
