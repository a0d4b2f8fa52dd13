/*
 * Builds report 216 in one unit: partner trade sums are gathered from the purchase and sale
 * tables, the option slots are read into ClientParams, and the figures are written as
 * pipe-separated report text with its column layout. CollectClients first cuts the periods back
 * from the last day. It then sums each trade table once by stored partner name, and walks the
 * partner table so that every partner gets a record, with zeros where it had no trade.
 * WriteClientReport prints the purchases part before the sales part. SetClientLayout must be given
 * the same periods so that its column count matches the written cells.
 */
#include "cashreports/clientsreport.h"
#include "cashreports/cashflowoptions.h"
#include "cashreports/cashflowtables.h"

#include "core/global.h"
#include "core/messages.h"
#include "core/numformat.h"
#include "core/zqdate.h"
#include "db/table.h"
#include "core/zqutilnumbers.h"
#include "reporting/repdata.h"
#include "reporting/reportlayout.h"
#include "reporting/reportoptions.h"
#include "reporting/textreport.h"
#include "cashreports/reportdata.h"
#include "farmtables/farmtables.h"

#include <QFileInfo>
#include <QHash>

namespace cashreports {

namespace fld = farmtables::fld;

namespace {

using Sums = std::array<double, CashFlowMaxColumns + 1>;
// Per-period sums for one partner, indexed 1..n like the period arrays; index 0 is left unused.
struct PartnerSums {
    Sums trade{};
    Sums unpaid{};
};

// One pass over the trades of the whole span, summed by the stored partner name and
// period. The name is compared as a value, never put into a filter text.
QHash<QString, PartnerSums> sumTrades(db::Table &table, const CashPeriods &periods)
{
    QHash<QString, PartnerSums> sums;
    const int n = periods.count;
    // Restricts the table to the whole span, from the start of period 1 to the end of period n, so
    // a single pass sees every trade that can count; the period arrays are read 1-based.
    table.setRange({periods.start[1]}, {periods.end[size_t(n)]});
    const db::Field remark = table.fieldByName(fld::Remark);
    const db::Field date = table.fieldByName(fld::Date);
    const db::Field value = table.fieldByName(fld::TotalValue);
    const db::Field paid = table.fieldByName(fld::Paid);
    for (table.first(); !table.eof() && !table.isEmpty(); table.next()) {
        // A result of 0 matches no period column, so such a row is skipped rather than counted.
        const int period = periods.PeriodOf(date.asDateTime());
        if (period == 0)
            continue;
        // operator[] creates a zeroed entry the first time a name appears. Names with no partner
        // record are summed here but never read by CollectClients, so their trade does not reach
        // the report.
        PartnerSums &partner = sums[remark.asString()];
        partner.trade[size_t(period)] += value.asFloat();
        // Every trade counts toward trade, and toward unpaid only until it is marked paid: an
        // unpaid 1,000 in period 2 adds 1,000 to both trade[2] and unpaid[2].
        if (!paid.asBoolean())
            partner.unpaid[size_t(period)] += value.asFloat();
    }
    // Lifts the range again, so the table is left unfiltered.
    table.cancelRange();
    return sums;
}

} // namespace

ClientsResult CollectClients(const ClientParams &params, core::GlobalContext &ctx,
                             core::ProgressWindow *progress)
{
    ClientsResult result;
    result.periods =
        CutPeriodsBack(params.periods, params.periodLength, params.periodUnit, params.lastDay);
    const int n = result.periods.count;
    // A farm that never registered a partner has no partner table: nothing to list.
    if (!QFileInfo::exists(
            core::Global::ResolveFile(ctx.zqFarmFilePath, farmtables::File::Clients)))
        return result;
    CashProgress meter(progress, ctx);
    cashreports::TReportData data(ctx);
    // AtExit closes the partner files on every way out, including the raise below and a cancel.
    const AtExit close([&data] { data.CloseClientFiles(); });
    // A failed open raises the table layer's error; the files are still closed by AtExit.
    if (!data.OpenClientFiles())
        data.RaiseLastFailure();
    db::Table &clients = data.ClientTB();
    const db::Field name = clients.fieldByName(fld::AgencyName);
    // Runs once per trade table against the same partner table and fills list in partner-table
    // order. On a cancel it returns early, and the records gathered so far stay in list.
    auto part = [&](db::Table &trades, QList<ClientRec> &list) {
        const QHash<QString, PartnerSums> sums = sumTrades(trades, result.periods);
        meter.Start(QStringLiteral("กำลังเก็บข้อมูลคู่ซื้ออยู่ครับ....."), clients.recordCount());
        // The partner table is walked in full for each part, so every partner gets a record even
        // when it has no trades.
        for (clients.first(); !clients.eof() && !clients.isEmpty(); clients.next()) {
            if (meter.Cancelled()) {
                result.cancelled = true;
                return;
            }
            ClientRec rec;
            rec.name = name.asString();
            // value() returns zeroed sums for a partner without trades, so its record is all
            // zeros.
            const PartnerSums partner = sums.value(rec.name);
            // Copies columns 1..n and adds each into column n + 1, the total: with n = 3 and
            // trades 100, 0, 50 the total is 150. Column n + 1 must fit in the array, so n has to
            // stay below CashFlowMaxColumns.
            for (int i = 1; i <= n; ++i) {
                rec.trade[size_t(i)] = partner.trade[size_t(i)];
                rec.unpaid[size_t(i)] = partner.unpaid[size_t(i)];
                rec.trade[size_t(n + 1)] += partner.trade[size_t(i)];
                rec.unpaid[size_t(n + 1)] += partner.unpaid[size_t(i)];
            }
            list << rec;
            meter.Step();
        }
    };
    part(data.BougthTB(), result.purchases);
    // A cancel during purchases skips the sales part, which leaves that list empty.
    if (!result.cancelled)
        part(data.SoldTB(), result.sales);
    return result;
}

namespace {

// Appends the pipe that closes each cell of a report line.
QString cell(const QString &text)
{
    return text + QLatin1Char('|');
}

void writePart(reporting::TextReport &out, const QString &label, const QList<ClientRec> &list,
               const ClientParams &params, const CashPeriods &periods)
{
    // One column per period, plus the total column.
    const int columns = periods.count + 1;
    int lines = 0;
    for (const ClientRec &rec : list) {
        // Leaves out a partner whose total trade is zero when the option asks for it; the unpaid
        // figures are not looked at.
        if (rec.trade[size_t(columns)] == 0 && params.leaveOutNoTrade)
            continue;
        // The two date heading lines come before the first partner and again once lines passes 32.
        // The heading counts 2 lines and each partner adds 3, so 11 partners (2 + 33 = 35) fit
        // under one heading.
        if (lines == 0 || lines > 32) {
            QString starts = cell(label), ends = cell(QString());
            for (int c = 1; c <= columns; ++c) {
                starts += cell(ZqDate::ThaiDateText(1, periods.start[size_t(c)]));
                ends += cell(ZqDate::ThaiDateText(1, periods.end[size_t(c)]));
            }
            out.WriteLine(starts);
            out.WriteLine(ends);
            lines = 2;
        }
        out.WriteLine(cell(rec.name));
        QString trade = cell(QStringLiteral("     ยอดค้ารวม"));
        QString unpaid = cell(QStringLiteral("     ค้างชำระ"));
        for (int c = 1; c <= columns; ++c) {
            trade += cell(core::FormatFloat(QStringLiteral("#,##0.0"), rec.trade[size_t(c)]));
            unpaid += cell(core::FormatFloat(QStringLiteral("#,##0.0"), rec.unpaid[size_t(c)]));
        }
        out.WriteLine(trade);
        out.WriteLine(unpaid);
        lines += 3;
    }
    // Each part ends with a page break, so sales start on a fresh page. A part with no partner
    // printed writes only the break.
    out.NewPage();
}

} // namespace

void LoadClientOptions(reporting::ReportOptions &options, double today, ClientParams &p)
{
    // Returns a reference into options, so assigning to a slot changes the stored option.
    auto slot = [&](int row) -> QString & { return options[reporting::OptionSlot::Row(row)]; };
    p.today = today;
    p.lastDay = ReadDateSlot(slot(ClientSlot::LastDay), today, today);
    ReadPeriodSlot(slot(ClientSlot::PeriodLen), p.periodLength, p.periodUnit);
    p.periods = ReadCountSlot(slot(ClientSlot::Periods), &ClampHistoryPeriods);
    QString &noZero = slot(ClientSlot::NoZero);
    // An empty choice is set to the first item and written back; that item means partners without
    // trade are left out.
    if (noZero.isEmpty())
        noZero = NoZeroItems[0];
    // Any text other than the first item, including an unknown one, reports every partner.
    p.leaveOutNoTrade = noZero == NoZeroItems[0];
}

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
    // The column count includes the total column, matching the cells writePart writes on each
    // line.
    SetPeriodColumnLayout(ini, QStringLiteral("ซื้อขายคู่ค้า"), periods, params.farmName, params.today,
                          periods.count + 1);
}

} // namespace cashreports
