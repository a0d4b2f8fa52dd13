/*
 * Gives the group screens the farm's nursery and finisher groups, their history records and their
 * computed performance. The constructor only configures the tables. OpenGrowData opens the group
 * list through OpenGrowView, then the performance table and twelve read-only history views.
 * OpenGrowGroupData then selects one group: it reads the group's unit and growth parameters and
 * limits the views to its dates. GetGrowData and GetGrowPicture walk that group's rows in the
 * farm's tables into a buffer, the Summarize methods hand the buffer to the growbuffers routines
 * with the selected growth model, and PutPerformTB writes the results back. CurrentGrowData gives
 * the most recently constructed instance, or null once that one is destroyed.
 */
#include "groups/growdata.h"

#include "core/diskfreeunit.h"
#include "core/global.h"
#include "core/numformat.h"
#include "core/messages.h"
#include "core/zqdate.h"
#include "core/zqutil.h"
#include "db/errors.h"
#include "db/fileset.h"
#include "db/query.h"
#include "db/schema.h"
#include "db/storage.h"
#include "farmdata/farmdata.h"
#include "farmdata/herdparams.h"
#include "farmtables/farmtables.h"

#include <cmath>
#include <cstring>

namespace groups {

namespace fld = farmtables::fld;
namespace ind = farmtables::ind;
namespace File = farmtables::File;
namespace UnitF = farmdata::UnitNameFields;

namespace {

// Set by each constructor and cleared only by the destructor of the instance it still points to,
// so a later instance stays current when an earlier one is destroyed.
TGrowData *g_current = nullptr;

const QString NoGroupSelected =
    QStringLiteral("ท่านยังไม่ได้กำหนดชุดข้อมูลสุกรขุนต้องเรียก OpenGrowGroupData ก่อน !!!");

// The twelve views in history order.
const std::array<HistoryView, HistoryViewCount> &views()
{
    // Each entry gives the title, table, (unit, date) index, unit field, field list and the
    // 0-based positions of listed fields that are hidden; in the purchase view positions 6, 7 and
    // 8 hide ProdCode, EndInUnit and Date. Views 4 and 5 read one table by receiving and sending
    // unit, as views 6 and 7 do by destination and source.
    static const std::array<HistoryView, HistoryViewCount> list{{
        {QStringLiteral("ซื้อ"), File::Purchase, ind::EndInUnitDateInd, fld::EndInUnit,
         {fld::PurchaseNo, fld::DateThai, fld::ProdName, fld::Amount, fld::PerAmount,
          fld::TotalValue, fld::ProdCode, fld::EndInUnit, fld::Date},
         {6, 7, 8}},
        {QStringLiteral("ขาย"), File::Sold, ind::EndInUnitDateInd, fld::EndInUnit,
         {fld::PurchaseNo, fld::DateThai, fld::ProdName, fld::Amount, fld::PerAmount,
          fld::TotalValue, fld::EndInUnit, fld::ProdCode, fld::Date},
         {6, 7, 8}},
        {QStringLiteral("เบิก"), File::TranSac, ind::TargetUnitDateInd, fld::TargetUnit,
         {fld::ItemNo, fld::DateThai, fld::ProdName, fld::PerAmount, fld::TotalValue,
          fld::TargetUnit, fld::Date, fld::ProdCode},
         {5, 6, 7}},
        {QStringLiteral("ส่งหมูเข้า"), File::SendProd, ind::GetUnitDateInd, fld::GetUnit,
         {fld::SendNo, fld::DateThai, fld::ProdName, fld::Amount, fld::PerAmount,
          fld::SendUnitName, fld::GetUnit, fld::ProdCode, fld::SendUnit, fld::Date, fld::Value},
         {6, 7, 8, 9}},
        {QStringLiteral("ส่งหมูออก"), File::SendProd, ind::SendUnitDateInd, fld::SendUnit,
         {fld::SendNo, fld::DateThai, fld::ProdName, fld::Amount, fld::PerAmount,
          fld::GetUnitName, fld::GetUnit, fld::SendUnit, fld::ProdCode, fld::Date, fld::Value},
         {6, 7, 8, 9}},
        {QStringLiteral("ย้ายหมูเข้า"), File::MovePig, ind::ToUnitDateInd, fld::ToUnit,
         {fld::RefNo, fld::DateThai, fld::Nursery, fld::Finisher, fld::TotalWeight,
          fld::FromName, fld::ToUnit, fld::Date, fld::FromUnit},
         {6, 7, 8}},
        {QStringLiteral("ย้ายหมูออก"), File::MovePig, ind::FromUnitDateInd, fld::FromUnit,
         {fld::RefNo, fld::DateThai, fld::Nursery, fld::Finisher, fld::TotalWeight, fld::ToName,
          fld::ToUnit, fld::FromUnit, fld::Date},
         {6, 7, 8}},
        {QStringLiteral("ตาย+คัดทิ้ง"), File::RunPigInv, ind::UnitNumberDateInd, fld::UnitNumber,
         {fld::PigInvNo, fld::DateThai, fld::NurseryOut, fld::FinisherOut, fld::TotalWeight,
          fld::UnitNumber, fld::Date},
         {5, 6}},
        {QStringLiteral("ชั่งทดสอบ"), File::TestWt, ind::UnitNumberDateInd, fld::UnitNumber,
         {fld::TestRef, fld::DateThai, fld::Number, fld::AveAge, fld::AveWt, fld::UnitNumber,
          fld::Date},
         {5, 6}},
        {QStringLiteral("ข้อมูลซาก"), File::TestP2, ind::UnitNumberDateInd, fld::UnitNumber,
         {fld::TestRef, fld::DateThai, fld::Number, fld::AveWt, fld::Carcus, fld::P2backFat,
          fld::Date, fld::UnitNumber},
         {6, 7}},
        {QStringLiteral("ยันยอด"), File::CheckPigInv, ind::UnitNumberDateInd, fld::UnitNumber,
         {fld::PigInvNo, fld::DateThai, fld::Nursery, fld::Finisher, fld::UnitNumber, fld::Date},
         {4, 5}},
        {QStringLiteral("คืนของ"), File::Return, ind::TargetUnitDateInd, fld::TargetUnit,
         {fld::ItemNo, fld::DateThai, fld::ProdName, fld::PerAmount, fld::TotalValue,
          fld::TargetUnit, fld::Date, fld::ProdCode},
         {5, 6, 7}},
    }};
    return list;
}

// Column titles of the shown history fields, by view (1-based) and field.
QString historyTitle(int view, const QString &field)
{
    // View-specific titles are tried first and the common table last; a field in neither gives an
    // empty title, which OpenGrowData leaves unlabelled. The tests on view <= 2 match the purchase
    // and sale views.
    static const QHash<QString, QString> common{
        {fld::DateThai, QStringLiteral("วันที่")},
        {fld::ProdName, QStringLiteral("ชื่อสินค้า")},
        {fld::TotalValue, QStringLiteral("มูลค่ารวม")},
        {fld::SendNo, QStringLiteral("อ้างอิง")},
        {fld::RefNo, QStringLiteral("อ้างอิง")},
        {fld::PigInvNo, QStringLiteral("อ้างอิง")},
        {fld::TestRef, QStringLiteral("อ้างอิง")},
        {fld::ItemNo, QStringLiteral("อ้างอิง")},
        {fld::PurchaseNo, QStringLiteral("อ้างอิง")},
        {fld::Value, QStringLiteral("มูลค่า")},
        {fld::SendUnitName, QStringLiteral("มาจาก")},
        {fld::GetUnitName, QStringLiteral("ไปที่")},
        {fld::FromName, QStringLiteral("มาจาก")},
        {fld::ToName, QStringLiteral("ไปที่")},
        {fld::Number, QStringLiteral("จำนวน(ตัว)")},
    };
    if ((view == 4 || view == 5) && field == fld::ProdName)
        return QStringLiteral("ผลผลิต");
    if (view <= 2 && field == fld::Amount)
        return QStringLiteral("จำนวน (ตัว)");
    if (view <= 2 && field == fld::PerAmount)
        return QStringLiteral("จำนวนมาตรฐาน");
    if ((view == 3 || view == 12) && field == fld::PerAmount)
        return QStringLiteral("จำนวน");
    if ((view == 4 || view == 5) && field == fld::Amount)
        return QStringLiteral("จำนวน(ตัว)");
    if ((view == 4 || view == 5 || view == 6 || view == 7) &&
        (field == fld::PerAmount || field == fld::TotalWeight))
        return QStringLiteral("นน.รวม(กก)");
    if (view == 8 && field == fld::TotalWeight)
        return QStringLiteral("นน.รวม (กก)");
    if ((view == 6 || view == 7) && field == fld::Nursery)
        return QStringLiteral("อนุบาล");
    if ((view == 6 || view == 7) && field == fld::Finisher)
        return QStringLiteral("ขุน");
    if (view == 8 && field == fld::NurseryOut)
        return QStringLiteral("อนุบาล");
    if (view == 8 && field == fld::FinisherOut)
        return QStringLiteral("ขุน");
    if (view == 9 && field == fld::AveAge)
        return QStringLiteral("อายุ(วัน)");
    if (view == 9 && field == fld::AveWt)
        return QStringLiteral("นน.เฉลี่ย (กก)");
    if (view == 10 && field == fld::AveWt)
        return QStringLiteral("นน.เฉลี่ย(กก)");
    if (view == 10 && field == fld::Carcus)
        return QStringLiteral("%ซาก");
    if (view == 10 && field == fld::P2backFat)
        return QStringLiteral("มันหลัง(มม)");
    if (view == 11 && field == fld::Nursery)
        return QStringLiteral("จำนวนอนุบาล");
    if (view == 11 && field == fld::Finisher)
        return QStringLiteral("จำนวนขุน");
    return common.value(field);
}

db::FieldDef textField(const QString &name, int size, const QString &label)
{
    return db::makeField(name, db::FieldType::Alpha, size, label);
}

// A date of 0 or less, such as an open group's end date, shows as "-".
QString dateText(double date)
{
    return date > 0 ? ZqDate::ThaiDateText(1, date) : QStringLiteral("-");
}

} // namespace

// Out-of-range view numbers are clamped, e.g. 0 gives the purchase view and 13 the last view.
const HistoryView &HistoryViewInfo(int view)
{
    return views()[size_t(qBound(1, view, HistoryViewCount) - 1)];
}

QString HistoryViewName(int view)
{
    return HistoryViewInfo(view).title;
}

bool IsFieldShown(int view, int position)
{
    return !HistoryViewInfo(view).hidden.contains(position);
}

// Keeps the view's field order.
QStringList ShownHistoryFields(int view)
{
    QStringList shown;
    const HistoryView &info = HistoryViewInfo(view);
    for (int i = 0; i < info.fields.size(); ++i)
        if (IsFieldShown(view, i))
            shown << info.fields[i];
    return shown;
}

// Null before the first construction and after the current instance is destroyed.
TGrowData *CurrentGrowData()
{
    return g_current;
}

// --- Opening ---------------------------------------------------------------------------

bool TGrowData::IsPig(int prodClass)
{
    return prodClass >= farmtables::ProductClass::Weaner &&
           prodClass <= farmtables::ProductClass::LastPig;
}

bool TGrowData::IsDeadPig(int prodClass)
{
    return prodClass == farmtables::ProductClass::DeadPigs;
}

bool TGrowData::IsPremarketPig(int prodClass)
{
    return prodClass == farmtables::ProductClass::Premarket;
}

bool TGrowData::IsFeed(int prodClass)
{
    return prodClass == farmtables::ProductClass::ReadyFeed ||
           prodClass == farmtables::ProductClass::MixedFeed;
}

// Nothing is opened here; OpenGrowView and OpenGrowData set the folders and open the tables.
TGrowData::TGrowData(core::GlobalContext &ctx, QObject *parent) : QObject(parent), m_ctx(ctx)
{
    g_current = this;
    setupUnitTables();
    // PerformTB gets the same table name and fields, so it opens a GrowView table, in the private
    // folder that OpenGrowData sets.
    setupGroupTable(GrowViewTB, {});
    setupGroupTable(PerformTB, {});
    setupViews();
}

TGrowData::~TGrowData()
{
    // CloseGrowView follows because CloseGrowData closes the group list only when the data set was
    // open.
    CloseGrowData();
    CloseGrowView();
    if (g_current == this)
        g_current = nullptr;
}

// Database errors are shown to the user instead of thrown; the result is only whether the table
// ended up open.
bool TGrowData::openTable(db::Table &table)
{
    try {
        ZqUtil::OpenTableSafe(table);
    } catch (const db::DbError &e) {
        core::ErrorBox(e.message());
    }
    return table.isOpen();
}

void TGrowData::setupUnitTables()
{
    UnitTB.setTableName(File::UnitName);
    UnitTB.setIndexName(ind::UnitNameInd);
    UnitTB.setReadOnly(true);
    // The filter reads HerdRef each time it runs and keeps only nursery (56) and finisher (57)
    // units of the current herd; UnitNameTB stays unfiltered, so lookups find any unit.
    UnitTB.setOnFilterRecord([this](db::Table &t) {
        const int type = t.fieldByName(UnitF::UnitType).asInteger();
        return (type == NurseryUnit || type == FinisherUnit) &&
               t.fieldByName(UnitF::HerdNumber).asInteger() == m_ctx.HerdRef;
    });
    UnitNameTB.setTableName(File::UnitName);
    UnitNameTB.setReadOnly(true);
}

// The second parameter is not used. Unit names come through the lookup on UnitNameTB; the date
// texts and the unit type text are computed for each row.
void TGrowData::setupGroupTable(db::Table &table, const QString &)
{
    table.setTableName(File::GrowView);
    table.setIndexName(ind::StandardInd);
    table.addCalculatedField(textField(fld::BegDateThai, 20, QStringLiteral("วันเปิดชุด")));
    table.addCalculatedField(textField(fld::EndDateThai, 20, QStringLiteral("วันปิดชุด")));
    table.addCalculatedField(textField(fld::UTypeName, 10, QStringLiteral("ชนิดยูนิต")));
    table.addLookupField(textField(fld::UnitName, 8, QStringLiteral("ชื่อยูนิต")), fld::UnitNumber,
                         &UnitNameTB, UnitF::UnitNumber, UnitF::UnitName);
    table.setOnCalcFields([this](db::Table &t) {
        t.fieldByName(fld::BegDateThai).setAsString(dateText(t.fieldByName(fld::BeginDate).asFloat()));
        t.fieldByName(fld::EndDateThai).setAsString(dateText(t.fieldByName(fld::EndDate).asFloat()));
        QString type;
        // The type text is empty when UnitNameTB is closed or has no such unit; any type but 56
        // shows as finisher.
        if (UnitNameTB.isOpen()) {
            const QVariant v = UnitNameTB.lookup(UnitF::UnitNumber,
                                                 {t.fieldByName(fld::UnitNumber).asInteger()},
                                                 UnitF::UnitType);
            if (v.isValid())
                type = v.toInt() == NurseryUnit ? QStringLiteral("อนุบาล") : QStringLiteral("ขุน");
        }
        t.fieldByName(fld::UTypeName).setAsString(type);
    });
}

// Each view gets its Thai date text and, where listed, product and unit names through lookups on
// ProductTB and UnitNameTB; the tables stay closed until OpenGrowData.
void TGrowData::setupViews()
{
    for (int v = 1; v <= HistoryViewCount; ++v) {
        const HistoryView &info = HistoryViewInfo(v);
        db::Table &t = View(v);
        t.setTableName(info.file);
        t.setIndexName(info.index);
        t.setReadOnly(true);
        t.addCalculatedField(textField(fld::DateThai, 12, QStringLiteral("วันที่")));
        if (info.fields.contains(fld::ProdName))
            t.addLookupField(textField(fld::ProdName, 30, historyTitle(v, fld::ProdName)),
                             fld::ProdCode, &ProductTB, fld::ProdCode, fld::ProdName);
        const std::pair<QString, QString> unitLookups[] = {{fld::SendUnitName, fld::SendUnit},
                                                           {fld::GetUnitName, fld::GetUnit},
                                                           {fld::FromName, fld::FromUnit},
                                                           {fld::ToName, fld::ToUnit}};
        for (const auto &[name, key] : unitLookups)
            if (info.fields.contains(name))
                t.addLookupField(textField(name, 12, historyTitle(v, name)), key, &UnitNameTB,
                                 UnitF::UnitNumber, UnitF::UnitName);
        t.setOnCalcFields([](db::Table &row) {
            row.fieldByName(fld::DateThai).setAsString(dateText(row.fieldByName(fld::Date).asFloat()));
        });
    }
}

// Closes first, so it may be called again; the unit tables come from the main file and the group
// list from the farm file, and any failure closes all three.
bool TGrowData::OpenGrowView()
{
    CloseGrowView();
    UnitTB.setDatabaseName(m_ctx.zqMainFilePath);
    UnitNameTB.setDatabaseName(m_ctx.zqMainFilePath);
    GrowViewTB.setDatabaseName(m_ctx.zqFarmFilePath);
    if (!openTable(UnitTB) || !openTable(UnitNameTB)) {
        CloseGrowView();
        return false;
    }
    // The filter is set before first(), so the cursor lands on a nursery or finisher unit of the
    // herd; GrowViewTB, made a detail of UnitTB on UnitNumber before it opens, then shows that
    // unit's groups.
    UnitTB.setFiltered(true);
    UnitTB.first();
    GrowViewTB.setMasterSource(&UnitTB);
    GrowViewTB.setMasterFields(fld::UnitNumber);
    if (!openTable(GrowViewTB)) {
        CloseGrowView();
        return false;
    }
    m_viewOpen = true;
    return true;
}

// The link to UnitTB is dropped after closing; OpenGrowView sets it again.
void TGrowData::CloseGrowView()
{
    GrowViewTB.close();
    GrowViewTB.setMasterSource(nullptr);
    UnitTB.close();
    UnitNameTB.close();
    m_viewOpen = false;
}

// Opens the group list first. If the products, the performance table or any view fails to open,
// the && chain stops there and CloseGrowData closes what did open.
bool TGrowData::OpenGrowData()
{
    CloseGrowData();
    if (!OpenGrowView())
        return false;
    ProductTB.setDatabaseName(m_ctx.zqFarmFilePath);
    ProductTB.setTableName(File::Product);
    ProductTB.setReadOnly(true);
    // Performance rows live in the private folder, unlike the farm tables.
    PerformTB.setDatabaseName(m_ctx.zqPrivateDir);
    PerformTB.setIndexName(ind::StandardInd);
    bool ok = openTable(ProductTB) && openTable(PerformTB);
    for (int v = 1; ok && v <= HistoryViewCount; ++v) {
        View(v).setDatabaseName(m_ctx.zqFarmFilePath);
        ok = openTable(View(v));
    }
    if (!ok) {
        CloseGrowData();
        return false;
    }
    static const std::pair<QString, QString> titles[] = {
        {fld::UnitName, QStringLiteral("ชื่อยูนิต")},   {fld::UTypeName, QStringLiteral("ชนิดยูนิต")},
        {fld::BegDateThai, QStringLiteral("วันเปิดชุด")}, {fld::EndDateThai, QStringLiteral("วันปิดชุด")},
        {fld::GroupNo, QStringLiteral("ชุดที่")},       {fld::AgeIn, QStringLiteral("อายุเข้า")},
        {fld::PerfType, QStringLiteral("คำนวณ")},       {fld::AveWtIn, QStringLiteral("นน.เข้า")},
        {fld::AveWtOut, QStringLiteral("นน.ออก")},      {fld::Adg, QStringLiteral("ADG")},
        {fld::Fcr, QStringLiteral("FCR")},              {fld::Fcg, QStringLiteral("FCG")},
        {fld::Mortality, QStringLiteral("%ตาย")},       {fld::Premarket, QStringLiteral("% คัดทิ้ง")},
        {fld::FeedIntake, QStringLiteral("กิน/ตัว/วัน")}, {fld::AvePigs, QStringLiteral("หมูเฉลี่ย")},
        {fld::RefNo, QStringLiteral("อ้างอิง")},        {fld::UnitNumber, QStringLiteral("เลขยูนิต")},
        {fld::PigsOut, QStringLiteral("จำนวนออก")},     {fld::PigsIn, QStringLiteral("จำนวนเข้า")},
        {fld::AveDays, QStringLiteral("ระยะเลี้ยง")}};
    for (const auto &[field, title] : titles)
        PerformTB.fieldByName(field).setDisplayLabel(title);
    for (int v = 1; v <= HistoryViewCount; ++v)
        for (const QString &field : ShownHistoryFields(v))
            if (const QString title = historyTitle(v, field); !title.isEmpty())
                View(v).fieldByName(field).setDisplayLabel(title);
    // Nothing is selected yet: the views show no rows until a group is.
    for (int v = 1; v <= HistoryViewCount; ++v)
        View(v).setRange({-1}, {-1});
    HistoryIndex = 1;
    // Makes the first Product call after opening read the products again.
    m_productsLoaded = false;
    m_dataOpen = true;
    return true;
}

db::Query &TGrowData::farmQuery()
{
    // One query for the farm's tables while the set is open: each table is attached once,
    // not once a group.
    if (!m_query || m_query->folder() != m_ctx.zqFarmFilePath) {
        // A new query is made when none exists or the farm folder has changed; CloseGrowData drops
        // it.
        m_query = std::make_unique<db::Query>(m_ctx.zqFarmFilePath);
        m_query->setReadOnly(true);
    }
    return *m_query;
}

void TGrowData::CloseGrowData()
{
    // Also drops the unit and product caches, so the next opening reads them again. The group list
    // is closed here only when the data set was open, so a list opened by OpenGrowView alone stays
    // open.
    m_query.reset();
    m_units.clear();
    m_unitsLoaded = false;
    for (db::Table &view : m_views)
        view.close();
    PerformTB.close();
    ProductTB.close();
    if (m_dataOpen)
        CloseGrowView();
    m_dataOpen = false;
    m_productsLoaded = false;
    m_products.clear();
}

QStringList TGrowData::PerformFieldOrder()
{
    // Each list extends the one before: 16 start fields, 5 more for the chooser and 4 more for the
    // full order, 25 in all.
    return PerformChooserFields() << fld::UType << fld::BeginDate << fld::EndDate << fld::Calculated;
}

QStringList TGrowData::PerformChooserFields()
{
    return PerformStartFields() << fld::RefNo << fld::UnitNumber << fld::PigsOut << fld::PigsIn
                                << fld::AveDays;
}

QStringList TGrowData::PerformStartFields()
{
    return {fld::UnitName,  fld::UTypeName, fld::BegDateThai, fld::EndDateThai,
            fld::GroupNo,   fld::AgeIn,                  fld::PerfType,    fld::AveWtIn,
            fld::AveWtOut,  fld::Adg,                    fld::Fcr,         fld::Fcg,
            fld::Mortality, fld::Premarket,              fld::FeedIntake,  fld::AvePigs};
}

// --- Products --------------------------------------------------------------------------

void TGrowData::loadProducts()
{
    m_products.clear();
    // Marked loaded before reading, so after a failed read every product stays unknown until
    // OpenGrowData resets the flag.
    m_productsLoaded = true;
    try {
        db::Query q(m_ctx.zqFarmFilePath);
        q.setReadOnly(true);
        QHash<int, bool> weightScales;
        for (const QVariantList &row :
             q.selectAll(QStringLiteral("select %1, %2 from {%3}")
                             .arg(fld::ScaleCode, fld::IsWeight, File::Scale)))
            weightScales.insert(row.value(0).toInt(), row.value(1).toBool());
        for (const QVariantList &row :
             q.selectAll(QStringLiteral("select %1, %2, %3, %4 from {%5}")
                             .arg(fld::ProdCode, fld::ProdClass, fld::SubClass, fld::StdUnit,
                                  File::Product)))
            m_products.insert(row.value(0).toInt(),
                              {row.value(1).toInt(), row.value(2).toInt(),
                               weightScales.value(row.value(3).toInt(), false)});
    } catch (const db::DbError &) {
        // Missing products count as class 0: neither pig nor feed.
    }
}

ProductKind TGrowData::Product(int prodCode)
{
    // Loads the products on first use; an unknown code gives a default ProductKind.
    if (!m_productsLoaded)
        loadProducts();
    return m_products.value(prodCode);
}

int TGrowData::GetProdClass(int prodCode)
{
    return Product(prodCode).prodClass;
}

void TGrowData::jxGetProdClass(int prodCode, int &prodClass, int &subClass)
{
    const ProductKind kind = Product(prodCode);
    prodClass = kind.prodClass;
    subClass = kind.subClass;
}

double TGrowData::Kgs(const ProductKind &kind, double perAmount) const
{
    // The base unit of every weight scale is the kilogram, so a standard amount is already
    // in kilograms; other scales are taken as they stand.
    Q_UNUSED(kind);
    return perAmount;
}

// --- Selecting a group -------------------------------------------------------------------

bool TGrowData::OpenGrowGroupData(qint32 unitNumber, qint16 groupNo, double beginDate,
                                  double endDate, double ageIn)
{
    // Selects the group the collectors work on: it finds the unit among the herd's cached units,
    // checks the parameter file name, fixes the end date and reads the growth model. Failures
    // before the selection is reset leave the previous selection in place.
    QString unitName;
    int unitType = 0;
    try {
        if (!m_unitsLoaded) {
            // The farm's nursery and finisher units, read once while the set is open.
            db::Query q(m_ctx.zqMainFilePath);
            q.setReadOnly(true);
            const auto rows = q.selectAll(
                QStringLiteral("select %1, %2, %3, %4 from {%5}")
                    .arg(UnitF::UnitNumber, UnitF::UnitName, UnitF::UnitType, UnitF::HerdNumber,
                         File::UnitName));
            m_units.clear();
            for (const QVariantList &row : rows) {
                const int type = row.value(2).toInt();
                if (row.value(3).toInt() == m_ctx.HerdRef &&
                    (type == NurseryUnit || type == FinisherUnit))
                    m_units.insert(row.value(0).toInt(), {row.value(1).toString(), type});
            }
            // The cache is kept only while the data set is open; otherwise the units are read
            // again on every call.
            m_unitsLoaded = m_dataOpen;
        }
    } catch (const db::DbError &e) {
        core::ErrorBox(e.message());
        return false;
    }
    if (const auto it = m_units.constFind(unitNumber); it != m_units.constEnd()) {
        unitName = it->first;
        unitType = it->second;
    }
    // A unit of another herd or type, or an unknown number, is missing from the cache and refused
    // with a message; a begin date of 0 or less is then refused without one.
    if (unitType == 0) {
        core::ErrorBox(QStringLiteral("ไม่พบรหัสยูนิตที่ต้องการครับ !!!"));
        return false;
    }
    if (unitNumber <= 0 || beginDate <= 0)
        return false;

    // The unit's parameter file is named by the unit: only a name that is one path
    // component may name it, so no file appears outside the farm folder.
    const core::Global::PathResult file =
        core::Global::UnitFile(m_ctx.zqFarmFilePath, unitName, QStringLiteral(".PAM"));
    if (!file.ok()) {
        core::ErrorBox(file.error);
        return false;
    }

    m_selected = {};
    m_selected.UnitNumber = unitNumber;
    m_selected.BeginDate = beginDate;
    m_selected.GivenEndDate = endDate;
    m_selected.UnitName = unitName;
    m_selected.UnitType = qint16(unitType);
    m_selected.GroupNo = groupNo;
    m_selected.Open = endDate <= 0;
    const double lastDay = m_ctx.GroupReportLastDay;
    // An open group ends at the report's last day, or today when it opened on or after that day,
    // e.g. last day 500 and open date 480 give 500, open date 510 gives today.
    m_selected.EndDate = !m_selected.Open ? endDate
                         : beginDate >= lastDay ? m_ctx.today
                                                : lastDay;

    m_growth = {};
    m_growth.UnitType = m_selected.UnitType;
    m_growth.hasAgeIn = ageIn > 0;
    // A negative age counts as none.
    m_growth.AgeIn = qMax(0.0, ageIn);
    // Drops the last four characters, the ".PAM" extension, leaving the base name passed to the
    // parameter reader.
    const QString unitBase = file.path.chopped(4);
    // A failed read clears the selection, so the collectors then refuse with NoGroupSelected.
    if (!readGrowthParams(unitBase)) {
        m_selected = {};
        return false;
    }

    // The views show the unit's rows from the open date to the end date through their (unit, date)
    // keys.
    if (m_dataOpen)
        for (int v = 1; v <= HistoryViewCount; ++v)
            View(v).setRange({unitNumber, beginDate}, {unitNumber, m_selected.EndDate});
    return true;
}

bool TGrowData::readGrowthParams(const QString &unitBase)
{
    // Both files are read into the program's shared herd parameters, which afterwards hold what
    // the farm file gave. The unit's own stage curve must be copied between the two reads. The
    // farm file then supplies the lactation length, the other stage's curve and the farm curve of
    // the unit's stage.
    farmdata::HerdParams &params = farmdata::programHerdParams();
    const bool nursery = m_selected.UnitType == NurseryUnit;
    try {
        farmdata::RWParam::ReadHerdParams(unitBase, params);
        if (nursery)
            m_growth.NurseryCurve = params.Nursery;
        else
            m_growth.FinisherCurve = params.Finisher;
        farmdata::RWParam::ReadHerdParams(m_ctx.zqFarmFilePath + QStringLiteral("KTParam"), params);
    } catch (const farmdata::RWParam::ParamFileError &e) {
        // On a read error m_growth may hold part of the model; the caller clears the selection.
        core::ErrorBox(e.message());
        return false;
    }
    m_growth.PracLactLen = params.Breeder.PracLactLen;
    if (nursery) {
        m_growth.FinisherCurve = params.Finisher;
        m_growth.FarmNurseryCurve = params.Nursery;
    } else {
        m_growth.NurseryCurve = params.Nursery;
        m_growth.FarmFinisherCurve = params.Finisher;
    }
    return true;
}

void TGrowData::CloseGrowGroupData()
{
    // Empties the views and the selection; the growth model stays until the next selection.
    if (m_dataOpen)
        for (int v = 1; v <= HistoryViewCount; ++v)
            View(v).setRange({-1}, {-1});
    m_selected = {};
}

double TGrowData::TargetWeight(int days)
{
    // The source goes to TargetWeightSource; unit types other than 56 and 57 leave it unchanged.
    return m_growth.TargetWeight(days, TargetWeightSource);
}

// --- Collecting ------------------------------------------------------------------------

struct TGrowData::Row {
    double date = 0;
    int prodCode = 0;
    // The four figures in the order of the ViewQuery; an absent figure reads as 0.
    double v[4] = {0, 0, 0, 0};
};

namespace {

// One view as the collectors read it: the rows of the selected unit from the open date to
// the end date, in date order, with four figures each.
struct ViewQuery {
    QString file;
    QString unitField;
    QString product; // empty: the view has no product
    std::array<QString, 4> figures;
};

// Figures are count, standard amount and value for product views, nursery count, finisher count
// and weight for moves and deaths, and average weight then age for tests.
const ViewQuery Purchases{File::Purchase, fld::EndInUnit, fld::ProdCode,
                          {fld::Amount, fld::PerAmount, fld::TotalValue, {}}};
const ViewQuery Sales{File::Sold, fld::EndInUnit, fld::ProdCode,
                      {fld::Amount, fld::PerAmount, fld::TotalValue, {}}};
const ViewQuery Withdrawals{File::TranSac, fld::TargetUnit, fld::ProdCode,
                            {fld::Amount, fld::PerAmount, fld::TotalValue, {}}};
const ViewQuery Returns{File::Return, fld::TargetUnit, fld::ProdCode,
                        {fld::Amount, fld::PerAmount, fld::TotalValue, {}}};
const ViewQuery Receipts{File::SendProd, fld::GetUnit, fld::ProdCode,
                         {fld::Amount, fld::PerAmount, fld::Value, {}}};
const ViewQuery Sends{File::SendProd, fld::SendUnit, fld::ProdCode,
                      {fld::Amount, fld::PerAmount, fld::Value, {}}};
const ViewQuery MovesIn{File::MovePig, fld::ToUnit, {},
                        {fld::Nursery, fld::Finisher, fld::TotalWeight, {}}};
const ViewQuery MovesOut{File::MovePig, fld::FromUnit, {},
                         {fld::Nursery, fld::Finisher, fld::TotalWeight, {}}};
const ViewQuery Deaths{File::RunPigInv, fld::UnitNumber, {},
                       {fld::NurseryOut, fld::FinisherOut, fld::TotalWeight, {}}};
const ViewQuery Tests{File::TestWt, fld::UnitNumber, {}, {fld::AveWt, fld::AveAge, {}, {}}};

// The rows are found by the view's (unit, date) index, so a group reads its own rows only:
// the conditions name the key expressions the index holds.
QString viewSql(const ViewQuery &view)
{
    // Columns are the date, the product code, then the four figures, with 0 for any absent one, so
    // collect reads every view alike; for Tests that is Date, 0, AveWt, AveAge, 0, 0. Both date
    // bounds are inclusive and rows come in date order, which GetGrowData needs to take the last
    // test.
    QStringList columns{fld::Date, view.product.isEmpty() ? QStringLiteral("0") : view.product};
    for (const QString &figure : view.figures)
        columns << (figure.isEmpty() ? QStringLiteral("0") : figure);
    const db::TableDef def = *db::SchemaRegistry::find(view.file);
    const QString unit = db::storage::keyExpression(*def.field(view.unitField), false);
    const QString day = db::storage::keyExpression(*def.field(fld::Date), false);
    return QStringLiteral("select %1 from {%2} where %3 = :unit and %4 >= :begin and %4 <= :end "
                          "order by %3, %4")
        .arg(columns.join(QStringLiteral(", ")), view.file, unit, day);
}

// Progress titles shown while each view is collected.
const QString TitlePurchases = QStringLiteral("กำลังเก็บข้อมูลการซื้ออยู่...");
const QString TitleSales = QStringLiteral("กำลังเก็บข้อมูลการขายอยู่...");
const QString TitleWithdrawals = QStringLiteral("กำลังเก็บข้อมูลการเบิกปัจจัยการผลิตอยู่...");
const QString TitleReceipts = QStringLiteral("กำลังเก็บข้อมูลการรับผลผลิตอยู่...");
const QString TitleSends = QStringLiteral("กำลังเก็บข้อมูลการส่งผลผลิตอยู่...");
const QString TitleMovesIn = QStringLiteral("กำลังเก็บข้อมูลการย้ายอยู่...");
const QString TitleMovesOut = QStringLiteral("กำลังเก็บข้อมูลการย้ายออกอยู่...");
const QString TitleDeaths = QStringLiteral("กำลังเก็บข้อมูลการตายและทำลายอยู่...");
const QString TitleReturns = QStringLiteral("กำลังเก็บข้อมูลการส่งคืนปัจจัยการผลิตอยู่...");
const QString TitleTests = QStringLiteral("กำลังเก็บข้อมูลการชั่งน้ำหนักทดสอบอยู่...");

} // namespace

// Walks one view's rows of the selected group up to `endDate` under the progress window;
// Esc stops this view only.
template <typename Apply>
void TGrowData::collect(db::Query &query, const QString &title, const QString &sql,
                        double endDate, Apply apply)
{
    // All rows are read before any is applied, and RowsRead counts them. An empty view shows no
    // panel. Otherwise the panel starts with the row count, is updated every 64 rows and at the
    // last one, and is left for the caller to close.
    const QList<QVariantList> rows =
        query.selectAll(sql, {}, {{QStringLiteral("unit"), m_selected.UnitNumber},
                                  {QStringLiteral("begin"), m_selected.BeginDate},
                                  {QStringLiteral("end"), endDate}});
    if (rows.isEmpty())
        return;
    RowsRead += rows.size();
    const QString unitText = m_selected.UnitName;
    if (m_progress)
        m_progress->StartPanel(m_ctx.SiteName, m_ctx.FarmName, unitText, {}, title,
                               int(rows.size()));
    int position = 0;
    for (const QVariantList &values : rows) {
        // Cancelling stops this view only; the caller goes on with the next view, and the sums are
        // partial.
        if (m_progress && m_progress->Cancelled())
            break;
        Row row;
        row.date = values.value(0).toDouble();
        row.prodCode = values.value(1).toInt();
        // Query columns 2 to 5 are the four figures.
        for (int i = 0; i < 4; ++i)
            row.v[i] = values.value(2 + i).toDouble();
        apply(row);
        ++position;
        if (m_progress && (position % 64 == 0 || position == rows.size()))
            m_progress->UpdatePanel(m_ctx.SiteName, m_ctx.FarmName, unitText, {}, position);
    }
}

bool TGrowData::GetGrowData(GrowBuffer &b, int mode)
{
    // Without a selection the panel is closed and nothing is collected.
    if (m_selected.UnitNumber < 1 || m_selected.UnitType == 0) {
        core::ErrorBox(NoGroupSelected);
        if (m_progress)
            m_progress->ClosePanel();
        return false;
    }
    // The buffer is reset and given the group's header; a mode outside 1 to 3 returns true with
    // that header only.
    b = {};
    b.Mode = qint16(mode);
    b.PerfType = ModeName(mode);
    b.UnitNumber = m_selected.UnitNumber;
    b.UnitName = m_selected.UnitName;
    b.UnitType = m_selected.UnitType;
    b.GroupNo = m_selected.GroupNo;
    b.Closed = !m_selected.Open;
    b.BeginDate = m_selected.BeginDate;
    if (mode < Estimated || mode > TrueMode)
        return true;

    try {
        db::Query &q = farmQuery();
        bool endedAtTest = false;
        if (mode == Tested) {
            // A tested group ends at its latest test within its dates: the rows are in date order,
            // and column 2 is the average weight.
            const QList<QVariantList> tests =
                q.selectAll(viewSql(Tests), {},
                            {{QStringLiteral("unit"), m_selected.UnitNumber},
                             {QStringLiteral("begin"), m_selected.BeginDate},
                             {QStringLiteral("end"), m_selected.EndDate}});
            RowsRead += tests.size();
            if (!tests.isEmpty()) {
                b.LastTestDate = b.EndDate = tests.last().value(0).toDouble();
                b.LastTestWt = tests.last().value(2).toDouble();
                endedAtTest = true;
            }
        }
        if (!endedAtTest) {
            // Without a test to end at, test mode and every open group are estimated.
            if (m_selected.Open || mode == Tested) {
                b.Mode = Estimated;
                b.PerfType = ModeName(Estimated);
            }
            // A closed group keeps true or estimated mode and runs to its close date.
            b.EndDate = m_selected.EndDate;
        }

        // Every view stops at this end, so for a tested group the records after the last test are
        // left out.
        const double end = b.EndDate;
        // Pig-days run from a row's date to the end, added for pigs in and subtracted for pigs
        // out, e.g. 50 pigs in on day 10 and 20 out on day 80 with the end on day 100 give 4500 -
        // 400 = 4100.
        auto daysLeft = [end](const Row &r) { return end - r.date; };
        const bool nursery = m_selected.UnitType == NurseryUnit;

        // Purchased pigs count as bought, feed as feed use, and anything else only in ValOther.
        collect(q, TitlePurchases, viewSql(Purchases), end, [&](const Row &r) {
            const ProductKind kind = Product(r.prodCode);
            if (IsPig(kind.prodClass)) {
                b.nBought += r.v[0];
                b.KgsBought += Kgs(kind, r.v[1]);
                b.ValBought += r.v[2];
                b.PigDays += daysLeft(r) * r.v[0];
            } else if (IsFeed(kind.prodClass)) {
                b.KgsFeedUse += Kgs(kind, r.v[1]);
                b.ValFeedUse += r.v[2];
            } else {
                b.ValOther += r.v[2];
            }
        });
        // Dead and premarket classes are tested before the general pig range, so such a product
        // counts under its own kind; dead pigs add no sale value, and sold feed reduces feed use.
        collect(q, TitleSales, viewSql(Sales), end, [&](const Row &r) {
            const ProductKind kind = Product(r.prodCode);
            const double kgs = Kgs(kind, r.v[1]);
            if (IsDeadPig(kind.prodClass)) {
                b.nDead += r.v[0];
                b.KgsDead += kgs;
                b.PigDays -= daysLeft(r) * r.v[0];
            } else if (IsPremarketPig(kind.prodClass)) {
                b.nPremarket += r.v[0];
                b.KgsPremarket += kgs;
                b.ValSold += r.v[2];
                b.PigDays -= daysLeft(r) * r.v[0];
            } else if (IsPig(kind.prodClass)) {
                b.nSold += r.v[0];
                b.KgsSold += kgs;
                b.ValSold += r.v[2];
                b.PigDays -= daysLeft(r) * r.v[0];
            } else if (IsFeed(kind.prodClass)) {
                b.KgsFeedUse -= kgs;
                b.ValFeedUse -= r.v[2];
            } else {
                b.ValOther -= r.v[2];
            }
        });
        collect(q, TitleWithdrawals, viewSql(Withdrawals), end, [&](const Row &r) {
            const ProductKind kind = Product(r.prodCode);
            if (IsFeed(kind.prodClass)) {
                b.KgsFeedUse += Kgs(kind, r.v[1]);
                b.ValFeedUse += r.v[2];
            } else {
                b.ValOther += r.v[2];
            }
        });
        // Only pigs received count; other products are ignored.
        collect(q, TitleReceipts, viewSql(Receipts), end, [&](const Row &r) {
            const ProductKind kind = Product(r.prodCode);
            if (IsPig(kind.prodClass)) {
                b.nBought += r.v[0];
                b.KgsBought += Kgs(kind, r.v[1]);
                b.ValBought += r.v[2];
                b.PigDays += daysLeft(r) * r.v[0];
            }
        });
        collect(q, TitleSends, viewSql(Sends), end, [&](const Row &r) {
            const ProductKind kind = Product(r.prodCode);
            if (IsPig(kind.prodClass)) {
                b.nSold += r.v[0];
                b.KgsSold += Kgs(kind, r.v[1]);
                b.ValSold += r.v[2];
                b.PigDays -= daysLeft(r) * r.v[0];
            }
        });
        collect(q, TitleMovesIn, viewSql(MovesIn), end, [&](const Row &r) {
            // The nursery count is taken for a nursery unit and the finisher count otherwise; rows
            // with none of those pigs are skipped.
            const double count = nursery ? r.v[0] : r.v[1];
            if (count > 0) {
                b.nMovedIn += count;
                b.KgsMovedIn += r.v[2];
                b.PigDays += daysLeft(r) * count;
            }
        });
        collect(q, TitleMovesOut, viewSql(MovesOut), end, [&](const Row &r) {
            const double count = nursery ? r.v[0] : r.v[1];
            if (count > 0) {
                b.nMovedOut += count;
                b.KgsMovedOut += r.v[2];
                b.PigDays -= daysLeft(r) * count;
            }
        });
        collect(q, TitleDeaths, viewSql(Deaths), end, [&](const Row &r) {
            const double count = nursery ? r.v[0] : r.v[1];
            if (count > 0) {
                b.nDead += count;
                b.KgsDead += r.v[2];
                b.PigDays -= daysLeft(r) * count;
            }
        });
        collect(q, TitleReturns, viewSql(Returns), end, [&](const Row &r) {
            const ProductKind kind = Product(r.prodCode);
            if (IsFeed(kind.prodClass)) {
                b.KgsFeedUse -= Kgs(kind, r.v[1]);
                b.ValFeedUse -= r.v[2];
            } else {
                b.ValOther -= r.v[2];
            }
        });
    } catch (...) {
        // Any exception closes the panel and then reaches the caller.
        if (m_progress)
            m_progress->ClosePanel();
        throw;
    }
    if (m_progress)
        m_progress->ClosePanel();
    return true;
}

void TGrowData::SummarizePerformance(GrowBuffer &buffer)
{
    groups::SummarizePerformance(buffer, m_growth);
    // After the routine, an estimated result with average days repeats the weight lookup only to
    // record its source in TargetWeightSource; an unvalued group has no average days and leaves
    // the source as it was.
    if (buffer.Mode == Estimated && buffer.AveDays > 0) {
        int source = TargetWeightSource;
        m_growth.TargetWeight(int(core::Round(buffer.AveDays)), source);
        TargetWeightSource = source;
    }
}

bool TGrowData::PutPerformTB(const GrowBuffer &b)
{
    // Writes into PerformTB's current row under a write lock; a closed or empty table or a failed
    // lock writes nothing and returns false. Pig counts are rounded to whole pigs.
    if (!PerformTB.isOpen() || PerformTB.isEmpty())
        return false;
    ZqUtil::TableWriteLock lock(PerformTB, m_ctx);
    if (!lock.locked())
        return false;
    PerformTB.edit();
    PerformTB.fieldByName(fld::PerfType).setAsString(b.PerfType);
    PerformTB.fieldByName(fld::AveWtIn).setAsFloat(b.AveWtIn);
    PerformTB.fieldByName(fld::AveWtOut).setAsFloat(b.AveWtOut);
    PerformTB.fieldByName(fld::AveDays).setAsFloat(b.AveDays);
    PerformTB.fieldByName(fld::AvePigs).setAsFloat(b.AvePigs);
    PerformTB.fieldByName(fld::FeedIntake).setAsFloat(b.FeedIntake);
    PerformTB.fieldByName(fld::Mortality).setAsFloat(b.Mortality);
    PerformTB.fieldByName(fld::Premarket).setAsFloat(b.Premarket);
    PerformTB.fieldByName(fld::Adg).setAsFloat(b.Adg);
    PerformTB.fieldByName(fld::Fcr).setAsFloat(b.Fcr);
    PerformTB.fieldByName(fld::Fcg).setAsFloat(b.Fcg);
    PerformTB.fieldByName(fld::PigsIn).setAsInteger(int(core::Round(b.PigsIn())));
    PerformTB.fieldByName(fld::PigsOut).setAsInteger(int(core::Round(b.PigsOut())));
    PerformTB.post();
    lock.commit();
    return true;
}

// --- The picture -----------------------------------------------------------------------

bool TGrowData::GetGrowPicture(PictureBuffer &p, QString &message, int length)
{
    // The same selection check as GetGrowData.
    if (m_selected.UnitNumber < 1 || m_selected.UnitType == 0) {
        core::ErrorBox(NoGroupSelected);
        if (m_progress)
            m_progress->ClosePanel();
        return false;
    }
    message.clear();
    p = {};
    // Feed kinds 1 to 5 take feed types 3 to 7 and kind 6 takes type 10, matching FeedCategory for
    // the first five.
    for (int kind = 1; kind <= FeedKinds; ++kind)
        p.FeedList[size_t(kind)].FeedName = farmtables::FeedTypeName(kind < 6 ? kind + 2 : 10);
    p.UnitNumber = m_selected.UnitNumber;
    p.UnitName = m_selected.UnitName;
    p.UnitType = m_selected.UnitType;
    p.GroupNo = m_selected.GroupNo;
    p.Closed = !m_selected.Open;
    p.BeginDate = m_selected.BeginDate;
    p.EndDate = m_selected.EndDate;
    BuildPeriods(p.UnitName, length, p.EndDate, p.BeginDate, p.PeriodStart, p.PeriodEnd,
                 p.PeriodCount, message);
    // A refused layout sets message and returns true with an empty picture, so the caller must
    // check message as well as the result.
    if (p.PeriodCount < 1 || !message.isEmpty())
        return true;

    const bool nursery = m_selected.UnitType == NurseryUnit;
    const double end = p.EndDate;
    // Rows outside every period give 0 and are skipped.
    auto period = [&p](const Row &r) {
        return WhichPeriod(p.PeriodStart, p.PeriodEnd, r.date, p.PeriodCount);
    };
    auto pigsIn = [&p](int k, const Row &r, double kgs, double count) {
        p.WtIn[size_t(k)] += kgs;
        p.nIn[size_t(k)] += count;
        PicturePigs(p, k, r.date, count, +1);
    };
    auto out = [&p](PeriodValues &wt, PeriodValues &n, int k, const Row &r, double kgs,
                    double count) {
        wt[size_t(k)] += kgs;
        n[size_t(k)] += count;
        PicturePigs(p, k, r.date, count, -1);
    };
    // Sales and returns of feed pass sign -1, so their kilograms and value are subtracted.
    auto feed = [&](int k, const ProductKind &kind, const Row &r, int sign) {
        PictureFeed(p, k, FeedCategory(kind.subClass), sign * Kgs(kind, r.v[1]), sign * r.v[2]);
    };
    try {
        db::Query &q = farmQuery();
        collect(q, TitlePurchases, viewSql(Purchases), end, [&](const Row &r) {
            const int k = period(r);
            const ProductKind kind = Product(r.prodCode);
            if (k == 0)
                return;
            if (IsPig(kind.prodClass))
                pigsIn(k, r, Kgs(kind, r.v[1]), r.v[0]);
            else if (IsFeed(kind.prodClass))
                feed(k, kind, r, +1);
        });
        collect(q, TitleSales, viewSql(Sales), end, [&](const Row &r) {
            const int k = period(r);
            const ProductKind kind = Product(r.prodCode);
            if (k == 0)
                return;
            const double kgs = Kgs(kind, r.v[1]);
            if (IsDeadPig(kind.prodClass))
                out(p.WtDead, p.nDeadOut, k, r, kgs, r.v[0]);
            else if (IsPremarketPig(kind.prodClass))
                out(p.WtPremarket, p.nPremarketOut, k, r, kgs, r.v[0]);
            else if (IsPig(kind.prodClass))
                out(p.WtSold, p.nSoldOut, k, r, kgs, r.v[0]);
            else if (IsFeed(kind.prodClass))
                feed(k, kind, r, -1);
        });
        collect(q, TitleWithdrawals, viewSql(Withdrawals), end, [&](const Row &r) {
            const int k = period(r);
            const ProductKind kind = Product(r.prodCode);
            if (k != 0 && IsFeed(kind.prodClass))
                feed(k, kind, r, +1);
        });
        collect(q, TitleReturns, viewSql(Returns), end, [&](const Row &r) {
            const int k = period(r);
            const ProductKind kind = Product(r.prodCode);
            if (k != 0 && IsFeed(kind.prodClass))
                feed(k, kind, r, -1);
        });
        collect(q, TitleReceipts, viewSql(Receipts), end, [&](const Row &r) {
            const int k = period(r);
            const ProductKind kind = Product(r.prodCode);
            if (k != 0 && IsPig(kind.prodClass))
                pigsIn(k, r, Kgs(kind, r.v[1]), r.v[0]);
        });
        collect(q, TitleSends, viewSql(Sends), end, [&](const Row &r) {
            const int k = period(r);
            const ProductKind kind = Product(r.prodCode);
            if (k != 0 && IsPig(kind.prodClass))
                out(p.WtSold, p.nSoldOut, k, r, Kgs(kind, r.v[1]), r.v[0]);
        });
        collect(q, TitleMovesIn, viewSql(MovesIn), end, [&](const Row &r) {
            const int k = period(r);
            const double count = nursery ? r.v[0] : r.v[1];
            if (k != 0 && count > 0)
                pigsIn(k, r, r.v[2], count);
        });
        // Pigs moved out count with the sold pigs, as pigs sent do; deaths keep their own sums.
        collect(q, TitleMovesOut, viewSql(MovesOut), end, [&](const Row &r) {
            const int k = period(r);
            const double count = nursery ? r.v[0] : r.v[1];
            if (k != 0 && count > 0)
                out(p.WtSold, p.nSoldOut, k, r, r.v[2], count);
        });
        collect(q, TitleDeaths, viewSql(Deaths), end, [&](const Row &r) {
            const int k = period(r);
            const double count = nursery ? r.v[0] : r.v[1];
            if (k != 0 && count > 0)
                out(p.WtDead, p.nDeadOut, k, r, r.v[2], count);
        });
        collect(q, TitleTests, viewSql(Tests), end, [&](const Row &r) {
            const int k = period(r);
            const double weight = r.v[0];
            if (k == 0 || weight <= 0)
                return;
            // Days in the group at the test: from the pigs' age when the test gives it,
            // otherwise from the open date.
            const double inGroup = r.v[1] > 0 ? r.v[1] - m_growth.EntryAgeExact()
                                              : r.date - p.BeginDate;
            // e.g. for a group opened on day 100, a test on day 105 in the period ending 109 gets
            // TargetWeight(9) - TargetWeight(5) added; given an age of 70 and an entry age of
            // 63.4, it gets TargetWeight(10) - TargetWeight(6) after truncation.
            double projected = weight;
            const double periodEnd = p.PeriodEnd[size_t(k)];
            // A test on the period's last day is kept as weighed. These TargetWeight calls also
            // set TargetWeightSource.
            if (r.date < periodEnd)
                projected += TargetWeight(int(std::trunc(inGroup + periodEnd - r.date))) -
                             TargetWeight(int(std::trunc(inGroup)));
            PictureTest(p, k, projected);
        });
    } catch (...) {
        if (m_progress)
            m_progress->ClosePanel();
        throw;
    }
    if (m_progress)
        m_progress->ClosePanel();
    return true;
}

void TGrowData::SummarizePicture(PictureBuffer &picture)
{
    // Uses the selected group's growth model for the predicted weights.
    groups::SummarizePicture(picture, m_growth);
}

// --- The performance copy --------------------------------------------------------------

bool CopyGrowViewFiles(const QString &sourceFolder, const QString &targetFolder)
{
    // Refuses with a beep and a message unless the target drive has more than 1,000,000 bytes
    // free.
    if (DiskFreeUnit::DriveFreeBytes(targetFolder) <= 1'000'000) {
        core::messages().beep(core::Beep::Error);
        core::ErrorBox(QStringLiteral("พื้นที่บนจานเก็บข้อมูลน้อยกว่า 1 เมกกะไบท์่ไม่สามารถทำสำรองข้อมูลระบบได้ "
                                      "ท่านกำลังอยู่ในภาวะเสี่ยงที่ข้อมูลจะสูญหาย !!!"));
        return false;
    }
    // The source is found in the source folder; the target is the target folder with a separator
    // plus the same file name. Only the error of the second attempt is shown.
    const QString source = core::Global::ResolveFile(sourceFolder, File::GrowView);
    const QString target = core::Global::WithSeparator(targetFolder) + File::GrowView;
    QString error;
    // A consistent copy of the one table file, tried once more when it fails.
    if (db::fileset::copyTableFile(source, target, &error) ||
        db::fileset::copyTableFile(source, target, &error))
        return true;
    core::ErrorBox(error);
    return false;
}

} // namespace groups
