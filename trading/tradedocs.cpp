/*
 * Builds the working receipt and delivery-note records a dialog starts from, checks them for
 * completeness, and fills an order printout from the open trade tables. StartBill and StartInvoice
 * take the stored record's date, numbers and values where they are set, and otherwise the working
 * date and the line's values. PrepareOrderSheet locates the line, then its payment row and then
 * its cheque row by the number each earlier row carries, and reads display text from the located
 * rows. OrderSheetText joins the finished sheet into text.
 */
#include "trading/tradedocs.h"

#include "core/global.h"
#include "core/product.h"
#include "core/zqdate.h"
#include "core/zqutilnumbers.h"
#include "db/errors.h"
#include "db/query.h"
#include "db/table.h"
#include "farmdata/farmdata.h"
#include "farmtables/farmtables.h"
#include "trading/tradedata.h"
#include "trading/pigrules.h"

namespace trading {

namespace fld = farmtables::fld;

namespace {

// Formats a number for the sheet through ZqUtil::FloatToStr2 into a fresh string.
QString money(double value)
{
    QString text;
    ZqUtil::FloatToStr2(text, value);
    return text;
}

// A table's position kept by its key while a lookup moves it.
class KeptRow {
public:
    // The key value is captured only from an open, non-empty table; otherwise m_value stays
    // invalid and the destructor does nothing.
    KeptRow(db::Table &table, const QString &key) : m_table(table), m_key(key)
    {
        if (m_table.isOpen() && !m_table.isEmpty())
            m_value = m_table.fieldByName(m_key).value();
    }
    ~KeptRow()
    {
        // Moves back only when a key was captured and the table is still open, so a table closed
        // in between is left alone.
        if (m_value.isValid() && m_table.isOpen())
            m_table.locate(m_key, {m_value});
    }
    // Copying is deleted so that exactly one guard restores a given position.
    KeptRow(const KeptRow &) = delete;
    KeptRow &operator=(const KeptRow &) = delete;

private:
    db::Table &m_table;
    QString m_key;
    QVariant m_value;
};

// The current farm's name and address lines.
void farmHeading(const QString &siteFolder, int herdRef, OrderSheet &sheet)
{
    namespace F = farmdata::FarmNameFields;
    try {
        db::Query query(siteFolder);
        query.setReadOnly(true);
        // The herd number is bound as a parameter; the seven selected columns are read below by
        // index 0 to 6 in this order.
        const auto rows = query.selectAll(
            QStringLiteral("select %1, %2, %3, %4, %5, %6, %7 from {FarmName.DB} where %8 = ?")
                .arg(F::FullName, F::AddressLine1, F::AddressLine2, F::County, F::District,
                     F::ZipCode, F::Telephone, F::HerdNumber),
            {herdRef});
        // With no matching farm row, the heading fields stay empty.
        if (rows.isEmpty())
            return;
        const QVariantList &r = rows.first();
        const QString blank = QStringLiteral(" ");
        sheet.farm = r[0].toString();
        // The parts are joined with single spaces even when a part is empty, so an empty second
        // line gives "A " from "A" and "".
        sheet.address1 = r[1].toString() + blank + r[2].toString();
        sheet.address2 = r[3].toString() + blank + r[4].toString() + blank + r[5].toString() +
                         QStringLiteral(" โทรศัพท์ ") + r[6].toString();
    } catch (const db::DbError &) {
        // A farm list that cannot be read leaves the heading empty; the order still prints.
    }
}

} // namespace

farmtables::TBillRec StartBill(const farmtables::TPurchaseRec &line,
                               const farmtables::TBillRec &bill, int purchaseNo, double today)
{
    farmtables::TBillRec start;
    start.PurchaseNo = purchaseNo;
    start.ProdCode = line.ProdCode;
    // A stored date of 0 or less counts as unset and is replaced by the working date.
    start.Date = bill.Date > 0 ? bill.Date : today;
    // Texts are cut to DocumentTextLength characters, so a 14-character number keeps only its
    // first 12.
    start.BillNo = bill.BillNo.left(DocumentTextLength);
    start.BillRef = bill.BillRef.left(DocumentTextLength);
    // A stored value of zero or less falls back to the line's value.
    start.TotalValue = bill.TotalValue > 0 ? bill.TotalValue : line.TotalValue;
    return start;
}

farmtables::TInvoiceRec StartInvoice(const farmtables::TPurchaseRec &line,
                                     const stock::TProductRec &product,
                                     const farmtables::TInvoiceRec &invoice, int purchaseNo,
                                     double today)
{
    farmtables::TInvoiceRec start;
    start.PurchaseNo = purchaseNo;
    start.ProdCode = line.ProdCode;
    start.Date = invoice.Date > 0 ? invoice.Date : today;
    start.InvoiceNo = invoice.InvoiceNo.left(DocumentTextLength);
    start.InvoiceRef = invoice.InvoiceRef.left(DocumentTextLength);
    start.Amount = invoice.Amount > 0 ? invoice.Amount : line.Amount;
    start.PerAmount = invoice.PerAmount > 0 ? invoice.PerAmount : line.PerAmount;
    start.TotalValue = invoice.TotalValue > 0 ? invoice.TotalValue : line.TotalValue;
    // The additional amount is cleared after the fallback, so a line's amount cannot reach a
    // product outside the pig classes.
    if (!IsPigClass(product.ProdClass))
        start.Amount = 0;
    return start;
}

bool BillDataComplete(const farmtables::TBillRec &bill)
{
    // Trimming means a bill number of only spaces counts as missing.
    return bill.Date > 0 && bill.ProdCode > 0 && !bill.BillNo.trimmed().isEmpty();
}

bool InvoiceDataComplete(const farmtables::TInvoiceRec &invoice)
{
    return invoice.Date > 0 && !invoice.InvoiceNo.trimmed().isEmpty() && invoice.ProdCode > 0;
}

QString OrderNumberText(int purchaseNo)
{
    // Width 5, base 10, zero fill: 42 gives "00042", while 123456 stays "123456".
    return QStringLiteral("%1").arg(purchaseNo, 5, 10, QLatin1Char('0'));
}

OrderSheet PrepareOrderSheet(trading::TTradeData &data, bool sale, int purchaseNo)
{
    OrderSheet sheet;
    sheet.product = core::productCaption() + QStringLiteral(" ระบบบัญชีฟาร์มสุกร");
    sheet.title = sale ? QStringLiteral("ใบสั่งขาย") : QStringLiteral("ใบสั่งซื้อ");
    farmHeading(data.context().zqMainFilePath, data.context().HerdRef, sheet);

    farmtables::TPurchaseRec line;
    farmtables::TPayRec pay;
    farmtables::TPayDataRec cheque;
    QString dateGet, unitName, payDate, payType, checkDate;
    db::Table &lines = data.PurchaseTB();
    // Short-circuit order matters. locate must succeed first because it leaves the table on the
    // line's row, and the Thai date and unit texts below are read from that row.
    const bool found = purchaseNo > 0 && lines.isOpen() &&
                       lines.locate(fld::PurchaseNo, {purchaseNo}) &&
                       data.GetPurRecord(line, purchaseNo, true) > 0;
    if (found) {
        dateGet = lines.fieldByName(fld::DateGetThai).asString();
        unitName = lines.fieldByName(fld::EndInUnitName).asString();
        db::Table &pays = data.PayableTB();
        // The payment row is read only when the line carries a PayNo, and the cheque row only when
        // that payment carries a PayDataNo.
        if (line.PayNo > 0 && pays.locate(fld::PayNo, {line.PayNo}) &&
            data.GetPayRecord(pay, line.PayNo) > 0) {
            payDate = pays.fieldByName(fld::DateThai).asString();
            payType = pays.fieldByName(fld::PayTypeThai).asString();
            db::Table &cheques = data.PayDataTB();
            if (pay.PayDataNo > 0 && cheques.locate(fld::PayDataNo, {pay.PayDataNo}) &&
                data.GetPayDataRecord(cheque, pay.PayDataNo) > 0)
                checkDate = cheques.fieldByName(fld::CheckDateThai).asString();
        }
    }

    QString prodName, unitCall, scaleName;
    if (found) {
        // ProdName and ScaleName move the product and scale tables. These guards put both tables
        // back on their earlier rows when the block ends.
        KeptRow product(data.ProductTB(), fld::ProdCode);
        KeptRow scaleRow(data.ScaleTB(), fld::ScaleCode);
        stock::TProductRec productRec;
        stock::TScaleRec scale;
        data.ProdName(line.ProdCode, productRec, prodName, true);
        data.ScaleName(productRec.StdUnit, scale, scaleName, false);
        unitCall = productRec.UnitCall;
    }

    // These flags test the numbers the reads filled in, so the payment and cheque fields print
    // only when their rows were read.
    const bool paid = pay.PayNo > 0;
    const bool cheq = cheque.PayDataNo > 0;
    // When the line is not found, number fields print as empty text rather than zero, so the form
    // comes out blank.
    auto num = [&](double value) { return found ? money(value) : QString(); };
    // The list order is the printed order: 17 caption and value pairs, with captions that depend
    // on sale.
    sheet.fields = {
        {sale ? QStringLiteral("รหัสขาย") : QStringLiteral("รหัสซื้อ"),
         found ? OrderNumberText(purchaseNo) : QString()},
        {sale ? QStringLiteral("วันที่สั่งขาย") : QStringLiteral("วันที่สั่งซื้อ"),
         found ? ZqDate::ThaiDateText(0, line.Date) : QString()},
        {QStringLiteral("ชื่อสินค้า"), prodName},
        {QStringLiteral("จำนวนเพิ่มเติม(") + unitCall + QLatin1Char(')'), num(line.Amount)},
        {QStringLiteral("จำนวนมาตรฐาน(") + scaleName + QLatin1Char(')'), num(line.PerAmount)},
        {QStringLiteral("มูลค่า (บาท)"), num(line.TotalValue)},
        {QStringLiteral("กำหนดส่งของใน (วัน)"), found ? QString::number(line.DaysToGet) : QString()},
        {sale ? QStringLiteral("วันที่ส่งของ") : QStringLiteral("วันที่รับของ"), dateGet},
        {QStringLiteral("ส่งของไปที่"), unitName},
        {QStringLiteral("กำหนดจ่ายเงินใน (วัน)"),
         found ? QString::number(line.CreditTerm) : QString()},
        {QStringLiteral("วันที่จ่ายเงิน"), payDate},
        {QStringLiteral("วิธีจ่าย"), payType},
        {QStringLiteral("ข้อมูลการจ่าย"), paid ? pay.PayTo : QString()},
        {QStringLiteral("จำนวนเงิน (บาท)"), paid ? money(pay.Amount) : QString()},
        {QStringLiteral("วันที่สั่งจ่าย"), checkDate},
        {QStringLiteral("ชื่อธนาคาร"), cheq ? cheque.Banking : QString()},
        {QStringLiteral("หมายเลขเช็ค"), cheq ? cheque.CheckNo : QString()},
    };
    return sheet;
}

QString OrderSheetText(const OrderSheet &sheet)
{
    // The five heading lines are always emitted, even when empty, so a sheet always gives 22
    // lines.
    QStringList lines{sheet.product, sheet.title, sheet.farm, sheet.address1, sheet.address2};
    for (const OrderField &field : sheet.fields)
        lines << field.caption + QStringLiteral(": ") + field.value;
    // The trailing CRLF means every line, including the last, ends with "\r\n".
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

} // namespace trading
