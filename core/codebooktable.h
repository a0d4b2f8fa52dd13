#pragma once

#include "db/schema.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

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

// The code book as one report run reads it: the rows of the program folder's book that pass
// `filter` (none: every row), read once when made, the table closed again. Each run makes
// its own, so two runs share nothing; a book that cannot be opened (the safe open has
// said why) answers every look-up as absent.
class CodeBookLookup {
public:
    CodeBookLookup() = default;
    explicit CodeBookLookup(const QString &programFolder, const QString &filter = QString());

    // The name of the row (group, code) whatever its status; `absent` when there is none.
    QString Name(int group, int code, const QString &absent = QString()) const;
    // The code of the first row of the group with exactly that name; -1 when there is none.
    int Code(int group, const QString &name) const;
    // The names of the group's codes in use (status 1) in the book's order.
    QStringList NamesInUse(int group) const;

private:
    struct Row {
        int group;
        int code;
        QString name;
        int status;
    };
    const Row *find(const std::function<bool(const Row &)> &match) const;

    std::vector<Row> m_rows;
};

} // namespace core
