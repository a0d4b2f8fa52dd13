#pragma once

#include "sowreports/eventlists/servlistcollector.h"
#include "sowreports/kitnames.h"

// The writer of the served sows list (report 38): the list of heats and, when wanted, the
// summary pages of service, farrowing and weaning indicators by class.
namespace sowreports {

void WriteServList(TextReport &writer, const ServListParams &params,
                   const ServListResult &result);

// Report 38 from the herd to its text file; Cancelled leaves the previous file as it was.
ReportRun WriteServListReport(const ServListParams &params, farmdata::TSowData &data,
                              const core::GlobalContext &ctx, core::ProgressWindow *progress,
                              const QString &textFile);

} // namespace sowreports
