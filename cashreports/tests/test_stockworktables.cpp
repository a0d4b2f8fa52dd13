// The work tables of the stock card and feed-mixing reports.

#include "cashreports/stockworktables.h"

#include "core/scriptedmessages.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>

#include <QFile>

#include <vector>

namespace {

// Returns 2^32 bytes (4,294,967,296), far above the one-megabyte floor, so both copies below go
// ahead.
qint64 roomyWorkDisk(const QString &)
{
    return 1LL << 32;
}
// Returns 1,000,000 bytes; the copy refuses at this figure, so the check treats it as less than
// one megabyte.
qint64 oneMegabyteWorkDisk(const QString &)
{
    return 1000000;
}

TEST(StockWorkTables, CopiedWhenMissingAndRefusedOnAFullDisk)
{
    using namespace cashreports;
    core::ScriptedMessageScope messages;
    testsupport::TempFolder program;
    testsupport::TempFolder work;
    // The program folder holds the templates under names with a Null prefix and mixed case; the
    // copies land without that prefix.
    testsupport::writeBytes(program.file(QStringLiteral("NullStockcardBody.db")), "body");
    testsupport::writeBytes(program.file(QStringLiteral("NULLSTOCKCARDHEAD.DB")), "head");
    testsupport::writeBytes(program.file(QStringLiteral("NullFeedMix.db")), "mix");
    // A head table is already in the work folder in lower case; it must survive the copy and no
    // second, differently cased head may appear.
    testsupport::writeBytes(work.file(QStringLiteral("stockcardhead.db")), "kept");

    // Installs a process-wide free-space hook; it is reset to nullptr at the end so later tests
    // see the default.
    SetFreeBytesFunction(&oneMegabyteWorkDisk);
    // The refusal happens before any file is written, so the body table is absent afterwards, and
    // one message with an error beep is shown.
    EXPECT_FALSE(CopyStockCardTables(program.path(), work.path()));
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text,
              QStringLiteral("พื้นที่บนจานเก็บข้อมูลน้อยกว่า 1 เมกกะไบท์่ไม่สามารถออกรายงานได้ !!!"));
    EXPECT_EQ(messages.beeps(), std::vector<core::Beep>{core::Beep::Error});
    EXPECT_FALSE(QFile::exists(work.file(QStringLiteral("StockcardBody.db"))));

    SetFreeBytesFunction(&roomyWorkDisk);
    messages.clear();
    // With room, the body is copied from NullStockcardBody.db to StockcardBody.db, and the
    // existing stockcardhead.db keeps its content.
    EXPECT_TRUE(CopyStockCardTables(program.path(), work.path()));
    EXPECT_TRUE(CopyFeedMixTable(program.path(), work.path()));
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_EQ(testsupport::readBytes(work.file(QStringLiteral("StockcardBody.db"))), "body");
    EXPECT_EQ(testsupport::readBytes(work.file(QStringLiteral("stockcardhead.db"))), "kept");
    EXPECT_FALSE(QFile::exists(work.file(QStringLiteral("StockcardHead.db"))));
    EXPECT_EQ(testsupport::readBytes(work.file(QStringLiteral("FeedMix.db"))), "mix");

    // A template that is missing is not reported here; the later open tells.
    testsupport::TempFolder empty;
    // The source folder is empty and the destination ends in a slash; the call still returns true
    // and shows nothing.
    EXPECT_TRUE(CopyFeedMixTable(empty.path(), empty.path() + QStringLiteral("/")));
    EXPECT_TRUE(messages.shown().empty());
    SetFreeBytesFunction(nullptr);
}

} // namespace
