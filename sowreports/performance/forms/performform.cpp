/*
 * Builds the overall-performance form: last day, period count, period length, rolling length,
 * summary kind and device, plus a hidden details box. The period, rolling and summary handlers
 * keep two rules. A rolling window must be longer than the period, and rolling columns rule out a
 * summary column; a breach turns rolling off or forces "not wanted". SummaryKind is the radio
 * index plus one: 1 year, 2 cumulative, 3 none. Ctrl+Shift+S only shows or hides the details box;
 * clicking the box sets ShowDetails.
 */
#include "sowreports/performance/forms/performform.h"

#include "core/messages.h"
#include "core/zqdate.h"
#include "core/zqutilnumbers.h"
#include "sowreports/performance/sowperfoptions.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QShortcut>
#include <QVBoxLayout>

namespace sowreports {

namespace {

const QString CumulativeText = QStringLiteral("สะสม");
// The SummaryKind of the third radio ("not wanted"), so that radio's index is NoSummary - 1, which
// is 2.
constexpr int NoSummary = 3;

} // namespace

TPerform::TPerform(QWidget *parent, core::GlobalContext &ctx)
    : TSowPerfForm(SowPerfKind::Overall, QStringLiteral("ประสิทธิภาพโดยรวม"), parent, ctx)
{
    LastDayEd = AddEdit(QStringLiteral("LastDayEd"), QStringLiteral("วันสุดท้าย"),
                        QStringLiteral("วันสุดท้ายของช่วงเวลาที่ต้องการออกรายงาน"), LastDay, 12);
    nperiodsEd = AddEdit(QStringLiteral("nperiodsEd"), QStringLiteral("จำนวนช่วง"),
                         QStringLiteral("จำนวนช่วงเวลาที่ต้องการเปรียบเทียบ"), Periods, 2);
    PeriodlenEd = AddEdit(QStringLiteral("PeriodlenEd"), QStringLiteral("ความยาวช่วงเวลา"),
                          QStringLiteral("เช่น 1 วัน เดือน ปี หรือ สัปดาห์"), PeriodLength, 20);
    RollenEd = AddEdit(QStringLiteral("RollenEd"), QStringLiteral("ความยาวเฉลี่ยสมทบ"),
                       QStringLiteral("ความยาวช่วงสมทบต้องมากกว่าความยาวช่วงเวลา"), RollLength, 20);
    SummaryGr = AddRadio(QStringLiteral("SummaryGr"), QStringLiteral("คอลลัมน์สรุป"),
                         {QStringLiteral("ปี"), CumulativeText, NotWantedText},
                         QStringLiteral("ต้องการคอลลัมน์สรุปแบบใด"), Summary);
    DeviceNameEd = AddDeviceEdit(QStringLiteral("ต้องการออกรายงานทางจอภาพหรือเครื่องพิมพ์"), Device);
    cbShowDetails = new QCheckBox(QStringLiteral("รายละเอียด"), this);
    cbShowDetails->setObjectName(QStringLiteral("cbShowDetails"));
    cbShowDetails->hide();
    RightColumn()->addWidget(cbShowDetails);
    RightColumn()->addStretch();
    SetLastDayEdit(LastDayEd);
    connect(cbShowDetails, &QCheckBox::clicked, this, &TPerform::cbShowDetailsClick);
    // The shortcut is bound to the form, so it works from any of its controls.
    auto *details = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), this);
    connect(details, &QShortcut::activated, this, &TPerform::FormKeyUp);
    ListOptions({
        LastDayRow(LastDay, LastDayEd, LastDay),
        PeriodCountRow(Periods, nperiodsEd, Periods, 6),
        opt::Custom(
            PeriodLength, PeriodlenEd, PeriodLength,
            [this](QString &slot) {
                PeriodOpen(PeriodlenEd, slot);
                // For example, on the 10th, going 27 days back lands in the previous month, and
                // that month's last day is taken. From the 28th on, going back stays in the
                // current month, so the current month's end is taken.
                if (Params().PeriodUnit == reporting::ScanRep::PeriodUnit::Months) {
                    // Monthly periods end on the last whole month, whatever day was stored.
                    Params().LastDay = ZqDate::LastDayOfMonth(this->ctx().today - 27);
                    Option(LastDay) = ZqDate::ThaiDateText(1, Params().LastDay);
                    LastDayEd->setText(Option(LastDay));
                }
            },
            [this](QString &slot) {
                if (!PeriodExit(PeriodlenEd, slot))
                    return false;
                // A rolling window must stay longer than the period.
                SowPerfParams &p = Params();
                // A period change that makes the window too short turns rolling off rather than
                // refusing the period.
                if (p.RollLen > 0 &&
                    RollNotLonger(p.RollLen, p.RollUnit, p.PeriodLen, p.PeriodUnit)) {
                    p.RollLen = 0;
                    Option(RollLength) = NotWantedText;
                    RollenEd->setText(Option(RollLength));
                }
                return true;
            }),
        opt::Custom(
            RollLength, RollenEd, RollLength,
            [this](QString &slot) {
                // A rolling average is chosen afresh at every opening.
                Params().RollLen = 0;
                Params().RollUnit = reporting::ScanRep::PeriodUnit::Months;
                slot = NotWantedText;
                RollenEd->setText(slot);
            },
            [this](QString &) { return RollenEdExit(); }),
        opt::Custom(
            Summary, SummaryGr, Summary,
            [this](QString &slot) {
                if (slot.isEmpty())
                    slot = CumulativeText;
                // The radio index becomes the kind by adding one; an empty slot selects the
                // cumulative radio.
                Params().SummaryKind = RadioOpen(SummaryGr, slot, 1) + 1;
            },
            [this](QString &) {
                SummaryGrExit();
                return true;
            }),
        DeviceRow(Device, DeviceNameEd, Device),
    });
}

void TPerform::LoadOptions()
{
    TSowPerfForm::LoadOptions();
    cbShowDetails->setVisible(Params().ShowDetails);
    cbShowDetails->setChecked(Params().ShowDetails);
}

bool TPerform::RollenEdExit()
{
    SowPerfParams &p = Params();
    const QString text = RollenEd->text().trimmed();
    QString message;
    // Rolling is turned off when the first space-separated word starts with the "not wanted" text.
    if (text.section(QLatin1Char(' '), 0, 0).startsWith(NotWantedText)) {
        p.RollLen = 0;
        Option(RollLength) = NotWantedText;
    } else {
        int position = 1;
        // With rolling off, parsing starts from a count of 1 in the period's unit; otherwise it
        // starts from the current rolling length and unit. The parsed values are kept only when no
        // message results.
        int count = p.RollLen > 0 ? p.RollLen : 1;
        int unit = p.RollLen > 0 ? p.RollUnit : p.PeriodUnit;
        QString option;
        reporting::ScanRep::ParsePeriod(text, position, count, unit, option, message);
        // A count of zero skips the length check.
        if (message.isEmpty() && count != 0 &&
            RollNotLonger(count, unit, p.PeriodLen, p.PeriodUnit))
            message = RollTooShortText;
        if (message.isEmpty()) {
            p.RollLen = count;
            p.RollUnit = unit;
            Option(RollLength) = option;
        }
    }
    // Rolling columns have no summary column.
    if (p.RollLen > 0 && p.SummaryKind != NoSummary) {
        p.SummaryKind = NoSummary;
        Option(Summary) = NotWantedText;
        SelectRadio(SummaryGr, NoSummary - 1);
    }
    // The edit is reset to the last accepted text before Refuse, so a rejected entry is not left
    // showing.
    RollenEd->setText(Option(RollLength));
    if (!message.isEmpty()) {
        Refuse(RollenEd, message);
        return false;
    }
    return true;
}

void TPerform::SummaryGrExit()
{
    SowPerfParams &p = Params();
    // An attempt to pick a summary while rolling is on is reported and then undone.
    p.SummaryKind = RadioExit(SummaryGr, Option(Summary)) + 1;
    if (p.RollLen > 0 && p.SummaryKind != NoSummary) {
        core::ErrorBox(NoSummaryWithRollText);
        p.SummaryKind = NoSummary;
        Option(Summary) = NotWantedText;
        SelectRadio(SummaryGr, NoSummary - 1);
    }
}

void TPerform::FormKeyUp()
{
    // Only the visibility changes; ShowDetails changes only when the box is clicked.
    cbShowDetails->setVisible(!cbShowDetails->isVisible());
}

void TPerform::cbShowDetailsClick()
{
    Params().ShowDetails = cbShowDetails->isChecked();
}

bool TPerform::Prepare()
{
    SowPerfParams &p = Params();
    // When rolling is on, the summary is forced to none. A checkedId of -1, meaning no radio is
    // checked, is clamped to 0 and gives kind 1.
    p.SummaryKind = p.RollLen > 0 ? NoSummary : std::max(0, SummaryGr->checkedId()) + 1;
    PrepareOverall(p);
    return true;
}

void RunPerformReport()
{
    // The runner gets a factory rather than a form, so it creates the form itself.
    RunSowPerfReport([] { return std::make_unique<TPerform>(); });
}

} // namespace sowreports
