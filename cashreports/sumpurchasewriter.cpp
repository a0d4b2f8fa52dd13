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
        m_multiRow = int(p.quantity) + int(p.value) + int(p.unitPrice) >= 2;
    }

    void Write()
    {
        if (m_r.products.empty())
            return;
        heading();
        for (const PurchasedProduct &p : m_r.products) {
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
    void heading()
    {
        const reporting::ReportPeriods &p = m_r.periods;
        const bool months = p.unit == reporting::ScanRep::PeriodUnit::Months;
        const int style = months ? 3 : 1;
        QStringList starts, ends;
        if (m_n == 1) {
            starts << DateCell(style, p.start[1]);
            ends << DateCell(style, p.end[1]);
        } else {
            for (int j = 1; j <= m_n; ++j) {
                starts << (months ? QString() : DateCell(style, p.start[size_t(j)]));
                ends << DateCell(style, p.end[size_t(j)]);
            }
            starts << DateCell(style, p.FirstDay());
            ends << DateCell(style, p.LastDay());
        }
        m_line = 1;
        writeCells(QString(), starts);
        writeCells(QString(), ends);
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
    const int n = r.periods.n;
    ini.SetIniFileName(layoutPath);
    ini.SetDefAlignment(QLatin1Char('>'));
    ini.SetHeaderRows(4);
    ini.SetColCount(n == 1 ? n + 1 : n + 2);
    ini.SetColFormat(ColumnFormat(35, QLatin1Char('<'), n, 12, n > 1 ? 1 : 0, 15));
    ini.SetLeftHeader({SumPurchaseTitle, PeriodRangeRow(r.periods.FirstDay(), r.periods.LastDay()),
                       reporting::ReportScopeLine(ctx)});
    ini.SetRightHeader({ProgramRow(ctx), PrintedRow(ctx)});
    ini.SetPaperOrientation(reporting::TJxOrientation::jxPortrait);
}

} // namespace cashreports
