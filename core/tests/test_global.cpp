/*
 * Tests the program-wide state and the INI files built from it: the per-user connection file, the
 * network file ZQNET.INI and the log file ZQLOGFILE.INI, each compared byte for byte with CRLF
 * line ends. GlobalTest resets the global context and works on its own GlobalContext whose private
 * folder is a temporary folder, so every file is written there; ReadNetIni and ReadLogIni create a
 * missing file from defaults and then read it back. The selection functions for site, farm and
 * unit build folder paths below the program folder and return an empty string on success or a Thai
 * refusal text. Name checks, folder building and time-out conversion are tested without any file.
 */
#include "core/global.h"
#include "core/inifile.h"

#include "testsupport/testsupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <climits>

using namespace core;

namespace {

using testsupport::readBytes;
using testsupport::writeBytes;

// A fresh program state whose private work folder is a temporary folder; the program
// folder is a fixed text, since these files only record it.
class GlobalTest : public ::testing::Test {
protected:
    // Each test gets a reset global context plus its own m_ctx, with a fixed program folder and
    // the temporary folder, ending in a separator, as private folder.
    void SetUp() override
    {
        resetGlobalContext();
        m_ctx.programpath = QStringLiteral("/opt/pendrix/");
        m_ctx.zqPrivateDir = m_private.path() + QLatin1Char('/');
    }
    // Reset again so values set by one test cannot reach the next.
    void TearDown() override { resetGlobalContext(); }

    // The start-up defaults of the main program before "ZQNET.INI" is read.
    void mainProgramNetworkDefaults()
    {
        m_ctx.zqHost = true;
        m_ctx.zqnetfilepath = Global::DefaultNetworkFolder(m_ctx.programpath);
        m_ctx.zqMainFilePath = m_ctx.programpath;
        m_ctx.zqdatafilepath = m_ctx.programpath;
        // The in-memory form of an INI time-out of 20, as TimeOutFromIni shows.
        m_ctx.zqTimeOut = 20'000'000;
        m_ctx.TimeOutRound = 10;
    }

    QByteArray todayText() const
    {
        // Today's date as the INI text writes it, used to predict the today line.
        return Global::DateToIniText(Global::CurrentDateNumber()).toUtf8();
    }

    testsupport::TempFolder m_private;
    GlobalContext m_ctx;
};

} // namespace

TEST_F(GlobalTest, FreshStateHoldsNothingButTheVersion)
{
    // Sets two fields, resets, and checks that everything is zero or empty except the version
    // texts.
    GlobalContext &g = globalContext();
    g.FarmName = QStringLiteral("x");
    g.fparams = GlobalContext::HerdParamsPresent;
    resetGlobalContext();
    EXPECT_TRUE(g.FarmName.isEmpty());
    EXPECT_EQ(g.fparams, 0);
    EXPECT_EQ(g.zqTimeOut, 0);
    EXPECT_FALSE(g.zqHost);
    EXPECT_EQ(g.today, 0.0);
    EXPECT_TRUE(g.UserRecords.isEmpty());
    EXPECT_EQ(g.ReportPasswords[0], 0);
    EXPECT_EQ(g.ReportPasswords[GlobalContext::ReportPasswordCount - 1], 0);
    EXPECT_EQ(g.VersionText, QStringLiteral("4.0"));
    EXPECT_EQ(g.BuildText, QStringLiteral("1.81.0568"));
    EXPECT_DOUBLE_EQ(g.ProgramVersion, 4.0);
}

TEST_F(GlobalTest, DefaultConnectionIniIsTheFixedText)
{
    m_ctx.zqnusers = 2;
    m_ctx.zqusername = QStringLiteral("USER2");
    m_ctx.zqMainFilePath = m_ctx.programpath;
    m_ctx.zqPrivateDir = QStringLiteral("/home/somchai/Tellorn/");
    m_ctx.today = 45000;
    m_ctx.zqHost = true;
    m_ctx.zqnetfilepath = QStringLiteral("/opt/pendrix/");
    m_ctx.zqdatafilepath = QStringLiteral("/opt/pendrix/");
    m_ctx.zqTimeOut = 0; // not set: written as 20 and set to 20,000,000
    const QString path = m_private.file(QStringLiteral("USER2.INI"));
    // Lines end in CRLF and the time-out is written in millions: 20 stands for 20,000,000.
    ASSERT_TRUE(Global::WriteDefaultConnectionIni(path, m_ctx));
    EXPECT_EQ(readBytes(path), QByteArray("[Global]\r\n"
                                          "zqfarmactive=FALSE\r\n"
                                          "otheractive=0\r\n"
                                          "zqnusers=2\r\n"
                                          "zqusername=USER2\r\n"
                                          "programpath=/opt/pendrix/\r\n"
                                          "FarmName=\r\n"
                                          "UnitName=\r\n"
                                          "today=45000\r\n"
                                          "zqMainFilePath=/opt/pendrix/\r\n"
                                          "zqFarmFilePath=\r\n"
                                          "zqPrivateDir=/home/somchai/Tellorn/\r\n"
                                          "UnitRef=0\r\n"
                                          "HerdRef=0\r\n"
                                          "\r\n"
                                          "[Network]\r\n"
                                          "zqHost=1\r\n"
                                          "zqnetfilepath=/opt/pendrix/\r\n"
                                          "zqdatafilepath=/opt/pendrix/\r\n"
                                          "zqTimeOut=20\r\n"));
    // The unset time-out is fixed in memory too.
    EXPECT_EQ(m_ctx.zqTimeOut, 20'000'000);
}

TEST_F(GlobalTest, ConnectionIniAfterTheFarmEditorChoseAFarm)
{
    m_ctx.zqnusers = 2;
    m_ctx.zqusername = QStringLiteral("USER2");
    m_ctx.zqPrivateDir = QStringLiteral("/home/somchai/Tellorn/");
    m_ctx.zqHost = false;
    m_ctx.zqnetfilepath = QStringLiteral("/srv/net/");
    m_ctx.zqdatafilepath = QStringLiteral("/srv/data/");
    m_ctx.zqTimeOut = 30'000'000;
    m_ctx.today = 45000.5;
    m_ctx.fparams = GlobalContext::HerdParamsPresent;
    // Central site first, as at sign-on: the main path is the program folder and no farm is
    // chosen.
    Global::SelectCentralSite(m_ctx);
    const QString path = m_private.file(QStringLiteral("USER2.INI"));
    ASSERT_TRUE(Global::WriteConnectionIni(path, m_ctx)); // sign-on: file made from the default

    m_ctx.zqfarmactive = true;
    // On success each call returns an empty string; zqMainFilePath becomes the program folder plus
    // the site, and zqFarmFilePath that path plus the farm, each ending with a separator.
    ASSERT_TRUE(Global::SelectSite(QStringLiteral("เหนือ"), m_ctx).isEmpty());
    ASSERT_TRUE(Global::SelectFarm(QStringLiteral("ฟาร์มหนองคาย"), 3, m_ctx).isEmpty());
    ASSERT_TRUE(Global::SelectUnit(QStringLiteral("แม่พันธุ์1"), 31, m_ctx).isEmpty());
    // The second write updates the keys: zqfarmactive becomes 1, today 45000.5 keeps its fraction,
    // fparams is added after HerdRef, and the time-out 30,000,000 is written as 30.
    ASSERT_TRUE(Global::WriteConnectionIni(path, m_ctx));

    const QByteArray expected = QStringLiteral("[Global]\r\n"
                                               "zqfarmactive=1\r\n"
                                               "otheractive=0\r\n"
                                               "zqnusers=2\r\n"
                                               "zqusername=USER2\r\n"
                                               "programpath=/opt/pendrix/\r\n"
                                               "FarmName=ฟาร์มหนองคาย\r\n"
                                               "UnitName=แม่พันธุ์1\r\n"
                                               "today=45000.5\r\n"
                                               "zqMainFilePath=/opt/pendrix/เหนือ/\r\n"
                                               "zqFarmFilePath=/opt/pendrix/เหนือ/ฟาร์มหนองคาย/\r\n"
                                               "zqPrivateDir=/home/somchai/Tellorn/\r\n"
                                               "UnitRef=31\r\n"
                                               "HerdRef=3\r\n"
                                               "fparams=1\r\n"
                                               "\r\n"
                                               "[Network]\r\n"
                                               "zqHost=0\r\n"
                                               "zqnetfilepath=/srv/net/\r\n"
                                               "zqdatafilepath=/srv/data/\r\n"
                                               "zqTimeOut=30\r\n")
                                    .toUtf8();
    EXPECT_EQ(readBytes(path), expected);

    // What the sow entry library reads back.
    IniFile ini(path);
    // Section names match without regard to case, as the lower-case "global" read shows.
    EXPECT_EQ(ini.ReadString("Global", "FarmName"), m_ctx.FarmName);
    EXPECT_EQ(ini.ReadString("global", "zqFarmFilePath"), m_ctx.zqFarmFilePath);
    EXPECT_EQ(ini.ReadInteger("Global", "HerdRef", 0), 3);
    EXPECT_TRUE(ini.ReadBool("Global", "zqfarmactive", false));
    bool ok = false;
    // IniTextToDate turns the stored text back into the same date number and sets ok.
    EXPECT_DOUBLE_EQ(Global::IniTextToDate(ini.ReadString("Global", "today"), &ok), 45000.5);
    EXPECT_TRUE(ok);
    EXPECT_EQ(ini.ReadInteger("Network", "zqTimeOut", 0), 30);
}

TEST_F(GlobalTest, DefaultNetIniOfTheMainProgram)
{
    mainProgramNetworkDefaults();
    ASSERT_TRUE(Global::ReadNetIni(m_ctx)); // missing: written from the defaults, then read
    EXPECT_EQ(readBytes(m_private.file(QStringLiteral("ZQNET.INI"))),
              QByteArray("[Network]\r\n"
                         "zqHost=1\r\n"
                         "zqnetfilepath=/opt/pendrix/\r\n"
                         "zqdatafilepath=/opt/pendrix/\r\n"
                         "zqTimeOut=20\r\n"
                         "TimeOutRound=10\r\n"));
    EXPECT_TRUE(m_ctx.zqHost);
    EXPECT_EQ(m_ctx.zqnetfilepath, QStringLiteral("/opt/pendrix/"));
    EXPECT_EQ(m_ctx.zqdatafilepath, QStringLiteral("/opt/pendrix/"));
    EXPECT_EQ(m_ctx.zqTimeOut, 20'000'000);
    EXPECT_EQ(m_ctx.TimeOutRound, 10);
}

TEST_F(GlobalTest, DefaultNetIniOfAReportProgramFixesUnsetRetries)
{
    // A report program: not the host, time-out and attempts never set.
    m_ctx.zqnetfilepath = QStringLiteral("/opt/pendrix/");
    m_ctx.zqdatafilepath = QStringLiteral("/opt/pendrix/");
    // An unset time-out and attempt count of 0 are written as 20 and 10 and set in the context as
    // well.
    ASSERT_TRUE(Global::WriteDefaultNetIni(m_ctx));
    EXPECT_EQ(readBytes(Global::NetIniPath(m_ctx)), QByteArray("[Network]\r\n"
                                                               "zqHost=0\r\n"
                                                               "zqnetfilepath=/opt/pendrix/\r\n"
                                                               "zqdatafilepath=/opt/pendrix/\r\n"
                                                               "zqTimeOut=20\r\n"
                                                               "TimeOutRound=10\r\n"));
    EXPECT_EQ(m_ctx.zqTimeOut, 20'000'000);
    EXPECT_EQ(m_ctx.TimeOutRound, 10);
}

TEST_F(GlobalTest, NetIniReadsHandEditedValues)
{
    struct Case {
        const char *text;
        bool host;
        qint32 timeOut;
        int rounds;
    };
    // Each case writes ZQNET.INI and reads it into a new context, so keys that are not read keep
    // the defaults: host false, 20,000,000 and 10. Sections and keys match without regard to case
    // and blanks around = are allowed. In the second case TimeOutRound sits in a repeated section
    // and is not taken. 3000 million does not fit in 32 bits and becomes INT_MAX; a non-number
    // keeps the default.
    const Case cases[] = {
        {"[Network]\r\nzqHost=1\r\nzqTimeOut=5\r\nTimeOutRound=3\r\n", true, 5'000'000, 3},
        {"[network]\nZQHOST = 0\nzqtimeout = 2147\n[NETWORK]\nTimeOutRound=7\n", false,
         2'147'000'000, 10},
        {"[NetWork]\r\nzqTimeOut=3000\r\nTimeOutRound=4\r\n", false, INT_MAX,
         4}, // kept within 32 bits
        {"[Network]\r\nzqTimeOut=abc\r\n", false, 20'000'000, 10},
        {"[Other]\r\nzqHost=1\r\n", false, 20'000'000, 10},
    };
    for (const Case &c : cases) {
        writeBytes(m_private.file(QStringLiteral("ZQNET.INI")), c.text);
        GlobalContext ctx;
        ctx.zqPrivateDir = m_ctx.zqPrivateDir;
        ASSERT_TRUE(Global::ReadNetIni(ctx)) << c.text;
        EXPECT_EQ(ctx.zqHost, c.host) << c.text;
        EXPECT_EQ(ctx.zqTimeOut, c.timeOut) << c.text;
        EXPECT_EQ(ctx.TimeOutRound, c.rounds) << c.text;
    }
}

TEST_F(GlobalTest, NetIniFoundWithoutRegardToLetterCase)
{
    // Written in lower case; ReadNetIni must find it and must not create an upper-case copy.
    writeBytes(m_private.file(QStringLiteral("zqnet.ini")),
               "[Network]\r\nzqHost=1\r\nTimeOutRound=6\r\n");
    ASSERT_TRUE(Global::ReadNetIni(m_ctx));
    EXPECT_TRUE(m_ctx.zqHost);
    EXPECT_EQ(m_ctx.TimeOutRound, 6);
    EXPECT_FALSE(QFile::exists(m_private.file(QStringLiteral("ZQNET.INI"))));
}

TEST_F(GlobalTest, WriteNetIniKeepsTheFileLayout)
{
    mainProgramNetworkDefaults();
    // Read first, so the file exists with the default layout before it is rewritten.
    ASSERT_TRUE(Global::ReadNetIni(m_ctx));
    m_ctx.zqHost = false;
    m_ctx.zqnetfilepath = QStringLiteral("/srv/ควบคุม/");
    m_ctx.zqTimeOut = 120'000'000;
    m_ctx.TimeOutRound = 25;
    ASSERT_TRUE(Global::WriteNetIni(m_ctx));
    // Keys keep their order, the 120,000,000 time-out is written as 120, and the unchanged data
    // path stays.
    EXPECT_EQ(readBytes(Global::NetIniPath(m_ctx)),
              QStringLiteral("[Network]\r\n"
                             "zqHost=0\r\n"
                             "zqnetfilepath=/srv/ควบคุม/\r\n"
                             "zqdatafilepath=/opt/pendrix/\r\n"
                             "zqTimeOut=120\r\n"
                             "TimeOutRound=25\r\n")
                  .toUtf8());
    // A new context reads the same values back.
    GlobalContext back;
    back.zqPrivateDir = m_ctx.zqPrivateDir;
    ASSERT_TRUE(Global::ReadNetIni(back));
    EXPECT_EQ(back.zqnetfilepath, m_ctx.zqnetfilepath);
    EXPECT_EQ(back.zqTimeOut, 120'000'000);
    EXPECT_EQ(back.TimeOutRound, 25);
}

TEST_F(GlobalTest, NetIniThatCannotBeWrittenStillGivesTheDefaults)
{
    mainProgramNetworkDefaults();
    // A private folder that does not exist, so no file can be made.
    m_ctx.zqPrivateDir = m_private.file(QStringLiteral("missing")) + QLatin1Char('/');
    m_ctx.TimeOutRound = 0;
    // The read fails but still fills in the defaults, turning TimeOutRound 0 into 10.
    EXPECT_FALSE(Global::ReadNetIni(m_ctx));
    EXPECT_TRUE(m_ctx.zqHost);
    EXPECT_EQ(m_ctx.zqnetfilepath, QStringLiteral("/opt/pendrix/"));
    EXPECT_EQ(m_ctx.TimeOutRound, 10);
    EXPECT_FALSE(Global::WriteNetIni(m_ctx));

    GlobalContext noFolder; // never a file in the current folder
    EXPECT_FALSE(Global::ReadNetIni(noFolder));
    EXPECT_FALSE(Global::ReadLogIni(noFolder));
    EXPECT_FALSE(QFile::exists(QStringLiteral("ZQNET.INI")));
}

TEST_F(GlobalTest, DefaultLogIniNamesTheCentralSiteAndToday)
{
    // The date text is taken before and after the read, so the test still passes if the date
    // changes during it.
    const QByteArray before = todayText();
    ASSERT_TRUE(Global::ReadLogIni(m_ctx));
    const QByteArray after = todayText();
    const QByteArray bytes = readBytes(m_private.file(QStringLiteral("ZQLOGFILE.INI")));
    // The default log file has blanks around = on most keys and empty values, except the main
    // path, which is the program folder.
    const QByteArray head = "[LogName]\r\n"
                            "LicenseSite = \r\n"
                            "FarmName =\r\n"
                            "HerdRef = \r\n"
                            "UnitName =\r\n"
                            "UnitRef = \r\n"
                            "zqMainFilePath=/opt/pendrix/\r\n"
                            "zqFarmFilePath=\r\n"
                            "today = ";
    EXPECT_TRUE(bytes == head + before + "\r\n" || bytes == head + after + "\r\n")
        << bytes.constData();
    EXPECT_TRUE(m_ctx.SiteName.isEmpty());
    EXPECT_TRUE(m_ctx.FarmName.isEmpty());
    EXPECT_EQ(m_ctx.HerdRef, 0);
    EXPECT_EQ(m_ctx.UnitRef, 0);
    EXPECT_EQ(m_ctx.zqMainFilePath, QStringLiteral("/opt/pendrix/"));
    EXPECT_TRUE(m_ctx.zqFarmFilePath.isEmpty());
    // today is read back from the date just written.
    EXPECT_GE(m_ctx.today, Global::IniTextToDate(QString::fromUtf8(before), nullptr));
    EXPECT_GT(m_ctx.today, 40000);
}

TEST_F(GlobalTest, LogIniAtStartUpRecordsTheClearedSelection)
{
    ASSERT_TRUE(Global::WriteDefaultLogIni(m_ctx));
    Global::SelectCentralSite(m_ctx);
    m_ctx.today = 45001;
    // Here HerdRef and UnitRef change from empty to 0 and today becomes 45001, so those three
    // lines are rewritten.
    ASSERT_TRUE(Global::WriteLogIni(m_ctx));
    // Unchanged empty values keep their lines; changed ones are written without blanks.
    EXPECT_EQ(readBytes(Global::LogIniPath(m_ctx)), QByteArray("[LogName]\r\n"
                                                               "LicenseSite = \r\n"
                                                               "FarmName =\r\n"
                                                               "HerdRef=0\r\n"
                                                               "UnitName =\r\n"
                                                               "UnitRef=0\r\n"
                                                               "zqMainFilePath=/opt/pendrix/\r\n"
                                                               "zqFarmFilePath=\r\n"
                                                               "today=45001\r\n"));
}

TEST_F(GlobalTest, LogIniRoundTripsTheSelection)
{
    // Site, farm and unit names with blanks, a hyphen and Thai letters must be written and read
    // back unchanged.
    ASSERT_TRUE(Global::SelectSite(QStringLiteral("สาขา ราชบุรี"), m_ctx).isEmpty());
    ASSERT_TRUE(Global::SelectFarm(QStringLiteral("ฟาร์ม 2"), 12, m_ctx).isEmpty());
    ASSERT_TRUE(Global::SelectUnit(QStringLiteral("ขุน-A"), 4, m_ctx).isEmpty());
    m_ctx.today = 45123.75;
    ASSERT_TRUE(Global::WriteLogIni(m_ctx)); // missing file: default first, then the keys

    // A new context needs only the program and private folders to rebuild the paths.
    GlobalContext back;
    back.programpath = m_ctx.programpath;
    back.zqPrivateDir = m_ctx.zqPrivateDir;
    ASSERT_TRUE(Global::ReadLogIni(back));
    EXPECT_EQ(back.SiteName, m_ctx.SiteName);
    EXPECT_EQ(back.FarmName, m_ctx.FarmName);
    EXPECT_EQ(back.HerdRef, 12);
    EXPECT_EQ(back.UnitName, m_ctx.UnitName);
    EXPECT_EQ(back.UnitRef, 4);
    // The main path is the program folder plus the site; the farm path adds the farm.
    EXPECT_EQ(back.zqMainFilePath, QStringLiteral("/opt/pendrix/สาขา ราชบุรี/"));
    EXPECT_EQ(back.zqFarmFilePath, QStringLiteral("/opt/pendrix/สาขา ราชบุรี/ฟาร์ม 2/"));
    EXPECT_DOUBLE_EQ(back.today, 45123.75);
}

TEST_F(GlobalTest, LogIniWorkingDateTexts)
{
    const double now = Global::CurrentDateNumber();
    struct Case {
        const char *line;
        double expected; // -1: today's date
    };
    // A comma is taken as the decimal mark; a bad, empty or missing today falls back to the
    // current date, which is at least the value taken before the loop.
    const Case cases[] = {
        {"today = 45000", 45000},
        {"today=45000.5", 45000.5},
        {"today=45000,5", 45000.5},
        {"today=not a date", -1},
        {"today=", -1},
        {"other=1", -1},
    };
    for (const Case &c : cases) {
        // Each case replaces the whole file with a single line under [LogName].
        writeBytes(Global::LogIniPath(m_ctx), QByteArray("[LogName]\r\n") + c.line + "\r\n");
        GlobalContext ctx;
        ctx.zqPrivateDir = m_ctx.zqPrivateDir;
        ASSERT_TRUE(Global::ReadLogIni(ctx)) << c.line;
        if (c.expected < 0)
            EXPECT_GE(ctx.today, now) << c.line;
        else
            EXPECT_DOUBLE_EQ(ctx.today, c.expected) << c.line;
    }
}

TEST_F(GlobalTest, LogIniWrittenByTheOlderProgramInWindows874)
{
    // Bytes that are not UTF-8; the test passes only if the reader decodes them to the expected
    // Thai name.
    writeBytes(Global::LogIniPath(m_ctx),
               "[LogName]\r\nFarmName=\xBF\xD2\xC3\xEC\xC1\r\nHerdRef=2\r\n");
    ASSERT_TRUE(Global::ReadLogIni(m_ctx));
    EXPECT_EQ(m_ctx.FarmName, QStringLiteral("ฟาร์ม"));
    EXPECT_EQ(m_ctx.HerdRef, 2);
}

TEST(GlobalFolders, FoldersFromNames)
{
    const QString program = QStringLiteral("/opt/pendrix/");
    // Expected folders below the program folder, "/" standing for the separator.
    const auto below = [&](const char *relative) {
        return program + QString::fromUtf8(relative).replace(QLatin1Char('/'), QDir::separator());
    };
    struct Case {
        const char *site;
        const char *farm;
        const char *siteFolder; // nullptr: refused
        const char *farmFolder; // nullptr: refused; "" no farm
    };
    // An empty site means the central site, whose folder is the program folder itself; an empty
    // farm gives no farm folder. Refused are ".", "..", blank-only names, either separator,
    // control characters, a drive colon and the characters * ? " < > |.
    const Case cases[] = {
        {"", "", "", ""},      // central site, no farm
        {"", "F1", "", "F1/"}, // a farm of the central site
        {"North", "", "North/", ""},
        {"North", "F1", "North/", "North/F1/"},
        {"ภาคเหนือ", "ฟาร์ม 1", "ภาคเหนือ/", "ภาคเหนือ/ฟาร์ม 1/"},
        {"a.b", "..x", "a.b/", "a.b/..x/"}, // dots inside a name are fine
        {"..", "F1", nullptr, nullptr},
        {".", "F1", nullptr, nullptr},
        {" .. ", "F1", nullptr, nullptr},
        {"   ", "F1", nullptr, nullptr},
        {"a/b", "F1", nullptr, nullptr},
        {"a\\b", "F1", nullptr, nullptr},
        {"North", "..", "North/", nullptr},
        {"North", "../../etc", "North/", nullptr},
        {"North", "F\x01", "North/", nullptr},
        {"North", "F\t1", "North/", nullptr},
        {"North", "F\x7F", "North/", nullptr},
        {"C:", "F1", nullptr, nullptr},
        {"a*", "F1", nullptr, nullptr},
        {"a?", "F1", nullptr, nullptr},
        {"a\"b", "F1", nullptr, nullptr},
        {"<a>", "F1", nullptr, nullptr},
        {"a|b", "F1", nullptr, nullptr},
    };
    for (const Case &c : cases) {
        // A refused site ends the case: the result has no path and an error naming the site kind.
        const Global::PathResult s = Global::SiteFolder(program, QString::fromUtf8(c.site));
        if (!c.siteFolder) {
            EXPECT_FALSE(s.ok()) << c.site;
            EXPECT_TRUE(s.path.isEmpty()) << c.site;
            EXPECT_TRUE(s.error.contains(QStringLiteral("สถานที่ตั้ง"))) << c.site;
            continue;
        }
        ASSERT_TRUE(s.ok()) << c.site;
        EXPECT_EQ(s.path, below(c.siteFolder)) << c.site;
        // The farm folder is built under the site folder just returned.
        const Global::PathResult f = Global::FarmFolder(s.path, QString::fromUtf8(c.farm));
        if (!c.farmFolder) {
            EXPECT_FALSE(f.ok()) << c.farm;
            EXPECT_TRUE(f.path.isEmpty()) << c.farm;
            EXPECT_TRUE(f.error.contains(QStringLiteral("ฟาร์ม"))) << c.farm;
            continue;
        }
        ASSERT_TRUE(f.ok()) << c.farm;
        // An empty expected farm folder means ok with an empty path.
        EXPECT_EQ(f.path, *c.farmFolder ? below(c.farmFolder) : QString()) << c.farm;
    }
}

TEST(GlobalFolders, UnitFilesAndRefusals)
{
    const QString farm = QStringLiteral("/opt/pendrix/North/F1/");
    Global::PathResult r =
        Global::UnitFile(farm, QStringLiteral("แม่พันธุ์1"), QStringLiteral("SH.DB"));
    ASSERT_TRUE(r.ok());
    // The unit name is put straight before the file name, without a separator.
    EXPECT_EQ(r.path, QStringLiteral("/opt/pendrix/North/F1/แม่พันธุ์1SH.DB"));
    // Empty, dot-dot, separator, colon and line-break unit names are all refused with a unit
    // error.
    for (const char *bad : {"", "..", "a/b", "x:y", "u\nv"}) {
        r = Global::UnitFile(farm, QString::fromLatin1(bad), QStringLiteral("SE.DB"));
        EXPECT_FALSE(r.ok()) << bad;
        EXPECT_TRUE(r.error.contains(QStringLiteral("ยูนิต"))) << bad;
    }
    // Folder names: no trailing dot or blank (Windows drops them), at most 255 bytes.
    const QString longest = QString(85, QChar(0x0E01)); // 3 bytes each in UTF-8
    const struct {
        Global::NameKind kind;
        QString name;
        bool ok;
    } names[] = {
        {Global::NameKind::Farm, QStringLiteral("F1."), false},
        {Global::NameKind::Site, QStringLiteral("North "), false},
        {Global::NameKind::Farm, QStringLiteral("F.1"), true},
        {Global::NameKind::Unit, QStringLiteral("U1."), true},
        {Global::NameKind::Farm, longest, true},
        {Global::NameKind::Farm, longest + QLatin1Char('x'), false},
        {Global::NameKind::Unit, longest + QLatin1Char('x'), false},
        // Hidden and reserved: zero-width and direction-override characters, a leading
        // blank, device names with or without an extension.
        {Global::NameKind::Farm, QStringLiteral("F\u200B1"), false},
        {Global::NameKind::Unit, QStringLiteral("U\u202E1"), false},
        {Global::NameKind::Site, QStringLiteral(" North"), false},
        {Global::NameKind::Site, QStringLiteral("con"), false},
        {Global::NameKind::Farm, QStringLiteral("NUL.txt"), false},
        {Global::NameKind::Farm, QStringLiteral("COM1"), false},
        {Global::NameKind::Farm, QStringLiteral("LPT9.a.b"), false},
        {Global::NameKind::Farm, QStringLiteral("CONSOLE"), true},
        {Global::NameKind::Farm, QStringLiteral("COM10"), true},
    };
    // A trailing dot is refused for site and farm folders but accepted for a unit, whose name only
    // begins a file name. Device names are refused on their own or with an extension; CONSOLE and
    // COM10 are not device names.
    for (const auto &n : names) {
        const QString error = Global::NameError(n.kind, n.name);
        EXPECT_EQ(error.isEmpty(), n.ok) << n.name.toStdString();
        if (!n.ok) {
            // Every refusal text contains the same Thai word.
            EXPECT_TRUE(error.contains(QStringLiteral("ครับ"))) << error.toStdString();
        }
    }
    // 250 u plus SH.DB is 255 characters and accepted; 251 makes 256 and is refused.
    EXPECT_FALSE(Global::UnitFile(farm, QString(251, u'u'), QStringLiteral("SH.DB")).ok());
    EXPECT_TRUE(Global::UnitFile(farm, QString(250, u'u'), QStringLiteral("SH.DB")).ok());

    // The Thai message names the refused name with control characters made visible.
    const QString message = Global::NameError(Global::NameKind::Farm, QStringLiteral("a\x01/b"));
    // The control character is shown as U+FFFD inside quotes, and the slash is kept as typed.
    EXPECT_TRUE(message.contains(QStringLiteral("\"a\uFFFD/b\""))) << message.toStdString();
}

TEST_F(GlobalTest, SelectionChangesAndRefusals)
{
    ASSERT_TRUE(Global::SelectSite(QStringLiteral("North"), m_ctx).isEmpty());
    ASSERT_TRUE(Global::SelectFarm(QStringLiteral("F1"), 5, m_ctx).isEmpty());
    ASSERT_TRUE(Global::SelectUnit(QStringLiteral("U1"), 9, m_ctx).isEmpty());

    // Refused names change nothing.
    EXPECT_FALSE(Global::SelectSite(QStringLiteral("../x"), m_ctx).isEmpty());
    EXPECT_FALSE(Global::SelectFarm(QStringLiteral(".."), 6, m_ctx).isEmpty());
    EXPECT_FALSE(Global::SelectUnit(QStringLiteral("a|b"), 7, m_ctx).isEmpty());
    EXPECT_EQ(m_ctx.SiteName, QStringLiteral("North"));
    EXPECT_EQ(m_ctx.FarmName, QStringLiteral("F1"));
    EXPECT_EQ(m_ctx.HerdRef, 5);
    EXPECT_EQ(m_ctx.UnitName, QStringLiteral("U1"));
    EXPECT_EQ(m_ctx.UnitRef, 9);

    // A new farm drops the unit; a new site drops farm and unit.
    ASSERT_TRUE(Global::SelectFarm(QStringLiteral("F2"), 6, m_ctx).isEmpty());
    EXPECT_TRUE(m_ctx.UnitName.isEmpty());
    EXPECT_EQ(m_ctx.UnitRef, 0);
    ASSERT_TRUE(Global::SelectSite(QStringLiteral("South"), m_ctx).isEmpty());
    EXPECT_TRUE(m_ctx.FarmName.isEmpty());
    EXPECT_EQ(m_ctx.HerdRef, 0);
    EXPECT_TRUE(m_ctx.zqFarmFilePath.isEmpty());

    // The central site has no name and uses the program folder as its main path.
    Global::SelectCentralSite(m_ctx);
    EXPECT_TRUE(m_ctx.SiteName.isEmpty());
    EXPECT_EQ(m_ctx.zqMainFilePath, m_ctx.programpath);
}

TEST(GlobalFolders, TimeOutStaysWithin32Bits)
{
    const struct {
        int ini;
        qint32 member;
    } cases[] = {{20, 20'000'000}, {0, 0},           {2147, 2'147'000'000},
                 {2148, INT_MAX},  {-5, -5'000'000}, {-3000, INT_MIN}};
    // The INI value is in millions: 2147 gives 2,147,000,000, still below INT_MAX 2,147,483,647,
    // while 2148 would be 2,148,000,000 and is clamped; large negatives clamp to INT_MIN.
    for (const auto &c : cases)
        EXPECT_EQ(Global::TimeOutFromIni(c.ini), c.member) << c.ini;
}

TEST(GlobalFolders, NetworkControlFile)
{
    testsupport::TempFolder net;
    // A folder without the file and an empty folder text both give false.
    EXPECT_FALSE(Global::NetworkControlFileExists(net.path()));
    EXPECT_FALSE(Global::NetworkControlFileExists(QString()));
    // An empty file is enough, and it is found whether or not the folder text ends with a
    // separator.
    writeBytes(net.file(QStringLiteral("pdoxusrs.net")), "");
    EXPECT_TRUE(Global::NetworkControlFileExists(net.path() + QLatin1Char('/')));
    EXPECT_TRUE(Global::NetworkControlFileExists(net.path())); // typed without its separator

    testsupport::TempFolder other;
    other.subfolder(QStringLiteral("PDOXUSRS.NET")); // a folder of that name is not the file
    EXPECT_FALSE(Global::NetworkControlFileExists(other.path()));
}

TEST(GlobalFolders, PlatformFolders)
{
    const QString sep = QString(QDir::separator());
    // Empty text stays empty; the platform separator is added only when it is missing.
    EXPECT_EQ(Global::WithSeparator(QString()), QString());
    EXPECT_EQ(Global::WithSeparator(QStringLiteral("/a")), QStringLiteral("/a") + sep);
    EXPECT_EQ(Global::WithSeparator(QStringLiteral("/a/")), QStringLiteral("/a/"));
    EXPECT_TRUE(Global::ProgramFolder().endsWith(sep));
#ifndef Q_OS_WIN
    // Off Windows the private folder lies in the home folder, and the network folder defaults to
    // the program folder.
    EXPECT_EQ(Global::DefaultPrivateDir(), QDir::homePath() + QStringLiteral("/Tellorn/"));
    EXPECT_EQ(Global::DefaultNetworkFolder(QStringLiteral("/opt/pendrix/")),
              QStringLiteral("/opt/pendrix/"));
#endif
    GlobalContext ctx;
    ctx.programpath = QStringLiteral("/opt/pendrix/");
    ctx.zqusername = QStringLiteral("USER3");
    // The connection file is the user name plus .INI in the program folder.
    EXPECT_EQ(Global::ConnectionIniPath(ctx), QStringLiteral("/opt/pendrix/USER3.INI"));
}
