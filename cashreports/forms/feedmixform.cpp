/*
 * Builds the feed mixing report form and turns its options into FeedMixParams. The constructor
 * adds the scope edits, the three period edits from LastDayTag, the device edit and the kind and
 * detail radios, then lists their option rows in that order with their slots. PrepareParams fills
 * in the periods, the two radio indexes and the page orientation. WriteReport collects into
 * m_result under a progress message and writes it, and SetIniFile lays out from that same
 * m_result.
 */
#include "cashreports/forms/feedmixform.h"

#include "cashreports/feedmixwriter.h"
#include "cashreports/menureports.h"
#include "core/forms/jxedit.h"
#include "core/messages.h"

#include <QButtonGroup>

namespace cashreports {

namespace opt = reporting::options;

namespace {

enum Tag {
    LastDayTag = 3, // the period length and count edits, then the device
    DeviceTag = AfterPeriods(LastDayTag),
    KindTag = 7,
    DetailTag = 8
};
enum Slot {
    LastDaySlot = 3, // the period length and count, then the device
    DeviceSlot = AfterPeriods(LastDaySlot),
    KindSlot = 7,
    DetailSlot = 8
};

} // namespace

void FeedMixPage(FeedMixParams &params)
{
    // Landscape whenever the paper set-up is not portrait.
    params.landscape = !SetPagesByPaper().portrait;
}

TFeedMix::TFeedMix(QWidget *parent, core::GlobalContext &ctx)
    : TPeriodReportForm({FeedMixReportId, FeedMixTitle, reporting::ReportView::Column}, parent, ctx)
{
    AddScopeEdits();
    SiteEd()->setObjectName(QStringLiteral("edSiteName"));
    FarmEd()->setObjectName(QStringLiteral("edFarmName"));
    const PeriodEdits periods = AddPeriodEdits(LastDayTag);
    edLastDay = periods.lastDay;
    edPeriodLen = periods.length;
    edPeriods = periods.count;
    AddDeviceEdit(DeviceTag);
    rgRepType = Kit().Radio(QStringLiteral("rgRepType"), QStringLiteral("รูปแบบรายงาน"),
                            {QStringLiteral("สูตรอาหารและวัตถุดิบ"), QStringLiteral("สูตรอาหารอย่างเดียว"),
                             QStringLiteral("วัตถุดิบอย่างเดียว")},
                            KindTag);
    rgRepDetail = Kit().Radio(QStringLiteral("rgRepDetail"), QStringLiteral("รายละเอียดของรายงาน"),
                              {QStringLiteral("ทั้งจำนวนและมูลค่า"), QStringLiteral("จำนวนอย่างเดียว"),
                               QStringLiteral("มูลค่าอย่างเดียว")},
                              DetailTag);
    std::vector<reporting::OptionRow> rows = ScopeRows();
    AddPeriodRows(rows, periods, LastDayTag, LastDaySlot, reporting::PeriodStart::StoredEnd);
    rows.push_back(DeviceRow(DeviceSlot));
    rows.push_back(opt::Radio(KindTag, rgRepType, KindSlot, 0));
    rows.push_back(opt::Radio(DetailTag, rgRepDetail, DetailSlot, 0));
    ListOptions(std::move(rows));
}

bool TFeedMix::PrepareParams()
{
    m_params = FeedMixParams{};
    // The periods come from the slots starting at LastDaySlot and from the last-day edit.
    TakePeriods(m_params, LastDaySlot, edLastDay);
    // Both radios fall back to index 0 when nothing is chosen.
    m_params.kind = RadioIndex(KindTag, 0);
    m_params.detail = RadioIndex(DetailTag, 0);
    FeedMixPage(m_params);
    return true;
}

reporting::TReportForm::Written TFeedMix::WriteReport(const QString &textFile)
{
    // m_result is handed to Collected and is read by the write step and later by SetIniFile, so
    // the layout follows the data last collected.
    return Collected<FeedMixResult>(
        QStringLiteral("กำลังรวบรวมข้อมูลการผสมอาหาร  กรุณารอสักครู่...."), m_result,
        [&](const reporting::KeepGoing &keepGoing) {
            return CollectFeedMix(ctx(), m_params, keepGoing);
        },
        [&] { WriteFeedMixReport(textFile, m_result); });
}

void TFeedMix::SetIniFile()
{
    SetFeedMixLayout(RepIniFile(), QString(), m_result, ctx());
}

namespace {
// One runner for this report id, built once at namespace scope; RunFeedMixReport only forwards to
// it.
const CashReportRunner run = RunCashReport<TFeedMix>(FeedMixReportId);
}

void RunFeedMixReport(int mode, core::GlobalContext &ctx)
{
    run(mode, ctx);
}

} // namespace cashreports
