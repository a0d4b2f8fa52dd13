/*
 * Tests the table repair path. Rebuilding a list of table files returns one result per file, in
 * the order given, and leaves no progress window open. The repair progress form shows either a
 * status text or a text naming the table being checked, together with a percent text and a meter.
 * The result form keeps its file list and its result list on the same row, and shows the selected
 * row's detail lines. Table files are made in a temporary folder after the schema registry has
 * been cleared.
 */
#include "core/pdxmain.h"
#include "core/pdxutils.h"
#include "core/forms/progress.h"
#include "core/forms/result.h"
#include "db/rebuild.h"
#include "db/schema.h"
#include "db/table.h"

#include "testsupport/testsupport.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace core;

namespace {

// Smallest definition the rebuild needs: one Long field "Id" that forms the whole primary key
// (keyFieldCount 1).
db::TableDef smallDef(const QString &fileName)
{
    db::TableDef def;
    def.fileName = fileName;
    db::FieldDef id;
    id.name = QStringLiteral("Id");
    id.type = db::FieldType::Long;
    def.fields = {id};
    def.keyFieldCount = 1;
    return def;
}

TEST(RebuildTables, GivesOneResultPerFileInOrderAndClosesItsWindow)
{
    testsupport::TempFolder folder;
    db::SchemaRegistry::clear();
    const QString good = folder.file(QStringLiteral("Good.DB"));
    // Made by the table layer, so this file has a valid structure and its rebuild reports success.
    db::Table::createTable(good, smallDef(QStringLiteral("Good.DB")));
    const QString junk = folder.file(QStringLiteral("Junk.DB"));
    {
        // 2048 bytes of 'j' with no table structure, so rebuilding this file fails at reading. The
        // inner scope closes the QFile before the rebuild opens the path.
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(2048, 'j'));
    }
    // Results follow the input list: index 0 is Good.DB and index 1 is Junk.DB.
    const std::vector<RepairResult> results = PdxMain::RebuildTableFiles({good, junk});
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].text, db::RebuildText::rebuilt());
    EXPECT_EQ(results[1].text, db::RebuildText::readFailed());
    // A null current() shows the progress window is closed on return, even though one file failed.
    EXPECT_EQ(progress::current(), nullptr);

    // DisplayResult starts true. Turning it off keeps Execute from opening the modal result form.
    TPdxUtils utils;
    EXPECT_TRUE(utils.DisplayResult);
    utils.DisplayResult = false; // the form would be modal
    utils.setFileList({junk});
    EXPECT_TRUE(utils.Execute()) << "per-table failures are reported only in the results";
}

// One progress case: a status text, a table name, a percent from 0 to 100, and the file text the
// form is expected to show.
struct ProgressCase {
    const char *text;
    const char *table;
    int percent;
    const char *shown;
};

class RepairProgress : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(RepairProgress, ShowsTheTextOrTheTableBeingChecked)
{
    // Each case opens its own progress window and closes it at the end, so current() is null
    // between cases.
    progress::ShowRepairProgress();
    ASSERT_NE(progress::current(), nullptr);
    const ProgressCase &c = GetParam();
    progress::UpdateRepairProgress(QString::fromUtf8(c.text), QString::fromUtf8(c.table),
                                   quint8(c.percent));
    // A non-empty text is shown as is. An empty text makes the form build a checking message from
    // the table name, as in the "SH.DB" case.
    EXPECT_EQ(progress::current()->fileText(), QString::fromUtf8(c.shown));
    // The percent text adds a space and a percent sign, so 50 becomes "50 %"; the meter takes the
    // same number.
    EXPECT_EQ(progress::current()->percentText(),
              QString::number(c.percent) + QStringLiteral(" %"));
    EXPECT_EQ(progress::current()->meter(), c.percent);
    progress::CloseRepairProgress();
    EXPECT_EQ(progress::current(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Progress, RepairProgress,
    ::testing::Values(ProgressCase{"กำลังเปิดแฟ้มข้อมูล...", "", 0, "กำลังเปิดแฟ้มข้อมูล..."},
                      ProgressCase{"", "SH.DB", 50, "กำลังตรวจสอบแฟ้ม SH.DB..."}));

TEST(TfmResultForm, ListsFollowEachOtherAndShowTheLineDetails)
{
    // Takes three headings, the file names, and, for each file, its result text with its detail
    // lines. Here the second file has two detail lines.
    TfmResult form;
    form.setResults({QStringLiteral("แฟ้มที่ทำการแก้ไข"), QStringLiteral("ผลการแก้ไข"),
                     QStringLiteral("ชนิดข้อผิดพลาด")},
                    {QStringLiteral("A.DB"), QStringLiteral("B.DB")},
                    {{QStringLiteral("แก้ไขแฟ้มข้อมูลเรียบร้อย"), {}},
                     {QStringLiteral("ผิดพลาด ! ไม่สามารถแก้ไขแฟ้มข้อมูลได้"),
                      {QStringLiteral("หน้า 3"), QStringLiteral("หน้า 4")}}});
    auto *files = form.findChild<QListWidget *>(QStringLiteral("lbFile"));
    auto *results = form.findChild<QListWidget *>(QStringLiteral("lbResult"));
    auto *detail = form.findChild<QPlainTextEdit *>(QStringLiteral("reDetail"));
    ASSERT_TRUE(files && results && detail);
    // The third heading becomes the label above the detail box.
    EXPECT_EQ(form.findChild<QLabel *>(QStringLiteral("pnDetail"))->text(),
              QStringLiteral("ชนิดข้อผิดพลาด"));
    // Both lists start on row 0. The first file has no detail lines, so the detail box is empty.
    EXPECT_EQ(files->currentRow(), 0);
    EXPECT_EQ(results->currentRow(), 0);
    EXPECT_TRUE(detail->toPlainText().isEmpty());
    EXPECT_TRUE(detail->isReadOnly());

    // Selecting a result row moves the file list to the same row and fills the detail box with
    // that row's lines joined by newlines. Selecting a file row moves the result list the same
    // way.
    results->setCurrentRow(1);
    EXPECT_EQ(files->currentRow(), 1);
    EXPECT_EQ(detail->toPlainText(), QStringLiteral("หน้า 3\nหน้า 4"));
    files->setCurrentRow(0);
    EXPECT_EQ(results->currentRow(), 0);
    EXPECT_TRUE(detail->toPlainText().isEmpty());

    auto *close = form.findChild<QPushButton *>(QStringLiteral("bbClose"));
    ASSERT_NE(close, nullptr);
    // The leading '&' marks the keyboard accelerator of the close button.
    EXPECT_EQ(close->text(), QStringLiteral("&ปิด"));
    form.show();
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
}

} // namespace
