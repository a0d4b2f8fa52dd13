/*
 * Builds the form of report 2. It has the comparison-field radio group, the 12-row name grid, the
 * last day, the period, the parity groups, the summary column and the device, each tied by its tag
 * to a row of the option table. The grid's names are kept in option slots 2 to 13, written as each
 * row is edited, and Prepare passes them to PrepareSubset.
 */
#include "sowreports/performance/forms/subsetform.h"

#include "sowreports/performance/sowperfoptions.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

namespace sowreports {

TSubset::TSubset(QWidget *parent, core::GlobalContext &ctx)
    : TSowPerfForm(SowPerfKind::Subset, QStringLiteral("จำแนกประสิทธิภาพด้วยตัวแปร"), parent, ctx)
{
    CompareByGr =
        AddRadio(QStringLiteral("CompareByGr"), QStringLiteral("เปรียบเทียบโดย"),
                 {QStringLiteral("สายพันธุ์"), QStringLiteral("เบอร์สำรอง"), QStringLiteral("แหล่งที่มา"),
                  QStringLiteral("เบอร์พ่อ"), QStringLiteral("เบอร์แม่")},
                 QStringLiteral("ต้องการเปรียบเทียบโดยใช้ข้อมูลใด"), CompareBy);
    StrGrid = AddGrid(QStringLiteral("ชื่อที่ต้องการเปรียบเทียบ"), QStringLiteral("ชื่อ"),
                      QStringLiteral("ชื่อที่ต้องการเปรียบเทียบ"));
    LastdayEd = AddEdit(QStringLiteral("LastdayEd"), QStringLiteral("วันสุดท้าย"),
                        QStringLiteral("วันสุดท้ายของช่วงเวลาที่ต้องการออกรายงาน"), LastDayTag, 12);
    PeriodLenEd = AddEdit(QStringLiteral("PeriodLenEd"), QStringLiteral("ความยาวช่วงเวลา"),
                          QStringLiteral("เช่น 1 วัน เดือน ปี หรือ สัปดาห์"), PeriodTag, 20);
    ParityEd = AddEdit(QStringLiteral("ParityEd"), QStringLiteral("การจำแนกตามลำดับท้อง"),
                       QStringLiteral("รูปแบบการจำแนกเช่น 0..6,7+ หรือ ไม่ต้องการ"), ParityTag, 20);
    SumColGr = AddRadio(QStringLiteral("SumColGr"), QStringLiteral("คอลลัมน์สรุป"),
                        {WantedText, NotWantedText}, QStringLiteral("ต้องการให้มีคอลลัมน์สรุปหรือไม่ ?"),
                        SummaryTag);
    DeviceNameEd = AddDeviceEdit(QStringLiteral("ต้องการออกรายงานทางจอภาพหรือเครื่องพิมพ์"), DeviceTag);
    RightColumn()->addStretch();
    SetLastDayEdit(LastdayEd);
    // Rows are listed by tag. The grid has no row, since its names are stored as they are edited.
    ListOptions({
        opt::Custom(
            CompareBy, CompareByGr, FieldSlot,
            [this](QString &slot) {
                SowPerfParams &p = Params();
                // An empty slot opens on the first field. SubsetKind counts from 1, so the third
                // item gives 3.
                if (slot.isEmpty())
                    slot = CompareByGr->button(0)->text();
                p.SubsetKind = RadioOpen(CompareByGr, slot, 0) + 1;
                // Opening clears the subset counts and the column names, so none left from an
                // earlier run remain before Prepare fills them.
                p.SubsetCount = 0;
                p.SubsetCols = 0;
                for (QString &name : p.ColumnNames)
                    name.clear();
            },
            [this](QString &slot) {
                Params().SubsetKind = RadioExit(CompareByGr, slot) + 1;
                return true;
            }),
        LastDayRow(LastDayTag, LastdayEd, LastDaySlot),
        PeriodRow(PeriodTag, PeriodLenEd, PeriodSlot),
        SummaryRow(SummaryTag, SumColGr, SummarySlot),
        opt::Custom(
            ParityTag, ParityEd, ParitySlot,
            [this](QString &slot) {
                // An empty slot opens as no parity split. A list that fails to parse sets the
                // group count to 0 and shows "not wanted" instead.
                if (slot.isEmpty())
                    slot = NotWantedText;
                QString option;
                if (ParseParityGroups(slot, option).isEmpty()) {
                    slot = option;
                } else {
                    Params().ParityGroupCount = 0;
                    slot = NotWantedText;
                }
                ParityEd->setText(slot);
            },
            [this](QString &slot) { return ParityGroupsExit(ParityEd, slot); }),
        DeviceRow(DeviceTag, DeviceNameEd, DeviceSlot),
    });
}

void TSubset::LoadOptions()
{
    // PassCount is set before the base class runs the opening rules.
    Params().PassCount = 1;
    // The names are kept as typed (StoreGridRow), not by a row of the table.
    for (int r = 0; r < 12; ++r)
        SetGridText(StrGrid, r, Option(FirstValueSlot + r));
    TSowPerfForm::LoadOptions();
}

void TSubset::StoreGridRow(int row)
{
    // For example, "landrace123456" becomes "LANDRACE1234": at most 12 characters, upper case,
    // shown in the cell and kept in the row's slot.
    const QString text = GridText(StrGrid, row).left(12).toUpper();
    SetGridText(StrGrid, row, text);
    Option(FirstValueSlot + row) = text;
}

bool TSubset::Prepare()
{
    SowPerfParams &p = Params();
    // Read from the group itself; with nothing checked, checkedId is -1 and there is no summary.
    p.HasSummary = SumColGr->checkedId() == 0;
    QStringList values;
    for (int r = 0; r < 12; ++r)
        values << Option(FirstValueSlot + r);
    PrepareSubset(p, values);
    return true;
}

void RunSubsetReport()
{
    // No moveScope is passed, so the site tables are not pointed anywhere when the form ends.
    RunSowPerfReport([] { return std::make_unique<TSubset>(); });
}

} // namespace sowreports
