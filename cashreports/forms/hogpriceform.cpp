#include "cashreports/forms/hogpriceform.h"

#include "cashreports/forms/pigtypeboxes.h"
#include "cashreports/hogpricewriter.h"
#include "cashreports/menureports.h"
#include "core/forms/jxedit.h"
#include "core/messages.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace cashreports {

namespace {

enum Tag {
    SiteTag = 2,
    FarmTag = 3,
    LastDayTag = 4, // the period length and count edits, then the device
    DeviceTag = AfterPeriods(LastDayTag)
};
enum Slot {
    LastDaySlot = 3, // the period length and count, then the device
    DeviceSlot = AfterPeriods(LastDaySlot)
};

} // namespace

THogPrice::THogPrice(QWidget *parent, core::GlobalContext &ctx)
    : TPeriodReportForm({HogPriceReportId, HogPriceTitle, reporting::ReportView::Column}, parent,
                        ctx)
{
    AddScopeEdits();
    const PeriodEdits periods = AddPeriodEdits(LastDayTag, PeriodNames::Older);
    LastdayEd = periods.lastDay;
    PeriodlenEd = periods.length;
    nperiodsEd = periods.count;
    Panel1 = new PigTypeBoxes(QStringLiteral("Panel1"), this);
    OptionsArea()->addWidget(Panel1);
    AddDeviceEdit(DeviceTag);
    std::vector<reporting::OptionRow> rows = ScopeRows();
    // The stored count is taken into 1 to 12 as it is read, so damaged parameters never
    // reach the periods.
    AddPeriodRows(rows, periods, LastDayTag, LastDaySlot, reporting::PeriodStart::MonthEnd);
    rows.push_back(DeviceRow(DeviceSlot));
    ListOptions(std::move(rows));
}

bool THogPrice::PrepareParams()
{
    // The farm check has passed: only now is the farm's parameter file read.
    if (!ReadFarmHerdParams())
        return false;
    m_params = HogPriceParams{};
    TakePeriods(m_params, LastDaySlot, LastdayEd);
    m_params.types = Panel1->TickedTypes();
    if (m_params.types.isEmpty()) {
        core::WarningBox(QStringLiteral("ท่านต้องเลือกประเภทของสุกรด้วยครับ !!!"));
        Panel1->Box(1)->setFocus();
        return false;
    }
    return true;
}

reporting::TReportForm::Written THogPrice::WriteReport(const QString &textFile)
{
    return Collected<HogPriceResult>(
        QStringLiteral("กำลังเก็บข้อมูลซื้อขายสุกร อยู่ครับ....."), m_result,
        [&](const reporting::KeepGoing &keepGoing) {
            return CollectHogPrice(ctx().zqFarmFilePath, m_params, keepGoing);
        },
        [&] { WriteHogPriceReport(textFile, m_result); });
}

void THogPrice::SetIniFile()
{
    SetHogPriceLayout(RepIniFile(), QString(), m_result, ctx());
}

void THogPrice::ShownAgain()
{
    resize(455, 387);
    LastdayEd->setFocus();
}

namespace {
const CashReportRunner run = RunCashReport<THogPrice>(HogPriceReportId);
}

void RunHogPriceReport(int mode, core::GlobalContext &ctx)
{
    run(mode, ctx);
}

} // namespace cashreports
