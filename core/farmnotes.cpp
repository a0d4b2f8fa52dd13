/*
 * Defines the notebook table and the calls that read and write its notes. A table gets the TDate
 * field from AddCalculatedFields before it opens. Memo text passes to and from lines through
 * MemoLines and MemoText. SaveNote and DeleteNote change the current record only while holding the
 * table write lock.
 */
#include "core/farmnotes.h"

#include "core/zqdate.h"
#include "core/zqutil.h"
#include "db/errors.h"
#include "db/table.h"

namespace core {

namespace FarmNotes {

db::TableDef TableDef()
{
    using T = db::FieldType;
    db::TableDef def;
    def.fileName = FileName;
    def.fields = {
        db::makeField(Fields::RefNo, T::AutoInc),
        db::makeField(Fields::Date, T::Date),
        db::makeField(Fields::Title, T::Alpha, 30, QStringLiteral("หัวข้อ")),
        db::makeField(Fields::Memo, T::Memo),
    };
    def.keyFieldCount = 1;
    return def;
}

void AddCalculatedFields(db::Table &table)
{
    table.addCalculatedField(
        db::makeField(Fields::TDate, db::FieldType::Alpha, 10, QStringLiteral("วันที่")));
    // Runs for each record; a null or zero date leaves TDate empty.
    table.setOnCalcFields([](db::Table &t) {
        db::Field date = t.fieldByName(Fields::Date);
        if (!date.isNull() && date.asDateTime() != 0)
            t.fieldByName(Fields::TDate).setAsString(ZqDate::ThaiDateText(1, date.asDateTime()));
    });
}

QStringList MemoLines(const QString &memo)
{
    // Without this, splitting empty text would give one empty line instead of none.
    if (memo.isEmpty())
        return {};
    QString text = memo;
    // Windows line ends are folded first, so "a\r\nb" gives "a" and "b". Text saved again through
    // MemoText uses a bare "\n".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text.split(QLatin1Char('\n'));
}

QString MemoText(const QStringList &lines)
{
    return lines.join(QLatin1Char('\n'));
}

bool SaveNote(db::Table &table, bool add, double date, const QString &title,
              const QStringList &lines)
{
    ZqUtil::TableWriteLock lock(table);
    if (!lock.locked())
        return false;
    if (add)
        table.append();
    else
        table.edit();
    table.fieldByName(Fields::Date).setAsDateTime(date);
    // Titles longer than the field are cut to its 30 characters by the table.
    table.fieldByName(Fields::Title).setAsString(title);
    table.fieldByName(Fields::Memo).setAsString(MemoText(lines));
    table.post();
    lock.commit();
    table.refresh();
    return true;
}

bool DeleteNote(db::Table &table)
{
    // An empty table has nothing to delete; that counts as success, and no lock is taken.
    if (table.isEmpty())
        return true;
    ZqUtil::TableWriteLock lock(table);
    if (!lock.locked())
        return false;
    table.deleteRecord();
    lock.commit();
    return true;
}

const db::SchemaRegistrar registrar{{.define = TableDef}};

} // namespace FarmNotes

} // namespace core
