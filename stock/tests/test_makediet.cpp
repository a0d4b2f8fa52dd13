// The formula and mixing screen worked by keyboard: a formula typed in and closed, a mixing
// confirmed through its dialog and corrected with Ctrl+Enter, the refusals of bad
// input, and a picture of every page and dialog.
#include "core/forms/maincommands.h"
#include "core/zqdate.h"
#include "db/query.h"
#include "farmtables/farmtables.h"
#include "stock/forms/changemixbody.h"
#include "stock/forms/makediet.h"
#include "stock/forms/showmix.h"
#include "stock/invdata.h"
#include "stock/movemententry.h"
#include "stock/tests/formtyping.h"
#include "stock/tests/stockfixture.h"
#include "testsupport/screenwalk.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace stock;
using namespace farmtables;

namespace {

// Counts every row of the named table in the farm folder; the query returns rows of columns, so
// [0][0] is the single count.
int rows(const stocktest::StockFarm &farm, const QString &file)
{
    db::Query q(farm.farmFolder());
    return q.selectAll(QStringLiteral("select count(*) from {%1}").arg(file))[0][0].toInt();
}

} // namespace

TEST(MakeDietForm, AFormulaAndAMixingByKeyboard)
{
    stocktest::StockFarm farm;
    // Declared outside the block because the queries at the end of the test look up the maize rows
    // by this code.
    int maize = 0;
    {
        // The data module lives only in this block, so it is gone before the form opens its own
        // tables.
        TInvData data(farm.ctx);
        ASSERT_TRUE(data.OpenProductFile());
        maize = stocktest::addProduct(data, QStringLiteral("ข้าวโพด"), 611, ScaleCode::Kilogram);
        const int soy =
            stocktest::addProduct(data, QStringLiteral("กากถั่ว"), 611, ScaleCode::Kilogram);
        // The class 615 product is the only name starting with the text typed into the formula
        // name box below, which is why that box completes to it.
        stocktest::addProduct(data, QStringLiteral("อาหารผสม"), 615, ScaleCode::Kilogram);
        data.CloseProductFile();
        // Each raw material comes in as 1000 kg for 10000, that is 10 a kilogram, thirty days
        // before the working date; this price sets the caps asked about later, e.g. 100 kg may
        // cost at most 1,000.00.
        for (const int code : {maize, soy})
            ASSERT_TRUE(stocktest::saveMovement(farm, MovementKind::Return, code,
                                                farm.ctx.today - 30, 1000, 10000,
                                                farm.unit(stocktest::Sow)));
    }

    TMakeDiet form(farm.ctx);
    CHILD(form, QWidget, AddDietPage);
    CHILD(form, QPushButton, AddIngred);
    CHILD(form, QWidget, AddMixDietPage);
    CHILD(form, QPushButton, CloseHead);
    CHILD(form, QLineEdit, DateEd);
    CHILD(form, QTableWidget, DietBodyGrid);
    CHILD(form, QComboBox, DietNameDBCB);
    CHILD(form, QTabWidget, DietPages);
    CHILD(form, QComboBox, IngredNameDBCB);
    CHILD(form, QLineEdit, KgMixed);
    CHILD(form, QTableWidget, MixBodyGrid);
    CHILD(form, QPushButton, OpenHead);
    CHILD(form, QLineEdit, PercInDietEd);
    CHILD(form, QPushButton, SaveMix);
    CHILD(form, QComboBox, UnitNameDBCB);
    // Stops the test if the form could not open its data sets, since every step below reads them.
    ASSERT_TRUE(form.hasTables());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(testsupport::CheckScreen(form, QStringLiteral("TMakeDiet")), QStringList());

    // A formula: name, start date, open, two ingredients (a bad percentage first), close.
    stocktest::TypeInto(DietNameDBCB, QStringLiteral("อาหาร"));
    // Leaving a field is what makes the form take and check it; the typed start is completed to
    // the full product name.
    stocktest::TabOut();
    EXPECT_EQ(DietNameDBCB->currentText(), QStringLiteral("อาหารผสม"));
    // A start date five days after the working date is refused with a message, which the next
    // check expects.
    stocktest::TypeInto(DateEd,
                        ZqDate::ThaiDateText(1, farm.ctx.today + 5)); // after the working date
    stocktest::TabOut();
    EXPECT_FALSE(farm.messages.shownTexts().isEmpty());
    // Opening the head creates a new formula version; ingredients are added to that open version.
    OpenHead->click();
    ASSERT_GT(form.openVersion(), 0);
    // The first two tries, with a non-numeric and an empty percentage, must add nothing; the maize
    // and soy lines at 60 each are the two rows counted next.
    for (const auto &[name, percent] : {std::pair{QStringLiteral("ข้าวโพด"), QStringLiteral("abc")},
                                        {QStringLiteral("ข้าวโพด"), QString()},
                                        {QStringLiteral("ข้าวโพด"), QStringLiteral("60")},
                                        {QStringLiteral("กากถั่ว"), QStringLiteral("60")}}) {
        stocktest::TypeInto(IngredNameDBCB, name);
        stocktest::TypeInto(PercInDietEd, percent);
        AddIngred->click();
    }
    EXPECT_EQ(DietBodyGrid->rowCount(), 2);
    ASSERT_TRUE(testsupport::SaveScreenshot(form, QStringLiteral("TMakeDiet_Formula")));
    // The mixing page stays shut while the version is open.
    farm.messages.clear();
    // The tab change is undone while the version is open, and exactly one message is shown.
    DietPages->setCurrentWidget(AddMixDietPage);
    EXPECT_EQ(DietPages->currentWidget(), AddDietPage);
    EXPECT_EQ(farm.messages.shownTexts(),
              QStringList{QStringLiteral("ท่านต้องปิดรายการสูตรอาหารก่อนจึงจะเปลี่ยนหน้าได้ครับ !!!")});
    CloseHead->click();
    // The two 60s total 120, so closing shows maize at 60/120 of 100, that is 50.00.
    EXPECT_EQ(DietBodyGrid->item(0, 1)->text(), QStringLiteral("50.00"));

    // The mixing page: 3 kg becomes 5, an unknown feed house is refused, then 200 kg.
    DietPages->setCurrentWidget(AddMixDietPage);
    // 3 kg comes back as 5.00 once the field is left.
    stocktest::TypeInto(KgMixed, QStringLiteral("3"));
    stocktest::TabOut();
    EXPECT_EQ(KgMixed->text(), QStringLiteral("5.00"));
    farm.messages.clear();
    stocktest::TypeInto(UnitNameDBCB, QStringLiteral("ไม่มียูนิตนี้"));
    stocktest::TabOut();
    EXPECT_EQ(farm.messages.shownTexts(), QStringList{QStringLiteral("ไม่พบยูนิตผสมอาหารชื่อนี้ครับ !!!")});
    // The refused name leaves no feed house on the order.
    EXPECT_EQ(form.order().FeedHouse, 0);
    stocktest::TypeInto(UnitNameDBCB, stocktest::FeedHouse);
    stocktest::TabOut();
    stocktest::TypeInto(KgMixed, QStringLiteral("200"));
    stocktest::TabOut();
    // The order has a formula number once the feed house and the 200 kg are taken.
    ASSERT_GT(form.order().DietNo, 0);
    ASSERT_TRUE(testsupport::SaveScreenshot(form, QStringLiteral("TMakeDiet_Mixing")));

    // The confirmation lists both ingredients; the first is corrected to 110 kg, and the
    // second's 100 kg typed at 1500, above the 10 a kilogram it came in at: asked first
    // ("ไม่ใช่" stays on its cell), then agreed to at 1,000.00, as the cell shows it.
    core::MainCommands::ScopedModalRunner confirm([&](QDialog &dialog) {
        // Any modal dialog other than the confirmation is rejected at once, so an unexpected one
        // cannot stall the test.
        auto *show = qobject_cast<TShowMix *>(&dialog);
        if (!show)
            return int(QDialog::Rejected);
        const QStringList problems = testsupport::CheckScreen(*show, QStringLiteral("TShowMix"));
        EXPECT_EQ(problems, QStringList()) << problems.join('\n').toStdString();
        EXPECT_TRUE(testsupport::SaveScreenshot(*show, QStringLiteral("TShowMix")));
        // Column 1 holds the kilograms and column 2 the value, as the edits below use them.
        auto *grid = show->findChild<QTableWidget *>(QStringLiteral("ShowMixGrid"));
        EXPECT_EQ(grid->rowCount(), 2);
        grid->item(0, 1)->setText(QStringLiteral("110"));
        grid->item(1, 2)->setText(QStringLiteral("1500"));
        farm.messages.clear();
        // The queued No answers the price question; the dialog is not accepted and the cursor is
        // left on the soy value, still reading 1500.
        farm.messages.queueAnswer(core::Answer::No);
        show->findChild<QPushButton *>(QStringLiteral("Right"))->click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(grid->currentRow(), 1);
        EXPECT_EQ(grid->currentColumn(), 2);
        EXPECT_EQ(grid->item(1, 2)->text(), QStringLiteral("1500"));
        const QStringList asked = farm.messages.shownTexts();
        // One question only, naming soy, the 1,500.00 typed, its 10.00 a kilogram and the cap of
        // 1,000.00 for 100 kg.
        EXPECT_EQ(asked.size(), 1);
        for (const QString &named :
             {QStringLiteral("กากถั่ว"), QStringLiteral("1,500.00 บาท"),
              QStringLiteral("10.00 บาทต่อกิโลกรัม"), QStringLiteral("ไม่เกิน 1,000.00 บาท")})
            EXPECT_TRUE(asked.value(0).contains(named)) << asked.join('\n').toStdString();
        // With Yes the value becomes the cap, 1000.00, and the dialog's result goes back to the
        // form.
        farm.messages.queueAnswer(core::Answer::Yes);
        show->findChild<QPushButton *>(QStringLiteral("Right"))->click();
        EXPECT_EQ(grid->item(1, 2)->text(), QStringLiteral("1000.00"));
        return dialog.result();
    });
    // Saving the mixing opens the confirmation through the runner above; afterwards one head and
    // two body rows exist, and the mixed amount reads 210.00, the corrected 110 kg plus 100 kg.
    SaveMix->click();
    EXPECT_EQ(rows(farm, File::MixHead), 1);
    EXPECT_EQ(rows(farm, File::MixBody), 2);
    EXPECT_EQ(KgMixed->text(), QStringLiteral("210.00"));
    {
        db::Query q(farm.farmFolder());
        // The body row that is not maize, the soy, keeps the capped 1000.
        EXPECT_NEAR(q.selectAll(QStringLiteral("select %1 from {%2} where %3 <> ?")
                                    .arg(fld::TotalValue, File::MixBody, fld::ProdCode),
                                {maize})[0][0]
                        .toDouble(),
                    1000, 1e-9);
    }

    // Ctrl+Enter on an ingredient corrects it; the mixing's sums follow. Typed at 12 a
    // kilogram, above the 10 the maize came in at, it is asked first: "ไม่ใช่" stays on the
    // value typed, "ใช่" takes 10 a kilogram, as the dialog then shows.
    core::MainCommands::ScopedModalRunner correct([&](QDialog &dialog) {
        // Only the correction dialog is worked; any other dialog is rejected.
        auto *change = qobject_cast<TChangeMixBody *>(&dialog);
        if (!change)
            return int(QDialog::Rejected);
        EXPECT_EQ(testsupport::CheckScreen(*change, QStringLiteral("TChangeMixBody")),
                  QStringList());
        EXPECT_TRUE(testsupport::SaveScreenshot(*change, QStringLiteral("TChangeMixBody")));
        auto *value = change->findChild<QLineEdit *>(QStringLiteral("fedValue"));
        // 100 kg at 12 a kilogram is 1,200.00, above the 1,000.00 that 10 a kilogram allows.
        change->findChild<QLineEdit *>(QStringLiteral("fedAmount"))->setText(QStringLiteral("100"));
        change->findChild<QRadioButton *>(QStringLiteral("rbPerAmount"))->setChecked(true);
        value->setText(QStringLiteral("12"));
        farm.messages.clear();
        farm.messages.queueAnswer(core::Answer::No);
        change->findChild<QPushButton *>(QStringLiteral("bbOK"))->click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        // After No the typed price is kept, reformatted to two decimals, and the dialog stays
        // unaccepted.
        EXPECT_EQ(value->text(), QStringLiteral("12.00"));
        const QStringList asked = farm.messages.shownTexts();
        EXPECT_EQ(asked.size(), 1);
        for (const QString &named :
             {QStringLiteral("ข้าวโพด"), QStringLiteral("1,200.00 บาท"),
              QStringLiteral("10.00 บาทต่อกิโลกรัม"), QStringLiteral("ไม่เกิน 1,000.00 บาท")})
            EXPECT_TRUE(asked.value(0).contains(named)) << asked.join('\n').toStdString();
        farm.messages.queueAnswer(core::Answer::Yes);
        change->findChild<QPushButton *>(QStringLiteral("bbOK"))->click();
        // Yes replaces the price with the 10.00 a kilogram the maize came in at.
        EXPECT_EQ(value->text(), QStringLiteral("10.00"));
        return dialog.result();
    });
    // Ctrl+Enter on the first row, maize, opens the correction dialog handled by the runner above.
    MixBodyGrid->setFocus();
    MixBodyGrid->setCurrentCell(0, 0);
    QTest::keyClick(MixBodyGrid, Qt::Key_Return, Qt::ControlModifier);
    db::Query q(farm.farmFolder());
    const auto head = q.selectAll(
        QStringLiteral("select %1, %2 from {%3}").arg(fld::Amount, fld::TotalValue, File::MixHead));
    // The head sums both ingredients: 100 + 100 kg, and 1000 + 1000 in value.
    EXPECT_DOUBLE_EQ(head[0][0].toDouble(), 200);
    EXPECT_NEAR(head[0][1].toDouble(), 1000 + 1000, 0.005);
    // The stock follows the correction: the maize and the feed made.
    const auto running =
        q.selectAll(QStringLiteral("select %1, %2 from {%3} where %4 = ?")
                        .arg(fld::TotalStdUnit, fld::TotalValue, File::Inventor, fld::ProdCode),
                    {maize});
    ASSERT_EQ(running.size(), 1);
    // Maize came in at 1000 kg for 10000; the corrected 100 kg drawn leaves 900 kg worth 9000.
    EXPECT_NEAR(running[0][0].toDouble(), 900, 1e-9);
    EXPECT_NEAR(running[0][1].toDouble(), 9000, 0.005);
}

TEST(MakeDietForm, TheCorrectionDialogWorksInTotalsOrUnitPrices)
{
    // 100 kg with a total value of 800.
    IngredientRecord record{QStringLiteral("ข้าวโพด"), 100, 0, 800};
    TChangeMixBody dialog(record);
    CHILD(dialog, QPushButton, bbOK);
    CHILD(dialog, QLineEdit, fedAmount);
    CHILD(dialog, QLineEdit, fedValue);
    CHILD(dialog, QRadioButton, rbPerAmount);
    EXPECT_EQ(fedValue->text(), QStringLiteral("800.00"));
    rbPerAmount->setChecked(true);
    // The unit-price choice shows the total as a price per kilogram: 800 / 100 = 8.00.
    EXPECT_EQ(fedValue->text(), QStringLiteral("8.00"));
    fedAmount->setText(QStringLiteral("50"));
    fedValue->setText(QStringLiteral("9"));
    bbOK->click();
    // The record comes back in totals whatever the choice: 50 kg at 9 a kilogram gives 450.
    EXPECT_DOUBLE_EQ(dialog.record().Amount, 50);
    EXPECT_DOUBLE_EQ(dialog.record().TotalValue, 450);
}
