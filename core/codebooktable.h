#pragma once

#include "db/schema.h"

#include <QString>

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

} // namespace core
