// The product catalogue screen worked by keyboard on a fresh farm: a product typed in lands
// in Product.DB, pig units are refused for maize, the rename and delete pages work, and
// every page fits the smallest screen.
#include "core/forms/dbnavigator.h"
#include "core/forms/maincommands.h"
#include "core/forms/previewtb.h"
#include "db/query.h"
#include "farmtables/farmtables.h"
#include "stock/forms/makename.h"
#include "stock/invdata.h"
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

// Reads the typed products, those whose Default field is 0, sorted by name; Default is quoted
// because SQL keeps it as a keyword.
QList<QVariantList> products(const stocktest::StockFarm &farm)
{
    db::Query q(farm.farmFolder());
    return q.selectAll(
        QStringLiteral("select %1, %2, %3, %4 from {%5} where \"%6\" = 0 order by %1")
            .arg(fld::ProdName, fld::ProdClass, fld::StdUnit, fld::SubClass, File::Product,
                 fld::Default));
}

} // namespace

TEST(MakeNameForm, AProductTypedInLandsAndBadInputIsRefused)
{
    stocktest::StockFarm farm;
    TMakeName form(farm.ctx);
    CHILD(form, QPushButton, AddEditCancelButton);
    CHILD(form, QPushButton, AddEditOkButton);
    CHILD(form, QWidget, DeletePage);
    CHILD(form, QLineEdit, EdNewProdName);
    CHILD(form, QLineEdit, EdProdClass);
    CHILD(form, QComboBox, EdProdNameDBCB);
    CHILD(form, QWidget, EditNamePage);
    CHILD(form, QPushButton, MNDeleteButton);
    CHILD(form, QPushButton, MNPrintButton);
    CHILD(form, QTabWidget, MakeNamePage);
    CHILD(form, QComboBox, ProdClassCB);
    CHILD(form, QComboBox, ProdNameDBCB);
    CHILD(form, QLineEdit, RedLevelEd);
    CHILD(form, QPushButton, SaveChange);
    CHILD(form, QLineEdit, ShowProdNameEd);
    CHILD(form, QLineEdit, ShowScaleNameEd);
    CHILD(form, QComboBox, StdUnitDBCB);
    CHILD(form, QLineEdit, UnitCallEd);
    CHILD(form, QGroupBox, rgSubClass);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(testsupport::CheckScreen(form, QStringLiteral("TMakeName")), QStringList());
    // Before anything is typed, OK and the feed-type group are both off.
    EXPECT_FALSE(AddEditOkButton->isEnabled());
    EXPECT_FALSE(rgSubClass->isEnabled());

    // Maize in kilograms; the pig unit is refused first.
    stocktest::TypeInto(ProdNameDBCB, QStringLiteral("ข้าวโพด"));
    stocktest::TabOut();
    stocktest::TypeInto(ProdClassCB, QStringLiteral("วัตถุดิบ"));
    stocktest::TabOut();
    // A pig-only unit on a raw material is refused with a message, and OK stays off until a proper
    // unit is taken.
    stocktest::TypeInto(StdUnitDBCB, QStringLiteral("กก หมู"));
    stocktest::TabOut();
    EXPECT_EQ(farm.messages.shownTexts().value(0),
              QStringLiteral("หน่วยวัดที่ท่านเลือกเป็นหน่วยวัดสำหรับสุกรเท่านั้นครับ !!!"));
    EXPECT_FALSE(AddEditOkButton->isEnabled());
    stocktest::TypeInto(StdUnitDBCB, QStringLiteral("กิโล"));
    stocktest::TabOut();
    stocktest::TypeInto(RedLevelEd, QStringLiteral("500"));
    stocktest::TabOut();
    ASSERT_TRUE(AddEditOkButton->isEnabled());
    ASSERT_TRUE(testsupport::SaveScreenshot(form, QStringLiteral("TMakeName_AddEdit")));
    // Space on the focused OK button saves, as a keyboard user would.
    AddEditOkButton->setFocus();
    QTest::keyClick(AddEditOkButton, Qt::Key_Space);

    // A bought feed needs its feed type; a pig class shows "ตัว" and is never saved.
    stocktest::TypeInto(ProdNameDBCB, QStringLiteral("อาหารหมูขุน"));
    stocktest::TabOut();
    stocktest::TypeInto(ProdClassCB, QStringLiteral("อาหารสำเร็จ"));
    stocktest::TabOut();
    // The bought-feed class turns the feed-type group on; rbFeed7 is what lands as SubClass 7 in
    // the expected rows below.
    EXPECT_TRUE(rgSubClass->isEnabled());
    stocktest::TypeInto(StdUnitDBCB, QStringLiteral("กิโลกรัม"));
    stocktest::TabOut();
    rgSubClass->findChild<QRadioButton *>(QStringLiteral("rbFeed7"))->click();
    ASSERT_TRUE(AddEditOkButton->isEnabled());
    AddEditOkButton->click();

    stocktest::TypeInto(ProdNameDBCB, QString(30, QChar(0x0E01)));
    // Thirty characters typed, only 29 kept.
    EXPECT_EQ(ProdNameDBCB->currentText().size(), 29); // at most 29 typed
    stocktest::TabOut();
    stocktest::TypeInto(ProdClassCB, QStringLiteral("สุกรขุน"));
    stocktest::TabOut();
    // A pig class fills in the unit name by itself, and with the pig unit OK still stays off, so
    // this product never reaches the table.
    EXPECT_EQ(UnitCallEd->text(), QStringLiteral("ตัว"));
    stocktest::TypeInto(StdUnitDBCB, QStringLiteral("กก หมู"));
    stocktest::TabOut();
    EXPECT_FALSE(AddEditOkButton->isEnabled());
    // An unknown class keeps OK off.
    stocktest::TypeInto(ProdClassCB, QStringLiteral("ไม่มีกลุ่มนี้"));
    stocktest::TabOut();
    EXPECT_FALSE(AddEditOkButton->isEnabled());
    // Cancel drops the unsaved entry.
    AddEditCancelButton->click();

    // Only the two saved products: maize with class 611 and SubClass 0, the bought feed with 610
    // and SubClass 7.
    EXPECT_EQ(products(farm),
              (QList<QVariantList>{{QStringLiteral("ข้าวโพด"), 611, ScaleCode::Kilogram, 0},
                                   {QStringLiteral("อาหารหมูขุน"), 610, ScaleCode::Kilogram, 7}}));

    // The rename page: a duplicate is refused, a new name lands.
    MakeNamePage->setCurrentWidget(EditNamePage);
    stocktest::TypeInto(EdProdNameDBCB, QStringLiteral("ข้าวโพด"));
    stocktest::TabOut();
    // Picking a product on the rename page fills in its class name.
    EXPECT_EQ(EdProdClass->text(), QStringLiteral("วัตถุดิบอาหารสัตว์"));
    stocktest::TypeInto(EdNewProdName, QStringLiteral("ข้าวโพดบด"));
    stocktest::TabOut();
    ASSERT_TRUE(SaveChange->isEnabled());
    ASSERT_TRUE(testsupport::SaveScreenshot(form, QStringLiteral("TMakeName_EditName")));
    SaveChange->click();
    // The renamed maize still sorts first by name.
    EXPECT_EQ(products(farm)[0][0], QStringLiteral("ข้าวโพดบด"));

    // The delete page: found by name, deleted, printed to PDF.
    MakeNamePage->setCurrentWidget(DeletePage);
    stocktest::TypeInto(ShowProdNameEd, QStringLiteral("ข้าวโพดบด"));
    EXPECT_EQ(ShowScaleNameEd->text(), QStringLiteral("กิโลกรัม"));
    MNDeleteButton->click();
    // Deleting keeps the row and marks the name with a trailing *, so the helper still lists it.
    EXPECT_EQ(products(farm)[0][0], QStringLiteral("ข้าวโพดบด*"));
    ASSERT_TRUE(testsupport::SaveScreenshot(form, QStringLiteral("TMakeName_Delete")));
    bool printed = false;
    // The runner stands in for the modal preview: it records whether the dialog was the table
    // preview and rejects it so the click returns.
    core::MainCommands::ScopedModalRunner runner([&](QDialog &dialog) {
        printed = qobject_cast<core::TPreviewTB *>(&dialog) != nullptr;
        return int(QDialog::Rejected);
    });
    MNPrintButton->click();
    EXPECT_TRUE(printed);
}
