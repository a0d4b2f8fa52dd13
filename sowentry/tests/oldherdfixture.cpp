/*
 * Writes herd files in the old format, byte by byte, for the reader tests and the fuzz seeds.
 * Event's helpers fill an event's eight value bytes. build lays out the file's own records, then
 * one head record per animal, then the continuation records with their links, and keeps each
 * animal's record chain in Image::chains. The Image setters then change chosen records in place.
 * Every offset comes from the HerdFileFormat, so one builder serves each format.
 */
#include "oldherdfixture.h"

#include <QFile>

#include <algorithm>
#include <stdexcept>

namespace oldfixture {

using hervold::HerdFileFormat;

namespace {

// Writes `width` bytes, low byte first: 0x1234 at width 2 gives 0x34 then 0x12; bytes above the
// width are dropped.
void putUnsigned(QByteArray &record, int offset, int width, qint64 value)
{
    for (int i = 0; i < width; ++i)
        record[offset + i] = char((value >> (8 * i)) & 0xFF);
}

// Always writes OldTextSize bytes: a shorter text is padded with zero bytes and a longer one is
// cut.
void putText(QByteArray &record, int offset, const QByteArray &text)
{
    for (int i = 0; i < hervold::OldTextSize; ++i)
        record[offset + i] = i < text.size() ? text[i] : '\0';
}

QByteArray blankRecord(const HerdFileFormat &format)
{
    return QByteArray(format.recordSize, '\0');
}

// Writes events[from] to events[from + count - 1] after a 2-byte count. Each slot is OldEventSize
// bytes: parity, a 2-byte day, the code, then the eight value bytes.
void putEvents(QByteArray &record, const HerdFileFormat &format, const std::vector<Event> &events,
               size_t from, size_t count)
{
    putUnsigned(record, format.eventCount, 2, qint64(count));
    for (size_t i = 0; i < count; ++i) {
        const Event &e = events[from + i];
        const int slot = format.events + int(i) * hervold::OldEventSize;
        record[slot] = char(e.parity);
        putUnsigned(record, slot + 1, 2, e.day);
        record[slot + 3] = char(e.code);
        for (int v = 0; v < 8; ++v)
            record[slot + 4 + v] = char(e.values[v]);
    }
}

} // namespace

Event Event::at(int day, int code, int parity)
{
    Event e;
    e.day = day;
    e.code = code;
    e.parity = parity;
    return e;
}

Event &Event::text(const QByteArray &bytes, int from)
{
    // Stops at the eighth value byte, so a longer text is cut.
    for (int i = 0; i < bytes.size() && from + i < 8; ++i)
        values[from + i] = std::uint8_t(bytes[i]);
    return *this;
}

Event &Event::bytes(std::initializer_list<int> list, int from)
{
    for (int value : list)
        values[from++] = std::uint8_t(value);
    return *this;
}

// Each value takes two bytes, low first: -1 gives 0xFF 0xFF and 155 gives 0x9B 0x00, so {day,
// -day, 155} fills six bytes.
Event &Event::words(std::initializer_list<int> list, int from)
{
    for (int value : list) {
        values[from++] = std::uint8_t(value & 0xFF);
        values[from++] = std::uint8_t((value >> 8) & 0xFF);
    }
    return *this;
}

QByteArray Image::bytes() const
{
    // Records are joined in order, so in a built image record r starts at r times recordSize.
    QByteArray all;
    for (const QByteArray &record : records)
        all += record;
    return all;
}

void Image::write(const QString &path) const
{
    QFile file(path);
    const QByteArray all = bytes();
    if (!file.open(QIODevice::WriteOnly) || file.write(all) != all.size())
        throw std::runtime_error("the fixture file cannot be written");
}

void Image::setEventCount(qint64 record, int count)
{
    // Only the stored count changes and the slots stay as they were, so a record can claim more
    // events than it carries.
    putUnsigned(records[size_t(record)], format->eventCount, 2, count);
}

void Image::setNext(qint64 record, qint64 next)
{
    // setNext(last, first) turns a chain into a loop, as the fuzz seeds do; a number too wide for
    // nextWidth bytes is cut.
    putUnsigned(records[size_t(record)], format->next, format->nextWidth, next);
}

void Image::setByte(qint64 record, int offset, std::uint8_t value)
{
    records[size_t(record)][offset] = char(value);
}

qint64 Image::addRecord()
{
    records.push_back(blankRecord(*format));
    return qint64(records.size()) - 1;
}

Image build(const HerdFileFormat &format, const std::vector<Animal> &animals)
{
    Image image;
    image.format = &format;
    // The file records: zero marks and an in-use byte, as a head record has.
    for (int r = 0; r < hervold::FirstAnimalRecord; ++r) {
        QByteArray record = blankRecord(format);
        record[format.inUse] = 1;
        record[format.typeLetter] = 'S';
        putText(record, format.earNumber, "HEADER");
        image.records.push_back(record);
    }

    struct Pending {
        size_t animal;
        size_t from;
        size_t count;
    };
    std::vector<Pending> continuation;
    for (size_t a = 0; a < animals.size(); ++a) {
        const Animal &animal = animals[a];
        // Events per record are clamped to 1 to 16. The head record takes the first slice and the
        // rest is queued in slices of that size: 40 events at 9 per record give a head of 9 and
        // continuations from 9, 18, 27 and 36, the last one holding 4.
        const size_t perRecord = size_t(std::clamp(animal.eventsPerRecord, 1, 16));
        QByteArray head = blankRecord(format);
        head[format.inUse] = animal.inUse ? 1 : 0;
        head[format.typeLetter] = animal.letter;
        putText(head, format.earNumber, animal.earNumber);
        putUnsigned(head, format.birthDay, 2, animal.birthDay);
        putUnsigned(head, format.lastChangeDay, 2, animal.lastChangeDay);
        putText(head, format.breed, animal.breed);
        putText(head, format.sire, animal.sire);
        putText(head, format.dam, animal.dam);
        putText(head, format.altId, animal.altId);
        const size_t first = std::min(perRecord, animal.events.size());
        putEvents(head, format, animal.events, 0, first);
        // Each chain starts at the animal's head record; head records follow one another in the
        // order of `animals`.
        image.chains.push_back({qint64(image.records.size())});
        image.records.push_back(head);
        for (size_t from = first; from < animal.events.size(); from += perRecord)
            continuation.push_back({a, from, std::min(perRecord, animal.events.size() - from)});
    }

    // Continuation records at the end, last first; the chains are linked afterwards.
    const qint64 tail = qint64(image.records.size());
    for (size_t i = 0; i < continuation.size(); ++i)
        image.records.push_back(blankRecord(format));
    for (size_t i = 0; i < continuation.size(); ++i) {
        const Pending &p = continuation[i];
        const Animal &animal = animals[p.animal];
        // Entry i goes to tail + (n - 1 - i): with two pending slices the first lands at tail + 1
        // and the second at tail.
        const qint64 number = tail + qint64(continuation.size() - 1 - i);
        QByteArray &record = image.records[size_t(number)];
        std::vector<qint64> &chain = image.chains[p.animal];
        // Marks that no head record has: the head's and the previous record's numbers.
        putUnsigned(record, format.headMarkA, format.headMarkWidth, chain.front());
        putUnsigned(record, format.headMarkB, format.headMarkWidth, chain.back());
        record[format.inUse] = 1;
        record[format.typeLetter] = animal.letter;
        putText(record, format.earNumber, animal.earNumber);
        putEvents(record, format, animal.events, p.from, p.count);
        // The chain's previous record is linked to this one before the number is appended, so each
        // chain follows event order even though the record numbers fall.
        image.setNext(chain.back(), number);
        chain.push_back(number);
    }
    return image;
}

} // namespace oldfixture
