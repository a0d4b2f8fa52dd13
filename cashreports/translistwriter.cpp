/*
 * Turns a collected TransListResult into report 255's text file and fills its layout file.
 * WriteTransList draws a ruled header, then one line per TransRow through writeRow, then a closing
 * rule and the row count. writeHeader repeats on every new page, and keepOneLine makes room before
 * each closing line. Heading and cell widths add up to TransListLineWidth, so all three must
 * change together. SetTransListLayout needs only the params, not the result.
 */
#include "cashreports/translistwriter.h"

#include "cashreports/cashreportkit.h"
#include "core/zqdate.h"
#include "core/zqutilnumbers.h"
#include "reporting/boxcells.h"
#include "reporting/repformhelpers.h"
#include "reporting/reportlayout.h"
#include "reporting/textreport.h"

namespace cashreports {

namespace {

using reporting::RepFormHelpers::Money;

// The word of the losses, withdrawals and returns in their column headings.
QString kindWord(TransactionKind kind)
{
    // The words are kept in enum order; the two trade kinds get empty strings because writeTitle
    // never asks for them.
    static const char16_t *const words[] = {u"", u"", u"เสียหาย", u"เบิก", u"คืน"};
    return QString::fromUtf16(words[int(kind)]);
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
    return reporting::RepFormHelpers::SafeDivide2(row.totalValue, row.perAmount);
}

void writeTitle(reporting::TextReport &out, TransactionKind kind)
{
    using namespace reporting;
    if (IsTradeKind(kind)) {
        const bool sale = kind == TransactionKind::Sale;
        // The common cells add up to 96 columns. Purchases add 82 more (178), sales add a further
        // 14 (192), and the other kinds add 2+12 (110).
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
        const QString word = kindWord(kind);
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
    out.Left(10, QString::number(row.key)).Right(2).Left(10, dateText(row.date));
    out.Left(30, productCell(row)).Left(5, row.scaleName);
    out.Right(14, Money(row.perAmount)).Right(14, Money(row.totalValue));
    out.Right(11, Money(unitPrice(row)));
    if (IsTradeKind(kind)) {
        if (kind == TransactionKind::Sale)
            out.Right(14, ZqUtil::InCodeRange616To625(row.prodClass) ? QString()
                                                                     : Money(row.valueDrawn));
        out.Right(2).Left(20, row.remark).Right(3, QString::number(row.daysToGet));
        out.Right(8, QString::number(row.creditTerm)).Right(9, yesNo(row.goInvt)).Right(2);
        out.Left(12, row.unitName).Right(6, yesNo(row.getGoody)).Right(2);
        // A dash stands in for the date while getGoody is false.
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
    // Row counting restarts at 4 on each page, right after the rule, title and rule.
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

void WriteTransList(const QString &textFile, const TransListParams &params,
                    const TransListResult &result)
{
    reporting::TextReport out(textFile, TransListLineWidth(params.kind));
    // A range with no rows leaves only what Finish writes.
    if (result.anyInRange) {
        writeHeader(out, params);
        for (const TransRow &row : result.rows) {
            writeRow(out, params.kind, row);
            // The break is checked after each row. A counter above 26, for example 27, puts the
            // next row on a new page under a header.
            if (out.Line() > TransListPageLines) {
                out.NewPage();
                writeHeader(out, params);
            }
        }
        // A cancelled walk keeps its rows but gets no closing rule or count.
        if (!result.cancelled) {
            keepOneLine(out, params);
            out.WriteLine(reporting::jxBoxUtils::MakeLineCell(TransListLineWidth(params.kind)));
            keepOneLine(out, params);
            // The count is the number of rows kept by the product filter.
            out.WriteLine(reporting::LeftCell(100, QStringLiteral("จำนวนข้อมูลทั้งสิ้น: ") +
                                                       QString::number(result.rows.size())));
        }
    }
    out.Finish();
}

void SetTransListLayout(reporting::TRepIniFile &ini, const TransListParams &params, bool portrait,
                        const core::GlobalContext &ctx)
{
    reporting::SetTextReportLayout(
        ini, TransListTitle, TransListLineWidth(params.kind), ctx,
        dateText(params.firstDay) + QLatin1Char('-') + dateText(params.lastDay),
        {QStringLiteral("รายละเอียดของการ") + TransactionKindNames().value(int(params.kind))});
    ini.SetRightHeader({StockReportTitleRow(), reporting::ReportPrintedLine(ctx)});
    ini.SetPaperOrientation(portrait ? reporting::TJxOrientation::jxPortrait
                                     : reporting::TJxOrientation::jxLandscape);
}

} // namespace cashreports
