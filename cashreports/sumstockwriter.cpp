/*
 * Turns a collected stock summary into the fixed-width text report and sets the stock reports'
 * page layout. WriteSumStock writes the header, then one line per collected product, then the
 * value totals unless the collection was cancelled. figureCells renders every quantity, value and
 * unit-price group the same way. The header repeats on each page the product lines run onto, but
 * not on a page that only the totals start.
 */
#include "cashreports/sumstockwriter.h"

#include "cashreports/cashreportkit.h"
#include "core/zqdate.h"
#include "reporting/boxcells.h"
#include "reporting/repformhelpers.h"
#include "reporting/reportlayout.h"
#include "reporting/textreport.h"

namespace cashreports {

using reporting::jxBoxUtils::MakeLineCell;

namespace {

using reporting::RepFormHelpers::AmountOrDot;
using reporting::RepFormHelpers::Money;
using reporting::RepFormHelpers::SafeDivide2;

void writeHeader(reporting::TextReport &out)
{
    using reporting::CenterCell;
    using reporting::LeftCell;
    using reporting::RightCell;
    // The column widths add up to the report width: 30 for code, name and unit, four figure groups
    // of 33, reconciliation 21 and five gaps of 2 give 30 + 132 + 21 + 10 = 193.
    const QString gap = LeftCell(2);
    out.WriteLine(MakeLineCell(StockReportWidth));
    out.WriteLine(CenterCell(30, QStringLiteral("ปัจจัยการผลิต")) + gap +
                  CenterCell(33, QStringLiteral("ต้นงวด")) + gap +
                  CenterCell(33, QStringLiteral("รับเข้า (ซื้อ คืน ผสมอาหาร)")) + gap +
                  CenterCell(33, QStringLiteral("จ่ายออก (ขาย เบิก สูญหาย ใช้ในอาหาร)")) + gap +
                  CenterCell(21, QStringLiteral("กระทบยอด")) + gap +
                  CenterCell(33, QStringLiteral("ปลายงวด")));
    out.WriteLine(MakeLineCell(30) + gap + MakeLineCell(33) + gap + MakeLineCell(33) + gap +
                  MakeLineCell(33) + gap + MakeLineCell(21) + gap + MakeLineCell(33));
    // Each figure group is quantity 10, value 13 and unit price 10, the 33 of the heading above
    // it.
    const QString group = RightCell(10, QStringLiteral("จำนวน")) +
                          RightCell(13, QStringLiteral("มูลค่า")) +
                          RightCell(10, QStringLiteral("หน่วยละ"));
    // Code 5, name 18, a gap and unit 5 make the 30 of the first heading; the reconciliation pair
    // 10 + 11 makes its 21.
    out.WriteLine(LeftCell(5, QStringLiteral("รหัส")) + LeftCell(18, QStringLiteral("ชื่อ")) + gap +
                  LeftCell(5, QStringLiteral("หน่วย")) + gap + group + gap + group + gap + group +
                  gap + RightCell(10, QStringLiteral("จำนวน")) +
                  RightCell(11, QStringLiteral("มูลค่า")) + gap + group);
    out.WriteLine(MakeLineCell(StockReportWidth));
}

QString figureCells(const StockSummaryLine &line, const StockFigures &f)
{
    // The quantity is converted for display from the line's weight-or-volume flag and factor, and
    // the unit price is divided from that displayed quantity, not from the stored one.
    const double quantity = ShownStockQuantity(f.quantity, line.weightOrVolume, line.factor);
    return reporting::RightCell(10, AmountOrDot(quantity)) +
           reporting::RightCell(13, AmountOrDot(f.value)) +
           reporting::RightCell(10, AmountOrDot(SafeDivide2(f.value, quantity)));
}

} // namespace

void WriteSumStock(const QString &textFile, const StockReportParams &params,
                   const SumStockResult &result)
{
    using reporting::LeftCell;
    using reporting::RightCell;
    reporting::TextReport out(textFile, reporting::TextReport::SessionPages{}, StockReportWidth);
    if (result.listed) {
        const QString gap = LeftCell(2);
        out.SetLine(1);
        writeHeader(out);
        for (const StockSummaryLine &line : result.lines) {
            const double adjusted =
                ShownStockQuantity(line.adjustment.quantity, line.weightOrVolume, line.factor);
            // The reconciliation cells show the adjustment only when the period had a count or
            // rule value that prints; otherwise each cell holds a dot.
            out.WriteLine(
                LeftCell(5, QString::number(line.prodCode)) + LeftCell(18, line.prodName) + gap +
                LeftCell(5, StockUnitText(line.unitName)) + gap + figureCells(line, line.opening) +
                gap + figureCells(line, line.received) + gap + figureCells(line, line.issued) +
                gap + RightCell(10, line.reconciled ? Money(adjusted) : QStringLiteral(".")) +
                RightCell(11,
                          line.reconciled ? Money(line.adjustment.value) : QStringLiteral(".")) +
                gap + figureCells(line, line.closing));
            // The check comes after the line is written, so the break happens once the count has
            // passed the page length, and the header opens the new page.
            if (out.Line() > params.pageLength) {
                out.NewPage();
                writeHeader(out);
            }
        }
        // A cancelled collection keeps the lines it gathered but gets no total row.
        if (!result.cancelled) {
            // Before each of the opening rule, the totals and the closing rule, a full page is
            // broken; these pages get no header.
            auto keepOneLine = [&] {
                if (out.Line() >= params.pageLength)
                    out.NewPage();
            };
            keepOneLine();
            out.WriteLine(MakeLineCell(StockReportWidth));
            keepOneLine();
            const int widths[] = {45, 35, 35, 33, 25};
            QString cells = LeftCell(10, QStringLiteral("รวมมูลค่า"));
            for (int k = 0; k < 5; ++k)
                cells += RightCell(widths[k], Money(result.totals[k].value));
            out.WriteLine(cells);
            keepOneLine();
            out.WriteLine(MakeLineCell(StockReportWidth));
        }
    }
    // Finish is reached whether or not any product was listed.
    out.Finish();
}

void SetStockReportLayout(reporting::TRepIniFile &ini, const QString &title,
                          const StockReportParams &params, const core::GlobalContext &ctx)
{
    // The period text is the first and last day in date style 1, joined by a hyphen.
    reporting::SetTextReportLayout(ini, title, StockReportWidth, ctx,
                                   ZqDate::ThaiDateText(1, params.firstDay) + QLatin1Char('-') +
                                       ZqDate::ThaiDateText(1, params.lastDay));
    ini.SetRightHeader({StockReportTitleRow(), reporting::ReportPrintedLine(ctx)});
    ini.SetPaperOrientation(params.portrait ? reporting::TJxOrientation::jxPortrait
                                            : reporting::TJxOrientation::jxLandscape);
}

} // namespace cashreports
