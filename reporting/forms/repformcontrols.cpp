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

const QString DefaultGroupList = QStringLiteral("0..2,3-6,7+");
const QString DefaultAgeGroupList = QStringLiteral("0..2,3-6,7-14,15+");
const QString DateOutOfRange = QStringLiteral("วันที่ค่าออกนอกพิสัยที่กำหนด !");

double today()
{
    return core::globalContext().today;
}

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
    return lastDayOfMonth(today() - 27);
}

void setText(QWidget *control, const QString &text)
{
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
    return QString();
}

// After a refused text: the previous option back, the focus and the text selected, so the
// user types over it.
void restoreControl(QWidget *control, const QString &option)
{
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
    if (index < 0)
        index = (fallbackIndex >= 0 && fallbackIndex < combo->count()) ? fallbackIndex : 0;
    combo->setCurrentIndex(index);
    option = OptionText(combo->itemText(index));
}

// Parses the period option into the module variables; the kind's period when it yields
// no unit.
void periodFromOption(QString &periodOption, int kind, int monthsForKind5, int monthsForKind6)
{
    ReportPeriodCount = 0;
    ReportPeriodUnit = 0;
    QString option = periodOption;
    QString error;
    int position = 1;
    ScanRep::ParsePeriod(periodOption, position, ReportPeriodCount, ReportPeriodUnit, option,
                         error);
    if (error.isEmpty() && ReportPeriodUnit != 0 && ReportPeriodCount != 0) {
        periodOption = OptionText(option);
        return;
    }
    int count = 1;
    int unit = ScanRep::PeriodUnit::Months;
    if (kind >= 1 && kind <= 4) {
        unit = kind;
    } else if (kind == 5 && monthsForKind5 > 0) {
        count = monthsForKind5;
    } else if (kind == 6 && monthsForKind6 > 0) {
        count = monthsForKind6;
    }
    ReportPeriodCount = count;
    ReportPeriodUnit = unit;
    periodOption =
        OptionText(QString::number(count) + QLatin1Char(' ') + ScanRep::PeriodUnitThaiWord(unit));
}

double storedLastDay(const QString &lastDayOption)
{
    if (lastDayOption.trimmed().isEmpty())
        return 0;
    const double date = ZqDate::ThaiTextToDate(lastDayOption);
    return isNoDate(date) ? 0 : date;
}

void showPeriodEdits(QLineEdit *lastDayEdit, QLineEdit *periodEdit, QString &lastDayOption,
                     const QString &periodOption)
{
    lastDayOption = dateText(ReportLastDate);
    if (lastDayEdit)
        lastDayEdit->setText(lastDayOption);
    if (periodEdit)
        periodEdit->setText(periodOption);
}

void setGroupEdit(QLineEdit *edit, QString &option, int &count, ScanRep::GroupBounds &lower,
                  ScanRep::GroupBounds &upper, const QString &defaultList,
                  const std::initializer_list<std::pair<int, int>> &defaults)
{
    if (option.trimmed().isEmpty())
        option = defaultList;
    QString error;
    int position = 1;
    ScanRep::ParseGroupList(false, option, position, lower, upper, count, option, error);
    if (!error.isEmpty() || count == 0) {
        option = defaultList;
        count = 0;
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

bool readDate(QWidget *control, bool lastDate, QString &option)
{
    double &target = lastDate ? ReportLastDate : ReportFirstDate;
    QString text = controlText(control).trimmed();
    if (text.isEmpty())
        text = option.trimmed();
    double date = 0;
    if (text.compare(QStringLiteral("D"), Qt::CaseInsensitive) == 0) {
        date = today();
    } else if (text.compare(QStringLiteral("L"), Qt::CaseInsensitive) == 0) {
        // Without a current date the month of the working date is meant.
        date = lastDayOfMonth(isNoDate(target) ? today() : target);
    } else {
        date = target;
        QString error;
        ZqDate::ParseThaiDate(text, date, error, 1);
        if (!error.isEmpty()) {
            core::ErrorBox(error);
            restoreControl(control, option);
            return false;
        }
        if (date < 0 || date > today()) {
            core::WarningBox(DateOutOfRange);
            restoreControl(control, option);
            return false;
        }
    }
    target = date;
    option = dateText(date);
    setText(control, option);
    return true;
}

} // namespace

// --- Filling controls ----------------------------------------------------------------------

void SetRadioFromParam(QButtonGroup *group, QString &option, int defaultIndex)
{
    if (!group || group->buttons().isEmpty())
        return;
    for (QAbstractButton *button : group->buttons()) {
        if (button->text() == option) {
            button->setChecked(true);
            option = OptionText(button->text());
            return;
        }
    }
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
    const int last = std::min(n, int(list.size()) - 1);
    for (int i = 0; i <= last; ++i)
        combo->addItem(list.at(i));
    SelectComboFromParam(combo, option, defaultIndex);
}

void SetOutputDeviceEdit(QLineEdit *edit, QString &option)
{
    ReportDevice = 0;
    ReportDeviceText.clear();
    QString error;
    int position = 1;
    ScanRep::ParseOutputDevice(option, position, ReportDevice, ReportDeviceText, error);
    if (ReportDevice == 0 || ReportDeviceText.isEmpty()) {
        ReportDevice = ScanRep::OutputDevice::Screen;
        ReportDeviceText = QStringLiteral("จอภาพ");
    }
    ReportDeviceText = OptionText(ReportDeviceText);
    option = ReportDeviceText;
    if (edit)
        edit->setText(option);
}

void SetWorkingDateEdit(QLineEdit *edit, QString &option)
{
    if (ReportLastDate == 0 || ReportLastDate == ZqDate::NoDate)
        ReportLastDate = today();
    option = dateText(ReportLastDate);
    if (edit)
        edit->setText(option);
}

void SetDateEditFromParam(QLineEdit *edit, QString &option)
{
    QString text = option.trimmed();
    if (text.isEmpty())
        ReportLastDate = today();
    else
        ZqDate::ValidateDateText(text, ReportLastDate, false, 0, today(), today());
    option = dateText(ReportLastDate);
    if (edit)
        edit->setText(option);
}

void SetDateRangeFromParams(QLineEdit *firstEdit, QLineEdit *lastEdit, QString &firstOption,
                            QString &lastOption)
{
    const double now = today();
    if (firstOption.trimmed().isEmpty())
        firstOption = dateText(now - 7);
    if (lastOption.trimmed().isEmpty())
        lastOption = dateText(now);
    ReportFirstDate = ZqDate::ThaiTextToDate(firstOption);
    ReportLastDate = ZqDate::ThaiTextToDate(lastOption);
    if (isNoDate(ReportFirstDate))
        ReportFirstDate = now - 7;
    if (isNoDate(ReportLastDate))
        ReportLastDate = now;
    if (ReportLastDate > now)
        ReportLastDate = now;
    if (ReportFirstDate > ReportLastDate)
        ReportFirstDate = ReportLastDate - 7;
    firstOption = dateText(ReportFirstDate);
    lastOption = dateText(ReportLastDate);
    if (firstEdit)
        firstEdit->setText(firstOption);
    if (lastEdit)
        lastEdit->setText(lastOption);
}

void SetPeriodEditsFromParams(QLineEdit *lastDayEdit, QLineEdit *periodEdit, QString &lastDayOption,
                              QString &periodOption, int kind)
{
    periodFromOption(periodOption, kind, 6, 0);
    const double stored = storedLastDay(lastDayOption);
    ReportLastDate = (stored == 0 || ReportPeriodUnit == ScanRep::PeriodUnit::Months)
                         ? lastCompleteMonthEnd()
                         : stored;
    showPeriodEdits(lastDayEdit, periodEdit, lastDayOption, periodOption);
}

void SetPeriodEditsToday(QLineEdit *lastDayEdit, QLineEdit *periodEdit, QString &lastDayOption,
                         QString &periodOption, int kind)
{
    periodFromOption(periodOption, kind, 0, 0);
    ReportLastDate =
        ReportPeriodUnit == ScanRep::PeriodUnit::Months ? lastCompleteMonthEnd() : today();
    showPeriodEdits(lastDayEdit, periodEdit, lastDayOption, periodOption);
}

void SetPeriodEditsServiceEnd(QLineEdit *lastDayEdit, QLineEdit *periodEdit, QString &lastDayOption,
                              QString &periodOption, int kind)
{
    // Services whose farrowing is due by the end of the last complete month.
    ReportLastDate = lastDayOfMonth(today() - 27 - 114);
    periodFromOption(periodOption, kind, 0, 0);
    showPeriodEdits(lastDayEdit, periodEdit, lastDayOption, periodOption);
}

void SetPeriodEditsMonthEnd(QLineEdit *lastDayEdit, QLineEdit *periodEdit, QString &lastDayOption,
                            QString &periodOption, int kind)
{
    ReportLastDate = lastCompleteMonthEnd();
    periodFromOption(periodOption, kind, 4, 0);
    showPeriodEdits(lastDayEdit, periodEdit, lastDayOption, periodOption);
}

void SetPeriodEditsStoredEnd(QLineEdit *lastDayEdit, QLineEdit *periodEdit, QString &lastDayOption,
                             QString &periodOption, int kind)
{
    const double stored = storedLastDay(lastDayOption);
    ReportLastDate = stored == 0 ? today() : stored;
    periodFromOption(periodOption, kind, 4, 6);
    showPeriodEdits(lastDayEdit, periodEdit, lastDayOption, periodOption);
}

void SetPeriodEditFromParam(QLineEdit *edit, QString &option, const QString &defaultPeriod)
{
    ReportPeriodCount = 0;
    ReportPeriodUnit = 0;
    QString error;
    int position = 1;
    const QString stored = option;
    ScanRep::ParsePeriod(stored, position, ReportPeriodCount, ReportPeriodUnit, option, error);
    // A bare number keeps the unit it found (none), which no report can run with.
    if (!error.isEmpty() || ReportPeriodCount == 0 || ReportPeriodUnit == 0) {
        ReportPeriodCount = 0;
        ReportPeriodUnit = 0;
        QString fallback = defaultPeriod;
        position = 1;
        error.clear();
        ScanRep::ParsePeriod(defaultPeriod, position, ReportPeriodCount, ReportPeriodUnit, fallback,
                             error);
        option = fallback;
    }
    option = OptionText(option);
    if (edit)
        edit->setText(option);
}

void SetIntEditFromParam(QLineEdit *edit, int defaultValue, int lowest, int highest,
                         QString &option)
{
    int value = 0;
    if (!ZqUtil::TryStrToInt(option, value) || value < lowest || value > highest)
        value = defaultValue;
    ReportIntValue = value;
    option = OptionText(QString::number(value));
    if (edit)
        edit->setText(option);
}

void SetFloatEditFromParam(QLineEdit *edit, float defaultValue, float lowest, float highest,
                           QString &option, int decimals)
{
    double read = 0;
    float value = defaultValue;
    if (ZqUtil::TryStrToFloat(option, read)) {
        const float single = float(read);
        if (single >= lowest && single <= highest)
            value = single;
    }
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
    if (!group || kind != OptionKind::RadioItem)
        return false;
    if (QAbstractButton *checked = group->checkedButton())
        option = OptionText(checked->text());
    return true;
}

bool ReadReportOptionCombo(QWidget *control, int kind, QString &option)
{
    if (!control)
        return false;
    switch (kind) {
    case OptionKind::Device: {
        QString error;
        int position = 1;
        ScanRep::ParseOutputDevice(controlText(control), position, ReportDevice, ReportDeviceText,
                                   error);
        if (ReportDeviceText.isEmpty()) {
            ReportDevice = ScanRep::OutputDevice::Screen;
            ReportDeviceText = QStringLiteral("จอภาพ");
        }
        option = OptionText(ReportDeviceText);
        setText(control, option);
        return true;
    }
    case OptionKind::Period: {
        QString error;
        int position = 1;
        QString normalised = option;
        ScanRep::ParsePeriod(controlText(control), position, ReportPeriodCount, ReportPeriodUnit,
                             normalised, error);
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
        return readDate(control, true, option);
    case OptionKind::FirstDate:
        return readDate(control, false, option);
    case OptionKind::ComboItem:
    case OptionKind::RadioItem:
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
    const QString text = edit ? edit->text() : option;
    if (!ZqUtil::TryStrToInt(text, value) || value < lowest || value > highest) {
        core::ErrorBox(RangeMessage(lowest, highest));
        ReportIntValue = ZqUtil::StrToIntDef0(option);
        restoreControl(edit, option);
        return false;
    }
    ReportIntValue = value;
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

void FillComboFromCodeGroup(QComboBox *combo, int group)
{
    if (!combo)
        return;
    combo->clear();
    db::Table *codeBook = CodeBookTable();
    if (!codeBook || !codeBook->isOpen())
        return;
    db::Table &table = *codeBook;
    // Only codes in use (Status 1) are offered, as every other code-book reader does.
    table.setFilter(QStringLiteral("%1 = %2 and %3 = 1")
                        .arg(core::CodeBookFields::GroupNumber, QString::number(group),
                             core::CodeBookFields::Status));
    table.setFiltered(true);
    for (table.first(); !table.eof() && !table.isEmpty(); table.next())
        combo->addItem(table.fieldByName(core::CodeBookFields::Name).asString());
    if (combo->count() > 0)
        combo->setCurrentIndex(0);
}

void FillComboFromTable(QComboBox *combo, db::Table &table, const QString &fieldName)
{
    if (!combo)
        return;
    combo->clear();
    if (!table.isOpen())
        return;
    for (table.first(); !table.eof() && !table.isEmpty(); table.next())
        combo->addItem(table.fieldByName(fieldName).asString());
    combo->setCurrentIndex(-1);
}

} // namespace reporting::RepFormHelpers
