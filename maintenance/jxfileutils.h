#pragma once

#include "db/schema.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// Index definitions of the farm tables and the index rebuild of data maintenance: the
// definition file "FarmData.def" of the program folder, the built-in definitions of the
// unit and site tables, and the routines that rebuild a table's indexes from them. A
// table's indexes live inside its table file; a rebuild replaces them in one change, so a
// failure leaves the old ones.
//
// Routines report failure in their result and tell the user through the message service
// and the maintenance view below (list dialog, second progress window); table-layer errors
// never leave them.
namespace maintenance {

// --- The definition records --------------------------------------------------------------

constexpr int MaxIndexEntries = 16;
constexpr int IndexDefEntrySize = 203;
constexpr int IndexDefRecSize = 3356;
constexpr int DefTextLength = 100; // characters of a record's texts
inline const QString FarmDataDefName = QStringLiteral("FarmData.def");

// Option bits of an index entry.
namespace IndexDefBits {
constexpr quint8 Primary = 1;
constexpr quint8 Unique = 2;
constexpr quint8 Descending = 4;
constexpr quint8 CaseInsensitive = 8;
constexpr quint8 Expression = 16;
constexpr quint8 NotMaintained = 32;
} // namespace IndexDefBits

struct IndexDefEntry {
    QString Name;   // empty for the primary index
    QString Fields; // "A;B"
    quint8 Options = 0;
};

// One table's indexes, as one 3,356-byte record of "FarmData.def" holds them.
struct TableIndexDefRec {
    QString TableName; // file name without folder
    qint32 IndexCount = 0;
    std::array<IndexDefEntry, MaxIndexEntries> Indexes{};

    // The first IndexCount entries as index definitions (the primary key first).
    QList<db::IndexDef> indexDefs() const;
};

// The record of a table with these indexes (the primary key first); texts cut to 100
// characters. False when the table has more indexes than a record holds.
bool MakeIndexDefRec(const QString &tableName, const QList<db::IndexDef> &indexes,
                     TableIndexDefRec &record);

// The record's bytes: little-endian, texts in Windows-874 behind a length byte, the rest zero.
QByteArray EncodeIndexDefRec(const TableIndexDefRec &record);
// Reads one record (IndexDefRecSize bytes); an IndexCount outside 0 to 16 is kept within it.
TableIndexDefRec DecodeIndexDefRec(QByteArrayView bytes);
// The whole records of a definition file's bytes, in order.
QList<TableIndexDefRec> DecodeIndexDefFile(QByteArrayView bytes);

// The built-in records of the unit and site tables, made only from the registered table
// definitions, so that a rebuild never changes how a key orders or compares or whether it
// is unique. Empty when the table is not registered: the caller refuses that table and lists
// it with NoDefinitionText. The first four carry an empty TableName: the caller puts the
// unit's table name in.
std::optional<TableIndexDefRec> RegisteredIndexDef(const QString &registeredName,
                                                   const QString &tableName);
std::optional<TableIndexDefRec> SowHeadIndexDef();
std::optional<TableIndexDefRec> SowEventIndexDef();
std::optional<TableIndexDefRec> GroupHeadIndexDef();
std::optional<TableIndexDefRec> GroupEventIndexDef();
std::optional<TableIndexDefRec> SiteIndexDef();
std::optional<TableIndexDefRec> FarmNameIndexDef();
std::optional<TableIndexDefRec> UnitNameIndexDef();
std::optional<TableIndexDefRec> UnitEquipIndexDef();
QString NoDefinitionText(const QString &table);

// --- What data maintenance shows ---------------------------------------------------------

// The windows data maintenance uses besides message boxes: the list dialog of failed
// tables and the second progress window. The forms library installs the real one; without
// it the list goes to standard error and the progress window is not shown.
class MaintenanceView {
public:
    virtual ~MaintenanceView() = default;
    virtual void ShowListDialog(const QString &caption, const QString &message,
                                const QStringList &lines);
    virtual void ShowWorking2(const QString &caption, const QString &message,
                              const QString &status);
    // Changes only the texts given (not empty).
    virtual void UpdateWorking2(const QString &caption, const QString &message,
                                const QString &status);
    virtual void HideWorking2();
    // The hourglass while a job runs.
    virtual void SetBusy(bool busy);
};

// The view in force: the innermost ScopedMaintenanceView, else the default one.
MaintenanceView &maintenanceView();
// The default view; nullptr puts the console one back.
void setDefaultMaintenanceView(MaintenanceView *view);

class ScopedMaintenanceView {
public:
    explicit ScopedMaintenanceView(MaintenanceView &view);
    ~ScopedMaintenanceView();
    ScopedMaintenanceView(const ScopedMaintenanceView &) = delete;
    ScopedMaintenanceView &operator=(const ScopedMaintenanceView &) = delete;

private:
    MaintenanceView *m_previous;
};

void ShowListDialog(const QString &caption, const QString &message, const QStringList &lines);
void ShowWorking2(const QString &caption, const QString &message, const QString &status);
void UpdateWorking2(const QString &caption, const QString &message, const QString &status);
void HideWorking2();

// --- Files -------------------------------------------------------------------------------

// Appends the full path of every file of `folder` whose name matches `pattern` ("*", "?",
// letter case ignored), hidden ones included; with `recurse`, also of every subfolder whose
// name does not begin with ".".
void ListFiles(const QString &folder, const QString &pattern, QStringList &list, bool recurse);
// Deletes every file named; failures are ignored.
void DeleteFileList(const QStringList &list);
// Deletes the old layout's index files left beside a table (base name + ".px", ".xg*",
// ".yg*"); the table's own indexes are inside its file and stay.
void DeleteIndexFiles(const QString &tablePath);

// --- Reading, writing and rebuilding -----------------------------------------------------

// The record of the table file at `path`; false when it cannot be read or has more than
// 16 indexes.
bool ReadTableIndexDefs(const QString &path, TableIndexDefRec &record);
// Writes one record per table that could be read, in order; the tables that could not be
// read are listed ("แฟ้มที่ไม่สามารถอ่านได้ !!!") and the result is false. `written` tells
// whether the file could be written at all; `records` gets what was read.
bool WriteIndexDefFile(const QString &path, const QStringList &tables,
                       QList<TableIndexDefRec> *records = nullptr, bool *written = nullptr);
// The template tables of the farm file list in the program folder, in its order.
QStringList FarmDefinitionTables(const QString &programFolder);
// Writes "FarmData.def" into the program folder from its templates, under the second
// progress window. `records` and `written` as WriteIndexDefFile gives them.
bool BuildFarmDataDef(const QString &programFolder, QList<TableIndexDefRec> *records = nullptr,
                      bool *written = nullptr);

// Gives folder + TableName exactly the indexes of the record (IndexCount 0: nothing done,
// true). False when the table is missing, in use or its rows break an index; its indexes
// are then as before.
bool RebuildTableIndexes(const QString &folder, const TableIndexDefRec &record);
// Rebuilds every table of the records in the folder; a missing "Clients.DB" is passed
// over. Failed tables are listed ("แฟ้มที่ไม่สามารถสร้าง Index ได้") and the result is
// false.
bool RebuildFolderIndexes(const QString &folder, const QList<TableIndexDefRec> &records);
// The same from a definition file; an unreadable file is told and nothing is rebuilt.
bool RebuildFolderIndexes(const QString &folder, const QString &definitionFile);

} // namespace maintenance
