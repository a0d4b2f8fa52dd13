/*
 * Builds the option form of report 21. A radio group picks the count part, the cause part or both,
 * and the period edits set how many periods end on the last day. PrepareParams rebuilds the params
 * from scratch, WriteReport collects the figures and passes them to WriteFarrowRates, and
 * SetIniFile lays out the report file.
 */
#include "sowreports/breeding/forms/farrateform.h"

#include "core/forms/jxedit.h"
#include "sowreports/breeding/farratewriter.h"
#include "sowreports/sowreports.h"

namespace sowreports {

TFarRate::TFarRate(QWidget *parent, core::GlobalContext &ctx)
    : TSowOptionForm({FarRateReportId, QStringLiteral("การเข้าคลอด"), reporting::ReportView::Text},
                     parent, ctx)
{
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
    // The report kind defaults to index 0, the same fallback RadioIndex uses in PrepareParams.
    ListOptions({
        opt::Radio(1, rgRptType, 1, 0),
        opt::LastDay(2, edLastDay, 2, PeriodStart::Today, edPeriodLen, 4,
                     reporting::ScanRep::PeriodUnit::Months),
        opt::Int(3, edPeriods, 3, MaxFarRatePeriods, 1, MaxFarRatePeriods),
        opt::Period(4, edPeriodLen, 4),
        opt::Device(5, edDeviceName, 5),
    });
}

bool TFarRate::PrepareParams()
{
    // Reset first so that no field from an earlier run carries into this one.
    m_params = FarRateParams{};
    m_params.periods = PeriodsOption(2, 4, IntOption(3, MaxFarRatePeriods), edLastDay);
    const auto kind = FarRateKind(RadioIndex(1, 0));
    // Each flag is off only for the other single-part choice, so any kind other than Counts and
    // Causes turns both parts on.
    m_params.countPart = kind != FarRateKind::Causes;
    m_params.causePart = kind != FarRateKind::Counts;
    m_params.WorkingDate = ctx().today;
    return true;
}

TReportForm::Written TFarRate::WriteReport(const QString &textFile)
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
    RunReportForm(0, [] { return std::make_unique<TFarRate>(); });
}

} // namespace sowreports
