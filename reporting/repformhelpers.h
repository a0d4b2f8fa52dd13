#pragma once

#include "core/messages.h"
#include "reporting/reportoptions.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace core {
struct GlobalContext;
}
namespace db {
class Table;
}
namespace farmdata {
class TSowData;
struct PackedEvent;
struct PackedSow;
} // namespace farmdata

// The shared toolkit of the report option forms: the scope check and header line of a
// report, code-book lookups, number formats, the work tables of the stock reports and the
// walks over a packed sow that the sow-herd reports use. The routines on the forms'
// controls are in reporting/forms/repformcontrols.h.
//
// An option is one slot of a form's ReportOptions: a text of at most 20 characters. A
// routine that takes one reads it and writes the normalised text back and returns what it
// parsed. Bad input never raises: it is answered with a Thai message, the previous valid option
// comes back and the control gets the focus, so a form can always run.
namespace reporting::RepFormHelpers {

// The code book opened by OpenCodeBook, nullptr while closed.
db::Table *CodeBookTable();

// Closes the code book (tests, and a program that starts a new report menu).
void ResetReportFormState();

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

// --- Code book ---------------------------------------------------------------------------
// Opens "CodeBook.DB" of the program folder (safe open); a non-empty filter is set and
// switched on. The lookups search the open table as filtered; the caller closes it.
void OpenCodeBook(const QString &filter = QString(), const core::GlobalContext *ctx = nullptr);
void CloseCodeBook();
QString StatusNameByCode(int code);           // "ไม่ทราบสถานะ" when absent
QString CodeNameByGroup(int group, int code); // "ไม่ระบุ" when absent
int CodeByGroupName(int group, const QString &name); // -1 when absent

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

// --- Work tables of the stock and feed-mixing reports -----------------------------------
QStringList StockCardTableFiles();
QStringList FeedMixTableFiles();
// Copies each missing file of the set from "Null" + name in the template folder. Refuses
// (false, after the low-space box) when the target's storage has 1,000,000 bytes or less
// free; a copy failing twice is left to the later open to report.
bool CopyStockCardTables(const QString &templateFolder, const QString &targetFolder);
bool CopyFeedMixTable(const QString &templateFolder, const QString &targetFolder);
// The free-space measure the copies use (tests replace it); nullptr restores the real one.
using FreeBytesFunction = qint64 (*)(const QString &folder);
void SetFreeBytesFunction(FreeBytesFunction function);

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

// --- Packed sow records ----------------------------------------------------------------------
// The Rectype letters by record type index, 0 sow "S" to 7 "I".
inline constexpr char SowHeaderLetters[] = "SBLGEFRI";

// Puts the data module's header table on (letter, ear number cut to 12), ignoring letter
// case; LocatePackSowHeader also packs the header into `record`. False when not found, for
// an index outside the letters and when the header table is closed.
bool LocatePackSowHeader(farmdata::TSowData &data, const QString &earNumber, int recordTypeIndex,
                         farmdata::PackedSow &record);
bool LocateSowHeader(farmdata::TSowData &data, const QString &earNumber, int recordTypeIndex);

// Pen, stall and house of the latest location event not followed by a state-changing
// event; empty texts otherwise.
void FindCurrentLocation(const farmdata::PackedSow &record, QString &pen, QString &stall,
                         QString &house);

// The first service (code 1) from event `fromIndex` on that lies more than 10 days after
// `afterDate`: its date and event number; date 0 and event count + 1 when none.
void FindNextService(const farmdata::PackedSow &record, int fromIndex, double afterDate,
                     double &serviceDate, int &serviceIndex);

// Heats served in the parity of the last event (services within 10 days are one heat).
int CountParityServices(const farmdata::PackedSow &record);

// Outcome kinds of a service.
namespace ServiceOutcome {
constexpr int Conceived = 0; // also: not conceived, found out at a later farrowing or service
constexpr int CheckedEmpty = 1;
constexpr int Aborted = 2;
constexpr int Returned = 3;
constexpr int Other = 4;
} // namespace ServiceOutcome

// The outcome of the service at event `serviceIndex` dated `serviceDate`: the date and
// kind of the event that decided it, the flags for a lost ear number (14) and a cull of
// kind 3, and the farrowing that followed (or an expected one: code 4 at service + 114
// when the sow went on to a later parity without a recorded farrowing).
void ClassifyServiceOutcome(const farmdata::PackedSow &record, int serviceIndex, double serviceDate,
                            double &outcomeDate, int &outcome, bool &earLost, bool &culledKind3,
                            farmdata::PackedEvent &farrowing);

} // namespace reporting::RepFormHelpers
