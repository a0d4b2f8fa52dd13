#pragma once

#include "sowentry/oldherdfile.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <initializer_list>
#include <vector>

// Herd files of the older programs, byte by byte, from a short readable description of
// their animals: no binary fixture is kept, every file is written by the test that uses it.
namespace oldfixture {

// One event: day number, code, the parity the file gives it and the eight value bytes.
struct Event {
    int day = 0;
    int code = 0;
    int parity = 0;
    std::uint8_t values[8] = {};

    static Event at(int day, int code, int parity = 0);
    // V0 onwards: bytes as the old program stored them (Thai in its own letters).
    Event &text(const QByteArray &bytes, int from = 0);
    Event &bytes(std::initializer_list<int> values, int from = 0);
    // 16-bit little-endian values from V0 (or V`from`).
    Event &words(std::initializer_list<int> values, int from = 0);
};

struct Animal {
    Animal(const QByteArray &ear, char type = 'S') : earNumber(ear), letter(type) {}

    QByteArray earNumber; // at most 8 bytes
    char letter = 'S';
    bool inUse = true;
    int birthDay = 0;
    int lastChangeDay = 0;
    QByteArray breed, sire, dam, altId;
    std::vector<Event> events;
    int eventsPerRecord = 16; // fewer spreads the events over more continuation records
};

// A file as the old programs lay it out: records 0 to 2 (file records, here made to look
// like head records so that a reader must skip them by number), every animal's head record
// in order, then the continuation records at the end of the file, last first, so that a
// reader has to follow each chain by its record numbers.
struct Image {
    const hervold::HerdFileFormat *format = nullptr;
    std::vector<QByteArray> records;
    std::vector<std::vector<qint64>> chains; // per animal: its records in chain order

    QByteArray bytes() const;
    void write(const QString &path) const;

    // Raw changes, for damaged files.
    void setEventCount(qint64 record, int count);
    void setNext(qint64 record, qint64 next);
    void setByte(qint64 record, int offset, std::uint8_t value);
    qint64 addRecord(); // an empty record (no animal) at the end
};

Image build(const hervold::HerdFileFormat &format, const std::vector<Animal> &animals);

} // namespace oldfixture
