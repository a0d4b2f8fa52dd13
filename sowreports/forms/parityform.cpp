/*
 * Form for the sow performance report grouped by parity, built on TSowPerfForm. Its option keys
 * are the enumerators Groups, LastDay, PeriodLength, Periods, Summary and Device, and each one is
 * also the tag its control reports on exit. LoadOptions corrects stored values that are empty or
 * do not parse before it shows them. Prepare copies the summary choice into the shared
 * SowPerfParams and then calls PrepareParity.
 */
#include "sowreports/forms/parityform.h"

#include "core/zqutilnumbers.h"
#include "sowreports/sowperfoptions.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QVBoxLayout>

namespace sowreports {

namespace {

// This group spec replaces a stored spec that is empty or that fails to parse.
const QString DefaultGroups = QStringLiteral("0..6,7+");

} // namespace

TParity::TParity(QWidget *parent, core::GlobalContext &ctx)
    : TSowPerfForm(SowPerfKind::Parity, QStringLiteral("จำแนกโดยลำดับท้อง"), parent, ctx)
{
    ParityEd = AddEdit(QStringLiteral("ParityEd"), QStringLiteral("การจำแนกลำดับท้อง"),
                       QStringLiteral("รูปแบบการจำแนกเช่น 0..6,7+ หรือ 2-3"), Groups, 20);
    LastDayEd = AddEdit(QStringLiteral("LastDayEd"), QStringLiteral("วันสุดท้าย"),
                        QStringLiteral("วันสุดท้ายของช่วงเวลาที่ออกรายงาน"), LastDay, 12);
    PeriodlenEd = AddEdit(QStringLiteral("PeriodlenEd"), QStringLiteral("ความยาวช่วงเวลา"),
                          QStringLiteral("เช่น 1 วัน เดือน ปี หรือ สัปดาห์"), PeriodLength, 20);
    nperiodsEd = AddEdit(QStringLiteral("nperiodsEd"), QStringLiteral("จำนวนช่วงเวลา"),
                         QStringLiteral("จำนวนช่วงเวลาที่ต้องการเปรียบเทียบ"), Periods, 2);
    SummaryCol =
        AddRadio(QStringLiteral("SummaryCol"), QStringLiteral("คอลลัมน์สรุป"),
                 {WantedText, NotWantedText}, QStringLiteral("ต้องการให้มีคอลลัมน์สรุปหรือไม่ ?"), Summary);
    DeviceNameEd = AddDeviceEdit(QStringLiteral("รายงานอาจส่งไปที่เครื่องพิมพ์ หรือ จอภาพก็ได้"), Device);
    RightColumn()->addStretch();
    SetLastDayEdit(LastDayEd);
}

void TParity::LoadOptions()
{
    SowPerfParams &p = Params();
    // The pass count is set back to 1 on every load.
    p.PassCount = 1;
    if (Option(Groups).isEmpty())
        Option(Groups) = DefaultGroups;
    QString option;
    // A non-empty return from ParseParityGroups counts as failure, and then the default spec is
    // parsed into option instead. Either way the text in option is written back and shown.
    if (!ParseParityGroups(Option(Groups), option).isEmpty())
        ParseParityGroups(DefaultGroups, option);
    Option(Groups) = option;
    ParityEd->setText(Option(Groups));
    SummaryOpen(SummaryCol, Option(Summary));
    LastDayOpen(LastDayEd, Option(LastDay));
    PeriodOpen(PeriodlenEd, Option(PeriodLength));
    if (Option(Periods).isEmpty())
        Option(Periods) = QStringLiteral("1");
    // StrToIntDef0 gives 0 for text that is not a number, so a stored "abc" becomes 0. That value
    // is below 1 and is reset to 1 with its slot.
    p.NPeriods = ZqUtil::StrToIntDef0(Option(Periods));
    // A stored count outside the columns the report has would overrun them.
    if (p.NPeriods < 1 || p.NPeriods > MaxColumns - 1) {
        p.NPeriods = 1;
        Option(Periods) = QStringLiteral("1");
    }
    nperiodsEd->setText(Option(Periods));
    DeviceOpen(DeviceNameEd, Option(Device));
}

bool TParity::ParityEdExit(int tag)
{
    // Summary and Device are only stored and never refused, while the other keys return what their
    // exit helpers decide.
    switch (tag) {
    case Groups:
        return ParityGroupsExit(ParityEd, Option(Groups));
    case Summary:
        SummaryExit(SummaryCol, Option(Summary));
        return true;
    case LastDay:
        return LastDayExit(LastDayEd, Option(LastDay));
    case PeriodLength:
        return PeriodExit(PeriodlenEd, Option(PeriodLength));
    case Periods:
        return PeriodCountExit(nperiodsEd, Option(Periods));
    case Device:
        DeviceExit(DeviceNameEd, Option(Device));
        return true;
    default:
        return true;
    }
}

bool TParity::Prepare()
{
    // Id 0 is the first choice listed, WantedText. HasSummary has to be set before PrepareParity,
    // which receives the whole params.
    Params().HasSummary = SummaryCol->checkedId() == 0;
    PrepareParity(Params());
    return true;
}

void RunParityReport()
{
    RunSowPerfReport([] { return std::make_unique<TParity>(); });
}

} // namespace sowreports
