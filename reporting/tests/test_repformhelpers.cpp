// The report-form helpers: option controls filled and read back, scope checks and header
// lines, code-book lookups, the work-table copies and the number formats.

#include "reporting/forms/repformcontrols.h"

#include "core/codebooktable.h"
#include "core/global.h"
#include "core/scriptedmessages.h"
#include "core/zqdate.h"
#include "db/table.h"
#include "farmdata/codebook.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>

#include <functional>
#include <memory>
#include <vector>

// Readable failures.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
// PrintTo sits in Qt's namespace so googletest finds it by argument-dependent lookup and prints
// QString values as quoted text in failure messages.
QT_END_NAMESPACE

using namespace reporting::RepFormHelpers;
using core::MessageKind;
using reporting::ReportChoices;
using reporting::ScanRep::GroupBounds;

namespace {

// The text the date checks are expected to show for a date later than the working date. It is used
// by the future-date cases below.
const QString OutOfRange = QStringLiteral("วันที่ค่าออกนอกพิสัยที่กำหนด !");

// Dates are doubles counted in days, so the tests shift them with plain arithmetic such as Today -
// 7.
double date(int year, int month, int day)
{
    return ZqDate::EncodeDate(year, month, day);
}

// Style 1 is the text form in which these tests store and compare date options.
QString style1(double d)
{
    return ZqDate::ThaiDateText(1, d);
}

// A fresh program state with a fixed working date and a scripted message service.
class RepFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The global context is reset and today is pinned to 15 March 2024, so every date default
        // and range check has a fixed reference. TearDown resets it again so no later test
        // inherits it.
        core::resetGlobalContext();
        core::globalContext().today = Today;
    }
    void TearDown() override { core::resetGlobalContext(); }

    // Initialised when the fixture is constructed, before SetUp copies it into the global context.
    const double Today = date(2024, 3, 15);
    // Records every shown message and beep, and supplies queued answers, so tests can count and
    // inspect them.
    core::ScriptedMessageScope m_messages;
};

// --- Filling controls ------------------------------------------------------------------------

struct ChoiceCase {
    // One radio or combo case: the stored option, the default index, the index expected to be
    // selected, and the option text expected afterwards.
    QString option;
    int defaultIndex;
    int selected;
    QString optionAfter;
};

TEST_F(RepFormTest, RadioGroupSelectsTheOptionOrTheDefault)
{
    // "เดือน" matches item 1. An unmatched option with default 2 selects item 2 and is rewritten
    // to that item's text. A default of 9 lies beyond the three items and falls back to item 0.
    const std::vector<ChoiceCase> cases = {
        {QStringLiteral("เดือน"), 0, 1, QStringLiteral("เดือน")},
        {QStringLiteral("อื่น"), 2, 2, QStringLiteral("ปี")},
        {QString(), 0, 0, QStringLiteral("วัน")},
        {QStringLiteral("xx"), 9, 0, QStringLiteral("วัน")}, // a default beyond the items
    };
    for (const ChoiceCase &c : cases) {
        QWidget owner;
        QButtonGroup group;
        const QStringList items = {QStringLiteral("วัน"), QStringLiteral("เดือน"),
                                   QStringLiteral("ปี")};
        // The buttons are parented to owner, and their ids equal their item indexes, which is what
        // checkedId compares against.
        for (int i = 0; i < items.size(); ++i)
            group.addButton(new QRadioButton(items[i], &owner), i);
        QString option = c.option;
        SetRadioFromParam(&group, option, c.defaultIndex);
        EXPECT_EQ(group.checkedId(), c.selected) << c.option.toStdString();
        EXPECT_EQ(option, c.optionAfter);

        // After a different button is checked, reading the group back must return that button's
        // item text.
        group.button(2)->setChecked(true);
        EXPECT_TRUE(ReadReportOptionCombo(&group, OptionKind::RadioItem, option));
        EXPECT_EQ(option, QStringLiteral("ปี"));
    }
}

TEST_F(RepFormTest, ComboSelectionFallsBackToTheDefaultOrFirstItem)
{
    const QStringList items = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    // B is found at index 1. Z with default 2 selects C. Defaults of -1 or 7 lie outside the items
    // and fall to the first item, A.
    const std::vector<ChoiceCase> cases = {
        {QStringLiteral("B"), 2, 1, QStringLiteral("B")},
        {QStringLiteral("Z"), 2, 2, QStringLiteral("C")},
        {QStringLiteral("Z"), -1, 0, QStringLiteral("A")},
        {QStringLiteral("Z"), 7, 0, QStringLiteral("A")},
    };
    for (const ChoiceCase &c : cases) {
        QComboBox combo;
        QString option = c.option;
        // The third argument acts as the last item index to fill: 2 on three items gives all
        // three.
        FillComboFromList(&combo, items, 2, option, c.defaultIndex);
        EXPECT_EQ(combo.count(), 3);
        EXPECT_EQ(combo.currentIndex(), c.selected) << c.option.toStdString();
        EXPECT_EQ(option, c.optionAfter);

        QString other = c.option;
        SelectComboOrDefault(&combo, c.defaultIndex, other);
        EXPECT_EQ(other, c.optionAfter);
        other = c.option;
        // SelectComboOrFirst ignores the default. Only a matching option survives, and anything
        // else becomes the first item.
        SelectComboOrFirst(&combo, other);
        EXPECT_EQ(other,
                  c.option == QStringLiteral("B") ? QStringLiteral("B") : QStringLiteral("A"));
    }
}

TEST_F(RepFormTest, ComboListStopsAtTheEndOfTheListAndEmptyCombosKeepTheOption)
{
    QComboBox combo;
    QString option = QStringLiteral("B");
    // A last index of 10 on a two-item list stops at the list's end, giving two items.
    FillComboFromList(&combo, {QStringLiteral("A"), QStringLiteral("B")}, 10, option, 0);
    EXPECT_EQ(combo.count(), 2);
    EXPECT_EQ(option, QStringLiteral("B"));

    QComboBox empty;
    option = QStringLiteral("keep");
    // With no items there is nothing to select, so the option is kept as it was.
    SelectComboFromParam(&empty, option, 0);
    EXPECT_EQ(option, QStringLiteral("keep"));
}

TEST_F(RepFormTest, OutputDeviceDefaultsToTheScreen)
{
    struct Case {
        QString option;
        int device;
        QString text;
    };
    // An empty option, or the screen text "จอ", gives device 1. The prefix "เครื่อง" or the
    // English "printer" gives device 2. In every case the full device text is written to both the
    // option and the edit.
    const std::vector<Case> cases = {
        {QString(), 1, QStringLiteral("จอภาพ")},
        {QStringLiteral("เครื่อง"), 2, QStringLiteral("เครื่องพิมพ์")},
        {QStringLiteral("printer"), 2, QStringLiteral("เครื่องพิมพ์")},
        {QStringLiteral("จอ"), 1, QStringLiteral("จอภาพ")},
    };
    for (const Case &c : cases) {
        QLineEdit edit;
        QString option = c.option;
        const DeviceChoice device = SetOutputDeviceEdit(&edit, option);
        EXPECT_EQ(device.device, c.device) << c.option.toStdString();
        EXPECT_EQ(device.text, c.text);
        EXPECT_EQ(option, c.text);
        EXPECT_EQ(edit.text(), c.text);

        // Reading the edit back with just "p" typed must still select device 2 and store the full
        // text.
        edit.setText(QStringLiteral("p"));
        ReportChoices choices;
        EXPECT_TRUE(ReadReportOptionCombo(&edit, OptionKind::Device, option, choices));
        EXPECT_EQ(choices.device, 2);
        EXPECT_EQ(option, QStringLiteral("เครื่องพิมพ์"));
    }
}

TEST_F(RepFormTest, IntegerAndRealOptionsOutsideTheirRangeTakeTheDefault)
{
    struct Case {
        QString option;
        QString intAfter;
        QString floatAfter;
    };
    // The default is 5 for integers and 2.5 for reals, with range 0 to 10. Out of range,
    // unreadable or empty options take the default. "3.456" is not an integer, so it takes 5, but
    // as a real it is rounded to 3.46.
    const std::vector<Case> cases = {
        {QStringLiteral("7"), QStringLiteral("7"), QStringLiteral("7.00")},
        {QStringLiteral("50"), QStringLiteral("5"), QStringLiteral("2.50")},
        {QStringLiteral("-1"), QStringLiteral("5"), QStringLiteral("2.50")},
        {QStringLiteral("abc"), QStringLiteral("5"), QStringLiteral("2.50")},
        {QString(), QStringLiteral("5"), QStringLiteral("2.50")},
        {QStringLiteral("3.456"), QStringLiteral("5"), QStringLiteral("3.46")},
    };
    for (const Case &c : cases) {
        QLineEdit edit;
        QString option = c.option;
        EXPECT_EQ(SetIntEditFromParam(&edit, 5, 0, 10, option), c.intAfter.toInt());
        EXPECT_EQ(option, c.intAfter) << c.option.toStdString();
        EXPECT_EQ(edit.text(), c.intAfter);

        option = c.option;
        SetFloatEditFromParam(&edit, 2.5f, 0, 10, option, 2);
        EXPECT_EQ(option, c.floatAfter) << c.option.toStdString();
        EXPECT_EQ(edit.text(), c.floatAfter);
    }
    // Filling controls from stored options falls back silently, with no messages.
    EXPECT_TRUE(m_messages.shown().empty());
}

TEST_F(RepFormTest, TypedIntegerOutsideItsRangeIsRefusedAndTheOldValueComesBack)
{
    struct Case {
        QString typed;
        bool ok;
        QString optionAfter;
        int value;
    };
    // Surrounding spaces are trimmed, so " 8 " is accepted as 8. Out of range, unreadable and
    // empty inputs are refused, and the previous option "4" is written back.
    const std::vector<Case> cases = {
        {QStringLiteral(" 8 "), true, QStringLiteral("8"), 8},
        {QStringLiteral("11"), false, QStringLiteral("4"), 4},
        {QStringLiteral("x"), false, QStringLiteral("4"), 4},
        {QString(), false, QStringLiteral("4"), 4},
    };
    for (const Case &c : cases) {
        m_messages.clear();
        QWidget window;
        QLineEdit edit(&window);
        window.show();
        QString option = QStringLiteral("4");
        edit.setText(c.typed);
        EXPECT_EQ(ReadIntEditParam(&edit, 1, 10, option), c.ok) << c.typed.toStdString();
        EXPECT_EQ(option, c.optionAfter);
        EXPECT_EQ(edit.text(), c.optionAfter);
        EXPECT_EQ(option.toInt(), c.value);
        if (c.ok) {
            EXPECT_TRUE(m_messages.shown().empty());
        } else {
            // A refusal shows one Error message naming the bounds, and leaves the restored text
            // selected in the edit.
            ASSERT_EQ(m_messages.shown().size(), 1u);
            EXPECT_EQ(m_messages.shown()[0].text, QStringLiteral("ค่าต้องอยู่ระหว่าง 1 ถึง 10 เท่านั้น"));
            EXPECT_EQ(m_messages.shown()[0].kind, MessageKind::Error);
            EXPECT_EQ(edit.selectedText(), c.optionAfter);
        }
    }
}

TEST_F(RepFormTest, TypedRealValueIsCheckedWithItsRealBounds)
{
    QLineEdit edit;
    QString option = QStringLiteral("1.50");
    edit.setText(QStringLiteral("0.2"));
    // 0.2 is below 0.5, so it is refused. The message shows the real bounds as written, and the
    // edit gets back the previous "1.50".
    EXPECT_FALSE(ReadFloatEditParam(&edit, 0.5f, 99.5f, option, 2));
    ASSERT_EQ(m_messages.shown().size(), 1u);
    EXPECT_EQ(m_messages.shown()[0].text, QStringLiteral("ค่าต้องอยู่ระหว่าง 0.5 ถึง 99.5 เท่านั้น"));
    EXPECT_EQ(edit.text(), QStringLiteral("1.50"));

    edit.setText(QStringLiteral("12.345"));
    // An accepted value is stored at the requested decimals, so 12.345 becomes "12.3" with one
    // decimal.
    EXPECT_TRUE(ReadFloatEditParam(&edit, 0.5f, 99.5f, option, 1));
    EXPECT_EQ(option, QStringLiteral("12.3"));
}

TEST_F(RepFormTest, ValidateIntParamText)
{
    struct Case {
        QString text;
        bool allowEmpty;
        bool result;
        QString textAfter;
        int value;
        bool message;
    };
    // "007" becomes "7". An out of range or unreadable text is replaced by the default 3 with one
    // message, even when empty text is allowed. Empty text that is allowed returns false and
    // leaves both the text and the value (-5) untouched. Empty text that is not allowed silently
    // takes the default.
    const std::vector<Case> cases = {
        {QStringLiteral("007"), false, true, QStringLiteral("7"), 7, false},
        {QStringLiteral("99"), false, false, QStringLiteral("3"), 3, true},
        {QStringLiteral("z"), true, false, QStringLiteral("3"), 3, true},
        {QString(), true, false, QString(), -5, false},
        {QString(), false, true, QStringLiteral("3"), 3, false},
    };
    for (const Case &c : cases) {
        m_messages.clear();
        QString text = c.text;
        int value = -5;
        EXPECT_EQ(ValidateIntParamText(text, 1, 10, value, 3, c.allowEmpty), c.result)
            << c.text.toStdString();
        EXPECT_EQ(text, c.textAfter);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(m_messages.shown().size(), c.message ? 1u : 0u);
    }
}

// --- Periods and dates
// ------------------------------------------------------------------------------

TEST_F(RepFormTest, StoredPeriodOfNoLengthFallsBackToTheDefault)
{
    struct Case {
        QString option;
        QString after;
        int count;
        int unit;
    };
    // A zero count, a bare number without a unit, or an empty option falls back to the "2 สัปดาห์"
    // default, which is unit 4. The unit letter "y" is accepted and rewritten as the year text,
    // unit 3. Unit 2 is the month text.
    const std::vector<Case> cases = {
        {QStringLiteral("0 วัน"), QStringLiteral("2 สัปดาห์"), 2, 4},
        {QStringLiteral("3 เดือน"), QStringLiteral("3 เดือน"), 3, 2},
        {QStringLiteral("3"), QStringLiteral("2 สัปดาห์"), 2, 4},
        {QString(), QStringLiteral("2 สัปดาห์"), 2, 4},
        {QStringLiteral("1 y"), QStringLiteral("1 ปี"), 1, 3},
    };
    for (const Case &c : cases) {
        QLineEdit edit;
        QString option = c.option;
        const PeriodChoice period =
            SetPeriodEditFromParam(&edit, option, QStringLiteral("2 สัปดาห์"));
        EXPECT_EQ(option, c.after) << c.option.toStdString();
        EXPECT_EQ(edit.text(), c.after);
        EXPECT_EQ(period.count, c.count);
        EXPECT_EQ(period.unit, c.unit);
    }
}

using PeriodRoutine = PeriodChoice (*)(QLineEdit *, QLineEdit *, QString &, QString &, int);

TEST_F(RepFormTest, PeriodEditsChooseTheLastDayByRoutineAndPeriod)
{
    // Today minus 27 days is 17 February 2024, and the end of that month is the 29th because 2024
    // is a leap year.
    const double monthEnd = date(2024, 2, 29);    // end of the month of today - 27
    const double serviceEnd = date(2023, 10, 31); // today - 27 - 114 is 25 Oct 2023
    const double stored = date(2024, 1, 10);
    struct Case {
        const char *name;
        PeriodRoutine routine;
        QString lastDay;
        QString period;
        int kind;
        double expectedLast;
        QString expectedPeriod;
    };
    // The last argument selects which default period applies when the stored period is empty or
    // unusable. For example, kind 5 gives "6 เดือน" in SetPeriodEditsFromParams but "4 เดือน" in
    // SetPeriodEditsMonthEnd. Kind 2 in SetPeriodEditsToday also moves the last day to the month
    // end.
    const std::vector<Case> cases = {
        // A monthly period ignores the stored day; a daily one keeps it.
        {"FromParams monthly", &SetPeriodEditsFromParams, style1(stored), QStringLiteral("3 เดือน"),
         1, monthEnd, QStringLiteral("3 เดือน")},
        {"FromParams daily", &SetPeriodEditsFromParams, style1(stored), QStringLiteral("10 วัน"), 2,
         stored, QStringLiteral("10 วัน")},
        {"FromParams empty", &SetPeriodEditsFromParams, QString(), QStringLiteral("1 ปี"), 1,
         monthEnd, QStringLiteral("1 ปี")},
        {"FromParams kind 5", &SetPeriodEditsFromParams, style1(stored), QString(), 5, monthEnd,
         QStringLiteral("6 เดือน")},
        {"FromParams kind 4", &SetPeriodEditsFromParams, QStringLiteral("??"), QStringLiteral("0"),
         4, monthEnd, QStringLiteral("1 สัปดาห์")},
        {"Today daily", &SetPeriodEditsToday, style1(stored), QStringLiteral("7 วัน"), 1, Today,
         QStringLiteral("7 วัน")},
        {"Today monthly by kind", &SetPeriodEditsToday, style1(stored), QString(), 2, monthEnd,
         QStringLiteral("1 เดือน")},
        {"ServiceEnd", &SetPeriodEditsServiceEnd, style1(stored), QString(), 3, serviceEnd,
         QStringLiteral("1 ปี")},
        {"MonthEnd kind 5", &SetPeriodEditsMonthEnd, style1(stored), QString(), 5, monthEnd,
         QStringLiteral("4 เดือน")},
        {"StoredEnd kept", &SetPeriodEditsStoredEnd, style1(stored), QString(), 6, stored,
         QStringLiteral("6 เดือน")},
        {"StoredEnd empty", &SetPeriodEditsStoredEnd, QString(), QString(), 5, Today,
         QStringLiteral("4 เดือน")},
    };
    for (const Case &c : cases) {
        QLineEdit lastEdit;
        QLineEdit periodEdit;
        QString lastDay = c.lastDay;
        QString period = c.period;
        // Every routine fills both edits and both strings. The last-day text must always be the
        // style 1 form of the date returned, and the count must be positive.
        const PeriodChoice chosen = c.routine(&lastEdit, &periodEdit, lastDay, period, c.kind);
        EXPECT_EQ(chosen.lastDate, c.expectedLast) << c.name;
        EXPECT_EQ(lastDay, style1(c.expectedLast)) << c.name;
        EXPECT_EQ(lastEdit.text(), lastDay) << c.name;
        EXPECT_EQ(period, c.expectedPeriod) << c.name;
        EXPECT_EQ(periodEdit.text(), c.expectedPeriod) << c.name;
        EXPECT_GT(chosen.count, 0) << c.name;
    }
    EXPECT_TRUE(m_messages.shown().empty());
}

TEST_F(RepFormTest, DateRangeIsKeptInsideTheWorkingDate)
{
    struct Case {
        const char *name;
        QString first;
        QString last;
        double expectedFirst;
        double expectedLast;
    };
    const double d1 = date(2024, 1, 1);
    const double d2 = date(2024, 2, 1);
    // An empty or unreadable range becomes today minus 7 through today. A last day after today is
    // clamped to today. When the first day falls after the last, the first becomes the last minus
    // 7: 1 Feb then 1 Jan gives 25 Dec 2023 to 1 Jan 2024.
    const std::vector<Case> cases = {
        {"kept", style1(d1), style1(d2), d1, d2},
        {"empty", QString(), QString(), Today - 7, Today},
        {"unreadable", QStringLiteral("zz"), QStringLiteral("!!"), Today - 7, Today},
        {"last after today", style1(d1), style1(date(2025, 1, 1)), d1, Today},
        {"first after last", style1(d2), style1(d1), d1 - 7, d1},
    };
    for (const Case &c : cases) {
        QLineEdit firstEdit;
        QLineEdit lastEdit;
        QString first = c.first;
        QString last = c.last;
        const DateRange range = SetDateRangeFromParams(&firstEdit, &lastEdit, first, last);
        EXPECT_EQ(range.first, c.expectedFirst) << c.name;
        EXPECT_EQ(range.last, c.expectedLast) << c.name;
        EXPECT_EQ(first, style1(c.expectedFirst)) << c.name;
        EXPECT_EQ(lastEdit.text(), style1(c.expectedLast)) << c.name;
    }
}

TEST_F(RepFormTest, StoredDateIsValidatedAgainstTheWorkingDate)
{
    struct Case {
        const char *name;
        QString option;
        double before;
        double expected;
        QString message;
    };
    const double d1 = date(2024, 1, 5);
    // before is the date already held. An empty option takes today silently. A future date takes
    // today and shows the out-of-range text. An unreadable option keeps a non-zero before, or
    // takes today when before is 0, and shows one message whose text is not checked here.
    const std::vector<Case> cases = {
        {"kept", style1(d1), 0, d1, QString()},
        {"empty", QString(), d1, Today, QString()},
        {"future", style1(date(2024, 4, 1)), d1, Today, OutOfRange},
        {"unreadable keeps the date", QStringLiteral("32/13/99"), d1, d1, QStringLiteral("*")},
        {"unreadable without a date", QStringLiteral("32/13/99"), 0, Today, QStringLiteral("*")},
    };
    for (const Case &c : cases) {
        m_messages.clear();
        QLineEdit edit;
        QString option = c.option;
        EXPECT_EQ(SetDateEditFromParam(&edit, option, c.before), c.expected) << c.name;
        EXPECT_EQ(option, style1(c.expected)) << c.name;
        EXPECT_EQ(edit.text(), option) << c.name;
        if (c.message.isEmpty()) {
            EXPECT_TRUE(m_messages.shown().empty()) << c.name;
        } else {
            ASSERT_EQ(m_messages.shown().size(), 1u) << c.name;
            if (c.message != QStringLiteral("*")) {
                EXPECT_EQ(m_messages.shown()[0].text, c.message);
            }
        }
    }
}

TEST_F(RepFormTest, WorkingDateEditUsesTodayWhenThereIsNoDate)
{
    // Anything not after NoDate counts as no date and yields today. A real date is kept and
    // written out in style 1.
    for (double before : {0.0, ZqDate::NoDate, date(2024, 1, 2)}) {
        QLineEdit edit;
        QString option;
        const double expected = before > ZqDate::NoDate ? before : Today;
        EXPECT_EQ(SetWorkingDateEdit(&edit, option, before), expected);
        EXPECT_EQ(option, style1(expected));
        EXPECT_EQ(edit.text(), option);
    }
}

TEST_F(RepFormTest, TypedDatesAcceptTodayAndMonthEndAndRefuseTheFuture)
{
    struct Case {
        const char *name;
        int kind;
        QString typed;
        bool ok;
        double expected; // the date the kind's variable holds afterwards
        MessageKind message;
    };
    const double current = date(2024, 2, 10);
    // "d" gives today. "L" for the last date and "l" for the first give the end of the month of
    // the date already held, so 10 Feb gives 29 Feb rather than the end of today's March. A typed
    // past date is taken as it stands.
    const std::vector<Case> cases = {
        {"d last", OptionKind::LastDate, QStringLiteral("d"), true, Today, MessageKind::Plain},
        {"L last", OptionKind::LastDate, QStringLiteral("L"), true, date(2024, 2, 29),
         MessageKind::Plain},
        {"l first", OptionKind::FirstDate, QStringLiteral("l"), true, date(2024, 2, 29),
         MessageKind::Plain},
        {"typed", OptionKind::LastDate, style1(date(2024, 1, 3)), true, date(2024, 1, 3),
         MessageKind::Plain},
        {"future", OptionKind::LastDate, style1(date(2024, 3, 16)), false, current,
         MessageKind::Warning},
        {"unreadable", OptionKind::FirstDate, QStringLiteral("45/45/45"), false, current,
         MessageKind::Error},
    };
    for (const Case &c : cases) {
        m_messages.clear();
        ReportChoices choices;
        choices.lastDate = current;
        choices.firstDate = current;
        QWidget window;
        auto *edit = new QLineEdit(&window);
        window.show();
        QString option = style1(current);
        edit->setText(c.typed);
        EXPECT_EQ(ReadReportOptionCombo(edit, c.kind, option, choices), c.ok) << c.name;
        const double held = c.kind == OptionKind::LastDate ? choices.lastDate : choices.firstDate;
        EXPECT_EQ(held, c.expected) << c.name;
        EXPECT_EQ(option, style1(c.expected)) << c.name;
        EXPECT_EQ(edit->text(), option) << c.name;
        if (c.ok) {
            EXPECT_TRUE(m_messages.shown().empty()) << c.name;
        } else {
            ASSERT_EQ(m_messages.shown().size(), 1u) << c.name;
            EXPECT_EQ(m_messages.shown()[0].kind, c.message) << c.name;
            if (c.message == MessageKind::Warning) {
                EXPECT_EQ(m_messages.shown()[0].text, OutOfRange);
            }
            EXPECT_EQ(edit->selectedText(), option) << c.name;
            EXPECT_FALSE(m_messages.beeps().empty()) << c.name;
        }
    }
}

TEST_F(RepFormTest, EmptyDateControlTakesTheOption)
{
    QLineEdit edit;
    QString option = style1(date(2024, 1, 3));
    ReportChoices choices;
    // An edit with no text takes its date from the option, and writes that option text into the
    // edit.
    EXPECT_TRUE(ReadReportOptionCombo(&edit, OptionKind::FirstDate, option, choices));
    EXPECT_EQ(choices.firstDate, date(2024, 1, 3));
    EXPECT_EQ(edit.text(), option);
}

TEST_F(RepFormTest, TypedPeriodIsNormalisedOrRefused)
{
    QComboBox combo;
    combo.setEditable(true);
    QString option = QStringLiteral("1 เดือน");
    // "2 w" is accepted and normalised to the week text, giving count 2 and unit 4.
    combo.setEditText(QStringLiteral("2 w"));
    ReportChoices choices;
    EXPECT_TRUE(ReadReportOptionCombo(&combo, OptionKind::Period, option, choices));
    EXPECT_EQ(option, QStringLiteral("2 สัปดาห์"));
    EXPECT_EQ(choices.periodCount, 2);
    EXPECT_EQ(choices.periodUnit, 4);
    EXPECT_EQ(combo.currentText(), option);

    // An unknown unit is refused with an Error. The option, the combo text and the parsed count
    // all keep their previous values.
    combo.setEditText(QStringLiteral("5 นาที"));
    EXPECT_FALSE(ReadReportOptionCombo(&combo, OptionKind::Period, option, choices));
    EXPECT_EQ(option, QStringLiteral("2 สัปดาห์"));
    EXPECT_EQ(combo.currentText(), option);
    EXPECT_EQ(choices.periodCount, 2);
    ASSERT_EQ(m_messages.shown().size(), 1u);
    EXPECT_EQ(m_messages.shown()[0].kind, MessageKind::Error);
}

TEST_F(RepFormTest, ComboItemOptionIsTheSelectedItem)
{
    QComboBox combo;
    combo.addItems({QStringLiteral("A"), QStringLiteral("B")});
    combo.setCurrentIndex(1);
    QString option;
    ReportChoices choices;
    // A plain combo item option is simply the text of the current item.
    EXPECT_TRUE(ReadReportOptionCombo(&combo, OptionKind::ComboItem, option, choices));
    EXPECT_EQ(option, QStringLiteral("B"));
}

// --- Group lists
// ------------------------------------------------------------------------------------

using Groups = std::vector<std::pair<int, int>>;

// Group bounds are used from index 1 to count, and index 0 is skipped, so each pair is read as
// (lower[j], upper[j]).
Groups groupsOf(const GroupBounds &lower, const GroupBounds &upper, int count)
{
    Groups groups;
    for (int j = 1; j <= count; ++j)
        groups.emplace_back(lower[size_t(j)], upper[size_t(j)]);
    return groups;
}

TEST_F(RepFormTest, StoredGroupListsFallBackToTheDefaults)
{
    // The default "0..2,3-6,7+" expands "0..2" into one group per value, and closes the open-ended
    // "7+" at 30. That gives five groups for parity, and six for age once "7-14,15+" replaces
    // "7+".
    const Groups parity = {{0, 0}, {1, 1}, {2, 2}, {3, 6}, {7, 30}};
    const Groups age = {{0, 0}, {1, 1}, {2, 2}, {3, 6}, {7, 14}, {15, 30}};
    struct Case {
        QString option;
        bool ageList;
        QString after;
        Groups groups;
    };
    // A reversed range such as 9-2, or text that is not a list, replaces the whole option with the
    // default list. A valid list is kept, with "5+" becoming the group 5 to 30.
    const std::vector<Case> cases = {
        {QString(), false, QStringLiteral("0..2,3-6,7+"), parity},
        {QStringLiteral("1-3,9-2"), false, QStringLiteral("0..2,3-6,7+"), parity},
        {QStringLiteral("ไม่ต้องการ"), false, QStringLiteral("0..2,3-6,7+"), parity},
        {QStringLiteral("0-4,5+"), false, QStringLiteral("0-4,5+"), {{0, 4}, {5, 30}}},
        {QString(), true, QStringLiteral("0..2,3-6,7-14,15+"), age},
        {QStringLiteral("x"), true, QStringLiteral("0..2,3-6,7-14,15+"), age},
    };
    for (const Case &c : cases) {
        QLineEdit edit;
        QString option = c.option;
        GroupBounds lower{};
        GroupBounds upper{};
        int count = 0;
        if (c.ageList)
            SetAgeGroupEditFromParam(&edit, option, count, lower, upper);
        else
            SetGroupListEditFromParam(&edit, option, count, lower, upper);
        EXPECT_EQ(option, c.after) << c.option.toStdString();
        EXPECT_EQ(edit.text(), c.after);
        EXPECT_EQ(groupsOf(lower, upper, count), c.groups) << c.option.toStdString();
    }
}

TEST_F(RepFormTest, TypedGroupListIsTakenOrTheFormerGroupsComeBack)
{
    QLineEdit edit;
    QString option = QStringLiteral("0-4,5+");
    GroupBounds lower{};
    GroupBounds upper{};
    int count = 0;
    SetGroupListEditFromParam(&edit, option, count, lower, upper);
    const Groups before = groupsOf(lower, upper, count);

    edit.setText(QStringLiteral("3-1"));
    // The reversed range "3-1" is refused with one message. The former option, text and groups are
    // all put back.
    EXPECT_FALSE(ReadGroupListEdit(&edit, option, count, lower, upper, QStringLiteral("0-4,5+")));
    EXPECT_EQ(option, QStringLiteral("0-4,5+"));
    EXPECT_EQ(edit.text(), option);
    EXPECT_EQ(groupsOf(lower, upper, count), before);
    ASSERT_EQ(m_messages.shown().size(), 1u);

    edit.setText(QStringLiteral("d"));
    // "d" on the age list and "D" on the plain list are each expected to give that list's default:
    // six groups and five groups respectively.
    EXPECT_TRUE(ReadAgeGroupListEdit(&edit, option, count, lower, upper, option));
    EXPECT_EQ(option, QStringLiteral("0..2,3-6,7-14,15+"));
    EXPECT_EQ(count, 6);
    edit.setText(QStringLiteral("D"));
    EXPECT_TRUE(ReadGroupListEdit(&edit, option, count, lower, upper, option));
    EXPECT_EQ(edit.text(), QStringLiteral("0..2,3-6,7+"));
    EXPECT_EQ(count, 5);
}

// --- Code book
// --------------------------------------------------------------------------------------

class CodeBookTest : public RepFormTest {
protected:
    void SetUp() override
    {
        RepFormTest::SetUp();
        core::globalContext().programpath = m_dir.path() + QLatin1Char('/');
        // Each row holds a group, a code, a name and a final flag. Group 26 has three codes, but
        // code 3 has flag 0.
        const QList<farmdata::CodeBookRow> rows = {
            {26, 1, QStringLiteral("ผสม"), 1},   {26, 2, QStringLiteral("ตรวจท้อง"), 1},
            {26, 3, QStringLiteral("แท้ง"), 0},   {33, 2, QStringLiteral("ไม่ท้อง"), 1},
            {29, 1, QStringLiteral("เข้าฝูง"), 1}, {29, 6, QStringLiteral("คลอด"), 1},
        };
        farmdata::writeCodeBookTable(m_dir.file(QStringLiteral("CodeBook.DB")), rows);
    }
    testsupport::TempFolder m_dir;
};

TEST_F(CodeBookTest, CodeGroupComboOffersTheCodesInUse)
{
    QComboBox combo;
    combo.addItem(QStringLiteral("old"));
    // A default-constructed lookup has no book. The combo is still cleared, so its "old" item is
    // gone and it ends up empty.
    FillComboFromCodeGroup(&combo, core::CodeBookLookup(), 26); // no book: just an empty combo
    EXPECT_EQ(combo.count(), 0);

    const core::CodeBookLookup book(core::globalContext().programpath);
    // Only the two group 26 codes whose flag is 1 are offered, in code order, and the first is
    // selected.
    FillComboFromCodeGroup(&combo, book, 26);
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("ผสม"));
    EXPECT_EQ(combo.itemText(1), QStringLiteral("ตรวจท้อง"));
    EXPECT_EQ(combo.currentIndex(), 0);

    // Filtered to another group, the book offers nothing of this one.
    FillComboFromCodeGroup(
        &combo,
        core::CodeBookLookup(core::globalContext().programpath,
                             farmdata::CodeBookFields::GroupNumber + QStringLiteral(" = 29")),
        26);
    EXPECT_EQ(combo.count(), 0);

    db::Table table;
    table.setTableName(m_dir.file(QStringLiteral("CodeBook.DB")));
    table.open();
    // Filling straight from the table lists all six names, whatever their group or flag, and
    // leaves nothing selected.
    FillComboFromTable(&combo, table, farmdata::CodeBookFields::Name);
    EXPECT_EQ(combo.count(), 6);
    EXPECT_EQ(combo.currentIndex(), -1);
}

// --- Scope
// ------------------------------------------------------------------------------------------

class ScopeTest : public RepFormTest {
protected:
    void SetUp() override
    {
        RepFormTest::SetUp();
        core::GlobalContext &g = core::globalContext();
        g.SiteName = QStringLiteral("NORTH");
        g.zqMainFilePath = m_dir.path() + QLatin1Char('/');
        g.FarmName = QStringLiteral("FARM1");
        g.zqFarmFilePath = m_dir.subfolder(QStringLiteral("FARM1")) + QLatin1Char('/');
        g.UnitName = QStringLiteral("SOWS");
        // A one-byte file is written for each sow table suffix, with lower-case names under the
        // upper-case unit name SOWS. The first scope case relies on this to check that names are
        // found without regard to case.
        for (const QString &suffix : SowTableSetSuffixes())
            testsupport::writeBytes(g.zqFarmFilePath + QStringLiteral("sows") + suffix.toLower(),
                                    "x");
    }
    testsupport::TempFolder m_dir;
};

TEST_F(ScopeTest, ReportScopeNamesWhatIsMissing)
{
    core::GlobalContext &g = core::globalContext();
    const QString farmFolder = g.zqFarmFilePath;
    struct Case {
        const char *name;
        int level;
        std::function<void()> change;
        bool ok;
        QString message;
    };
    // Level 1 checks the site folder, level 2 also the farm, and level 3 also the unit and its
    // table files. Level 4 fails without any message. Each expected text embeds the exact path,
    // and the no-farm text ends with the farm folder.
    const std::vector<Case> cases = {
        {"unit present (names found without regard to case)", 3, [] {}, true, QString()},
        {"farm", 2, [] {}, true, QString()},
        {"site", 1, [] {}, true, QString()},
        {"no site folder", 1,
         [&g] { g.zqMainFilePath = g.zqMainFilePath + QStringLiteral("gone/"); }, false,
         QStringLiteral("ไม่พบไดเรคทอรี่ ") + g.zqMainFilePath + QStringLiteral("gone/") +
             QStringLiteral(" ที่ใช้เก็บข้อมูลของสถานที่")},
        {"empty site folder", 3, [&g] { g.zqMainFilePath.clear(); }, false,
         QStringLiteral("ไม่พบไดเรคทอรี่  ที่ใช้เก็บข้อมูลของสถานที่")},
        {"no farm", 2, [&g] { g.FarmName.clear(); }, false,
         QStringLiteral("กรุณาเลือกฟาร์มที่ต้องการออกรายงาน") + farmFolder},
        {"no farm folder", 3, [&g] { g.zqFarmFilePath = g.zqMainFilePath + QStringLiteral("F9/"); },
         false,
         QStringLiteral("ไม่พบไดเรคทอรี่") + g.zqMainFilePath + QStringLiteral("F9/") +
             QStringLiteral(" ที่ใช้เก็บข้อมูลของฟาร์ม ")},
        {"farm level ignores the unit", 2, [&g] { g.UnitName.clear(); }, true, QString()},
        {"no unit", 3, [&g] { g.UnitName.clear(); }, false,
         QStringLiteral("กรุณาเลือกยูนิตที่ต้องการออกรายงาน")},
        {"one table missing", 3, [&] { QFile::remove(farmFolder + QStringLiteral("sowssh.db")); },
         false,
         QStringLiteral("ไม่สามารถออกรายงานได้\r\nเพราะแฟ้มข้อมูลเหล่านี้ขาดหายไป \r\n"
                        "\r\n     SOWSSH.DB")},
        {"unit without tables", 3, [&g] { g.UnitName = QStringLiteral("BOARS"); }, false,
         QStringLiteral("ไม่สามารถออกรายงานได้\r\nเพราะแฟ้มข้อมูลเหล่านี้ขาดหายไป \r\n"
                        "\r\n     BOARSSE.DB\r\n     BOARSSH.DB")},
        {"unit name that is a path", 3, [&g] { g.UnitName = QStringLiteral("../FARM1/SOWS"); },
         false,
         QStringLiteral("ไม่สามารถออกรายงานได้\r\nเพราะแฟ้มข้อมูลเหล่านี้ขาดหายไป \r\n"
                        "\r\n     ../FARM1/SOWSSE.DB\r\n     ../FARM1/SOWSSH.DB")},
        {"other level", 4, [] {}, false, QString()},
    };
    // Each case starts from the saved context, with the sow files rewritten, because an earlier
    // case may have cleared fields or removed a file.
    const core::GlobalContext saved = g;
    for (const Case &c : cases) {
        g = saved;
        for (const QString &suffix : SowTableSetSuffixes())
            testsupport::writeBytes(farmFolder + QStringLiteral("sows") + suffix.toLower(), "x");
        m_messages.clear();
        c.change();
        // Every failing case with a message must show exactly one Error message and exactly one
        // Error beep.
        EXPECT_EQ(CheckReportScope(c.level), c.ok) << c.name;
        if (c.message.isEmpty()) {
            EXPECT_TRUE(m_messages.shown().empty()) << c.name;
        } else {
            ASSERT_EQ(m_messages.shown().size(), 1u) << c.name;
            EXPECT_EQ(m_messages.shown()[0].text, c.message) << c.name;
            EXPECT_EQ(m_messages.shown()[0].kind, MessageKind::Error) << c.name;
            ASSERT_EQ(m_messages.beeps().size(), 1u) << c.name;
            EXPECT_EQ(m_messages.beeps()[0], core::Beep::Error) << c.name;
        }
    }
}

TEST_F(RepFormTest, ScopeHeaderNamesSiteFarmAndUnit)
{
    struct Case {
        QString site;
        int level;
        QString expected;
    };
    // Level 1 names the site, or the central fallback text when the site is empty. Level 2 adds
    // the farm and level 3 the unit, joined by two spaces, and an empty site drops its part
    // entirely. Level 0 leaves the text unchanged.
    const std::vector<Case> cases = {
        {QStringLiteral("NORTH"), 1, QStringLiteral("สถานที่: NORTH")},
        {QString(), 1, QStringLiteral("สถานที่: ส่วนกลาง")},
        {QStringLiteral("NORTH"), 2, QStringLiteral("สถานที่: NORTH  ฟาร์ม: F1")},
        {QString(), 2, QStringLiteral("ฟาร์ม: F1")},
        {QStringLiteral("NORTH"), 3, QStringLiteral("สถานที่: NORTH  ฟาร์ม: F1  ยูนิต: U1")},
        {QString(), 3, QStringLiteral("ฟาร์ม: F1  ยูนิต: U1")},
        {QStringLiteral("NORTH"), 0, QStringLiteral("unchanged")},
    };
    for (const Case &c : cases) {
        core::GlobalContext &g = core::globalContext();
        g.SiteName = c.site;
        g.FarmName = QStringLiteral("F1");
        g.UnitName = QStringLiteral("U1");
        g.ReportLevel = qint16(c.level);
        QString text = QStringLiteral("unchanged");
        ScopeHeaderText(text);
        EXPECT_EQ(text, c.expected);
    }
}

// --- Formats and small routines
// ---------------------------------------------------------------------

TEST(RepFormFormat, NumberFormats)
{
    struct Case {
        int decimals;
        double value;
        QString plain;
        QString thousands;
    };
    // Decimals 0 to 4 are expected to format; 5 and -1 leave the text as it was. Rounding shows as
    // 1234.5 giving 1235 and 0.005 giving 0.01. The thousands form adds commas to the whole part
    // only.
    const std::vector<Case> cases = {
        {0, 1234.5, QStringLiteral("1235"), QStringLiteral("1,235")},
        {1, -1234.56, QStringLiteral("-1234.6"), QStringLiteral("-1,234.6")},
        {2, 0.005, QStringLiteral("0.01"), QStringLiteral("0.01")},
        {4, 1234567.12345, QStringLiteral("1234567.1235"), QStringLiteral("1,234,567.1235")},
        {5, 1.0, QStringLiteral("keep"), QStringLiteral("keep")},
        {-1, 1.0, QStringLiteral("keep"), QStringLiteral("keep")},
    };
    for (const Case &c : cases) {
        QString plain = QStringLiteral("keep");
        QString thousands = QStringLiteral("keep");
        FormatFloatDecimals(c.decimals, plain, c.value);
        FormatThousands(c.decimals, thousands, c.value);
        EXPECT_EQ(plain, c.plain) << c.decimals;
        EXPECT_EQ(thousands, c.thousands) << c.decimals;
    }
}

TEST(RepFormFormat, AmountOrDot)
{
    // Any value that shows as zero at two decimals, including -0.004, gives a lone dot. Anything
    // else gets two decimals with thousands separators.
    const std::vector<std::pair<double, QString>> cases = {
        {0.004, QStringLiteral(".")},    {-0.004, QStringLiteral(".")},
        {0.0, QStringLiteral(".")},      {1234.5, QStringLiteral("1,234.50")},
        {0.005, QStringLiteral("0.01")}, {-2500, QStringLiteral("-2,500.00")},
    };
    for (const auto &[value, expected] : cases) {
        QString text;
        FormatAmountOrDot(text, value);
        EXPECT_EQ(text, expected) << value;
    }
}

TEST(RepFormFormat, SmallRoutines)
{
    double value = 5;
    // On failure StrToFloatOK sets the value to 0 rather than keeping it. "12,5x" is not read as a
    // number.
    EXPECT_TRUE(StrToFloatOK(QStringLiteral("12.5"), value));
    EXPECT_EQ(value, 12.5);
    EXPECT_FALSE(StrToFloatOK(QStringLiteral("12,5x"), value));
    EXPECT_EQ(value, 0);

    EXPECT_EQ(SafeDivide2(10, 4), 2.5);
    // A zero divisor gives 0 instead of an infinity.
    EXPECT_EQ(SafeDivide2(10, 0), 0);
    EXPECT_EQ(SafeDivide2(10, -4), -2.5);

    EXPECT_EQ(FirstDayOfMonth(date(2024, 2, 29)), date(2024, 2, 1));
    // The time of day is dropped, so 1 January plus 0.75 still gives 1 January.
    EXPECT_EQ(FirstDayOfMonth(date(2024, 1, 1) + 0.75), date(2024, 1, 1));
}

TEST_F(RepFormTest, StayOnTopDialogAnswersThroughTheMessageService)
{
    // The queued Yes becomes the dialog's answer, and the dialog is recorded as a single Question
    // message with its text.
    m_messages.queueAnswer(core::Answer::Yes);
    EXPECT_EQ(
        StayOnTopMessageDlg(QStringLiteral("ต่อ?"), MessageKind::Question, core::Buttons::YesNo),
        core::Answer::Yes);
    ASSERT_EQ(m_messages.shown().size(), 1u);
    EXPECT_EQ(m_messages.shown()[0].kind, MessageKind::Question);
    EXPECT_EQ(m_messages.shown()[0].text, QStringLiteral("ต่อ?"));
}

TEST(RepFormOptions, OptionTextsAreCutTo20Characters)
{
    EXPECT_EQ(OptionText(QString(25, QLatin1Char('x'))).size(), 20);
    QLineEdit edit;
    QComboBox combo;
    QString option;
    // The item text passed through to the option is cut to 20 characters, just like OptionText.
    FillComboFromList(&combo, {QString(30, QLatin1Char('y'))}, 0, option, 0);
    EXPECT_EQ(option, QString(20, QLatin1Char('y')));
}

} // namespace
