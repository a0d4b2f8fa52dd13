#pragma once

#include "cashreports/todayactioncollector.h"

namespace reporting {
class TRepIniFile;
}

// Report 215's writer: each chosen section on a page of its own, at most 35 rows a page.
namespace cashreports {

void WriteTodayReport(const QString &textFile, const TodayParams &params,
                      const TodayResult &result);
void SetTodayLayout(reporting::TRepIniFile &ini, const TodayParams &params);

} // namespace cashreports
