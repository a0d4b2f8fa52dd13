#pragma once

#include <QString>

namespace core {
struct GlobalContext;
}
namespace reporting {
class TRepIniFile;
}

namespace cost {

// The layout every cost and withdrawal report shares: alignment ">", 3 header rows, a label
// column "<35" and `figureColumns` columns "|12"; left header the title, the first and the
// last day joined by "-" and `scopeLine`; right header the version and printed lines.
void SetCostLayout(reporting::TRepIniFile &ini, const QString &title, double firstDay,
                   double lastDay, const QString &scopeLine, int figureColumns,
                   const core::GlobalContext &ctx);

} // namespace cost
