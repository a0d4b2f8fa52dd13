#pragma once

#include "db/errors.h"
#include "db/schema.h"

#include <QList>
#include <QString>

namespace db {
class Table;
}

// Restructure and pack of one table for data maintenance: a field list to edit and apply
// (TTableRestructure), the table-level option, and packing. Every routine needs the table
// free of every other user; the change is applied whole or not at all.
namespace maintenance {

// Field type and subtype codes of the field descriptors.
namespace FieldTypeCode {
constexpr qint16 ZString = 1;
constexpr qint16 Date = 2;
constexpr qint16 Blob = 3;
constexpr qint16 Bool = 4;
constexpr qint16 Int16 = 5;
constexpr qint16 Int32 = 6;
constexpr qint16 Float = 7;
constexpr qint16 Bytes = 9;
constexpr qint16 Time = 10;
constexpr qint16 TimeStamp = 11;
} // namespace FieldTypeCode
namespace FieldSubTypeCode {
constexpr qint16 Money = 21;
constexpr qint16 Memo = 22;
constexpr qint16 Binary = 23;
constexpr qint16 AutoInc = 29;
} // namespace FieldSubTypeCode

// The error raised for a bad field name or position.
constexpr int InvalidParameterError = 9986;

// Operation codes of a position.
namespace FieldOp {
constexpr qint32 NoChange = 0;
constexpr qint32 Add = 1;
constexpr qint32 Copy = 2;
constexpr qint32 Modify = 3;
} // namespace FieldOp

// One field descriptor. FieldNum is the number the field had when the list was loaded
// (1-based): the field whose data the position takes; a number beyond the loaded fields
// marks a field added here.
struct FieldDesc {
    qint16 FieldNum = 0;
    QString Name; // at most 31 characters
    qint16 Type = 0;
    qint16 SubType = 0;
    db::FieldDef def; // what the table says of the field besides the members above
};

// The descriptor codes of a field type, and back (false for codes no field type has).
void FieldTypeCodes(db::FieldType type, qint16 &typeCode, qint16 &subTypeCode);
bool FieldTypeFromCodes(qint16 typeCode, qint16 subTypeCode, db::FieldType &type);

// Edits a table's field list and applies it, keeping every row.
class TTableRestructure {
public:
    TTableRestructure() = default;
    ~TTableRestructure() { Clear(); }

    void Clear();
    // Loads the fields of the table (opened for it when closed, read-only, and closed
    // again). Raises DbError when the table cannot be read; the list is then empty.
    void LoadFields(db::Table *table);
    int FieldCount() const { return int(m_descs.size()); }
    int IndexOfField(const QString &name) const; // last match first; -1
    FieldDesc FieldDescAt(int index) const;      // empty outside the list
    QString FieldName(int index) const;
    qint32 FieldOpAt(int index) const;
    // Appends an empty descriptor with operation Add; -1 when nothing is loaded.
    int AddField();
    // Moves the field to the 1-based position; raises DbError 9986 for a position outside
    // the list or an unknown name.
    void MoveField(const QString &name, int position);
    void SetFieldName(int index, const QString &name);
    void SetFieldType(int index, qint16 typeCode);
    void SetFieldSubType(int index, qint16 subTypeCode);
    // Applies the list to the table (closed first): fields in list order, each with the
    // data of the field it was loaded from, added ones empty (an autoincrement field
    // numbered 1, 2, ... in key order); the indexes follow renamed fields. A failure is
    // shown (ShowEngineError) and the table is left as it was; false then.
    bool DoRestructure(db::Table *table);

private:
    void touch(int index);
    QList<FieldDesc> m_descs;
    QList<qint32> m_ops;
    int m_loadedCount = 0;
};

// Shows a failure of the table layer in a plain box.
void ShowEngineError(const db::DbError &error);

// Sets a table-level option. Tables here have a single level, so the option changes
// nothing; the table must be opened exclusively (opened here when closed, and closed).
void SetTableOption(db::Table *table, const QString &option, const QString &value);
// Packs an open, exclusively opened table: closes it, packs the file and opens it again.
void PackTable(db::Table *table);
// Opens folder + name exclusively, packs it and closes it; false on any failure.
bool PackTableFile(const QString &folder, const QString &tableName);

} // namespace maintenance
