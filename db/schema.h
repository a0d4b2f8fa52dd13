#pragma once

#include <QFlags>
#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>

namespace db {

// Field types of the tables, as the record layouts name them.
enum class FieldType {
    Alpha,     // text of at most `size` characters
    Short,     // 16-bit integer
    Long,      // 32-bit integer
    AutoInc,   // 32-bit integer given by the table on post, read-only
    Number,    // double
    Money,     // double
    Date,      // TDateTime day number (double, whole days)
    Time,      // TDateTime fraction of a day
    Timestamp, // TDateTime
    Logical,   // bool
    Memo,      // text of any length
    Bytes,     // binary
};

struct FieldDef {
    QString name;
    FieldType type = FieldType::Alpha;
    int size = 0; // Alpha: characters (code points)
    QString displayLabel;
    QString displayFormat;
    bool visible = true;
    bool required = false;
};

// A field from its name, type, size (Alpha) and label, the rest as a FieldDef starts.
inline FieldDef makeField(const QString &name, FieldType type, int size = 0,
                          const QString &label = {})
{
    FieldDef def;
    def.name = name;
    def.type = type;
    def.size = size;
    def.displayLabel = label;
    return def;
}

enum class IndexOption : unsigned {
    None = 0,
    Primary = 1,
    Unique = 2,
    CaseInsensitive = 4,
    Descending = 8,
    // The index also carries every field of the row, so a walk in its order never visits
    // the rows themselves: rows stored far apart (an animal's events among a whole herd's)
    // are read together. Costs a bigger file and slower writes; not for unique indexes.
    Covering = 16,
};
Q_DECLARE_FLAGS(IndexOptions, IndexOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(IndexOptions)

struct IndexDef {
    QString name;
    QStringList fields;
    IndexOptions options;
};

// An index from its name, fields and options, as definitions in code write them.
inline IndexDef makeIndex(const QString &name, const QStringList &fields,
                          IndexOptions options = {})
{
    return IndexDef{name, fields, options};
}

// Field names as the cursor takes a list of them (index fields, locate keys, master
// fields): "A;B".
inline QString fieldList(const QStringList &names)
{
    return names.join(QLatin1Char(';'));
}

// The definition of one table: its fields in order, the primary key (the first
// `keyFieldCount` fields, unique, the table's natural order) and its named secondary
// indexes. A table file carries its own definition, so files open without the registry.
// `indexes` may also hold the primary key's own entry (option Primary), which gives its
// name and options (CaseInsensitive); a definition read from a file always holds it, first.
struct TableDef {
    QString fileName; // "UnitName.DB"; for per-unit tables the suffix ("SH.DB")
    QList<FieldDef> fields;
    int keyFieldCount = 0;
    QList<IndexDef> indexes;

    int fieldIndex(const QString &name) const; // case-insensitive, -1 when absent
    const FieldDef *field(const QString &name) const;
    const IndexDef *index(const QString &name) const; // case-insensitive

    // The primary key as an index: its entry in `indexes` when there is one, otherwise the
    // first keyFieldCount fields with the options Primary and Unique (no fields: no key).
    IndexDef primaryIndex() const;
    const IndexDef *primaryIndexEntry() const;
    QList<IndexDef> secondaryIndexes() const; // `indexes` without the primary entry
    bool hasPrimaryKey() const;
};

// Where each owner registers its tables once; templates and new tables are made from it.
// A data library registers the tables it defines with a SchemaRegistrar beside their
// definitions, so a program has the tables of every library it links and no list kept
// elsewhere needs an edit.
namespace SchemaRegistry {
// Registers a definition. `perUnit` marks a table whose file name is a unit's name
// followed by def.fileName; `programTemplate` marks an empty template that the build
// writes into the program folder.
void add(const TableDef &def, bool programTemplate = true, bool perUnit = false);
// Finds the definition for a file name: an exact match (ignoring case) first, then the
// longest per-unit suffix that ends the name. nullptr when none fits.
const TableDef *find(const QString &fileName);
QList<TableDef> templates(); // every definition registered with programTemplate
// Moves on whenever a definition is declared or added or the registry is cleared, so that
// what is derived from the definitions can be kept until then. Takes no lock.
quint64 generation();
// For tests: forgets what add() registered; the registrars' tables come back with the
// next read.
void clear();
} // namespace SchemaRegistry

// One table of a registrar: the function that gives its definition and where it lives.
struct RegisteredTable {
    TableDef (*define)() = nullptr;
    bool programTemplate = true; // the build writes its empty template into the program folder
    bool perUnit = false;        // its file name is a unit's name followed by def.fileName
};

// Registers the tables a data library defines, as a namespace-scope object beside their
// definitions:
//   const db::SchemaRegistrar registrar{{.define = sowHeaderTableDef, .perUnit = true},
//                                       {.define = trackTableDef}};
// Construction only records the functions; they run the first time the registry is read
// (after start-up, so definitions may use any other constant) and again after clear().
// The check "table_definitions_registered" fails the tests when a folder's data library
// defines a table (a function "db::TableDef xxx()") that no registrar of the folder names.
class SchemaRegistrar {
public:
    SchemaRegistrar(std::initializer_list<RegisteredTable> tables);
};

} // namespace db
