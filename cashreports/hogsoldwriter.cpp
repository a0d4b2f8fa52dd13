/*
 * Writes the pig sales text report, one section per unit place. Each section opens with a heading
 * that names the unit and the buyer, and its page breaks after every fifth type. With more than
 * one place, a section of the combined total follows. The line counter is shared across all
 * sections.
 */
#include "cashreports/hogsoldwriter.h"

#include "reporting/reportlayout.h"
#include "reporting/textreport.h"

namespace cashreports {

namespace {

constexpr int TypesPerPage = 5;

void writeSection(reporting::ReportTextFile &file, int &line, const HogSoldResult &r,
                  const QString &unitLabel, const std::vector<HogColumns> &cells)
{
    const int columns = r.periods.n + 1;
    // All buyers, a blank buyer and a named buyer each get their own label.
    const QString buyer = r.allBuyers                   ? QStringLiteral("ทุกราย")
                          : r.buyer.trimmed().isEmpty() ? QStringLiteral("ไม่ระบุ")
                                                        : r.buyer;
    auto heading = [&] {
        WriteDateHeading(file, line, r.periods, QStringLiteral("ยูนิต: ") + unitLabel,
                         QStringLiteral("ผู้ซื้อ: ") + buyer);
    };
    heading();
    for (int t = 0; t < r.types.size(); ++t) {
        WriteHogLines(file, line, PigTypeCaption(r.types[t]), cells[size_t(t)].data(), columns,
                      QStringLiteral("#,##0"));
        // With 7 types the page breaks after the fifth, leaving types 6 and 7 for the next page;
        // with exactly 5 types no break follows.
        if ((t + 1) % TypesPerPage == 0 && t + 1 < r.types.size()) {
            reporting::NewReportPage(file, line);
            heading();
        }
    }
}

} // namespace

void WriteHogSoldReport(const QString &textPath, const HogSoldResult &r)
{
    reporting::ReportTextFile file(textPath);
    int line = 1;
    for (int u = 0; u < r.places(); ++u) {
        // Each place after the first starts on a new page.
        if (u > 0)
            reporting::NewReportPage(file, line);
        // When not all units, places() equals the unit count, so u always indexes a unit.
        writeSection(file, line, r, r.allUnits ? QStringLiteral("รวมทุกยูนิต") : r.units[u].name,
                     r.unitCells[size_t(u)]);
    }
    reporting::WriteReportLine(file, line);
    // Matches the collector, which fills the combined total only with more than one place.
    if (r.places() > 1) {
        reporting::NewReportPage(file, line);
        writeSection(file, line, r,
                     QStringLiteral("รวม ") + QString::number(r.places()) + QStringLiteral(" ยูนิต"),
                     r.total);
        reporting::WriteReportLine(file, line);
    }
    reporting::EndReportFile(file);
    file.Close();
}

void SetHogSoldLayout(reporting::TRepIniFile &ini, const QString &layoutPath,
                      const HogSoldResult &r, const core::GlobalContext &ctx)
{
    // With one period the (empty) total column is not shown.
    SetPeriodColumnsLayout(ini, layoutPath, HogSoldTitle, r.periods, {20, 13, false},
                           reporting::ReportScopeLine(ctx), StockReportTitleRow());
}

} // namespace cashreports
