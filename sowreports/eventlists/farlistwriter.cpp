/*
 * Writes report 40 from a collected farrowed sows result. The output is a three-line column header
 * ending in a rule, one line per stored farrowing, the count or overflow lines, and, when any line
 * is listed, a summary of the totals over the period. WriteFarListReport collects first, then
 * passes the result to WriteCollected with FarListLineChars as the line width.
 */
#include "sowreports/eventlists/farlistwriter.h"

#include "core/global.h"

namespace sowreports {

void WriteFarList(TextReport &writer, const FarListParams &params,
                  const FarListResult &result)
{
    const EventListStore<FarListRec> &store = result.store;
    // Indexed by NursingStatus (0, 1, 2); QStringList::value gives an empty string for an index
    // outside the list.
    const QStringList nursing{QStringLiteral("ไม่ทราบ"), QStringLiteral("หย่านม"),
                              QStringLiteral("เลิกเลี้ยง")};
    const QString dash = QStringLiteral("--");
    EventListText text;
    // Each header line uses the same cell widths as the data lines, so the columns align.
    text.header = {
        LeftCell(18, QString()) + LeftCell(10, QString()) + CenterCell(5, QStringLiteral("ลำดับ")) +
            RightCell(10, QString()) + RightCell(10, QString()) + RightCell(10, QString()) +
            RightCell(10, QString()) + RightCell(10, QStringLiteral("เฉลี่ยนน.")) +
            LeftCell(2, QString()) + LeftCell(14, QStringLiteral("ผลการ")),
        LeftCell(18, QStringLiteral("เบอร์แม่")) + LeftCell(10, QStringLiteral("วันคลอด")) +
            CenterCell(5, QStringLiteral("ท้อง")) + RightCell(10, QStringLiteral("ลูกเป็น")) +
            RightCell(10, QStringLiteral("ลูกตาย")) + RightCell(10, QStringLiteral("ลูกกรอก")) +
            RightCell(10, QStringLiteral("นน.ครอก")) + RightCell(10, QStringLiteral("แรกคลอด")) +
            LeftCell(2, QString()) + LeftCell(14, QStringLiteral("เลี้ยงลูก")),
        LeftCell(18, dash) + LeftCell(10, dash) + CenterCell(5, dash) + RightCell(10, dash) +
            RightCell(10, dash) + RightCell(10, dash) + RightCell(10, dash) + RightCell(10, dash) +
            LeftCell(2, QString()) + LeftCell(14, dash)};
    text.countLine = QStringLiteral("แม่สุกรคัดออกรายงานจำนวน ") + QString::number(store.Count()) +
                     QStringLiteral(" ตัว");
    text.overflowLines = {QStringLiteral("แม่สุกรคัดออกรายงานมีมากกว่า ") +
                              QString::number(EventListCapacity) + QStringLiteral(" ตัว"),
                          QStringLiteral("เบอร์แม่บางตัวจึงอาจตกหล่นไปจากรายงานนี้ได้")};
    WriteEventList(writer, text, store.Count(), store.Overflow(), [&](int i) {
        const FarListRec &rec = store[i];
        // Weights are printed with two decimals. The nursing result is followed by the weaned
        // count in parentheses.
        return LeftCell(18, rec.SowID.text()) + LeftCell(10, ShortDate(rec.FarrowDate)) +
               CenterCell(5, QString::number(rec.Parity)) +
               RightCell(10, QString::number(rec.BornAlive)) +
               RightCell(10, QString::number(rec.Stillborn)) +
               RightCell(10, QString::number(rec.Mummified)) +
               RightCell(10, DecimalText(rec.LitterWeight, 2)) +
               RightCell(10, DecimalText(rec.AvgBirthWeight, 2)) + LeftCell(2, QString()) +
               LeftCell(14, nursing.value(rec.NursingStatus) + QStringLiteral(" (") +
                                QString::number(rec.Weaned) + QLatin1Char(')'));
    });

    // The summary is written only when lines are listed, which also keeps the per-litter divisions
    // by `listed` away from zero.
    const int listed = store.Count();
    if (listed > 0) {
        const FarListTotals &t = result.totals;
        const QString piglets = QStringLiteral(" ตัว");
        // Gives the part as a percentage of all piglets born, or 0 when none were born, followed
        // by its count; for example, 6 stillborn of 120 born gives 5 with two decimals and 6 in
        // parentheses.
        auto percentOfBorn = [&](float part) {
            return DecimalText(t.totalBorn > 0 ? double(part) / t.totalBorn * 100 : 0, 2) +
                   QStringLiteral(" (") + DecimalText(part, 0) + piglets + QLatin1Char(')');
        };
        // Averages per litter are over the lines listed, as the report has always given them.
        QList<SummaryItem> items{
            {QStringLiteral("จำนวนแม่เข้าคลอดทั้งสิ้น"), QString::number(listed) + QStringLiteral(" แม่")},
            {QStringLiteral("   ลูกคลอดทั้งสิ้น"), DecimalText(t.totalBorn, 0) + piglets},
            {QStringLiteral("   เฉลี่ยขนาดครอก"), DecimalText(double(t.totalBorn) / listed, 2)},
            {QStringLiteral("   ลูกมีชีวิต"), DecimalText(t.bornAlive, 0) + piglets},
            {QStringLiteral("   เฉลี่ยมีชีวิต/ครอก"),
             DecimalText(double(t.bornAlive) / listed, 2) + piglets},
            {QStringLiteral("   % ตายคลอด"), percentOfBorn(t.stillborn)},
            {QStringLiteral("   % ลูกกรอก"), percentOfBorn(t.mummified)}};
        // The weight average is over weighed litters only; for example, 3 litters weighing 45 in
        // all give 15.00, with 3 in parentheses.
        if (t.littersWithWeight > 0)
            items << SummaryItem{QStringLiteral("   เฉลี่ยน้ำหนักครอก"),
                                 DecimalText(double(t.weight) / t.littersWithWeight, 2) +
                                     QStringLiteral(" (") + QString::number(t.littersWithWeight) +
                                     QStringLiteral(" ครอก)")};
        // The share of sows weaned is sowsWeaned over the listed lines, times 100.
        items << SummaryItem{QStringLiteral("   % แม่เลี้ยงลูกจนถึงหย่านม"),
                             DecimalText(double(t.sowsWeaned) / listed * 100, 2)}
              << SummaryItem{QStringLiteral("   จำนวนลูกหย่านม"), QString::number(t.pigletsWeaned)}
              << SummaryItem{QStringLiteral("   ฝากเลี้ยงสุทธิ"), QString::number(t.netFostering)};
        // For example, 100 born alive with 4 net fostered and 90 weaned gives (104 - 90) / 104 ×
        // 100 ≈ 13.46; the line is left out when the base is 0.
        const double base = double(t.netFostering) + t.bornAlive;
        if (base != 0)
            items << SummaryItem{QStringLiteral("    อัตราการตายก่อนหย่านม"),
                                 DecimalText((base - t.pigletsWeaned) / base * 100, 2)};
        // The service and weaning bounds are 0 when no counted farrowing gave a date.
        items << SummaryItem{QStringLiteral("   วันแรกที่ผสม"), ShortDate(t.firstService)}
              << SummaryItem{QStringLiteral("   วันสุดท้ายที่ผสม"), ShortDate(t.lastService)}
              << SummaryItem{QStringLiteral("   วันแรกที่หย่านม"), ShortDate(t.firstWeaning)}
              << SummaryItem{QStringLiteral("   วันสุดท้ายที่หย่านม"), ShortDate(t.lastWeaning)};
        // The summary title carries the list's own period from the options.
        WritePeriodSummary(writer, QStringLiteral("สรุปผลจากแม่เข้าคลอดระหว่างวันที่ "), params.FirstDay,
                           params.LastDay, items);
    }
    // The writer is finished also when nothing was listed and no summary was written.
    writer.Finish();
}

ReportRun WriteFarListReport(const FarListParams &params, farmdata::TSowData &data,
                             const core::GlobalContext &ctx, core::ProgressWindow *progress,
                             const QString &textFile)
{
    const auto result = CollectFarList(params, data, ctx, progress);
    // The options are passed on because the summary prints their period.
    return WriteCollected(textFile, FarListLineChars, *result,
                          [&](TextReport &writer) { WriteFarList(writer, params, *result); });
}

} // namespace sowreports
