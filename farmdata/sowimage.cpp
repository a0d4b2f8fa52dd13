/*
 * Folds the packed event history of one animal into a zeroed SowImage in a single pass from the
 * first event to the last. Header fields are copied byte for byte from the front of the packed
 * record. Each event then updates either the animal-wide dates or the ParityRecord of its own
 * parity. Two locals carry state between events: whether a nursing period is open, and in which
 * parity. While one is open, fostering, weaning, part weaning and piglet deaths go to that period
 * instead of the parity totals.
 */
#include "farmdata/sowimage.h"

#include "farmdata/herdrules.h"
#include <cstring>

namespace farmdata {

namespace {

// Days from a service to the farrowing it gives, used to date the first service of a
// sow whose history starts later than that.
using farmdata::herdrules::GestationDays;

// Copies a length-prefixed text straight from the event bytes (no conversion: both sides
// hold the same code page), keeping a damaged length within N.
template <int N> void copyText(ShortString<N> &target, const std::uint8_t *source)
{
    // Copies the length byte and all N character bytes, so the source must hold N + 1 bytes from
    // that point. A length above N is cut back so later reads stay inside the characters.
    std::memcpy(&target, source, N + 1);
    if (target.length > N)
        target.length = N;
}

// Writes count spaces and zeroes the remaining characters; count must not exceed N.
template <int N> void setBlanks(ShortString<N> &target, int count)
{
    target.length = static_cast<std::uint8_t>(count);
    std::memset(target.chars, ' ', count);
    std::memset(target.chars + count, 0, N - count);
}

} // namespace

void SumSowImage(const PackedSow &sow, SowImage &image)
{
    // Zeroing first makes every date, count and text that no event sets read as 0. Later tests
    // such as FirstServiceDate == 0.0 rely on that.
    std::memset(static_cast<void *>(&image), 0, sizeof image);
    // Relies on the image beginning with the same fields, in the same layout, as the packed record
    // up to EventCount.
    std::memcpy(static_cast<void *>(&image), &sow, offsetof(PackedSow, EventCount));
    // Eight blanks are the default; an Entry or BoarEntry event overwrites them.
    setBlanks(image.EntryOrigin, 8);

    const int count = sow.eventCount();
    if (count == 0)
        return;
    const PackedEvent &first = sow.event(1);
    image.FirstEventDate = first.EventDate;
    image.FirstEventParity = first.Parity;
    // A history that begins with ParityStart leaves HerdEntryDate at 0.
    if (first.EventNum != SowEventCode::ParityStart)
        image.HerdEntryDate = first.EventDate;

    // A nursing period stays open, in the parity it was opened in, until a litter is given
    // back in that parity.
    bool nursing = false;
    int nursingParity = 0;

    for (int i = 1; i <= count; ++i) {
        const PackedEvent &event = sow.event(i);
        const int parity = event.Parity;
        if (parity < 0 || parity > SowImage::MaxParity)
            break;
        const double date = event.EventDate;
        const SowEventCode code = event.EventNum;
        const int codeNumber = static_cast<int>(code);

        // Set once only. Codes 1 to 3 give their own date, and codes 4 to 7 give their date minus
        // GestationDays; later events leave the value alone.
        if (image.FirstServiceDate == 0.0) {
            if (codeNumber >= 1 && codeNumber <= 3)
                image.FirstServiceDate = date;
            else if (codeNumber >= 4 && codeNumber <= 7)
                image.FirstServiceDate = date - GestationDays;
        }

        ParityRecord &record = image.Parities[parity];
        // The open period must belong to this event's parity. An event of another parity goes to
        // that parity's totals even while the flag stays set.
        const bool inNursing = nursing && parity == nursingParity && record.NursePeriodCount > 0;
        // With no period open this refers to slot 0, but it is written only in the inNursing
        // branches.
        NursePeriod &period = record.NursePeriods[inNursing ? record.NursePeriodCount - 1 : 0];

        switch (code) {
        case SowEventCode::Entry:
        case SowEventCode::BoarEntry:
            image.EntryDate = date;
            copyText(image.EntryOrigin, event.EventData);
            break;
        case SowEventCode::Service: {
            int services = record.ServiceCount;
            // Matings within 10 days of the current service count as one service. E.g. matings on
            // days 100, 103 and 115: day 100 opens service 1, day 103 raises its MatingCount to 2,
            // and day 115 (past 110) opens service 2.
            if (services == 0 || date > record.ServiceDate[services - 1] + 10) {
                // Once four services exist, a later one overwrites the fourth slot's date and
                // resets its mating count to 1.
                if (services < 4)
                    ++services;
                record.ServiceCount = services;
                record.ServiceDate[services - 1] = date;
                record.MatingCount[services - 1] = 1;
            } else {
                record.MatingCount[services - 1] = record.MatingCount[services - 1] + 1;
            }
            break;
        }
        case SowEventCode::Farrowing:
            record.FarrowDate = date;
            // Offsets 0, 2 and 4 and the weight at 6 follow the farrowing value layout.
            record.BornLiving = event.int16At(0);
            record.BornDead = event.int16At(2);
            record.Mummified = event.int16At(4);
            record.TotalBorn = record.BornLiving + record.BornDead + record.Mummified;
            record.BirthWeight = event.doubleAt(6);
            // Location texts are blanked at each farrowing; only a Location event dated on the
            // farrowing day fills them again.
            setBlanks(record.Pen, 2);
            setBlanks(record.Stall, 2);
            setBlanks(record.House, 4);
            break;
        case SowEventCode::Fostering:
            if (inNursing)
                period.Fostered = period.Fostered + event.count();
            else
                record.Fostered = record.Fostered + event.count();
            break;
        case SowEventCode::Weaning:
            if (inNursing) {
                period.WeanDate = date;
                period.WeanCount = event.count();
            } else {
                record.WeanDate = date;
                record.WeanCount = event.count();
                record.WeanWeight = event.doubleAt(2);
            }
            break;
        case SowEventCode::NurseChange:
            // A positive count opens a new period, at most three per parity.
            if (event.count() > 0) {
                if (record.NursePeriodCount < 3)
                    record.NursePeriodCount = record.NursePeriodCount + 1;
                NursePeriod &opened = record.NursePeriods[record.NursePeriodCount - 1];
                opened = NursePeriod{}; // a fourth period replaces the third
                opened.StartDate = date;
                opened.Received = event.count();
                nursing = true;
                nursingParity = parity;
            } else if (inNursing) {
                period.EndDate = date;
                period.Returned = -event.count();
                nursing = false;
            } else {
                record.NurseEndDate = date;
                record.NurseEndCount = -event.count();
            }
            break;
        case SowEventCode::Culling:
            image.ExitDate = date;
            image.CullDate = date;
            image.CullType = event.int16At(0);
            image.CullReason = event.int16At(2);
            break;
        case SowEventCode::PigletDeaths:
            if (!inNursing)
                record.PigletDeaths = record.PigletDeaths + event.count();
            break;
        case SowEventCode::Location:
            if (date == record.FarrowDate) {
                copyText(record.Pen, event.EventData);
                // Each four-character text takes a length byte plus four characters, so the three
                // texts start 5 bytes apart.
                copyText(record.Stall, event.EventData + 5);
                copyText(record.House, event.EventData + 10);
            }
            break;
        case SowEventCode::EarNumberLost:
            image.ExitDate = date;
            break;
        case SowEventCode::PartWeaning:
            if (inNursing) {
                period.PartWeaned = period.PartWeaned + event.count();
            } else {
                // Pig-days add days since farrowing times pigs: 5 pigs taken 21 days after
                // farrowing add 105. Without a farrowing date only the count and weight add.
                if (record.FarrowDate != 0.0)
                    record.PartWeanPigDays =
                        record.PartWeanPigDays + (date - record.FarrowDate) * event.count();
                record.PartWeanCount = record.PartWeanCount + event.count();
                record.PartWeanWeight = record.PartWeanWeight + event.doubleAt(2);
            }
            break;
        default:
            break;
        }
        // Ends as the parity of the last event walked, i.e. the one before any break on an
        // out-of-range parity.
        image.CurrentParity = parity;
    }

    // An animal with no culling or lost ear number gets an exit 200 days after its last event.
    // Records opened with BoarEntry keep 0.
    if (image.ExitDate == 0.0 && first.EventNum != SowEventCode::BoarEntry)
        image.ExitDate = sow.event(count).EventDate + 200;
}

} // namespace farmdata
