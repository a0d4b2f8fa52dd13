// The cash flow's collection: the history passes over purchases, sales, payments and
// receipts, and the forecast from produce transfers, purchases and the sow histories.
#include "cashreports/cashflowcollector.h"
#include "cashreports/cashflowrows.h"
#include "cashreports/moneytables.h"

#include "core/global.h"
#include "core/messages.h"
#include "core/numformat.h"
#include "core/zqdate.h"
#include "core/zqutilnumbers.h"
#include "farmdata/herdparams.h"
#include "farmdata/sowdata.h"
#include "farmdata/sowrecords.h"
#include "farmdata/sowrules.h"
#include "farmtables/farmtables.h"
#include "cashreports/reportdata.h"

#include <QCoreApplication>
#include <QSet>

#include <algorithm>

namespace cashreports {

namespace fld = farmtables::fld;

namespace {

// Beyond any day the tables hold (31/12/9999).
constexpr double LatestDay = 2958465;

// A purchase or sale as the payment passes need it.
struct TradeRow {
    // Product code, total value and Amount of one purchase or sale, kept by readTrades under its
    // purchase number so each payment can find its trade without another walk.
    int prodCode = 0;
    double value = 0;
    double count = 0;
};

// Fills the history table from six walks over the farm's trade and money tables, putting each
// amount into the period that PeriodOf gives for its day; the product-class and cheque-date maps
// are built once and shared by all passes.
class HistoryPasses {
public:
    // The three maps are read here, before any pass, so every pass uses the same class of each
    // product code and the same cheque date of each pay data number.
    HistoryPasses(cashreports::TReportData &data, const CashPeriods &periods, CashFlowTable &table,
                  CashProgress &progress)
        : m_data(data), m_periods(periods), m_table(table), m_progress(progress),
          m_classes(ProductClasses(data.ProductTB())), m_payChecks(ChequeDates(data.PayDataTB())),
          m_recvChecks(ChequeDates(data.recvdataTB()))
    {
    }

    bool cancelled() const { return m_progress.Cancelled(); }

    // Order: unpaid purchases, paid purchases, other payments, then the same three for sales and
    // receipts; each pass after the first runs only while Esc has not been pressed, so a cancelled
    // run leaves a partly filled table.
    void Run()
    {
        // The window runs from the first day of period 1 to the last day of the last period;
        // passes also read a year before it, since items dated then can fall due or be paid inside
        // it.
        const double first = m_periods.start[1];
        const double last = m_periods.end[size_t(m_periods.count)];
        unpaidTrades(m_data.BougthTB(), first, last, true,
                     QStringLiteral("กำลังเก็บข้อมูลการซื้ออยู่ครับ...."));
        if (!cancelled())
            settledTrades(m_data.PayableTB(), m_data.BougthTB(), m_payChecks, first, last, true,
                          QStringLiteral("กำลังเก็บข้อมูลการจ่ายค่าซื้อปัจจัยการผลิตอยู่ครับ...."));
        if (!cancelled())
            otherMoney(m_data.PayableTB(), m_payChecks, first, last, true,
                       QStringLiteral("กำลังเก็บข้อมูลการจ่ายเงินเดือนและสาธารณูปโภคอยู่ครับ...."));
        if (!cancelled())
            unpaidTrades(m_data.SoldTB(), first, last, false,
                         QStringLiteral("กำลังเก็บข้อมูลการขายอยู่ครับ...."));
        if (!cancelled())
            settledTrades(m_data.recvableTB(), m_data.SoldTB(), m_recvChecks, first, last, false,
                          QStringLiteral("กำลังเก็บข้อมูลการรับเงินจากการขายสุกรและปัจจัยการผลิตอยู่ครับ...."));
        if (!cancelled())
            otherMoney(m_data.recvableTB(), m_recvChecks, first, last, false,
                       QStringLiteral("กำลังเก็บข้อมูลการรับเงินที่ไม่ใช้จากการขายสุกรและปัจจัยการผลิตครับ...."));
    }

private:
    // Each pass restarts the shared meter with its own title and record count, and step() advances
    // it by one record.
    void start(const QString &title, int max) { m_progress.Start(title, max); }
    void step() { m_progress.Step(); }

    // Unpaid purchases or sales ordered from a year before the first period to the last
    // day, each in the period it falls due in.
    void unpaidTrades(db::Table &table, double first, double last, bool purchases,
                      const QString &title)
    {
        // The walk covers only records that are not paid; range and loop below work inside that
        // selection.
        NarrowedWalk walk(table, QStringLiteral("Not Paid"));
        // Orders from up to 365 days before the first period are read because credit terms and
        // delivery days can move their due day into the periods.
        table.setRange({first - 365}, {last});
        start(title, table.recordCount());
        const db::Field date = table.fieldByName(fld::Date);
        const db::Field paid = table.fieldByName(fld::Paid);
        const db::Field daysToGet = table.fieldByName(fld::DaysToGet);
        const db::Field dateGet = table.fieldByName(fld::DateGet);
        const db::Field credit = table.fieldByName(fld::CreditTerm);
        const db::Field code = table.fieldByName(fld::ProdCode);
        const db::Field value = table.fieldByName(fld::TotalValue);
        const db::Field amount = table.fieldByName(fld::Amount);
        // An empty table or Esc ends the walk; every record, kept or skipped, moves the meter one
        // step.
        for (table.first(); !table.eof() && !table.isEmpty() && !cancelled(); table.next()) {
            step();
            if (paid.asBoolean())
                continue;
            // Products missing from the class map are skipped, so a code without a class adds
            // nothing.
            const auto cls = m_classes.constFind(code.asInteger());
            if (cls == m_classes.cend())
                continue;
            // Example: ordered on day D with no DateGet, DaysToGet 3 and CreditTerm 30 gives a due
            // day of D + 33; a due day outside all periods gives period 0 and is dropped.
            const int period = m_periods.PeriodOf(DueDay(date.asDateTime(), daysToGet.asInteger(),
                                                         dateGet.asDateTime(), credit.asInteger()));
            if (period == 0)
                continue;
            if (purchases)
                AddPurchaseToCashFlow(m_table, *cls, period, value.asFloat(), amount.asFloat());
            else
                AddSaleToCashFlow(m_table, *cls, period, value.asFloat(), amount.asFloat());
        }
    }

    // Money paid for purchases or received for sales (no cause unit), in the period of the
    // cheque date or of the payment.
    void settledTrades(db::Table &pay, db::Table &trades, const QHash<int, double> &checks,
                       double first, double last, bool purchases, const QString &title)
    {
        // One payment or receipt kept from the first walk; `cheque` is set for any pay type other
        // than cash.
        struct Payment {
            double day = 0;
            double amount = 0;
            int purchaseNo = 0;
            bool cheque = false;
        };
        std::vector<Payment> payments;
        QSet<int> wanted;
        {
            // The first walk reads only money with no cause unit (trade payments); its scope ends
            // before the trade table is walked.
            NarrowedWalk walk(pay, QStringLiteral("CauseUnit = 0"));
            start(title, pay.recordCount());
            const db::Field date = pay.fieldByName(fld::Date);
            const db::Field payType = pay.fieldByName(fld::PayType);
            const db::Field amount = pay.fieldByName(fld::Amount);
            const db::Field purchaseNo = pay.fieldByName(fld::PurchaseNo);
            const db::Field payDataNo = pay.fieldByName(fld::PayDataNo);
            for (pay.first(); !pay.eof() && !pay.isEmpty() && !cancelled(); pay.next()) {
                step();
                const double paidOn = date.asDateTime();
                // Same window as the unpaid pass: a year before the first period through the last
                // day.
                if (paidOn < first - 365 || paidOn > last)
                    continue;
                Payment p{paidOn, amount.asFloat(), purchaseNo.asInteger(),
                          payType.asInteger() != CashPayType};
                // A cheque payment takes the cheque date from the pay data, when one is recorded;
                // otherwise it stays on the payment's own date.
                if (p.cheque) {
                    const double check = checks.value(payDataNo.asInteger(), 0);
                    if (check > ZqDate::NoDate)
                        p.day = check;
                }
                payments.push_back(p);
                // The purchase numbers collected here let readTrades walk the trade table once
                // instead of once per payment.
                wanted.insert(p.purchaseNo);
            }
        }
        // Second phase: payments whose trade number is not found, whose product has no class, or
        // whose day lies outside the periods add nothing.
        const QHash<int, TradeRow> found = readTrades(trades, wanted);
        for (const Payment &p : payments) {
            const auto trade = found.constFind(p.purchaseNo);
            if (trade == found.cend())
                continue;
            const int cls = m_classes.value(trade->prodCode, 0);
            if (cls <= 0)
                continue;
            const int period = m_periods.PeriodOf(p.day);
            if (period == 0)
                continue;
            // A cheque payment counts the amount actually paid; a cash one counts the trade's
            // total value. The head count always comes from the trade.
            const double value = p.cheque ? p.amount : trade->value;
            if (purchases)
                AddPurchaseToCashFlow(m_table, cls, period, value, trade->count);
            else
                AddSaleToCashFlow(m_table, cls, period, value, trade->count);
        }
    }

    // The purchases or sales of the numbers, in one walk.
    QHash<int, TradeRow> readTrades(db::Table &trades, const QSet<int> &wanted)
    {
        QHash<int, TradeRow> rows;
        // With no payments kept, the trade table is not walked at all.
        if (wanted.isEmpty())
            return rows;
        NarrowedWalk walk(trades, QString());
        const db::Field number = trades.fieldByName(fld::PurchaseNo);
        const db::Field code = trades.fieldByName(fld::ProdCode);
        const db::Field value = trades.fieldByName(fld::TotalValue);
        const db::Field amount = trades.fieldByName(fld::Amount);
        for (trades.first(); !trades.eof() && !trades.isEmpty() && !cancelled(); trades.next()) {
            const int no = number.asInteger();
            // A second record with the same number replaces the first one in the hash.
            if (wanted.contains(no))
                rows.insert(no, {code.asInteger(), value.asFloat(), amount.asFloat()});
        }
        return rows;
    }

    // Salaries, bills and other receipts (with a cause unit), whole, in the period of the
    // cheque date or of their end.
    void otherMoney(db::Table &pay, const QHash<int, double> &checks, double first, double last,
                    bool payments, const QString &title)
    {
        // The table is ordered by End; the pass needs End from a year before the first day.
        NarrowedWalk walk(pay, QStringLiteral("CauseUnit > 0"));
        // The range runs on End from a year before the first period to beyond any stored day, so
        // only the Date test below bounds the far end.
        pay.setRange({first - 365}, {LatestDay});
        const db::Field date = pay.fieldByName(fld::Date);
        const db::Field end = pay.fieldByName(fld::End);
        const db::Field cause = pay.fieldByName(fld::CauseUnit);
        const db::Field payType = pay.fieldByName(fld::PayType);
        const db::Field amount = pay.fieldByName(fld::Amount);
        const db::Field payClass = pay.fieldByName(fld::PayClass);
        const db::Field payDataNo = pay.fieldByName(fld::PayDataNo);
        start(title, pay.recordCount());
        for (pay.first(); !pay.eof() && !pay.isEmpty() && !cancelled(); pay.next()) {
            step();
            const double ends = end.asDateTime();
            // Kept: money with a cause unit, whose End is no earlier than a year before the first
            // period and whose Date is no later than the last day.
            if (cause.asInteger() <= 0 || ends < first - 365 || date.asDateTime() > last)
                continue;
            double day = ends;
            // As for trade payments, a recorded cheque date replaces the End day for any non-cash
            // pay type; the whole amount then goes into one period under its pay class.
            if (payType.asInteger() != CashPayType) {
                const double check = checks.value(payDataNo.asInteger(), 0);
                if (check > ZqDate::NoDate)
                    day = check;
            }
            const int period = m_periods.PeriodOf(day);
            if (period == 0)
                continue;
            if (payments)
                AddPaymentToCashFlow(m_table, payClass.asInteger(), period, amount.asFloat());
            else
                AddReceiptToCashFlow(m_table, payClass.asInteger(), period, amount.asFloat());
        }
    }

    cashreports::TReportData &m_data;
    const CashPeriods &m_periods;
    CashFlowTable &m_table;
    CashProgress &m_progress;
    // Product code to product class, from ProductClasses.
    QHash<int, int> m_classes;
    // Pay data number to cheque date, for payments and for receipts.
    QHash<int, double> m_payChecks, m_recvChecks;
};

// True when a window lies wholly on or before the working date; both ends are tested, so a window
// that spans today counts as not past.
bool past(double start, double end, double today)
{
    return start <= today && end <= today;
}

} // namespace

// For each forecast period works back from its start and end to the windows in which its pigs were
// finishing, in nursery, farrowed and mated, and records which of those windows already lies
// before the working date; the group records the periods whose numbers must come from matings.
void BuildForecastStages(const CashFlowParams &p, CashFlowResult &result)
{
    ForecastStage &fin = result.finisherStage;
    ForecastStage &nur = result.nurseryStage;
    fin = ForecastStage{};
    nur = ForecastStage{};
    fin.kind = 0;
    nur.kind = 1;
    // Example with finisherLen 114, nurseryLen 35, lactLen 21 and a gestLen of 115: a period
    // starting on day s has finishing from s - 114, nursery from s - 149, farrowing from s - 170
    // and mating from s - 285.
    const double F = p.finisherLen, N = p.nurseryLen, L = p.lactLen, G = p.gestLen;
    const double T = p.today;
    const CashPeriods &fp = result.forecastPeriods;
    for (int j = 1; j <= fp.count; ++j) {
        const size_t k = size_t(j);
        const double s = fp.start[k], e = fp.end[k];
        fin.finStart[k] = s - F;
        fin.finEnd[k] = e - F;
        fin.nurStart[k] = s - F - N;
        fin.nurEnd[k] = e - F - N;
        fin.farStart[k] = s - F - N - L;
        fin.farEnd[k] = e - F - N - L;
        fin.mateStart[k] = s - F - N - L - G;
        fin.mateEnd[k] = e - F - N - L - G;
        // Finisher source: 1 when finishing is past, 2 when nursery is past, 3 when only mating is
        // past, 0 when even mating lies ahead.
        if (past(fin.finStart[k], fin.finEnd[k], T))
            fin.source[k] = 1;
        else if (past(fin.nurStart[k], fin.nurEnd[k], T))
            fin.source[k] = 2;
        else if (past(fin.mateStart[k], fin.mateEnd[k], T))
            fin.source[k] = 3;
        else
            fin.source[k] = 0;
        nur.nurStart[k] = s - N;
        nur.nurEnd[k] = e - N;
        nur.farStart[k] = s - N - L;
        nur.farEnd[k] = e - N - L;
        nur.mateStart[k] = s - N - L - G;
        nur.mateEnd[k] = e - N - L - G;
        // Nursery source: 1 when nursery is past, 2 when mating is past, otherwise 3; the nursery
        // stage has no 0 case.
        if (past(nur.nurStart[k], nur.nurEnd[k], T))
            nur.source[k] = 1;
        else if (past(nur.mateStart[k], nur.mateEnd[k], T))
            nur.source[k] = 2;
        else
            nur.source[k] = 3;
    }
    // Sets up a group over the periods with the given source code, copying the stage's mating
    // windows for CountGroupServices.
    auto group = [&](MatingGroup &g, const ForecastStage &stage, int kind, int code) {
        g = MatingGroup{};
        g.kind = kind;
        g.mateStart = stage.mateStart;
        g.mateEnd = stage.mateEnd;
        for (int j = 1; j <= fp.count; ++j) {
            if (stage.source[size_t(j)] != code)
                continue;
            if (g.firstPeriod == 0)
                g.firstPeriod = j;
            ++g.groupPeriods;
        }
        // Later periods have later windows, so the periods holding one code are consecutive and
        // the last is found from the first and the count.
        g.lastPeriod = g.groupPeriods > 0 ? g.firstPeriod + g.groupPeriods - 1 : 0;
    };
    // Finisher periods of code 3 and nursery periods of code 2 are the ones predicted from sows
    // mated.
    group(result.finisherGroup, fin, 0, 3);
    group(result.nurseryGroup, nur, 1, 2);
}

// Predicts the money rows of each forecast period from the history at a steady amount per day; the
// pig rows are left for PredictPigNumbers.
void ForecastMoneyRows(const CashFlowParams &p, CashFlowResult &result)
{
    const CashPeriods &h = result.history;
    const int n = h.count;
    // Days of the last history period, and days from the first history day to the last.
    const double lastDays = h.end[size_t(n)] - h.start[size_t(n)] + 1;
    const double allDays = h.end[size_t(n)] - h.start[1] + 1;
    // The money rows; rows outside this set, such as 5, 6, 9, 10, 13, 14, 17 and 18, are filled
    // from the pig numbers.
    auto inS = [](int r) {
        return r == 7 || r == 8 || r == 11 || r == 12 || r == 15 || r == 16 || (r >= 19 && r <= 86);
    };
    for (int r = 0; r < CashFlowRows; ++r) {
        if (!inS(r))
            continue;
        const size_t row = size_t(r);
        // Example: a total column holding 31000 over 31 history days gives 1000 a day, so a 30-day
        // forecast period gets 30000. The total column n + 1 has to be filled first.
        result.perDay[row] =
            p.lastPeriodBase ? ZqUtil::SafeDivide(result.historyTable[size_t(n)][row], lastDays)
                             : ZqUtil::SafeDivide(result.historyTable[size_t(n + 1)][row], allDays);
    }
    const CashPeriods &fp = result.forecastPeriods;
    for (int j = 1; j <= fp.count; ++j) {
        const double days = fp.end[size_t(j)] - fp.start[size_t(j)] + 1;
        for (int r = 0; r < CashFlowRows; ++r) {
            if (inS(r))
                result.forecastTable[size_t(j)][size_t(r)] = result.perDay[size_t(r)] * days;
        }
    }
}

// Counts each service date of a sow that falls in one of the group's mating windows, keeping the
// earliest and latest service date per window.
void CountGroupServices(MatingGroup &group, const farmdata::PackedSow &record)
{
    // A group with no periods reads nothing.
    if (group.groupPeriods <= 0)
        return;
    const double lastEnd = group.mateEnd[size_t(group.lastPeriod)];
    int index = 0;
    double date = 0, previous = 0;
    // Stops past the last window's end or once the events are used up; `previous` goes to
    // FindNextService so a repeated service in one heat is counted once.
    while (index <= record.eventCount() && date <= lastEnd) {
        farmdata::sowrules::FindNextService(record, index + 1, previous, date, index);
        if (date > 0) {
            int window = 0;
            // The last window holding the date wins; a date in no window is not counted.
            for (int k = group.firstPeriod; k <= group.lastPeriod; ++k) {
                if (group.mateStart[size_t(k)] <= date && date <= group.mateEnd[size_t(k)])
                    window = k;
            }
            if (window > 0) {
                const size_t k = size_t(window);
                group.sowsMated[k] += 1;
                // A zero date marks a window with no service yet, so the first service found
                // always sets both bounds.
                if (group.firstService[k] == 0 || date < group.firstService[k])
                    group.firstService[k] = date;
                if (group.lastService[k] == 0 || date > group.lastService[k])
                    group.lastService[k] = date;
            }
        }
        previous = date;
    }
}

// Example: 20 sows mated at farrowRate 85 gives 17 farrowed; nurseRate 1.5 gives 16.745, rounded
// to 17 weaned; weanPerLit 10 gives 167.45, rounded to 167 piglets. Each step uses the unrounded
// value before it.
void BreedingCounts(const CashFlowParams &p, int sowsMated, int &farrowed, int &weaned,
                    int &piglets)
{
    const double f = sowsMated * p.farrowRate / 100;
    const double w = (100 - p.nurseRate) / 100 * f;
    const double pigs = w * p.weanPerLit;
    farrowed = int(core::Round(f));
    weaned = int(core::Round(w));
    piglets = int(core::Round(pigs));
}

// Works only on nursery periods of source 3, whose matings have not yet happened.
void CarryOldData(const CashFlowParams &p, CashFlowResult &r)
{
    const ForecastStage &s = r.nurseryStage;
    MatingGroup &g = r.nurseryGroup;
    const int m = r.forecastPeriods.count;
    // Matings after the working date: the piglets of one breeding cycle earlier.
    const double cycle = p.weanToService + p.lactLen + p.gestLen;
    // Example: weanToService 5, lactLen 21 and a gestLen of 115 give a cycle of 141 days, so a
    // window starting on day x borrows from the period whose window holds x - 141.
    for (int j = 1; j <= m; ++j) {
        const size_t k = size_t(j);
        if (s.source[k] != 3)
            continue;
        const double x = s.mateStart[k] - cycle;
        int earlier = 0;
        for (int i = 1; i <= m; ++i) {
            if (s.mateStart[size_t(i)] <= x && x <= s.mateEnd[size_t(i)])
                earlier = i;
        }
        if (earlier > 0)
            g.pigletsWeaned[k] = g.pigletsWeaned[size_t(earlier)];
        // Row 6 is set even when no earlier period is found, and then becomes 0.
        r.forecastTable[k][6] = earlier > 0 ? g.pigletsWeaned[size_t(earlier)] : 0;
    }
}

namespace {

// Predicts the forecast's pig rows and their sale values; PredictPigNumbers must run before
// PriceForecastSales, which prices the rows it fills.
class Forecast {
public:
    Forecast(const CashFlowParams &params, CashFlowResult &result, cashreports::TReportData &data,
             core::GlobalContext &ctx, CashProgress &progress)
        : p(params), r(result), m_data(data), m_ctx(ctx), m_progress(progress),
          m_classes(ProductClasses(data.ProductTB()))
    {
    }

    bool cancelled() const { return m_progress.Cancelled(); }

    // Head counts come in three steps: matings counted from sow histories, finishers, then nursery
    // pigs; each step stops on Esc.
    void PredictPigNumbers()
    {
        collectMatingGroups();
        if (cancelled())
            return;
        predictFinishers();
        if (cancelled())
            return;
        predictNursery();
        if (cancelled())
            return;
        auto &t = r.forecastTable;
        const int m = r.forecastPeriods.count;
        for (int j = 1; j <= m; ++j) {
            auto &c = t[size_t(j)];
            const int code = r.finisherStage.source[size_t(j)];
            // Example: 100 finishers with finisherLoss 2 become 98; with soldAsGilt 5 row 9 gets 5
            // (4.9 rounded), with soldAsBoar 1 row 10 gets 1, and row 5 keeps 92.
            if (code == 1) {
                c[5] = nearest((1 - p.finisherLoss / 100) * c[5]);
            } else if (code == 2 || code == 3) {
                c[5] = nearest(c[5] * (1 - p.nurseryMortality / 100));
                c[5] = nearest((1 - p.soldAsNursery / 100) * c[5]);
                c[5] = nearest((1 - p.finisherLoss / 100) * c[5]);
            }
            // Source 0 periods keep row 5 as it stands and get no gilt or boar split.
            if (code >= 1 && code <= 3) {
                c[9] = nearest(p.soldAsGilt / 100 * c[5]);
                c[10] = nearest(c[5] * p.soldAsBoar / 100);
                c[5] = c[5] - c[9] - c[10];
            }
            // Row 6 of every period becomes the survivors' share sold as nursery pigs.
            c[6] = nearest((1 - p.nurseryMortality / 100) * c[6]);
            c[6] = nearest(p.soldAsNursery / 100 * c[6]);
        }
    }

    // Sale values: finisher and nursery rows are weight out times head count times price; gilts
    // and boars are head count times price.
    void PriceForecastSales()
    {
        for (int j = 1; j <= r.forecastPeriods.count; ++j) {
            auto &c = r.forecastTable[size_t(j)];
            c[13] = p.finisherWtOut * c[5] * p.finisherPrice;
            c[14] = p.nurseryWtOut * c[6] * p.nurseryPrice;
            c[17] = p.giltPrice * c[9];
            c[18] = p.boarPrice * c[10];
        }
    }

private:
    // Rounds with core::Round but keeps a double, since the table holds doubles.
    static double nearest(double x) { return double(core::Round(x)); }

    void start(const QString &title, int max) { m_progress.Start(title, max); }

    // Walks all sow histories only when some group has periods, and marks the result so the report
    // knows the histories were read.
    void collectMatingGroups()
    {
        MatingGroup &fin = r.finisherGroup;
        MatingGroup &nur = r.nurseryGroup;
        if (fin.groupPeriods == 0 && nur.groupPeriods == 0)
            return;
        r.sowsRead = true;
        // The walk moves the selection and loads each unit's parameters: it works on copies.
        core::GlobalContext walkCtx = m_ctx;
        // The walk runs on a copy of the context and its own herd parameters, so the caller's
        // selection and settings stay as they were.
        walkCtx.ReportLevel = 2;
        farmdata::SowContext sowCtx;
        farmdata::HerdParams herd = farmdata::HerdParams::defaults();
        farmdata::TSowData sows(walkCtx, sowCtx, herd);
        farmdata::SowWalkOutput out;
        // Closes the sow report on every way out of this scope, including an exception from the
        // walk.
        const AtExit close([&sows] { sows.CloseSowReport(); });
        sows.OpenSowReport(out);
        QString unit;
        int position = 0;
        while (out.Found && !cancelled()) {
            // Each new unit restarts the meter with that unit's record count and numbers its sows
            // from 1.
            if (out.UnitName != unit) {
                unit = out.UnitName;
                position = 0;
                start(QStringLiteral("กำลังรวบรวมข้อมูลกลุ่มผสมยูนิต ") + unit + QStringLiteral("..."),
                      out.Count);
            }
            m_progress.StepTo(++position, unit);
            const farmdata::PackedSow &record = out.Sow;
            if (record.eventCount() > 0) {
                // A sow whose last event comes before the group's first mating window is skipped
                // without reading its services.
                if (fin.groupPeriods > 0 &&
                    record.Lastevent >= fin.mateStart[size_t(fin.firstPeriod)])
                    CountGroupServices(fin, record);
                if (nur.groupPeriods > 0 &&
                    record.Lastevent >= nur.mateStart[size_t(nur.firstPeriod)])
                    CountGroupServices(nur, record);
            }
            // Advancing the walk sets out.Found false after the last sow, which ends the loop.
            sows.NextSowRecord(out);
        }
    }

    // Adds the Amount of the rows of `table` dated in each chosen period's window whose
    // product has the class into forecast row `row`.
    void countEntries(db::Table &table, const QString &title, int cls, int row,
                      const std::function<bool(int j)> &chosen, const ColumnDates &from,
                      const ColumnDates &to)
    {
        // The meter counts periods, not records; chosen(j) picks the periods and from/to give each
        // one's day range.
        const int m = r.forecastPeriods.count;
        start(title, m);
        NarrowedWalk walk(table, QString());
        const db::Field code = table.fieldByName(fld::ProdCode);
        const db::Field amount = table.fieldByName(fld::Amount);
        for (int j = 1; j <= m && !cancelled(); ++j) {
            m_progress.StepTo(j);
            if (!chosen(j))
                continue;
            // Each chosen period narrows the table to its own window, and cancelRange clears it
            // before the next period.
            table.setRange({from[size_t(j)]}, {to[size_t(j)]});
            for (table.first(); !table.eof() && !table.isEmpty(); table.next()) {
                if (m_classes.value(code.asInteger(), 0) == cls)
                    r.forecastTable[size_t(j)][size_t(row)] += amount.asFloat();
            }
            table.cancelRange();
        }
    }

    // Code 1 periods add class 622 from produce transfers and purchases over the finishing
    // windows; code 2 periods add class 621 over the nursery windows; all go into row 5.
    void predictFinishers()
    {
        const ForecastStage &s = r.finisherStage;
        // Makes a period filter for one source code of the finisher stage.
        auto code = [&](int c) { return [&s, c](int j) { return s.source[size_t(j)] == c; }; };
        countEntries(m_data.SendProdTB(), QStringLiteral("กำลังทำนายจำนวนสุกรขุนจากบันทึกส่งผลผลิต ...."),
                     622, 5, code(1), s.finStart, s.finEnd);
        if (!cancelled())
            countEntries(m_data.BougthTB(), QStringLiteral("กำลังทำนายจำนวนสุกรขุนจากบันทึกซื้อ ...."),
                         622, 5, code(1), s.finStart, s.finEnd);
        if (!cancelled())
            countEntries(m_data.SendProdTB(),
                         QStringLiteral("กำลังทำนายจำนวนสุกรขุนเมื่อเป็นสุกรอนุบาลจากบันทึกส่งผลผลิต ...."),
                         621, 5, code(2), s.nurStart, s.nurEnd);
        if (!cancelled())
            countEntries(m_data.BougthTB(),
                         QStringLiteral("กำลังทำนายจำนวนสุกรขุนเมื่อเป็นสุกรอนุบาลจากบันทึกซื้อ ...."), 621, 5,
                         code(2), s.nurStart, s.nurEnd);
        if (cancelled())
            return;
        MatingGroup &g = r.finisherGroup;
        for (int j = 1; j <= r.forecastPeriods.count; ++j) {
            const size_t k = size_t(j);
            auto &c = r.forecastTable[k];
            // Counted heads become the group's piglets; code 3 periods instead take row 5 from the
            // mating counts through BreedingCounts.
            switch (s.source[k]) {
            case 1:
            case 2:
                g.pigletsWeaned[k] = int(nearest(c[5]));
                break;
            case 3:
                BreedingCounts(p, g.sowsMated[k], g.sowsFarrowed[k], g.sowsWeaned[k],
                               g.pigletsWeaned[k]);
                c[5] = g.pigletsWeaned[k];
                break;
            default:
                break;
            }
        }
    }

    // Nursery periods of source 1 take class 621 over nursery windows into row 6; source 2 periods
    // take row 6 from BreedingCounts.
    void predictNursery()
    {
        const ForecastStage &s = r.nurseryStage;
        auto sp = [&s](int j) { return s.source[size_t(j)] == 1; };
        countEntries(m_data.SendProdTB(),
                     QStringLiteral("กำลังทำนายจำนวนสุกรอนุบาลจากบันทึกส่งผลผลิตอยู่ครับ ...."), 621, 6, sp,
                     s.nurStart, s.nurEnd);
        if (!cancelled())
            countEntries(m_data.BougthTB(),
                         QStringLiteral("กำลังทำนายจำนวนสุกรอนุบาลจากบันทึกซื้ออยู่ครับ ...."), 621, 6, sp,
                         s.nurStart, s.nurEnd);
        if (cancelled())
            return;
        MatingGroup &g = r.nurseryGroup;
        const int m = r.forecastPeriods.count;
        for (int j = 1; j <= m; ++j) {
            const size_t k = size_t(j);
            auto &c = r.forecastTable[k];
            if (s.source[k] == 1) {
                g.pigletsWeaned[k] = int(nearest(c[6]));
            } else if (s.source[k] == 2) {
                BreedingCounts(p, g.sowsMated[k], g.sowsFarrowed[k], g.sowsWeaned[k],
                               g.pigletsWeaned[k]);
                c[6] = g.pigletsWeaned[k];
            }
        }
        // Runs last because it copies the piglets weaned that the loop above has just set.
        CarryOldData(p, r);
    }

    const CashFlowParams &p;
    CashFlowResult &r;
    cashreports::TReportData &m_data;
    core::GlobalContext &m_ctx;
    CashProgress &m_progress;
    QHash<int, int> m_classes;
};

} // namespace

// Cuts the periods, opens the cash flow files, runs the history passes and totals them, then, when
// a forecast is wanted, builds stages, money rows, pig numbers and prices and totals the forecast;
// Esc ends the run early with `cancelled` set.
CashFlowResult CollectCashFlow(const CashFlowParams &params, core::GlobalContext &ctx,
                               core::ProgressWindow *progress)
{
    CashFlowResult result;
    result.history = HistoryPeriods(params);
    result.forecastPeriods = ForecastPeriods(params);
    CashProgress meter(progress, ctx);
    cashreports::TReportData data(ctx);
    // The files are closed on every return and on any exception raised below.
    const AtExit close([&data] { data.CloseCashFlowFiles(); });
    if (!data.OpenCashFlowFiles())
        data.RaiseLastFailure();
    HistoryPasses history(data, result.history, result.historyTable, meter);
    history.Run();
    if (history.cancelled()) {
        result.cancelled = true;
        return result;
    }
    // The history is totaled before the forecast because ForecastMoneyRows reads the total column
    // when it does not use the last period.
    TotalCashFlowTable(result.historyTable, result.history.count);
    if (!params.forecast)
        return result;
    // The stages must exist before the Forecast object, which reads their windows and groups.
    BuildForecastStages(params, result);
    ForecastMoneyRows(params, result);
    Forecast forecast(params, result, data, ctx, meter);
    // A cancelled forecast returns without prices or totals, and forecastMade stays false.
    forecast.PredictPigNumbers();
    if (forecast.cancelled()) {
        result.cancelled = true;
        return result;
    }
    forecast.PriceForecastSales();
    // Totaling comes after pricing so the total column includes the sale values.
    TotalCashFlowTable(result.forecastTable, result.forecastPeriods.count);
    result.forecastMade = true;
    return result;
}

} // namespace cashreports
