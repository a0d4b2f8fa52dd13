#pragma once

#include "sowentry/oldherdfile.h"

#include <QChar>
#include <QSet>
#include <QString>

namespace farmdata {
struct PackedSow;
}

// The import of an older program's herd file into one breeding unit: every animal of the
// file with its events, parities and status as the status rule gives them, into a new
// header and event table pair that takes the place of the unit's pair in one step, and only
// when the whole file was read. Data code: the importer forms ask the user and show the
// progress; a test or a benchmark runs the import on a fixture folder.
namespace hervold {

// What the import tells while it runs: the form's progress bar and the animal shown.
class ImportProgress {
public:
    virtual ~ImportProgress() = default;
    virtual void started(qint64 records) { Q_UNUSED(records); }
    virtual void animalReached(const QString &earNumber, qint64 record)
    {
        Q_UNUSED(earNumber);
        Q_UNUSED(record);
    }
    virtual void recordDone(qint64 record) { Q_UNUSED(record); }
};

struct HerdImportRequest {
    const HerdFileFormat *format = &OldDosFormat;
    QString oldFile; // the old file, with its extension
    QString farmFolder;
    QString unitName;
};

struct HerdImportResult {
    QString error; // the Thai message; empty when the unit now holds the file's herd
    int animals = 0;
    qint64 events = 0;
    qint64 records = 0; // records of the old file
    bool ok() const { return error.isEmpty(); }
};

// Imports the old file into the unit. The unit's two tables are held exclusively from the
// start (nobody else can open them) and are replaced only when every record of the file has
// been read and the new pair written; on any failure, of the file or the tables, they stay
// byte for byte as they were and the result says why. A file of three records or fewer
// gives an empty pair.
HerdImportResult ImportHerdFile(const HerdImportRequest &request,
                                ImportProgress *progress = nullptr);

// The animals of the unit's header table, for the question before an import: 0 when the
// unit has no tables yet, -1 with the message in `error` when the table cannot be read.
int UnitAnimalCount(const QString &farmFolder, const QString &unitName, QString *error);

// The old file the user means by a path typed without extension.
QString oldFilePath(const QString &typed, const HerdFileFormat &format);

// The record type of an imported animal: for a file that names it ('S' or 'B', or any
// other letter the old program stored), that letter; otherwise, and always for PigCHAMP,
// 'B' when the animal's first event is a boar entry (11) or its status is that of a boar
// (10, 11), else 'S'. `sow` holds the animal's events with the status rule applied.
QChar importedRecordType(const OldAnimal &animal, const farmdata::PackedSow &sow,
                         const HerdFileFormat &format);

// Ear numbers of one import run: the second animal with the same record type and ear
// number (letter case ignored) gets the number followed by "-" and a counter that rises
// over the whole run, so the key of the header table holds.
class ImportedEarNumbers {
public:
    QString take(QChar recordType, const QString &earNumber);

private:
    static QString key(QChar recordType, const QString &earNumber);
    QSet<QString> m_taken;
    int m_counter = 0;
};

// Messages of the import.
namespace ImportText {
QString FileMissing(const QString &file);
QString UnitBusy(const QString &unit, const QString &table);
QString TableError(const QString &unit, const QString &reason);
QString PlacedLater(const QString &unit, const QString &reason);
QString Question(const QString &unit, int animals, const QString &file);
inline const QString Done = QStringLiteral("การแปลข้อมูลได้เสร็จสิ้นโดยสมบูรณ์แล้วครับ !!!");
} // namespace ImportText

} // namespace hervold
