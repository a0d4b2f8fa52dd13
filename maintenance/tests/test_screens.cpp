// The maintenance dialog, the list dialog and the second progress window as a farm office
// meets them: on a 1,024 x 768 screen, in Thai, by keyboard; each kept as a picture.
#include "fixture.h"

#include "core/forms/maincommands.h"
#include "core/global.h"
#include "core/product.h"
#include "core/scriptedmessages.h"
#include "maintenance/forms/jxmanagefileform.h"
#include "maintenance/forms/jxshowlistform.h"
#include "maintenance/forms/jxworkingform2.h"
#include "maintenance/jxfileutils.h"
#include "maintenance/managefile.h"
#include "testsupport/screenwalk.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace maintenance;

TELLORN_SCREEN(TjxManageFile)
{
    // The fixture holds the context, so it outlives this body.
    auto &ctx = fixture.keep(std::make_unique<core::GlobalContext>());
    return std::make_unique<TjxManageFile>(ctx);
}

TELLORN_SCREEN(TfmShowList)
{
    auto dialog = std::make_unique<TfmShowList>();
    dialog->setContents(
        QStringLiteral("ผิดพลาด"), QStringLiteral("แฟ้มที่ไม่สามารถสร้าง Index ได้"),
        {QStringLiteral("/ฟาร์ม/FARM1/Product.DB"), QStringLiteral("/ฟาร์ม/FARM1/Scale.DB")});
    return dialog;
}

TELLORN_SCREEN(TfmWorking2)
{
    auto window = std::make_unique<TfmWorking2>();
    window->setTexts(QStringLiteral("สร้างแฟ้มดัชนีใหม่"), QStringLiteral("...กำลังสร้างแฟ้มดัชนีใหม่..."),
                     QStringLiteral("แฟ้ม: /ฟาร์ม/FARM1/Product.DB"), false);
    return window;
}

TEST(Screens, EveryMaintenanceWindowIsUsableOnTheSmallestScreen)
{
    // Every registered screen is walked for layout and focus. Any problems appear joined in the
    // failure message.
    const QStringList problems = testsupport::WalkScreens(testsupport::WalkChecks::LayoutAndFocus);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
    core::GlobalContext ctx;
    TjxManageFile dialog(ctx);
    dialog.show();
    EXPECT_TRUE(testsupport::SaveScreenshot(dialog, QStringLiteral("maintenance_TjxManageFile")));
    TfmShowList list;
    list.setContents(QStringLiteral("ผิดพลาด"), QStringLiteral("รายละเอียดข้อผิดพลาด !!!"),
                     {QStringLiteral("ไม่สามารถสร้างแฟ้มดัชนีสุกรขุนของ: F1 ได้")});
    list.show();
    EXPECT_TRUE(testsupport::SaveScreenshot(list, QStringLiteral("maintenance_TfmShowList")));
    TfmWorking2 working;
    working.setTexts(QStringLiteral("สร้างแฟ้มดัชนี"), QStringLiteral("...แฟ้มดัชนีแม่พันธุ์และสุกรขุน..."),
                     QStringLiteral("แฟ้มดัชนีของยูนิต: S1"), false);
    working.show();
    EXPECT_TRUE(testsupport::SaveScreenshot(working, QStringLiteral("maintenance_TfmWorking2")));
}

TEST(ManageFileDialog, FarmJobsNeedAFarmAndTheKeysReachEveryJob)
{
    core::GlobalContext ctx;
    core::ScriptedMessages messages;
    core::ScopedMessageService scope(messages);
    TjxManageFile dialog(ctx);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    // The first job is selected when the dialog opens.
    EXPECT_EQ(dialog.selectedItem(), 0);
    EXPECT_EQ(dialog.windowTitle(), core::productCaption());
    // Jobs 0 and 2 need a farm. With an empty context, pressing Return on the default button must
    // show the no-farm message and beep.
    for (int item : {0, 2}) {
        messages.clear();
        dialog.setSelectedItem(item);
        QTest::keyClick(&dialog, Qt::Key_Return); // the default button
        EXPECT_EQ(messages.shownTexts(), QStringList{ManageFileText::NoFarm}) << item;
        ASSERT_FALSE(messages.beeps().empty());
    }
    // "เ&สร็จแล้ว": Alt with the Thai letter, or Tab to it and Space.
    auto *close = dialog.findChild<QPushButton *>(QStringLiteral("bbClose"));
    ASSERT_NE(close, nullptr);
    // The shortcut is Alt plus the Thai letter's code point, as the mnemonic in the caption marks
    // it.
    EXPECT_EQ(close->shortcut(), QKeySequence(Qt::ALT | Qt::Key(QChar(u'ส').unicode())));
    close->setFocus();
    // Space on the focused close button hides the dialog.
    QTest::keyClick(close, Qt::Key_Space);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(ManageFileDialog, TheListDialogOfTheProgramShowsTheLinesModally)
{
    // Form services route ShowListDialog through the modal runner below.
    maintenance::installFormServices();
    QStringList seen;
    // The runner is used in place of a real modal loop. It records what a list dialog shows and
    // accepts it at once.
    core::MainCommands::ScopedModalRunner runner([&](QDialog &dialog) {
        auto *list = qobject_cast<TfmShowList *>(&dialog);
        if (list)
            seen << dialog.windowTitle() << list->message() << list->lines();
        return int(QDialog::Accepted);
    });
    ShowListDialog(QStringLiteral("ผิดพลาด"), QStringLiteral("ข้อผิดพลาด"),
                   {QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_EQ(seen, (QStringList{QStringLiteral("ผิดพลาด"), QStringLiteral("ข้อผิดพลาด"), "a", "b"}));

    // One second progress window at a time; texts not given stay.
    ShowWorking2(QStringLiteral("หัว"), QStringLiteral("ข้อความ"), QString());
    UpdateWorking2(QString(), QString(), QStringLiteral("สถานะ"));
    const auto windows = QApplication::topLevelWidgets();
    int shown = 0;
    for (QWidget *w : windows) {
        if (auto *working = qobject_cast<TfmWorking2 *>(w)) {
            ++shown;
            EXPECT_EQ(working->message(), QStringLiteral("ข้อความ"));
            EXPECT_EQ(working->status(), QStringLiteral("สถานะ"));
        }
    }
    EXPECT_EQ(shown, 1);
    HideWorking2();
    // Pending events are processed so that any deferred deletion happens before the windows are
    // checked.
    QApplication::processEvents();
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<TfmWorking2 *>(w), nullptr);
    // The default view is cleared so later tests in the process do not reach these forms.
    setDefaultMaintenanceView(nullptr);
}

TEST(ManageFileDialog, TheMainWindowsRoutineShowsTheDialogAndFreesIt)
{
    core::GlobalContext ctx;
    int runs = 0;
    core::MainCommands::ScopedModalRunner runner([&](QDialog &dialog) {
        ++runs;
        EXPECT_NE(qobject_cast<TjxManageFile *>(&dialog), nullptr);
        return int(QDialog::Rejected);
    });
    // The runner rejects the dialog. Afterwards no manage dialog may remain among the top-level
    // widgets.
    ShowManageFileDialog(nullptr, ctx);
    EXPECT_EQ(runs, 1);
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<TjxManageFile *>(w), nullptr);
    setDefaultMaintenanceView(nullptr);
}
