/*
 * Turns a collected culled-stock result into the text of report 37, and runs the collecting and
 * the writing together for one file. WriteRemvList builds the two header lines, the count line and
 * the overflow lines, then gives WriteEventList a callback that formats one stored record per
 * call. WriteRemvListReport collects first and passes that writer, with the fixed line width, to
 * WriteCollected.
 */
#include "sowreports/eventlists/remvlistwriter.h"

#include "core/global.h"
#include "farmdata/codebook.h"
#include "sowreports/codenames.h"

namespace sowreports {

void WriteRemvList(TextReport &writer, const RemvListResult &result, const CodeNames &names)
{
    const EventListStore<RemvListRec> &store = result.store;
    const QStringList points = RemvPointNames();
    EventListText text;
    text.header = {QStringLiteral("18<เบอร์หู|12<วันที่คัดทิ้ง|12^ลำดับท้อง|15<ลักษณะ|20<สาเหตุ|"
                                  "30<จุดในรอบการผลิตที่ถูกคัดทิ้ง|"),
                   QStringLiteral("18<--|12<--|12^--|15<--|20<--|30<--|")};
    text.countLine = QStringLiteral("พ่อแม่สุกรคัดออกรายงานจำนวน ") + QString::number(store.Count()) +
                     QStringLiteral(" ตัว");
    text.overflowLines = {QStringLiteral("พ่อแม่สุกรคัดออกรายงานมีมากกว่า ") +
                              QString::number(EventListCapacity) + QStringLiteral(" ตัว"),
                          QStringLiteral("สุกรบางตัวจึงอาจตกหล่นไปจากรายงานนี้ได้")};
    WriteEventList(writer, text, store.Count(), store.Overflow(), [&](int i) {
        const RemvListRec &rec = store[i];
        // Sex 1 marks a boar: its parity cell shows a dash, and its fallback point caption differs
        // from a sow's.
        const bool boar = rec.Sex == 1;
        QString point;
        // A point from 1 to the number of point names takes the name at point − 1, so point 2
        // shows the second name. Point 0, or a point beyond the list, falls back to the
        // entry-to-culling caption. The days follow in parentheses either way.
        if (rec.Point >= 1 && rec.Point <= points.size())
            point = points[rec.Point - 1] + QStringLiteral("  (");
        else
            point = boar ? QStringLiteral("พ่อเข้าฝูง-คัดทิ้ง  (") : QStringLiteral("แม่เข้าฝูง-คัดทิ้ง  (");
        point += QString::number(rec.Days) + QLatin1Char(')');
        return LeftCell(18, rec.SowID.text()) + LeftCell(12, ShortDate(rec.CullDate)) +
               CenterCell(12, boar ? QStringLiteral("-") : QString::number(rec.Parity)) +
               LeftCell(15, names.Name(farmdata::CodeGroup::CullingKinds, rec.CullType)) +
               LeftCell(20, names.Name(farmdata::CodeGroup::CullingCauses, rec.CullReason)) +
               LeftCell(30, point);
    });
    writer.Finish();
}

ReportRun WriteRemvListReport(const RemvListParams &params, farmdata::TSowData &data,
                              const core::GlobalContext &ctx, core::ProgressWindow *progress,
                              const QString &textFile)
{
    const auto result = CollectRemvList(params, data, ctx, progress);
    return WriteCollected(textFile, RemvListLineChars, *result, [&](TextReport &writer) {
        WriteRemvList(writer, *result, CodeNames(ctx.programpath));
    });
}

} // namespace sowreports
