/*
 * Tests sign-on and sign-off of a workstation against a temporary program folder that holds the
 * sign-on table and the connection list. SignOnFixture creates the table, points the context at
 * its folders, records the messages and beeps shown, fixes this terminal's name and can hold
 * connection names as if programs elsewhere ran under them. The tests expect SignOn to take the
 * first free USERn name, run the password check (which writes the table row) and save the list and
 * a per-connection INI. They expect sign-off to stamp the row, give the name back, and delete the
 * list and INI when no other connection is left. The row cases check which rows left by other
 * workstations block a sign-on.
 */
#include "core/global.h"
#include "core/inifile.h"
#include "core/mainconnections.h"
#include "core/mainsignon.h"
#include "core/scriptedmessages.h"
#include "db/table.h"

#include "testsupport/testsupport.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace core;
using testsupport::TempFolder;

namespace {

// A program folder with the sign-on table, and a context pointing at it.
class SignOnFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test starts from an empty sign-on table in the program folder; one test deletes it
        // to make the sign-on fail.
        db::Table::createTable(m_folder.file(UserData::FileName), UserData::TableDef());
        // Both folders get a trailing separator, and the context takes the host role so that
        // sign-off may ask its question; one test switches to a client.
        ctx.programpath = Global::WithSeparator(m_folder.path());
        ctx.zqPrivateDir = Global::WithSeparator(m_private.path());
        ctx.zqTimeOut = 1'000'000;
        ctx.TimeOutRound = 2;
        ctx.zqHost = true;
    }

    QString listPath() const { return m_folder.file(ConnectionList::FileName); }

    // Returns the marker <missing> when the list cannot be opened, so an absent file compares like
    // any content, as the refusal cases rely on.
    QByteArray listBytes() const
    {
        QFile file(listPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    void writeList(const QByteArray &bytes)
    {
        QFile file(listPath());
        // An ASSERT in a void helper leaves only this function; the calling test goes on after a
        // failed open.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // A row of the sign-on table as another workstation left it.
    void addRow(const QString &order, const QString &user, const QString &terminal, double logOut)
    {
        db::Table table;
        table.setDatabaseName(m_folder.path());
        table.setTableName(UserData::FileName);
        table.open();
        table.append();
        table.fieldByName(UserData::Fields::UserOrder).setAsString(order);
        table.fieldByName(UserData::Fields::UserName).setAsString(user);
        table.fieldByName(UserData::Fields::Terminal).setAsString(terminal);
        // The login value is fixed; a log-out of 0 is what a signed-on row holds in these tests,
        // and any other value marks it signed off.
        table.fieldByName(UserData::Fields::DateLogin).setAsDateTime(45000);
        table.fieldByName(UserData::Fields::DateLogOut).setAsDateTime(logOut);
        table.post();
    }

    struct Row {
        QString user;
        QString terminal;
        double login = 0;
        double logout = 0;
        bool found = false;
    };
    Row row(const QString &order)
    {
        db::Table table;
        table.setDatabaseName(m_folder.path());
        table.setTableName(UserData::FileName);
        table.open();
        Row r;
        // Looks the row up by its connection name in UserOrder; when there is none, found stays
        // false and the other fields stay empty or 0.
        r.found = table.locate(UserData::Fields::UserOrder, {order});
        if (r.found) {
            r.user = table.fieldByName(UserData::Fields::UserName).asString();
            r.terminal = table.fieldByName(UserData::Fields::Terminal).asString();
            r.login = table.fieldByName(UserData::Fields::DateLogin).asFloat();
            r.logout = table.fieldByName(UserData::Fields::DateLogOut).asFloat();
        }
        return r;
    }
    int rowCount()
    {
        db::Table table;
        table.setDatabaseName(m_folder.path());
        table.setTableName(UserData::FileName);
        table.open();
        return table.recordCount();
    }

    // The login check stand-in: accepts and writes the row for this user.
    PasswordCheck acceptAs(const QString &user)
    {
        // Reaches ctx through this, so WriteSignOnRow sees the context as it is when the check
        // runs, for the connection SignOn passes in; its result is the check's result, 0 to accept
        // and -1 to refuse.
        return [this, user](const QString &connection) {
            return WriteSignOnRow(connection, user, ctx);
        };
    }

    // Programs of other workstations that are running under these connection names.
    void runElsewhere(const QStringList &names)
    {
        for (const QString &name : names) {
            // The holds stay in others until the fixture is destroyed, so the names stay taken for
            // the whole test; a failed Take stops the helper and reports which name failed.
            others.push_back(std::make_unique<ConnectionHold>());
            ASSERT_TRUE(others.back()->Take(ctx.programpath, name)) << name.toStdString();
        }
    }

    TempFolder m_folder;
    TempFolder m_private;
    GlobalContext ctx;
    ScriptedMessageScope shown;
    ScopedTerminalName here{QStringLiteral("ann@desk1")};
    ConnectionHold hold; // this program's connection
    std::vector<std::unique_ptr<ConnectionHold>> others;
};

} // namespace

TEST(ReadCommandLine, FindsTheSwitchesInAnyCaseAndKeepsTheValuesCase)
{
    struct Case {
        QStringList arguments;
        QString user;
        QString password;
    } cases[] = {
        {{QStringLiteral("/U:Somchai"), QStringLiteral("/P:1234")},
         QStringLiteral("Somchai"),
         QStringLiteral("1234")},
        {{QStringLiteral("/u:Somchai")}, QStringLiteral("Somchai"), {}},
        // Blanks around the whole argument go; blanks after the colon stay.
        {{QStringLiteral("/U: Nid  ")}, QStringLiteral(" Nid"), {}},
        {{QStringLiteral("/U:a"), QStringLiteral("-x"), QStringLiteral("/U:b"),
          QStringLiteral("/p:Pw")},
         QStringLiteral("b"),
         QStringLiteral("Pw")},
        {{QStringLiteral("admin"), QStringLiteral("/X:1")}, {}, {}},
    };
    // The fourth case shows that a later switch replaces an earlier one and that other arguments
    // are passed over; the last shows that a bare word or an unknown switch leaves both values
    // empty.
    for (const Case &c : cases) {
        const CommandLineValues values = ReadCommandLine(c.arguments);
        EXPECT_EQ(values.userName, c.user) << c.arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(values.password, c.password) << c.arguments.join(QLatin1Char(' ')).toStdString();
    }
}

TEST_F(SignOnFixture, FirstWorkstationOfTheDayIsUser1)
{
    ConnectionList list;
    // With no list file this is the first sign-on, so it gets USER1, a count of 1 and a list of
    // one CRLF line.
    ASSERT_TRUE(SignOn(list, hold, acceptAs(QStringLiteral("admin")), ctx));
    EXPECT_EQ(ctx.zqusername, QStringLiteral("USER1"));
    EXPECT_EQ(ctx.zqnusers, 1);
    EXPECT_EQ(listBytes(), QByteArray("USER1\r\n"));
    const Row r = row(QStringLiteral("USER1"));
    EXPECT_TRUE(r.found);
    EXPECT_EQ(r.user, QStringLiteral("admin"));
    EXPECT_EQ(r.terminal, QStringLiteral("ann@desk1"));
    // Login is stamped with today's date number and log-out is left at 0.
    EXPECT_EQ(r.login, Global::CurrentDateNumber());
    EXPECT_EQ(r.logout, 0);
    // The INI named after the connection records the name and the count under Global.
    IniFile ini(m_folder.file(QStringLiteral("USER1.INI")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Global"), QStringLiteral("zqusername")),
              QStringLiteral("USER1"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Global"), QStringLiteral("zqnusers")),
              QStringLiteral("1"));
}

TEST_F(SignOnFixture, GapInTheListIsFilledAndTheListStaysSorted)
{
    writeList("USER1\r\nUSER3\r\n");
    // The listed names are also held by running programs, so they are not taken for left over;
    // USER2 fills the gap, the count becomes 3 and the save keeps text order.
    runElsewhere({QStringLiteral("USER1"), QStringLiteral("USER3")});
    ConnectionList list;
    ASSERT_TRUE(SignOn(list, hold, acceptAs(QStringLiteral("nid")), ctx));
    EXPECT_EQ(ctx.zqusername, QStringLiteral("USER2"));
    EXPECT_EQ(ctx.zqnusers, 3);
    EXPECT_EQ(listBytes(), QByteArray("USER1\r\nUSER2\r\nUSER3\r\n"));
}

// A refused login leaves the list as it was, and the refusal names the network in the
// wording of the case (the first connection's text spells it differently).
TEST_F(SignOnFixture, RefusedLoginLeavesTheListAsItWas)
{
    struct Case {
        QByteArray before;
        QString text;
    } cases[] = {
        {"USER1\r\n", SignOnText::RefusedListed},
        {"<missing>", SignOnText::RefusedFirst},
    };
    // USER1 is held for both cases; before each case the list file is reset and the recorded
    // messages are cleared.
    runElsewhere({QStringLiteral("USER1")});
    for (const Case &c : cases) {
        QFile::remove(listPath());
        if (c.before != "<missing>")
            writeList(c.before);
        shown.clear();
        ConnectionList list;
        EXPECT_FALSE(SignOn(
            list, hold, [](const QString &) { return -1; }, ctx));
        EXPECT_EQ(listBytes(), c.before);
        ASSERT_EQ(shown.shown().size(), 1u);
        EXPECT_EQ(shown.shown().front().text, c.text);
        EXPECT_EQ(shown.shown().front().caption, SignOnText::RefusedCaption);
        EXPECT_EQ(shown.beeps(), std::vector<Beep>{Beep::Error});
        // No INI is left behind for the name that was tried.
        EXPECT_FALSE(QFileInfo::exists(m_folder.file(ctx.zqusername + QStringLiteral(".INI"))));
    }
}

TEST_F(SignOnFixture, FailureInsideTheSignOnRaisesAndGivesTheNameBack)
{
    writeList("USER1\r\n");
    runElsewhere({QStringLiteral("USER1")});
    // Without the sign-on table the check fails inside SignOn; the exception must reach the caller
    // and the list must not keep the name that was being taken.
    QFile::remove(m_folder.file(UserData::FileName));
    ConnectionList list;
    EXPECT_ANY_THROW(SignOn(list, hold, acceptAs(QStringLiteral("nid")), ctx));
    EXPECT_EQ(listBytes(), QByteArray("USER1\r\n"));
}

// Each case: a row left by a workstation and who signs on; whether the sign-on is
// accepted, with which beep a refusal comes.
struct RowCase {
    const char *title;
    QString rowOrder;
    QString rowUser;
    QString rowTerminal;
    // Zero keeps the row signed on; a non-zero value marks it signed off.
    double rowLogOut;
    QString user;
    bool accepted;
    Beep refusalBeep;
    bool running = true; // the row's program still runs
};

class SignOnRows : public SignOnFixture, public ::testing::WithParamInterface<RowCase> {};

TEST_P(SignOnRows, RefusesOnlyWhatIsSignedOnElsewhere)
{
    const RowCase &c = GetParam();
    // Rows of other connections are held by a running program unless the case clears running,
    // which separates a live sign-on from one whose program is gone.
    addRow(c.rowOrder, c.rowUser, c.rowTerminal, c.rowLogOut);
    // (The row of the connection signing on is never taken for left over here.)
    if (c.running && c.rowOrder != QStringLiteral("USER1"))
        runElsewhere({c.rowOrder});
    // Called directly for USER1, as the password check would be, without SignOn choosing a name
    // first.
    const int result = WriteSignOnRow(QStringLiteral("USER1"), c.user, ctx);
    EXPECT_EQ(result, c.accepted ? 0 : -1) << c.title;
    if (c.accepted) {
        EXPECT_TRUE(shown.shown().empty()) << c.title;
        const Row r = row(QStringLiteral("USER1"));
        EXPECT_EQ(r.user, c.user) << c.title;
        EXPECT_EQ(r.terminal, QStringLiteral("ann@desk1")) << c.title;
        EXPECT_EQ(r.logout, 0) << c.title;
        // A row left signed on by a program that is gone is signed off.
        if (!c.running && c.rowOrder != QStringLiteral("USER1")) {
            EXPECT_EQ(row(c.rowOrder).logout, Global::CurrentDateNumber()) << c.title;
        }
    } else {
        ASSERT_EQ(shown.shownTexts(), QStringList{SignOnText::AlreadySignedOn}) << c.title;
        EXPECT_EQ(shown.beeps(), std::vector<Beep>{c.refusalBeep}) << c.title;
        // A refusal leaves the blocking row as it was.
        EXPECT_EQ(row(c.rowOrder).user, c.rowUser) << c.title;
    }
}

// Refusals beep Question when the same user is signed on elsewhere and Warning when the connection
// is in use by another user; a row from this terminal, a signed-off row or a row whose program is
// gone lets the sign-on through.
INSTANTIATE_TEST_SUITE_P(
    Cases, SignOnRows,
    ::testing::Values(
        RowCase{"same user signed on at another workstation", QStringLiteral("USER5"),
                QStringLiteral("nid"), QStringLiteral("bob@desk2"), 0, QStringLiteral("nid"), false,
                Beep::Question},
        RowCase{"same user left signed on here after a crash", QStringLiteral("USER5"),
                QStringLiteral("nid"), QStringLiteral("ann@desk1"), 0, QStringLiteral("nid"), true,
                Beep::Default},
        RowCase{"same user signed off elsewhere", QStringLiteral("USER5"), QStringLiteral("nid"),
                QStringLiteral("bob@desk2"), 45001, QStringLiteral("nid"), true, Beep::Default},
        RowCase{"connection signed on elsewhere by another user", QStringLiteral("USER1"),
                QStringLiteral("som"), QStringLiteral("bob@desk2"), 0, QStringLiteral("nid"), false,
                Beep::Warning},
        RowCase{"connection row reused after a sign-off", QStringLiteral("USER1"),
                QStringLiteral("som"), QStringLiteral("bob@desk2"), 45001, QStringLiteral("nid"),
                true, Beep::Default},
        RowCase{"known user, its connection signed on elsewhere", QStringLiteral("USER1"),
                QStringLiteral("nid"), QStringLiteral("bob@desk2"), 0, QStringLiteral("nid"), false,
                Beep::Question},
        RowCase{"same user left signed on elsewhere by a program that is gone",
                QStringLiteral("USER5"), QStringLiteral("nid"), QStringLiteral("bob@desk2"), 0,
                QStringLiteral("nid"), true, Beep::Default, false}));

TEST_F(SignOnFixture, StampMarksTheRowSignedOffOrSaysItIsMissing)
{
    addRow(QStringLiteral("USER2"), QStringLiteral("nid"), QStringLiteral("ann@desk1"), 0);
    EXPECT_TRUE(StampSignOff(QStringLiteral("USER2"), ctx));
    EXPECT_EQ(row(QStringLiteral("USER2")).logout, Global::CurrentDateNumber());
    EXPECT_TRUE(shown.shown().empty());

    // Stamping a connection with no row adds none; it reports failure with the StampFailed text
    // and an error beep, and the table keeps its one row.
    EXPECT_FALSE(StampSignOff(QStringLiteral("USER7"), ctx));
    EXPECT_EQ(shown.shownTexts(), QStringList{SignOnText::StampFailed});
    EXPECT_EQ(shown.beeps(), std::vector<Beep>{Beep::Error});
    EXPECT_EQ(rowCount(), 1);
}

TEST_F(SignOnFixture, LastSignOffDeletesTheListAndTheConnectionIni)
{
    ConnectionList list;
    ASSERT_TRUE(SignOn(list, hold, acceptAs(QStringLiteral("nid")), ctx));
    ASSERT_TRUE(QFileInfo::exists(m_folder.file(QStringLiteral("USER1.INI"))));
    ASSERT_TRUE(SignOffAllowed(list, ctx));
    // As the only connection, sign-off deletes both the list and USER1.INI but keeps the row, with
    // its user, marked signed off today.
    SignOff(list, hold, ctx);
    EXPECT_FALSE(QFileInfo::exists(listPath()));
    EXPECT_FALSE(QFileInfo::exists(m_folder.file(QStringLiteral("USER1.INI"))));
    const Row r = row(QStringLiteral("USER1"));
    EXPECT_EQ(r.logout, Global::CurrentDateNumber());
    EXPECT_EQ(r.user, QStringLiteral("nid"));
}

TEST_F(SignOnFixture, SignOffAfterTheListWasRemovedStillSignsTheRowOff)
{
    ConnectionList list;
    ASSERT_TRUE(SignOn(list, hold, acceptAs(QStringLiteral("nid")), ctx));
    // The list disappears while the program runs; sign-off must still stamp the row and remove the
    // INI without writing the list again.
    QFile::remove(listPath());
    ASSERT_TRUE(SignOffAllowed(list, ctx));
    SignOff(list, hold, ctx);
    EXPECT_EQ(row(QStringLiteral("USER1")).logout, Global::CurrentDateNumber());
    EXPECT_FALSE(QFileInfo::exists(m_folder.file(QStringLiteral("USER1.INI"))));
    EXPECT_FALSE(QFileInfo::exists(listPath()));
}

TEST_F(SignOnFixture, SignOffWithOthersConnectedKeepsTheirNames)
{
    writeList("USER1\r\nUSER3\r\n");
    runElsewhere({QStringLiteral("USER1"), QStringLiteral("USER3")});
    ConnectionList list;
    ctx.zqHost = false; // a client: no question
    ASSERT_TRUE(SignOn(list, hold, acceptAs(QStringLiteral("nid")), ctx));
    EXPECT_TRUE(SignOffAllowed(list, ctx));
    EXPECT_TRUE(shown.shown().empty());
    SignOff(list, hold, ctx);
    // Only this program's USER2 is given back; the names of the others stay in the saved list.
    EXPECT_EQ(listBytes(), QByteArray("USER1\r\nUSER3\r\n"));
}

TEST_F(SignOnFixture, HostAsksBeforeClosingWhileOthersAreConnected)
{
    writeList("USER1\r\n");
    runElsewhere({QStringLiteral("USER1")});
    ConnectionList list;
    ASSERT_TRUE(SignOn(list, hold, acceptAs(QStringLiteral("nid")), ctx));
    ASSERT_EQ(ctx.zqusername, QStringLiteral("USER2"));

    // A No to the host's question keeps the program running: a second message says so, and the
    // list still holds USER2.
    shown.queueAnswer(Answer::No);
    EXPECT_FALSE(SignOffAllowed(list, ctx));
    EXPECT_EQ(shown.shownTexts(),
              (QStringList{SignOnText::HostCloseQuestion, SignOnText::HostKeepsRunning}));
    EXPECT_EQ(shown.shown().front().buttons, Buttons::YesNo);
    EXPECT_EQ(listBytes(), QByteArray("USER1\r\nUSER2\r\n")); // still signed on

    shown.clear();
    // Yes allows the sign-off, which then removes USER2 and keeps USER1 of the other holder.
    shown.queueAnswer(Answer::Yes);
    EXPECT_TRUE(SignOffAllowed(list, ctx));
    SignOff(list, hold, ctx);
    EXPECT_EQ(listBytes(), QByteArray("USER1\r\n"));
}
