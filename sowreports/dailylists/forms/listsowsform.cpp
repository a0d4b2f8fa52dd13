/*
 * Gathers the options for the ear-number list: the kind of animal, the status filter, whether a
 * header is wanted, and the output device. ReadOptions copies the checked ids of the three radio
 * groups into ListSowsParams. WriteReport hands those parameters to the list writer.
 */
#include "sowreports/dailylists/forms/listsowsform.h"

#include "core/forms/jxedit.h"
#include "sowreports/dailylists/listsowswriter.h"
#include "sowreports/sowreports.h"

#include <QAbstractButton>
#include <QButtonGroup>

namespace sowreports {

TListSows::TListSows(core::GlobalContext &ctx)
    : TUnitReportForm({ListSowsReportId, ListSowsTitle, reporting::ReportView::Text}, ctx)
{
    setObjectName(QStringLiteral("ListSows"));
    rgRptType =
        Kit().Radio(QStringLiteral("rgRptType"), QStringLiteral("เบอร์ที่ต้องการ"),
                    {QStringLiteral("แม่"), QStringLiteral("พ่อ"), QStringLiteral("ทั้งหมด")}, 1);
    rgStatus = Kit().Radio(
        QStringLiteral("rgStatus"), QStringLiteral("ชนิดสถานภาพ"),
        {QStringLiteral("หมูในฝูง"), QStringLiteral("หมูคัดทิ้ง"), QStringLiteral("ทั้งหมด")}, 2);
    rgHeader = Kit().Radio(QStringLiteral("rgHeader"), QStringLiteral("รายงานหัวใบประวัติ"),
                           {QStringLiteral("ต้องการ"), QStringLiteral("ไม่ต้องการ")}, 3);
    edDeviceName = Kit().Edit(QStringLiteral("edDeviceName"), QStringLiteral("ส่งรายงานไปที่"), 4,
                              QStringLiteral("ส่งรายงานไปที่เครื่องพิมพ์หรือจอภาพ"));
    // Tags 1 to 4 match the tags given to the controls by the kit; option indexes run from 0 to 3.
    ListOptions({
        opt::Radio(1, rgRptType, 0, 0),
        opt::Radio(2, rgStatus, 1, 0),
        opt::Radio(3, rgHeader, 2, 1),
        opt::Device(4, edDeviceName, 3),
    });
}

bool TListSows::ReadOptions()
{
    // kind and statusItem are -1 when no button in their group is checked; they are not clamped.
    m_params.kind = rgRptType->checkedId();
    m_params.statusItem = rgStatus->checkedId();
    // The status text is the checked button's label, or empty when none is checked.
    m_params.statusText = rgStatus->checkedButton() ? rgStatus->checkedButton()->text() : QString();
    // Only id 0, the first button, turns the header on. Any other id, including -1 when nothing is
    // checked, leaves it off.
    m_params.withHeader = rgHeader->checkedId() == 0;
    return true;
}

TReportForm::Written TListSows::WriteReport(const QString &textFile)
{
    return Outcome(WriteListSowsReport(m_params, SowData(), ctx(), &Working(), textFile));
}

void TListSows::SetIniFile()
{
    SetTextReportLayout(RepIniFile(), ListSowsTitle, ListSowsLineChars, ctx());
}

void RunListSowsReport()
{
    RunReportForm(3, [] { return std::make_unique<TListSows>(); });
}

} // namespace sowreports
