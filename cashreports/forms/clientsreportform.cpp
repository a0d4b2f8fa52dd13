/*
 * Sets up the options form of the trading-partner report and turns its stored options into
 * ClientParams for a run. The constructor builds the scope edits, the last-day, period-length and
 * period-count edits, the device edit and the zero-trade radio. It then lists one option row for
 * each, tying a widget tag to a ClientSlot with a load and a read step. PrepareParams rebuilds
 * m_params from the slots and m_lastDay and cuts the periods back from the last day. WriteReport
 * and SetIniFile read m_params and m_periods, so both rely on PrepareParams having run.
 */
#include "cashreports/forms/clientsreportform.h"

#include "cashreports/moneyoptions.h"
#include "cashreports/menureports.h"
#include "core/forms/jxedit.h"
#include "core/messages.h"
#include "core/zqdate.h"
#include "core/zqutilnumbers.h"
#include "farmdata/herdparams.h"

namespace cashreports {

namespace {

} // namespace

TfmClients::TfmClients(QWidget *parent, core::GlobalContext &ctx)
    : TCashReportForm(
          {ClientReportId, QStringLiteral("สรุปการซื้อขายของคู่ค้า"), reporting::ReportView::Column},
          parent, ctx)
{
    setObjectName(QStringLiteral("TfmClients"));
    AddScopeEdits();
    LastDayEd = Kit().Edit(QStringLiteral("LastDayEd"), QStringLiteral("วันสุดท้าย"), 3,
                           QStringLiteral("วันสุดท้ายของช่วงเวลาที่ต้องการ"));
    PeriodlenEd = Kit().Edit(QStringLiteral("PeriodlenEd"), QStringLiteral("ความยาวช่วงเวลา"), 4,
                             QStringLiteral("ความยาวของแต่ละช่วงเวลา อาจเป็น วัน เดือน ปี หรือ สัปดาห์"));
    nperiodsEd = Kit().Edit(QStringLiteral("nperiodsEd"), QStringLiteral("จำนวนช่วงเวลา"), 5,
                            QStringLiteral("จำนวนช่วงเวลา 1 ถึง 12 ช่วง"));
    AddDeviceEdit(6);
    NoZeroGr = Kit().Radio(QStringLiteral("NoZeroGr"), QStringLiteral("ยอดซื้อขายเป็นศูนย์"),
                           NoZeroItems, 7, QStringLiteral("รายงานคู่ค้าที่ไม่มียอดซื้อขายหรือไม่"));
    SetFarmCheckText(NoFarmDataText);
    namespace opt = reporting::options;
    // The scope rows come first; the rows below follow with tags 3 to 7, matching the tags given
    // to the widgets above.
    std::vector<reporting::OptionRow> rows = ScopeRows();
    rows.push_back(opt::Custom(
        3, LastDayEd, ClientSlot::LastDay,
        [this](QString &) {
            // Every option at once, as the report reads them when it opens.
            LoadClientOptions(Options(), this->ctx().today, m_params);
            // The load reparses every slot into m_params, so m_lastDay is seeded here from the
            // parsed last day; the read below then keeps it up to date.
            m_lastDay = m_params.lastDay;
            LastDayEd->setText(Option(ClientSlot::LastDay));
        },
        [this](QString &slot) {
            QString text = LastDayEd->text();
            const double today = this->ctx().today;
            // The typed date is checked against today and written into m_lastDay, and the
            // corrected text goes back to the edit and the slot; this read always returns true.
            ZqDate::ValidateDateText(text, m_lastDay, false, 0, today, today);
            LastDayEd->setText(text);
            slot = text;
            return true;
        }));
    rows.push_back(opt::Period(4, PeriodlenEd, ClientSlot::PeriodLen, QStringLiteral("1 เดือน")));
    rows.push_back(opt::Custom(
        5, nperiodsEd, ClientSlot::Periods, [this](QString &slot) { nperiodsEd->setText(slot); },
        [this](QString &slot) {
            QString text = nperiodsEd->text();
            int n = m_params.periods;
            // n starts at the current period count and is held within 1 to MaxHistoryPeriods;
            // writing it back keeps m_params in step with the edit.
            ZqUtil::ValidateIntText(text, 1, MaxHistoryPeriods, n, 6, false);
            m_params.periods = n;
            nperiodsEd->setText(text);
            slot = text;
            return true;
        }));
    rows.push_back(DeviceRow(ClientSlot::Device));
    rows.push_back(opt::Radio(7, NoZeroGr, ClientSlot::NoZero, 0));
    ListOptions(std::move(rows));
}

bool TfmClients::PrepareParams()
{
    // Reset first so nothing from an earlier run stays in the parameters.
    m_params = ClientParams{};
    m_params.farmName = ctx().FarmName;
    m_params.today = ctx().today;
    // The last day comes from m_lastDay, set by the last-day read, not from reparsing its slot.
    m_params.lastDay = m_lastDay;
    ReadPeriodSlot(Option(ClientSlot::PeriodLen), m_params.periodLength, m_params.periodUnit);
    m_params.periods = ReadCountSlot(Option(ClientSlot::Periods), &ClampHistoryPeriods);
    // Radio tag 7 falls back to index 0, and index 0 leaves out partners with no trade.
    m_params.leaveOutNoTrade = RadioIndex(7, 0) == 0;
    m_periods = CutPeriodsBack(m_params.periods, m_params.periodLength, m_params.periodUnit,
                               m_params.lastDay);
    // Not used by the report, but read as the other money reports read it.
    const QString failure = HerdParamsFailure(ctx(), farmdata::programHerdParams(), false);
    // A non-empty failure text stops the run after the message, so no report is written.
    if (!failure.isEmpty()) {
        core::ErrorBox(failure);
        return false;
    }
    return true;
}

reporting::TReportForm::Written TfmClients::WriteReport(const QString &textFile)
{
    // Working() is handed to the collection; a cancelled collection returns before any file is
    // written.
    const ClientsResult result = CollectClients(m_params, ctx(), &Working());
    if (result.cancelled)
        return Written::Cancelled;
    WriteClientReport(textFile, m_params, result);
    return Written::Done;
}

void TfmClients::SetIniFile()
{
    SetClientLayout(RepIniFile(), m_params, m_periods);
}

void TfmClients::ShownAgain()
{
    resize(474, 364);
    LastDayEd->setFocus();
}

namespace {
// One runner for this report id, built once at namespace scope; RunClientReport only forwards the
// mode and context to it.
const CashReportRunner run = RunCashReport<TfmClients>(ClientReportId);
}

void RunClientReport(int mode, core::GlobalContext &ctx)
{
    run(mode, ctx);
}

} // namespace cashreports
