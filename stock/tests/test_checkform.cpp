// The stock count screen worked by keyboard on a small farm: prepare the list, overwrite a
// counted amount, save the edited row, print the list without a printer, then correct and
// delete the count on the second page; the running stock follows each step. Also the list's
// navigator bar, the "*" figures of a correction, a second counter shut out, typed counts
// kept against Esc, "ยกเลิก", the close button and "เสร็จแล้ว", counts typed through the
// grid's own editor, and list columns that show names and figures whole.
#include "core/forms/dbnavigator.h"
#include "core/forms/maincommands.h"
#include "db/query.h"
#include "db/table.h"
#include "farmtables/farmtables.h"
#include "stock/forms/checkform.h"
#include "stock/invdata.h"
#include "stock/movemententry.h"
#include "stock/tests/stockfixture.h"
#include "testsupport/pdftarget.h"
#include "testsupport/screenwalk.h"
#include "testsupport/testsupport.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

using namespace stock;
using namespace farmtables;

namespace {

using stocktest::Day;
constexpr double Kilo = 1; // the tables keep weights in kilograms, as the screen shows them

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

void press(const TCheck &form, core::TDBNavigator::Button which)
{
    press(form.listNavigator()->button(which));
}

// Types any text, Thai too (QTest::keyClicks only carries Latin-1).
void type(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// A product with stock from a return of `kilograms` worth `value`.
int stockedProduct(stocktest::StockFarm &farm, const QString &name, double kilograms, double value)
{
    TInvData data(farm.ctx);
    EXPECT_TRUE(data.OpenProductFile());
    const int code = stocktest::addProduct(data, name, 610, 1);
    data.CloseProductFile();
    EXPECT_TRUE(stocktest::saveMovement(farm, MovementKind::Return, code, Day + 1, kilograms, value,
                                        farm.unit(stocktest::Sow)));
    return code;
}

// The list row's figure of the current record.
double listFigure(const TCheck &form, const QString &field)
{
    return form.listNavigator()->table()->fieldByName(field).asFloat();
}

const QString UnsavedCountsQuestion = QStringLiteral("ข้อมูลที่ป้อนไว้ยังไม่ได้บันทึก ต้องการยกเลิกหรือไม่ ?");
constexpr int StdAmountColumn = 2;

using testsupport::QtWarningLog;

// The screen shown and active, so keys reach it as a user's do.
void openCheckForm(TCheck &form)
{
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
}

// A cell's figure as the list holds it.
double cellFigure(const TCheck &form, int row, int column = StdAmountColumn)
{
    const QAbstractItemModel *model = form.listGrid()->model();
    return model->data(model->index(row, column), Qt::EditRole).toDouble();
}

// Types a count over a cell through the grid's own editor, opened by a double click. Enter
// writes it; without Enter the editor stays open with the count in it. The editor.
QWidget *typeCountInGrid(TCheck &form, int row, const QString &count, bool enter,
                         int column = StdAmountColumn)
{
    QTableView *list = form.listGrid();
    const QModelIndex cell = list->model()->index(row, column);
    list->scrollTo(cell);
    const QPoint at = list->visualRect(cell).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    QWidget *editor = list->indexWidget(cell);
    if (!editor)
        return nullptr;
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, count);
    if (enter) {
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::sendPostedEvents(); // the grid writes the cell after the key
    }
    return editor;
}

// The ways out of the list: Esc, "ยกเลิก", the window's close button, "เสร็จแล้ว".
enum class LeaveBy { Esc, Cancel, CloseButton, Done };

void leaveBy(TCheck &form, LeaveBy how)
{
    switch (how) {
    case LeaveBy::Esc:
        QTest::keyClick(form.windowHandle(), Qt::Key_Escape); // to the focused control
        break;
    case LeaveBy::Cancel:
        press(form.cancelButton());
        break;
    case LeaveBy::CloseButton:
        form.close();
        break;
    case LeaveBy::Done:
        press(form.doneButton());
        break;
    }
}

// The farm of the leaving cases: two products with stock.
struct TwoStocked {
    stocktest::StockFarm farm;
    TwoStocked()
    {
        farm.ctx.today = Day + 30;
        stockedProduct(farm, QStringLiteral("อาหารหมูขุน"), 50, 500);
        stockedProduct(farm, QStringLiteral("อาหารหมูเล็ก"), 20, 300);
    }
};

} // namespace

TEST(CheckForm, CountSavePrintCorrectDeleteByKeyboard)
{
    stocktest::StockFarm farm;
    farm.ctx.today = Day + 30;
    const int feed = stockedProduct(farm, QStringLiteral("อาหารหมูขุน"), 50, 500);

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
    EXPECT_EQ(testsupport::PrintTableToPdf(pdf, [&] { press(form.printButton()); }), 7);
    EXPECT_GT(QFileInfo(pdf).size(), 0);

    press(form.saveSomeButton());
    EXPECT_EQ(counts(farm), 1);
    EXPECT_DOUBLE_EQ(runningStd(farm, feed), 35 * Kilo);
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
    EXPECT_DOUBLE_EQ(runningStd(farm, feed), 40 * Kilo);

    // Deleting the only count: the running stock is every movement again.
    press(form.deleteButton());
    EXPECT_EQ(counts(farm), 0);
    EXPECT_DOUBLE_EQ(runningStd(farm, feed), 50 * Kilo);
    EXPECT_FALSE(form.deleteButton()->isEnabled());
}

// The list's bar: moving, editing a row to the end and deleting another; the save takes the
// list as the bar left it. The grid's own Delete and Insert keys change nothing.
TEST(CheckForm, NavigatorEditsAndDeletesListRows)
{
    using Nav = core::TDBNavigator;
    stocktest::StockFarm farm;
    farm.ctx.today = Day + 30;
    const int feed = stockedProduct(farm, QStringLiteral("อาหารหมูขุน"), 50, 500);
    const int mash = stockedProduct(farm, QStringLiteral("อาหารหมูเล็ก"), 20, 300);

    TCheck form(farm.ctx);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_FALSE(form.listNavigator()->isEnabled()) << "the bar belongs to the lower half";
    press(form.fillButton());
    ASSERT_TRUE(form.listNavigator()->isEnabled());
    QTableView *list = form.listGrid();
    ASSERT_EQ(list->model()->rowCount(), 2);
    for (int column = 0; column < list->model()->columnCount(); ++column)
        EXPECT_EQ(bool(list->model()->flags(list->model()->index(0, column)) & Qt::ItemIsEditable),
                  column >= 2 && column <= 4)
            << "only the amount, value and price are overwritten; column " << column;

    press(form, Nav::Last);
    EXPECT_EQ(list->currentIndex().row(), 1);
    const int edited = form.listNavigator()->table()->fieldByName(fld::ProdCode).asInteger();
    const int dropped = edited == feed ? mash : feed;
    press(form, Nav::Edit);
    QWidget *editor = QApplication::focusWidget();
    ASSERT_NE(editor, list) << "Edit opens the cell";
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("12"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(form.listNavigator()->button(Nav::Post)->isEnabled());
    press(form, Nav::Post);
    EXPECT_EQ(form.listNavigator()->table()->state(), db::TableState::Browse);
    EXPECT_DOUBLE_EQ(listFigure(form, fld::TotalStdUnit), 12);
    EXPECT_EQ(form.listNavigator()->table()->fieldByName(fld::ActionCode).asInteger(), 1);

    // Edit and Cancel leave the row as it was.
    press(form, Nav::Edit);
    editor = QApplication::focusWidget();
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("99"));
    QTest::keyClick(editor, Qt::Key_Return);
    press(form, Nav::Cancel);
    EXPECT_DOUBLE_EQ(listFigure(form, fld::TotalStdUnit), 12);

    for (Qt::Key key : {Qt::Key_Delete, Qt::Key_Insert, Qt::Key_Down})
        press(list, key);
    EXPECT_EQ(list->model()->rowCount(), 2) << "the grid keys add or remove nothing";

    press(form, Nav::First);
    EXPECT_EQ(list->currentIndex().row(), 0);
    farm.messages.queueAnswer(core::Answer::Yes);
    press(form, Nav::Delete);
    ASSERT_EQ(list->model()->rowCount(), 1);
    EXPECT_EQ(form.listNavigator()->table()->fieldByName(fld::ProdCode).asInteger(), edited);

    // Saving every row saves only what the bar left: the edited row.
    farm.messages.clear();
    farm.messages.queueAnswer(core::Answer::Ok);
    press(form.saveAllButton());
    ASSERT_FALSE(farm.messages.shownTexts().isEmpty());
    EXPECT_EQ(farm.messages.shownTexts().last(),
              QStringLiteral("ระบบจะทำการยันยอดปัจจัยการผลิตทุกตัวที่ปรากฏอยู่ในรายการนี้\r\n"
                             "โปรดยืนยันการทำงานโดยการกดปุ่ม \"ตกลง\"\r\n\r\n"
                             "แต่ถ้าท่านต้องการยันยอดเฉพาะรายการที่มีการแก้ไขเท่านั้น ให้กดปุ่ม "
                             "\"ยกเลิก\"\r\nแล้วเลือกใช้การยันยอดแบบ \"บันทึกแก้ไข\" แทน"));
    EXPECT_EQ(counts(farm), 1);
    EXPECT_DOUBLE_EQ(runningStd(farm, edited), 12 * Kilo);
    EXPECT_DOUBLE_EQ(runningStd(farm, dropped), (dropped == feed ? 50 : 20) * Kilo);
    EXPECT_FALSE(form.listNavigator()->isEnabled());

    // Dropping the list with a row still open for editing.
    press(form.fillButton());
    press(form, Nav::Edit);
    press(form.cancelButton());
    EXPECT_EQ(list->model()->rowCount(), 0);
    EXPECT_TRUE(form.fillButton()->isEnabled());
}

// Correcting a count: the standard amount and the value take a number from 0 to 100,000,000
// or one with "*" times the count's figure; a bad entry becomes 10,000 with a warning. The
// unit prices follow and OK stays usable.
TEST(CheckForm, CorrectionFiguresWithMultiplier)
{
    stocktest::StockFarm farm;
    farm.ctx.today = Day + 30;
    const QString perKilo = QStringLiteral("อาหารหมูขุน");
    const QString perBag = QStringLiteral("ยาถ่ายพยาธิ");
    int perKiloCode = 0;
    {
        TInvData data(farm.ctx);
        ASSERT_TRUE(data.OpenProductFile());
        perKiloCode = stocktest::addProduct(data, perKilo, 610, 1, false, true);
        stocktest::addProduct(data, perBag, 610, 1, false, false);
        data.CloseProductFile();
        // A latest count of 10 bags, 50 kg, worth 500 for each; an older one of 30 kg.
        ASSERT_TRUE(data.OpenCheckFile());
        const auto addCount = [&](const QString &name, double date, double kilograms) {
            TProductRec product;
            ASSERT_GT(data.ProdCode(name, product, true), 0);
            TCheckInvRec count;
            count.ProdCode = product.ProdCode;
            count.Date = date;
            count.ActionCode = ActionCode::Count;
            count.TotalUnit = 10;
            count.TotalStdUnit = kilograms;
            count.TotalValue = 500;
            ASSERT_GE(data.AddCheckInvRecord(count, true), 0);
        };
        addCount(perKilo, Day + 1, 30);
        addCount(perKilo, Day + 2, 50);
        addCount(perBag, Day + 2, 50);
        data.CloseCheckFile();
    }

    TCheck form(farm.ctx);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.pages()->setCurrentIndex(1);
    const auto choose = [&](const QString &name) {
        QComboBox *box = form.productBox();
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        type(box, name.left(4)); // leaving the box completes the name
        QTest::keyClick(box, Qt::Key_Tab);
        return box->currentText();
    };

    enum Field { Amount, Value };
    struct Case {
        bool priceStd;
        Field field;
        const char *typed;
        const char *shown, *valueUnit, *valueStdUnit;
        bool warned;
    };
    const Case cases[] = {
        {true, Amount, "3*", "30.00", "50.00", "16.67", false}, // 3 x 10 bags
        {true, Amount, "45.5", "45.50", "50.00", "10.99", false},
        {true, Value, "2*", "100.00", "10.00", "2.00", false}, // 2 x 50 kg
        {false, Value, "2*", "20.00", "2.00", "0.40", false},  // 2 x 10 bags
        {true, Amount, "abc", "10000.00", "50.00", "0.05", true},
        {true, Value, "-5", "10000.00", "1000.00", "200.00", true},
        {true, Amount, "20000000*", "10000.00", "50.00", "0.05", true},
        {true, Amount, "", "10000.00", "50.00", "0.05", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.priceStd ? " priced per kg" : " priced per bag"));
        const QString name = c.priceStd ? perKilo : perBag;
        ASSERT_EQ(choose(name), name);
        ASSERT_TRUE(form.editButton()->isEnabled());
        press(form.countNavigator()->button(core::TDBNavigator::Last));
        press(form.editButton());
        ASSERT_EQ(form.stdAmountEdit()->text(), QStringLiteral("50.00"));
        EXPECT_FALSE(form.countNavigator()->isEnabled()) << "no moving while correcting";
        QLineEdit *edit = c.field == Amount ? form.stdAmountEdit() : form.valueEdit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        farm.messages.clear();
        QTest::keyClick(edit, Qt::Key_Tab);
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(form.valueUnitEdit()->text(), QString::fromLatin1(c.valueUnit));
        EXPECT_EQ(form.valueStdUnitEdit()->text(), QString::fromLatin1(c.valueStdUnit));
        EXPECT_EQ(!farm.messages.shown().empty(), c.warned);
        EXPECT_TRUE(form.okButton()->isEnabled());
        press(form.editCancelButton());
        EXPECT_FALSE(form.okButton()->isEnabled());
    }

    // The bar picks the count to correct: first the older one.
    ASSERT_EQ(choose(perKilo), perKilo);
    EXPECT_TRUE(form.countNavigator()->isEnabled());
    press(form.countNavigator()->button(core::TDBNavigator::First));
    press(form.editButton());
    EXPECT_EQ(form.stdAmountEdit()->text(), QStringLiteral("30.00"));
    press(form.editCancelButton());

    // Saved: the value "2*" of the latest count of the product priced per kilogram is 100.
    press(form.countNavigator()->button(core::TDBNavigator::Last));
    press(form.editButton());
    form.valueEdit()->setFocus();
    form.valueEdit()->selectAll();
    QTest::keyClicks(form.valueEdit(), QStringLiteral("2*"));
    press(form.okButton());
    db::Query q(farm.farmFolder());
    const auto rows =
        q.selectAll(QStringLiteral("select %1 from {%2} where %3 = ? order by %4")
                        .arg(fld::TotalValue, File::CheckInv, fld::ProdCode, fld::Date),
                    {perKiloCode});
    ASSERT_EQ(rows.size(), 2);
    EXPECT_DOUBLE_EQ(rows[0][0].toDouble(), 500) << "the older count is untouched";
    EXPECT_DOUBLE_EQ(rows[1][0].toDouble(), 100);
}

// One counter at a time: a second screen while the first holds the list warns, prepares
// nothing and leaves only closing; the first keeps working.
TEST(CheckForm, SecondCounterIsShutOut)
{
    stocktest::StockFarm farm;
    farm.ctx.today = Day + 30;
    stockedProduct(farm, QStringLiteral("อาหารหมูขุน"), 50, 500);
    TCheck first(farm.ctx);
    ASSERT_TRUE(first.ready());
    farm.messages.clear();
    {
        TCheck second(farm.ctx);
        second.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&second));
        EXPECT_FALSE(second.ready());
        EXPECT_EQ(
            farm.messages.shownTexts(),
            QStringList(QStringLiteral("กรุณาออกจากส่วนยันยอดปัจจัยการผลิตทันทีที่หน้าจอปรากฏขึ้น "
                                       "การฝืนทำงานต่อไปอาจก่อปัญหารุนแรงกับไฟล์ฐานข้อมูลได้ "
                                       "เพราะโปรแกรมอนุญาตให้มีผู้ทำกิจกรรมนี้ได้เพียง 1 ท่านในวงเครือข่าย และ "
                                       "ขณะนี้มีผู้กำลังทำกิจกรรมนี้อยู่ครับ !!!")));
        for (QWidget *w : std::initializer_list<QWidget *>{
                 second.fillButton(), second.countDateEdit(), second.listGrid(),
                 second.listNavigator(), second.productBox(), second.printButton()})
            EXPECT_FALSE(w->isEnabled());
        press(second.fillButton());
        EXPECT_EQ(second.listGrid()->model()->rowCount(), 0);
        ASSERT_TRUE(testsupport::SaveScreenshot(second, QStringLiteral("TCheck_busy")));
    }
    press(first.fillButton());
    EXPECT_EQ(first.listGrid()->model()->rowCount(), 1) << "the shut-out screen left it alone";
}

// Every count starts from the program folder's template: a spoilt list file is replaced;
// without the template the counter is told and the farm's own list is emptied instead.
TEST(CheckForm, ListStartsFromTheTemplate)
{
    stocktest::StockFarm farm;
    farm.ctx.today = Day + 30;
    stockedProduct(farm, QStringLiteral("อาหารหมูขุน"), 50, 500);
    const QString list = QDir(farm.farmFolder()).filePath(File::TempInv);
    {
        QFile spoilt(list);
        ASSERT_TRUE(spoilt.open(QIODevice::WriteOnly | QIODevice::Truncate));
        spoilt.write("not a table");
    }
    {
        TCheck form(farm.ctx);
        ASSERT_TRUE(form.ready());
        EXPECT_TRUE(farm.messages.shownTexts().isEmpty());
        press(form.fillButton());
        EXPECT_EQ(form.listGrid()->model()->rowCount(), 1);
        press(form.listGrid(), Qt::Key_Escape);
    }

    // A program folder without the list's template.
    testsupport::TempFolder program;
    for (const QFileInfo &file : QDir(farm.ctx.programpath).entryInfoList(QDir::Files))
        if (file.fileName().compare(File::TempInv, Qt::CaseInsensitive) != 0) {
            ASSERT_TRUE(QFile::copy(file.filePath(), program.file(file.fileName())));
        }
    farm.ctx.programpath = program.path() + QLatin1Char('/');
    {
        // A row left over in the farm's list.
        db::Table left;
        left.setDatabaseName(farm.farmFolder());
        left.setTableName(File::TempInv);
        left.open();
        left.append();
        left.fieldByName(fld::ProdCode).setAsInteger(1);
        left.fieldByName(fld::ProdName).setAsString(QStringLiteral("ค้างอยู่"));
        left.post();
        left.close();
    }
    farm.messages.clear();
    TCheck form(farm.ctx);
    ASSERT_EQ(farm.messages.shownTexts().size(), 1);
    EXPECT_TRUE(
        farm.messages.shownTexts()[0].startsWith(QStringLiteral("ไม่พบแฟ้มต้นแบบ TempInv.DB")));
    EXPECT_TRUE(form.ready());
    EXPECT_EQ(form.listGrid()->model()->rowCount(), 0);
}

// A new farm has no products to count: the empty list says so, and a farm whose products
// all fall outside the chosen conditions is told to loosen them.
TEST(CheckForm, EmptyListSaysWhy)
{
    stocktest::StockFarm farm;
    {
        TCheck form(farm.ctx);
        ASSERT_TRUE(form.ready());
        press(form.fillButton());
        EXPECT_EQ(form.listGrid()->model()->rowCount(), 0);
        ASSERT_FALSE(farm.messages.shownTexts().isEmpty());
        EXPECT_TRUE(farm.messages.shownTexts().last().contains(QStringLiteral("ยังไม่มีสินค้า")));
    }
    {
        TInvData data(farm.ctx);
        ASSERT_TRUE(data.OpenProductFile());
        stocktest::addProduct(data, QStringLiteral("อาหารหมูขุน"), 610, 1);
        data.CloseProductFile();
    }
    farm.messages.clear();
    TCheck form(farm.ctx);
    press(form.fillButton()); // only products with a running row: none has one yet
    ASSERT_FALSE(farm.messages.shownTexts().isEmpty());
    EXPECT_TRUE(farm.messages.shownTexts().last().contains(QStringLiteral("เงื่อนไข")));
}

// A typed count is not thrown away unasked: Esc, "ยกเลิก", the close button and "เสร็จแล้ว"
// ask (Enter answers "ไม่ใช่"), also while the count is still in the open editor. "ไม่ใช่"
// keeps the window and every typed count; "ใช่" does what the way out does.
TEST(CheckForm, TypedCountsAreKeptUnlessTheUserAgrees)
{
    TwoStocked f;
    struct Case {
        const char *name;
        LeaveBy how;
        bool editorOpen; // typed, Enter not pressed
    };
    const Case cases[] = {
        {"Esc", LeaveBy::Esc, false},
        {"cancel", LeaveBy::Cancel, false},
        {"close button", LeaveBy::CloseButton, false},
        {"done", LeaveBy::Done, false},
        {"Esc in the open editor", LeaveBy::Esc, true},
        {"cancel from the open editor", LeaveBy::Cancel, true},
        {"close button over the open editor", LeaveBy::CloseButton, true},
        {"done from the open editor", LeaveBy::Done, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TCheck form(f.farm.ctx);
        openCheckForm(form);
        press(form.fillButton());
        ASSERT_EQ(form.listGrid()->model()->rowCount(), 2);
        typeCountInGrid(form, 0, QStringLiteral("35"), true);
        ASSERT_NE(typeCountInGrid(form, 1, QStringLiteral("1150"), !c.editorOpen), nullptr);

        f.farm.messages.clear();
        f.farm.messages.queueAnswer(core::Answer::No);
        leaveBy(form, c.how);
        const auto asked = f.farm.messages.shown();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].text, UnsavedCountsQuestion);
        EXPECT_EQ(asked[0].buttons, core::Buttons::YesNo);
        EXPECT_TRUE(asked[0].defaultNegative) << "Enter never throws the counts away";
        EXPECT_TRUE(form.isVisible());
        ASSERT_EQ(form.listGrid()->model()->rowCount(), 2);
        EXPECT_DOUBLE_EQ(cellFigure(form, 0), 35);
        EXPECT_DOUBLE_EQ(cellFigure(form, 1), 1150);
        EXPECT_TRUE(form.saveSomeButton()->isEnabled());

        f.farm.messages.clear();
        f.farm.messages.queueAnswer(core::Answer::Yes);
        leaveBy(form, c.how);
        EXPECT_EQ(f.farm.messages.shownTexts(), QStringList(UnsavedCountsQuestion));
        if (c.how == LeaveBy::Cancel) {
            EXPECT_TRUE(form.isVisible());
            EXPECT_EQ(form.listGrid()->model()->rowCount(), 0);
            EXPECT_TRUE(form.fillButton()->isEnabled());
        } else {
            EXPECT_FALSE(form.isVisible());
            EXPECT_EQ(form.result(),
                      c.how == LeaveBy::Done ? QDialog::Accepted : QDialog::Rejected);
        }
        EXPECT_EQ(counts(f.farm), 0);
    }
}

// Nothing typed, nothing asked: with no list, an untouched list or an editor opened and left
// as it was, every way out goes at once.
TEST(CheckForm, UntouchedListGoesWithoutAQuestion)
{
    TwoStocked f;
    struct Case {
        const char *name;
        LeaveBy how;
        bool fill;
        bool openEditor; // opened on a figure, nothing typed
    };
    const Case cases[] = {
        {"Esc without a list", LeaveBy::Esc, false, false},
        {"close button without a list", LeaveBy::CloseButton, false, false},
        {"done without a list", LeaveBy::Done, false, false},
        {"Esc", LeaveBy::Esc, true, false},
        {"cancel", LeaveBy::Cancel, true, false},
        {"close button", LeaveBy::CloseButton, true, false},
        {"done", LeaveBy::Done, true, false},
        {"close button over an untouched editor", LeaveBy::CloseButton, true, true},
        {"cancel from an untouched editor", LeaveBy::Cancel, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TCheck form(f.farm.ctx);
        openCheckForm(form);
        if (c.fill)
            press(form.fillButton());
        if (c.openEditor) {
            QTableView *list = form.listGrid();
            list->setCurrentIndex(list->model()->index(0, StdAmountColumn));
            QTest::keyClick(list, Qt::Key_F2);
            ASSERT_NE(list->indexWidget(list->currentIndex()), nullptr);
        }
        f.farm.messages.clear();
        leaveBy(form, c.how);
        EXPECT_TRUE(f.farm.messages.shown().empty());
        EXPECT_EQ(form.isVisible(), c.how == LeaveBy::Cancel);
        if (c.how == LeaveBy::Cancel)
            EXPECT_EQ(form.listGrid()->model()->rowCount(), 0);
    }
}

// Counts typed through the grid's own editor (a double click, the keys, Enter or Tab to the
// next figure) reach the list, mark their rows as edited and are saved by "บันทึกแก้ไข"; the
// grid never loses track of its editor on the way.
TEST(CheckForm, CountTypedInTheGridReachesTheListAndIsSaved)
{
    QtWarningLog qt;
    TwoStocked f;
    TCheck form(f.farm.ctx);
    openCheckForm(form);
    press(form.fillButton());
    QAbstractItemModel *list = form.listGrid()->model();
    ASSERT_EQ(list->rowCount(), 2);
    const int wasEdit = 6;
    ASSERT_EQ(list->headerData(wasEdit, Qt::Horizontal).toString(), QStringLiteral("ถูกแก้ไข"));

    // The first row's amount, then Tab on to its value, typed and entered there.
    QWidget *editor = typeCountInGrid(form, 0, QStringLiteral("1150"), false);
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Tab);
    const QModelIndex value = list->index(0, StdAmountColumn + 1);
    editor = form.listGrid()->indexWidget(value);
    ASSERT_NE(editor, nullptr) << "Tab opens the next figure";
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("2300"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::sendPostedEvents();
    // The second row's amount, typed and left in the open editor.
    typeCountInGrid(form, 1, QStringLiteral("75"), false);
    EXPECT_DOUBLE_EQ(cellFigure(form, 0), 1150);
    EXPECT_DOUBLE_EQ(cellFigure(form, 0, StdAmountColumn + 1), 2300);
    EXPECT_EQ(list->index(0, wasEdit).data().toString(), QStringLiteral("ใช่"));
    const int first = list->index(0, 0).data().toInt();
    const int second = list->index(1, 0).data().toInt();

    form.saveSomeButton()->click(); // as by a shortcut: the editor keeps the focus
    EXPECT_EQ(counts(f.farm), 2);
    EXPECT_DOUBLE_EQ(runningStd(f.farm, first), 1150 * Kilo);
    EXPECT_DOUBLE_EQ(runningStd(f.farm, second), 75 * Kilo);
    EXPECT_EQ(qt.containing(QStringLiteral("does not belong to this view")), QStringList());
}

// On the smallest screen the prepared list shows a long product name and a large figure
// whole, every column as wide as what it shows, inside the window.
TEST(CheckForm, ListColumnsShowNamesAndFiguresWhole)
{
    stocktest::StockFarm farm;
    farm.ctx.today = Day + 30;
    stockedProduct(farm, QStringLiteral("วัคซีนโรคปากและเท้าเปื่อย"), 18000000, 99000000);
    stockedProduct(farm, QStringLiteral("อาหารหมูเล็ก"), 20, 300);

    TCheck form(farm.ctx);
    openCheckForm(form);
    EXPECT_LE(form.frameGeometry().width(), testsupport::SmallestScreen.width());
    EXPECT_LE(form.frameGeometry().height(),
              testsupport::SmallestScreen.height() - testsupport::TitleAndTaskbarHeight);
    press(form.fillButton());
    QTableView *list = form.listGrid();
    ASSERT_EQ(list->model()->rowCount(), 2);
    QCoreApplication::sendPostedEvents();

    const QAbstractItemView *view = list; // the widths wanted are public there
    int used = 0;
    for (int column = 0; column < list->model()->columnCount(); ++column) {
        SCOPED_TRACE(list->model()->headerData(column, Qt::Horizontal).toString().toStdString());
        EXPECT_GE(list->columnWidth(column), view->sizeHintForColumn(column));
        EXPECT_GE(list->columnWidth(column), list->horizontalHeader()->sectionSizeHint(column));
        used += list->columnWidth(column);
    }
    EXPECT_LE(used, list->viewport()->width()) << "the columns stay inside the window";
    const int name = 1;
    EXPECT_GT(list->columnWidth(name), view->sizeHintForColumn(name))
        << "the name takes the room left";
    ASSERT_TRUE(testsupport::SaveScreenshot(form, QStringLiteral("TCheck_list")));

    // A count typed wider than its column widens it.
    typeCountInGrid(form, 1, QStringLiteral("880000000"), true);
    ASSERT_DOUBLE_EQ(cellFigure(form, 1), 880000000);
    QCoreApplication::sendPostedEvents(); // the columns fit once the write is over
    EXPECT_GE(list->columnWidth(StdAmountColumn), view->sizeHintForColumn(StdAmountColumn));
}

// A row the bar opened for editing holds a typed count until it is posted: Esc asks while
// its figure differs from the stored one, and goes at once once the bar cancelled the edit.
TEST(CheckForm, RowOpenedByTheBarHoldsATypedCount)
{
    using Nav = core::TDBNavigator;
    TwoStocked f;
    TCheck form(f.farm.ctx);
    openCheckForm(form);
    press(form.fillButton());
    press(form, Nav::Edit);
    QWidget *editor = QApplication::focusWidget();
    ASSERT_NE(editor, form.listGrid()) << "Edit opens the cell";
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("12"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(form.listNavigator()->table()->state(), db::TableState::Edit);

    f.farm.messages.clear();
    f.farm.messages.queueAnswer(core::Answer::No);
    leaveBy(form, LeaveBy::Esc);
    EXPECT_EQ(f.farm.messages.shownTexts(), QStringList(UnsavedCountsQuestion));
    EXPECT_TRUE(form.isVisible());
    EXPECT_DOUBLE_EQ(listFigure(form, fld::TotalStdUnit), 12);

    press(form, Nav::Cancel);
    f.farm.messages.clear();
    leaveBy(form, LeaveBy::Esc);
    EXPECT_TRUE(f.farm.messages.shown().empty());
    EXPECT_FALSE(form.isVisible());
}
