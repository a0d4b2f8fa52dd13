// The pick-list files of the program folder: how their bytes become names, and the code
// book behind a missing file.
#include "core/codec.h"
#include "farmdata/codebook.h"
#include "farmdata/picklists.h"
#include "testsupport/testsupport.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace farmdata;

namespace {

// One parse case: a label for SCOPED_TRACE, the file bytes, and the names expected from them.
struct ParseCase {
    const char *name;
    QByteArray bytes;
    QStringList names;
};

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// Only the open is asserted; the write itself is not checked.
void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST(PickLists, BytesBecomeNames)
{
    const QByteArray tis = core::toWindows874(u("อาหารสำเร็จ\r\nพรีมิกซ์\r\n"));
    const ParseCase cases[] = {
        {"UTF-8 with CR LF and blank lines",
         "\xEF\xBB\xBF" + u("อาหารสำเร็จ\r\n\r\n  พรีมิกซ์  \r\n").toUtf8(),
         {u("อาหารสำเร็จ"), u("พรีมิกซ์")}},
        {"Windows-874 from the older program", tis, {u("อาหารสำเร็จ"), u("พรีมิกซ์")}},
        {"control characters dropped",
         QByteArray("ab\x01\x7f"
                    "c\tx\n\x02\n",
                    10),
         {u("abcx")}},
        {"empty file", QByteArray(), {}},
        {"a long name is cut",
         QByteArray(100, 'x'),
         {QString(MaxPickListNameLength, QLatin1Char('x'))}},
    };
    for (const ParseCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParsePickList(c.bytes), c.names);
    }
}

TEST(PickLists, HugeFilesAreBounded)
{
    QByteArray lines;
    // The input grows to twice MaxPickListBytes, yet exactly MaxPickListNames names come back.
    while (lines.size() < 2 * MaxPickListBytes)
        lines += u("วัตถุดิบอาหารสัตว์\n").toUtf8();
    const QStringList names = ParsePickList(lines);
    EXPECT_EQ(names.size(), MaxPickListNames);
    // A cut in the middle of a character leaves the file UTF-8.
    EXPECT_EQ(names.first(), u("วัตถุดิบอาหารสัตว์"));
}

TEST(PickLists, AFileBeforeTheCodeBook)
{
    testsupport::TempFolder folder;
    // Rows are group, code, name and a flag. Without a file, group 5 yields its names whose flag
    // is 1, in code order. Code 602, with flag 0, and group 7 are left out.
    QList<CodeBookRow> rows = {{5, 601, u("เวชภัณฑ์"), 1},
                               {5, 602, u("ยาผสมอาหาร"), 0},
                               {5, 615, u("อาหารผสมเอง"), 1},
                               {7, 801, u("ค่าแรง"), 1}};
    writeCodeBookTable(folder.file(QStringLiteral("CodeBook.DB")), rows);
    db::Table codes;
    codes.setTableName(folder.file(QStringLiteral("CodeBook.DB")));
    codes.open();

    // Without the file: the group's names in use.
    EXPECT_EQ(PickList(folder.path(), QStringLiteral("IngdType.STR"), codes, 5),
              (QStringList{u("เวชภัณฑ์"), u("อาหารผสมเอง")}));
    // With it (any letter case): the file alone.
    write(folder.file(QStringLiteral("ingdtype.str")), u("อาหารสำเร็จ\n").toUtf8());
    EXPECT_EQ(PickList(folder.path(), QStringLiteral("IngdType.STR"), codes, 5),
              QStringList{u("อาหารสำเร็จ")});
}
