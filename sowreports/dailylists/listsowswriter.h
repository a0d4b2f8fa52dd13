#pragma once

#include "sowreports/dailylists/listsowscollector.h"
#include "sowreports/kitnames.h"

// The writer of the ear-number list (report 14): bare ear numbers eight to a line, or one
// line an animal with its header data; each list closed by its count against the unit's
// records of the kind, the boar list from a new page.
namespace sowreports {

constexpr int ListSowsLineChars = 120;

void WriteListSows(TextReport &writer, const ListSowsParams &params,
                   const ListSowsResult &result);

// Report 14 from the herd to its text file; Cancelled leaves the previous file as it was.
ReportRun WriteListSowsReport(const ListSowsParams &params, farmdata::TSowData &data,
                              const core::GlobalContext &ctx, core::ProgressWindow *progress,
                              const QString &textFile);

} // namespace sowreports
