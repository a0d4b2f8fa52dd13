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
namespace Unit = reporting::ScanRep::PeriodUnit;

namespace {

enum Tag {
    LastDayTag = 3,
    PeriodLenTag = 4,
    PeriodsTag = 5,
    DeviceTag = 6,
    UnitChoiceTag = 7,
    GridTag = 8
};
enum Slot {
    LastDaySlot = 3,
    PeriodLenSlot = 4,
    PeriodsSlot = 5,
    DeviceSlot = 6,
    UnitChoiceSlot = 7 // grid row r in slot 7 + r
};
constexpr int GridRows = 50;

const QString AllUnitsText = QStringLiteral("ทุกยูนิต");
const QString SomeUnitsText = QStringLiteral("บางยูนิต");

} // namespace

TjxChkPigInv::TjxChkPigInv(QWidget *parent, core::GlobalContext &ctx)
    : TCashReportForm({ChkPigInvReportId, ChkPigInvTitle, reporting::ReportView::Column}, parent,
                      ctx)
{
    AddScopeEdits(QStringLiteral("สถานที่ที่ใช้เก็บข้อมูลของฟาร์ม"), QStringLiteral("ฟาร์มที่ต้องการออกรายงาน"));
    SiteEd()->setObjectName(QStringLiteral("edSiteName"));
    FarmEd()->setObjectName(QStringLiteral("edFarmName"));
    edLastDay = Kit().Edit(QStringLiteral("edLastDay"), QStringLiteral("วันสุดท้าย"), LastDayTag,
                           QStringLiteral("วันสุดท้ายของรายงานคือวันที่เท่าไร"));
    edPeriodLen =
        Kit().Edit(QStringLiteral("edPeriodLen"), QStringLiteral("ความยาวช่วงเวลา"), PeriodLenTag,
                   QStringLiteral("ความยาวช่วงเวลา อาจเป็นวัน เดือน ปี หรือ สัปดาห์"));
    edPeriods = Kit().Edit(QStringLiteral("edPeriods"), QStringLiteral("จำนวนช่วง"), PeriodsTag,
                           QStringLiteral("จำนวนช่วงเวลาจำกัดโดยความยาวของช่วงเวลา"));

    auto *unitBox = new QGroupBox(QStringLiteral("เลือกยูนิตที่ต้องการ"), this);
    unitBox->setObjectName(QStringLiteral("gbSelectUnit"));
    auto *unitLayout = new QVBoxLayout(unitBox);
    rbAllUnit = new QRadioButton(AllUnitsText, unitBox);
    rbAllUnit->setObjectName(QStringLiteral("rbAllUnit"));
    rbSomeUnit = new QRadioButton(SomeUnitsText, unitBox);
    rbSomeUnit->setObjectName(QStringLiteral("rbSomeUnit"));
    m_units = new QButtonGroup(this);
    m_units->addButton(rbAllUnit, 1);
    m_units->addButton(rbSomeUnit, 2);
    unitGrid = new UnitGrid(GridRows, unitBox);
    unitGrid->setMinimumHeight(180);
    unitGrid->SetLookup(&LookUpFarmUnit);
    unitLayout->addWidget(rbAllUnit);
    unitLayout->addWidget(rbSomeUnit);
    unitLayout->addWidget(unitGrid);
    OptionsArea()->addWidget(unitBox);
    connect(m_units, &QButtonGroup::idClicked, this, [this] { rbAllUnitClick(); });

    AddDeviceEdit(DeviceTag, QStringLiteral("รายงานอาจส่งไปที่จอภาพหรือเครื่องพิมพ์ก็ได้"));

    std::vector<reporting::OptionRow> rows = ScopeRows();
    rows.push_back(opt::LastDay(LastDayTag, edLastDay, LastDaySlot,
                                reporting::PeriodStart::FromParams, edPeriodLen, PeriodLenSlot,
                                Unit::Months));
    rows.push_back(opt::Period(PeriodLenTag, edPeriodLen, PeriodLenSlot));
    rows.push_back(opt::Int(PeriodsTag, edPeriods, PeriodsSlot, 6, 1, 12));
    rows.push_back(DeviceRow(DeviceSlot));
    rows.push_back(opt::Custom(
        UnitChoiceTag, m_units, UnitChoiceSlot,
        [this](QString &slot) {
            (slot == SomeUnitsText ? rbSomeUnit : rbAllUnit)->setChecked(true);
            rbAllUnitClick();
        },
        [this](QString &slot) {
            slot = rbSomeUnit->isChecked() ? SomeUnitsText : AllUnitsText;
            return true;
        }));
    rows.push_back(opt::Custom(
        GridTag, unitGrid, UnitChoiceSlot + 1,
        [this](QString &) {
            QStringList names;
            for (int r = 1; r <= GridRows; ++r)
                names << Option(UnitChoiceSlot + r);
            unitGrid->SetNames(names);
        },
        [](QString &) { return true; }));
    ListOptions(std::move(rows));
}

void TjxChkPigInv::rbAllUnitClick()
{
    const bool some = rbSomeUnit->isChecked();
    unitGrid->setEnabled(some);
    Option(UnitChoiceSlot) = some ? SomeUnitsText : AllUnitsText;
}

bool TjxChkPigInv::PrepareParams()
{
    m_params = ChkPigInvParams{};
    m_params.allUnits = rbAllUnit->isChecked();
    if (!m_params.allUnits) {
        m_params.units = FindFarmUnits(ctx().zqMainFilePath, ctx().HerdRef, unitGrid->Names());
        if (m_params.units.isEmpty()) {
            unitGrid->SetNames({});
            core::ErrorBox2(QStringLiteral("กรุณาเลือกยูนิตที่ต้องการออกรายงาน"));
            unitGrid->setFocus();
            return false;
        }
        QStringList names;
        for (const ReportUnit &unit : m_params.units)
            names << unit.name;
        unitGrid->SetNames(names);
        for (int r = 1; r <= GridRows; ++r)
            Option(UnitChoiceSlot + r) = unitGrid->Cell(r);
    }
    const reporting::ReportPeriods periods =
        PeriodsOption(LastDaySlot, PeriodLenSlot, IntOption(PeriodsSlot, 6), edLastDay);
    m_params.lastDay = periods.LastDay();
    PeriodOption(PeriodLenSlot, m_params.periodLength, m_params.periodUnit);
    m_params.periods = periods.n;
    return true;
}

reporting::TReportForm::Written TjxChkPigInv::WriteReport(const QString &textFile)
{
    core::ProgressWindow &working = Working();
    working.StartPanel(ctx().SiteName, ctx().FarmName, QString(), QString(),
                       QStringLiteral("กำลังตรวจนับยอดสุกรในยูนิต: "), 1);
    const reporting::ProgressPanelCloser closer(&working);
    m_result = CollectChkPigInv(ctx(), m_params, [&] {
        working.UpdatePanel(ctx().SiteName, ctx().FarmName, QString(), QString(), 1);
        return !working.Cancelled();
    });
    if (m_result.cancelled)
        return Written::Cancelled;
    if (m_result.unlistedUnits)
        core::InfoBox(QStringLiteral("จำนวนยูนิตที่แสดงผลได้มีเพียง 200 ยูนิตเท่านั้น\r\n"
                                     "แต่ผลสรุปรวมจะเป็นของทุกยูยิต"));
    WriteChkPigInvReport(textFile, m_result);
    return Written::Done;
}

void TjxChkPigInv::SetIniFile()
{
    SetChkPigInvLayout(RepIniFile(), QString(), m_result, ctx());
}

void RunChkPigInvReport(int mode, core::GlobalContext &ctx)
{
    RunCashReport(
        mode, ctx, [&ctx] { return std::make_unique<TjxChkPigInv>(nullptr, ctx); }, true);
}

namespace {
const CashReportRegistrar registrar(ChkPigInvReportId, &RunChkPigInvReport);
}

} // namespace cashreports
