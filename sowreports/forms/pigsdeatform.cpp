/*
 * Option forms for report 36 (piglet death causes, TPigsDeat) and report 41 (abortion analysis,
 * TSowAbort). In TPigsDeat each tag n maps to Options()[n]. TSowAbort maps tag n to
 * Options()[slot(n - 1)]. The group edits parse their text into the member bounds and counts, and
 * PrepareParams later turns those into ValueGroups. Each WriteReport collects the figures and then
 * writes them through WrittenAfter with a lambda that captures by reference.
 */
#include "sowreports/forms/pigsdeatform.h"

#include "core/forms/jxedit.h"
#include "reporting/forms/repformhelpers.h"
#include "reporting/repdata.h"
#include "sowreports/pigsdeatwriter.h"
#include "sowreports/sowabortwriter.h"
#include "sowreports/sowreports.h"

namespace sowreports {

namespace Rfh = reporting::RepFormHelpers;
using Rfh::OptionKind::Device;
using Rfh::OptionKind::LastDate;
using Rfh::OptionKind::Period;
using Rfh::OptionKind::RadioItem;

// --- Report 36 ------------------------------------------------------------------------------

TPigsDeat::TPigsDeat(QWidget *parent, core::GlobalContext &ctx)
    : TSowOptionForm(
          {PigsDeatReportId, QStringLiteral("สาเหตุลูกหมูตาย"), reporting::ReportView::Text}, parent,
          ctx)
{
    // Tags 1 to 7 are also the Options() indices for this form.
    edLastDay = AddEdit(QStringLiteral("edLastDay"), 1, QStringLiteral("วันสุดท้าย"),
                        QStringLiteral("ควรเป็น 114 วันก่อนหน้าวันปัจจุบัน"));
    edPeriodLen = AddEdit(QStringLiteral("edPeriodLen"), 2, QStringLiteral("ความยาวช่วงเวลา"),
                          QStringLiteral("ความยาวช่วงอาจเป็นวัน เดือน ปี หรือสัปดาห์ก็ได้"));
    edAgeGroup = AddEdit(QStringLiteral("edAgeGroup"), 3, QStringLiteral("จำแนกผลตามอายุลูกหมู"),
                         QStringLiteral("แยกดูกความถี่ของการตาย ตามช่วงอายุของลูกหมู"));
    rgLocLevel = AddRadioGroup(QStringLiteral("rgLocLevel"), 4, QStringLiteral("จำแนกผลตามระดับ"),
                               {QStringLiteral("คอก"), QStringLiteral("ล๊อก"), QStringLiteral("เล้า"),
                                QStringLiteral("ไม่ต้องการ")},
                               QStringLiteral("แยกดูความถี่ของการตาย ตามระดับคอก ล๊อก เล้า"));
    edParityGroup =
        AddEdit(QStringLiteral("edParityGroup"), 5, QStringLiteral("จำแนกผลตามจำนวนท้อง"),
                QStringLiteral("หมายถึงออกรายงานแบ่งแยกตามจำนวนท้อง รูปแบบไหน"));
    edPeriods = AddEdit(QStringLiteral("edPeriods"), 6, QStringLiteral("จำนวนช่วง"),
                        QStringLiteral("ถ้ามากกว่า 0 จะออกรายงานการตายจำแนกโดยช่วงเวลาให้"));
    edDeviceName = AddDeviceEdit(7);
}

void TPigsDeat::LoadOptions()
{
    Rfh::SetPeriodEditsMonthEnd(edLastDay, edPeriodLen, Options()[1], Options()[2],
                                reporting::ScanRep::PeriodUnit::Months);
    // The age group text is parsed into m_ageCount, m_ageLower and m_ageUpper, which PrepareParams
    // reads later.
    Rfh::SetAgeGroupEditFromParam(edAgeGroup, Options()[3], m_ageCount, m_ageLower, m_ageUpper);
    // When slot 4 holds nothing usable, the location level falls back to index 3, the fourth
    // choice listed.
    Rfh::SetRadioFromParam(rgLocLevel, Options()[4], 3);
    Rfh::SetGroupListEditFromParam(edParityGroup, Options()[5], m_parityCount, m_parityLower,
                                   m_parityUpper);
    // The period count defaults to 6 within 0 to 12. A count of 0 is allowed here.
    Rfh::SetIntEditFromParam(edPeriods, 6, 0, 12, Options()[6]);
    Rfh::SetOutputDeviceEdit(edDeviceName, Options()[7]);
}

bool TPigsDeat::OnExitControl(int tag)
{
    switch (tag) {
    case 1:
        return Rfh::ReadReportOptionCombo(edLastDay, LastDate, Options()[1]);
    case 2:
        return Rfh::ReadReportOptionCombo(edPeriodLen, Period, Options()[2]);
    case 3: {
        // The old text is copied before the read overwrites slot 3, so the helper gets the earlier
        // value as well.
        const QString previous = Options()[3];
        return Rfh::ReadAgeGroupListEdit(edAgeGroup, Options()[3], m_ageCount, m_ageLower,
                                         m_ageUpper, previous);
    }
    case 4:
        return Rfh::ReadReportOptionCombo(rgLocLevel, RadioItem, Options()[4]);
    case 5: {
        const QString previous = Options()[5];
        return Rfh::ReadGroupListEdit(edParityGroup, Options()[5], m_parityCount, m_parityLower,
                                      m_parityUpper, previous);
    }
    case 6:
        return Rfh::ReadIntEditParam(edPeriods, 0, 12, Options()[6]);
    default:
        return Rfh::ReadReportOptionCombo(edDeviceName, Device, Options()[7]);
    }
}

bool TPigsDeat::PrepareParams()
{
    m_params = PigsDeatParams{};
    // The period length and its unit go into separate fields, filled from slot 2.
    PeriodOption(2, m_params.periodLength, m_params.periodUnit);
    // A count of 0 from slot 6 is raised to 1, so at least one period is always built. For
    // example, max(0, 1) gives 1.
    m_params.periods = PeriodsOption(1, 2, std::max(IntOption(6, 6), 1));
    // The radio index is shifted by one. Index 0 becomes level 1, and the fallback index 3 becomes
    // level 4.
    m_params.level = DeathLocationLevel(RadioIndex(4, 3) + 1);
    m_params.ageGroups = ValueGroups::Make(m_ageLower, m_ageUpper, m_ageCount);
    // The parity groups are copied, so that AdjustLitterParityGroups changes only the copies. The
    // members keep what the user entered, and a second PrepareParams does not adjust them twice.
    reporting::ScanRep::GroupBounds lower = m_parityLower;
    reporting::ScanRep::GroupBounds upper = m_parityUpper;
    int count = m_parityCount;
    AdjustLitterParityGroups(lower, upper, count);
    m_params.parityGroups = ValueGroups::Make(lower, upper, count);
    return true;
}

TSowReportForm::Written TPigsDeat::WriteReport(const QString &textFile)
{
    const PigsDeatResult result = CollectPigletDeaths(m_params, ctx(), WalkOptions());
    return WrittenAfter(result.walk,
                        [&] { WritePigletDeaths(textFile, m_params, result.figures); });
}

void TPigsDeat::SetIniFile()
{
    SetPigsDeatLayout(RepIniFile(), m_params, ctx());
}

// --- Report 41 ------------------------------------------------------------------------------
// Its options are numbered from 0 (OptionSlot).

namespace {

// Maps a zero-based report 41 option number to its Options() index through OptionSlot with base 0.
constexpr int slot(int option)
{
    return reporting::OptionSlot(option, 0);
}

} // namespace

TSowAbort::TSowAbort(QWidget *parent, core::GlobalContext &ctx)
    : TSowOptionForm({SowAbortReportId, QStringLiteral("แม่พันธุ์ที่แท้งลูก"), reporting::ReportView::Text},
                     parent, ctx)
{
    edLastDay = AddEdit(QStringLiteral("edLastDay"), 1, QStringLiteral("วันสุดท้าย"),
                        QStringLiteral("วันสุดท้ายของช่วงเวลาที่จะออกรายงาน"));
    edPeriodLen = AddEdit(QStringLiteral("edPeriodLen"), 2, QStringLiteral("ความยาวช่วงเวลา"),
                          QStringLiteral("จากวันสุดท้ายของเวลา มองย้อนกลับไปในอดีตนานเท่าใด"));
    edParityGroup = AddEdit(QStringLiteral("edParityGroup"), 3, QStringLiteral("การจำแนกจำนวนท้อง"),
                            QStringLiteral("จัดกลุ่มตามลำดับท้องของแม่เพื่อการแสดงผลเช่น 1..2,3-6,7+"));
    rgWantDetail =
        AddRadioGroup(QStringLiteral("rgWantDetail"), 4, QStringLiteral("ต้องการรายงานแม่แท้ง"),
                      {QStringLiteral("ต้องการ"), QStringLiteral("ไม่ต้องการ")},
                      QStringLiteral("ต้องการบัญชีรายชื่อแม่แท้งที่ใช้ในการวิเคราะห์"));
    edDeviceName = AddDeviceEdit(5);
}

void TSowAbort::LoadOptions()
{
    // Four months by default.
    Rfh::SetPeriodEditsMonthEnd(edLastDay, edPeriodLen, Options()[slot(0)], Options()[slot(1)], 5);
    Rfh::SetGroupListEditFromParam(edParityGroup, Options()[slot(2)], m_count, m_lower, m_upper);
    // When the slot holds nothing usable, the detail radio falls back to index 1, the second
    // choice listed.
    Rfh::SetRadioFromParam(rgWantDetail, Options()[slot(3)], 1);
    Rfh::SetOutputDeviceEdit(edDeviceName, Options()[slot(4)]);
}

bool TSowAbort::OnExitControl(int tag)
{
    switch (tag) {
    case 1:
        return Rfh::ReadReportOptionCombo(edLastDay, LastDate, Options()[slot(0)]);
    case 2:
        return Rfh::ReadReportOptionCombo(edPeriodLen, Period, Options()[slot(1)]);
    case 3: {
        const QString previous = Options()[slot(2)];
        return Rfh::ReadGroupListEdit(edParityGroup, Options()[slot(2)], m_count, m_lower, m_upper,
                                      previous);
    }
    case 4:
        return Rfh::ReadReportOptionCombo(rgWantDetail, RadioItem, Options()[slot(3)]);
    default:
        return Rfh::ReadReportOptionCombo(edDeviceName, Device, Options()[slot(4)]);
    }
}

bool TSowAbort::PrepareParams()
{
    // Report 41 covers one period, and only its first and last day are stored.
    const ReportPeriods period = PeriodsOption(slot(0), slot(1), 1);
    m_params.FirstDay = period.FirstDay();
    m_params.LastDay = period.LastDay();
    // Index 0, the first choice listed, asks for the list of aborting sows.
    m_params.listWanted = RadioIndex(4, 1) == 0;
    // totalWanted is computed first because ValueGroups::Make also takes it.
    m_params.totalWanted = AbortTotalWanted(m_lower, m_upper, m_count);
    m_params.groups = ValueGroups::Make(m_lower, m_upper, m_count, m_params.totalWanted);
    return true;
}

TSowReportForm::Written TSowAbort::WriteReport(const QString &textFile)
{
    const SowAbortResult result = CollectAbortions(m_params, ctx(), WalkOptions());
    return WrittenAfter(result.walk, [&] {
        // The status names are loaded from the collected items before the writer runs, and they
        // are passed to it as its last argument.
        WriteAbortReport(textFile, m_params, result, LoadStatusNames(result.items, ctx()));
    });
}

void TSowAbort::SetIniFile()
{
    SetSowAbortLayout(RepIniFile(), m_params, ctx());
}

void RunPigsDeatReport()
{
    // Both reports are run with level 3.
    RunSowReport(3, [] { return std::make_unique<TPigsDeat>(); });
}

void RunSowAbortReport()
{
    RunSowReport(3, [] { return std::make_unique<TSowAbort>(); });
}

} // namespace sowreports
