// The comparison targets: "CompareInd.ini" written with the defaults, read back, the marks
// they give, and the dialog that edits them.

#include "sowreports/performance/comparetargets.h"
#include "sowreports/performance/forms/comparetarget.h"

#include "core/forms/fltedit.h"
#include "core/inifile.h"
#include "core/scriptedmessages.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace sowreports;

namespace {

// Each test gets its own temporary folder as the program folder, so the loader and the dialog read
// and write "CompareInd.ini" there. The fixture resets the shared targets so nothing carries over
// between tests. The message scope records shown texts and hands out queued answers.
class CompareTargetsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The trailing slash is needed because iniPath() appends the file name directly.
        ctx.programpath = folder.path() + QLatin1Char('/');
        // compareTargets() is assignable shared state; putting a default-constructed value in
        // clears whatever an earlier test loaded.
        compareTargets() = CompareTargets{};
    }
    QString iniPath() const { return ctx.programpath + CompareIniName; }

    testsupport::TempFolder folder;
    core::GlobalContext ctx;
    core::ScriptedMessageScope messages;
};

} // namespace

TEST_F(CompareTargetsTest, AMissingFileIsWrittenWithTheDefaults)
{
    // With no file yet, loading writes one holding the defaults and then reads it.
    LoadCompareTargets(ctx);
    ASSERT_TRUE(QFileInfo::exists(iniPath()));
    const core::IniFile ini(iniPath());
    // Sections follow the comparable indicators in order, with the print options last.
    EXPECT_EQ(ini.ReadSections(),
              QStringList({"percrepeats", "pserv7days", "farrowrate", "percdead", "percmum",
                           "preweanmort", "pigspmated", "aveLitWtGain", "reprate", "cullrate",
                           "deathrate", "Print"}));
    EXPECT_EQ(ini.ReadString(QStringLiteral("percrepeats"), ShowKey), QStringLiteral("1"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("percrepeats"), ValueKey), QStringLiteral("7"));
    // 2.2 goes through single precision on its way to the file.
    EXPECT_EQ(ini.ReadString(QStringLiteral("aveLitWtGain"), ValueKey),
              core::IniFile::FloatToText(double(2.2f)));
    EXPECT_EQ(ini.ReadString(PrintSection, PrintBlackKey), QStringLiteral("0"));
    EXPECT_FALSE(ctx.PrintBlack);
    for (sumindex member : ComparableIndicators)
        EXPECT_TRUE(compareTargets().Shown(member));

    // An existing file is left as it is.
    core::IniFile edited(iniPath());
    // The section name is written in upper case to show that the loader matches pigspmated
    // regardless of case.
    edited.WriteFloat(QStringLiteral("PIGSPMATED"), ValueKey, 26);
    edited.WriteBool(PrintSection, PrintBlackKey, true);
    ASSERT_TRUE(edited.UpdateFile());
    LoadCompareTargets(ctx);
    EXPECT_EQ(compareTargets().CompareTarget[pigspmated], 26.0f);
    EXPECT_TRUE(ctx.PrintBlack);
}

TEST_F(CompareTargetsTest, OnlyShownMembersWorseThanTheirTargetAreMarked)
{
    LoadCompareTargets(ctx);
    // A local copy is edited and passed explicitly to TargetMark, so the shared targets stay
    // untouched.
    CompareTargets targets = compareTargets();
    // With deathrate's bit cleared, 50 stays unmarked against a target of 5.
    targets.ShownLowerBetter.reset(size_t(deathrate));
    targets.CompareTarget[size_t(deathrate)] = 5;
    targets.CompareTarget[size_t(avetotal)] = 100; // not comparable: never shown
    struct Case {
        sumindex member;
        double value;
        bool marked;
    };
    // The loaded default targets decide the boundaries. Pigspmated is marked only below 24 and
    // percrepeats only above 7. A value exactly on its target is never marked, and a mark is "$$".
    const Case cases[] = {
        {pigspmated, 24.0, false},
        {pigspmated, 23.99, true},
        {percrepeats, 7.0, false},
        {percrepeats, 7.01, true},
        {farrowrate, 95, false},
        {percdead, 2, false},
        // Equal to a target held in single precision is equal, whatever the double says.
        {aveLitWtGain, 2.2, false},
        {aveLitWtGain, 2.19, true},
        {deathrate, 50, false},
        {avetotal, 1, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TargetMark(c.member, c.value, targets),
                  c.marked ? QStringLiteral("$$") : QString())
            << c.member << " " << c.value;
}

TEST_F(CompareTargetsTest, TheDialogShowsTheTargetsAndSavesThemUnderItsOwnNames)
{
    {
        // Constructing the dialog loads the targets, which writes the default file because none
        // exists yet.
        TfmCompareTarget dialog(nullptr, ctx);
        // No file yet: made with the defaults.
        EXPECT_TRUE(QFileInfo::exists(iniPath()));
        EXPECT_EQ(dialog.size(), QSize(415, 371));
        for (sumindex member : ComparableIndicators) {
            EXPECT_TRUE(dialog.IndicatorBox(member)->isChecked());
            EXPECT_EQ(float(dialog.TargetEdit(member)->Value()), DefaultTarget(member));
        }
        EXPECT_FALSE(dialog.PrintBlackBox()->isChecked());
        // The target edit shows two decimals, so 2.2 appears as "2.20".
        EXPECT_EQ(dialog.TargetEdit(aveLitWtGain)->text(), QStringLiteral("2.20"));

        // Hide-all unchecks every indicator, so afterwards only farrowrate is checked.
        dialog.bbHideAllClick();
        dialog.IndicatorBox(farrowrate)->setChecked(true);
        dialog.TargetEdit(farrowrate)->setText(QStringLiteral("88.5"));
        dialog.PrintBlackBox()->setChecked(true);
        dialog.resize(dialog.size());
        dialog.show();
        QCoreApplication::processEvents();
        // A screenshot of the dialog is saved into an artifacts folder beside the test binary's
        // folder.
        const QString artifacts =
            QCoreApplication::applicationDirPath() + QStringLiteral("/../artifacts");
        ASSERT_TRUE(QDir().mkpath(artifacts));
        EXPECT_TRUE(dialog.grab().save(artifacts + QStringLiteral("/comparetargets.png")));
        // Accepting saves the file and closes the dialog, which the later reads depend on.
        dialog.done(QDialog::Accepted);
        EXPECT_FALSE(dialog.isVisible());
    }
    const core::IniFile ini(iniPath());
    // The dialog writes sections under its own mixed-case names, for example FarrowRate rather
    // than the loader's farrowrate.
    EXPECT_TRUE(ini.ReadSections().contains(QStringLiteral("FarrowRate")));
    EXPECT_FALSE(ini.ReadSections().contains(QStringLiteral("farrowrate")));
    EXPECT_TRUE(ini.ReadSections().contains(QStringLiteral("PreweanMort")));
    // The loader finds them whatever their spelling.
    LoadCompareTargets(ctx);
    EXPECT_EQ(compareTargets().CompareTarget[farrowrate], 88.5f);
    EXPECT_TRUE(compareTargets().Shown(farrowrate));
    // Percrepeats was unchecked by hide-all and stays hidden after the round trip.
    EXPECT_FALSE(compareTargets().Shown(percrepeats));
    EXPECT_TRUE(ctx.PrintBlack);

    // The default button puts the built-in values back.
    TfmCompareTarget again(nullptr, ctx);
    EXPECT_FALSE(again.IndicatorBox(percrepeats)->isChecked());
    // The default button restores every check, clears print-in-black and puts farrowrate back to
    // 90.
    again.bbDefaultClick();
    EXPECT_TRUE(again.IndicatorBox(percrepeats)->isChecked());
    EXPECT_FALSE(again.PrintBlackBox()->isChecked());
    EXPECT_EQ(float(again.TargetEdit(farrowrate)->Value()), 90.0f);
}

TEST_F(CompareTargetsTest, AFailedSaveIsReportedAndTheUserChoosesWhetherToLeave)
{
    // Something that cannot be written in the file's place.
    ASSERT_TRUE(QDir().mkpath(iniPath()));
    TfmCompareTarget dialog(nullptr, ctx);
    dialog.show();
    // Answering No keeps the dialog open after the failure message is shown once. Answering Yes
    // then lets it close.
    messages.queueAnswer(core::Answer::No);
    dialog.done(QDialog::Accepted);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(messages.shownTexts(), QStringList({CompareTargetsNotSavedText}));
    messages.queueAnswer(core::Answer::Yes);
    dialog.done(QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
}
