#include "core/codebooktable.h"

namespace core {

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
