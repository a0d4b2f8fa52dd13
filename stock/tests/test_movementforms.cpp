// The withdrawal, return and loss screens worked by keyboard on a small farm: each entry
// lands in its table and moves the running stock, and each screen fits the smallest screen.
#include "db/query.h"
#include "stock/forms/movementform.h"
#include "stock/invdata.h"
#include "stock/stocktables.h"
#include "stock/tests/stockfixture.h"
#include "testsupport/screenwalk.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace stock;

namespace {

// The tables keep weights in grams; the screen takes kilograms.
constexpr double Gram = 1000;

double runningStd(const stocktest::StockFarm &farm, int prodCode)
{
    db::Query q(farm.farmFolder());
    const auto rows = q.selectAll(QStringLiteral("select %1 from {%2} where %3 = ?")
                                      .arg(fld::TotalStdUnit, File::Inventor, fld::ProdCode),
                                  {prodCode});
    return rows.isEmpty() ? 0 : rows[0][0].toDouble();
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
        // Each field is taken when it is left.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_TRUE(form->saveButton()->isEnabled());
        QCoreApplication::sendPostedEvents(); // the labels name the units now
        ASSERT_TRUE(testsupport::SaveScreenshot(*form, QString::fromLatin1(c.name)));
        form->saveButton()->setFocus();
        QTest::keyClick(form->saveButton(), Qt::Key_Space);

        const auto rows = movements(farm, c.file);
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0][0].toInt(), feed);
        EXPECT_DOUBLE_EQ(rows[0][1].toDouble(), c.perAmount * Gram);
        EXPECT_DOUBLE_EQ(rows[0][2].toDouble(), c.value);
        EXPECT_EQ(rows[0][3].toInt(), c.unit);
        EXPECT_DOUBLE_EQ(runningStd(farm, feed), c.stdAfter * Gram);
        // The entry is cleared for the next one; a second Save is not offered.
        EXPECT_TRUE(form->perAmountEdit()->text().isEmpty());
        EXPECT_FALSE(form->saveButton()->isEnabled());
    }
}
