#pragma once

#include "sowreports/dailylists/sowstatcollector.h"
#include "sowreports/kitnames.h"

// The writer of the herd status list (report 12): the sow list with its count, then (from
// a new page when both are listed) the boars in service.
namespace sowreports {

class CodeNames;

// Characters a line: 100 with the sow list, 62 for boars alone.
int SowStatLineChars(const SowStatParams &params);

void WriteSowStatus(TextReport &writer, const SowStatParams &params,
                    const SowStatResult &result, const CodeNames &names, double workingDate);

// Report 12 from the herd to its text file; Cancelled leaves the previous file as it was.
ReportRun WriteSowStatReport(const SowStatParams &params, farmdata::TSowData &data,
                             const core::GlobalContext &ctx, core::ProgressWindow *progress,
                             const QString &textFile);

} // namespace sowreports
