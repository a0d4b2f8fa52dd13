#include "cashreports/ingredpricewriter.h"

#include "core/numformat.h"
#include "reporting/reportlayout.h"

namespace cashreports {

namespace {

constexpr int ProductLines = 4;
constexpr int PageEnd = 35;

} // namespace

void WriteIngredPriceReport(const QString &textPath, const IngredPriceResult &r)
{
    const int columns = r.periods.n + 1;
    reporting::ReportTextFile file(textPath);
    int line = 1;
    auto heading = [&] {
        QStringList starts, ends;
        for (int j = 1; j <= columns; ++j) {
            const bool total = j == columns;
            starts << DateCell(1, total ? r.periods.FirstDay() : r.periods.start[size_t(j)]);
            ends << DateCell(1, total ? r.periods.LastDay() : r.periods.end[size_t(j)]);
        }
        WriteCells(file, line, QString(), starts);
        WriteCells(file, line, QString(), ends);
        reporting::WriteReportLine(file, line);
        line = 3;
    };
    heading();
    for (const InputPrices &p : r.products) {
        if (line + ProductLines > PageEnd) {
            reporting::NewReportPage(file, line);
            heading();
        }
        QStringList values, quantities, averages;
        for (int j = 0; j < columns; ++j) {
            const bool priced = p.average[size_t(j)] > 0;
            auto cell = [&](const char *format, double figure) {
                return priced ? core::FormatFloat(QString::fromLatin1(format), figure)
                              : QStringLiteral(".");
            };
            values << cell("#,###", p.value[size_t(j)]);
            quantities << cell("#,###", p.quantity[size_t(j)]);
            averages << cell("#,##0.000", p.average[size_t(j)]);
        }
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
    const int n = r.periods.n;
    ini.SetIniFileName(layoutPath);
    ini.SetDefAlignment(QLatin1Char('>'));
    ini.SetHeaderRows(3);
    ini.SetColCount(n + 2);
    ini.SetColFormat(ColumnFormat(35, QLatin1Char('<'), n + 1, 12));
    ini.SetLeftHeader({IngredPriceTitle, PeriodRangeRow(r.periods.FirstDay(), r.periods.LastDay()),
                       FarmPrintedRow(ctx)});
    ini.SetRightHeader({OldProgramRow()});
}

} // namespace cashreports
