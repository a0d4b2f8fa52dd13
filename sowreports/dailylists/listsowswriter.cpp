/*
 * Prints the collected lists one after another, each with its title block, its ear numbers or
 * detail rows, and a closing count line. The page checks reprint the title after each page break.
 */
#include "sowreports/dailylists/listsowswriter.h"

#include "core/global.h"

namespace sowreports {

namespace {

constexpr int NumbersPerLine = 8;
constexpr int NumberWidth = 15;

void writeTitle(TextReport &w, const ListSowsParams &params, const AnimalList &list)
{
    w.FullWidthLine((list.boars ? QStringLiteral("เบอร์พ่อ") : QStringLiteral("เบอร์แม่")) +
                    params.statusText);
    w.EndLine();
    if (!params.withHeader) {
        // The line counter is set outright rather than advanced: 4 after a bare title, 6 once the
        // column captions and their rule follow.
        w.Line() = 4;
        return;
    }
    QString columns;
    QString rules;
    for (const char16_t *caption :
         {u"เบอร์หู", u"เหตุการณ์ล่าสุด", u"วันเกิด", u"พ่อ", u"แม่", u"พันธุ์", u"มาจาก", u"เบอร์สำรอง"}) {
        columns += LeftCell(NumberWidth, QString::fromUtf16(caption));
        rules += LeftCell(NumberWidth, QStringLiteral("--"));
    }
    w.WriteLine(columns);
    w.WriteLine(rules);
    w.Line() = 6;
}

void writeNumbers(TextReport &w, const ListSowsParams &params, const AnimalList &list)
{
    int onLine = 0;
    for (const ListedAnimal &animal : list.animals) {
        // The line is ended before the ninth number, so each line holds NumbersPerLine cells of
        // NumberWidth: 8 × 15 = 120 characters, the report's line width.
        if (onLine == NumbersPerLine) {
            w.EndLine();
            onLine = 0;
        }
        if (w.Line() > w.PageLength()) {
            w.NewPage();
            writeTitle(w, params, list);
        }
        w.Write(LeftCell(NumberWidth, animal.SowID));
        ++onLine;
    }
    // Closes the last, possibly partial, line of numbers.
    w.EndLine();
}

void writeDetails(TextReport &w, const ListSowsParams &params, const AnimalList &list)
{
    for (const ListedAnimal &animal : list.animals) {
        if (w.Line() > w.PageLength()) {
            w.NewPage();
            writeTitle(w, params, list);
        }
        QString cells;
        // Eight cells of 15 characters each, in the order of writeTitle's captions.
        for (const QString &text :
             {animal.SowID, ShortDate(animal.LastEvent), ShortDate(animal.BirthDate), animal.Sire,
              animal.Dam, animal.Breed, animal.Origin, animal.AltID})
            cells += LeftCell(NumberWidth, text);
        w.WriteLine(cells);
    }
}

} // namespace

void WriteListSows(TextReport &writer, const ListSowsParams &params,
                   const ListSowsResult &result)
{
    for (const AnimalList &list : result.lists) {
        // A kind without a record in the unit gets no list at all.
        if (list.records == 0)
            continue;
        writeTitle(writer, params, list);
        if (params.withHeader)
            writeDetails(writer, params, list);
        else
            writeNumbers(writer, params, list);
        if (writer.EnsureLinesLeft(2))
            writer.EndLine();
        // The count line sets the listed animals against every record of the kind, for example 120
        // of 350 when the status filter leaves some out.
        writer.FullWidthLine(QStringLiteral("คัดเบอร์ ") +
                             (list.boars ? QStringLiteral("พ่อหมู") : QStringLiteral("แม่หมู")) +
                             QStringLiteral("ออกรายงานจำนวน ") +
                             QString::number(list.animals.size()) +
                             QStringLiteral(" ตัวจากจำนวนทั้งหมด ") + QString::number(list.records) +
                             QStringLiteral(" บนฐานข้อมูล"));
        // Only the sow list is followed by a page break, and only when both kinds were asked for;
        // a sow list skipped for having no records gives none.
        if (!list.boars && params.kind == ListSowsParams::Both)
            writer.NewPage();
    }
    writer.Finish();
}

ReportRun WriteListSowsReport(const ListSowsParams &params, farmdata::TSowData &data,
                              const core::GlobalContext &ctx, core::ProgressWindow *progress,
                              const QString &textFile)
{
    // The whole collection, with its progress and cancel, runs before any text is written.
    const ListSowsResult result = CollectListSows(params, data, ctx, progress);
    return WriteCollected(textFile, ListSowsLineChars, result,
                          [&](TextReport &writer) { WriteListSows(writer, params, result); });
}

} // namespace sowreports
