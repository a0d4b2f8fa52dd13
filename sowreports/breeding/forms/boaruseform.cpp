/*
 * Builds the option forms for two boar reports, 22 and 32, on top of TSowOptionForm. Each
 * constructor adds its edits, then ListOptions ties them to tags, slots and defaults.
 * PrepareParams reads those options into the form's params, and WriteReport collects figures from
 * the records and hands a writer callback to WrittenAfter with the walk. SetIniFile lays out the
 * report file from the same params, and the Run functions open each form through RunReportForm.
 */
#include "sowreports/breeding/forms/boaruseform.h"

#include "core/forms/jxedit.h"
#include "sowreports/breeding/boarperfwriter.h"
#include "sowreports/breeding/boarusewriter.h"
#include "sowreports/sowreports.h"

namespace sowreports {

namespace {

// Both forms use these, so their last-day and period-length edits read the same.
const QString LastDayLabel = QStringLiteral("วันสุดท้าย");
const QString LastDayHint = QStringLiteral("วันสุดท้ายของการออกรายงาน");
const QString PeriodLabel = QStringLiteral("ความยาวช่วงเวลา");

} // namespace

// --- Report 22 ------------------------------------------------------------------------------

TBoarUse::TBoarUse(QWidget *parent, core::GlobalContext &ctx)
    : TSowOptionForm({BoarUseReportId, QStringLiteral("การใช้พ่อพันธุ์"), reporting::ReportView::Text},
                     parent, ctx)
{
    edLastDay = AddEdit(QStringLiteral("edLastDay"), 1, LastDayLabel, LastDayHint);
    edPeriods = AddEdit(QStringLiteral("edPeriods"), 2, QStringLiteral("จำนวนช่วง"),
                        QStringLiteral("จำนวนช่วงเวลาในรายงาน"));
    edPeriodLen = AddEdit(QStringLiteral("edPeriodLen"), 3, PeriodLabel,
                          QStringLiteral("ความยาวของแต่ละช่วงเวลา อาจเป็น วัน เดือน ปี หรือ สัปดาห์"));
    edDeviceName = AddDeviceEdit(4);
    // Option 1 ties the last day to the period edit in slot 3, with today as its starting point
    // and weeks as its unit; option 2 keeps the period count between 1 and MaxBoarUsePeriods,
    // which is also its default.
    ListOptions({
        opt::LastDay(1, edLastDay, 1, PeriodStart::Today, edPeriodLen, 3,
                     reporting::ScanRep::PeriodUnit::Weeks),
        opt::Int(2, edPeriods, 2, MaxBoarUsePeriods, 1, MaxBoarUsePeriods),
        opt::Period(3, edPeriodLen, 3),
        opt::Device(4, edDeviceName, 4),
    });
}

bool TBoarUse::PrepareParams()
{
    // The period count falls back to MaxBoarUsePeriods, the same default the option row gives.
    m_params.periods = PeriodsOption(1, 3, IntOption(2, MaxBoarUsePeriods), edLastDay);
    return true;
}

TReportForm::Written TBoarUse::WriteReport(const QString &textFile)
{
    const BoarUseResult result = CollectBoarUsage(m_params, ctx(), WalkOptions());
    return WrittenAfter(result.walk, [&] { WriteBoarUsage(textFile, m_params, result); });
}

void TBoarUse::SetIniFile()
{
    SetBoarUseLayout(RepIniFile(), m_params, ctx());
}

// --- Report 32 ------------------------------------------------------------------------------

TBoarPerf::TBoarPerf(QWidget *parent, core::GlobalContext &ctx)
    : TSowOptionForm(
          {BoarPerfReportId, QStringLiteral("ประสิทธิภาพพ่อพันธุ์"), reporting::ReportView::Text}, parent,
          ctx)
{
    edLastDay = AddEdit(QStringLiteral("edLastDay"), 1, LastDayLabel, LastDayHint);
    edPeriodLen = AddEdit(QStringLiteral("edPeriodLen"), 2, PeriodLabel,
                          QStringLiteral("จำนวนช่วงเวลาในรายงาน"));
    edDeviceName = AddDeviceEdit(3);
    ListOptions({
        opt::LastDay(1, edLastDay, 1, PeriodStart::ServiceEnd, edPeriodLen, 2,
                     reporting::ScanRep::PeriodUnit::Months),
        opt::Period(2, edPeriodLen, 2),
        opt::Device(3, edDeviceName, 3),
    });
}

bool TBoarPerf::PrepareParams()
{
    // Report 32 uses a single period, so only that period's first and last days are kept.
    const ReportPeriods period = PeriodsOption(1, 2, 1);
    m_params.FirstDay = period.FirstDay();
    m_params.LastDay = period.LastDay();
    return true;
}

TReportForm::Written TBoarPerf::WriteReport(const QString &textFile)
{
    const BoarPerfResult result = CollectBoarPerformance(m_params, ctx(), WalkOptions());
    return WrittenAfter(result.walk, [&] { WriteBoarPerformance(textFile, result); });
}

void TBoarPerf::SetIniFile()
{
    SetBoarPerfLayout(RepIniFile(), m_params, ctx());
}

void RunBoarUseReport()
{
    // The constructor defaults build the form with no parent and the global context.
    RunReportForm(3, [] { return std::make_unique<TBoarUse>(); });
}

void RunBoarPerfReport()
{
    RunReportForm(3, [] { return std::make_unique<TBoarPerf>(); });
}

} // namespace sowreports
