#pragma once

#include "db/schema.h"

#include <QString>

#include <functional>

namespace db {
class Table;
}

namespace core {

// The code book "CodeBook.DB" of the program folder: one name per group and code. Its
// definition lives here, below the lookups of ZqUtil that read it; its reference rows and
// the routines that write them are farmdata's (farmdata/codebook.h).
inline const QString CodeBookFileName = QStringLiteral("CodeBook.DB");
constexpr int CodeNameWidth = 40; // characters of a code-book name

// Key (GroupNumber, Code); "CodeGroupInd" on the same fields for lookups by group and
// code, "NameInd" on the name (letter case ignored) for typed-name searches.
db::TableDef codeBookTableDef();

// The table's field names.
namespace CodeBookFields {
inline const QString GroupNumber = QStringLiteral("GroupNumber");
inline const QString Code = QStringLiteral("Code");
inline const QString Name = QStringLiteral("Name");
inline const QString Status = QStringLiteral("Status"); // 1 in use
} // namespace CodeBookFields

// The look-ups every module makes: the name of an in-use code of a group (ZqUtil::CodeToName;
// empty when there is none or the book cannot be read), and each in-use code of an open
// book in its order, for those that keep the names they need.
QString CodeNameOrEmpty(db::Table &book, int group, int code);
void ForEachCodeInUse(db::Table &book,
                      const std::function<void(int group, int code, const QString &name)> &take);

} // namespace core
