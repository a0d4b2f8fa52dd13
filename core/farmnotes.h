#pragma once

#include "db/schema.h"

#include <QString>
#include <QStringList>

namespace db {
class Table;
}

namespace core {

// The notebook's table: dated, titled free-text notes of the installation.
namespace FarmNotes {
inline const QString FileName = QStringLiteral("FarmRec.DB");
inline const QString SaveErrorText = QStringLiteral("ผิดพลาด !  ระบบแจ้งว่า");
db::TableDef TableDef();
// The table's field names; TDate is the calculated one AddCalculatedFields adds.
namespace Fields {
inline const QString RefNo = QStringLiteral("RefNo");
inline const QString Date = QStringLiteral("Date");
inline const QString Title = QStringLiteral("Title");
inline const QString Memo = QStringLiteral("Memo");
inline const QString TDate = QStringLiteral("TDate");
} // namespace Fields
// Adds the calculated short Thai date `TDate` to a table before it opens.
void AddCalculatedFields(db::Table &table);
// The stored text of a note as lines, and lines as stored text; no text is no lines.
QStringList MemoLines(const QString &memo);
QString MemoText(const QStringList &lines);
// Appends a note (add) or changes the current one under the table write lock. False when
// the lock could not be had (the user was told); an engine error cancels the change and
// is raised.
bool SaveNote(db::Table &table, bool add, double date, const QString &title,
              const QStringList &lines);
// Deletes the current note under the table write lock; false as above.
bool DeleteNote(db::Table &table);
} // namespace FarmNotes

} // namespace core
