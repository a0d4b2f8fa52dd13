// The nursery and finisher report menu on a hand-built farm: choosing the farm, computing
// selected groups into the private copy, the sorts that lock the computations, the column
// chooser, the group history, and the refusal to close while the files are open.
#include "groups/forms/groupeditorpanel.h"
#include "groups/forms/growperform.h"
#include "groups/forms/history.h"
#include "groups/forms/jxsetdbgrid.h"
#include "groups/growdata.h"
#include "groups/tests/growfarm.h"

#include "db/table.h"
#include "db/tablemodel.h"
#include "stock/stocktables.h"
#include "testsupport/screenwalk.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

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
        const QDir templates(stocktest::templateFolder());
        for (const QString &name : templates.entryList(QDir::Files))
            if (!QFile::exists(farm.siteFolder() + name))
                QFile::copy(templates.filePath(name), farm.siteFolder() + name);
        farm.ctx.programpath = farm.siteFolder();
        farm.ctx.SiteName.clear();
        farm.ctx.today = 45100;
        farm.addGroup(fin, 45000, 45049, 0, 1);
        farm.addGroup(nur, 44950, 45000, 21, 1);
        farm.purchase(fin, 45000, farm.pig, 100, 2500, 250000);
        farm.sale(fin, 45049, farm.pig, 98, 9800, 700000);
        farm.withdraw(fin, 45010, farm.feed[5], 5000, 70000);
    }
};

struct Menu : testing::Test {
    MenuFarm m;
    std::unique_ptr<TfmGrowPerform> form;

    void SetUp() override
    {
        form = std::make_unique<TfmGrowPerform>(m.farm.ctx);
        form->show();
        form->OpenSystemClick();
        auto *farmCB = form->findChild<QComboBox *>(QStringLiteral("FarmCB"));
        farmCB->setEditText(QStringLiteral("farm")); // another letter case than stored
        form->FarmExit();
        form->SelectFileClick();
    }
    template <typename T> T *w(const QString &name) { return form->findChild<T *>(name); }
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
    EXPECT_EQ(testsupport::CheckScreen(*form, QStringLiteral("TfmGrowPerform")), QStringList());
    testsupport::SaveScreenshot(*form, QStringLiteral("TfmGrowPerform_unit"));
    auto *pages = w<QTabWidget>(QStringLiteral("PageControl"));
    pages->setCurrentIndex(1);
    ASSERT_EQ(pages->currentIndex(), 1);

    // Nothing selected: nothing computed, the buttons stay.
    form->Compute(TrueMode);
    EXPECT_TRUE(w<QPushButton>(QStringLiteral("EstPerform"))->isEnabled());

    select({0, 1});
    form->Compute(TrueMode);
    db::Table &copy = form->Data()->PerformTB;
    int computed = 0;
    for (copy.first(); !copy.eof(); copy.next())
        computed += !copy.fieldByName(stock::fld::PerfType).asString().isEmpty();
    EXPECT_EQ(computed, 2);
    testsupport::SaveScreenshot(*form, QStringLiteral("TfmGrowPerform_farm"));
    // The farm's own table has no results.
    EXPECT_EQ(testsupport::tableRows(m.farm.farmFolder() + stock::File::GrowView).join(QString())
                  .contains(QStringLiteral("จริง")),
              false);

    // A sort by a result locks the computations until a sort that keeps the groups' order.
    form->Sort(stock::ind::AdgInd, false);
    EXPECT_FALSE(w<QPushButton>(QStringLiteral("EstPerform"))->isEnabled());
    EXPECT_FALSE(w<QPushButton>(QStringLiteral("PictureButton"))->isEnabled());
    form->Sort(stock::ind::BegDateInd, true);
    EXPECT_TRUE(w<QPushButton>(QStringLiteral("EstPerform"))->isEnabled());

    // Clearing the report starts again from the farm's table.
    form->ClearReportClick();
    computed = 0;
    db::Table &fresh = form->Data()->PerformTB;
    for (fresh.first(); !fresh.eof(); fresh.next())
        computed += !fresh.fieldByName(stock::fld::PerfType).asString().isEmpty();
    EXPECT_EQ(computed, 0);

    // The window stays while its files are open.
    m.farm.messages.clear();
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
    EXPECT_EQ(model.columnCount(), TGrowData::PerformStartFields().size());

    // Three fields moved over in the order ADG, pigs in, unit name come first in that order.
    chooser.FillFieldLists();
    for (const QString &label : {QStringLiteral("ADG"), QStringLiteral("ชื่อยูนิต")}) {
        QListWidget *shown = chooser.ShownList();
        shown->setCurrentRow(shown->row(shown->findItems(label, Qt::MatchExactly).value(0)));
        chooser.MoveLeft();
    }
    QListWidget *hidden = chooser.HiddenList();
    for (const QString &label : {QStringLiteral("ADG"), QStringLiteral("จำนวนเข้า"), QStringLiteral("ชื่อยูนิต")}) {
        hidden->setCurrentRow(hidden->row(hidden->findItems(label, Qt::MatchExactly).value(0)));
        chooser.MoveRight();
    }
    QListWidget *shown = chooser.ShownList();
    for (int i = 0; i < 3; ++i) {
        shown->setCurrentRow(shown->count() - 3 + i);
        for (int up = shown->count() - 3; up > 0; --up)
            chooser.MoveUp();
    }
    ASSERT_TRUE(chooser.Apply());
    EXPECT_EQ(model.fieldIndex(0), table.fieldByName(stock::fld::Adg).index());
    EXPECT_EQ(model.fieldIndex(1), table.fieldByName(stock::fld::PigsIn).index());
    EXPECT_EQ(model.fieldIndex(2), table.fieldByName(stock::fld::UnitName).index());
    EXPECT_FALSE(table.fieldByName(stock::fld::UType).visible());

    // The last hidden item moved over leaves the hidden list without a selection.
    chooser.FillFieldLists();
    chooser.MoveAllLeft();
    chooser.MoveAllRight();
    EXPECT_EQ(chooser.HiddenList()->count(), 0);
    EXPECT_EQ(chooser.HiddenList()->currentRow(), -1);
}

TEST_F(Menu, GroupHistory)
{
    TGrowData &data = *form->Data();
    data.UnitTB.locate(QStringLiteral("UnitName"), {stocktest::Finisher});
    ASSERT_FALSE(data.GrowViewTB.isEmpty());
    ASSERT_TRUE(data.OpenGrowGroupData(m.fin, 1, 45000, 45049));
    THistory history(data);
    history.show();
    auto *name = history.findChild<QLineEdit *>(QStringLiteral("DataNameEd"));
    EXPECT_EQ(name->text(), QStringLiteral("ซื้อ (1)"));
    history.GoUpClick();
    EXPECT_EQ(data.HistoryIndex, 1);
    history.GoDownClick();
    EXPECT_EQ(name->text(), QStringLiteral("ขาย (1)"));
    history.GoLastClick();
    history.GoDownClick();
    EXPECT_EQ(name->text(), QStringLiteral("คืนของ (0)"));
    history.GoFirstClick();
    history.Perform(TrueMode);
    EXPECT_EQ(history.findChild<QLineEdit *>(QStringLiteral("nPigsInEd"))->text(), QStringLiteral("100.0"));
    EXPECT_EQ(history.findChild<QLineEdit *>(QStringLiteral("PerfTypeEd"))->text(), QStringLiteral("จริง"));
    EXPECT_EQ(testsupport::CheckScreen(history, QStringLiteral("THistory")), QStringList());
    testsupport::SaveScreenshot(history, QStringLiteral("THistory"));
    data.CloseGrowGroupData();
}
