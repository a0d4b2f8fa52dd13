/*
 * Prints report 216's gathered figures as pipe-separated text. For each part it writes a two-line
 * date heading, then for each partner a name line, a trade line and an unpaid line across the
 * period columns and the total. SetClientLayout sets the matching column layout and must get the
 * same periods.
 */
#include "cashreports/clientsreportwriter.h"

#include "cashreports/cashflowwriter.h"
#include "cashreports/cashreportkit.h"
#include "core/numformat.h"
#include "core/zqdate.h"
#include "reporting/reportlayout.h"
#include "reporting/textreport.h"

namespace cashreports {

namespace {

void writePart(reporting::TextReport &out, const QString &label, const QList<ClientRec> &list,
               const ClientParams &params, const CashPeriods &periods)
{
    // Periods plus one total column.
    const int columns = periods.count + 1;
    int lines = 0;
    for (const ClientRec &rec : list) {
        if (rec.trade[size_t(columns)] == 0 && params.leaveOutNoTrade)
            continue;
        // The heading repeats once lines exceeds 32. It counts 2 lines and each partner adds 3,
        // which gives 11 partners per heading.
        if (lines == 0 || lines > 32) {
            QString starts = ColumnCell(label), ends = ColumnCell(QString());
            for (int c = 1; c <= columns; ++c) {
                starts += ColumnCell(ZqDate::ThaiDateText(1, periods.start[size_t(c)]));
                ends += ColumnCell(ZqDate::ThaiDateText(1, periods.end[size_t(c)]));
            }
            out.WriteLine(starts);
            out.WriteLine(ends);
            lines = 2;
        }
        out.WriteLine(ColumnCell(rec.name));
        QString trade = ColumnCell(QStringLiteral("     ยอดค้ารวม"));
        QString unpaid = ColumnCell(QStringLiteral("     ค้างชำระ"));
        for (int c = 1; c <= columns; ++c) {
            trade += ColumnCell(core::FormatFloat(QStringLiteral("#,##0.0"), rec.trade[size_t(c)]));
            unpaid +=
                ColumnCell(core::FormatFloat(QStringLiteral("#,##0.0"), rec.unpaid[size_t(c)]));
        }
        out.WriteLine(trade);
        out.WriteLine(unpaid);
        lines += 3;
    }
    // Each part ends with a page break, so sales begin on a new page.
    out.NewPage();
}

} // namespace

void WriteClientReport(const QString &textFile, const ClientParams &params,
                       const ClientsResult &result)
{
    reporting::TextReport out(textFile, 0);
    writePart(out, QStringLiteral("คู่ซื้อ"), result.purchases, params, result.periods);
    writePart(out, QStringLiteral("คู่ขาย"), result.sales, params, result.periods);
    out.Close();
}

void SetClientLayout(reporting::TRepIniFile &ini, const ClientParams &params,
                     const CashPeriods &periods)
{
    SetPeriodColumnLayout(ini, QStringLiteral("ซื้อขายคู่ค้า"), periods, params.farmName, params.today,
                          periods.count + 1);
}

} // namespace cashreports
