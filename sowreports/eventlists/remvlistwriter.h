#pragma once

#include "sowreports/eventlists/remvlistcollector.h"
#include "sowreports/kitnames.h"

// The writer of the culled breeding stock list (report 37).
namespace sowreports {

class CodeNames;

constexpr int RemvListLineChars = 107;

void WriteRemvList(TextReport &writer, const RemvListResult &result, const CodeNames &names);

// Report 37 from the herd to its text file; Cancelled leaves the previous file as it was.
ReportRun WriteRemvListReport(const RemvListParams &params, farmdata::TSowData &data,
                              const core::GlobalContext &ctx, core::ProgressWindow *progress,
                              const QString &textFile);

} // namespace sowreports
