// The report data module's table sets (its own and the cost data module's): each opens on a
// fresh farm with its tables aimed, linked and filtered as the reports read them, read-only
// on the farm; each close leaves nothing attached, so the next set opens cleanly; and no set
// ever changes a farm table. Its work tables come from their templates when missing, and a
// missing template or a full disk is told.
#include "core/global.h"
#include "db/fileset.h"
#include "db/table.h"
#include "farmdata/farmdata.h"
#include "farmtables/farmtables.h"
#include "cashreports/reportdata.h"
#include "cashreports/stockworktables.h"
#include "stock/tests/stockfixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

using namespace stock;
using namespace farmtables;
using cashreports::TReportData;
using stocktest::appendRow;

namespace {

namespace Unit = farmdata::UnitNameFields;
namespace Equip = farmdata::UnitEquipFields;

// Every movement date is an offset from this day, so date order can be checked by offset alone.
constexpr double SetDay = stocktest::Day;
using farmtables::ScaleCode::Kilogram;
using farmtables::ScaleCode::Piece;

using Values = std::vector<std::pair<QString, QVariant>>;

// Every table file of the folders with its bytes.
QMap<QString, QByteArray> tableBytes(const QStringList &folders)
{
    // Keyed by full path, so comparing two maps catches any .DB file that was added, removed or
    // changed.
    QMap<QString, QByteArray> bytes;
    for (const QString &folder : folders)
        for (const QString &path : db::fileset::matchFiles(folder, QStringLiteral("*.DB")))
            bytes.insert(path, testsupport::readBytes(path));
    return bytes;
}

// Walks every row the cursor shows, which for a linked detail table means only the rows of the
// master's current row. It then rewinds to the first row, so later checks start from a known
// place.
QList<int> column(db::Table &table, const QString &field)
{
    QList<int> values;
    for (table.first(); !table.eof(); table.next())
        values << table.fieldByName(field).asInteger();
    table.first();
    return values;
}

// Works like column but reads each field as text.
QStringList texts(db::Table &table, const QString &field)
{
    QStringList values;
    for (table.first(); !table.eof(); table.next())
        values << table.fieldByName(field).asString();
    table.first();
    return values;
}

// A farm with two input products, a few movements of each, mixings, partners and
// installations: enough rows to see each set's order, links and filters.
struct SetsFarm {
    stocktest::StockFarm farm;
    // Product codes come from appendRow, which returns each new row's key; the checks compare them
    // with ProdCode.
    int corn = 0, soy = 0, drug = 0;
    // Unit numbers of the sow, nursery and feed-house units, looked up in the fixture farm.
    int sows = 0, nursery = 0, feedHouse = 0;
    // Keys of the two mixing heads. headB is dated earlier than headA, so it comes first in date
    // order.
    int headA = 0, headB = 0;

    SetsFarm()
    {
        const QString f = farm.farmFolder();
        auto product = [&](const QString &name, int prodClass, int scale) {
            return appendRow(f, File::Product,
                             {{fld::ProdClass, prodClass},
                              {fld::ProdName, name},
                              {fld::UnitCall, QStringLiteral("กระสอบ")},
                              {fld::StdUnit, scale},
                              {fld::Deleted, 1}});
        };
        // Inserted out of name order: the stock sets list by name.
        soy = product(QStringLiteral("ถั่วเหลือง"), 602, Kilogram);
        // Corn is added after soy but must list first by name in the name-ordered sets.
        corn = product(QStringLiteral("ข้าวโพด"), 601, Kilogram);
        // Only the drug uses the piece scale, so scale lookups can tell it from the two kilogram
        // feeds.
        drug = product(QStringLiteral("ยาฆ่าเชื้อ"), 606, Piece);
        sows = farm.unit(stocktest::Sow);
        nursery = farm.unit(stocktest::Nursery);
        feedHouse = farm.unit(stocktest::FeedHouse);

        // Appends one movement row worth 10. Purchases and sales name their unit in EndInUnit, and
        // the other movements in TargetUnit.
        auto move = [&](const QString &file, int prod, double date, const QString &unitField,
                        int unit) {
            appendRow(f, file,
                      {{fld::ProdCode, prod},
                       {fld::Date, date},
                       {fld::Amount, 1},
                       {fld::PerAmount, 1000},
                       {fld::TotalValue, 10},
                       {unitField, unit}});
        };
        // Added first but dated last (day +3), so the purchase list in date order starts with the
        // sow purchase at day +1.
        move(File::Purchase, corn, SetDay + 3, fld::EndInUnit, feedHouse);
        move(File::Purchase, corn, SetDay + 1, fld::EndInUnit, sows);
        move(File::Purchase, soy, SetDay + 2, fld::EndInUnit, nursery);
        move(File::Sold, corn, SetDay + 4, fld::EndInUnit, sows);
        move(File::TranSac, corn, SetDay + 5, fld::TargetUnit, sows);
        move(File::TranSac, soy, SetDay + 5, fld::TargetUnit, nursery);
        move(File::Return, corn, SetDay + 6, fld::TargetUnit, sows);
        // Soy is the only product with a loss row, which is why the loss list's first product is
        // soy.
        move(File::Lost, soy, SetDay + 7, fld::TargetUnit, nursery);
        // Soy is the only product with a count row, so the corn view of that table is empty and
        // the soy view holds one row.
        appendRow(f, File::CheckInv,
                  {{fld::ProdCode, soy}, {fld::Date, SetDay}, {fld::ActionCode, 1002}});
        appendRow(f, File::Inventor, {{fld::ProdCode, corn}, {fld::Date, SetDay + 6}});
        // headA is dated day +2 with amount 100, and headB day +1 with amount 50; both are corn.
        headA = appendRow(f, File::MixHead,
                          {{fld::ProdCode, corn}, {fld::Date, SetDay + 2}, {fld::Amount, 100}});
        headB = appendRow(f, File::MixHead,
                          {{fld::ProdCode, corn}, {fld::Date, SetDay + 1}, {fld::Amount, 50}});
        // headA gets soy and drug, and headB soy only. Soy therefore has two body rows, one under
        // each head.
        for (const auto &[head, prod] : {std::pair{headA, soy}, {headA, drug}, {headB, soy}})
            appendRow(f, File::MixBody,
                      {{fld::HeadRef, head}, {fld::ProdCode, prod}, {fld::Date, SetDay + 1}});
        // A new farm has no partner table yet; the partner form makes it from the template.
        EXPECT_TRUE(db::fileset::copyTableFile(QDir(farm.ctx.programpath).filePath(File::Clients),
                                               QDir(f).filePath(File::Clients)));
        // Kinds 1, 2, 3 and 3 make four partners. Three of them are of kinds 2 and 3, which is
        // what the filtered partner set should keep.
        for (int type : {1, 2, 3, 3})
            appendRow(
                f, File::Clients,
                {{fld::AgencyName, QStringLiteral("ร้าน%1").arg(type)}, {fld::ClientType, type}});
        // Two installations go on the sow unit and one on the nursery, for the linked equipment
        // view.
        for (int unit : {sows, sows, nursery})
            appendRow(farm.siteFolder(), File::UnitEquip,
                      {{Equip::UnitNumber, unit}, {Equip::InstallKind, 1}});
        // Drops any messages from setup, so each set's check sees only the boxes that set showed.
        farm.messages.clear();
    }
};

// Every cursor of the module, for the checks that hold for all of them.
std::vector<db::Table *> allTables(TReportData &c)
{
    return {&c.SendProdTB(),  &c.PigPriceTB(),      &c.BougthTB(),        &c.SoldTB(),
            &c.TransacTB(),   &c.ReturnTB(),        &c.PayableTB(),       &c.MixHeadTB(),
            &c.MixBodyTB(),   &c.CheckPigInvTB(),   &c.RunPigInvTB(),     &c.CheckInvTB(),
            &c.InventorTB(),  &c.LostTB(),          &c.UnitTB(),          &c.MovePigTB(),
            &c.UnitEquipTB(), &c.ProductTB(),       &c.ScaleTB(),         &c.PayDataTB(),
            &c.recvdataTB(),  &c.recvableTB(),      &c.CodeTB(),          &c.TempInvTB(),
            &c.ClientTB(),    &c.StockCardHeadTB(), &c.StockCardBodyTB(), &c.FeedMixTB()};
}

// Lower-cased and sorted, so it compares with lower(set.files) whatever the case of the names on
// disk or in File.
QStringList openFiles(TReportData &c)
{
    QStringList files;
    for (db::Table *t : allTables(c))
        if (t->isOpen())
            files << QFileInfo(t->filePath()).fileName().toLower();
    files.sort();
    return files;
}

QStringList lower(QStringList names)
{
    for (QString &n : names)
        n = n.toLower();
    names.sort();
    return names;
}

struct SetCase {
    const char *name;
    // Returns false when the set fails to open; the test then stops.
    std::function<bool(TReportData &)> open;
    std::function<void(TReportData &)> close;
    QStringList files; // the tables the set opens
    // What the reports rely on: order, links and filters, seen in the rows.
    std::function<void(TReportData &, SetsFarm &)> check;
};

std::vector<SetCase> setCases()
{
    // CodeBook.DB is named as a literal here, while the other names come from File.
    const QString unitName = File::UnitName, equip = File::UnitEquip,
                  code = QStringLiteral("CodeBook.DB");
    const QStringList trades{File::Purchase, File::Sold};
    // The eleven tables every stock set opens; the summary and card sets add more to them.
    const QStringList stock{File::Product, File::Inventor, File::CheckInv, File::MixHead,
                            File::MixBody, File::Purchase, File::Sold,     File::TranSac,
                            File::Return,  File::Lost,     unitName};
    // A movement list brings each row's product, its unit of measure and its unit.
    auto movementList = [](db::Table &(TReportData::*rows)(), int SetsFarm::*prodOfFirst) {
        // Takes the set's movement cursor as a member-function pointer, and the SetsFarm field
        // naming the product that the earliest row should hold. It returns a check that walks
        // every movement row.
        return [rows, prodOfFirst](TReportData &c, SetsFarm &f) {
            db::Table &t = (c.*rows)();
            ASSERT_FALSE(t.isEmpty());
            // Grid1 shows the movements and Grid2 the product linked to them.
            EXPECT_EQ(c.DataSource(TReportData::Source::Grid1), &t);
            EXPECT_EQ(c.DataSource(TReportData::Source::Grid2), &c.ProductTB());
            // Chooses the unit field by which one the table has, matching how SetsFarm filled each
            // movement table.
            const QString unitField =
                t.findField(fld::EndInUnit) ? fld::EndInUnit : fld::TargetUnit;
            for (t.first(); !t.eof(); t.next()) {
                // At each row the product view holds only that row's product, and the scale and
                // unit views follow it, so all three links move with the movement cursor.
                EXPECT_EQ(c.ProductTB().recordCount(), 1);
                EXPECT_EQ(c.ProductTB().fieldByName(fld::ProdCode).asInteger(),
                          t.fieldByName(fld::ProdCode).asInteger());
                EXPECT_EQ(c.ScaleTB().fieldByName(fld::ScaleCode).asInteger(),
                          c.ProductTB().fieldByName(fld::StdUnit).asInteger());
                EXPECT_EQ(c.UnitTB().fieldByName(Unit::UnitNumber).asInteger(),
                          t.fieldByName(unitField).asInteger());
            }
            t.first();
            // After the walk, the first row in date order must hold this product. For purchases
            // that is the corn bought for the sows at day +1.
            EXPECT_EQ(t.fieldByName(fld::ProdCode).asInteger(), f.*prodOfFirst) << "date order";
        };
    };
    // The stock sets: each movement view holds the current product's rows only.
    auto stockLinks = [](TReportData &c, SetsFarm &f) {
        // With corn current there are two purchases (the earliest at day +1), both mixing heads,
        // no count row and one inventory row. With soy there is one purchase, two mixing body
        // rows, one loss and its count row.
        ASSERT_TRUE(c.ProductTB().locate(fld::ProdCode, {f.corn}));
        EXPECT_EQ(column(c.BougthTB(), fld::ProdCode), (QList<int>{f.corn, f.corn}));
        EXPECT_EQ(c.BougthTB().fieldByName(fld::Date).asFloat(), SetDay + 1) << "date order";
        EXPECT_EQ(c.MixHeadTB().recordCount(), 2);
        EXPECT_TRUE(c.CheckInvTB().isEmpty());
        EXPECT_EQ(c.InventorTB().recordCount(), 1);
        ASSERT_TRUE(c.ProductTB().locate(fld::ProdCode, {f.soy}));
        EXPECT_EQ(c.BougthTB().recordCount(), 1);
        EXPECT_EQ(c.MixBodyTB().recordCount(), 2);
        EXPECT_EQ(c.LostTB().recordCount(), 1);
        EXPECT_EQ(c.CheckInvTB().recordCount(), 1);
        EXPECT_TRUE(c.InventorTB().isEmpty());
        EXPECT_EQ(c.DataSource(TReportData::Source::Grid1), &c.ProductTB());
        EXPECT_EQ(c.DataSource(TReportData::Source::Grid2), &c.CheckInvTB());
        // The unit table stays unfiltered in the stock sets, whereas the transfer and pig-count
        // sets filter it.
        EXPECT_FALSE(c.UnitTB().filtered()) << "every unit of the site";
    };
    const QString corn = QStringLiteral("ข้าวโพด"), soy = QStringLiteral("ถั่วเหลือง"),
                  drug = QStringLiteral("ยาฆ่าเชื้อ");
    return {
        {"today", [](TReportData &c) { return c.OpenTodayFiles(); },
         [](TReportData &c) { c.CloseTodayFiles(); },
         trades + QStringList{code, File::Product, File::Scale, File::Payable, File::Recvable,
                              File::PayData, File::RecvData, File::Inventor},
         [](TReportData &c, SetsFarm &f) {
             // The product view is in code order, so the first row holds code 1.
             EXPECT_EQ(c.ProductTB().fieldByName(fld::ProdCode).asInteger(), 1) << "code order";
             EXPECT_EQ(c.ProdName(f.corn), QStringLiteral("ข้าวโพด"));
             EXPECT_EQ(c.ScaleName(f.drug), QStringLiteral("ชิ้น"));
             EXPECT_EQ(c.BougthTB().fieldByName(fld::Date).asFloat(), SetDay + 1);
         }},
        {"clients", [](TReportData &c) { return c.OpenClientFiles(); },
         [](TReportData &c) { c.CloseClientFiles(); }, trades + QStringList{File::Clients},
         [](TReportData &c, SetsFarm &) { EXPECT_EQ(c.ClientTB().recordCount(), 4); }},
        {"input prices", [](TReportData &c) { return c.OpenIngredPriceFiles(); },
         [](TReportData &c) { c.CloseIngredPriceFiles(); },
         trades + QStringList{File::Product, File::Scale},
         [=](TReportData &c, SetsFarm &) {
             // By name, no pigs; the semen stays.
             const QStringList names = texts(c.ProductTB(), fld::ProdName);
             EXPECT_TRUE(names.contains(corn) && names.contains(QStringLiteral("น้ำเชื้อฟาร์ม")));
             EXPECT_FALSE(names.contains(QStringLiteral("สุกรขุน")));
             // Corn's name sorts before soy's, even though soy was inserted first, which shows
             // name order rather than insertion order.
             EXPECT_LT(names.indexOf(corn), names.indexOf(soy));
         }},
        {"pig prices", [](TReportData &c) { return c.OpenHogPriceFiles(); },
         [](TReportData &c) { c.CloseHogPriceFiles(); }, trades + QStringList{File::PigPrice},
         nullptr},
        {"cash flow", [](TReportData &c) { return c.OpenCashFlowFiles(); },
         [](TReportData &c) { c.CloseCashFlowFiles(); },
         trades + QStringList{File::Payable, File::Recvable, File::PayData, File::RecvData,
                              File::Product, File::SendProd},
         nullptr},
        {"produce transfers", [](TReportData &c) { return c.OpenSendFiles(); },
         [](TReportData &c) { c.CloseSendFiles(); },
         trades + QStringList{unitName, equip, File::Product, File::SendProd, File::PigPrice,
                              File::TranSac, File::Return, File::Payable, File::MixHead},
         [](TReportData &c, SetsFarm &f) {
             // The unit view is filtered and drives the equipment view. The sow unit links two
             // installation rows and the nursery one.
             ASSERT_TRUE(c.UnitTB().filtered());
             ASSERT_TRUE(c.UnitTB().locate(Unit::UnitNumber, {f.sows}));
             EXPECT_EQ(column(c.UnitEquipTB(), Equip::UnitNumber), (QList<int>{f.sows, f.sows}));
             ASSERT_TRUE(c.UnitTB().locate(Unit::UnitNumber, {f.nursery}));
             EXPECT_EQ(c.UnitEquipTB().recordCount(), 1);
             EXPECT_EQ(c.GetUnitType(f.nursery), 56);
             // Purchases by product and date.
             EXPECT_EQ(column(c.BougthTB(), fld::ProdCode), (QList<int>{f.soy, f.corn, f.corn}));
         }},
        {"pig count", [](TReportData &c) { return c.OpenPigInventory(); },
         [](TReportData &c) { c.ClosePigInventory(); },
         trades + QStringList{unitName, File::Product, File::CheckPigInv, File::RunPigInv,
                              File::SendProd, File::MovePig},
         [](TReportData &c, SetsFarm &) {
             EXPECT_EQ(c.ProductTB().recordCount(), 9) << "the pig products, 617 to 625";
             EXPECT_TRUE(c.UnitTB().filtered());
         }},
        {"stock", [](TReportData &c) { return c.OpenInventory(); },
         [](TReportData &c) { c.CloseInventory(); }, stock,
         [=](TReportData &c, SetsFarm &f) {
             // Lists exactly the three products made by SetsFarm, by name, while the summary set
             // below lists more.
             EXPECT_EQ(texts(c.ProductTB(), fld::ProdName), (QStringList{corn, soy, drug}));
             stockLinks(c, f);
             EXPECT_FALSE(c.ScaleTB().isOpen());
         }},
        {"stock summary", [](TReportData &c) { return c.OpenSumStockFile(); },
         [](TReportData &c) { c.CloseSumStockFile(); }, stock + QStringList{File::Scale},
         [=](TReportData &c, SetsFarm &f) {
             EXPECT_GT(c.ProductTB().recordCount(), 3) << "every product";
             stockLinks(c, f);
             ASSERT_TRUE(c.ProductTB().locate(fld::ProdCode, {f.drug}));
             // The scale view follows the current product: for the drug it holds the single piece
             // row.
             EXPECT_EQ(c.ScaleTB().recordCount(), 1);
             EXPECT_EQ(c.ScaleTB().fieldByName(fld::ScaleCode).asInteger(), Piece);
         }},
        {"stock card", [](TReportData &c) { return c.OpenStockCardFile(); },
         [](TReportData &c) { c.CloseStockCardFile(); },
         stock + QStringList{File::Scale, File::StockCardHead, File::StockCardBody},
         [=](TReportData &c, SetsFarm &f) {
             stockLinks(c, f);
             // The card work tables are held exclusively while open; the close loop of the main
             // test checks that the flag is dropped again.
             EXPECT_TRUE(c.StockCardHeadTB().exclusive());
             EXPECT_TRUE(c.StockCardBodyTB().exclusive());
             EXPECT_EQ(c.StockCardBodyTB().indexName(), ind::ProdCodeDateEventInd);
             EXPECT_EQ(c.DataSource(TReportData::Source::Grid4), &c.StockCardHeadTB());
         }},
        {"withdrawal summary",
         [](TReportData &c) { return c.OpenSumTransacFiles(); },
         [](TReportData &c) { c.CloseSumTransacFiles(); },
         {code, File::Product, File::Scale, File::TranSac},
         [](TReportData &c, SetsFarm &f) {
             // Soy's withdrawals show only the nursery row, and its scale is kilograms.
             ASSERT_TRUE(c.ProductTB().locate(fld::ProdCode, {f.soy}));
             EXPECT_EQ(column(c.TransacTB(), fld::TargetUnit), (QList<int>{f.nursery}));
             EXPECT_EQ(c.ScaleTB().fieldByName(fld::ScaleCode).asInteger(), Kilogram);
         }},
        {"feed mixing",
         [](TReportData &c) { return c.OpenFeedMixFiles(); },
         [](TReportData &c) { c.CloseFeedMixFiles(); },
         {File::FeedMix, File::Product, File::Scale, File::MixHead, File::MixBody},
         [](TReportData &c, SetsFarm &f) {
             EXPECT_TRUE(c.FeedMixTB().exclusive());
             // Heads are in date order, so headB (day +1) comes first with its one soy row; after
             // next, headA shows soy and the drug.
             EXPECT_EQ(c.MixHeadTB().fieldByName(fld::HeadRef).asInteger(), f.headB);
             EXPECT_EQ(column(c.MixBodyTB(), fld::ProdCode), (QList<int>{f.soy}));
             c.MixHeadTB().next();
             EXPECT_EQ(column(c.MixBodyTB(), fld::ProdCode), (QList<int>{f.soy, f.drug}));
             EXPECT_EQ(c.DataSource(TReportData::Source::Grid2), &c.MixHeadTB());
             EXPECT_EQ(c.DataSource(TReportData::Source::Grid4), &c.FeedMixTB());
         }},
        {"pig sales",
         [](TReportData &c) { return c.OpenHogSoldFiles(); },
         [](TReportData &c) { c.CloseHogSoldFiles(); },
         {File::Sold},
         [](TReportData &c, SetsFarm &) {
             // The report's filter text narrows the rows at once.
             EXPECT_TRUE(c.SoldTB().filtered());
             // The only sale is dated day +4, so a date filter after day +10 must empty the view
             // at once, with no separate apply step.
             c.SoldTB().setFilter(fld::Date + QStringLiteral(" > %1").arg(SetDay + 10));
             EXPECT_TRUE(c.SoldTB().isEmpty());
         }},
        {"partners of kinds 2 and 3",
         [](TReportData &c) { return c.OpenClientsData(); },
         [](TReportData &c) { c.CloseClientsData(); },
         {File::Clients},
         [](TReportData &c, SetsFarm &) {
             // Kinds 2 and 3 only: the kind-1 partner is left out and the two kind-3 partners both
             // stay.
             EXPECT_EQ(column(c.ClientTB(), fld::ClientType), (QList<int>{2, 3, 3}));
             EXPECT_EQ(c.DataSource(TReportData::Source::Grid4), &c.ClientTB());
         }},
        {"purchase list",
         [](TReportData &c) { return c.OpenPurchaseFiles(); },
         [](TReportData &c) { c.ClosePurchaseFiles(); },
         {File::Purchase, File::Product, File::Scale, unitName},
         movementList(&TReportData::BougthTB, &SetsFarm::corn)},
        {"sale list",
         [](TReportData &c) { return c.OpenSoldFiles(); },
         [](TReportData &c) { c.CloseSoldFiles(); },
         {File::Sold, File::Product, File::Scale, unitName},
         movementList(&TReportData::SoldTB, &SetsFarm::corn)},
        {"withdrawal list",
         [](TReportData &c) { return c.OpenTransacFiles(); },
         [](TReportData &c) { c.CloseTransacFiles(); },
         {File::TranSac, File::Product, File::Scale, unitName},
         movementList(&TReportData::TransacTB, &SetsFarm::corn)},
        {"return list",
         [](TReportData &c) { return c.OpenReturnFiles(); },
         [](TReportData &c) { c.CloseReturnFiles(); },
         {File::Return, File::Product, File::Scale, unitName},
         movementList(&TReportData::ReturnTB, &SetsFarm::corn)},
        {"loss list",
         [](TReportData &c) { return c.OpenLostFiles(); },
         [](TReportData &c) { c.CloseLostFiles(); },
         {File::Lost, File::Product, File::Scale, unitName},
         movementList(&TReportData::LostTB, &SetsFarm::soy)},
    };
}

} // namespace

TEST(ReportDataSets, EverySetOpensAimedAndClosesLeavingNothingBehind)
{
    SetsFarm f;
    const QString work = f.farm.ctx.zqPrivateDir;
    // Snapshot of every farm and site table before any set opens, compared byte for byte at the
    // end.
    const auto before = tableBytes({f.farm.farmFolder(), f.farm.siteFolder()});
    // More than 20 tables, so the final comparison has real content to guard.
    ASSERT_GT(before.size(), 20);
    // One module instance is reused for every set, so each close must leave it ready for the next
    // open.
    TReportData c(f.farm.ctx);
    for (const SetCase &set : setCases()) {
        SCOPED_TRACE(set.name);
        ASSERT_TRUE(set.open(c));
        EXPECT_EQ(openFiles(c), lower(set.files));
        for (db::Table *t : allTables(c)) {
            if (!t->isOpen())
                continue;
            // Only the private work folder's tables may be written through the module.
            const bool inWork = QFileInfo(t->filePath()).absolutePath() ==
                                QDir::cleanPath(QFileInfo(work).absoluteFilePath());
            // Work-folder tables must be writable, and every other open table read-only.
            EXPECT_EQ(t->readOnly(), !inWork) << t->objectName().toStdString();
        }
        if (set.check)
            set.check(c, f);
        set.close(c);
        // After close, every cursor is back to its bare state: closed, unlinked, unfiltered and
        // not exclusive.
        for (db::Table *t : allTables(c)) {
            SCOPED_TRACE(t->objectName().toStdString());
            EXPECT_FALSE(t->isOpen());
            EXPECT_EQ(t->masterSource(), nullptr);
            EXPECT_TRUE(t->filter().isEmpty());
            EXPECT_FALSE(t->filtered());
            EXPECT_FALSE(t->exclusive());
        }
        // All four grid sources must be released as well, or a later set could show stale rows.
        for (auto s : {TReportData::Source::Grid1, TReportData::Source::Grid2, TReportData::Source::Grid3,
                       TReportData::Source::Grid4})
            EXPECT_EQ(c.DataSource(s), nullptr);
        // Fails if the set showed any message box, listing the texts joined by |.
        EXPECT_TRUE(f.farm.messages.shownTexts().isEmpty())
            << f.farm.messages.shownTexts().join(QLatin1Char('|')).toStdString();
    }
    // Catches any write to a farm or site table by any of the sets.
    EXPECT_EQ(tableBytes({f.farm.farmFolder(), f.farm.siteFolder()}), before)
        << "a set changed a farm table";
}

namespace {

qint64 plentyFree(const QString &)
{
    // 2^32 bytes, or 4 GiB, far above the low-space limit.
    return 1LL << 32;
}

qint64 oneMegabyteFree(const QString &)
{
    // 1,000,000 bytes, just under 2^20; the full-disk case expects the module to refuse this
    // amount.
    return 1000000;
}

} // namespace

TEST(ReportDataTemplates, WorkTablesAreCopiedWhenMissingAndKeptWhenPresent)
{
    stocktest::StockFarm farm;
    // Replaces the module's free-space probe and clears it at the end, so later tests don't see
    // this one.
    cashreports::SetFreeBytesFunction(&plentyFree);
    const QDir work(farm.ctx.zqPrivateDir);
    TReportData c(farm.ctx);

    // A fresh farm has no card tables in the private folder, so this open copies both from their
    // templates.
    ASSERT_TRUE(c.OpenStockCardFile());
    for (db::Table *t : {&c.StockCardHeadTB(), &c.StockCardBodyTB()}) {
        EXPECT_TRUE(t->isOpen());
        EXPECT_TRUE(t->exclusive());
        EXPECT_FALSE(t->readOnly());
    }
    // The report fills the card.
    c.StockCardHeadTB().append();
    // The head row written here must survive close and reopen.
    c.StockCardHeadTB().fieldByName(fld::ProdCode).setAsInteger(7);
    c.StockCardHeadTB().fieldByName(fld::ProdName).setAsString(QStringLiteral("ข้าวโพด"));
    c.StockCardHeadTB().post();
    c.CloseStockCardFile();
    EXPECT_FALSE(c.StockCardHeadTB().exclusive());

    // One file gone: only that one comes back from its template.
    ASSERT_TRUE(db::fileset::removeTableFile(work.filePath(File::StockCardBody)));
    ASSERT_TRUE(c.OpenStockCardFile());
    EXPECT_EQ(c.StockCardHeadTB().recordCount(), 1);
    EXPECT_TRUE(c.StockCardBodyTB().isEmpty());
    c.CloseStockCardFile();

    ASSERT_TRUE(c.OpenFeedMixFiles());
    EXPECT_TRUE(c.FeedMixTB().exclusive());
    EXPECT_FALSE(c.FeedMixTB().readOnly());
    // Two rows that differ only in group, 1 and 2.
    for (int group : {1, 2}) {
        c.FeedMixTB().append();
        c.FeedMixTB().fieldByName(fld::ProdType).setAsInteger(FeedMixType::Made);
        c.FeedMixTB().fieldByName(fld::ProdCode).setAsInteger(7);
        c.FeedMixTB().fieldByName(fld::Group).setAsInteger(group);
        c.FeedMixTB().post();
    }
    // The report finds its rows by type, product and period.
    EXPECT_TRUE(c.FeedMixTB().findKey({FeedMixType::Made, 7, 2}));
    // The key (Made, 7, 2) is the second row appended, found by type, product and group.
    c.CloseFeedMixFiles();
    // Reopening keeps both rows, because the existing work table is not copied again.
    ASSERT_TRUE(c.OpenFeedMixFiles());
    EXPECT_EQ(c.FeedMixTB().recordCount(), 2);
    c.CloseFeedMixFiles();

    // A farm without the partner table gets the empty one; an existing one is never replaced.
    ASSERT_FALSE(QFile::exists(QDir(farm.farmFolder()).filePath(File::Clients)));
    // The partner table is made from the template in the farm folder and starts empty.
    ASSERT_TRUE(c.OpenClientsData());
    EXPECT_TRUE(c.ClientTB().isEmpty());
    c.CloseClientsData();
    // Adds a partner to the new table. The next open must show it, so the table isn't recopied.
    appendRow(farm.farmFolder(), File::Clients,
              {{fld::AgencyName, QStringLiteral("ร้านอาหารสัตว์")}, {fld::ClientType, 2}});
    ASSERT_TRUE(c.OpenClientsData());
    EXPECT_EQ(c.ClientTB().recordCount(), 1);
    c.CloseClientsData();
    EXPECT_TRUE(farm.messages.shownTexts().isEmpty())
        << farm.messages.shownTexts().join(QLatin1Char('|')).toStdString();
    cashreports::SetFreeBytesFunction(nullptr);
}

TEST(ReportDataTemplates, AMissingTemplateOrAFullDiskIsToldAndTheSetStillCloses)
{
    stocktest::StockFarm farm;
    testsupport::TempFolder emptyProgram;
    // Points the program folder at an empty folder, so every template copy in this test fails.
    farm.ctx.programpath = core::Global::WithSeparator(emptyProgram.path());
    TReportData c(farm.ctx);

    struct Case {
        const char *name;
        // The free-space probe in force for the case.
        qint64 (*freeBytes)(const QString &);
        std::function<bool(TReportData &)> open;
        std::function<void(TReportData &)> close;
        QStringList told; // texts of the boxes the template copy shows
        QString kept;     // the failure the module keeps for its caller
    };
    const QString lowSpace =
        QStringLiteral("พื้นที่บนจานเก็บข้อมูลน้อยกว่า 1 เมกกะไบท์่ไม่สามารถออกรายงานได้ !!!");
    // Puts the missing file's name into both places of the text.
    auto noTemplate = [](const QString &name) {
        return QStringLiteral("ไม่พบแฟ้มต้นแบบ Null%1 ในโฟลเดอร์โปรแกรม จึงสร้างแฟ้ม %1 ไม่ได้ครับ !!!")
            .arg(name);
    };
    auto noPartners = QStringLiteral("ไม่พบแฟ้มต้นแบบ Clients.DB ในโฟลเดอร์โปรแกรม จึงสร้างแฟ้ม "
                                     "Clients.DB ไม่ได้ครับ !!!");
    // Only the full-disk case shows a box. The template cases show none and instead keep their
    // text for the caller.
    const Case cases[] = {
        {"stock card, no templates",
         &plentyFree,
         [](TReportData &d) { return d.OpenStockCardFile(); },
         [](TReportData &d) { d.CloseStockCardFile(); },
         {},
         noTemplate(QStringLiteral("StockcardBody.db"))},
        {"stock card, full disk",
         &oneMegabyteFree,
         [](TReportData &d) { return d.OpenStockCardFile(); },
         [](TReportData &d) { d.CloseStockCardFile(); },
         {lowSpace},
         {}},
        {"feed mixing, no template",
         &plentyFree,
         [](TReportData &d) { return d.OpenFeedMixFiles(); },
         [](TReportData &d) { d.CloseFeedMixFiles(); },
         {},
         noTemplate(QStringLiteral("FeedMix.db"))},
        {"partners, no template",
         &plentyFree,
         [](TReportData &d) { return d.OpenClientsData(); },
         [](TReportData &d) { d.CloseClientsData(); },
         {},
         noPartners},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        farm.messages.clear();
        // Each case sets its own probe before opening, so the full-disk case differs from the
        // others only in free space.
        cashreports::SetFreeBytesFunction(k.freeBytes);
        EXPECT_FALSE(k.open(c));
        EXPECT_EQ(farm.messages.shownTexts(), k.told);
        // Every case leaves a failure for the caller, including the full-disk case, whose text
        // isn't compared.
        ASSERT_TRUE(c.LastFailure().has_value());
        if (!k.kept.isEmpty())
            EXPECT_EQ(c.LastFailure()->message(), k.kept);
        // Close still runs after a failed open and must leave the product table closed and Grid4
        // released.
        k.close(c);
        EXPECT_FALSE(c.ProductTB().isOpen());
        EXPECT_EQ(c.DataSource(TReportData::Source::Grid4), nullptr);
    }
    // Clears the probe so later tests are unaffected.
    cashreports::SetFreeBytesFunction(nullptr);
}
