/*
 * Converts an old herd file into a unit's sow header and event tables. ImportHerdFile resolves
 * both table paths, opens the old file through OldHerdFile and holds the table pair with a
 * TableSetReplacement. It then streams each animal read through PairWriter into the staged copies
 * and commits the replacement last, so a failure before the commit leaves the unit's tables as
 * they were. UnitAnimalCount supplies the current animal count for the confirmation question, and
 * ImportText builds the Thai messages shown to the user.
 */
#include "sowentry/herdimport.h"

#include "core/global.h"
#include "db/bulkwriter.h"
#include "db/errors.h"
#include "db/storage.h"
#include "db/table.h"
#include "db/tableswap.h"
#include "farmdata/sowrecords.h"
#include "farmdata/unittables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <memory>
#include <vector>

namespace hervold {

using farmdata::PackedEvent;
using farmdata::PackedSow;
using farmdata::SowEventCode;
using farmdata::SowStatus;

namespace {

using farmdata::SowEventSuffix;
using farmdata::SowHeaderSuffix;

// The fields of the herd tables by position: their order is fixed by the layout that every
// reader of the tables relies on.
enum HeaderColumn {
    Rectype,
    SowID,
    Lastevent,
    Status,
    LastEdit,
    BirthDate,
    Breed,
    Sire,
    Dam,
    Origin,
    FirstParity,
    LastParity,
    AltID,
    SowRef,
};
// F1 is the first of an event's text fields; the writer puts text field i at column F1 + i.
enum EventColumn { RefNo, RecNo, Parity, EventDate, EventNum, F1 };

// A date of the old file: none is stored empty.
void setDate(db::BulkTableWriter &writer, int field, double date)
{
    // Zero and negative day values both become a null date.
    if (date > 0)
        writer.setDouble(field, date);
    else
        writer.setNull(field);
}

bool isAsciiLetter(std::uint8_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Writes the animals of one run into the staged table pair.
class PairWriter {
public:
    // Staged index 0 is the header table and 1 the event table, matching the order in which
    // ImportHerdFile collects tablePaths.
    PairWriter(const db::TableSetReplacement &replacement, const HerdFileFormat &format)
        : m_format(format), m_headers(replacement.stagedPath(0),
                                      named(farmdata::sowHeaderTableDef(), replacement.target(0))),
          m_events(replacement.stagedPath(1),
                   named(farmdata::sowEventTableDef(), replacement.target(1))),
          m_sow(std::make_unique<PackedSow>()), m_values(MaxAnimalEvents)
    {
        // The packed sow is zeroed once and reused for every animal; each write overwrites the
        // events up to that animal's count and sets EventCount.
        std::memset(static_cast<void *>(m_sow.get()), 0, sizeof(PackedSow));
    }

    int animals() const { return m_sowRef; }
    qint64 events() const { return m_recNo; }

    // Packs the animal's events into the reused PackedSow first, so the status rule can run, then
    // writes one header row followed by one event row per event.
    void write(const OldAnimal &animal, ImportProgress *progress)
    {
        PackedSow &sow = *m_sow;
        const int count = animal.eventCount;
        // m_values has room for MaxAnimalEvents entries; the converted values are kept so the
        // event rows below can reuse them without converting again.
        for (int k = 0; k < count; ++k) {
            const OldHerdEvent &old = animal.events[size_t(k)];
            m_values[size_t(k)] = oldEventValues(old, m_format);
            PackedEvent &event = sow.Events[k];
            std::memset(static_cast<void *>(&event), 0, sizeof event);
            event.Parity = old.parity;
            event.EventDate = oldDayDate(old.day);
            event.EventNum = SowEventCode(old.code);
            event.setInt16At(0, m_values[size_t(k)].first);
        }
        sow.EventCount = std::int16_t(count);
        // Runs after EventCount is set; the header fields below (Lastevent, Status, parities) are
        // read from sow after this call.
        farmdata::applyStatusRule(sow);

        const QChar type = importedRecordType(animal, sow, m_format);
        const QString earNumber = oldText(animal.earNumber, false);
        if (progress)
            progress->animalReached(earNumber, animal.headRecord);
        // Pre-increment numbers the animals from 1, so the first header row gets SowRef 1 and its
        // events RefNo 1.
        const int sowRef = ++m_sowRef;
        // An animal whose first event has code 0 takes its Origin from that event's first text
        // field; any other animal gets an empty Origin.
        const bool enters = count > 0 && animal.events[0].code == 0;

        m_headers.setText(Rectype, QStringView(&type, 1));
        // The ear number is made unique within its record type before it is stored as SowID.
        m_headers.setText(SowID, m_earNumbers.take(type, earNumber));
        setDate(m_headers, Lastevent, sow.Lastevent);
        m_headers.setInt(Status, int(sow.Status));
        setDate(m_headers, LastEdit, oldDayDate(animal.lastChangeDay));
        setDate(m_headers, BirthDate, oldDayDate(animal.birthDay));
        m_headers.setText(Breed, oldText(animal.breed, true));
        m_headers.setText(Sire, oldText(animal.sire, true));
        m_headers.setText(Dam, oldText(animal.dam, true));
        m_headers.setText(Origin, enters ? m_values[0].fields[0] : QString());
        m_headers.setInt(FirstParity, sow.FirstParity);
        m_headers.setInt(LastParity, sow.LastParity);
        m_headers.setText(AltID, oldText(animal.altId, true));
        m_headers.setInt(SowRef, sowRef);
        m_headers.appendRow();

        for (int k = 0; k < count; ++k) {
            const PackedEvent &event = sow.Events[k];
            const OldEventValues &values = m_values[size_t(k)];
            m_events.setInt(RefNo, sowRef);
            // RecNo runs across all animals, not per animal: two animals with three events each
            // give RecNo 1 to 6.
            m_events.setInt(RecNo, ++m_recNo);
            m_events.setInt(Parity, event.Parity);
            setDate(m_events, EventDate, event.EventDate);
            m_events.setInt(EventNum, int(event.EventNum));
            for (int i = 0; i < values.count; ++i)
                m_events.setText(F1 + i, values.fields[size_t(i)]);
            m_events.appendRow();
        }
    }

    void finish()
    {
        // Each writer gets one past the last number used, for example 4 after three animals.
        m_headers.finish(m_sowRef + 1);
        m_events.finish(m_recNo + 1);
    }

private:
    // Takes the definition by value and renames only the copy, so the staged table carries the
    // final table's file name.
    static db::TableDef named(db::TableDef def, const QString &target)
    {
        def.fileName = QFileInfo(target).fileName();
        return def;
    }

    const HerdFileFormat &m_format;
    db::BulkTableWriter m_headers;
    db::BulkTableWriter m_events;
    std::unique_ptr<PackedSow> m_sow;
    std::vector<OldEventValues> m_values;
    ImportedEarNumbers m_earNumbers;
    int m_sowRef = 0;
    qint64 m_recNo = 0;
};

} // namespace

// A blank or whitespace-only entry gives an empty path; otherwise the format's extension is
// appended before the lookup.
QString oldFilePath(const QString &typed, const HerdFileFormat &format)
{
    if (typed.trimmed().isEmpty())
        return {};
    // Found without regard to letter case: the files come from DOS and Windows machines.
    return db::storage::resolveTablePathAt(QDir::fromNativeSeparators(typed) +
                                           QLatin1String(format.extension));
}

// When the format has no head letter, a letter-typed old record keeps its own letter. Otherwise
// the animal is 'B' if event(1) is a BoarEntry or its status is Boar or CulledBoar, and 'S' in
// every other case.
QChar importedRecordType(const OldAnimal &animal, const PackedSow &sow,
                         const HerdFileFormat &format)
{
    if (format.headLetter == 0 && isAsciiLetter(animal.typeLetter))
        return QChar(animal.typeLetter);
    const bool entersAsBoar =
        sow.eventCount() > 0 && sow.event(1).EventNum == SowEventCode::BoarEntry;
    const bool boarStatus = sow.Status == SowStatus::Boar || sow.Status == SowStatus::CulledBoar;
    return (entersAsBoar || boarStatus) ? QLatin1Char('B') : QLatin1Char('S');
}

// The tab keeps the type letter apart from the ear number, and case folding makes "ab1" and "AB1"
// of the same type collide.
QString ImportedEarNumbers::key(QChar recordType, const QString &earNumber)
{
    return (QString(recordType) + QLatin1Char('\t') + earNumber).toCaseFolded();
}

// Truncates to 12 characters. On a collision it appends "-N" from a counter shared by all calls,
// shortening the ear number so the result still fits. With the counter at 1, a taken
// "ABCDEFGHIJKL" becomes "ABCDEFGHIJ-1", and the loop keeps going while the new id is also taken.
QString ImportedEarNumbers::take(QChar recordType, const QString &earNumber)
{
    constexpr int IdLength = 12; // the header table's SowID
    QString id = earNumber.left(IdLength);
    while (m_taken.contains(key(recordType, id))) {
        const QString suffix = QLatin1Char('-') + QString::number(m_counter++);
        id = earNumber.left(IdLength - suffix.size()) + suffix;
    }
    m_taken.insert(key(recordType, id));
    return id;
}

// Returns 0 when the path cannot be formed or no header file exists. Returns -1 and fills error
// (which must be non-null then) when the table will not open, with a separate busy message for
// busy or locked files. Otherwise returns the header record count.
int UnitAnimalCount(const QString &farmFolder, const QString &unitName, QString *error)
{
    const core::Global::PathResult header =
        farmdata::UnitTablePath(farmFolder, unitName, SowHeaderSuffix);
    const QString &path = header.path;
    if (!header.ok() || !QFileInfo(path).isFile())
        return 0;
    db::Table table;
    table.setDatabaseName(farmFolder);
    table.setTableName(QFileInfo(path).fileName());
    table.setReadOnly(true);
    int code = 0;
    QString message;
    if (!table.tryOpen(&code, &message)) {
        *error = code == db::ErrorCode::FileBusy || code == db::ErrorCode::FileLocked
                     ? ImportText::UnitBusy(unitName, QFileInfo(path).fileName())
                     : ImportText::TableError(unitName, message);
        return -1;
    }
    return table.recordCount();
}

HerdImportResult ImportHerdFile(const HerdImportRequest &request, ImportProgress *progress)
{
    HerdImportResult result;
    const HerdFileFormat &format = *request.format;
    QStringList tablePaths;
    // Header first, then events, giving staged indexes 0 and 1 to PairWriter.
    for (const QString &suffix : {SowHeaderSuffix, SowEventSuffix}) {
        const core::Global::PathResult file =
            farmdata::UnitTablePath(request.farmFolder, request.unitName, suffix);
        if (!file.ok()) {
            result.error = file.error;
            return result;
        }
        tablePaths << file.path;
    }

    QFile file(request.oldFile);
    const QString fileName = QFileInfo(request.oldFile).fileName();
    // Checked before opening so a missing file gets its own message instead of the open error.
    if (!QFileInfo(request.oldFile).isFile()) {
        result.error = ImportText::FileMissing(QDir::toNativeSeparators(request.oldFile));
        return result;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        result.error =
            OldFileText::Unreadable(QStringLiteral("ไฟล์ ") + fileName, file.errorString());
        return result;
    }
    OldHerdFile reader(format);
    if (!reader.open(&file, fileName, &result.error))
        return result;
    // Set before the tables are held, so the record count is returned even if a later step fails.
    result.records = reader.recordCount();

    db::TableSetReplacement replacement(tablePaths);
    QString busyTable;
    // Fails while another user holds a table of the unit; busyTable names that table for the
    // message.
    if (!replacement.hold(&busyTable)) {
        result.error = ImportText::UnitBusy(request.unitName, busyTable);
        return result;
    }
    try {
        PairWriter writer(replacement, format);
        auto animal = std::make_unique<OldAnimal>();
        if (progress)
            progress->started(reader.recordCount());
        // Reading starts at FirstAnimalRecord, so records below it are never read as animals.
        for (qint64 record = FirstAnimalRecord; record < reader.recordCount(); ++record) {
            switch (reader.readAnimal(record, *animal, &result.error)) {
            case OldHerdFile::Read::Failed:
                return result; // the staged pair goes with the writer and the replacement
            case OldHerdFile::Read::Animal:
                writer.write(*animal, progress);
                break;
            case OldHerdFile::Read::Skipped:
                break;
            }
            if (progress)
                progress->recordDone(record);
        }
        // Inside the try, so a DbError while finishing is reported as a table error and nothing is
        // committed.
        writer.finish();
        result.animals = writer.animals();
        result.events = writer.events();
    } catch (const db::DbError &e) {
        result.error = ImportText::TableError(request.unitName, e.message());
        return result;
    }
    try {
        // committed() separates the two failures: once the replacement counts as committed, the
        // error only delays placing the new files; before that, the old tables stay intact. In
        // both cases animals and events remain filled in the result.
        replacement.commit();
    } catch (const db::DbError &e) {
        result.error = replacement.committed()
                           ? ImportText::PlacedLater(request.unitName, e.message())
                           : ImportText::TableError(request.unitName, e.message());
    }
    return result;
}

namespace ImportText {

QString FileMissing(const QString &file)
{
    return QStringLiteral("ไม่พบไฟล์ %1 ครับ !").arg(file);
}

QString UnitBusy(const QString &unit, const QString &table)
{
    return QStringLiteral("มีผู้ใช้ยูนิต %1 อยู่ (แฟ้ม %2) จึงแปลข้อมูลไม่ได้ "
                          "กรุณาลองใหม่เมื่อไม่มีผู้ใช้ยูนิตนี้ครับ !")
        .arg(unit, table);
}

QString TableError(const QString &unit, const QString &reason)
{
    return QStringLiteral("เขียนข้อมูลของยูนิต %1 ไม่ได้ ระบบแจ้งว่า %2\n"
                          "ข้อมูลเดิมของยูนิตยังอยู่ครบครับ")
        .arg(unit, reason);
}

QString PlacedLater(const QString &unit, const QString &reason)
{
    return QStringLiteral("แปลข้อมูลของยูนิต %1 ครบแล้ว แต่ยังวางแฟ้มใหม่แทนแฟ้มเดิมไม่ได้ "
                          "ระบบแจ้งว่า %2\nระบบจะวางให้เองเมื่อเปิดยูนิตนี้ครั้งต่อไปครับ")
        .arg(unit, reason);
}

// The integer count needs its own arg call, so the three placeholders are filled one by one in
// order.
QString Question(const QString &unit, int animals, const QString &file)
{
    return QStringLiteral("ยูนิต %1 มีข้อมูลพ่อแม่พันธุ์อยู่ %2 ตัว\n"
                          "ข้อมูลทั้งหมดของยูนิตนี้จะถูกแทนที่ด้วยข้อมูลจากไฟล์ %3\n"
                          "ต้องการแปลข้อมูลหรือไม่ครับ ?")
        .arg(unit)
        .arg(animals)
        .arg(file);
}

} // namespace ImportText

} // namespace hervold
