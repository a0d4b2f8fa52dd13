/*
 * Writes the input price text report: a date heading, then a four-line block per product. Each
 * block holds the product's caption and rows of value, quantity and average for every period
 * column. A new page starts whenever the next block would pass PriceListPageEnd.
 */
#include "cashreports/ingredpricewriter.h"

#include "cashreports/cashreportkit.h"
#include "core/numformat.h"
#include "reporting/reportlayout.h"

namespace cashreports {

namespace {

constexpr int ProductLines = 4;

} // namespace

void WriteIngredPriceReport(const QString &textPath, const IngredPriceResult &r)
{
    const int columns = r.periods.n + 1;
    reporting::ReportTextFile file(textPath);
    int line = 1;
    auto heading = [&] {
        WriteDateHeading(file, line, r.periods, QString(), QString());
        line = 3;
    };
    heading();
    for (const InputPrices &p : r.products) {
        // Tested before writing, so a block is never split across pages.
        if (line + ProductLines > PriceListPageEnd) {
            reporting::NewReportPage(file, line);
            heading();
        }
        QStringList values, quantities, averages;
        for (int j = 0; j < columns; ++j) {
            // A column without a positive average prints "." in all three rows, even when its
            // value or quantity is not zero.
            const bool priced = p.average[size_t(j)] > 0;
            auto cell = [&](const char *format, double figure) {
                return priced ? core::FormatFloat(QString::fromLatin1(format), figure)
                              : QStringLiteral(".");
            };
            values << cell("#,###", p.value[size_t(j)]);
            quantities << cell("#,###", p.quantity[size_t(j)]);
            averages << cell("#,##0.000", p.average[size_t(j)]);
        }
        // The caption line carries no figures.
        WriteCells(file, line, p.caption, {});
        WriteCells(file, line, QStringLiteral("   มูลค่ารวม"), values);
        WriteCells(file, line, QStringLiteral("   จำนวนรวม"), quantities);
        WriteCells(file, line, QStringLiteral("   ราคาเฉลี่ย"), averages);
    }
    reporting::EndReportFile(file);
    file.Close();
}

void SetIngredPriceLayout(reporting::TRepIniFile &ini, const QString &layoutPath,
                          const IngredPriceResult &r, const core::GlobalContext &ctx)
{
    SetPeriodColumnsLayout(ini, layoutPath, IngredPriceTitle, r.periods, {35, 12, true},
                           FarmPrintedRow(ctx), CashReportTitleRow());
}

} // namespace cashreports
