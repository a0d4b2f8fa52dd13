/*
 * Opens and closes the farm's trade table sets on top of TInvData and fills the calculated display
 * fields of their rows. The constructor gives each table member its component name and adds its
 * calculated and lookup fields once. calcFields then fills those fields row by row, choosing the
 * branch by which member the row belongs to and handing every other table to TInvData. Each Open*
 * binds its tables (folder, file, index, filter, master) and assigns them to grid and lookup
 * sources. It then opens them and reports whether every step succeeded. The matching Close* closes
 * the same tables in roughly the reverse order and clears the sources. Purchases and sales share
 * one set of members and one code path, and a flag picks the files.
 */
#include "trading/tradedata.h"

#include "core/global.h"
#include "core/messages.h"
#include "core/zqutil.h"
#include "db/errors.h"
#include "db/fileset.h"
#include "farmdata/codebook.h"
#include "farmdata/farmdata.h"
#include "farmtables/farmtables.h"

#include <QDir>
#include <QFileInfo>

namespace trading {

using namespace farmtables;

namespace {

namespace Unit = farmdata::UnitNameFields; // "UnitName.DB" of the site folder

// Only the last part of the table's bound path is compared, ignoring case, so the table matches
// whichever folder it was bound from.
bool sameFile(const db::Table &table, const QString &fileName)
{
    return QFileInfo(table.tableName()).fileName().compare(fileName, Qt::CaseInsensitive) == 0;
}

// A closed source gives a null QVariant, whose toList() is empty. Callers pass several fields
// joined by ';', check for exactly three values, and so skip writing anything when the source is
// closed.
QVariant lookupText(db::Table &source, const QString &key, const QVariant &value,
                    const QString &field)
{
    return source.isOpen() ? source.lookup(key, {value}, field) : QVariant();
}

} // namespace

// Components and calculated fields are set up here, before any Open* binds a file, so every table
// already has its display fields when it opens.
TTradeData::TTradeData(core::GlobalContext &ctx, QObject *parent) : TInvData(ctx, parent)
{
    setUpTradeTables();
}

// Delegates to the main constructor with the process-wide global context.
TTradeData::TTradeData(QObject *parent) : TTradeData(core::globalContext(), parent) {}

// Covers the same fifteen members that setUpTradeTables names. Tables that only the Open* methods
// bind, such as m_bought and m_sold, are not closed here.
TTradeData::~TTradeData()
{
    for (db::Table *table : {&m_testP2, &m_testWt, &m_movePig, &m_showPigInv, &m_checkPigInv,
                             &m_runPigInv, &m_sendProd, &m_showPrice, &m_pigPrice, &m_clients,
                             &m_invoice, &m_bill, &m_payData, &m_payable, &m_purchase}) {
        // The master link is cleared before each close, so no table here is left pointing at a
        // master during teardown.
        table->setMasterSource(nullptr);
        table->close();
    }
}

// --- Components: display fields --------------------------------------------------------------

void TTradeData::setUpTradeTables()
{
    // Pairs each member with its component name, so the calculated fields added below attach to
    // named components.
    nameComponents({
        {&m_purchase, "PurchaseTB"},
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
    });

    // Purchases and sales (one component serves either table).
    addProductLookup(m_purchase, 30, QStringLiteral("ชื่อสินค้า"));
    addThaiDateField(m_purchase, fld::DateThai, QStringLiteral("วันที่สั่งซื้อ"));
    addThaiDateField(m_purchase, fld::DateGetThai, QStringLiteral("วันที่รับของ"));
    // These text fields hold a yes/no word derived from the matching boolean field in calcFields.
    m_purchase.addCalculatedField(displayField(fld::GetGoodyThai, 6, QStringLiteral("รับของแล้ว")));
    m_purchase.addCalculatedField(displayField(fld::PaidThai, 6, QStringLiteral("จ่ายแล้ว")));
    m_purchase.addCalculatedField(
        displayField(fld::GoInvtThai, 6, QStringLiteral("เก็บสินค้าเข้าสต๊อค")));
    m_purchase.addCalculatedField(
        displayField(fld::EndInUnitName, 8, QStringLiteral("นำสินค้าส่งยูนิต")));
    // PerAmountX is shown with the "0.00" format and filled in calcFields by setPerAmountX from
    // PerAmount.
    m_purchase.addCalculatedField(
        numberField(fld::PerAmountX, QStringLiteral("จำนวนมาตรฐาน"), QStringLiteral("0.00")));
    m_purchase.addCalculatedField(displayField(fld::PayTo, 30, QStringLiteral("ข้อมูลการจ่าย")));
    m_purchase.addCalculatedField(displayField(fld::PayType, 40, QStringLiteral("รูปแบบการจ่าย")));
    // A Long rather than a display text, because calcFields copies the payment row's PayDataNo
    // here as an integer.
    m_purchase.addCalculatedField(
        db::makeField(fld::PayDataNo, db::FieldType::Long, 0, QStringLiteral("รหัสข้อมูลจ่าย")));
    m_purchase.addCalculatedField(displayField(fld::Banking, 30, QStringLiteral("ชื่อธนาคาร")));
    m_purchase.addCalculatedField(displayField(fld::CheckDate, 20, QStringLiteral("เช็คลงวันที่")));
    m_purchase.addCalculatedField(displayField(fld::CheckNo, 10, QStringLiteral("หมายเลขเช็ค")));
    // The bill and delivery note fields are filled from m_bill and m_invoice by PurchaseNo, not
    // from the purchase row itself.
    m_purchase.addCalculatedField(displayField(fld::BillNumber, 12, QStringLiteral("ใบเสร็จเลขที่")));
    m_purchase.addCalculatedField(displayField(fld::BillDate, 20, QStringLiteral("ใบเสร็จลงวันที่")));
    m_purchase.addCalculatedField(displayField(fld::BillRef, 12, QStringLiteral("อ้างอิงใบเสร็จ")));
    m_purchase.addCalculatedField(displayField(fld::GetNumber, 12, QStringLiteral("ใบส่งของเลขที่")));
    m_purchase.addCalculatedField(displayField(fld::GetDate, 20, QStringLiteral("ใบส่งของลงวันที่")));
    m_purchase.addCalculatedField(displayField(fld::GetRef, 12, QStringLiteral("อ้างอิงใบส่งของ")));
    calculateFields(m_purchase);

    // Payments and receipts, cheque data, bills and delivery notes.
    addThaiDateField(m_payable, fld::DateThai, QStringLiteral("วันเริ่มต้น"));
    addThaiDateField(m_payable, fld::EndThai, QStringLiteral("วันสิ้นสุด"));
    m_payable.addCalculatedField(displayField(fld::PayClassThai, 40, QStringLiteral("จ่ายในหมวด")));
    m_payable.addCalculatedField(displayField(fld::PayTypeThai, 40, QStringLiteral("วิธีการจ่าย")));
    // The unit's name is looked up from CauseUnit, so calcFields writes nothing for it.
    addUnitLookup(m_payable, fld::CauseUnitName, 10, QStringLiteral("สำหรับยูนิต"), fld::CauseUnit);
    calculateFields(m_payable);
    m_payData.addCalculatedField(displayField(fld::CrossThai, 6, QStringLiteral("ขีดคร่อมผู้ถือ")));
    m_payData.addCalculatedField(displayField(fld::PayYeeThai, 6, QStringLiteral("ขีดคร่อมเช็ค")));
    addThaiDateField(m_payData, fld::CheckDateThai, QStringLiteral("เช็คลงวันที่"));
    calculateFields(m_payData);
    addThaiDateField(m_bill, fld::DateThai, QStringLiteral("ใบเสร็จลงวันที่"));
    calculateFields(m_bill);
    m_invoice.addCalculatedField(
        numberField(fld::PerAmountX, QStringLiteral("จำนวนมาตรฐาน"), QStringLiteral("0.00")));
    addThaiDateField(m_invoice, fld::DateThai, QStringLiteral("ใบส่งของลงวันที่"));
    calculateFields(m_invoice);

    // Pig prices, transfers, counts, moves and tests.
    addThaiDateField(m_pigPrice, fld::DateThai, QStringLiteral("วันที่บันทึกราคา"));
    m_pigPrice.addCalculatedField(displayField(fld::ProdName, 20, QStringLiteral("ชื่อสินค้า")));
    calculateFields(m_pigPrice);
    addThaiDateField(m_sendProd, fld::DateThai, QStringLiteral("วันที่ส่ง"));
    m_sendProd.addCalculatedField(
        numberField(fld::PerAmountX, QStringLiteral("จำนวนมาตรฐาน"), QStringLiteral("0.00")));
    // A lookup field through m_product by ProdCode rather than a calculated one, so the m_sendProd
    // branch of calcFields does not write ProdName.
    m_sendProd.addLookupField(displayField(fld::ProdName, 30, QStringLiteral("ชื่อผลผลิต")),
                              fld::ProdCode, &m_product, fld::ProdCode, fld::ProdName);
    addUnitLookup(m_sendProd, fld::SendUnitName, 10, QStringLiteral("ยูนิตส่งผลผลิต"), fld::SendUnit);
    addUnitLookup(m_sendProd, fld::GetUnitName, 10, QStringLiteral("ยูนิตรับผลผลิต"), fld::GetUnit);
    calculateFields(m_sendProd);
    // The five unit-row tables get the same unit name lookup and Thai date. calcFields has no
    // branch for them, so their date comes from TInvData::calcFields.
    for (db::Table *table : {&m_runPigInv, &m_checkPigInv, &m_showPigInv, &m_testWt, &m_testP2}) {
        addUnitLookup(*table, fld::UnitName, 8, QStringLiteral("ชื่อยูนิต"), fld::UnitNumber);
        addThaiDateField(*table, fld::DateThai, QStringLiteral("วันที่"));
        calculateFields(*table);
    }
    addThaiDateField(m_movePig, fld::DateThai, QStringLiteral("วันที่ย้าย"));
    addUnitLookup(m_movePig, fld::FromName, 10, QStringLiteral("ย้ายจากยูนิต"), fld::FromUnit);
    addUnitLookup(m_movePig, fld::ToName, 10, QStringLiteral("ไปที่ยูนิต"), fld::ToUnit);
    calculateFields(m_movePig);
}

// The branch is chosen by object identity, not by file. m_purchase serves both purchases and
// sales, and m_payable serves both payments and receipts. Tables with no branch, such as m_movePig
// or the pig count tables, fall through to TInvData.
void TTradeData::calcFields(db::Table &t)
{
    if (&t == &m_purchase) {
        setThaiDate(t, fld::DateThai, fld::Date);
        setThaiDate(t, fld::DateGetThai, fld::DateGet);
        t.fieldByName(fld::GetGoodyThai)
            .setAsString(yesNo(t.fieldByName(fld::GetGoody).asBoolean()));
        t.fieldByName(fld::PaidThai).setAsString(yesNo(t.fieldByName(fld::Paid).asBoolean()));
        t.fieldByName(fld::GoInvtThai).setAsString(yesNo(t.fieldByName(fld::GoInvt).asBoolean()));
        // Unit 0 shows "-". A nonzero unit with no name in the unit table shows "*". For example,
        // EndInUnit 7 with no matching name gives "*".
        const int unit = t.fieldByName(fld::EndInUnit).asInteger();
        QString unitName = QStringLiteral("-");
        if (unit != 0) {
            unitName = unitNameOf(unit);
            if (unitName.isEmpty())
                unitName = QStringLiteral("*");
        }
        t.fieldByName(fld::EndInUnitName).setAsString(unitName);
        setPerAmountX(t, fld::PerAmount, fld::PerAmountX);
        // Through the payment row, its cheque data, the bill and the delivery note.
        const int payNo = t.fieldByName(fld::PayNo).asInteger();
        const QVariant pay = lookupText(m_payable, fld::PayNo, payNo,
                                        fld::PayTo + QLatin1Char(';') + fld::PayType +
                                            QLatin1Char(';') + fld::PayDataNo);
        const QVariantList payValues = pay.toList();
        if (payValues.size() == 3) {
            t.fieldByName(fld::PayTo).setAsString(payValues[0].toString());
            // The stored pay type code is turned into its name from the code book's PayType group.
            t.fieldByName(fld::PayType)
                .setAsString(codeName(farmdata::CodeGroup::PayType, payValues[1].toInt()));
            t.fieldByName(fld::PayDataNo).setAsInteger(payValues[2].toInt());
            // The cheque row is found through the PayDataNo just read from the payment row. Cheque
            // fields are therefore only written when the payment lookup matched first.
            const QVariantList cheque =
                lookupText(m_payData, fld::PayDataNo, payValues[2].toInt(),
                           fld::Banking + QLatin1Char(';') + fld::CheckDate + QLatin1Char(';') +
                               fld::CheckNo)
                    .toList();
            if (cheque.size() == 3) {
                t.fieldByName(fld::Banking).setAsString(cheque[0].toString());
                // The cheque date comes back as a number and is turned into Thai date text.
                t.fieldByName(fld::CheckDate).setAsString(thaiDate(cheque[1].toDouble()));
                t.fieldByName(fld::CheckNo).setAsString(cheque[2].toString());
            }
        }
        // The bill and the delivery note are keyed by the row's own PurchaseNo. They are looked up
        // even when the payment lookup found nothing.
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
        // m_payable holds either the Payable or the Recvable file. When it is bound to Payable the
        // class name comes from the PayClass group, otherwise from ReceiptClass.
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
    } else if (&t == &m_invoice || &t == &m_sendProd) {
        setThaiDate(t, fld::DateThai, fld::Date);
        setPerAmountX(t, fld::PerAmount, fld::PerAmountX);
    } else if (&t == &m_pigPrice) {
        setThaiDate(t, fld::DateThai, fld::Date);
        // The name comes from m_product's current row, not from the price row's ProdCode. It is
        // only written when the product table is open, not empty and on a code above 0.
        if (m_product.isOpen() && !m_product.isEmpty() &&
            m_product.fieldByName(fld::ProdCode).asInteger() > 0)
            t.fieldByName(fld::ProdName)
                .setAsString(m_product.fieldByName(fld::ProdName).asString());
    } else {
        // The rest show their date in Thai, as the stock module's do.
        TInvData::calcFields(t);
    }
}

// --- Table sets --------------------------------------------------------------------------------

bool TTradeData::OpenPigPriceFile()
{
    // Binds the unit and code tables and the products limited to the pig classes, then makes the
    // price rows details of the product by code and date.
    bindUnitTable({}, false);
    bindCodeBook(false);
    bindProductTable(ind::ProdNameInd, {},
                     codesBetween(fld::ProdClass, ProductClass::FirstPig, ProductClass::LastPig),
                     true, false);
    bindDetailOfProduct(m_pigPrice, File::PigPrice, ind::ProdCodeDateInd, false);
    // Unlike the other binds here, the scale table is handed m_product and its StdUnit field.
    bind({&m_scale,
          farmFolder(),
          File::Scale,
          {},
          fld::ScaleCode,
          false,
          false,
          &m_product,
          fld::StdUnit});
    // ShowPrice is bound in the private folder rather than the farm folder, so each workstation
    // has its own copy.
    bind({&m_showPrice, m_ctx.zqPrivateDir, File::ShowPrice, {}, {}, false, true});
    // Products feed the first grid and the first lookup, and the price rows of the current product
    // feed the second grid.
    setSources(
        {{Source::Grid1, &m_product}, {Source::Grid2, &m_pigPrice}, {Source::Lookup1, &m_product}});
    // The unit table stays in HerdNumber order here.
    return openTables({&m_unit, &m_code, &m_product, &m_pigPrice, &m_scale, &m_showPrice});
}

// Closes details before their masters and the unit table last, then drops the grid and lookup
// sources.
void TTradeData::ClosePigPriceFile()
{
    closeTables({&m_showPrice, &m_scale, &m_pigPrice, &m_product, &m_code, &m_unit});
    clearSources();
}

// The unit table excludes unit types 51 and 60, and the products are limited to the classes from
// Semen to Premarket.
bool TTradeData::OpenSendProdFiles()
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
    // Lookups 1 to 3 all read the unit table, for the send and receive unit names. Lookup 4 reads
    // the products.
    setSources({{Source::Grid1, &m_unit},
                {Source::Grid2, &m_product},
                {Source::Lookup1, &m_unit},
                {Source::Lookup2, &m_unit},
                {Source::Lookup3, &m_unit},
                {Source::Lookup4, &m_product}});
    // Each open is stored before the final expression. The last openTables call comes first in the
    // &&, so every group is opened even when an earlier one failed.
    const bool all = openTables({&m_productLookup, &m_unitLookup, &m_code, &m_scale, &m_product});
    const bool units = openUnitsAfterOpen();
    return openTables({&m_sendProd, &m_pigPrice}) && all && units;
}

void TTradeData::CloseSendProdFiles()
{
    // The lookup tables opened first are closed last.
    closeTables({&m_pigPrice, &m_sendProd, &m_unit, &m_product, &m_scale, &m_code, &m_unitLookup,
                 &m_productLookup});
    clearSources();
}

// Hands createMissingTable the program folder's Clients file and the farm folder's path for it. On
// failure it shows the error text and returns false, so callers stop before binding m_clients.
bool TTradeData::CreateClientsTable()
{
    QString error;
    if (db::fileset::createMissingTable(core::Global::ResolveFile(programFolder(), File::Clients),
                                        QDir(farmFolder()).filePath(File::Clients), &error))
        return true;
    core::ErrorBox(error);
    return false;
}

// sale picks Sold, Recvable, RecvData, SBill and SInvoice into the shared members; otherwise the
// purchase files. Stock, check and price tables are bound as details of the product.
bool TTradeData::openTradeSet(bool sale)
{
    if (!CreateClientsTable())
        return false;
    bind({&m_clients, farmFolder(), File::Clients, ind::AgencyNameInd, {}, true});
    // Clients of type 3 are kept for both directions. For example, a sale gives "ClientType = 2 or
    // ClientType = 3".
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
    // The payment, cheque, bill and invoice tables are keyed by the fields that calcFields looks
    // them up by.
    bind({&m_payable, farmFolder(), sale ? File::Recvable : File::Payable, {}, fld::PayNo});
    bind({&m_payData, farmFolder(), sale ? File::RecvData : File::PayData, {}, fld::PayDataNo});
    bind({&m_bill, farmFolder(), sale ? File::SBill : File::PBill, {}, fld::PurchaseNo});
    bind({&m_invoice, farmFolder(), sale ? File::SInvoice : File::PInvoice, {}, fld::PurchaseNo});
    bindUnitTable({}, false);
    setSources({{Source::Grid1, &m_product},
                {Source::Grid2, &m_unit},
                {Source::Grid4, &m_clients},
                {Source::Lookup1, &m_product}});
    const bool all = openTables({&m_clients, &m_productLookup, &m_unitLookup, &m_code, &m_scale,
                                 &m_product, &m_inventor, &m_checkInv, &m_pigPrice, &m_purchase,
                                 &m_payable, &m_payData, &m_bill, &m_invoice});
    const bool units = openUnitsAfterOpen();
    // Relabelling runs after opening, because setTradeLabels does nothing while m_purchase is
    // closed.
    if (sale)
        setTradeLabels(true);
    // The entry page's unit list (the unit a purchase goes to, a sale comes from).
    return listActiveUnits() && all && units;
}

// A DbError thrown by RunUnitQuery is shown to the user and turned into false, so Open* callers
// get a result instead of an exception.
bool TTradeData::listActiveUnits()
{
    try {
        RunUnitQuery();
    } catch (const db::DbError &e) {
        core::ErrorBox(e.message());
        return false;
    }
    return true;
}

bool TTradeData::OpenPurchaseFile()
{
    return openTradeSet(false);
}

bool TTradeData::OpenSoldFile()
{
    return openTradeSet(true);
}

// Also empties m_activeUnits, which the unit query filled. Sales use this same close.
void TTradeData::ClosePurchaseFile()
{
    closeTables({&m_unit, &m_invoice, &m_bill, &m_payData, &m_payable, &m_purchase, &m_pigPrice,
                 &m_checkInv, &m_inventor, &m_product, &m_scale, &m_code, &m_unitLookup,
                 &m_productLookup, &m_clients});
    m_activeUnits.clear();
    clearSources();
}

void TTradeData::CloseSoldFile()
{
    // Sales use the same members and tables, so the purchase close covers them.
    ClosePurchaseFile();
}

// Only a sale on an open table is relabelled. The field name constants are held by reference, and
// the labels are decoded from UTF-8 when set.
void TTradeData::setTradeLabels(bool sale)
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

// Receipts swap in Recvable and RecvData. The payment rows are ordered by EndInd and their cheque
// data is keyed by PayDataNo.
bool TTradeData::openPaySet(bool receipts)
{
    bindLookups();
    bindCodeBook(false);
    bind({&m_payable, farmFolder(), receipts ? File::Recvable : File::Payable, ind::EndInd});
    bind({&m_payData, farmFolder(), receipts ? File::RecvData : File::PayData, {}, fld::PayDataNo});
    bindUnitTable({}, false);
    setSources(
        {{Source::Grid1, &m_payable}, {Source::Grid2, &m_payData}, {Source::Grid3, &m_unit}});
    const bool all = openTables({&m_productLookup, &m_unitLookup, &m_code, &m_payable, &m_payData});
    const bool units = openUnitsAfterOpen();
    // Labels are set after opening, because setReceiptLabels relabels each table only if it is
    // open.
    if (receipts)
        setReceiptLabels();
    return all && units;
}

bool TTradeData::OpenPaymentFile()
{
    return openPaySet(false);
}

bool TTradeData::OpenRecvFile()
{
    return openPaySet(true);
}

// Closes the six tables opened by openPaySet, details before lookups.
void TTradeData::ClosePaymentFile()
{
    closeTables({&m_unit, &m_payData, &m_payable, &m_code, &m_unitLookup, &m_productLookup});
    clearSources();
}

void TTradeData::CloseRecvFile()
{
    // Receipts share the members opened by openPaySet, so the payment close covers them.
    ClosePaymentFile();
}

// Each table is relabelled only when open, so a failed open of one does not stop the other.
void TTradeData::setReceiptLabels()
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

// Unlike the other sets, the code book, scale and products are bound with true as their last
// argument. The Purchase and Sold files are bound at once, through m_bought and m_sold, ordered by
// end unit and date.
bool TTradeData::OpenCheckPigFiles()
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
    setSources({{Source::Grid1, &m_unit},
                {Source::Grid2, &m_checkPigInv},
                {Source::Grid3, &m_showPigInv},
                {Source::Grid4, &m_product},
                {Source::Lookup1, &m_unit}});
    // Every table of the set is opened before the unit query, and failures are only combined at
    // the end.
    const bool all =
        openTables({&m_productLookup, &m_unitLookup, &m_code, &m_scale, &m_product, &m_checkPigInv,
                    &m_showPigInv, &m_runPigInv, &m_bought, &m_sold, &m_sendProd, &m_movePig});
    const bool units = openUnitsAfterOpen();
    return listActiveUnits() && all && units;
}

void TTradeData::CloseCheckPigFiles()
{
    // Also empties m_activeUnits, which listActiveUnits filled when the set opened.
    closeTables({&m_unit, &m_movePig, &m_sendProd, &m_sold, &m_bought, &m_runPigInv, &m_showPigInv,
                 &m_checkPigInv, &m_product, &m_scale, &m_code, &m_unitLookup, &m_productLookup});
    m_activeUnits.clear();
    clearSources();
}

// The pig in/out and test sets: one table of the farm's units' rows by unit and date, with
// the unit table and the lookups.
bool TTradeData::openUnitRowsSet(db::Table &table, const QString &fileName,
                                 const QString &typeCondition)
{
    // The unit table takes typeCondition. RunPig passes an empty one, and the two test sets pass
    // unit types 56 to 59.
    bind({&table, farmFolder(), fileName, ind::UnitNumberDateInd});
    bindLookups();
    bindUnitTable(typeCondition, false);
    setSources({{Source::Grid1, &m_unit}, {Source::Grid2, &table}, {Source::Lookup1, &m_unit}});
    const bool all = openTables({&table, &m_productLookup, &m_unitLookup});
    // all is computed first, and openUnitsAfterOpen runs whatever its result.
    return openUnitsAfterOpen() && all;
}

void TTradeData::closeUnitRowsSet(db::Table &table)
{
    // Mirrors openUnitRowsSet, closing the unit table first and the given table last.
    closeTables({&m_unit, &m_unitLookup, &m_productLookup, &table});
    clearSources();
}

bool TTradeData::OpenRunPigFiles()
{
    return openUnitRowsSet(m_runPigInv, File::RunPigInv, {});
}

void TTradeData::CloseRunPigFiles()
{
    closeUnitRowsSet(m_runPigInv);
}

bool TTradeData::OpenTestWtFiles()
{
    // Weight tests list only the units whose type is 56 to 59.
    return openUnitRowsSet(m_testWt, File::TestWt, codesBetween(Unit::UnitType, 56, 59));
}

void TTradeData::CloseTestWtFiles()
{
    closeUnitRowsSet(m_testWt);
}

bool TTradeData::OpenTestP2Files()
{
    // Uses the same unit type range as the weight tests, on the TestP2 file.
    return openUnitRowsSet(m_testP2, File::TestP2, codesBetween(Unit::UnitType, 56, 59));
}

void TTradeData::CloseTestP2Files()
{
    closeUnitRowsSet(m_testP2);
}

// Products are limited to pig classes and ordered by code. The unit table excludes types 51 and
// 60, as for product transfers.
bool TTradeData::OpenMovePigFiles()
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
    // Three lookups read the unit table, serving the from-unit and to-unit names among them.
    setSources({{Source::Grid1, &m_unit},
                {Source::Grid2, &m_movePig},
                {Source::Grid3, &m_product},
                {Source::Lookup1, &m_unit},
                {Source::Lookup2, &m_unit},
                {Source::Lookup3, &m_unit}});
    const bool all =
        openTables({&m_productLookup, &m_unitLookup, &m_code, &m_scale, &m_product, &m_movePig});
    // openUnitsAfterOpen runs after the other tables have been opened, and both results must be
    // true.
    return openUnitsAfterOpen() && all;
}

void TTradeData::CloseMovePigFiles()
{
    closeTables(
        {&m_unit, &m_movePig, &m_product, &m_scale, &m_code, &m_unitLookup, &m_productLookup});
    clearSources();
}

// Unlike openTradeSet, the clients table is bound without a type filter, so clients of every type
// are listed.
bool TTradeData::OpenClientsFiles()
{
    if (!CreateClientsTable())
        return false;
    bind({&m_clients, farmFolder(), File::Clients, ind::AgencyNameInd});
    setSources({{Source::Grid1, &m_clients}});
    return openTables({&m_clients});
}

void TTradeData::CloseClientsFiles()
{
    // Only m_clients was opened by this set, so only it is closed before the sources are cleared.
    closeTables({&m_clients});
    clearSources();
}

} // namespace trading
