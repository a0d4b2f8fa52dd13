#pragma once

#include "core/global.h"
#include "sowreports/dailylists/sowselcollector.h"

namespace reporting {
class ReportTextFile;
class TRepIniFile;
} // namespace reporting

// Report 9's writer: a line a sow with her last litter against her averages; pregnant sows
// get the sire and the expected farrowing date at the end (137 characters a line, else 125).
namespace sowreports {

// The characters a line of the filter.
int SowSelLineWidth(int statusFilter);
// Writes the rows as they are ordered (SortSowSelRows first) and ends the file.
void WriteSowPerfReport(reporting::ReportTextFile &file, const SowSelResult &result,
                        const SowSelParams &params);
void SetSowSelLayout(reporting::TRepIniFile &ini, const SowSelParams &params,
                     const core::GlobalContext &ctx);

} // namespace sowreports
