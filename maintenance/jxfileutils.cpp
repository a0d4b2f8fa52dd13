/*
 * Turns tables' index definitions into fixed-size records, writes and reads them as definition
 * files, and rebuilds a folder's table indexes from them. Records come from an opened table file
 * or from the schema registry, always through MakeIndexDefRec, and are encoded back to back.
 * RebuildFolderIndexes decodes a file's records and passes each to RebuildTableIndexes. Progress
 * and failure lists go through maintenanceView(), which picks the innermost scoped view, else the
 * installed default, else the console view.
 */
#include "maintenance/jxfileutils.h"

#include "core/codec.h"
#include "core/global.h"
#include "core/messages.h"
#include "db/errors.h"
#include "db/restructure.h"
#include "db/storage.h"
#include "db/table.h"
#include "farmdata/farmentrylogic.h"
#include "farmtables/farmtables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QtEndian>

#include <cstdio>

namespace maintenance {

namespace {

// Record layout: table name at 0 (a length byte plus 100 text bytes), count at 104, then 16
// entries of 203 bytes from 108, so 108 + 16 × 203 = 3356 = IndexDefRecSize. Within an entry the
// name sits at 0, the fields at 101 and the option byte at 202.
constexpr int EntriesOffset = 108;
constexpr int CountOffset = 104;
constexpr int FieldsOffset = 101;
constexpr int OptionsOffset = 202;

void putText(QByteArray &bytes, int offset, const QString &text)
{
    // Cut to 100 characters before encoding; Windows-874 is a single-byte code page, so the length
    // byte is at most 100 and the text fits its 100-byte slot.
    const QByteArray encoded = core::toWindows874(text.left(DefTextLength));
    bytes[offset] = char(encoded.size());
    for (int i = 0; i < encoded.size(); ++i)
        bytes[offset + 1 + i] = encoded[i];
}

QString takeText(QByteArrayView bytes, int offset)
{
    // Capped at 100, so a damaged length byte never reads into the next field.
    const int length = qMin(int(quint8(bytes[offset])), DefTextLength);
    return core::fromWindows874(bytes.sliced(offset + 1, length));
}

quint8 definitionBits(const db::IndexDef &index)
{
    return db::toDefinitionOptions(index.options);
}

// The indexes of a definition: the primary key first, then the secondary ones.
QList<db::IndexDef> definitionIndexes(const db::TableDef &def)
{
    QList<db::IndexDef> indexes;
    // Primary key first, the order indexDefs and the rebuild hand back.
    if (def.hasPrimaryKey())
        indexes << def.primaryIndex();
    indexes << def.secondaryIndexes();
    return indexes;
}

QString shown(const QString &folder, const QString &name)
{
    return QDir::toNativeSeparators(core::Global::WithSeparator(folder) + name);
}

// The console view: what a program without a screen does.
MaintenanceView g_consoleView;
// Null means the console view; set by setDefaultMaintenanceView.
MaintenanceView *g_defaultView = nullptr;
// The innermost ScopedMaintenanceView's view, or null when no scope is open.
MaintenanceView *g_scopedView = nullptr;

} // namespace

// --- Records ---------------------------------------------------------------------------------

QList<db::IndexDef> TableIndexDefRec::indexDefs() const
{
    QList<db::IndexDef> result;
    // qBound keeps a record with an out-of-range IndexCount from reading past the 16 entries.
    for (int i = 0; i < qBound(0, IndexCount, MaxIndexEntries); ++i) {
        const IndexDefEntry &e = Indexes[size_t(i)];
        db::IndexDef index;
        index.name = e.Name;
        // "A; B;;" gives ["A", "B"]: empty parts are dropped and spaces trimmed.
        index.fields = e.Fields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString &field : index.fields)
            field = field.trimmed();
        index.options = db::fromDefinitionOptions(e.Options);
        result << index;
    }
    return result;
}

bool MakeIndexDefRec(const QString &tableName, const QList<db::IndexDef> &indexes,
                     TableIndexDefRec &record)
{
    // Reset first, so a false result leaves the table name with IndexCount 0 and no entries.
    record = TableIndexDefRec{};
    record.TableName = tableName.left(DefTextLength);
    // Checked before the loop, so IndexCount++ never indexes past the 16-entry array.
    if (indexes.size() > MaxIndexEntries)
        return false;
    for (const db::IndexDef &index : indexes) {
        IndexDefEntry &e = record.Indexes[size_t(record.IndexCount++)];
        e.Name = index.name.left(DefTextLength);
        e.Fields = db::fieldList(index.fields).left(DefTextLength);
        e.Options = definitionBits(index);
    }
    return true;
}

QByteArray EncodeIndexDefRec(const TableIndexDefRec &record)
{
    // Zero-filled, so unused entries and the tails of texts stay zero.
    QByteArray bytes(IndexDefRecSize, '\0');
    putText(bytes, 0, record.TableName);
    const qint32 count = qBound(0, record.IndexCount, MaxIndexEntries);
    qToLittleEndian<qint32>(count, bytes.data() + CountOffset);
    for (int i = 0; i < count; ++i) {
        const IndexDefEntry &e = record.Indexes[size_t(i)];
        const int at = EntriesOffset + i * IndexDefEntrySize;
        putText(bytes, at, e.Name);
        putText(bytes, at + FieldsOffset, e.Fields);
        bytes[at + OptionsOffset] = char(e.Options);
    }
    return bytes;
}

TableIndexDefRec DecodeIndexDefRec(QByteArrayView bytes)
{
    TableIndexDefRec record;
    // Short input yields an empty record with IndexCount 0, which RebuildTableIndexes treats as
    // nothing to do.
    if (bytes.size() < IndexDefRecSize)
        return record;
    record.TableName = takeText(bytes, 0);
    record.IndexCount =
        qBound(0, qFromLittleEndian<qint32>(bytes.data() + CountOffset), MaxIndexEntries);
    for (int i = 0; i < record.IndexCount; ++i) {
        IndexDefEntry &e = record.Indexes[size_t(i)];
        const int at = EntriesOffset + i * IndexDefEntrySize;
        e.Name = takeText(bytes, at);
        e.Fields = takeText(bytes, at + FieldsOffset);
        e.Options = quint8(bytes[at + OptionsOffset]);
    }
    return record;
}

QList<TableIndexDefRec> DecodeIndexDefFile(QByteArrayView bytes)
{
    QList<TableIndexDefRec> records;
    // Whole records only: 7000 bytes give two records (6712 bytes) and the last 288 bytes are
    // ignored.
    for (qsizetype at = 0; at + IndexDefRecSize <= bytes.size(); at += IndexDefRecSize)
        records << DecodeIndexDefRec(bytes.sliced(at, IndexDefRecSize));
    return records;
}

// --- Built-in records ------------------------------------------------------------------------

std::optional<TableIndexDefRec> RegisteredIndexDef(const QString &registeredName,
                                                   const QString &tableName)
{
    const db::TableDef *def = db::SchemaRegistry::find(registeredName);
    TableIndexDefRec record;
    // Empty when the name is not registered or its definition has more than 16 indexes.
    if (!def || !MakeIndexDefRec(tableName, definitionIndexes(*def), record))
        return std::nullopt;
    return record;
}

std::optional<TableIndexDefRec> SowHeadIndexDef()
{
    return RegisteredIndexDef(QStringLiteral("SH.DB"), {});
}

std::optional<TableIndexDefRec> SowEventIndexDef()
{
    return RegisteredIndexDef(QStringLiteral("SE.DB"), {});
}

std::optional<TableIndexDefRec> GroupHeadIndexDef()
{
    return RegisteredIndexDef(QStringLiteral("LH.DB"), {});
}

std::optional<TableIndexDefRec> GroupEventIndexDef()
{
    return RegisteredIndexDef(QStringLiteral("LE.DB"), {});
}

std::optional<TableIndexDefRec> SiteIndexDef()
{
    return RegisteredIndexDef(QStringLiteral("Site.DB"), QStringLiteral("Site.db"));
}

std::optional<TableIndexDefRec> FarmNameIndexDef()
{
    return RegisteredIndexDef(QStringLiteral("FarmName.DB"), QStringLiteral("FarmName.db"));
}

std::optional<TableIndexDefRec> UnitNameIndexDef()
{
    return RegisteredIndexDef(QStringLiteral("UnitName.DB"), QStringLiteral("UnitName.db"));
}

std::optional<TableIndexDefRec> UnitEquipIndexDef()
{
    return RegisteredIndexDef(QStringLiteral("UnitEquip.DB"), QStringLiteral("UnitEquip.db"));
}

QString NoDefinitionText(const QString &table)
{
    return QStringLiteral("ไม่พบคำจำกัดความของแฟ้ม %1 ในโปรแกรม จึงไม่สร้างแฟ้มดัชนีของแฟ้มนี้ใหม่").arg(table);
}

// --- The view --------------------------------------------------------------------------------

void MaintenanceView::ShowListDialog(const QString &caption, const QString &message,
                                     const QStringList &lines)
{
    // Console fallback: caption and message on one line, then each line indented, all to standard
    // error.
    std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(message));
    for (const QString &line : lines)
        std::fprintf(stderr, "  %s\n", qPrintable(line));
}

// The console view shows no progress window and no busy cursor.
void MaintenanceView::ShowWorking2(const QString &, const QString &, const QString &) {}
void MaintenanceView::UpdateWorking2(const QString &, const QString &, const QString &) {}
void MaintenanceView::HideWorking2() {}
void MaintenanceView::SetBusy(bool) {}

MaintenanceView &maintenanceView()
{
    // A scoped view wins over the installed default, which wins over the console view.
    if (g_scopedView)
        return *g_scopedView;
    return g_defaultView ? *g_defaultView : g_consoleView;
}

void setDefaultMaintenanceView(MaintenanceView *view)
{
    g_defaultView = view;
}

// Keeps the outer scoped view, so nested scopes restore it when destroyed in reverse order of
// creation.
ScopedMaintenanceView::ScopedMaintenanceView(MaintenanceView &view) : m_previous(g_scopedView)
{
    g_scopedView = &view;
}

ScopedMaintenanceView::~ScopedMaintenanceView()
{
    g_scopedView = m_previous;
}

void ShowListDialog(const QString &caption, const QString &message, const QStringList &lines)
{
    maintenanceView().ShowListDialog(caption, message, lines);
}

void ShowWorking2(const QString &caption, const QString &message, const QString &status)
{
    maintenanceView().ShowWorking2(caption, message, status);
}

void UpdateWorking2(const QString &caption, const QString &message, const QString &status)
{
    maintenanceView().UpdateWorking2(caption, message, status);
}

void HideWorking2()
{
    maintenanceView().HideWorking2();
}

// --- Files -----------------------------------------------------------------------------------

void ListFiles(const QString &folder, const QString &pattern, QStringList &list, bool recurse)
{
    const QDir dir(folder);
    // Files before subfolders, each sorted by name, so the list comes out depth-first in a fixed
    // order.
    for (const QString &name :
         dir.entryList({pattern}, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name))
        list << dir.filePath(name);
    if (!recurse)
        return;
    for (const QString &sub :
         dir.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
        // Hidden subfolders are listed, but any whose name begins with "." is skipped.
        if (!sub.startsWith(QLatin1Char('.')))
            ListFiles(dir.filePath(sub), pattern, list, true);
    }
}

void DeleteFileList(const QStringList &list)
{
    for (const QString &path : list)
        QFile::remove(path);
}

void DeleteIndexFiles(const QString &tablePath)
{
    const QFileInfo info(tablePath);
    const QString base = info.completeBaseName();
    // Compared name by name, never as a pattern: a table's name may hold "[" or "?".
    static const QRegularExpression companion(QStringLiteral("^(px|[xy]g[0-9a-f]*)$"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QDir dir(info.absolutePath());
    QStringList files;
    // For "Sow.DB": "SOW.PX" and "Sow.XG0" match; "Sow.DB" itself does not, so the table stays.
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden)) {
        const QFileInfo file(name);
        if (file.completeBaseName().compare(base, Qt::CaseInsensitive) == 0 &&
            companion.match(file.suffix()).hasMatch())
            files << dir.filePath(name);
    }
    DeleteFileList(files);
}

// --- Reading, writing and rebuilding ---------------------------------------------------------

bool ReadTableIndexDefs(const QString &path, TableIndexDefRec &record)
{
    record = TableIndexDefRec{};
    const QFileInfo info(path);
    db::Table table;
    table.setDatabaseName(info.absolutePath());
    table.setTableName(info.fileName());
    // Opened exclusively and read-only; when tryOpen fails the record stays empty and the result
    // is false.
    table.setExclusive(true);
    table.setReadOnly(true);
    if (!table.tryOpen())
        return false;
    try {
        // TableName is the bare file name, so the record can be applied to the same table in
        // another folder.
        const bool ok =
            MakeIndexDefRec(info.fileName(), definitionIndexes(table.definition()), record);
        table.close();
        return ok;
    } catch (const db::DbError &) {
        return false;
    }
}

bool WriteIndexDefFile(const QString &path, const QStringList &tables,
                       QList<TableIndexDefRec> *records, bool *written)
{
    QByteArray bytes;
    QStringList failed;
    for (const QString &table : tables) {
        TableIndexDefRec record;
        if (ReadTableIndexDefs(table, record)) {
            bytes += EncodeIndexDefRec(record);
            if (records)
                *records << record;
        } else {
            failed << QDir::toNativeSeparators(table);
        }
    }
    // Written whole or not at all: a half-written file would be taken as it stands later.
    QSaveFile file(path);
    // The file is written even when some tables failed and then holds only the readable ones;
    // QSaveFile replaces the old file only on commit.
    const bool ok =
        file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    if (written)
        *written = ok;
    // The list comes after the write; a failed table makes the result false whatever written says.
    if (!failed.isEmpty()) {
        ShowListDialog(QStringLiteral("Error"), QStringLiteral("แฟ้มที่ไม่สามารถอ่านได้ !!!"), failed);
        return false;
    }
    return ok;
}

QStringList FarmDefinitionTables(const QString &programFolder)
{
    QStringList paths;
    for (const QString &name : farmdata::FarmTableFiles()) {
        // Compared in upper case: "Sow.db" is kept, names without ".DB" anywhere are dropped.
        if (name.toUpper().contains(QStringLiteral(".DB")))
            paths << db::storage::resolveTablePath(programFolder, name);
    }
    return paths;
}

bool BuildFarmDataDef(const QString &programFolder, QList<TableIndexDefRec> *records, bool *written)
{
    const QString path = QDir(programFolder).filePath(FarmDataDefName);
    // Reset first, so it stays false when there are no template tables and WriteIndexDefFile is
    // never called.
    if (written)
        *written = false;
    ShowWorking2(QStringLiteral("สร้างแฟ้มกำกับดัชนี"),
                 QStringLiteral("กำลังสร้างแฟ้ม: ") + QDir::toNativeSeparators(path), QString());
    const QStringList tables = FarmDefinitionTables(programFolder);
    const bool ok = !tables.isEmpty() && WriteIndexDefFile(path, tables, records, written);
    // Hidden on both outcomes before returning.
    HideWorking2();
    return ok;
}

bool RebuildTableIndexes(const QString &folder, const TableIndexDefRec &record)
{
    if (record.IndexCount <= 0)
        return true;
    try {
        // The name may come from "FarmData.def": one with a folder part raises here.
        const QString path = db::storage::resolveTablePath(folder, record.TableName);
        // Companion files go before the existence check, so even a missing table loses them.
        DeleteIndexFiles(path);
        // A missing table fails here, before any index changes.
        if (!QFileInfo(path).isFile())
            return false;
        // The record's definitions in order, primary key first; a DbError from here or from
        // resolveTablePath becomes false.
        db::replaceIndexes(path, record.indexDefs());
        return true;
    } catch (const db::DbError &) {
        return false;
    }
}

bool RebuildFolderIndexes(const QString &folder, const QList<TableIndexDefRec> &records)
{
    // Cursor and progress window are undone before the list dialog, so the list shows with a
    // normal cursor.
    maintenanceView().SetBusy(true);
    ShowWorking2(QStringLiteral("สร้างแฟ้มดัชนีใหม่"), QStringLiteral("...กำลังสร้างแฟ้มดัชนีใหม่..."),
                 QString());
    QStringList failed;
    for (const TableIndexDefRec &record : records) {
        // Empty caption and message: only the status line changes.
        UpdateWorking2(QString(), QString(),
                       QStringLiteral("แฟ้ม: ") + shown(folder, record.TableName));
        // A farm gets its trading-partner table only when it first uses it.
        if (record.TableName == farmtables::File::Clients &&
            !QFileInfo(db::storage::resolveTablePath(folder, record.TableName)).isFile())
            continue;
        if (!RebuildTableIndexes(folder, record))
            failed << shown(folder, record.TableName);
    }
    HideWorking2();
    maintenanceView().SetBusy(false);
    if (failed.isEmpty())
        return true;
    ShowListDialog(QStringLiteral("ผิดพลาด"), QStringLiteral("แฟ้มที่ไม่สามารถสร้าง Index ได้"), failed);
    return false;
}

bool RebuildFolderIndexes(const QString &folder, const QString &definitionFile)
{
    QFile file(definitionFile);
    // Unreadable file: told in a box, nothing rebuilt, false.
    if (!file.open(QIODevice::ReadOnly)) {
        core::ErrorBox(QStringLiteral("อ่านแฟ้มเก็บรายละเอียด Index ไม่ได้"));
        return false;
    }
    // An empty or short file decodes to no records, so nothing is rebuilt and the result is true.
    return RebuildFolderIndexes(folder, DecodeIndexDefFile(file.readAll()));
}

} // namespace maintenance
