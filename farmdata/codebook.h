#pragma once

#include "core/codebooktable.h"
#include "db/schema.h"
#include "db/table.h"
#include "db/transaction.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The code book "CodeBook.DB" and the event titles "KtTitle.DB" of the program folder:
// their reference rows, kept as readable text in the library, and the routines that turn
// them into tables. Every name the program shows for a code comes from these rows.
namespace farmdata {

// Code-book groups that the program reads.
namespace CodeGroup {
constexpr qint16 HerdType = 1;     // kinds of farm business
constexpr qint16 UnitType = 2;     // unit types 51 to 60
constexpr qint16 InstallKind = 3;  // kinds of installation, 101 house, 102 equipment set
constexpr qint16 ProductClass = 5; // product classes 601 to 627
constexpr qint16 PigCategory = 6;  // pig-count categories 701 to 706
constexpr qint16 PayClass = 7;     // payment classes 801 to 823
constexpr qint16 ReceiptClass = 8; // receipt classes 901 to 906
constexpr qint16 StockFigure = 9;  // 1001 a figure without a count, 1002 a count
constexpr qint16 PayType = 10;     // ways of payment 1101 to 1105
constexpr qint16 DepositKind = 11;
constexpr qint16 LoanKind = 12;
constexpr qint16 SowEvents = 21;  // events offered on a sow's record
constexpr qint16 BoarEvents = 22; // events offered on a boar's record
constexpr qint16 SowStart = 23;
constexpr qint16 BoarStart = 24;
constexpr qint16 EventNames = 26; // every event code
constexpr qint16 RecordKind = 27;
constexpr qint16 HerdStatus = 29;
constexpr qint16 Diseases = 31;
constexpr qint16 CullingCauses = 33;
constexpr qint16 CullingKinds = 34;
constexpr qint16 TreatmentKinds = 35;
constexpr qint16 PigletDeathCauses = 36;
constexpr qint16 CheckResults = 37;
constexpr qint16 EntryCommands = 41;
} // namespace CodeGroup

// One row of the code book.
struct CodeBookRow {
    qint16 GroupNumber = 0;
    qint32 Code = 0;
    QString Name;
    qint16 Status = 1; // 1 in use
};

// One title line of an event code.
struct EventTitleRow {
    qint16 EventNum = 0;
    qint16 LineNo = 0; // 1 to 6
    QString ShortTitle;
    QString LongTitle;
};

// The table itself is defined in core, whose lookups read it.
using core::codeBookTableDef;
using core::CodeNameWidth;
namespace CodeBookFields = core::CodeBookFields;

// The caption the code picker shows for a group ("UnitType", "All", ...); empty for a
// group without one.
QString codeGroupCaption(int group);

// The text forms of the reference rows: UTF-8, one row a line, fields separated by tabs;
// blank lines and lines starting with "#" are skipped. Code book: GroupNumber, Code, Name,
// Status. Event titles: EventNum, LineNo, ShortTitle, LongTitle. A malformed line, a name
// or title longer than its field, or a repeated key fails with the line number in `error`.
bool parseCodeBookText(const QByteArray &text, QList<CodeBookRow> &rows, QString &error);
bool parseEventTitleText(const QByteArray &text, QList<EventTitleRow> &rows, QString &error);

// The reference rows that ship with the program (embedded in this library).
bool referenceCodeBookRows(QList<CodeBookRow> &rows, QString &error);
bool referenceEventTitleRows(QList<EventTitleRow> &rows, QString &error);

// A new table file from the definition (replacing one of that name), then every row in one
// write: `fill` sets the fields of the appended row. Table-layer failures are raised as
// db::DbError.
template <typename Row, typename Fill>
void writeTable(const QString &filePath, const db::TableDef &def, const QList<Row> &rows, Fill fill)
{
    db::Table::createTable(filePath, def);
    db::Table table;
    table.setTableName(filePath);
    table.setExclusive(true);
    table.open();
    db::Transaction change; // the posts share one commit; none lands if one fails
    for (const Row &row : rows) {
        table.append();
        fill(table, row);
        table.post();
    }
    change.commit();
}

// Creates (or replaces) the table file and fills it with the rows, in one write. Table-layer
// failures are raised as db::DbError.
void writeCodeBookTable(const QString &filePath, const QList<CodeBookRow> &rows);
void writeEventTitleTable(const QString &filePath, const QList<EventTitleRow> &rows);

} // namespace farmdata
