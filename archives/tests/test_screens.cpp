// The archive windows as a farm office meets them: 1,024 x 768, Thai, by keyboard; each
// page kept as a picture.
#include "archives/forms/backzipform.h"

#include "core/global.h"
#include "core/scriptedmessages.h"
#include "maintenance/tests/fixture.h"
#include "testsupport/screenwalk.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace archives;

namespace {

core::GlobalContext &farmContext(testsupport::ScreenFixture &fixture)
{
    auto &ctx = fixture.keep(std::make_unique<core::GlobalContext>());
    ctx.programpath = fixture.folder().path() + "/";
    ctx.zqMainFilePath = ctx.programpath;
    ctx.FarmName = "F1";
    ctx.HerdRef = 1;
    ctx.zqFarmFilePath = fixture.folder().subfolder("F1") + "/";
    ctx.zqPrivateDir = fixture.folder().subfolder("work") + "/";
    return ctx;
}

} // namespace

TELLORN_SCREEN(TBackzipFarm)
{
    return std::make_unique<TBackzipFarm>(farmContext(fixture));
}

TELLORN_SCREEN(TBackZipSys)
{
    return std::make_unique<TBackZipSys>(farmContext(fixture));
}

TEST(Screens, EveryArchiveWindowIsUsableOnTheSmallestScreen)
{
    EXPECT_EQ(testsupport::WalkScreens(), QStringList());
    testsupport::ScreenFixture fixture;
    auto &ctx = farmContext(fixture);
    TBackzipFarm farm(ctx);
    TBackZipSys site(ctx);
    for (TBackZipBase *dialog : {static_cast<TBackZipBase *>(&farm), static_cast<TBackZipBase *>(&site)}) {
        dialog->show();
        auto *pages = dialog->findChild<QTabWidget *>("PageControl");
        ASSERT_NE(pages, nullptr);
        for (int page = 0; page < pages->count(); ++page) {
            pages->setCurrentIndex(page);
            EXPECT_TRUE(testsupport::SaveScreenshot(
                *dialog, "archives_" + dialog->objectName() + "_" + pages->widget(page)->objectName()));
        }
    }
}

// Backup and restore worked from the dialog's keys and buttons, with the boxes a user sees.
TEST(BackupDialog, SavesAsksBeforeReplacingAndRestores)
{
    testsupport::ScreenFixture fixture;
    auto &ctx = farmContext(fixture);
    maintenancetest::makeTable(ctx.zqFarmFilePath + "Product.DB",
                               {db::makeField("Code", db::FieldType::Alpha, 10)},
                               {db::makeIndex({}, {"Code"}, db::IndexOption::Primary)}, {{"P1"}});
    const QString stick = fixture.folder().subfolder("stick");
    core::ScriptedMessages messages;
    core::ScopedMessageService scope(messages);
    TBackzipFarm dialog(ctx);
    dialog.show();
    QApplication::setActiveWindow(&dialog);

    // A folder that cannot be written: the drive test refuses it.
    dialog.driveBox()->setEditText(fixture.folder().file("none"));
    dialog.DriveBoxChange();
    EXPECT_EQ(messages.shownTexts(), QStringList{BackupText::NotReady});
    EXPECT_EQ(dialog.driveBox()->currentText(), QDir::toNativeSeparators(QDir::cleanPath(ctx.programpath)));

    messages.clear();
    dialog.driveBox()->setEditText(stick);
    auto *ok = dialog.findChild<QPushButton *>("OkButton");
    ok->setFocus();
    QTest::keyClick(ok, Qt::Key_Return);
    EXPECT_EQ(messages.shownTexts(), QStringList{BackupText::BackedUp(1, stick)});
    EXPECT_TRUE(QFileInfo::exists(stick + "/F1.frm"));

    messages.clear();
    messages.queueAnswer(core::Answer::No);
    QTest::keyClick(ok, Qt::Key_Return);
    EXPECT_EQ(messages.shownTexts(), (QStringList{BackupText::ReplaceOld, BackupText::PrepareNewDisk}));

    // Esc while idle stops nothing and keeps the dialog open.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());

    messages.clear();
    maintenancetest::makeTable(ctx.zqFarmFilePath + "Product.DB",
                               {db::makeField("Code", db::FieldType::Alpha, 10)},
                               {db::makeIndex({}, {"Code"}, db::IndexOption::Primary)}, {{"P9"}});
    dialog.findChild<QTabWidget *>("PageControl")->setCurrentIndex(1);
    dialog.rsDriveBox()->setEditText(stick);
    EXPECT_EQ(dialog.rDriveBox()->currentText(), QDir::toNativeSeparators(QDir::cleanPath(ctx.zqFarmFilePath)));
    auto *rok = dialog.findChild<QPushButton *>("ROKButton");
    rok->setFocus();
    QTest::keyClick(rok, Qt::Key_Return);
    EXPECT_EQ(messages.shownTexts(), QStringList{BackupText::Restored(1)});
    EXPECT_EQ(testsupport::tableRows(ctx.zqFarmFilePath + "Product.DB"), QStringList{"P1"});
    EXPECT_TRUE(rok->isEnabled());
}
