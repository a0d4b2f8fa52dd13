/*
 * Gathers and writes report 250, the stock summary. ChosenStockProducts reads the farm's catalogue
 * with each product's scale and whether it has a running stock row, then keeps the products the
 * choice asks for. CollectSumStock walks those products while keeping the summary file of
 * TReportData open. For each, it takes the running stock at the day before the first day and at
 * the last day, sums the period's movements in between and derives the adjustment. WriteSumStock
 * then lays the result out in 193-character lines with a repeated header and a block of value
 * totals.
 */
#include "cashreports/sumstock.h"

#include "cashreports/stockmovements.h"
#include "cashreports/cashflow.h"
#include "core/numformat.h"
#include "core/zqdate.h"
#include "db/query.h"
#include "db/storage.h"
#include "reporting/boxcells.h"
#include "reporting/repformhelpers.h"
#include "reporting/reportlayout.h"
#include "reporting/textreport.h"
#include "cashreports/reportdata.h"
#include "farmtables/farmtables.h"

#include <QHash>

namespace cashreports {

namespace fld = farmtables::fld;
using reporting::jxBoxUtils::MakeLineCell;

bool KeptInStock(int prodClass)
{
    // Classes 601 to 612, 614, 615 and 626; 613 and 616 to 625 are not kept.
    return (prodClass >= 601 && prodClass <= 612) || prodClass == 614 || prodClass == 615 ||
           prodClass == 626;
}

std::vector<StockProduct> ChosenStockProducts(const QString &farmFolder,
                                              const StockReportParams &params, bool &anyProduct)
{
    db::Query q(farmFolder);
    q.setReadOnly(true);
    QString where;
    // Only the class choice filters in SQL; the class's products still go through the
    // kept-in-stock and in-use test below.
    if (params.choice == StockChoice::FromClass)
        where = QStringLiteral(" where p.%1 = %2").arg(fld::ProdClass).arg(params.prodClass);
    const QString order = params.byName
                              ? QStringLiteral("p.%1, p.%2").arg(fld::ProdName, fld::ProdCode)
                              : QStringLiteral("p.%1").arg(fld::ProdCode);
    // The exists test sets hasRecord by matching the product code in the Inventor table's key
    // form; products without a scale row get an empty name and zero factor through the left join.
    const QString sql =
        QStringLiteral("select p.%1, p.%2, p.%3, coalesce(p.%4, 0), exists (select 1 from {%5} "
                       "where %6 = p.%1), ")
            .arg(fld::ProdCode, fld::ProdName, fld::ProdClass, fld::Deleted,
                 farmtables::File::Inventor,
                 db::storage::keyExpression(*farmtables::inventorTableDef().field(fld::ProdCode),
                                            false)) +
        QStringLiteral(
            "s.%1, s.%2, coalesce(s.%3, 0), coalesce(s.%4, 0) from {%5} p left join {%6} "
            "s on s.%7 = p.%2")
            .arg(fld::ScaleName, fld::StdUnit, fld::IsWeight, fld::IsVolume,
                 farmtables::File::Product, farmtables::File::Scale, fld::ScaleCode) +
        where + QStringLiteral(" order by ") + order;
    const auto rows = q.selectAll(sql);
    // True whenever the query returned a row, even if the filters below then take none.
    anyProduct = !rows.isEmpty();
    std::vector<StockProduct> all;
    QHash<int, size_t> byCode;
    for (const QVariantList &row : rows) {
        StockProduct p;
        p.prodCode = row.value(0).toInt();
        p.prodName = row.value(1).toString();
        p.prodClass = row.value(2).toInt();
        p.inUse = row.value(3).toInt() != 0;
        p.hasRecord = row.value(4).toInt() != 0;
        p.scaleName = row.value(5).toString();
        p.factor = row.value(6).toDouble();
        p.isWeight = row.value(7).toInt() != 0;
        p.isVolume = row.value(8).toInt() != 0;
        // A code met twice points at its last row.
        byCode.insert(p.prodCode, all.size());
        all.push_back(p);
    }
    std::vector<StockProduct> chosen;
    // A set is taken in its own order, skipping codes not in the catalogue and repeating codes
    // listed twice, with no class or in-use test.
    if (params.choice == StockChoice::FromSet) {
        for (const int code : params.setCodes) {
            const auto at = byCode.constFind(code);
            if (at != byCode.cend())
                chosen.push_back(all[*at]);
        }
        return chosen;
    }
    for (const StockProduct &p : all) {
        if (!KeptInStock(p.prodClass) || !p.inUse)
            continue;
        if (params.choice == StockChoice::WithRecord && !p.hasRecord)
            continue;
        chosen.push_back(p);
    }
    return chosen;
}

double ShownStockQuantity(double quantity, bool weightOrVolume, double factor)
{
    // Rounded to two decimals before the division: 1234.567 with factor 1000 as a weight gives
    // 1234.57 / 1000 = 1.23457; a non-weight gives 1234.57.
    const double kept = core::FormatFixed(quantity, 2).toDouble();
    if (!weightOrVolume)
        return kept;
    return factor != 0 ? kept / factor : 0;
}

QString StockUnitText(const QString &unitName)
{
    // The given name is checked as a non-empty prefix of the full word, so a five-character cut of
    // it, as CollectSumStock keeps, still maps to the abbreviation.
    if (!unitName.isEmpty() && QStringLiteral("กิโลกรัม").startsWith(unitName))
        return QStringLiteral("กก.");
    return unitName;
}

SumStockResult CollectSumStock(core::GlobalContext &ctx, const StockReportParams &params,
                               const reporting::KeepGoing &keepGoing)
{
    SumStockResult r;
    const std::vector<StockProduct> products =
        ChosenStockProducts(ctx.zqFarmFilePath, params, r.listed);
    // Nothing to walk: the summary file is never opened and the writer skips the header.
    if (!r.listed)
        return r;
    cashreports::TReportData data(ctx);
    if (!data.OpenSumStockFile())
        data.RaiseLastFailure();
    // Closes the summary file on every way out, cancellation and thrown errors included.
    struct Closer {
        cashreports::TReportData &data;
        ~Closer() { data.CloseSumStockFile(); }
    } closer{data};
    StockMovements movements(ctx.zqFarmFilePath, params.firstDay, params.lastDay);
    // A set is always walked to its end; other choices check Esc before each product.
    const bool stoppable = params.choice != StockChoice::FromSet;
    for (const StockProduct &p : products) {
        if (stoppable && !reporting::GoOn(keepGoing)) {
            r.cancelled = true;
            return r;
        }
        stock::TCheckInvRec stockAt;
        // The opening is the stock at the end of the day before the first day; a product with no
        // stock then is left out entirely.
        if (data.FindInventory(p.prodCode, stockAt, params.firstDay - 1) < 0)
            continue;
        StockSummaryLine line;
        line.prodCode = p.prodCode;
        line.prodName = p.prodName.left(18);
        line.unitName = p.scaleName.left(5);
        line.factor = p.factor;
        line.weightOrVolume = p.isWeight || p.isVolume;
        line.opening = {stockAt.TotalStdUnit, stockAt.TotalValue};
        for (const StockEvent &e : movements.Of(p.prodCode, true)) {
            // A count event only marks the line so its adjustment is shown; it adds no quantity.
            if (e.event == farmtables::StockCardEvent::Count) {
                line.counted = true;
            } else if (e.incoming() && e.moves()) {
                line.received.quantity += e.amount;
                line.received.value += e.value;
            } else if (e.outgoing() && e.moves()) {
                line.issued.quantity += e.amount;
                // A sale without a drawn stock value counts at its sale value.
                line.issued.value += e.event == farmtables::StockCardEvent::Sale && e.valueDrawn > 0
                                         ? e.valueDrawn
                                         : e.value;
            }
        }
        // The adjustment closes the gap between the flows and the closing stock: opening 100,
        // received 50, issued 30 and closing 115 give -5. Without a closing stock, closing and
        // adjustment stay zero.
        if (data.FindInventory(p.prodCode, stockAt, params.lastDay) >= 0) {
            line.closing = {stockAt.TotalStdUnit, stockAt.TotalValue};
            line.adjustment.quantity =
                line.closing.quantity -
                (line.opening.quantity + line.received.quantity - line.issued.quantity);
            line.adjustment.value =
                line.closing.value - (line.opening.value + line.received.value - line.issued.value);
        }
        const StockFigures *parts[] = {&line.opening, &line.received, &line.issued,
                                       &line.adjustment, &line.closing};
        // Only values are totalled; the quantities of the totals stay zero.
        for (int k = 0; k < 5; ++k)
            r.totals[k].value += parts[k]->value;
        r.lines.push_back(line);
    }
    return r;
}

namespace {

using reporting::RepFormHelpers::AmountOrDot;
using reporting::RepFormHelpers::Money;
using reporting::RepFormHelpers::SafeDivide2;

// The column widths add up to 193: 30 for code, name and unit, three groups of 33, 21 for the
// adjustment and a last 33, with a two-space gap between each.
void writeHeader(reporting::TextReport &out)
{
    using reporting::CenterCell;
    using reporting::LeftCell;
    using reporting::RightCell;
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
    const QString group = RightCell(10, QStringLiteral("จำนวน")) +
                          RightCell(13, QStringLiteral("มูลค่า")) +
                          RightCell(10, QStringLiteral("หน่วยละ"));
    out.WriteLine(LeftCell(5, QStringLiteral("รหัส")) + LeftCell(18, QStringLiteral("ชื่อ")) + gap +
                  LeftCell(5, QStringLiteral("หน่วย")) + gap + group + gap + group + gap + group +
                  gap + RightCell(10, QStringLiteral("จำนวน")) +
                  RightCell(11, QStringLiteral("มูลค่า")) + gap + group);
    out.WriteLine(MakeLineCell(StockReportWidth));
}

QString figureCells(const StockSummaryLine &line, const StockFigures &f)
{
    // The unit price divides by the shown quantity, so it is per scale unit for weights and
    // volumes.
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
            out.WriteLine(
                LeftCell(5, QString::number(line.prodCode)) + LeftCell(18, line.prodName) + gap +
                LeftCell(5, StockUnitText(line.unitName)) + gap + figureCells(line, line.opening) +
                gap + figureCells(line, line.received) + gap + figureCells(line, line.issued) +
                gap + RightCell(10, line.counted ? Money(adjusted) : QStringLiteral(".")) +
                RightCell(11, line.counted ? Money(line.adjustment.value) : QStringLiteral(".")) +
                gap + figureCells(line, line.closing));
            // The break follows the line that passed pageLength, and the header is repeated on the
            // new page.
            if (out.Line() > params.pageLength) {
                out.NewPage();
                writeHeader(out);
            }
        }
        // A cancelled run keeps its lines but gets no total block.
        if (!result.cancelled) {
            // Each of the three closing lines gets its own break check, with no repeated header.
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
    // Always called, so a run with nothing listed still finishes the report file.
    out.Finish();
}

void SetStockReportLayout(reporting::TRepIniFile &ini, const QString &title,
                          const StockReportParams &params, const core::GlobalContext &ctx)
{
    reporting::SetTextReportLayout(ini, title, StockReportWidth, ctx,
                                   ZqDate::ThaiDateText(1, params.firstDay) + QLatin1Char('-') +
                                       ZqDate::ThaiDateText(1, params.lastDay));
    ini.SetRightHeader({StockReportTitleRow(), reporting::ReportPrintedLine(ctx)});
    ini.SetPaperOrientation(params.portrait ? reporting::TJxOrientation::jxPortrait
                                            : reporting::TJxOrientation::jxLandscape);
}

} // namespace cashreports
