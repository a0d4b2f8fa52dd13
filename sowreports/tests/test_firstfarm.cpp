// A new farm office's first day: a fresh program folder, a farm and its units made in the
// farm structure editor alone (the site form never opened), then every item of the sow
// report window opens its form, and every unit that keeps group tables has them.

#include "sowreports/forms/sowreport.h"

#include "core/forms/maincommands.h"
#include "core/global.h"
#include "core/scriptedmessages.h"
#include "core/zqutil.h"
#include "db/fileset.h"
#include "farmdata/farmdata.h"
#include "farmdata/forms/farmentry.h"
#include "farmdata/makesite.h"
#include "fakeoutput.h"
#include "herdfixture.h"
#include "reporting/repdata.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

using namespace sowreports;

namespace {


// The build's program folder as an installation ships it, without a site list yet.
QString freshProgramFolder(const testsupport::TempFolder &temp)
{
    // Builds <temp>/program/ with a trailing slash, so callers can append file names directly, as
    // ctx.programpath + "FarmName.DB" does below.
    const QString program = temp.subfolder(QStringLiteral("program")) + QLatin1Char('/');
    const QDir built(testsupport::builtProgramDir());
    // Only plain files are copied (QDir::Files), so any subfolders of the built program folder are
    // left out.
    for (const QFileInfo &info : built.entryInfoList(QDir::Files)) {
        // The site table is skipped whatever the case of its name, so the folder has no site list
        // yet; tables.lck is not copied either.
        if (info.fileName().compare(farmdata::SiteTableName, Qt::CaseInsensitive) == 0 ||
            info.fileName() == QLatin1String("tables.lck"))
            continue;
        // The result of QFile::copy is not checked here; the caller's assertion on FarmName.DB is
        // what stops the test if the copy did not happen.
        QFile::copy(info.absoluteFilePath(), program + info.fileName());
    }
    return program;
}

// Turns a unit type code into the name the editor's type combo lists, looked up in the editor's
// own code table, so the test types what a user would pick.
QString unitTypeName(farmdata::TFarmEntry &form, int code)
{
    QString name;
    ZqUtil::CodeToName(form.Logic().data().CodeTable(), 2, code, name);
    return name;
}

} // namespace

TEST(FirstFarm, AFarmMadeInTheEditorAloneOpensEveryReportAndHasItsGroupTables)
{
    testsupport::TempFolder temp;
    core::ScriptedMessageScope messages;
    sowtest::FakeOutput output;
    reporting::ScopedReportOutput outputScope{output};
    core::GlobalContext &ctx = core::globalContext();
    // The program-wide context is copied now and written back by Restore's destructor when the
    // test ends, also when an ASSERT returns early, so later tests see it unchanged.
    const core::GlobalContext saved = ctx;
    struct Restore {
        core::GlobalContext &ctx;
        const core::GlobalContext saved;
        ~Restore() { ctx = saved; }
    } restore{ctx, saved};
    // Starts from a default context so that nothing set by earlier tests leaks in; each field the
    // code under test reads is then set explicitly.
    ctx = core::GlobalContext{};
    ctx.programpath = freshProgramFolder(temp);
    // Stops at once if the copy failed, since every step below reads tables from this folder.
    ASSERT_TRUE(QFileInfo::exists(ctx.programpath + QStringLiteral("FarmName.DB")));
    // The network, main and program folders are all the same fresh folder, while private files go
    // to a subfolder of their own.
    ctx.zqnetfilepath = ctx.programpath;
    ctx.zqMainFilePath = ctx.programpath;
    ctx.zqPrivateDir = temp.subfolder(QStringLiteral("private")) + QLatin1Char('/');
    ctx.today = 45000;
    ctx.ReportLevel = 1;
    ctx.TimeOutRound = 3;
    ctx.zqTimeOut = 1'000'000;

    struct Unit {
        const char *name;
        int type;
    };
    // With the office added first, the group-table check below expects three names, so exactly two
    // of these four units must keep group tables.
    const Unit units[] = {{"SOW1", 52}, {"NUR1", 56}, {"FIN1", 57}, {"BOAR1", 53}};
    {
        // The editor exists only inside these braces, so it is gone before the tables are checked
        // on disk and before the report window opens.
        farmdata::TFarmEntry form(ctx);
        form.findChild<QLineEdit *>(QStringLiteral("CFFarmNameEd"))->setText(QStringLiteral("FARM1"));
        // Saving the farm name must make FARM1 the editor's selected farm; if not, any message
        // boxes it showed are printed with the failure.
        form.findChild<QPushButton *>(QStringLiteral("CFSave"))->click();
        ASSERT_EQ(form.SelFarmName(), QStringLiteral("FARM1"))
            << qPrintable(messages.shownTexts().join('\n'));
        auto *name = form.findChild<QComboBox *>(QStringLiteral("AUUnitNameCB"));
        auto *type = form.findChild<QComboBox *>(QStringLiteral("AUUnitTypeCB"));
        for (const Unit &unit : units) {
            // setEditText alone does not leave the field, so each exit handler is called by hand,
            // in the order a user would go: name, then type, then Save.
            name->setEditText(QString::fromLatin1(unit.name));
            form.AUUnitNameExit();
            type->setEditText(unitTypeName(form, unit.type));
            form.AUUnitTypeExit();
            form.findChild<QPushButton *>(QStringLiteral("AUSave"))->click();
        }
        // All four saves must go through without a single message box.
        EXPECT_TRUE(messages.shownTexts().isEmpty()) << qPrintable(messages.shownTexts().join('\n'));
        // OK: the main window takes over the editor's choice.
        ctx.FarmName = form.SelFarmName();
        // The site and farm folders also come from the editor: the site folder replaces the
        // program folder as the main file path, and the group tables are looked for in the farm
        // folder.
        ctx.HerdRef = form.SelHerdRef();
        ctx.zqMainFilePath = form.SelSiteFolder();
        ctx.zqFarmFilePath = form.SelFarmFolder();
    }

    // Every unit of types 51, 56 and 57 has its group tables, the office among them.
    const QString farm = ctx.zqFarmFilePath;
    // The office unit is expected here even though it is not one of the four units made above.
    QStringList withGroupTables{farmdata::OfficeUnitName};
    for (const Unit &unit : units)
        if (farmdata::keepsGroupTables(unit.type))
            withGroupTables << QString::fromLatin1(unit.name);
    // This checks the list itself, so that a change in which types keep group tables cannot
    // quietly shrink the table checks below.
    EXPECT_EQ(withGroupTables.size(), 3);
    // Each expected unit needs both LH.DB and LE.DB. existingFiles returns the named files that it
    // finds in the farm folder, so an empty list means the table is missing; a failure names the
    // unit and the table.
    for (const QString &unit : withGroupTables)
        for (const char *table : {"LH.DB", "LE.DB"})
            EXPECT_FALSE(db::fileset::existingFiles(farm, {unit + QString::fromLatin1(table)}).isEmpty())
                << qPrintable(unit) << table;
    // The site table was left out of the copied folder, so finding it now shows that the editor
    // made the site list on its own.
    EXPECT_TRUE(QFileInfo::exists(ctx.programpath + farmdata::SiteTableName));

    TSowReport window(nullptr, ctx);
    // Opening the tables must show no message; otherwise every menu check below would fail for the
    // same reason.
    window.OpenFileClick();
    ASSERT_TRUE(messages.shownTexts().isEmpty()) << qPrintable(messages.shownTexts().join('\n'));
    window.FarmCombo()->setEditText(QStringLiteral("FARM1"));
    // The farm and the unit are chosen through the combos and their exit handlers, as a user would
    // choose them, and the window must write the unit into ctx.
    window.FarmComboExit();
    window.UnitCombo()->setEditText(QStringLiteral("SOW1"));
    window.UnitComboExit();
    ASSERT_EQ(ctx.UnitName, QStringLiteral("SOW1"));
    QStringList opened;
    // While the runner is in scope, each modal dialog is handed to this lambda instead of waiting
    // for a user; the lambda records the dialog's class and closes it as rejected.
    core::MainCommands::ScopedModalRunner runner([&](QDialog &dialog) {
        opened << dialog.metaObject()->className();
        return int(QDialog::Rejected);
    });
    // These are the window's 32 report items; each one starts with empty message and dialog lists,
    // so a failure points at a single item.
    for (const char *item :
         {"mAction",   "mGiltSel",  "mSowPerf",  "mPigletNo", "mHistory",  "mSowStat",  "mSowCard",
          "mListSows", "mFarRate",  "mBoarUse",  "mBgSetup",  "mBGWeekly", "mPerform",  "mBreedP",
          "mBoarPerf", "mServEff",  "mCullSow",  "mRemvSows", "mPigsDeat", "mSubset",   "mParity",
          "mSiteComp", "mFarmComp", "mUnitComp", "mRemvList", "mServList", "mWeanList", "mFarList",
          "mSowAbort", "mEntList",  "N4",        "N6"}) {
        messages.clear();
        opened.clear();
        window.MenuItem(QString::fromLatin1(item))->trigger();
        // The tables are open, so no item may answer that they are closed, and each item must show
        // exactly one form.
        EXPECT_FALSE(messages.shownTexts().contains(sowtest::FilesClosedText)) << item;
        EXPECT_EQ(opened.size(), 1) << item << ": " << qPrintable(messages.shownTexts().join('\n'));
    }
    // Closes the report tables before the window is destroyed.
    window.CloseFileClick();
}

// A window that cannot open its lists says which, at once, and stays closed.
TEST(FirstFarm, AWindowThatCannotOpenItsListsSaysWhich)
{
    testsupport::TempFolder temp;
    core::ScriptedMessageScope messages;
    sowtest::FakeOutput output;
    reporting::ScopedReportOutput outputScope{output};
    // A local context is used instead of the program-wide one, so nothing needs to be restored
    // afterwards.
    core::GlobalContext ctx;
    ctx.programpath = freshProgramFolder(temp); // no site list
    ctx.zqMainFilePath = ctx.programpath;
    ctx.zqPrivateDir = temp.subfolder(QStringLiteral("private")) + QLatin1Char('/');
    ctx.today = 45000;
    ctx.TimeOutRound = 3;
    ctx.zqTimeOut = 1'000'000;
    TSowReport window(nullptr, ctx);
    // Messages shown while the window was being built are dropped, so only what opening the tables
    // shows is counted.
    messages.clear();
    window.OpenFileClick();
    // Exactly one box must appear, and it must name the missing site table.
    ASSERT_EQ(messages.shownTexts().size(), 1);
    EXPECT_TRUE(messages.shownTexts().front().contains(farmdata::SiteTableName))
        << qPrintable(messages.shownTexts().front());
    // The open button is still enabled, which shows the window did not enter its open state.
    EXPECT_TRUE(window.findChild<QPushButton *>(QStringLiteral("OpenFile"))->isEnabled());
}
