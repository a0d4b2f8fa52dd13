#pragma once

#include "groups/growreportcollector.h"

namespace core {
struct GlobalContext;
}

// The writers of reports 401 to 403: the text files and their layout files.
namespace groups {

// The text files; raise reporting::ReportFileError when a file cannot be written.
void WritePerformReport(const QString &textPath, const QList<PerformColumn> &columns);
void WritePictureReport(const QString &textPath, const QList<PictureEntry> &pictures,
                        bool withFeed);
// The layout file of a report id.
void WriteGrowLayout(const QString &layoutPath, int reportId, const QString &versionLine,
                     const core::GlobalContext &ctx);

} // namespace groups
