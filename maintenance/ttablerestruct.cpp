/*
 * Converts between the table layer's field types and numeric type/subtype codes, and keeps an
 * editable list of field descriptors alongside a per-position operation code. LoadFields fills the
 * list from a table's definition. The setters and MoveField then edit it. DoRestructure builds a
 * new definition from the list, carrying over each loaded field's old definition and each index
 * whose fields all survive, and hands it to db::restructureTable. DoRestructure shows its own
 * DbError failures through ShowEngineError, while MoveField and the pack and option routines throw
 * them to the caller.
 */
#include "maintenance/ttablerestruct.h"

#include "core/messages.h"
#include "db/restructure.h"
#include "db/storage.h"
#include "db/table.h"

#include <QHash>

namespace maintenance {

namespace {

// Names longer than this are cut on load and in SetFieldName, so two long names sharing their
// first 31 characters become equal, and IndexOfField then finds the later one.
constexpr int MaxFieldName = 31;

// Builds the DbError with code InvalidParameterError that MoveField and DoRestructure throw, with
// the offending name or position as the end of the message.
db::DbError invalidParameter(const QString &what)
{
    return db::DbError(InvalidParameterError, QStringLiteral("Invalid parameter: ") + what);
}

// The table's definition, opened for the read when it is closed.
db::TableDef readDefinition(db::Table &table)
{
    // An open table is read as it stands and left open; a closed one is opened only for the read
    // and closed again, so the caller finds it as it was.
    if (table.isOpen())
        return table.definition();
    table.open();
    const db::TableDef def = table.definition();
    table.close();
    return def;
}

} // namespace

void FieldTypeCodes(db::FieldType type, qint16 &typeCode, qint16 &subTypeCode)
{
    using T = db::FieldType;
    // Reset first, so every type without a subtype leaves 0 whatever the caller passed in.
    subTypeCode = 0;
    switch (type) {
    case T::Alpha:
        typeCode = FieldTypeCode::ZString;
        break;
    case T::Short:
        typeCode = FieldTypeCode::Int16;
        break;
    case T::Long:
        typeCode = FieldTypeCode::Int32;
        break;
    // AutoInc and Money share their base code with Long and Number and differ only by subtype:
    // AutoInc gives (Int32, AutoInc) where Long gives (Int32, 0).
    case T::AutoInc:
        typeCode = FieldTypeCode::Int32;
        subTypeCode = FieldSubTypeCode::AutoInc;
        break;
    case T::Number:
        typeCode = FieldTypeCode::Float;
        break;
    case T::Money:
        typeCode = FieldTypeCode::Float;
        subTypeCode = FieldSubTypeCode::Money;
        break;
    case T::Date:
        typeCode = FieldTypeCode::Date;
        break;
    case T::Time:
        typeCode = FieldTypeCode::Time;
        break;
    case T::Timestamp:
        typeCode = FieldTypeCode::TimeStamp;
        break;
    case T::Logical:
        typeCode = FieldTypeCode::Bool;
        break;
    case T::Memo:
        typeCode = FieldTypeCode::Blob;
        subTypeCode = FieldSubTypeCode::Memo;
        break;
    case T::Bytes:
        typeCode = FieldTypeCode::Bytes;
        break;
    }
}

bool FieldTypeFromCodes(qint16 typeCode, qint16 subTypeCode, db::FieldType &type)
{
    using T = db::FieldType;
    // The subtype decides only for Int32, Float and Blob, and any other subtype there gives the
    // plain type, so (Blob, Binary) reads back as Bytes, as does Bytes with any subtype.
    switch (typeCode) {
    case FieldTypeCode::ZString:
        type = T::Alpha;
        return true;
    case FieldTypeCode::Int16:
        type = T::Short;
        return true;
    case FieldTypeCode::Int32:
        type = subTypeCode == FieldSubTypeCode::AutoInc ? T::AutoInc : T::Long;
        return true;
    case FieldTypeCode::Float:
        type = subTypeCode == FieldSubTypeCode::Money ? T::Money : T::Number;
        return true;
    case FieldTypeCode::Date:
        type = T::Date;
        return true;
    case FieldTypeCode::Time:
        type = T::Time;
        return true;
    case FieldTypeCode::TimeStamp:
        type = T::Timestamp;
        return true;
    case FieldTypeCode::Bool:
        type = T::Logical;
        return true;
    case FieldTypeCode::Blob:
        type = subTypeCode == FieldSubTypeCode::Memo ? T::Memo : T::Bytes;
        return true;
    case FieldTypeCode::Bytes:
        type = T::Bytes;
        return true;
    default:
        // An unknown type code leaves type untouched; DoRestructure treats false as an invalid
        // parameter.
        return false;
    }
}

// --- TTableRestructure -----------------------------------------------------------------------

void TTableRestructure::Clear()
{
    // m_descs and m_ops are kept the same length, index by index, so they are emptied together.
    m_descs.clear();
    m_ops.clear();
    m_loadedCount = 0;
}

void TTableRestructure::LoadFields(db::Table *table)
{
    Clear();
    if (!table)
        return;
    const db::TableDef def = readDefinition(*table);
    for (int i = 0; i < def.fields.size(); ++i) {
        FieldDesc d;
        // FieldNum is the 1-based load position; DoRestructure uses it to pick the old field whose
        // data a descriptor takes, even after the descriptor has been moved.
        d.FieldNum = qint16(i + 1);
        d.Name = def.fields[i].name.left(MaxFieldName);
        FieldTypeCodes(def.fields[i].type, d.Type, d.SubType);
        d.def = def.fields[i];
        m_descs << d;
        m_ops << FieldOp::NoChange;
    }
    // Numbers above this count mark added fields.
    m_loadedCount = int(m_descs.size());
}

int TTableRestructure::IndexOfField(const QString &name) const
{
    // Searching from the end returns the last of several descriptors with the same name, compared
    // without letter case; after renaming index 2 to the name of index 0, the search finds 2.
    for (int i = int(m_descs.size()) - 1; i >= 0; --i) {
        if (m_descs[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

FieldDesc TTableRestructure::FieldDescAt(int index) const
{
    // Outside the list this gives a default descriptor (FieldNum 0), which DoRestructure would not
    // count as copied.
    return index >= 0 && index < m_descs.size() ? m_descs[index] : FieldDesc{};
}

QString TTableRestructure::FieldName(int index) const
{
    return FieldDescAt(index).Name;
}

qint32 TTableRestructure::FieldOpAt(int index) const
{
    return index >= 0 && index < m_ops.size() ? m_ops[index] : FieldOp::NoChange;
}

int TTableRestructure::AddField()
{
    // A list that is unloaded or loaded from a table without fields refuses additions.
    if (m_descs.isEmpty())
        return -1;
    FieldDesc d;
    // m_descs never drops below m_loadedCount entries, so size + 1 always exceeds it and
    // DoRestructure treats the field as new; the descriptor starts with an empty name and type
    // code 0, and DoRestructure throws unless both are set.
    d.FieldNum = qint16(m_descs.size() + 1);
    m_descs << d;
    m_ops << FieldOp::Add;
    return int(m_descs.size()) - 1;
}

void TTableRestructure::MoveField(const QString &name, int position)
{
    // position is 1-based and may point at any entry of the current list, added fields included.
    if (position < 1 || position > m_descs.size())
        throw invalidParameter(QString::number(position));
    const int from = IndexOfField(name);
    if (from < 0)
        throw invalidParameter(name);
    const int to = position - 1;
    if (from == to)
        return;
    // QList::move shifts every element between from and to by one place: from 0 to 2 turns A,B,C
    // into B,C,A. Each position in that span, 0 to 2 here, is then marked Copy, a position marked
    // Add included.
    m_descs.move(from, to);
    // The codes stay with the positions, not with the descriptors.
    for (int i = qMin(from, to); i <= qMax(from, to); ++i)
        m_ops[i] = FieldOp::Copy;
}

void TTableRestructure::touch(int index)
{
    // Add stays Add, so an added field that is edited later is still added; any other code, Copy
    // included, becomes Modify.
    if (m_ops[index] != FieldOp::Add)
        m_ops[index] = FieldOp::Modify;
}

void TTableRestructure::SetFieldName(int index, const QString &name)
{
    if (index < 0 || index >= m_descs.size())
        return;
    // An empty name is accepted here; DoRestructure rejects it.
    m_descs[index].Name = name.left(MaxFieldName);
    touch(index);
}

void TTableRestructure::SetFieldType(int index, qint16 typeCode)
{
    if (index < 0 || index >= m_descs.size())
        return;
    // The code is not checked here; a code FieldTypeFromCodes does not know makes DoRestructure
    // fail with the descriptor's name.
    m_descs[index].Type = typeCode;
    touch(index);
}

void TTableRestructure::SetFieldSubType(int index, qint16 subTypeCode)
{
    if (index < 0 || index >= m_descs.size())
        return;
    m_descs[index].SubType = subTypeCode;
    touch(index);
}

bool TTableRestructure::DoRestructure(db::Table *table)
{
    if (!table)
        return false;
    try {
        // The table is opened only to learn its file path and is then closed whether it was open
        // before or not, because the definition is read from storage by path and the restructure
        // works on the file.
        if (!table->isOpen())
            table->open();
        const QString path = table->filePath();
        table->close();
        const db::TableDef old = db::storage::readDefinition(path);

        db::TableDef def;
        def.fileName = old.fileName;
        QStringList sources;
        QHash<QString, QString> renamed; // old name (folded) -> new name
        for (const FieldDesc &d : m_descs) {
            db::FieldType type;
            if (d.Name.isEmpty() || !FieldTypeFromCodes(d.Type, d.SubType, type))
                throw invalidParameter(d.Name);
            // A descriptor takes over an old field only when its FieldNum is within both the
            // loaded count and the fields now on file: with 4 loaded fields, numbers 1 to 4 copy,
            // and an added one numbered 5 starts from an empty FieldDef.
            const bool copied =
                d.FieldNum >= 1 && d.FieldNum <= m_loadedCount && d.FieldNum <= old.fields.size();
            db::FieldDef field = copied ? old.fields[d.FieldNum - 1] : db::FieldDef{};
            field.name = d.Name;
            // A changed type drops the old size unless the new type is Alpha, which keeps the
            // larger of the old and the loaded size; a field changed to Alpha with both sizes 0
            // gets 0 here and 1 below.
            if (field.type != type)
                field.size = type == db::FieldType::Alpha ? qMax(field.size, d.def.size) : 0;
            field.type = type;
            if (type == db::FieldType::Alpha && field.size <= 0)
                field.size = qMax(d.def.size, 1);
            def.fields << field;
            // sources runs parallel to def.fields: for each position, the old name whose data
            // fills it, or an empty string for an added field.
            sources << (copied ? old.fields[d.FieldNum - 1].name : QString());
            // Keys are case-folded so index field names match without regard to case; each value
            // is the field's new name.
            if (copied)
                renamed.insert(old.fields[d.FieldNum - 1].name.toCaseFolded(), d.Name);
        }
        // The indexes follow their fields; one whose field went goes too.
        for (db::IndexDef index : old.indexes) {
            // whole stays true only when every field of the index was carried over: an index on
            // (A, B) where A was renamed X and B dropped is skipped, while one on (A) becomes an
            // index on (X).
            bool whole = true;
            for (QString &f : index.fields) {
                const auto it = renamed.constFind(f.toCaseFolded());
                whole = whole && it != renamed.cend();
                if (it != renamed.cend())
                    f = *it;
            }
            if (!whole)
                continue;
            def.indexes << index;
            // The primary index sets keyFieldCount to its field count; when no primary index is
            // carried over, keyFieldCount keeps the value the new TableDef started with.
            if (index.options.testFlag(db::IndexOption::Primary))
                def.keyFieldCount = int(index.fields.size());
        }
        // Errors from reading storage or from the restructure reach the catch below as DbError.
        db::restructureTable(path, def, sources);
        return true;
    } catch (const db::DbError &e) {
        // Only DbError is caught; any other exception passes to the caller.
        ShowEngineError(e);
        return false;
    }
}

// --- Routines --------------------------------------------------------------------------------

void ShowEngineError(const db::DbError &error)
{
    // The message is cut to 128 characters and follows the line with the code.
    core::PlainBox(QStringLiteral("Error Number: %1\n\r").arg(error.code()) +
                   error.message().left(128));
}

void SetTableOption(db::Table *table, const QString &, const QString &)
{
    if (!table->isOpen())
        table->open();
    // Only the access mode is checked. A table that is not exclusive is still open when the error
    // is thrown. An exclusive table ends closed, even if it was open before.
    if (!table->exclusive())
        throw db::DbError(db::ErrorCode::General,
                          QStringLiteral("Table must be opened exclusively"));
    table->close();
}

void PackTable(db::Table *table)
{
    // Both checks throw before anything changes, so a refused table stays open as it was.
    if (!table->isOpen())
        throw db::DbError(db::ErrorCode::General, QStringLiteral("Table must be opened to pack"));
    if (!table->exclusive())
        throw db::DbError(db::ErrorCode::General,
                          QStringLiteral("Table must be opened exclusively to pack"));
    const QString path = table->filePath();
    // Closed before packing because the pack works on the file by path; the table is opened again
    // only after packTable returns.
    table->close();
    db::packTable(path);
    table->open();
}

bool PackTableFile(const QString &folder, const QString &tableName)
{
    // The work is done entirely by db::packTableFile.
    return db::packTableFile(folder, tableName);
}

} // namespace maintenance
