// The report window and its column view as a user meets them: a fixed Thai report shown on
// both pages, earlier and later runs, another report by name, printing chosen pages to a
// PDF with no printer installed, the delimited export, and bad report files.
#include "reporting/forms/disptext.h"
#include "reporting/forms/dispcol.h"
#include "reporting/forms/repgrid.h"
#include "reporting/forms/reportunit.h"
#include "reporting/forms/savetofile.h"
#include "reporting/repdata.h"
#include "reporting/reportoptions.h"
#include "reporting/reportfile.h"
#include "reporting/forms/setprnrange.h"
#include "reporting/forms/woutils.h"

#include "core/global.h"
#include "core/forms/maincommands.h"
#include "core/scriptedmessages.h"
#include "core/zqutil.h"
#include "farmdata/farmdata.h"
#include "farmdata/makesite.h"
#include "viewfixture.h"

#include <QApplication>
#include "reporting/forms/preview.h"
#include <QTest>
#include <QLabel>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace reporting;
using core::Answer;

namespace {

// A line of the text view that begins with this string is a page end; the rest of the line is its
// page text.
const QString ViewFF(ReportFile::FormFeed);

QString errorText(int code)
{
    return WoUtils::ReportErrorText(code);
}

QString padded(const QString &text, int width, CellAlignment alignment)
{
    // AlignedOffset gives the leading spaces, clamped at 0. leftJustified then pads to `width`
    // without cutting longer text; with an offset of 3, "ab" at width 5 becomes three spaces then
    // "ab".
    const int offset = qMax(0, AlignedOffset(alignment, width, int(text.size())));
    return (QString(offset, QLatin1Char(' ')) + text).leftJustified(width, QLatin1Char(' '));
}

// The lines a column view shows, as plain text: each cell at its width and alignment,
// rules as hyphens two short of the column, page ends by their number.
QString columnViewText(TDispCol &view)
{
    QStringList lines;
    TColReportModel *model = view.Model();
    const std::vector<ColumnFormat> &columns = view.Columns();
    for (int r = 0; r < model->rowCount(); ++r) {
        // A page-end row keeps only its text before the first hyphen.
        if (model->data(model->index(r, 0), TColReportModel::PageEndRole).toBool()) {
            lines << model->CellText(r, 0).section(QLatin1Char('-'), 0, 0);
            continue;
        }
        QString line;
        for (int c = 0; c < model->columnCount(); ++c) {
            QString text = model->CellText(r, c);
            // The first cell carries the view's FirstCellIndent, which is stripped so that both
            // views line up the same way.
            if (c == 0)
                text = text.mid(ColumnView::FirstCellIndent.size());
            if (text.startsWith(QStringLiteral("--")))
                text = RuleText(columns[size_t(c)].width);
            line += padded(text, columns[size_t(c)].width, columns[size_t(c)].alignment);
        }
        // Trimming drops leading and trailing padding, so the two views are compared on their
        // visible text only.
        lines << line.trimmed();
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// The same for the text view's display lines.
QString textViewText(TDispText &view)
{
    QStringList lines;
    for (const QString &line : view.Body()->Lines()) {
        if (line.startsWith(ViewFF)) {
            // mid(1) skips the one-character form feed; the rest follows PageEndText after a
            // space.
            lines << TextView::PageEndText + QLatin1Char(' ') + line.mid(1);
            continue;
        }
        QString out;
        for (const QString &cellText : SplitReportLine(line).cells) {
            const TextCell cell = ParseTextCell(cellText);
            // A rule cell is redrawn at its own width through RuleText, the same as a "--" cell in
            // the column view.
            const QString text = cell.kind == TextCellKind::Rule ? RuleText(cell.width) : cell.text;
            out += padded(text, cell.width, cell.alignment);
        }
        lines << out.trimmed();
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// A form that holds a view, as the report window does.
struct Holder {
    // The parent form that owns the view; the view's lifetime follows this form.
    QDialog form;
    Holder() { form.resize(900, 600); }
};

} // namespace

// --- The column view on its own ------------------------------------------------------------

class DispColTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Writes col.txt and col.ini, and points the view at them without loading. Tests call
        // LoadReport themselves, so the bad-file cases can change the files first.
        m_stem = m_folder.file(QStringLiteral("col"));
        viewfixture::writeColumnReport(m_stem);
        m_view = new TDispCol(&m_holder.form);
        m_holder.form.setLayout(new QVBoxLayout);
        m_holder.form.layout()->addWidget(m_view);
        m_view->SetRepFile(m_stem + QStringLiteral(".txt"));
        m_view->SetRepIni(m_stem + QStringLiteral(".ini"));
    }

    testsupport::TempFolder m_folder;
    core::ScriptedMessageScope m_messages;
    QString m_stem;
    Holder m_holder;
    // Owned by m_holder.form through its parent, so it is deleted with the form and never deleted
    // here.
    TDispCol *m_view = nullptr;
};

TEST_F(DispColTest, LoadsTheReportWithItsBandsColumnsAndPageCount)
{
    ASSERT_TRUE(m_view->LoadReport());
    EXPECT_TRUE(m_view->HaveReport());
    EXPECT_EQ(m_view->PageCount(), 4);
    EXPECT_EQ(m_view->StatusText(), QStringLiteral("จำนวนหน้าของรายงานทั้งหมด: 4"));
    EXPECT_EQ(m_view->Header().HeaderRows(), 2);
    EXPECT_EQ(m_view->Header().CenterStrings().value(0), QStringLiteral("รายงานผลผลิตแม่สุกร"));
    EXPECT_EQ(m_view->RepColCount(), 4);
    // 4 pages of 5 lines, a page end after each and an empty row after all but the last.
    EXPECT_EQ(m_view->RepRowCount(), 4 * 6 + 3);
    // Column widths are measured in widths of the character '0' in the grid's font: column 0 is 20
    // of them, and column 3 is 8.
    const int zero = QFontMetrics(m_view->Grid()->font()).horizontalAdvance(QLatin1Char('0'));
    EXPECT_EQ(m_view->Grid()->columnWidth(0), 20 * zero);
    EXPECT_EQ(m_view->Grid()->columnWidth(3), 8 * zero);
    EXPECT_EQ(m_view->PageFlags().Size(), 4);
    EXPECT_TRUE(m_messages.shownTexts().isEmpty());
}

// The fixed report of four pages shows the same lines in the column view as its text
// report twin in the text view, and both match the reference.
TEST_F(DispColTest, ColumnAndTextViewsShowTheSameLines)
{
    ASSERT_TRUE(m_view->LoadReport());
    const QString stem = m_folder.file(QStringLiteral("text"));
    viewfixture::writeTextReport(stem);
    Holder holder;
    TDispText text(&holder.form);
    text.SetRepFile(stem + QStringLiteral(".txt"));
    text.SetRepIni(stem + QStringLiteral(".ini"));
    ASSERT_TRUE(text.LoadReport());
    // Both views are reduced to plain lines by the helpers above, then compared with each other
    // and with the golden file.
    const QString columns = columnViewText(*m_view);
    EXPECT_EQ(columns.toStdString(), textViewText(text).toStdString());
    testsupport::expectGolden(GOLDEN_FILE("views.txt"), columns.toUtf8());
}

struct BadFileCase {
    const char *name;
    // Empty means the layout file is removed before loading; otherwise these bytes replace it.
    QByteArray layout; // empty: the layout file is missing
    bool reportMissing;
    int error; // 0: shows, no message
};

class DispColBadFiles : public DispColTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(DispColBadFiles, ShowWhatTheyCanWithTheNumberedMessage)
{
    const BadFileCase &c = GetParam();
    const QString ini = m_stem + QStringLiteral(".ini");
    // Breaks the layout and/or the report file before the first load, so LoadReport meets the bad
    // file straight away.
    if (c.layout.isEmpty())
        QFile::remove(ini);
    else
        testsupport::writeBytes(ini, c.layout);
    if (c.reportMissing)
        QFile::remove(m_stem + QStringLiteral(".txt"));
    EXPECT_EQ(m_view->LoadReport(), c.error == 0);
    EXPECT_EQ(m_view->HaveReport(), c.error == 0);
    if (c.error == 0) {
        EXPECT_TRUE(m_messages.shownTexts().isEmpty());
    } else {
        // A failed load shows exactly one numbered message and leaves the model with no rows and
        // the status text empty.
        EXPECT_EQ(m_messages.shownTexts(), QStringList{errorText(c.error)});
        EXPECT_EQ(m_view->Model()->rowCount(), 0);
        EXPECT_EQ(m_view->StatusText(), QString());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DispColBadFiles,
    ::testing::Values(
        BadFileCase{"noColumns", "[Report]\r\nHeaderRows=1\r\n", false, 103},
        BadFileCase{"missingLayout", {}, false, 103},
        BadFileCase{"fewerEntries", "[Report]\r\nColCount=2\r\nColFormat=<5\r\n", false, 101},
        BadFileCase{"widthNotANumber", "[Report]\r\nColCount=2\r\nColFormat=<5|>x\r\n", false, 102},
        // A layout file cut short in the middle of its format key.
        BadFileCase{"truncatedLayout", "[Report]\r\nColCount=3\r\nColFor", false, 101},
        BadFileCase{"missingReport", "[Report]\r\nColCount=1\r\nColFormat=<5\r\n", true, 400}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(DispColTest, ReadsAFileOfOlderToolsAsWindows874)
{
    // The raw bytes are read as Windows-874 text. The expected first cell begins with the view's
    // first-cell indent of two spaces.
    testsupport::writeBytes(m_stem + QStringLiteral(".txt"), QByteArray("\xA1\xD2\xC3|1|\r\n\x0c"));
    ASSERT_TRUE(m_view->LoadReport());
    EXPECT_EQ(m_view->Model()->CellText(0, 0), QStringLiteral("  การ"));
    EXPECT_TRUE(m_messages.shownTexts().isEmpty());
}

TEST_F(DispColTest, FreezesRowsAboveAndColumnsLeftOfTheCurrentCell)
{
    ASSERT_TRUE(m_view->LoadReport());
    // The current cell (2, 1) decides the freeze: the rows above it (2) and the columns to its
    // left (1) become fixed and turn yellow.
    m_view->Grid()->setCurrentCell(2, 1);
    EXPECT_TRUE(m_view->KeyDown(Qt::Key_F, Qt::ShiftModifier));
    EXPECT_TRUE(m_view->Frozen());
    EXPECT_TRUE(m_view->PopupMenu()->actions().at(TDispCol::ItemFreeze)->isChecked());
    EXPECT_EQ(m_view->Grid()->fixedRows(), 2);
    EXPECT_EQ(m_view->Grid()->fixedCols(), 1);
    EXPECT_EQ(m_view->Grid()->fixedColor(), QColor(Qt::yellow));
    // Unfreezing drops the fixed rows and leaves the current cell where the user moved it, at (5,
    // 3).
    m_view->Grid()->setCurrentCell(5, 3);
    m_view->ToggleFreeze();
    EXPECT_FALSE(m_view->Frozen());
    EXPECT_EQ(m_view->Grid()->fixedRows(), 0);
    EXPECT_EQ(m_view->Grid()->row(), 5);
    EXPECT_EQ(m_view->Grid()->col(), 3);
}

TEST_F(DispColTest, MenuFollowsTheReportAndTheChartInput)
{
    QMenu *menu = m_view->PopupMenu();
    auto enabled = [&](int tag) {
        // The menu sets its items' enabled states when it is about to show, so the signal is sent
        // before each item is read.
        emit menu->aboutToShow();
        return menu->actions().at(tag)->isEnabled();
    };
    EXPECT_FALSE(enabled(TDispCol::ItemPrintAll));
    EXPECT_TRUE(enabled(TDispCol::ItemFullScreen));
    ASSERT_TRUE(m_view->LoadReport());
    // After loading, series can be added, but the chart cannot be shown until at least one series
    // exists.
    EXPECT_TRUE(enabled(TDispCol::ItemGraphSeries));
    EXPECT_FALSE(enabled(TDispCol::ItemShowGraph));
    // Two rows of numbers, picked with the keys and added as series.
    m_view->Grid()->setSelection({1, 1, 2, 2});
    EXPECT_TRUE(m_view->KeyDown(Qt::Key_Y, Qt::ShiftModifier));
    EXPECT_TRUE(m_view->HaveSeries());
    EXPECT_TRUE(enabled(TDispCol::ItemShowGraph));
    EXPECT_TRUE(enabled(TDispCol::ItemClearGraph));
    // A block of labels is refused.
    m_view->KeyDown(Qt::Key_X, Qt::ShiftModifier);
    EXPECT_EQ(m_messages.shownTexts(), QStringList{errorText(106)});
    m_view->KeyDown(Qt::Key_C, Qt::ShiftModifier);
    EXPECT_FALSE(m_view->HaveSeries());
    // Loading again empties the chart input.
    m_view->AddGraphSeries();
    ASSERT_TRUE(m_view->HaveSeries());
    // A reload must clear any series added before it.
    m_view->LoadReport();
    EXPECT_FALSE(m_view->HaveSeries());
}

TEST_F(DispColTest, FullScreenHidesTheFormsOtherControlsAndComesBack)
{
    auto *other = new QPushButton(QStringLiteral("อื่น"), &m_holder.form);
    m_holder.form.layout()->addWidget(other);
    m_holder.form.show();
    ASSERT_TRUE(m_view->LoadReport());
    // Shift+S enters full screen: the other controls on the form are hidden, the full-screen item
    // offers the way back, and the Done item appears.
    m_view->KeyDown(Qt::Key_S, Qt::ShiftModifier);
    EXPECT_TRUE(m_view->FullScreen());
    EXPECT_FALSE(other->isVisible());
    EXPECT_EQ(m_view->PopupMenu()->actions().at(TDispCol::ItemFullScreen)->text(),
              QStringLiteral("สภาพเดิม"));
    EXPECT_TRUE(m_view->PopupMenu()->actions().at(TDispCol::ItemDone)->isVisible());
    m_view->ToggleFullScreen();
    EXPECT_TRUE(other->isVisible());
    EXPECT_FALSE(m_view->PopupMenu()->actions().at(TDispCol::ItemDone)->isVisible());
}

// Pages 2 to 3 of 4 with no printer installed: the user is told, prints to a PDF, and the
// PDF holds the two pages with the header and their page numbers.
TEST_F(DispColTest, PrintsChosenPagesToAPdfWhenNoPrinterIsInstalled)
{
    ASSERT_TRUE(m_view->LoadReport());
    const QString pdf = m_folder.file(QStringLiteral("pages.pdf"));
    viewfixture::PdfWithoutPrinter noPrinter(pdf);
    // Answers yes to the question about printing to a PDF, which appears because no printer is
    // installed.
    m_messages.queueAnswer(Answer::Yes);
    ScopedPrintRangeRunner runner([](TfmSetPrnRange &dialog) {
        dialog.findChild<QLineEdit *>(QStringLiteral("edPrnSet"))->setText(QStringLiteral("2-3"));
        dialog.findChild<QPushButton *>(QStringLiteral("bbOk"))->click();
    });
    m_view->PrintSome();
    EXPECT_EQ(m_messages.shownTexts(), QStringList{NoPrinterPdfQuestion});
    const QStringList pages = viewfixture::pdfPages(pdf);
    ASSERT_EQ(pages.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const int page = i + 2;
        EXPECT_TRUE(pages[i].contains(QStringLiteral("รายงานผลผลิตแม่สุกร")))
            << pages[i].toStdString();
        EXPECT_TRUE(pages[i].contains(QStringLiteral("ฟาร์มทดสอบ")));
        // Each page carries its own number out of 4, and its first row's number 11 + page: 13 and
        // 14. Page 4's 15 must not appear on either page.
        EXPECT_TRUE(pages[i].contains(QStringLiteral("%1/4").arg(page))) << pages[i].toStdString();
        // The page's own numbers: 11 + page born in the first row.
        EXPECT_TRUE(pages[i].contains(QString::number(11 + page)));
        EXPECT_FALSE(pages[i].contains(QStringLiteral(" %1 ").arg(11 + 4)));
    }
}

TEST_F(DispColTest, PrintsWithoutShowingAndNeedsItsFiles)
{
    const QString pdf = m_folder.file(QStringLiteral("all.pdf"));
    viewfixture::PdfWithoutPrinter noPrinter(pdf);
    m_messages.queueAnswer(Answer::Yes);
    // Prints all four pages straight from the files, without showing the report.
    ASSERT_TRUE(PrintColReportFile(&m_holder.form, m_stem + QStringLiteral(".txt"),
                                   m_stem + QStringLiteral(".ini")));
    EXPECT_EQ(viewfixture::pdfPages(pdf).size(), 4);
    // Messages are cleared between steps, so each check sees only what that step said.
    m_messages.clear();
    EXPECT_FALSE(PrintColReportFile(&m_holder.form, m_stem + QStringLiteral(".txt"),
                                    m_folder.file(QStringLiteral("none.ini"))));
    // A missing layout file makes the print fail with message 401.
    EXPECT_EQ(m_messages.shownTexts(), QStringList{errorText(401)});
    m_messages.clear();
    // The user declines the PDF: nothing printed, nothing else said.
    m_messages.queueAnswer(Answer::No);
    EXPECT_FALSE(PrintTextReportFile(&m_holder.form, m_stem + QStringLiteral(".txt"),
                                     m_stem + QStringLiteral(".ini")));
    EXPECT_EQ(m_messages.shownTexts(), QStringList{NoPrinterPdfQuestion});
}

// --- The report window ---------------------------------------------------------------------

namespace {

// A program folder with the report templates, a site and a private work folder holding
// runs of report 1 (columns) and report 7 (text), the report menu's TRepData open.
class ReportWindowTest : public ::testing::Test {
protected:
    // Resets the global context and creates empty site, farm, unit and equipment tables in the
    // program folder. It copies the report templates into the private folder and opens the report
    // system's TRepData, whose tables the tests use.
    void SetUp() override
    {
        core::resetGlobalContext();
        core::GlobalContext &ctx = core::globalContext();
        const QDir root(m_root.path());
        for (const char *name : {"program", "private"})
            root.mkpath(QString::fromLatin1(name));
        ctx.programpath = root.filePath(QStringLiteral("program")) + QLatin1Char('/');
        ctx.zqMainFilePath = ctx.programpath;
        ctx.zqPrivateDir = root.filePath(QStringLiteral("private")) + QLatin1Char('/');
        ctx.TimeOutRound = 1;
        QString error;
        ASSERT_TRUE(writeReportTemplates(ctx.programpath, error)) << error.toStdString();
        const QDir program(ctx.programpath);
        for (const db::TableDef &def :
             {farmdata::siteTableDef(), farmdata::farmNameTableDef(), farmdata::unitNameTableDef(),
              farmdata::unitEquipTableDef()})
            db::Table::createTable(program.filePath(def.fileName), def);
        ASSERT_TRUE(ZqUtil::CopyReportTemplates(ctx.programpath, ctx.zqPrivateDir));
        // A title with Latin letters, to be typed in another case.
        db::Table head;
        head.setTableName(ctx.zqPrivateDir + reporting::ReportFile::Head);
        head.open();
        // Report 7's title is changed to a Latin one so that a later test can type it in another
        // letter case.
        ASSERT_TRUE(head.locate(ReportHeadFields::ReportID, {7}));
        head.edit();
        head.fieldByName(ReportHeadFields::ReportName)
            .setAsString(QStringLiteral("Daily Action List"));
        head.post();
        head.close();

        m_data = std::make_unique<TRepData>(ctx);
        m_data->OpenReportSystem();
        ASSERT_TRUE(m_data->RepNameTB().isOpen());
    }
    // The report window is freed before the TRepData it uses is released.
    void TearDown() override
    {
        FreeReportUnit();
        m_data.reset();
        core::resetGlobalContext();
    }

    // Writes run `name` of a report and stamps it as the newest (a minute after the last).
    void writeRun(int id, const QString &name, bool columns)
    {
        // The run's files go straight into the private work folder under its output name.
        const QString stem = core::globalContext().zqPrivateDir + name;
        if (columns)
            viewfixture::writeColumnReport(stem);
        else
            viewfixture::writeTextReport(stem);
        db::Table &ring = m_data->RepNameTB();
        // The ring row for (id, name) has to exist already; here it comes from the templates
        // copied in SetUp.
        ASSERT_TRUE(ring.locate(
            db::fieldList({ReportNameFields::ReportID, ReportNameFields::OutName}), {id, name}));
        ring.edit();
        ring.fieldByName(ReportNameFields::Date).setAsDateTime(45000);
        // Time is a fraction of a day, so ++m_minute / 1440.0 moves each run a minute later
        // (1/1440, then 2/1440). The last run written is therefore the newest.
        ring.fieldByName(ReportNameFields::Time).setAsDateTime(++m_minute / 1440.0);
        ring.post();
    }

    testsupport::TempFolder m_root;
    core::ScriptedMessageScope m_messages;
    std::unique_ptr<TRepData> m_data;
    int m_minute = 0;
};

QToolButton *button(QWidget *window, const char *name)
{
    return window->findChild<QToolButton *>(QString::fromLatin1(name));
}

} // namespace

TEST_F(ReportWindowTest, ShowsTheLatestRunAndBrowsesTheRing)
{
    // R001B is written second, so it is the newest and the window opens on it.
    writeRun(1, QStringLiteral("R001A"), true);
    writeRun(1, QStringLiteral("R001B"), true);
    std::vector<QString> shown;
    core::MainCommands::ScopedModalRunner runner([&](QDialog &dialog) {
        auto &unit = static_cast<TReportUnit &>(dialog);
        EXPECT_EQ(dialog.objectName(), QStringLiteral("ReportUnit"));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("ส่วนแสดงผลรายงาน"));
        EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
        // The export is one of the window's tools.
        EXPECT_TRUE(button(&dialog, "sbSaveToFile")->isVisibleTo(&dialog));
        shown.push_back(unit.OutName);
        EXPECT_TRUE(unit.ColShown);
        EXPECT_TRUE(unit.ColView()->HaveReport());
        button(&dialog, "GoPrevious")->click();
        shown.push_back(unit.OutName);
        // R001C was never written: the ring's next step says so and the run stays.
        button(&dialog, "GoPrevious")->click();
        shown.push_back(unit.OutName);
        button(&dialog, "GoNext")->click();
        shown.push_back(unit.OutName);
        // RunAgain removes the column view and closes with result 1, which ShowReportOutput
        // returns.
        button(&dialog, "RunAgain")->click();
        EXPECT_EQ(unit.ColView(), nullptr);
        return unit.CloseResult;
    });
    EXPECT_EQ(ShowReportOutput(1, ScanRep::OutputDevice::Screen), 1);
    // R001B is shown first, then R001A, then R001A again because the earlier step found no file,
    // then R001B.
    EXPECT_EQ(shown, (std::vector<QString>{"R001B", "R001A", "R001A", "R001B"}));
    // Exactly one message, from the step that found no earlier file.
    EXPECT_EQ(m_messages.shownTexts(),
              QStringList{QStringLiteral("ไม่พบไฟล์รายงานในลำดับก่อนหน้าไฟล์ที่ท่านกำลังดูอยู่นี้ครับ !!!")});
}

TEST_F(ReportWindowTest, ChoosesAnotherReportByNameInAnyLetterCase)
{
    writeRun(1, QStringLiteral("R001A"), true);
    writeRun(7, QStringLiteral("R007A"), false);
    core::MainCommands::ScopedModalRunner runner([&](QDialog &dialog) {
        auto &unit = static_cast<TReportUnit &>(dialog);
        auto *list = dialog.findChild<QComboBox *>(QStringLiteral("RepHeadTBLookup"));
        EXPECT_EQ(list->currentText(), QStringLiteral("ประสิทธิภาพโดยรวม"));
        // No such title: the list quietly shows the report on view again.
        list->setEditText(QStringLiteral("ไม่มีรายงานนี้"));
        // An unknown title shows no message, and the list simply returns to the report on view.
        button(&dialog, "SelectReport")->click();
        EXPECT_EQ(list->currentText(), QStringLiteral("ประสิทธิภาพโดยรวม"));
        EXPECT_TRUE(m_messages.shownTexts().isEmpty());
        // Never run: the message, and the list goes back.
        list->setEditText(QStringLiteral("ช่วยคัดเลือกสุกรสาว"));
        // A known title with no runs brings the message, and the window stays on report 1.
        button(&dialog, "SelectReport")->click();
        EXPECT_EQ(list->currentText(), QStringLiteral("ประสิทธิภาพโดยรวม"));
        EXPECT_EQ(unit.ReportId, 1);
        // Enter on a title typed in another case.
        list->setEditText(QStringLiteral("DAILY action LIST"));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(list->lineEdit(), &enter);
        // Enter picks the title regardless of case: report 7 opens as a text report (DisplayType
        // 2). The column view is gone and the text page is current.
        EXPECT_EQ(unit.ReportId, 7);
        EXPECT_EQ(unit.DisplayType, 2);
        EXPECT_EQ(unit.ColView(), nullptr);
        EXPECT_TRUE(unit.TextShown);
        EXPECT_TRUE(unit.TextView()->Loaded());
        EXPECT_EQ(dialog.findChild<QTabWidget *>(QStringLiteral("PageControl"))
                      ->currentWidget()
                      ->objectName(),
                  QStringLiteral("TextDispPage"));
        button(&dialog, "CloseForm")->click();
        return unit.CloseResult;
    });
    EXPECT_EQ(ShowReportOutput(1, ScanRep::OutputDevice::Screen), 2);
    EXPECT_EQ(
        m_messages.shownTexts(),
        QStringList{QStringLiteral("ไม่พบไฟล์รายงานที่ท่านต้องการ ท่านอาจยังไม่เคยออกรายงานนี้เลยครับ!!!")});
}

TEST_F(ReportWindowTest, PrintsInBlackOnlyWhatTheOptionFormOpened)
{
    writeRun(1, QStringLiteral("R001A"), true);
    writeRun(1, QStringLiteral("R001B"), true);
    // PrintBlack is set before the window opens. Only the run the window opened with prints
    // without colour; the run reached by GoPrevious prints in colour.
    core::globalContext().PrintBlack = true;
    std::vector<bool> colours;
    core::MainCommands::ScopedModalRunner runner([&](QDialog &dialog) {
        auto &unit = static_cast<TReportUnit &>(dialog);
        colours.push_back(unit.ColView()->PrintColor());
        button(&dialog, "GoPrevious")->click();
        EXPECT_EQ(unit.OutName, QStringLiteral("R001A"));
        colours.push_back(unit.ColView()->PrintColor());
        unit.CloseFormClick();
        return unit.CloseResult;
    });
    ShowReportOutput(1, ScanRep::OutputDevice::Screen);
    EXPECT_EQ(colours, (std::vector<bool>{false, true}));
}

TEST_F(ReportWindowTest, ScreenshotsOfAThaiReportOnBothPages)
{
    writeRun(1, QStringLiteral("R001A"), true);
    writeRun(7, QStringLiteral("R007A"), false);
    int shots = 0;
    core::MainCommands::ScopedModalRunner runner([&](QDialog &dialog) {
        auto &unit = static_cast<TReportUnit &>(dialog);
        dialog.resize(1024, 740);
        dialog.show();
        QApplication::processEvents();
        // Each window is saved under a name that depends on whether it shows columns or text.
        viewfixture::saveScreenshot(&dialog, unit.ColShown ? QStringLiteral("reportunit_columns")
                                                           : QStringLiteral("reportunit_text"));
        ++shots;
        // Esc leaves as the close button does.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&dialog, &escape);
        return unit.CloseResult;
    });
    // Both reports close through Esc with result 2, the same result as the close button gives.
    EXPECT_EQ(ShowReportOutput(1, ScanRep::OutputDevice::Screen), 2);
    EXPECT_EQ(ShowReportOutput(7, ScanRep::OutputDevice::Screen), 2);
    EXPECT_EQ(shots, 2);
}

// The header band shows its lines whole and in full colour; the page without a view says
// where the report is; the pages turn by keyboard; the preview opens in front of the window.
TEST_F(ReportWindowTest, HeaderWholeOtherPageSaysWhyPreviewInFront)
{
    writeRun(1, QStringLiteral("R001A"), true);
    core::MainCommands::ScopedModalRunner runner([&](QDialog &dialog) {
        auto &unit = static_cast<TReportUnit &>(dialog);
        TDispCol *view = unit.ColView();
        view->Header().SetLeftStrings(
            {QStringLiteral("สถานที่:ส่วนกลาง  ฟาร์ม:ฟาร์มบ้านนาดี  ยูนิต:แม่พันธุ์หนึ่ง"),
             QStringLiteral("ช่วงวันที่ 1/1/2566 - 31/12/2566")});
        dialog.resize(1024, 740);
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QApplication::processEvents();
        QFrame *band = view->HeaderBand();
        EXPECT_NE(band, nullptr);
        // Leaves the script early, so the runner returns 0 and the check on ShowReportOutput's
        // result also fails.
        if (!band)
            return 0;
        for (QLabel *label : band->findChildren<QLabel *>()) {
            if (label->text().isEmpty())
                continue;
            EXPECT_TRUE(label->isEnabled()) << label->text().toStdString();
            // Each label with text must be at least as wide as its size hint and fit within the
            // band's height, so no header line is cut off.
            EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
            EXPECT_LE(label->sizeHint().height(), band->contentsRect().height())
                << label->text().toStdString();
        }
        viewfixture::saveScreenshot(&dialog, QStringLiteral("reportunit_header"));

        auto *pages = dialog.findChild<QTabWidget *>(QStringLiteral("PageControl"));
        auto *note = dialog.findChild<QLabel *>(QStringLiteral("TextPageNote"));
        EXPECT_TRUE(pages && note);
        if (!pages || !note)
            return 0;
        // The text page has no view for this column report, so its note is shown and names the
        // column arrangement. The column page's note stays hidden.
        EXPECT_FALSE(note->isHidden());
        EXPECT_TRUE(note->text().contains(QStringLiteral("จัดคอลัมน์")));
        EXPECT_TRUE(dialog.findChild<QLabel *>(QStringLiteral("ColPageNote"))->isHidden());
        button(&dialog, "CloseForm")->setFocus();
        // Ctrl+Tab from the close button moves to the text page, and a second press comes back to
        // the column page: the two pages cycle.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("TextDispPage"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("ColDispPage"));

        unit.ShowPreviewClick();
        // The preview is a child of the report window that opens as its own visible window. The
        // test deletes it before closing.
        auto *preview = dialog.findChild<TfmPreview *>();
        EXPECT_NE(preview, nullptr) << "the preview belongs to the report window";
        if (preview) {
            EXPECT_TRUE(preview->isWindow());
            EXPECT_TRUE(preview->isVisible());
            delete preview;
        }
        unit.CloseFormClick();
        return unit.CloseResult;
    });
    EXPECT_EQ(ShowReportOutput(1, ScanRep::OutputDevice::Screen), 2);
}

// The reports whose header has three rows (title, period, farm and printed on): every row
// of every header text shows whole in the report window, on text and column reports.
TEST_F(ReportWindowTest, ThreeRowHeadersShowEveryRow)
{
    const QString source = QStringLiteral(TELLORN_TEST_SOURCE_DIR "/../../");
    const struct {
        const char *name;
        const char *report;
        const char *layout;
        bool columns;
    } reports[] = {
        {"215", "cashreports/tests/golden/215-today.txt", "cashreports/tests/golden/215-today.ini",
         false},
        {"216", "cashreports/tests/golden/216-one.txt", "cashreports/tests/golden/216-one.ini",
         true},
        {"219", "cashreports/tests/golden/219-weeks.txt", "cashreports/tests/golden/219-weeks.ini",
         true},
        {"201", "cost/tests/golden/201-monthly.txt", "cost/tests/golden/201-monthly.ini", true},
        {"202", "cost/tests/golden/202.txt", "cost/tests/golden/layout-202.ini", true},
        {"208", "cost/tests/golden/208.txt", "cost/tests/golden/layout-208.ini", true}};
    for (const auto &r : reports) {
        SCOPED_TRACE(r.name);
        TRepIniFile layout;
        // Layout files from other modules' golden folders, resolved from the test source
        // directory.
        layout.SetIniFileName(source + QString::fromLatin1(r.layout));
        layout.ReadIni();
        const int rows = layout.HeaderRows();
        ASSERT_EQ(rows, 3);
        // A new runner is set up for each report and lasts only for that pass of the loop.
        core::MainCommands::ScopedModalRunner runner([&](QDialog &dialog) {
            auto &unit = static_cast<TReportUnit &>(dialog);
            TRepView *view = r.columns ? static_cast<TRepView *>(unit.ColView())
                                       : static_cast<TRepView *>(unit.TextView());
            dialog.resize(1024, 740);
            dialog.show();
            QApplication::processEvents();
            QFrame *band = view ? view->HeaderBand() : nullptr;
            EXPECT_NE(band, nullptr);
            if (!band)
                return 0;
            int shownRows = 0;
            for (QLabel *label : band->findChildren<QLabel *>()) {
                // The shown rows are counted as the largest number of lines in any label, that is,
                // its newline count + 1.
                shownRows = qMax(shownRows, int(label->text().count(QLatin1Char('\n'))) + 1);
                EXPECT_GE(label->height(), label->sizeHint().height())
                    << label->text().toStdString();
                EXPECT_LE(label->geometry().bottom(), band->contentsRect().bottom())
                    << label->text().toStdString();
            }
            EXPECT_EQ(shownRows, rows);
            viewfixture::saveScreenshot(&dialog, QStringLiteral("reportunit_header_") +
                                                     QString::fromLatin1(r.name));
            unit.CloseFormClick();
            return unit.CloseResult;
        });
        const QString txt = source + QString::fromLatin1(r.report);
        const QString ini = source + QString::fromLatin1(r.layout);
        // Opens each report straight from its files rather than through the ring, and frees the
        // window after each one.
        TReportUnit *unit = CreateReportUnit();
        if (r.columns)
            unit->ShowColReport(txt, ini);
        else
            unit->ShowTextReport(txt, ini);
        FreeReportUnit();
    }
}

TEST_F(ReportWindowTest, PrintsTheLatestRunWithoutShowingIt)
{
    writeRun(7, QStringLiteral("R007A"), false);
    const QString pdf = m_root.path() + QStringLiteral("/text.pdf");
    viewfixture::PdfWithoutPrinter noPrinter(pdf);
    m_messages.queueAnswer(Answer::Yes);
    // Printing must not show any window, so any modal call fails the test.
    core::MainCommands::ScopedModalRunner runner([](QDialog &) {
        ADD_FAILURE() << "nothing is shown when printing";
        return 0;
    });
    // Prints all four pages of the newest run of report 7 and returns 2.
    EXPECT_EQ(ShowReportOutput(7, ScanRep::OutputDevice::Printer), 2);
    const QStringList pages = viewfixture::pdfPages(pdf);
    ASSERT_EQ(pages.size(), 4);
    EXPECT_TRUE(pages[3].contains(QStringLiteral("4/4")));
}

TEST_F(ReportWindowTest, TellsWhenTheRunsFilesAreMissing)
{
    core::MainCommands::ScopedModalRunner runner([](QDialog &) {
        ADD_FAILURE() << "nothing to show";
        return 0;
    });
    // With no runs written, the screen output returns 0. Both it and ShowPreviousRun give the same
    // message, one each.
    EXPECT_EQ(ShowReportOutput(1, ScanRep::OutputDevice::Screen), 0);
    ShowPreviousRun(7, 2);
    EXPECT_EQ(m_messages.shownTexts(),
              (QStringList{QStringLiteral("ไม่พบไฟล์รายงานก่อนหน้านี้ครับ !!!"),
                           QStringLiteral("ไม่พบไฟล์รายงานก่อนหน้านี้ครับ !!!")}));
}

// --- Delimited export ----------------------------------------------------------------------

TEST_F(ReportWindowTest, ExportsTheShownReportsWithTheirHeaders)
{
    // The same runner serves both the report window and the save dialog it opens, told apart by
    // object name.
    writeRun(1, QStringLiteral("R001A"), true);
    writeRun(7, QStringLiteral("R007A"), false);
    const QString out = m_root.path() + QStringLiteral("/export.txt");
    QByteArray exported[2];
    int round = 0;
    core::MainCommands::ScopedModalRunner runner([&](QDialog &dialog) {
        if (dialog.objectName() == QStringLiteral("fmSaveToFile")) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("บันทึกลงแฟ้มข้อมูล"));
            auto *edFile = dialog.findChild<QLineEdit *>(QStringLiteral("edFile"));
            // Removes any earlier export, so the existence check below concerns this round only.
            QFile::remove(out);
            auto *record = dialog.findChild<QPushButton *>(QStringLiteral("bbRecord"));
            // No file name yet.
            record->click();
            // "Other" with no delimiter typed.
            edFile->setText(out);
            dialog.findChild<QRadioButton *>(QStringLiteral("rbOther"))->click();
            // Choosing Other with no delimiter typed must not write a file.
            record->click();
            EXPECT_FALSE(QFile::exists(out));
            dialog.findChild<QRadioButton *>(QStringLiteral("rbTab"))->click();
            dialog.findChild<QRadioButton *>(QStringLiteral("rbWant"))->click();
            // Tab and the third option succeed: the export is written, read back, and the success
            // message is shown.
            record->click();
            exported[round++] = testsupport::readBytes(out);
            dialog.findChild<QPushButton *>(QStringLiteral("bbDone"))->click();
            return 1;
        }
        // The window's own button, by keyboard: focused, Enter.
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QToolButton *save = button(&dialog, "sbSaveToFile");
        EXPECT_TRUE(save->isVisible());
        save->setFocus();
        // Enter on the focused tool button opens the save dialog through the same runner, before
        // the window is closed with result 2.
        QTest::keyClick(save, Qt::Key_Return);
        static_cast<TReportUnit &>(dialog).CloseFormClick();
        return 2;
    });
    ShowReportOutput(1, ScanRep::OutputDevice::Screen);
    ShowReportOutput(7, ScanRep::OutputDevice::Screen);
    ASSERT_EQ(round, 2);
    testsupport::expectGolden(GOLDEN_FILE("colreport.export"), exported[0]);
    testsupport::expectGolden(GOLDEN_FILE("textreport.export"), exported[1]);
    const QStringList expected{QStringLiteral("กรุณาระบุชื่อไฟล์ที่ต้องการบันทึก"),
                               QStringLiteral("กรุณาระบุตัวแบ่งวรรค"),
                               QStringLiteral("บันทึกลงแฟ้มข้อมูลเรียบร้อยแล้ว")};
    // Each of the two rounds gives the same three messages in order: no file name, no delimiter,
    // and saved.
    EXPECT_EQ(m_messages.shownTexts(), expected + expected);
}
