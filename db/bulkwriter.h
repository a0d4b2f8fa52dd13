#pragma once

#include "db/schema.h"

#include <QString>
#include <QStringView>
#include <QVariant>

#include <memory>

// Filling a new table file whole, far faster than through a cursor: one prepared insert in
// one transaction without a journal, the indexes built once at the end. Only for a file that
// nobody else uses yet (a table being built to replace another, see db/tableswap.h): until
// finish() returns, a crash leaves it unusable, and it is removed when the writer goes
// away unfinished.
namespace db {

class BulkTableWriter {
public:
    // Creates the file at `path` from `def`, replacing a file of that name. Raises DbError.
    BulkTableWriter(const QString &path, const TableDef &def);
    ~BulkTableWriter();
    BulkTableWriter(const BulkTableWriter &) = delete;
    BulkTableWriter &operator=(const BulkTableWriter &) = delete;

    const TableDef &definition() const;

    // A value of the next row, by field position, converted as a cursor converts it (texts
    // cut to the field's size, an empty value stored as the field's empty value). Fields
    // not set stay empty.
    void setValue(int field, const QVariant &value);
    // The same without a QVariant, for writers of many rows: a number (out of a Short or
    // Long field's range it is stored empty), a date or other double, a text.
    void setInt(int field, qint64 value);
    void setDouble(int field, double value);
    void setText(int field, QStringView text);
    void setNull(int field);
    // Adds the row and starts the next one empty. Raises DbError (a key violation of the
    // primary key shows only at finish()).
    void appendRow();
    qint64 rowCount() const;

    // Builds the indexes, stores the next autoincrement value, commits and writes the file
    // to the disk. Raises DbError (KeyViolation when a unique index does not hold).
    void finish(qint64 nextAutoInc);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace db
