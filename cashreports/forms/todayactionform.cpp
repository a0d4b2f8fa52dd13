/*
 * Builds the daily alerts form: one check box per section, the day edit and the days-either-side
 * edit, the device and the scope edits. Each time the options load, the day starts again at the
 * working date. PrepareParams copies the day, the days and the section flags into TodayParams, and
 * refuses an empty selection or a herd-parameter failure. WriteReport collects, and writes only
 * when the collection was not cancelled.
 */
#include "cashreports/forms/todayactionform.h"

#include "cashreports/moneyoptions.h"
#include "cashreports/menureports.h"
#include "core/forms/jxedit.h"
#include "core/messages.h"
#include "core/zqdate.h"
#include "farmdata/herdparams.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace cashreports {

namespace {

// Index 0 is an empty entry, so section s reads SectionNames[s] and SectionCaptions[s]; both
// tables need TodaySections + 1 entries.
const char *const SectionNames[] = {
    "",           "DueToGetCk",   "DueToSendCk", "DueToPayCk", "DueToRecieveCk",
    "OurCheckCk", "TheirCheckCk", "RedStockCk",  "AllStockCk"};
const char *const SectionCaptions[] = {"",
                                       "กำหนดรับสินค้า",
                                       "กำหนดส่งสินค้า",
                                       "กำหนดจ่ายเงิน",
                                       "กำหนดรับเงิน",
                                       "เช็คของเราต้องผ่าน",
                                       "เช็คของเขาต้องผ่าน",
                                       "สต๊อควิกฤตขณะนี้",
                                       "สต๊อคทั้งหมดวันนี้"};

} // namespace

TTodayAction::TTodayAction(QWidget *parent, core::GlobalContext &ctx)
    : TCashReportForm({TodayReportId, QStringLiteral("สำหรับวันนี้"), reporting::ReportView::Text},
                      parent, ctx)
{
    setObjectName(QStringLiteral("TTodayAction"));
    // Boxes get watch tags s - 1, so section 1 is tag 0, while the day, days and device edits keep
    // tags 10, 11 and 12.
    for (int s = 1; s <= TodaySections; ++s) {
        auto *box = new QCheckBox(QString::fromUtf8(SectionCaptions[s]), this);
        box->setObjectName(QString::fromLatin1(SectionNames[s]));
        // Every section starts checked.
        box->setChecked(true);
        OptionsArea()->addWidget(box);
        Kit().Watch(box, s - 1);
        Sections[size_t(s)] = box;
    }
    AddScopeEdits();
    TodayEd = Kit().Edit(QStringLiteral("TodayEd"), QStringLiteral("วันนี้วันที่"), 10,
                         QStringLiteral("วันที่ที่ต้องการดูรายการ"), 15);
    DayEd = Kit().Edit(QStringLiteral("DayEd"), QStringLiteral("ช่วงเวลา (+/- วัน)"), 11,
                       QStringLiteral("จำนวนวันก่อนหรือหลังวันนี้ที่ต้องการดู"), 10);
    AddDeviceEdit(12);
    SetFarmCheckText(NoReportFarmText);
    std::vector<reporting::OptionRow> rows = ScopeRows();
    // The loader resets m_day and the text on each load; the saver validates the typed date into
    // m_day and stores the resulting text.
    rows.push_back(reporting::options::Custom(
        10, TodayEd, TodaySlot::Day,
        [this](QString &slot) {
            // The day starts at the working date every time the form opens.
            m_day = this->ctx().today;
            slot = ZqDate::ThaiDateText(1, m_day);
            TodayEd->setText(slot);
        },
        [this](QString &slot) {
            QString text = TodayEd->text();
            const double today = this->ctx().today;
            // ValidateDateText works on text in place, which is why text is written back to both
            // the edit and the slot.
            ZqDate::ValidateDateText(text, m_day, false, 0, today, today);
            TodayEd->setText(text);
            slot = text;
            return true;
        }));
    // The number of days defaults to 0 and ranges from -MaxTodayDays to MaxTodayDays.
    rows.push_back(
        reporting::options::Int(11, DayEd, TodaySlot::Days, 0, -MaxTodayDays, MaxTodayDays));
    rows.push_back(DeviceRow(TodaySlot::Device));
    ListOptions(std::move(rows));
}

bool TTodayAction::PrepareParams()
{
    // Reset so that every field comes fresh from this run.
    m_params = TodayParams{};
    m_params.farmName = ctx().FarmName;
    m_params.day = m_day;
    m_params.days = IntOption(TodaySlot::Days, 0);
    // any records whether at least one section is checked; with none checked the run stops with a
    // warning.
    bool any = false;
    for (int s = 1; s <= TodaySections; ++s) {
        m_params.sections[size_t(s)] = Sections[size_t(s)]->isChecked();
        any = any || m_params.sections[size_t(s)];
    }
    if (!any) {
        core::WarningBox(NoSectionText);
        return false;
    }
    // The herd parameters are checked last, and any non-empty failure text stops the run.
    const QString failure = HerdParamsFailure(ctx(), farmdata::programHerdParams(), false);
    if (!failure.isEmpty()) {
        core::ErrorBox(failure);
        return false;
    }
    return true;
}

reporting::TReportForm::Written TTodayAction::WriteReport(const QString &textFile)
{
    const TodayResult result = CollectToday(m_params, ctx(), &Working());
    // A cancelled collection returns before anything is written.
    if (result.cancelled)
        return Written::Cancelled;
    WriteTodayReport(textFile, m_params, result);
    return Written::Done;
}

void TTodayAction::SetIniFile()
{
    SetTodayLayout(RepIniFile(), m_params);
}

void TTodayAction::ShownAgain()
{
    // Each time the form is shown again it takes the size 470 by 381 and puts focus on the day
    // edit.
    resize(470, 381);
    TodayEd->setFocus();
}

namespace {
const CashReportRunner run = RunCashReport<TTodayAction>(TodayReportId);
}

void RunTodayReport(int mode, core::GlobalContext &ctx)
{
    run(mode, ctx);
}

} // namespace cashreports
