#pragma once

#include "core/global.h"
#include "sowreports/dailylists/pigletnocollector.h"

namespace reporting {
class ReportTextFile;
class TRepIniFile;
} // namespace reporting

// Report 10's writer: a line a sire and dam line with the piglets of each age band and the
// line's total, the totals by age, and the number of lines; 96 characters a line.
namespace sowreports {

constexpr int PigletNoLineWidth = 96;

// Writes the table and ends the file.
void WritePigletReport(reporting::ReportTextFile &file, const PigletNoResult &result,
                       const PigletNoParams &params);
void SetPigletNoLayout(reporting::TRepIniFile &ini, const PigletNoParams &params,
                       const core::GlobalContext &ctx);

} // namespace sowreports
