// The nursery and finisher report menu on a hand-built farm: choosing the farm, computing
// selected groups into the private copy, the sorts that lock the computations, the column
// chooser, the group history, and the refusal to close while the files are open.
#include "groups/forms/groupeditorpanel.h"
#include "groups/forms/growperform.h"
#include "groups/forms/history.h"
#include "groups/forms/jxsetdbgrid.h"
#include "groups/groupstore.h"
#include "groups/growdata.h"
#include "groups/growreportwriter.h"
#include "groups/tests/growfarm.h"

#include "core/forms/maincommands.h"
#include "core/forms/passworddlg.h"
#include "core/global.h"
#include "db/table.h"
#include "db/tablemodel.h"
#include "farmtables/farmtables.h"
#include "reporting/forms/reportunit.h"
#include "reporting/repdata.h"
#include "testsupport/screenwalk.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <optional>

#include <gtest/gtest.h>

using namespace groups;
using growtest::GrowFarm;

namespace {

// The farm's site is also the program folder (the central site), with the templates the
// report tables are restored from.
struct MenuFarm {
    GrowFarm farm;
    int fin = farm.unit(stocktest::Finisher);
    int nur = farm.unit(stocktest::Nursery);

    MenuFarm()
    {
        // Templates are copied only where the site lacks the file, so files the farm already has
        // are kept.
        const QDir templates(stocktest::templateFolder());
        for (const QString &name : templates.entryList(QDir::Files))
            if (!QFile::exists(farm.siteFolder() + name))
                QFile::copy(templates.filePath(name), farm.siteFolder() + name);
        QString error; // the report titles and their output names
        EXPECT_TRUE(reporting::writeReportTemplates(farm.siteFolder(), error))
            << error.toStdString();
        farm.ctx.programpath = farm.siteFolder();
        farm.ctx.SiteName.clear();
        // The working date falls after both groups' close dates.
        farm.ctx.today = 45100;
        // There is one closed group per unit: the finisher's runs from 45000 to 45049, and the
        // nursery's from 44950 to 45000 with age 21.
        farm.addGroup(fin, 45000, 45049, 0, 1);
        farm.addGroup(nur, 44950, 45000, 21, 1);
        // A purchase, a sale and a feed withdrawal, all within the finisher group's dates, give
        // its computation data to work on.
        farm.purchase(fin, 45000, farm.pig, 100, 2500, 250000);
        farm.sale(fin, 45049, farm.pig, 98, 9800, 700000);
        farm.withdraw(fin, 45010, farm.feed[5], 5000, 70000);
    }
};

// SetUp shows the window, opens the system, types the farm and checks it with FarmExit, then takes
// the selection. Each step needs the one before it.
struct Menu : testing::Test {
    MenuFarm m;
    std::unique_ptr<TfmGrowPerform> form;

    void SetUp() override
    {
        form = std::make_unique<TfmGrowPerform>(m.farm.ctx);
        form->show();
        form->OpenSystemClick();
        auto *farmCB = form->findChild<QComboBox *>(QStringLiteral("FarmCB"));
        // The test at the top expects ctx.FarmName to be "FARM". So the typed "farm" is matched
        // regardless of letter case, and the stored spelling is kept.
        farmCB->setEditText(QStringLiteral("farm")); // another letter case than stored
        form->FarmExit();
        form->SelectFileClick();
    }
    template <typename T> T *w(const QString &name) { return form->findChild<T *>(name); }
    // Adds whole rows to the grid's selection without clearing rows already selected.
    void select(std::initializer_list<int> rows)
    {
        auto *grid = w<QTableView>(QStringLiteral("PerformGrid"));
        for (int row : rows)
            grid->selectionModel()->select(grid->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};

} // namespace

TEST_F(Menu, ComputesIntoThePrivateCopy)
{
    ASSERT_EQ(m.farm.ctx.FarmName, QStringLiteral("FARM"));
    ASSERT_TRUE(form->Data() && form->Data()->IsGrowDataOpen());
    // CheckScreen returns a list of problems, so an empty list means the screen passed.
    EXPECT_EQ(testsupport::CheckScreen(*form, QStringLiteral("TfmGrowPerform")), QStringList());
    testsupport::SaveScreenshot(*form, QStringLiteral("TfmGrowPerform_unit"));
    auto *pages = w<QTabWidget>(QStringLiteral("PageControl"));
    // Page 1 is the farm page, which holds the performance grid.
    pages->setCurrentIndex(1);
    ASSERT_EQ(pages->currentIndex(), 1);

    db::Table &copy = form->Data()->PerformTB;
    // A row counts as computed when its PerfType is filled. The count moves the table's cursor.
    auto computedRows = [&copy] {
        int rows = 0;
        for (copy.first(); !copy.eof(); copy.next())
            rows += !copy.fieldByName(farmtables::fld::PerfType).asString().isEmpty();
        return rows;
    };
    // Nothing marked yet: the first click computes the row the grid stands on.
    form->Compute(TrueMode);
    EXPECT_EQ(computedRows(), 1);
    EXPECT_TRUE(w<QPushButton>(QStringLiteral("EstPerform"))->isEnabled());

    select({0, 1});
    form->Compute(TrueMode);
    int computed = computedRows();
    // Both of the farm's groups are marked, so both rows are computed.
    EXPECT_EQ(computed, 2);
    testsupport::SaveScreenshot(*form, QStringLiteral("TfmGrowPerform_farm"));
    // The farm's own table has no results.
    EXPECT_EQ(testsupport::tableRows(m.farm.farmFolder() + farmtables::File::GrowView)
                  .join(QString())
                  .contains(QStringLiteral("จริง")),
              false);

    // A sort by a result locks the computations until a sort that keeps the groups' order.
    form->Sort(farmtables::ind::AdgInd, false);
    EXPECT_FALSE(w<QPushButton>(QStringLiteral("EstPerform"))->isEnabled());
    EXPECT_FALSE(w<QPushButton>(QStringLiteral("PictureButton"))->isEnabled());
    form->Sort(farmtables::ind::BegDateInd, true);
    EXPECT_TRUE(w<QPushButton>(QStringLiteral("EstPerform"))->isEnabled());

    // Clearing the report starts again from the farm's table.
    form->ClearReportClick();
    computed = 0;
    db::Table &fresh = form->Data()->PerformTB;
    for (fresh.first(); !fresh.eof(); fresh.next())
        computed += !fresh.fieldByName(farmtables::fld::PerfType).asString().isEmpty();
    EXPECT_EQ(computed, 0);

    // The window stays while its files are open.
    m.farm.messages.clear();
    // The window refuses to close with a message while its files are open. After CloseSystemClick
    // it closes and restores the farm selection it changed.
    form->reject();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(m.farm.messages.shownTexts(), QStringList{QStringLiteral("กรุณาปิดไฟล์ข้อมูลก่อนครับ !!!")});
    form->CloseSystemClick();
    m.farm.ctx.FarmName = QStringLiteral("changed");
    form->reject();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(m.farm.ctx.FarmName, QStringLiteral("FARM")); // the selection put back
}

TEST_F(Menu, ColumnChooser)
{
    db::TableModel &model = *form->PerformModel();
    db::Table &table = form->Data()->PerformTB;
    // The chooser starts with five fields in its hidden (left) list. Everything else is shown.
    TjxSetDBGrid chooser(table, model, TGrowData::PerformChooserFields());
    chooser.show();
    EXPECT_EQ(chooser.HiddenList()->count(), 5);
    testsupport::SaveScreenshot(chooser, QStringLiteral("TjxSetDBGrid"));
    EXPECT_EQ(testsupport::CheckScreen(chooser, QStringLiteral("TjxSetDBGrid")), QStringList());

    // Nothing shown: refused, the grid keeps its columns.
    chooser.MoveAllLeft();
    m.farm.messages.clear();
    EXPECT_FALSE(chooser.Apply());
    EXPECT_EQ(m.farm.messages.shownTexts(),
              QStringList{QStringLiteral("ท่านต้องเลือกช่องข้อมูลที่ต้องการแสดงอย่างน้อย 1 ช่อง")});
    // The refused Apply leaves the model with its starting columns.
    EXPECT_EQ(model.columnCount(), TGrowData::PerformStartFields().size());

    // Three fields moved over in the order ADG, pigs in, unit name come first in that order.
    chooser.FillFieldLists();
    for (const QString &label : {QStringLiteral("ADG"), QStringLiteral("ชื่อยูนิต")}) {
        QListWidget *shown = chooser.ShownList();
        shown->setCurrentRow(shown->row(shown->findItems(label, Qt::MatchExactly).value(0)));
        chooser.MoveLeft();
    }
    QListWidget *hidden = chooser.HiddenList();
    // After these moves, ADG, pigs in and unit name are the last three shown, in that order.
    for (const QString &label :
         {QStringLiteral("ADG"), QStringLiteral("จำนวนเข้า"), QStringLiteral("ชื่อยูนิต")}) {
        hidden->setCurrentRow(hidden->row(hidden->findItems(label, Qt::MatchExactly).value(0)));
        chooser.MoveRight();
    }
    QListWidget *shown = chooser.ShownList();
    // Each of the last three moves up count minus 3 times. With n shown items, row n-3 reaches row
    // 0, then row n-2 reaches row 1, then row n-1 reaches row 2.
    for (int i = 0; i < 3; ++i) {
        shown->setCurrentRow(shown->count() - 3 + i);
        for (int up = shown->count() - 3; up > 0; --up)
            chooser.MoveUp();
    }
    ASSERT_TRUE(chooser.Apply());
    EXPECT_EQ(model.fieldIndex(0), table.fieldByName(farmtables::fld::Adg).index());
    EXPECT_EQ(model.fieldIndex(1), table.fieldByName(farmtables::fld::PigsIn).index());
    EXPECT_EQ(model.fieldIndex(2), table.fieldByName(farmtables::fld::UnitName).index());
    // A field left out of the shown list becomes invisible in the table.
    EXPECT_FALSE(table.fieldByName(farmtables::fld::UType).visible());

    // The last hidden item moved over leaves the hidden list without a selection.
    chooser.FillFieldLists();
    chooser.MoveAllLeft();
    chooser.MoveAllRight();
    EXPECT_EQ(chooser.HiddenList()->count(), 0);
    // After the last hidden item is moved over, the empty hidden list has no current row.
    EXPECT_EQ(chooser.HiddenList()->currentRow(), -1);
}

TEST_F(Menu, GroupHistory)
{
    TGrowData &data = *form->Data();
    // Locating the finisher makes GrowViewTB show its groups, and the next line relies on that.
    data.UnitTB.locate(QStringLiteral("UnitName"), {stocktest::Finisher});
    ASSERT_FALSE(data.GrowViewTB.isEmpty());
    // The group is selected before THistory is built, because the window reads the selected
    // group's views.
    ASSERT_TRUE(data.OpenGrowGroupData(m.fin, 1, 45000, 45049));
    THistory history(data);
    history.show();
    auto *name = history.findChild<QLineEdit *>(QStringLiteral("DataNameEd"));
    // The field shows the view's name with its row count. There is one purchase within the group's
    // dates.
    EXPECT_EQ(name->text(), QStringLiteral("ซื้อ (1)"));
    // Going up from the first view stays at view 1.
    history.GoUpClick();
    EXPECT_EQ(data.HistoryIndex, 1);
    history.GoDownClick();
    EXPECT_EQ(name->text(), QStringLiteral("ขาย (1)"));
    history.GoLastClick();
    // Going down from the last view stays there, and that view has no rows for this group.
    history.GoDownClick();
    EXPECT_EQ(name->text(), QStringLiteral("คืนของ (0)"));
    history.GoFirstClick();
    // 100 pigs came in with the single purchase.
    history.Perform(TrueMode);
    EXPECT_EQ(history.findChild<QLineEdit *>(QStringLiteral("nPigsInEd"))->text(),
              QStringLiteral("100.0"));
    EXPECT_EQ(history.findChild<QLineEdit *>(QStringLiteral("PerfTypeEd"))->text(),
              QStringLiteral("จริง"));
    EXPECT_EQ(testsupport::CheckScreen(history, QStringLiteral("THistory")), QStringList());
    testsupport::SaveScreenshot(history, QStringLiteral("THistory"));
    // Clears the group selection that was opened for this window.
    data.CloseGrowGroupData();
}

TEST_F(Menu, UnitPageByKeys)
{
    QApplication::setActiveWindow(form.get());
    GroupEditorPanel &panel = *form->Panel();
    TGrowData &data = *form->Data();
    auto groupsOf = [&](const QString &unit) {
        return GroupStore(m.farm.ctx).Groups(m.farm.unit(unit)).value().size();
    };

    // A unit without groups: entering its group grid goes on to Done.
    ASSERT_TRUE(data.UnitTB.locate(QStringLiteral("UnitName"), {growtest::Finisher2}));
    panel.GrowViewGrid()->setFocus();
    // The unit has no groups, so the focus passes on to Done.
    EXPECT_TRUE(w<QPushButton>(QStringLiteral("Done"))->hasFocus());

    // Opening a group there with the keys: Insert saves it into the farm's table.
    panel.OpenGroupClick();
    auto *begin = w<QLineEdit>(QStringLiteral("BeginDateEd"));
    ASSERT_TRUE(begin->hasFocus());
    QTest::keyClicks(begin, QStringLiteral("5/12/65"));
    auto *save = w<QPushButton>(QStringLiteral("Save"));
    ASSERT_TRUE(save->isVisible() && save->isEnabled());
    // Insert saves from the date field with no age typed, and no message appears.
    QTest::keyClick(begin, Qt::Key_Insert);
    EXPECT_TRUE(m.farm.messages.shownTexts().isEmpty());
    EXPECT_EQ(groupsOf(growtest::Finisher2), 1);
    EXPECT_EQ(panel.CurrentOperation(), GroupEditorPanel::Operation::None);
    panel.GrowViewGrid()->setFocus();
    // Now that the grid has a row, it keeps the focus.
    EXPECT_TRUE(panel.GrowViewGrid()->hasFocus());

    // On the farm page the unit page's Save is out of reach.
    panel.OpenGroupClick();
    // The save is attempted with an open operation still active, but from the farm page.
    w<QTabWidget>(QStringLiteral("PageControl"))->setCurrentIndex(1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
    EXPECT_EQ(groupsOf(growtest::Finisher2), 1);
}

TEST_F(Menu, TheStatusBarShowsTheLongHints)
{
    QApplication::setActiveWindow(form.get());
    auto *bar = w<QLabel>(QStringLiteral("StatusBar"));
    const std::pair<const char *, QString> cases[] = {
        {"CloseSystem", QStringLiteral("ปิดไฟล์ฐานข้อมูล")},
        {"SelectFile", QStringLiteral("ท่านตกลงที่จะเลือกสถานที่และฟาร์มนี้เป็นแหล่งข้อมูลสุกรขุน")},
        {"HistoryButton", QStringLiteral("ตรวจสอบประวัติและคำนวณประสิทธิภาพ")},
        {"OpenGroup", QStringLiteral("ลงวันเปิดชุดหมายถึงวันที่เริ่มจับสุกรเข้าโรงเรือน")},
    };
    for (const auto &[name, hint] : cases) {
        SCOPED_TRACE(name);
        auto *button = w<QPushButton>(QString::fromLatin1(name));
        ASSERT_TRUE(button);
        // Giving a button the focus writes its long hint into the status bar.
        button->setFocus();
        EXPECT_EQ(bar->text(), hint);
        bar->clear();
        // The event is sent to the form, not the button, so the form is what routes it to the bar.
        QStatusTipEvent hover(button->statusTip()); // what the mouse over it sends
        QApplication::sendEvent(form.get(), &hover);
        EXPECT_EQ(bar->text(), hint);
    }
}

// Reports 401 to 403 behind their passwords: refused, nothing opens; granted or without a
// password, the report window shows the run.
TEST_F(Menu, ReportPasswordsAndTheReportWindow)
{
    // The report path reads the global context, not farm.ctx. Its passwords and private folder are
    // saved here and put back at the end.
    core::GlobalContext &global = core::globalContext();
    const auto passwords = global.ReportPasswords;
    const QString privateDir = global.zqPrivateDir;
    global.zqPrivateDir = m.farm.ctx.zqPrivateDir; // where the report window reads the run
    w<QTabWidget>(QStringLiteral("PageControl"))->setCurrentIndex(1);

    struct Case {
        const char *name;
        int password;
        std::optional<QString> typed; // none: the prompt is cancelled
        bool opens;
    };
    const Case cases[] = {
        {"no password", 0, std::nullopt, true},
        {"cancelled", 1234, std::nullopt, false},
        {"wrong number", 1234, QStringLiteral("4321"), false},
        {"right number", 1234, QStringLiteral("1234"), true},
    };
    const std::pair<int, const char *> reports[] = {{ReportId::Performance, "PrintGrowPerf"},
                                                    {ReportId::LongPicture, "PictureButton"},
                                                    {ReportId::ShortPicture, "PictureNoFeed"}};
    for (const auto &[id, button] : reports) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::to_string(id) + " " + c.name);
            // Passwords are indexed by report id minus one. Zero means no password, and then no
            // prompt is expected.
            global.ReportPasswords[size_t(id - 1)] = qint16(c.password);
            int prompts = 0, windows = 0;
            QString label;
            // Modal dialogs run through this function instead of blocking. It counts prompts and
            // report windows and closes every report window.
            core::MainCommands::ScopedModalRunner runner([&](QDialog &dialog) {
                if (auto *prompt = qobject_cast<core::TPasswordDlg *>(&dialog)) {
                    ++prompts;
                    label = prompt->findChild<QLabel *>(QStringLiteral("RepNameLB"))->text();
                    // With no typed value, the prompt is rejected as a cancel would be.
                    if (!c.typed)
                        return int(QDialog::Rejected);
                    prompt->findChild<QLineEdit *>(QStringLiteral("PasswordEd"))->setText(*c.typed);
                    prompt->findChild<QPushButton *>(QStringLiteral("OKBtn"))->click();
                    // OK checks the typed number, and the prompt's result tells the caller whether
                    // to go on.
                    return prompt->result();
                }
                windows += qobject_cast<reporting::TReportUnit *>(&dialog) != nullptr;
                return int(QDialog::Rejected);
            });
            m.farm.messages.clear();
            // Clearing the marks and marking row 0 gives each run exactly one marked group.
            form->ClearMarkClick();
            select({0});
            w<QPushButton>(QString::fromLatin1(button))->click();
            EXPECT_EQ(prompts, c.password ? 1 : 0);
            if (prompts) // the prompt names the report
                EXPECT_GT(label.size(), QStringLiteral("ชื่อรายงาน: ").size());
            EXPECT_EQ(windows, c.opens ? 1 : 0);
            // No case shows a message box, not even a wrong number, which is refused only through
            // the prompt's result.
            EXPECT_TRUE(m.farm.messages.shownTexts().isEmpty())
                << qPrintable(m.farm.messages.shownTexts().join('\n'));
        }
    }
    global.ReportPasswords = passwords;
    global.zqPrivateDir = privateDir;
}
