/*
 * Option form for report FarRateReportId (farrowing rates). It keeps five option slots: the report
 * type radio, the last day, the period count, the period length and the device. Each slot is
 * filled in LoadOptions and checked in OnExitControl under the tag of the same number.
 * PrepareParams rebuilds FarRateParams from those slots. WriteReport collects the figures with
 * WalkOptions(0) and passes only result.figures to the writer.
 */
#include "sowreports/forms/farrateform.h"

#include "core/forms/jxedit.h"
#include "reporting/forms/repformhelpers.h"
#include "sowreports/farratewriter.h"
#include "sowreports/sowreports.h"

namespace sowreports {

namespace Rfh = reporting::RepFormHelpers;
using Rfh::OptionKind::Device;
using Rfh::OptionKind::LastDate;
using Rfh::OptionKind::Period;
using Rfh::OptionKind::RadioItem;

TFarRate::TFarRate(QWidget *parent, core::GlobalContext &ctx)
    : TSowOptionForm({FarRateReportId, QStringLiteral("การเข้าคลอด"), reporting::ReportView::Text},
                     parent, ctx)
{
    // The checked index becomes a FarRateKind in PrepareParams. Only Causes turns off the count
    // part and only Counts turns off the cause part, so any other index produces both parts.
    rgRptType =
        AddRadioGroup(QStringLiteral("rgRptType"), 1, QStringLiteral("รูปแบบของรายงาน"),
                      {QStringLiteral("นับจำนวน"), QStringLiteral("สาเหตุ"), QStringLiteral("ทั้งหมด")},
                      QStringLiteral("รายงานอาจเลือกออกเป็นตัวๆไป หรือ ทั้งหมดก็ได้"));
    edLastDay = AddEdit(QStringLiteral("edLastDay"), 2, QStringLiteral("วันสุดท้าย"),
                        QStringLiteral("วันสุดท้ายของการออกรายงาน"));
    edPeriods = AddEdit(QStringLiteral("edPeriods"), 3, QStringLiteral("จำนวนช่วง"),
                        QStringLiteral("จำนวนช่วงเวลาที่ต้องการ"));
    edPeriodLen = AddEdit(QStringLiteral("edPeriodLen"), 4, QStringLiteral("ความยาวช่วงเวลา"),
                          QStringLiteral("ความยาวของแต่ละช่วงเวลา อาจเป็น วัน เดือน ปี หรือ สัปดาห์"));
    edDeviceName = AddDeviceEdit(5);
}

void TFarRate::LoadOptions()
{
    // When slot 1 holds nothing usable, the radio falls back to index 0.
    Rfh::SetRadioFromParam(rgRptType, Options()[1], 0);
    Rfh::SetPeriodEditsToday(edLastDay, edPeriodLen, Options()[2], Options()[4],
                             reporting::ScanRep::PeriodUnit::Months);
    // The period count is limited to 1 to MaxFarRatePeriods, with the maximum as its fill-in
    // value.
    Rfh::SetIntEditFromParam(edPeriods, MaxFarRatePeriods, 1, MaxFarRatePeriods, Options()[3]);
    Rfh::SetOutputDeviceEdit(edDeviceName, Options()[5]);
}

bool TFarRate::OnExitControl(int tag)
{
    switch (tag) {
    case 1:
        return Rfh::ReadReportOptionCombo(rgRptType, RadioItem, Options()[1]);
    case 2:
        return Rfh::ReadReportOptionCombo(edLastDay, LastDate, Options()[2]);
    case 3:
        return Rfh::ReadIntEditParam(edPeriods, 1, MaxFarRatePeriods, Options()[3]);
    case 4:
        return Rfh::ReadReportOptionCombo(edPeriodLen, Period, Options()[4]);
    default:
        return Rfh::ReadReportOptionCombo(edDeviceName, Device, Options()[5]);
    }
}

bool TFarRate::PrepareParams()
{
    // Resetting the params first keeps no field over from an earlier run of the form.
    m_params = FarRateParams{};
    m_params.periods = PeriodsOption(2, 4, IntOption(3, MaxFarRatePeriods), edLastDay);
    // RadioIndex reads slot 1 and uses 0 as its second argument.
    const auto kind = FarRateKind(RadioIndex(1, 0));
    m_params.countPart = kind != FarRateKind::Causes;
    m_params.causePart = kind != FarRateKind::Counts;
    // The working date is taken from the context's today, not from an option slot.
    m_params.WorkingDate = ctx().today;
    return true;
}

TSowReportForm::Written TFarRate::WriteReport(const QString &textFile)
{
    const FarRateResult result = CollectFarrowRates(m_params, ctx(), WalkOptions(0));
    return WrittenAfter(result.walk, [&] { WriteFarrowRates(textFile, m_params, result.figures); });
}

void TFarRate::SetIniFile()
{
    SetFarRateLayout(RepIniFile(), m_params, ctx());
}

void RunFarRateReport()
{
    // Runs with level 0, while the boar and death reports use 3.
    RunSowReport(0, [] { return std::make_unique<TFarRate>(); });
}

} // namespace sowreports
