/*
 * Test-fixture helper that opens the named table file in a folder, appends one row, sets each
 * listed field by name to its value, and posts the row.
 */
#include "tablerows.h"

#include "db/table.h"

namespace testfixture {

void appendRow(const QString &folder, const QString &table,
               const std::vector<std::pair<QString, QVariant>> &values)
{
    db::Table t;
    t.setDatabaseName(folder);
    t.setTableName(table);
    t.open();
    t.append();
    for (const auto &[name, value] : values)
        t.fieldByName(name).setValue(value);
    t.post();
}

} // namespace testfixture
