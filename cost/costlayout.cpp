/*
 * Applies the shared cost-report layout: one label column, then `figureColumns` figure columns,
 * under a three-line left header dated by the two days.
 */
#include "cost/costlayout.h"

#include "core/zqdate.h"
#include "reporting/reportlayout.h"
#include "reporting/textreport.h"

namespace cost {

void SetCostLayout(reporting::TRepIniFile &ini, const QString &title, double firstDay,
                   double lastDay, const QString &scopeLine, int figureColumns,
                   const core::GlobalContext &ctx)
{
    ini.SetDefAlignment(QLatin1Char('>'));
    ini.SetHeaderRows(3);
    ini.SetColCount(figureColumns + 1);
    // With 3 figure columns this gives "<35|12|12|12" over 4 columns.
    ini.SetColFormat(QStringLiteral("<35") + QStringLiteral("|12").repeated(figureColumns));
    ini.SetLeftHeader(
        {title,
         ZqDate::ThaiDateText(1, firstDay) + QLatin1Char('-') + ZqDate::ThaiDateText(1, lastDay),
         scopeLine});
    ini.SetRightHeader({reporting::ReportVersionLine(ctx), reporting::ReportPrintedLine(ctx)});
}

} // namespace cost
