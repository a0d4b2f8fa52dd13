/*
 * Tests the print-range parts of the report module: the 1-based TDynArray page flags, the
 * page-list and copies parsers, the range dialog and ShowPrintRangeDialog, the preview window and
 * the status window. The parsers write into a flags array that the dialog and the preview then
 * read, so a parse error can leave some pages already flagged. Each Preview test installs a
 * recording PrintSink, so print requests become recorded page ranges. Error boxes go through
 * ScriptedMessageScope and are compared as texts.
 */
#include "reporting/dynarray.h"
#include "reporting/forms/preview.h"
#include "reporting/forms/repstatus.h"
#include "reporting/forms/setprnrange.h"
#include "reporting/forms/woutils.h"

#include "core/scriptedmessages.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace reporting;

namespace {

// Lists the set flags as page numbers from 1 joined by commas. For example, flags on pages 1 and 3
// of 5 give "1,3", and no flags give an empty string. The loop stays within 1..Size, so GetItem
// never throws here.
QString flagged(const TDynArray &flags)
{
    QStringList pages;
    for (int i = 1; i <= flags.Size(); ++i)
        if (flags.GetItem(i))
            pages << QString::number(i);
    return pages.join(QLatin1Char(','));
}

// Builds expected error texts with the same function the code under test uses, so a case only has
// to name the code and its argument.
QString errorText(int code, const QString &argument = {})
{
    return reporting::WoUtils::ReportErrorText(code, argument);
}

} // namespace

// --- Page flags ---------------------------------------------------------------------

TEST(DynArray, StartsZeroedAndKeepsBytesWhenResized)
{
    // A new array is sized and allocated exactly and starts with every flag clear.
    TDynArray flags(3);
    EXPECT_EQ(flags.Size(), 3);
    EXPECT_EQ(flags.AllocatedSize(), 3);
    EXPECT_EQ(flagged(flags), QString());
    flags.SetItem(2, 1);
    // Growing keeps page 2's flag and adds pages 3 to 5 clear. Shrinking after Fill(1) keeps only
    // pages 1 and 2, both still set.
    flags.SetSize(5);
    EXPECT_EQ(flags.Size(), 5);
    EXPECT_EQ(flagged(flags), QStringLiteral("2"));
    flags.Fill(1);
    EXPECT_EQ(flags.CountSet(), 5);
    flags.SetSize(2);
    EXPECT_EQ(flagged(flags), QStringLiteral("1,2"));
}

TEST(DynArray, RefusesIndexesOutsideItsPages)
{
    TDynArray flags(2);
    // 0 and -1 lie below the first page and 3 above the last. GetItem and SetItem throw for each,
    // with a message naming the index.
    for (int bad : {0, 3, -1}) {
        try {
            flags.GetItem(bad);
            ADD_FAILURE() << "no error for " << bad;
        } catch (const EDynArrayRangeError &e) {
            EXPECT_EQ(QString::fromStdString(e.what()),
                      QStringLiteral("Index out of range : %1").arg(bad));
        }
        EXPECT_THROW(flags.SetItem(bad, 1), EDynArrayRangeError);
        // IsSet does not throw for a bad index; it reports false.
        EXPECT_FALSE(flags.IsSet(bad));
    }
    // A size of zero is refused, and the old size of 2 is kept.
    EXPECT_THROW(flags.SetSize(0), EDynArrayRangeError);
    EXPECT_EQ(flags.Size(), 2);
}

// --- Page list and copies -------------------------------------------------------------

struct PageListCase {
    QString text;
    int pageCount;
    // Expected error code, or 0 when the text parses.
    int code;
    // The error's argument. Range errors carry the valid pages, such as "1-5" for five pages.
    QString argument;
    QString pages; // flagged after the parse (also the partial result of an error)
};

class PageList : public ::testing::TestWithParam<PageListCase> {};

TEST_P(PageList, FlagsTheNamedPagesOrGivesTheError)
{
    const PageListCase &c = GetParam();
    // Flags start sized to the page count and clear, so a case's expected pages are exactly what
    // the parse set.
    TDynArray flags(c.pageCount);
    const PrintRangeError error = ParsePageList(c.text, c.pageCount, flags);
    EXPECT_EQ(error.code, c.code);
    EXPECT_EQ(error.argument, c.argument);
    EXPECT_EQ(flagged(flags), c.pages);
}

// "+" runs from a page to the last one, while "-" and ".." give inclusive ranges, and spaces are
// ignored. A repeated page gives 304 and keeps the flags set so far. A page past the count or a
// reversed range gives 302 with "1-5". A lone 0, an empty text, a dangling separator, a fraction
// or an overflowing number gives 303. Items before the bad one stay flagged, so "1,0" and "1,,2"
// keep page 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageList,
    ::testing::Values(
        PageListCase{QStringLiteral("1+"), 5, 0, {}, QStringLiteral("1,2,3,4,5")},
        PageListCase{QStringLiteral("1,3,5-7"), 7, 0, {}, QStringLiteral("1,3,5,6,7")},
        PageListCase{QStringLiteral("2..4"), 5, 0, {}, QStringLiteral("2,3,4")},
        PageListCase{QStringLiteral(" 2 - 3 , 5 "), 5, 0, {}, QStringLiteral("2,3,5")},
        PageListCase{QStringLiteral("4+"), 4, 0, {}, QStringLiteral("4")},
        PageListCase{QStringLiteral("1,1"), 3, 304, {}, QStringLiteral("1")},
        PageListCase{QStringLiteral("1-3,2"), 3, 304, {}, QStringLiteral("1,2,3")},
        PageListCase{QStringLiteral("3-2"), 5, 302, QStringLiteral("1-5"), {}},
        PageListCase{QStringLiteral("2-9"), 5, 302, QStringLiteral("1-5"), {}},
        PageListCase{QStringLiteral("6"), 5, 302, QStringLiteral("1-5"), {}},
        PageListCase{QStringLiteral("6+"), 5, 302, QStringLiteral("1-5"), {}},
        PageListCase{QStringLiteral("1,0"), 5, 302, QStringLiteral("1-5"), QStringLiteral("1")},
        PageListCase{QStringLiteral("0"), 5, 303, {}, {}},
        PageListCase{QStringLiteral(""), 5, 303, {}, {}},
        PageListCase{QStringLiteral("-3"), 5, 303, {}, {}},
        PageListCase{QStringLiteral("1,,2"), 5, 303, {}, QStringLiteral("1")},
        PageListCase{QStringLiteral("1,"), 5, 303, {}, QStringLiteral("1")},
        PageListCase{QStringLiteral("1-"), 5, 303, {}, {}},
        PageListCase{QStringLiteral("1+2"), 5, 303, {}, {}},
        PageListCase{QStringLiteral("1.5"), 5, 303, {}, {}},
        PageListCase{QStringLiteral("99999999999999999999"), 5, 303, {}, {}}));

TEST(PageList, GrowsFlagsThatAreShorterThanThePageCount)
{
    TDynArray flags(1);
    // The parse grows the one-page array to the page count of 4 before flagging page 3.
    EXPECT_TRUE(ParsePageList(QStringLiteral("3"), 4, flags).ok());
    EXPECT_EQ(flags.Size(), 4);
    EXPECT_EQ(flagged(flags), QStringLiteral("3"));
}

struct CopiesCase {
    QString text;
    int code;
    int copies; // after the read, starting from 7
};

class Copies : public ::testing::TestWithParam<CopiesCase> {};

TEST_P(Copies, AcceptsOneToThirty)
{
    const CopiesCase &c = GetParam();
    // Starting from 7 shows that a failed read leaves the count unchanged.
    int copies = 7;
    const PrintRangeError error = ParseCopies(c.text, copies);
    EXPECT_EQ(error.code, c.code);
    // Only failing reads carry the allowed range "1-30".
    if (c.code) {
        EXPECT_EQ(error.argument, QStringLiteral("1-30"));
    }
    EXPECT_EQ(copies, c.copies);
}

// Surrounding spaces are accepted. The bounds 1 and 30 pass, while 0, 31, empty and non-numeric
// text give 311 and leave the count at 7.
INSTANTIATE_TEST_SUITE_P(Cases, Copies,
                         ::testing::Values(CopiesCase{QStringLiteral("1"), 0, 1},
                                           CopiesCase{QStringLiteral(" 30 "), 0, 30},
                                           CopiesCase{QStringLiteral("0"), 311, 7},
                                           CopiesCase{QStringLiteral("31"), 311, 7},
                                           CopiesCase{QStringLiteral(""), 311, 7},
                                           CopiesCase{QStringLiteral("x"), 311, 7}));

// --- The dialog -------------------------------------------------------------------------

class PrintRangeDialog : public ::testing::Test {
protected:
    core::ScriptedMessageScope m_messages;
    // Five pages, all clear, shared by every dialog test.
    TDynArray m_flags{5};
};

TEST_F(PrintRangeDialog, NamesItsControlsAndStartsFromTheFirstPageOn)
{
    // The dialog opens with "1+" for all pages and one copy, and OK is the default button.
    TfmSetPrnRange dialog(m_flags, 5);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("ตั้งค่าการพิมพ์รายงาน"));
    EXPECT_EQ(dialog.findChild<QLineEdit *>(QStringLiteral("edPrnSet"))->text(),
              QStringLiteral("1+"));
    EXPECT_EQ(dialog.findChild<QLineEdit *>(QStringLiteral("edNumCopies"))->text(),
              QStringLiteral("1"));
    auto *ok = dialog.findChild<QPushButton *>(QStringLiteral("bbOk"));
    EXPECT_EQ(ok->text(), QStringLiteral("&ตกลง"));
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(dialog.findChild<QPushButton *>(QStringLiteral("bbPreview"))->text(),
              QStringLiteral("&ภาพก่อนพิมพ์"));
    EXPECT_EQ(dialog.findChild<QPushButton *>(QStringLiteral("bbCancel"))->text(),
              QStringLiteral("&ยกเลิก"));
}

struct DialogCase {
    QString button; // the button pressed
    QString pages;
    QString copiesText;
    int action;      // ShowPrintRangeDialog's answer
    int copies;      // after it, starting from 9
    QString flagged; // pages flagged
    QString error;   // the error box shown, if any
};

class PrintRangeAnswers : public PrintRangeDialog,
                          public ::testing::WithParamInterface<DialogCase> {};

TEST_P(PrintRangeAnswers, ReturnsTheActionCopiesAndPages)
{
    const DialogCase &c = GetParam();
    int copies = 9;
    // The accepted bbOk case expects only "2,3" despite this flag, so the dialog clears earlier
    // flags before flagging the new pages.
    m_flags.SetItem(4, 1); // left over from an earlier run
    // The runner takes the place of the dialog's modal loop. The script fills both fields and then
    // presses the case's button or Esc.
    ScopedPrintRangeRunner runner([&](TfmSetPrnRange &dialog) {
        dialog.findChild<QLineEdit *>(QStringLiteral("edPrnSet"))->setText(c.pages);
        dialog.findChild<QLineEdit *>(QStringLiteral("edNumCopies"))->setText(c.copiesText);
        if (c.button == QStringLiteral("Esc"))
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            dialog.findChild<QPushButton *>(c.button)->click();
    });
    EXPECT_EQ(ShowPrintRangeDialog(m_flags, copies, 5), c.action);
    EXPECT_EQ(copies, c.copies);
    // Flags are checked only when the dialog accepted, since other answers leave them unspecified.
    if (c.action) {
        EXPECT_EQ(flagged(m_flags), c.flagged);
    }
    if (c.error.isEmpty())
        EXPECT_TRUE(m_messages.shownTexts().isEmpty());
    else
        EXPECT_EQ(m_messages.shownTexts(), QStringList{c.error});
}

// bbOk answers 2 and bbPreview answers 1, each storing the copies read. Cancel and Esc answer 0
// and leave copies at 9 even when the text is bad. Each bad field shows exactly one error box, and
// the call then answers 0 with copies untouched.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrintRangeAnswers,
    ::testing::Values(
        DialogCase{QStringLiteral("bbOk"),
                   QStringLiteral("2-3"),
                   QStringLiteral("4"),
                   2,
                   4,
                   QStringLiteral("2,3"),
                   {}},
        DialogCase{QStringLiteral("bbPreview"),
                   QStringLiteral("1+"),
                   QStringLiteral("1"),
                   1,
                   1,
                   QStringLiteral("1,2,3,4,5"),
                   {}},
        DialogCase{
            QStringLiteral("bbCancel"), QStringLiteral("junk"), QStringLiteral("99"), 0, 9, {}, {}},
        DialogCase{QStringLiteral("Esc"), QStringLiteral("2"), QStringLiteral("2"), 0, 9, {}, {}},
        DialogCase{QStringLiteral("bbOk"),
                   QStringLiteral("1,1"),
                   QStringLiteral("2"),
                   0,
                   9,
                   {},
                   errorText(304)},
        DialogCase{QStringLiteral("bbOk"),
                   QStringLiteral("7"),
                   QStringLiteral("2"),
                   0,
                   9,
                   {},
                   errorText(302, QStringLiteral("1-5"))},
        DialogCase{QStringLiteral("bbPreview"),
                   QStringLiteral("1"),
                   QStringLiteral("31"),
                   0,
                   9,
                   {},
                   errorText(311, QStringLiteral("1-30"))}));

TEST_F(PrintRangeDialog, StaysOpenWithTheFieldResetAfterAnError)
{
    TfmSetPrnRange dialog(m_flags, 5);
    dialog.show();
    auto *pages = dialog.findChild<QLineEdit *>(QStringLiteral("edPrnSet"));
    auto *copies = dialog.findChild<QLineEdit *>(QStringLiteral("edNumCopies"));
    pages->setText(QStringLiteral("3-2"));
    // The same press is repeated at the end, where result 2 shows it is the OK press.
    dialog.bbOnClick(2);
    EXPECT_TRUE(dialog.isVisible());
    // After the error the page field goes back to "1+" and the action stays 0, so the dialog keeps
    // waiting.
    EXPECT_EQ(pages->text(), QStringLiteral("1+"));
    EXPECT_EQ(dialog.Action(), 0);

    copies->setText(QStringLiteral("0"));
    dialog.bbOnClick(2);
    EXPECT_TRUE(dialog.isVisible());
    // A refused copy count is reset to 1, which lets the next press succeed.
    EXPECT_EQ(copies->text(), QStringLiteral("1"));

    // The second press with good fields closes it.
    dialog.bbOnClick(2);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 2);
    // Two boxes were shown, one for each refused field.
    EXPECT_EQ(m_messages.shownTexts().size(), 2);
}

TEST_F(PrintRangeDialog, SpinButtonsStopAtOneAndThirtyAndLeaveAnEmptyTextAlone)
{
    TfmSetPrnRange dialog(m_flags, 5);
    auto *copies = dialog.findChild<QLineEdit *>(QStringLiteral("edNumCopies"));
    auto *up = dialog.findChild<QToolButton *>(QStringLiteral("SpinButton1Up"));
    auto *down = dialog.findChild<QToolButton *>(QStringLiteral("SpinButton1Down"));
    // Down at 1 and up at 30 leave the value where it is. Both buttons leave an empty field empty
    // rather than filling it in.
    down->click();
    EXPECT_EQ(copies->text(), QStringLiteral("1"));
    up->click();
    EXPECT_EQ(copies->text(), QStringLiteral("2"));
    copies->setText(QStringLiteral("30"));
    up->click();
    EXPECT_EQ(copies->text(), QStringLiteral("30"));
    copies->setText(QString());
    up->click();
    down->click();
    EXPECT_EQ(copies->text(), QString());
}

TEST_F(PrintRangeDialog, EditsTakeOnlyTheirCharacters)
{
    TfmSetPrnRange dialog(m_flags, 5);
    auto *pages = dialog.findChild<QLineEdit *>(QStringLiteral("edPrnSet"));
    auto *copies = dialog.findChild<QLineEdit *>(QStringLiteral("edNumCopies"));
    pages->clear();
    // The page field keeps only digits and ", - . +", dropping letters, spaces and ";". The copies
    // field keeps digits only.
    QTest::keyClicks(pages, QStringLiteral("1a, 2-3..+x ;4"));
    EXPECT_EQ(pages->text(), QStringLiteral("1,2-3..+4"));
    QTest::keyClick(pages, Qt::Key_Backspace);
    EXPECT_EQ(pages->text(), QStringLiteral("1,2-3..+"));
    copies->clear();
    QTest::keyClicks(copies, QStringLiteral("1-+2"));
    EXPECT_EQ(copies->text(), QStringLiteral("12"));
}

// --- Preview ----------------------------------------------------------------------------

namespace {

// An engine whose prepared pages are the flagged pages, each drawn with its number.
TPrintEngine numberedPages(const TDynArray &flags)
{
    // Collects the flagged page numbers in order. These become the sheets the engine draws.
    std::vector<int> pages;
    for (int i = 1; i <= flags.Size(); ++i)
        if (flags.IsSet(i))
            pages.push_back(i);
    TPrintEngine engine;
    engine.Title = QStringLiteral("test");
    // The page list is captured by value, so the render function stays usable after this function
    // returns.
    engine.Render = [pages](QPrinter &printer) {
        QPainter painter(&printer);
        for (size_t i = 0; i < pages.size(); ++i) {
            // A new sheet is started before every page except the first, giving one sheet per
            // flagged page.
            if (i)
                printer.newPage();
            painter.drawText(100, 100, QString::number(pages[i]));
        }
    };
    return engine;
}

// Records what would have been printed.
class RecordingSink : public PrintSink {
public:
    bool HasPrinter() const override { return hasPrinter; }
    void Print(const TPrintEngine &engine, int fromPage, int toPage) override
    {
        // Records only the requested range. The engine itself is not drawn.
        jobs.push_back({fromPage, toPage});
    }
    // Tests switch this off to check that printing without a printer is refused.
    bool hasPrinter = true;
    std::vector<std::pair<int, int>> jobs;
};

} // namespace

class Preview : public ::testing::Test {
protected:
    // Pages 2 and 5 of 6 are flagged, so the preview has two sheets.
    Preview()
    {
        m_flags.SetItem(2, 1);
        m_flags.SetItem(5, 1);
    }
    core::ScriptedMessageScope m_messages;
    RecordingSink m_sink;
    // Declared after m_sink, so the scope is built after the sink and destroyed before it.
    ScopedPrintSink m_sinkScope{m_sink};
    TDynArray m_flags{6};
};

TEST_F(Preview, ListsTheFlaggedPagesAndCountsThem)
{
    // The list shows the real page numbers, while CurrentPage and PageCount count preview sheets
    // from 1.
    TfmPreview window(numberedPages(m_flags), m_flags);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("แสดงภาพก่อนพิมพ์"));
    auto *list = window.findChild<QComboBox *>(QStringLiteral("cbCurrentPage"));
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->itemText(0), QStringLiteral("2"));
    EXPECT_EQ(list->itemText(1), QStringLiteral("5"));
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_EQ(window.ChosenPages(), 2);
    EXPECT_EQ(window.PageCount(), 2);
    EXPECT_EQ(window.findChild<QLabel *>(QStringLiteral("pnPageCount"))->text(),
              QStringLiteral("2"));
    // On the first sheet the first-page button is off and the next-page button is on.
    EXPECT_FALSE(window.findChild<QToolButton *>(QStringLiteral("sbFirstPage"))->isEnabled());
    EXPECT_TRUE(window.findChild<QToolButton *>(QStringLiteral("sbNextPage"))->isEnabled());
}

TEST_F(Preview, PageButtonsKeysAndListMoveTogether)
{
    TfmPreview window(numberedPages(m_flags), m_flags);
    auto *list = window.findChild<QComboBox *>(QStringLiteral("cbCurrentPage"));
    // After sbOnClick(3) the view is on sheet 2, the last sheet, so the last-page button turns
    // off. The list follows to entry 1.
    window.sbOnClick(3);
    EXPECT_EQ(window.CurrentPage(), 2);
    EXPECT_EQ(list->currentIndex(), 1);
    EXPECT_FALSE(window.findChild<QToolButton *>(QStringLiteral("sbLastPage"))->isEnabled());
    EXPECT_TRUE(window.findChild<QToolButton *>(QStringLiteral("sbPriorPage"))->isEnabled());
    EXPECT_TRUE(window.HandleKey(Qt::Key_Home));
    EXPECT_EQ(window.CurrentPage(), 1);
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_TRUE(window.HandleKey(Qt::Key_End));
    EXPECT_EQ(window.CurrentPage(), 2);
    window.cbCurrentPageChange(0);
    EXPECT_EQ(window.CurrentPage(), 1);
    const double zoom = window.Preview()->zoomFactor();
    EXPECT_TRUE(window.HandleKey(Qt::Key_F5));
    // F5 raises the zoom factor by 0.2.
    EXPECT_NEAR(window.Preview()->zoomFactor(), zoom + 0.2, 1e-9);
    // Keys the window does not handle return false.
    EXPECT_FALSE(window.HandleKey(Qt::Key_A));
}

TEST_F(Preview, ListFollowsPagesThatTakeMoreThanOneSheet)
{
    TPrintEngine engine;
    // Draws three blank sheets.
    engine.Render = [](QPrinter &printer) {
        QPainter painter(&printer);
        for (int i = 0; i < 3; ++i)
            if (i)
                printer.newPage();
    };
    // Page 2 takes sheets 1 and 2, page 5 sheet 3.
    TfmPreview window(engine, m_flags, {1, 3});
    auto *list = window.findChild<QComboBox *>(QStringLiteral("cbCurrentPage"));
    EXPECT_EQ(window.PageCount(), 3);
    // Choosing list entry 1, page 5, jumps to the sheet where it starts, sheet 3. Going back to
    // sheet 2 selects entry 0, because that sheet still belongs to page 2.
    window.cbCurrentPageChange(1);
    EXPECT_EQ(window.CurrentPage(), 3);
    window.sbOnClick(2);
    EXPECT_EQ(window.CurrentPage(), 2);
    EXPECT_EQ(list->currentIndex(), 0);
}

TEST_F(Preview, PrintsThisPageOrAllPagesAndNeedsAPrinter)
{
    TfmPreview window(numberedPages(m_flags), m_flags);
    // On sheet 2, "this page" is recorded as the range 2 to 2, and "all pages" as 0 to 0.
    window.sbOnClick(4);
    window.OnClickBtn(0);
    window.OnClickBtn(1);
    ASSERT_EQ(m_sink.jobs.size(), 2u);
    EXPECT_EQ(m_sink.jobs[0], std::make_pair(2, 2));
    EXPECT_EQ(m_sink.jobs[1], std::make_pair(0, 0));
    EXPECT_TRUE(m_messages.shownTexts().isEmpty());

    // With no printer, nothing is recorded and a single error box with code 500 is shown.
    m_sink.hasPrinter = false;
    window.OnClickBtn(1);
    EXPECT_EQ(m_sink.jobs.size(), 2u);
    EXPECT_EQ(m_messages.shownTexts(), QStringList{errorText(500)});
}

TEST_F(Preview, PrintsOncePerCopy)
{
    // Three copies produce three recorded jobs, and the call reports success.
    EXPECT_TRUE(PrintEngineDocument(numberedPages(m_flags), 3));
    EXPECT_EQ(m_sink.jobs.size(), 3u);
}

// --- Status window ----------------------------------------------------------------------

TEST(RepStatus, ShowsUpdatesAndCloses)
{
    // No window exists before ShowRepStatus, and an update without one is ignored.
    EXPECT_EQ(RepStatusWindow(), nullptr);
    UpdateRepStatus(10); // nothing shown: nothing happens
    ShowRepStatus(0, 100);
    ASSERT_NE(RepStatusWindow(), nullptr);
    EXPECT_EQ(RepStatusWindow()->StatusText(), QStringLiteral("กำลังอ่านแฟ้มข้อมูลเพื่อออกรายงาน..."));
    // The status window is shown without a frame.
    EXPECT_TRUE(RepStatusWindow()->windowFlags() & Qt::FramelessWindowHint);
    UpdateRepStatus(40);
    EXPECT_EQ(RepStatusWindow()->Position(), 40);
    CloseRepStatus();
    EXPECT_EQ(RepStatusWindow(), nullptr);
    // A second close with no window open is allowed.
    CloseRepStatus();
}
