#include "stock/invdata.h"

#include "core/codebooktable.h"
#include "core/global.h"
#include "core/messages.h"
#include "core/zqdate.h"
#include "core/zqutil.h"
#include "db/errors.h"
#include "db/fileset.h"
#include "db/query.h"
#include "farmdata/codebook.h"
#include "farmdata/farmdata.h"
#include "farmtables/farmtables.h"
#include "stock/invdata_p.h"
#include "stock/movementrules.h"
#include "stock/stockchange.h"

#include <QTime>
#include <QDir>
#include <QFileInfo>

namespace stock {

using namespace farmtables;

namespace {

using T = db::FieldType;
namespace Unit = farmdata::UnitNameFields; // "UnitName.DB" of the site folder

db::FieldDef display(const QString &name, int size, const QString &label)
{
    return db::makeField(name, T::Alpha, size, label);
}

db::FieldDef number(const QString &name, const QString &label, const QString &format)
{
    db::FieldDef def = db::makeField(name, T::Number, 0, label);
    def.displayFormat = format;
    return def;
}

QString yesNo(bool value)
{
    return value ? QStringLiteral("ใช่") : QStringLiteral("ไม่ใช่");
}

// The Thai date of a day number, "-" for 0 and below.
QString thaiDate(double date)
{
    return date > 0 ? ZqDate::ThaiDateText(0, date) : QStringLiteral("-");
}

void setThaiDate(db::Table &table, const QString &target, const QString &source)
{
    table.fieldByName(target).setAsString(thaiDate(table.fieldByName(source).asDateTime()));
}

bool sameFile(const db::Table &table, const QString &fileName)
{
    return QFileInfo(table.tableName()).fileName().compare(fileName, Qt::CaseInsensitive) == 0;
}

int classOf(db::Table &table)
{
    return table.fieldByName(fld::ProdClass).asInteger();
}

} // namespace

// What a set gives one of its tables.
struct TInvData::TableBinding {
    db::Table *table = nullptr;
    QString folder;
    QString fileName;
    QString indexName;   // or
    QString indexFields; // an ordering field list
    bool readOnly = false;
    bool exclusive = false;
    db::Table *master = nullptr;
    QString masterFields;
};

TInvData::TInvData(core::GlobalContext &ctx, QObject *parent) : QObject(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("InvData"));
    setUpTables();
    InvDataCreate();
}

TInvData::TInvData(QObject *parent) : TInvData(core::globalContext(), parent) {}

TInvData::~TInvData()
{
    for (db::Table *table :
         {&m_showMix,  &m_mixBody,   &m_mixHead,  &m_dietBody,   &m_dietHead,    &m_dietName,
          &m_testP2,   &m_testWt,    &m_movePig,  &m_showPigInv, &m_checkPigInv, &m_runPigInv,
          &m_sendProd, &m_showPrice, &m_pigPrice, &m_clients,    &m_invoice,     &m_bill,
          &m_payData,  &m_payable,   &m_tempInv,  &m_checkInv,   &m_inventor,    &m_lost,
          &m_return,   &m_transac,   &m_bought,   &m_sold,       &m_purchase,    &m_growView,
          &m_track,    &m_scale,     &m_product,  &m_unit,       &m_unitLookup,  &m_productLookup,
          &m_code}) {
        table->setMasterSource(nullptr);
        table->close();
    }
}

void TInvData::InvDataCreate()
{
    if (!core::Global::NetworkControlFileExists(m_ctx.zqnetfilepath))
        core::ErrorSoundBox(QStringLiteral("ไม่พบ Network Control File, PDOXUSRS.NET"));
}

QString TInvData::farmFolder() const
{
    return m_ctx.zqFarmFilePath;
}

QString TInvData::siteFolder() const
{
    return m_ctx.zqMainFilePath;
}

QString TInvData::programFolder() const
{
    return m_ctx.programpath;
}

db::Table *TInvData::DataSource(Source source) const
{
    return m_sources[size_t(source)];
}

// --- Components: display fields, filters and row completion --------------------------------

void TInvData::setUpTables()
{
    const std::pair<db::Table *, const char *> names[] = {
        {&m_scale, "ScaleTB"},
        {&m_product, "ProductTB"},
        {&m_purchase, "PurchaseTB"},
        {&m_sold, "SoldTB"},
        {&m_bought, "BougthTB"},
        {&m_transac, "TransacTB"},
        {&m_return, "ReturnTB"},
        {&m_lost, "LostTB"},
        {&m_inventor, "InventorTB"},
        {&m_checkInv, "CheckInvTB"},
        {&m_tempInv, "TempInvTB"},
        {&m_payable, "PayableTB"},
        {&m_payData, "PayDataTB"},
        {&m_bill, "PBillTB"},
        {&m_invoice, "PInvoiceTB"},
        {&m_clients, "ClientsTB"},
        {&m_pigPrice, "PigPriceTB"},
        {&m_showPrice, "ShowPriceTB"},
        {&m_sendProd, "SendProdTB"},
        {&m_runPigInv, "RunPigInvTB"},
        {&m_checkPigInv, "CheckPigInvTB"},
        {&m_showPigInv, "ShowPigInvTB"},
        {&m_movePig, "MovePigTB"},
        {&m_testWt, "TestWtTB"},
        {&m_testP2, "TestP2TB"},
        {&m_dietName, "DietNameTB"},
        {&m_dietHead, "DietHeadTB"},
        {&m_dietBody, "DietBodyTB"},
        {&m_mixHead, "MixHeadTB"},
        {&m_mixBody, "MixBodyTB"},
        {&m_showMix, "ShowMixTB"},
        {&m_growView, "GrowViewTB"},
        {&m_unit, "UnitTB"},
        {&m_unitLookup, "ULookupTB"},
        {&m_productLookup, "PLookupTB"},
        {&m_code, "CodeTB"},
        {&m_track, "TrackTB"},
    };
    for (const auto &[table, name] : names)
        table->setObjectName(QString::fromLatin1(name));

    auto thaiDateField = [](db::Table &table, const QString &name, const QString &label) {
        table.addCalculatedField(display(name, 20, label));
    };
    auto unitLookup = [this](db::Table &table, const QString &name, int size, const QString &label,
                             const QString &keyField) {
        table.addLookupField(display(name, size, label), keyField, &m_unitLookup, Unit::UnitNumber,
                             Unit::UnitName);
    };
    auto productLookup = [this](db::Table &table, int size, const QString &label) {
        table.addLookupField(display(fld::ProdName, size, label), fld::ProdCode, &m_productLookup,
                             fld::ProdCode, fld::ProdName);
    };
    auto calc = [this](db::Table &table) {
        table.setOnCalcFields([this](db::Table &t) { calcFields(t); });
    };

    // Products.
    m_product.addCalculatedField(display(fld::ProClassName, 20, QStringLiteral("ชื่อกลุ่มสินค้า")));
    m_product.addCalculatedField(display(fld::SubClassName, 20, QStringLiteral("ประเภทอาหาร")));
    m_product.addCalculatedField(display(fld::StdUnitName, 20, QStringLiteral("ชื่อหน่วยมาตรฐาน")));
    calc(m_product);

    // Purchases and sales (one component serves either table).
    productLookup(m_purchase, 30, QStringLiteral("ชื่อสินค้า"));
    thaiDateField(m_purchase, fld::DateThai, QStringLiteral("วันที่สั่งซื้อ"));
    thaiDateField(m_purchase, fld::DateGetThai, QStringLiteral("วันที่รับของ"));
    m_purchase.addCalculatedField(display(fld::GetGoodyThai, 6, QStringLiteral("รับของแล้ว")));
    m_purchase.addCalculatedField(display(fld::PaidThai, 6, QStringLiteral("จ่ายแล้ว")));
    m_purchase.addCalculatedField(display(fld::GoInvtThai, 6, QStringLiteral("เก็บสินค้าเข้าสต๊อค")));
    m_purchase.addCalculatedField(display(fld::EndInUnitName, 8, QStringLiteral("นำสินค้าส่งยูนิต")));
    m_purchase.addCalculatedField(
        number(fld::PerAmountX, QStringLiteral("จำนวนมาตรฐาน"), QStringLiteral("0.00")));
    m_purchase.addCalculatedField(display(fld::PayTo, 30, QStringLiteral("ข้อมูลการจ่าย")));
    m_purchase.addCalculatedField(display(fld::PayType, 40, QStringLiteral("รูปแบบการจ่าย")));
    m_purchase.addCalculatedField(
        db::makeField(fld::PayDataNo, T::Long, 0, QStringLiteral("รหัสข้อมูลจ่าย")));
    m_purchase.addCalculatedField(display(fld::Banking, 30, QStringLiteral("ชื่อธนาคาร")));
    m_purchase.addCalculatedField(display(fld::CheckDate, 20, QStringLiteral("เช็คลงวันที่")));
    m_purchase.addCalculatedField(display(fld::CheckNo, 10, QStringLiteral("หมายเลขเช็ค")));
    m_purchase.addCalculatedField(display(fld::BillNumber, 12, QStringLiteral("ใบเสร็จเลขที่")));
    m_purchase.addCalculatedField(display(fld::BillDate, 20, QStringLiteral("ใบเสร็จลงวันที่")));
    m_purchase.addCalculatedField(display(fld::BillRef, 12, QStringLiteral("อ้างอิงใบเสร็จ")));
    m_purchase.addCalculatedField(display(fld::GetNumber, 12, QStringLiteral("ใบส่งของเลขที่")));
    m_purchase.addCalculatedField(display(fld::GetDate, 20, QStringLiteral("ใบส่งของลงวันที่")));
    m_purchase.addCalculatedField(display(fld::GetRef, 12, QStringLiteral("อ้างอิงใบส่งของ")));
    calc(m_purchase);

    // Payments and receipts, cheque data, bills and delivery notes.
    thaiDateField(m_payable, fld::DateThai, QStringLiteral("วันเริ่มต้น"));
    thaiDateField(m_payable, fld::EndThai, QStringLiteral("วันสิ้นสุด"));
    m_payable.addCalculatedField(display(fld::PayClassThai, 40, QStringLiteral("จ่ายในหมวด")));
    m_payable.addCalculatedField(display(fld::PayTypeThai, 40, QStringLiteral("วิธีการจ่าย")));
    unitLookup(m_payable, fld::CauseUnitName, 10, QStringLiteral("สำหรับยูนิต"), fld::CauseUnit);
    calc(m_payable);
    m_payData.addCalculatedField(display(fld::CrossThai, 6, QStringLiteral("ขีดคร่อมผู้ถือ")));
    m_payData.addCalculatedField(display(fld::PayYeeThai, 6, QStringLiteral("ขีดคร่อมเช็ค")));
    thaiDateField(m_payData, fld::CheckDateThai, QStringLiteral("เช็คลงวันที่"));
    calc(m_payData);
    thaiDateField(m_bill, fld::DateThai, QStringLiteral("ใบเสร็จลงวันที่"));
    calc(m_bill);
    m_invoice.addCalculatedField(
        number(fld::PerAmountX, QStringLiteral("จำนวนมาตรฐาน"), QStringLiteral("0.00")));
    thaiDateField(m_invoice, fld::DateThai, QStringLiteral("ใบส่งของลงวันที่"));
    calc(m_invoice);

    // Withdrawals, returns and losses.
    unitLookup(m_transac, fld::TargetUnitName, 8, QStringLiteral("ชื่อยูนิตขอเบิก"), fld::TargetUnit);
    productLookup(m_transac, 20, QStringLiteral("ชื่อสินค้า"));
    thaiDateField(m_transac, fld::DateThai, QStringLiteral("วันที่เบิก"));
    m_transac.addCalculatedField(
        number(fld::PerAmountX, QStringLiteral("จำนวนมาตรฐาน"), QStringLiteral("#.##")));
    calc(m_transac);

    // Stock rows, counts and the count screen's work table.
    thaiDateField(m_checkInv, fld::DateThai, QStringLiteral("วันที่ยันยอด"));
    m_checkInv.addCalculatedField(
        number(fld::TotalStdUnitX, QStringLiteral("จำนวนมาตรฐาน"), QStringLiteral("0.00")));
    m_checkInv.addCalculatedField(
        number(fld::ValueStdUnitX, QStringLiteral("ราคา/หน่วยมาตรฐาน"), QStringLiteral("0.00")));
    calc(m_checkInv);
    thaiDateField(m_tempInv, fld::DateThai, QStringLiteral("วันที่เช๊คสต๊อค"));
    m_tempInv.addCalculatedField(display(fld::WasEdit, 6, QStringLiteral("ถูกแก้ไข")));
    calc(m_tempInv);
    m_tempInv.setBeforePost([this](db::Table &t) { TempInvTBBeforePost(t); });

    // Pig prices, transfers, counts, moves and tests.
    thaiDateField(m_pigPrice, fld::DateThai, QStringLiteral("วันที่บันทึกราคา"));
    m_pigPrice.addCalculatedField(display(fld::ProdName, 20, QStringLiteral("ชื่อสินค้า")));
    calc(m_pigPrice);
    thaiDateField(m_sendProd, fld::DateThai, QStringLiteral("วันที่ส่ง"));
    m_sendProd.addCalculatedField(
        number(fld::PerAmountX, QStringLiteral("จำนวนมาตรฐาน"), QStringLiteral("0.00")));
    m_sendProd.addLookupField(display(fld::ProdName, 30, QStringLiteral("ชื่อผลผลิต")), fld::ProdCode,
                              &m_product, fld::ProdCode, fld::ProdName);
    unitLookup(m_sendProd, fld::SendUnitName, 10, QStringLiteral("ยูนิตส่งผลผลิต"), fld::SendUnit);
    unitLookup(m_sendProd, fld::GetUnitName, 10, QStringLiteral("ยูนิตรับผลผลิต"), fld::GetUnit);
    calc(m_sendProd);
    for (db::Table *table : {&m_runPigInv, &m_checkPigInv, &m_showPigInv, &m_testWt, &m_testP2}) {
        unitLookup(*table, fld::UnitName, 8, QStringLiteral("ชื่อยูนิต"), fld::UnitNumber);
        thaiDateField(*table, fld::DateThai, QStringLiteral("วันที่"));
        calc(*table);
    }
    thaiDateField(m_movePig, fld::DateThai, QStringLiteral("วันที่ย้าย"));
    unitLookup(m_movePig, fld::FromName, 10, QStringLiteral("ย้ายจากยูนิต"), fld::FromUnit);
    unitLookup(m_movePig, fld::ToName, 10, QStringLiteral("ไปที่ยูนิต"), fld::ToUnit);
    calc(m_movePig);

    // Formulas and mixings.
    thaiDateField(m_dietHead, fld::DateThai, QStringLiteral("วันที่ใช้สูตร"));
    calc(m_dietHead);
    productLookup(m_dietBody, 30, QStringLiteral("ชื่อวัตถุดิบ"));
    thaiDateField(m_mixHead, fld::DateThai, QStringLiteral("วันที่ผสม"));
    unitLookup(m_mixHead, fld::UnitName, 10, QStringLiteral("ชื่อยูนิตที่ผสม"), fld::UnitNumber);
    calc(m_mixHead);
    productLookup(m_mixBody, 30, QStringLiteral("ชื่อวัตถุดิบ"));
    productLookup(m_showMix, 30, QStringLiteral("ชื่อวัตถุดิบ"));
    m_showMix.setBeforePost([this](db::Table &t) { ShowMixTBBeforePost(t); });

    // Groups.
    thaiDateField(m_growView, fld::BegDateThai, QStringLiteral("วันเปิดชุด"));
    thaiDateField(m_growView, fld::EndDateThai, QStringLiteral("วันปิดชุด"));
    calc(m_growView);
}

QString TInvData::UnitTBFilter() const
{
    return Unit::HerdNumber + QStringLiteral(" = %1 and ").arg(m_ctx.HerdRef) + Unit::Status +
           QStringLiteral(" = 1");
}

QString TInvData::ProductTBFilter()
{
    return fld::Deleted + QStringLiteral(" = 1");
}

void TInvData::TempInvTBBeforePost(db::Table &table)
{
    table.fieldByName(fld::ActionCode).setAsInteger(1);
    for (const QString &name : {fld::TotalUnit, fld::TotalStdUnit, fld::TotalValue})
        if (table.fieldByName(name).asFloat() < 0)
            table.fieldByName(name).setAsFloat(0);
    const double value = table.fieldByName(fld::TotalValue).asFloat();
    const double stdUnits = table.fieldByName(fld::TotalStdUnit).asFloat();
    if (value > 0)
        table.fieldByName(fld::ValueStdUnit).setAsFloat(stdUnits > 0 ? value / stdUnits : 0);
    else
        table.fieldByName(fld::TotalValue)
            .setAsFloat(table.fieldByName(fld::ValueStdUnit).asFloat() * stdUnits);
}

void TInvData::ShowMixTBBeforePost(db::Table &) {}

QString TInvData::unitNameOf(int unitNumber)
{
    if (!m_unitLookup.isOpen())
        return {};
    return m_unitLookup.lookup(Unit::UnitNumber, {unitNumber}, Unit::UnitName).toString();
}

QString TInvData::codeName(int group, int code)
{
    QString name;
    if (m_code.isOpen())
        ZqUtil::CodeToName(m_code, qint16(group), code, name);
    return name;
}

// The factor of the product's standard unit, found without moving any cursor; -1 when the
// product, its scale or a positive factor is missing.
double TInvData::scaleFactorOf(int prodCode)
{
    db::Table &products = m_productLookup.isOpen() ? m_productLookup : m_product;
    if (!products.isOpen() || !m_scale.isOpen())
        return -1.0;
    const QVariant scale = products.lookup(fld::ProdCode, {prodCode}, fld::StdUnit);
    if (!scale.isValid())
        return -1.0;
    const double factor = m_scale.lookup(fld::ScaleCode, {scale.toInt()}, fld::StdUnit).toDouble();
    return factor > 0 ? factor : -1.0;
}

void TInvData::calcFields(db::Table &t)
{
    auto perAmountX = [this, &t](const QString &source, const QString &target) {
        const double amount = t.fieldByName(source).asFloat();
        const double factor = scaleFactorOf(t.fieldByName(fld::ProdCode).asInteger());
        t.fieldByName(target).setAsFloat(factor > 0 ? amount / factor : amount);
    };
    auto lookupText = [](db::Table &source, const QString &key, const QVariant &value,
                         const QString &field) {
        return source.isOpen() ? source.lookup(key, {value}, field) : QVariant();
    };

    if (&t == &m_product) {
        t.fieldByName(fld::ProClassName)
            .setAsString(codeName(farmdata::CodeGroup::ProductClass, classOf(t)));
        t.fieldByName(fld::SubClassName)
            .setAsString(FeedTypeName(t.fieldByName(fld::SubClass).asInteger()));
        if (m_scale.isOpen())
            t.fieldByName(fld::StdUnitName)
                .setAsString(m_scale
                                 .lookup(fld::ScaleCode, {t.fieldByName(fld::StdUnit).asInteger()},
                                         fld::ScaleName)
                                 .toString());
    } else if (&t == &m_purchase) {
        setThaiDate(t, fld::DateThai, fld::Date);
        setThaiDate(t, fld::DateGetThai, fld::DateGet);
        t.fieldByName(fld::GetGoodyThai)
            .setAsString(yesNo(t.fieldByName(fld::GetGoody).asBoolean()));
        t.fieldByName(fld::PaidThai).setAsString(yesNo(t.fieldByName(fld::Paid).asBoolean()));
        t.fieldByName(fld::GoInvtThai).setAsString(yesNo(t.fieldByName(fld::GoInvt).asBoolean()));
        const int unit = t.fieldByName(fld::EndInUnit).asInteger();
        QString unitName = QStringLiteral("-");
        if (unit != 0) {
            unitName = unitNameOf(unit);
            if (unitName.isEmpty())
                unitName = QStringLiteral("*");
        }
        t.fieldByName(fld::EndInUnitName).setAsString(unitName);
        perAmountX(fld::PerAmount, fld::PerAmountX);
        // Through the payment row, its cheque data, the bill and the delivery note.
        const int payNo = t.fieldByName(fld::PayNo).asInteger();
        const QVariant pay = lookupText(m_payable, fld::PayNo, payNo,
                                        fld::PayTo + QLatin1Char(';') + fld::PayType +
                                            QLatin1Char(';') + fld::PayDataNo);
        const QVariantList payValues = pay.toList();
        if (payValues.size() == 3) {
            t.fieldByName(fld::PayTo).setAsString(payValues[0].toString());
            t.fieldByName(fld::PayType)
                .setAsString(codeName(farmdata::CodeGroup::PayType, payValues[1].toInt()));
            t.fieldByName(fld::PayDataNo).setAsInteger(payValues[2].toInt());
            const QVariantList cheque =
                lookupText(m_payData, fld::PayDataNo, payValues[2].toInt(),
                           fld::Banking + QLatin1Char(';') + fld::CheckDate + QLatin1Char(';') +
                               fld::CheckNo)
                    .toList();
            if (cheque.size() == 3) {
                t.fieldByName(fld::Banking).setAsString(cheque[0].toString());
                t.fieldByName(fld::CheckDate).setAsString(thaiDate(cheque[1].toDouble()));
                t.fieldByName(fld::CheckNo).setAsString(cheque[2].toString());
            }
        }
        const int line = t.fieldByName(fld::PurchaseNo).asInteger();
        const QVariantList bill =
            lookupText(m_bill, fld::PurchaseNo, line,
                       fld::BillNo + QLatin1Char(';') + fld::Date + QLatin1Char(';') + fld::BillRef)
                .toList();
        if (bill.size() == 3) {
            t.fieldByName(fld::BillNumber).setAsString(bill[0].toString());
            t.fieldByName(fld::BillDate).setAsString(thaiDate(bill[1].toDouble()));
            t.fieldByName(fld::BillRef).setAsString(bill[2].toString());
        }
        const QVariantList note = lookupText(m_invoice, fld::PurchaseNo, line,
                                             fld::InvoiceNo + QLatin1Char(';') + fld::Date +
                                                 QLatin1Char(';') + fld::InvoiceRef)
                                      .toList();
        if (note.size() == 3) {
            t.fieldByName(fld::GetNumber).setAsString(note[0].toString());
            t.fieldByName(fld::GetDate).setAsString(thaiDate(note[1].toDouble()));
            t.fieldByName(fld::GetRef).setAsString(note[2].toString());
        }
    } else if (&t == &m_payable) {
        setThaiDate(t, fld::DateThai, fld::Date);
        setThaiDate(t, fld::EndThai, fld::End);
        const int group = sameFile(t, File::Payable) ? farmdata::CodeGroup::PayClass
                                                     : farmdata::CodeGroup::ReceiptClass;
        t.fieldByName(fld::PayClassThai)
            .setAsString(codeName(group, t.fieldByName(fld::PayClass).asInteger()));
        t.fieldByName(fld::PayTypeThai)
            .setAsString(
                codeName(farmdata::CodeGroup::PayType, t.fieldByName(fld::PayType).asInteger()));
    } else if (&t == &m_payData) {
        t.fieldByName(fld::CrossThai).setAsString(yesNo(t.fieldByName(fld::Cross).asBoolean()));
        t.fieldByName(fld::PayYeeThai).setAsString(yesNo(t.fieldByName(fld::PayYee).asBoolean()));
        setThaiDate(t, fld::CheckDateThai, fld::CheckDate);
    } else if (&t == &m_invoice || &t == &m_transac || &t == &m_sendProd) {
        setThaiDate(t, fld::DateThai, fld::Date);
        perAmountX(fld::PerAmount, fld::PerAmountX);
    } else if (&t == &m_checkInv) {
        setThaiDate(t, fld::DateThai, fld::Date);
        const double stdUnits = t.fieldByName(fld::TotalStdUnit).asFloat();
        const double factor = scaleFactorOf(t.fieldByName(fld::ProdCode).asInteger());
        const double shown = factor > 0 ? stdUnits / factor : stdUnits;
        t.fieldByName(fld::TotalStdUnitX).setAsFloat(shown);
        t.fieldByName(fld::ValueStdUnitX)
            .setAsFloat(shown > 0 ? t.fieldByName(fld::TotalValue).asFloat() / shown : 0);
    } else if (&t == &m_tempInv) {
        setThaiDate(t, fld::DateThai, fld::Date);
        t.fieldByName(fld::WasEdit)
            .setAsString(yesNo(t.fieldByName(fld::ActionCode).asInteger() != 0));
    } else if (&t == &m_pigPrice) {
        setThaiDate(t, fld::DateThai, fld::Date);
        if (m_product.isOpen() && !m_product.isEmpty() &&
            m_product.fieldByName(fld::ProdCode).asInteger() > 0)
            t.fieldByName(fld::ProdName)
                .setAsString(m_product.fieldByName(fld::ProdName).asString());
    } else if (&t == &m_growView) {
        setThaiDate(t, fld::BegDateThai, fld::BeginDate);
        setThaiDate(t, fld::EndDateThai, fld::EndDate);
    } else {
        setThaiDate(t, fld::DateThai, fld::Date);
    }
}

// --- Binding and opening -----------------------------------------------------------------

void TInvData::bind(const TableBinding &binding)
{
    db::Table &table = *binding.table;
    table.close();
    table.setMasterSource(nullptr);
    table.setMasterFields(QString());
    table.setDatabaseName(binding.folder);
    table.setTableName(binding.fileName);
    if (!binding.indexFields.isEmpty())
        table.setIndexFieldNames(binding.indexFields);
    else
        table.setIndexName(binding.indexName);
    table.setReadOnly(binding.readOnly);
    table.setExclusive(binding.exclusive);
    table.setFilter(QString());
    table.setFiltered(false);
    if (binding.master) {
        table.setMasterSource(binding.master);
        table.setMasterFields(binding.masterFields);
    }
}

bool TInvData::openTables(std::initializer_list<db::Table *> tables)
{
    bool all = true;
    for (db::Table *table : tables) {
        ZqUtil::OpenTableSafe(*table);
        all = table->isOpen() && all;
    }
    return all;
}

void TInvData::closeTables(std::initializer_list<db::Table *> tables)
{
    for (db::Table *table : tables)
        table->close();
}

void TInvData::setSources(std::initializer_list<std::pair<Source, db::Table *>> sources)
{
    clearSources();
    for (const auto &[source, table] : sources)
        m_sources[size_t(source)] = table;
}

void TInvData::clearSources()
{
    m_sources.fill(nullptr);
}

void TInvData::bindLookups()
{
    bind({&m_productLookup, farmFolder(), File::Product, {}, fld::ProdCode, true});
    bind({&m_unitLookup, siteFolder(), File::UnitName, {}, Unit::UnitNumber, true});
}

void TInvData::bindCodeBook(bool readOnly)
{
    bind({&m_code, programFolder(), core::CodeBookFileName, ind::CodeGroupInd, {}, readOnly});
}

void TInvData::bindUnitTable(const QString &typeCondition, bool readOnly)
{
    bind({&m_unit, siteFolder(), File::UnitName, {}, Unit::HerdNumber, readOnly});
    m_unit.setFilter(typeCondition.isEmpty()
                         ? UnitTBFilter()
                         : UnitTBFilter() + QStringLiteral(" and ") + typeCondition);
    m_unit.setFiltered(true);
}

bool TInvData::openUnitsAfterOpen()
{
    ZqUtil::OpenTableSafe(m_unit);
    if (m_unit.isOpen())
        m_unit.setIndexName(ind::UnitNameInd);
    return m_unit.isOpen();
}

void TInvData::bindProductTable(const QString &index, const QString &fields,
                                const QString &classCondition, bool filtered, bool readOnly)
{
    bind({&m_product, farmFolder(), File::Product, index, fields, readOnly});
    m_product.setFilter(classCondition.isEmpty()
                            ? ProductTBFilter()
                            : ProductTBFilter() + QStringLiteral(" and ") + classCondition);
    m_product.setFiltered(filtered);
}

void TInvData::bindDetailOfProduct(db::Table &table, const QString &fileName, const QString &index,
                                   bool readOnly)
{
    bind({&table, farmFolder(), fileName, index, {}, readOnly, false, &m_product, fld::ProdCode});
}

void TInvData::bindScale(bool readOnly)
{
    bind({&m_scale, farmFolder(), File::Scale, {}, fld::ScaleCode, readOnly});
}

namespace {

// Conditions of the sets on a code field, as filter text.
QString codesBetween(const QString &field, int first, int last)
{
    return QStringLiteral("(%1 >= %2 and %1 <= %3)").arg(field).arg(first).arg(last);
}

QString codesOutside(const QString &field, int first, int last)
{
    return QStringLiteral("(%1 < %2 or %1 > %3)").arg(field).arg(first).arg(last);
}

QString codeIsNot(const QString &field, int code)
{
    return QStringLiteral("%1 <> %2").arg(field).arg(code);
}

} // namespace

bool TInvData::OpenProductFile()
{
    closeTables({&m_scale, &m_product, &m_code});
    bind({&m_scale, farmFolder(), File::Scale, ind::ScaleNameInd});
    bindProductTable(ind::ProdNameInd, {}, {}, false, false);
    bindCodeBook(false);
    setSources({{Source::S1, &m_product}, {Source::S2, &m_scale}, {Source::SA, &m_product}});
    return openTables({&m_scale, &m_product, &m_code});
}

void TInvData::CloseProductFile()
{
    closeTables({&m_scale, &m_product, &m_code});
    clearSources();
}

bool TInvData::OpenPigPriceFile()
{
    bindUnitTable({}, false);
    bindCodeBook(false);
    bindProductTable(ind::ProdNameInd, {},
                     codesBetween(fld::ProdClass, ProductClass::FirstPig, ProductClass::LastPig),
                     true, false);
    bindDetailOfProduct(m_pigPrice, File::PigPrice, ind::ProdCodeDateInd, false);
    bind({&m_scale,
          farmFolder(),
          File::Scale,
          {},
          fld::ScaleCode,
          false,
          false,
          &m_product,
          fld::StdUnit});
    bind({&m_showPrice, m_ctx.zqPrivateDir, File::ShowPrice, {}, {}, false, true});
    setSources({{Source::S1, &m_product}, {Source::S2, &m_pigPrice}, {Source::SA, &m_product}});
    // The unit table stays in HerdNumber order here.
    return openTables({&m_unit, &m_code, &m_product, &m_pigPrice, &m_scale, &m_showPrice});
}

void TInvData::ClosePigPriceFile()
{
    closeTables({&m_showPrice, &m_scale, &m_pigPrice, &m_product, &m_code, &m_unit});
    clearSources();
}

bool TInvData::OpenSendProdFiles()
{
    bindLookups();
    bindCodeBook(false);
    bindScale(false);
    bindProductTable({}, fld::ProdName,
                     codesBetween(fld::ProdClass, ProductClass::Semen, ProductClass::Premarket),
                     true, false);
    bindUnitTable(codeIsNot(Unit::UnitType, 51) + QStringLiteral(" and ") +
                      codeIsNot(Unit::UnitType, 60),
                  false);
    bind({&m_sendProd, farmFolder(), File::SendProd, ind::DateInd});
    bindDetailOfProduct(m_pigPrice, File::PigPrice, ind::ProdCodeDateInd, false);
    setSources({{Source::S1, &m_unit},
                {Source::S2, &m_product},
                {Source::SA, &m_unit},
                {Source::SB, &m_unit},
                {Source::SC, &m_unit},
                {Source::SD, &m_product}});
    const bool all = openTables({&m_productLookup, &m_unitLookup, &m_code, &m_scale, &m_product});
    const bool units = openUnitsAfterOpen();
    return openTables({&m_sendProd, &m_pigPrice}) && all && units;
}

void TInvData::CloseSendProdFiles()
{
    closeTables({&m_pigPrice, &m_sendProd, &m_unit, &m_product, &m_scale, &m_code, &m_unitLookup,
                 &m_productLookup});
    clearSources();
}

bool TInvData::CreateClientsTable()
{
    return db::fileset::copyTableFile(core::Global::ResolveFile(programFolder(), File::Clients),
                                      QDir(farmFolder()).filePath(File::Clients));
}

bool TInvData::CreateTrackTable()
{
    return db::fileset::copyTableFile(core::Global::ResolveFile(programFolder(), File::TrackTB),
                                      QDir(farmFolder()).filePath(File::TrackTB));
}

bool TInvData::openTradeSet(bool sale)
{
    if (db::fileset::existingFiles(farmFolder(), {File::Clients}).isEmpty())
        CreateClientsTable();
    bind({&m_clients, farmFolder(), File::Clients, ind::AgencyNameInd, {}, true});
    const int type = sale ? 2 : 1;
    m_clients.setFilter(fld::ClientType + QStringLiteral(" = %1 or ").arg(type) + fld::ClientType +
                        QStringLiteral(" = 3"));
    m_clients.setFiltered(true);
    bindLookups();
    bindCodeBook(false);
    bindScale(false);
    bindProductTable({}, fld::ProdName, {}, true, false);
    bindDetailOfProduct(m_inventor, File::Inventor, ind::ProdCodeInd, false);
    bindDetailOfProduct(m_checkInv, File::CheckInv, ind::ProdCodeDateInd, false);
    bindDetailOfProduct(m_pigPrice, File::PigPrice, ind::ProdCodeDateInd, false);
    bind({&m_purchase, farmFolder(), sale ? File::Sold : File::Purchase, ind::DateInd});
    bind({&m_payable, farmFolder(), sale ? File::Recvable : File::Payable, {}, fld::PayNo});
    bind({&m_payData, farmFolder(), sale ? File::RecvData : File::PayData, {}, fld::PayDataNo});
    bind({&m_bill, farmFolder(), sale ? File::SBill : File::PBill, {}, fld::PurchaseNo});
    bind({&m_invoice, farmFolder(), sale ? File::SInvoice : File::PInvoice, {}, fld::PurchaseNo});
    bindUnitTable({}, false);
    setSources({{Source::S1, &m_product},
                {Source::S2, &m_unit},
                {Source::S4, &m_clients},
                {Source::SA, &m_product}});
    const bool all = openTables({&m_clients, &m_productLookup, &m_unitLookup, &m_code, &m_scale,
                                 &m_product, &m_inventor, &m_checkInv, &m_pigPrice, &m_purchase,
                                 &m_payable, &m_payData, &m_bill, &m_invoice});
    const bool units = openUnitsAfterOpen();
    if (sale)
        setTradeLabels(true);
    return all && units;
}

bool TInvData::OpenPurchaseFile()
{
    return openTradeSet(false);
}

bool TInvData::OpenSoldFile()
{
    return openTradeSet(true);
}

void TInvData::ClosePurchaseFile()
{
    closeTables({&m_unit, &m_invoice, &m_bill, &m_payData, &m_payable, &m_purchase, &m_pigPrice,
                 &m_checkInv, &m_inventor, &m_product, &m_scale, &m_code, &m_unitLookup,
                 &m_productLookup, &m_clients});
    clearSources();
}

void TInvData::CloseSoldFile()
{
    ClosePurchaseFile();
}

void TInvData::setTradeLabels(bool sale)
{
    if (!sale || !m_purchase.isOpen())
        return;
    const std::pair<const QString &, const char *> labels[] = {
        {fld::PurchaseNo, "รหัสขาย"},
        {fld::Date, "วันที่สั่งขาย"},
        {fld::Amount, "หน่วยเพิ่มเติม"},
        {fld::PerAmount, "หน่วยมาตรฐาน"},
        {fld::Paid, "รับเงินแล้ว"},
        {fld::GoInvt, "ของจากสต๊อค"},
        {fld::DaysToGet, "ส่งของใน (วัน)"},
        {fld::GetGoody, "ส่งของแล้ว"},
        {fld::DateGet, "วันที่ส่งของ"},
        {fld::EndInUnit, "ของจากยูนิต"},
        {fld::PayNo, "รหัสรับ"},
        {fld::Remark, "ขายให้"},
        {fld::FromRef, "อ้างอิงปลายทาง"},
        {fld::GetNo, "อ้างอิงใบส่งของ"},
        {fld::DateThai, "วันที่สั่งขาย"},
        {fld::DateGetThai, "วันที่ส่งของ"},
        {fld::GetGoodyThai, "ส่งของแล้ว"},
        {fld::PaidThai, "รับเงินแล้ว"},
        {fld::GoInvtThai, "ของจากสต๊อค"},
        {fld::EndInUnitName, "ของจากยูนิต"},
    };
    for (const auto &[field, label] : labels)
        m_purchase.fieldByName(field).setDisplayLabel(QString::fromUtf8(label));
}

bool TInvData::openPaySet(bool receipts)
{
    bindLookups();
    bindCodeBook(false);
    bind({&m_payable, farmFolder(), receipts ? File::Recvable : File::Payable, ind::EndInd});
    bind({&m_payData, farmFolder(), receipts ? File::RecvData : File::PayData, {}, fld::PayDataNo});
    bindUnitTable({}, false);
    setSources({{Source::S1, &m_payable}, {Source::S2, &m_payData}, {Source::S3, &m_unit}});
    const bool all = openTables({&m_productLookup, &m_unitLookup, &m_code, &m_payable, &m_payData});
    const bool units = openUnitsAfterOpen();
    if (receipts)
        setReceiptLabels();
    return all && units;
}

bool TInvData::OpenPaymentFile()
{
    return openPaySet(false);
}

bool TInvData::OpenRecvFile()
{
    return openPaySet(true);
}

void TInvData::ClosePaymentFile()
{
    closeTables({&m_unit, &m_payData, &m_payable, &m_code, &m_unitLookup, &m_productLookup});
    clearSources();
}

void TInvData::CloseRecvFile()
{
    ClosePaymentFile();
}

void TInvData::setReceiptLabels()
{
    const std::pair<const QString &, const char *> pay[] = {
        {fld::PayNo, "รหัสรับ"},           {fld::PayClass, "รับในหมวด"},
        {fld::PayType, "รูปแบบการชำระ"},  {fld::PayTo, "ข้อมูลรับ"},
        {fld::Amount, "จำนวน (฿)"},      {fld::PurchaseNo, "รหัสขาย"},
        {fld::PayDataNo, "รหัสข้อมูลรับ"},   {fld::DateThai, "วันที่รับ"},
        {fld::PayClassThai, "รับในหมวด"}, {fld::PayTypeThai, "รูปแบบการชำระ"},
    };
    if (m_payable.isOpen())
        for (const auto &[field, label] : pay)
            m_payable.fieldByName(field).setDisplayLabel(QString::fromUtf8(label));
    const std::pair<const QString &, const char *> data[] = {
        {fld::PayDataNo, "รหัสข้อมูลรับ"},
        {fld::PayNo, "รหัสรับ"},
    };
    if (m_payData.isOpen())
        for (const auto &[field, label] : data)
            m_payData.fieldByName(field).setDisplayLabel(QString::fromUtf8(label));
}

bool TInvData::openTransacSet(const QString &fileName)
{
    bindLookups();
    bindCodeBook(false);
    bindScale(false);
    bindProductTable({}, fld::ProdName,
                     codesOutside(fld::ProdClass, ProductClass::Semen, ProductClass::LastPig), true,
                     false);
    bindUnitTable({}, false);
    bindDetailOfProduct(m_inventor, File::Inventor, ind::ProdCodeInd, false);
    bindDetailOfProduct(m_checkInv, File::CheckInv, ind::ProdCodeDateInd, false);
    bind({&m_transac, farmFolder(), fileName, ind::DateInd});
    setSources({{Source::S1, &m_product},
                {Source::S2, &m_unit},
                {Source::SA, &m_product},
                {Source::SB, &m_unit}});
    const bool all = openTables({&m_productLookup, &m_unitLookup, &m_code, &m_scale, &m_product});
    const bool units = openUnitsAfterOpen();
    const bool rest = openTables({&m_inventor, &m_checkInv, &m_transac});
    setTransacLabels(fileName);
    return all && units && rest;
}

void TInvData::setTransacLabels(const QString &fileName)
{
    if (!m_transac.isOpen())
        return;
    const bool returns = fileName.compare(File::Return, Qt::CaseInsensitive) == 0;
    const bool losses = fileName.compare(File::Lost, Qt::CaseInsensitive) == 0;
    if (!returns && !losses)
        return;
    const QString item = returns ? QStringLiteral("รหัสคืน") : QStringLiteral("รหัสเสียหาย");
    const QString date = returns ? QStringLiteral("วันที่คืน") : QStringLiteral("วันที่พบเสียหาย");
    const QString unit = returns ? QStringLiteral("ยูนิตที่คืน") : QStringLiteral("ยูนิตพบเสียหาย");
    m_transac.fieldByName(fld::ItemNo).setDisplayLabel(item);
    m_transac.fieldByName(fld::Date).setDisplayLabel(date);
    m_transac.fieldByName(fld::DateThai).setDisplayLabel(date);
    m_transac.fieldByName(fld::TargetUnitName).setDisplayLabel(unit);
    m_transac.fieldByName(fld::TargetUnit).setDisplayLabel(QStringLiteral("รหัสยูนิต"));
}

bool TInvData::OpenTransacFile()
{
    return openTransacSet(File::TranSac);
}

bool TInvData::OpenReturnFile()
{
    return openTransacSet(File::Return);
}

bool TInvData::OpenLostFile()
{
    return openTransacSet(File::Lost);
}

void TInvData::CloseTransacFile()
{
    closeTables({&m_transac, &m_checkInv, &m_inventor, &m_unit, &m_product, &m_scale, &m_code,
                 &m_unitLookup, &m_productLookup});
    clearSources();
}

void TInvData::CloseReturnFile()
{
    CloseTransacFile();
}

void TInvData::CloseLostFile()
{
    CloseTransacFile();
}

bool TInvData::OpenCheckFile()
{
    m_sums.reset();
    bindLookups();
    bindCodeBook(true);
    bindScale(true);
    bindProductTable(ind::ProdNameInd, {},
                     codesOutside(fld::ProdClass, ProductClass::Semen, ProductClass::LastPig) +
                         QStringLiteral(" and ") +
                         codeIsNot(fld::ProdClass, ProductClass::ByProduct),
                     true, true);
    bindDetailOfProduct(m_inventor, File::Inventor, ind::ProdCodeInd, false);
    bindDetailOfProduct(m_checkInv, File::CheckInv, ind::ProdCodeDateInd, false);
    bind({&m_tempInv, farmFolder(), File::TempInv, ind::ProdNameInd, {}, false, true});
    bindDetailOfProduct(m_mixHead, File::MixHead, ind::ProdCodeDateInd, true);
    bindDetailOfProduct(m_mixBody, File::MixBody, ind::ProdCodeDateInd, true);
    bindDetailOfProduct(m_bought, File::Purchase, ind::ProdCodeDateInd, true);
    bindDetailOfProduct(m_sold, File::Sold, ind::ProdCodeDateInd, true);
    bindDetailOfProduct(m_transac, File::TranSac, ind::ProdCodeDateInd, true);
    bindDetailOfProduct(m_return, File::Return, ind::ProdCodeDateInd, true);
    bindDetailOfProduct(m_lost, File::Lost, ind::ProdCodeDateInd, true);
    bindUnitTable({}, true);
    m_unit.setIndexFieldNames(Unit::UnitNumber);
    setSources({{Source::S1, &m_product}, {Source::S2, &m_checkInv}, {Source::S3, &m_tempInv}});
    const bool all = openTables({&m_productLookup, &m_unitLookup, &m_code, &m_scale, &m_product,
                                 &m_inventor, &m_checkInv, &m_tempInv, &m_mixHead, &m_mixBody,
                                 &m_bought, &m_sold, &m_transac, &m_return, &m_lost, &m_unit});
    // The stock as at a date walks the movement views product by product: their reads go in
    // batches (each batch sees others' changes again after a moment).
    for (db::Table *table :
         {&m_mixHead, &m_mixBody, &m_bought, &m_sold, &m_transac, &m_return, &m_lost, &m_product})
        table->setReadBatch(table->isOpen());
    return all;
}

void TInvData::CloseCheckFile()
{
    m_sums.reset();
    for (db::Table *table : {&m_unit, &m_lost, &m_return, &m_transac, &m_sold, &m_bought,
                             &m_mixBody, &m_mixHead, &m_tempInv, &m_checkInv, &m_inventor,
                             &m_product, &m_scale, &m_code, &m_unitLookup, &m_productLookup}) {
        table->close();
        table->setMasterSource(nullptr);
    }
    clearSources();
}

void TInvData::RunUnitQuery()
{
    m_activeUnits = activeUnits();
}

QList<ActiveUnitRow> TInvData::officeUnits()
{
    QList<ActiveUnitRow> offices;
    for (const ActiveUnitRow &unit : activeUnits())
        if (unit.UnitType == 51)
            offices << unit;
    return offices;
}

QList<ActiveUnitRow> TInvData::activeUnits()
{
    QList<ActiveUnitRow> units;
    db::Query query(siteFolder());
    query.setReadOnly(true);
    const auto rows = query.selectAll(
        QStringLiteral("select ") + Unit::UnitNumber + QStringLiteral(", ") + Unit::UnitName +
            QStringLiteral(", ") + Unit::UnitType + QStringLiteral(" from {") + File::UnitName +
            QStringLiteral("} where ") + Unit::HerdNumber + QStringLiteral(" = ? and ") +
            Unit::Status + QStringLiteral(" = 1 order by ") + Unit::UnitType +
            QStringLiteral(", ") + Unit::UnitName,
        {m_ctx.HerdRef});
    for (const QVariantList &row : rows)
        units.append({row[0].toInt(), row[1].toString(), qint16(row[2].toInt())});
    return units;
}

bool TInvData::OpenCheckPigFiles()
{
    bindLookups();
    bindCodeBook(true);
    bindScale(true);
    bindProductTable({}, fld::ProdCode,
                     codesBetween(fld::ProdClass, ProductClass::FirstPig, ProductClass::LastPig),
                     true, true);
    bind(
        {&m_checkPigInv, farmFolder(), File::CheckPigInv, ind::UnitNumberDateInd, {}, false, true});
    bind({&m_showPigInv, farmFolder(), File::ShowPigInv, ind::UnitNumberDateInd, {}, false, true});
    bind({&m_runPigInv, farmFolder(), File::RunPigInv, ind::UnitNumberDateInd, {}, true});
    bind({&m_bought, farmFolder(), File::Purchase, ind::EndInUnitDateInd, {}, true});
    bind({&m_sold, farmFolder(), File::Sold, ind::EndInUnitDateInd, {}, true});
    bind({&m_sendProd, farmFolder(), File::SendProd, ind::DateInd, {}, true});
    bind({&m_movePig, farmFolder(), File::MovePig, ind::DateInd, {}, true});
    bindUnitTable({}, true);
    setSources({{Source::S1, &m_unit},
                {Source::S2, &m_checkPigInv},
                {Source::S3, &m_showPigInv},
                {Source::S4, &m_product},
                {Source::SA, &m_unit}});
    const bool all =
        openTables({&m_productLookup, &m_unitLookup, &m_code, &m_scale, &m_product, &m_checkPigInv,
                    &m_showPigInv, &m_runPigInv, &m_bought, &m_sold, &m_sendProd, &m_movePig});
    const bool units = openUnitsAfterOpen();
    try {
        RunUnitQuery();
    } catch (const db::DbError &e) {
        core::ErrorBox(e.message());
        return false;
    }
    return all && units;
}

void TInvData::CloseCheckPigFiles()
{
    closeTables({&m_unit, &m_movePig, &m_sendProd, &m_sold, &m_bought, &m_runPigInv, &m_showPigInv,
                 &m_checkPigInv, &m_product, &m_scale, &m_code, &m_unitLookup, &m_productLookup});
    m_activeUnits.clear();
    clearSources();
}

// The pig in/out and test sets: one table of the farm's units' rows by unit and date, with
// the unit table and the lookups.
bool TInvData::openUnitRowsSet(db::Table &table, const QString &fileName,
                               const QString &typeCondition)
{
    bind({&table, farmFolder(), fileName, ind::UnitNumberDateInd});
    bindLookups();
    bindUnitTable(typeCondition, false);
    setSources({{Source::S1, &m_unit}, {Source::S2, &table}, {Source::SA, &m_unit}});
    const bool all = openTables({&table, &m_productLookup, &m_unitLookup});
    return openUnitsAfterOpen() && all;
}

void TInvData::closeUnitRowsSet(db::Table &table)
{
    closeTables({&m_unit, &m_unitLookup, &m_productLookup, &table});
    clearSources();
}

bool TInvData::OpenRunPigFiles()
{
    return openUnitRowsSet(m_runPigInv, File::RunPigInv, {});
}

void TInvData::CloseRunPigFiles()
{
    closeUnitRowsSet(m_runPigInv);
}

bool TInvData::OpenTestWtFiles()
{
    return openUnitRowsSet(m_testWt, File::TestWt, codesBetween(Unit::UnitType, 56, 59));
}

void TInvData::CloseTestWtFiles()
{
    closeUnitRowsSet(m_testWt);
}

bool TInvData::OpenTestP2Files()
{
    return openUnitRowsSet(m_testP2, File::TestP2, codesBetween(Unit::UnitType, 56, 59));
}

void TInvData::CloseTestP2Files()
{
    closeUnitRowsSet(m_testP2);
}

bool TInvData::OpenMixFiles()
{
    bindLookups();
    bindCodeBook(true);
    bindScale(true);
    bindProductTable({}, fld::ProdName, {}, true, true);
    bind({&m_inventor, farmFolder(), File::Inventor, ind::ProdCodeInd});
    bind({&m_checkInv, farmFolder(), File::CheckInv, ind::ProdCodeDateInd});
    bindUnitTable(codesBetween(Unit::UnitType, 60, 60), true);
    bind({&m_dietName, farmFolder(), File::DietName, ind::DietNameInd, {}, false, true});
    bind({&m_dietHead,
          farmFolder(),
          File::DietHead,
          ind::ProdCodeDateInd,
          {},
          false,
          false,
          &m_dietName,
          fld::ProdCode});
    bind({&m_dietBody,
          farmFolder(),
          File::DietBody,
          ind::DietNoInd,
          {},
          false,
          false,
          &m_dietHead,
          fld::DietNo});
    bind({&m_mixHead,
          farmFolder(),
          File::MixHead,
          ind::ProdCodeDateInd,
          {},
          false,
          false,
          &m_dietName,
          fld::ProdCode});
    bind({&m_mixBody,
          farmFolder(),
          File::MixBody,
          ind::HeadRefInd,
          {},
          false,
          false,
          &m_mixHead,
          fld::HeadRef});
    bind({&m_showMix, farmFolder(), File::ShowMix, {}, {}, false, true});
    setSources({{Source::S1, &m_dietName},
                {Source::SA, &m_dietName},
                {Source::S2, &m_dietHead},
                {Source::S3, &m_mixHead}});
    const bool all = openTables(
        {&m_productLookup, &m_unitLookup, &m_code, &m_scale, &m_product, &m_inventor, &m_checkInv});
    const bool units = openUnitsAfterOpen();
    return openTables({&m_dietName, &m_dietHead, &m_dietBody, &m_mixHead, &m_mixBody}) && all &&
           units;
}

void TInvData::CloseMixFiles()
{
    for (db::Table *table : {&m_showMix, &m_mixBody, &m_mixHead, &m_dietBody, &m_dietHead,
                             &m_dietName, &m_unit, &m_checkInv, &m_inventor, &m_product, &m_scale,
                             &m_code, &m_unitLookup, &m_productLookup}) {
        table->close();
        table->setMasterSource(nullptr);
    }
    clearSources();
}

bool TInvData::OpenMovePigFiles()
{
    bindLookups();
    bindCodeBook(false);
    bindScale(false);
    bindProductTable({}, fld::ProdCode,
                     codesBetween(fld::ProdClass, ProductClass::FirstPig, ProductClass::LastPig),
                     true, false);
    bind({&m_movePig, farmFolder(), File::MovePig, ind::DateInd});
    bindUnitTable(codeIsNot(Unit::UnitType, 51) + QStringLiteral(" and ") +
                      codeIsNot(Unit::UnitType, 60),
                  false);
    setSources({{Source::S1, &m_unit},
                {Source::S2, &m_movePig},
                {Source::S3, &m_product},
                {Source::SA, &m_unit},
                {Source::SB, &m_unit},
                {Source::SC, &m_unit}});
    const bool all =
        openTables({&m_productLookup, &m_unitLookup, &m_code, &m_scale, &m_product, &m_movePig});
    return openUnitsAfterOpen() && all;
}

void TInvData::CloseMovePigFiles()
{
    closeTables(
        {&m_unit, &m_movePig, &m_product, &m_scale, &m_code, &m_unitLookup, &m_productLookup});
    clearSources();
}

bool TInvData::OpenClientsFiles()
{
    if (db::fileset::existingFiles(farmFolder(), {File::Clients}).isEmpty())
        CreateClientsTable();
    bind({&m_clients, farmFolder(), File::Clients, ind::AgencyNameInd});
    setSources({{Source::S1, &m_clients}});
    return openTables({&m_clients});
}

void TInvData::CloseClientsFiles()
{
    closeTables({&m_clients});
    clearSources();
}

bool TInvData::OpenGrowView()
{
    bindUnitTable(codesBetween(Unit::UnitType, 56, 57), true);
    bind({&m_growView,
          farmFolder(),
          File::GrowView,
          ind::StandardInd,
          {},
          false,
          false,
          &m_unit,
          Unit::UnitNumber});
    setSources({{Source::S1, &m_unit}, {Source::S2, &m_growView}});
    const bool units = openUnitsAfterOpen();
    return openTables({&m_growView}) && units;
}

void TInvData::CloseGrowView()
{
    for (db::Table *table : {&m_growView, &m_unit}) {
        table->close();
        table->setMasterSource(nullptr);
    }
    clearSources();
}

bool TInvData::OpenTrackTBFiles()
{
    if (db::fileset::existingFiles(farmFolder(), {File::TrackTB}).isEmpty())
        CreateTrackTable();
    bind({&m_track, farmFolder(), File::TrackTB, ind::StandardInd});
    return openTables({&m_track});
}

void TInvData::CloseTrackTBfiles()
{
    closeTables({&m_track});
}

void TInvData::AddToTrack(const QString &tableName, int number, int action)
{
    ZqUtil::TableWriteLock lock(m_track, m_ctx);
    if (!lock.locked())
        return;
    m_track.refresh();
    m_track.append();
    m_track.fieldByName(fld::Date).setAsDateTime(core::Global::CurrentDateNumber());
    m_track.fieldByName(fld::Time).setAsDateTime(QTime::currentTime().msecsSinceStartOfDay() /
                                                 86400000.0);
    m_track.fieldByName(fld::TabName).setAsString(tableName);
    m_track.fieldByName(fld::TrackNo).setAsInteger(number);
    m_track.fieldByName(fld::Action).setAsInteger(action);
    m_track.fieldByName(fld::UserName).setAsString(m_ctx.LoginName);
    m_track.post();
    lock.commit();
}

// --- Units ---------------------------------------------------------------------------------

int TInvData::GetUnitType(int unitNumber)
{
    if (!m_unit.isOpen())
        return -1;
    const QVariant type = m_unit.lookup(Unit::UnitNumber, {unitNumber}, Unit::UnitType);
    return type.isValid() ? type.toInt() : -1;
}

int TInvData::GetUnitNumber(const QString &unitName)
{
    if (!m_unit.isOpen())
        return -1;
    if (!m_unit.locate(Unit::UnitName + QLatin1Char(';') + Unit::HerdNumber,
                       {unitName, m_ctx.HerdRef}, db::LocateOption::CaseInsensitive))
        return -1;
    return m_unit.fieldByName(Unit::UnitNumber).asInteger();
}

void TInvData::GetUnitName(int unitNumber, QString &unitName)
{
    unitName.clear();
    if (m_unit.isOpen())
        unitName = m_unit.lookup(Unit::UnitNumber, {unitNumber}, Unit::UnitName).toString();
}

void TInvData::TestUnitProductCompat(QString &unitName, int &unitNumber, int direction,
                                     int prodClass)
{
    if (!m_unit.isOpen() ||
        !m_unit.locate(Unit::UnitName + QLatin1Char(';') + Unit::HerdNumber,
                       {unitName, m_ctx.HerdRef}, db::LocateOption::CaseInsensitive))
        return;
    unitNumber = m_unit.fieldByName(Unit::UnitNumber).asInteger();
    const int type = m_unit.fieldByName(Unit::UnitType).asInteger();
    const QString name = unitName;
    QString text;
    switch (MovementRule(type, prodClass, direction)) {
    case MovementVerdict::Allowed:
        return;
    case MovementVerdict::FeedHouseRefused:
        text = QStringLiteral("ชนิดปัจจัยการผลิต ไม่สมเหตุผลสำหรับโรงอาหารครับ !");
        break;
    case MovementVerdict::UnitRefused:
        text = QStringLiteral("ชนิดของยูนิตและสินค้า ไม่สมเหตุผลครับ !");
        break;
    case MovementVerdict::CannotSend:
        text = name + QStringLiteral(" ไม่น่าจะส่งผลผลิตลักษณะนี้ได้");
        break;
    }
    unitName.clear();
    unitNumber = 0;
    core::ErrorSoundBox(text);
}

} // namespace stock
