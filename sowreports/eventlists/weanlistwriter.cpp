/*
 * Writes the weaned sows list: a three-line header, then one line per stored record showing its
 * start and end each as a kind name with a count. A summary of the period's totals follows, and
 * the writer is finished last. WriteWeanListReport collects first, then passes the result and the
 * writing step to WriteCollected.
 */
#include "sowreports/eventlists/weanlistwriter.h"

#include "core/global.h"
#include "sowreports/codenames.h"

namespace sowreports {

namespace {

// Gives the kind's name followed by the count in brackets, so kind 2 with count 9 gives the third
// name and " (9)". A kind past the list gets an empty name, because QStringList::value returns an
// empty string there.
QString kindWithCount(int kind, const QStringList &names, int count)
{
    return names.value(kind) + QStringLiteral(" (") + QString::number(count) + QLatin1Char(')');
}

} // namespace

void WriteWeanList(TextReport &writer, const WeanListParams &params,
                   const WeanListResult &result, const CodeNames &names)
{
    const EventListStore<WeanListRec> &store = result.store;
    // Indexed by StartKind and EndKind: 0 unknown, 1 farrowed or weaned, 2 taken in or stopped.
    const QStringList starts{QStringLiteral("ไม่ทราบ"), QStringLiteral("คลอด"),
                             QStringLiteral("รับเลี้ยง")};
    const QStringList ends{QStringLiteral("ไม่ทราบ"), QStringLiteral("หย่านม"),
                           QStringLiteral("เลิกเลี้ยง")};
    const QString spacer = LeftCell(2, QString());
    const QString dash = QStringLiteral("--");
    EventListText text;
    // The header lines and the rows add up to 115 characters each. The dash line covers each date
    // and kind pair with one 22-wide cell.
    text.header = {
        LeftCell(18, QString()) + CenterCell(5, QStringLiteral("ลำดับ")) + spacer +
            LeftCell(10, QStringLiteral("วันที่")) + LeftCell(12, QString()) +
            RightCell(10, QStringLiteral("ฝากเลี้ยง")) + spacer +
            LeftCell(10, QStringLiteral("วันสิ้นสุด")) + LeftCell(12, QString()) +
            RightCell(10, QStringLiteral("เฉลี่ยนน.")) + RightCell(10, QStringLiteral("เฉลี่ยอายุ")) +
            spacer + LeftCell(12, QStringLiteral("สถานภาพ")),
        LeftCell(18, QStringLiteral("เบอร์แม่")) + CenterCell(5, QStringLiteral("ท้อง")) + spacer +
            LeftCell(10, QStringLiteral("เริ่มเลี้ยงลูก")) + LeftCell(12, QString()) +
            RightCell(10, QStringLiteral("สุทธิ")) + spacer +
            LeftCell(10, QStringLiteral("การเลี้ยงลูก")) + LeftCell(12, QString()) +
            RightCell(10, QStringLiteral("หย่านม")) + RightCell(10, QStringLiteral("หย่านม")) +
            spacer + LeftCell(12, QStringLiteral("ปัจจุบัน")),
        LeftCell(18, dash) + CenterCell(5, dash) + spacer + LeftCell(22, dash) +
            RightCell(10, dash) + spacer + LeftCell(22, dash) + RightCell(10, dash) +
            RightCell(10, dash) + spacer + LeftCell(12, dash)};
    // The count is of stored records, so it stops at the store's capacity. The overflow lines are
    // passed along with the store's overflow flag.
    text.countLine = QStringLiteral("ระเบียนเลี้ยงลูกคัดออกรายงานจำนวน ") +
                     QString::number(store.Count()) + QStringLiteral(" ระเบียน");
    text.overflowLines = {QStringLiteral("ระเบียนเลี้ยงลูกคัดออกรายงานมีมากกว่า ") +
                              QString::number(EventListCapacity) + QStringLiteral(" ระเบียน"),
                          QStringLiteral("ระเบียนบางส่วนจึงอาจตกหล่นไปจากรายงานนี้ได้")};
    // Row i comes from the sorted store, with weight and age shown to 2 decimals and the status
    // named through CodeNames.
    WriteEventList(writer, text, store.Count(), store.Overflow(), [&](int i) {
        const WeanListRec &rec = store[i];
        return LeftCell(18, rec.SowID.text()) + CenterCell(5, QString::number(rec.Parity)) +
               spacer + LeftCell(10, ShortDate(rec.StartDate)) +
               LeftCell(12, kindWithCount(rec.StartKind, starts, rec.StartCount)) +
               RightCell(10, QString::number(rec.NetFostered)) + spacer +
               LeftCell(10, ShortDate(rec.EndDate)) +
               LeftCell(12, kindWithCount(rec.EndKind, ends, rec.EndCount)) +
               RightCell(10, DecimalText(rec.AvgWeanWeight, 2)) +
               RightCell(10, DecimalText(rec.AvgWeanAge, 2)) + spacer +
               LeftCell(12, names.StatusName(rec.Status));
    });

    const WeanListTotals &t = result.totals;
    QList<SummaryItem> items{{QStringLiteral("จำนวนครอกที่หย่านมทั้งสิ้น"), DecimalText(t.littersWeaned, 0)},
                             {QStringLiteral("จำนวนลูกหย่านมทั้งสิ้น"), DecimalText(t.pigletsWeaned, 0)}};
    // Each ratio is added only when its denominator is positive, so a period with no weaning shows
    // counts but no averages.
    if (t.littersWeaned > 0)
        items << SummaryItem{QStringLiteral("จำนวนลูกหย่านม/ครอก"),
                             DecimalText(double(t.pigletsWeaned) / t.littersWeaned, 2)};
    if (t.pigletsWithWeight > 0)
        items << SummaryItem{QStringLiteral("น้ำหนักหย่านมเฉลี่ย"),
                             DecimalText(double(t.weight) / t.pigletsWithWeight, 2)};
    if (t.sowsFarrowedWeaned > 0)
        items << SummaryItem{QStringLiteral("อายุเฉลี่ยเมื่อหย่านม"),
                             DecimalText(double(t.ageSum) / t.sowsFarrowedWeaned, 2)};
    items << SummaryItem{QStringLiteral("จำนวนแม่ที่เข้าคลอดและเลี้ยงลูกจนถึงหย่านม"),
                         DecimalText(t.sowsFarrowedWeaned, 0)}
          << SummaryItem{QStringLiteral("จำนวนลูกหมูเกิดจากแม่เข้าคลอด"), DecimalText(t.bornAlive, 0)}
          << SummaryItem{QStringLiteral("ฝากเลี้ยงสุทธิ"), DecimalText(t.netFostering, 0)};
    // Piglets weaned from own and taken-in litters alike are divided by the sows farrowed and
    // weaned, e.g. 108 / 10 = 10.80.
    if (t.sowsFarrowedWeaned > 0)
        items << SummaryItem{QStringLiteral("จำนวนลูกหย่านม/แม่เข้าคลอด"),
                             DecimalText(double(t.pigletsForMortality) / t.sowsFarrowedWeaned, 2)};
    // Born alive counts once from the weaning and again from a stop of the same litter, as
    // the totals have always been kept.
    const double base = double(t.bornAlive) + t.netFostering;
    // With a base of 120 and 108 piglets for mortality, the rate is (120 - 108) / 120 * 100 =
    // 10.00 percent; a base of 0 or less gives no rate.
    items << SummaryItem{QStringLiteral("จำนวนลูกสุกรใช้เป็นฐานคิดอัตราการตาย"), DecimalText(base, 2)};
    if (base > 0)
        items << SummaryItem{QStringLiteral("อัตราการตายก่อนหย่านม"),
                             DecimalText((base - t.pigletsForMortality) / base * 100, 2)};
    // The summary is titled with the period's first and last day.
    WritePeriodSummary(writer, QStringLiteral("สรุปผลจากแม่หย่านมระหว่างวันที่ "), params.FirstDay,
                       params.LastDay, items);
    writer.Finish();
}

ReportRun WriteWeanListReport(const WeanListParams &params, farmdata::TSowData &data,
                              const core::GlobalContext &ctx, core::ProgressWindow *progress,
                              const QString &textFile)
{
    // Collection runs before the file is touched. The writing step reads the program path in ctx
    // for the status names.
    const auto result = CollectWeanList(params, data, ctx, progress);
    return WriteCollected(textFile, WeanListLineChars, *result, [&](TextReport &writer) {
        WriteWeanList(writer, params, *result, CodeNames(ctx.programpath));
    });
}

} // namespace sowreports
