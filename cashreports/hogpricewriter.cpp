/*
 * Writes the pig price text report and fills its layout values. The purchase section comes first
 * and the sales section follows on a new page. Each section is a date heading followed by a
 * seven-line block per type.
 */
#include "cashreports/hogpricewriter.h"

#include "reporting/reportlayout.h"

namespace cashreports {

namespace {

// Lines one type's block takes; used to test whether another block fits before PriceListPageEnd.
constexpr int TypeLines = 7;

void writeSection(reporting::ReportTextFile &file, const HogPriceResult &result,
                  const std::vector<HogColumns> &cells, const QString &title)
{
    const int columns = result.periods.n + 1;
    auto heading = [&](int &line) {
        WriteDateHeading(file, line, result.periods, QString(), title);
        line = 3;
    };
    int line = 1;
    heading(line);
    for (int t = 0; t < result.types.size(); ++t) {
        // The counter grows by the seven lines: four types a page.
        WriteHogLines(file, line, PigTypeCaption(result.types[t]), cells[size_t(t)].data(), columns,
                      QStringLiteral("#,###"));
        // A page break is made only when another type follows, so no page ends with a bare
        // heading.
        if (line + TypeLines > PriceListPageEnd && t + 1 < result.types.size()) {
            reporting::NewReportPage(file, line);
            heading(line);
        }
    }
}

} // namespace

void WriteHogPriceReport(const QString &textPath, const HogPriceResult &result)
{
    reporting::ReportTextFile file(textPath);
    writeSection(file, result, result.bought, QStringLiteral("ราคาซื้อสุกร"));
    int line = 1;
    reporting::NewReportPage(file, line);
    writeSection(file, result, result.sold, QStringLiteral("ราคาขายสุกร"));
    reporting::EndReportFile(file);
    file.Close();
}

void SetHogPriceLayout(reporting::TRepIniFile &ini, const QString &layoutPath,
                       const HogPriceResult &result, const core::GlobalContext &ctx)
{
    SetPeriodColumnsLayout(ini, layoutPath, HogPriceTitle, result.periods, {35, 12, true},
                           FarmPrintedRow(ctx), CashReportTitleRow());
}

} // namespace cashreports
