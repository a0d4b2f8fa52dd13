#pragma once

#include "sowreports/kitnames.h"
#include "sowreports/eventlists/weanlistcollector.h"

// The writer of the weaned sows list (report 39): the nursing periods, then the weaning
// summary of the period (written also when nothing is listed).
namespace sowreports {

class CodeNames;

constexpr int WeanListLineChars = 115;

void WriteWeanList(TextReport &writer, const WeanListParams &params,
                   const WeanListResult &result, const CodeNames &names);

// Report 39 from the herd to its text file; Cancelled leaves the previous file as it was.
ReportRun WriteWeanListReport(const WeanListParams &params, farmdata::TSowData &data,
                              const core::GlobalContext &ctx, core::ProgressWindow *progress,
                              const QString &textFile);

} // namespace sowreports
