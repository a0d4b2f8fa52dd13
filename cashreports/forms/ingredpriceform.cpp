#include "cashreports/forms/ingredpriceform.h"

#include "cashreports/forms/hogsoldunitgrid.h"
#include "cashreports/forms/ingredpricesetblock.h"
#include "cashreports/ingredpricewriter.h"
#include "cashreports/menureports.h"
#include "core/forms/jxedit.h"
#include "core/messages.h"

#include <QComboBox>
#include <QVBoxLayout>

namespace cashreports {

namespace opt = reporting::options;
namespace Unit = reporting::ScanRep::PeriodUnit;

namespace {

enum Tag {
    SetNameTag = 3,
    GridTag = 4,
    LastDayTag = 5,
    PeriodLenTag = 6,
    PeriodsTag = 7,
    DeviceTag = 8
};
enum Slot {
    SetNameSlot = 3, // grid row r in slot 3 + r
    LastDaySlot = 16,
    PeriodLenSlot = 17,
    PeriodsSlot = 18,
    DeviceSlot = 19
};
const QString ChooseFarmText = QStringLiteral("กรุณาเลือกฟาร์มที่ต้องการออกรายงาน");

} // namespace

TIngredPrice::TIngredPrice(QWidget *parent, core::GlobalContext &ctx)
    : TCashReportForm(
          {IngredPriceReportId, QStringLiteral("ราคาซื้อขาย"), reporting::ReportView::Column}, parent,
          ctx)
{
    AddScopeEdits();
    m_set = new ProductSetBlock(
        ctx, [this](int row) -> QString & { return Option(SetNameSlot + row); }, this);
    OptionsArea()->addWidget(m_set);
    Kit().Watch(m_set->edSetName, SetNameTag);
    LastdayEd = Kit().Edit(QStringLiteral("LastdayEd"), QStringLiteral("วันสุดท้าย"), LastDayTag,
                           QStringLiteral("วันสุดท้ายของรายงานคือวันที่เท่าไร"));
    PeriodlenEd =
        Kit().Edit(QStringLiteral("PeriodlenEd"), QStringLiteral("ความยาวช่วงเวลา"), PeriodLenTag,
                   QStringLiteral("ความยาวช่วงเวลา อาจเป็นวัน เดือน ปี หรือ สัปดาห์"));
    nperiodsEd = Kit().Edit(QStringLiteral("nperiodsEd"), QStringLiteral("จำนวนช่วงเวลา"),
                            PeriodsTag, QStringLiteral("จำนวนช่วงเวลาจำกัดโดยความยาวของช่วงเวลา"));
    AddDeviceEdit(DeviceTag);
    SetFarmCheckText(ChooseFarmText);

    std::vector<reporting::OptionRow> rows = ScopeRows();
    // A new farm brings its own set tables, and its set of the stored name.
    auto farmRead = rows[1].read;
    rows[1].read = [this, farmRead](const reporting::SlotOf &slot) {
        const bool taken = farmRead(slot);
        m_set->FarmChanged(Option(SetNameSlot));
        return taken;
    };
    auto farmLoad = rows[1].load;
    rows[1].load = [this, farmLoad](const reporting::SlotOf &slot) {
        farmLoad(slot);
        m_set->OpenFarm();
        m_set->LoadSet(Option(SetNameSlot)); // the grid is not filled from the slots
    };
    rows.push_back(opt::LastDay(LastDayTag, LastdayEd, LastDaySlot,
                                reporting::PeriodStart::MonthEnd, PeriodlenEd, PeriodLenSlot,
                                Unit::Months));
    rows.push_back(opt::Period(PeriodLenTag, PeriodlenEd, PeriodLenSlot));
    // The stored count is taken into 1 to 12 as it is read.
    rows.push_back(opt::Int(PeriodsTag, nperiodsEd, PeriodsSlot, 6, 1, 12));
    rows.push_back(DeviceRow(DeviceSlot));
    ListOptions(std::move(rows));
}

bool TIngredPrice::OnExitControl(int tag)
{
    if (tag == SetNameTag) {
        if (ctx().HerdRef > 0)
            Option(SetNameSlot) = m_set->edSetNameExit().left(reporting::ScanRep::OptionMaxLength);
        return true;
    }
    return TCashReportForm::OnExitControl(tag);
}

bool TIngredPrice::PrepareParams()
{
    // The farm check has passed: only now is the farm's parameter file read.
    if (!ReadFarmHerdParams())
        return false;
    m_params = IngredPriceParams{};
    const reporting::ReportPeriods periods =
        PeriodsOption(LastDaySlot, PeriodLenSlot, IntOption(PeriodsSlot, 6), LastdayEd);
    m_params.lastDay = periods.LastDay();
    PeriodOption(PeriodLenSlot, m_params.periodLength, m_params.periodUnit);
    m_params.periods = periods.n;
    if (!m_set->SetCheck(Option(SetNameSlot)))
        return false;
    const cost::IngredList &list = m_set->Watch().Ingreds;
    for (int i = 0; i < list.count; ++i)
        m_params.products << list.items[size_t(i)].ProdName;
    return true;
}

reporting::TReportForm::Written TIngredPrice::WriteReport(const QString &textFile)
{
    core::ProgressWindow &working = Working();
    working.StartPanel(ctx().SiteName, ctx().FarmName, QString(), QString(),
                       QStringLiteral("กำลังเก็บข้อมูลคู่ซื้อ อยู่ครับ....."), 1);
    const reporting::ProgressPanelCloser closer(&working);
    m_result = CollectIngredPrice(ctx().zqFarmFilePath, m_params, [&] {
        working.UpdatePanel(ctx().SiteName, ctx().FarmName, QString(), QString(), 1);
        return !working.Cancelled();
    });
    if (m_result.cancelled)
        return Written::Cancelled;
    WriteIngredPriceReport(textFile, m_result);
    return Written::Done;
}

void TIngredPrice::SetIniFile()
{
    SetIngredPriceLayout(RepIniFile(), QString(), m_result, ctx());
}

void TIngredPrice::ShownAgain()
{
    resize(422, 461);
    LastdayEd->setFocus();
}

void RunIngredPriceReport(int mode, core::GlobalContext &ctx)
{
    RunCashReport(mode, ctx, [&ctx] { return std::make_unique<TIngredPrice>(nullptr, ctx); });
}

namespace {
const CashReportRegistrar registrar(IngredPriceReportId, &RunIngredPriceReport);
}

} // namespace cashreports
