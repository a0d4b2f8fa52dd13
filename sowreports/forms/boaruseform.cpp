/*
 * Option forms for report 22 (boar use) and report 32 (boar performance). Each constructor adds
 * edits with tag numbers, and each tag maps to one Options() slot with the same number.
 * LoadOptions fills the edits from those slots. OnExitControl checks the edit that was left and
 * writes its value back to that slot. PrepareParams turns the slots into m_params, and WriteReport
 * collects the figures before it hands the write step to WrittenAfter. RunBoarUseReport and
 * RunBoarPerfReport open the forms through RunSowReport.
 */
#include "sowreports/forms/boaruseform.h"

#include "core/forms/jxedit.h"
#include "reporting/forms/repformhelpers.h"
#include "sowreports/boarperfwriter.h"
#include "sowreports/boarusewriter.h"
#include "sowreports/sowreports.h"

namespace sowreports {

namespace Rfh = reporting::RepFormHelpers;
using Rfh::OptionKind::Device;
using Rfh::OptionKind::LastDate;
using Rfh::OptionKind::Period;

namespace {

// Both forms share this label and hint for their last-day edits.
const QString LastDayLabel = QStringLiteral("วันสุดท้าย");
const QString LastDayHint = QStringLiteral("วันสุดท้ายของการออกรายงาน");
const QString PeriodLabel = QStringLiteral("ความยาวช่วงเวลา");

} // namespace

// --- Report 22 ------------------------------------------------------------------------------

TBoarUse::TBoarUse(QWidget *parent, core::GlobalContext &ctx)
    : TSowOptionForm({BoarUseReportId, QStringLiteral("การใช้พ่อพันธุ์"), reporting::ReportView::Text},
                     parent, ctx)
{
    // The tag passed to AddEdit is the Options() index that LoadOptions and OnExitControl use for
    // this edit, so tags 1 to 4 here match Options()[1] to Options()[4].
    edLastDay = AddEdit(QStringLiteral("edLastDay"), 1, LastDayLabel, LastDayHint);
    edPeriods = AddEdit(QStringLiteral("edPeriods"), 2, QStringLiteral("จำนวนช่วง"),
                        QStringLiteral("จำนวนช่วงเวลาในรายงาน"));
    edPeriodLen = AddEdit(QStringLiteral("edPeriodLen"), 3, PeriodLabel,
                          QStringLiteral("ความยาวของแต่ละช่วงเวลา อาจเป็น วัน เดือน ปี หรือ สัปดาห์"));
    edDeviceName = AddDeviceEdit(4);
}

void TBoarUse::LoadOptions()
{
    // The last day and the period length come from slots 1 and 3 together, with weeks as the
    // period unit.
    Rfh::SetPeriodEditsToday(edLastDay, edPeriodLen, Options()[1], Options()[3],
                             reporting::ScanRep::PeriodUnit::Weeks);
    // The period count must lie between 1 and MaxBoarUsePeriods, and MaxBoarUsePeriods is also
    // passed as its fill-in value.
    Rfh::SetIntEditFromParam(edPeriods, MaxBoarUsePeriods, 1, MaxBoarUsePeriods, Options()[2]);
    Rfh::SetOutputDeviceEdit(edDeviceName, Options()[4]);
}

bool TBoarUse::OnExitControl(int tag)
{
    // The default branch handles tag 4, which is the device edit, and also any tag not listed.
    switch (tag) {
    case 1:
        return Rfh::ReadReportOptionCombo(edLastDay, LastDate, Options()[1]);
    case 2:
        return Rfh::ReadIntEditParam(edPeriods, 1, MaxBoarUsePeriods, Options()[2]);
    case 3:
        return Rfh::ReadReportOptionCombo(edPeriodLen, Period, Options()[3]);
    default:
        return Rfh::ReadReportOptionCombo(edDeviceName, Device, Options()[4]);
    }
}

bool TBoarUse::PrepareParams()
{
    // The periods are built from the last-day slot 1, the length slot 3 and the count read from
    // slot 2, with MaxBoarUsePeriods as IntOption's second argument.
    m_params.periods = PeriodsOption(1, 3, IntOption(2, MaxBoarUsePeriods), edLastDay);
    return true;
}

TSowReportForm::Written TBoarUse::WriteReport(const QString &textFile)
{
    // The lambda captures result by reference, so WrittenAfter has to run it before this method
    // returns.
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
}

void TBoarPerf::LoadOptions()
{
    // Unlike report 22, these defaults go through SetPeriodEditsServiceEnd and use months as the
    // unit.
    Rfh::SetPeriodEditsServiceEnd(edLastDay, edPeriodLen, Options()[1], Options()[2],
                                  reporting::ScanRep::PeriodUnit::Months);
    Rfh::SetOutputDeviceEdit(edDeviceName, Options()[3]);
}

bool TBoarPerf::OnExitControl(int tag)
{
    switch (tag) {
    case 1:
        return Rfh::ReadReportOptionCombo(edLastDay, LastDate, Options()[1]);
    case 2:
        return Rfh::ReadReportOptionCombo(edPeriodLen, Period, Options()[2]);
    default:
        return Rfh::ReadReportOptionCombo(edDeviceName, Device, Options()[3]);
    }
}

bool TBoarPerf::PrepareParams()
{
    // A single period (count 1) is built, and only its first and last day are kept in the params.
    const ReportPeriods period = PeriodsOption(1, 2, 1);
    m_params.FirstDay = period.FirstDay();
    m_params.LastDay = period.LastDay();
    return true;
}

TSowReportForm::Written TBoarPerf::WriteReport(const QString &textFile)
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
    // Both boar reports are run with level 3.
    RunSowReport(3, [] { return std::make_unique<TBoarUse>(); });
}

void RunBoarPerfReport()
{
    RunSowReport(3, [] { return std::make_unique<TBoarPerf>(); });
}

} // namespace sowreports
