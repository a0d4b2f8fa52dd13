#pragma once

#include "sowreports/eventlists/entlistcollector.h"
#include "sowreports/kitnames.h"

// The writer of the herd entries list (report 42).
namespace sowreports {

class CodeNames;

constexpr int EntListLineChars = 104;

void WriteEntList(TextReport &writer, const EntListResult &result, const CodeNames &names);

// Report 42 from the herd to its text file; Cancelled leaves the previous file as it was.
ReportRun WriteEntListReport(const EntListParams &params, farmdata::TSowData &data,
                             const core::GlobalContext &ctx, core::ProgressWindow *progress,
                             const QString &textFile);

} // namespace sowreports
