#pragma once

#include "core/global.h"
#include "sowreports/dailylists/giltselcollector.h"

namespace reporting {
class ReportTextFile;
class TRepIniFile;
} // namespace reporting

// Report 8's writer: one line a named litter, 105 characters a line, the header on every
// page and a footer with the number of litters.
namespace sowreports {

inline const QString GiltSelTitle = QStringLiteral("ช่วยคัดเลือกหมูสาว");
constexpr int GiltSelLineWidth = 105;

// Writes the rows as they are ordered (SortLitterRows first); ends the file.
void WriteLitterReport(reporting::ReportTextFile &file, const GiltSelResult &result,
                       const GiltSelParams &params);
void SetGiltSelLayout(reporting::TRepIniFile &ini, const GiltSelParams &params,
                      const core::GlobalContext &ctx);

} // namespace sowreports
