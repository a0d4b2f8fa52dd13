/*
 * Builds the parity report form. Six controls go into the right column, each tagged with its Slot
 * value. ListOptions ties each control to its option slot with an open and an exit handler. The
 * parity-groups row uses its own handlers to normalise the stored text. Prepare takes the summary
 * choice and hands the parameters to PrepareParity. RunParityReport gives RunSowPerfReport a
 * factory, so the runner creates the form.
 */
#include "sowreports/performance/forms/parityform.h"

#include "core/zqutilnumbers.h"
#include "sowreports/performance/sowperfoptions.h"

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
    ListOptions({
        opt::Custom(
            Groups, ParityEd, Groups,
            [this](QString &slot) {
                // Each time the groups option is opened, the pass count is set back to 1.
                Params().PassCount = 1;
                if (slot.isEmpty())
                    slot = DefaultGroups;
                QString option;
                // A non-empty result from ParseParityGroups is treated as a failure. Stored text
                // that does not parse is replaced by the default "0..6,7+", so the slot and the
                // edit always hold a normalised option.
                if (!ParseParityGroups(slot, option).isEmpty())
                    ParseParityGroups(DefaultGroups, option);
                slot = option;
                ParityEd->setText(slot);
            },
            [this](QString &slot) { return ParityGroupsExit(ParityEd, slot); }),
        SummaryRow(Summary, SummaryCol, Summary),
        LastDayRow(LastDay, LastDayEd, LastDay),
        PeriodRow(PeriodLength, PeriodlenEd, PeriodLength),
        PeriodCountRow(Periods, nperiodsEd, Periods, 1),
        DeviceRow(Device, DeviceNameEd, Device),
    });
}

bool TParity::Prepare()
{
    // The "wanted" radio is added first and gets id 0, so any other choice, or none, means no
    // summary column.
    Params().HasSummary = SummaryCol->checkedId() == 0;
    PrepareParity(Params());
    return true;
}

void RunParityReport()
{
    RunSowPerfReport([] { return std::make_unique<TParity>(); });
}

} // namespace sowreports
