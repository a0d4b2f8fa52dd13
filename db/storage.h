#pragma once

#include "db/errors.h"
#include "db/schema.h"

#include <QString>
#include <QVariant>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

// The file format of a table and the SQLite plumbing under the cursor.
//
// A table file is one SQLite database holding:
//   "data"      one column per stored field, in field order, named after the field; the
//               rowid is the record's identity (bookmarks and record locks use it).
//   "_fields"   the field definitions (position, name, type, size, label, format, ...).
//   "_indexes"  the index definitions (name, ";"-joined fields, options); the primary key
//               is the row with the Primary option.
//   "_meta"     key/value pairs: "format" and the next autoincrement value "nextAutoInc".
// The primary key is a UNIQUE index "pk"; a secondary index "ix_<name>". Text columns use
// the collation "THAI" (ICU, case-sensitive, a total order); columns of case-insensitive
// indexes "THAI_CI" (folded case first). Every connection registers both collations.
namespace db::storage {

// The file of `fileName` in `folder`, found without regard to letter case; when no file
// matches, `folder` + `fileName` as given. A fileName with a folder part is used as is.
QString resolveTablePath(const QString &folder, const QString &fileName);

// One SQLite connection per table file per process, shared by every cursor on it, so a
// process sees its own uncommitted rows. Released with the last user.
class Connection {
public:
    static std::shared_ptr<Connection> open(const QString &path, bool readOnly); // DbError
    ~Connection();
    sqlite3 *handle() const;
    QString path() const;
    const TableDef &definition() const; // read from the file
    void reloadDefinition();

    // Transactions nest by count; the outermost commit writes. A cursor holding the table
    // write lock keeps one open so that many posts cost one commit.
    void begin();
    void commit();
    void rollback();
    int transactionDepth() const;

    // Raises the DbError class that fits the SQLite result code and message.
    [[noreturn]] void raise(int sqliteResult, const QString &context) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
    explicit Connection(std::unique_ptr<Private> p);
};

// Creates (or replaces) a table file from a definition.
void createTableFile(const QString &path, const TableDef &def);
// Reads the definition a table file carries. Raises the damaged-table class when the file
// is not a table or cannot be read.
TableDef readDefinition(const QString &path);

// The order the text collations give (negative, 0, positive).
int compareText(const QString &a, const QString &b, bool caseInsensitive);

// SQL helpers shared by the cursor and the maintenance routines.
QString quoteIdentifier(const QString &name);
QString collationFor(const FieldDef &field, bool caseInsensitive); // "" for non-text
void bindValue(sqlite3_stmt *statement, int position, const QVariant &value, FieldType type);
QVariant columnValue(sqlite3_stmt *statement, int column, FieldType type);

} // namespace db::storage
