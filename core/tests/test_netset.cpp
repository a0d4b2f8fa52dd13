/*
 * Tests the network settings dialog TNetSet and its save path against a GlobalContext built in
 * temporary folders. The dialog reads ZQNET.INI from the private folder into the context and shows
 * the values held inside its spin-box ranges. settings() hands the typed values to
 * ApplyNetSettings, which needs PDOXUSRS.NET in the chosen network folder before it rewrites
 * ZQNET.INI, records the control directory and writes the connection INI. Messages go to a
 * scripted service, so failures can be checked without opening any box.
 */
#include "core/forms/netset.h"

#include "core/global.h"
#include "core/scriptedmessages.h"

#include "testsupport/testsupport.h"

#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

using namespace core;

namespace {

using testsupport::readBytes;
using testsupport::writeBytes;

// The error text expected when the chosen network folder has no control file.
const QString ControlMessage =
    QStringLiteral("ไม่พบ Network Control File, PDOXUSRS.NETกรุณาตั้งค่าระบบเครื่อข่ายใหม่ครับ !!!");

// A signed-on main program: a program folder, a private work folder with a hand-edited
// "ZQNET.INI", and a network control folder holding "PDOXUSRS.NET".
class NetSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Resetting the global context at both ends keeps one test's values out of the next.
        resetGlobalContext();
        m_ctx.programpath = m_program.path() + QLatin1Char('/');
        m_ctx.zqPrivateDir = m_private.path() + QLatin1Char('/');
        m_ctx.zqusername = QStringLiteral("USER1");
        m_ctx.zqnusers = 1;
        m_ctx.zqMainFilePath = m_ctx.programpath;
        m_ctx.fparams = GlobalContext::HerdParamsPresent;
        // The control file is created empty; these tests need no content in it.
        writeBytes(m_net.file(QStringLiteral("PDOXUSRS.NET")), "");
        // The hand-edited file holds a time-out of 5 and 2000 rounds. Both lie outside the
        // dialog's ranges, so the clamping can be seen.
        writeBytes(netIni(),
                   "[Network]\r\nzqHost=1\r\nzqnetfilepath=/old/\r\nzqdatafilepath=/olddata/\r\n"
                   "zqTimeOut=5\r\nTimeOutRound=2000\r\n");
        // The control directory starts empty, so a successful save, which sets it, can be told
        // apart from a failed one, which leaves it empty.
        Global::SetNetworkControlDirectory(QString());
    }
    void TearDown() override { resetGlobalContext(); }

    QString netIni() const { return m_private.file(QStringLiteral("ZQNET.INI")); }
    template <typename T> T *control(TNetSet &dialog, const char *name)
    {
        // Controls are found by object name. A missing control fails the test, and the null
        // pointer is still returned.
        T *w = dialog.findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    testsupport::TempFolder m_program;
    testsupport::TempFolder m_private;
    testsupport::TempFolder m_net;
    GlobalContext m_ctx;
    // Kept as a member, so every message from the dialog or the save is recorded for the whole
    // test.
    ScriptedMessageScope m_messages;
};

} // namespace

TEST_F(NetSetTest, ShowsTheSettingsOfTheFileWithinTheControlRanges)
{
    TNetSet dialog(m_ctx);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("ตั้งตัวแปรเครือข่าย"));
    dialog.show();
    EXPECT_EQ(control<QLineEdit>(dialog, "NetworkPath")->text(), QStringLiteral("/old/"));
    EXPECT_EQ(control<QLineEdit>(dialog, "DataFilePath")->text(), QStringLiteral("/olddata/"));
    EXPECT_EQ(control<QGroupBox>(dialog, "ComputerType")->title(),
              QStringLiteral("เครื่องคอมพิวเตอร์นี้เป็น"));
    EXPECT_TRUE(control<QRadioButton>(dialog, "ComputerTypeHost")->isChecked());
    EXPECT_EQ(control<QRadioButton>(dialog, "ComputerTypeHost")->text(), QStringLiteral("แม่ข่าย"));
    EXPECT_EQ(control<QRadioButton>(dialog, "ComputerTypeClient")->text(), QStringLiteral("ลูกข่าย"));
    QSpinBox *timeOut = control<QSpinBox>(dialog, "TimeOutSEd");
    QSpinBox *rounds = control<QSpinBox>(dialog, "TimeOutRoundEd");
    EXPECT_EQ(timeOut->value(), 10) << "5 is brought up to the lowest step";
    EXPECT_EQ(rounds->value(), 1000) << "2000 is brought down to the limit";
    // The spin-box limits are 10 to 2000 in steps of 10 for the time-out and 3 to 1000 for rounds;
    // the file's 5 and 2000 are held to these.
    EXPECT_EQ(timeOut->minimum(), 10);
    EXPECT_EQ(timeOut->maximum(), 2000);
    EXPECT_EQ(timeOut->singleStep(), 10);
    EXPECT_EQ(rounds->minimum(), 3);
    EXPECT_EQ(rounds->maximum(), 1000);
    EXPECT_TRUE(timeOut->findChild<QLineEdit *>()->isReadOnly()) << "the time-out cannot be typed";
    // The dialog re-read the file into the members.
    EXPECT_EQ(m_ctx.zqTimeOut, 5'000'000);
    EXPECT_EQ(m_ctx.zqnetfilepath, QStringLiteral("/old/"));
}

TEST_F(NetSetTest, SavesWhatWasTyped)
{
    TNetSet dialog(m_ctx);
    dialog.show();
    QLineEdit *path = control<QLineEdit>(dialog, "NetworkPath");
    QLineEdit *data = control<QLineEdit>(dialog, "DataFilePath");
    path->clear();
    // keyClicks types one character at a time, as a user would.
    QTest::keyClicks(path, m_net.path()); // typed without the ending separator
    data->clear();
    QTest::keyClicks(data, QStringLiteral("/srv/"));
    data->insert(QStringLiteral("ข้อมูล")); // Thai text as an input method would enter it
    control<QRadioButton>(dialog, "ComputerTypeClient")->click();
    QSpinBox *timeOut = control<QSpinBox>(dialog, "TimeOutSEd");
    // From the clamped 10, three steps of 10 reach 40.
    timeOut->stepBy(3); // 10 -> 40
    QSpinBox *rounds = control<QSpinBox>(dialog, "TimeOutRoundEd");
    rounds->clear();
    QTest::keyClicks(rounds, QStringLiteral("25"));

    // Leaving for another window and coming back keeps what was typed.
    dialog.hide();
    dialog.show();
    EXPECT_EQ(path->text(), m_net.path());

    control<QPushButton>(dialog, "OKBtn")->click();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    // settings() returns the values as entered: the path without an ending separator, a time-out
    // of 40 and 25 rounds.
    const NetSettings typed = dialog.settings();
    EXPECT_EQ(typed.networkPath, m_net.path());
    EXPECT_EQ(typed.dataFilePath, QStringLiteral("/srv/ข้อมูล"));
    EXPECT_FALSE(typed.host);
    EXPECT_EQ(typed.timeOut, 40);
    EXPECT_EQ(typed.timeOutRound, 25);

    // The save adds the ending separator to both paths and writes the keys in a fixed order with
    // CRLF line ends, encoded as UTF-8.
    ASSERT_TRUE(ApplyNetSettings(typed, m_ctx));
    EXPECT_TRUE(m_messages.shown().empty());
    const QString netFolder = m_net.path() + QLatin1Char('/');
    EXPECT_EQ(Global::NetworkControlDirectory(), netFolder);
    // zqTimeOut holds the saved 40 times 1,000,000, on the same scale as the 5 read in the first
    // test.
    EXPECT_EQ(m_ctx.zqTimeOut, 40'000'000);
    EXPECT_EQ(readBytes(netIni()), (QStringLiteral("[Network]\r\n"
                                                   "zqHost=0\r\n"
                                                   "zqnetfilepath=") +
                                    netFolder +
                                    QStringLiteral("\r\n"
                                                   "zqdatafilepath=/srv/ข้อมูล/\r\n"
                                                   "zqTimeOut=40\r\n"
                                                   "TimeOutRound=25\r\n"))
                                       .toUtf8());

    // The connection INI carries the new settings to the sow entry library.
    const QByteArray connection = readBytes(Global::ConnectionIniPath(m_ctx));
    // The match covers the host, both paths and the time-out; TimeOutRound is not part of it.
    EXPECT_TRUE(connection.contains(
        "\r\n[Network]\r\nzqHost=0\r\nzqnetfilepath=" + netFolder.toUtf8() +
        "\r\nzqdatafilepath=" + QStringLiteral("/srv/ข้อมูล/").toUtf8() + "\r\nzqTimeOut=40\r\n"))
        << connection.constData();
    // The [Network] section follows an fparams=1 line and a blank line.
    EXPECT_TRUE(connection.contains("\r\nfparams=1\r\n\r\n[Network]"));
}

TEST_F(NetSetTest, HandEditedTimeOutOfFiveIsSavedAsTen)
{
    TNetSet dialog(m_ctx);
    dialog.show();
    // Only the path is set, to a folder that holds the control file. The time-out keeps its
    // clamped 10, so the file's 5 is saved as 10.
    control<QLineEdit>(dialog, "NetworkPath")->setText(m_net.path() + QLatin1Char('/'));
    control<QPushButton>(dialog, "OKBtn")->click();
    ASSERT_TRUE(ApplyNetSettings(dialog.settings(), m_ctx));
    EXPECT_TRUE(readBytes(netIni()).contains("\r\nzqTimeOut=10\r\n"));
}

TEST_F(NetSetTest, WithoutTheControlFileNothingIsSaved)
{
    const QByteArray before = readBytes(netIni());
    // CurrentNetSettings starts from the context's current values, so only the fields changed
    // below differ from them.
    NetSettings s = CurrentNetSettings(m_ctx);
    s.networkPath = m_private.path(); // no "PDOXUSRS.NET" there
    s.host = false;
    s.timeOut = 30;
    // Without PDOXUSRS.NET the save returns false with one error box and one error beep. It leaves
    // ZQNET.INI byte for byte, writes no connection INI and keeps the control directory empty.
    EXPECT_FALSE(ApplyNetSettings(s, m_ctx));
    ASSERT_EQ(m_messages.shownTexts(), QStringList{ControlMessage});
    EXPECT_EQ(m_messages.shown().front().kind, MessageKind::Error);
    ASSERT_EQ(m_messages.beeps().size(), 1u);
    EXPECT_EQ(m_messages.beeps().front(), Beep::Error);
    EXPECT_EQ(readBytes(netIni()), before);
    EXPECT_FALSE(QFile::exists(Global::ConnectionIniPath(m_ctx)));
    EXPECT_TRUE(Global::NetworkControlDirectory().isEmpty());
    // The new values stay in force for this run.
    EXPECT_FALSE(m_ctx.zqHost);
    EXPECT_EQ(m_ctx.zqTimeOut, 30'000'000);
    // The context still takes the path with an ending separator and the scaled time-out: 30
    // becomes 30,000,000.
    EXPECT_EQ(m_ctx.zqnetfilepath, m_private.path() + QLatin1Char('/'));
}

TEST_F(NetSetTest, CancelChangesNothing)
{
    const QByteArray before = readBytes(netIni());
    TNetSet dialog(m_ctx);
    dialog.show();
    control<QLineEdit>(dialog, "NetworkPath")->setText(QStringLiteral("/elsewhere/"));
    // Cancel rejects the dialog. The context keeps the file's /old/, and nothing is shown or
    // written.
    control<QPushButton>(dialog, "CancelBtn")->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(m_ctx.zqnetfilepath, QStringLiteral("/old/"));
    EXPECT_EQ(readBytes(netIni()), before);
    EXPECT_TRUE(m_messages.shown().empty());
}
