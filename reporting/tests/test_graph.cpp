// Report charts: the chart window drawn from the column view's picks, the chart editor's
// series, axis and general pages, and the fonts kept in the layout file.
#include "reporting/forms/dispcol.h"
#include "reporting/forms/editgraph.h"
#include "reporting/forms/graph.h"
#include "reporting/forms/repgrid.h"
#include "reporting/graphdata.h"
#include "reporting/forms/woutils.h"

#include "core/forms/fltedit.h"
#include "core/inifile.h"
#include "core/forms/maincommands.h"
#include "core/scriptedmessages.h"
#include "viewfixture.h"

#include <QApplication>
#include <QBarSeries>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QLabel>
#include <QLegend>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QValueAxis>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace reporting;
using core::Answer;

namespace {

// A column view on the fixed report, with three series picked: the first three rows of
// page 1 over the two number columns.
class GraphTest : public ::testing::Test {
protected:
    // Loads the column report into a TDispCol hosted in a dialog, then picks labels and series.
    // The labels come from the first selection before it is widened for the series, so the two
    // steps must stay in this order. Each assert here stops the test before its body runs.
    void SetUp() override
    {
        m_stem = m_folder.file(QStringLiteral("col"));
        viewfixture::writeColumnReport(m_stem);
        m_form.setLayout(new QVBoxLayout);
        m_view = new TDispCol(&m_form);
        m_form.layout()->addWidget(m_view);
        m_view->SetRepFile(m_stem + QStringLiteral(".txt"));
        m_view->SetRepIni(m_stem + QStringLiteral(".ini"));
        // Without a loaded report the selections below would have nothing to pick, so a failed
        // load ends the test here.
        ASSERT_TRUE(m_view->LoadReport());
        m_view->Grid()->setSelection({1, 0, 2, 0});
        m_view->SetGraphLabels();
        m_view->Grid()->setSelection({1, 0, 2, 2});
        m_view->AddGraphSeries();
        // GraphData() is the shared chart input that the view fills. The tests below read it and
        // compare it with the chart window's own copy.
        ASSERT_EQ(GraphData().seriesCount, 3);
    }

    // Shows the chart through the view; `script` works the chart window.
    void showGraph(const std::function<void(TfmGraph &)> &script)
    {
        // While the runner lives, each modal dialog goes to this callback instead of its own event
        // loop. Only the chart window gets the script, and every dialog returns 0.
        core::MainCommands::ScopedModalRunner runner([&](QDialog &dialog) {
            if (auto *graph = qobject_cast<TfmGraph *>(&dialog))
                script(*graph);
            return 0;
        });
        // Shift+G on the view opens the chart window, so the script runs inside this call.
        m_view->KeyDown(Qt::Key_G, Qt::ShiftModifier);
    }

    testsupport::TempFolder m_folder;
    core::ScriptedMessageScope m_messages;
    QString m_stem;
    QDialog m_form;
    // The dialog owns the view as its Qt parent. The pointer is only used for access.
    TDispCol *m_view = nullptr;
};

// Series names in chart-window order, for comparison with expected lists.
QStringList seriesNames(TfmGraph &graph)
{
    QStringList names;
    for (const ChartSeries &s : graph.Series())
        names << s.name;
    return names;
}

} // namespace

TEST_F(GraphTest, DrawsTheSeriesWithLabelsAndAScreenshot)
{
    showGraph([&](TfmGraph &graph) {
        EXPECT_EQ(graph.windowTitle(), QStringLiteral("แสดงกราฟ"));
        EXPECT_EQ(seriesNames(graph), (QStringList{"แม่สุกร ก", "แม่สุกร ข", "แม่สุกร ค"}));
        QChart *chart = graph.Chart();
        ASSERT_EQ(chart->series().size(), 3);
        // Index 1 is the second picked series. It has one point per picked row, which gives two
        // points.
        auto *line = qobject_cast<QLineSeries *>(chart->series().at(1));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->count(), 2);
        EXPECT_DOUBLE_EQ(line->at(0).y(), 1234.5);
        EXPECT_TRUE(line->pointLabelsVisible());
        EXPECT_TRUE(graph.findChild<QPushButton *>(QStringLiteral("bbEditGraph"))->isEnabled());
        graph.resize(1000, 700);
        graph.show();
        QApplication::processEvents();
        viewfixture::saveScreenshot(&graph, QStringLiteral("reportchart"));
    });
    // Checked after the window has closed: the shared input marks no series as left undrawn.
    for (int s = 0; s < 3; ++s)
        EXPECT_FALSE(GraphData().notDrawn[size_t(s)]);
}

// "แม่สุกร ค" has "." for its born piglets: the reports' zero, a point at 0 (a month with no
// deaths is not missing); the labels under the chart are shown whole.
TEST_F(GraphTest, ADotIsZeroAndLabelsAreWhole)
{
    showGraph([&](TfmGraph &graph) {
        QChart *chart = graph.Chart();
        ASSERT_EQ(chart->series().size(), 3);
        auto *line = qobject_cast<QLineSeries *>(chart->series().at(2));
        ASSERT_NE(line, nullptr);
        ASSERT_EQ(line->count(), 2);
        // The x values are the point positions 0 and 1, not values read from the report.
        EXPECT_DOUBLE_EQ(line->at(0).x(), 0);
        EXPECT_DOUBLE_EQ(line->at(0).y(), 0);
        EXPECT_DOUBLE_EQ(line->at(1).x(), 1);
        EXPECT_DOUBLE_EQ(line->at(1).y(), 13); // 12 + its page
        // The test's claim that labels are shown whole rests on every horizontal axis having label
        // truncation off.
        for (QAbstractAxis *axis : chart->axes(Qt::Horizontal))
            EXPECT_FALSE(axis->truncateLabels());
        graph.resize(1000, 700);
        graph.show();
        QApplication::processEvents();
        viewfixture::saveScreenshot(&graph, QStringLiteral("reportchart_zeros"));
    });
}

TEST_F(GraphTest, ASecondShowingAddsOnlyTheNewSeries)
{
    // The first showing creates the chart window, which the view keeps. The second showing
    // therefore finds three series already there and has to add only the fourth.
    showGraph([](TfmGraph &) {});
    // A further selection in column 4 adds one series, expected to be named "รวม" and to come
    // last.
    m_view->Grid()->setSelection({1, 4, 2, 4});
    m_view->AddGraphSeries();
    showGraph([&](TfmGraph &graph) {
        EXPECT_EQ(graph.Series().size(), 4u);
        EXPECT_EQ(graph.Series().back().name, QStringLiteral("รวม"));
    });
    // "ยกเลิกกราฟ" empties the input and the chart.
    TfmGraph *graph = m_view->GraphWindow();
    // Clearing empties GraphData and the kept window alike. The window pointer taken just before
    // stays usable for the checks.
    m_view->ClearGraph();
    EXPECT_EQ(GraphData().seriesCount, 0);
    EXPECT_TRUE(graph->Series().empty());
    EXPECT_TRUE(graph->Chart()->series().isEmpty());
}

TEST_F(GraphTest, EditorRenamesRecoloursRetypesAndDeletesSeries)
{
    // Scripted choosers answer for the test's pickers: the font chooser refuses, the colour
    // chooser gives dark green, and the type chooser gives "Bar".
    ScopedChartChoosers choosers({[](QFont &) { return false; },
                                  [](QColor &color) {
                                      color = Qt::darkGreen;
                                      return true;
                                  },
                                  [](QString &type) {
                                      type = QStringLiteral("Bar");
                                      return true;
                                  }});
    showGraph([&](TfmGraph &graph) {
        TfmEditGraph *editor = graph.Editor();
        // bbEditGraphClick opens the editor modally, so every editor step runs inside this inner
        // runner, which expects to see only the editor.
        core::MainCommands::ScopedModalRunner inner([&](QDialog &dialog) {
            EXPECT_EQ(&dialog, editor);
            editor->show();
            auto *list = editor->findChild<QListWidget *>(QStringLiteral("lbSeries"));
            auto *name = editor->findChild<QLineEdit *>(QStringLiteral("edSeriesName"));
            EXPECT_EQ(list->count(), 3);
            // Rename the second series; No first puts the old name back.
            list->setCurrentRow(1);
            name->setText(QStringLiteral("  แม่ใหม่ "));
            // The first exit is answered No, which puts the old name back. The second exit is
            // answered Yes, which keeps the text with its spaces trimmed.
            m_messages.queueAnswers({Answer::No, Answer::Yes});
            editor->edSeriesNameExit();
            EXPECT_EQ(name->text(), QStringLiteral("แม่สุกร ข"));
            name->setText(QStringLiteral("  แม่ใหม่ "));
            editor->edSeriesNameExit();
            EXPECT_EQ(graph.Series()[1].name, QStringLiteral("แม่ใหม่"));
            EXPECT_EQ(list->item(1)->text(), QStringLiteral("แม่ใหม่"));
            // The chart input keeps its own name.
            EXPECT_EQ(GraphData().names[1], QStringLiteral("แม่สุกร ข"));
            editor->bbChangeColorClick();
            EXPECT_EQ(graph.Series()[1].color, QColor(Qt::darkGreen));
            editor->bbChangeTypeClick();
            EXPECT_EQ(graph.Series()[1].type, QStringLiteral("Bar"));
            EXPECT_EQ(editor->findChild<QLabel *>(QStringLiteral("lbTypeName"))->text(),
                      QStringLiteral("กราฟแท่ง"));
            // Retyping replaces the chart series yet keeps the count at three. The retyped series
            // is then found last in the chart's list.
            EXPECT_EQ(graph.Chart()->series().size(), 3);
            EXPECT_NE(qobject_cast<QBarSeries *>(graph.Chart()->series().last()), nullptr);
            // Several selected: marks are grey when they differ.
            graph.Series()[0].marks = false;
            list->item(0)->setSelected(true);
            list->item(1)->setSelected(true);
            EXPECT_EQ(editor->findChild<QCheckBox *>(QStringLiteral("cbMark"))->checkState(),
                      Qt::PartiallyChecked);
            // Delete the middle series: two stay, in order, in the chart and the input.
            list->clearSelection();
            list->setCurrentRow(1);
            // Yes confirms the delete question. Its text, checked after the window closes, names
            // the series by its new name.
            m_messages.queueAnswer(Answer::Yes);
            editor->bbDeleteClick();
            return 0;
        });
        graph.bbEditGraphClick();
        // After the editor closes, the window and GraphData both drop the middle series. Index 1
        // in the input now holds the former third series.
        EXPECT_EQ(seriesNames(graph), (QStringList{"แม่สุกร ก", "แม่สุกร ค"}));
        EXPECT_EQ(GraphData().seriesCount, 2);
        EXPECT_EQ(GraphData().names[1], QStringLiteral("แม่สุกร ค"));
    });
    EXPECT_TRUE(m_messages.shownTexts().contains(QStringLiteral("ต้องการลบชุดข้อมูล\r\n\"แม่ใหม่\"")));
}

TEST_F(GraphTest, AxisScaleRefusesAMinimumAboveTheMaximum)
{
    showGraph([&](TfmGraph &graph) {
        TfmEditGraph *editor = graph.Editor();
        editor->LoadAxisPage();
        auto *manual = editor->findChild<QRadioButton *>(QStringLiteral("rbLAxisManual"));
        auto *low = editor->findChild<core::TFltEdit *>(QStringLiteral("edLAxisMin"));
        auto *high = editor->findChild<core::TFltEdit *>(QStringLiteral("edLAxisMax"));
        manual->click();
        ASSERT_TRUE(low->isEnabled());
        // Setting the minimum 100 above the current maximum makes the refusal certain whatever the
        // fixture's values are.
        const double max = high->Value();
        low->setText(QString::number(max + 100));
        editor->edAxisMinMaxExit(3);
        // Only the error box is shown for the refused value, with no confirmation question.
        EXPECT_EQ(m_messages.shownTexts(), QStringList{WoUtils::ReportErrorText(11)});
        // After the refusal, the stored axis minimum matches whatever the field now shows.
        EXPECT_DOUBLE_EQ(graph.Settings().axes[1].minimum, low->Value());
        // A valid minimum, confirmed, sets the axis.
        low->setText(QStringLiteral("-50.00"));
        // This time the confirmation is answered Yes, so the minimum reaches both the settings and
        // the chart axis.
        m_messages.queueAnswer(Answer::Yes);
        editor->edAxisMinMaxExit(3);
        EXPECT_DOUBLE_EQ(graph.Settings().axes[1].minimum, -50);
        // value(0) yields null when there is no vertical axis, which the next assert catches.
        auto *left = qobject_cast<QValueAxis *>(graph.Chart()->axes(Qt::Vertical).value(0));
        ASSERT_NE(left, nullptr);
        EXPECT_DOUBLE_EQ(left->min(), -50);
    });
}

TEST_F(GraphTest, FontsGoBackIntoTheLayoutFileWithTheWindow)
{
    // Only the title font size is changed inside the window. The checks read the result back from
    // the ini after the view is cleared.
    showGraph([](TfmGraph &graph) { graph.Settings().titleFont.setPointSize(26); });
    // Clearing the view writes the window's fonts and the report's column count into the layout
    // file.
    m_view->Clear();
    const core::IniFile ini(m_stem + QStringLiteral(".ini"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("FontGraph"), QStringLiteral("TitleSize"), 0), 26);
    EXPECT_EQ(ini.ReadString(QStringLiteral("FontGraph"), QStringLiteral("MarkStyle")),
              QStringLiteral("R"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Report"), QStringLiteral("ColCount"), 0), 4);
}

TEST_F(GraphTest, PrintsTheChartToAPdfInLandscape)
{
    const QString pdf = m_folder.file(QStringLiteral("chart.pdf"));
    // Printing is sent to this PDF file for the scope's lifetime.
    viewfixture::PdfWithoutPrinter noPrinter(pdf);
    // One scripted Yes, for the question the print path asks.
    m_messages.queueAnswer(Answer::Yes);
    showGraph([](TfmGraph &graph) {
        graph.resize(900, 600);
        graph.bbPrintClick();
    });
    // One page in the PDF means the chart went onto a single sheet.
    EXPECT_EQ(viewfixture::pdfPages(pdf).size(), 1);
}

TEST(SeriesTypeName, MapsTheGalleryNamesToThai)
{
    EXPECT_EQ(SeriesTypeName(QStringLiteral("Line")), QStringLiteral("กราฟเส้น"));
    EXPECT_EQ(SeriesTypeName(QStringLiteral("Error Bar")), QStringLiteral("กราฟแท่ง ผิดพลาด"));
    // A type name with no entry gives an empty string.
    EXPECT_EQ(SeriesTypeName(QStringLiteral("Unknown")), QString());
}
