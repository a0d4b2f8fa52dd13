#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <cstdint>

class QIODevice;

// Readers of the herd files of the older programs a farm brings its history from: the DOS
// program's ".Rec" file (262-byte records) and PigCHAMP 2.0's ".DAT" file (256-byte
// records). Both hold an animal as a head record followed by a chain of continuation
// records, each with up to 16 events of 12 bytes. The files come from outside and are
// trusted in nothing: every count, record number and chain is checked, and a damaged file
// gives a Thai message naming the record instead of a read outside the file or a hang.
// Data code only; the import that writes the tables is herdimport.h.
namespace hervold {

// Where the fields of a head record lie in one file format (little-endian).
struct HerdFileFormat {
    const char *extension; // ".Rec", ".DAT"
    int recordSize;
    int headMarkA, headMarkWidth; // zero in a head record (both marks have the same width)
    int headMarkB;
    int inUse; // one byte, not zero in a head record
    int earNumber;
    int next, nextWidth; // number of the animal's next record, 0 when none
    int eventCount;      // 16-bit
    int typeLetter;
    int events; // 16 slots of 12 bytes
    int birthDay, breed, sire, dam, lastChangeDay, altId;
    char headLetter;           // the letter a head record needs; 0: any
    bool convertsPlaceAndDrug; // the texts of location (13) and drug (25) events are converted
};

extern const HerdFileFormat OldDosFormat;   // the DOS program, ".Rec"
extern const HerdFileFormat PigChampFormat; // PigCHAMP 2.0, ".DAT"

constexpr int FirstAnimalRecord = 3; // records 0 to 2 hold no animal
constexpr int EventsPerRecord = 16;
constexpr int ChainRecords = 20; // records an animal can have; a longer chain is cut
constexpr int OldEventSize = 12;
constexpr int MaxAnimalEvents = EventsPerRecord * ChainRecords;
constexpr int OldTextSize = 8;
constexpr double FirstDay = 22281; // day 1 of the files is 1 January 1961

// The older program's Thai letters in the Windows-874 code page, byte by byte.
std::uint8_t ConvertOldThaiByte(std::uint8_t byte);
QByteArray ConvertOldThaiText(QByteArrayView bytes);

// A text of the files: NUL bytes become blanks, blanks around it go, then (when `convert`)
// the Thai letters are mapped, and the bytes are read as Windows-874.
QString oldText(QByteArrayView bytes, bool convert);

// A day number of the files as a date: 0 is no date (0.0).
double oldDayDate(std::uint16_t day);

// One event slot: parity, day number, event code and eight value bytes V0 to V7.
struct OldHerdEvent {
    std::uint8_t parity = 0;
    std::uint16_t day = 0;
    std::uint8_t code = 0;
    std::array<std::uint8_t, 8> values{};
};

// The texts of an event's fields F1 to F4 as the event table keeps them, and the number
// the status rule reads from the event (the check result of code 2, the count of code 7).
struct OldEventValues {
    std::array<QString, 4> fields;
    int count = 0;
    std::int16_t first = 0;
};
OldEventValues oldEventValues(const OldHerdEvent &event, const HerdFileFormat &format);

// One animal as the file holds it: the head record's fields (texts as stored) and the
// events of its chain in order.
struct OldAnimal {
    qint64 headRecord = 0;
    std::uint8_t typeLetter = 0;
    QByteArray earNumber; // 8 bytes as stored
    std::uint16_t birthDay = 0;
    std::uint16_t lastChangeDay = 0;
    QByteArray breed, sire, dam, altId; // 8 bytes each as stored
    int eventCount = 0;
    std::array<OldHerdEvent, MaxAnimalEvents> events;
};

// A herd file opened for reading, record by record.
class OldHerdFile {
public:
    explicit OldHerdFile(const HerdFileFormat &format);

    const HerdFileFormat &format() const { return m_format; }

    // Takes an open device (a file, or a buffer) and checks its size: a size that is not a
    // whole number of records, or one too large for any herd, is refused with the message.
    // `name` is how messages call the file.
    bool open(QIODevice *device, const QString &name, QString *error);
    qint64 recordCount() const { return m_records; }

    enum class Read { Skipped, Animal, Failed };
    // Reads record `record` (FirstAnimalRecord to recordCount() - 1). When it is a head
    // record the animal with its whole chain goes into `animal` (Animal); records of no
    // animal give Skipped. A damaged record, chain or device gives Failed with the Thai
    // message naming the record.
    Read readAnimal(qint64 record, OldAnimal &animal, QString *error);

    // Whether the bytes of a record start an animal.
    bool isHeadRecord(const std::uint8_t *record) const;

private:
    // Records read ahead from the device.
    struct Block {
        qint64 first = 0;
        qint64 count = 0;
        QByteArray bytes;
    };
    static constexpr qint64 BlockRecords = 64;
    bool readRecord(Block &block, qint64 record, std::uint8_t *into, QString *error);
    bool takeEvents(qint64 record, const std::uint8_t *bytes, OldAnimal &animal,
                    QString *error) const;
    QString recordText(qint64 record, const QByteArray &earNumber) const;

    const HerdFileFormat &m_format;
    QIODevice *m_device = nullptr;
    QString m_name;
    qint64 m_records = 0;
    Block m_walk;  // the head records, in file order
    Block m_chain; // the records of the chain being followed
};

// Messages of the readers.
namespace OldFileText {
QString WrongSize(const QString &file, qint64 bytes, int recordSize);
QString TooLarge(const QString &file, qint64 bytes);
QString TooManyEvents(const QString &record, int count);
QString NextOutside(const QString &record, qint64 next, qint64 records);
QString NextLoops(const QString &record, qint64 next);
QString NextIsHead(const QString &record, qint64 next);
QString Unreadable(const QString &record, const QString &reason);
} // namespace OldFileText

} // namespace hervold
