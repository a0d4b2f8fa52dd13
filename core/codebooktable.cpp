#include "core/codebooktable.h"

#include "core/zqutil.h"
#include "db/errors.h"
#include "db/table.h"

namespace core {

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
    namespace F = CodeBookFields;
    if (!book.isOpen() || book.isEmpty())
        return;
    const db::Field group = book.fieldByName(F::GroupNumber);
    const db::Field code = book.fieldByName(F::Code);
    const db::Field name = book.fieldByName(F::Name);
    const db::Field status = book.fieldByName(F::Status);
    for (book.first(); !book.eof(); book.next())
        if (status.asInteger() == 1)
            take(group.asInteger(), code.asInteger(), name.asString());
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
    def.keyFieldCount = 2;
    def.indexes = {
        db::makeIndex(QStringLiteral("CodeGroupInd"), {F::GroupNumber, F::Code},
                      db::IndexOption::Unique),
        // Typed names are taken in capitals, so the name order ignores letter case.
        db::makeIndex(QStringLiteral("NameInd"), {F::Name}, db::IndexOption::CaseInsensitive),
    };
    return def;
}

const db::SchemaRegistrar registrar{{.define = codeBookTableDef}};

} // namespace core
