/*
 * Tests how the library takes over a main program's state through a connection INI. A caller state
 * is written with the main program's own INI writer, read back by ReadConnectionIni into the
 * library's private context, and then checked key by key, for defaults and for the errors that
 * keep the entry screen shut. The exported entry points take the INI path as a length-prefixed
 * byte string. Each is driven with a ScopedModalRunner, which records and rejects every dialog in
 * place of running it, and a ScriptedMessageScope, which captures the messages the call shows. The
 * fixture resets the library context before and after each test, so no test sees another's state.
 */
#include "sowentry/forms/hervold.h"

#include "core/codec.h"
#include "core/forms/maincommands.h"
#include "core/global.h"
#include "db/table.h"
#include "farmdata/farmdata.h"
#include "core/scriptedmessages.h"
#include "farmdata/herdparams.h"
#include "sowentry/forms/sowentryform.h"
#include "sowentry/hervoldcontext.h"
#include "testsupport/testsupport.h"

#include "entryfixture.h"
#include "rules_print.h"

#include <QComboBox>
#include <QDialog>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <string>

namespace {

using core::MessageKind;
using hervold::ContextText::BadWorkingDate;
using hervold::ContextText::NoFarm;
using hervold::ContextText::NoHerdParams;

// Builds a length-prefixed string: the first byte holds the byte count, then the text's bytes
// follow. For example, "/p/USER1.INI" gives the byte 12 followed by its 12 characters. The count
// is cast to one unsigned char, so only texts of up to 255 bytes keep their true length.
std::basic_string<unsigned char> shortString(const std::string &text)
{
    std::basic_string<unsigned char> s;
    s.push_back(static_cast<unsigned char>(text.size()));
    for (char c : text)
        s.push_back(static_cast<unsigned char>(c));
    return s;
}

// A path as the main program passes it.
std::basic_string<unsigned char> shortPath(const QString &path)
{
    // The path is encoded as Windows-874 before it is wrapped, so Thai folder names arrive as
    // single-byte letters, the form the exports decode, and not as UTF-8.
    return shortString(core::toWindows874(path).toStdString());
}

// The long path is 19 + 80 + 4 = 103 characters, and it must come back whole, so connectionIniPath
// reads as many bytes as the length byte gives. A null pointer yields an empty path.
TEST(HervoldExports, ConnectionPathIsTakenWhole)
{
    const std::string longPath = "/home/farm/program/" + std::string(80, 'x') + ".INI";
    EXPECT_EQ(hervold::connectionIniPath(shortString(longPath).c_str()),
              QString::fromStdString(longPath));
    EXPECT_EQ(hervold::connectionIniPath(shortString("/p/USER1.INI").c_str()),
              QStringLiteral("/p/USER1.INI"));
    EXPECT_TRUE(hervold::connectionIniPath(nullptr).isEmpty());
}

// The state a signed-on main program hands over, with a chosen farm.
core::GlobalContext callerState(const QString &folder)
{
    // Every key is set to a value other than its default, so TakesOverEveryKey can tell a key that
    // was read from one left untouched. The folders end in a slash because file names are appended
    // to them directly, as in the unit table's path below.
    core::GlobalContext ctx;
    ctx.zqfarmactive = true;
    ctx.otheractive = 3;
    ctx.zqnusers = 2;
    ctx.zqusername = QStringLiteral("USER2");
    ctx.programpath = folder + QStringLiteral("/");
    ctx.FarmName = QStringLiteral("ฟาร์มหนึ่ง");
    ctx.HerdRef = 4;
    ctx.UnitName = QStringLiteral("SOW1");
    ctx.UnitRef = 7;
    ctx.zqMainFilePath = folder + QStringLiteral("/");
    ctx.zqFarmFilePath = folder + QStringLiteral("/ฟาร์มหนึ่ง/");
    ctx.zqPrivateDir = folder + QStringLiteral("/Tellorn/");
    ctx.today = 45000.5;
    ctx.fparams = core::GlobalContext::HerdParamsPresent;
    ctx.zqHost = true;
    ctx.zqnetfilepath = QStringLiteral("/net/");
    ctx.zqdatafilepath = QStringLiteral("/data/");
    // 35,000,000 differs from the 20,000,000 the reader gives when the key is absent.
    ctx.zqTimeOut = 35'000'000;
    return ctx;
}

class HervoldContext : public testing::Test {
protected:
    // Resetting on both sides keeps the context read in one test out of the next.
    void SetUp() override { hervold::resetLibraryContext(); }
    void TearDown() override { hervold::resetLibraryContext(); }

    // A connection INI written by the main program's writer.
    QString writeIni(core::GlobalContext ctx, const QString &name = QStringLiteral("USER2.INI"))
    {
        // The INI is written by the main program's WriteConnectionIni, so the reader is checked
        // against exactly the format the caller produces.
        const QString path = m_folder.file(name);
        EXPECT_TRUE(core::Global::WriteConnectionIni(path, ctx));
        return path;
    }
    // Writes raw bytes, for hand-made INIs with keys missing or malformed.
    QString writeText(const QByteArray &text, const QString &name = QStringLiteral("HAND.INI"))
    {
        const QString path = m_folder.file(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }

    testsupport::TempFolder m_folder;
};

TEST_F(HervoldContext, TakesOverEveryKey)
{
    const core::GlobalContext caller = callerState(m_folder.path());
    ASSERT_TRUE(hervold::ReadConnectionIni(writeIni(caller)).ok());
    const core::GlobalContext &g = hervold::libraryContext().global;
    EXPECT_TRUE(g.zqfarmactive);
    EXPECT_EQ(g.otheractive, 3);
    EXPECT_EQ(g.zqnusers, 2);
    EXPECT_EQ(g.zqusername, caller.zqusername);
    EXPECT_EQ(g.programpath, caller.programpath);
    EXPECT_EQ(g.FarmName, caller.FarmName);
    EXPECT_EQ(g.HerdRef, 4);
    EXPECT_EQ(g.UnitName, caller.UnitName);
    EXPECT_EQ(g.UnitRef, 7);
    EXPECT_EQ(g.zqMainFilePath, caller.zqMainFilePath);
    EXPECT_EQ(g.zqFarmFilePath, caller.zqFarmFilePath);
    EXPECT_EQ(g.zqPrivateDir, caller.zqPrivateDir);
    EXPECT_EQ(g.today, 45000.5);
    EXPECT_TRUE(g.zqHost);
    EXPECT_EQ(g.zqnetfilepath, caller.zqnetfilepath);
    EXPECT_EQ(g.zqdatafilepath, caller.zqdatafilepath);
    EXPECT_EQ(g.zqTimeOut, 35'000'000);
    // TimeOutRound is not a key that gets written; it is derived from the time-out during the
    // read.
    EXPECT_GT(g.TimeOutRound, 0); // the library's locks get their attempts
    // When fparams is marked present, params points at the program-wide herd parameters;
    // AbsentKeysGiveTheirDefaults shows it stays null otherwise.
    EXPECT_EQ(hervold::libraryContext().params, &farmdata::programHerdParams());
    EXPECT_TRUE(hervold::EntryContextError().isEmpty());
}

// The read must fill the library's own context and leave the core global context, preset to MAIN
// here, untouched.
TEST_F(HervoldContext, KeepsItsOwnCopyOfTheState)
{
    core::resetGlobalContext();
    core::globalContext().FarmName = QStringLiteral("MAIN");
    ASSERT_TRUE(hervold::ReadConnectionIni(writeIni(callerState(m_folder.path()))).ok());
    EXPECT_EQ(core::globalContext().FarmName, QStringLiteral("MAIN"));
    core::resetGlobalContext();
}

TEST_F(HervoldContext, AbsentKeysGiveTheirDefaults)
{
    // These values are preset so the test proves that an absent key is reset to its default and
    // does not keep what was there.
    hervold::libraryContext().global.HerdRef = 9;
    hervold::libraryContext().global.zqusername = QStringLiteral("OLD");
    ASSERT_TRUE(hervold::ReadConnectionIni(writeText("[Global]\r\ntoday=45000\r\n")).ok());
    const hervold::LibraryContext &ctx = hervold::libraryContext();
    EXPECT_EQ(ctx.global.HerdRef, 0);
    EXPECT_TRUE(ctx.global.zqusername.isEmpty());
    EXPECT_FALSE(ctx.global.zqHost);
    EXPECT_EQ(ctx.global.zqTimeOut, 20'000'000);
    EXPECT_EQ(ctx.global.today, 45000.0);
    EXPECT_EQ(ctx.params, nullptr);
}

// After the reset, the missing file is created from the state in memory and then read. That gives
// an empty program path, day 0, the 20,000,000 time-out and no parameters, and EntryContextError
// reports NoFarm.
TEST_F(HervoldContext, MissingFileIsWrittenWithDefaultsFirst)
{
    const QString path = m_folder.file(QStringLiteral("USER5.INI"));
    ASSERT_TRUE(hervold::ReadConnectionIni(path).ok());
    EXPECT_TRUE(QFileInfo::exists(path));
    const hervold::LibraryContext &ctx = hervold::libraryContext();
    EXPECT_TRUE(ctx.global.programpath.isEmpty());
    EXPECT_EQ(ctx.global.today, 0.0);
    EXPECT_EQ(ctx.global.zqTimeOut, 20'000'000);
    EXPECT_EQ(ctx.params, nullptr);
    EXPECT_EQ(hervold::EntryContextError(), NoFarm);
}

TEST_F(HervoldContext, WorkingDateThatIsNoNumberIsReported)
{
    // Both a non-numeric today and a missing today must come back as BadWorkingDate in the
    // result's error.
    for (const QByteArray &text : {QByteArray("[Global]\r\ntoday=abc\r\nHerdRef=3\r\n"),
                                   QByteArray("[Global]\r\nHerdRef=3\r\n")}) {
        const hervold::ContextResult result = hervold::ReadConnectionIni(writeText(text));
        EXPECT_EQ(result.error, BadWorkingDate) << text.constData();
    }
}

TEST_F(HervoldContext, PathThatNamesNoFileIsReported)
{
    // An empty path fails outright.
    EXPECT_FALSE(hervold::ReadConnectionIni(QString()).ok());
    // A folder in place of the file: nothing can be written or read there.
    EXPECT_FALSE(hervold::ReadConnectionIni(m_folder.subfolder(QStringLiteral("X.INI"))).ok());
}

// Each case breaks one condition of a complete caller state. The read itself still succeeds; only
// EntryContextError names what keeps the entry screen from opening. A zero herd, an empty farm
// folder and an empty private folder all map to NoFarm, and a today of 0 counts as a bad date even
// though it is a number.
TEST_F(HervoldContext, EntryScreenNeedsFarmParametersAndDate)
{
    struct Case {
        const char *name;
        void (*change)(core::GlobalContext &);
        QString error;
    };
    const Case cases[] = {
        {"Complete", [](core::GlobalContext &) {}, QString()},
        {"NoFarm", [](core::GlobalContext &g) { g.HerdRef = 0; }, NoFarm},
        {"NoFarmFolder", [](core::GlobalContext &g) { g.zqFarmFilePath.clear(); }, NoFarm},
        {"NoPrivateFolder", [](core::GlobalContext &g) { g.zqPrivateDir.clear(); }, NoFarm},
        {"NoParameters", [](core::GlobalContext &g) { g.fparams = 0; }, NoHerdParams},
        {"NoWorkingDate", [](core::GlobalContext &g) { g.today = 0; }, BadWorkingDate},
    };
    for (const Case &c : cases) {
        core::GlobalContext caller = callerState(m_folder.path());
        c.change(caller);
        ASSERT_TRUE(hervold::ReadConnectionIni(writeIni(caller)).ok()) << c.name;
        EXPECT_EQ(hervold::EntryContextError(), c.error) << c.name;
    }
}

// --- The exports ------------------------------------------------------------------------

TEST_F(HervoldContext, ImportersOpenTheirScreensOnTheCallersFarm)
{
    core::GlobalContext caller = callerState(m_folder.path());
    const db::TableDef units = farmdata::unitNameTableDef();
    // An empty unit-name table is created in the caller's main folder before the import screens
    // open.
    db::Table::createTable(caller.zqMainFilePath + units.fileName, units);
    const auto path = shortPath(writeIni(caller));
    const struct {
        void (*entry)(const unsigned char *);
        const char *form;
        QString title;
    } cases[] = {
        {&ConvertSowData, "hervold::TConvert", QStringLiteral("อ่านข้อมูลพ่อแม่พันธุ์จาก\"Korvana\"")},
        {&ConvertPCData, "hervold::TConvertPC", QStringLiteral("อ่านข้อมูลพ่อแม่พันธุ์จาก \"พิกแชมป์ 2.0\"")},
    };
    for (const auto &c : cases) {
        core::ScriptedMessageScope messages;
        QString shown;
        QString title;
        // Stands in for running the dialog: it records the class name and the title, then rejects
        // the dialog so the call returns without waiting for input.
        core::MainCommands::ScopedModalRunner runner([&](QDialog &dialog) {
            shown = QString::fromLatin1(dialog.metaObject()->className());
            title = dialog.windowTitle();
            return int(QDialog::Rejected);
        });
        c.entry(path.c_str());
        EXPECT_EQ(shown, QString::fromLatin1(c.form));
        EXPECT_EQ(title, c.title);
        // A screen that opens on a complete state shows no message first.
        EXPECT_TRUE(messages.shown().empty());
    }
}

// With HerdRef 0 neither importer opens a dialog, and each shows exactly one text, NoFarm.
TEST_F(HervoldContext, ImportersNeedAFarm)
{
    core::GlobalContext caller = callerState(m_folder.path());
    caller.HerdRef = 0;
    const auto path = shortPath(writeIni(caller));
    for (auto entry : {&ConvertSowData, &ConvertPCData}) {
        core::ScriptedMessageScope messages;
        core::MainCommands::ScopedModalRunner runner([](QDialog &) -> int {
            ADD_FAILURE() << "a screen opened without a farm";
            return 0;
        });
        entry(path.c_str());
        EXPECT_EQ(messages.shownTexts(), QStringList{NoFarm});
    }
}

// The entry export on a farm: the screen shows modally with the connection's unit preset.
TEST_F(HervoldContext, EntryExportShowsTheScreen)
{
    // The entryfixture farm supplies a caller state backed by real farm tables, which the entry
    // screen needs in order to open.
    const entryfixture::Farm farm;
    const auto path = shortPath(writeIni(farm.global()));
    int shown = 0;
    core::MainCommands::ScopedModalRunner runner([&shown](QDialog &dialog) {
        auto *screen = qobject_cast<hervold::TSowEntry *>(&dialog);
        EXPECT_NE(screen, nullptr);
        if (screen) {
            ++shown;
            EXPECT_EQ(screen->findChild<QComboBox *>(QStringLiteral("UnitNameDBCB"))->currentText(),
                      QStringLiteral("SOW1"));
            // The screen opens in add mode.
            EXPECT_TRUE(screen->AddMode());
        }
        return int(QDialog::Rejected);
    });
    core::ScriptedMessageScope messages;
    SowDataEntry(path.c_str());
    EXPECT_EQ(shown, 1);
    // On failure the captured texts are joined with '|' so the unexpected messages show in the
    // output.
    EXPECT_TRUE(messages.shown().empty()) << messages.shownTexts().join('|').toStdString();
}

TEST_F(HervoldContext, EntryScreenRefusesAContextItCannotWorkOn)
{
    core::GlobalContext caller = callerState(m_folder.path());
    caller.fparams = 0;
    const auto noParams = shortPath(writeIni(caller));
    // USER9.INI does not exist. It is written from the reset state, whose HerdRef of 0 makes the
    // error NoFarm.
    const auto missing = shortPath(m_folder.file(QStringLiteral("USER9.INI")));
    const auto badDate = shortPath(writeText("[Global]\r\ntoday=x\r\n"));
    struct Case {
        const std::basic_string<unsigned char> &path;
        QString error;
    };
    for (const Case &c :
         {Case{noParams, NoHerdParams}, Case{missing, NoFarm}, Case{badDate, BadWorkingDate}}) {
        hervold::resetLibraryContext(); // a missing file is written from the state in memory
        core::ScriptedMessageScope messages;
        SowDataEntry(c.path.c_str());
        // Each context the screen refuses must show exactly one message, and that message must be
        // of the Error kind.
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.shown()[0].kind, MessageKind::Error);
        EXPECT_EQ(messages.shown()[0].text, c.error);
    }
}

// The importers check the working date as well: a today of "x" shows BadWorkingDate and nothing
// else.
TEST_F(HervoldContext, ImportersRefuseAnUnreadableWorkingDate)
{
    const auto badDate = shortPath(writeText("[Global]\r\ntoday=x\r\n"));
    for (auto entry : {&ConvertSowData, &ConvertPCData}) {
        core::ScriptedMessageScope messages;
        entry(badDate.c_str());
        EXPECT_EQ(messages.shownTexts(), QStringList{BadWorkingDate});
    }
}

TEST_F(HervoldContext, APathLongerThanSixtyCharactersReachesItsFile)
{
    // Older builds cut the path at 60 characters and so missed a file lying deeper.
    const QString folder = m_folder.path() + QStringLiteral("/");
    // The name has at least 21 'U's, and enough of them to push folder plus name past 75
    // characters. For example, a 40-character folder gives 35 + 20 = 55 letters, and 40 + 55 + 4 =
    // 99 characters in all.
    const QString name =
        QString(std::max<qsizetype>(75 - folder.size(), 1) + 20, QLatin1Char('U')) +
        QStringLiteral(".INI");
    core::GlobalContext caller = callerState(m_folder.path());
    caller.zqusername = QStringLiteral("LONG");
    const QString path = writeIni(caller, name);
    ASSERT_GT(path.size(), 75);

    int shown = 0;
    core::MainCommands::ScopedModalRunner runner([&shown](QDialog &) {
        ++shown;
        return int(QDialog::Rejected);
    });
    core::ScriptedMessageScope messages;
    SowDataEntry(shortPath(path).c_str());
    // The user name LONG can only come from the deep file, which shows the whole path was used.
    EXPECT_EQ(hervold::libraryContext().global.zqusername, QStringLiteral("LONG"));
    EXPECT_EQ(shown, 1);
}

TEST_F(HervoldContext, TheMainProgramsDeepThaiPathReachesTheLibraryWhole)
{
    // Thai folder names deeper than a short string's 255 Windows-874 bytes, and a character
    // Windows-874 lacks: as a short string the path would name another file.
    QString folder;
    // Four folders of 70 letters each come to 4 × 71 = 284 characters before the file name. Each
    // Thai letter is one Windows-874 byte, so the encoded path alone exceeds 255.
    for (char16_t letter : {u'ก', u'ข', u'ค', u'ง'})
        folder += QString(70, QChar(letter)) + QLatin1Char('/');
    folder += QStringLiteral("ฟาร์ม中");
    m_folder.subfolder(folder);
    core::GlobalContext caller = callerState(m_folder.path());
    caller.zqusername = QStringLiteral("DEEP");
    const QString path = writeIni(caller, folder + QStringLiteral("/USER2.INI"));
    ASSERT_GT(core::toWindows874(path).size(), 255);

    int shown = 0;
    core::MainCommands::ScopedModalRunner runner([&shown](QDialog &) {
        ++shown;
        return int(QDialog::Rejected);
    });
    core::ScriptedMessageScope messages;
    // Calls the QString overload directly, so no length byte limits the path.
    hervold::SowDataEntry(path);
    EXPECT_EQ(hervold::libraryContext().global.zqusername, QStringLiteral("DEEP"));
    EXPECT_EQ(shown, 1);
    // Read where it lies, and no default INI written anywhere else (the screen's own
    // tables in the work folder are no INI).
    QStringList files;
    // Collects every INI below the temporary folder recursively; exactly one, the one written
    // above, may exist.
    for (QDirIterator it(m_folder.path(), {QStringLiteral("*.INI")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();)
        files << it.next();
    EXPECT_EQ(files, QStringList{path});
}

// SowUnitName set before the call survives it, while the connection's SOW1 goes only into the
// global UnitName.
TEST_F(HervoldContext, LastOpenedUnitOutlivesTheNextCall)
{
    hervold::libraryContext().sow.SowUnitName = QStringLiteral("SOW3");
    core::MainCommands::ScopedModalRunner runner([](QDialog &) { return int(QDialog::Rejected); });
    core::ScriptedMessageScope messages;
    SowDataEntry(shortPath(writeIni(callerState(m_folder.path()))).c_str());
    EXPECT_EQ(hervold::libraryContext().sow.SowUnitName, QStringLiteral("SOW3"));
    EXPECT_EQ(hervold::libraryContext().global.UnitName, QStringLiteral("SOW1"));
}

} // namespace
