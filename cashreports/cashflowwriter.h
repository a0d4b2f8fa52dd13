#pragma once

#include "cashreports/cashflowcollector.h"

namespace reporting {
class TRepIniFile;
}

// Report 219's writer: the history table, the forecast table and the diagnostic pages, and
// the layout of the column reports of periods (216 and 219).
namespace cashreports {

// The report text file: history table, forecast table and diagnostic pages.
void WriteCashFlowReport(const QString &textFile, const CashFlowParams &params,
                         const CashFlowResult &result);
// The layout file values of a run (the file name is the caller's).
void SetCashFlowLayout(reporting::TRepIniFile &ini, const CashFlowParams &params,
                       const CashPeriods &history);

// The layout of a column report of periods (reports 216 and 219): 3 header rows, the name
// column 35 wide and `valueColumns` columns 12 wide; the title, the first and last day of
// the periods, and the farm with the day it was printed.
void SetPeriodColumnLayout(reporting::TRepIniFile &ini, const QString &title,
                           const CashPeriods &periods, const QString &farmName, double today,
                           int valueColumns);

} // namespace cashreports
