/*
 * Helpers for the maintenance tests. makeTable writes a small table file in one pass with
 * db::BulkTableWriter, and the old-layout group header and group event tables are built on top of
 * it. indexLines renders a table's index definitions as comparable lines. holdTable runs in a
 * child process and keeps a table open for itself alone until the parent writes a line, so tests
 * can meet a table in use.
 */
#include "fixture.h"

#include "db/bulkwriter.h"
#include "db/restructure.h"
#include "db/table.h"
#include "testsupport/testsupport.h"

#include <QFileInfo>

namespace maintenancetest {

void makeTable(const QString &path, const QList<db::FieldDef> &fields,
               const QList<db::IndexDef> &indexes, const QList<QVariantList> &rows)
{
    db::TableDef def;
    def.fileName = QFileInfo(path).fileName();
    def.fields = fields;
    def.indexes = indexes;
    // Only a first index flagged Primary sets the key field count, e.g. a primary on Code gives
    // one key field; otherwise the table has no key.
    if (!indexes.isEmpty() && indexes.first().options.testFlag(db::IndexOption::Primary))
        def.keyFieldCount = int(indexes.first().fields.size());
    db::BulkTableWriter writer(path, def);
    qint64 next = 1;
    for (const QVariantList &row : rows) {
        // Values go to fields by position, so each row must follow the field order.
        for (int i = 0; i < row.size(); ++i)
            writer.setValue(i, row[i]);
        writer.appendRow();
        ++next;
    }
    // finish gets one more than the row count: 3 rows give 4.
    writer.finish(next);
}

void makeOldGroupHeader(const QString &path, int rows)
{
    QList<QVariantList> values;
    for (int i = 0; i < rows; ++i)
        values << QVariantList{QStringLiteral("G%1").arg(rows - i, 5, 10, QLatin1Char('0')),
                               i * 10};
    makeTable(path,
              {db::makeField(QStringLiteral("nGroups"), db::FieldType::Alpha, 10),
               db::makeField(QStringLiteral("Qty"), db::FieldType::Long)},
              {db::makeIndex({}, {QStringLiteral("nGroups")},
                             db::IndexOption::Primary | db::IndexOption::Unique)},
              values);
}

void makeGroupEvents(const QString &path, int rows)
{
    QList<QVariantList> values;
    for (int i = 0; i < rows; ++i)
        values << QVariantList{i + 1, i % 7, 45000 + i, 45000.5 + i, 100 + i % 3};
    makeTable(path,
              {db::makeField(QStringLiteral("Ref"), db::FieldType::Long),
               db::makeField(QStringLiteral("GroupNo"), db::FieldType::Long),
               db::makeField(QStringLiteral("EventDate"), db::FieldType::Date),
               db::makeField(QStringLiteral("TimeStamp"), db::FieldType::Timestamp),
               db::makeField(QStringLiteral("EventNum"), db::FieldType::Short)},
              {}, values);
}

QStringList indexLines(const QString &path)
{
    QStringList lines;
    // An unnamed primary on Code with options 3 gives ":Code:3"; the number comes from
    // db::toDefinitionOptions.
    for (const db::IndexDef &index : db::readIndexDefs(path))
        lines << index.name + QLatin1Char(':') + db::fieldList(index.fields) + QLatin1Char(':') +
                     QString::number(db::toDefinitionOptions(index.options));
    return lines;
}

} // namespace maintenancetest

// args.value(0) is the table path. The parent waits for "held" before it goes on, and the table
// stays held until readFromParent returns and the child ends with 0.
TELLORN_CHILD(holdTable)
{
    db::Table table;
    table.setTableName(args.value(0));
    table.setExclusive(true);
    table.open();
    testsupport::tellParent(QStringLiteral("held"));
    testsupport::readFromParent();
    return 0;
}
