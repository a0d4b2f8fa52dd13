// The site list and the site form on a temporary program folder: choosing, adding and
// deleting sites, the messages the user sees, the program state left behind, and the tables
// a new site folder receives.
#include "core/global.h"
#include "core/scriptedmessages.h"
#include "db/table.h"
#include "farmdata/farmdata.h"
#include "farmdata/forms/makesite.h"
#include "testsupport/testsupport.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

using namespace farmdata;

namespace {

// Expected whenever the context goes back to the central site, both from UseCentralSite and from
// the fallback taken when a chosen site's folder is gone.
const QString CentralChosen = QStringLiteral("ไฟล์ใน \"ส่วนกลาง\" ได้ถูกเลือกเป็นฐานข้อมูลแล้วครับ !!!");

} // namespace

// Every test starts on a fresh temporary program folder and an opened site list that holds only
// the central site. Members are destroyed in reverse order, so the list and the message scope go
// before the folder they work in. The message scope records the boxes the code raises, so tests
// can read their texts and kinds.
class Sites : public testing::Test {
protected:
    testsupport::TempFolder temp;
    QString program;
    core::GlobalContext ctx;
    core::ScriptedMessageScope messages;
    std::unique_ptr<SiteList> sites;

    void SetUp() override
    {
        // Paths below are built by joining names straight onto this value, as in program + "NORTH"
        // and zqMainFilePath + "F1/", so it has to end in a separator.
        program = core::Global::WithSeparator(temp.subfolder(QStringLiteral("program")));
        // Both the install path and the current database path start at the program folder, which
        // is the central-site state that later tests compare zqMainFilePath with.
        ctx.programpath = program;
        ctx.zqMainFilePath = program;
        ctx.TimeOutRound = 3;
        ctx.zqTimeOut = 1000;
        sites = std::make_unique<SiteList>(ctx);
        // An ASSERT here ends the test before its body runs if the list cannot be opened.
        ASSERT_TRUE(sites->Open());
    }

    // Puts a farm and unit into the context as if the user had picked them, so a test can tell
    // operations that clear the farm from those that leave it.
    void chooseFarm()
    {
        ctx.FarmName = QStringLiteral("F1");
        ctx.HerdRef = 3;
        // The farm folder sits under the current database path.
        ctx.zqFarmFilePath = ctx.zqMainFilePath + QStringLiteral("F1/");
        ctx.UnitName = QStringLiteral("U1");
        ctx.UnitRef = 4;
    }

    // The cleared state that a site change leaves: empty farm and unit names, an empty farm path
    // and zero references.
    void expectNoFarm()
    {
        EXPECT_TRUE(ctx.FarmName.isEmpty());
        EXPECT_EQ(ctx.HerdRef, 0);
        EXPECT_TRUE(ctx.zqFarmFilePath.isEmpty());
        EXPECT_TRUE(ctx.UnitName.isEmpty());
        EXPECT_EQ(ctx.UnitRef, 0);
    }
};

TEST_F(Sites, NewListHoldsOnlyTheCentralSite)
{
    // The central site is there without ever being added.
    EXPECT_EQ(sites->Names(), QStringList{CentralSiteName});
}

TEST_F(Sites, AddStoresUpperCaseNameAndGivesTheFolderItsTables)
{
    // The lower-case "north" comes back as "NORTH", both in the list and as the folder name.
    EXPECT_EQ(AddSite(*sites, QStringLiteral("north"), ctx.programpath), AddSiteResult::Added);
    EXPECT_TRUE(sites->Contains(QStringLiteral("NORTH")));
    EXPECT_TRUE(sites->Names().contains(QStringLiteral("NORTH")));
    const QDir folder(program + QStringLiteral("NORTH"));
    ASSERT_TRUE(folder.exists());
    // The four tables a new site folder receives; the streamed name tells which one is missing if
    // a check fails.
    for (const char *name : {"UnitName.DB", "FarmName.DB", "UnitEquip.DB", "SysBackup.DB"})
        EXPECT_TRUE(QFile::exists(folder.filePath(QString::fromLatin1(name)))) << name;
    // The backup slots come with their names, so the first site backup finds a slot.
    db::Table slotTable;
    slotTable.setTableName(folder.filePath(QStringLiteral("SysBackup.DB")));
    slotTable.open();
    // Three slots are expected in the new site's backup table.
    EXPECT_EQ(slotTable.recordCount(), 3);
    // The new site is not chosen.
    EXPECT_TRUE(ctx.SiteName.isEmpty());
    // A successful add raises no message box.
    EXPECT_TRUE(messages.shownTexts().isEmpty());
}

TEST_F(Sites, AddCopiesNullTemplatesWhenPresent)
{
    // A template with a row tells a copy from a table made from the definition.
    const QString nullFarm = program + QStringLiteral("NullFarmName.DB");
    // Written into the program folder itself, where AddSite finds its null templates.
    db::Table::createTable(nullFarm, farmNameTableDef());
    {
        db::Table t;
        t.setTableName(nullFarm);
        t.open();
        t.append();
        t.fieldByName(FarmNameFields::FarmName).setAsString(QStringLiteral("MARK"));
        t.post();
    }
    ASSERT_EQ(AddSite(*sites, QStringLiteral("S2"), ctx.programpath), AddSiteResult::Added);
    db::Table copy;
    copy.setTableName(program + QStringLiteral("S2/FarmName.DB"));
    copy.open();
    // One row means the file was copied from the template and not made empty from the definition.
    EXPECT_EQ(copy.recordCount(), 1);
}

TEST_F(Sites, AddReusesAnExistingFolderWithoutCopying)
{
    // The folder already exists, in upper case, before the site is added.
    const QString folder = temp.subfolder(QStringLiteral("program/OLD"));
    testsupport::writeBytes(QDir(folder).filePath(QStringLiteral("keep.txt")), "data");
    EXPECT_EQ(AddSite(*sites, QStringLiteral("OLD"), ctx.programpath), AddSiteResult::Added);
    // Nothing is copied into a folder that already exists, and what it held is left as it was.
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath(QStringLiteral("FarmName.DB"))));
    EXPECT_EQ(testsupport::readBytes(QDir(folder).filePath(QStringLiteral("keep.txt"))), "data");
}

// One refused add: the text typed, the result AddSite must return and how many message boxes it
// raises.
struct RefusedAdd {
    const char *name;
    AddSiteResult result;
    int boxes;
};

class SiteAddRefusals : public Sites, public testing::WithParamInterface<RefusedAdd> {};

TEST_P(SiteAddRefusals, NothingIsAddedAndNoFolderMade)
{
    // EAST is added first so that "east" can collide with it once upper-cased. Clearing the
    // messages afterwards leaves only the refused add's boxes to count.
    ASSERT_EQ(AddSite(*sites, QStringLiteral("EAST"), ctx.programpath), AddSiteResult::Added);
    messages.clear();
    const QStringList before = sites->Names();
    // The folder listing is taken beforehand as well, to prove that the refused name left no
    // directory behind.
    const QStringList foldersBefore = QDir(program).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    EXPECT_EQ(AddSite(*sites, QString::fromUtf8(GetParam().name), ctx.programpath),
              GetParam().result);
    EXPECT_EQ(sites->Names(), before);
    EXPECT_EQ(QDir(program).entryList(QDir::Dirs | QDir::NoDotAndDotDot), foldersBefore);
    EXPECT_EQ(int(messages.shown().size()), GetParam().boxes);
}

// An empty name is refused without a box, and every other case raises one box. ".." and names with
// a slash, backslash or colon are refused. NINECHARS has nine letters, one more than the form's
// edit allows. The central site's own name counts as existing.
INSTANTIATE_TEST_SUITE_P(Names, SiteAddRefusals,
                         testing::Values(RefusedAdd{"", AddSiteResult::Empty, 0},
                                         RefusedAdd{"east", AddSiteResult::Exists,
                                                    1}, // upper-cased: already there
                                         RefusedAdd{"ส่วนกลาง", AddSiteResult::Exists, 1},
                                         RefusedAdd{"..", AddSiteResult::Refused, 1},
                                         RefusedAdd{"A/B", AddSiteResult::Refused, 1},
                                         RefusedAdd{"A\\B", AddSiteResult::Refused, 1},
                                         RefusedAdd{"A:B", AddSiteResult::Refused, 1},
                                         RefusedAdd{"NINECHARS", AddSiteResult::Refused, 1}));

TEST_F(Sites, AddingAnExistingNameWarns)
{
    ASSERT_EQ(AddSite(*sites, QStringLiteral("EAST"), ctx.programpath), AddSiteResult::Added);
    messages.clear();
    // The result is ignored here: only the box raised matters.
    AddSite(*sites, QStringLiteral("EAST"), ctx.programpath);
    ASSERT_EQ(messages.shown().size(), 1u);
    // A duplicate raises a Warning, unlike the Plain note shown when a site is chosen.
    EXPECT_EQ(messages.shown()[0].kind, core::MessageKind::Warning);
    EXPECT_EQ(messages.shown()[0].text, QStringLiteral("มีชื่อสถานที่นี้อยู่ในระบบแล้วครับ !!!"));
}

TEST_F(Sites, ChooseSiteSetsFolderAndClearsFarm)
{
    ASSERT_EQ(AddSite(*sites, QStringLiteral("EAST"), ctx.programpath), AddSiteResult::Added);
    chooseFarm();
    // The farm set by chooseFarm belonged to the previous path and is cleared by the change.
    ChooseSite(*sites, QStringLiteral("EAST"), ctx);
    EXPECT_EQ(ctx.SiteName, QStringLiteral("EAST"));
    // The new database path is whatever Global::SiteFolder derives for the site under the program
    // folder.
    EXPECT_EQ(ctx.zqMainFilePath, core::Global::SiteFolder(program, QStringLiteral("EAST")).path);
    expectNoFarm();
    EXPECT_EQ(messages.shownTexts(),
              QStringList{QStringLiteral("ไฟล์ในไดเรคทอรี่ \"EAST\" ได้ถูกเลือกเป็นฐานข้อมูลแล้วครับ !!!")});
    EXPECT_EQ(messages.shown()[0].kind, core::MessageKind::Plain);
}

TEST_F(Sites, ChoosingTheCurrentSiteOrAnUnknownNameDoesNothing)
{
    ASSERT_EQ(AddSite(*sites, QStringLiteral("EAST"), ctx.programpath), AddSiteResult::Added);
    // EAST is made current before the farm is picked, so the second choice of EAST finds it
    // already current.
    ChooseSite(*sites, QStringLiteral("EAST"), ctx);
    chooseFarm();
    messages.clear();
    ChooseSite(*sites, QStringLiteral("EAST"), ctx);
    // A name not in the list is ignored in the same way as the current one: no box, and farm F1
    // survives.
    ChooseSite(*sites, QStringLiteral("NOWHERE"), ctx);
    EXPECT_TRUE(messages.shownTexts().isEmpty());
    EXPECT_EQ(ctx.FarmName, QStringLiteral("F1"));
}

TEST_F(Sites, ChoosingCentralWhileCentralClearsFarmAndSays)
{
    chooseFarm();
    // Central was already current here, yet unlike UseCentralSite in the same situation the farm
    // is cleared, and the text differs from CentralChosen.
    ChooseSite(*sites, CentralSiteName, ctx);
    expectNoFarm();
    EXPECT_EQ(messages.shownTexts(),
              QStringList{QStringLiteral("ไฟล์ใน \"ส่วนกลาง\" ได้ถูกเลือกเป็นฐานข้อมูลครับ !!!")});
}

TEST_F(Sites, ChoosingASiteWhoseFolderIsGoneFallsBackToCentral)
{
    ASSERT_EQ(AddSite(*sites, QStringLiteral("GONE"), ctx.programpath), AddSiteResult::Added);
    // The name stays in the list while its folder is removed from disk.
    ASSERT_TRUE(QDir(program + QStringLiteral("GONE")).removeRecursively());
    chooseFarm();
    ChooseSite(*sites, QStringLiteral("GONE"), ctx);
    EXPECT_TRUE(ctx.SiteName.isEmpty());
    EXPECT_EQ(ctx.zqMainFilePath, program);
    expectNoFarm();
    // Two boxes, in this order: the note that the site is not kept, then the central-site note
    // from the fallback.
    EXPECT_EQ(messages.shownTexts(),
              (QStringList{QStringLiteral("สถานที่ที่ท่านเลือกระบบไม่ได้เก็บรักษาไว้ครับ!!!"), CentralChosen}));
}

TEST_F(Sites, UseCentralSite)
{
    ASSERT_EQ(AddSite(*sites, QStringLiteral("EAST"), ctx.programpath), AddSiteResult::Added);
    ChooseSite(*sites, QStringLiteral("EAST"), ctx);
    chooseFarm();
    messages.clear();
    // From a site: the site name is cleared, the path returns to the program folder and the farm
    // is cleared.
    UseCentralSite(ctx);
    EXPECT_TRUE(ctx.SiteName.isEmpty());
    EXPECT_EQ(ctx.zqMainFilePath, program);
    expectNoFarm();
    EXPECT_EQ(messages.shownTexts(), QStringList{CentralChosen});

    // Already central: the message, and the farm stays.
    chooseFarm();
    messages.clear();
    // Called again while already central: the note repeats, but the farm picked since then is
    // kept.
    UseCentralSite(ctx);
    EXPECT_EQ(ctx.FarmName, QStringLiteral("F1"));
    EXPECT_EQ(messages.shownTexts(), QStringList{CentralChosen});
}

TEST_F(Sites, DeleteKeepsTheFolder)
{
    ASSERT_EQ(AddSite(*sites, QStringLiteral("EAST"), ctx.programpath), AddSiteResult::Added);
    // True means the name left the list; the folder and its tables stay on disk.
    EXPECT_TRUE(DeleteSite(*sites, QStringLiteral("EAST"), ctx));
    EXPECT_FALSE(sites->Contains(QStringLiteral("EAST")));
    EXPECT_TRUE(QFile::exists(program + QStringLiteral("EAST/FarmName.DB")));
    EXPECT_EQ(messages.shownTexts(), QStringList{QStringLiteral("สถานที่ \"EAST\" ถูกลบไปแล้ว")});
    // Added again: the old folder is taken back as it is.
    EXPECT_EQ(AddSite(*sites, QStringLiteral("EAST"), ctx.programpath), AddSiteResult::Added);
}

TEST_F(Sites, DeletingTheCurrentSiteSwitchesToCentral)
{
    ASSERT_EQ(AddSite(*sites, QStringLiteral("EAST"), ctx.programpath), AddSiteResult::Added);
    ChooseSite(*sites, QStringLiteral("EAST"), ctx);
    chooseFarm();
    messages.clear();
    // A single box whose text joins the deletion note and the central-site note with two CR LF
    // pairs.
    EXPECT_TRUE(DeleteSite(*sites, QStringLiteral("EAST"), ctx));
    EXPECT_TRUE(ctx.SiteName.isEmpty());
    EXPECT_EQ(ctx.zqMainFilePath, program);
    expectNoFarm();
    EXPECT_EQ(messages.shownTexts(),
              QStringList{QStringLiteral("สถานที่ \"EAST\" ถูกลบไปแล้ว\r\n\r\n"
                                         "ไฟล์ใน \"ส่วนกลาง\" ได้ถูกเลือกเป็นฐานข้อมูลแทนครับ !!!")});
}

TEST_F(Sites, CentralSiteCannotBeDeleted)
{
    // False and one box for the central site. The empty name and an unknown name below also give
    // false, but without any box.
    EXPECT_FALSE(DeleteSite(*sites, CentralSiteName, ctx));
    EXPECT_TRUE(sites->Contains(CentralSiteName));
    EXPECT_EQ(messages.shownTexts(),
              QStringList{QStringLiteral("ท่านจะลบสถานที่ \"ส่วนกลาง\" ไม่ได้เพราะเป็นส่วนของระบบครับ!!!")});
    messages.clear();
    EXPECT_FALSE(DeleteSite(*sites, QString(), ctx));
    EXPECT_FALSE(DeleteSite(*sites, QStringLiteral("NONE"), ctx));
    EXPECT_TRUE(messages.shownTexts().isEmpty());
}

TEST_F(Sites, FormWorksThroughItsControls)
{
    // Released before the form is built, so during the rest of the test only the form works on the
    // site data.
    sites.reset();
    // Selecting the empty name gives back an empty site name, so the form starts with the central
    // site current.
    ASSERT_EQ(core::Global::SelectSite(QString(), ctx), QString());
    TMakeSite form(ctx);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("สถานที่ติดตั้งโปรแกรม"));
    auto *pages = form.findChild<QTabWidget *>(QStringLiteral("PageControl"));
    ASSERT_NE(pages, nullptr);
    // The form opens on the tab for choosing a site.
    EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("SelectPage"));
    auto *addEd = form.findChild<QLineEdit *>(QStringLiteral("AddEd"));
    auto *selectCombo = form.findChild<QComboBox *>(QStringLiteral("SelectCombo"));
    auto *delCombo = form.findChild<QComboBox *>(QStringLiteral("DelCombo"));
    auto *addList = form.findChild<QListWidget *>(QStringLiteral("AddList"));
    ASSERT_TRUE(addEd && selectCombo && delCombo && addList);
    // The limit is eight characters, so a nine-letter name such as NINECHARS cannot be typed here.
    EXPECT_EQ(addEd->maxLength(), 8);

    addEd->setText(QStringLiteral("WEST"));
    form.findChild<QPushButton *>(QStringLiteral("AddOK"))->click();
    EXPECT_TRUE(addEd->text().isEmpty());
    // Two entries now: the central site and WEST.
    EXPECT_EQ(addList->count(), 2);

    selectCombo->setCurrentIndex(selectCombo->findText(QStringLiteral("WEST")));
    form.findChild<QPushButton *>(QStringLiteral("SelOK"))->click();
    // The site picked in the select combo becomes current.
    EXPECT_EQ(ctx.SiteName, QStringLiteral("WEST"));

    delCombo->setCurrentIndex(delCombo->findText(QStringLiteral("WEST")));
    // Deleting the current site switches to central, which the select combo then shows. The delete
    // combo is left with no selection, and the add list is back to the central site alone.
    form.findChild<QPushButton *>(QStringLiteral("DelOK"))->click();
    EXPECT_TRUE(ctx.SiteName.isEmpty());
    EXPECT_EQ(selectCombo->currentText(), CentralSiteName);
    EXPECT_EQ(delCombo->currentIndex(), -1);
    EXPECT_EQ(addList->count(), 1);
}
