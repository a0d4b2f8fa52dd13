/*
 * Fills the report option controls (line edits, combo boxes and radio groups) from stored option
 * strings and reads them back, checking the text with the ScanRep and ZqDate parsers. The helpers
 * in the anonymous namespace set and read text on either a QLineEdit or a QComboBox, and restore a
 * refused value. They also derive period end dates from the working date held in
 * core::globalContext(). The fillers return no error: an unusable option is replaced by a default,
 * and the option string is rewritten to the text shown. The readers return false after a message
 * box and put the previous option back, so the caller must keep that option.
 */
#include "reporting/forms/repformcontrols.h"

#include "core/codebooktable.h"
#include "core/global.h"
#include "core/messages.h"
#include "core/numformat.h"
#include "core/zqdate.h"
#include "core/zqutilnumbers.h"
#include "db/table.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>

#include <algorithm>

namespace reporting::RepFormHelpers {

namespace {

// Used when a stored group option is empty or fails to parse; readGroupEdit also takes "D" as
// shorthand for it.
const QString DefaultGroupList = QStringLiteral("0..2,3-6,7+");
const QString DefaultAgeGroupList = QStringLiteral("0..2,3-6,7-14,15+");
// Shown by readDate when a typed date is negative or later than the working date.
const QString DateOutOfRange = QStringLiteral("วันที่ค่าออกนอกพิสัยที่กำหนด !");

// Every default and upper date limit below follows the working date from the global context, not
// the system clock.
double today()
{
    return core::globalContext().today;
}

// Any value at or below the NoDate sentinel counts as no date.
bool isNoDate(double date)
{
    return date <= ZqDate::NoDate;
}

QString dateText(double date)
{
    return OptionText(ZqDate::ThaiDateText(1, date));
}

double lastDayOfMonth(double date)
{
    return ZqDate::LastDayOfMonth(date);
}

// The end of the last month that is complete by the working date.
double lastCompleteMonthEnd()
{
    // Example: with the working date on the 10th of a month, 27 days back falls in the previous
    // month, and that month's last day is returned.
    return lastDayOfMonth(today() - 27);
}

void setText(QWidget *control, const QString &text)
{
    // Only QLineEdit and QComboBox are handled; a widget of any other type is left as it is.
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        edit->setText(text);
    else if (auto *combo = qobject_cast<QComboBox *>(control))
        combo->setEditText(text);
}

QString controlText(QWidget *control)
{
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        return edit->text();
    if (auto *combo = qobject_cast<QComboBox *>(control))
        return combo->currentText();
    // Other widget types give an empty text, which readDate treats as a reason to fall back to the
    // stored option.
    return QString();
}

// After a refused text: the previous option back, the focus and the text selected, so the
// user types over it.
void restoreControl(QWidget *control, const QString &option)
{
    // A null control is skipped, so the readers can work on the option string alone.
    if (!control)
        return;
    setText(control, option);
    control->setFocus();
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        edit->selectAll();
    else if (auto *combo = qobject_cast<QComboBox *>(control); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
}

void selectComboItem(QComboBox *combo, QString &option, int fallbackIndex)
{
    if (!combo || combo->count() == 0)
        return;
    int index = combo->findText(option, Qt::MatchExactly);
    // Example: an option not among the items with fallbackIndex 5 on a three-item combo selects
    // index 0.
    if (index < 0)
        index = (fallbackIndex >= 0 && fallbackIndex < combo->count()) ? fallbackIndex : 0;
    combo->setCurrentIndex(index);
    // The option is rewritten from the item actually selected, so an outdated stored option is
    // replaced by what the user sees.
    option = OptionText(combo->itemText(index));
}

// Parses the period option; the kind's period when it yields no unit.
PeriodChoice periodFromOption(QString &periodOption, int kind, int monthsForKind5,
                              int monthsForKind6)
{
    PeriodChoice period;
    QString option = periodOption;
    QString error;
    int position = 1;
    // ParsePeriod reads from position 1 and writes the count, the unit, the normalised text into
    // option and any message into error.
    ScanRep::ParsePeriod(periodOption, position, period.count, period.unit, option, error);
    // A parse only counts when it gives both a unit and a non-zero count; a bare number leaves the
    // unit at 0 and falls through to the kind's period.
    if (error.isEmpty() && period.unit != 0 && period.count != 0) {
        periodOption = OptionText(option);
        return period;
    }
    int count = 1;
    int unit = ScanRep::PeriodUnit::Months;
    // Example: kind 5 with monthsForKind5 set to 6 gives count 6 in months, and the option becomes
    // "6", a space and the Thai word for months. A kind 5 or 6 without a positive month count
    // gives one month.
    if (kind >= 1 && kind <= 4) {
        unit = kind;
    } else if (kind == 5 && monthsForKind5 > 0) {
        count = monthsForKind5;
    } else if (kind == 6 && monthsForKind6 > 0) {
        count = monthsForKind6;
    }
    period.count = count;
    period.unit = unit;
    periodOption =
        OptionText(QString::number(count) + QLatin1Char(' ') + ScanRep::PeriodUnitThaiWord(unit));
    return period;
}

double storedLastDay(const QString &lastDayOption)
{
    // An empty or unparsable text gives 0, which the callers read as no stored last day.
    if (lastDayOption.trimmed().isEmpty())
        return 0;
    const double date = ZqDate::ThaiTextToDate(lastDayOption);
    return isNoDate(date) ? 0 : date;
}

PeriodChoice showPeriodEdits(QLineEdit *lastDayEdit, QLineEdit *periodEdit, QString &lastDayOption,
                             const QString &periodOption, PeriodChoice period)
{
    // The last-day option is always rewritten from period.lastDate, so a stored text is replaced
    // even when it parsed.
    lastDayOption = dateText(period.lastDate);
    if (lastDayEdit)
        lastDayEdit->setText(lastDayOption);
    if (periodEdit)
        periodEdit->setText(periodOption);
    return period;
}

void setGroupEdit(QLineEdit *edit, QString &option, int &count, ScanRep::GroupBounds &lower,
                  ScanRep::GroupBounds &upper, const QString &defaultList,
                  const std::initializer_list<std::pair<int, int>> &defaults)
{
    if (option.trimmed().isEmpty())
        option = defaultList;
    QString error;
    int position = 1;
    // The parse writes straight into the caller's count and bounds; after an error or when no
    // group is found they are overwritten from the defaults below.
    ScanRep::ParseGroupList(false, option, position, lower, upper, count, option, error);
    if (!error.isEmpty() || count == 0) {
        option = defaultList;
        count = 0;
        // The defaults are stored 1-based, in step with count. Example: the age defaults end with
        // count 6, lower[6] 15 and upper[6] 30.
        for (const auto &[low, high] : defaults) {
            ++count;
            lower[size_t(count)] = low;
            upper[size_t(count)] = high;
        }
    }
    option = OptionText(option);
    if (edit)
        edit->setText(option);
}

bool readGroupEdit(QLineEdit *edit, QString &option, int &count, ScanRep::GroupBounds &lower,
                   ScanRep::GroupBounds &upper, const QString &previousOption,
                   const QString &defaultList)
{
    // These copies exist because ParseGroupList writes the caller's arrays and count directly;
    // after an error all three are put back together.
    const ScanRep::GroupBounds savedLower = lower;
    const ScanRep::GroupBounds savedUpper = upper;
    const int savedCount = count;
    QString text = edit ? edit->text() : option;
    if (text.trimmed().compare(QStringLiteral("D"), Qt::CaseInsensitive) == 0)
        text = defaultList;
    QString error;
    int position = 1;
    ScanRep::ParseGroupList(false, text, position, lower, upper, count, option, error);
    if (!error.isEmpty()) {
        core::ErrorBox(error);
        // The option goes back to previousOption, because the parse has already overwritten
        // option; the caller must pass the last accepted text.
        option = previousOption;
        lower = savedLower;
        upper = savedUpper;
        count = savedCount;
        restoreControl(edit, option);
        return false;
    }
    option = OptionText(option);
    if (edit)
        edit->setText(option);
    return true;
}

bool readDate(QWidget *control, double &target, QString &option)
{
    QString text = controlText(control).trimmed();
    // An empty control falls back to the stored option text.
    if (text.isEmpty())
        text = option.trimmed();
    double date = 0;
    // "D" means the working date and "L" the last day of a month. Neither takes the range check
    // below, so "L" can give a month end later than the working date.
    if (text.compare(QStringLiteral("D"), Qt::CaseInsensitive) == 0) {
        date = today();
    } else if (text.compare(QStringLiteral("L"), Qt::CaseInsensitive) == 0) {
        // Without a current date the month of the working date is meant.
        date = lastDayOfMonth(isNoDate(target) ? today() : target);
    } else {
        // The date is seeded with the one already held, and the parse starts from it.
        date = target;
        QString error;
        ZqDate::ParseThaiDate(text, date, error, 1);
        if (!error.isEmpty()) {
            core::ErrorBox(error);
            restoreControl(control, option);
            return false;
        }
        // Only dates from 0 up to the working date are accepted.
        if (date < 0 || date > today()) {
            core::WarningBox(DateOutOfRange);
            restoreControl(control, option);
            return false;
        }
    }
    // target changes only on acceptance; every refusal returns before this and leaves it
    // untouched.
    target = date;
    option = dateText(date);
    setText(control, option);
    return true;
}

} // namespace

// --- Filling controls ----------------------------------------------------------------------

void SetRadioFromParam(QButtonGroup *group, QString &option, int defaultIndex)
{
    // A null or empty group leaves the option unchanged.
    if (!group || group->buttons().isEmpty())
        return;
    for (QAbstractButton *button : group->buttons()) {
        // The match is on the exact button text, case included.
        if (button->text() == option) {
            button->setChecked(true);
            option = OptionText(button->text());
            return;
        }
    }
    // button() looks the button up by its id. If defaultIndex is not an id, button 0 is used, or
    // else the first button in the group's list.
    QAbstractButton *fallback = group->button(defaultIndex);
    if (!fallback)
        fallback = group->button(0) ? group->button(0) : group->buttons().first();
    fallback->setChecked(true);
    option = OptionText(fallback->text());
}

void SelectComboOrFirst(QComboBox *combo, QString &option)
{
    selectComboItem(combo, option, 0);
}

void SelectComboFromParam(QComboBox *combo, QString &option, int defaultIndex)
{
    selectComboItem(combo, option, defaultIndex);
}

void SelectComboOrDefault(QComboBox *combo, int defaultIndex, QString &option)
{
    selectComboItem(combo, option, defaultIndex);
}

void FillComboFromList(QComboBox *combo, const QStringList &list, int n, QString &option,
                       int defaultIndex)
{
    if (!combo)
        return;
    combo->clear();
    // n is the last index to add, not a count, and it is clipped to the list's end. Example: n 10
    // with four entries adds indexes 0 to 3; a negative n adds none.
    const int last = std::min(n, int(list.size()) - 1);
    for (int i = 0; i <= last; ++i)
        combo->addItem(list.at(i));
    SelectComboFromParam(combo, option, defaultIndex);
}

DeviceChoice SetOutputDeviceEdit(QLineEdit *edit, QString &option)
{
    DeviceChoice choice;
    QString error;
    int position = 1;
    ScanRep::ParseOutputDevice(option, position, choice.device, choice.text, error);
    // A zero device or an empty text falls back to the screen device and its Thai label.
    if (choice.device == 0 || choice.text.isEmpty()) {
        choice.device = ScanRep::OutputDevice::Screen;
        choice.text = QStringLiteral("จอภาพ");
    }
    choice.text = OptionText(choice.text);
    option = choice.text;
    if (edit)
        edit->setText(option);
    return choice;
}

double SetWorkingDateEdit(QLineEdit *edit, QString &option, double lastDate)
{
    // Exactly 0 or exactly NoDate counts as no date here; this test does not use the at-or-below
    // test of isNoDate.
    if (lastDate == 0 || lastDate == ZqDate::NoDate)
        lastDate = today();
    option = dateText(lastDate);
    if (edit)
        edit->setText(option);
    return lastDate;
}

double SetDateEditFromParam(QLineEdit *edit, QString &option, double lastDate)
{
    QString text = option.trimmed();
    if (text.isEmpty())
        lastDate = today();
    else
        ZqDate::ValidateDateText(text, lastDate, false, 0, today(), today());
    option = dateText(lastDate);
    if (edit)
        edit->setText(option);
    return lastDate;
}

DateRange SetDateRangeFromParams(QLineEdit *firstEdit, QLineEdit *lastEdit, QString &firstOption,
                                 QString &lastOption)
{
    const double now = today();
    // Empty options default to the week ending on the working date.
    if (firstOption.trimmed().isEmpty())
        firstOption = dateText(now - 7);
    if (lastOption.trimmed().isEmpty())
        lastOption = dateText(now);
    DateRange range{ZqDate::ThaiTextToDate(firstOption), ZqDate::ThaiTextToDate(lastOption)};
    if (isNoDate(range.first))
        range.first = now - 7;
    if (isNoDate(range.last))
        range.last = now;
    // Example: a stored last date after the working date is cut to the working date; if the first
    // date then lies after it, the first date becomes seven days before it.
    if (range.last > now)
        range.last = now;
    if (range.first > range.last)
        range.first = range.last - 7;
    firstOption = dateText(range.first);
    lastOption = dateText(range.last);
    if (firstEdit)
        firstEdit->setText(firstOption);
    if (lastEdit)
        lastEdit->setText(lastOption);
    return range;
}

PeriodChoice SetPeriodEditsFromParams(QLineEdit *lastDayEdit, QLineEdit *periodEdit,
                                      QString &lastDayOption, QString &periodOption, int kind)
{
    // Kind 5 defaults to six months here. A stored last day is used only for units other than
    // months; a period in months always ends at the last complete month.
    PeriodChoice period = periodFromOption(periodOption, kind, 6, 0);
    const double stored = storedLastDay(lastDayOption);
    period.lastDate = (stored == 0 || period.unit == ScanRep::PeriodUnit::Months)
                          ? lastCompleteMonthEnd()
                          : stored;
    return showPeriodEdits(lastDayEdit, periodEdit, lastDayOption, periodOption, period);
}

PeriodChoice SetPeriodEditsToday(QLineEdit *lastDayEdit, QLineEdit *periodEdit,
                                 QString &lastDayOption, QString &periodOption, int kind)
{
    PeriodChoice period = periodFromOption(periodOption, kind, 0, 0);
    // The end is the working date itself, except for a period in months, which ends at the last
    // complete month.
    period.lastDate = period.unit == ScanRep::PeriodUnit::Months ? lastCompleteMonthEnd() : today();
    return showPeriodEdits(lastDayEdit, periodEdit, lastDayOption, periodOption, period);
}

PeriodChoice SetPeriodEditsServiceEnd(QLineEdit *lastDayEdit, QLineEdit *periodEdit,
                                      QString &lastDayOption, QString &periodOption, int kind)
{
    PeriodChoice period = periodFromOption(periodOption, kind, 0, 0);
    // Services whose farrowing is due by the end of the last complete month.
    period.lastDate = lastDayOfMonth(today() - 27 - 114);
    return showPeriodEdits(lastDayEdit, periodEdit, lastDayOption, periodOption, period);
}

PeriodChoice SetPeriodEditsMonthEnd(QLineEdit *lastDayEdit, QLineEdit *periodEdit,
                                    QString &lastDayOption, QString &periodOption, int kind)
{
    // Kind 5 defaults to four months, and the end is always the last complete month, whatever is
    // stored.
    PeriodChoice period = periodFromOption(periodOption, kind, 4, 0);
    period.lastDate = lastCompleteMonthEnd();
    return showPeriodEdits(lastDayEdit, periodEdit, lastDayOption, periodOption, period);
}

PeriodChoice SetPeriodEditsStoredEnd(QLineEdit *lastDayEdit, QLineEdit *periodEdit,
                                     QString &lastDayOption, QString &periodOption, int kind)
{
    // The stored last day is used for every unit, and the working date when none is stored.
    const double stored = storedLastDay(lastDayOption);
    PeriodChoice period = periodFromOption(periodOption, kind, 4, 6);
    period.lastDate = stored == 0 ? today() : stored;
    return showPeriodEdits(lastDayEdit, periodEdit, lastDayOption, periodOption, period);
}

PeriodChoice SetPeriodEditFromParam(QLineEdit *edit, QString &option, const QString &defaultPeriod)
{
    PeriodChoice period;
    QString error;
    int position = 1;
    // A copy is parsed because ParsePeriod writes its normalised text into option while it reads.
    const QString stored = option;
    ScanRep::ParsePeriod(stored, position, period.count, period.unit, option, error);
    // A bare number keeps the unit it found (none), which no report can run with.
    if (!error.isEmpty() || period.count == 0 || period.unit == 0) {
        // The period is reset so that values from the failed parse do not survive; the default
        // text is then parsed the same way.
        period = PeriodChoice{};
        QString fallback = defaultPeriod;
        position = 1;
        error.clear();
        ScanRep::ParsePeriod(defaultPeriod, position, period.count, period.unit, fallback, error);
        option = fallback;
    }
    option = OptionText(option);
    if (edit)
        edit->setText(option);
    return period;
}

int SetIntEditFromParam(QLineEdit *edit, int defaultValue, int lowest, int highest, QString &option)
{
    int value = 0;
    // An unparsable or out-of-range option takes defaultValue as it is given; the default is not
    // checked against the range.
    if (!ZqUtil::TryStrToInt(option, value) || value < lowest || value > highest)
        value = defaultValue;
    option = OptionText(QString::number(value));
    if (edit)
        edit->setText(option);
    return value;
}

void SetFloatEditFromParam(QLineEdit *edit, float defaultValue, float lowest, float highest,
                           QString &option, int decimals)
{
    double read = 0;
    float value = defaultValue;
    if (ZqUtil::TryStrToFloat(option, read)) {
        // The range check is made on the value converted to float, so the bounds are compared in
        // single precision.
        const float single = float(read);
        if (single >= lowest && single <= highest)
            value = single;
    }
    // decimals is clamped to 0..18 before formatting.
    option = OptionText(core::FormatFixed(value, std::clamp(decimals, 0, 18)));
    if (edit)
        edit->setText(option);
}

void SetGroupListEditFromParam(QLineEdit *edit, QString &option, int &count,
                               ScanRep::GroupBounds &lower, ScanRep::GroupBounds &upper)
{
    setGroupEdit(edit, option, count, lower, upper, DefaultGroupList,
                 {{0, 0}, {1, 1}, {2, 2}, {3, 6}, {7, 30}});
}

void SetAgeGroupEditFromParam(QLineEdit *edit, QString &option, int &count,
                              ScanRep::GroupBounds &lower, ScanRep::GroupBounds &upper)
{
    setGroupEdit(edit, option, count, lower, upper, DefaultAgeGroupList,
                 {{0, 0}, {1, 1}, {2, 2}, {3, 6}, {7, 14}, {15, 30}});
}

// --- Reading controls back -------------------------------------------------------------------

bool ReadReportOptionCombo(QButtonGroup *group, int kind, QString &option)
{
    // Only the RadioItem kind is read here. It returns true even when no button is checked, and
    // the option is then left as it was.
    if (!group || kind != OptionKind::RadioItem)
        return false;
    if (QAbstractButton *checked = group->checkedButton())
        option = OptionText(checked->text());
    return true;
}

bool ReadReportOptionCombo(QWidget *control, int kind, QString &option, ReportChoices &choices)
{
    if (!control)
        return false;
    switch (kind) {
    case OptionKind::Device: {
        QString error;
        int position = 1;
        // A parse error is not reported here; only an empty device text triggers the fallback to
        // the screen device.
        ScanRep::ParseOutputDevice(controlText(control), position, choices.device,
                                   choices.deviceText, error);
        if (choices.deviceText.isEmpty()) {
            choices.device = ScanRep::OutputDevice::Screen;
            choices.deviceText = QStringLiteral("จอภาพ");
        }
        option = OptionText(choices.deviceText);
        setText(control, option);
        return true;
    }
    case OptionKind::Period: {
        QString error;
        int position = 1;
        // The text to normalise is seeded with the previous option, then written by the parse.
        QString normalised = option;
        ScanRep::ParsePeriod(controlText(control), position, choices.periodCount,
                             choices.periodUnit, normalised, error);
        if (!error.isEmpty()) {
            core::ErrorBox(error);
            restoreControl(control, option);
            return false;
        }
        option = OptionText(normalised);
        setText(control, option);
        return true;
    }
    case OptionKind::LastDate:
        return readDate(control, choices.lastDate, option);
    case OptionKind::FirstDate:
        return readDate(control, choices.firstDate, option);
    case OptionKind::ComboItem:
    case OptionKind::RadioItem:
        // On a combo the selected item is read; any other widget returns true and the option is
        // unchanged.
        if (auto *combo = qobject_cast<QComboBox *>(control)) {
            if (combo->currentIndex() >= 0)
                option = OptionText(combo->itemText(combo->currentIndex()));
        }
        return true;
    default:
        return false;
    }
}

bool ReadIntEditParam(QLineEdit *edit, int lowest, int highest, QString &option)
{
    int value = 0;
    // Without an edit, the option string itself is checked.
    const QString text = edit ? edit->text() : option;
    if (!ZqUtil::TryStrToInt(text, value) || value < lowest || value > highest) {
        core::ErrorBox(RangeMessage(lowest, highest));
        restoreControl(edit, option);
        return false;
    }
    option = OptionText(QString::number(value));
    if (edit)
        edit->setText(option);
    return true;
}

bool ReadFloatEditParam(QLineEdit *edit, float lowest, float highest, QString &option, int decimals)
{
    double read = 0;
    const QString text = edit ? edit->text() : option;
    const bool ok = ZqUtil::TryStrToFloat(text, read);
    // The value is converted to float before the range check, as in SetFloatEditFromParam.
    const float value = float(read);
    if (!ok || value < lowest || value > highest) {
        core::ErrorBox(RangeMessage(double(lowest), double(highest)));
        restoreControl(edit, option);
        return false;
    }
    option = OptionText(core::FormatFixed(value, std::clamp(decimals, 0, 18)));
    if (edit)
        edit->setText(option);
    return true;
}

bool ReadGroupListEdit(QLineEdit *edit, QString &option, int &count, ScanRep::GroupBounds &lower,
                       ScanRep::GroupBounds &upper, const QString &previousOption)
{
    return readGroupEdit(edit, option, count, lower, upper, previousOption, DefaultGroupList);
}

bool ReadAgeGroupListEdit(QLineEdit *edit, QString &option, int &count, ScanRep::GroupBounds &lower,
                          ScanRep::GroupBounds &upper, const QString &previousOption)
{
    return readGroupEdit(edit, option, count, lower, upper, previousOption, DefaultAgeGroupList);
}

// --- Code book and tables ------------------------------------------------------------------

void FillComboFromCodeGroup(QComboBox *combo, const core::CodeBookLookup &book, int group)
{
    if (!combo)
        return;
    combo->clear();
    // Only codes in use are offered, as every other code-book reader does.
    combo->addItems(book.NamesInUse(group));
    // An empty group leaves the combo with nothing selected.
    if (combo->count() > 0)
        combo->setCurrentIndex(0);
}

void FillComboFromTable(QComboBox *combo, db::Table &table, const QString &fieldName)
{
    if (!combo)
        return;
    combo->clear();
    // A closed table leaves the combo empty.
    if (!table.isOpen())
        return;
    // The isEmpty test keeps the loop from reading rows of an empty table.
    for (table.first(); !table.eof() && !table.isEmpty(); table.next())
        combo->addItem(table.fieldByName(fieldName).asString());
    // Index -1 leaves no item selected, so the user has to pick one.
    combo->setCurrentIndex(-1);
}

} // namespace reporting::RepFormHelpers
