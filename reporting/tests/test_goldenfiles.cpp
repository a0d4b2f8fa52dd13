// The one golden-file check every report's test uses (testsupport/golden.h).
#include "testsupport/golden.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

// Sets the update switch for a test and puts back what the run had (an update run of the
// whole program keeps its setting for the tests after this one).
struct UpdateMode {
    explicit UpdateMode(bool on)
        : m_had(qEnvironmentVariableIsSet("TELLORN_UPDATE_GOLDEN")),
          m_value(qgetenv("TELLORN_UPDATE_GOLDEN"))
    {
        if (on)
            qputenv("TELLORN_UPDATE_GOLDEN", "1");
        else
            qunsetenv("TELLORN_UPDATE_GOLDEN");
    }
    ~UpdateMode()
    {
        if (m_had)
            qputenv("TELLORN_UPDATE_GOLDEN", m_value);
        else
            qunsetenv("TELLORN_UPDATE_GOLDEN");
    }
    UpdateMode(const UpdateMode &) = delete;
    UpdateMode &operator=(const UpdateMode &) = delete;

private:
    bool m_had;
    QByteArray m_value;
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
