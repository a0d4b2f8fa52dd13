/*
 * Writes the purchase summary as a text file of bar-separated cells. PurchaseWriter walks the
 * sorted products, writing the chosen figure kinds per period with a total column, then the same
 * for each receiving unit when by unit is asked. line() breaks the page at SumPurchasePageLines
 * and repeats the three-line date heading.
 */
#include "cashreports/sumpurchasewriter.h"

#include "reporting/reportlayout.h"
#include "reporting/reportoptions.h"
#include "reporting/textreport.h"

namespace cashreports {

namespace {

class PurchaseWriter {
public:
    PurchaseWriter(reporting::ReportTextFile &file, const SumPurchaseResult &r)
        : m_file(file), m_r(r), m_n(r.periods.n)
    {
        const SumPurchaseParams &p = r.params;
        // With two or more of quantity, value and unit price chosen, a caption line comes first
        // and each figure gets its own labelled line; with one, the figures share the caption's
        // line.
        m_multiRow = int(p.quantity) + int(p.value) + int(p.unitPrice) >= 2;
    }

    void Write()
    {
        if (m_r.products.empty())
            return;
        heading();
        for (const PurchasedProduct &p : m_r.products) {
            // A single line holding only values or unit prices is captioned with a fixed text in
            // place of the product's unit.
            const bool unitShown = m_multiRow || m_r.params.quantity;
            const QString caption =
                p.name + (unitShown ? QStringLiteral(" (") + p.unit + QLatin1Char(')')
                                    : QStringLiteral(" (บาท)"));
            figures(caption, p.figures,
                    {QStringLiteral("    จำนวน"), QStringLiteral("    มูลค่า"),
                     QStringLiteral("    ราคา/หน่วย")});
            if (!m_r.params.byUnit)
                continue;
            for (const PurchaseUnit &u : p.units)
                figures(QStringLiteral("        ยูนิต: ") + u.name, u.figures,
                        {QStringLiteral("            จำนวน"), QStringLiteral("            มูลค่า"),
                         QStringLiteral("            ราคา/หน่วย")});
        }
    }

private:
    void line(const QString &first, const QStringList &cells)
    {
        // The break comes once m_line has reached SumPurchasePageLines, before the line is
        // written.
        if (SumPurchasePageLines - m_line < 1) {
            reporting::NewReportPage(m_file, m_line);
            heading();
        }
        writeCells(first, cells);
    }
    void writeCells(const QString &first, const QStringList &cells)
    {
        m_file.Write(first + QLatin1Char('|'));
        for (const QString &cell : cells)
            m_file.Write(cell + QLatin1Char('|'));
        reporting::WriteReportLine(m_file, m_line);
    }
    // Written through writeCells rather than line(), so a heading never triggers a break; m_line
    // restarts at 1.
    void heading()
    {
        const DateCells dates = SummaryDateCells(m_r.periods);
        m_line = 1;
        writeCells(QString(), dates.starts);
        writeCells(QString(), dates.ends);
        // One dash cell per period plus one for the total column, which only exists for more than
        // one period: n = 3 gives 4 cells, n = 1 gives 1.
        writeCells(QString(), QStringList(m_n == 1 ? 1 : m_n + 1, QStringLiteral("--")));
    }
    // The chosen figures of a product or unit: under its caption line, or on its line.
    void figures(const QString &caption, const PurchaseFigures &f, const QStringList &names)
    {
        double quantitySum = 0, valueSum = 0;
        QStringList cells[3];
        for (int j = 0; j < m_n; ++j) {
            const double q = f.quantity[size_t(j)], v = f.value[size_t(j)];
            quantitySum += q;
            valueSum += v;
            cells[0] << AmountOrDot(q);
            cells[1] << AmountOrDot(v);
            // Unit price is value over quantity, 0 with no quantity: a value of 100 for a quantity
            // of 4 gives 25.
            cells[2] << AmountOrDot(q != 0 ? v / q : 0);
        }
        if (m_n > 1) {
            cells[0] << AmountOrDot(quantitySum);
            cells[1] << AmountOrDot(valueSum);
            cells[2] << AmountOrDot(quantitySum != 0 ? valueSum / quantitySum : 0);
        }
        const bool shown[3] = {m_r.params.quantity, m_r.params.value, m_r.params.unitPrice};
        if (m_multiRow)
            line(caption, {});
        for (int k = 0; k < 3; ++k) {
            if (!shown[k])
                continue;
            line(m_multiRow ? names[k].left(50) : caption, cells[k]);
        }
    }

    reporting::ReportTextFile &m_file;
    const SumPurchaseResult &m_r;
    int m_n;
    bool m_multiRow = false;
    int m_line = 1;
};

} // namespace

void WriteSumPurchaseReport(const QString &textPath, const SumPurchaseResult &r)
{
    reporting::ReportTextFile file(textPath);
    PurchaseWriter(file, r).Write();
    reporting::EndReportFile(file);
    file.Close();
}

void SetSumPurchaseLayout(reporting::TRepIniFile &ini, const QString &layoutPath,
                          const SumPurchaseResult &r, const core::GlobalContext &ctx)
{
    SetSummaryLayout(ini, layoutPath, SumPurchaseTitle, r.periods, ctx);
    // Set after the shared layout, so portrait holds whatever SetSummaryLayout chose.
    ini.SetPaperOrientation(reporting::TJxOrientation::jxPortrait);
}

} // namespace cashreports
