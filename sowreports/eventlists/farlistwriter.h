#pragma once

#include "sowreports/eventlists/farlistcollector.h"
#include "sowreports/kitnames.h"

// The writer of the farrowed sows list (report 40): the farrowings, then the farrowing
// summary of the period when anything was listed.
namespace sowreports {

constexpr int FarListLineChars = 99;

void WriteFarList(TextReport &writer, const FarListParams &params,
                  const FarListResult &result);

// Report 40 from the herd to its text file; Cancelled leaves the previous file as it was.
ReportRun WriteFarListReport(const FarListParams &params, farmdata::TSowData &data,
                             const core::GlobalContext &ctx, core::ProgressWindow *progress,
                             const QString &textFile);

} // namespace sowreports
