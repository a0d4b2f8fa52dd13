#include "db/schema.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <vector>

namespace db {

int TableDef::fieldIndex(const QString &name) const
{
    for (int i = 0; i < fields.size(); ++i) {
        if (fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

const FieldDef *TableDef::field(const QString &name) const
{
    const int i = fieldIndex(name);
    return i < 0 ? nullptr : &fields.at(i);
}

const IndexDef *TableDef::index(const QString &name) const
{
    for (const IndexDef &ix : indexes) {
        if (ix.name.compare(name, Qt::CaseInsensitive) == 0)
            return &ix;
    }
    return nullptr;
}

const IndexDef *TableDef::primaryIndexEntry() const
{
    for (const IndexDef &ix : indexes) {
        if (ix.options.testFlag(IndexOption::Primary))
            return &ix;
    }
    return nullptr;
}

IndexDef TableDef::primaryIndex() const
{
    if (const IndexDef *entry = primaryIndexEntry())
        return *entry;
    IndexDef pk;
    pk.options = IndexOption::Primary | IndexOption::Unique;
    for (int i = 0; i < keyFieldCount && i < fields.size(); ++i)
        pk.fields << fields.at(i).name;
    return pk;
}

QList<IndexDef> TableDef::secondaryIndexes() const
{
    QList<IndexDef> result;
    for (const IndexDef &ix : indexes) {
        if (!ix.options.testFlag(IndexOption::Primary))
            result << ix;
    }
    return result;
}

bool TableDef::hasPrimaryKey() const
{
    return keyFieldCount > 0 || primaryIndexEntry() != nullptr;
}

namespace {

struct Entry {
    TableDef def;
    bool programTemplate = true;
    bool perUnit = false;
};

struct Registry {
    // Recursive: the registrars' definitions are added from inside a read.
    std::recursive_mutex mutex;
    std::deque<Entry> entries; // a deque keeps the pointers find() hands out valid
    std::vector<RegisteredTable> declared; // by the registrars, in load order
    size_t applied = 0;                    // of `declared`, added to `entries`
    // Read without the mutex: what is derived from the definitions checks it on every use.
    std::atomic<quint64> generation = 0;
};

Registry &registry()
{
    static Registry r;
    return r;
}

void addEntry(Registry &r, const Entry &entry)
{
    ++r.generation;
    // A second registration of the same file name replaces the first, so that registering
    // twice (tests, repeated start-up code) never yields two templates.
    for (Entry &e : r.entries) {
        if (e.def.fileName.compare(entry.def.fileName, Qt::CaseInsensitive) == 0 &&
            e.perUnit == entry.perUnit) {
            e = entry;
            return;
        }
    }
    r.entries.push_back(entry);
}

// Adds what the registrars declared since the last read; the caller holds the mutex.
void applyDeclared(Registry &r)
{
    while (r.applied < r.declared.size()) {
        const RegisteredTable table = r.declared[r.applied++];
        addEntry(r, Entry{table.define(), table.programTemplate, table.perUnit});
    }
}

} // namespace

SchemaRegistrar::SchemaRegistrar(std::initializer_list<RegisteredTable> tables)
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    r.declared.insert(r.declared.end(), tables.begin(), tables.end());
    ++r.generation;
}

namespace SchemaRegistry {

void add(const TableDef &def, bool programTemplate, bool perUnit)
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    // The registrars' tables first, so that what is added here replaces theirs.
    applyDeclared(r);
    addEntry(r, Entry{def, programTemplate, perUnit});
}

const TableDef *find(const QString &fileName)
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    applyDeclared(r);
    for (const Entry &e : r.entries) {
        if (!e.perUnit && e.def.fileName.compare(fileName, Qt::CaseInsensitive) == 0)
            return &e.def;
    }
    const Entry *best = nullptr;
    for (const Entry &e : r.entries) {
        if (!e.perUnit || !fileName.endsWith(e.def.fileName, Qt::CaseInsensitive))
            continue;
        if (!best || e.def.fileName.size() > best->def.fileName.size())
            best = &e;
    }
    return best ? &best->def : nullptr;
}

QList<TableDef> templates()
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    applyDeclared(r);
    QList<TableDef> result;
    for (const Entry &e : r.entries) {
        if (e.programTemplate)
            result << e.def;
    }
    return result;
}

void clear()
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    r.entries.clear();
    r.applied = 0;
    ++r.generation;
}

quint64 generation()
{
    return registry().generation.load();
}

} // namespace SchemaRegistry

} // namespace db
