/*
 * Turns a collected herd entries result into the text of report 42. WriteEntList fills the header,
 * count and overflow texts, hands WriteEventList a function that formats one stored record per
 * index, and then finishes the writer. WriteEntListReport collects first, then passes the result
 * to WriteCollected with the 104-character line width, so the writing step only runs through that
 * call.
 */
#include "sowreports/eventlists/entlistwriter.h"

#include "core/global.h"
#include "sowreports/codenames.h"

namespace sowreports {

void WriteEntList(TextReport &writer, const EntListResult &result, const CodeNames &names)
{
    const EventListStore<EntryRecord> &store = result.store;
    EventListText text;
    // The second header line is the rule of dashes, which WriteEventList expects as the header's
    // last line.
    text.header = {QStringLiteral("18<เบอร์หมู|13<วันเข้าฝูง|8<เพศ|13<มาจาก|13<สายพันธุ์|12<|"
                                  "27<สถานภาพปัจจุบัน|"),
                   QStringLiteral("18<--|13<--|8<--|13<--|13<--|39<--|")};
    text.countLine = QStringLiteral("พ่อแม่สุกรคัดออกรายงานจำนวน  ") + QString::number(store.Count()) +
                     QStringLiteral(" ตัว");
    text.overflowLines = {QStringLiteral("พ่อแม่สุกรคัดออกรายงานมีมากกว่า ") +
                              QString::number(EventListCapacity) + QStringLiteral(" ตัว"),
                          QStringLiteral("เบอร์แม่บางตัวจึงอาจตกหล่นไปจากรายงานนี้ได้")};
    // Boars show dashes in the parity column while sows show their last parity; the status code is
    // turned into its name through CodeNames.
    WriteEventList(writer, text, store.Count(), store.Overflow(), [&](int i) {
        const EntryRecord &rec = store[i];
        const bool boar = rec.Sex == 1;
        return LeftCell(18, rec.SowID.text()) + LeftCell(13, ShortDate(rec.EntryDate)) +
               LeftCell(8, boar ? QStringLiteral("พ่อ") : QStringLiteral("แม่")) +
               LeftCell(13, rec.Source.text()) + LeftCell(13, rec.Breed.text()) +
               LeftCell(13, boar ? QStringLiteral("--")
                                 : QStringLiteral("ท้องที่ ") + QString::number(rec.LastParity)) +
               LeftCell(13, names.StatusName(rec.Status)) + LeftCell(13, ShortDate(rec.LastEvent));
    });
    // Called after the list, so the writer is finished whether or not the list overflowed.
    writer.Finish();
}

ReportRun WriteEntListReport(const EntListParams &params, farmdata::TSowData &data,
                             const core::GlobalContext &ctx, core::ProgressWindow *progress,
                             const QString &textFile)
{
    // Collection always runs in full before any text is written; WriteCollected receives the
    // result, including its cancelled flag.
    const auto result = CollectEntList(params, data, ctx, progress);
    return WriteCollected(textFile, EntListLineChars, *result, [&](TextReport &writer) {
        // CodeNames is built from the program path on each write, for the status names.
        WriteEntList(writer, *result, CodeNames(ctx.programpath));
    });
}

} // namespace sowreports
