#pragma once

#include "db/errors.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <cmath>
#include <memory>
#include <vector>

struct sqlite3;

namespace db {

// One SQL statement at a time over the tables of one folder.
//
// The statement text is program text. It names tables in braces: "{Purchase.db}" is the
// table file of that name in the folder (found without regard to letter case and attached
// when first named), "{p}" a table attached under the alias "p" with attach(). Values are
// never part of the text: they are ":name" or "?" parameters, always bound. A table name
// must be a plain file name of the folder (no folder part, no ".."), so no text can reach a
// file elsewhere. Only one statement is run per call, and only SELECT, UPDATE and DELETE:
// new rows go through a Table, which numbers autoincrement fields and keeps the table's
// conventions for empty values.
//
// While a table is attached the query holds a shared open mark on it: a table opened
// exclusively elsewhere cannot be attached (FileBusy), and a statement that changes tables
// runs only while no other cursor or process holds their table write lock (FileLocked).
// Failures are raised as DbError.
//
// Dates are TDateTime day numbers in the tables; a QDate or QDateTime value is bound as one.
class Query {
public:
    explicit Query(const QString &folder);
    ~Query();
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    QString folder() const;
    // A read-only query refuses statements that change tables.
    void setReadOnly(bool readOnly);
    bool readOnly() const;

    // Attaches the table file `fileName` of the folder under `alias` (a plain identifier).
    // Raises NoSuchTable when the folder has no such file, FileBusy when another holds it
    // exclusively, and General for a name that is not a plain file name or alias.
    void attach(const QString &alias, const QString &fileName);
    // Releases every attached table (and its open mark); the query can be used again.
    void detachAll();
    QStringList aliases() const;

    // Prepares one statement. Raises on a syntax error, an unknown table or trailing text.
    void prepare(const QString &sql);
    // ":name" (or "name") parameters; `position` counts "?" parameters from 0.
    void bindValue(const QString &name, const QVariant &value);
    void bindValue(int position, const QVariant &value);
    // Runs the prepared statement with the bound values. A SELECT is then positioned before
    // its first row; rows are fetched by next(), one at a time.
    void exec();
    bool next();
    QVariant value(int column) const;          // invalid QVariant for NULL
    QVariant value(const QString &name) const; // column name, letter case ignored
    int columnCount() const;
    QStringList columnNames() const;
    int rowsAffected() const; // of the last changing statement

    // Runs the prepared SELECT and returns every cell as a number, row after row (NaN for
    // NULL): for the readers of many numeric rows, without a QVariant per cell. The read ends
    // before it returns, as exec()'s does.
    std::vector<double> execNumbers();
    // The same into `cells` (emptied first), whose room a reader of many runs keeps.
    void execNumbers(std::vector<double> &cells);
    // A cell of execNumbers with NULL read as 0.
    static double orZero(double cell) { return std::isnan(cell) ? 0.0 : cell; }

    // What the queries of this thread have read: statements run and rows handed to the
    // program. Lets a test see what an operation reads, whatever the machine's speed.
    struct Reads {
        quint64 statements = 0;
        quint64 rows = 0;
    };
    static Reads readsSoFar();

    // prepare + bind + exec in one: positional values for "?", named values for ":name".
    void exec(const QString &sql, const QVariantList &values = {}, const QVariantMap &named = {});
    // exec() and every row of the result.
    QList<QVariantList> selectAll(const QString &sql, const QVariantList &values = {},
                                  const QVariantMap &named = {});

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// Plain SQLite connections for the maintenance routines (rebuild, restructure, pack),
// which work on a table file below the cursor.
namespace sql {
// Opens a file with the given SQLite open flags, collations registered; raises DbError.
// Close with sqlite3_close.
sqlite3 *openConnection(const QString &path, int flags);
// Runs statements that return no rows; raises on failure.
void execute(sqlite3 *db, const QString &sql);
void close(sqlite3 *db);
} // namespace sql

} // namespace db
