// The one golden-file check every report's test uses (testsupport/golden.h).
#include "testsupport/golden.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

struct UpdateMode {
    explicit UpdateMode(bool on)
    {
        if (on)
            qputenv("TELLORN_UPDATE_GOLDEN", "1");
        else
            qunsetenv("TELLORN_UPDATE_GOLDEN");
    }
    ~UpdateMode() { qunsetenv("TELLORN_UPDATE_GOLDEN"); }
};

TEST(GoldenFiles, ChangesListTheLinesThatDiffer)
{
    EXPECT_TRUE(testsupport::goldenChanges("a\nb\n", "a\nb\n").isEmpty());
    EXPECT_EQ(testsupport::goldenChanges("a\nb\nc", "a\nB\nc"),
              (QStringList{QStringLiteral("line 2: -b"), QStringLiteral("line 2: +B")}));
    EXPECT_EQ(testsupport::goldenChanges("a", "a\nnew"),
              QStringList{QStringLiteral("line 2: +new")});
    EXPECT_EQ(testsupport::goldenChanges("a\r\n", "a\n"),
              (QStringList{QStringLiteral("line 1: -a\r"), QStringLiteral("line 1: +a")}));
    const QStringList many = testsupport::goldenChanges("1\n2\n3\n4", "a\nb\nc\nd", 2);
    EXPECT_EQ(many.size(), 3);
    EXPECT_EQ(many.last(), QStringLiteral("..."));
}

TEST(GoldenFiles, AnUpdateRunWritesTheReferenceAndFailsUnlessNothingChanged)
{
    testsupport::TempFolder folder;
    const QString reference = folder.file(QStringLiteral("golden/R.txt"));
    {
        // A check run: a missing reference fails and is not written.
        UpdateMode check(false);
        EXPECT_NONFATAL_FAILURE(testsupport::expectGolden(reference, "new\n"), "missing");
        EXPECT_FALSE(QFileInfo::exists(reference));
    }
    {
        UpdateMode update(true);
        EXPECT_NONFATAL_FAILURE(testsupport::expectGolden(reference, "new\n"), "written");
        EXPECT_EQ(testsupport::readBytes(reference), QByteArray("new\n"));
        EXPECT_NONFATAL_FAILURE(testsupport::expectGolden(reference, "newer\n"), "line 1: +newer");
        EXPECT_EQ(testsupport::readBytes(reference), QByteArray("newer\n"));
        // Nothing changed: the update run passes.
        testsupport::expectGolden(reference, "newer\n");
    }
    UpdateMode check(false);
    testsupport::expectGolden(reference, "newer\n");
    EXPECT_NONFATAL_FAILURE(testsupport::expectGolden(reference, "other\n"), "line 1: -newer");
    EXPECT_NONFATAL_FAILURE(
        testsupport::expectGoldenFile(reference, folder.file(QStringLiteral("none.txt"))),
        "nothing written");
}

} // namespace
