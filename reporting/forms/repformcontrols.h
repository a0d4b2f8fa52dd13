#pragma once

#include "reporting/forms/optiontable.h"
#include "reporting/repformhelpers.h"

#include <QString>
#include <QStringList>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QWidget;

namespace core {
class CodeBookLookup;
}
namespace db {
class Table;
}

// The routines of the report option forms on their controls: filled from stored options
// and read back validated. They return what they parsed (the readers write it into the
// form's ReportChoices); bad input is answered with a Thai message, the previous valid
// option comes back and the control gets the focus.
namespace reporting::RepFormHelpers {

// --- Filling controls from stored options ----------------------------------------------
// A radio group is a QButtonGroup whose button ids are the item indexes 0..n-1; an item's
// text is its button's text.
void SetRadioFromParam(QButtonGroup *group, QString &option, int defaultIndex);
// Selects the item equal to the option, else the first (SelectComboOrFirst) or the
// default item; the option becomes the selected item's text. An empty combo keeps the
// option as it is; a default outside the items selects the first.
void SelectComboOrFirst(QComboBox *combo, QString &option);
void SelectComboFromParam(QComboBox *combo, QString &option, int defaultIndex);
void SelectComboOrDefault(QComboBox *combo, int defaultIndex, QString &option);
// Entries 0 to n of the list (never beyond its end), then SelectComboFromParam.
void FillComboFromList(QComboBox *combo, const QStringList &list, int n, QString &option,
                       int defaultIndex);
// The in-use names of one code-book group in the book's order, the first selected.
void FillComboFromCodeGroup(QComboBox *combo, const core::CodeBookLookup &book, int group);
// The field's text of every row of the table, first to last; nothing selected.
void FillComboFromTable(QComboBox *combo, db::Table &table, const QString &fieldName);

struct DeviceChoice {
    int device = 0; // ScanRep::OutputDevice
    QString text;
};
struct DateRange {
    double first = 0;
    double last = 0;
};
struct PeriodChoice {
    double lastDate = 0;
    int count = 0;
    int unit = 0; // ScanRep::PeriodUnit
};

DeviceChoice SetOutputDeviceEdit(QLineEdit *edit, QString &option);
// The date shown: `lastDate`, or the working date when there is none.
double SetWorkingDateEdit(QLineEdit *edit, QString &option, double lastDate);
// The option's date; a text that does not parse keeps `lastDate` as the start of the check.
double SetDateEditFromParam(QLineEdit *edit, QString &option, double lastDate);
DateRange SetDateRangeFromParams(QLineEdit *firstEdit, QLineEdit *lastEdit, QString &firstOption,
                                 QString &lastOption);

// Period edits: the last day and the period from the stored options; a period option that
// does not parse is replaced by the kind's period: kinds 1 to 4 one unit of that kind, kind
// 5 six months (SetPeriodEditsFromParams) or four (MonthEnd, StoredEnd), kind 6 six months
// (StoredEnd); any other kind one month.
PeriodChoice SetPeriodEditsFromParams(QLineEdit *lastDayEdit, QLineEdit *periodEdit,
                                      QString &lastDayOption, QString &periodOption, int kind);
PeriodChoice SetPeriodEditsToday(QLineEdit *lastDayEdit, QLineEdit *periodEdit,
                                 QString &lastDayOption, QString &periodOption, int kind);
PeriodChoice SetPeriodEditsServiceEnd(QLineEdit *lastDayEdit, QLineEdit *periodEdit,
                                      QString &lastDayOption, QString &periodOption, int kind);
PeriodChoice SetPeriodEditsMonthEnd(QLineEdit *lastDayEdit, QLineEdit *periodEdit,
                                    QString &lastDayOption, QString &periodOption, int kind);
PeriodChoice SetPeriodEditsStoredEnd(QLineEdit *lastDayEdit, QLineEdit *periodEdit,
                                     QString &lastDayOption, QString &periodOption, int kind);
// The period only (lastDate stays 0).
PeriodChoice SetPeriodEditFromParam(QLineEdit *edit, QString &option, const QString &defaultPeriod);

// The value taken.
int SetIntEditFromParam(QLineEdit *edit, int defaultValue, int lowest, int highest,
                        QString &option);
void SetFloatEditFromParam(QLineEdit *edit, float defaultValue, float lowest, float highest,
                           QString &option, int decimals);
void SetGroupListEditFromParam(QLineEdit *edit, QString &option, int &count,
                               ScanRep::GroupBounds &lower, ScanRep::GroupBounds &upper);
void SetAgeGroupEditFromParam(QLineEdit *edit, QString &option, int &count,
                              ScanRep::GroupBounds &lower, ScanRep::GroupBounds &upper);

// --- Reading controls back into options -------------------------------------------------
namespace OptionKind {
constexpr int RadioItem = 0;
constexpr int Device = 1;
constexpr int Period = 2;
constexpr int LastDate = 3;
constexpr int ComboItem = 4;
constexpr int FirstDate = 5;
} // namespace OptionKind

// Kind RadioItem on a radio group. Other kinds take a QLineEdit or QComboBox (its current
// text; ComboItem its selected item) and keep what they parse in `choices` (a date read
// starts from the one held there). False after a refused text (the user was told, the
// control shows the previous option, has the focus and its text selected).
bool ReadReportOptionCombo(QButtonGroup *group, int kind, QString &option);
bool ReadReportOptionCombo(QWidget *control, int kind, QString &option, ReportChoices &choices);

bool ReadIntEditParam(QLineEdit *edit, int lowest, int highest, QString &option);
bool ReadFloatEditParam(QLineEdit *edit, float lowest, float highest, QString &option,
                        int decimals);
bool ReadGroupListEdit(QLineEdit *edit, QString &option, int &count, ScanRep::GroupBounds &lower,
                       ScanRep::GroupBounds &upper, const QString &previousOption);
bool ReadAgeGroupListEdit(QLineEdit *edit, QString &option, int &count, ScanRep::GroupBounds &lower,
                          ScanRep::GroupBounds &upper, const QString &previousOption);

} // namespace reporting::RepFormHelpers
