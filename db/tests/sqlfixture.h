#pragma once

#include "db/query.h"

#include <QString>

#include <sqlite3.h>

namespace testfixture {

// Runs SQL statements straight on a table file, past the table layer, to set up rows or
// damage a file; the connection is closed also when a statement fails.
inline void runSql(const QString &path, const QString &statements)
{
    sqlite3 *c = db::sql::openConnection(path, SQLITE_OPEN_READWRITE);
    try {
        db::sql::execute(c, statements);
    } catch (...) {
        db::sql::close(c);
        throw;
    }
    db::sql::close(c);
}

} // namespace testfixture
