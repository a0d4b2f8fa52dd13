/*
 * Builds the option forms of reports 36 and 41. The piglet-death form reads a period, age groups,
 * a location level and parity groups. The abortion form reads one period, parity groups and
 * whether the list of sows is wanted. Each PrepareParams turns the options into a params struct,
 * and WriteReport collects from the records and writes through a callback; report 41 also loads
 * status names for the items it found. SetIniFile lays out the report file.
 */
#include "sowreports/breeding/forms/pigsdeatform.h"

#include "core/forms/jxedit.h"
#include "reporting/repdata.h"
#include "sowreports/breeding/pigsdeatwriter.h"
#include "sowreports/breeding/sowabortwriter.h"
#include "sowreports/sowreports.h"

namespace sowreports {


// --- Report 36 ------------------------------------------------------------------------------

TPigsDeat::TPigsDeat(QWidget *parent, core::GlobalContext &ctx)
    : TSowOptionForm(
          {PigsDeatReportId, QStringLiteral("สาเหตุลูกหมูตาย"), reporting::ReportView::Text}, parent,
          ctx)
{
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
    // The period count here accepts 0, and the location level defaults to the fourth button, index
    // 3.
    ListOptions({
        opt::LastDay(1, edLastDay, 1, PeriodStart::MonthEnd, edPeriodLen, 2,
                     reporting::ScanRep::PeriodUnit::Months),
        opt::Period(2, edPeriodLen, 2),
        opt::AgeGroups(3, edAgeGroup, 3, m_ages),
        opt::Radio(4, rgLocLevel, 4, 3),
        opt::GroupList(5, edParityGroup, 5, m_parities),
        opt::Int(6, edPeriods, 6, 6, 0, 12),
        opt::Device(7, edDeviceName, 7),
    });
}

bool TPigsDeat::PrepareParams()
{
    // Reset first so that no field from an earlier run carries into this one.
    m_params = PigsDeatParams{};
    PeriodOption(2, m_params.periodLength, m_params.periodUnit);
    // A 0 entered in option 6 still gives one period, because PeriodsOption gets at least 1.
    m_params.periods = PeriodsOption(1, 2, std::max(IntOption(6, 6), 1));
    // Radio indices 0 to 3 map to level values 1 to 4, so the default index 3 gives 4.
    m_params.level = DeathLocationLevel(RadioIndex(4, 3) + 1);
    m_params.ageGroups = ValueGroups::Make(m_ages.lower, m_ages.upper, m_ages.count);
    // The parity bounds are copied, so AdjustLitterParityGroups changes only what goes into the
    // params and m_parities stays as entered.
    reporting::ScanRep::GroupBounds lower = m_parities.lower;
    reporting::ScanRep::GroupBounds upper = m_parities.upper;
    int count = m_parities.count;
    AdjustLitterParityGroups(lower, upper, count);
    m_params.parityGroups = ValueGroups::Make(lower, upper, count);
    return true;
}

TReportForm::Written TPigsDeat::WriteReport(const QString &textFile)
{
    const PigsDeatResult result = CollectPigletDeaths(m_params, ctx(), WalkOptions());
    // The callback captures result by reference, so it must run before this function returns.
    return WrittenAfter(result.walk,
                        [&] { WritePigletDeaths(textFile, m_params, result.figures); });
}

void TPigsDeat::SetIniFile()
{
    SetPigsDeatLayout(RepIniFile(), m_params, ctx());
}

// --- Report 41 ------------------------------------------------------------------------------
TSowAbort::TSowAbort(QWidget *parent, core::GlobalContext &ctx)
    : TSowOptionForm({SowAbortReportId, QStringLiteral("แม่พันธุ์ที่แท้งลูก"), reporting::ReportView::Text,
                      RunErrorText, 0},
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
    // Four months by default.
    ListOptions({
        opt::LastDay(1, edLastDay, 0, PeriodStart::MonthEnd, edPeriodLen, 1, 5),
        opt::Period(2, edPeriodLen, 1),
        opt::GroupList(3, edParityGroup, 2, m_parities),
        opt::Radio(4, rgWantDetail, 3, 1),
        opt::Device(5, edDeviceName, 4),
    });
}

bool TSowAbort::PrepareParams()
{
    // This form numbers its slots from 0, so PeriodsOption reads the last day and the period by
    // slots 0 and 1, while RadioIndex below looks the radio up by its tag 4.
    const ReportPeriods period = PeriodsOption(0, 1, 1);
    m_params.FirstDay = period.FirstDay();
    m_params.LastDay = period.LastDay();
    // Index 0, the first button, asks for the list; the default index 1 leaves it off.
    m_params.listWanted = RadioIndex(4, 1) == 0;
    // totalWanted is worked out from the parity groups first, because ValueGroups::Make takes it
    // as its fourth argument.
    m_params.totalWanted = AbortTotalWanted(m_parities.lower, m_parities.upper, m_parities.count);
    m_params.groups = ValueGroups::Make(m_parities.lower, m_parities.upper, m_parities.count,
                                       m_params.totalWanted);
    return true;
}

TReportForm::Written TSowAbort::WriteReport(const QString &textFile)
{
    const SowAbortResult result = CollectAbortions(m_params, ctx(), WalkOptions());
    return WrittenAfter(result.walk, [&] {
        // Status names are looked up for the items found, inside the callback, so they are loaded
        // only when WrittenAfter calls it.
        WriteAbortReport(textFile, m_params, result, LoadStatusNames(result.items, ctx()));
    });
}

void TSowAbort::SetIniFile()
{
    SetSowAbortLayout(RepIniFile(), m_params, ctx());
}

void RunPigsDeatReport()
{
    // The constructor defaults build the form with no parent and the global context.
    RunReportForm(3, [] { return std::make_unique<TPigsDeat>(); });
}

void RunSowAbortReport()
{
    RunReportForm(3, [] { return std::make_unique<TSowAbort>(); });
}

} // namespace sowreports
