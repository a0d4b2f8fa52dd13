/*
 * Writes the feed mixing result as pipe-separated text with page control. SectionWriter prints one
 * section, either feeds made or materials used. Each section has a three-line heading, product
 * lines chosen by the detail option, and a value total block, and the writer tracks its line on
 * the page in m_line. WriteFeedMixReport picks the sections by the kind option and breaks the page
 * between two sections. SetFeedMixLayout sets the layout and the paper orientation.
 */
#include "cashreports/feedmixwriter.h"

#include "core/numformat.h"
#include "reporting/reportlayout.h"
#include "reporting/reportoptions.h"
#include "reporting/textreport.h"

namespace cashreports {

namespace {

// The quantity shown: the sum at two decimals, in the scale's own unit for weights and
// volumes (0 when the scale has no factor).
double shownAmount(const MixedProduct &p, double amount)
{
    // For example, a weight of 150.004 with factor 50 is kept as 150.00 and shown as 3.
    const double kept = core::FormatFixed(amount, 2).toDouble();
    if (!p.weightOrVolume)
        return kept;
    return p.factor > 0 ? kept / p.factor : 0;
}

double perUnit(double value, double amount)
{
    // A zero or negative amount gives a price of 0 instead of a division.
    return amount > 0 ? value / amount : 0;
}

class SectionWriter {
public:
    SectionWriter(reporting::ReportTextFile &file, const FeedMixResult &r) : m_file(file), m_r(r) {}

    void Write(const std::vector<MixedProduct> &products, const QString &title)
    {
        m_title = title;
        heading();
        const int n = m_r.periods.n;
        const int detail = m_r.params.detail;
        // Only values are totalled across products, one total per period.
        std::vector<double> totals(size_t(n), 0);
        for (size_t i = 0; i < products.size(); ++i) {
            const MixedProduct &p = products[i];
            const bool lastProduct = i + 1 == products.size();
            const QString head = QString::number(p.code) + QStringLiteral(" - ") + p.name;
            QStringList values, amounts, prices;
            double valueSum = 0, amountSum = 0;
            for (int j = 0; j < n; ++j) {
                const double value = p.value[size_t(j)];
                const double amount = shownAmount(p, p.amount[size_t(j)]);
                totals[size_t(j)] += value;
                valueSum += value;
                amountSum += amount;
                values << AmountOrDot(value);
                amounts << AmountOrDot(amount);
                prices << AmountOrDot(perUnit(value, amount));
            }
            // With more than one period a sum column is added. Its unit price is the summed value
            // over the summed quantity, not an average of the period prices.
            if (n > 1) {
                values << AmountOrDot(valueSum);
                amounts << AmountOrDot(amountSum);
                prices << AmountOrDot(perUnit(valueSum, amountSum));
            }
            QList<std::pair<QString, QStringList>> lines;
            // Detail 0 gives four lines: a heading line without cells, then value, quantity with
            // its unit, and unit price. Detail 1 gives one quantity line and detail 2 one value
            // line.
            if (detail == 0)
                lines = {
                    {head, {}},
                    {QStringLiteral("             มูลค่า"), values},
                    {QStringLiteral("             จำนวน (") + p.unit + QLatin1Char(')'), amounts},
                    {QStringLiteral("             ราคาต่อหน่วย "), prices}};
            else if (detail == 1)
                lines = {{head + QStringLiteral(" (") + p.unit + QLatin1Char(')'), amounts}};
            else
                lines = {{head + QStringLiteral(" (บาท)"), values}};
            for (int k = 0; k < lines.size(); ++k) {
                writeCells(lines[k].first, lines[k].second);
                // The last line of the last product does not advance, so the total block starts
                // from the line just written.
                if (!(lastProduct && k + 1 == lines.size()))
                    advance();
            }
        }
        // The total block shows values, so it is skipped when only quantities are printed.
        if (detail == 0 || detail == 2)
            totalBlock(totals);
    }

private:
    // The program-wide page length, as the page set-up left it.
    int pageLength() const { return reporting::LinesPerPage(); }
    // True while m_line is still within the page.
    bool lineLeft() const { return m_line <= pageLength(); }

    void writeCells(const QString &first, const QStringList &cells)
    {
        m_file.Write(first + QLatin1Char('|'));
        for (const QString &cell : cells)
            m_file.Write(cell + QLatin1Char('|'));
        m_file.WriteLineEnd();
    }
    void ruleLine()
    {
        const int n = m_r.periods.n;
        // One rule cell per printed column: n, plus the sum column when n > 1.
        writeCells(QStringLiteral("--"), QStringList(n == 1 ? 1 : n + 1, QStringLiteral("--")));
    }
    void newPage()
    {
        m_file.WriteFormFeed();
        m_file.WriteLineEnd();
        m_line = 1;
    }
    // The next line, on a new page with its heading when this one is full.
    void advance()
    {
        ++m_line;
        // For example, with 66 lines a page, the line after 66 starts a new page and prints its
        // heading, which leaves m_line at 4.
        if (m_line > pageLength()) {
            newPage();
            heading();
        }
    }
    void heading()
    {
        const DateCells dates = SummaryDateCells(m_r.periods);
        writeCells(m_title, dates.starts);
        writeCells(QString(), dates.ends);
        ruleLine();
        // The heading takes three lines, so the next line is 4.
        m_line = 4;
    }
    void totalBlock(const std::vector<double> &totals)
    {
        const int n = m_r.periods.n;
        if (lineLeft()) {
            ruleLine();
            ++m_line;
        } else {
            newPage();
            heading();
        }
        // The total and its rule need two lines; with fewer left, the block moves to a new page.
        if (pageLength() - m_line + 1 < 2) {
            newPage();
            heading();
        }
        auto money = [](double value) {
            // Whole baht; a zero or negative total shows as a dot.
            return value > 0 ? core::FormatFloat(QStringLiteral("#,##0"), value)
                             : QStringLiteral(".");
        };
        QStringList cells;
        double sum = 0;
        for (int j = 0; j < n; ++j) {
            cells << money(totals[size_t(j)]);
            sum += totals[size_t(j)];
        }
        if (n > 1)
            cells << money(sum);
        writeCells(QStringLiteral("รวมมูลค่าทั้งสิ้น (บาท)"), cells);
        ++m_line;
        if (lineLeft()) {
            ruleLine();
            ++m_line;
        } else {
            // With no room for the closing rule, a page break is written instead.
            newPage();
        }
    }

    reporting::ReportTextFile &m_file;
    const FeedMixResult &m_r;
    QString m_title;
    int m_line = 1;
};

} // namespace

void WriteFeedMixReport(const QString &textPath, const FeedMixResult &r)
{
    reporting::ReportTextFile file(textPath);
    // An empty result, with no feed and no material, gives the single no-data line.
    if (r.empty()) {
        file.Write(QStringLiteral("ไม่มีข้อมูลในช่วงเวลาที่ต้องการ|"));
        file.WriteLineEnd();
    } else {
        SectionWriter writer(file, r);
        bool written = false;
        if ((r.params.kind == 0 || r.params.kind == 1) && !r.made.empty()) {
            writer.Write(r.made, QStringLiteral("รายงานสูตรอาหารที่ผสม"));
            written = true;
        }
        if ((r.params.kind == 0 || r.params.kind == 2) && !r.used.empty()) {
            // The second section starts on a new page only when the first was written.
            // SectionWriter then prints its own heading and resets m_line.
            if (written) {
                int line = 1;
                reporting::NewReportPage(file, line);
            }
            writer.Write(r.used, QStringLiteral("รายงานวัตถุดิบที่ใช้ผสมอาหาร"));
        }
    }
    reporting::EndReportFile(file);
    file.Close();
}

void SetFeedMixLayout(reporting::TRepIniFile &ini, const QString &layoutPath,
                      const FeedMixResult &r, const core::GlobalContext &ctx)
{
    SetSummaryLayout(ini, layoutPath, FeedMixTitle, r.periods, ctx);
    // The orientation follows the landscape option.
    ini.SetPaperOrientation(r.params.landscape ? reporting::TJxOrientation::jxLandscape
                                               : reporting::TJxOrientation::jxPortrait);
}

} // namespace cashreports
