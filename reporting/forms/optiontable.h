#pragma once

#include "reporting/reportoptions.h"

#include <QString>

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QObject;

// The declarative table of a report form's option controls: one row per control, its kind
// and the option slot it keeps. The form fills every control from its slot when it opens,
// reads a control back (checked, normalised) when the user leaves it, and reads every row
// once more in table order before a run. A form lists its rows once; no form has its own
// load or exit switch.
namespace reporting {

// A parsed group list (parities, ages in days) a row keeps beside its text.
struct GroupListValue {
    int count = 0;
    ScanRep::GroupBounds lower{};
    ScanRep::GroupBounds upper{};
};

// How a last-day edit and its period edit are filled when their options do not parse
// (RepFormHelpers::SetPeriodEdits...).
enum class PeriodStart { FromParams, Today, ServiceEnd, MonthEnd, StoredEnd };

enum class OptionKind {
    Radio,     // a radio group's checked item
    Device,    // screen or printer
    Int,       // a whole number within bounds
    Float,     // a real number within bounds
    LastDay,   // the last day of a period (fills its period edit too)
    Period,    // a period length ("3 เดือน")
    Date,      // a single date
    FirstDay,  // the first day of a date range (fills its last-day edit too)
    GroupList, // a parity group list
    AgeGroups, // an age group list
    ComboItem, // a drop-down's selected item
    Custom,    // the form's own fill and read
};

// What a form's rows parsed from their options, beside the option texts: the date range
// or period and the output device. Each form holds its own, so two forms share nothing.
struct ReportChoices {
    double firstDate = 0; // first day of the date range
    double lastDate = 0;  // last day of the date range or period
    int periodCount = 0;  // number of period units
    int periodUnit = 0;   // ScanRep::PeriodUnit
    int device = 0;       // ScanRep::OutputDevice
    QString deviceText;   // "จอภาพ" or "เครื่องพิมพ์"
};

// The option slots a row reads (the form maps the report's own option numbers) and the
// choices the rows parse. Without the form's choices the slots keep their own.
class SlotOf {
public:
    template <typename Slot>
    requires(!std::is_same_v<std::decay_t<Slot>, SlotOf>)
        SlotOf(Slot slot, ReportChoices *choices = nullptr)
        : m_slot(std::move(slot)), m_choices(choices)
    {
        if (!m_choices) {
            m_own = std::make_shared<ReportChoices>();
            m_choices = m_own.get();
        }
    }
    QString &operator()(int option) const { return m_slot(option); }
    ReportChoices &Choices() const { return *m_choices; }

private:
    std::function<QString &(int option)> m_slot;
    ReportChoices *m_choices = nullptr;
    std::shared_ptr<ReportChoices> m_own;
};

struct OptionRow {
    int tag = 0;
    QObject *control = nullptr;
    OptionKind kind = OptionKind::Custom;
    int option = 0; // the report's own option number
    std::function<void(const SlotOf &)> load;
    std::function<bool(const SlotOf &)> read;
};

namespace options {

OptionRow Radio(int tag, QButtonGroup *group, int option, int defaultIndex);
OptionRow Device(int tag, QLineEdit *edit, int option);
OptionRow Int(int tag, QLineEdit *edit, int option, int defaultValue, int lowest, int highest);
OptionRow Float(int tag, QLineEdit *edit, int option, float defaultValue, float lowest,
                float highest, int decimals);
// A last-day edit with its period edit: both filled at once by `start`, with `periodKind`
// the default period; the row reads the last day, the period's own row the period.
OptionRow LastDay(int tag, QLineEdit *edit, int option, PeriodStart start, QLineEdit *periodEdit,
                  int periodOption, int periodKind);
// A period edit whose last-day row fills it; with `defaultPeriod` it fills itself.
OptionRow Period(int tag, QLineEdit *edit, int option, const QString &defaultPeriod = QString());
// A date edit: filled from its option (`working`: the working date when it does not parse).
OptionRow Date(int tag, QLineEdit *edit, int option, bool working = false);
// A first-day edit with its last-day edit: both filled at once; the row reads the first day.
OptionRow FirstDay(int tag, QLineEdit *edit, int option, QLineEdit *lastEdit, int lastOption);
OptionRow GroupList(int tag, QLineEdit *edit, int option, GroupListValue &value);
OptionRow AgeGroups(int tag, QLineEdit *edit, int option, GroupListValue &value);
// A drop-down the form fills; the row reads its selected item (with `defaultIndex` >= 0
// it also selects the item of its option, else that default).
OptionRow ComboItem(int tag, QComboBox *combo, int option, int defaultIndex = -1);
OptionRow Custom(int tag, QObject *control, int option, std::function<void(QString &)> load,
                 std::function<bool(QString &)> read);
// The same row; once its control's text was taken, `taken` carries it on (into the
// report's parameters).
OptionRow AndThen(OptionRow row, std::function<void()> taken);

} // namespace options

// A form's rows.
class OptionTable {
public:
    void Set(std::vector<OptionRow> rows) { m_rows = std::move(rows); }
    const std::vector<OptionRow> &Rows() const { return m_rows; }
    bool Empty() const { return m_rows.empty(); }
    // Fills every control from its slot, in table order.
    void Load(const SlotOf &slot) const;
    // Reads the control of `tag` back into its slot; true when there is none.
    bool Read(int tag, const SlotOf &slot) const;
    // Every row in table order; false at the first refused one.
    bool ReadAll(const SlotOf &slot) const;
    // The tag of the row of `control`, 0 when it has none.
    int TagOf(const QObject *control) const;

private:
    std::vector<OptionRow> m_rows;
};

} // namespace reporting
