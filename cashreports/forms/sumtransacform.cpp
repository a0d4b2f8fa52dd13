/*
 * Builds the option form of the transaction summary and turns it into SumTransacParams for the
 * collector and the writer. Option slots (Opt) and control tags (Tag) are numbered apart. The
 * detail and class-summary radio groups are tagged 13 and 14 but stored in slots 22 and 23, past
 * the set-name slots that start at 9. The constructor creates the period and device edits, three
 * radio groups and a three-button ProductChoiceBox, then lists one option row for each.
 * PrepareParams reads back from the option store and the controls, WriteReport collects through
 * TReportData and writes, and SetIniFile uses the page set-up chosen in PrepareParams.
 */
#include "cashreports/forms/sumtransacform.h"

#include "cashreports/forms/productsetblock.h"
#include "cashreports/menureports.h"
#include "core/forms/jxedit.h"
#include "reporting/reportoptions.h"
#include "cashreports/reportdata.h"

#include <QAbstractButton>
#include <QRadioButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QVBoxLayout>

namespace cashreports {

namespace {

namespace Opt {
// Option slots, the indexes given to Option(), IntOption and the option rows.
constexpr int LastDay = 3;
constexpr int PeriodLen = 4;
constexpr int Periods = 5;
constexpr int Device = 6;
constexpr int SortType = 7;
constexpr int Products = 8;
constexpr int SetName = 9; // grid row r in slot 9 + r
constexpr int Detail = 22;
constexpr int ClassSummary = 23;
} // namespace Opt

// The tags of the controls (the radio groups' tags as the form numbers them).
namespace Tag {
constexpr int Products = 8;
constexpr int SetName = 11;
constexpr int Detail = 13;
constexpr int ClassSummary = 14;
} // namespace Tag

} // namespace

TSumTransac::TSumTransac(QWidget *parent, core::GlobalContext &ctx)
    : TPeriodReportForm({SumTransacReportId, SumTransacTitle, reporting::ReportView::Column},
                        parent, ctx)
{
    setObjectName(QStringLiteral("SumTransac"));
    AddScopeEdits();
    edLastDay = Kit().Edit(QStringLiteral("edLastDay"), QStringLiteral("วันสุดท้าย"), Opt::LastDay,
                           QStringLiteral("วันสุดท้ายของช่วงเวลาที่ต้องการรายงาน"), 12);
    edPeriodLen =
        Kit().Edit(QStringLiteral("edPeriodLen"), QStringLiteral("ความยาวช่วงเวลา"), Opt::PeriodLen,
                   QStringLiteral("ความยาวช่วงเวลาอาจเป็น วัน เดือน ปี หรือ สัปดาห์ก็ได้"), 12);
    edPeriods = Kit().Edit(QStringLiteral("edPeriods"), QStringLiteral("จำนวนช่วง"), Opt::Periods,
                           QStringLiteral("จำนวนช่วงเวลา 1 ถึง 12 ช่วง"), 2);
    AddDeviceEdit(Opt::Device);
    rgSortType = RightKit().Radio(QStringLiteral("rgSortType"), QStringLiteral("การจัดเรียงข้อมูล"),
                                  {QStringLiteral("ตามรหัสสินค้า"), QStringLiteral("ตามชื่อสินค้า")},
                                  Opt::SortType);
    rgReportDetail =
        RightKit().Radio(QStringLiteral("rgReportDetail"), QStringLiteral("รายละเอียดของรายงาน"),
                         {QStringLiteral("ทั้งจำนวนและมูลค่า"), QStringLiteral("จำนวนอย่างเดียว"),
                          QStringLiteral("มูลค่าอย่างเดียว")},
                         Tag::Detail);
    rgSummaryByClass =
        RightKit().Radio(QStringLiteral("rgSummaryByClass"), QStringLiteral("รายงานสรุปตามหมวดสินค้า"),
                         {QStringLiteral("ต้องการ"), QStringLiteral("ไม่ต้องการ")}, Tag::ClassSummary);
    // Unlike the two-button boxes, this box has a middle rbHasRecord button; its choice goes in
    // slot 8, its set names start at slot 9, and it follows the farm edit.
    m_products = new ProductChoiceBox(
        ctx, [this](int slot) -> QString & { return Option(slot); }, Opt::Products, Opt::SetName,
        {{QStringLiteral("rbSelectAll"), QStringLiteral("rbHasRecord"),
          QStringLiteral("rbSelectSomeIngred")},
         {QStringLiteral("ปัจจัยการผลิตทุกตัว"), QStringLiteral("เฉพาะที่มีการเบิกในช่วงเวลา"),
          QStringLiteral("เลือกจากชุดปัจจัยการผลิต")},
         2,
         1,
         1,
         false,
         QStringLiteral("เลือกเฉพาะที่มีการเบิกในช่วงเวลาที่กำหนด")},
        FarmEd(), this);
    m_products->PlaceIn(OptionsArea());
    // Watching the set-name edit under Tag::SetName routes its exit to OnExitControl below.
    Kit().Watch(m_products->Set()->edSetName, Tag::SetName);
    using namespace reporting::options;
    std::vector<reporting::OptionRow> rows = ScopeRows();
    FollowFarmStep(
        rows, [this] { m_products->FarmChanged(); }, [this] { m_products->FarmLoaded(); });
    // The last-day row is also given the period-length edit and its slot.
    rows.push_back(LastDay(Opt::LastDay, edLastDay, Opt::LastDay, reporting::PeriodStart::StoredEnd,
                           edPeriodLen, Opt::PeriodLen, 2));
    rows.push_back(Period(Opt::PeriodLen, edPeriodLen, Opt::PeriodLen));
    // Defaults to 6 periods within 1 to MaxPeriods, the same default and bounds that PrepareParams
    // falls back on.
    rows.push_back(Int(Opt::Periods, edPeriods, Opt::Periods, 6, 1, MaxPeriods));
    rows.push_back(DeviceRow(Opt::Device));
    rows.push_back(Radio(Opt::SortType, rgSortType, Opt::SortType, 0));
    rows.push_back(m_products->Row(Tag::Products));
    // Both of these radios start on their first button.
    rows.push_back(Radio(Tag::Detail, rgReportDetail, Opt::Detail, 0));
    rows.push_back(Radio(Tag::ClassSummary, rgSummaryByClass, Opt::ClassSummary, 0));
    ListOptions(std::move(rows));
}

bool TSumTransac::PrepareParams()
{
    SumTransacParams &p = m_params;
    // n is clamped to 1..MaxPeriods: a stored 0 gives one period, and a value above MaxPeriods
    // gives MaxPeriods.
    const int n = IntOption(Opt::Periods, 6);
    p.periods = PeriodsOption(Opt::LastDay, Opt::PeriodLen, qBound(1, n, MaxPeriods), edLastDay);
    p.monthUnit = p.periods.unit == reporting::ScanRep::PeriodUnit::Months;
    // Sort by name only on the second button; the class summary is wanted only on the first.
    p.byName = RadioIndex(Opt::SortType, 0) == 1;
    p.detail = TransacDetail(RadioIndex(Tag::Detail, 0));
    p.classSummary = RadioIndex(Tag::ClassSummary, 0) == 0;
    // A negative Choice, meaning nothing is picked, reads as choice 0.
    p.choice = ProductChoice(qMax(0, m_products->Choice()));
    if (!m_products->TakeSet(p.setCodes))
        return false;
    // The caption is the text of the button at the chosen index, so the ProductChoice order must
    // match the box's button order.
    p.choiceCaption = m_products->buttons.value(int(p.choice))->text();
    // The page set-up is kept for SetIniFile, which lays the report out by its portrait flag.
    m_pages = SetPagesByPaper();
    p.siteName = ctx().SiteName;
    p.farmName = ctx().FarmName;
    return true;
}

bool TSumTransac::OnExitControl(int tag)
{
    if (tag == Tag::SetName) {
        m_products->SetNameExit();
        return true;
    }
    return TPeriodReportForm::OnExitControl(tag);
}

TSumTransac::Written TSumTransac::WriteReport(const QString &textFile)
{
    cashreports::TReportData data(ctx());
    // The file is written even after a cancel; only the returned value marks the run as cancelled.
    const SumTransacResult result = CollectSumTransac(data, m_params, &Working());
    WriteSumTransac(textFile, m_params, result);
    return result.cancelled ? Written::Cancelled : Written::Done;
}

void TSumTransac::SetIniFile()
{
    SetSumTransacLayout(RepIniFile(), m_params, m_pages.portrait, ctx());
}

namespace {
const CashReportRunner run = RunCashReport<TSumTransac>(SumTransacReportId);
}

void RunSumTransacReport(int mode, core::GlobalContext &ctx)
{
    run(mode, ctx);
}

} // namespace cashreports
