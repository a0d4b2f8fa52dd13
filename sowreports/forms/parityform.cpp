#include "sowreports/forms/parityform.h"

#include "core/zqutilnumbers.h"
#include "sowreports/sowperfoptions.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QVBoxLayout>

namespace sowreports {

namespace {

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
    reporting::ReportOptions &o = Options();
    p.PassCount = 1;
    if (o[Groups].isEmpty())
        o[Groups] = DefaultGroups;
    QString option;
    if (!ParseParityGroups(o[Groups], option).isEmpty())
        ParseParityGroups(DefaultGroups, option);
    o[Groups] = option;
    ParityEd->setText(o[Groups]);
    SummaryOpen(SummaryCol, o[Summary]);
    LastDayOpen(LastDayEd, o[LastDay]);
    PeriodOpen(PeriodlenEd, o[PeriodLength]);
    if (o[Periods].isEmpty())
        o[Periods] = QStringLiteral("1");
    p.NPeriods = ZqUtil::StrToIntDef0(o[Periods]);
    // A stored count outside the columns the report has would overrun them.
    if (p.NPeriods < 1 || p.NPeriods > MaxColumns - 1) {
        p.NPeriods = 1;
        o[Periods] = QStringLiteral("1");
    }
    nperiodsEd->setText(o[Periods]);
    DeviceOpen(DeviceNameEd, o[Device]);
}

bool TParity::ParityEdExit(int tag)
{
    reporting::ReportOptions &o = Options();
    switch (tag) {
    case Groups:
        return ParityGroupsExit(ParityEd, o[Groups]);
    case Summary:
        SummaryExit(SummaryCol, o[Summary]);
        return true;
    case LastDay:
        return LastDayExit(LastDayEd, o[LastDay]);
    case PeriodLength:
        return PeriodExit(PeriodlenEd, o[PeriodLength]);
    case Periods:
        return PeriodCountExit(nperiodsEd, o[Periods]);
    case Device:
        DeviceExit(DeviceNameEd, o[Device]);
        return true;
    default:
        return true;
    }
}

bool TParity::Prepare()
{
    Params().HasSummary = SummaryCol->checkedId() == 0;
    PrepareParity(Params());
    return true;
}

void RunParityReport()
{
    RunSowPerfReport([] { return std::make_unique<TParity>(); });
}

} // namespace sowreports
