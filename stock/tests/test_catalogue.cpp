// The product catalogue without its screen: the save rule by class, scale, buy/sell and feed
// type; one Product.DB row per action; the rename's duplicate test; delete and restore.
#include "db/query.h"
#include "farmtables/farmtables.h"
#include "stock/catalogue.h"
#include "stock/invdata.h"
#include "stock/tests/stockfixture.h"

#include <gtest/gtest.h>

using namespace stock;
using namespace farmtables;

namespace {

// Each test gets a fresh farm, an inventory data object on its context and a catalogue on that
// data. C++ builds members in declaration order, so farm must stay before data and data before
// catalogue.
class Catalogue : public testing::Test {
protected:
    stocktest::StockFarm farm{QStringLiteral("FARM"), false};
    TInvData data{farm.ctx};
    TProductCatalogue catalogue{data};

    // A fatal failure in SetUp stops the test body from running, so no test works with a catalogue
    // that failed to open.
    void SetUp() override { ASSERT_TRUE(catalogue.Open()); }
    void TearDown() override { catalogue.Close(); }

    // Counts every Product row through a separate query on the farm folder, so a test can see
    // whether an action added one row or none. count(*) always returns one row, so [0][0] exists.
    int rows() const
    {
        db::Query q(farm.farmFolder());
        return q.selectAll(QStringLiteral("select count(*) from {%1}").arg(File::Product))[0][0]
            .toInt();
    }
    // Reads the name, the Deleted field, the alert level and the standard price of one product
    // code, in that order. It returns an empty list when no row has the code, so a comparison
    // against four values fails instead of indexing past the end.
    QVariantList row(int code) const
    {
        db::Query q(farm.farmFolder());
        const auto r = q.selectAll(QStringLiteral("select %1, %2, %3, %4 from {%5} where %6 = ?")
                                       .arg(fld::ProdName, fld::Deleted, fld::RedLevel,
                                            fld::StdPrice, File::Product, fld::ProdCode),
                                   {code});
        return r.isEmpty() ? QVariantList{} : r[0];
    }
    // Builds an unsaved record the way the screen does: a fresh record, the name, ApplyClass with
    // class and feed type, then the unit. The default feed type of -1 suits non-feed classes but
    // leaves class 610 unsavable, as the rule cases show.
    TProductRec product(const QString &name, int prodClass, int scale, int feedType = -1)
    {
        TProductRec r = TProductCatalogue::FreshRecord();
        r.ProdName = name;
        TProductCatalogue::ApplyClass(r, prodClass, feedType);
        r.StdUnit = scale;
        return r;
    }
};

} // namespace

// Checks only the static rules, with no fixture and no database.
TEST(CatalogueRules, SaveRuleByClassScaleBuySellAndFeedType)
{
    struct Case {
        const char *name;
        int prodClass, scale, feedType;
        bool bought, sold;
        bool canSave;
        bool expectBought; // after the class is applied
    };
    // Each case sets CanBeBought before ApplyClass and CanBeSold after it, so expectBought shows
    // whether the class overrode buying. For example, 615 with bought true ends with CanBeBought
    // false, while 611 keeps it true.
    const Case cases[] = {
        {"maize in kilograms", 611, ScaleCode::Kilogram, -1, true, true, true, true},
        {"bought feed without a feed type", 610, ScaleCode::Kilogram, -1, true, true, false, true},
        {"bought feed with its feed type", 610, ScaleCode::Kilogram, 6, true, true, true, true},
        {"feed type past the list", 610, ScaleCode::Kilogram, 9, true, true, false, true},
        {"own-mixed feed cannot be bought", 615, ScaleCode::Kilogram, 0, true, true, true, false},
        {"own premix sold only", 626, ScaleCode::Bag, -1, true, true, true, false},
        {"own premix neither bought nor sold", 626, ScaleCode::Bag, -1, true, false, false, false},
        {"premix bought only", 605, ScaleCode::Kilogram, -1, true, false, true, true},
        {"no unit", 611, 0, -1, true, true, false, true},
        {"unknown unit", 611, -1, -1, true, true, false, true},
        {"unknown class", -1, ScaleCode::Kilogram, -1, true, true, false, true},
        {"pig class never saved here", 623, ScaleCode::PigByWeight, -1, true, true, false, true},
        {"semen never saved here", 616, ScaleCode::Dose, -1, true, true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TProductRec r = TProductCatalogue::FreshRecord();
        r.ProdName = QStringLiteral("สินค้า");
        r.CanBeBought = c.bought;
        // ApplyClass runs between the two flags so its effect on buying can be seen. The case's
        // sold flag and unit are written after it, so they are what CanSave sees.
        TProductCatalogue::ApplyClass(r, c.prodClass, c.feedType);
        r.CanBeSold = c.sold;
        r.StdUnit = c.scale;
        EXPECT_EQ(r.CanBeBought, c.expectBought);
        EXPECT_EQ(TProductCatalogue::CanSave(r), c.canSave);
    }
    // Pig classes show "ตัว"; other classes no extra unit; a feed type only for feed classes.
    TProductRec r = TProductCatalogue::FreshRecord();
    // The same feed type 3 leaves SubClass 0 for pig class 621 but gives 4 for feed class 615. The
    // second call also clears the "ตัว" set by the first, so ApplyClass overwrites earlier class
    // values.
    TProductCatalogue::ApplyClass(r, 621, 3);
    EXPECT_EQ(r.UnitCall, QStringLiteral("ตัว"));
    EXPECT_EQ(r.SubClass, 0);
    TProductCatalogue::ApplyClass(r, 615, 3);
    EXPECT_EQ(r.UnitCall, QString());
    EXPECT_EQ(r.SubClass, 4);
}

// StandardUnit turns a scale name into a code for the record's class. A unit that does not fit the
// class returns 0 with a message box; a name outside the list ("ไม่มี") returns -1 with no box.
TEST_F(Catalogue, PigUnitsAreForPigsOnly)
{
    struct Case {
        int prodClass;
        QString scale;
        int code;
        const char *box;
    };
    const Case cases[] = {
        {611, QStringLiteral("กิโลกรัม"), ScaleCode::Kilogram, nullptr},
        {611, QStringLiteral("กก หมู"), 0, "หน่วยวัดที่ท่านเลือกเป็นหน่วยวัดสำหรับสุกรเท่านั้นครับ !!!"},
        {623, QStringLiteral("กก หมู"), ScaleCode::PigByWeight, nullptr},
        {623, QStringLiteral("กิโลกรัม"), 0, "สุกรจะมีหน่วยเป็น [กก หมู] หรือ [กก เกิน] เท่านั้นครับ !!!"},
        {611, QStringLiteral("ไม่มี"), -1, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.scale.toStdString());
        // Cleared for each case so that each case's expected boxes stand alone.
        farm.messages.clear();
        TProductRec r = TProductCatalogue::FreshRecord();
        r.ProdClass = qint16(c.prodClass);
        EXPECT_EQ(catalogue.StandardUnit(r, c.scale), c.code);
        EXPECT_EQ(farm.messages.shownTexts(),
                  c.box ? QStringList{QString::fromUtf8(c.box)} : QStringList{});
    }
}

// Follows one product through save, edit, rename, delete and restore, checking the row count so
// that an edit or a refusal never adds a row.
TEST_F(Catalogue, EachActionWritesOneRow)
{
    // These are the rows present before any save; one of them is later found by Default = 1.
    const int shipped = rows();
    TProductRec maize = product(QStringLiteral("ข้าวโพด"), 611, ScaleCode::Kilogram);
    ASSERT_TRUE(catalogue.Save(maize));
    TProductRec feed = product(QStringLiteral("อาหารหมูขุน"), 610, ScaleCode::Kilogram, 6);
    ASSERT_TRUE(catalogue.Save(feed));
    TProductRec premix = product(QStringLiteral("พรีมิกซ์หมูขุน"), 605, ScaleCode::Kilogram);
    ASSERT_TRUE(catalogue.Save(premix));
    EXPECT_EQ(rows(), shipped + 3);

    // Found by name, letter case ignored; changed alert level and price rewrite the row.
    TProductRec found;
    ASSERT_TRUE(catalogue.FindProduct(QStringLiteral("ข้าวโพด"), found));
    found.RedLevel = 500;
    found.StdPrice = 8.5;
    ASSERT_TRUE(catalogue.Save(found));
    EXPECT_EQ(rows(), shipped + 3);
    // Deleted reads 1 for a live row, and the alert level comes back as a double.
    EXPECT_EQ(row(maize.ProdCode), (QVariantList{QStringLiteral("ข้าวโพด"), 1, 500.0, 8.5}));

    // A second product of the same name is refused by the record layer.
    TProductRec twin = product(QStringLiteral("ข้าวโพด"), 611, ScaleCode::Kilogram);
    EXPECT_FALSE(catalogue.Save(twin));
    EXPECT_EQ(rows(), shipped + 3);

    // Rename: a duplicate (also its own name) is refused, a new name lands.
    catalogue.ShowPage(TProductCatalogue::Page::Rename);
    farm.messages.clear();
    EXPECT_FALSE(catalogue.Rename(maize.ProdCode, QStringLiteral("อาหารหมูขุน")));
    // Both refusals show the same text, so two identical boxes are expected.
    EXPECT_FALSE(catalogue.Rename(maize.ProdCode, QStringLiteral("ข้าวโพด")));
    EXPECT_EQ(farm.messages.shownTexts(),
              QStringList(2, QStringLiteral("ชื่อสินค้าที่ท่านเปลี่ยนไปซ้ำกับชื่อที่มีอยู่ก่อนแล้วครับ!!!")));
    EXPECT_TRUE(catalogue.Rename(maize.ProdCode, QStringLiteral("ข้าวโพดบด")));
    EXPECT_EQ(row(maize.ProdCode)[0], QStringLiteral("ข้าวโพดบด"));

    // Delete marks it with "*", restore takes the mark away; template rows stay.
    catalogue.ShowPage(TProductCatalogue::Page::Delete);
    farm.messages.clear();
    EXPECT_TRUE(catalogue.Delete(maize.ProdCode));
    // Delete appends "*" to the name and sets Deleted to 0; mid(0, 2) compares only those two
    // fields.
    EXPECT_EQ(row(maize.ProdCode).mid(0, 2), (QVariantList{QStringLiteral("ข้าวโพดบด*"), 0}));
    // The repeated Delete, the Rename of a deleted row and the repeated Undelete each fail with
    // one box. Their texts are the first three in the final check, in this order.
    EXPECT_FALSE(catalogue.Delete(maize.ProdCode));
    EXPECT_FALSE(catalogue.Rename(maize.ProdCode, QStringLiteral("ข้าวโพดใหม่")));
    EXPECT_TRUE(catalogue.Undelete(maize.ProdCode));
    EXPECT_FALSE(catalogue.Undelete(maize.ProdCode));
    EXPECT_EQ(row(maize.ProdCode).mid(0, 2), (QVariantList{QStringLiteral("ข้าวโพดบด"), 1}));
    db::Query q(farm.farmFolder());
    // Takes the code of a row that existed before the test and has Default = 1. The field name is
    // quoted because DEFAULT is an SQL keyword.
    const int pig = q.selectAll(QStringLiteral("select %1 from {%2} where \"%3\" = 1")
                                    .arg(fld::ProdCode, File::Product, fld::Default))[0][0]
                        .toInt();
    // Such a row is refused, and this adds the fourth box.
    EXPECT_FALSE(catalogue.Delete(pig));
    EXPECT_EQ(farm.messages.shownTexts(),
              (QStringList{QStringLiteral("รายการสินค้านี้ได้ถูกลบไปแล้วครับ !"),
                           QStringLiteral("ไม่พบสินค้าที่ใช้อยู่ชื่อนี้แล้ว แก้ชื่อไม่ได้ครับ !"),
                           QStringLiteral("รายการสินค้านี้ไม่ได้ถูกลบ!  รายการที่ถูกลบจะมี * อยู่ท้ายชื่อ ครับ !"),
                           QStringLiteral("จะลบบันทึกซึ่งระบบจัดทำขึ้นไม่ได้ครับ !")}));
}

// The add/edit page leaves out the deleted "รำ" and the pig row "สุกรขุน" from the table, so its
// list and lookup find only maize.
TEST_F(Catalogue, TheAddPageFindsNeitherPigsNorDeletedProducts)
{
    TProductRec maize = product(QStringLiteral("ข้าวโพด"), 611, ScaleCode::Kilogram);
    ASSERT_TRUE(catalogue.Save(maize));
    TProductRec gone = product(QStringLiteral("รำ"), 611, ScaleCode::Kilogram);
    ASSERT_TRUE(catalogue.Save(gone));
    catalogue.ShowPage(TProductCatalogue::Page::Delete);
    ASSERT_TRUE(catalogue.Delete(gone.ProdCode));
    catalogue.ShowPage(TProductCatalogue::Page::AddEdit);
    EXPECT_EQ(catalogue.ProductNames(), QStringList{QStringLiteral("ข้าวโพด")});
    TProductRec r;
    EXPECT_FALSE(catalogue.FindProduct(QStringLiteral("สุกรขุน"), r));

    // The delete page finds by code and name, and filters by class.
    catalogue.ShowPage(TProductCatalogue::Page::Delete);
    // FindCode takes the code as text. The delete page finds the pig row that the add page could
    // not.
    catalogue.FindCode(QString::number(maize.ProdCode));
    EXPECT_EQ(catalogue.CurrentRow().ProdName, QStringLiteral("ข้าวโพด"));
    catalogue.FindName(QStringLiteral("สุกรขุน"));
    EXPECT_EQ(catalogue.CurrentRow().ProdName, QStringLiteral("สุกรขุน"));
    EXPECT_EQ(catalogue.CurrentRow().ScaleName, QStringLiteral("กก หมู"));
    // With the class filter the table holds one record, maize, although "รำ" was saved with the
    // same class 611 and is now deleted.
    catalogue.FilterClass(QStringLiteral("วัตถุดิบอาหารสัตว์"));
    EXPECT_EQ(catalogue.CurrentRow().ProdName, QStringLiteral("ข้าวโพด"));
    EXPECT_EQ(catalogue.CurrentRow().ClassName, QStringLiteral("วัตถุดิบอาหารสัตว์"));
    EXPECT_EQ(data.ProductTB().recordCount(), 1);
}
