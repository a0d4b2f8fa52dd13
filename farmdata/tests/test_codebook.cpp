// The code book and event titles: the reference rows as shipped, their text form, and the
// tables the build writes into the program folder.
#include "core/global.h"
#include "core/zqutil.h"
#include "db/schema.h"
#include "db/table.h"
#include "farmdata/codebook.h"
#include "farmdata/farmdata.h"
#include "farmdata/sowrecords.h"
#include "testsupport/testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>

#include <gtest/gtest.h>

using namespace farmdata;

namespace {

// Loads the shipped code-book rows. It uses EXPECT rather than ASSERT because gtest's ASSERT
// macros work only in functions returning void. On failure the error text is printed and the
// caller goes on with whatever rows were filled, possibly none.
QList<CodeBookRow> codeRows()
{
    QList<CodeBookRow> rows;
    QString error;
    EXPECT_TRUE(referenceCodeBookRows(rows, error)) << error.toStdString();
    return rows;
}

// Same pattern as codeRows, for the event title rows.
QList<EventTitleRow> titleRows()
{
    QList<EventTitleRow> rows;
    QString error;
    EXPECT_TRUE(referenceEventTitleRows(rows, error)) << error.toStdString();
    return rows;
}

// Maps code to name for one group. Rows of other groups are skipped, and a second row with the
// same code replaces the first. The QMap keeps codes in ascending order, so a test that walks it
// sees them sorted.
QMap<int, QString> group(const QList<CodeBookRow> &rows, int number)
{
    QMap<int, QString> names;
    for (const CodeBookRow &row : rows) {
        if (row.GroupNumber == number)
            names.insert(row.Code, row.Name);
    }
    return names;
}

// Event codes and the number of value rows the entry screen gives each (codes without
// value rows are left out): their title lines caption those rows.
const QMap<int, int> ValueRowsByEventCode = {
    {0, 1},  {1, 1},  {2, 1},  {3, 1},  {4, 4},  {5, 1},  {6, 2},  {7, 1},
    {8, 2},  {9, 1},  {10, 1}, {12, 2}, {13, 3}, {14, 1}, {15, 1}, {16, 1},
    {17, 1}, {18, 1}, {20, 2}, {22, 1}, {25, 2}, {26, 1},
};

} // namespace

// --- The shipped rows ---------------------------------------------------------------------

struct NamedCode {
    // Group number and code together name the row whose text is compared.
    int group;
    int code;
    const char *name; // the text the program's own messages and rules rely on
};

// Each NamedCode below becomes its own test instance, so a wrong name reports its group and code.
class NamedCodes : public testing::TestWithParam<NamedCode> {};

// A missing code makes value() return an empty QString, so an absent row fails as an empty name
// rather than crashing.
TEST_P(NamedCodes, CarryTheNameTheProgramUses)
{
    const NamedCode c = GetParam();
    EXPECT_EQ(group(codeRows(), c.group).value(c.code), QString::fromUtf8(c.name))
        << "group " << c.group << " code " << c.code;
}

// Group 2 codes 54 and 55 expect the same text; NamesAreUniqueWithinAGroup allows exactly that
// pair.
INSTANTIATE_TEST_SUITE_P(
    ReferenceRows, NamedCodes,
    testing::Values(
        NamedCode{2, 51, "สำนักงาน"}, NamedCode{2, 52, "แม่พันธุ์"}, NamedCode{2, 53, "พ่อพันธุ์"},
        NamedCode{2, 54, "พ่อแม่พันธุ์"}, NamedCode{2, 55, "พ่อแม่พันธุ์"}, NamedCode{2, 56, "อนุบาล"},
        NamedCode{2, 57, "สุกรขุน"}, NamedCode{2, 58, "สาวทดแทน"}, NamedCode{2, 59, "โรงขาย"},
        NamedCode{2, 60, "โรงอาหาร"}, NamedCode{5, 610, "อาหารสำเร็จ"},
        NamedCode{5, 615, "อาหารผสมเอง"}, NamedCode{26, 0, "เข้าฝูง"}, NamedCode{26, 3, "แท้ง"},
        NamedCode{26, 4, "คลอด"}, NamedCode{26, 5, "ฝากเลี้ยง"}, NamedCode{26, 6, "หย่านม"},
        NamedCode{26, 7, "เลี้ยงลูก"}, NamedCode{26, 11, "พ่อเข้าฝูง"}, NamedCode{26, 15, "เริ่มบันทึกใหม่"},
        NamedCode{26, 18, "ท้องลม"}, NamedCode{26, 20, "แยกหย่านม"}, NamedCode{41, 1, "เบอร์ต่อไป"}));

// One group and the codes the program reads from it.
struct CodeRange {
    int group;
    QList<int> codes; // every one must be present
};

class CompleteGroups : public testing::TestWithParam<CodeRange> {};

// Only presence is checked here; the text of a code is checked by NamedCodes.
TEST_P(CompleteGroups, HoldEveryCodeTheProgramReads)
{
    const CodeRange range = GetParam();
    const QMap<int, QString> names = group(codeRows(), range.group);
    for (int code : range.codes)
        EXPECT_TRUE(names.contains(code)) << "group " << range.group << " lacks code " << code;
}

// Builds an inclusive run of codes: span(51, 60) gives the ten codes 51 to 60, and a first above
// last gives an empty list.
QList<int> span(int first, int last)
{
    QList<int> codes;
    for (int c = first; c <= last; ++c)
        codes << c;
    return codes;
}

// Group 26 must hold all 28 codes from 0 to 27, and group 29 all 15 codes from 0 to 14.
INSTANTIATE_TEST_SUITE_P(ReferenceRows, CompleteGroups,
                         testing::Values(CodeRange{1, {1}}, CodeRange{2, span(51, 60)},
                                         CodeRange{3, {101, 102}}, CodeRange{5, span(601, 627)},
                                         CodeRange{6, span(701, 706)}, CodeRange{7, span(801, 823)},
                                         CodeRange{8, {901, 902, 903, 904, 905}},
                                         CodeRange{10, span(1101, 1105)},
                                         CodeRange{26, span(0, 27)}, CodeRange{29, span(0, 14)},
                                         CodeRange{33, {2, 3, 4, 5, 51}}, CodeRange{34, span(0, 4)},
                                         CodeRange{37, {0, 1}},
                                         CodeRange{41, {1, 2, 4, 5, 6, 7, 8, 9}}));

// Several groups listed here (11, 12, 21, 22, 31, 35, 36) have no CompleteGroups entry, so this
// non-empty check is the only one they get.
TEST(ReferenceRows, EveryGroupThatIsReadHasRows)
{
    const QList<CodeBookRow> rows = codeRows();
    for (int number : {1, 2, 3, 5, 6, 7, 8, 10, 11, 12, 21, 22, 26, 29, 31, 33, 34, 35, 36, 37, 41})
        EXPECT_FALSE(group(rows, number).isEmpty()) << "group " << number;
}

// A name typed in full must lead to one code; only the two parent-stock types share theirs.
TEST(ReferenceRows, NamesAreUniqueWithinAGroup)
{
    // Key is the group and the case-folded name, and the value is the last code seen for it.
    // Because insert overwrites, a third row with the same name would be compared against the
    // second.
    QHash<std::pair<int, QString>, int> seen;
    for (const CodeBookRow &row : codeRows()) {
        // Case folding makes names that differ only in letter case count as the same name.
        const auto key = std::make_pair(int(row.GroupNumber), row.Name.toCaseFolded());
        if (seen.contains(key)) {
            // The one allowed clash is group 2 with 54 seen before 55. If code 55 came first in
            // the rows, this check would fail.
            const bool parentStock =
                row.GroupNumber == 2 && seen.value(key) == 54 && row.Code == 55;
            EXPECT_TRUE(parentStock)
                << "group " << row.GroupNumber << ": " << row.Name.toStdString() << " for codes "
                << seen.value(key) << " and " << row.Code;
        }
        seen.insert(key, row.Code);
    }
}

// Each code offered in the sow, boar and start groups must carry the same text as in the
// event-names group.
TEST(ReferenceRows, OfferedEventsBearTheirEventNames)
{
    const QList<CodeBookRow> rows = codeRows();
    const QMap<int, QString> names = group(rows, CodeGroup::EventNames);
    for (int offered : {int(CodeGroup::SowEvents), int(CodeGroup::BoarEvents),
                        int(CodeGroup::SowStart), int(CodeGroup::BoarStart)}) {
        const QMap<int, QString> offer = group(rows, offered);
        for (auto it = offer.cbegin(); it != offer.cend(); ++it) {
            EXPECT_EQ(it.value(), names.value(it.key()))
                << "group " << offered << " code " << it.key();
            // The entry screen knows the value rows of codes 0 to 26 only.
            EXPECT_LE(it.key(), 26) << "group " << offered;
        }
    }
    // Code 11 may be offered for boars but not for sows.
    EXPECT_FALSE(group(rows, CodeGroup::SowEvents).contains(11));
    EXPECT_TRUE(group(rows, CodeGroup::BoarEvents).contains(11));
}

// The reference rows all ship in use (status 1), though the parser itself accepts status 0.
TEST(ReferenceRows, EveryRowIsInUse)
{
    for (const CodeBookRow &row : codeRows())
        EXPECT_EQ(row.Status, 1) << row.GroupNumber << "/" << row.Code;
}

// Counts title lines per event code. QMap equality needs the same keys and counts: event 4 needs
// exactly four lines, and an event with title lines but no entry in ValueRowsByEventCode fails.
TEST(ReferenceRows, TitlesCaptionEveryValueRowOfTheirEvent)
{
    QMap<int, int> lines;
    for (const EventTitleRow &row : titleRows())
        ++lines[row.EventNum];
    EXPECT_EQ(lines, ValueRowsByEventCode);
}

// Numbers 2, 26 and 50 have captions. Numbers 15 and 51 have none, and neither does the negative
// -1, so each gives an empty QString.
TEST(ReferenceRows, GroupCaptionsComeFromTheFixedTable)
{
    EXPECT_EQ(codeGroupCaption(2), QStringLiteral("UnitType"));
    EXPECT_EQ(codeGroupCaption(26), QStringLiteral("All"));
    EXPECT_EQ(codeGroupCaption(50), QStringLiteral("Grow"));
    EXPECT_EQ(codeGroupCaption(15), QString());
    EXPECT_EQ(codeGroupCaption(51), QString());
    EXPECT_EQ(codeGroupCaption(-1), QString());
}

// --- The text form --------------------------------------------------------------------------

struct BadText {
    // Also serves as the readable test name, through the generator below.
    const char *what;
    QByteArray text;
    int line; // the line the error names
};

// One instance per malformed text; each must be refused and name the offending line.
class CodeBookTextErrors : public testing::TestWithParam<BadText> {};

TEST_P(CodeBookTextErrors, NameTheLine)
{
    QList<CodeBookRow> rows;
    QString error;
    EXPECT_FALSE(parseCodeBookText(GetParam().text, rows, error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("line %1:").arg(GetParam().line)))
        << error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Parser, CodeBookTextErrors,
                         testing::Values(BadText{"three fields", "# c\n1\t1\tA\t1\n2\t5\tB\n", 3},
                                         BadText{"code not a number", "1\tx\tA\t1\n", 1},
                                         BadText{"status beyond 1", "1\t1\tA\t2\n", 1},
                                         BadText{"empty name", "\n1\t1\t \t1\n", 2},
                                         BadText{"name too long",
                                                 "1\t1\t" + QByteArray(41, 'N') + "\t1\n", 1},
                                         BadText{"key twice", "1\t1\tA\t1\n1\t1\tB\t1\n", 2}),
                         [](const testing::TestParamInfo<BadText> &info) {
                             return QString::fromLatin1(info.param.what)
                                 .replace(QLatin1Char(' '), QLatin1Char('_'))
                                 .toStdString();
                         });

// CRLF endings, comment lines and blank lines are skipped. Spaces around a number (" 2 ") still
// parse, and status 0 is accepted.
TEST(Parser, ReadsRowsSkippingCommentsBlankLinesAndCarriageReturns)
{
    QList<CodeBookRow> rows;
    QString error;
    ASSERT_TRUE(
        parseCodeBookText("# head\r\n\r\n26\t4\tคลอด\t1\r\n 2 \t51\tสำนักงาน\t0\n", rows, error))
        << error.toStdString();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].GroupNumber, 26);
    EXPECT_EQ(rows[0].Code, 4);
    EXPECT_EQ(rows[0].Name, QStringLiteral("คลอด"));
    EXPECT_EQ(rows[1].GroupNumber, 2);
    EXPECT_EQ(rows[1].Status, 0);
}

// Titles for one event must number their lines without a gap (1 then 3 is refused), and a line
// number of 7 is refused. A short title of 13 characters and a long title of 81 characters are
// refused. The same rows list is reused across calls, so its size is checked only right after the
// first call.
TEST(Parser, EventTitlesRefuseGapsLongTitlesAndSeventhLines)
{
    QList<EventTitleRow> rows;
    QString error;
    EXPECT_TRUE(parseEventTitleText("4\t1\tเป็น\tlong\n4\t2\tตาย\tlong\n", rows, error));
    EXPECT_EQ(rows.size(), 2);
    EXPECT_FALSE(parseEventTitleText("4\t1\ta\tb\n4\t3\tc\td\n", rows, error));
    EXPECT_FALSE(parseEventTitleText("4\t7\ta\tb\n", rows, error));
    EXPECT_FALSE(parseEventTitleText("4\t1\t" + QByteArray(13, 'a') + "\tb\n", rows, error));
    EXPECT_FALSE(parseEventTitleText("4\t1\ta\t" + QByteArray(81, 'b') + "\n", rows, error));
    // Thai characters count one each (three UTF-8 bytes): twelve of them fit a short title.
    const QByteArray twelveThai = QString(12, QChar(0x0E01)).toUtf8();
    // Twelve Thai characters are 36 UTF-8 bytes and are accepted, so the bound counts characters,
    // not bytes.
    EXPECT_TRUE(parseEventTitleText("9\t1\t" + twelveThai + "\tb\n", rows, error))
        << error.toStdString();
    // A thirteenth Thai character (three more bytes) goes over the bound.
    EXPECT_FALSE(parseEventTitleText("9\t1\t" + twelveThai + "\xe0\xb8\x81\tb\n", rows, error));
}

// --- The tables ---------------------------------------------------------------------------

// A code book written from rows answers the shared lookups: in-use rows by group and code,
// names back to codes whatever their status.
TEST(CodeBookTable, LookupsFollowTheStatus)
{
    // Three rows in group 34, the last with status 0.
    testsupport::TempFolder folder;
    const QString path = folder.file(QStringLiteral("CodeBook.DB"));
    writeCodeBookTable(path, {{34, 0, QStringLiteral("คัดขาย"), 1},
                              {34, 1, QStringLiteral("ตาย"), 1},
                              {34, 2, QStringLiteral("เลิกใช้"), 0}});
    db::Table table;
    table.setTableName(path);
    QString name;
    // The same name variable is reused, so the empty result of the next lookup shows CodeToName
    // clears it when the row is not in use.
    ZqUtil::CodeToName(table, 34, 1, name);
    EXPECT_EQ(name, QStringLiteral("ตาย"));
    ZqUtil::CodeToName(table, 34, 2, name);
    EXPECT_EQ(name, QString());
    // NameToCode finds the status-0 row, while group 33 has no rows at all and gives -1.
    EXPECT_EQ(ZqUtil::NameToCode(table, 34, QStringLiteral("เลิกใช้")), 2);
    EXPECT_EQ(ZqUtil::NameToCode(table, 33, QStringLiteral("ตาย")), -1);
}

// --- The program folder the build lays out ------------------------------------------------

class BuiltProgramFolder : public testing::Test {
protected:
    // The folder the build filled, as testsupport reports it.
    QDir folder{testsupport::builtProgramDir()};

    // Resolves a file name in that folder through the same calls the program uses, so the tests
    // find files the way the program does.
    QString path(const QString &name) const
    {
        return core::Global::ResolveFile(core::Global::WithSeparator(folder.path()), name);
    }
};

// Each registered template must exist, open read-only, list its fields in definition order and
// carry every secondary index. The size floor of 12 keeps an empty registry from passing with no
// checks.
TEST_F(BuiltProgramFolder, HoldsEveryTemplateAndItOpens)
{
    const QList<db::TableDef> templates = db::SchemaRegistry::templates();
    ASSERT_GE(templates.size(), 12);
    for (const db::TableDef &def : templates) {
        SCOPED_TRACE(def.fileName.toStdString());
        db::Table table;
        table.setTableName(path(def.fileName));
        table.setReadOnly(true);
        // SCOPED_TRACE names the file, and ASSERT ends the test at the first missing one.
        ASSERT_TRUE(table.exists());
        table.open();
        QStringList names;
        for (const db::FieldDef &f : def.fields)
            names << f.name;
        EXPECT_EQ(table.fieldNames(), names);
        for (const db::IndexDef &ix : def.secondaryIndexes())
            EXPECT_NE(table.definition().index(ix.name), nullptr) << ix.name.toStdString();
    }
}

// The build must ship the control file and leave it at zero bytes.
TEST_F(BuiltProgramFolder, HoldsTheNetworkControlFileEmpty)
{
    const QFileInfo info(path(core::Global::NetControlFileName));
    EXPECT_TRUE(info.isFile());
    EXPECT_EQ(info.size(), 0);
    EXPECT_TRUE(core::Global::NetworkControlFileExists(folder.path()));
}

// Every reference row must read back by group and code. Reverse lookup by name is checked only
// where the name is unique in its group, because group 2 codes 54 and 55 share a name and either
// code could come back.
TEST_F(BuiltProgramFolder, CodeBookHoldsTheReferenceRowsForTheLookups)
{
    db::Table table;
    table.setTableName(path(QStringLiteral("CodeBook.DB")));
    table.setReadOnly(true);
    table.setIndexName(QStringLiteral("CodeGroupInd"));
    table.open();
    const QList<CodeBookRow> rows = codeRows();
    // The table must hold exactly the reference rows, no more and no fewer.
    EXPECT_EQ(table.recordCount(), rows.size());
    QHash<std::pair<int, QString>, int> nameCount;
    for (const CodeBookRow &row : rows)
        ++nameCount[{row.GroupNumber, row.Name.toCaseFolded()}];
    for (const CodeBookRow &row : rows) {
        QString name;
        ZqUtil::CodeToName(table, row.GroupNumber, row.Code, name);
        EXPECT_EQ(name, row.Name) << row.GroupNumber << "/" << row.Code;
        if (nameCount.value({row.GroupNumber, row.Name.toCaseFolded()}) == 1) {
            EXPECT_EQ(ZqUtil::NameToCode(table, row.GroupNumber, row.Name), row.Code);
        }
    }
}

// The typed-name search of the entry routines: the group's rows in name order, positioned
// on the nearest name at or after the text.
TEST_F(BuiltProgramFolder, CodeBookNameIndexFindsTheNearestNameOfAGroup)
{
    // NameInd orders the rows by name, and the filter leaves the five rows of group 34.
    db::Table table;
    table.setTableName(path(QStringLiteral("CodeBook.DB")));
    table.setReadOnly(true);
    table.setIndexName(QStringLiteral("NameInd"));
    table.open();
    table.setFilter(CodeBookFields::GroupNumber + QStringLiteral(" = 34"));
    table.setFiltered(true);
    EXPECT_EQ(table.recordCount(), 5);
    // Nearest search stands on the first name at or after the text in index order; here that is
    // the name beginning with the typed prefix, code 1.
    table.findNearest({QStringLiteral("ตา")});
    EXPECT_EQ(table.fieldByName(CodeBookFields::Name).asString(), QStringLiteral("ตาย"));
    EXPECT_EQ(table.fieldByName(CodeBookFields::Code).asInteger(), 1);
}

TEST_F(BuiltProgramFolder, EventTitlesHoldTheReferenceRows)
{
    db::Table table;
    table.setTableName(path(QStringLiteral("KtTitle.DB")));
    table.setReadOnly(true);
    table.setIndexName(QStringLiteral("EventNumLineNoInd"));
    table.open();
    const QList<EventTitleRow> rows = titleRows();
    ASSERT_EQ(table.recordCount(), rows.size());
    ASSERT_TRUE(table.findKey({4, 4}));
    EXPECT_EQ(table.fieldByName(EventTitleFields::ShortTitle).asString(), QStringLiteral("นน.รวม"));
}

TEST_F(BuiltProgramFolder, BackupSlotTemplatesCarryTheirSlots)
{
    // Each backup slot table must hold at least one slot, with names and order as BackupSlotNames
    // gives for that table.
    for (const QString &name : BackupSlotTableNames()) {
        db::Table table;
        table.setTableName(path(name));
        table.setReadOnly(true);
        table.open();
        QStringList slotNames;
        // The isEmpty test ends the loop at once on an empty table.
        for (table.first(); !table.eof() && !table.isEmpty(); table.next())
            slotNames << table.fieldByName(BackupSlotFields::Name).asString();
        EXPECT_FALSE(slotNames.isEmpty()) << name.toStdString();
        EXPECT_EQ(slotNames, BackupSlotNames(name));
    }
}
