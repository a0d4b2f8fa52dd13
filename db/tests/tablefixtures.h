#pragma once

#include "db/schema.h"

#include <QString>
#include <QVariantList>

#include <functional>
#include <initializer_list>

namespace db {
class Table;
}

// Small table fixtures for the table layer's tests: definitions written as short lists,
// and rows appended from value lists.
namespace tablefixtures {

struct F {
    const char *name;
    db::FieldType type;
    int size = 0;
};

db::TableDef makeDef(const QString &fileName, std::initializer_list<F> fields, int keyFieldCount,
                     const QList<db::IndexDef> &indexes = {});
db::IndexDef index(const QString &name, const QStringList &fields,
                   db::IndexOptions options = db::IndexOption::None);

// Creates the file `folder`/def.fileName and returns its path.
QString create(const QString &folder, const db::TableDef &def);

// Appends one row per list; values go to the named fields in order.
void appendRows(db::Table &table, const QStringList &fields, const QList<QVariantList> &rows);

// The values of `field` over the whole set in cursor order (First .. Next until EOF), and
// the same walked backwards (Last .. Prior until BOF), reversed.
QVariantList walk(db::Table &table, const QString &field);
QVariantList walkBack(db::Table &table, const QString &field);

// The code of the DbError that `action` throws; `none` when it throws none.
int errorCode(const std::function<void()> &action, int none = 0);

// A day number from a Gregorian date (days since 30 December 1899).
double day(int y, int m, int d);

} // namespace tablefixtures
