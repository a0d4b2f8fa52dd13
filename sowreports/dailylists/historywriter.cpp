/*
 * Formats history cards into the text report. Each card is a header block for the animal followed
 * by its events, one per line: the date, the event's name from the code book and a detail text
 * built for that event code. Sow cards group events by parity, print the parity only where it
 * changes, and repeat the header on each page they run onto. Boar cards merge his own events with
 * his services in date order. WriteCard starts a new page before every card after the first.
 * WriteHistoryReport feeds the collector's cards to it and finishes the report only when
 * collection completed.
 */
#include "sowreports/dailylists/historywriter.h"

#include "core/global.h"
#include "core/numformat.h"
#include "farmdata/codebook.h"
#include "farmdata/sowrecords.h"
#include "sowreports/codenames.h"

#include <cstdlib>

namespace sowreports {

namespace {

using farmdata::PackedEvent;
using farmdata::PackedSow;
namespace Group = farmdata::CodeGroup;

QString weight(double value)
{
    // Weights are always printed with two decimals.
    return core::FormatFloat(QStringLiteral("0.00"), value);
}

QString padded(int value, int places)
{
    // Right-aligns the number in the given width, for example padded(7, 3) gives two blanks then
    // 7.
    return QStringLiteral("%1").arg(value, places);
}

} // namespace

HistoryCardWriter::HistoryCardWriter(TextReport &writer, const CodeNames &names)
    : m_w(writer), m_names(names)
{
}

void HistoryCardWriter::rule()
{
    m_w.WriteLine(LeftCell(HistoryLineChars, QStringLiteral("--")));
}

void HistoryCardWriter::writeHeader(const PackedSow &animal, bool boar, bool columns)
{
    const QString status = m_names.Name(Group::HerdStatus, int(animal.Status));
    if (boar)
        m_w.WriteLine(LeftCell(25, QStringLiteral("เบอร์พ่อ: ") + animal.SowID.text()) +
                      LeftCell(22, QStringLiteral("สถานภาพ: ") + status) +
                      LeftCell(28, QStringLiteral("เบอร์สำรอง: ") + animal.AltID.text()));
    else
        m_w.WriteLine(LeftCell(25, QStringLiteral("เบอร์แม่: ") + animal.SowID.text()) +
                      LeftCell(22, QStringLiteral("ท้องที่: ") + QString::number(animal.LastParity)) +
                      LeftCell(22, QStringLiteral("สถานภาพ: ") + status) +
                      LeftCell(28, QStringLiteral("เบอร์สำรอง: ") + animal.AltID.text()));
    m_w.WriteLine(LeftCell(25, QStringLiteral("วันเกิด: ") + ShortDate(animal.BirthDate)) +
                  LeftCell(22, QStringLiteral("แม่: ") + animal.Dam.text()) +
                  LeftCell(22, QStringLiteral("พ่อ: ") + animal.Sire.text()) +
                  LeftCell(28, QStringLiteral("พันธุ์: ") + animal.Breed.text()));
    // Without columns only the two animal lines are written. This happens for a card with nothing
    // to list.
    if (!columns)
        return;
    rule();
    const QString titles = LeftCell(12, QStringLiteral("วันที่")) +
                           LeftCell(22, QStringLiteral("เหตุการณ์")) +
                           LeftCell(55, QStringLiteral("ข้อมูลเกี่ยวกับเหตุการณ์"));
    const QString dash = QStringLiteral("--");
    if (boar) {
        m_w.WriteLine(titles);
        m_w.WriteLine(LeftCell(12, dash) + LeftCell(22, dash) + LeftCell(63, dash));
    } else {
        m_w.WriteLine(CenterCell(8, QStringLiteral("ท้องที่")) + titles);
        m_w.WriteLine(LeftCell(8, dash) + LeftCell(12, dash) + LeftCell(22, dash) +
                      LeftCell(55, dash));
    }
    // The line counter is set to a fixed 7 after the header, not counted line by line, so changing
    // the header's lines needs this value changed too.
    m_w.Line() = 7;
}

// Builds the detail text from the event's packed payload. Its layout depends on the code: text at
// offset 0 for most codes, 16-bit values and doubles at fixed offsets for counts and weights, and
// code-book lookups for results, causes and kinds.
QString HistoryCardWriter::details(const PackedEvent &event) const
{
    const int code = int(event.EventNum);
    const QString text = event.textAt(0, 12);
    switch (code) {
    case 0:
        return QStringLiteral("ท้องที่: ") + QString::number(event.Parity) +
               QStringLiteral("  มาจาก: ") + text;
    case 1:
        return QStringLiteral("พ่อพันธุ์: ") + text;
    case 2:
        return QStringLiteral("ผล: ") + m_names.Name(Group::CheckResults, event.int16At(0));
    case 3:
    case 10:
    case 14:
    case 17:
    case 18:
        return QStringLiteral("ข้อความ: ") + text;
    // Born alive, dead and mummified are 16-bit values at offsets 0, 2 and 4. The total weight at
    // offset 6 is appended only when above zero.
    case 4: {
        QString line = QStringLiteral("เป็น:") + padded(event.int16At(0), 3) +
                       QStringLiteral("  ตาย: ") + QString::number(event.int16At(2)) +
                       QStringLiteral(" มัมมี่: ") + QString::number(event.int16At(4)) +
                       QStringLiteral(" นน.รวม:");
        if (event.doubleAt(6) > 0)
            line += QLatin1Char(' ') + weight(event.doubleAt(6));
        return line;
    }
    // The sign of count picks the direction word and the absolute value is printed. For example,
    // -3 and +3 both print 3 but with different words.
    case 5:
        return QString::number(std::abs(int(event.count()))) + QStringLiteral(" ตัว") +
               (event.count() > 0 ? QStringLiteral(" รับฝาก") : QStringLiteral(" ฝากให้"));
    // The count is padded to 3 places, and the weight at offset 2 is shown only when above zero.
    case 6:
    case 20: {
        QString line =
            QStringLiteral("จำนวน:") + padded(event.count(), 3) + QStringLiteral("  นน.รวม:");
        if (event.doubleAt(2) > 0)
            line += QLatin1Char(' ') + weight(event.doubleAt(2));
        return line;
    }
    case 7:
        return QString::number(std::abs(int(event.count()))) + QStringLiteral(" ตัว") +
               (event.count() > 0 ? QStringLiteral(" รับเลี้ยง") : QStringLiteral(" เลิกเลี้ยง"));
    case 8: {
        const int kind = event.int16At(0);
        QString line = QStringLiteral("ลักษณะ: ") + m_names.Name(Group::CullingKinds, kind);
        // Culling kind 3 gets no cause text; every other kind adds the cause looked up from the
        // 16-bit value at offset 2.
        if (kind != 3)
            line +=
                QStringLiteral("  สาเหตุ: ") + m_names.Name(Group::CullingCauses, event.int16At(2));
        return line;
    }
    case 9:
        return QStringLiteral("น้ำหนักตัว: ") + weight(event.doubleAt(0));
    case 11:
        return QStringLiteral("มาจาก: ") + text;
    case 12:
        return QStringLiteral("จำนวน: ") + padded(event.count(), 2) + QStringLiteral("  สาเหตุ: ") +
               m_names.Name(Group::PigletDeathCauses, event.int16At(2));
    case 13:
        // Three 4-character texts are read at offsets 0, 5 and 10.
        return QStringLiteral("คอก: ") + event.textAt(0, 4) + QStringLiteral("  ล็อก: ") +
               event.textAt(5, 4) + QStringLiteral("  เล้า: ") + event.textAt(10, 4);
    case 15:
        return QStringLiteral("ท้องที่: ") + QString::number(event.Parity) +
               QStringLiteral("  ข้อความ: ") + text;
    case 16:
        return QStringLiteral("ชื่อครอก: ") + text;
    case 22:
        return QStringLiteral("ชื่อกลุ่ม: ") + text;
    case 25:
        return QStringLiteral("ชนิด:") + m_names.Name(Group::TreatmentKinds, event.int16At(0)) +
               QStringLiteral("  ") + QStringLiteral("ชื่อยา") + QLatin1Char(':') +
               event.textAt(2, 12);
    case 26:
        return QStringLiteral("ชื่อโรค:") + m_names.Name(Group::Diseases, event.int16At(0));
    // Codes not listed still get their date and event name, just with an empty detail cell.
    default:
        return QString();
    }
}

QString HistoryCardWriter::eventCells(const PackedEvent &event) const
{
    return LeftCell(12, ShortDate(event.EventDate)) +
           LeftCell(22, m_names.Name(Group::EventNames, int(event.EventNum))) +
           LeftCell(55, details(event));
}

void HistoryCardWriter::writeSow(const PackedSow &sow)
{
    const int count = sow.eventCount();
    int next = 1;
    // The do-while writes the header and closing rule even for a sow with no events: count 0 gives
    // a header without columns, no event lines, then the rule.
    do {
        writeHeader(sow, false, next <= count);
        // The parity is reset on each page, so the first event on a continued page shows its
        // parity again.
        int previousParity = -1;
        // Events go on until the page length is passed; if any remain, the page is broken and the
        // header repeated on the next pass.
        while (next <= count && m_w.Line() <= m_w.PageLength()) {
            const PackedEvent &event = sow.event(next++);
            QString parity;
            if (event.Parity != previousParity) {
                parity = QString::number(event.Parity);
                previousParity = event.Parity;
            }
            m_w.WriteLine(CenterCell(8, parity) + eventCells(event));
        }
        if (next > count) {
            m_w.EnsureLinesLeft(1);
            rule();
        } else {
            m_w.NewPage();
        }
    } while (next <= count);
}

void HistoryCardWriter::writeBoar(const HistoryCard &card)
{
    const PackedSow &boar = *card.animal;
    const int count = boar.eventCount();
    const size_t services = card.services.size();
    int nextEvent = 1;
    size_t nextService = 0;
    auto remain = [&] { return nextEvent <= count || nextService < services; };
    // Columns are asked for only when the boar has events or services to list.
    writeHeader(boar, true, remain());
    while (remain()) {
        // A full page gets a closing rule, then a new page and the header with columns again.
        if (m_w.Line() >= m_w.PageLength()) {
            rule();
            m_w.NewPage();
            writeHeader(boar, true, true);
        }
        // On one day the boar's entry comes before the services he gave; every other event
        // of his comes after them.
        bool eventFirst = nextService >= services;
        if (nextEvent <= count && !eventFirst) {
            const PackedEvent &event = boar.event(nextEvent);
            const double serviceDate = card.services[nextService].date;
            eventFirst = event.EventDate < serviceDate ||
                         (event.EventDate == serviceDate &&
                          event.EventNum == farmdata::SowEventCode::BoarEntry);
        }
        // remain() guarantees that one of the two lists still has an entry, so the else branch
        // never indexes past the services.
        if (nextEvent <= count && eventFirst) {
            m_w.WriteLine(eventCells(boar.event(nextEvent++)));
        } else {
            const BoarService &service = card.services[nextService++];
            m_w.WriteLine(LeftCell(12, ShortDate(service.date)) +
                          LeftCell(22, QStringLiteral("ผสม")) +
                          LeftCell(55, QStringLiteral("แม่พันธุ์: ") + service.sowId));
        }
    }
    rule();
    // The overflow note comes after the closing rule and quotes MaxBoarServices, the limit the
    // collector stopped at.
    if (card.servicesOverflow)
        m_w.WriteLine(LeftCell(HistoryLineChars, QStringLiteral("จำนวนผสมมากกว่า ") +
                                                     QString::number(MaxBoarServices) +
                                                     QStringLiteral(" ครั้งประวัติการผสมบางส่วน") +
                                                     QStringLiteral("จึงไม่สามารถออกรายงานได้")));
}

void HistoryCardWriter::WriteCard(const HistoryCard &card)
{
    // Each card after the first starts a page; the report's end adds the last page break, so
    // a break after every card left an empty page behind the last one.
    if (m_written)
        m_w.NewPage();
    // m_written belongs to this writer object, so one HistoryCardWriter must serve a whole report
    // for the page breaks to fall between cards.
    m_written = true;
    if (card.boar)
        writeBoar(card);
    else
        writeSow(*card.animal);
}

ReportRun WriteHistoryReport(const HistoryParams &params, farmdata::TSowData &data,
                             const core::GlobalContext &ctx, core::ProgressWindow *progress,
                             const QString &textFile)
{
    return WriteTextReport(textFile, HistoryLineChars, [&](TextReport &writer) {
        // The code book names are loaded once per report from the program path and shared by every
        // card.
        const CodeNames names(ctx.programpath);
        HistoryCardWriter cards(writer, names);
        const ReportRun run = CollectHistoryCards(
            params, data, ctx, progress, [&](const HistoryCard &card) { cards.WriteCard(card); });
        // Finish runs only when collection completed. A NotFound or Cancelled result returns
        // through WriteTextReport without it.
        if (run == ReportRun::Written)
            writer.Finish();
        return run;
    });
}

} // namespace sowreports
