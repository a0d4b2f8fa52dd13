/*
 * Prints the stock card as a fixed-width text report. CardWriter writes the column heading and
 * then, for each collected product, one line per printed event with its received or issued cells
 * and the running balance. Each product ends with a total line carrying the reconciliation, and
 * the report ends with value totals across all products. StockCardFigures accumulates each
 * product's figures while its lines are written, and m_totals sums them across products; endLine
 * repeats the heading whenever a page overflows. WriteStockCard always creates and finishes the
 * file but writes the card only when the run has products and was not cancelled.
 */
#include "cashreports/stockcardwriter.h"

#include "core/numformat.h"
#include "core/zqdate.h"
#include "farmtables/farmtables.h"
#include "reporting/boxcells.h"
#include "reporting/repformhelpers.h"
#include "reporting/textreport.h"

namespace cashreports {

namespace Ev = farmtables::StockCardEvent;
using reporting::CenterCell;
using reporting::LeftCell;
using reporting::RightCell;
using reporting::jxBoxUtils::MakeLineCell;

namespace {

using reporting::RepFormHelpers::AmountOrDot;
using reporting::RepFormHelpers::Money;
using reporting::RepFormHelpers::SafeDivide2;

// Label of an event code; any code not listed, stock count included, takes the default label.
QString eventName(int event)
{
    switch (event) {
    case StockCardOpening:
        return QStringLiteral("ต้นงวด");
    case Ev::Purchase:
        return QStringLiteral("ซื้อ");
    case Ev::Return:
        return QStringLiteral("คืน");
    case Ev::MixMade:
        return QStringLiteral("ผสมอาหาร");
    case Ev::Sale:
        return QStringLiteral("ขาย");
    case Ev::Withdrawal:
        return QStringLiteral("เบิก");
    case Ev::Loss:
        return QStringLiteral("สูญหาย");
    case Ev::MixUsed:
        return QStringLiteral("ใช้ในอาหาร");
    case Ev::RuleValue:
        return QStringLiteral("ปรับมูลค่า");
    default:
        return QStringLiteral("ยันยอด");
    }
}

using Figures = StockCardFigures::Figures;

// Holds references to the output, parameters and result, so all three must outlive Write; m_totals
// only grows, so one instance writes one report.
class CardWriter {
public:
    CardWriter(reporting::TextReport &out, const StockReportParams &params,
               const StockCardResult &result)
        : m_out(out), m_params(params), m_result(result)
    {
    }

    void Write()
    {
        header();
        for (const StockCardProduct &p : m_result.products)
            product(p);
        totals();
    }

private:
    // Indexes into m_totals.
    enum { Opening, Received, Issued, Closing, Adjustment };

    // Block widths add up as follows: product 5+18+1+5 = 29, event 11+12 = 23, received
    // 10+12+10+2+10 = 44, issued 10+12+10+12+2+10 = 56 and balance 10+13+10 = 33, with a 2-wide
    // gap between blocks. product() and totals() reuse these widths so the columns line up.
    void header()
    {
        const QString gap = LeftCell(2);
        m_out.WriteLine(MakeLineCell(StockReportWidth));
        m_out.WriteLine(CenterCell(29, QStringLiteral("ปัจจัยการผลิต")) + gap +
                        CenterCell(23, QStringLiteral("เหตุการณ์")) + gap +
                        CenterCell(44, QStringLiteral("รายการรับ")) + gap +
                        CenterCell(56, QStringLiteral("รายการจ่าย")) + gap +
                        CenterCell(33, QStringLiteral("คงเหลือ")));
        m_out.WriteLine(MakeLineCell(29) + gap + MakeLineCell(23) + gap + MakeLineCell(44) + gap +
                        MakeLineCell(56) + gap + MakeLineCell(33));
        const QString amount = RightCell(10, QStringLiteral("จำนวน"));
        const QString price = RightCell(10, QStringLiteral("หน่วยละ"));
        m_out.WriteLine(
            LeftCell(5, QStringLiteral("รหัส")) + LeftCell(18, QStringLiteral("ชื่อ")) + LeftCell(1) +
            LeftCell(5, QStringLiteral("หน่วย")) + gap + LeftCell(11, QStringLiteral("วันที่")) +
            LeftCell(12, QStringLiteral("รายการ")) + gap + amount +
            RightCell(12, QStringLiteral("มูลค่า")) + price + gap +
            LeftCell(10, QStringLiteral("มาจาก")) + gap + amount +
            RightCell(12, QStringLiteral("มูลค่า")) + price +
            RightCell(12, QStringLiteral("มูลค่าจริง")) + gap + LeftCell(10, QStringLiteral("ไปที่")) +
            gap + amount + RightCell(13, QStringLiteral("มูลค่า")) + price);
        m_out.WriteLine(MakeLineCell(StockReportWidth));
    }
    // Every finished line goes through here: once the line count passes pageLength, a new page
    // starts with the heading repeated.
    void endLine()
    {
        m_out.EndLine();
        if (m_out.Line() > m_params.pageLength) {
            m_out.NewPage();
            header();
        }
    }
    // Unknown unit numbers print as a dot; known names are cut to 10 characters.
    QString unitName(int number) const
    {
        const auto name = m_result.unitNames.constFind(number);
        return name == m_result.unitNames.cend() ? QStringLiteral(".") : name->left(10);
    }
    // Quantity in the shown unit, then value, then unit price as value over that quantity.
    // Example: 2000 base units with factor 1000 and value 300 give quantity 2, value 300 and price
    // 150.
    QString figureCells(const StockCardProduct &p, const Figures &f, int valueWidth) const
    {
        const double q = StockQuantityInUnit(f.quantity, p.weightOrVolume, p.factor);
        return RightCell(10, Money(q)) + RightCell(valueWidth, Money(f.value)) +
               RightCell(10, Money(SafeDivide2(f.value, q)));
    }

    // The product cells open the row and the first printed event continues it; later events start
    // with a 29-wide blank instead.
    void product(const StockCardProduct &p)
    {
        const QString gap = LeftCell(2);
        const QString dot = QStringLiteral(".");
        const QString unit = p.unitName.left(5);
        m_out.Write(LeftCell(5, QString::number(p.prodCode)) + LeftCell(18, p.prodName.left(18)) +
                    LeftCell(1) + LeftCell(5, unit));
        StockCardFigures card;
        bool firstLine = true;
        for (const StockEvent &e : p.events) {
            // apply runs before the print check, so hidden rule-value lines still move the balance
            // and the reconciliation.
            card.apply(e);
            if (!StockCardLinePrints(e, p.weightOrVolume, p.factor))
                continue;
            if (!firstLine)
                m_out.Write(CenterCell(29));
            firstLine = false;
            QString line = gap + LeftCell(11, ZqDate::ThaiDateText(1, e.date)) +
                           LeftCell(12, eventName(e.event) +
                                            (e.moves() ? QString() : QStringLiteral(" ???"))) +
                           gap;
            // A count and a value the stock's rule set fill only the balance: what they
            // changed is the product's reconciliation, so the columns add up to its totals.
            if (e.incoming())
                line += figureCells(p, {e.amount, e.value}, 12) + gap +
                        LeftCell(10, unitName(e.targetUnit));
            else
                line += RightCell(10, dot) + RightCell(12, dot) + RightCell(10, dot) + gap +
                        LeftCell(10, dot);
            line += gap;
            // Outgoing lines add the stored drawn value through AmountOrDot, so the issued block
            // is 12 wider than the received one.
            if (e.outgoing())
                line += figureCells(p, {e.amount, e.value}, 12) +
                        RightCell(12, AmountOrDot(e.valueDrawn)) + gap +
                        LeftCell(10, unitName(e.targetUnit));
            else
                line += RightCell(10, dot) + RightCell(12, dot) + RightCell(10, dot) +
                        RightCell(12, dot) + gap + LeftCell(10, dot);
            m_out.Write(line + gap + figureCells(p, card.balance, 13));
            endLine();
        }
        // Opening, received and issued values are added for every product; the closing value only
        // for a product with events.
        m_totals[Opening] += card.opening.value;
        m_totals[Received] += card.received.value;
        m_totals[Issued] += card.issued.value;
        // A product with no events printed no line, so endLine closes the row holding its product
        // cells before the total line.
        if (p.events.empty()) {
            endLine();
            card.balance = {};
        } else {
            m_totals[Closing] += card.balance.value;
        }
        // Total line: received and issued totals under their columns, and the reconciliation in
        // the balance block.
        m_out.Write(
            LeftCell(5, QStringLiteral("รวม")) +
            LeftCell(18, QString::number(p.prodCode) + QStringLiteral(" - ") + p.prodName.left(30) +
                             QStringLiteral(" (") + unit + QLatin1Char(')')) +
            LeftCell(1) + LeftCell(5) + gap + LeftCell(11) + LeftCell(12) + gap +
            figureCells(p, card.received, 12) + gap + LeftCell(10, dot) + gap +
            figureCells(p, card.issued, 12) + RightCell(12, dot) + gap +
            LeftCell(10, QStringLiteral("กระทบยอด")) + gap + figureCells(p, card.adjustment(), 13));
        endLine();
        m_out.Write(MakeLineCell(StockReportWidth));
        endLine();
    }

    void totals()
    {
        // pageFull uses >=, so a page exactly at pageLength already counts as full here, while
        // endLine waits until it is exceeded.
        auto pageFull = [this] { return m_out.Line() >= m_params.pageLength; };
        if (pageFull()) {
            m_out.NewPage();
            m_out.WriteLine(MakeLineCell(StockReportWidth));
        }
        // The same reconciliation as adjustment(), over the summed values. Example: closing 770,
        // opening 500, received 300 and issued 0 give −30.
        m_totals[Adjustment] =
            m_totals[Closing] - (m_totals[Opening] + m_totals[Received] - m_totals[Issued]);
        if (pageFull())
            m_out.NewPage();
        const QString gap = LeftCell(2);
        // Each totals line puts its labels in the event and unit columns and its values in the
        // value columns of the received, issued and balance blocks, following the heading widths.
        auto line = [&](const QString &first, const QString &in, double inValue, const QString &out,
                        double outValue, const QString &adjust, const QString &adjustValue) {
            m_out.WriteLine(
                LeftCell(29, first) + gap + LeftCell(11) + LeftCell(12, in) + gap + RightCell(10) +
                RightCell(12, Money(inValue)) + RightCell(10) + gap + LeftCell(10, out) + gap +
                RightCell(10) + RightCell(12, Money(outValue)) + RightCell(10) + RightCell(12) +
                gap + LeftCell(10, adjust) + gap + RightCell(10) + RightCell(13, adjustValue));
        };
        line(QStringLiteral("รวมทั้งสิ้น"), QStringLiteral("รวมมูลค่าการรับ"), m_totals[Received],
             QStringLiteral("รวมมูลค่าการจ่าย"), m_totals[Issued], QString(), QString());
        line(QString(), QStringLiteral("รวมมูลค่าต้นงวด"), m_totals[Opening],
             QStringLiteral("รวมมูลค่าปลายงวด"), m_totals[Closing], QStringLiteral("มูลค่ากระทบยอด"),
             Money(m_totals[Adjustment]));
        if (pageFull())
            m_out.NewPage();
        m_out.WriteLine(MakeLineCell(StockReportWidth));
    }

    reporting::TextReport &m_out;
    const StockReportParams &m_params;
    const StockCardResult &m_result;
    double m_totals[5] = {};
};

} // namespace

void WriteStockCard(const QString &textFile, const StockReportParams &params,
                    const StockCardResult &result)
{
    reporting::TextReport out(textFile, reporting::TextReport::SessionPages{}, StockReportWidth);
    // A cancelled or empty result still yields a finished file, only without the card.
    if (!result.products.empty() && !result.cancelled)
        CardWriter(out, params, result).Write();
    out.Finish();
}

} // namespace cashreports
