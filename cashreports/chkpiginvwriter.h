#pragma once

#include "cashreports/chkpiginvcollector.h"

namespace reporting {
class TRepIniFile;
}

namespace cashreports {

inline const QString ChkPigInvTitle = QStringLiteral("ตรวจนับสุกร");

// The report text file: a block of nine lines per listed unit, four blocks a page, and the
// farm total on a page of its own when more than one unit is listed.
// Raises reporting::ReportFileError when the file cannot be written.
void WriteChkPigInvReport(const QString &textPath, const ChkPigInvResult &result);
void SetChkPigInvLayout(reporting::TRepIniFile &ini, const QString &layoutPath,
                        const ChkPigInvResult &result, const core::GlobalContext &ctx);

} // namespace cashreports
