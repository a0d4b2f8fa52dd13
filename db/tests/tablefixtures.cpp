/*
 * Builds table definitions from short field lists, creates table files and fills or walks them
 * through the db::Table cursor for the table layer's tests; each helper stands alone and keeps no
 * state between calls.
 */
#include "tablefixtures.h"

#include "db/table.h"

#include <QDate>
#include <QDir>

#include <algorithm>

namespace tablefixtures {

db::TableDef makeDef(const QString &fileName, std::initializer_list<F> fields, int keyFieldCount,
                     const QList<db::IndexDef> &indexes)
{
    db::TableDef def;
    def.fileName = fileName;
    for (const F &f : fields) {
        db::FieldDef fd;
        fd.name = QString::fromUtf8(f.name);
        fd.type = f.type;
        fd.size = f.size;
        def.fields << fd;
    }
    def.keyFieldCount = keyFieldCount;
    def.indexes = indexes;
    return def;
}

db::IndexDef index(const QString &name, const QStringList &fields, db::IndexOptions options)
{
    return db::makeIndex(name, fields, options);
}

QString create(const QString &folder, const db::TableDef &def)
{
    const QString path = QDir(folder).filePath(def.fileName);
    db::Table::createTable(path, def);
    return path;
}

void appendRows(db::Table &table, const QStringList &fields, const QList<QVariantList> &rows)
{
    for (const QVariantList &row : rows) {
        table.append();
        // A short row sets only its first fields and values past the field list are ignored, so
        // each row may name fewer values than `fields`.
        for (int i = 0; i < fields.size() && i < row.size(); ++i)
            table.fieldByName(fields.at(i)).setValue(row.at(i));
        table.post();
    }
}

QVariantList walk(db::Table &table, const QString &field)
{
    QVariantList values;
    table.first();
    while (!table.eof()) {
        values << table.fieldByName(field).value();
        table.next();
    }
    return values;
}

QVariantList walkBack(db::Table &table, const QString &field)
{
    QVariantList values;
    table.last();
    while (!table.bof()) {
        values << table.fieldByName(field).value();
        table.prior();
    }
    // The values were gathered from last to first; reversing them lets the result be compared
    // directly with walk() over the same set.
    std::reverse(values.begin(), values.end());
    return values;
}

// Only DbError is caught; any other exception passes on to the calling test.
int errorCode(const std::function<void()> &action, int none)
{
    try {
        action();
    } catch (const db::DbError &e) {
        return e.code();
    }
    return none;
}

double day(int y, int m, int d)
{
    // Counts from 30 December 1899, so day(1899, 12, 31) is 1 and any earlier date gives a
    // negative number.
    return double(QDate(1899, 12, 30).daysTo(QDate(y, m, d)));
}

} // namespace tablefixtures
