/*
 * Turns each report option control into an OptionRow that pairs two closures: a load that fills
 * the control from its option text and records what it parsed in the shared ReportChoices, and a
 * read that writes the control back and returns false to refuse it. The factories capture control
 * pointers, option numbers and bounds by value; only GroupList and AgeGroups keep a pointer to the
 * caller's GroupListValue, which must outlive the row. OptionTable walks its rows: Load fills them
 * in table order, Read handles one tag, and ReadAll checks every row before a run. Row order
 * matters because the rows share ReportChoices, so a Date row sees a lastDate set by an earlier
 * row.
 */
#include "reporting/forms/optiontable.h"

#include "reporting/forms/repformcontrols.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>

#include <type_traits>

namespace reporting {

namespace Rfh = RepFormHelpers;

namespace options {

namespace {

// Builds the row by aggregate initialisation and moves both closures into it, so every factory
// below relies on this one place for the field order.
OptionRow row(int tag, QObject *control, OptionKind kind, int option,
              std::function<void(const SlotOf &)> load, std::function<bool(const SlotOf &)> read)
{
    return OptionRow{tag, control, kind, option, std::move(load), std::move(read)};
}

// A row read by ReadReportOptionCombo of `kind`.
template <typename Control>
std::function<bool(const SlotOf &)> comboRead(Control *control, int kind, int option)
{
    // The closure copies the control pointer, kind and option number, so the row stays usable
    // after the factory returns; the control itself must outlive the row.
    return [=](const SlotOf &slot) {
        // A QButtonGroup is read without the form's choices, while every other control type also
        // gets slot.Choices(); the factories cast line edits and combos to QWidget so they all
        // share one instantiation.
        if constexpr (std::is_same_v<Control, QButtonGroup>)
            return Rfh::ReadReportOptionCombo(control, kind, slot(option));
        else
            return Rfh::ReadReportOptionCombo(control, kind, slot(option), slot.Choices());
    };
}

} // namespace

OptionRow Radio(int tag, QButtonGroup *group, int option, int defaultIndex)
{
    return row(
        tag, group, OptionKind::Radio, option,
        [=](const SlotOf &slot) { Rfh::SetRadioFromParam(group, slot(option), defaultIndex); },
        comboRead(group, Rfh::OptionKind::RadioItem, option));
}

OptionRow Device(int tag, QLineEdit *edit, int option)
{
    return row(
        tag, edit, OptionKind::Device, option,
        [=](const SlotOf &slot) {
            // The parsed device and its text go into the choices, so the form knows the output
            // device without parsing the option again.
            const Rfh::DeviceChoice device = Rfh::SetOutputDeviceEdit(edit, slot(option));
            slot.Choices().device = device.device;
            slot.Choices().deviceText = device.text;
        },
        comboRead(static_cast<QWidget *>(edit), Rfh::OptionKind::Device, option));
}

OptionRow Int(int tag, QLineEdit *edit, int option, int defaultValue, int lowest, int highest)
{
    return row(
        tag, edit, OptionKind::Int, option,
        [=](const SlotOf &slot) {
            // Load and read get the same lowest..highest bounds, so the range the edit is filled
            // with is the range the read checks.
            Rfh::SetIntEditFromParam(edit, defaultValue, lowest, highest, slot(option));
        },
        [=](const SlotOf &slot) {
            return Rfh::ReadIntEditParam(edit, lowest, highest, slot(option));
        });
}

OptionRow Float(int tag, QLineEdit *edit, int option, float defaultValue, float lowest,
                float highest, int decimals)
{
    return row(
        tag, edit, OptionKind::Float, option,
        [=](const SlotOf &slot) {
            // Like the bounds, decimals reaches both load and read.
            Rfh::SetFloatEditFromParam(edit, defaultValue, lowest, highest, slot(option), decimals);
        },
        [=](const SlotOf &slot) {
            return Rfh::ReadFloatEditParam(edit, lowest, highest, slot(option), decimals);
        });
}

OptionRow LastDay(int tag, QLineEdit *edit, int option, PeriodStart start, QLineEdit *periodEdit,
                  int periodOption, int periodKind)
{
    return row(
        tag, edit, OptionKind::LastDay, option,
        [=](const SlotOf &slot) {
            // Both are references into the slots, not copies, and each helper receives both.
            QString &last = slot(option);
            QString &period = slot(periodOption);
            Rfh::PeriodChoice chosen;
            // The start picks the helper that fills the last-day edit and the period edit
            // together.
            switch (start) {
            case PeriodStart::FromParams:
                chosen = Rfh::SetPeriodEditsFromParams(edit, periodEdit, last, period, periodKind);
                break;
            case PeriodStart::Today:
                chosen = Rfh::SetPeriodEditsToday(edit, periodEdit, last, period, periodKind);
                break;
            case PeriodStart::ServiceEnd:
                chosen = Rfh::SetPeriodEditsServiceEnd(edit, periodEdit, last, period, periodKind);
                break;
            case PeriodStart::MonthEnd:
                chosen = Rfh::SetPeriodEditsMonthEnd(edit, periodEdit, last, period, periodKind);
                break;
            case PeriodStart::StoredEnd:
                chosen = Rfh::SetPeriodEditsStoredEnd(edit, periodEdit, last, period, periodKind);
                break;
            }
            // The date, count and unit land in the shared choices, where the form and later rows
            // find them; a Date row, for example, takes lastDate as its fallback.
            ReportChoices &choices = slot.Choices();
            choices.lastDate = chosen.lastDate;
            choices.periodCount = chosen.count;
            choices.periodUnit = chosen.unit;
        },
        comboRead(static_cast<QWidget *>(edit), Rfh::OptionKind::LastDate, option));
}

OptionRow Period(int tag, QLineEdit *edit, int option, const QString &defaultPeriod)
{
    std::function<void(const SlotOf &)> load;
    // Without a default the row has no load, so OptionTable::Load skips it and the LastDay row
    // fills this edit instead.
    if (!defaultPeriod.isEmpty())
        load = [=](const SlotOf &slot) {
            const Rfh::PeriodChoice chosen =
                Rfh::SetPeriodEditFromParam(edit, slot(option), defaultPeriod);
            slot.Choices().periodCount = chosen.count;
            slot.Choices().periodUnit = chosen.unit;
        };
    return row(tag, edit, OptionKind::Period, option, load,
               comboRead(static_cast<QWidget *>(edit), Rfh::OptionKind::Period, option));
}

OptionRow Date(int tag, QLineEdit *edit, int option, bool working)
{
    return row(
        tag, edit, OptionKind::Date, option,
        [=](const SlotOf &slot) {
            // This is a reference into the choices: the current lastDate, perhaps left by an
            // earlier LastDay or FirstDay row, goes in as the fallback and the result replaces it.
            double &lastDate = slot.Choices().lastDate;
            if (working)
                lastDate = Rfh::SetWorkingDateEdit(edit, slot(option), lastDate);
            else
                lastDate = Rfh::SetDateEditFromParam(edit, slot(option), lastDate);
        },
        comboRead(static_cast<QWidget *>(edit), Rfh::OptionKind::LastDate, option));
}

OptionRow FirstDay(int tag, QLineEdit *edit, int option, QLineEdit *lastEdit, int lastOption)
{
    return row(
        tag, edit, OptionKind::FirstDay, option,
        [=](const SlotOf &slot) {
            // One call fills both edits from their two slots and returns the range, whose ends
            // then replace firstDate and lastDate in the choices.
            const Rfh::DateRange range =
                Rfh::SetDateRangeFromParams(edit, lastEdit, slot(option), slot(lastOption));
            slot.Choices().firstDate = range.first;
            slot.Choices().lastDate = range.last;
        },
        comboRead(static_cast<QWidget *>(edit), Rfh::OptionKind::FirstDate, option));
}

OptionRow GroupList(int tag, QLineEdit *edit, int option, GroupListValue &value)
{
    // Only a pointer to the caller's value is captured, so load and read both hand its count and
    // bounds to the helpers and the value must outlive the row.
    GroupListValue *v = &value;
    return row(
        tag, edit, OptionKind::GroupList, option,
        [=](const SlotOf &slot) {
            Rfh::SetGroupListEditFromParam(edit, slot(option), v->count, v->lower, v->upper);
        },
        [=](const SlotOf &slot) {
            // The text is copied before the read because slot(option) is passed by reference to
            // the same call.
            const QString previous = slot(option);
            return Rfh::ReadGroupListEdit(edit, slot(option), v->count, v->lower, v->upper,
                                          previous);
        });
}

OptionRow AgeGroups(int tag, QLineEdit *edit, int option, GroupListValue &value)
{
    GroupListValue *v = &value;
    return row(
        tag, edit, OptionKind::AgeGroups, option,
        [=](const SlotOf &slot) {
            Rfh::SetAgeGroupEditFromParam(edit, slot(option), v->count, v->lower, v->upper);
        },
        [=](const SlotOf &slot) {
            // As in GroupList, the text from before the read is kept as a separate copy.
            const QString previous = slot(option);
            return Rfh::ReadAgeGroupListEdit(edit, slot(option), v->count, v->lower, v->upper,
                                             previous);
        });
}

OptionRow ComboItem(int tag, QComboBox *combo, int option, int defaultIndex)
{
    std::function<void(const SlotOf &)> load;
    // A negative defaultIndex leaves load empty, so the form fills the drop-down itself and this
    // row only reads it.
    if (defaultIndex >= 0)
        load = [=](const SlotOf &slot) {
            Rfh::SelectComboFromParam(combo, slot(option), defaultIndex);
        };
    return row(tag, combo, OptionKind::ComboItem, option, load,
               comboRead(static_cast<QWidget *>(combo), Rfh::OptionKind::ComboItem, option));
}

OptionRow Custom(int tag, QObject *control, int option, std::function<void(QString &)> load,
                 std::function<bool(QString &)> read)
{
    return row(
        tag, control, OptionKind::Custom, option,
        [=](const SlotOf &slot) {
            // Either closure may be empty: an empty load does nothing, and an empty read counts as
            // accepted.
            if (load)
                load(slot(option));
        },
        [=](const SlotOf &slot) { return read ? read(slot(option)) : true; });
}

OptionRow AndThen(OptionRow row, std::function<void()> taken)
{
    auto read = std::move(row.read);
    // The inner read is moved into the new closure, and taken runs only when that read accepts or
    // is absent; a refused value returns false before taken is called.
    row.read = [read = std::move(read), taken = std::move(taken)](const SlotOf &slot) {
        if (read && !read(slot))
            return false;
        taken();
        return true;
    };
    return row;
}

} // namespace options

void OptionTable::Load(const SlotOf &slot) const
{
    // Rows without a load are skipped, and every other row loads in vector order.
    for (const OptionRow &row : m_rows) {
        if (row.load)
            row.load(slot);
    }
}

bool OptionTable::Read(int tag, const SlotOf &slot) const
{
    // Only the first row with this tag is read, and a tag with no row counts as accepted.
    for (const OptionRow &row : m_rows) {
        if (row.tag == tag)
            return row.read ? row.read(slot) : true;
    }
    return true;
}

int OptionTable::TagOf(const QObject *control) const
{
    // Rows are matched by pointer identity, and 0 means no row holds this control.
    for (const OptionRow &row : m_rows) {
        if (row.control == control)
            return row.tag;
    }
    return 0;
}

bool OptionTable::ReadAll(const SlotOf &slot) const
{
    // The loop stops at the first refusal, so rows after it are not read; an empty table returns
    // true.
    for (const OptionRow &row : m_rows) {
        if (row.read && !row.read(slot))
            return false;
    }
    return true;
}

} // namespace reporting
