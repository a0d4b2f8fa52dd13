/*
 * Pig inventory check form, report 256. It holds the scope edits, the period edits from tag 3, a
 * unit choice box (all units or a grid of up to 50 rows) and the device edit. The unit choice is
 * kept in slot 7 and grid row r in slot 7 + r. PrepareParams starts from empty parameters, then
 * takes the units and the periods. WriteReport collects with a progress text, warns when some
 * units cannot be listed, and writes.
 */
#include "cashreports/forms/chkpiginvform.h"

#include "cashreports/chkpiginvwriter.h"
#include "cashreports/forms/hogsoldform.h"
#include "cashreports/forms/hogsoldunitgrid.h"
#include "cashreports/menureports.h"
#include "core/forms/jxedit.h"
#include "core/messages.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace cashreports {

namespace opt = reporting::options;

namespace {

enum Tag {
    LastDayTag = 3, // the period length and count edits, then the device
    // The device's tag comes right after the period edits, through AfterPeriods.
    DeviceTag = AfterPeriods(LastDayTag),
    UnitChoiceTag = 7,
    GridTag = 8
};
enum Slot {
    LastDaySlot = 3, // the period length and count, then the device
    DeviceSlot = AfterPeriods(LastDaySlot),
    UnitChoiceSlot = 7 // grid row r in slot 7 + r
};
constexpr int GridRows = 50;

} // namespace

TjxChkPigInv::TjxChkPigInv(QWidget *parent, core::GlobalContext &ctx)
    : TPeriodReportForm({ChkPigInvReportId, ChkPigInvTitle, reporting::ReportView::Column}, parent,
                        ctx)
{
    AddScopeEdits(QStringLiteral("สถานที่ที่ใช้เก็บข้อมูลของฟาร์ม"), QStringLiteral("ฟาร์มที่ต้องการออกรายงาน"));
    SiteEd()->setObjectName(QStringLiteral("edSiteName"));
    FarmEd()->setObjectName(QStringLiteral("edFarmName"));
    const PeriodEdits periods = AddPeriodEdits(LastDayTag);
    edLastDay = periods.lastDay;
    edPeriodLen = periods.length;
    edPeriods = periods.count;

    // The box reads and writes the option slots directly through references returned by these
    // lambdas.
    unitBox = new UnitChoiceBox(
        GridRows, 1, [this]() -> QString & { return Option(UnitChoiceSlot); },
        [this](int row) -> QString & { return Option(UnitChoiceSlot + row); }, this);
    rbAllUnit = unitBox->rbAllUnit;
    rbSomeUnit = unitBox->rbSomeUnit;
    unitGrid = unitBox->unitGrid;
    unitGrid->SetLookup(&LookUpFarmUnit);
    OptionsArea()->addWidget(unitBox);

    AddDeviceEdit(DeviceTag, QStringLiteral("รายงานอาจส่งไปที่จอภาพหรือเครื่องพิมพ์ก็ได้"));

    std::vector<reporting::OptionRow> rows = ScopeRows();
    AddPeriodRows(rows, periods, LastDayTag, LastDaySlot, reporting::PeriodStart::FromParams);
    rows.push_back(DeviceRow(DeviceSlot));
    rows.push_back(opt::Custom(
        UnitChoiceTag, unitBox, UnitChoiceSlot, [this](QString &) { unitBox->Load(); },
        [this](QString &) {
            unitBox->Clicked();
            return true;
        }));
    ListOptions(std::move(rows));
}

void TjxChkPigInv::rbAllUnitClick()
{
    unitBox->Clicked();
}

bool TjxChkPigInv::PrepareParams()
{
    // Starts from empty parameters, so nothing from an earlier run carries over.
    m_params = ChkPigInvParams{};
    m_params.allUnits = rbAllUnit->isChecked();
    // If the unit list cannot be taken, no periods are read and the run stops.
    if (!unitBox->TakeUnits(ctx(), m_params.units))
        return false;
    TakePeriods(m_params, LastDaySlot, edLastDay);
    return true;
}

reporting::TReportForm::Written TjxChkPigInv::WriteReport(const QString &textFile)
{
    return Collected<ChkPigInvResult>(
        QStringLiteral("กำลังตรวจนับยอดสุกรในยูนิต: "), m_result,
        [&](const reporting::KeepGoing &keepGoing) {
            return CollectChkPigInv(ctx(), m_params, keepGoing);
        },
        [&] {
            // The warning comes before writing. The totals still cover every unit.
            if (m_result.unlistedUnits)
                core::InfoBox(QStringLiteral("จำนวนยูนิตที่แสดงผลได้มีเพียง 200 ยูนิตเท่านั้น\r\n"
                                             "แต่ผลสรุปรวมจะเป็นของทุกยูยิต"));
            WriteChkPigInvReport(textFile, m_result);
        });
}

void TjxChkPigInv::SetIniFile()
{
    SetChkPigInvLayout(RepIniFile(), QString(), m_result, ctx());
}

namespace {
// `true` puts the report at the farm's report level while the form is open.
const CashReportRunner run = RunCashReport<TjxChkPigInv, true>(ChkPigInvReportId);
}

void RunChkPigInvReport(int mode, core::GlobalContext &ctx)
{
    run(mode, ctx);
}

} // namespace cashreports
