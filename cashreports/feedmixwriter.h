#pragma once

#include "cashreports/feedmixcollector.h"

namespace reporting {
class TRepIniFile;
}

namespace cashreports {

inline const QString FeedMixTitle = QStringLiteral("การผสมอาหาร");

// The report text file: the feeds section and the raw materials section (on a new page),
// as the kind asks, with the lines the detail asks; pages of the parameters' length.
// Raises reporting::ReportFileError when the file cannot be written.
void WriteFeedMixReport(const QString &textPath, const FeedMixResult &result);
void SetFeedMixLayout(reporting::TRepIniFile &ini, const QString &layoutPath,
                      const FeedMixResult &result, const core::GlobalContext &ctx);

} // namespace cashreports
