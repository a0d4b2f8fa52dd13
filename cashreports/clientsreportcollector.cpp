/*
 * Gathers report 216's figures. Each trade table is summed once by stored partner name and period,
 * and then the partner table is walked so that every partner gets a record in table order,
 * zero-filled where it had no trade. Purchases are gathered before sales, and a cancel during
 * purchases leaves sales empty.
 */
#include "cashreports/clientsreportcollector.h"

#include "cashreports/moneytables.h"
#include "cashreports/reportdata.h"
#include "core/global.h"
#include "core/messages.h"
#include "db/table.h"
#include "farmtables/farmtables.h"

#include <QFileInfo>
#include <QHash>

namespace cashreports {

namespace fld = farmtables::fld;

namespace {

using Sums = std::array<double, CashFlowMaxColumns + 1>;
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
    // Limits the pass to the span from the start of period 1 to the end of period n; the period
    // arrays are 1-based.
    table.setRange({periods.start[1]}, {periods.end[size_t(n)]});
    const db::Field remark = table.fieldByName(fld::Remark);
    const db::Field date = table.fieldByName(fld::Date);
    const db::Field value = table.fieldByName(fld::TotalValue);
    const db::Field paid = table.fieldByName(fld::Paid);
    for (table.first(); !table.eof() && !table.isEmpty(); table.next()) {
        const int period = periods.PeriodOf(date.asDateTime());
        // A period of 0 matches no column, so the row is dropped.
        if (period == 0)
            continue;
        // Names with no partner record are summed but never looked up later, so their trade does
        // not appear.
        PartnerSums &partner = sums[remark.asString()];
        partner.trade[size_t(period)] += value.asFloat();
        // Unpaid trades count in both arrays, paid ones only in trade.
        if (!paid.asBoolean())
            partner.unpaid[size_t(period)] += value.asFloat();
    }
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
    // Closes the partner files on every exit, the raise below included.
    const AtExit close([&data] { data.CloseClientFiles(); });
    if (!data.OpenClientFiles())
        data.RaiseLastFailure();
    db::Table &clients = data.ClientTB();
    const db::Field name = clients.fieldByName(fld::AgencyName);
    auto part = [&](db::Table &trades, QList<ClientRec> &list) {
        const QHash<QString, PartnerSums> sums = sumTrades(trades, result.periods);
        meter.Start(QStringLiteral("กำลังเก็บข้อมูลคู่ซื้ออยู่ครับ....."), clients.recordCount());
        for (clients.first(); !clients.eof() && !clients.isEmpty(); clients.next()) {
            // Checked before each partner; the records already added stay in the list.
            if (meter.Cancelled()) {
                result.cancelled = true;
                return;
            }
            ClientRec rec;
            rec.name = name.asString();
            // A partner absent from sums gets zeroed sums from value().
            const PartnerSums partner = sums.value(rec.name);
            for (int i = 1; i <= n; ++i) {
                rec.trade[size_t(i)] = partner.trade[size_t(i)];
                rec.unpaid[size_t(i)] = partner.unpaid[size_t(i)];
                // Column n + 1 accumulates the total: trades of 100, 0 and 50 over three periods
                // give 150.
                rec.trade[size_t(n + 1)] += partner.trade[size_t(i)];
                rec.unpaid[size_t(n + 1)] += partner.unpaid[size_t(i)];
            }
            list << rec;
            meter.Step();
        }
    };
    part(data.BougthTB(), result.purchases);
    if (!result.cancelled)
        part(data.SoldTB(), result.sales);
    return result;
}

} // namespace cashreports
