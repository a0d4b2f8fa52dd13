/*
 * Writes report 12 through a TextReport. The sow list repeats its header on each page, shows
 * served sows past the expected-pregnancy days under a separate status text, and gives each sow's
 * last event kind and date and her pen, lock and house, then her count and, on overflow, a note.
 * The boar list writes only boars whose status is Boar and counts just those. WriteSowStatReport
 * collects the whole result first and then hands a writing step to WriteCollected with the line
 * width.
 */
#include "sowreports/dailylists/sowstatwriter.h"

#include "core/global.h"
#include "farmdata/sowrecords.h"
#include "sowreports/codenames.h"

namespace sowreports {

namespace {

using farmdata::SowStatus;

// How long after a service a sow with no check is taken to be pregnant.
constexpr double ExpectedPregnantDays = 30;

// What the last event of a sow was, by her status.
QString lastEventKind(int status)
{
    // The kind is inferred from the status the last event left. Statuses not listed get an empty
    // cell.
    switch (SowStatus(status)) {
    case SowStatus::Entered:
        return QStringLiteral("เข้าฝูง");
    case SowStatus::Served:
    case SowStatus::ServedInLactation:
        return QStringLiteral("ผสม");
    case SowStatus::Pregnant:
        return QStringLiteral("ท้อง");
    case SowStatus::NotPregnant:
        return QStringLiteral("ไม่ท้อง");
    case SowStatus::Aborted:
        return QStringLiteral("แท้ง");
    case SowStatus::Farrowed:
        return QStringLiteral("คลอด");
    case SowStatus::Weaned:
        return QStringLiteral("หย่านม");
    case SowStatus::HeatNotServed:
        return QStringLiteral("สัดไม่ผสม");
    case SowStatus::PseudoPregnant:
        return QStringLiteral("ท้องลม");
    default:
        return QString();
    }
}

void writeSowHeader(TextReport &w)
{
    w.WriteLine(QStringLiteral("12<เบอร์แม่|8^ท้องที่|20<สถานภาพ|30<วันสุดท้ายของเหตุการณ์|10<คอก|"
                               "10<ล๊อก|10<เล้า|"));
    w.WriteLine(QStringLiteral("12<--|8^--|20<--|30<--|10<--|10<--|10<--|"));
    // Set outright after the two header lines, as writeSows' page test expects.
    w.Line() = 4;
}

void writeBoarHeader(TextReport &w)
{
    w.WriteLine(QStringLiteral("12<เบอร์พ่อ|20<สถานภาพ|30<วันสุดท้ายของเหตุการณ์|"));
    w.WriteLine(QStringLiteral("12<--|20<--|30<--|"));
    w.Line() = 3;
}

// An empty line when two lines are left, else a new page; then the count.
void writeSummary(TextReport &w, const QString &text)
{
    if (w.EnsureLinesLeft(2))
        w.EndLine();
    w.FullWidthLine(text);
}

void writeSows(TextReport &w, const SowStatResult &result, const CodeNames &names,
               double workingDate)
{
    writeSowHeader(w);
    const int count = int(result.sows.size());
    for (int i = 0; i < count; ++i) {
        // The last sow goes on the page it reaches, full or not.
        if (w.Line() > w.PageLength() && i < count - 1) {
            w.NewPage();
            writeSowHeader(w);
        }
        const SowStatusLine &sow = result.sows[size_t(i)];
        const bool dated = sow.LastEventDate != 0;
        // Example: a sow served on a date 31 days before the working date gets the
        // expected-pregnant text instead of her status name. At exactly 30 days she keeps it,
        // because the test is strict.
        QString status = names.StatusName(sow.Status);
        if (SowStatus(sow.Status) == SowStatus::Served && dated &&
            workingDate - sow.LastEventDate > ExpectedPregnantDays)
            status = QStringLiteral("คาดว่าท้อง");
        // The 30-wide last-event heading covers the 18-wide kind cell and the 12-wide date cell.
        // The kind is blank for an undated sow.
        w.WriteLine(LeftCell(12, sow.SowID.text()) + CenterCell(8, QString::number(sow.Parity)) +
                    LeftCell(20, status) +
                    LeftCell(18, dated ? lastEventKind(sow.Status) : QString()) +
                    LeftCell(12, ShortDate(sow.LastEventDate)) + LeftCell(10, sow.Pen.text()) +
                    LeftCell(10, sow.Lock.text()) + LeftCell(10, sow.House.text()));
    }
    writeSummary(w, QStringLiteral("แม่หมู ") + QString::number(count) +
                        QStringLiteral(" ตัวถูกคัดเลือกออกรายงาน"));
    if (result.overflow) {
        // The note follows the count. EnsureLinesLeft's result is not used here.
        w.EnsureLinesLeft(1);
        w.FullWidthLine(QStringLiteral("แม่หมูบางส่วนไม่อาจออกรายงานได้เพราะหน่วยความจำไม่พอ"));
    }
}

void writeBoars(TextReport &w, const SowStatResult &result, const CodeNames &names)
{
    writeBoarHeader(w);
    int listed = 0;
    for (const BoarStatusLine &boar : result.boars) {
        // The page may break before a boar that is not listed.
        if (w.Line() >= w.PageLength()) {
            w.NewPage();
            writeBoarHeader(w);
        }
        // Only records with the Boar status are written, after the page test has already run for
        // them. listed counts only the written ones.
        if (SowStatus(boar.Status) != SowStatus::Boar)
            continue;
        QString cells = LeftCell(12, boar.SowID) + LeftCell(20, names.StatusName(boar.Status));
        if (boar.LastEventDate != 0)
            cells += LeftCell(18, QStringLiteral("พ่อเข้าฝูง")) +
                     LeftCell(12, ShortDate(boar.LastEventDate));
        w.WriteLine(cells);
        ++listed;
    }
    writeSummary(w, QStringLiteral("พ่อหมู ") + QString::number(listed) +
                        QStringLiteral(" ตัวถูกคัดเลือกออกรายงาน"));
}

} // namespace

int SowStatLineChars(const SowStatParams &params)
{
    // The sow list's columns set the width whenever sows are listed, so the boar list fits within
    // it.
    return params.SowsListed() ? 100 : 62;
}

void WriteSowStatus(TextReport &writer, const SowStatParams &params,
                    const SowStatResult &result, const CodeNames &names, double workingDate)
{
    if (params.SowsListed()) {
        writeSows(writer, result, names, workingDate);
        // With both lists, the boars begin on a new page.
        if (params.BoarsListed())
            writer.NewPage();
    }
    if (params.BoarsListed())
        writeBoars(writer, result, names);
    writer.Finish();
}

ReportRun WriteSowStatReport(const SowStatParams &params, farmdata::TSowData &data,
                             const core::GlobalContext &ctx, core::ProgressWindow *progress,
                             const QString &textFile)
{
    const SowStatResult result = CollectSowStatus(params, data, ctx, progress);
    return WriteCollected(
        textFile, SowStatLineChars(params), result, [&](TextReport &writer) {
            // ctx.today is the working date used for the expected-pregnancy test. The code names
            // are built from the program path.
            WriteSowStatus(writer, params, result, CodeNames(ctx.programpath), ctx.today);
        });
}

} // namespace sowreports
