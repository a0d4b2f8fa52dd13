#pragma once

#include "db/schema.h"

#include <QString>
#include <QStringList>

// Maintenance of a closed table file: its index definitions, its structure and its packing.
// Every routine works on the file by path (any name and extension), needs the table free
// (no cursor, process or workstation may have it open: FileBusy otherwise), changes the
// file in one transaction or one rename, and raises DbError on failure with the file as it
// was before.
namespace db {

// The indexes a table file carries: the primary key first (when it has one; its name may
// be empty), then the secondary indexes in their order.
QList<IndexDef> readIndexDefs(const QString &path);
// Drops every index, the primary key included; the rows stay.
void dropAllIndexes(const QString &path);
// Adds one index by name, fields and options. An index with the option Primary becomes the
// primary key (the table must have none yet). Raises KeyViolation when the rows break a
// unique index or the key.
void addIndex(const QString &path, const IndexDef &index);

// Gives the table exactly `indexes` (the primary key, option Primary, first when there is
// one): every index it had is dropped and these are added in one transaction, so a failure
// (KeyViolation, a field it lacks) leaves the old indexes in place. An index that the file
// carried before under the same name and fields keeps its Covering option, which index
// definition records cannot hold.
void replaceIndexes(const QString &path, const QList<IndexDef> &indexes);

// The option bits of the index definition records kept by data maintenance (bit 0 primary,
// bit 1 unique, bit 2 descending, bit 3 case-insensitive), to and from IndexOptions.
quint8 toDefinitionOptions(IndexOptions options);
IndexOptions fromDefinitionOptions(quint8 bits);

// Gives a table a new structure and keeps its rows. Field i of `newDef` takes its values
// from the old field named sources[i]; an empty source adds the field (empty values; an
// autoincrement field numbers the existing rows 1, 2, ... in primary key order). Without
// `sources` each field takes the old field of the same name. Values are converted to the
// new type (text cut to the new size, what does not convert becomes empty). Fields not
// named are dropped. Raises KeyViolation, leaving the table unchanged, when the converted
// rows break the new key or a unique index.
void restructureTable(const QString &path, const TableDef &newDef, const QStringList &sources = {});

// Packs a table: rebuilds its indexes and rewrites the file without free space.
void packTable(const QString &path);
// Packs the table `fileName` of `folder` (a plain file name, found without regard to letter
// case); false on any failure, nothing raised.
bool packTableFile(const QString &folder, const QString &fileName);

} // namespace db
