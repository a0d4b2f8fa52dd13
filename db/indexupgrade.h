#pragma once

#include "db/schema.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// Tables made by an earlier version: a table file carries the indexes it was made with, and
// a later program may define more (a farm made before the stock-day index of the trade
// tables). When a file is first opened in a process (by a cursor or a query) the secondary
// indexes that its registered definition names and the file lacks are made (one it carries
// under that name in another form stays as it is), under the table write lock and in one
// transaction of the file, so that a process killed part way leaves the file as it was. It never
// waits on another workstation: nothing is done, and the next opening tries again, while another
// holds the table (its write lock, record locks, an exclusive open) or reads or writes the file
// (any read or write transaction of the engine's, whatever program holds it: the index is built
// while others may still read, and a commit that a reader refuses rolls back at once), or while
// this thread is inside a change or a read snapshot; a failure of another kind (rows that break a
// unique index, a damaged file) is logged and not tried again by this process. Never raises: the
// open goes on with the file as it is. Left alone: tables that are not registered, files this
// process can only read, indexes naming a field the file lacks, and a file without the primary key
// its definition has (its indexes are being made again, as by the finance archive or data
// maintenance).
namespace db {

namespace storage {
class Connection;
}

// The indexes this program defines for a table file, the primary key first: its registered
// definition's, less any naming a field the file lacks; the file's own when its name is not
// registered. What an index rebuild gives the table. Raises DbError when the file cannot be
// read.
QList<IndexDef> definedIndexes(const QString &path);

// The registered secondary indexes that a file of this definition lacks by name; empty when
// it has them all or is left alone (above).
QList<IndexDef> lackingIndexes(const TableDef &fileDefinition);

// Makes what lackingIndexes() names on a connection just opened (see above). True when the
// file changed.
bool addLackingIndexes(storage::Connection &connection);

// A table file about to be read without a connection of the table layer (db::Query):
// when its definition lacks indexes, opens the file once, which adds them.
void addLackingIndexes(const QString &path, const TableDef &fileDefinition);

// What the program shows while indexes are added: created before the work on the opening
// thread, with the table's rows (about) and the names of the indexes, and released when
// the work ends, whether or not it succeeded. Made only for tables of at least
// IndexUpgradeNoticeRows rows, where the work takes more than a moment.
class IndexUpgradeNotice {
public:
    virtual ~IndexUpgradeNotice() = default;
};
using IndexUpgradeNotifier = std::function<std::unique_ptr<IndexUpgradeNotice>(
    const QString &path, qint64 rows, const QStringList &indexes)>;
constexpr qint64 IndexUpgradeNoticeRows = 50'000;
// Set by the program when it loads (core shows the progress window); empty: nothing shown.
void setIndexUpgradeNotifier(IndexUpgradeNotifier notifier);

} // namespace db
