/*
 * Reads an older program's fixed-size herd records. open checks the file's size against the
 * format's record size, and readAnimal turns each head record, together with the chain of records
 * it links to, into one OldAnimal. The free functions decode the text, dates and event values
 * those records hold. Records are fetched through two read-ahead blocks: one for the head records
 * readAnimal is asked for and one for the chain links it follows. Errors come back as Thai
 * messages through the error pointer; nothing is raised.
 */
#include "sowentry/oldherdfile.h"

#include "core/codec.h"

#include <QIODevice>

#include <algorithm>
#include <cstring>

namespace hervold {

// The record size of each format must not exceed MaxRecordSize. open asserts this, and readAnimal
// reads records into stack buffers of that size.
const HerdFileFormat OldDosFormat = {".Rec", 262, 0,   4,   13,  4,   5,   17,  4, 21,
                                     23,     24,  216, 218, 226, 234, 242, 244, 0, true};
const HerdFileFormat PigChampFormat = {".DAT", 256, 0,   2,   11,  2,   3,   13,  2,   15,
                                       17,     18,  210, 212, 220, 228, 236, 238, 'S', false};

namespace {

// No herd file comes near this: 15,000 animals with their history take about 10 MB.
constexpr qint64 MaxFileBytes = qint64(1) << 30;
// The largest record of the formats above.
constexpr int MaxRecordSize = 262;

// Builds the table used by ConvertOldThaiByte, ConvertOldThaiText and oldText. It starts as the
// identity, so bytes below 163 and above 229 pass unchanged. Only 163 to 229 are remapped, some in
// runs with a fixed shift and some one by one.
constexpr std::array<std::uint8_t, 256> makeThaiMap()
{
    std::array<std::uint8_t, 256> map{};
    for (int b = 0; b < 256; ++b)
        map[b] = std::uint8_t(b);
    map[163] = 164;
    for (int b = 164; b <= 195; ++b)
        map[b] = std::uint8_t(b + 2);
    for (int b = 196; b <= 203; ++b)
        map[b] = std::uint8_t(b + 3);
    map[204] = 208;
    map[205] = 198;
    map[206] = 210;
    map[207] = 211;
    for (int b = 208; b <= 212; ++b)
        map[b] = std::uint8_t(b + 16);
    map[213] = 230;
    map[214] = 207;
    map[215] = 216;
    map[216] = 217;
    for (int b = 217; b <= 220; ++b)
        map[b] = std::uint8_t(b - 5);
    map[221] = 209;
    map[222] = 237;
    for (int b = 223; b <= 229; ++b)
        map[b] = std::uint8_t(b + 8);
    return map;
}

constexpr std::array<std::uint8_t, 256> ThaiMap = makeThaiMap();

std::uint16_t u16(const std::uint8_t *bytes)
{
    // Little-endian: the bytes 0x34 0x12 give 0x1234.
    return std::uint16_t(bytes[0] | (bytes[1] << 8));
}

std::int16_t s16(const std::uint8_t *bytes)
{
    // Reads the same two bytes as signed, so 0xFF 0xFF gives -1 rather than 65535.
    return std::int16_t(u16(bytes));
}

std::uint32_t u32(const std::uint8_t *bytes)
{
    return std::uint32_t(bytes[0]) | (std::uint32_t(bytes[1]) << 8) |
           (std::uint32_t(bytes[2]) << 16) | (std::uint32_t(bytes[3]) << 24);
}

std::uint32_t unsignedAt(const std::uint8_t *bytes, int width)
{
    // Any width other than 4 reads two bytes, so a link field is read as either 32 or 16 bits.
    return width == 4 ? u32(bytes) : u16(bytes);
}

bool allZero(const std::uint8_t *bytes, int width)
{
    return std::all_of(bytes, bytes + width, [](std::uint8_t b) { return b == 0; });
}

QByteArrayView bytesAt(const std::uint8_t *record, int offset, int width)
{
    return QByteArrayView(reinterpret_cast<const char *>(record + offset), width);
}

// A value held in tenths, with two decimals: 155 is "15.50".
QString tenthsText(std::int16_t value)
{
    // Works on the magnitude so the sign is written once: -7 gives magnitude 7 and the text
    // "-0.70". Going through int keeps -32768 representable as 32768.
    const int magnitude = value < 0 ? -int(value) : int(value);
    return (value < 0 ? QStringLiteral("-") : QString()) + QString::number(magnitude / 10) +
           QLatin1Char('.') + QString::number(magnitude % 10) + QLatin1Char('0');
}

QByteArrayView valueBytes(const OldHerdEvent &event, int from, int width)
{
    return QByteArrayView(reinterpret_cast<const char *>(event.values.data() + from), width);
}

} // namespace

std::uint8_t ConvertOldThaiByte(std::uint8_t byte)
{
    return ThaiMap[byte];
}

QByteArray ConvertOldThaiText(QByteArrayView bytes)
{
    // The output has the same length as the input, with each byte replaced through the table;
    // there is no trimming and no decoding.
    QByteArray converted(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        converted[i] = char(ThaiMap[std::uint8_t(bytes[i])]);
    return converted;
}

QString oldText(QByteArrayView bytes, bool convert)
{
    char text[OldTextSize];
    // Input longer than OldTextSize is cut there before anything else, because the buffer holds no
    // more.
    const qsizetype size = std::min<qsizetype>(bytes.size(), OldTextSize);
    qsizetype begin = 0;
    qsizetype end = size;
    for (qsizetype i = 0; i < size; ++i)
        text[i] = bytes[i] == '\0' ? ' ' : bytes[i];
    while (begin < end && text[begin] == ' ')
        ++begin;
    while (end > begin && text[end - 1] == ' ')
        --end;
    // The mapping runs only over the kept bytes and after trimming, so trimming always sees the
    // stored bytes. The result is then decoded as Windows-874.
    if (convert) {
        for (qsizetype i = begin; i < end; ++i)
            text[i] = char(ThaiMap[std::uint8_t(text[i])]);
    }
    return core::fromWindows874(QByteArrayView(text + begin, end - begin));
}

double oldDayDate(std::uint16_t day)
{
    // Day 0 means no date and gives 0.0 rather than FirstDay.
    return day == 0 ? 0.0 : FirstDay + day;
}

OldEventValues oldEventValues(const OldHerdEvent &event, const HerdFileFormat &format)
{
    // Fields are filled left to right, and count says how many there are. first is set only when
    // the event's first field is a number, so for event 9 and the text events it keeps its
    // default.
    OldEventValues out;
    const std::uint8_t *v = event.values.data();
    auto number = [&out](int value) {
        if (out.count == 0)
            out.first = std::int16_t(value);
        out.fields[size_t(out.count++)] = QString::number(value);
    };
    auto tenths = [&out](std::int16_t value) {
        out.fields[size_t(out.count++)] = tenthsText(value);
    };
    auto text = [&out, &event](int from, int width, bool convert) {
        out.fields[size_t(out.count++)] = oldText(valueBytes(event, from, width), convert);
    };
    switch (event.code) {
    case 0:
    case 1:
    case 3:
    case 10:
    case 11:
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
    case 21:
    case 22:
    case 23:
    case 27:
        // These codes carry one eight-byte text, which always goes through the table whatever the
        // format.
        text(0, 8, true);
        break;
    case 2:
        // A signed byte: 0xFE gives -2.
        number(std::int8_t(v[0]));
        break;
    case 4:
        number(s16(v));
        number(s16(v + 2));
        number(s16(v + 4));
        // Event 4 gives four fields: three numbers from bytes 0, 2 and 4, then tenths from byte 6,
        // where 42 becomes "4.20".
        tenths(s16(v + 6));
        break;
    case 5:
    case 7:
        number(s16(v));
        break;
    case 6:
    case 19:
    case 20:
        number(s16(v));
        tenths(s16(v + 2));
        break;
    case 8:
        // Two unsigned bytes, so 0xFF gives 255 here, unlike in event 2.
        number(v[0]);
        number(v[1]);
        break;
    case 9:
        tenths(s16(v));
        break;
    case 12:
        number(s16(v));
        // A signed 16-bit number, then the unsigned byte that follows it.
        number(v[2]);
        break;
    case 13:
        // Three texts, from bytes 0–1, 2–3 and 4–7. Whether they go through the table depends on
        // the format's convertsPlaceAndDrug flag.
        text(0, 2, format.convertsPlaceAndDrug);
        text(2, 2, format.convertsPlaceAndDrug);
        text(4, 4, format.convertsPlaceAndDrug);
        break;
    case 25:
        number(v[0]);
        // An unsigned byte, then seven bytes of text from byte 1, converted as in event 13.
        text(1, 7, format.convertsPlaceAndDrug);
        break;
    case 26:
        number(v[0]);
        break;
    default: // 24, and 28 and above, carry no values
        break;
    }
    return out;
}

OldHerdFile::OldHerdFile(const HerdFileFormat &format) : m_format(format) {}

bool OldHerdFile::open(QIODevice *device, const QString &name, QString *error)
{
    // Each call starts afresh: the device, the counts and both read-ahead blocks are reset, so a
    // second open never serves bytes cached from an earlier file.
    m_device = device;
    m_name = name;
    m_records = 0;
    m_walk = {};
    m_chain = {};
    Q_ASSERT(m_format.recordSize <= MaxRecordSize);
    // A null device counts as an empty file: zero bytes, zero records, success.
    const qint64 bytes = device ? device->size() : 0;
    if (bytes > MaxFileBytes) {
        *error = OldFileText::TooLarge(name, bytes);
        return false;
    }
    // With 262-byte records, 1320 bytes leave 10 over, so the message names record 5 (1320 / 262,
    // counted from 0) as the incomplete last one.
    if (bytes % m_format.recordSize != 0) {
        *error = OldFileText::WrongSize(name, bytes, m_format.recordSize);
        return false;
    }
    m_records = bytes / m_format.recordSize;
    return true;
}

bool OldHerdFile::isHeadRecord(const std::uint8_t *record) const
{
    const HerdFileFormat &f = m_format;
    // A head record has both head marks all zero over headMarkWidth bytes and a nonzero in-use
    // byte. A format whose headLetter is 0 accepts any type letter; otherwise the type letter must
    // match.
    return allZero(record + f.headMarkA, f.headMarkWidth) &&
           allZero(record + f.headMarkB, f.headMarkWidth) && record[f.inUse] != 0 &&
           (f.headLetter == 0 || record[f.typeLetter] == std::uint8_t(f.headLetter));
}

QString OldHerdFile::recordText(qint64 record, const QByteArray &earNumber) const
{
    // The ear number is decoded without the table, and a blank one is left out of the text.
    const QString ear = oldText(earNumber, false);
    QString text = QStringLiteral("ระเบียนที่ %1").arg(record);
    if (!ear.isEmpty())
        text += QStringLiteral(" (เบอร์หู %1)").arg(ear);
    return text + QStringLiteral(" ของไฟล์ ") + m_name;
}

bool OldHerdFile::readRecord(Block &block, qint64 record, std::uint8_t *into, QString *error)
{
    const int size = m_format.recordSize;
    // Only a record outside the block's range causes a device read; records inside the range are
    // copied from the cached bytes.
    if (record < block.first || record >= block.first + block.count) {
        // A block of records from this one on: the walk and a chain each read ahead.
        block.first = record;
        block.count = 0;
        if (record >= 0 && record < m_records) {
            // The block stops at the end of the file: with m_records at 1000 and record 990, at
            // most 10 records are read.
            const qint64 count = std::min<qint64>(BlockRecords, m_records - record);
            block.bytes.resize(count * size);
            if (m_device->seek(record * size) &&
                m_device->read(block.bytes.data(), count * size) == count * size)
                block.count = count;
        }
        // A record outside the file, a failed seek and a short read all leave count at 0. The same
        // record then goes back to the device next time instead of being served from the block.
        if (block.count == 0) {
            *error = OldFileText::Unreadable(recordText(record, {}), m_device->errorString());
            return false;
        }
    }
    // The offset is counted from block.first: record 105 in a block that starts at 100 lies 5
    // records in.
    std::memcpy(into, block.bytes.constData() + (record - block.first) * size, size_t(size));
    return true;
}

bool OldHerdFile::takeEvents(qint64 record, const std::uint8_t *bytes, OldAnimal &animal,
                             QString *error) const
{
    // The count is checked before any slot is touched, so a damaged count cannot read past the
    // record's EventsPerRecord slots.
    const int count = u16(bytes + m_format.eventCount);
    if (count > EventsPerRecord) {
        *error = OldFileText::TooManyEvents(recordText(record, animal.earNumber), count);
        return false;
    }
    const std::uint8_t *slot = bytes + m_format.events;
    for (int i = 0; i < count; ++i, slot += OldEventSize) {
        // eventCount is not reset here, so the events of chain records are appended after the
        // head's, in chain order.
        OldHerdEvent &event = animal.events[size_t(animal.eventCount++)];
        // Each slot holds the parity byte, a little-endian day at offset 1, the code at offset 3,
        // and the value bytes from offset 4.
        event.parity = slot[0];
        event.day = u16(slot + 1);
        event.code = slot[3];
        std::memcpy(event.values.data(), slot + 4, event.values.size());
    }
    return true;
}

OldHerdFile::Read OldHerdFile::readAnimal(qint64 record, OldAnimal &animal, QString *error)
{
    const HerdFileFormat &f = m_format;
    std::uint8_t head[MaxRecordSize];
    std::uint8_t link[MaxRecordSize];
    // Head records come through m_walk and links through m_chain, so a far jump along a chain does
    // not drop the block the head records are read from.
    if (!readRecord(m_walk, record, head, error))
        return Read::Failed;
    // Any other record, such as a link or a record not in use, is skipped without error; its
    // events are reached through its head.
    if (!isHeadRecord(head))
        return Read::Skipped;

    animal.headRecord = record;
    animal.typeLetter = head[f.typeLetter];
    // Text fields are kept here as raw bytes and decoded later. The ear number's raw bytes are
    // also what each link is compared with.
    animal.earNumber = bytesAt(head, f.earNumber, OldTextSize).toByteArray();
    animal.birthDay = u16(head + f.birthDay);
    animal.lastChangeDay = u16(head + f.lastChangeDay);
    animal.breed = bytesAt(head, f.breed, OldTextSize).toByteArray();
    animal.sire = bytesAt(head, f.sire, OldTextSize).toByteArray();
    animal.dam = bytesAt(head, f.dam, OldTextSize).toByteArray();
    animal.altId = bytesAt(head, f.altId, OldTextSize).toByteArray();
    // Reset before the head's events are taken, so a reused OldAnimal starts empty.
    animal.eventCount = 0;
    if (!takeEvents(record, head, animal, error))
        return Read::Failed;

    // The chain, record by record; at most ChainRecords records, each visited once.
    std::array<qint64, ChainRecords> chain{};
    chain[0] = record;
    int length = 1;
    qint64 current = record;
    // A link of 0 ends the chain.
    qint64 next = unsignedAt(head + f.next, f.nextWidth);
    // Once length reaches ChainRecords, the loop stops quietly and any further link is not read.
    while (next != 0 && length < ChainRecords) {
        const QString here = recordText(current, animal.earNumber);
        // Valid links run from FirstAnimalRecord to m_records - 1; any other link fails the whole
        // animal.
        if (next < FirstAnimalRecord || next >= m_records) {
            *error = OldFileText::NextOutside(here, next, m_records);
            return Read::Failed;
        }
        // A link back to any record already in this chain counts as a loop, not only a link to the
        // previous record: 40 → 41 → 40 fails at the second 40.
        if (std::find(chain.begin(), chain.begin() + length, next) != chain.begin() + length) {
            *error = OldFileText::NextLoops(here, next);
            return Read::Failed;
        }
        if (!readRecord(m_chain, next, link, error))
            return Read::Failed;
        // A record of another animal ends the chain.
        if (std::memcmp(link + f.earNumber, head + f.earNumber, OldTextSize) != 0)
            break;
        // Its events would be read twice: once here, once as the animal it starts.
        if (isHeadRecord(link)) {
            *error = OldFileText::NextIsHead(here, next);
            return Read::Failed;
        }
        if (!takeEvents(next, link, animal, error))
            return Read::Failed;
        chain[size_t(length++)] = next;
        current = next;
        next = unsignedAt(link + f.next, f.nextWidth);
    }
    return Read::Animal;
}

namespace OldFileText {

QString WrongSize(const QString &file, qint64 bytes, int recordSize)
{
    // The last value is the index, counted from 0, of the incomplete final record.
    return QStringLiteral("ไฟล์ %1 มีขนาด %2 ไบต์ ซึ่งไม่ใช่ระเบียนละ %3 ไบต์ครบทุกระเบียน: "
                          "ระเบียนที่ %4 ซึ่งเป็นระเบียนสุดท้ายไม่ครบ "
                          "อาจเป็นไฟล์ผิดชนิดหรือไฟล์เสีย จึงแปลข้อมูลไม่ได้ครับ !")
        .arg(file)
        .arg(bytes)
        .arg(recordSize)
        .arg(bytes / recordSize);
}

QString TooLarge(const QString &file, qint64 bytes)
{
    return QStringLiteral("ไฟล์ %1 มีขนาด %2 ไบต์ ใหญ่เกินกว่าจะเป็นไฟล์ข้อมูลพ่อแม่พันธุ์ "
                          "จึงแปลข้อมูลไม่ได้ครับ !")
        .arg(file)
        .arg(bytes);
}

// What a damaged record says, and the end every such message shares.
QString damaged(const QString &what)
{
    return what + QStringLiteral(" ไฟล์เสีย จึงแปลข้อมูลไม่ได้ครับ !");
}

QString TooManyEvents(const QString &record, int count)
{
    return damaged(QStringLiteral("%1 บอกจำนวนเหตุการณ์ไว้ %2 รายการ ซึ่งเกิน %3 รายการ")
                       .arg(record)
                       .arg(count)
                       .arg(EventsPerRecord));
}

QString NextOutside(const QString &record, qint64 next, qint64 records)
{
    // Names the valid range as FirstAnimalRecord to records - 1, the same bounds readAnimal
    // checks.
    return damaged(QStringLiteral("%1 ชี้ไปยังระเบียนถัดไปที่ %2 ซึ่งไม่มีในไฟล์ "
                                  "(ระเบียนข้อมูลสุกรคือระเบียนที่ %3 ถึง %4)")
                       .arg(record)
                       .arg(next)
                       .arg(FirstAnimalRecord)
                       .arg(records - 1));
}

QString NextLoops(const QString &record, qint64 next)
{
    return damaged(QStringLiteral("%1 ชี้วนกลับไปยังระเบียนที่ %2 ของสุกรตัวเดียวกัน").arg(record).arg(next));
}

QString NextIsHead(const QString &record, qint64 next)
{
    return damaged(
        QStringLiteral("%1 ชี้ไปยังระเบียนที่ %2 ซึ่งเป็นระเบียนแรกของสุกรอีกตัวหนึ่ง").arg(record).arg(next));
}

QString Unreadable(const QString &record, const QString &reason)
{
    // The two-argument arg fills both places in one pass, so a reason that itself contains %1 or
    // %2 is not substituted again.
    return QStringLiteral("อ่าน%1 ไม่ได้ ระบบแจ้งว่า %2").arg(record, reason);
}

} // namespace OldFileText

} // namespace hervold
