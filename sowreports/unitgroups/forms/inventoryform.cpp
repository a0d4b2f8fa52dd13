/*
 * Builds the option form of the population structure report. The constructor makes four edits and
 * a summary radio group through Kit, tagging them 1 to 5. ListOptions then binds each tag to an
 * option slot from 0 to 4, with a default and limits where the row takes them. The run overrides
 * in the header leave the form with nothing to compute or save.
 */
#include "sowreports/unitgroups/forms/inventoryform.h"

#include "core/forms/jxedit.h"
#include "sowreports/sowreports.h"

#include <QButtonGroup>

namespace sowreports {

namespace {
// The period kind passed last to the last-day row, next to the period-length edit and its slot 2.
constexpr int MonthlyPeriod = 2;
// Bounds of the period count, which starts at 10. An entry below 1 or above 31 is outside the
// range given to opt::Int.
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
    // Tags match those given to Kit, and slots run 0 to 4 in the same order. The last-day row also
    // gets the period edit and slot 2, the same pair the period row uses. The radio row's final 2
    // is its default choice.
    ListOptions({
        opt::LastDay(1, edLastDay, 0, PeriodStart::Today, edPeriodLen, 2, MonthlyPeriod),
        opt::Int(2, edPeriods, 1, 10, MinPeriods, MaxPeriods),
        opt::Period(3, edPeriodLen, 2),
        opt::Device(4, edDeviceName, 3),
        opt::Radio(5, SummaryGr, 4, 2),
    });
}

void RunInventoryReport()
{
    // No scope check and no change of the report level.
    RunReportForm(0, [] { return std::make_unique<TInventory>(); });
}

} // namespace sowreports
