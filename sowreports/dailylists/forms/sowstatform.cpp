/*
 * Builds the herd status list's option form from three controls: the record kind, the sort key and
 * the output device, all made through the Kit and registered with ListOptions. ReadOptions copies
 * the two checked radio ids into m_params. SetIniFile sizes the text layout from m_params, and
 * WriteReport hands m_params to the status writer. RunSowStatReport opens the form at level 3.
 */
#include "sowreports/dailylists/forms/sowstatform.h"

#include "core/forms/jxedit.h"
#include "sowreports/sowreports.h"
#include "sowreports/dailylists/sowstatwriter.h"

#include <QButtonGroup>

namespace sowreports {

TSowStat::TSowStat(core::GlobalContext &ctx)
    : TUnitReportForm({SowStatReportId, SowStatTitle, reporting::ReportView::Text}, ctx)
{
    setObjectName(QStringLiteral("SowStat"));
    rgRptType =
        Kit().Radio(QStringLiteral("rgRptType"), QStringLiteral("ชนิดของประวัติ"),
                    {QStringLiteral("แม่"), QStringLiteral("พ่อ"), QStringLiteral("ทั้งหมด")}, 1);
    rgSort = Kit().Radio(QStringLiteral("rgSort"), QStringLiteral("จัดเรียงรายงานตาม"),
                         {QStringLiteral("เบอร์หู"), QStringLiteral("บริเวณ"), QStringLiteral("ท้องที่"),
                          QStringLiteral("สถานภาพ"), QStringLiteral("วันสุดท้าย")},
                         2);
    edDeviceName = Kit().Edit(QStringLiteral("edDeviceName"), QStringLiteral("ส่งรายงานไปที่"), 3,
                              QStringLiteral("ส่งรายงานไปที่เครื่องพิมพ์หรือจอภาพ"));
    // The first number of each entry is the one passed as the last argument of that control's Kit
    // call.
    ListOptions({
        opt::Radio(1, rgRptType, 0, 0),
        opt::Radio(2, rgSort, 1, 0),
        opt::Device(3, edDeviceName, 2),
    });
}

bool TSowStat::ReadOptions()
{
    m_params.kind = rgRptType->checkedId();
    m_params.sortKey = rgSort->checkedId();
    return true;
}

TReportForm::Written TSowStat::WriteReport(const QString &textFile)
{
    return Outcome(WriteSowStatReport(m_params, SowData(), ctx(), &Working(), textFile));
}

void TSowStat::SetIniFile()
{
    // The line width comes from SowStatLineChars(m_params), so the layout reflects whatever
    // ReadOptions last stored.
    SetTextReportLayout(RepIniFile(), SowStatTitle, SowStatLineChars(m_params), ctx());
}

void RunSowStatReport()
{
    RunReportForm(3, [] { return std::make_unique<TSowStat>(); });
}

} // namespace sowreports
