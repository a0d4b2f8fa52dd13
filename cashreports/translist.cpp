/*
 * Builds report 255 in two passes that share one TransListParams. CollectTransList opens the table
 * set of the chosen transaction kind in TReportData and walks its date-ordered rows from firstDay
 * to lastDay. It copies each row with a chosen product into a TransRow, taking product, scale and
 * unit names from those tables' current records. WriteTransList then turns the TransListResult
 * into the text file: a ruled header, one line per row, page breaks that repeat the header, and a
 * closing rule with the row count. SetTransListLayout fills the layout file and shares only the
 * kind's line width and the date text with the other two.
 */
#include "cashreports/translist.h"

#include "cashreports/cashflow.h"
#include "core/messages.h"
#include "core/zqdate.h"
#include "core/zqutilnumbers.h"
#include "db/table.h"
#include "farmtables/farmtables.h"
#include "reporting/boxcells.h"
#include "reporting/repformhelpers.h"
#include "reporting/reportlayout.h"
#include "reporting/textreport.h"
#include "cashreports/reportdata.h"

#include <algorithm>

namespace cashreports {

namespace fld = farmtables::fld;

namespace {

using reporting::RepFormHelpers::Money;

// Per-kind texts: the progress window title, and the word that the non-trade kinds append to their
// date and unit headings. The trade kinds leave this word empty.
struct KindInfo {
    const char16_t *progress;
    const char16_t *word; // losses, withdrawals, returns
};

const KindInfo &infoOf(TransactionKind kind)
{
    // The entries must stay in enum order, Purchase through Return, because infoOf indexes the
    // array directly by int(kind).
    static const KindInfo infos[] = {
        {u"กำลังเก็บข้อมูลการซื้ออยู่ครับ.....", u""},           {u"กำลังเก็บข้อมูลการขายอยู่ครับ.....", u""},
        {u"กำลังเก็บข้อมูลการเสียหายอยู่ครับ.....", u"เสียหาย"}, {u"กำลังเก็บข้อมูลการเบิกอยู่ครับ.....", u"เบิก"},
        {u"กำลังเก็บข้อมูลการคืนอยู่ครับ.....", u"คืน"},
    };
    return infos[int(kind)];
}

bool isTrade(TransactionKind kind)
{
    return kind == TransactionKind::Purchase || kind == TransactionKind::Sale;
}

db::Table &tableOf(cashreports::TReportData &data, TransactionKind kind)
{
    switch (kind) {
    case TransactionKind::Purchase:
        return data.BougthTB();
    case TransactionKind::Sale:
        return data.SoldTB();
    case TransactionKind::Loss:
        return data.LostTB();
    case TransactionKind::Withdrawal:
        return data.TransacTB();
    case TransactionKind::Return:
        break;
    }
    // Return breaks out of the switch, so this statement supplies its table; it also serves any
    // value outside the five kinds.
    return data.ReturnTB();
}

bool openSet(cashreports::TReportData &data, TransactionKind kind, bool open)
{
    switch (kind) {
    case TransactionKind::Purchase:
        // Opening returns the set's own success flag. Closing discards whatever the close call
        // gives and yields true through the comma expression.
        return open ? data.OpenPurchaseFiles() : (data.ClosePurchaseFiles(), true);
    case TransactionKind::Sale:
        return open ? data.OpenSoldFiles() : (data.CloseSoldFiles(), true);
    case TransactionKind::Loss:
        return open ? data.OpenLostFiles() : (data.CloseLostFiles(), true);
    case TransactionKind::Withdrawal:
        return open ? data.OpenTransacFiles() : (data.CloseTransacFiles(), true);
    case TransactionKind::Return:
        break;
    }
    return open ? data.OpenReturnFiles() : (data.CloseReturnFiles(), true);
}

QString yesNo(bool value)
{
    return value ? QStringLiteral("ใช่") : QStringLiteral("ไม่ใช่");
}

QString dateText(double date)
{
    return ZqDate::ThaiDateText(1, date);
}

// The product name cell: pig and semen rows carry their head count.
QString productCell(const TransRow &row)
{
    if (ZqUtil::InCodeRange616To625(row.prodClass))
        return row.prodName + QStringLiteral(": %1 ตัว").arg(qRound64(row.amount));
    return row.prodName;
}

double unitPrice(const TransRow &row)
{
    // Value per unit is total value over the per-amount column; a zero amount is left to
    // SafeDivide2.
    return reporting::RepFormHelpers::SafeDivide2(row.totalValue, row.perAmount);
}

void writeTitle(reporting::TextReport &out, TransactionKind kind)
{
    using namespace reporting;
    if (isTrade(kind)) {
        const bool sale = kind == TransactionKind::Sale;
        // The widths add up to the kind's line width. The cells shared by all kinds are
        // 10+2+10+30+5+14+14+11 = 96. A purchase adds 2+20+3+8+9+2+12+6+2+10+8 = 82, giving 178.
        // The other kinds add 2+12, giving 110. Change writeRow and TransListLineWidth together
        // with this.
        out.Left(10, QStringLiteral("เลขอ้างอิง")).Right(2);
        out.Left(10, sale ? QStringLiteral("วันที่ขาย") : QStringLiteral("วันที่ซื้อ"));
        out.Left(30, QStringLiteral("ชื่อสินค้า")).Left(5, QStringLiteral("หน่วย"));
        out.Right(14, QStringLiteral("จำนวน")).Right(14, QStringLiteral("มูลค่ารวม"));
        out.Right(11, QStringLiteral("ราคา/หน่วย"));
        if (sale)
            out.Right(14, QStringLiteral("มูลค่าจริง"));
        out.Right(2).Left(20, sale ? QStringLiteral("ขายให้") : QStringLiteral("ซื้อจาก"));
        out.Right(3, sale ? QStringLiteral("กี่วันส่ง") : QStringLiteral("กี่วันรับ"));
        out.Right(8, QStringLiteral("เครดิต"));
        out.Right(9, sale ? QStringLiteral("จากสต๊อค") : QStringLiteral("เข้าสต๊อค")).Right(2);
        out.Left(12, sale ? QStringLiteral("ขายจาก") : QStringLiteral("ส่งไป"));
        out.Right(6, sale ? QStringLiteral("ส่งแลัว") : QStringLiteral("รับแลัว")).Right(2);
        out.Left(10, sale ? QStringLiteral("วันที่ส่ง") : QStringLiteral("วันที่รับ"));
        out.Right(8, sale ? QStringLiteral("รับเงินแล้ว") : QStringLiteral("จ่ายแล้ว"));
    } else {
        const QString word = QString::fromUtf16(infoOf(kind).word);
        out.Left(10, QStringLiteral("เลขอ้างอิง")).Right(2);
        out.Left(10, QStringLiteral("วันที่") + word);
        out.Left(30, QStringLiteral("ชื่อสินค้า")).Left(5, QStringLiteral("หน่วย"));
        out.Right(14, QStringLiteral("จำนวน")).Right(14, QStringLiteral("มูลค่ารวม"));
        out.Right(11, QStringLiteral("ราคา/หน่วย")).Right(2);
        out.Left(12, QStringLiteral("ยูนิตที่") + word);
    }
    out.EndLine();
}

void writeRow(reporting::TextReport &out, TransactionKind kind, const TransRow &row)
{
    // Each cell repeats a heading of writeTitle in width and order, so the values line up under
    // their titles.
    out.Left(10, QString::number(row.key)).Right(2).Left(10, dateText(row.date));
    out.Left(30, productCell(row)).Left(5, row.scaleName);
    out.Right(14, Money(row.perAmount)).Right(14, Money(row.totalValue));
    out.Right(11, Money(unitPrice(row)));
    if (isTrade(kind)) {
        if (kind == TransactionKind::Sale)
            out.Right(14, ZqUtil::InCodeRange616To625(row.prodClass) ? QString()
                                                                     : Money(row.valueDrawn));
        out.Right(2).Left(20, row.remark).Right(3, QString::number(row.daysToGet));
        out.Right(8, QString::number(row.creditTerm)).Right(9, yesNo(row.goInvt)).Right(2);
        out.Left(12, row.unitName).Right(6, yesNo(row.getGoody)).Right(2);
        // The receive or delivery date is printed only when getGoody is set; otherwise a dash
        // fills the 10 columns.
        out.Left(10, row.getGoody ? dateText(row.dateGet) : QStringLiteral("-"));
        out.Right(8, yesNo(row.paid));
    } else {
        out.Right(2).Left(12, row.unitName);
    }
    out.EndLine();
}

void writeHeader(reporting::TextReport &out, const TransListParams &params)
{
    const int width = TransListLineWidth(params.kind);
    out.WriteLine(reporting::jxBoxUtils::MakeLineCell(width));
    writeTitle(out, params.kind);
    out.WriteLine(reporting::jxBoxUtils::MakeLineCell(width));
    // Pins the line counter at 4 after the three header lines, so row counting starts from the
    // same point on every page.
    out.SetLine(4);
}

// Unless one more line fits on the 26-line page, a new page with its header.
void keepOneLine(reporting::TextReport &out, const TransListParams &params)
{
    if (TransListPageLines - out.Line() < 1) {
        out.NewPage();
        writeHeader(out, params);
    }
}

} // namespace

const QStringList &TransactionKindNames()
{
    // This order must follow the enum, because SetTransListLayout looks a name up by int(kind).
    static const QStringList names = {QStringLiteral("ซื้อ"), QStringLiteral("ขาย"),
                                      QStringLiteral("เสียหาย"), QStringLiteral("เบิก"),
                                      QStringLiteral("คืน")};
    return names;
}

int TransListLineWidth(TransactionKind kind)
{
    // Each width is the sum of the kind's column widths in writeTitle. Loss, Withdrawal and Return
    // share the narrow 110.
    switch (kind) {
    case TransactionKind::Purchase:
        return 178;
    case TransactionKind::Sale:
        return 192;
    default:
        return 110;
    }
}

TransListResult CollectTransList(cashreports::TReportData &data, const TransListParams &params,
                                 core::ProgressWindow *progress)
{
    TransListResult result;
    // A failed open goes to RaiseLastFailure. The Closer below is built only after this check.
    if (!openSet(data, params.kind, true))
        data.RaiseLastFailure();
    // The destructor closes the kind's set on every exit from here on, including an exception
    // thrown during the walk.
    struct Closer {
        cashreports::TReportData &data;
        TransactionKind kind;
        ~Closer() { openSet(data, kind, false); }
    } closer{data, params.kind};
    db::Table &rows = tableOf(data, params.kind);
    db::Table &product = data.ProductTB();
    db::Table &scale = data.ScaleTB();
    db::Table &unit = data.UnitTB();
    const bool trade = isTrade(params.kind);
    const QString &unitField = trade ? fld::EndInUnit : fld::TargetUnit;
    bool started = false;
    int position = 0;
    // The rows are in date order: the walk starts at the first day.
    rows.findNearest({params.firstDay});
    for (; !rows.eof(); rows.next()) {
        // position counts each visited record, including any skipped as too early, and is shown as
        // the panel's progress.
        ++position;
        const double date = rows.fieldByName(fld::Date).asDateTime();
        // A record dated before firstDay is skipped in case the search leaves the cursor on one.
        if (date < params.firstDay)
            continue;
        // The rows are in date order, so the first date past lastDay ends the walk; no later
        // record can fall in the range.
        if (date > params.lastDay)
            break;
        // This is set for any in-range row, even one the product filter drops, so the writer still
        // draws the header when nothing was chosen.
        result.anyInRange = true;
        // The panel opens once, on the first in-range row, with the whole table's recordCount as
        // its total. A range with no rows never shows it.
        if (progress && !started) {
            progress->StartPanel(params.siteName, params.farmName, QString(), QString(),
                                 QString::fromUtf16(infoOf(params.kind).progress),
                                 rows.recordCount());
            started = true;
        }
        const int code = rows.fieldByName(fld::ProdCode).asInteger();
        // With allProducts false, only rows whose ProdCode is in prodCodes are kept; an empty
        // prodCodes then keeps none.
        if (params.allProducts || params.prodCodes.contains(code)) {
            TransRow row;
            row.key = rows.fieldByName(trade ? fld::PurchaseNo : fld::ItemNo).asInteger();
            row.date = date;
            // When the product table has no record, prodName stays empty and prodClass stays 0;
            // the scale name is read only after a product was found.
            if (product.recordCount() > 0) {
                row.prodName = product.fieldByName(fld::ProdName).asString();
                row.prodClass = product.fieldByName(fld::ProdClass).asInteger();
                if (scale.recordCount() > 0)
                    row.scaleName = scale.fieldByName(fld::ScaleName).asString();
            }
            row.amount = rows.fieldByName(fld::Amount).asFloat();
            row.perAmount = rows.fieldByName(fld::PerAmount).asFloat();
            row.totalValue = rows.fieldByName(fld::TotalValue).asFloat();
            if (trade) {
                row.valueDrawn = rows.fieldByName(fld::ValueDrawn).asFloat();
                row.getGoody = rows.fieldByName(fld::GetGoody).asBoolean();
                row.goInvt = rows.fieldByName(fld::GoInvt).asBoolean();
                row.remark = rows.fieldByName(fld::Remark).asString();
                row.daysToGet = rows.fieldByName(fld::DaysToGet).asInteger();
                row.creditTerm = rows.fieldByName(fld::CreditTerm).asInteger();
                row.dateGet = rows.fieldByName(fld::DateGet).asDateTime();
                row.paid = rows.fieldByName(fld::Paid).asBoolean();
            }
            const int unitNumber = rows.fieldByName(unitField).asInteger();
            // Unit number 0 shows a dash. Otherwise the cell takes the unit table's current name,
            // or stays empty when that table has no record.
            row.unitName = unitNumber == 0          ? QStringLiteral("-")
                           : unit.recordCount() > 0 ? unit.fieldByName(fld::UnitName).asString()
                                                    : QString();
            result.rows.push_back(row);
        }
        // The panel advances for each in-range record, kept or not. A cancel there stops the walk
        // and keeps the rows gathered so far.
        if (progress) {
            progress->UpdatePanel(params.siteName, params.farmName, QString(),
                                  QString::number(position), position);
            if (progress->Cancelled()) {
                result.cancelled = true;
                break;
            }
        }
    }
    if (progress && started)
        progress->ClosePanel();
    return result;
}

void WriteTransList(const QString &textFile, const TransListParams &params,
                    const TransListResult &result)
{
    reporting::TextReport out(textFile, TransListLineWidth(params.kind));
    // When no row falls in the range, the file gets nothing but what Finish writes.
    if (result.anyInRange) {
        writeHeader(out, params);
        for (const TransRow &row : result.rows) {
            writeRow(out, params.kind, row);
            // The page check runs after each row. Once the counter passes TransListPageLines, for
            // example at 27, the next row starts on a new page under a header.
            if (out.Line() > TransListPageLines) {
                out.NewPage();
                writeHeader(out, params);
            }
        }
        // A cancelled walk still lists its partial rows, but without the closing rule or count.
        if (!result.cancelled) {
            // Each closing line first makes room for itself, so the rule and the count can end up
            // on different pages.
            keepOneLine(out, params);
            out.WriteLine(reporting::jxBoxUtils::MakeLineCell(TransListLineWidth(params.kind)));
            keepOneLine(out, params);
            // The count covers only rows the product filter kept, not every in-range row.
            out.WriteLine(reporting::LeftCell(100, QStringLiteral("จำนวนข้อมูลทั้งสิ้น: ") +
                                                       QString::number(result.rows.size())));
        }
    }
    out.Finish();
}

void SetTransListLayout(reporting::TRepIniFile &ini, const TransListParams &params, bool portrait,
                        const core::GlobalContext &ctx)
{
    // The date line is the first day, a hyphen, then the last day. The scope line is a fixed
    // prefix followed by the kind's name.
    reporting::SetTextReportLayout(
        ini, TransListTitle, TransListLineWidth(params.kind), ctx,
        dateText(params.firstDay) + QLatin1Char('-') + dateText(params.lastDay),
        {QStringLiteral("รายละเอียดของการ") + TransactionKindNames().value(int(params.kind))});
    ini.SetRightHeader({StockReportTitleRow(), reporting::ReportPrintedLine(ctx)});
    ini.SetPaperOrientation(portrait ? reporting::TJxOrientation::jxPortrait
                                     : reporting::TJxOrientation::jxLandscape);
}

} // namespace cashreports
