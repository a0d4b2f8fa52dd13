/*
 * Writes the withdrawal summary as a column report and sets its layout. Pages keeps its own line
 * count against the text report's page length and repeats the three-row period heading on each new
 * page. writeLines emits the product rows and accumulates the per-period value totals.
 * writeValueTotals then prints those totals, and writeClassSummary lists the classes. Each block
 * bumps the shared line count, either directly or through advance, and checks the lines left
 * before it starts.
 */
#include "cashreports/sumtransacwriter.h"

#include "cashreports/cashreportkit.h"
#include "core/zqdate.h"
#include "reporting/repformhelpers.h"
#include "reporting/reportlayout.h"
#include "reporting/textreport.h"

#include <cmath>

namespace cashreports {

namespace {

using reporting::RepFormHelpers::AmountOrDot;

const QString Indent = QStringLiteral("             ");

double safeDivide(double value, double by)
{
    // A zero or negative divisor gives 0 rather than a division result, which covers products
    // without a scale record, whose standard unit is 0.
    return by > 0 ? value / by : 0;
}

// The amount the report shows: in the product's own unit for weights and volumes, which
// the stock records keep in the base unit.
double shownAmount(const ProductLine &line, int k)
{
    // Amounts are rounded to two decimals before conversion: 1234.567 in the base unit becomes
    // 1234.57, and with a standard unit of 50 the report shows 24.6914.
    const double amount = std::round(line.amount[size_t(k)] * 100) / 100;
    if (line.isWeight || line.isVolume)
        return safeDivide(amount, line.stdUnit);
    return amount;
}

// The page of the writer: its own line count against the report's page length.
class Pages {
public:
    Pages(reporting::TextReport &out, const SumTransacParams &params) : m_out(out), m_params(params)
    {
    }
    // The line number of the next row on the current page, counted from 1; header leaves it at 4,
    // and the block writers increment it directly when they write without advance.
    int lineNo = 1;
    int PageLength() const { return m_out.PageLength(); }

    // Writes one cell per column through ColumnCell, then ends the line; the line count is left
    // unchanged here.
    void row(const QStringList &cells)
    {
        for (const QString &c : cells)
            m_out.Write(ColumnCell(c));
        m_out.EndLine();
    }
    void header()
    {
        const reporting::ReportPeriods &p = m_params.periods;
        const int n = p.n;
        const int style = m_params.monthUnit ? 3 : 1;
        auto date = [style](double d) { return ZqDate::ThaiDateText(style, d); };
        QStringList first{QString()};
        QStringList second{QString()};
        QStringList rules{QString()};
        // A single period gets one column; several get one column per period plus a total column
        // spanning the first start to the last end. With month units the start row is blank for
        // each period, because the end date alone names the month.
        if (n == 1) {
            first << date(p.start[1]);
            second << date(p.end[1]);
            rules << QStringLiteral("--");
        } else {
            for (int k = 1; k <= n; ++k) {
                first << (m_params.monthUnit ? QString() : date(p.start[size_t(k)]));
                second << date(p.end[size_t(k)]);
                rules << QStringLiteral("--");
            }
            first << date(p.start[1]);
            second << date(p.end[size_t(n)]);
            rules << QStringLiteral("--");
        }
        row(first);
        row(second);
        row(rules);
        lineNo = 4;
    }
    void newPage(bool withHeader = true)
    {
        m_out.NewPage();
        lineNo = 1;
        if (withHeader)
            header();
    }
    // A false mayBreak lets the last product row stay on a full page, leaving the page check to
    // the blocks that follow.
    void advance(bool mayBreak = true)
    {
        ++lineNo;
        if (mayBreak && lineNo > m_out.PageLength())
            newPage();
    }
    // True when n more lines fit; otherwise a new page and false.
    bool linesLeft(int n, bool withHeader = true)
    {
        if (m_out.PageLength() - lineNo >= n)
            return true;
        newPage(withHeader);
        return false;
    }

private:
    reporting::TextReport &m_out;
    const SumTransacParams &m_params;
};

void writeLines(Pages &pages, const SumTransacParams &params, const SumTransacResult &result,
                std::array<double, MaxPeriods + 1> &totals)
{
    const int n = params.periods.n;
    pages.header();
    for (size_t i = 0; i < result.lines.size(); ++i) {
        const ProductLine &line = result.lines[i];
        // The last product's rows trigger no break, except the amount row of the amount-and-value
        // layout, which always may break.
        const bool last = i + 1 == result.lines.size();
        const QString label =
            QString::number(line.prodCode) + QStringLiteral(" - ") + line.prodName;
        auto numbers = [&](auto valueOf, bool addToTotals) {
            QStringList cells;
            double sum = 0;
            for (int k = 1; k <= n; ++k) {
                const double v = valueOf(k);
                cells << AmountOrDot(v);
                sum += v;
                // Only value rows feed the totals, so an amount-only report leaves the totals at
                // zero and its total block is skipped.
                if (addToTotals)
                    totals[size_t(k)] += v;
            }
            if (n > 1)
                cells << AmountOrDot(sum);
            return cells;
        };
        auto value = [&](int k) { return line.value[size_t(k)]; };
        auto amount = [&](int k) { return shownAmount(line, k); };
        switch (params.detail) {
        case TransacDetail::AmountAndValue: {
            pages.row({label});
            pages.advance(!last);
            pages.row(QStringList{Indent + QStringLiteral("มูลค่า")} + numbers(value, true));
            pages.advance(!last);
            pages.row(QStringList{Indent + QStringLiteral("จำนวน (") + line.scaleName +
                                  QLatin1Char(')')} +
                      numbers(amount, false));
            pages.advance(true);
            QStringList prices{Indent + QStringLiteral("ราคาต่อหน่วย")};
            double values = 0;
            double amounts = 0;
            for (int k = 1; k <= n; ++k) {
                // The total column's unit price is the summed values over the summed shown
                // amounts, not a mean of prices: values 100 and 300 over amounts 10 and 20 give
                // 400 / 30 = 13.33, not 12.5.
                prices << AmountOrDot(safeDivide(value(k), amount(k)));
                values += value(k);
                amounts += amount(k);
            }
            if (n > 1)
                prices << AmountOrDot(safeDivide(values, amounts));
            pages.row(prices);
            pages.advance(!last);
            break;
        }
        case TransacDetail::AmountOnly:
            pages.row(
                QStringList{label + QStringLiteral(" (") + line.scaleName + QLatin1Char(')')} +
                numbers(amount, false));
            pages.advance(!last);
            break;
        case TransacDetail::ValueOnly:
            pages.row(QStringList{label + QStringLiteral(" (บาท)")} + numbers(value, true));
            pages.advance(!last);
            break;
        }
    }
}

void writeValueTotals(Pages &pages, const SumTransacParams &params,
                      const std::array<double, MaxPeriods + 1> &totals)
{
    const int n = params.periods.n;
    // The cell count matches the column count set in the layout: 2 for one period, n + 2
    // otherwise.
    const int cells = n == 1 ? n + 1 : n + 2;
    const QStringList rules(cells, QStringLiteral("--"));
    if (pages.linesLeft(1)) {
        pages.row(rules);
        ++pages.lineNo;
    }
    // Two lines must remain for the total row and its closing rule; otherwise a new page with the
    // heading starts.
    if (pages.PageLength() - pages.lineNo < 2)
        pages.newPage();
    auto money = [](double v) {
        // Zero and negative totals print as a dot.
        if (v <= 0)
            return QStringLiteral(".");
        QString text;
        reporting::RepFormHelpers::FormatThousands(0, text, v);
        return text;
    };
    QStringList row{QStringLiteral("รวมมูลค่าทั้งสิ้น (บาท)")};
    double sum = 0;
    for (int k = 1; k <= n; ++k) {
        row << money(totals[size_t(k)]);
        sum += totals[size_t(k)];
    }
    if (n > 1)
        row << money(sum);
    pages.row(row);
    ++pages.lineNo;
    // The closing rule is written only if a line is left; otherwise the new page starts without
    // the column heading.
    if (pages.linesLeft(1, false)) {
        pages.row(rules);
        ++pages.lineNo;
    }
}

void writeClassSummary(Pages &pages, const SumTransacParams &params, const SumTransacResult &result)
{
    const int n = params.periods.n;
    pages.advance(true);
    if (pages.linesLeft(1)) {
        // Right after a heading, when lineNo is 4, no blank separator is written.
        if (pages.lineNo != 4) {
            pages.row({});
            ++pages.lineNo;
        }
    }
    // The title, its rule and at least one class row need three lines.
    if (pages.PageLength() - pages.lineNo < 3)
        pages.newPage();
    pages.row({QStringLiteral("สรุปมูลค่าแยกตามหมวดสินค้า  (บาท)")});
    ++pages.lineNo;
    pages.row({QStringLiteral("--")});
    ++pages.lineNo;
    // Every stock class is listed in code order, with zeros when none of its products had an
    // in-range withdrawal.
    for (const int c : StockClasses()) {
        const auto sums = result.classSums.find(c);
        const auto name = result.classNames.find(c);
        QStringList row{QString::number(c) + QStringLiteral(" - ") +
                        (name != result.classNames.end() ? name->second : QString())};
        double sum = 0;
        for (int k = 1; k <= n; ++k) {
            const double v = sums == result.classSums.end() ? 0 : sums->second[size_t(k)];
            row << AmountOrDot(v);
            sum += v;
        }
        if (n > 1)
            row << AmountOrDot(sum);
        pages.row(row);
        // 626 is the last entry of StockClasses, so the final class row does not advance the line
        // count.
        if (c != 626)
            pages.advance(true);
    }
}

} // namespace

void WriteSumTransac(const QString &textFile, const SumTransacParams &params,
                     const SumTransacResult &result)
{
    // The page length the page set-up made the program's.
    reporting::TextReport out(textFile, reporting::TextReport::SessionPages{});
    // An empty or cancelled collection writes nothing beyond what Finish adds.
    if (!result.lines.empty() && !result.cancelled) {
        Pages pages(out, params);
        std::array<double, MaxPeriods + 1> totals{};
        writeLines(pages, params, result, totals);
        if (params.detail != TransacDetail::AmountOnly)
            writeValueTotals(pages, params, totals);
        if (params.classSummary)
            writeClassSummary(pages, params, result);
    }
    out.Finish();
}

void SetSumTransacLayout(reporting::TRepIniFile &ini, const SumTransacParams &params, bool portrait,
                         const core::GlobalContext &ctx)
{
    const reporting::ReportPeriods &p = params.periods;
    reporting::SetReportHeader(ini,
                               {SumTransacTitle, ZqDate::ThaiDateText(1, p.FirstDay()) +
                                                     QLatin1Char('-') +
                                                     ZqDate::ThaiDateText(1, p.LastDay())},
                               ctx, {params.choiceCaption});
    ini.SetRightHeader({StockReportTitleRow(), reporting::ReportPrintedLine(ctx)});
    // The columns are the 35-character label, 12 per period and 15 for the total: three periods
    // give "<35|12|12|12|15" and a count of 5.
    ini.SetColCount(p.n == 1 ? 2 : p.n + 2);
    QString format = QStringLiteral("<35");
    for (int k = 1; k <= p.n; ++k)
        format += QStringLiteral("|12");
    if (p.n > 1)
        format += QStringLiteral("|15");
    ini.SetColFormat(format);
    ini.SetPaperOrientation(portrait ? reporting::TJxOrientation::jxPortrait
                                     : reporting::TJxOrientation::jxLandscape);
}

} // namespace cashreports
