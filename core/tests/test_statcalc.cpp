/*
 * Tests the statistics calculator at three levels: the pure ComputeStatistics function and its
 * text helpers; the TStatData module over a head table and a body table in a temporary folder; and
 * the TCV form and TCVEntry dialog, driven by clicks, keys and a scripted modal runner. A data set
 * is a head row keyed by RefNo, and its value rows in the body point back to it through HeadRef.
 * Calculate deletes empty value rows and writes the figures into the head row, where StoredResults
 * reads them back. Figures the input leaves undefined travel as empty optionals, are stored as
 * null fields and are shown as "-". Message boxes and modal dialogs are scripted, so tests read
 * what was shown and give answers in order.
 */
#include "core/global.h"
#include "core/forms/maincommands.h"
#include "core/scriptedmessages.h"
#include "core/statcalc.h"
#include "core/forms/statcalcform.h"
#include "core/zqdate.h"
#include "db/table.h"
#include "testsupport/testsupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using core::StatResults;
using core::TStatData;

namespace {

// --- Computation -----------------------------------------------------------------------

struct StatCase {
    const char *name;
    std::vector<double> values;
    int n;
    // q is the sum of squared differences from the mean, compared with SumSqrDif.
    double sum, mean, q;
    // An empty optional marks a figure the input leaves undefined. One value leaves variance, SD
    // and CV undefined. A zero mean from two or more values leaves only CV undefined. No values at
    // all give zeros, not empties.
    std::optional<double> variance, sd, cv;
};

class ComputeStatisticsTest : public ::testing::TestWithParam<StatCase> {};

TEST_P(ComputeStatisticsTest, GivesHandComputedFigures)
{
    const StatCase &c = GetParam();
    // For {2, 4, 6}: the sum is 12 and the mean 4. Q = 4 + 0 + 4 = 8, the variance is Q/(n-1) = 4,
    // SD = 2, and CV = SD/mean·100 = 50. For {-2, -4, -6} the CV takes the mean's sign and is -50.
    const StatResults r = core::ComputeStatistics(c.values);
    EXPECT_EQ(r.NCount, c.n);
    EXPECT_DOUBLE_EQ(r.SumX, c.sum);
    EXPECT_DOUBLE_EQ(r.Mean, c.mean);
    EXPECT_DOUBLE_EQ(r.SumSqrDif, c.q);
    // Absent must match absent, and an ASSERT here ends only the lambda.
    auto same = [](const std::optional<double> &got, const std::optional<double> &want) {
        ASSERT_EQ(got.has_value(), want.has_value());
        if (want) {
            // Present values are compared within 1e-12 relative to the expected size, and at least
            // 1e-12 absolute, because square roots need not match bit for bit.
            EXPECT_NEAR(*got, *want, 1e-12 * std::max(1.0, std::abs(*want)));
        }
    };
    same(r.EstVariance, c.variance);
    same(r.SD, c.sd);
    same(r.CV, c.cv);
}

// Hand-computed: {1,2,3,4}: mean 2.5, Q = 2.25+0.25+0.25+2.25 = 5, V = 5/3.
// {-1,1}: mean 0, Q = 2, V = 2, SD = sqrt 2, CV undefined.
// {10,10,10}: no spread at all, CV 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComputeStatisticsTest,
    ::testing::Values(StatCase{"ThreeValues", {2, 4, 6}, 3, 12, 4, 8, 4.0, 2.0, 50.0},
                      StatCase{"NoValues", {}, 0, 0, 0, 0, 0.0, 0.0, 0.0},
                      StatCase{
                          "OneValue", {5}, 1, 5, 5, 0, std::nullopt, std::nullopt, std::nullopt},
                      StatCase{"ZeroMean", {-1, 1}, 2, 0, 0, 2, 2.0, std::sqrt(2.0), std::nullopt},
                      StatCase{"FourValues",
                               {1, 2, 3, 4},
                               4,
                               10,
                               2.5,
                               5,
                               5.0 / 3,
                               std::sqrt(5.0 / 3),
                               std::sqrt(5.0 / 3) / 2.5 * 100},
                      StatCase{"NoSpread", {10, 10, 10}, 3, 30, 10, 0, 0.0, 0.0, 0.0},
                      StatCase{"NegativeMean", {-2, -4, -6}, 3, -12, -4, 8, 4.0, 2.0, -50.0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ComputeStatistics, TakesMoreValuesThanTheOldVectorLimit)
{
    // 9000 ones plus 9001 give a count of 9001 and a sum of 9000 + 9001 = 18001, so input of this
    // length is counted whole.
    std::vector<double> values(9000, 1.0);
    values.push_back(9001.0);
    const StatResults r = core::ComputeStatistics(values);
    EXPECT_EQ(r.NCount, 9001);
    EXPECT_DOUBLE_EQ(r.SumX, 18001.0);
}

TEST(StatResults, ProblemNamesWhatCouldNotBeComputed)
{
    // Problem() names a cause only when a figure is undefined: SingleValueText for one value,
    // ZeroMeanText for a zero mean from several values. No values gives no problem text.
    EXPECT_EQ(core::ComputeStatistics({5}).Problem(), core::StatCalc::SingleValueText);
    EXPECT_EQ(core::ComputeStatistics({-3, 3}).Problem(), core::StatCalc::ZeroMeanText);
    EXPECT_TRUE(core::ComputeStatistics({2, 4}).Problem().isEmpty());
    EXPECT_TRUE(core::ComputeStatistics({}).Problem().isEmpty());
}

struct TextCase {
    std::optional<double> value;
    int decimals;
    const char *text;
};

TEST(StatCalcText, ResultTextFollowsTheDecimals)
{
    // 2.5 at 0 decimals gives "3" and -1.25 at 1 decimal gives "-1.3", so these halves round away
    // from zero. 12.0 at 9 decimals still shows 6 decimals, and an absent value shows "-".
    const TextCase cases[] = {
        {50.0, 2, "50.00"},    {2.5, 0, "3"},          {-1.25, 1, "-1.3"},     {4.0, 6, "4.000000"},
        {1.0 / 3, 3, "0.333"}, {std::nullopt, 2, "-"}, {12.0, 9, "12.000000"},
    };
    for (const TextCase &c : cases)
        EXPECT_EQ(core::StatCalc::ResultText(c.value, c.decimals), QString::fromUtf8(c.text))
            << c.text;
    // DecimalsFormat gives the display pattern with one zero after the point per decimal, and no
    // point at 0 decimals.
    const char *formats[] = {"0", "0.0", "0.00", "0.000", "0.0000", "0.00000", "0.000000"};
    for (int decimals = 0; decimals <= 6; ++decimals)
        EXPECT_EQ(core::StatCalc::DecimalsFormat(decimals), QString::fromLatin1(formats[decimals]));
}

// --- Data module -----------------------------------------------------------------------

// A program folder holding the two empty tables, and a fresh program state whose lock
// retries succeed at once.
class StatFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The program state is global, so it is reset first to keep one test's settings out of the
        // next.
        core::resetGlobalContext();
        core::globalContext().TimeOutRound = 3;
        core::globalContext().zqTimeOut = 1;
        // A fixed working date keeps the date checks stable; the entry dialog tests compare
        // against it.
        core::globalContext().today = ZqDate::EncodeDate(2024, 3, 15);
        // Both tables are created empty before TStatData or TCV opens the folder.
        db::Table::createTable(m_folder.file(core::StatCalc::HeadFileName),
                               core::StatCalc::HeadTableDef());
        db::Table::createTable(m_folder.file(core::StatCalc::BodyFileName),
                               core::StatCalc::BodyTableDef());
    }

    QString folder() const { return m_folder.path(); }

    // Appends values (nullopt: an empty row) to the current data set.
    static void addValues(TStatData &data, const std::vector<std::optional<double>> &values)
    {
        for (const auto &value : values) {
            // Each value becomes its own appended and posted row. A nullopt posts the row with its
            // data field left null.
            data.Body().append();
            if (value)
                data.Body().fieldByName(core::StatCalc::BodyFields::Data).setAsFloat(*value);
            data.Body().post();
        }
    }

    // Rows of the values file per data set, read without the master link.
    int valueRows(int headRef) const
    {
        // A separate table on the same file sees every body row, not only those of the current
        // head row.
        db::Table body;
        body.setDatabaseName(folder());
        body.setTableName(core::StatCalc::BodyFileName);
        body.open();
        int count = 0;
        // The loop ends on eof or once recNo reaches recordCount, whichever comes first; isEmpty
        // skips an empty file.
        for (body.first(); !body.isEmpty() && !body.eof(); body.next()) {
            if (body.fieldByName(core::StatCalc::BodyFields::HeadRef).asInteger() == headRef)
                ++count;
            if (body.recNo() == body.recordCount())
                break;
        }
        return count;
    }

    testsupport::TempFolder m_folder;
    core::ScriptedMessageScope m_messages;
};

TEST_F(StatFolder, CalculationDropsEmptyRowsAndStoresResults)
{
    TStatData data;
    QString message;
    // Open reports its reason in message, which is printed if it fails.
    ASSERT_TRUE(data.Open(folder(), message)) << message.toStdString();
    ASSERT_TRUE(data.AddDataSet(QStringLiteral("น้ำหนักหมู"), 45000));
    // The new head row's RefNo is the value its body rows carry in HeadRef.
    const int ref = data.Head().fieldByName(core::StatCalc::HeadFields::RefNo).asInteger();
    addValues(data, {2.0, std::nullopt, 4.0, std::nullopt, 6.0, std::nullopt});

    StatResults r;
    // Of the six rows, the three empty ones are deleted, leaving 3 rows for this data set in the
    // file.
    ASSERT_TRUE(data.Calculate(r));
    EXPECT_EQ(r.NCount, 3);
    EXPECT_EQ(valueRows(ref), 3);

    // The head row now holds the {2, 4, 6} figures: sum 12, mean 4, Q 8, variance 4, SD 2 and CV
    // 50.
    const StatResults stored = data.StoredResults();
    EXPECT_EQ(stored.NCount, 3);
    EXPECT_DOUBLE_EQ(stored.SumX, 12);
    EXPECT_DOUBLE_EQ(stored.Mean, 4);
    EXPECT_DOUBLE_EQ(stored.SumSqrDif, 8);
    EXPECT_DOUBLE_EQ(*stored.EstVariance, 4);
    EXPECT_DOUBLE_EQ(*stored.SD, 2);
    EXPECT_DOUBLE_EQ(*stored.CV, 50);
    EXPECT_DOUBLE_EQ(data.Head().fieldByName(core::StatCalc::HeadFields::NCount).asFloat(), 3.0);
    EXPECT_TRUE(m_messages.shownTexts().isEmpty());
}

TEST_F(StatFolder, DataSetWithoutValuesCalculatesToZeros)
{
    TStatData data;
    QString message;
    ASSERT_TRUE(data.Open(folder(), message));
    ASSERT_TRUE(data.AddDataSet(QStringLiteral("ว่าง"), 45000));
    addValues(data, {std::nullopt, std::nullopt});
    StatResults r;
    // With only empty rows, every row is deleted, the body ends empty and each figure is stored as
    // zero, not as absent.
    ASSERT_TRUE(data.Calculate(r));
    const StatResults stored = data.StoredResults();
    EXPECT_EQ(stored.NCount, 0);
    EXPECT_EQ(stored.Mean, 0);
    EXPECT_EQ(stored.SD, 0.0);
    EXPECT_EQ(stored.CV, 0.0);
    EXPECT_TRUE(data.Body().isEmpty());
}

TEST_F(StatFolder, UndefinedResultsAreStoredEmptyAndReadBackAsAbsent)
{
    TStatData data;
    QString message;
    ASSERT_TRUE(data.Open(folder(), message));
    ASSERT_TRUE(data.AddDataSet(QStringLiteral("หนึ่งค่า"), 45000));
    addValues(data, {7.5});
    StatResults r;
    ASSERT_TRUE(data.Calculate(r));
    // With one value the SD field is left null, and StoredResults turns the null fields back into
    // absent optionals.
    EXPECT_TRUE(data.Head().fieldByName(core::StatCalc::HeadFields::SD).isNull());
    const StatResults stored = data.StoredResults();
    EXPECT_EQ(stored.NCount, 1);
    EXPECT_DOUBLE_EQ(stored.Mean, 7.5);
    EXPECT_FALSE(stored.EstVariance.has_value());
    EXPECT_FALSE(stored.SD.has_value());
    EXPECT_FALSE(stored.CV.has_value());
}

TEST_F(StatFolder, DeletingADataSetDeletesOnlyItsValues)
{
    TStatData data;
    QString message;
    ASSERT_TRUE(data.Open(folder(), message));
    ASSERT_TRUE(data.AddDataSet(QStringLiteral("ชุด ก"), 45000));
    const int first = data.Head().fieldByName(core::StatCalc::HeadFields::RefNo).asInteger();
    addValues(data, {1, 2});
    ASSERT_TRUE(data.AddDataSet(QStringLiteral("ชุด ข"), 45001));
    const int second = data.Head().fieldByName(core::StatCalc::HeadFields::RefNo).asInteger();
    addValues(data, {3, 4, 5});

    // DeleteDataSet acts on the current head row, the second one added, and removes only the body
    // rows carrying its RefNo.
    ASSERT_TRUE(data.DeleteDataSet());
    EXPECT_EQ(valueRows(second), 0);
    EXPECT_EQ(valueRows(first), 2);
    EXPECT_EQ(data.Head().recordCount(), 1);
    EXPECT_EQ(data.Head().fieldByName(core::StatCalc::HeadFields::Name).asString(),
              QStringLiteral("ชุด ก"));
    // The first set becomes current again, and its values read back in order.
    EXPECT_EQ(data.Values(), (std::vector<double>{1, 2}));
}

TEST_F(StatFolder, ClearingValuesResetsTheStoredResults)
{
    TStatData data;
    QString message;
    ASSERT_TRUE(data.Open(folder(), message));
    ASSERT_TRUE(data.AddDataSet(QStringLiteral("ชุด"), 45000));
    addValues(data, {2, 4, 6});
    StatResults r;
    ASSERT_TRUE(data.Calculate(r));
    // Clearing removes the rows and also resets the stored figures to zero.
    ASSERT_TRUE(data.ClearValues());
    EXPECT_TRUE(data.Body().isEmpty());
    const StatResults stored = data.StoredResults();
    EXPECT_EQ(stored.NCount, 0);
    EXPECT_EQ(stored.SumX, 0);
    EXPECT_EQ(stored.SD, 0.0);
}

TEST_F(StatFolder, NamedAndDatedDataSetShowsTheShortThaiDate)
{
    TStatData data;
    QString message;
    ASSERT_TRUE(data.Open(folder(), message));
    const double date = ZqDate::EncodeDate(2024, 1, 5);
    ASSERT_TRUE(data.AddDataSet(QStringLiteral("ชุด"), date));
    // TDate holds the short date text that ThaiDateText(1, …) makes from the date.
    EXPECT_EQ(data.Head().fieldByName(core::StatCalc::HeadFields::TDate).asString(),
              ZqDate::ThaiDateText(1, date));
    // Editing changes the current row's name and date without adding a row.
    ASSERT_TRUE(data.EditDataSet(QStringLiteral("ชุดใหม่"), date + 1));
    EXPECT_EQ(data.Head().fieldByName(core::StatCalc::HeadFields::Name).asString(),
              QStringLiteral("ชุดใหม่"));
    EXPECT_DOUBLE_EQ(data.Head().fieldByName(core::StatCalc::HeadFields::Date).asDateTime(),
                     date + 1);
}

TEST_F(StatFolder, RegisteredDefinitionsAreTemplates)
{
    // Both file names are registered, and both are listed among the registry's templates.
    EXPECT_NE(db::SchemaRegistry::find(QStringLiteral("CVHEAD.DB")), nullptr);
    EXPECT_NE(db::SchemaRegistry::find(QStringLiteral("cvbody.db")), nullptr);
    QStringList templates;
    for (const db::TableDef &def : db::SchemaRegistry::templates())
        templates << def.fileName;
    EXPECT_TRUE(templates.contains(core::StatCalc::HeadFileName));
    EXPECT_TRUE(templates.contains(core::StatCalc::BodyFileName));
}

// --- Form ------------------------------------------------------------------------------

class StatForm : public StatFolder {
protected:
    // A form over a data set with values 2, 4, 6, not yet calculated.
    std::unique_ptr<core::TCV> formWithValues()
    {
        auto form = std::make_unique<core::TCV>(folder());
        // Buttons are refreshed by hand, since the data set and values were added through Data()
        // rather than through the form's commands.
        EXPECT_TRUE(form->Data().AddDataSet(QStringLiteral("ชุด"), 45000));
        addValues(form->Data(), {2, 4, 6});
        form->UpdateButtons();
        return form;
    }
    // A shown form over a new data set without values, the keyboard on the values list.
    std::unique_ptr<core::TCV> shownEmptyDataSet()
    {
        auto form = std::make_unique<core::TCV>(folder());
        // Returns null if the data set cannot be added, and callers assert on the pointer.
        if (!form->Data().AddDataSet(QStringLiteral("น้ำหนักลูกหมู"), 45000))
            return nullptr;
        form->UpdateButtons();
        form->show();
        QApplication::setActiveWindow(form.get());
        // Focus starts on the values list, so key clicks sent to focusWidget reach it.
        form->findChild<QTableView *>(QStringLiteral("dbgBody"))->setFocus();
        return form;
    }
    static QString label(core::TCV &form, const char *name)
    {
        return form.findChild<QLabel *>(QString::fromLatin1(name))->text();
    }
    static QPushButton *button(QWidget &form, const char *name)
    {
        return form.findChild<QPushButton *>(QString::fromLatin1(name));
    }
};

TEST_F(StatForm, MissingTablesDisableEveryCommand)
{
    testsupport::TempFolder empty;
    // Without tables, the form shows one message made of a fixed prefix followed by the table
    // error, and only Exit stays enabled.
    core::TCV form(empty.path());
    EXPECT_FALSE(form.TablesUsable());
    ASSERT_EQ(m_messages.shown().size(), 1u);
    EXPECT_TRUE(m_messages.shown()[0].text.startsWith(
        QStringLiteral("ไม่สามารถทำงานได้ !!!   ระบบแจ้งว่า \n\n")));
    for (const char *name : {"bbAdd", "bbEdit", "bbDelete", "bbClearData", "bbCalc"})
        EXPECT_FALSE(button(form, name)->isEnabled()) << name;
    EXPECT_TRUE(button(form, "bbExit")->isEnabled());
}

TEST_F(StatForm, ButtonsFollowWhetherADataSetExists)
{
    core::TCV form(folder());
    EXPECT_TRUE(button(form, "bbAdd")->isEnabled());
    EXPECT_FALSE(button(form, "bbCalc")->isEnabled());
    EXPECT_FALSE(form.findChild<QTableView *>(QStringLiteral("dbgBody"))->isEnabled());
    // With no data set, Edit shows the no-data message instead of opening the dialog.
    form.bbEditClick();
    EXPECT_EQ(m_messages.shownTexts(), QStringList{QStringLiteral("ไม่มีข้อมูลที่ต้องการแก้ไข")});
}

TEST_F(StatForm, CalculateShowsResultsAndDecimalsChangeOnlyTheDisplay)
{
    auto form = formWithValues();
    // The display starts at 2 decimals, so 12 shows as "12.00".
    form->bbCalcClick();
    EXPECT_EQ(label(*form, "lbNCount"), QStringLiteral("3"));
    EXPECT_EQ(label(*form, "lbSumX"), QStringLiteral("12.00"));
    EXPECT_EQ(label(*form, "lbSumSqrDif"), QStringLiteral("8.00"));
    EXPECT_EQ(label(*form, "lbEstVariance"), QStringLiteral("4.00"));
    EXPECT_EQ(label(*form, "lbCV"), QStringLiteral("50.00"));

    auto *grid = form->findChild<QTableView *>(QStringLiteral("dbgHead"));
    auto *combo = form->findChild<QComboBox *>(QStringLiteral("cbDec"));
    // In the head grid, column 2 is the mean, column 3 the SD and column 4 the CV, and all of them
    // follow the chosen decimals.
    EXPECT_EQ(grid->model()->index(0, 2).data().toString(), QStringLiteral("4.00"));
    // Combo index 0 means 0 decimals and index 4 means 4, matching DecimalsFormat.
    combo->setCurrentIndex(0);
    EXPECT_EQ(label(*form, "lbMean"), QStringLiteral("4"));
    EXPECT_EQ(label(*form, "lbSD"), QStringLiteral("2"));
    EXPECT_EQ(grid->model()->index(0, 4).data().toString(), QStringLiteral("50"));
    combo->setCurrentIndex(4);
    EXPECT_EQ(label(*form, "lbMean"), QStringLiteral("4.0000"));
    EXPECT_EQ(grid->model()->index(0, 3).data().toString(), QStringLiteral("2.0000"));
    // The stored mean stays 4.0, because decimals change only what is shown.
    EXPECT_DOUBLE_EQ(form->Data().Head().fieldByName(core::StatCalc::HeadFields::Mean).asFloat(),
                     4.0);
    EXPECT_EQ(grid->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("ค่าเฉลี่ย"));
}

TEST_F(StatForm, OneValueIsExplainedNotFailed)
{
    core::TCV form(folder());
    ASSERT_TRUE(form.Data().AddDataSet(QStringLiteral("ชุด"), 45000));
    addValues(form.Data(), {3});
    // With one value, the form shows SingleValueText, fills the count and mean, and shows "-" for
    // the absent figures.
    form.bbCalcClick();
    EXPECT_EQ(m_messages.shownTexts(), QStringList{core::StatCalc::SingleValueText});
    EXPECT_EQ(label(form, "lbNCount"), QStringLiteral("1"));
    EXPECT_EQ(label(form, "lbMean"), QStringLiteral("3.00"));
    EXPECT_EQ(label(form, "lbSD"), QStringLiteral("-"));
    EXPECT_EQ(label(form, "lbCV"), QStringLiteral("-"));
}

TEST_F(StatForm, DeleteAndClearAskFirst)
{
    auto form = formWithValues();
    // Answers are used in order: the delete and the first clear are cancelled, and the second
    // clear goes through; each of the three asks the same question.
    m_messages.queueAnswers({core::Answer::Cancel, core::Answer::Cancel, core::Answer::Ok});
    form->DeleteDataSet();
    EXPECT_EQ(form->Data().Head().recordCount(), 1);
    form->bbClearDataClick();
    EXPECT_EQ(form->Data().Values().size(), 3u);
    form->bbClearDataClick();
    EXPECT_TRUE(form->Data().Values().empty());
    EXPECT_EQ(m_messages.shownTexts(), QStringList(3, QStringLiteral("โปรดยืนยันการลบข้อมูลนี้ ?")));

    m_messages.queueAnswer(core::Answer::Ok);
    // Deleting the only data set leaves none and disables Delete.
    form->DeleteDataSet();
    EXPECT_EQ(form->Data().Head().recordCount(), 0);
    EXPECT_FALSE(button(*form, "bbDelete")->isEnabled());
}

TEST_F(StatForm, EnterPastTheLastValueAddsAnEmptyOneAndDeleteRemovesWithoutQuestion)
{
    auto form = formWithValues();
    form->Data().Body().last();
    // Enter on the last value row appends an empty row, and BodyDelete then removes it without
    // asking.
    form->BodyEnter();
    EXPECT_EQ(form->Data().Body().recordCount(), 4);
    EXPECT_TRUE(form->Data().Body().fieldByName(core::StatCalc::BodyFields::Data).isNull());
    form->BodyDelete();
    EXPECT_EQ(form->Data().Values(), (std::vector<double>{2, 4, 6}));
    EXPECT_EQ(form->Data().Body().recordCount(), 3);
    EXPECT_TRUE(m_messages.shownTexts().isEmpty());
}

// A column of numbers typed from the keyboard, Enter after each, as a farm office types
// the weights of a batch: each lands in its own row, in order, and the grid keeps the
// focus for the next.
TEST_F(StatForm, AColumnTypedWithEnterBetweenFillsOneRowEach)
{
    const auto shown = shownEmptyDataSet();
    ASSERT_TRUE(shown);
    core::TCV &form = *shown;
    auto *grid = form.findChild<QTableView *>(QStringLiteral("dbgBody"));
    // Enter on the empty list opens the first row to type into.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Processing events lets the editor open before the next key arrives.
    QCoreApplication::processEvents();
    // Each key goes where the keyboard is now, as typing does.
    const auto type = [](const QString &text) {
        for (const QChar c : text) {
            // toLatin1 is enough, because the texts typed here hold only digits, a point and x.
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
            QCoreApplication::processEvents();
        }
    };
    // After each value, Enter stores it and opens the next empty row, and the keyboard must stay
    // inside the grid.
    for (const char *value : {"12.5", "13", "11.75", "14"}) {
        type(QString::fromLatin1(value));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
        ASSERT_TRUE(grid->isAncestorOf(QApplication::focusWidget()) ||
                    QApplication::focusWidget() == grid)
            << "focus lost after " << value;
    }
    std::vector<double> values;
    db::Table &body = form.Data().Body();
    for (body.first(); !body.eof(); body.next())
        values.push_back(body.fieldByName(core::StatCalc::BodyFields::Data).isNull()
                             ? -1
                             : body.fieldByName(core::StatCalc::BodyFields::Data).asFloat());
    // A null data field is read as -1, so the trailing -1 is the empty row Enter opened after 14.
    EXPECT_EQ(values, (std::vector<double>{12.5, 13, 11.75, 14, -1})); // and the next, empty
    EXPECT_TRUE(m_messages.shownTexts().isEmpty());

    // Text that is no number is refused and the row waits for another try.
    type(QStringLiteral("1x"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_messages.shownTexts(), QStringList{QStringLiteral("กรุณาป้อนข้อมูลเป็นตัวเลขครับ !")});
    // The refused text adds no row: there are still four values plus the open row.
    EXPECT_EQ(body.recordCount(), 5);
    type(QStringLiteral("15"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    // 15 lands in the row that refused "1x".
    EXPECT_EQ(form.Data().Values(), (std::vector<double>{12.5, 13, 11.75, 14, 15}));
}

// The first value typed straight onto the empty list is kept: 1, 2, 3, 4 with Enter after
// each give four rows, 1 first.
TEST_F(StatForm, TheFirstValueTypedOnAnEmptyListIsKept)
{
    const auto shown = shownEmptyDataSet();
    ASSERT_TRUE(shown);
    core::TCV &form = *shown;
    for (const char *value : {"1", "2", "3", "4"}) {
        // Each first key, typed straight onto the list, is kept in the row it opens and does not
        // only open the editor.
        QTest::keyClick(QApplication::focusWidget(), value[0]);
        QCoreApplication::processEvents();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(form.Data().Values(), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_TRUE(m_messages.shownTexts().isEmpty());
    EXPECT_EQ(label(form, "lbSumSqrDifCaption"), QStringLiteral("ผลรวมกำลังสองของผลต่าง"));
}

// What the data-set dialog does with a name and a typed date.
struct EntryCase {
    const char *name;
    QString typedName;
    QString typedDate; // empty: leave the date as shown
    bool saved;
    QString message; // the first box shown, empty for none
};

class StatEntryTest : public StatFolder, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(StatEntryTest, AddChecksNameAndDate)
{
    const EntryCase &c = GetParam();
    TStatData data;
    QString message;
    ASSERT_TRUE(data.Open(folder(), message));
    // The runner takes the place of the modal loop: it fills the dialog, clicks OK and returns the
    // dialog's result to AddStatHeader.
    core::MainCommands::ScopedModalRunner runner([&](QDialog &dialog) {
        auto &entry = dynamic_cast<core::TCVEntry &>(dialog);
        EXPECT_EQ(entry.windowTitle(), QStringLiteral("เพิ่มข้อมูล"));
        // The date editor starts on the working date.
        EXPECT_EQ(entry.edDate()->text(), ZqDate::ThaiDateText(1, core::globalContext().today));
        entry.edName()->setText(c.typedName);
        if (!c.typedDate.isEmpty())
            entry.edDate()->setText(c.typedDate);
        entry.bbOKClick();
        return entry.result();
    });
    // A row is saved only when OK accepts. A name of spaces only, or a date after the working
    // date, keeps the dialog from saving and shows its message first.
    core::AddStatHeader(data);
    EXPECT_EQ(data.HasDataSets(), c.saved);
    if (c.saved) {
        // The name is stored as typed, surrounding spaces included.
        EXPECT_EQ(data.Head().fieldByName(core::StatCalc::HeadFields::Name).asString(),
                  c.typedName);
        // A typed date must read back as what ThaiTextToDate makes of the same text.
        EXPECT_DOUBLE_EQ(data.Head().fieldByName(core::StatCalc::HeadFields::Date).asDateTime(),
                         c.typedDate.isEmpty() ? core::globalContext().today
                                               : ZqDate::ThaiTextToDate(c.typedDate));
    }
    const QStringList shown = m_messages.shownTexts();
    // value(0) is empty when nothing was shown, which matches the cases without a message.
    EXPECT_EQ(shown.value(0), c.message);
}

// The working date is 15 March 2024 (short year 67).
INSTANTIATE_TEST_SUITE_P(
    Cases, StatEntryTest,
    ::testing::Values(
        EntryCase{"WorkingDateKept", QStringLiteral("ชุดแรก"), {}, true, {}},
        EntryCase{"NameKeptAsTyped", QStringLiteral("  ชุด  "), {}, true, {}},
        EntryCase{"EarlierDate", QStringLiteral("ชุด"), QStringLiteral("1 มค. 67"), true, {}},
        EntryCase{"EmptyName",
                  QStringLiteral("   "),
                  {},
                  false,
                  QStringLiteral("กรุณาระบุชื่อข้อมูลที่ต้องการบันทึก !")},
        EntryCase{"AfterWorkingDate", QStringLiteral("ชุด"), QStringLiteral("16 มีค 67"), false,
                  QStringLiteral("วันที่ค่าออกนอกพิสัยที่กำหนด !")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(StatFolder, EditDialogStartsFromTheCurrentDataSet)
{
    TStatData data;
    QString message;
    ASSERT_TRUE(data.Open(folder(), message));
    const double date = ZqDate::EncodeDate(2024, 2, 1);
    ASSERT_TRUE(data.AddDataSet(QStringLiteral("เดิม"), date));
    // The edit dialog opens on the current set's name and date, and OK changes that row instead of
    // adding one.
    core::MainCommands::ScopedModalRunner runner([&](QDialog &dialog) {
        auto &entry = dynamic_cast<core::TCVEntry &>(dialog);
        EXPECT_EQ(entry.windowTitle(), QStringLiteral("แก้ไขข้อมูล"));
        EXPECT_EQ(entry.edName()->text(), QStringLiteral("เดิม"));
        EXPECT_EQ(entry.edDate()->text(), ZqDate::ThaiDateText(1, date));
        entry.edName()->setText(QStringLiteral("ใหม่"));
        entry.bbOKClick();
        return entry.result();
    });
    core::EditStatHeader(data);
    EXPECT_EQ(data.Head().recordCount(), 1);
    EXPECT_EQ(data.Head().fieldByName(core::StatCalc::HeadFields::Name).asString(),
              QStringLiteral("ใหม่"));
}

TEST_F(StatFolder, ShowStatCalculatorOpensTheFormOverTheFolder)
{
    int shown = 0;
    core::MainCommands::ScopedModalRunner runner([&](QDialog &dialog) {
        auto &form = dynamic_cast<core::TCV &>(dialog);
        EXPECT_TRUE(form.TablesUsable());
        EXPECT_EQ(form.windowTitle(), QStringLiteral("ส่วนคำนวณค่าทางสถิติ"));
        ++shown;
        // Accepts at once, without any key or click on the form.
        return int(QDialog::Accepted);
    });
    // ShowStatCalculator opens the form over the given folder exactly once, with its tables
    // usable.
    core::ShowStatCalculator(folder());
    EXPECT_EQ(shown, 1);
}

} // namespace
