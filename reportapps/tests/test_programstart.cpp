// The three report programs started as a user starts them: the workstation files the first
// start writes (and the ones it must not), a logged selection that is read but never
// rewritten, nothing written at the end, and one copy of each per session beside the main
// program.
#include "programfolder.h"

#include "core/global.h"
#include "core/inifile.h"
#include "platform/forms/singleinstance.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using reportappstest::endProgram;
using reportappstest::waitUntilAnswering;
using reportappstest::Workstation;

namespace {

struct Program {
    const char *file;
    QString instanceName;
};

const Program Programs[] = {
    {"tallvane", platform::InstanceName::Tallvane},
    {"brindmoor", platform::InstanceName::Brindmoor},
    {"quorrel", platform::InstanceName::Quorrel},
};

QString logIni(const Workstation &w)
{
    return w.privateDir() + QStringLiteral("/ZQLOGFILE.INI");
}

} // namespace

TEST(ReportProgramStart, FirstStartWritesTheWorkstationFilesAndTheEndWritesNothing)
{
    for (const Program &program : Programs) {
        SCOPED_TRACE(program.file);
        Workstation w;
        auto process = w.start(QString::fromLatin1(program.file));
        ASSERT_TRUE(waitUntilAnswering(program.instanceName));

        const core::IniFile net(w.privateDir() + QStringLiteral("/ZQNET.INI"));
        ASSERT_TRUE(net.readable());
        EXPECT_EQ(net.ReadString(QStringLiteral("Network"), QStringLiteral("zqHost")), u"0");
        EXPECT_EQ(net.ReadString(QStringLiteral("Network"), QStringLiteral("zqTimeOut")), u"20");
        EXPECT_EQ(net.ReadString(QStringLiteral("Network"), QStringLiteral("TimeOutRound")), u"10");
        const core::IniFile log(logIni(w));
        ASSERT_TRUE(log.readable());
        EXPECT_EQ(log.ReadString(QStringLiteral("LogName"), QStringLiteral("zqMainFilePath")),
                  w.programDir() + QLatin1Char('/'));
        EXPECT_TRUE(
            log.ReadString(QStringLiteral("LogName"), QStringLiteral("FarmName")).isEmpty());
        EXPECT_EQ(log.ReadString(QStringLiteral("LogName"), QStringLiteral("today")),
                  core::Global::DateToIniText(core::Global::CurrentDateNumber()));
        EXPECT_FALSE(QFile::exists(w.privateDir() + QStringLiteral("/Printer.ini")));

        const auto before = w.files();
        EXPECT_EQ(endProgram(*process), 0);
        EXPECT_TRUE(w.files() == before) << "a file was written or removed at the end";
    }
}

// A logged selection is taken as it stands, or with the central site when the site's folder
// has gone, or with today for a past working date; the file itself is never rewritten.
TEST(ReportProgramStart, TheLoggedSelectionIsReadButNeverRewritten)
{
    const double today = core::Global::CurrentDateNumber();
    struct Case {
        const Program &program;
        bool siteGone;
        double workingDate;
    };
    const Case cases[] = {
        {Programs[2], false, today - 1},
        {Programs[1], true, today},
        {Programs[0], false, today + 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.program.file);
        Workstation w;
        const QString site =
            c.siteGone ? w.home() + QStringLiteral("/gone/") : w.programDir() + u'/';
        QDir().mkpath(w.privateDir());
        const QByteArray logged =
            QStringLiteral("[LogName]\r\nLicenseSite=%1\r\nFarmName=FARM\r\nHerdRef=3\r\n"
                           "UnitName=U1\r\nUnitRef=2\r\nzqMainFilePath=%2\r\n"
                           "zqFarmFilePath=%2FARM/\r\ntoday=%3\r\n")
                .arg(c.siteGone ? QStringLiteral("ไซต์") : QString(), site,
                     core::Global::DateToIniText(c.workingDate))
                .toUtf8();
        testsupport::writeBytes(logIni(w), logged);
        auto process = w.start(QString::fromLatin1(c.program.file));
        ASSERT_TRUE(waitUntilAnswering(c.program.instanceName));
        EXPECT_EQ(endProgram(*process), 0);
        EXPECT_EQ(testsupport::readBytes(logIni(w)), logged);
        EXPECT_FALSE(QFile::exists(w.privateDir() + QStringLiteral("/Printer.ini")));
    }
}

// All four programs run side by side; a second start of a report program ends at once
// (without a window: it never prepares anything) while the first goes on.
TEST(ReportProgramStart, OneCopyOfEachRunsBesideTheMainProgram)
{
    Workstation w;
    auto main = w.start(QStringLiteral("pendrix"));
    ASSERT_TRUE(waitUntilAnswering(platform::InstanceName::Pendrix));
    std::vector<std::unique_ptr<QProcess>> first;
    for (const Program &program : Programs)
        first.push_back(w.start(QString::fromLatin1(program.file)));
    for (const Program &program : Programs)
        ASSERT_TRUE(waitUntilAnswering(program.instanceName)) << program.file;

    for (size_t i = 0; i < std::size(Programs); ++i) {
        SCOPED_TRACE(Programs[i].file);
        const auto before = w.files();
        auto second = w.start(QString::fromLatin1(Programs[i].file));
        ASSERT_TRUE(second->waitForFinished(20000));
        EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second->exitCode(), 0);
        EXPECT_TRUE(w.files() == before) << "the second copy wrote a file";
        EXPECT_EQ(first[i]->state(), QProcess::Running);
        EXPECT_TRUE(waitUntilAnswering(Programs[i].instanceName));
    }
    EXPECT_EQ(main->state(), QProcess::Running);
    for (auto &process : first)
        EXPECT_EQ(endProgram(*process), 0);
    main->kill();
    main->waitForFinished(30000);
}
