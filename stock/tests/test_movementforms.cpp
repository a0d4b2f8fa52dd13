// The withdrawal, return and loss screens worked by keyboard on a small farm: each entry
// lands in its table and moves the running stock, and each screen fits the smallest screen;
// a saved entry is found, deleted (its posting reversed) and handed back for correction.
#include "core/forms/dbnavigator.h"
#include "core/forms/maincommands.h"
#include "core/forms/previewtb.h"
#include "core/zqdate.h"
#include "db/query.h"
#include "farmdata/farmdata.h"
#include "farmtables/farmtables.h"
#include "stock/forms/movementform.h"
#include "stock/invdata.h"
#include "stock/tests/stockfixture.h"
#include "testsupport/pdftarget.h"
#include "testsupport/screenwalk.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace stock;
using namespace farmtables;

namespace {

// The tables keep weights in kilograms, as the screen takes them.
constexpr double Kilo = 1;

// A figure of the product's running row (0 without one).
double running(const stocktest::StockFarm &farm, int prodCode, const QString &field)
{
    db::Query q(farm.farmFolder());
    const auto rows = q.selectAll(QStringLiteral("select %1 from {%2} where %3 = ?")
                                      .arg(field, File::Inventor, fld::ProdCode),
                                  {prodCode});
    return rows.isEmpty() ? 0 : rows[0][0].toDouble();
}

double runningStd(const stocktest::StockFarm &farm, int prodCode)
{
    return running(farm, prodCode, fld::TotalStdUnit);
}

QList<QVariantList> movements(const stocktest::StockFarm &farm, const QString &file)
{
    db::Query q(farm.farmFolder());
    return q.selectAll(
        QStringLiteral("select %1, %2, %3, %4 from {%5}")
            .arg(fld::ProdCode, fld::PerAmount, fld::TotalValue, fld::TargetUnit, file));
}

// Steps a closed combo box with the arrow keys until it shows `text`.
bool pickByKeys(QComboBox *box, const QString &text)
{
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Home);
    for (int i = 0; i < box->count(); ++i) {
        if (box->currentText() == text)
            return true;
        QTest::keyClick(box, Qt::Key_Down);
    }
    return box->currentText() == text;
}

void typeInto(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

} // namespace

TEST(MovementForms, KeyboardEntryPostsToTheRunningStock)
{
    stocktest::StockFarm farm;
    int feed = 0;
    {
        TInvData data(farm.ctx);
        ASSERT_TRUE(data.OpenProductFile());
        feed = stocktest::addProduct(data, QStringLiteral("อาหารหมูขุน"), 610, 1);
        data.CloseProductFile();
    }
    const int sows = farm.unit(stocktest::Sow);
    const int office = farm.unit(QStringLiteral("สำนักงาน"));

    struct Case {
        const char *name;
        std::function<std::unique_ptr<TMovementForm>()> make;
        QString file;
        double perAmount, value;
        int unit;      // the unit the row must carry
        bool pickUnit; // the screen lets the user choose it
        double stdAfter;
    };
    const Case cases[] = {
        {"TReturn", [&] { return std::make_unique<TReturn>(farm.ctx); }, File::Return, 50, 500,
         sows, true, 50},
        {"TTran", [&] { return std::make_unique<TTran>(farm.ctx); }, File::TranSac, 10, 100, sows,
         true, 40},
        {"TLost", [&] { return std::make_unique<TLost>(farm.ctx); }, File::Lost, 5, 50, office,
         false, 35},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto form = c.make();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        EXPECT_EQ(testsupport::CheckScreen(*form, QString::fromLatin1(c.name)), QStringList());
        EXPECT_FALSE(form->saveButton()->isEnabled());

        // The working date stands in the date box; Tab takes it and moves to the product.
        form->dateEdit()->setFocus();
        QTest::keyClick(form->dateEdit(), Qt::Key_Tab);
        ASSERT_TRUE(pickByKeys(form->productBox(), QStringLiteral("อาหารหมูขุน")));
        typeInto(form->perAmountEdit(), QString::number(c.perAmount));
        typeInto(form->valueEdit(), QString::number(c.value));
        if (c.pickUnit)
            ASSERT_TRUE(pickByKeys(form->unitBox(), stocktest::Sow));
        else
            EXPECT_FALSE(form->unitBox()->isEnabled());
        // Each field is taken when it is left; the check of the last one opens "บันทึก"
        // before Tab moves on, so Tab lands there and not on Cancel, and Enter saves.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_TRUE(form->saveButton()->isEnabled());
        ASSERT_EQ(QApplication::focusWidget(), form->saveButton());
        QCoreApplication::sendPostedEvents(); // the labels name the units now
        ASSERT_TRUE(testsupport::SaveScreenshot(*form, QString::fromLatin1(c.name)));
        QTest::keyClick(form->saveButton(), Qt::Key_Return);

        const auto rows = movements(farm, c.file);
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0][0].toInt(), feed);
        EXPECT_DOUBLE_EQ(rows[0][1].toDouble(), c.perAmount * Kilo);
        EXPECT_DOUBLE_EQ(rows[0][2].toDouble(), c.value);
        EXPECT_EQ(rows[0][3].toInt(), c.unit);
        EXPECT_DOUBLE_EQ(runningStd(farm, feed), c.stdAfter * Kilo);
        // The entry is cleared for the next one; a second Save is not offered.
        EXPECT_TRUE(form->perAmountEdit()->text().isEmpty());
        EXPECT_FALSE(form->saveButton()->isEnabled());
    }
}

namespace {

using stocktest::Day;

// A movement saved through the data routines, as an earlier session of the screen would.
void enter(stocktest::StockFarm &farm, MovementKind kind, int prodCode, double date,
           double perAmount, double value, int unit)
{
    ASSERT_TRUE(stocktest::saveMovement(farm, kind, prodCode, date, perAmount, value, unit));
}

// Types any text, Thai too, one key at a time.
void typeText(QWidget *widget, const QString &text)
{
    widget->setFocus();
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void press(QWidget *widget, Qt::Key key = Qt::Key_Space)
{
    widget->setFocus();
    QTest::keyClick(widget, key);
}

// Ctrl+Tab turns the page, as the keyboard user does.
void turnPage(TMovementForm &form)
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
}

int gridItemNo(const TMovementForm &form)
{
    const QModelIndex current = form.grid()->currentIndex();
    return form.grid()->model()->index(current.row(), 5).data().toInt();
}

int lastItem(const stocktest::StockFarm &farm, const QString &file)
{
    db::Query q(farm.farmFolder());
    return q.selectAll(QStringLiteral("select max(%1) from {%2}").arg(fld::ItemNo, file))[0][0]
        .toInt();
}

struct TwoProducts {
    int feed = 0;
    int bran = 0;
};

TwoProducts addTwoProducts(stocktest::StockFarm &farm)
{
    TInvData data(farm.ctx);
    EXPECT_TRUE(data.OpenProductFile());
    TwoProducts p;
    p.feed = stocktest::addProduct(data, QStringLiteral("อาหารหมูขุน"), 610, 1);
    p.bran = stocktest::addProduct(data, QStringLiteral("รำข้าว"), 610, 1);
    data.CloseProductFile();
    return p;
}

} // namespace

TEST(MovementForms, FindDeleteAndSaveAgainByKeyboard)
{
    stocktest::StockFarm farm;
    farm.ctx.today = Day + 30;
    const TwoProducts p = addTwoProducts(farm);
    const int sows = farm.unit(stocktest::Sow);
    enter(farm, MovementKind::Return, p.feed, Day + 1, 50, 500, sows);
    enter(farm, MovementKind::Return, p.bran, Day + 1, 20, 100, sows);
    const double stdBefore = runningStd(farm, p.feed);
    const double valueBefore = running(farm, p.feed, fld::TotalValue);
    enter(farm, MovementKind::Withdrawal, p.feed, Day + 3, 10, 100, sows);
    const int feedOut = lastItem(farm, File::TranSac);
    enter(farm, MovementKind::Withdrawal, p.bran, Day + 5, 4, 20, sows);
    ASSERT_DOUBLE_EQ(runningStd(farm, p.feed), stdBefore - 10 * Kilo);

    TTran form(farm.ctx);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    turnPage(form);
    ASSERT_EQ(form.pages()->currentIndex(), 1);
    ASSERT_EQ(form.grid()->model()->rowCount(), 2);
    EXPECT_EQ(form.grid()->model()->headerData(2, Qt::Horizontal).toString(),
              QStringLiteral("ชื่อสินค้า"));
    EXPECT_TRUE(form.deleteButton()->isEnabled());

    // The navigator shows the row it moves to in the boxes.
    press(form.navigator()->button(core::TDBNavigator::First));
    EXPECT_EQ(form.searchProductBox()->currentText(), QStringLiteral("อาหารหมูขุน"));
    press(form.navigator()->button(core::TDBNavigator::Next));
    EXPECT_EQ(form.searchProductBox()->currentText(), QStringLiteral("รำข้าว"));
    EXPECT_EQ(form.searchUnitBox()->currentText(), stocktest::Sow);
    EXPECT_EQ(form.searchPerAmountEdit()->text(), QStringLiteral("4.00"));
    EXPECT_TRUE(form.searchPerAmountLabel()->text().startsWith(QStringLiteral("จำนวนมาตรฐาน(")));

    // The search date moves to the withdrawal of that day.
    form.searchDateEdit()->setFocus();
    form.searchDateEdit()->selectAll();
    typeText(form.searchDateEdit(), ZqDate::ThaiDateText(1, Day + 3));
    QTest::keyClick(form.searchDateEdit(), Qt::Key_Tab);
    EXPECT_EQ(gridItemNo(form), feedOut);

    // The product box keeps only that product's rows; the reset shows them all again.
    ASSERT_TRUE(pickByKeys(form.searchProductBox(), QStringLiteral("อาหารหมูขุน")));
    QTest::keyClick(form.searchProductBox(), Qt::Key_Tab);
    EXPECT_EQ(form.grid()->model()->rowCount(), 1);
    QCoreApplication::sendPostedEvents();
    ASSERT_TRUE(testsupport::SaveScreenshot(form, QStringLiteral("TTranDelete")));
    press(form.resetButton());
    EXPECT_EQ(form.grid()->model()->rowCount(), 2);
    EXPECT_TRUE(form.searchProductBox()->currentText().isEmpty());

    // Printing with no printer: the table printer writes a PDF of the five columns.
    const QString pdf = farm.farmFolder() + QStringLiteral("withdrawals.pdf");
    EXPECT_EQ(testsupport::PrintTableToPdf(pdf, [&] { press(form.printButton()); }), 5);
    EXPECT_GT(QFileInfo(pdf).size(), 0);

    // Find the feed withdrawal again by its date and delete it: the stock is as before it.
    form.searchDateEdit()->setFocus();
    typeText(form.searchDateEdit(), ZqDate::ThaiDateText(1, Day + 3));
    QTest::keyClick(form.searchDateEdit(), Qt::Key_Tab);
    ASSERT_EQ(gridItemNo(form), feedOut);
    farm.messages.clear();
    press(form.deleteButton());
    EXPECT_EQ(farm.messages.shownTexts(),
              QStringList{QStringLiteral("ข้อมูลที่ถูกลบจะถูกโอนไปไว้ใน ลงบันทึกเบิก เพื่อให้แก้ไขได้")});
    EXPECT_EQ(form.grid()->model()->rowCount(), 1);
    EXPECT_DOUBLE_EQ(runningStd(farm, p.feed), stdBefore);
    EXPECT_DOUBLE_EQ(running(farm, p.feed, fld::TotalValue), valueBefore);

    // The entry page holds the deleted row; Save waits until a field is left.
    turnPage(form);
    ASSERT_EQ(form.pages()->currentIndex(), 0);
    EXPECT_EQ(form.dateEdit()->text(), ZqDate::ThaiDateText(1, Day + 3));
    EXPECT_EQ(form.productBox()->currentText(), QStringLiteral("อาหารหมูขุน"));
    EXPECT_EQ(form.perAmountEdit()->text(), QStringLiteral("10.00"));
    EXPECT_EQ(form.valueEdit()->text(), QStringLiteral("100.00"));
    EXPECT_EQ(form.unitBox()->currentText(), stocktest::Sow);
    EXPECT_FALSE(form.saveButton()->isEnabled());
    form.dateEdit()->setFocus();
    QTest::keyClick(form.dateEdit(), Qt::Key_Tab);
    ASSERT_TRUE(form.saveButton()->isEnabled());
    press(form.saveButton());
    EXPECT_EQ(movements(farm, File::TranSac).size(), 2);
    EXPECT_DOUBLE_EQ(runningStd(farm, p.feed), stdBefore - 10 * Kilo);
}

TEST(MovementForms, LossOfAUnitThatLeftTheListStays)
{
    stocktest::StockFarm farm;
    farm.ctx.today = Day + 30;
    const TwoProducts p = addTwoProducts(farm);
    const int sows = farm.unit(stocktest::Sow);
    enter(farm, MovementKind::Return, p.feed, Day + 1, 50, 500, sows);
    enter(farm, MovementKind::Loss, p.feed, Day + 2, 5, 50, sows); // recorded, not posted
    {
        db::Query q(farm.siteFolder());
        q.exec(QStringLiteral("update {%1} set %2 = 0 where %3 = ?")
                   .arg(File::UnitName, farmdata::UnitNameFields::Status,
                        farmdata::UnitNameFields::UnitNumber),
               {sows});
    }
    const double stdBefore = runningStd(farm, p.feed);

    TLost form(farm.ctx);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    turnPage(form);
    ASSERT_EQ(form.grid()->model()->rowCount(), 1);
    farm.messages.clear();
    press(form.deleteButton());
    ASSERT_EQ(farm.messages.shownTexts().size(), 1);
    EXPECT_TRUE(farm.messages.shownTexts()[0].contains(QStringLiteral("ไม่อยู่ในรายชื่อยูนิต")));
    EXPECT_EQ(form.grid()->model()->rowCount(), 1);
    EXPECT_EQ(movements(farm, File::Lost).size(), 1);
    EXPECT_DOUBLE_EQ(runningStd(farm, p.feed), stdBefore);
    // A unit typed into the search box keeps only its rows: the office has none.
    typeText(form.searchUnitBox(), QStringLiteral("สำนักงาน"));
    QTest::keyClick(form.searchUnitBox(), Qt::Key_Tab);
    EXPECT_EQ(form.grid()->model()->rowCount(), 0);
    EXPECT_FALSE(form.deleteButton()->isEnabled());
    // Nothing was handed to the entry page.
    turnPage(form);
    EXPECT_TRUE(form.perAmountEdit()->text().isEmpty());
}

TEST(MovementForms, TypedNamesCompleteAndStarMultiplies)
{
    stocktest::StockFarm farm;
    farm.ctx.today = Day + 30;
    const TwoProducts p = addTwoProducts(farm);
    enter(farm, MovementKind::Return, p.feed, Day + 1, 50, 500, farm.unit(stocktest::Sow));

    int labour = 0;
    {
        TInvData data(farm.ctx);
        ASSERT_TRUE(data.OpenProductFile());
        labour = stocktest::addProduct(data, QStringLiteral("ค่าแรง"), 613, 1);
        stocktest::addProduct(data, QStringLiteral("อาหารหมูก่อนขุน"), 610, 1);
        data.CloseProductFile();
    }
    ASSERT_GT(labour, 0);

    TTran form(farm.ctx);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // A class the stock never keeps is told and the product box is to be filled again.
    typeText(form.productBox(), QStringLiteral("ค่า"));
    QTest::keyClick(form.productBox(), Qt::Key_Tab);
    ASSERT_EQ(farm.messages.shownTexts().size(), 1);
    EXPECT_TRUE(farm.messages.shownTexts()[0].contains(QStringLiteral("ไม่ได้เก็บสต๊อค")));
    EXPECT_TRUE(form.productBox()->currentText().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), form.productBox());
    // A start two names share drops the list on the first of them, checked once.
    farm.messages.clear();
    typeText(form.productBox(), QStringLiteral("อาหารหมู"));
    QTest::keyClick(form.productBox(), Qt::Key_Tab);
    EXPECT_EQ(form.productBox()->currentText(), QStringLiteral("อาหารหมูก่อนขุน"));
    EXPECT_TRUE(form.productBox()->view()->isVisible());
    EXPECT_EQ(farm.messages.shownTexts(), QStringList{QStringLiteral("ไม่มีสินค้าให้เบิกได้ครับ !")});
    QTest::keyClick(form.productBox()->view(), Qt::Key_Escape);
    // The start of a name, completed when the box is left; the stock panel follows.
    form.productBox()->lineEdit()->clear();
    typeText(form.productBox(), QStringLiteral("อาหารหมูขุ"));
    QTest::keyClick(form.productBox(), Qt::Key_Tab);
    EXPECT_EQ(form.productBox()->currentText(), QStringLiteral("อาหารหมูขุน"));
    EXPECT_TRUE(form.stockStdUnitEdit()->text().startsWith(QStringLiteral("50.00")));
    // The standard amount prices the withdrawal at the running row's price (10 a kilogram)...
    typeInto(form.perAmountEdit(), QStringLiteral("4"));
    QTest::keyClick(form.perAmountEdit(), Qt::Key_Tab);
    EXPECT_EQ(form.valueEdit()->text(), QStringLiteral("40.00"));
    // ...and a typed unit price with "*" is times the standard amount.
    typeInto(form.valueEdit(), QStringLiteral("8*"));
    QTest::keyClick(form.valueEdit(), Qt::Key_Tab);
    EXPECT_EQ(form.valueEdit()->text(), QStringLiteral("32.00"));
    // The feed house takes no fattening feed: told, the box is emptied, Save stays off.
    farm.messages.clear();
    form.unitBox()->setFocus();
    QTest::keyClicks(form.unitBox(), QStringLiteral("FE"));
    QTest::keyClick(form.unitBox(), Qt::Key_Tab);
    EXPECT_EQ(farm.messages.shownTexts(),
              QStringList{QStringLiteral("ชนิดปัจจัยการผลิต ไม่สมเหตุผลสำหรับโรงอาหารครับ !")});
    EXPECT_TRUE(form.unitBox()->currentText().isEmpty());
    EXPECT_FALSE(form.saveButton()->isEnabled());
    form.unitBox()->setFocus();
    QTest::keyClicks(form.unitBox(), QStringLiteral("SO"));
    QTest::keyClick(form.unitBox(), Qt::Key_Tab);
    EXPECT_EQ(form.unitBox()->currentText(), stocktest::Sow);
    ASSERT_TRUE(form.saveButton()->isEnabled());
    press(form.saveButton());
    const auto rows = movements(farm, File::TranSac);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0].toInt(), p.feed);
    EXPECT_DOUBLE_EQ(rows[0][2].toDouble(), 32);
    EXPECT_EQ(rows[0][3].toInt(), farm.unit(stocktest::Sow));
}

// A typed product or unit name that no list entry begins with is told, not erased without
// a word; on a new farm the message says the list is still empty.
TEST(MovementForms, NameNotInTheListIsTold)
{
    stocktest::StockFarm farm;
    {
        TTran form(farm.ctx);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        typeText(form.productBox(), QStringLiteral("อาหารไก่"));
        QTest::keyClick(form.productBox(), Qt::Key_Tab);
        ASSERT_FALSE(farm.messages.shownTexts().isEmpty());
        EXPECT_TRUE(farm.messages.shownTexts().last().contains(QStringLiteral("ยังไม่มีสินค้า")));
        EXPECT_TRUE(form.productBox()->currentText().isEmpty());
        EXPECT_FALSE(form.saveButton()->isEnabled());
    }
    {
        TInvData data(farm.ctx);
        ASSERT_TRUE(data.OpenProductFile());
        stocktest::addProduct(data, QStringLiteral("อาหารหมูขุน"), 610, 1);
        data.CloseProductFile();
    }
    farm.messages.clear();
    TReturn form(farm.ctx);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    typeText(form.productBox(), QStringLiteral("ZZZ"));
    QTest::keyClick(form.productBox(), Qt::Key_Tab);
    ASSERT_FALSE(farm.messages.shownTexts().isEmpty());
    EXPECT_TRUE(farm.messages.shownTexts().last().contains(QStringLiteral("ไม่มีสินค้าชื่อ \"ZZZ\"")));
    farm.messages.clear();
    typeText(form.unitBox(), QStringLiteral("QQQ"));
    QTest::keyClick(form.unitBox(), Qt::Key_Tab);
    ASSERT_FALSE(farm.messages.shownTexts().isEmpty());
    EXPECT_TRUE(farm.messages.shownTexts().last().contains(QStringLiteral("ไม่มียูนิตชื่อ \"QQQ\"")));
    EXPECT_TRUE(form.unitBox()->currentText().isEmpty());
}

// By keyboard, a feed kept in tonnes that came in at 15 a kilogram: Enter on "บันทึก" asks
// about a value typed above its quantity at that price (told a tonne's price), and stores
// nothing; "ไม่ใช่" goes back to the value to correct, and a value within it is saved as
// typed, unasked.
TEST(MovementForms, AValueAboveTheCapIsAskedAndCorrectedByKeyboard)
{
    stocktest::StockFarm farm;
    farm.ctx.today = Day + 30;
    int feed = 0;
    {
        TInvData data(farm.ctx);
        ASSERT_TRUE(data.OpenProductFile());
        feed = stocktest::addProduct(data, QStringLiteral("อาหารหมูขุน"), 610, ScaleCode::Ton);
        data.CloseProductFile();
    }
    enter(farm, MovementKind::Return, feed, Day + 1, 2, 30000, farm.unit(stocktest::Sow));

    TTran form(farm.ctx);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.dateEdit()->setFocus();
    QTest::keyClick(form.dateEdit(), Qt::Key_Tab);
    ASSERT_TRUE(pickByKeys(form.productBox(), QStringLiteral("อาหารหมูขุน")));
    typeInto(form.perAmountEdit(), QStringLiteral("0.1"));
    QTest::keyClick(form.perAmountEdit(), Qt::Key_Tab);
    EXPECT_EQ(form.valueEdit()->text(), QStringLiteral("1500.00"));
    typeInto(form.valueEdit(), QStringLiteral("2000"));
    ASSERT_TRUE(pickByKeys(form.unitBox(), stocktest::Sow));
    QTest::keyClick(form.unitBox(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), form.saveButton());

    farm.messages.clear();
    farm.messages.queueAnswer(core::Answer::No);
    QTest::keyClick(form.saveButton(), Qt::Key_Return);
    ASSERT_EQ(farm.messages.shown().size(), 1u);
    const QString asked = farm.messages.shownTexts()[0];
    for (const QString &named :
         {QStringLiteral("2,000.00 บาท"), QStringLiteral("15,000.00 บาทต่อตัน"),
          QStringLiteral("ไม่เกิน 1,500.00 บาท")})
        EXPECT_TRUE(asked.contains(named)) << asked.toStdString();
    EXPECT_TRUE(movements(farm, File::TranSac).isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), form.valueEdit());
    EXPECT_EQ(form.valueEdit()->text(), QStringLiteral("2000.00"));

    farm.messages.clear();
    typeInto(form.valueEdit(), QStringLiteral("1400"));
    press(form.saveButton(), Qt::Key_Return);
    EXPECT_EQ(farm.messages.shownTexts(), QStringList());
    const auto rows = movements(farm, File::TranSac);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_DOUBLE_EQ(rows[0][2].toDouble(), 1400);
}
