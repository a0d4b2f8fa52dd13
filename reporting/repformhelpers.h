#pragma once

#include "core/messages.h"
#include "reporting/reportoptions.h"

#include <QString>
#include <QStringList>

namespace core {
struct GlobalContext;
}

// The shared toolkit of the report option forms: the scope check and header line of a
// report and number formats. The routines on the forms' controls are in
// reporting/forms/repformcontrols.h; a run's code-book names come from its own
// core::CodeBookLookup (core/codebooktable.h) and the walks over a packed sow are the
// herd's (farmdata/sowrules.h).
//
// An option is one slot of a form's ReportOptions: a text of at most 20 characters. A
// routine that takes one reads it and writes the normalised text back and returns what it
// parsed. Bad input never raises: it is answered with a Thai message, the previous valid option
// comes back and the control gets the focus, so a form can always run.
namespace reporting::RepFormHelpers {

// The text an option slot may hold: cut to ScanRep::OptionMaxLength characters.
QString OptionText(const QString &text);

// A whole number typed into a text: within the bounds it is taken (true); otherwise the
// range box, the default (false). An empty text is false when `allowEmpty` (nothing
// changes), else it takes the default (true).
bool ValidateIntParamText(QString &text, int lowest, int highest, int &value, int defaultValue,
                          bool allowEmpty);

// The message of an integer or real value outside its bounds.
QString RangeMessage(int lowest, int highest);
QString RangeMessage(double lowest, double highest);

// --- Scope ---------------------------------------------------------------------------------
// The files of a unit's sow table set, in the order a missing-file message lists them.
// On this platform a table is one file, so the set is the two table files.
QStringList SowTableSetSuffixes();

// The error sound, then an error box.
void StopErrorBox(const QString &text);

// True when the current selection can be reported at `level` (1 site, 2 farm, 3 unit);
// otherwise the reason has been shown and the result is false. Other levels are false
// without a message.
bool CheckReportScope(int level, const core::GlobalContext *ctx = nullptr);
// The header line naming the scope at the context's ReportLevel; other levels leave the
// text alone.
void ScopeHeaderText(QString &text, const core::GlobalContext *ctx = nullptr);

// --- Formatting and small routines ------------------------------------------------------
void FormatFloatDecimals(int decimals, QString &text, double value);
void FormatThousands(int decimals, QString &text, double value);
void FormatAmountOrDot(QString &text, double value);
// The writers' cells: an amount with thousands and two decimals, and the same or ".".
QString Money(double value);
QString AmountOrDot(double value);
bool StrToFloatOK(const QString &text, double &value);
double SafeDivide2(double dividend, double divisor);
double FirstDayOfMonth(double date);
// A message box through the message service; `helpContext` is not used on this platform.
core::Answer StayOnTopMessageDlg(const QString &text, core::MessageKind type, core::Buttons buttons,
                                 int helpContext = 0);

} // namespace reporting::RepFormHelpers
