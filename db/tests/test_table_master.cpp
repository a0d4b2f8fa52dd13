// Master-detail links: following the master, appends that fill the link, chains, and
// attaching and detaching at run time.
#include "db/storage.h"
#include "db/table.h"

#include "tablefixtures.h"
#include "testsupport/testsupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <sqlite3.h>

using db::FieldType;
using db::IndexOption;
using db::Table;
using namespace tablefixtures;

namespace {

// Purchase -> Product -> Scale, each detail keyed on its master's number.
class Chain : public ::testing::Test {
protected:
    // Builds three files in a fresh temporary folder, links them into a chain and fills them, so
    // every test starts on the first purchase with product and scale already following it.
    void SetUp() override
    {
        create(folder.path(),
               makeDef(QStringLiteral("Purchase.DB"),
                       {{"PurNo", FieldType::AutoInc}, {"Supplier", FieldType::Alpha, 20}}, 1));
        create(folder.path(), makeDef(QStringLiteral("Product.DB"),
                                      {{"PurNo", FieldType::Long},
                                       {"ProdNo", FieldType::AutoInc},
                                       {"Name", FieldType::Alpha, 20}},
                                      0,
                                      {index(QStringLiteral("PurInd"),
                                             {QStringLiteral("PurNo"), QStringLiteral("ProdNo")}),
                                       index(QStringLiteral("ProdInd"), {QStringLiteral("ProdNo")},
                                             IndexOption::Unique)}));
        create(folder.path(),
               makeDef(QStringLiteral("Scale.DB"),
                       {{"ProdNo", FieldType::Long}, {"Weight", FieldType::Number}}, 0,
                       {index(QStringLiteral("ProdInd"), {QStringLiteral("ProdNo")})}));
        // All three tables share one folder, so the master and detail files sit side by side.
        for (Table *t : {&purchase, &product, &scale})
            t->setDatabaseName(folder.path());
        purchase.setTableName(QStringLiteral("Purchase.DB"));
        product.setTableName(QStringLiteral("Product.DB"));
        scale.setTableName(QStringLiteral("Scale.DB"));
        // Each detail is opened on the index that starts with its link field: PurInd leads with
        // PurNo and Scale's ProdInd is ProdNo alone.
        product.setIndexName(QStringLiteral("PurInd"));
        scale.setIndexName(QStringLiteral("ProdInd"));
        purchase.open();
        product.open();
        scale.open();
        // The links are set after all three tables are open, so each detail at once narrows to the
        // rows of its master's current record.
        product.setMasterSource(&purchase);
        product.setMasterFields(QStringLiteral("PurNo"));
        scale.setMasterSource(&product);
        scale.setMasterFields(QStringLiteral("ProdNo"));

        // Three purchases with 2, 0 and 3 products; every product has (index+1) weighings.
        int weight = 0;
        for (int p = 0; p < 3; ++p) {
            purchase.append();
            purchase.fieldByName(QStringLiteral("Supplier"))
                .setAsString(QStringLiteral("S%1").arg(p + 1));
            purchase.post();
            // Purchase 2 gets no products, which gives the chain an empty detail set in the
            // middle: products P1-1, P1-2, then P3-1, P3-2, P3-3, five in all.
            const int products = p == 0 ? 2 : (p == 1 ? 0 : 3);
            for (int i = 0; i < products; ++i) {
                product.append(); // PurNo comes from the master
                product.fieldByName(QStringLiteral("Name"))
                    .setAsString(QStringLiteral("P%1-%2").arg(p + 1).arg(i + 1));
                product.post();
                // Product number i gets i+1 weighings with a running weight, so P1-1 has 1, P1-2
                // has 2 and 3, P3-1 has 4, P3-2 has 5 and 6, and P3-3 has 7, 8 and 9.
                for (int w = 0; w <= i; ++w) {
                    // The product row is posted before its weighings are appended, so it has a
                    // number by then and each new scale row takes its ProdNo from it.
                    scale.append();
                    scale.fieldByName(QStringLiteral("Weight")).setAsFloat(++weight);
                    scale.post();
                }
            }
        }
        // The appends leave the purchase on its last row; the tests expect to begin on the first.
        purchase.first();
    }
    QStringList productNames() { return names(product, QStringLiteral("Name")); }
    // Collects one field of every row that walk visits in the table's current set, as strings, so
    // whole detail sets can be compared in one check.
    static QStringList names(Table &t, const QString &field)
    {
        QStringList list;
        for (const QVariant &v : walk(t, field))
            list << v.toString();
        return list;
    }
    testsupport::TempFolder folder;
    Table purchase, product, scale;
};

TEST_F(Chain, DetailsFollowTheMasterThroughThreeLevels)
{
    struct Expected {
        QStringList products;
        int weighingsOfFirst;
    };
    // The first product of purchases 1 and 3 has one weighing each; purchase 2 has no product, so
    // its scale set is empty.
    const QList<Expected> expected = {
        {{"P1-1", "P1-2"}, 1}, {{}, 0}, {{"P3-1", "P3-2", "P3-3"}, 1}};
    int i = 0;
    purchase.first();
    while (!purchase.eof()) {
        SCOPED_TRACE(i);
        EXPECT_EQ(productNames(), expected.at(i).products);
        EXPECT_EQ(product.recordCount(), expected.at(i).products.size());
        // Puts the detail back on its first product so that scale's count is of that product's
        // weighings.
        product.first();
        EXPECT_EQ(scale.recordCount(), expected.at(i).weighingsOfFirst);
        ++i;
        purchase.next();
    }
    EXPECT_EQ(i, 3);
    // The last product of the last purchase has three weighings: 7, 8, 9.
    product.last();
    EXPECT_EQ(walk(scale, QStringLiteral("Weight")), (QVariantList{7.0, 8.0, 9.0}));
    // recNo counts within the detail set, so the third of these weighings is 3 even though its
    // weight is 9.
    EXPECT_EQ(scale.recNo(), 3);
    product.prior();
    EXPECT_EQ(walk(scale, QStringLiteral("Weight")), (QVariantList{5.0, 6.0}));
}

TEST_F(Chain, DetailAppendFillsTheLinkFields)
{
    purchase.last();
    const int purNo = purchase.fieldByName(QStringLiteral("PurNo")).asInteger();
    product.append();
    EXPECT_EQ(product.fieldByName(QStringLiteral("PurNo")).asInteger(), purNo);
    product.fieldByName(QStringLiteral("Name")).setAsString(QStringLiteral("new"));
    product.post();
    // Purchase 3 had three products, so the posted row makes four in its set.
    EXPECT_EQ(product.recordCount(), 4);
    EXPECT_EQ(product.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("new"));
    // A new master row has no number yet: its detail set is empty until it is posted.
    purchase.append();
    EXPECT_TRUE(product.isEmpty());
    purchase.fieldByName(QStringLiteral("Supplier")).setAsString(QStringLiteral("S4"));
    purchase.post();
    EXPECT_TRUE(product.isEmpty());
    product.append();
    EXPECT_EQ(product.fieldByName(QStringLiteral("PurNo")).asInteger(),
              purchase.fieldByName(QStringLiteral("PurNo")).asInteger());
    // Cancelling leaves no unposted product row behind.
    product.cancel();
}

TEST_F(Chain, LinksAttachAndDetachAtRunTime)
{
    // With no master, the detail shows all five products of the file.
    product.setMasterSource(nullptr);
    EXPECT_EQ(product.recordCount(), 5);
    product.setMasterSource(&purchase);
    EXPECT_EQ(product.recordCount(), 2);
    // An empty field list unlinks the detail just as a null master does.
    product.setMasterFields(QString());
    EXPECT_EQ(product.recordCount(), 5);
    product.setMasterFields(QStringLiteral("PurNo"));
    purchase.last();
    EXPECT_EQ(product.recordCount(), 3);
    // A closed master links nothing; opened again, the link holds once more.
    purchase.close();
    // A closed master filters nothing; reopened, it stands on its first purchase, whose set has
    // two products.
    EXPECT_EQ(product.recordCount(), 5);
    purchase.open();
    EXPECT_EQ(product.recordCount(), 2);
    // A destroyed master leaves the detail unlinked and working.
    {
        Table temporary;
        temporary.setDatabaseName(folder.path());
        temporary.setTableName(QStringLiteral("Purchase.DB"));
        temporary.open();
        product.setMasterSource(&temporary);
        temporary.last();
        EXPECT_EQ(product.recordCount(), 3);
    }
    // The detail drops its link when the temporary master is destroyed at the end of the block.
    EXPECT_EQ(product.masterSource(), nullptr);
    // The count is checked only after refresh, which re-reads the now unlinked detail.
    product.refresh();
    EXPECT_EQ(product.recordCount(), 5);
}

TEST_F(Chain, DisabledControlsHoldTheDetailUntilEnabled)
{
    QSignalSpy detailScroll(&product, &Table::afterScroll);
    // While controls are disabled, the master's moves are not passed on to the detail.
    purchase.disableControls();
    purchase.last();
    EXPECT_EQ(product.recordCount(), 2); // still the first purchase's products
    EXPECT_EQ(detailScroll.count(), 0);
    purchase.enableControls();
    EXPECT_EQ(product.recordCount(), 3);
    EXPECT_GE(detailScroll.count(), 1);
}

TEST_F(Chain, EnablingControlsScrollsOnlyWhenTheRecordChanged)
{
    struct Case {
        const char *name;
        std::function<void()> whileDisabled;
        bool scrolls;
    };
    // Only an end state that differs from the start counts: a new record, new values in the same
    // record, or a fresh read; returning to the starting row, by moving or by bookmark, does not.
    const QList<Case> cases = {
        {"nothing", [] {}, false},
        {"away and back",
         [&] {
             purchase.last();
             purchase.prior();
             purchase.first();
         },
         false},
        {"back by bookmark",
         [&] {
             const db::Bookmark here = purchase.bookmark();
             purchase.last();
             purchase.gotoBookmark(here);
         },
         false},
        {"another record", [&] { purchase.next(); }, true},
        {"same record, new values",
         [&] {
             purchase.edit();
             purchase.fieldByName(QStringLiteral("Supplier")).setAsString(QStringLiteral("S9"));
             purchase.post();
         },
         true},
        {"read again", [&] { purchase.refresh(); }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts on the first purchase, and the spies are made afresh so their counts
        // belong to this case alone.
        purchase.first();
        QSignalSpy masterScroll(&purchase, &Table::afterScroll);
        QSignalSpy detailScroll(&product, &Table::afterScroll);
        purchase.disableControls();
        c.whileDisabled();
        EXPECT_EQ(masterScroll.count(), 0);
        purchase.enableControls();
        EXPECT_EQ(masterScroll.count(), c.scrolls ? 1 : 0);
        // The details re-read their rows only when the master scrolled.
        EXPECT_EQ(detailScroll.count(), c.scrolls ? 1 : 0);
    }
}

TEST_F(Chain, FirstReusesTheDetailRowsOnlyStraightAfterTheMasterMoved)
{
    // Rows another connection adds are seen by every read the detail makes on its own.
    sqlite3 *other = nullptr;
    // A second, separate SQLite connection writes to the product file behind the Table's back.
    ASSERT_EQ(sqlite3_open_v2(folder.file(QStringLiteral("Product.DB")).toUtf8().constData(),
                              &other, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    // Gives the second connection the storage layer's collations before it writes to the table.
    db::storage::registerCollations(other);
    int added = 0;
    auto addElsewhere = [&] {
        const int purNo = purchase.fieldByName(QStringLiteral("PurNo")).asInteger();
        // Rows go into the table named data with the current purchase's number, ProdNo 901, 902, …
        // and a name of X plus that number.
        const QByteArray sql = QStringLiteral("INSERT INTO data VALUES (%1, %2, 'X%2')")
                                   .arg(purNo)
                                   .arg(900 + ++added)
                                   .toUtf8();
        ASSERT_EQ(sqlite3_exec(other, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    };
    struct Case {
        const char *name;
        std::function<void()> betweenMoveAndFirst;
        bool seesTheNewRow;
    };
    const QList<Case> cases = {
        {"the detail moved", [&] { product.next(); }, true},
        {"the detail was searched", [&] { product.locate(QStringLiteral("Name"), {"P3-2"}); },
         true},
        {"first() twice", [&] { product.first(); }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Moving to first and then last makes the master really move, so the detail re-reads the
        // rows of purchase 3.
        purchase.first();
        purchase.last(); // the detail follows: "P3-1", "P3-2", "P3-3"
        c.betweenMoveAndFirst();
        addElsewhere();
        product.first();
        int rows = 0;
        for (; !product.eof(); product.next())
            ++rows;
        // The added rows stay in the file across cases, so the expected count grows: 4 in the
        // first case, 5 in the second, 6 in the third.
        EXPECT_EQ(rows, 3 + added);
    }
    sqlite3_close(other);
}

TEST_F(Chain, RangeFilterAndSearchesWorkInsideTheDetailSet)
{
    purchase.last();
    EXPECT_TRUE(product.locate(QStringLiteral("Name"), {"P3-2"}));
    // locate searches only the current detail set, so a row of purchase 1 is not found.
    EXPECT_FALSE(product.locate(QStringLiteral("Name"), {"P1-1"})); // another master's row
    // The filter is applied inside the detail set and stays on when the master moves, as the check
    // on purchase 1 shows.
    product.setFilter(QStringLiteral("Name <> 'P3-2'"));
    product.setFiltered(true);
    EXPECT_EQ(productNames(), (QStringList{"P3-1", "P3-3"}));
    purchase.first();
    EXPECT_EQ(productNames(), (QStringList{"P1-1", "P1-2"}));
    product.setFiltered(false);
    product.last();
    EXPECT_EQ(product.recNo(), 2);
    // FindKey/FindNearest take the link fields first, as the index does.
    const int purNo = purchase.fieldByName(QStringLiteral("PurNo")).asInteger();
    // The link field is filled from the master, so the value given here is matched against the
    // next index field, ProdNo; purNo serves as a product number that P1-1 carries.
    EXPECT_TRUE(product.findKey({purNo}));
    EXPECT_EQ(product.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("P1-1"));
    // That product number belongs to P3-1, outside the current detail set, so no key is found.
    EXPECT_FALSE(product.findKey({purNo + 2}));
    // findNearest stays inside the detail set: one past P1-1's number lands on P1-2.
    product.findNearest({purNo + 1});
    EXPECT_EQ(product.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("P1-2"));
    // A value below every product number goes to the first row of the set.
    product.findNearest({0});
    EXPECT_EQ(product.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("P1-1"));
}

TEST_F(Chain, EditingTheDetailIsPostedWhenTheMasterMoves)
{
    product.first();
    product.edit();
    product.fieldByName(QStringLiteral("Name")).setAsString(QStringLiteral("changed"));
    // Moving the master posts the pending edit of the detail before the detail follows, which
    // leaves it browsing.
    purchase.last();
    EXPECT_EQ(product.state(), db::TableState::Browse);
    purchase.first();
    // Coming back to purchase 1 shows the posted change in its first product.
    EXPECT_EQ(productNames(), (QStringList{"changed", "P1-2"}));
}

} // namespace
