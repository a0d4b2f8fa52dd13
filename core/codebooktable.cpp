/*
 * Reads the program folder's code book of names by group and code, and defines its table.
 * forEachRow walks an open, filtered table. ForEachCodeInUse passes on only rows of status 1.
 * CodeBookLookup copies every row into memory once, so its look-ups need no open table. The
 * definition reaches the schema registry through a namespace-scope registrar.
 */
#include "core/codebooktable.h"

#include "core/global.h"
#include "core/zqutil.h"
#include "db/errors.h"
#include "db/table.h"

#include <algorithm>

namespace core {

namespace {

// Every row of an open book as filtered, in its order.
void forEachRow(
    db::Table &book,
    const std::function<void(int group, int code, const QString &name, int status)> &take)
{
    namespace F = CodeBookFields;
    // A closed or empty table yields no rows, so a book the safe open could not open gives empty
    // results instead of an error.
    if (!book.isOpen() || book.isEmpty())
        return;
    // The fields are looked up once, outside the loop, and then read for each record the cursor
    // moves to.
    const db::Field group = book.fieldByName(F::GroupNumber);
    const db::Field code = book.fieldByName(F::Code);
    const db::Field name = book.fieldByName(F::Name);
    const db::Field status = book.fieldByName(F::Status);
    for (book.first(); !book.eof(); book.next())
        take(group.asInteger(), code.asInteger(), name.asString(), status.asInteger());
}

} // namespace

QString CodeNameOrEmpty(db::Table &book, int group, int code)
{
    QString name;
    try {
        ZqUtil::CodeToName(book, qint16(group), code, name);
    } catch (const db::DbError &) {
        // A code book that cannot be read shows no names; the caller goes on without them.
        name.clear();
    }
    return name;
}

void ForEachCodeInUse(db::Table &book,
                      const std::function<void(int group, int code, const QString &name)> &take)
{
    forEachRow(book, [&take](int group, int code, const QString &name, int status) {
        if (status == 1)
            take(group, code, name);
    });
}

CodeBookLookup::CodeBookLookup(const QString &programFolder, const QString &filter)
{
    db::Table book;
    book.setDatabaseName(Global::WithSeparator(programFolder));
    book.setTableName(CodeBookFileName);
    // An empty filter turns filtering off, so every row of the book is read.
    if (filter.isEmpty()) {
        book.setFiltered(false);
    } else {
        book.setFilter(filter);
        book.setFiltered(true);
    }
    ZqUtil::OpenTableSafe(book);
    forEachRow(book, [this](int group, int code, const QString &name, int status) {
        m_rows.push_back({group, code, name, status});
    });
    // Closed once its rows are copied; every look-up afterwards uses only m_rows.
    if (book.isOpen())
        book.close();
}

const CodeBookLookup::Row *CodeBookLookup::find(const std::function<bool(const Row &)> &match) const
{
    // A linear search over the copied rows in the book's order, so the first match wins: a name
    // repeated in a group gives the earliest code.
    const auto at = std::find_if(m_rows.begin(), m_rows.end(), match);
    return at == m_rows.end() ? nullptr : &*at;
}

QString CodeBookLookup::Name(int group, int code, const QString &absent) const
{
    const Row *row =
        find([group, code](const Row &r) { return r.group == group && r.code == code; });
    return row ? row->name : absent;
}

int CodeBookLookup::Code(int group, const QString &name) const
{
    const Row *row =
        find([group, &name](const Row &r) { return r.group == group && r.name == name; });
    return row ? row->code : -1;
}

QStringList CodeBookLookup::NamesInUse(int group) const
{
    QStringList names;
    for (const Row &row : m_rows)
        if (row.group == group && row.status == 1)
            names << row.name;
    return names;
}

db::TableDef codeBookTableDef()
{
    using T = db::FieldType;
    namespace F = CodeBookFields;
    db::TableDef def;
    def.fileName = CodeBookFileName;
    def.fields = {
        db::makeField(F::GroupNumber, T::Short),
        db::makeField(F::Code, T::Long),
        db::makeField(F::Name, T::Alpha, CodeNameWidth),
        db::makeField(F::Status, T::Short),
    };
    // The first two fields, GroupNumber and Code, form the key, matching the unique "CodeGroupInd"
    // index.
    def.keyFieldCount = 2;
    def.indexes = {
        db::makeIndex(QStringLiteral("CodeGroupInd"), {F::GroupNumber, F::Code},
                      db::IndexOption::Unique),
        // Typed names are taken in capitals, so the name order ignores letter case.
        db::makeIndex(QStringLiteral("NameInd"), {F::Name}, db::IndexOption::CaseInsensitive),
    };
    return def;
}

// Constructing this namespace-scope object hands codeBookTableDef to the schema registry at static
// initialisation.
const db::SchemaRegistrar registrar{{.define = codeBookTableDef}};

} // namespace core
