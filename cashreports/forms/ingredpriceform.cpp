#include "cashreports/forms/ingredpriceform.h"

#include "cashreports/forms/hogsoldunitgrid.h"
#include "cashreports/forms/productsetblock.h"
#include "cashreports/ingredpricewriter.h"
#include "cashreports/menureports.h"
#include "core/forms/jxedit.h"
#include "core/messages.h"

#include <QComboBox>
#include <QVBoxLayout>

namespace cashreports {

namespace {

enum Tag {
    SetNameTag = 3,
    GridTag = 4,
    LastDayTag = 5, // the period length and count edits, then the device
    DeviceTag = AfterPeriods(LastDayTag)
};
enum Slot {
    SetNameSlot = 3,  // grid row r in slot 3 + r
    LastDaySlot = 16, // the period length and count, then the device
    DeviceSlot = AfterPeriods(LastDaySlot)
};
const QString ChooseFarmText = QStringLiteral("กรุณาเลือกฟาร์มที่ต้องการออกรายงาน");

} // namespace

TIngredPrice::TIngredPrice(QWidget *parent, core::GlobalContext &ctx)
    : TPeriodReportForm(
          {IngredPriceReportId, QStringLiteral("ราคาซื้อขาย"), reporting::ReportView::Column}, parent,
          ctx)
{
    AddScopeEdits();
    m_set = new ProductSetBlock(
        ctx, [this](int row) -> QString & { return Option(SetNameSlot + row); }, this);
    OptionsArea()->addWidget(m_set);
    Kit().Watch(m_set->edSetName, SetNameTag);
    const PeriodEdits periods = AddPeriodEdits(LastDayTag, PeriodNames::Older);
    LastdayEd = periods.lastDay;
    PeriodlenEd = periods.length;
    nperiodsEd = periods.count;
    AddDeviceEdit(DeviceTag);
    SetFarmCheckText(ChooseFarmText);

    std::vector<reporting::OptionRow> rows = ScopeRows();
    // A new farm brings its own set tables, and its set of the stored name; the grid is not
    // filled from the slots.
    FollowFarmStep(
        rows, [this] { m_set->FarmChanged(Option(SetNameSlot)); },
        [this] {
            m_set->OpenFarm();
            m_set->LoadSet(Option(SetNameSlot));
        });
    // The stored count is taken into 1 to 12 as it is read.
    AddPeriodRows(rows, periods, LastDayTag, LastDaySlot, reporting::PeriodStart::MonthEnd);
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
    return TPeriodReportForm::OnExitControl(tag);
}

bool TIngredPrice::PrepareParams()
{
    // The farm check has passed: only now is the farm's parameter file read.
    if (!ReadFarmHerdParams())
        return false;
    m_params = IngredPriceParams{};
    TakePeriods(m_params, LastDaySlot, LastdayEd);
    if (!m_set->SetCheck(Option(SetNameSlot)))
        return false;
    const cost::IngredList &list = m_set->Watch().Ingreds;
    for (int i = 0; i < list.count; ++i)
        m_params.products << list.items[size_t(i)].ProdName;
    return true;
}

reporting::TReportForm::Written TIngredPrice::WriteReport(const QString &textFile)
{
    return Collected<IngredPriceResult>(
        QStringLiteral("กำลังเก็บข้อมูลคู่ซื้อ อยู่ครับ....."), m_result,
        [&](const reporting::KeepGoing &keepGoing) {
            return CollectIngredPrice(ctx().zqFarmFilePath, m_params, keepGoing);
        },
        [&] { WriteIngredPriceReport(textFile, m_result); });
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

namespace {
const CashReportRunner run = RunCashReport<TIngredPrice>(IngredPriceReportId);
}

void RunIngredPriceReport(int mode, core::GlobalContext &ctx)
{
    run(mode, ctx);
}

} // namespace cashreports
