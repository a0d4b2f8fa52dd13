/*
 * Helpers for forms with a last day, a period length and a period count. AddPeriodEdits makes the
 * three edits on consecutive tags, and AddPeriodRows adds their option rows on consecutive slots
 * in the same order. FollowFarmStep hooks a form's own steps into the farm row, so the tags and
 * slots passed in must leave room for three in a row.
 */
#include "cashreports/forms/periodreportform.h"

#include "core/forms/jxedit.h"

namespace cashreports {

TPeriodReportForm::PeriodEdits TPeriodReportForm::AddPeriodEdits(int firstTag, PeriodNames names)
{
    // PeriodNames::Older picks the other set of object names and the longer count caption.
    const bool older = names == PeriodNames::Older;
    PeriodEdits edits;
    edits.lastDay = Kit().Edit(older ? QStringLiteral("LastdayEd") : QStringLiteral("edLastDay"),
                               QStringLiteral("วันสุดท้าย"), firstTag,
                               QStringLiteral("วันสุดท้ายของรายงานคือวันที่เท่าไร"));
    edits.length = Kit().Edit(older ? QStringLiteral("PeriodlenEd") : QStringLiteral("edPeriodLen"),
                              QStringLiteral("ความยาวช่วงเวลา"), firstTag + 1,
                              QStringLiteral("ความยาวช่วงเวลา อาจเป็นวัน เดือน ปี หรือ สัปดาห์"));
    edits.count = Kit().Edit(older ? QStringLiteral("nperiodsEd") : QStringLiteral("edPeriods"),
                             older ? QStringLiteral("จำนวนช่วงเวลา") : QStringLiteral("จำนวนช่วง"),
                             firstTag + 2, QStringLiteral("จำนวนช่วงเวลาจำกัดโดยความยาวของช่วงเวลา"));
    return edits;
}

void TPeriodReportForm::AddPeriodRows(std::vector<reporting::OptionRow> &rows,
                                      const PeriodEdits &edits, int firstTag, int firstSlot,
                                      reporting::PeriodStart start, int maxCount)
{
    namespace opt = reporting::options;
    // The last day row is tied to the length edit and its slot, counts in months and starts at the
    // given period start.
    rows.push_back(opt::LastDay(firstTag, edits.lastDay, firstSlot, start, edits.length,
                                firstSlot + 1, reporting::ScanRep::PeriodUnit::Months));
    rows.push_back(opt::Period(firstTag + 1, edits.length, firstSlot + 1));
    rows.push_back(opt::Int(firstTag + 2, edits.count, firstSlot + 2, 6, 1, maxCount));
}

void TPeriodReportForm::FollowFarmStep(std::vector<reporting::OptionRow> &rows,
                                       const std::function<void()> &afterRead,
                                       const std::function<void()> &afterLoad)
{
    // Row 1 must be the farm row; at() throws if the list is shorter. The wrapped read returns the
    // original result, and afterRead runs even when nothing was taken.
    reporting::OptionRow &farm = rows.at(1);
    auto read = farm.read;
    farm.read = [read, afterRead](const reporting::SlotOf &slot) {
        const bool taken = read(slot);
        afterRead();
        return taken;
    };
    auto load = farm.load;
    farm.load = [load, afterLoad](const reporting::SlotOf &slot) {
        load(slot);
        afterLoad();
    };
}

} // namespace cashreports
