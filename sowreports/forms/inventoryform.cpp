/*
 * Option form for the population structure report (InventoryReportId), shown as a column view.
 * Five controls are built through Kit(). Tag n stands for Option(n - 1), so tag 1 maps to
 * Option(0) and tag 5 maps to Option(4). LoadOptions fills the controls from those options, and
 * OnExitControl checks the control that was left and writes it back.
 */
#include "sowreports/forms/inventoryform.h"

#include "core/forms/jxedit.h"
#include "reporting/forms/repformhelpers.h"
#include "sowreports/sowreports.h"

#include <QButtonGroup>

namespace sowreports {

namespace Helpers = reporting::RepFormHelpers;

namespace {
// This is the period unit code that SetPeriodEditsToday receives here, where the boar forms pass a
// PeriodUnit value.
constexpr int MonthlyPeriod = 2;
// The bounds for the period count: a value outside 1 to 31 is refused when the edit is left.
constexpr int MinPeriods = 1;
constexpr int MaxPeriods = 31;
} // namespace

TInventory::TInventory(core::GlobalContext &ctx)
    : TUnitReportForm(
          {InventoryReportId, QStringLiteral("โครงสร้างประชากร"), reporting::ReportView::Column},
          ctx)
{
    setObjectName(QStringLiteral("Inventory"));
    edLastDay = Kit().Edit(QStringLiteral("edLastDay"), QStringLiteral("วันสุดท้าย"), 1,
                           QStringLiteral("วันสุดท้ายของการออกรายงาน"));
    edPeriods = Kit().Edit(QStringLiteral("edPeriods"), QStringLiteral("จำนวนช่วง"), 2,
                           QStringLiteral("จำนวนช่วงเวลาที่ต้องการ"));
    edPeriodLen = Kit().Edit(QStringLiteral("edPeriodLen"), QStringLiteral("ความยาวช่วงเวลา"), 3,
                             QStringLiteral("ความยาวของแต่ละช่วงเวลา อาจเป็น วัน เดือน ปี หรือ สัปดาห์"));
    edDeviceName = Kit().Edit(QStringLiteral("edDeviceName"), QStringLiteral("ส่งรายงานไปที่"), 4,
                              QStringLiteral("ส่งรายงานไปที่เครื่องพิมพ์หรือจอภาพ"));
    SummaryGr =
        Kit().Radio(QStringLiteral("SummaryGr"), QStringLiteral("คอลลัมน์สรุป"),
                    {QStringLiteral("ปี"), QStringLiteral("สะสม"), QStringLiteral("ไม่ต้องการ")}, 5,
                    QStringLiteral("ต้องการคอลลัมน์สรุปแบบใด"));
}

void TInventory::LoadOptions()
{
    Helpers::SetPeriodEditsToday(edLastDay, edPeriodLen, Option(0), Option(2), MonthlyPeriod);
    // 10 is the count that is filled in when Option(1) holds none, and it lies inside MinPeriods
    // to MaxPeriods.
    Helpers::SetIntEditFromParam(edPeriods, 10, MinPeriods, MaxPeriods, Option(1));
    Helpers::SetOutputDeviceEdit(edDeviceName, Option(3));
    // When Option(4) holds nothing usable, the summary radio falls back to index 2, the third
    // choice listed.
    Helpers::SetRadioFromParam(SummaryGr, Option(4), 2);
}

bool TInventory::OnExitControl(int tag)
{
    switch (tag) {
    case 1:
        return Helpers::ReadReportOptionCombo(edLastDay, Helpers::OptionKind::LastDate, Option(0));
    case 2:
        return Helpers::ReadIntEditParam(edPeriods, MinPeriods, MaxPeriods, Option(1));
    case 3:
        return Helpers::ReadReportOptionCombo(edPeriodLen, Helpers::OptionKind::Period, Option(2));
    case 4:
        return Helpers::ReadReportOptionCombo(edDeviceName, Helpers::OptionKind::Device, Option(3));
    case 5:
        return Helpers::ReadReportOptionCombo(SummaryGr, Helpers::OptionKind::RadioItem, Option(4));
    // A tag that is not known is accepted, so leaving such a control never blocks focus.
    default:
        return true;
    }
}

void RunInventoryReport()
{
    // No scope check and no change of the report level.
    RunReportForm(0, [] { return std::make_unique<TInventory>(); });
}

} // namespace sowreports
