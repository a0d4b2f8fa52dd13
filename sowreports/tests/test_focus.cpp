// Keyboard users see where they are: the sow report window and every report's option form
// open with the focus on their first field, drawn so that it shows.

#include "sowreports/forms/sowreport.h"

#include "core/forms/maincommands.h"
#include "core/scriptedmessages.h"
#include "fakeoutput.h"
#include "herdfixture.h"
#include "reporting/repdata.h"
#include "testsupport/screenwalk.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>

using namespace sowreports;
using namespace sowtest;

TEST(SowReportFocus, TheWindowAndEveryOptionFormOpenOnTheirFirstFieldWithTheFocusInSight)
{
    core::ScriptedMessageScope messages;
    FakeOutput output;
    reporting::ScopedReportOutput outputScope{output};
    // One farm with one unit of type 52 and no animals is enough for every form to open.
    HerdFixture h;
    h.addReportTemplates();
    h.addFarm(QStringLiteral("FARM1"));
    h.addUnit(QStringLiteral("FARM1"), QStringLiteral("U1"), 52);
    h.addAnimals(QStringLiteral("FARM1"), QStringLiteral("U1"), {});
    // The menu's runners work on the program's selection: the window does too here.
    core::GlobalContext &global = core::globalContext();
    // saved is copied from the program-wide context when Restore is built and is written back when
    // the test ends.
    struct Restore {
        core::GlobalContext &global;
        const core::GlobalContext saved = global;
        ~Restore() { global = saved; }
    } restore{global};
    // Both the window and the forms its menu opens read the program-wide context, which now holds
    // the fixture's farm.
    global = h.ctx();
    TSowReport window(nullptr, global);
    // The window is shown non-modally and given a round of events, so the focus has settled before
    // it is checked.
    window.setModal(false);
    window.show();
    QCoreApplication::processEvents();
    QStringList problems = testsupport::CheckFocus(window, QStringLiteral("TSowReport"));
    window.OpenFileClick();
    QCoreApplication::processEvents();
    // Opening the tables enables more controls, so the focus is checked again under a label of its
    // own.
    problems << testsupport::CheckFocus(window, QStringLiteral("TSowReport, files open"));
    // A unit chosen, so that the unit reports open their forms.
    window.FarmCombo()->setEditText(QStringLiteral("FARM1"));
    window.FarmComboExit();
    window.UnitCombo()->setEditText(QStringLiteral("U1"));
    window.UnitComboExit();

    // Holds the name of the item being triggered, so the runner can label each problem with it.
    QString item;
    QStringList checked;
    // Each form is shown, checked for its focus, recorded, and then closed as rejected.
    core::MainCommands::ScopedModalRunner runner([&](QDialog &form) {
        form.show();
        QCoreApplication::processEvents();
        checked << item;
        problems << testsupport::CheckFocus(form, item + QLatin1Char('/') + form.objectName());
        return int(QDialog::Rejected);
    });
    for (const char *name :
         {"mAction",   "mGiltSel",  "mSowPerf",  "mPigletNo", "mHistory",  "mSowStat",  "mSowCard",
          "mListSows", "mFarRate",  "mBoarUse",  "mBgSetup",  "mBGWeekly", "mPerform",  "mBreedP",
          "mBoarPerf", "mServEff",  "mCullSow",  "mRemvSows", "mPigsDeat", "mSubset",   "mParity",
          "mSiteComp", "mFarmComp", "mUnitComp", "mRemvList", "mServList", "mWeanList", "mFarList",
          "mSowAbort", "mEntList",  "N4",        "N6",        "N10"}) {
        item = QString::fromLatin1(name);
        window.MenuItem(item)->trigger();
    }
    window.CloseFileClick();
    // At least 30 of the 33 items must reach a form; the others are not required to.
    EXPECT_GE(checked.size(), 30) << checked.join(QLatin1Char(' ')).toStdString();
    // Problems from the window and from every form are gathered first and then reported together.
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}
